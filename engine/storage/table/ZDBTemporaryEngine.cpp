/*
 * Keeps a table's records in insertion order and addresses them by position, so record IDs, record
 * numbers and physical positions convert into one another by arithmetic. Inserts store the record
 * first and then apply the change for its session, while a bulk append to a table without indexes
 * goes straight to the record manager. Reads take a short path for a plain forward step and
 * otherwise use the base class. Creating a table fixes the temp-file option first, because the
 * page manager, record manager and BLOB stream are each built with it. Sorting physically reorders
 * the records, which is possible only while they are all in memory and no index refers to them.
 */
#include "engine/storage/table/ZDBTemporaryEngine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBValueOrder.h"
#include "engine/storage/btree/ZDBKeyRef.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBTemporaryPageManager.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/record/ZDBTemporaryRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"

namespace zdb {

TZDBTemporaryTableData::TZDBTemporaryTableData(TZDBDatabaseData* databaseData,
                                               std::string tableName, int32_t growthDelta,
                                               int32_t writeBufferRecords)
    : TZDBProcessTableData(databaseData, std::move(tableName)),
      growthDelta_(growthDelta),
      writeBufferRecords_(writeBufferRecords) {}

TZDBTemporaryTableData::~TZDBTemporaryTableData() {
  // Called here because the BLOB store and this class's overrides still exist; once a base
  // destructor runs, both are gone.
  ReleaseStorage();
}

TZDBTemporaryRecordManager* TZDBTemporaryTableData::Records() const {
  // The unchecked cast relies on CreateRecordManager installing this type. A null manager stays
  // null, which SortRecords and GetRecord test for.
  return static_cast<TZDBTemporaryRecordManager*>(RecordManager());
}

TZDBTemporaryPageManager* TZDBTemporaryTableData::IndexPages() const {
  // The cast relies on CreateTable having installed a temporary page manager.
  return static_cast<TZDBTemporaryPageManager*>(PageManager());
}

// ---------------------------------------------------------------------------
// Definitions and the table

void TZDBTemporaryTableData::CreateRecordManager() {
  SetRecordManager(std::make_unique<TZDBTemporaryRecordManager>(
      GetRecordSize(), DisableTempFiles(), growthDelta_, writeBufferRecords_, AvailableMemory));
}

void TZDBTemporaryTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  TZDBProcessTableData::SetFieldDefs(fieldDefs);
  // The BLOB store gets the table's own definitions rather than the caller's argument, so this
  // must follow the base call that sets them.
  blobs_.SetFields(&FieldDefs());
}

void TZDBTemporaryTableData::CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                         TZDBIndexDefs& indexDefs,
                                         TZDBConstraintDefs& constraintDefs) {
  if (fieldDefs.GetCount() == 0) {
    throw EZDBException(ecTemporaryTableCreateNoFields,
                        "Error creating table - no fields were specified");
  }
  TZDBTableLock lock(*this);
  // Must come before the page manager is made, which reads the flag on the next line. Without a
  // cursor the table keeps the flag it has.
  if (cursor) SetOpenOptions(RepairOnOpen(), cursor->Options().DisableTempFiles);
  SetOwnedPageManager(
      std::make_unique<TZDBTemporaryPageManager>(DisableTempFiles(), AvailableMemory));
  CreateTableFrom(cursor, fieldDefs, indexDefs, constraintDefs, ecTemporaryTableCreateNoFields);
  // Runs last because the field manager can tell whether there are BLOB fields only after the
  // table has its definitions.
  if (FieldManager()->HasBlobFields()) blobs_.CreateStream(DisableTempFiles());
}

void TZDBTemporaryTableData::EmptyTable(TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  // The stored values are given up; a table in use keeps a stream to
  // write new ones into.
  if (blobs_.HasStream()) blobs_.CreateStream(DisableTempFiles());
  TZDBTableData::EmptyTable(cursor);
  RecordManager()->EmptyTable(kEngineSessionID);
  ApplyFor(ChangeBy(cursor));
  ApplySessionChanges(kEngineSessionID, false);
}

