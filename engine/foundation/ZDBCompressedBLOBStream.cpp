/*
 * Presents one byte stream stored in an inner stream from StartOffset on, either passed straight
 * through or cut into separately compressed blocks, each behind a header with its sizes, checksum
 * and distance to the next header. Opening walks that chain into a block list in memory. Reads
 * find the block by dividing the position by the block size and keep the last decoded block.
 * Writes only append: a partial last block is filled and encoded again, then new blocks follow.
 * Resizing appends zeros or re-encodes the block at the cut. The list, sizes and descriptor must
 * change together, because later calls compute positions from them.
 */
#include "engine/foundation/ZDBCompressedBLOBStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"

namespace zdb {

namespace {

constexpr int32_t kHeaderSize = TZDBCompressedBlockHeader::kSize;

// a + b, held at the largest Int64 instead of overflowing (for messages
// about offsets read from a damaged file).
int64_t SaturatedAdd(int64_t a, int64_t b) {
  // The builtin returns true when the sum does not fit. Its caller passes a header position that
  // is never negative, so only overflow at the upper end matters.
  int64_t r;
  return __builtin_add_overflow(a, b, &r) ? INT64_MAX : r;
}

[[noreturn]] void RaisePosition(int32_t code, int64_t wanted, int64_t position, int64_t size) {
  throw EZDBException::CreateFmt(code, "Cannot set stream position to %d. Position = %d, Size = %d",
                                 wanted, position, size);
}

}  // namespace

// ---- block header ----------------------------------------------------------------

void TZDBCompressedBlockHeader::Store(uint8_t (&out)[kSize]) const {
  // The fields lie without gaps at 0, 4, 8 and 12 and take 20 bytes, whatever padding the struct
  // has in memory. Load reads the same offsets, so the two must change together or stored streams
  // become unreadable.
  StoreI32(out + 0, CompSize);
  StoreI32(out + 4, UncompSize);
  StoreU32(out + 8, Crc32);
  StoreU64(out + 12, static_cast<uint64_t>(NextHeaderOffset));
}

TZDBCompressedBlockHeader TZDBCompressedBlockHeader::Load(const uint8_t (&in)[kSize]) {
  TZDBCompressedBlockHeader h;
  h.CompSize = LoadI32(in + 0);
  h.UncompSize = LoadI32(in + 4);
  h.Crc32 = LoadU32(in + 8);
  h.NextHeaderOffset = static_cast<int64_t>(LoadU64(in + 12));
  return h;
}

// ---- block list --------------------------------------------------------------------

void TZDBCompressedStreamBlockHeadersArray::SetSize(int64_t newCount) {
  // Fresh vectors are assigned because this also gives the memory back.
  if (newCount <= 0) {
    count_ = 0;
    capacity_ = 0;
    headers_ = {};
    positions_ = {};
    return;
  }
  // Capacity grows in steps that double up to maxDelta_, so that adding headers one by one rarely
  // moves the vectors. With capacity 10, growDelta_ 4 and newCount 11, the step becomes 8 (if
  // maxDelta_ allows) and the capacity 18; a newCount of 50 exceeds that and is taken exactly.
  if (newCount > capacity_) {
    growDelta_ = std::min(growDelta_ * 2, maxDelta_);
    capacity_ = capacity_ + growDelta_ >= newCount ? capacity_ + growDelta_ : newCount;
    headers_.reserve(static_cast<size_t>(capacity_));
    positions_.reserve(static_cast<size_t>(capacity_));
  } else if (newCount < count_ && shrinkDelta_ < capacity_ - newCount) {
    // Memory is returned only when the unused tail exceeds shrinkDelta_, and that threshold
    // doubles each time, so a list that repeatedly shrinks and grows settles down instead of
    // reallocating.
    shrinkDelta_ = std::min(shrinkDelta_ * 2, maxDelta_);
    capacity_ = newCount;
    headers_.resize(static_cast<size_t>(newCount));
    positions_.resize(static_cast<size_t>(newCount));
    headers_.shrink_to_fit();
    positions_.shrink_to_fit();
  }
  headers_.resize(static_cast<size_t>(newCount));
  positions_.resize(static_cast<size_t>(newCount));
  count_ = newCount;
}

void TZDBCompressedStreamBlockHeadersArray::AddHeader(const TZDBCompressedBlockHeader& header,
                                                      int64_t position) {
  // SetSize has to come first, as it creates the last entry that the next two lines fill. Callers
  // add blocks in ascending position, which the binary search in FindBlock depends on.
  SetSize(count_ + 1);
  headers_.back() = header;
  positions_.back() = position;
}

// Finds the last block whose header starts at or before position, an offset in the inner stream.
// With headers at 0, 100 and 250, position 99 gives 0, 100 gives 1 and 900 gives 2. An empty list
// and a position before the first header both give 0, so the caller must check the count.
int64_t TZDBCompressedStreamBlockHeadersArray::FindBlock(int64_t position) const {
  if (count_ == 0) return 0;
  const auto it = std::upper_bound(positions_.begin(), positions_.end(), position);
  return std::max<int64_t>(0, (it - positions_.begin()) - 1);
}

// ---- construction ------------------------------------------------------------------

int32_t TZDBCompressedBLOBStream::BlockSizeForMode(uint8_t mode) {
  if (mode == 0) return 102400;
  if (mode <= 3) return 524288;
  if (mode <= 6) return 1048576;
  return 1572864;
}

// Puts the inner stream at StartOffset, then either rebuilds the block list or, for uncompressed
// data, takes the size from the descriptor. A negative or unreachable start raises before anything
// is read.
TZDBCompressedBLOBStream::TZDBCompressedBLOBStream(rtl::TStream& stream, bool noSizeCheck,
                                                   bool isNew, const TZDBBLOBDescriptor& descriptor)
    : inner_(stream),
      descriptor_(descriptor),
      noSizeCheck_(noSizeCheck),
      algorithm_(static_cast<TZDBCompressionAlgorithm>(descriptor.CompressionAlgorithm)),
      mode_(descriptor.CompressionMode) {
  const int64_t start = descriptor_.StartOffset;
  if (start < 0) RaisePosition(ecCompressedStreamStart, start, inner_.Position(), inner_.Size());
  SeekStreamChecked(inner_, ecCompressedStreamStart, start);
  blockSize_ = descriptor_.BlockSize;
  if (Compressed()) {
    InitBlocks(isNew);
    return;
  }
  if (inner_.Position() != start)
    RaisePosition(ecCompressedStreamStartMoved, start, inner_.Position(), inner_.Size());
  if (isNew) {
    size_ = 0;
  } else {
    size_ = descriptor_.UncompressedSize;
    const int64_t innerSize = inner_.Size();
    // noSizeCheck_ waives only the comparison with the inner stream; a negative size still raises.
    // With start 100, size 500 and an inner stream of 550 bytes, 450 are left, so the message asks
    // for at least 600.
    if (size_ < 0 || (!noSizeCheck_ && innerSize - start < size_))
      throw EZDBException::CreateFmt(ecCompressedStreamNewTooSmall,
                                     "Stream size = %d too small. Should be at least = %d",
                                     innerSize, start + size_);
  }
  descriptor_.UncompressedSize = size_;
  compressedSize_ = size_;
  if (blockSize_ > 0) SetBlockSize(blockSize_);
}

void TZDBCompressedBLOBStream::InitBlocks(bool isNew) {
  // With a count of 0 the header walk reads nothing, so a new stream ignores whatever the
  // descriptor counted before.
  if (isNew) descriptor_.BlockCount = 0;
  size_ = 0;
  compressedSize_ = 0;
  // A stored block size that cannot hold a byte fails the header checks
  // when there are blocks; a value without blocks takes the size by level.
  ReadBlockHeaders();
  if (blockSize_ <= 0) {
    blockSize_ = BlockSizeForMode(mode_);
    descriptor_.BlockSize = blockSize_;
  }
  SetBlockSize(blockSize_);
  currentBlock_ = 0;
  position_ = 0;
  UpdateSizes();
}

// Rebuilds the list and both totals from the stored chain, checking every header before it is
// entered. The inner stream must already stand at StartOffset, where the constructor has put it.
void TZDBCompressedBLOBStream::ReadBlockHeaders() {
  compressedSize_ = 0;
  size_ = 0;
  blocks_.SetSize(0);
  const int64_t start = descriptor_.StartOffset;
  const int64_t innerSize = inner_.Size();
  int64_t headerPos = inner_.Position();
  if (headerPos != start)
    RaisePosition(ecCompressedStreamHeadersStart, start, headerPos, innerSize);

  // BlockCount is the upper limit: under noSizeCheck_ the walk may stop earlier at a block that
  // the inner stream no longer holds completely.
  for (int64_t i = 0; i < descriptor_.BlockCount; ++i) {
    // The bounds are tested by subtracting from the stream size, since adding a damaged offset to
    // a position could overflow.
    if (innerSize - headerPos < kHeaderSize) {
      if (noSizeCheck_) break;
      throw EZDBException::CreateFmt(ecCompressedStreamHeaderRead,
                                     "Stream size = %d too small. Should be at least = %d",
                                     innerSize, headerPos + kHeaderSize);
    }
    uint8_t raw[kHeaderSize];
    ReadStreamChecked(raw, kHeaderSize, inner_, ecCompressedStreamHeaderRead);
    const TZDBCompressedBlockHeader h = TZDBCompressedBlockHeader::Load(raw);

    // The data must follow the header inside the stream, and the next header
    // must come after the data: positions then only ascend and the chain
    // cannot loop.
    const int64_t room = innerSize - headerPos - kHeaderSize;
    if (h.CompSize <= 0 || h.CompSize > room) {
      // Only data running past the end counts as a cut stream and is tolerated; a size of 0 or
      // less is damage and raises even under noSizeCheck_.
      if (noSizeCheck_ && h.CompSize > room) break;
      RaisePosition(ecCompressedStreamHeaderChain,
                    headerPos + kHeaderSize + static_cast<int64_t>(h.CompSize),
                    headerPos + kHeaderSize, innerSize);
    }
    // The offset counts from the start of this header, so it must at least cover the header and
    // its data. It may be larger, leaving a gap, and may end exactly at the end of the stream, as
    // it does for a last block.
    if (h.NextHeaderOffset < kHeaderSize + static_cast<int64_t>(h.CompSize) ||
        h.NextHeaderOffset > innerSize - headerPos) {
      RaisePosition(ecCompressedStreamHeaderChain, SaturatedAdd(headerPos, h.NextHeaderOffset),
                    headerPos + kHeaderSize, innerSize);
    }
    // Positions map to blocks by division, so every block before the last
    // holds exactly BlockSize bytes and none holds more.
    bool fits = h.UncompSize > 0 && h.UncompSize <= blockSize_;
    int32_t shown = h.UncompSize;
    // A short block is noticed only when another one follows it, because a short last block is
    // valid. The message then shows the size of the earlier block, which is the one at fault.
    if (fits && i > 0 && blocks_.Header(i - 1).UncompSize != blockSize_) {
      fits = false;
      shown = blocks_.Header(i - 1).UncompSize;
    }
    if (!fits)
      throw EZDBException::CreateFmt(
          ecCompressedStreamBlockSize,
          "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d", blockSize_, shown);

    size_ += h.UncompSize;
    compressedSize_ += h.CompSize;
    blocks_.AddHeader(h, headerPos);
    SeekStreamChecked(inner_, ecCompressedStreamHeaderChain, headerPos + h.NextHeaderOffset);
    headerPos += h.NextHeaderOffset;
  }
  // Stores the number of blocks accepted, which is lower than before if the walk stopped early.
  descriptor_.BlockCount = blocks_.Count();
}

// ---- blocks --------------------------------------------------------------------------

TZDBHeapBuffer TZDBCompressedBLOBStream::ReadBlock(int64_t i) {
  // Reads and decodes block i without touching the cached block. The size is compared before the
  // checksum, which covers the decoded bytes, so a block is returned only if both match its
  // header.
  const TZDBCompressedBlockHeader h = blocks_.Header(i);
  TZDBMemBlock compressed(h.CompSize);
  SeekStreamChecked(inner_, ecCompressedStreamBlockRead, blocks_.Position(i) + kHeaderSize);
  ReadStreamChecked(compressed.data(), h.CompSize, inner_, ecCompressedStreamBlockRead);
  TZDBHeapBuffer out;
  // Goes in as the expected size and is compared below with what the decoder reports.
  int32_t outSize = h.UncompSize;
  if (!DecompressBuffer(algorithm_, compressed.data(), h.CompSize, out, outSize))
    throw EZDBException::CreateFmt(
        ecCompressedStreamDecompress,
        "Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d",
        static_cast<int32_t>(algorithm_), h.CompSize, outSize);
  if (outSize != h.UncompSize)
    throw EZDBException::CreateFmt(
        ecCompressedStreamBlockSize,
        "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d", outSize, h.UncompSize);
  const uint32_t crc = UpdateCRC32(0, out.get(), outSize);
  if (crc != h.Crc32)
    throw EZDBException::CreateFmt(ecCompressedStreamChecksum,
                                   "Decompress buffer failed. CheckSum = %d, Header.Crc32 = %d",
                                   static_cast<int32_t>(crc), static_cast<int32_t>(h.Crc32));
  return out;
}

// Returns a pointer into the one-block cache; it is valid only until another block is decoded,
// taken or dropped. ReadBlock runs before the cache is replaced, so a failed read leaves the old
// block in place.
const uint8_t* TZDBCompressedBLOBStream::DecodedBlock(int64_t i) {
  if (decodedIndex_ != i) KeepDecodedBlock(i, ReadBlock(i));
  return decoded_.get();
}

// Hands the decoded block over to the caller, who may resize or change it. If another block is
// cached, that one stays and block i is read afresh.
TZDBHeapBuffer TZDBCompressedBLOBStream::TakeDecodedBlock(int64_t i) {
  if (decodedIndex_ != i) return ReadBlock(i);
  // The index is cleared because the buffer moves away; otherwise DecodedBlock would return an
  // empty buffer for this block.
  decodedIndex_ = -1;
  return std::move(decoded_);
}

void TZDBCompressedBLOBStream::KeepDecodedBlock(int64_t i, TZDBHeapBuffer block) {
  DropDecodedBlock();
  decoded_ = std::move(block);
  decodedIndex_ = i;
}

void TZDBCompressedBLOBStream::DropDecodedBlock() {
  decoded_.reset();
  decodedIndex_ = -1;
}

// Encodes count bytes and fills in a complete header, but writes nothing, so callers can encode
// before they alter the stream.
TZDBCompressedBlockHeader TZDBCompressedBLOBStream::CompressBlock(const uint8_t* data,
                                                                  int32_t count,
                                                                  TZDBHeapBuffer& compressed) {
  TZDBCompressedBlockHeader h;
  h.UncompSize = count;
  h.Crc32 = UpdateCRC32(0, data, count);
  int32_t outSize = 0;
  if (!CompressBuffer(algorithm_, mode_, data, count, compressed, outSize))
    throw EZDBException::CreateFmt(
        ecCompressedStreamCompress,
        "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d",
        static_cast<int32_t>(algorithm_), static_cast<int32_t>(mode_), count, outSize);
  h.CompSize = outSize;
  // The next header is placed directly behind the data, so blocks written here leave no gaps.
  h.NextHeaderOffset = static_cast<int64_t>(outSize) + kHeaderSize;
  return h;
}

void TZDBCompressedBLOBStream::WriteBlock(const TZDBCompressedBlockHeader& header,
                                          const TZDBHeapBuffer& compressed, int64_t position) {
  SeekStreamChecked(inner_, ecCompressedStreamBlockSeek, position);
  uint8_t raw[kHeaderSize];
  header.Store(raw);
  WriteStreamChecked(raw, kHeaderSize, inner_, ecCompressedStreamHeaderWrite);
  WriteStreamChecked(compressed.get(), header.CompSize, inner_, ecCompressedStreamBlockWrite);
}

void TZDBCompressedBLOBStream::UpdateSizes() {
  if (Compressed()) {
    descriptor_.BlockCount = blocks_.Count();
  } else {
    compressedSize_ = size_;
  }
  descriptor_.UncompressedSize = size_;
  // The share of space saved, in percent: 25 stored bytes for 100 give 75, and 120 for 100 give
  // -20. Header bytes are not counted, and an empty stream gives 0 instead of dividing by zero.
  compressionRate_ =
      Compressed() && size_ > 0
          ? (1.0 - static_cast<double>(compressedSize_) / static_cast<double>(size_)) * 100
          : 0;
}

// ---- reading -------------------------------------------------------------------------

int32_t TZDBCompressedBLOBStream::Read(void* buffer, int32_t count) {
  if (!Compressed()) {
    const int32_t n = inner_.Read(buffer, count);
    // The position is taken from the inner stream, which alone knows how far it got.
    position_ = inner_.Position() - descriptor_.StartOffset;
    return n;
  }
  if (count <= 0 || position_ < 0 || position_ >= size_) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t delivered = 0;
  // Worked out anew on each call, as seeking and resizing do not keep currentBlock_ current. With
  // blocks of 102400 bytes, position 250000 lies in block 2 at offset 45200.
  currentBlock_ = position_ / blockSize_;
  while (position_ < size_ && delivered < count) {
    if (currentBlock_ >= blocks_.Count())
      throw EZDBException::CreateFmt(ecCompressedStreamRead,
                                     "Cannot read from stream. ReadSize = %d", 0);
    const uint8_t* block = DecodedBlock(currentBlock_);
    const int32_t decoded = blocks_.Header(currentBlock_).UncompSize;
    const int64_t offset = position_ % blockSize_;
    int64_t n = std::min<int64_t>(blockSize_ - offset, count - delivered);
    n = std::min(n, size_ - position_);
    // Never copy past what the block decoded to.
    n = std::min(n, decoded - offset);
    if (n <= 0)
      throw EZDBException::CreateFmt(ecCompressedStreamRead,
                                     "Cannot read from stream. ReadSize = %d", n);
    std::memcpy(out + delivered, block + offset, static_cast<size_t>(n));
    delivered += static_cast<int32_t>(n);
    position_ += n;
    // A finished request leaves currentBlock_ on the block that served its last byte.
    if (delivered < count) ++currentBlock_;
  }
  return delivered;
}

// ---- writing -------------------------------------------------------------------------

int32_t TZDBCompressedBLOBStream::Write(const void* buffer, int32_t count) {
  if (!Compressed()) {
    const int32_t n = inner_.Write(buffer, count);
    size_ = inner_.Size() - descriptor_.StartOffset;
    position_ = inner_.Position() - descriptor_.StartOffset;
    UpdateSizes();
    return n;
  }
  if (count <= 0 || position_ < size_) return 0;
  if (position_ > size_) ExtendToPosition();
  Append(static_cast<const uint8_t*>(buffer), count);
  return count;
}

// Each block is entered in the list and counted in Size as soon as it is
// written, so that a failure leaves the list, Size and the descriptor
// describing exactly the blocks that are stored.
void TZDBCompressedBLOBStream::Append(const uint8_t* buffer, int32_t count) {
  int32_t written = 0;
  // The fill of the last block, 0 when it is full or there is none. With blocks of 100, a size of
  // 250 and 70 new bytes, 50 complete block 2 and the other 20 start block 3.
  const int64_t rest = size_ % blockSize_;
  if (rest > 0) {
    // The last block is partial: decode it, add the new bytes behind its own
    // and write it again in place.
    const int64_t last = blocks_.Count() - 1;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, blockSize_ - rest));
    TZDBHeapBuffer block = TakeDecodedBlock(last);
    void* grown = std::realloc(block.get(), static_cast<size_t>(rest + n));
    if (grown == nullptr) throw std::bad_alloc();
    // realloc has already freed or moved the old memory, so the owner must let go of the old
    // pointer without freeing it. Had realloc failed, block would still own the memory and free
    // it.
    block.release();
    block.reset(static_cast<uint8_t*>(grown));
    std::memcpy(block.get() + rest, buffer, static_cast<size_t>(n));
    TZDBHeapBuffer compressed;
    const TZDBCompressedBlockHeader h =
        CompressBlock(block.get(), static_cast<int32_t>(rest + n), compressed);
    // Writing in place works only for the last block: the new data may be longer than the old, and
    // no block follows that it could overwrite.
    WriteBlock(h, compressed, blocks_.Position(last));
    // The old header is still needed for the difference, so this has to precede its replacement.
    compressedSize_ += static_cast<int64_t>(h.CompSize) - blocks_.Header(last).CompSize;
    blocks_.Header(last) = h;
    KeepDecodedBlock(last, std::move(block));
    written = n;
    size_ += n;
    position_ += n;
    currentBlock_ = last;
    UpdateSizes();
  }
  if (written == count) return;

  // New blocks start behind the last one (or at StartOffset).
  const int64_t count0 = blocks_.Count();
  // NextHeaderOffset is used rather than CompSize because a stored block may be followed by a gap.
  int64_t pos = count0 == 0
                    ? descriptor_.StartOffset
                    : blocks_.Position(count0 - 1) + blocks_.Header(count0 - 1).NextHeaderOffset;
  SeekStreamChecked(inner_, ecCompressedStreamAppendSeek, pos);
  while (written < count) {
    const int32_t n = std::min(count - written, blockSize_);
    TZDBHeapBuffer compressed;
    const TZDBCompressedBlockHeader h = CompressBlock(buffer + written, n, compressed);
    WriteBlock(h, compressed, pos);
    blocks_.AddHeader(h, pos);
    currentBlock_ = blocks_.Count() - 1;
    compressedSize_ += h.CompSize;
    pos += h.NextHeaderOffset;
    written += n;
    size_ += n;
    position_ += n;
    UpdateSizes();
  }
}

