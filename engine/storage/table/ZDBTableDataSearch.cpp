// The table data's reading, searching and positioning: record requests in
// storage or index order, and, for cursors with a filter, a range or sort
// fields, the record bitmap of the records they see.
//
// A cursor's bitmap is built whole on its first use (one planned scan of
// the table, ZDBTableSearch.h) and stamped with the record manager's change
// counter; steps, counts and record numbers then use it until the table or
// the cursor's conditions change. Stepping through n records so costs one
// scan plus a logarithmic step each.

#include <algorithm>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBKeyPath.h"
#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBExpressionSeam.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBTableData.h"
#include "engine/storage/table/ZDBTableSearch.h"

namespace zdb {

namespace {

std::vector<uint8_t> ScratchRecord(const TZDBTableData& table, const TZDBCursor& cursor) {
  return std::vector<uint8_t>(static_cast<size_t>(
      std::max({cursor.RecordBufferSize, table.RecordManager->RecordBufferSize + 7, 8})));
}

}  // namespace

bool TZDBTableData::ReadRecordInto(int32_t sessionID, const TZDBRecordID& recordID,
                                   uint8_t* buffer) {
  TZDBRecordRequest request;
  request.Mode = grmCurrent;
  request.RecordID = recordID;
  request.Buffer = buffer;
  RecordManager->ReadRecord(sessionID, request);
  return request.Result == grrFound;
}

// ---------------------------------------------------------------------------
// Record tests

bool TZDBTableData::RecordMatchesKeyCondition(const uint8_t* buffer,
                                              const TZDBScanSearchCondition& condition) {
  if (condition.Kind == skNone) return false;
  const int32_t c = IndexManager->GetIndex(condition.IndexID)
                        ->CompareKeys(buffer, condition.Key, condition.KeyFieldCount);
  return KeyStandsIn(c, condition.Kind);
}

bool TZDBTableData::RecordInRange(TZDBCursor& cursor, const uint8_t* buffer) {
  if (!cursor.HasRange() || !cursor.HasIndex()) return true;
  TZDBIndex* index = IndexManager->GetIndex(cursor.IndexID);
  if (cursor.RangeLowKey) {
    const int32_t c = index->CompareKeys(buffer, cursor.RangeLowKey, cursor.RangeLowFieldCount);
    if (cursor.RangeLowExclusive ? c <= 0 : c < 0) return false;
  }
  if (cursor.RangeHighKey) {
    const int32_t c = index->CompareKeys(buffer, cursor.RangeHighKey, cursor.RangeHighFieldCount);
    if (cursor.RangeHighExclusive ? c >= 0 : c > 0) return false;
  }
  return true;
}

bool TZDBTableData::RecordPassesCursor(TZDBCursor& cursor, const uint8_t* buffer) {
  if (!RecordInRange(cursor, buffer)) return false;
  for (TZDBExpression* e : {cursor.FilterExpression.get(), cursor.ConditionExpression}) {
    if (e && !RequireExpressionEvaluator().IsTrueFor(*e, buffer)) return false;
  }
  return !cursor.OnRecordFilter || cursor.OnRecordFilter(buffer);
}

// ---------------------------------------------------------------------------
// The record bitmap

TZDBRecordBitmap& TZDBTableData::RefreshBitmap(TZDBCursor& cursor) {
  if (!cursor.RecordBitmap) cursor.RecordBitmap = std::make_unique<TZDBRecordBitmap>(this);
  TZDBRecordBitmap& bitmap = *cursor.RecordBitmap;
  if (!bitmap.Active || bitmap.IsOutdated() || bitmap.OrderIndexID != cursor.IndexID ||
      bitmap.SortFieldCount != cursor.SortFieldCount) {
    BuildBitmap(cursor, bitmap);
  }
  return bitmap;
}

void TZDBTableData::BuildBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap) {
  bitmap.Reset();
  bitmap.ChangeStamp = RecordManager->ChangeCounter;
  bitmap.ByIndexPosition = cursor.HasIndex();
  bitmap.OrderIndexID = cursor.IndexID;
  bitmap.SortFieldCount = cursor.SortFieldCount;
  if (RecordManager->RecordCount > 0) {
    TZDBTableSearch search(*this, cursor, true, true);
    search.BuildScanConditions(nullptr, nullptr);
    TZDBRecordID unused;
    if (search.Plan()) search.Run(true, &bitmap, unused);
    if (cursor.HasSortFields() && cursor.HasIndex()) {
      // One record per distinct sort key: the first of each run.
      IndexManager->GetIndex(cursor.IndexID)
          ->ApplyDistinct(SessionOf(&cursor), &bitmap, cursor.SortFieldCount);
    }
  }
  bitmap.Active = true;
}