bool TZDBTemporaryTableData::SortRecords(const TZDBIndexDef& order, int32_t sessionID) {
  TZDBTableLock lock(*this);
  TZDBTemporaryRecordManager* records = Records();
  if (!records || !records->AllInMemory() || IndexManager()->IndexDefs().GetCount() != 0)
    return false;
  const int32_t recordSize = records->RecordBufferSize();
  TZDBRecordKeyRef keyRef;
  // The callback gives key comparison access to whole records when cut key bytes tie. It turns the
  // encoded ID back into a position, refuses one out of range, and copies no more than the smaller
  // of the record and the buffer.
  keyRef.Init(
      order, &FieldDefs(),
      [records, recordSize](int32_t, const uint8_t* recordID, uint8_t* buffer, int32_t bufferSize) {
        const int64_t number = TemporaryRecordNumber(TZDBRecordID::Decode(recordID));
        if (number < 0 || number >= records->RecordCount()) return false;
        std::memcpy(buffer, records->MemoryRecordAt(number),
                    static_cast<size_t>(std::min(recordSize, bufferSize)));
        return true;
      });
  const int64_t count = records->RecordCount();
  // Tested only after Init, so that columns Init refuses raise even for a table with no record or
  // just one.
  if (count < 2) return true;
  // Each record's key and id, then the numbers sorted as the index's
  // leaves order their entries: by key (cut columns by their whole values
  // where the kept bytes tie), then by record id.
  const auto keySize = static_cast<size_t>(keyRef.KeySize);
  // One flat block holds all keys: record i's key starts at i * keySize, so with 12-byte keys
  // record 3 starts at byte 36. The IDs below are laid out the same way.
  std::vector<uint8_t> keys(static_cast<size_t>(count) * keySize);
  constexpr size_t kIDSize = TZDBRecordID::kSize;
  std::vector<uint8_t> ids(static_cast<size_t>(count) * kIDSize);
  std::vector<int64_t> sorted(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const auto at = static_cast<size_t>(i);
    keyRef.BuildKey(records->MemoryRecordAt(i), keys.data() + at * keySize);
    TemporaryRecordID(i).Encode(ids.data() + at * kIDSize);
    sorted[at] = i;
  }
  TZDBKeyComparison how;
  how.Mode = TZDBKeyCompareMode::FullValues;
  how.SessionID = sessionID;
  // The first column decides most comparisons, and two kinds of it decide
  // them as CompareKeys would without its way through every column: an
  // Int32 one, and a text one where the two texts first differ
  // (QuickTextOrder). Ties there, and other kinds, go the whole way.
  const TZDBKeyColumn& first = keyRef.Columns[0];
  const auto firstType = static_cast<TZDBStorageDataType>(first.DataType);
  // A length of 5 is one leading byte plus the four bytes of an Int32; any other length takes the
  // full comparison.
  const bool firstInt32 = (firstType == stInteger || firstType == stDate || firstType == stTime) &&
                          first.KeyLength == 5;
  const bool firstText = firstType == stString;
  const int8_t firstDirection = first.Descending != 0 ? -1 : 1;
  std::sort(sorted.begin(), sorted.end(), [&](int64_t a, int64_t b) {
    const auto ia = static_cast<size_t>(a);
    const auto ib = static_cast<size_t>(b);
    const uint8_t* keyA = keys.data() + ia * keySize;
    const uint8_t* keyB = keys.data() + ib * keySize;
    const uint8_t* columnA = keyA + first.KeyOffset;
    const uint8_t* columnB = keyB + first.KeyOffset;
    if (firstInt32) {
      const int32_t r = CompareInt32Key(columnA, columnB, firstDirection);
      if (r != 0) return r < 0;
    } else if (firstText && (columnA[0] | columnB[0]) == 0) {
      // Reached only when both leading bytes are zero. The text after them is compared without
      // regard to direction, unlike the Int32 case, which is given it.
      const int32_t r =
          QuickTextOrder(columnA + 1, columnB + 1, static_cast<size_t>(first.KeyLength - 1));
      // Only -1 and 1 are decisive; any other result falls through to the full comparison. For a
      // descending column, r = -1 becomes 1, so a does not sort before b.
      if (r == -1 || r == 1) return (firstDirection < 0 ? -r : r) < 0;
    }
    how.RecordID1 = ids.data() + ia * kIDSize;
    how.RecordID2 = ids.data() + ib * kIDSize;
    const int32_t c = keyRef.CompareKeys(keyA, keyB, how);
    // std::sort is not stable, so a remaining tie is settled by the old position, which keeps
    // equal records in their earlier order.
    return c != 0 ? c < 0 : a < b;
  });
  // Each entry is the old position of the record that belongs there: keys 30, 10, 20 give 1, 2, 0.
  // IDs are positions, so one held from before the sort may now name a different record.
  records->Reorder(sorted);
  return true;
}

