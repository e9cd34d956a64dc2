/*
 * Implements streams over memory, over a file, and over memory that moves to a temporary file once
 * a write would pass a threshold. Read and Write answer how many bytes they moved instead of
 * throwing on a short transfer; the block copies and the checked routines compare that count with
 * the request and raise the error. Saving and loading go through a buffer of blockSize_ bytes. The
 * memory stream takes its blocks from ZDBMemoryManager, which must therefore exist until the
 * stream is destroyed.
 */
#include "engine/foundation/ZDBStream.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

constexpr const char* kReadMessage =
    "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d";
constexpr const char* kWriteMessage =
    "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d";

}  // namespace

// ---------------------------------------------------------------- TZDBStream

void TZDBStream::SaveToStream(rtl::TStream& dest) {
  if (blockSize_ <= 0)
    throw EZDBException(ecStreamSaveBlockSize, "Stream block size = 0 is not allowed");
  // Both positions are put back at the end, so after a successful save dest stands at the start of
  // the copied bytes, not behind them. A failure skips that step.
  const int64_t oldPosition = Position();
  const int64_t destPosition = dest.Position();
  SetPosition(0);
  DoProgress(0);
  const int64_t total = Size();
  TZDBMemBlock buffer(blockSize_);
  int64_t done = 0;
  while (done < total) {
    // With blocks of 4 bytes and 10 to copy, the turns take 4, 4 and 2, and report 40, 80 and 100
    // percent.
    auto n = static_cast<int32_t>(std::min<int64_t>(blockSize_, total - done));
    int64_t readAt = Position();
    int32_t got = Read(buffer.data(), n);
    if (got < n)
      throw EZDBException::CreateFmt(ecStreamSaveRead, kReadMessage, readAt, Size(), n, got);
    int64_t writeAt = dest.Position();
    int32_t put = dest.Write(buffer.data(), n);
    if (put < n) {
      throw EZDBException::CreateFmt(ecStreamSaveWrite, kWriteMessage, writeAt, dest.Size(), n,
                                     put);
    }
    done += n;
    DoProgress(static_cast<double>(done) / static_cast<double>(total) * 100.0);
  }
  SetPosition(oldPosition);
  dest.SetPosition(destPosition);
  DoProgress(100);
}

void TZDBStream::LoadFromStream(rtl::TStream& source) {
  LoadFromStreamRange(source, 0, source.Size());
}

void TZDBStream::LoadFromStreamRange(rtl::TStream& source, int64_t offset, int64_t count) {
  if (blockSize_ <= 0)
    throw EZDBException(ecStreamLoadBlockSize, "Stream block size = 0 is not allowed");
  const int64_t oldPosition = Position();
  const int64_t sourcePosition = source.Position();
  source.SetPosition(offset);
  // The old content goes before the copy starts, so a failed load leaves only what was copied so
  // far, and source must be another stream.
  SetSize(0);
  SetPosition(0);
  DoProgress(0);
  TZDBMemBlock buffer(blockSize_);
  const int64_t end = offset + count;
  // The source's own position drives the loop. A range that runs past the end of source fails with
  // a short read rather than stopping early.
  for (int64_t at = source.Position(); at < end; at = source.Position()) {
    auto n = static_cast<int32_t>(std::min<int64_t>(blockSize_, end - at));
    int32_t got = source.Read(buffer.data(), n);
    if (got < n)
      throw EZDBException::CreateFmt(ecStreamLoadRead, kReadMessage, at, source.Size(), n, got);
    int64_t writeAt = Position();
    int32_t put = Write(buffer.data(), n);
    if (put < n)
      throw EZDBException::CreateFmt(ecStreamLoadWrite, kWriteMessage, writeAt, Size(), n, put);
    DoProgress(static_cast<double>(source.Position()) / static_cast<double>(source.Size()) * 100.0);
  }
  SetPosition(oldPosition);
  source.SetPosition(sourcePosition);
  DoProgress(100);
}

// ---------------------------------------------------------- TZDBMemoryStream