// Fills the gap between the end and a position set beyond it, then restores that position for the
// write that asked for it.
void TZDBCompressedBLOBStream::ExtendToPosition() {
  const int64_t target = position_;
  position_ = 0;
  InternalSetSize(target);
  position_ = target;
  if (position_ != target)
    RaisePosition(ecCompressedStreamExtendPosition, target, position_, size_);
  if (size_ != target)
    throw EZDBException::CreateFmt(ecCompressedStreamExtendSize,
                                   "Invalid stream size = %d. Should be = %d", size_, target);
}

void TZDBCompressedBLOBStream::ExtendWithZeros(int64_t newSize) {
  // Moving to the end is essential: Write below would see a position past the end as another gap
  // and call back into the extension without end.
  position_ = size_;
  if (newSize <= size_)
    throw EZDBException::CreateFmt(
        ecCompressedStreamExtensionSize,
        "Invalid extension size. NewSize = %d, UncompressedSize = %d, ExtensionSize = %d", newSize,
        size_, newSize - size_);
  const TZDBMemBlock zeros(std::min<int64_t>(blockSize_, newSize - size_), true);
  while (size_ < newSize) {
    // Pieces end on block boundaries, so that no block is encoded twice.
    const int32_t piece =
        static_cast<int32_t>(std::min<int64_t>(newSize - size_, blockSize_ - size_ % blockSize_));
    const int64_t before = position_;
    const int32_t done = Write(zeros.data(), piece);
    if (done != piece)
      throw EZDBException::CreateFmt(ecCompressedStreamExtendWrite,
                                     "Cannot write to stream. Position = %d, Stream size = %d, "
                                     "Block size = %d, Bytes Write = %d",
                                     before, size_, piece, done);
  }
}

