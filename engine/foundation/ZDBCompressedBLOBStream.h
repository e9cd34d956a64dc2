// A BLOB value while it is open: a stream of the uncompressed bytes laid
// over an inner stream that holds the value's stored form.
//
// Algorithm NONE stores the plain bytes at StartOffset, and the stream is a
// window on the inner stream. Any other algorithm stores a chain of blocks,
// the first at StartOffset:
//
//   +--------------------+------------------+--------------------+-----
//   | header 0 (20 bytes)| CompSize bytes   | header 1           | ...
//   +--------------------+------------------+--------------------+-----
//   |<------ NextHeaderOffset (20 + CompSize) ---->|
//
//   block header, little-endian, no padding:
//   offset  size  field
//   0       4     CompSize          Int32   compressed bytes after the header
//   4       4     UncompSize        Int32   bytes of the block before compression:
//                                           BlockSize for every block but the last,
//                                           1..BlockSize for the last
//   8       4     Crc32             UInt32  UpdateCRC32 from 0 of the uncompressed bytes
//   12      8     NextHeaderOffset  Int64   from this header to the next: 20 + CompSize
//
// Each block's data is CompressBuffer's output for the value's algorithm and
// level. Bytes of the inner stream after the last block belong to no block.
//
// Uncompressed byte p lies in block p div BlockSize at offset p mod BlockSize.
// Writes only append: a partial last block is decoded and written again in
// place with the new bytes, then whole new blocks follow. The last block
// decoded is kept (one block of memory), so that reading a value in small
// pieces decodes each block once; a block that fails to decode is never kept.
//
// The chain comes from a file and is checked when the stream opens: every
// header lies inside the inner stream, its data too, the next header follows
// it (so the chain cannot loop), and the sizes fit the block size. A damaged
// block raises when it is read (wrong length or checksum).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBStream.h"

namespace zdb {

// Describes one stored value; given to the stream and kept current by it.
struct TZDBBLOBDescriptor {
  int32_t BlockSize = 0;             // uncompressed bytes per block; 0 for a new value: by level
  int64_t BlockCount = 0;            // blocks in the chain
  int64_t UncompressedSize = 0;      // bytes of the value
  int64_t StartOffset = 0;           // first header (or first plain byte) in the inner stream
  uint8_t CompressionAlgorithm = 0;  // TZDBCompressionAlgorithm
  uint8_t CompressionMode = 0;       // level 1..9
};

struct TZDBCompressedBlockHeader {
  static constexpr int32_t kSize = 20;

  int32_t CompSize = 0;
  int32_t UncompSize = 0;
  uint32_t Crc32 = 0;
  int64_t NextHeaderOffset = 0;

  void Store(uint8_t (&out)[kSize]) const;
  static TZDBCompressedBlockHeader Load(const uint8_t (&in)[kSize]);
};

// The block list: a copy of every header and the position of every header
// in the inner stream (ascending).
class TZDBCompressedStreamBlockHeadersArray {
 public:
  TZDBCompressedStreamBlockHeadersArray() { SetSize(0); }

  // Resizes both arrays together; capacity grows in steps that double up to
  // MaxDelta entries and is given back only when much of it is unused.
  void SetSize(int64_t newCount);
  void AddHeader(const TZDBCompressedBlockHeader& header, int64_t position);
  // The block whose header position is the greatest one not above
  // `position`, clamped to 0 .. Count - 1; 0 when there are no blocks.
  int64_t FindBlock(int64_t position) const;

  int64_t Count() const { return count_; }
  int64_t Capacity() const { return capacity_; }
  TZDBCompressedBlockHeader& Header(int64_t i) { return headers_[static_cast<size_t>(i)]; }
  const TZDBCompressedBlockHeader& Header(int64_t i) const {
    return headers_[static_cast<size_t>(i)];
  }
  int64_t& Position(int64_t i) { return positions_[static_cast<size_t>(i)]; }
  int64_t Position(int64_t i) const { return positions_[static_cast<size_t>(i)]; }

