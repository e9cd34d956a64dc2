/*
 * Supplies empty defaults for the store's optional buffer clean-up calls, so an engine overrides
 * just those it needs, and the field check for opening a stream.
 */
#include "engine/storage/record/ZDBBlobStore.h"

#include "engine/foundation/ZDBException.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

void TZDBBlobStore::ForgetRead(uint8_t*, int32_t) {}

void TZDBBlobStore::FreePending(uint8_t*, int32_t) {}

void TZDBBlobStore::DiscardPending(uint8_t*) {}

void TZDBBlobStore::ReleaseBuffer(uint8_t*) {}

// fieldNo must name an existing field, as the result is dereferenced at once.
const TZDBFieldDef& BlobStreamField(const TZDBFieldDefs& fields, int32_t fieldNo,
                                    int32_t blockSizeCode) {
  const TZDBFieldDef& field = *fields.GetFieldDef(fieldNo);
  if (field.BlockSize == 0) {
    throw EZDBException(blockSizeCode, "Stream block size = 0 is not allowed");
  }
  return field;
}

}  // namespace zdb