// Cuts the list to newSize, which must be below the current size. With blocks of 100, a newSize of
// 250 keeps blocks 0 and 1 and stores the first 50 bytes of block 2 as a new, shorter block.
void TZDBCompressedBLOBStream::TruncateBlocks(int64_t newSize) {
  const int64_t full = newSize / blockSize_;
  const int32_t rest = static_cast<int32_t>(newSize % blockSize_);
  TZDBCompressedBlockHeader h;
  TZDBHeapBuffer compressed;
  if (rest > 0) {
    // Encoded before anything is cut, since decoding needs the old header and the stored data.
    h = CompressBlock(DecodedBlock(full), rest, compressed);
  }
  // The cached block may be one that is removed, or may be longer than its shortened successor.
  DropDecodedBlock();
  blocks_.SetSize(full + (rest > 0 ? 1 : 0));
  if (rest > 0) {
    // The shortened block goes to the end of the cut inner stream.
    const int64_t pos = blocks_.Position(full);
    inner_.SetSize(pos);
    const int64_t innerSize = inner_.Size();
    if (innerSize != pos)
      throw EZDBException::CreateFmt(ecCompressedStreamTruncateSize,
                                     "Invalid stream size = %d. Should be = %d", innerSize, pos);
    SeekStreamChecked(inner_, ecCompressedStreamTruncateSeek, innerSize);
    uint8_t raw[kHeaderSize];
    h.Store(raw);
    if (inner_.Write(raw, kHeaderSize) != kHeaderSize)
      throw EZDBException(ecCompressedStreamTruncateHeaderWrite, "Error writing to stream");
    if (inner_.Write(compressed.get(), h.CompSize) != h.CompSize)
      throw EZDBException(ecCompressedStreamTruncateBlockWrite, "Error writing to stream");
    blocks_.Header(full) = h;
    blocks_.Position(full) = pos;
  }
  // Added up anew, as the sizes of the removed blocks have gone with their headers.
  compressedSize_ = 0;
  for (int64_t i = 0; i < blocks_.Count(); ++i) compressedSize_ += blocks_.Header(i).CompSize;
}

