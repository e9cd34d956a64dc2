// The table data's reading, searching and positioning: record requests in
// storage or index order, and, for cursors with a filter, a range or sort
// fields, the record bitmap of the records they see.
//
// A cursor's bitmap is built whole when a count or a record number asks for
// it, or when a walk goes on past its first steps (one planned scan of the
// table, ZDBTableSearch.h), and stamped with the record manager's change
// counter; steps, counts and record numbers then use it until the table or
// the cursor's conditions change. Stepping through n records so costs one
// scan plus a logarithmic step each. The first steps after the conditions
// changed (a dataset fills its buffers after every First) each search from
// the record the cursor stands on instead, in the cursor's order: a cursor
// whose range or filter is set up in several moves builds its bitmap once.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBKeyPath.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBTableData.h"
#include "engine/storage/table/ZDBTableSearch.h"

namespace zdb {

std::vector<uint8_t> TZDBTableData::ScratchRecord(const TZDBCursor& cursor) const {
  return std::vector<uint8_t>(static_cast<size_t>(
      std::max({cursor.layout_.RecordBufferSize, recordManager_->RecordBufferSize() + 7, 8})));
}

// ---------------------------------------------------------------------------
// Record tests

bool TZDBTableData::RecordMatchesKeyCondition(const uint8_t* buffer,
                                              const TZDBScanSearchCondition& condition) {
  if (condition.Kind == skNone) return false;
  const int32_t c = indexManager_->GetIndex(condition.IndexID)
                        ->CompareKeys(buffer, condition.Key, condition.KeyFieldCount);
  return KeyStandsIn(c, condition.Kind);
}

bool TZDBTableData::RecordInRange(const TZDBCursor& cursor, const uint8_t* buffer) {
  if (!cursor.HasRange() || !cursor.HasIndex()) return true;
  TZDBIndex* index = indexManager_->GetIndex(cursor.indexID_);
  if (cursor.range_.LowKey) {
    const int32_t c = index->CompareKeys(buffer, cursor.range_.LowKey, cursor.range_.LowFieldCount);
    if (cursor.range_.LowExclusive ? c <= 0 : c < 0) return false;
  }
  if (cursor.range_.HighKey) {
    const int32_t c =
        index->CompareKeys(buffer, cursor.range_.HighKey, cursor.range_.HighFieldCount);
    if (cursor.range_.HighExclusive ? c >= 0 : c > 0) return false;
  }
  return true;
}

bool TZDBTableData::RecordPassesCursor(const TZDBCursor& cursor, const uint8_t* buffer) {
  if (!RecordInRange(cursor, buffer)) return false;
  TZDBTableBlobReader blobs(*this, cursor.SessionID());
  const TZDBRecordRow row{buffer, &blobs};
  for (const TZDBRecordPredicate* p :
       {static_cast<const TZDBRecordPredicate*>(cursor.filter_.get()), cursor.condition_.get()}) {
    if (p && !p->Test(row)) return false;
  }
  return !cursor.onRecordFilter_ || cursor.onRecordFilter_(buffer);
}

// ---------------------------------------------------------------------------
// The record bitmap

namespace {

// The bitmap still answers for the cursor: built for its order and sort
// fields, and no record changed since.
bool BitmapHolds(const TZDBRecordBitmap* bitmap, int32_t indexID, int32_t sortFieldCount) {
  return bitmap != nullptr && bitmap->Active && !bitmap->IsOutdated() &&
         bitmap->OrderIndexID == indexID && bitmap->SortFieldCount == sortFieldCount;
}

}  // namespace

TZDBRecordBitmap& TZDBTableData::RefreshBitmap(TZDBCursor& cursor) {
  if (!BitmapCurrent(cursor)) BuildBitmap(cursor, *cursor.recordBitmap_);
  return *cursor.recordBitmap_;
}

bool TZDBTableData::BitmapCurrent(TZDBCursor& cursor) {
  if (!cursor.recordBitmap_) cursor.recordBitmap_ = std::make_unique<TZDBRecordBitmap>(this);
  TZDBRecordBitmap& bitmap = *cursor.recordBitmap_;
  return BitmapHolds(&bitmap, cursor.indexID_, cursor.sortFieldCount_) ||
         CatchUpBitmap(cursor, bitmap);
}

bool TZDBTableData::CatchUpBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap) {
  // Built for these conditions and this order; distinct sort keys are
  // found again only by a build.
  if (!bitmap.Active || !recordManager_ || cursor.HasSortFields() ||
      bitmap.OrderIndexID != cursor.indexID_ || bitmap.SortFieldCount != cursor.sortFieldCount_) {
    return false;
  }
  const int32_t now = recordManager_->ChangeCounter();
  const int64_t count = changes_.CountSince(bitmap.ChangeStamp, now);
  // Each record named costs a read and a test, about what a build spends
  // on one record of the table.
  if (count < 0 || count > std::max<int64_t>(64, recordManager_->RecordCount() / 8)) return false;
  uint64_t moved = 0;
  for (int64_t i = 0; i < count; ++i) moved |= changes_.Recent(count, i).MovedIndexes;
  const bool byIndex = bitmap.ByIndexPosition;
  // An entry of the order index came, went or moved: the positions of the
  // entries beside it moved too.
  const bool positionsMoved = byIndex && (moved & IndexBit(cursor.indexID_)) != 0;
  TZDBIndex* index = byIndex ? indexManager_->GetIndex(cursor.indexID_) : nullptr;
  std::unique_ptr<TZDBKeyPath> path = index ? index->CreateKeyPath() : nullptr;
  std::vector<uint8_t> record = ScratchRecord(cursor);
  const int32_t sessionID = cursor.SessionID();
  for (int64_t i = 0; i < count; ++i) {
    const TZDBRecordID recordID = changes_.Recent(count, i).RecordID;
    bool exists = false;
    const bool passes = StoredRecordPasses(cursor, recordID, record, exists);
    bitmap.SetRecord(recordID, passes);
    if (!byIndex) continue;
    if (!positionsMoved && exists) {
      if (!index->FindRecordPath(sessionID, recordID, *path, record.data())) {
        bitmap.Active = false;
        return false;
      }
      bitmap.SetPathIncluded(cursor.indexID_, *path, passes);
    }
  }
  if (positionsMoved) FindPositions(cursor, bitmap);
  bitmap.HasLastStep = false;
  bitmap.ChangeStamp = now;
  return true;
}

