/*
 * Saves, changes and deletes the editor's item and carries each result into value history, totals
 * and lists. AddItem and ChangeItem take today's date, then hand over to AddRows or ChangeRows,
 * which store CurrentItem in the Items20 row, compute the value, post, record history, apply
 * totals and commit. DeleteItem does the same kind of work inline. The totals take differences
 * between the Old and New sides of CurrentItem, so it is reloaded only after the commit. Cursor
 * moves and list repaints also wait for the commit. The file-wide oneTransaction and repaintsHeld
 * steer the saves.
 */
#include "app/items/ItemSave.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/ItemValue.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/TotalsBatch.h"
#include "app/datamodel/ValueHistory.h"
#include "app/datamodel/ValueTypes.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/main/BooksetSettings.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Forms.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/UnitPair.h"

namespace app {

namespace {

namespace items = schema::items;
using rowfields::Date;
using rowfields::Int;
using rowfields::Money;
using rowfields::SetDate;
using rowfields::SetFlag;
using rowfields::SetInt;
using rowfields::SetMoney;
using rowfields::SetText;

// Read once per save, when TSaveTransaction is built, so flipping it has no effect on a save
// already running.
bool oneTransaction = true;
const TStateReset kOneTransactionReset([] { oneTransaction = true; });
// A count and not a flag, so that scopes can nest: with two holders alive, ending the inner one
// leaves 1 and the lists stay held.
int repaintsHeld = 0;

// The save's transaction, unless the test switch took it away.
class TSaveTransaction {
 public:
  // With the switch off the optional stays empty and Commit does nothing. With it on, leaving the
  // scope without Commit destroys an uncommitted transaction, which is how an exception in the
  // middle of a save rolls back.
  TSaveTransaction() {
    if (oneTransaction) transaction_.emplace();
  }
  void Commit() {
    if (transaction_) transaction_->Commit();
  }