TZDBMemoryStream::TZDBMemoryStream(void* buffer, int64_t size) {
  // A given block must come from ZDBMemoryManager: its size is asked there, the size argument is
  // ignored, and the destructor releases it. Without a block, size only reserves room; size_ is
  // not set.
  if (buffer != nullptr) {
    capacity_ = size_ = ZDBMemoryManager->GetMemSize(buffer);
    memory_ = static_cast<uint8_t*>(buffer);
  } else if (size != 0) {
    memory_ = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(size));
    capacity_ = size;
  }
}

TZDBMemoryStream::~TZDBMemoryStream() {
  ZDBMemoryManager->ReleaseMem(memory_);
}

// The first allocation is exact, later growth takes double, and shrinking above zero keeps the
// block: writing 100 bytes into a stream without a block gives capacity 100, one more byte gives
// 202. A size of 0 or less frees the block. A position behind the new end is pulled back to it.
void TZDBMemoryStream::InternalSetSize(int64_t newSize) {
  if (newSize <= 0) {
    if (memory_ != nullptr) ZDBMemoryManager->FreeAndNillMem(memory_);
    size_ = capacity_ = 0;
  } else if (capacity_ == 0) {
    memory_ = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(newSize));
    size_ = capacity_ = newSize;
  } else {
    if (newSize > capacity_) {
      // Doubling gives room for the next writes; a size beyond what one
      // block can hold is refused by the memory manager.
      int64_t capacity = newSize;
      if (newSize <= TZDBMemoryManager::kMaxBlockSize / 2) {
        capacity = 2 * newSize;
      } else if (newSize <= TZDBMemoryManager::kMaxBlockSize) {
        capacity = TZDBMemoryManager::kMaxBlockSize;
      }
      ZDBMemoryManager->ReallocMem(memory_, false, capacity);
      capacity_ = capacity;
    }
    size_ = newSize;
  }
  if (position_ > size_) position_ = size_;
}

// Hands the block over to the caller, who must release it through ZDBMemoryManager. The stream is
// left empty and can be written again; an empty stream answers nullptr and frees what room it had.
uint8_t* TZDBMemoryStream::TakeMemory() {
  if (size_ <= 0) {
    InternalSetSize(0);
    return nullptr;
  }
  // Growth may have left room behind the content: given back first, as
  // the block outlives the stream.
  if (capacity_ > size_) ZDBMemoryManager->ReallocMem(memory_, false, size_);
  uint8_t* block = memory_;
  memory_ = nullptr;
  size_ = capacity_ = position_ = 0;
  return block;
}