bool TZDBTableData::CurrentBitmapPosition(TZDBCursor& cursor, TZDBRecordBitmap& bitmap,
                                          int64_t& position) {
  if (bitmap.HasLastStep && bitmap.LastStepRecordID == cursor.CurrentRecordID) {
    position = bitmap.LastStepPosition;
    return true;
  }
  std::vector<uint8_t> record = ScratchRecord(*this, cursor);
  const int32_t sessionID = SessionOf(&cursor);
  if (!ReadRecordInto(sessionID, cursor.CurrentRecordID, record.data())) return false;
  TZDBIndex* index = IndexManager->GetIndex(cursor.IndexID);
  std::unique_ptr<TZDBKeyPath> path = index->CreateKeyPath();
  if (!index->FindRecordPath(sessionID, cursor.CurrentRecordID, *path, record.data())) return false;
  position = PathToPosition(cursor.IndexID, *path);
  return true;
}

bool TZDBTableData::StepBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap, bool forward,
                               bool fromStart, TZDBRecordID& recordID) {
  if (!bitmap.ByIndexPosition) {
    return bitmap.FindIncluded(fromStart, forward, recordID, cursor.CurrentRecordID);
  }
  int64_t current = 0;
  if (!fromStart && !CurrentBitmapPosition(cursor, bitmap, current)) {
    throw EZDBException(20253, "Cannot retrieve record for index");
  }
  int64_t found = 0;
  if (!bitmap.FindIncludedPosition(fromStart, forward, current, found)) return false;
  TZDBIndex* index = IndexManager->GetIndex(cursor.IndexID);
  std::unique_ptr<TZDBKeyPath> path = index->CreateKeyPath();
  PositionToPath(cursor.IndexID, found, *path);
  index->GetRecordIDByPath(SessionOf(&cursor), *path, recordID);
  bitmap.HasLastStep = true;
  bitmap.LastStepRecordID = recordID;
  bitmap.LastStepPosition = found;
  return true;
}

void TZDBTableData::UpdateCursorBitmap(TZDBCursor& cursor, const TZDBRecordID& recordID,
                                       int32_t counterBefore, bool recordExists) {
  TZDBRecordBitmap* bitmap = cursor.RecordBitmap.get();
  if (!bitmap || !bitmap->Active) return;
  if (bitmap->ByIndexPosition || cursor.HasSortFields() || bitmap->ChangeStamp != counterBefore) {
    // Index positions move with every key; a stale bitmap is rebuilt anyway.
    bitmap->Reset();
    return;
  }
  if (recordExists && RecordPassesCursor(cursor, cursor.RecordBuffer)) {
    bitmap->Include(recordID);
  } else {
    bitmap->Exclude(recordID);
  }
  bitmap->ChangeStamp = RecordManager->ChangeCounter;
}

bool TZDBTableData::StoreCursorRecord(TZDBCursor& cursor, int32_t sessionID) {
  const int32_t counterBefore = RecordManager->ChangeCounter;
  TZDBRecordID recordID;
  if (!RecordManager->InsertRecord(sessionID, cursor.RecordBuffer, recordID)) return false;
  cursor.CurrentRecordID = recordID;
  UpdateCursorBitmap(cursor, recordID, counterBefore, true);
  IndexManager->InsertKeys(cursor);
  cursor.Bof = false;
  cursor.Eof = false;
  return true;
}

// ---------------------------------------------------------------------------
// Search

bool TZDBTableData::SearchRecords(TZDBCursor& cursor, TZDBExpression* extraCondition,
                                  bool buildBitmap, TZDBRecordBitmap* bitmap,
                                  TZDBRecordID& recordID, bool forward, bool fromStart,
                                  const TZDBScanSearchCondition* keyCondition) {
  TZDBTableLock lock(*this);
  if (bitmap) {
    if (bitmap != cursor.RecordBitmap.get()) throw EZDBException(10425, "Nil pointer occured");
    if (buildBitmap) {
      BuildBitmap(cursor, *bitmap);
      return false;
    }
    RefreshBitmap(cursor);
    if (bitmap->GetCount() == 0) return false;
    return StepBitmap(cursor, *bitmap, forward, fromStart || cursor.Bof || cursor.Eof, recordID);
  }
  if (RecordManager->RecordCount == 0) return false;
  TZDBTableSearch search(*this, cursor, forward, fromStart);
  search.BuildScanConditions(extraCondition, keyCondition);
  if (!search.Plan()) return false;
  return search.Run(false, nullptr, recordID);
}

