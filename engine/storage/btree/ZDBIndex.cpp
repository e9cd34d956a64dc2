#include "engine/storage/btree/ZDBIndex.h"

namespace zdb {

void TZDBIndex::CreateIndex(const TZDBCursorRecord*, TZDBIndexDef& indexDef) {
  if (&indexDef != &IndexDef) IndexDef.Assign(indexDef);
}

void TZDBIndex::OpenIndex(const TZDBIndexDef& indexDef) {
  if (&indexDef != &IndexDef) IndexDef.Assign(indexDef);
}

}  // namespace zdb
