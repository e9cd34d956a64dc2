#include "engine/storage/btree/ZDBIndex.h"

namespace zdb {

void TZDBIndex::CreateIndex(int32_t, TZDBIndexDef& indexDef, TZDBIndexBuild) {
  if (&indexDef != &IndexDef) IndexDef.Assign(indexDef);
}

void TZDBIndex::OpenIndex(const TZDBIndexDef& indexDef) {
  if (&indexDef != &IndexDef) IndexDef.Assign(indexDef);
}

}  // namespace zdb