bool TZDBTableData::ScanKeyAlone(TZDBCursor& cursor, const TZDBScanSearchCondition& key,
                                 TZDBRecordID& recordID) {
  if (RecordManager->RecordCount == 0) return false;
  if (!IndexManager) throw EZDBException(10380, "Nil pointer occured");
  TZDBIndex* index = IndexManager->GetIndex(key.IndexID);
  std::unique_ptr<TZDBIndexScanState> state = index->CreateScanState();
  bool found = false;
  try {
    found = index->ScanNext(SessionOf(&cursor), true, true, &key, nullptr, nullptr, recordID,
                            state.get());
  } catch (...) {
    index->FreeScanState(state);
    throw;
  }
  if (found) {
    // Where the record stands in the cursor's index: a step from it needs
    // no search (the index checks the path before it follows it).
    TZDBIndexPositionCache& cache = cursor.IndexPositionCache;
    cache.IndexID = key.IndexID;
    cache.SessionValue = RecordManager->ChangeCounter;
    recordID.Encode(cache.RecordID);
    cache.Path.Assign(state->Path);
  }
  index->FreeScanState(state);
  return found;
}

// ---------------------------------------------------------------------------
// Records and positions

uint8_t TZDBTableData::GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) {
  TZDBTableLock lock(*this);
  if (!RecordManager) throw EZDBException(10015, "Nil pointer occured");
  if (RecordManager->RecordCount == 0) return grrAfterLast;
  if (!cursor.RecordBuffer) throw EZDBException(10016, "Nil pointer occured");
  const int32_t sessionID = SessionOf(&cursor);

  if (mode != grmCurrent && cursor.IsFiltered()) {
    const bool forward = mode == grmNext;
    // Nothing lies beyond the end the cursor stands at.
    if (forward ? cursor.Eof : cursor.Bof) return forward ? grrAfterLast : grrBeforeFirst;
    // One bitmap check and one step per record: a scan over the bitmap
    // reads only the records it holds.
    TZDBRecordBitmap& bitmap = RefreshBitmap(cursor);
    TZDBRecordID found;
    if (bitmap.GetCount() == 0 ||
        !StepBitmap(cursor, bitmap, forward, cursor.Bof || cursor.Eof, found)) {
      return forward ? grrAfterLast : grrBeforeFirst;
    }
    if (!ReadRecordInto(sessionID, found, cursor.RecordBuffer)) return grrNotFound;
    cursor.CurrentRecordID = found;
    cursor.Bof = false;
    cursor.Eof = false;
    return grrFound;
  }

  TZDBRecordRequest request;
  request.Mode = mode;
  request.IndexID = cursor.IndexID;
  request.RecordID = cursor.CurrentRecordID;
  request.Buffer = cursor.RecordBuffer;
  request.Bof = cursor.Bof;
  request.Eof = cursor.Eof;
  if (cursor.HasIndex() && mode != grmCurrent) {
    if (!IndexManager) throw EZDBException(10380, "Nil pointer occured");
    IndexManager->GetRecordByIndex(sessionID, request, RecordManager->ChangeCounter,
                                   cursor.IndexPositionCache);
  } else {
    RecordManager->ReadRecord(sessionID, request);
  }
  if (mode == grmCurrent && request.Result == grrFound && cursor.IsFiltered() &&
      !RecordPassesCursor(cursor, cursor.RecordBuffer)) {
    return grrNotFound;
  }
  cursor.CurrentRecordID = request.RecordID;
  cursor.Bof = request.Bof;
  cursor.Eof = request.Eof;
  return request.Result;
}

bool TZDBTableData::LocateRecord(TZDBCursor& cursor, TZDBExpression* condition) {
  if (!condition) throw EZDBException(10272, "Nil pointer occured");
  TZDBTableLock lock(*this);
  const TZDBCursorPosition position = cursor.SavePosition();
  TZDBRecordID found;
  bool located = false;
  try {
    located = SearchRecords(cursor, condition, false, nullptr, found, true, true, nullptr);
    if (located) {
      cursor.Bof = false;
      cursor.Eof = false;
      cursor.CurrentRecordID = found;
      GetRecord(cursor, grmCurrent);
    }
  } catch (...) {
    cursor.RestorePosition(position);
    throw;
  }
  if (!located) cursor.RestorePosition(position);
  return located;
}