void TZDBTableData::FindPositions(TZDBCursor& cursor, TZDBRecordBitmap& bitmap) {
  bitmap.ClearPositions();
  TZDBScanSearchCondition bounds[2]{TZDBScanSearchCondition(true), TZDBScanSearchCondition(true)};
  const int32_t boundCount = CursorRangeBounds(cursor, bounds);
  TZDBIndex* index = indexManager_->GetIndex(cursor.indexID_);
  const TZDBScanStatePtr state = index->CreateScanState();
  const TZDBIndexScan scan{.Start = boundCount > 0 ? &bounds[0] : nullptr,
                           .End = boundCount > 1 ? &bounds[1] : nullptr};
  TZDBRecordID at;
  for (TZDBScanStep step = TZDBScanStep::First;
       index->ScanNext(cursor.SessionID(), scan, step, at, state.get());
       step = TZDBScanStep::Next) {
    if (bitmap.HoldsRecord(at)) bitmap.SetPathIncluded(cursor.indexID_, state->Path, true);
  }
}

void TZDBTableData::BuildBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap) {
  bitmap.Reset();
  bitmap.SearchedSteps = 0;
  bitmap.ChangeStamp = recordManager_->ChangeCounter();
  bitmap.ByIndexPosition = cursor.HasIndex();
  bitmap.OrderIndexID = cursor.indexID_;
  bitmap.SortFieldCount = cursor.sortFieldCount_;
  if (recordManager_->RecordCount() > 0) {
    TZDBTableSearch* search = nullptr;
    TZDBRecordID unused;
    if (TZDBTableSearch::PlanForBitmap(*this, cursor, cursor.keptSearch_, search))
      search->Run(true, &bitmap, unused);
    if (cursor.HasSortFields() && cursor.HasIndex()) {
      // One record per distinct sort key: the first of each run.
      indexManager_->GetIndex(cursor.indexID_)
          ->ApplyDistinct(cursor.SessionID(), &bitmap, cursor.sortFieldCount_);
    }
  }
  bitmap.Active = true;
}

