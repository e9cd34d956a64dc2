// TZDBBLOBStream: the stream through which a program reads or writes one
// BLOB or memo field of a dataset's current record (the base's BLOB fields
// ask the dataset for one). It is a thin front on the engine's BLOB stream,
// which the cursor opens for the record of the dataset's state buffer.
//
// Modes: read (the engine's 1), write (0; the value is emptied at once,
// before the first write), read-write (2). Write modes need the dataset in
// edit or insert state (10111) and not read-only (10106).
//
// Freeing the front closes the field's BLOB through the dataset, which
// writes a changed value back into the record buffer; when anything was
// written (or the value resized) the field is marked modified and the
// dataset sends a field-change notice, whose exceptions go to the
// application's exception handler instead of leaving the destructor.
//
// A front that got no engine stream (the read lock of a shared table could
// not be had) behaves as an empty stream: reads and writes move 0 bytes,
// seeks answer 0.
#pragma once

#include <cstdint>

#include "engine/foundation/ZDBStream.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "platform/db/DataSet.h"

namespace zdb {

class TZDBDataSet;

class TZDBBLOBStream : public TZDBStream, public TZDBBLOBStreamOwner {
 public:
  TZDBBLOBStream(db::TField* field, db::TBlobStreamMode mode);
  ~TZDBBLOBStream() override;
  TZDBBLOBStream(const TZDBBLOBStream&) = delete;
  TZDBBLOBStream& operator=(const TZDBBLOBStream&) = delete;

  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  // The engine stream went with its cursor: the field's BLOB is closed.
  void Release() override;

  bool HasEngineStream() const { return engine_ != nullptr; }
  bool Modified() const { return modified_; }

 private:
  TZDBLocalBLOBStream* engine_ = nullptr;
  db::TField* field_ = nullptr;
  TZDBDataSet* dataSet_ = nullptr;
  bool modified_ = false;
};

}  // namespace zdb
