/*
 * Runs the table and record operations of tables held in process memory, over a slot-based record
 * manager, the table's index manager and a store of BLOB values. A record change takes the table
 * lock, checks its preconditions, and then updates index keys, record slot and BLOB values in a
 * set order. A refused change returns early with Done unset, and the steps after the refusal are
 * skipped. For updates and deletes the change counter is read on both sides of the change and
 * handed back in the result. A record ID carries its slot number in PageNo.
 */
#include "engine/storage/table/ZDBMemoryEngine.h"

#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBMemoryPageManager.h"
#include "engine/storage/record/ZDBMemoryRecordManager.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"

namespace zdb {

TZDBMemoryTableData::TZDBMemoryTableData(TZDBDatabaseData* databaseData, std::string tableName,
                                         int32_t delta)
    : TZDBProcessTableData(databaseData, std::move(tableName)), delta_(delta) {
  SetOwnedPageManager(std::make_unique<TZDBMemoryPageManager>());
  SetOpenOptions(false, true);
}

TZDBMemoryTableData::~TZDBMemoryTableData() {
  // Called here and not left to a base destructor: blobs_ and the overrides of this class still
  // exist at this point, and are gone once the base destructors run.
  ReleaseStorage();
}

// The downcast is unchecked and rests on CreateRecordManager, which installs a
// TZDBMemoryRecordManager. The result is null while no manager is set, hence the checks at the
// head of the record methods.
TZDBMemoryRecordManager* TZDBMemoryTableData::Records() const {
  return static_cast<TZDBMemoryRecordManager*>(RecordManager());
}

// ---------------------------------------------------------------------------
// Definitions and the table

void TZDBMemoryTableData::CreateRecordManager() {
  SetRecordManager(std::make_unique<TZDBMemoryRecordManager>(GetRecordSize(), delta_));
}

void TZDBMemoryTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  TZDBProcessTableData::SetFieldDefs(fieldDefs);
  // The store is given the table's own list, not the caller's argument, whose lifetime the table
  // does not control.
  blobs_.SetFields(&FieldDefs());
}

void TZDBMemoryTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  // Checked before the base class takes the definitions, so a refused kind leaves the table's
  // constraints as they were.
  CheckConstraintKinds(constraintDefs, ecEngineConstraintUnsupported);
  TZDBProcessTableData::SetConstraintDefs(constraintDefs);
}

void TZDBMemoryTableData::CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                      TZDBIndexDefs& indexDefs,
                                      TZDBConstraintDefs& constraintDefs) {
  CreateTableFrom(cursor, fieldDefs, indexDefs, constraintDefs, ecMemoryTableCreate);
}

void TZDBMemoryTableData::EmptyTable(TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  // The qualified call runs the base part directly; a virtual call would come back to this method.
  TZDBTableData::EmptyTable(cursor);
  // Pending values of buffers being edited go too: their handles then name
  // nothing.
  blobs_.Clear();
  RecordManager()->EmptyTable(kEngineSessionID);
  ApplyFor(ChangeBy(cursor));
  ApplySessionChanges(kEngineSessionID, false);
}

// Slots count from 0, so the limit is one past the last: a last slot of 41 gives 42, even with
// empty slots before it.
int64_t TZDBMemoryTableData::GetRecordNoLimit(int32_t) {
  // Record numbers are slots, holes included.
  return Records()->RecordCount() == 0 ? 0 : int64_t{Records()->LastSlot()} + 1;
}

int64_t TZDBMemoryTableData::RecordIDToRecNo(const TZDBRecordID& recordID) {
  return recordID.PageNo;
}

// The inverse of RecordIDToRecNo. recNo is cut to 32 bits, so it has to be a slot number.
TZDBRecordID TZDBMemoryTableData::RecNoToRecordID(int64_t recNo) {
  return {static_cast<int32_t>(recNo), 0};
}

// ---------------------------------------------------------------------------
// Records