bool TZDBTableData::CurrentBitmapPosition(TZDBCursor& cursor, TZDBRecordBitmap& bitmap,
                                          int64_t& position) {
  if (bitmap.HasLastStep && bitmap.LastStepRecordID == cursor.currentRecordID_) {
    position = bitmap.LastStepPosition;
    return true;
  }
  std::vector<uint8_t> record = ScratchRecord(cursor);
  const int32_t sessionID = cursor.SessionID();
  if (!recordManager_->ReadRecordByID(sessionID, cursor.currentRecordID_, record.data()))
    return false;
  TZDBIndex* index = indexManager_->GetIndex(cursor.indexID_);
  std::unique_ptr<TZDBKeyPath> path = index->CreateKeyPath();
  if (!index->FindRecordPath(sessionID, cursor.currentRecordID_, *path, record.data()))
    return false;
  position = PathToPosition(cursor.indexID_, *path);
  return true;
}

bool TZDBTableData::StoredRecordPasses(TZDBCursor& cursor, const TZDBRecordID& recordID,
                                       std::vector<uint8_t>& record, bool& exists) {
  exists = recordManager_->ReadRecordByID(cursor.SessionID(), recordID, record.data());
  if (!exists) return false;
  // The record as a record filter callback sees it: its id behind it.
  const auto idAt = static_cast<size_t>(cursor.layout_.RecordIDOffset);
  if (idAt > 0 && idAt + TZDBRecordID::kSize <= record.size())
    recordID.Encode(record.data() + idAt);
  bool passes = false;
  TZDBFirstFailure failure;
  failure.Run([&] { passes = RecordPassesCursor(cursor, record.data()); });
  if (fieldManager_->HasBlobFields()) failure.Run([&] { ReleaseRecordBuffer(record.data()); });
  failure.Rethrow();
  return passes;
}