// Sets the logical size, treating negative values as 0. Growing compressed data goes through Write
// and so leaves the position at the new end; shrinking pulls it back only if it lies beyond the
// new end.
void TZDBCompressedBLOBStream::InternalSetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  if (!Compressed()) {
    inner_.SetSize(descriptor_.StartOffset + newSize);
    size_ = newSize;
    position_ = inner_.Position() - descriptor_.StartOffset;
    UpdateSizes();
    return;
  }
  if (newSize > size_) {
    ExtendWithZeros(newSize);
  } else if (newSize < size_) {
    TruncateBlocks(newSize);
  }
  // After a truncation this is the step that lowers size_; after an extension it already has this
  // value. UpdateSizes must follow so that the descriptor and rate agree.
  size_ = newSize;
  UpdateSizes();
  if (position_ > size_) position_ = size_;
}

// ---- positioning ---------------------------------------------------------------------

int64_t TZDBCompressedBLOBStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
  int64_t target;
  switch (origin) {
    case rtl::TSeekOrigin::soBeginning:
      target = offset;
      break;
    case rtl::TSeekOrigin::soCurrent:
      target = position_ + offset;
      break;
    case rtl::TSeekOrigin::soEnd:
      target = size_ + offset;
      break;
    default:
      target = position_;
      break;
  }
  if (!Compressed()) {
    inner_.Seek(descriptor_.StartOffset + target, rtl::TSeekOrigin::soBeginning);
    position_ = inner_.Position() - descriptor_.StartOffset;
    return position_;
  }
  InternalSetPosition(target);
  return position_;
}

// Negative targets become 0, but there is no upper limit: beyond the end, Read returns 0 and the
// next Write fills the gap with zeros. Nothing is decoded here, so seeking costs no block access.
void TZDBCompressedBLOBStream::InternalSetPosition(int64_t target) {
  if (target <= 0) {
    position_ = 0;
    currentBlock_ = 0;
  } else {
    position_ = target;
  }
}

}  // namespace zdb
