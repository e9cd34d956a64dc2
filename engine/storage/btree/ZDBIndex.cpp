/*
 * Supplies the base index's defaults: copying the definition, and lending scan states that their
 * deleter hands back.
 */
#include "engine/storage/btree/ZDBIndex.h"

namespace zdb {

void TZDBIndex::CreateIndex(int32_t, TZDBIndexDef& indexDef, TZDBIndexBuild) {
  if (&indexDef != &IndexDef) IndexDef.Assign(indexDef);
}

void TZDBIndex::OpenIndex(const TZDBIndexDef& indexDef) {
  if (&indexDef != &IndexDef) IndexDef.Assign(indexDef);
}

TZDBScanStatePtr TZDBIndex::CreateScanState() {
  return TZDBScanStatePtr(TakeScanState().release(), TZDBScanStateReturn{this});
}

std::unique_ptr<TZDBIndexScanState> TZDBIndex::TakeScanState() {
  return std::make_unique<TZDBIndexScanState>();
}

// The state is owned by the parameter and freed on return.
void TZDBIndex::KeepScanState(std::unique_ptr<TZDBIndexScanState>) noexcept {}

void TZDBScanStateReturn::operator()(TZDBIndexScanState* state) const noexcept {
  // Ownership is taken first, so a state without an index is freed here.
  std::unique_ptr<TZDBIndexScanState> owned(state);
  if (Index) Index->KeepScanState(std::move(owned));
}

}  // namespace zdb