 private:
  int64_t growDelta_ = 10;
  int64_t shrinkDelta_ = 10;
  int64_t maxDelta_ = 10000;
  int64_t capacity_ = 0;
  int64_t count_ = 0;
  std::vector<TZDBCompressedBlockHeader> headers_;
  std::vector<int64_t> positions_;
};

class TZDBCompressedBLOBStream : public TZDBStream {
 public:
  // Opens the value that `descriptor` describes in `stream` (not owned; it
  // must outlive this stream). isNew starts an empty value; otherwise a
  // compressed value's chain is read and checked. noSizeCheck tolerates an
  // inner stream that ends early (the blocks that fit are kept).
  TZDBCompressedBLOBStream(rtl::TStream& stream, bool noSizeCheck, bool isNew,
                           const TZDBBLOBDescriptor& descriptor);

  int32_t Read(void* buffer, int32_t count) override;
  // Compressed values only append: a write below Size writes nothing and
  // returns 0; a write past Size first fills the gap with zero bytes.
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t newSize) override { InternalSetSize(newSize); }

  // Size of the whole inner stream (what the caller stores).
  int64_t GetCompressedSize() { return inner_.Size(); }
  // Sum of the blocks' compressed sizes (headers not counted); Size for NONE.
  int64_t CompressedSize() const { return compressedSize_; }
  // (1 - CompressedSize / Size) x 100 for a compressed non-empty value, else 0.
  double CompressionRate() const { return compressionRate_; }

  const TZDBBLOBDescriptor& Descriptor() const { return descriptor_; }
  const TZDBCompressedStreamBlockHeadersArray& Blocks() const { return blocks_; }
  bool NoSizeCheck() const { return noSizeCheck_; }

  static int32_t BlockSizeForMode(uint8_t mode);

 private:
  bool Compressed() const { return algorithm_ != TZDBCompressionAlgorithm::NONE; }

  void InitBlocks(bool isNew);
  void ReadBlockHeaders();
  // Decodes block i; the result holds exactly its UncompSize bytes.
  TZDBHeapBuffer ReadBlock(int64_t i);
  // Block i decoded, from the kept block when it is that one.
  const uint8_t* DecodedBlock(int64_t i);
  // Takes block i decoded out of the keeping (decoding it when needed).
  TZDBHeapBuffer TakeDecodedBlock(int64_t i);
  void KeepDecodedBlock(int64_t i, TZDBHeapBuffer block);
  void DropDecodedBlock();
  // Encodes count bytes into a header and compressed data.
  TZDBCompressedBlockHeader CompressBlock(const uint8_t* data, int32_t count,
                                          TZDBHeapBuffer& compressed);
  // Writes a header and its data at `position` of the inner stream.
  void WriteBlock(const TZDBCompressedBlockHeader& header, const TZDBHeapBuffer& compressed,
                  int64_t position);
  void Append(const uint8_t* buffer, int32_t count);
  void ExtendToPosition();
  void ExtendWithZeros(int64_t newSize);
  void TruncateBlocks(int64_t newSize);
  void InternalSetSize(int64_t newSize);
  void InternalSetPosition(int64_t target);
  // Brings Size, the descriptor, CompressedSize and CompressionRate in line
  // with the block list.
  void UpdateSizes();

  rtl::TStream& inner_;
  TZDBBLOBDescriptor descriptor_;
  bool noSizeCheck_;
  TZDBCompressionAlgorithm algorithm_;
  uint8_t mode_;
  int32_t blockSize_ = 0;
  int64_t size_ = 0;
  int64_t position_ = 0;
  int64_t compressedSize_ = 0;
  double compressionRate_ = 0;
  TZDBCompressedStreamBlockHeadersArray blocks_;
  int64_t currentBlock_ = 0;
  TZDBHeapBuffer decoded_;     // the kept block, decoded
  int64_t decodedIndex_ = -1;  // its index; -1 when none is kept
};

}  // namespace zdb
