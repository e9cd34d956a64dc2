/*
 * Keeps a cursor's selection as sparse bits and translates between record ids or index paths,
 * positions and ranks. Each lookup first has the table data turn its argument into a position,
 * then works on the bits, and turns a found position back the same way. ByIndexPosition decides
 * what a position means and whether records_ is used beside bits_, so it has to suit the calls
 * made.
 */
#include "engine/storage/table/ZDBRecordBitmap.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBKeyPath.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

TZDBRecordBitmap::TZDBRecordBitmap(TZDBTableData* tableData) : tableData_(tableData) {
  // Checked once here, as the other methods use the pointer without a test. The table data is not
  // owned and has to outlive the bitmap.
  if (!tableData) throw EZDBException(ecRecordBitmapNoTable, "Nil pointer occured");
}

bool TZDBRecordBitmap::IsOutdated() const {
  // Storage is tested first, so the counter is not asked for when there is none.
  return !tableData_->HasRecordStorage() || tableData_->ChangeCounter() != ChangeStamp;
}

void TZDBRecordBitmap::Reset() {
  // Mode and ChangeStamp stay as they are, so IsOutdated may still answer False after a Reset;
  // Active has to be tested too.
  Active = false;
  HasLastStep = false;
  Searched.Valid = false;
  bits_.Clear();
  records_.Clear();
}

void TZDBRecordBitmap::SetBit(TZDBSparseBits& bits, int64_t position, bool value) {
  if (position < 0) return;
  if (position >= bits.Size()) {
    // Clearing beyond the end needs no growth, as such a position already reads as not included.
    // Setting position 12 in 10 bits grows them to 13.
    if (!value) return;
    bits.SetSize(position + 1);
  }
  bits.Set(position, value);
}

int64_t TZDBRecordBitmap::RankOf(int64_t position) const {
  if (position < 0 || position >= bits_.Size()) return -1;
  // With positions 2, 5 and 9 set, position 5 has one set position before it and gets rank 2.
  // Position 6 is not set but still gets rank 3, so a rank does not prove inclusion.
  return bits_.Rank(position) + 1;
}

// ---------------------------------------------------------------------------
// By record

void TZDBRecordBitmap::Include(const TZDBRecordID& recordID) {
  // Tested before the mode, so collecting neither resets a bitmap by index position nor touches
  // the bits.
  if (Collected) {
    Collected->push_back(tableData_->RecordIDToRecNo(recordID));
    return;
  }
  if (ByIndexPosition) {
    Reset();
    return;
  }
  SetPosition(tableData_->RecordIDToRecNo(recordID), true);
}

void TZDBRecordBitmap::Exclude(const TZDBRecordID& recordID) {
  if (ByIndexPosition) {
    Reset();
    return;
  }
  SetPosition(tableData_->RecordIDToRecNo(recordID), false);
}

int64_t TZDBRecordBitmap::RecordIDToRank(const TZDBRecordID& recordID) {
  return RankOf(tableData_->RecordIDToRecNo(recordID));
}

TZDBRecordID TZDBRecordBitmap::RankToRecordID(int64_t rank) {
  // Select counts from 0: rank 1 asks for Select(0), the first set position.
  return tableData_->RecNoToRecordID(bits_.Select(rank - 1));
}

bool TZDBRecordBitmap::FindIncluded(bool fromEnd, bool forward, TZDBRecordID& recordID,
                                    const TZDBRecordID& currentRecordID) {
  // The current record is not looked at when fromEnd, so it need not be a valid one then. It is
  // read before recordID is written, so both may be the same variable.
  const int64_t current = fromEnd ? 0 : tableData_->RecordIDToRecNo(currentRecordID);
  int64_t found;
  if (!bits_.FindNext(fromEnd, forward, current, found)) return false;
  recordID = tableData_->RecNoToRecordID(found);
  return true;
}

bool TZDBRecordBitmap::HoldsRecord(const TZDBRecordID& recordID) const {
  return (ByIndexPosition ? records_ : bits_).Get(tableData_->RecordIDToRecNo(recordID));
}

void TZDBRecordBitmap::SetRecord(const TZDBRecordID& recordID, bool held) {
  // By record number this changes the selection itself, and with it counts and ranks; by index
  // position only the record numbers kept beside it change.
  SetBit(ByIndexPosition ? records_ : bits_, tableData_->RecordIDToRecNo(recordID), held);
}

// ---------------------------------------------------------------------------
// By index path

void TZDBRecordBitmap::IncludeEntry(int32_t indexID, const TZDBKeyPath& path,
                                    const TZDBRecordID& recordID) {
  // Position and record number are set together. ExcludePath takes out only the position, so the
  // record stays held until SetRecord clears it.
  IncludePath(indexID, path);
  SetBit(records_, tableData_->RecordIDToRecNo(recordID), true);
}

void TZDBRecordBitmap::SetPathIncluded(int32_t indexID, const TZDBKeyPath& path, bool included) {
  SetPosition(tableData_->PathToPosition(indexID, path), included);
}

void TZDBRecordBitmap::IncludePath(int32_t indexID, const TZDBKeyPath& path) {
  SetPosition(tableData_->PathToPosition(indexID, path), true);
}

void TZDBRecordBitmap::ExcludePath(int32_t indexID, const TZDBKeyPath& path) {
  SetPosition(tableData_->PathToPosition(indexID, path), false);
}

bool TZDBRecordBitmap::IsPathIncluded(int32_t indexID, const TZDBKeyPath& path) {
  return bits_.Get(tableData_->PathToPosition(indexID, path));
}

int64_t TZDBRecordBitmap::PathToRank(int32_t indexID, const TZDBKeyPath& path) {
  return RankOf(tableData_->PathToPosition(indexID, path));
}

void TZDBRecordBitmap::RankToPath(int32_t indexID, TZDBKeyPath& path, int64_t rank) {
  tableData_->PositionToPath(indexID, bits_.Select(rank - 1), path);
}

bool TZDBRecordBitmap::FindIncludedPath(bool fromEnd, bool forward, int32_t indexID,
                                        TZDBKeyPath& path, const TZDBKeyPath& currentPath) {
  const int64_t current = fromEnd ? 0 : tableData_->PathToPosition(indexID, currentPath);
  int64_t found;
  // When nothing is found, path keeps its former value.
  if (!bits_.FindNext(fromEnd, forward, current, found)) return false;
  tableData_->PositionToPath(indexID, found, path);
  return true;
}

}  // namespace zdb