bool TZDBTableData::FindKey(TZDBCursor& cursor, TZDBScanKind mode) {
  TZDBTableLock lock(*this);
  if (!cursor.HasIndex()) {
    throw EZDBException(20258,
                        "No active index is set for Key search. Set Table.IndexName to the "
                        "index on search fields.");
  }
  if (!cursor.SearchKey) return false;
  TZDBScanSearchCondition key(true);
  key.Kind = mode;
  key.Key = cursor.SearchKey;
  key.KeySize = cursor.KeyBufferSize;
  key.IndexID = cursor.IndexID;
  key.KeyFieldCount = cursor.SearchKeyFieldCount;
  if (key.KeyFieldCount <= 0) {
    const auto* def =
        static_cast<const TZDBIndexDef*>(IndexManager->IndexDefs().FindByObjectID(cursor.IndexID));
    key.KeyFieldCount = def ? def->GetColumnCount() : 1;
  }
  const TZDBCursorPosition position = cursor.SavePosition();
  TZDBRecordID found;
  bool located = false;
  try {
    located = cursor.HasFilter() || cursor.HasRange()
                  ? SearchRecords(cursor, nullptr, false, nullptr, found, true, true, &key)
                  : ScanKeyAlone(cursor, key, found);
  } catch (...) {
    cursor.RestorePosition(position);
    throw;
  }
  if (!located) {
    cursor.RestorePosition(position);
    return false;
  }
  cursor.Bof = false;
  cursor.Eof = false;
  cursor.CurrentRecordID = found;
  return true;
}

int64_t TZDBTableData::GetRecordCount(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (!cursor.IsFiltered()) return GetPhysicalRecordCount(cursor);
  return RefreshBitmap(cursor).GetCount();
}

void TZDBTableData::SetRecNo(TZDBCursor& cursor, int64_t recNo) {
  TZDBTableLock lock(*this);
  const int64_t count = GetRecordCount(cursor);
  if (count == 0) return;
  recNo = std::clamp<int64_t>(recNo, 1, count);
  cursor.Bof = false;
  cursor.Eof = false;
  const int32_t sessionID = SessionOf(&cursor);
  if (cursor.IsFiltered()) {
    TZDBRecordBitmap& bitmap = RefreshBitmap(cursor);
    if (!bitmap.ByIndexPosition) {
      cursor.CurrentRecordID = bitmap.RankToRecordID(recNo);
      return;
    }
    const int64_t position = bitmap.PositionOfRank(recNo);
    TZDBIndex* index = IndexManager->GetIndex(cursor.IndexID);
    std::unique_ptr<TZDBKeyPath> path = index->CreateKeyPath();
    PositionToPath(cursor.IndexID, position, *path);
    index->GetRecordIDByPath(sessionID, *path, cursor.CurrentRecordID);
    bitmap.HasLastStep = true;
    bitmap.LastStepRecordID = cursor.CurrentRecordID;
    bitmap.LastStepPosition = position;
  } else if (cursor.HasIndex()) {
    IndexManager->GetIndex(cursor.IndexID)
        ->GetRecordIDAtRecNo(sessionID, cursor.CurrentRecordID, recNo);
  } else {
    GotoPhysicalRecNo(cursor, recNo);
  }
}

int64_t TZDBTableData::GetRecNo(TZDBCursor& cursor) {
  TZDBTableLock lock(*this);
  if (cursor.Bof || cursor.Eof || GetRecordCount(cursor) == 0) return -1;
  const int32_t sessionID = SessionOf(&cursor);
  if (cursor.IsFiltered()) {
    TZDBRecordBitmap& bitmap = RefreshBitmap(cursor);
    if (!bitmap.ByIndexPosition) return bitmap.RecordIDToRank(cursor.CurrentRecordID);
    int64_t position = 0;
    if (!CurrentBitmapPosition(cursor, bitmap, position)) return -1;
    return bitmap.RankOfPosition(position);
  }
  if (cursor.HasIndex()) {
    std::vector<uint8_t> record = ScratchRecord(*this, cursor);
    if (!ReadRecordInto(sessionID, cursor.CurrentRecordID, record.data())) return -1;
    return IndexManager->GetIndex(cursor.IndexID)
        ->GetRecNo(sessionID, cursor.CurrentRecordID, record.data());
  }
  return GetPhysicalRecNo(cursor);
}

}  // namespace zdb