uint8_t TZDBTableData::StepBySearch(TZDBCursor& cursor, bool forward) {
  if (!cursor.recordBitmap_) cursor.recordBitmap_ = std::make_unique<TZDBRecordBitmap>(this);
  TZDBRecordBitmap& bitmap = *cursor.recordBitmap_;
  // Distinct sort keys are the bitmap's to tell; a range alone builds its
  // bitmap from the range's index entries, without reading a record, for
  // less than a planned search per step costs.
  const bool filtered = cursor.filter_ || cursor.condition_ || cursor.onRecordFilter_;
  if (!filtered || cursor.HasSortFields() || bitmap.SearchedSteps >= kSearchedStepsBeforeBitmap ||
      BitmapCurrent(cursor)) {
    return kStepByBitmap;
  }
  TZDBRecordBitmap::TSearched& last = bitmap.Searched;
  const size_t recordSize = static_cast<size_t>(recordManager_->RecordBufferSize());
  const bool fromStart = cursor.bof_ || cursor.eof_;
  const int32_t stamp = recordManager_->ChangeCounter();
  // The search resumes at the record as stored, which must still be in
  // the view (one that left it is the bitmap's step's to place): the
  // record the last step found, when nothing changed since, or read again.
  const bool sameAsFound =
      !fromStart && last.Valid && last.RecordID == cursor.currentRecordID_ && last.Stamp == stamp;
  if (!fromStart && !sameAsFound) {
    std::vector<uint8_t> record = ScratchRecord(cursor);
    bool exists = false;
    if (!StoredRecordPasses(cursor, cursor.currentRecordID_, record, exists)) return kStepByBitmap;
    last.Record.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(recordSize));
  }
  TZDBTableSearch search(*this, cursor, forward, fromStart);
  if (!fromStart) search.SetStartRecord(last.Record.data(), recordSize);
  search.BuildScanConditions(nullptr, nullptr);
  const bool possible = search.Plan();
  // A walk that would go over a whole key range to find the nearest record
  // costs more each step than the bitmap once.
  if (possible && !search.WalksInOrder()) return kStepByBitmap;
  ++bitmap.SearchedSteps;
  last.Valid = false;
  TZDBRecordID found;
  if (!possible || !search.Run(false, nullptr, found))
    return forward ? grrAfterLast : grrBeforeFirst;
  // The search read the record to test it (a record filter callback may
  // have had that copy): it is not read again.
  const uint8_t* read = cursor.onRecordFilter_ ? nullptr : search.FoundRecord();
  if (read != nullptr) {
    std::memcpy(cursor.recordBuffer_, read, recordSize);
  } else if (!recordManager_->ReadRecordByID(cursor.SessionID(), found, cursor.recordBuffer_)) {
    return grrNotFound;
  }
  last.Record.assign(cursor.recordBuffer_, cursor.recordBuffer_ + recordSize);
  last.RecordID = found;
  last.Stamp = stamp;
  last.Valid = true;
  cursor.currentRecordID_ = found;
  cursor.bof_ = false;
  cursor.eof_ = false;
  return grrFound;
}

bool TZDBTableData::StepBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap, bool forward,
                               bool fromStart, TZDBRecordID& recordID) {
  if (!bitmap.ByIndexPosition) {
    return bitmap.FindIncluded(fromStart, forward, recordID, cursor.currentRecordID_);
  }
  TZDBIndex* index = indexManager_->GetIndex(cursor.indexID_);
  std::unique_ptr<TZDBKeyPath> path = index->CreateKeyPath();
  int64_t current = 0;
  int64_t found = 0;
  if (!fromStart &&
      (!CurrentBitmapPosition(cursor, bitmap, current) || !bitmap.IsPositionIncluded(current))) {
    // The record has left the view since the cursor read it (another
    // cursor deleted it or changed its key): step from where it stood, by
    // its key values as the cursor read them, as a plain step does.
    if (!index->FindPathBeyond(cursor.SessionID(), cursor.recordBuffer_, cursor.currentRecordID_,
                               forward, *path) ||
        !bitmap.FindIncludedFrom(forward, PathToPosition(cursor.indexID_, *path), found)) {
      return false;
    }
  } else if (!bitmap.FindIncludedPosition(fromStart, forward, current, found)) {
    return false;
  }
  PositionToPath(cursor.indexID_, found, *path);
  index->GetRecordIDByPath(cursor.SessionID(), *path, recordID);
  bitmap.HasLastStep = true;
  bitmap.LastStepRecordID = recordID;
  bitmap.LastStepPosition = found;
  return true;
}

// ---------------------------------------------------------------------------
// Search

bool TZDBTableData::SearchRecords(TZDBCursor& cursor, const TZDBSearchOptions& options,
                                  TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  if (recordManager_->RecordCount() == 0) return false;
  TZDBTableSearch search(*this, cursor, options.Forward, options.FromStart);
  search.BuildScanConditions(options.ExtraCondition, options.KeyCondition);
  if (!search.Plan()) return false;
  return search.Run(false, nullptr, recordID);
}

