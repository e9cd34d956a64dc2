/*
 * Writes one value change of an item into its rows of the Values table, or looks for a change
 * there. Both entry points work from the shared DataMod->HistoryChange: ValueRunHistory fills it
 * from the current Items20 record and calls UpdateHistoricalValues, which branches on HistoryMode.
 * Recording tries record 1, then the row numbered by record 1's count, then opens a new row;
 * searching walks the rows in key order. The helpers share one cursor, so a row has to be located
 * before it is read or edited, and each locate leaves the row before it.
 */
#include "app/datamodel/ValueHistory.h"

#include <cmath>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "platform/rtl/Clock.h"
#include "schema/ItemsFields.h"
#include "schema/Schema.h"
#include "schema/ValuesFields.h"

namespace app {

namespace {

namespace values = schema::values;
using rowfields::Field;

constexpr int kSlots = 12;

// Opened on its index once per call (setting an index leaves an edit).
zdb::TZDBTable& ValuesCursor() {
  return *DataMod->Values;
}

// When this returns true the cursor stands on the row, and the callers read or edit it without
// locating again. The item name comes from HistoryChange, so it has to be set first.
bool FindRecord(int32_t record) {
  return ValuesCursor().LocateKey({CurrentBookset, DataMod->HistoryChange.HistoryItemName, record});
}

// The new row of record `record` in insert state: keys, its number in
// CV0050, the creation stamp, every slot empty.
void InsertRecord(int32_t record) {
  zdb::TZDBTable& v = ValuesCursor();
  v.Insert();
  rowfields::SetInt(v, values::Bookset, CurrentBookset);
  rowfields::SetText(v, values::ItemKey, DataMod->HistoryChange.HistoryItemName);
  rowfields::SetInt(v, values::Record, record);
  rowfields::SetInt(v, values::RowCount, record);
  rowfields::SetFlag(v, values::RecordFlag, false);
  rowfields::SetDate(v, values::CreatedAt, rtl::Now());
  rowfields::SetDate(v, values::ZeroDate1, 0);
  rowfields::SetDate(v, values::ZeroDate2, 0);
  // All the slots are cleared, not just the one about to be filled: StoreChangeInRow later reads
  // InUse of the others and has to find false there to take them.
  for (const values::SlotFields& slot : values::Slots) {
    for (const schema::DateField* date :
         {&slot.ChangeDate, &slot.StartDate, &slot.EndDate, &slot.PurchaseDate})
      rowfields::SetDate(v, *date, 0);
    for (const schema::FlagField* flag : {&slot.Flag, &slot.InUse})
      rowfields::SetFlag(v, *flag, false);
    for (const schema::IntField* number :
         {&slot.ValueType, &slot.UpdateType, &slot.Years, &slot.YearEnd})
      rowfields::SetInt(v, *number, 0);
    for (const schema::MoneyField* amount :
         {&slot.ValueBefore, &slot.ValueAfter, &slot.Base, &slot.Final, &slot.Fixed})
      rowfields::SetMoney(v, *amount, {});
    rowfields::SetFloat(v, slot.Percent, 0);
  }
}

// The change into the slot of the row in edit or insert state; a slot
// replaced by a change back to its value before is freed instead.
void WriteSlot(const values::SlotFields& slot, bool isNew) {
  zdb::TZDBTable& v = ValuesCursor();
  const THistoryChange& h = DataMod->HistoryChange;
  // Example: 100 to 120 and then 120 to 150 on one day leave one slot, 100 to 150, as the value
  // before is written only for a newly taken slot. A third change that day, 150 to 100, meets the
  // stored 100 and frees the slot.
  if (!isNew && rowfields::Money(v, slot.ValueBefore) == h.HistoryValueAfter) {
    // Only the mark is cleared. The other fields keep their old contents until the slot is taken
    // as new, which overwrites each of them.
    rowfields::SetFlag(v, slot.InUse, false);
    return;
  }
  rowfields::SetDate(v, slot.ChangeDate, h.HistoryChangeDate);
  rowfields::SetFlag(v, slot.Flag, h.HistoryFlag);
  rowfields::SetDate(v, slot.StartDate, h.HistoryStartDate);
  rowfields::SetDate(v, slot.EndDate, h.HistoryEndDate);
  rowfields::SetInt(v, slot.ValueType, h.HistoryValueType);
  rowfields::SetInt(v, slot.UpdateType, h.HistoryUpdateType);
  if (isNew) rowfields::SetMoney(v, slot.ValueBefore, h.HistoryValueBefore);
  rowfields::SetMoney(v, slot.ValueAfter, h.HistoryValueAfter);
  rowfields::SetDate(v, slot.PurchaseDate, h.HistoryPurchaseDate);
  rowfields::SetFloat(v, slot.Percent, h.HistoryPercent);
  rowfields::SetInt(v, slot.Years, h.HistoryYears);
  rowfields::SetMoney(v, slot.Base, h.HistoryBase);
  rowfields::SetMoney(v, slot.Final, h.HistoryFinal);
  rowfields::SetMoney(v, slot.Fixed, h.HistoryFixed);
  rowfields::SetInt(v, slot.YearEnd, h.HistoryYearEnd);
  rowfields::SetFlag(v, slot.InUse, true);
}

// The change into the row in edit state: the slot of its day, else the
// first free one; false when all twelve hold other days.
bool StoreChangeInRow() {
  zdb::TZDBTable& v = ValuesCursor();
  // Both dates are cut to the day, so changes at different times of one day share a slot.
  const int32_t day = DayOf(DataMod->HistoryChange.HistoryChangeDate);
  for (const values::SlotFields& slot : values::Slots) {
    const bool inUse = rowfields::Flag(v, slot.InUse);
    if (inUse && DayOf(rowfields::Date(v, slot.ChangeDate)) == day) {
      WriteSlot(slot, false);
      return true;
    }
    if (!inUse) {
      WriteSlot(slot, true);
      return true;
    }
  }
  // No field has been set when this returns false, so the caller can cancel the edit without
  // losing anything.
  return false;
}

// A new row `record` with the change in its slot 1, posted.
void PostNewRecord(int32_t record) {
  InsertRecord(record);
  WriteSlot(values::Slots[0], true);
  ValuesCursor().Post();
}

// Record 1's count set to `count`, posted; false when record 1 is gone
// (the serious error `errorId` ends the program).
void SetRecordCount(int32_t count, const char* errorId) {
  // Record 1 is located again because the callers may have left the cursor on a later row or past
  // the item's rows.
  if (!FindRecord(1))
    ShowAbortBox(errorId, "Historical Values Record #1 NOT FOUND.",
                 "Item Name: " + DataMod->HistoryChange.HistoryItemName + ".");
  zdb::TZDBTable& v = ValuesCursor();
  v.Edit();
  rowfields::SetInt(v, values::RowCount, count);
  v.Post();
}

// Example: with record 1 full and a count of 3, the change goes to row 3 and row 2 is not tried.
// If row 3 is full too, the count becomes 4 and row 4 is posted with the change in its first slot.
void RecordChange() {
  zdb::TZDBTable& v = ValuesCursor();
  THistoryChange& h = DataMod->HistoryChange;
  h.HistoryResult = true;
  if (!FindRecord(1)) {
    PostNewRecord(1);
    return;
  }
  const int32_t count = rowfields::Int(v, values::RowCount);
  v.Edit();
  if (StoreChangeInRow()) {
    v.Post();
    return;
  }
  v.Cancel();
  if (count <= 1) {
    // The count is raised before the row is posted. Should the posting fail, the next change finds
    // the count pointing at an absent row and creates that row below.
    SetRecordCount(2, "0128");
    PostNewRecord(2);
    return;
  }
  if (!FindRecord(count)) {
    PostNewRecord(count);
    return;
  }
  v.Edit();
  if (StoreChangeInRow()) {
    v.Post();
    return;
  }
  v.Cancel();
  if (!FindRecord(1))
    ShowAbortBox("0128", "Historical Values Record #1 NOT FOUND.",
                 "Item Name: " + h.HistoryItemName + ".");
  // The count has to be read from record 1 again: the cursor stood on the last row, whose RowCount
  // is its own number.
  const int32_t next = rowfields::Int(v, values::RowCount) + 1;
  SetRecordCount(next, "0128");
  PostNewRecord(next);
}

// Both amounts must match as well as the day. A slot that merged two changes into 100 to 150 is
// therefore not found by a search for 120 to 150.
bool RowHoldsChange() {
  zdb::TZDBTable& v = ValuesCursor();
  const THistoryChange& h = DataMod->HistoryChange;
  const int32_t day = DayOf(h.HistoryChangeDate);
  for (const values::SlotFields& slot : values::Slots)
    if (rowfields::Flag(v, slot.InUse) && DayOf(rowfields::Date(v, slot.ChangeDate)) == day &&
        rowfields::Money(v, slot.ValueBefore) == h.HistoryValueBefore &&
        rowfields::Money(v, slot.ValueAfter) == h.HistoryValueAfter)
      return true;
  return false;
}

void LookForChange() {
  zdb::TZDBTable& v = ValuesCursor();
  THistoryChange& h = DataMod->HistoryChange;
  h.HistoryResult = false;
  if (!FindRecord(1)) return;
  const int32_t count = rowfields::Int(v, values::RowCount);
  int32_t last = 1;
  for (;;) {
    if (RowHoldsChange()) {
      h.HistoryResult = true;
      return;
    }
    // A count below 2 ends the search at record 1 without reading on.
    if (rowfields::Int(v, values::Record) == 1 && count < 2) return;
    v.Next();
    // Next runs on into the following item or bookset in the index, so both key parts are tested
    // to notice the end of this item's rows.
    if (v.Eof() || rowfields::Int(v, values::Bookset) != CurrentBookset ||
        rowfields::Text(v, values::ItemKey) != h.HistoryItemName)
      break;
    last = rowfields::Int(v, values::Record);
  }
  // Reached only when no slot matched and the rows were walked to the end, so `last` is the
  // highest record number: rows 1 to 3 with a count of 2 set it to 3. When record 1 is the only
  // row the count stays as it is.
  if (last > 1 && last != count) SetRecordCount(last, "0144");
}

}  // namespace

void UpdateHistoricalValues() {
  TDataMod::OpenOnFirstUse(*DataMod->Values, schema::values::PrimaryIndex);
  switch (DataMod->HistoryChange.HistoryMode) {
    case 1:
      RecordChange();
      break;
    case 4:
      LookForChange();
      break;
    default:
      break;
  }
}

// Sets each field that WriteSlot stores, so nothing of an earlier change in the shared
// HistoryChange is carried into the slot; a field added there has to be set here too.
void ValueRunHistory(rtl::Currency valueBefore, rtl::Currency valueAfter) {
  namespace items = schema::items;
  const zdb::TZDBTable& item = *DataMod->Items20;
  THistoryChange& h = DataMod->HistoryChange;
  const int16_t valueType = static_cast<int16_t>(rowfields::Int(item, items::ValueType));
  const bool business = valueType > 6;
  h.HistoryMode = 1;
  h.HistoryItemName = rowfields::Text(item, items::UpperName);
  // The slot's day is taken from the record, so LastAppliedDate has to hold the day of this step
  // before the call.
  h.HistoryChangeDate = rowfields::Date(item, items::LastAppliedDate);
  h.HistoryFlag = false;
  h.HistoryValueType = valueType;
  h.HistoryValueBefore = valueBefore;
  h.HistoryValueAfter = valueAfter;
  h.HistoryPercent = rowfields::Float(item, items::PercentChange);
  h.HistoryYears = static_cast<int16_t>(rowfields::Int(item, items::ChangeInYears));
  h.HistoryFinal = rowfields::Money(item, items::FinalValue);
  h.HistoryFixed = rowfields::Money(item, items::FixedAmount);
  h.HistoryYearEnd = static_cast<int16_t>(rowfields::Int(item, items::YearEndMonth));
  h.HistoryStartDate =
      rowfields::Date(item, business ? items::BusinessStartDate : items::StandardStartDate);
  h.HistoryEndDate =
      rowfields::Date(item, business ? items::BusinessEndDate : items::StandardEndDate);
  h.HistoryUpdateType = static_cast<int16_t>(
      rowfields::Int(item, business ? items::UpdateTypeSVC : items::UpdateTypeITX));
  h.HistoryBase = rowfields::Money(item, business ? items::BaseValue : items::StandardWorkAmount);
  const rtl::TDateTime purchase = rowfields::Date(item, items::PurchaseDate);
  h.HistoryPurchaseDate =
      DayOf(purchase) != 0 ? purchase : rowfields::Date(item, items::AcquiredDate);
  UpdateHistoricalValues();
}

}  // namespace app