TZDBRecordChangeResult TZDBMemoryTableData::InsertRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecMemoryTableInsertNoManager, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(ecMemoryTableInsertNoBuffer, "Nil pointer occured");
  TZDBRecordChangeResult result = StoreRecord(change);
  if (!result.Done) return result;
  ApplyFor(change);
  // The BLOB store hears of the record only once it is stored; a refused insert has already
  // returned above.
  blobs_.RecordStored(change.Buffer);
  return result;
}

TZDBRecordChangeResult TZDBMemoryTableData::UpdateRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecMemoryTableUpdateNoManager, "Nil pointer occured");
  if (!change.Buffer) throw EZDBException(ecMemoryTableUpdateNoBuffer, "Nil pointer occured");
  TZDBRecordChangeResult result;
  result.RecordID = change.RecordID;
  // A slot without a record is refused before any index is touched.
  if (!Records()->IsRecord(change.RecordID.PageNo)) return result;

  // The keys to take out are those of the stored record.
  const uint8_t* slot = Records()->SlotData(change.RecordID.PageNo);
  // A copy and not a pointer: the replacement overwrites the slot, while the old values are still
  // needed afterwards to settle the BLOB values.
  std::vector<uint8_t> stored(slot, slot + Records()->RecordBufferSize());
  result.StampBefore = RecordManager()->ChangeCounter();
  uint64_t movedIndexes = 0;
  // movedIndexes is filled on the way and passed on to NoteChange. A refused replacement returns
  // before the BLOB store is told anything.
  if (!ReplaceRecord(change, stored.data(), movedIndexes)) return result;
  blobs_.RecordReplaced(stored.data(), change.Buffer);
  result.StampAfter = RecordManager()->ChangeCounter();
  result.Done = true;
  NoteChange(result, movedIndexes);
  ApplyFor(change);
  return result;
}

TZDBRecordChangeResult TZDBMemoryTableData::DeleteRecord(const TZDBRecordChange& change) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecMemoryTableDeleteNoManager, "Nil pointer occured");
  TZDBRecordChangeResult result;
  result.RecordID = change.RecordID;
  if (!Records()->IsRecord(change.RecordID.PageNo)) return result;

  // The record's values, as stored.
  const uint8_t* slot = Records()->SlotData(change.RecordID.PageNo);
  std::vector<uint8_t> stored(slot, slot + Records()->RecordBufferSize());
  // Has to come before the record goes: DeleteKeys reads the record again, and changes nothing
  // when it is already gone.
  IndexManager()->DeleteKeys(change.SessionID, change.RecordID, stored.data());
  result.StampBefore = RecordManager()->ChangeCounter();
  if (!RecordManager()->DeleteRecord(change.SessionID, change.RecordID)) return result;
  blobs_.RecordDeleted(stored.data());
  result.StampAfter = RecordManager()->ChangeCounter();
  result.Done = true;
  // A deleted record leaves every index, so all of them are reported, where an update reports only
  // those in movedIndexes.
  NoteChange(result, kEveryIndex);
  ApplyFor(change);
  return result;
}

void TZDBMemoryTableData::GotoPhysicalRecNo(int32_t, int64_t recNo, TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  if (!RecordManager()) throw EZDBException(ecMemoryTableGotoRecNoNoManager, "Nil pointer occured");
  // recNo counts from 1, positions from 0: the third record is position 2. A negative slot means
  // there is no such position.
  const int64_t slot = Records()->SlotOfPosition(recNo - 1);
  if (slot >= 0) recordID = {static_cast<int32_t>(slot), 0};
}

int64_t TZDBMemoryTableData::GetPhysicalRecNo(int32_t, const TZDBRecordID& recordID) {
  TZDBTableLock lock(*this);
  if (!RecordManager())
    throw EZDBException(ecMemoryTablePhysicalRecNoNoManager, "Nil pointer occured");
  return Records()->PositionOfSlot(recordID.PageNo);
}

int64_t TZDBMemoryTableData::GetPhysicalRecordCount(int32_t) {
  if (!RecordManager())
    throw EZDBException(ecMemoryTableRecordCountNoManager, "Nil pointer occured");
  return RecordManager()->RecordCount();
}

int64_t TZDBMemoryTableData::GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) {
  return FieldManager()->GetLastSequenceValue(session, fieldNo);
}

}  // namespace zdb
