// The stream base of the run-time library substitute, and a memory stream.
//
// Positions and sizes are 64-bit. Read and Write move up to `count` bytes and
// return how many moved; ReadBuffer and WriteBuffer move all of them or raise
// EReadError ("Stream read error") / EWriteError ("Stream write error").
#pragma once

#include <cstdint>
#include <vector>

namespace rtl {

enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  // Size defaults to seeking to the end and back; SetSize is for streams
  // that can be resized (the base raises EStreamError).
  virtual int64_t Size();
  virtual void SetSize(int64_t newSize);

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }

  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);

  // Copies `count` bytes from the current position of `source` (0 = the
  // whole of source, from its beginning); returns the bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a growable byte vector.
class TMemoryStream : public TStream {
 public:
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t newSize) override;

  void Clear();
  const uint8_t* Memory() const { return data_.data(); }
  uint8_t* Memory() { return data_.data(); }

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

}  // namespace rtl