bool TZDBTableData::ScanKeyAlone(TZDBCursor& cursor, const TZDBScanSearchCondition& key,
                                 TZDBRecordID& recordID) {
  if (recordManager_->RecordCount() == 0) return false;
  if (!indexManager_) throw EZDBException(ecTableNoIndexManager, "Nil pointer occured");
  TZDBIndex* index = indexManager_->GetIndex(key.IndexID);
  const TZDBScanStatePtr state = index->CreateScanState();
  const bool found = index->ScanNext(cursor.SessionID(), {.Start = &key}, TZDBScanStep::First,
                                     recordID, state.get());
  if (found) {
    // Where the record stands in the cursor's index: a step from it needs
    // no search (the index checks the path before it follows it).
    TZDBIndexPositionCache& cache = cursor.IndexPositionCache();
    cache.IndexID = key.IndexID;
    cache.SessionValue = recordManager_->ChangeCounter();
    recordID.Encode(cache.RecordID);
    cache.Path.Assign(state->Path);
  }
  return found;
}

// ---------------------------------------------------------------------------
// Records and positions

uint8_t TZDBTableData::GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) {
  TZDBTableLock lock(*this);
  return GetRecordLocked(cursor, mode);
}

uint8_t TZDBTableData::GetRecordLocked(TZDBCursor& cursor, TZDBGetRecordMode mode) {
  if (!recordManager_) throw EZDBException(ecTableNoRecordManager, "Nil pointer occured");
  if (recordManager_->RecordCount() == 0) return grrAfterLast;
  if (!cursor.recordBuffer_) throw EZDBException(ecTableNoRecordBuffer, "Nil pointer occured");
  const int32_t sessionID = cursor.SessionID();

  if (mode != grmCurrent && cursor.IsFiltered()) {
    const bool forward = mode == grmNext;
    // Nothing lies beyond the end the cursor stands at.
    if (forward ? cursor.eof_ : cursor.bof_) return forward ? grrAfterLast : grrBeforeFirst;
    const uint8_t searched = StepBySearch(cursor, forward);
    if (searched != kStepByBitmap) return searched;
    // One bitmap check and one step per record: a scan over the bitmap
    // reads only the records it holds.
    TZDBRecordBitmap& bitmap = RefreshBitmap(cursor);
    TZDBRecordID found;
    if (bitmap.GetCount() == 0 ||
        !StepBitmap(cursor, bitmap, forward, cursor.bof_ || cursor.eof_, found)) {
      return forward ? grrAfterLast : grrBeforeFirst;
    }
    if (!recordManager_->ReadRecordByID(sessionID, found, cursor.recordBuffer_)) return grrNotFound;
    cursor.currentRecordID_ = found;
    cursor.bof_ = false;
    cursor.eof_ = false;
    return grrFound;
  }

  TZDBRecordRequest request;
  request.Mode = mode;
  request.IndexID = cursor.indexID_;
  request.RecordID = cursor.currentRecordID_;
  request.Buffer = cursor.recordBuffer_;
  request.Bof = cursor.bof_;
  request.Eof = cursor.eof_;
  if (cursor.HasIndex() && mode != grmCurrent) {
    if (!indexManager_) throw EZDBException(ecTableNoIndexManager, "Nil pointer occured");
    indexManager_->GetRecordByIndex(sessionID, request, recordManager_->ChangeCounter(),
                                    cursor.IndexPositionCache());
  } else {
    recordManager_->ReadRecord(sessionID, request);
  }
  if (mode == grmCurrent && request.Result == grrFound && cursor.IsFiltered() &&
      !RecordPassesCursor(cursor, cursor.recordBuffer_)) {
    return grrNotFound;
  }
  cursor.currentRecordID_ = request.RecordID;
  cursor.bof_ = request.Bof;
  cursor.eof_ = request.Eof;
  return request.Result;
}

bool TZDBTableData::VisitStepByStep(TZDBCursor& cursor, const std::function<bool()>& visit) {
  while (GetRecord(cursor, grmNext) == grrFound)
    if (!visit()) return false;
  return true;
}

