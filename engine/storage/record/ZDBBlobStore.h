// The BLOB, MEMO and WIDEMEMO values of one table's record buffers, as its
// engine keeps them: the disk engine on BLOB pages with a cache of the values
// buffers use (ZDBDiskBlobManager.h), the memory engine in blocks named by
// handles (ZDBMemoryBlobStore.h), the temporary engine in a stream that only
// grows (ZDBTemporaryBlobStore.h).
//
// A value written into a buffer (through a stream, or as stored bytes copied
// from another table) is pending until a record that names it is stored;
// the engine's record operations store, replace and free the values of the
// records themselves. What a field of a record buffer holds, and so what a
// stale or damaged field names, is each engine's own; each raises its own
// codes.
//
// The table data (ZDBTableData.h) reaches every value through its engine's
// store, with the table's lock held.
#pragma once

#include <cstdint>

#include "engine/storage/record/ZDBBlobInfo.h"

namespace zdb {

class TZDBCompressedBLOBStream;
class TZDBFieldDef;
class TZDBFieldDefs;
class TZDBStream;
class TZDBTemporaryStream;
struct TZDBBLOBDescriptor;

class TZDBBlobStore {
 public:
  virtual ~TZDBBlobStore() = default;

  // ---- streams ----

  // The field a stream opens on.
  virtual const TZDBFieldDef& StreamField(int32_t fieldNo) = 0;
  // The stored form of the field's value (the field is not NULL) written
  // to inner, which is empty; its block count and uncompressed size.
  virtual void ReadStream(int32_t sessionID, uint8_t* buffer, int32_t fieldNo,
                          TZDBTemporaryStream& inner, TZDBBLOBDescriptor& descriptor) = 0;
  // A stream on a value ReadStream gave could not be opened: what the
  // read left for the buffer goes.
  virtual void ForgetRead(uint8_t* buffer, int32_t fieldNo);
  // A stream closed after writing: when modified, the value blob holds, with
  // inner its stored form, becomes the field's pending value (an empty one
  // makes the field NULL).
  virtual void WriteStream(uint8_t* buffer, int32_t fieldNo, TZDBCompressedBLOBStream& blob,
                           TZDBStream& inner, bool modified) = 0;

  // ---- stored bytes, as copied between tables ----

  // The field's stored bytes into data (nullptr for none, and all of info 0
  // for a NULL field), to be given back through FreeValue.
  virtual void ReadValue(int32_t sessionID, uint8_t* buffer, int32_t fieldNo, uint8_t*& data,
                         TZDBBLOBInfo& info) = 0;
  // info.DataSize bytes of data become the field's pending value.
  virtual void WriteValue(uint8_t* buffer, int32_t fieldNo, const uint8_t* data,
                          const TZDBBLOBInfo& info) = 0;
  // Gives back what ReadValue handed out; data becomes nullptr.
  virtual void FreeValue(uint8_t* buffer, int32_t fieldNo, uint8_t*& data) = 0;

  // ---- what a buffer holds beyond its record ----

  // The field's value is no longer needed in the buffer (a stream closed
  // without a change, an edit given up).
  virtual void FreePending(uint8_t* buffer, int32_t fieldNo);
  // A cancelled edit: every value the buffer holds that no record stores
  // goes, modified ones too.
  virtual void DiscardPending(uint8_t* buffer);
  // A copy of a record buffer goes out of use.
  virtual void ReleaseBuffer(uint8_t* buffer);
};

// Field fieldNo of fields, for a stream: a block size of 0 raises
// blockSizeCode.
const TZDBFieldDef& BlobStreamField(const TZDBFieldDefs& fields, int32_t fieldNo,
                                    int32_t blockSizeCode);

}  // namespace zdb