int32_t TZDBMemoryStream::Read(void* buffer, int32_t count) {
  // Seek accepts any position, so one before the start or behind the end is caught here and reads
  // nothing.
  if (count < 1 || position_ < 0 || position_ >= size_) return 0;
  auto n = static_cast<int32_t>(std::min<int64_t>(count, size_ - position_));
  std::memcpy(buffer, memory_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int32_t TZDBMemoryStream::Write(const void* buffer, int32_t count) {
  if (count < 1 || position_ < 0) return 0;
  // Saturates where the sum would overflow.
  int64_t end = position_ > INT64_MAX - count ? INT64_MAX : position_ + count;
  // Growing may move the block, so it comes before the address is formed. A position behind the
  // end grows the stream over the gap, whose bytes are not written here.
  if (end > size_) InternalSetSize(end);
  std::memcpy(memory_ + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TZDBMemoryStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
  switch (origin) {
    case rtl::TSeekOrigin::soBeginning:
      position_ = offset;
      break;
    case rtl::TSeekOrigin::soCurrent:
      position_ += offset;
      break;
    case rtl::TSeekOrigin::soEnd:
      position_ = size_ + offset;
      break;
  }
  return position_;
}

// ------------------------------------------------------------ TZDBFileStream

TZDBFileStream::TZDBFileStream(const std::string& fileName, bool deleteOnClose, uint16_t mode)
    : fileName_(fileName), mode_(mode), deleteOnClose_(deleteOnClose) {
  // fmCreate is compared whole; the other modes are split into bit fields below. With
  // deleteOnClose the name is removed straight after creation, and failing at that counts as
  // failing to create.
  if (mode == fmCreate) {
    if (!file_.Open(fileName, os::TFileAccess::ReadWrite, os::TFileShare::None,
                    os::TFileDisposition::CreateAlways) ||
        (deleteOnClose && !file_.RemoveName())) {
      throw EZDBException::CreateFmt(ecFileStreamCreate, "Cannot create file. FileName = %s",
                                     fileName);
    }
    return;
  }
  static constexpr os::TFileAccess kAccess[] = {os::TFileAccess::Read, os::TFileAccess::Write,
                                                os::TFileAccess::ReadWrite};
  static constexpr os::TFileShare kShare[] = {os::TFileShare::None, os::TFileShare::None,
                                              os::TFileShare::Read, os::TFileShare::Write,
                                              os::TFileShare::ReadWrite};
  // The low two bits choose the access, the high four bits of the low byte the sharing: 0x42 gives
  // ReadWrite for both. Values outside the tables are refused before they are used as an index.
  unsigned access = mode & 3u, share = (mode & 0xF0u) >> 4;
  if (access >= std::size(kAccess) || share >= std::size(kShare) ||
      !file_.Open(fileName, kAccess[access], kShare[share], os::TFileDisposition::OpenExisting)) {
    throw EZDBException::CreateFmt(ecFileStreamOpen, "Cannot open file. FileName = %s, Mode = %d",
                                   fileName, mode);
  }
}

TZDBFileStream::TZDBFileStream(Temporary) : mode_(fmCreate), deleteOnClose_(true) {
  std::string folder = os::TempFolder();
  if (!file_.OpenTemporary(folder)) {
    throw EZDBException::CreateFmt(ecFileStreamCreate, "Cannot create file. FileName = %s",
                                   folder + "/ZDB");
  }
  fileName_ = file_.Path();
}

int32_t TZDBFileStream::Read(void* buffer, int32_t count) {
  int32_t done = 0;
  file_.Read(buffer, count, done);
  return done;
}

int32_t TZDBFileStream::Write(const void* buffer, int32_t count) {
  int32_t done = 0;
  file_.Write(buffer, count, done);
  return done;
}

int64_t TZDBFileStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == rtl::TSeekOrigin::soCurrent) base = file_.Position();
  if (origin == rtl::TSeekOrigin::soEnd) base = Size();
  if (base < 0 || !file_.Seek(base + offset)) return -1;
  return file_.Position();
}

int64_t TZDBFileStream::Size() {
  int64_t size = -1;
  file_.GetSize(size);
  return size;
}

void TZDBFileStream::SetSize(int64_t newSize) {
  // Saved because the position must survive the resize without lying past the new end: at 100, a
  // cut to 40 leaves 40, growth to 200 leaves 100.
  int64_t position = file_.Position();
  if (!file_.SetSize(newSize)) {
    int e = file_.LastError();
    throw rtl::EStreamError(rtl::Format("System Error. Code: %d.\n%s", e, os::SysErrorMessage(e)));
  }
  file_.Seek(newSize < position ? newSize : position);
}

// ------------------------------------------------------- TZDBTemporaryStream

TZDBTemporaryStream::TZDBTemporaryStream(bool noTempFile)
    : memory_(std::make_unique<TZDBMemoryStream>()), noTempFile_(noTempFile) {}

TZDBTemporaryStream::~TZDBTemporaryStream() = default;

// inMemory_ tells which of the two streams is alive; Write clears it when the content moves to the
// file.
TZDBStream& TZDBTemporaryStream::Current() {
  if (inMemory_) return *memory_;
  return *file_;
}

// Takes over block only while the stream is in memory and empty. On false the block still belongs
// to the caller.
bool TZDBTemporaryStream::AdoptMemory(void* block) {
  if (!inMemory_ || memory_->Size() != 0) return false;
  memory_ = std::make_unique<TZDBMemoryStream>(block);
  return true;
}

uint8_t* TZDBTemporaryStream::TakeMemory() {
  return inMemory_ ? memory_->TakeMemory() : nullptr;
}

int32_t TZDBTemporaryStream::Read(void* buffer, int32_t count) {
  return Current().Read(buffer, count);
}

int64_t TZDBTemporaryStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
  return Current().Seek(offset, origin);
}

