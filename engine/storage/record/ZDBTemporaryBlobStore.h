// The BLOB values of a temporary table: one stream that only grows, in
// memory or in a nameless temporary file.
//
//   offset  size      content (one stored value)
//   0       4         BlockCount (Int32)
//   4       8         UncompressedSize (Int64)
//   12      8         DataSize (Int64): bytes that follow
//   20      DataSize  the stored bytes of the compressed BLOB stream
//
// A BLOB field of a record buffer holds, at its offset, the Int64 position
// of its value's 20-byte head in that stream; its NULL bit says whether
// there is a value. A value written again leaves the old one unused in the
// stream: records are never updated or deleted, and a value is stored the
// moment it is written. Without a stream (a table without BLOB fields) every
// operation raises its code: 10140 reading, 10144 writing from a stream,
// 10506 writing stored bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/storage/record/ZDBBlobStore.h"

namespace zdb {

class TZDBFieldDefs;

class TZDBTemporaryBlobStore : public TZDBBlobStore {
 public:
  static constexpr int32_t kHeadSize = 20;

  TZDBTemporaryBlobStore();
  ~TZDBTemporaryBlobStore() override;

  // The fields of the table's record buffers (not owned).
  void SetFields(const TZDBFieldDefs* fields) { fields_ = fields; }
  // A new empty stream in place of the old one: in memory, or in a
  // temporary file.
  void CreateStream(bool inMemory);
  void FreeStream();
  bool HasStream() const { return stream_ != nullptr; }

  // No block-size check: the stream's own.
  const TZDBFieldDef& StreamField(int32_t fieldNo) override;
  // A position outside the stream: 10141; a head or bytes cut short: 10142.
  void ReadStream(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, TZDBTemporaryStream& inner,
                  TZDBBLOBDescriptor& descriptor) override;
  // The value is appended at once (10422 seeking, 10145 writing).
  void WriteStream(uint8_t* buffer, int32_t fieldNo, TZDBCompressedBLOBStream& blob,
                   TZDBStream& inner, bool modified) override;
  // data: a copy of the stored bytes (10509 seeking, 10510 reading).
  void ReadValue(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, uint8_t*& data,
                 TZDBBLOBInfo& info) override;
  // The value is appended at once (10507 seeking, 10508 writing); no
  // buffer: 10506.
  void WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                  const TZDBBLOBInfo& info) override;
  // The copy goes back to the memory manager.
  void FreeValue(uint8_t* buffer, int32_t fieldNo, uint8_t*& data) override;

 private:
  // The head of the value a BLOB field names.
  struct Head {
    int32_t BlockCount = 0;
    int64_t UncompressedSize = 0;
    int64_t DataSize = 0;
    int64_t Position = 0;
  };
  // The head of the value the field of buffer names, checked to lie in the
  // stream with its bytes; the stream stands at the bytes.
  Head ReadHead(const uint8_t* buffer, int32_t fieldNo, int32_t seekCode, int32_t readCode);
  // Appends a value's head and its bytes (from data, or from source when
  // data is nullptr) at the end of the stream; the head's position.
  int64_t AppendValue(int32_t blockCount, int64_t uncompressedSize, int64_t dataSize,
                      const uint8_t* data, TZDBStream* source, int32_t seekCode, int32_t writeCode);
  // The field names the value at position (none: NULL for a negative one).
  void SetPosition(uint8_t* buffer, int32_t fieldNo, int64_t position) const;

  const TZDBFieldDefs* fields_ = nullptr;
  std::unique_ptr<TZDBStream> stream_;
};

}  // namespace zdb
