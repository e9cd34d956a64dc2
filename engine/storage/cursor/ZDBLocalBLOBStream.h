// The stream a cursor hands out for one BLOB field of one record buffer:
// the field's value as a TZDBCompressedBLOBStream over an inner stream that
// holds its stored form. It owns both. A stream opened for reading (Mode 1)
// refuses writes and resizing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBStream.h"

namespace zdb {

class TZDBFieldDef;

// The dataset layer's stream over a local BLOB stream. The cursor that
// handed the local stream out releases the owner when it lets go of the
// stream (CloseBLOB, FreeBLOBs), after unlinking it: the owner then closes
// its field through its dataset, which ends in TZDBCursor::CloseBLOB (a
// stream the cursor let go of already is not closed again), and stops using
// the local stream, which the cursor frees right after.
class TZDBBLOBStreamOwner {
 public:
  virtual ~TZDBBLOBStreamOwner() = default;
  virtual void Release() = 0;
};

class TZDBLocalBLOBStream : public TZDBStream {
 public:
  // Modes of a BLOB stream.
  static constexpr uint8_t kWrite = 0;
  static constexpr uint8_t kRead = 1;
  static constexpr uint8_t kReadWrite = 2;

  // value is laid over inner (both owned).
  TZDBLocalBLOBStream(std::unique_ptr<TZDBStream> inner,
                      std::unique_ptr<TZDBCompressedBLOBStream> value, uint8_t* recordBuffer,
                      uint8_t mode, int32_t fieldNo);
  ~TZDBLocalBLOBStream() override;

  // A stream on the value of field (its block size, compression algorithm
  // and mode): empty when isNew, else the stored form that inner holds
  // (rewound here), blockCount blocks of uncompressedSize bytes in all.
  static std::unique_ptr<TZDBLocalBLOBStream> Open(const TZDBFieldDef& field,
                                                   std::unique_ptr<TZDBStream> inner, bool isNew,
                                                   int64_t blockCount, int64_t uncompressedSize,
                                                   uint8_t* recordBuffer, uint8_t mode,
                                                   int32_t fieldNo);

  int32_t Read(void* buffer, int32_t count) override;
  // 10115 in Mode 1.
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
  int64_t Size() override;
  // 10116 in Mode 1.
  void SetSize(int64_t newSize) override;

  TZDBCompressedBLOBStream& Value() const { return *value_; }
  // The stored form the value lies over.
  TZDBStream& Inner() const { return *inner_; }
  uint8_t Mode() const { return mode_; }
  int32_t FieldNo() const { return fieldNo_; }
  uint8_t* RecordBuffer() const { return recordBuffer_; }

  // Set by the dataset layer's stream after a write that wrote bytes.
  bool Modified = false;
  // The dataset layer's stream that wraps this one (not owned); nullptr
  // when made.
  TZDBBLOBStreamOwner* Owner = nullptr;

 private:
  std::unique_ptr<TZDBStream> inner_;
  std::unique_ptr<TZDBCompressedBLOBStream> value_;
  uint8_t* recordBuffer_;
  uint8_t mode_;
  int32_t fieldNo_;
};

}  // namespace zdb