int64_t TZDBTemporaryStream::Size() {
  return Current().Size();
}

void TZDBTemporaryStream::SetSize(int64_t newSize) {
  // The threshold is tested in Write, so growing here stays in memory.
  Current().SetSize(newSize);
}

int32_t TZDBTemporaryStream::Write(const void* buffer, int32_t count) {
  // Size plus count is tested whatever the position: with a threshold of 1000 and 900 bytes held,
  // rewriting 200 bytes at position 0 moves to the file too.
  if (inMemory_ && !noTempFile_ && memory_->Size() + count > threshold_) {
    auto file = std::make_unique<TZDBFileStream>(TZDBFileStream::Temporary{});
    file->LoadFromStream(*memory_);
    // LoadFromStream puts the file back where it stood before, so the memory's position is carried
    // over for the write below.
    file->SetPosition(memory_->Position());
    // Only now that the file holds everything is the memory given up.
    fileName_ = file->FileName();
    file_ = std::move(file);
    memory_.reset();
    inMemory_ = false;
  }
  return Current().Write(buffer, count);
}

// ------------------------------------------------------------ checked routines

void WriteStreamChecked(const void* buffer, int32_t count, rtl::TStream& stream,
                        int32_t nativeError) {
  int64_t position = stream.Position();
  int32_t written = stream.Write(buffer, count);
  if (written < count) {
    throw EZDBException::CreateFmt(nativeError, kWriteMessage, position, stream.Size(), count,
                                   written);
  }
}

void ReadStreamChecked(void* buffer, int32_t count, rtl::TStream& stream, int32_t nativeError) {
  int64_t position = stream.Position();
  int32_t read = stream.Read(buffer, count);
  if (read < count) {
    throw EZDBException::CreateFmt(nativeError, kReadMessage, position, stream.Size(), count, read);
  }
}

void SeekStreamChecked(rtl::TStream& stream, int32_t nativeError, int64_t position) {
  int64_t old = stream.Position();
  stream.SetPosition(position);
  // The outcome of the seek is judged by reading the position back.
  if (stream.Position() != position) {
    throw EZDBException::CreateFmt(nativeError,
                                   "Cannot set stream position to %d. Position = %d, Size = %d",
                                   position, old, stream.Size());
  }
}

// ------------------------------------------------------------ stored elements

void WriteU8(rtl::TStream& stream, uint8_t value, int32_t nativeError) {
  WriteStreamChecked(&value, 1, stream, nativeError);
}

void WriteI32(rtl::TStream& stream, int32_t value, int32_t nativeError) {
  uint8_t bytes[4];
  // StoreI32 fixes the byte layout and ReadI32 undoes it with LoadI32; change both together, or
  // stored data no longer reads back.
  StoreI32(bytes, value);
  WriteStreamChecked(bytes, 4, stream, nativeError);
}

void WriteI64(rtl::TStream& stream, int64_t value, int32_t nativeError) {
  uint8_t bytes[8];
  // The cast keeps the bits, so -1 is stored as 2^64 - 1 and ReadI64 casts it back to -1.
  StoreU64(bytes, static_cast<uint64_t>(value));
  WriteStreamChecked(bytes, 8, stream, nativeError);
}

uint8_t ReadU8(rtl::TStream& stream, int32_t nativeError) {
  uint8_t value = 0;
  ReadStreamChecked(&value, 1, stream, nativeError);
  return value;
}

int32_t ReadI32(rtl::TStream& stream, int32_t nativeError) {
  uint8_t bytes[4];
  ReadStreamChecked(bytes, 4, stream, nativeError);
  return LoadI32(bytes);
}

int64_t ReadI64(rtl::TStream& stream, int32_t nativeError) {
  uint8_t bytes[8];
  ReadStreamChecked(bytes, 8, stream, nativeError);
  return static_cast<int64_t>(LoadU64(bytes));
}

}  // namespace zdb