 private:
  std::optional<TRollUpTransaction> transaction_;
};

// The year-end month of the item's book; the serious error `errorId` when
// the book is missing.
int32_t BookYearEndMonth(const char* errorId) {
  TBookFigures book;
  // AbortRollUp raises, so the return below is reached only with a book that was found.
  if (!ReadBookFigures(ItemEditorShown.CurrentBookNo, book))
    AbortRollUp(errorId, "BOOK FOR ITEM " + CurrentItem.ItemName.New + " NOT FOUND.",
                "BOOK NUMBER: " + std::to_string(ItemEditorShown.CurrentBookNo) + ".");
  return book.YearEndMonth;
}

// The item count the editor shows for the current book, 0 when the book's row is missing.
int32_t BookItemCount() {
  TBookFigures book;
  if (!ReadBookFigures(ItemEditorShown.CurrentBookNo, book)) return 0;
  const TTotalsBatch* batch = TTotalsBatch::Open();
  // While a totals batch is open the stored count lags behind by what the batch holds: 120 stored
  // and 3 held give 123.
  return book.ItemCount + (batch ? batch->HeldBookItems(ItemEditorShown.CurrentBookNo) : 0);
}

// The value change of the item in Items20 into DataMod->HistoryChange:
// the item's start, end, update type and base by its kind of value type.
void FillHistoryChange(const std::string& itemKey, rtl::Currency before, rtl::Currency after,
                       bool flag, int16_t valueType) {
  // Reads the dates, base and year-end month from the row and not from CurrentItem, so
  // StoreItemRecord and the YearEndMonth assignment must come first. It only fills the structure;
  // the callers run UpdateHistoricalValues after the post.
  const zdb::TZDBTable& row = *DataMod->Items20;
  const TCurrentItem& c = CurrentItem;
  THistoryChange& h = DataMod->HistoryChange;
  h.HistoryMode = 1;
  h.HistoryItemName = itemKey;
  h.HistoryChangeDate = Today.DateTime;
  h.HistoryFlag = flag;
  h.HistoryValueType = valueType;
  h.HistoryValueBefore = before;
  h.HistoryValueAfter = after;
  h.HistoryPercent = c.PercentChange.New;
  h.HistoryYears = c.ChangeInYears.New;
  h.HistoryFinal = c.FinalValue.New;
  h.HistoryFixed = c.FixedAmount.New;
  h.HistoryYearEnd = static_cast<int16_t>(Int(row, items::YearEndMonth));
  const rtl::TDateTime purchase = Date(row, items::PurchaseDate);
  // An item without a purchase date is dated by its acquired date.
  h.HistoryPurchaseDate = DayOf(purchase) != 0 ? purchase : Date(row, items::AcquiredDate);
  // Value types above 6 use the business fields, 1 to 6 the standard ones. Type 7 therefore takes
  // BaseValue as its base, type 6 StandardWorkAmount. Type 0 and below have no schedule: zero
  // dates, update type -1 and a zero base.
  if (valueType > 6) {
    h.HistoryStartDate = Date(row, items::BusinessStartDate);
    h.HistoryEndDate = Date(row, items::BusinessEndDate);
    h.HistoryUpdateType = static_cast<int16_t>(Int(row, items::UpdateTypeSVC));
    h.HistoryBase = Money(row, items::BaseValue);
  } else if (valueType > 0) {
    h.HistoryStartDate = Date(row, items::StandardStartDate);
    h.HistoryEndDate = Date(row, items::StandardEndDate);
    h.HistoryUpdateType = static_cast<int16_t>(Int(row, items::UpdateTypeITX));
    h.HistoryBase = Money(row, items::StandardWorkAmount);
  } else {
    h.HistoryStartDate = h.HistoryEndDate = 0;
    h.HistoryUpdateType = -1;
    h.HistoryBase = {};
  }
}

void RefreshAfterSave(const TSavedItem& saved) {
  if (MainForm && repaintsHeld == 0) MainForm->RefreshAfterItemSave(saved);
}

// The record buffer of a cursor, to put back what the user entered after
// a rollback cancelled the edit.
std::vector<rtl::Variant> BufferOf(const zdb::TZDBTable& row) {
  // The values stand in the order of kItemsTable.Fields. PutBack walks the same list and pairs
  // them by position alone, so it must be given a vector made here.
  std::vector<rtl::Variant> values;
  for (const schema::FieldSpec& field : schema::kItemsTable.Fields)
    values.push_back(rowfields::Field(row, field)->AsVariant());
  return values;
}
void PutBack(zdb::TZDBTable& row, const std::vector<rtl::Variant>& values) {
  // Needs the row in edit state, and one value for each schema field.
  size_t i = 0;
  for (const schema::FieldSpec& field : schema::kItemsTable.Fields)
    rowfields::Field(row, field)->SetAsVariant(values[i++]);
}

// Kind 4 with both names filled is exactly what RenameLeftOpen looks for. The record is posted
// here, before the item's row is touched, so the names are already written if a later step fails.
void WriteRenameJournal() {
  const TCurrentItem& c = CurrentItem;
  FindBooksetRecord(CurrentBookset, "0055");
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  SetInt(system, schema::system::JobKind, 4);
  SetText(system, schema::system::JobState, "0");
  SetInt(system, schema::system::JobBook, ItemEditorShown.CurrentBookNo);
  for (const schema::IntField& field :
       {schema::system::JobNumber, schema::system::JobEntry, schema::system::JobCount})
    SetInt(system, field, 0);
  SetText(system, schema::system::JobOldName, c.ItemName.Old);
  SetText(system, schema::system::JobNewName, c.ItemName.New);
  system.Post();
}

// Resets the kind and both names, so RenameLeftOpen answers false from here on.
void ClearRenameJournal() {
  FindBooksetRecord(CurrentBookset, "0186");
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  SetInt(system, schema::system::JobKind, 0);
  SetText(system, schema::system::JobState, "0");
  for (const schema::IntField& field : {schema::system::JobBook, schema::system::JobNumber,
                                        schema::system::JobEntry, schema::system::JobCount})
    SetInt(system, field, 0);
  SetText(system, schema::system::JobOldName, "");
  SetText(system, schema::system::JobNewName, "");
  system.Post();
}

// A rename the change wrote the journal of and did not finish, as the
// file now has it.
bool RenameLeftOpen() {
  // After a full rollback the journal is gone with the rest and the answer is false. It is true
  // when the journal's post outlived the failed save, as it can with the transaction switched off.
  // A bookset row that can't be found counts as no open rename.
  if (!FindBooksetRecord(CurrentBookset, "")) return false;
  const zdb::TZDBTable& system = *DataMod->System;
  return Int(system, schema::system::JobKind) == 4 &&
         !rowfields::Text(system, schema::system::JobOldName).empty() &&
         !rowfields::Text(system, schema::system::JobNewName).empty();
}

void AddRows() {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& row = *DataMod->Items20;
  TSaveTransaction transaction;
  SetInt(row, items::Bookset, CurrentBookset);
  SetInt(row, items::Book, ItemEditorShown.CurrentBookNo);
  SetInt(row, items::AddedInBook, ItemEditorShown.CurrentBookNo);
  SetMoney(row, items::Reserved0870, {});
  for (const schema::IntField& aside :
       {items::AsideBox, items::AsidePlace, items::AsideRoom, items::AsideZone})
    SetInt(row, aside, 0);
  // Both names are made equal before the store, so a new item does not look like a rename to code
  // that compares Old with New.
  c.ItemName.Old = c.ItemName.New;
  SetText(row, items::Reserved0045, "1");
  SetDate(row, items::CreatedAt, Today.DateTime);
  StoreItemRecord(row);

  // A status that takes the item away keeps its location aside.
  if (IsOneOf(ItemStatusOf(c.Status.New), "234678")) {
    // StoreItemRecord has already put the written numbers on the New side, so these are the final
    // ones. An item with status "2" in box 14 ends with AsideBox 14 and Box 0.
    SetInt(row, items::AsideBox, c.Box.New);
    SetInt(row, items::AsidePlace, c.Place.New);
    SetInt(row, items::AsideRoom, c.Room.New);
    SetInt(row, items::AsideZone, c.Zone.New);
    for (const schema::IntField& number : {items::Box, items::Zone, items::Room, items::Place})
      SetInt(row, number, 0);
    for (const schema::TextField& name :
         {items::BoxName, items::ZoneName, items::RoomName, items::PlaceName})
      SetText(row, name, "");
    const std::string none(NoSelectionText);
    // The New side is cleared along with the row because SavedItem later reads the place, room and
    // box from CurrentItem. Left filled, they would name a location the row no longer has.
    c.Box.New = c.Zone.New = c.Room.New = c.Place.New = 0;
    c.BoxName.New = c.ZoneName.New = c.RoomName.New = c.PlaceName.New = none;
  }
  // Taken after the store, which copies the weight from the row's data-aware fields to the New
  // side.
  const int32_t ounces = static_cast<int32_t>(schema::ItemOunces(c.Pounds.New, c.Ounces.New));

  SetFlag(row, items::Reserved0820, false);
  SetDate(row, items::Reserved0742, 0);
  SetDate(row, items::Reserved0744, 0);
  ClearItemFields(row, items::Reserved1300, items::Reserved1640);
  SetFlag(row, items::Reserved1510, true);
  SetMoney(row, items::ValueBeforeLastChange, c.CurrentValue.New);
  SetText(row, items::Origin, "A");
  for (const schema::IntField& field :
       {items::Reserved1220, items::Reserved1230, items::Reserved1700})
    SetInt(row, field, 0);
  SetFlag(row, items::Reserved9000, !c.Notes.New.empty());
  SetMoney(row, items::Reserved0560, {});
  SetDate(row, items::Reserved0570, 0);
  SetInt(row, items::Reserved0575, 0);
  SetDate(row, items::LastAppliedDate, 0);
  SetInt(row, items::AppliedChanges, 0);
  SetFlag(row, items::ChangeApplied, false);
  SetMoney(row, items::ComputedValue, c.CurrentValue.New);
  SetDate(row, items::NextChangeDate, 0);

  // Set before the value block below, since FillHistoryChange reads the month from the row.
  SetInt(row, items::YearEndMonth, BookYearEndMonth("0139"));
  const bool standard = IsStandardType(ValueTypeOf(c.ValueType.New));
  SetMoney(row, items::DerivedWorkAmount,
           standard ? Money(row, items::CurrentValue) : rtl::Currency{});

  bool recorded = false;
  // ComputeItemValue runs only for an owned item that is not on hold, and its result is read back
  // from the row. CurrentValue.New still holds the entered value at that point. Entered 100.00 and
  // computed 90.00, for instance, gives a history change from 100.00 to 90.00, and
  // CurrentValue.New becomes 90.00 so that the totals below take the computed value.
  if (ValueTypeOf(c.ValueType.New) > TValueType::NoChanges) {
    if (ItemStatusOf(c.Status.New) == TItemStatus::Own && !c.Hold.New)
      ComputeItemValue(false, "", "", Today.DateTime);
    const rtl::Currency computed = Money(row, items::CurrentValue);
    if (computed != c.CurrentValue.New) {
      SetFlag(row, items::ChangeApplied, true);
      FillHistoryChange(rowfields::Text(row, items::UpperName), c.CurrentValue.New, computed, false,
                        static_cast<int16_t>(Int(row, items::ValueType)));
      recorded = true;
      c.CurrentValue.New = computed;
    }
  }
  ClearItemFields(row, items::Reserved0900, items::Reserved0940);
  ClearItemFields(row, items::Reserved1110, items::Reserved1180);
  SetInt(row, items::Reserved1100, 0);
  SetFlag(row, items::Reserved1200, false);
  // ComputeItemValue and the flags have written to the open buffer, so the post comes after them,
  // and the history and roll-ups after the post.
  row.Post();
  if (recorded) UpdateHistoricalValues();
  // A new item had no share in the totals before, so its whole figures are the delta, with 1 for
  // the item count.
  ApplyTotalsDelta(ItemEditorShown.CurrentBookNo, c.CubicInches.New, ounces, 1, c.CurrentValue.New,
                   c.PaidAmount.New, c.ReplacementValue.New);
  ReflectItemUpdate(itemupdate::Added, ItemEditorShown.CurrentBookNo, c.CubicInches.New,
                    c.ItemName.New);
  transaction.Commit();
}

// The change's rows; false when the change ended early after a save (an
// emptied box list).
void ChangeRows(bool renamed) {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& row = *DataMod->Items20;
  TSaveTransaction transaction;
  if (renamed) WriteRenameJournal();
  // Both values are read before StoreItemRecord overwrites the row: the start date as stored, and
  // the current value as the user typed it, before any calculation.
  const rtl::TDateTime storedStart = Date(row, items::StandardStartDate);
  const rtl::Currency typed = Money(row, items::CurrentValue);
  StoreItemRecord(row);
  SetDate(row, items::LastChangedAt, Today.DateTime);

  SetInt(row, items::YearEndMonth, BookYearEndMonth("0141"));
  const TValueType type = ValueTypeOf(c.ValueType.New);
  // Without value changes the work amount simply follows the current value, and no next change is
  // due.
  if (type == TValueType::NoChanges) {
    SetMoney(row, items::DerivedWorkAmount, Money(row, items::CurrentValue));
    SetDate(row, items::NextChangeDate, 0);
  }
  if (IsStandardType(type)) {
    // Decides whether the calculation starts over from the current value. A new value type always
    // restarts it; otherwise a changed value, update type or start date does, or a changed figure
    // that the type depends on. For types that change from the current value only a lower
    // percentage restarts: 10 to 8 does, 8 to 10 does not.
    bool restart = c.ValueType.Changed();
    if (!restart) {
      restart = Money(row, items::CurrentValue) != c.CurrentValue.Old ||
                c.UpdateTypeITX.Changed() ||
                DayOf(Date(row, items::StandardStartDate)) != DayOf(storedStart);
      if (ChangesFromBaseValue(type) &&
          (c.PercentChange.Changed() || c.StandardWorkAmount.Changed()))
        restart = true;
      if (ChangesFromCurrentValue(type) && c.PercentChange.New < c.PercentChange.Old)
        restart = true;
      if (ChangesByFixedAmount(type) && c.FixedAmount.Changed()) restart = true;
    }
    // Must precede ComputeItemValue, so that a restarted item has its new work amount in the row
    // by then.
    if (restart) SetMoney(row, items::DerivedWorkAmount, Money(row, items::CurrentValue));
  }
  if (type > TValueType::NoChanges && ItemStatusOf(c.Status.New) == TItemStatus::Own && !c.Hold.New)
    ComputeItemValue(false, "", "", Today.DateTime);

  // From here the New value is the one the row holds after any calculation, and the comparison,
  // history and totals all use it.
  c.CurrentValue.New = Money(row, items::CurrentValue);
  bool recorded = false;
  if (c.CurrentValue.New != c.CurrentValue.Old) {
    // Tested before LastChangeDate is set to today, so only the first change of a day moves the
    // earlier value. Going from 100 to 110 and then to 120 on one day keeps 100.
    if (DayOf(Date(row, items::LastChangeDate)) < Today.DayNumber)
      SetMoney(row, items::ValueBeforeLastChange, c.CurrentValue.Old);
    SetDate(row, items::LastChangeDate, Today.DayNumber);
    if (c.ValueType.Changed()) SetInt(row, items::PreviousValueType, c.ValueType.Old);
    // The history key is the Old name even on a rename. The flag is true when the final value
    // equals the typed one, that is, when the calculation left the entry as it was.
    FillHistoryChange(schema::KeyName(c.ItemName.Old), c.CurrentValue.Old, c.CurrentValue.New,
                      c.CurrentValue.New == typed, ToNumber(type));
    recorded = true;
    if (DayOf(Date(row, items::CreatedAt)) == Today.DayNumber) {
      // No history on the day of the addition: the value entered is the
      // one computed.
      recorded = false;
      SetMoney(row, items::ComputedValue, c.CurrentValue.New);
      SetMoney(row, items::ValueBeforeLastChange, c.CurrentValue.New);
    }
  }
  if (recorded) SetFlag(row, items::ChangeApplied, true);
  row.Post();
  if (recorded) UpdateHistoricalValues();

  c.OldTotalOunces = static_cast<int32_t>(schema::ItemOunces(c.Pounds.Old, c.Ounces.Old));
  c.NewTotalOunces = static_cast<int32_t>(schema::ItemOunces(c.Pounds.New, c.Ounces.New));
  // Only differences are applied, with 0 for the item count: 35 ounces before and 40 after add 5.
  // An unchanged figure contributes nothing.
  ApplyTotalsDelta(ItemEditorShown.CurrentBookNo, c.CubicInches.New - c.CubicInches.Old,
                   c.NewTotalOunces - c.OldTotalOunces, 0, c.CurrentValue.New - c.CurrentValue.Old,
                   c.PaidAmount.New - c.PaidAmount.Old,
                   c.ReplacementValue.New - c.ReplacementValue.Old);
  ReflectItemUpdate(itemupdate::Changed, ItemEditorShown.CurrentBookNo, c.CubicInches.New,
                    c.ItemName.New);
  if (renamed) ClearRenameJournal();
  transaction.Commit();
}

}  // namespace

TSavedItem SavedItem(char mode) {
  const TCurrentItem& c = CurrentItem;
  TSavedItem saved;
  saved.Mode = mode;
  saved.Name = schema::KeyName(c.ItemName.New);
  saved.Category = c.Category.New;
  saved.Place = c.Place.New;
  saved.Room = c.Room.New;
  saved.OldBox = c.Box.Old;
  // The box name is passed only with a box number above 0, since an item without a box can carry
  // NoSelectionText as its name.
  saved.OldBoxName = c.Box.Old > 0 ? c.BoxName.Old : std::string();
  saved.NewBox = c.Box.New;
  saved.NewBoxName = c.Box.New > 0 ? c.BoxName.New : std::string();
  return saved;
}

TItemListRepaintsHeld::TItemListRepaintsHeld() {
  ++repaintsHeld;
}
TItemListRepaintsHeld::~TItemListRepaintsHeld() {
  --repaintsHeld;
}

void SetItemSavesInOneTransaction(bool on) {
  oneTransaction = on;
}

void AddItem() {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& row = *DataMod->Items20;
  // Comes before AddRows, which stamps the creation date and computes the value from Today.
  TakeToday();
  try {
    AddRows();
    // Positioning Items and reading the name both need Items20 on the row just posted, so they
    // come before Insert opens an empty buffer for the next item.
    if (repaintsHeld == 0) PositionItemsOnItems20();
    ItemEditorShown.CurrentItemName = rowfields::Text(row, items::UpperName);
    row.Insert();
    if (!IsBookWindow(EditorState.ItemEditorViewKind))
      ItemEditorShown.CurrentBookName = BookNameOf(ItemEditorShown.CurrentBookNo);
    RefreshAfterSave(SavedItem('A'));
    EditorState.EditorListCount = BookItemCount();
  } catch (const db::EDatabaseError&) {
    ShowMsgBox("Add of " + c.ItemName.New + " FAILED!", "", msgkind::Warning, msgbuttons::Ok);
    c.ItemMessage.clear();
    // The insert may already be closed when the error arrives, so the state is tested before
    // cancelling.
    if (row.State() == db::dsInsert) row.Cancel();
    return;
  }
  c.ItemMessage.assign(1, ' ');
  c.ItemMessage += schema::KeyName(c.ItemName.New);
  c.ItemMessage += " successfully added...";
  if (Settings.BeepOnAdditions) ui::Beep();
}

void ChangeItem() {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& row = *DataMod->Items20;
  TakeToday();
  // Compares the names as entered and not their KeyName forms, so any difference in the text
  // counts as a rename.
  const bool renamed = c.ItemName.New != c.ItemName.Old;
  // Copied before ChangeRows, because the store overwrites the buffer and a rollback cancels the
  // edit. The handler below puts these values back.
  const std::vector<rtl::Variant> entered = BufferOf(row);
  try {
    ChangeRows(renamed);
    TMainForm* main = MainForm;
    if (main) main->RefreshItemLists();
    // In the view of one box over all books, an item moved to another box drops out of the list.
    // If the count falls from 1 to 0 nothing is left to show, so the row is not reloaded or
    // reopened.
    if (EditorState.ItemEditorViewKind == TItemListView::BoxInAllBooks &&
        c.Box.New != EditorState.ItemEditorViewKeys[0]) {
      --EditorState.EditorListCount;
      if (EditorState.EditorListCount <= 0) return;
    }
    PositionItemsOnItems20();
    // Reloading makes Old equal to New again, so the next save measures its differences from what
    // was just stored.
    LoadCurrentItem();
    row.Edit();
  } catch (const db::EDatabaseError&) {
    // The rollback cancelled the edit: it opens again with what the user
    // entered, and a rename whose journal stayed on the file is finished.
    if (renamed && RenameLeftOpen()) JobPort().FinishItemRename();
    ShowWarningBox("Change of item " + c.ItemName.Old + " FAILED!", "", 0, 0, msgkind::Warning);
    c.ItemMessage = " ERROR! Change was unsuccessful.";
    zdb::TZDBTable& items = row;
    // The key below is bookset, book and name, which matches the primary index and not the index
    // of the view. The Old name is used because the rolled-back row still carries it.
    items.SetIndexName(schema::items::PrimaryIndex);
    if (items.State() != db::dsEdit &&
        items.LocateKey(
            {CurrentBookset, ItemEditorShown.CurrentBookNo, schema::KeyName(c.ItemName.Old)})) {
      items.Edit();
      PutBack(items, entered);
    }
    return;
  }
  c.ItemMessage = " Changes for " + schema::KeyName(c.ItemName.New) + " was successful.";
}

void DeleteItem() {
  TCurrentItem& c = CurrentItem;
  zdb::TZDBTable& row = *DataMod->Items20;
  TakeToday();
  // Every figure taken out is an Old one, because the totals hold the stored values. If a stored
  // 100.00 was edited to 150.00 and never saved, 100.00 must come off.
  const int32_t volume = ItemCubicInches(c.HeightFeet.Old, c.HeightInches.Old, c.LengthFeet.Old,
                                         c.LengthInches.Old, c.WidthFeet.Old, c.WidthInches.Old);
  const int32_t ounces = static_cast<int32_t>(schema::ItemOunces(c.Pounds.Old, c.Ounces.Old));
  {
    // The block ends the transaction before the counts and lists are refreshed. An error inside it
    // skips that refresh.
    TSaveTransaction transaction;
    row.Delete();
    if (Settings.BeepOnDeletions) ui::Beep();
    ApplyTotalsDelta(ItemEditorShown.CurrentBookNo, -volume, -ounces, -1, -c.CurrentValue.Old,
                     -c.PaidAmount.Old, -c.ReplacementValue.Old);
    ReflectItemUpdate(itemupdate::DeletedInEditor, ItemEditorShown.CurrentBookNo, -volume,
                      c.ItemName.Old);
    transaction.Commit();
  }
  if (!IsBookWindow(EditorState.ItemEditorViewKind)) {
    ItemEditorShown.CurrentBookName = BookNameOf(ItemEditorShown.CurrentBookNo);
    --EditorState.EditorListCount;
  } else {
    EditorState.EditorListCount = BookItemCount();
  }
  TSavedItem saved = SavedItem('E');
  // SavedItem gives the New name, which may be an edit that was never stored; the deleted row is
  // known by its Old one.
  saved.Name = schema::KeyName(c.ItemName.Old);
  RefreshAfterSave(saved);
  c.ItemMessage = " Delete of item " + schema::KeyName(c.ItemName.Old) + " was successful.";
}

}  // namespace app
