// The engine's streams and the checked stream routines.
//
// TZDBStream adds chunked copying with progress reports to the run-time
// library's stream. TZDBMemoryStream keeps its bytes in one block of the
// engine's memory manager; TZDBFileStream works on a file; TZDBTemporaryStream
// starts in memory and moves to a nameless temporary file once a write would
// make it larger than its Threshold (1,048,576 bytes), and never moves back.
//
// Every stored structure is read and written through WriteStreamChecked,
// ReadStreamChecked and SeekStreamChecked, which turn a short transfer into an
// EZDBException carrying the caller's native error code, and its numbers
// through the typed element routines over them (WriteI32, ReadI32, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/os/File.h"
#include "platform/rtl/Stream.h"

namespace zdb {

class TZDBStream : public rtl::TStream {
 public:
  using TProgressEvent = std::function<void(TZDBStream& sender, double percent)>;

  TZDBStream() = default;

  int32_t BlockSize() const { return blockSize_; }
  void SetBlockSize(int32_t blockSize) { blockSize_ = blockSize; }
  void SetOnProgress(TProgressEvent onProgress) { onProgress_ = std::move(onProgress); }
  void DoProgress(double percent) {
    if (onProgress_) onProgress_(*this, percent);
  }

  // Copies this whole stream into dest at dest's position (dest is not cut),
  // BlockSize bytes at a time; both positions are restored afterwards.
  void SaveToStream(rtl::TStream& dest);
  // Replaces this stream's content by the whole of source.
  void LoadFromStream(rtl::TStream& source);
  // Replaces this stream's content by count bytes of source from offset;
  // both positions are restored afterwards.
  void LoadFromStreamRange(rtl::TStream& source, int64_t offset, int64_t count);

  // The stream's own lock, for callers that share a stream between threads.
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }

 private:
  int32_t blockSize_ = 102400;
  TProgressEvent onProgress_;
  std::recursive_mutex lock_;
};

// A stream over one block of the engine's memory manager. Position is not
// clipped by Seek; a position before the start reads and writes nothing.
class TZDBMemoryStream : public TZDBStream {
 public:
  // buffer != nullptr: takes over that block of the memory manager (its whole
  // recorded size is the content). Otherwise, with size != 0, an empty
  // stream with a block of that capacity.
  explicit TZDBMemoryStream(void* buffer = nullptr, int64_t size = 0);
  ~TZDBMemoryStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
  int64_t Size() override { return size_; }
  void SetSize(int64_t newSize) override { InternalSetSize(newSize); }

  uint8_t* Memory() const { return memory_; }
  int64_t Capacity() const { return capacity_; }
  // Hands the content over as a block of the memory manager of exactly
  // Size bytes (nullptr when empty); the stream is left empty.
  uint8_t* TakeMemory();

 private:
  // Sizes above 0 keep the block; growth past the capacity doubles it.
  void InternalSetSize(int64_t newSize);

  uint8_t* memory_ = nullptr;
  int64_t size_ = 0;
  int64_t capacity_ = 0;
  int64_t position_ = 0;
};

// A stream over a file. Reads stop early only at the end of the file; writes
// report the bytes written before a failure (a full disk), never -1.
class TZDBFileStream : public TZDBStream {
 public:
  // Mode value that creates (or empties) the file, read-write and exclusive.
  static constexpr uint16_t fmCreate = 0xFFFF;
  // Other modes: access in the low two bits (0 read, 1 write, 2 both), share
  // in bits 4 to 7 (0 and 1 exclusive, 2 deny write, 3 deny read, 4 none).
  static constexpr uint16_t fmOpenRead = 0x0000;
  static constexpr uint16_t fmOpenWrite = 0x0001;
  static constexpr uint16_t fmOpenReadWrite = 0x0002;
  static constexpr uint16_t fmShareExclusive = 0x0010;
  static constexpr uint16_t fmShareDenyWrite = 0x0020;
  static constexpr uint16_t fmShareDenyRead = 0x0030;
  static constexpr uint16_t fmShareDenyNone = 0x0040;

  // Raises 10104 when fmCreate fails, 10105 when opening fails. A file
  // created with deleteOnClose has its name removed at once (the bytes live
  // until the stream closes); an existing file opened in another mode is
  // never removed.
  TZDBFileStream(const std::string& fileName, bool deleteOnClose, uint16_t mode);

  // A new temporary file in the temporary folder, without a name from the
  // start; raises 10104 when it cannot be made.
  struct Temporary {};
  explicit TZDBFileStream(Temporary);

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  // -1 for a position before the start (the position stays).
  int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  const std::string& FileName() const { return fileName_; }
  bool DeleteOnClose() const { return deleteOnClose_; }
  uint16_t Mode() const { return mode_; }

 private:
  os::TFile file_;
  std::string fileName_;
  uint16_t mode_;
  bool deleteOnClose_;
};

// Memory first, a temporary file once the content would pass Threshold.
class TZDBTemporaryStream : public TZDBStream {
 public:
  static constexpr int32_t kThreshold = 1048576;

  // With noTempFile the stream stays in memory at any size.
  explicit TZDBTemporaryStream(bool noTempFile = false);
  ~TZDBTemporaryStream() override;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  // An empty stream still in memory takes over block, a block of the memory
  // manager whose whole size becomes the content (position 0), so that a
  // value already in memory is not copied again. False, and the block stays
  // the caller's, when the stream holds bytes or lives in a file (or when
  // taking it over raises).
  bool AdoptMemory(void* block);
  // TZDBMemoryStream::TakeMemory while in memory; nullptr once in a file.
  uint8_t* TakeMemory();

  bool InMemory() const { return inMemory_; }
  bool NoTempFile() const { return noTempFile_; }
  int32_t Threshold() const { return threshold_; }
  // The temporary file's name once made (already removed from its folder).
  const std::string& FileName() const { return fileName_; }

 private:
  TZDBStream& Current();

  int32_t threshold_ = kThreshold;
  std::unique_ptr<TZDBMemoryStream> memory_;
  std::unique_ptr<TZDBFileStream> file_;
  std::string fileName_;
  bool inMemory_ = true;
  bool noTempFile_;
};

// Writes count bytes; fewer written raises nativeError.
void WriteStreamChecked(const void* buffer, int32_t count, rtl::TStream& stream,
                        int32_t nativeError);
// Reads count bytes; fewer read raises nativeError.
void ReadStreamChecked(void* buffer, int32_t count, rtl::TStream& stream, int32_t nativeError);
// Moves to position; a stream that ends elsewhere raises nativeError.
void SeekStreamChecked(rtl::TStream& stream, int32_t nativeError, int64_t position);

// The elements of stored forms, one at a time: a Byte, or an Int32 or Int64
// in little-endian order, written or read through the checked routines, so
// that a short transfer raises the caller's native code.
void WriteU8(rtl::TStream& stream, uint8_t value, int32_t nativeError);
void WriteI32(rtl::TStream& stream, int32_t value, int32_t nativeError);
void WriteI64(rtl::TStream& stream, int64_t value, int32_t nativeError);
uint8_t ReadU8(rtl::TStream& stream, int32_t nativeError);
int32_t ReadI32(rtl::TStream& stream, int32_t nativeError);
int64_t ReadI64(rtl::TStream& stream, int32_t nativeError);

}  // namespace zdb