bool TZDBTableData::VisitRecords(TZDBCursor& cursor, const std::function<bool()>& visit) {
  cursor.bof_ = true;
  cursor.eof_ = false;
  if (!cursor.IsFiltered() || cursor.HasIndex() || !cursor.recordBuffer_)
    return VisitStepByStep(cursor, visit);
  std::vector<int64_t>& positions = cursor.visitPositions_;
  positions.clear();
  int32_t stamp = 0;
  {
    TZDBTableLock lock(*this);
    if (!recordManager_) throw EZDBException(ecTableNoRecordManager, "Nil pointer occured");
    if (recordManager_->RecordCount() == 0) return true;
    if (!cursor.recordBitmap_) cursor.recordBitmap_ = std::make_unique<TZDBRecordBitmap>(this);
    // The bitmap only lends its search the place to put what it finds: it
    // is built again when the cursor steps on its own.
    TZDBRecordBitmap& bitmap = *cursor.recordBitmap_;
    bitmap.Reset();
    bitmap.ByIndexPosition = false;
    bitmap.Collected = &positions;
    TZDBOnExit lend([&] { bitmap.Collected = nullptr; });
    TZDBTableSearch* search = nullptr;
    TZDBRecordID unused;
    if (TZDBTableSearch::PlanForBitmap(*this, cursor, cursor.keptSearch_, search))
      search->Run(true, &bitmap, unused);
    stamp = recordManager_->ChangeCounter();
  }
  // An index walk finds them in its key order.
  if (!std::is_sorted(positions.begin(), positions.end()))
    std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const int32_t sessionID = cursor.SessionID();
  size_t i = 0;
  for (; i < positions.size(); ++i) {
    {
      TZDBTableLock lock(*this);
      if (recordManager_->ChangeCounter() != stamp) break;
      const TZDBRecordID recordID = RecNoToRecordID(positions[i]);
      if (!recordManager_->ReadRecordByID(sessionID, recordID, cursor.recordBuffer_)) continue;
      cursor.currentRecordID_ = recordID;
      cursor.bof_ = false;
      cursor.eof_ = false;
    }
    if (!visit()) return false;
  }
  return i == positions.size() || VisitStepByStep(cursor, visit);
}

bool TZDBTableData::LocateRecord(TZDBCursor& cursor, const TZDBRecordPredicate* condition) {
  if (!condition) throw EZDBException(ecTableLocateNoCondition, "Nil pointer occured");
  TZDBTableLock lock(*this);
  const TZDBCursorPosition position = cursor.SavePosition();
  TZDBRecordID found;
  TZDBOnFailure restore([&] { cursor.RestorePosition(position); });
  const bool located = SearchRecords(cursor, {.ExtraCondition = condition}, found);
  if (located) {
    cursor.bof_ = false;
    cursor.eof_ = false;
    cursor.currentRecordID_ = found;
    GetRecord(cursor, grmCurrent);
  } else {
    cursor.RestorePosition(position);
  }
  return located;
}

bool TZDBTableData::FindKey(TZDBCursor& cursor, TZDBScanKind mode) {
  TZDBTableLock lock(*this);
  if (!cursor.HasIndex()) {
    throw EZDBException(ecTableNoKeyIndex,
                        "No active index is set for Key search. Set Table.IndexName to the "
                        "index on search fields.");
  }
  if (!cursor.searchKey_) return false;
  TZDBScanSearchCondition key(true);
  key.Kind = mode;
  key.Key = cursor.searchKey_;
  key.KeySize = cursor.layout_.KeyBufferSize;
  key.IndexID = cursor.indexID_;
  key.KeyFieldCount = cursor.searchKeyFieldCount_;
  if (key.KeyFieldCount <= 0) {
    const auto* def = static_cast<const TZDBIndexDef*>(
        indexManager_->IndexDefs().FindByObjectID(cursor.indexID_));
    key.KeyFieldCount = def ? def->GetColumnCount() : 1;
  }
  const TZDBCursorPosition position = cursor.SavePosition();
  TZDBRecordID found;
  const bool located = RunUndoingOnFailure(
      [&] {
        return cursor.HasFilter() || cursor.HasRange()
                   ? SearchRecords(cursor, {.KeyCondition = &key}, found)
                   : ScanKeyAlone(cursor, key, found);
      },
      [&] { cursor.RestorePosition(position); });
  if (!located) {
    cursor.RestorePosition(position);
    return false;
  }
  cursor.bof_ = false;
  cursor.eof_ = false;
  cursor.currentRecordID_ = found;
  return true;
}

