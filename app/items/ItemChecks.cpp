/*
 * Decides whether the item in the editor may be added or changed, before anything is saved. The
 * two entry points run the single checks in a fixed order and stop at the first refusal, so later
 * checks do not run. A refusal leaves its text and error field in CurrentItem, and the returned
 * TItemCheck tells the caller which page to show. Names and old values come from CurrentItem, but
 * size and current value are read from the Items20 row, which must hold the entered values by
 * then.
 */
#include "app/items/ItemChecks.h"

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemMaximum.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TotalsBatch.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/ItemValidation.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Currency.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/Schema.h"

namespace app {

namespace {

namespace items = schema::items;

TCurrentItem& Item() {
  return CurrentItem;
}

// The entry for "no selection" counts as empty, so a place, box or room left on it is not taken as
// chosen.
bool Assigned(const std::string& name) {
  return !name.empty() && name != NoSelectionText;
}

const char* Verb(TItemSave save) {
  return save == TItemSave::Add ? "Add " : "Change ";
}

// A refusal: the box, the bar's text, the field.
bool Refuse(const std::string& box, const std::string& box2, const std::string& bar, int32_t field,
            uint8_t kind = msgkind::Warning) {
  if (!box.empty()) ShowMsgBox(box, box2, kind, msgbuttons::Ok);
  Item().ItemMessage = bar;
  if (field >= 0) Item().ItemErrorField = field;
  return false;
}

// Height, length and width in inches from the size fields of Items20.
struct TSize {
  int64_t Height = 0, Length = 0, Width = 0;
  // One inch is the least that counts as set. A height of 6 feet 2 inches is 12 * 6 + 2 = 74.
  bool AllSet() const { return Height >= 1 && Length >= 1 && Width >= 1; }
  bool AnyZero() const { return Height == 0 || Length == 0 || Width == 0; }
};
TSize RowSize() {
  const zdb::TZDBTable& row = *DataMod->Items20;
  using rowfields::Int;
  return {12LL * Int(row, items::HeightFeet) + Int(row, items::HeightInches),
          12LL * Int(row, items::LengthFeet) + Int(row, items::LengthInches),
          12LL * Int(row, items::WidthFeet) + Int(row, items::WidthInches)};
}

TItemCheck Refused(TEditorPage page = TEditorPage::None, bool focus = true) {
  return {false, page, focus};
}

// Whether the item is refused for the capacity of its box, else of its
// room (a boxed item is where its box is).
bool CapacityRefused(TItemSave save) {
  // A size with an unset side cannot be weighed against a limit, so it passes here; whether a size
  // is required at all is up to CheckItemSize.
  if (!RowSize().AllSet()) return false;
  const TCurrentItem& c = Item();
  const std::string verb = save == TItemSave::Add ? " Add" : " Change";
  const char* over = nullptr;
  // For a boxed item only the box is tested, and its room is not looked at even when the box has
  // space.
  if (Assigned(c.BoxName.New)) {
    if (BoxCapacityExceeded()) over = "box";
  } else if (Assigned(c.RoomName.New) && RoomCapacityExceeded()) {
    over = "room";
  }
  if (!over) return false;
  Refuse("", "", verb + " failed - [item size exceeds " + over + " limit]", 5);
  return true;
}

}  // namespace

// Pages without a check of their own pass.
bool ValidateEditorPage(TEditorPage page) {
  switch (page) {
    case TEditorPage::Item:
      return ValidateItemName();
    case TEditorPage::Locate:
      return ValidateLocationPage();
    case TEditorPage::Amounts:
      return ValidateAmountsPage();
    case TEditorPage::Value:
      return ValidateValuePage();
    case TEditorPage::Estate:
      return ValidateEstatePage();
    case TEditorPage::Insure:
      return ValidateInsurancePage();
    case TEditorPage::Docs:
      return ValidateDocumentsPage();
    default:
      return true;
  }
}

// Either a place or a box is enough, and without the setting nothing is required.
bool CheckItemLocation(TItemSave save) {
  const TCurrentItem& c = Item();
  if (!Settings.RequireItemLocation || Assigned(c.PlaceName.New) || Assigned(c.BoxName.New))
    return true;
  return Refuse(std::string(Verb(save)) + " failed - item location is required", "",
                std::string(" ") + Verb(save) + "failed - [item location required]", 1);
}

bool CheckItemSize(TItemSave save) {
  if (!Settings.RequireItemSize || !RowSize().AnyZero()) return true;
  return Refuse(std::string(Verb(save)) + " failed - item size required", "",
                std::string(" ") + Verb(save) + "failed - [item size required]", 5);
}

// Tests the item's own value first and then the total of the book shown in the editor. Both limits
// are inclusive: a value or total equal to the maximum passes. A book whose figures cannot be read
// refuses the save.
bool CheckValueLimits(TItemSave save) {
  const rtl::Currency value = rowfields::Money(*DataMod->Items20, items::CurrentValue);
  if (value > ValueSettings.MaxItemValue)
    return Refuse("Current value for item exceeds maximum. Item cannot be added.", "",
                  " Item value exceeds maximum - add not allowed.", -1);
  TBookFigures book;
  if (!ReadBookFigures(ItemEditorShown.CurrentBookNo, book))
    return Refuse("Book " + ItemEditorShown.CurrentBookName + " not found [22]", "",
                  " Add failed - [book not found]", -1);
  rtl::Currency total = book.CurrentValue;
  // The saves of a unit not posted yet count as posted.
  if (const TTotalsBatch* batch = TTotalsBatch::Open())
    total += batch->HeldBookValue(ItemEditorShown.CurrentBookNo);
  // The book's total holds the changed item's old value already.
  if (save == TItemSave::Change) total = total - Item().CurrentValue.Old;
  if (total + value > Settings.MaxBookValue)
    return Refuse("Total book value will exceed maximum. Item cannot be added.", "",
                  " Total book value at maximum - add not allowed.", -1);
  return true;
}

// The name comes first, as a duplicate makes the other checks pointless. Then only the page on
// show is validated; location, size, capacity, item count and value limits follow whatever the
// page.
TItemCheck CheckAddItem(TEditorPage pageShown) {
  TCurrentItem& c = Item();
  c.ItemMessage.clear();
  if (ItemNameTaken(c.ItemName.New)) {
    Refuse(c.ItemName.New + " already exists.", "", " " + c.ItemName.New + " already exists.", 1);
    return Refused();
  }
  if (!ValidateEditorPage(pageShown)) return Refused();
  if (!CheckItemLocation(TItemSave::Add) || !CheckItemSize(TItemSave::Add))
    return Refused(TEditorPage::Locate);
  if (CapacityRefused(TItemSave::Add)) return Refused(TEditorPage::Locate);
  const TItemRoom room = ItemRoom(Settings.MaxItemRecords);
  if (room.Full()) {
    Refuse("Number of items at maximum. No more items can be added.",
           "Total Items = " + std::to_string(room.ItemRows),
           " Item maximum has been reached - add not allowed.", -1, msgkind::Information);
    return Refused();
  }
  if (!CheckValueLimits(TItemSave::Add)) return Refused();
  return {};
}

// Unlike an add, this tests neither the name nor the shown page nor the item count, as a change
// adds no row.
TItemCheck CheckChangeItem() {
  Item().ItemMessage.clear();
  if (!CheckItemLocation(TItemSave::Change) || !CheckItemSize(TItemSave::Change))
    return Refused(TEditorPage::Locate);
  // Here the Locate page is named without asking for the focus, whereas an add asks for both.
  if (CapacityRefused(TItemSave::Change)) return Refused(TEditorPage::Locate, false);
  if (!CheckValueLimits(TItemSave::Change)) return Refused();
  return {};
}

}  // namespace app