int64_t TZDBTemporaryTableData::GetRecordNoLimit(int32_t) {
  return RecordManager() ? RecordManager()->RecordCount() : 0;
}

int64_t TZDBTemporaryTableData::RecordIDToRecNo(const TZDBRecordID& recordID) {
  // This number counts from 0, unlike the physical record number, which counts from 1.
  return TemporaryRecordNumber(recordID);
}

TZDBRecordID TZDBTemporaryTableData::RecNoToRecordID(int64_t recNo) {
  return TemporaryRecordID(recNo);
}

// ---------------------------------------------------------------------------
// Records

TZDBRecordChangeResult TZDBTemporaryTableData::InsertRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecTemporaryTableInsertNoManager, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(ecTemporaryTableInsertNoBuffer, "Nil pointer occured");
  TZDBRecordChangeResult result = StoreRecord(change);
  if (result.Done) ApplyFor(change);
  return result;
}

uint8_t TZDBTemporaryTableData::GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) {
  TZDBTableLock lock(*this);
  TZDBTemporaryRecordManager* records = Records();
  // The short path needs a buffer to fill and a current record to step from, so a cursor at either
  // end is excluded, as is one whose order or selection differs from storage order.
  if (mode != grmNext || !records || !cursor.recordBuffer_ || cursor.bof_ || cursor.eof_ ||
      cursor.IsFiltered() || cursor.HasIndex())
    return GetRecordLocked(cursor, mode);
  const int64_t next = TemporaryRecordNumber(cursor.currentRecordID_) + 1;
  // Past the last record the table data's way sets the end.
  if (next >= records->RecordCount()) return GetRecordLocked(cursor, mode);
  records->ReadNextRecord(cursor.recordBuffer_, next);
  // The cursor moves only after the read, so an exception there leaves its position unchanged.
  cursor.currentRecordID_ = TemporaryRecordID(next);
  return grrFound;
}

int64_t TZDBTemporaryTableData::AppendRecords(int32_t sessionID, uint8_t* records, int64_t count) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecTemporaryTableInsertNoManager, "Nil pointer occured");
  // Without indexes a record is its bytes alone: no keys, and no index
  // pages whose changes would need applying.
  if (IndexManager()->IndexDefs().GetCount() == 0) return Records()->AppendRecords(records, count);
  const auto size = static_cast<size_t>(RecordManager()->RecordBufferSize());
  for (int64_t i = 0; i < count; ++i) {
    const TZDBRecordChange change{.SessionID = sessionID,
                                  .Buffer = records + static_cast<size_t>(i) * size};
    // The index equals the number already stored: if the third of five records fails, the answer
    // is 2, and those two stay in the table with their changes applied.
    if (!StoreRecord(change).Done) return i;
    ApplyFor(change);
  }
  return count;
}

TZDBRecordChangeResult TZDBTemporaryTableData::DeleteRecord(const TZDBRecordChange& change) {
  // Nothing is changed and nothing is raised; the ID comes back with Done at its default, so
  // callers must check Done.
  return {.RecordID = change.RecordID};
}

TZDBRecordChangeResult TZDBTemporaryTableData::UpdateRecord(const TZDBRecordChange& change) {
  return {.RecordID = change.RecordID};
}

void TZDBTemporaryTableData::GotoPhysicalRecNo(int32_t, int64_t recNo, TZDBRecordID& recordID) {
  if (!RecordManager())
    throw EZDBException(ecTemporaryTableGotoRecNoNoManager, "Nil pointer occured");
  // Physical number 5 gives position 4, while 1, 0 and negative numbers give position 0. No upper
  // bound applies here, so the ID may lie past the last record.
  recordID = TemporaryRecordID(recNo < 2 ? 0 : recNo - 1);
}

int64_t TZDBTemporaryTableData::GetPhysicalRecNo(int32_t, const TZDBRecordID& recordID) {
  if (!RecordManager())
    throw EZDBException(ecTemporaryTablePhysicalRecNoNoManager, "Nil pointer occured");
  return TemporaryRecordNumber(recordID) + 1;
}

int64_t TZDBTemporaryTableData::GetPhysicalRecordCount(int32_t) {
  if (!RecordManager())
    throw EZDBException(ecTemporaryTableRecordCountNoManager, "Nil pointer occured");
  return RecordManager()->RecordCount();
}

}  // namespace zdb