int64_t TZDBTableData::GetRecordCount(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!cursor.IsFiltered()) return GetPhysicalRecordCount(cursor.SessionID());
  return RefreshBitmap(cursor).GetCount();
}

bool TZDBTableData::HasRecords(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!cursor.IsFiltered()) return GetPhysicalRecordCount(cursor.SessionID()) > 0;
  if (BitmapCurrent(cursor)) return cursor.recordBitmap_->GetCount() > 0;
  if (recordManager_->RecordCount() == 0) return false;
  // The bitmap's search, run to its first record: one record per distinct
  // sort key is kept of a non-empty selection, so that it stays non-empty.
  TZDBTableSearch* search = nullptr;
  if (!TZDBTableSearch::PlanForBitmap(*this, cursor, cursor.keptSearch_, search)) return false;
  TZDBRecordID found;
  return search->Run(false, nullptr, found);
}

void TZDBTableData::SetRecNo(TZDBCursor& cursor, int64_t recNo) {
  TZDBTableLock lock(*this);
  const int64_t count = GetRecordCount(cursor);
  if (count == 0) return;
  recNo = std::clamp<int64_t>(recNo, 1, count);
  cursor.bof_ = false;
  cursor.eof_ = false;
  const int32_t sessionID = cursor.SessionID();
  if (cursor.IsFiltered()) {
    TZDBRecordBitmap& bitmap = RefreshBitmap(cursor);
    if (!bitmap.ByIndexPosition) {
      cursor.currentRecordID_ = bitmap.RankToRecordID(recNo);
      return;
    }
    const int64_t position = bitmap.PositionOfRank(recNo);
    TZDBIndex* index = indexManager_->GetIndex(cursor.indexID_);
    std::unique_ptr<TZDBKeyPath> path = index->CreateKeyPath();
    PositionToPath(cursor.indexID_, position, *path);
    index->GetRecordIDByPath(sessionID, *path, cursor.currentRecordID_);
    bitmap.HasLastStep = true;
    bitmap.LastStepRecordID = cursor.currentRecordID_;
    bitmap.LastStepPosition = position;
  } else if (cursor.HasIndex()) {
    indexManager_->GetIndex(cursor.indexID_)
        ->GetRecordIDAtRecNo(sessionID, cursor.currentRecordID_, recNo);
  } else {
    GotoPhysicalRecNo(sessionID, recNo, cursor.currentRecordID_);
  }
}

int64_t TZDBTableData::GetRecNo(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (cursor.bof_ || cursor.eof_ || GetRecordCount(cursor) == 0) return -1;
  const int32_t sessionID = cursor.SessionID();
  if (cursor.IsFiltered()) {
    TZDBRecordBitmap& bitmap = RefreshBitmap(cursor);
    if (!bitmap.ByIndexPosition) return bitmap.RecordIDToRank(cursor.currentRecordID_);
    int64_t position = 0;
    if (!CurrentBitmapPosition(cursor, bitmap, position)) return -1;
    return bitmap.RankOfPosition(position);
  }
  if (cursor.HasIndex()) {
    std::vector<uint8_t> record = ScratchRecord(cursor);
    if (!recordManager_->ReadRecordByID(sessionID, cursor.currentRecordID_, record.data()))
      return -1;
    return indexManager_->GetIndex(cursor.indexID_)
        ->GetRecNo(sessionID, cursor.currentRecordID_, record.data());
  }
  return GetPhysicalRecNo(sessionID, cursor.currentRecordID_);
}

}  // namespace zdb
