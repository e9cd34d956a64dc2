/*
 * Checks the edited item one editor page at a time, taking text, dates and amounts from
 * CurrentItem and sizes, weight and counts from the Items20 row, and leaves a page at the first
 * rule that fails. Page validators answer true for acceptable, but the size, weight and capacity
 * checks answer true for a problem, so ValidateLocationPage inverts them. The message and control
 * number of a refusal stay in CurrentItem for the editor. Entered dates are text, compared as
 * whole day numbers once valid. The two value-type validators depend on ValidateValuePage having
 * tested their dates first. Capacity and policy checks also use the shared Lists20 cursor.
 */
#include "app/items/ItemValidation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/TotalsBatch.h"
#include "app/datamodel/ValueTypes.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Numbers.h"
#include "platform/ui/Forms.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/UnitPair.h"

namespace app {

namespace {

namespace items = schema::items;
namespace lists = schema::lists;

TCurrentItem& Item() {
  return CurrentItem;
}
const zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}

// A refusal: the message line, the control to focus, and a warning box
// of one or two lines unless `box` is empty.
bool Refuse(const std::string& message, const std::string& box, int32_t field,
            const std::string& box2 = {}) {
  Item().ItemMessage = message;
  Item().ItemErrorField = field;
  if (!box.empty()) ShowMsgBox(box, box2, msgkind::Warning, msgbuttons::Ok);
  // The fixed false lets a page validator refuse in one return statement; the size and weight
  // checks negate it, because there true means a problem.
  return false;
}
// The same text on the line and in the box.
bool RefuseSame(const std::string& text, int32_t field) {
  return Refuse(text, text, field);
}
// A size error: the line, the field, a beep when messages beep; no box.
bool SizeError(const std::string& message, int32_t field, bool beep) {
  Item().ItemMessage = message;
  Item().ItemErrorField = field;
  if (beep && BeepOnMessages) ui::Beep();
  // True reports a problem, the reverse of Refuse, to suit ValidateItemSize, whose callers read
  // true as refused.
  return true;
}

// A drop-down is unset when its text is empty and also when it shows NoSelectionText; testing for
// empty alone would take that placeholder for a real name.
bool Assigned(const TTextPair& name) {
  return !name.New.empty() && name.New != NoSelectionText;
}
bool Adding() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Add;
}
// Uses the same day and month order as Rewrite. If the two differed, 03/04 could be tested as one
// day and rewritten as another.
bool ValidDate(const std::string& text) {
  return IsValidDateText(RecordDayFirst(), text);
}
// A valid date text rewritten in the record's format.
void Rewrite(std::string& text) {
  // Expects text that has passed ValidDate. It changes the text in place, so CurrentItem keeps the
  // rewritten form even when a later rule refuses the page.
  text = NormalizeDateText(text, DashDatesOption, RecordDayFirst());
}
int32_t DayOfText(const std::string& text) {
  // Dropping the fraction removes any time of day, so 45000.75 becomes 45000 and two moments of
  // one day compare as equal. The text must already be valid.
  return static_cast<int32_t>(std::trunc(DateOfItemText(text)));
}
int32_t TodayNumber() {
  return static_cast<int32_t>(std::trunc(rtl::Date()));
}
std::string Amount(rtl::Currency value) {
  return rtl::FormatCurr("###,###,##0.00", value);
}

// The purchase date when entered, else the acquired date (word "purchase"
// or "acquired"); empty when neither is entered or valid.
struct TReference {
  std::string Text;
  bool Purchase = true;
  // Zero means there is no usable reference date, and callers test for it before comparing;
  // without that test a missing date would count as a very early one.
  int32_t Day = 0;
};
TReference ReferenceDate() {
  const TCurrentItem& c = Item();
  TReference r;
  // A purchase date wins when both dates are entered. If its text is invalid the result is empty;
  // the acquired date is not tried instead.
  r.Purchase = !c.PurchaseDate.New.empty();
  r.Text = r.Purchase ? c.PurchaseDate.New : c.AcquiredDate.New;
  if (r.Text.empty() || !ValidDate(r.Text)) return {};
  r.Day = DayOfText(r.Text);
  return r;
}

// The item's volume in cubic inches from the Items20 sizes, in 64 bits.
int64_t RowVolume() {
  const zdb::TZDBTable& row = Row();
  using rowfields::Int;
  return schema::ItemVolume(Int(row, items::HeightFeet), Int(row, items::HeightInches),
                            Int(row, items::LengthFeet), Int(row, items::LengthInches),
                            Int(row, items::WidthFeet), Int(row, items::WidthInches));
}

// Whether an item of the named bookset-level box or room (key on Lists20
// by "ByName") would overflow it; false with a box when it is missing.
bool CapacityExceeded(char letter, int32_t parent, const std::string& name, bool sameEntry,
                      bool testFull, const char* missing) {
  zdb::TZDBTable& entry = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(entry, schema::lists::ByNameIndex);
  // Lists20 is shared, so the index in force is remembered and set again on both ways out, before
  // the warning box opens in the case of a missing entry.
  const std::string index = entry.IndexName();
  entry.SetIndexName(schema::lists::ByNameIndex);
  // The parent is 0 for a box and the place's number for a room, which keeps rooms of the same
  // name in different places apart.
  const bool found =
      entry.LocateKey({CurrentBookset, 0, std::string(1, letter), parent, schema::KeyName(name)});
  if (!found) {
    entry.SetIndexName(index);
    ShowMsgBox(missing, "", msgkind::Warning, msgbuttons::Ok);
    return false;
  }
  using rowfields::Int;
  // The entry's fields are read before the index is set back, so none of them depends on where the
  // cursor stands after that switch.
  const bool limited = rowfields::Flag(entry, lists::SizeLimitOn);
  const bool full = rowfields::Flag(entry, lists::Full);
  // Each dimension becomes inches before multiplying, and 12LL keeps the product in 64 bits. An
  // entry of 2 ft 6 in by 3 ft by 1 ft gives 30 * 36 * 12 = 12,960 cubic inches.
  const int64_t capacity =
      (12LL * Int(entry, lists::HeightFeet) + Int(entry, lists::HeightInches)) *
      (12LL * Int(entry, lists::LengthFeet) + Int(entry, lists::LengthInches)) *
      (12LL * Int(entry, lists::WidthFeet) + Int(entry, lists::WidthInches));
  // The volume in use is stored as whole cubic feet plus the remaining cubic inches: 2 feet and
  // 100 inches are 2 * 1728 + 100 = 3,556.
  int64_t holds = int64_t{schema::kCubicInchesPerFoot} * Int(entry, lists::CubicFeet) +
                  Int(entry, lists::CubicInches);
  // The saves of a unit not posted yet count as posted.
  if (const TTotalsBatch* batch = TTotalsBatch::Open())
    holds += batch->HeldVolume(static_cast<TListType>(letter), parent, Int(entry, lists::Entry));
  entry.SetIndexName(index);
  // Without a size limit any volume fits, and the full flag is not looked at either.
  if (!limited) return false;
  // For a full entry the flag alone decides: an item coming from elsewhere is refused, one already
  // there is accepted, and the volumes are not compared.
  if (testFull && full) return !sameEntry;
  int64_t needs = RowVolume();
  // An existing item that stays where it is already counts in holds, so only its growth is needed.
  // Going from 1,000 to 1,200 cubic inches needs 200; a shrinking item gives a negative need.
  if (!Adding() && sameEntry) needs -= Item().CubicInches.Old;
  // An exact fit is accepted; only a sum above the capacity is refused.
  return holds + needs > capacity;
}

}  // namespace

bool ValidateItemName() {
  TCurrentItem& c = Item();
  // Clears the line of an earlier refusal, which would otherwise still stand after the page
  // passes.
  c.ItemMessage.clear();
  const std::string& name = c.ItemName.New;
  if (name.empty()) return RefuseSame(" Please enter the item name.", 1);
  if (IsOnlyZs(name)) return RefuseSame(" Item name cannot consist of only lowercase 'z's.", 1);
  // Reading name[0] relies on the empty name having been refused above.
  if (!IsAsciiLetter(name[0]))
    return Refuse(" First character must be a letter.", "First character is invalid.", 1,
                  "Must be a letter.");
  if (!IsTextAcceptable(3, 0, true, name))
    return Refuse(" The item name is invalid (minimum length permitted is 3 characters).",
                  "Item name entered is invalid (3 characters required).", 1);
  if (Adding()) {
    if (ItemNameTaken(name)) return RefuseSame(" " + name + " already exists.", 1);
    if (ListEntryNumber(TListType::Box, name) > 0)
      return Refuse(" An item and box cannot have the same name.",
                    "A box already exists with that name.", 1);
  }
  if (!Assigned(c.CategoryName) && Settings.CategoryRequired)
    return RefuseSame(" A valid category must be selected for the item.", 2);
  if (!ValidDate(c.StatusChangeDate.New))
    return Refuse(" Please enter a valid status date.", "Status Date is invalid.", 5);
  if (rowfields::Int(Row(), items::Quantity) <= 0)
    return Refuse(" Quantity must be greater than zero.", "Quantity is not valid.", 9);
  const TReference reference = ReferenceDate();
  // Without a reference date there is nothing to compare, and a status date on the reference day
  // itself is accepted.
  if (reference.Day == 0 || DayOfText(c.StatusChangeDate.New) >= reference.Day) return true;
  // When adding with one of these status codes, an earlier status date is not refused; the
  // purchase date is moved to it. A purchase on 10 May with a status date of 3 May becomes a
  // purchase on 3 May.
  if (Adding() && IsOneOf(ItemStatusOf(c.Status.New), "2345678")) {
    c.PurchaseDate.New = c.StatusChangeDate.New;
    return true;
  }
  return Refuse(std::string(" STATUS CHANGED date cannot be less than the  ") +
                    (reference.Purchase ? "purchase" : "acquired") + " date of " + reference.Text +
                    ".",
                "Status Date is invalid.", 5);
}

bool CheckSizeInches() {
  const zdb::TZDBTable& row = Row();
  const struct {
    const schema::IntField& Feet;
    const schema::IntField& Inches;
    // The inches control is numbered one above its feet control, so height uses 5 and 6, length 7
    // and 8, width 9 and 10. Renumbering the page's controls must keep these pairs together.
    int32_t FeetControl;
  } dimensions[] = {{items::HeightFeet, items::HeightInches, 5},
                    {items::LengthFeet, items::LengthInches, 7},
                    {items::WidthFeet, items::WidthInches, 9}};
  for (const auto& d : dimensions) {
    // RefuseSame answers false, and the negation turns that into this function's true for a
    // problem found.
    if (rowfields::Int(row, d.Feet) < 0)
      return !RefuseSame("Feet cannot be less than zero.", d.FeetControl);
    const int32_t inches = rowfields::Int(row, d.Inches);
    if (inches < 0) return !RefuseSame("Inches cannot be less than zero.", d.FeetControl + 1);
    // Whole feet belong in the feet field: 5 ft 12 in is refused and has to be entered as 6 ft 0
    // in.
    if (inches >= 12) return !RefuseSame("Inches must be less than 12.", d.FeetControl + 1);
  }
  return false;
}

bool CheckOunces() {
  const zdb::TZDBTable& row = Row();
  if (rowfields::Int(row, items::Pounds) < 0)
    return !RefuseSame("Pounds cannot be less than zero.", 11);
  const int32_t ounces = rowfields::Int(row, items::Ounces);
  if (ounces < 0) return !RefuseSame("Ounces cannot be less than zero.", 12);
  // Whole pounds belong in the pounds field: 2 lb 15 oz passes, 2 lb 16 oz has to be entered as 3
  // lb 0 oz.
  if (ounces >= 16) return !RefuseSame("Ounces must be less than 16.", 12);
  return false;
}

bool ValidateItemSize() {
  const TCurrentItem& c = Item();
  const zdb::TZDBTable& row = Row();
  using rowfields::Int;
  // The tests below treat a dimension as either zero or positive, which holds because
  // ValidateLocationPage runs CheckSizeInches first and stops on negative fields.
  const int64_t h = 12LL * Int(row, items::HeightFeet) + Int(row, items::HeightInches);
  const int64_t l = 12LL * Int(row, items::LengthFeet) + Int(row, items::LengthInches);
  const int64_t w = 12LL * Int(row, items::WidthFeet) + Int(row, items::WidthInches);
  // Picks the feet control of the first missing dimension, in the order height, length, width. It
  // is used only when a required size is incomplete.
  const int32_t firstZero = h == 0 ? 5 : l == 0 ? 7 : 9;
  if (Settings.RequireItemSize && (h == 0 || l == 0 || w == 0))
    return SizeError(" Item size is required.", firstZero, true);
  // No size at all is acceptable when none is required, and the box or room is then not checked
  // for capacity.
  if (h == 0 && l == 0 && w == 0) return false;
  if (h > 0 && l > 0 && w > 0) {
    // The product is formed in 64 bits so that it can be compared with the 32-bit limit. A cube of
    // 1,290 inches (2,146,689,000) passes and one of 1,291 inches (2,151,685,171) is too large.
    if (h * l * w > std::numeric_limits<int32_t>::max())
      return SizeError(" Item size is too large.", 5, true);
    // A box takes precedence over a room: with both assigned, only the box's capacity is tested.
    if (Assigned(c.BoxName)) {
      if (BoxCapacityExceeded()) return SizeError(" Item's size exceeds box limit.", 5, true);
    } else if (Assigned(c.RoomName) && RoomCapacityExceeded()) {
      return SizeError(" Item's size exceeds room limit.", 5, true);
    }
    return false;
  }
  // From here the size is only partly entered, and the first zero dimension is named. With height
  // and length ruled out, width is the one left.
  if (h == 0) return SizeError(" Height cannot be zero when size is entered.", 5, false);
  if (l == 0) return SizeError(" Length cannot be zero when size is entered.", 7, false);
  return SizeError(" Width cannot be zero when size is entered.", 9, false);
}

bool BoxCapacityExceeded() {
  const TCurrentItem& c = Item();
  const bool same = schema::KeyName(c.BoxName.New) == schema::KeyName(c.BoxName.Old);
  // Boxes are looked up with parent 0, and true makes the box's full flag count.
  return CapacityExceeded('X', 0, c.BoxName.New, same, true, "ERROR: Box not found [176]");
}

bool RoomCapacityExceeded() {
  const TCurrentItem& c = Item();
  // A room counts as the same entry only if its place is unchanged too; moving from Hall in one
  // place to Hall in another is a move, so the old volume must not be deducted.
  const bool same = schema::KeyName(c.RoomName.New) == schema::KeyName(c.RoomName.Old) &&
                    schema::KeyName(c.PlaceName.New) == schema::KeyName(c.PlaceName.Old);
  // The place's number is part of the room's key. False leaves the room's full flag out of the
  // decision, so only the volumes count.
  return CapacityExceeded('R', ListEntryNumber(TListType::Place, c.PlaceName.New), c.RoomName.New,
                          same, false, "ERROR: Room not found [117]");
}

bool ValidateLocationPage() {
  const TCurrentItem& c = Item();
  Item().ItemMessage.clear();
  // Either a place or a box satisfies the requirement. The empty box text means this refusal shows
  // only the message line.
  if (Settings.RequireItemLocation && !Assigned(c.PlaceName) && !Assigned(c.BoxName))
    return Refuse(" Item location is required.", "", 1);
  if (Assigned(c.RoomName) && !Assigned(c.PlaceName))
    return Refuse(" A ROOM entry requires the selection of a place as well.",
                  "Room requires a place.", 1);
  // The order matters: CheckSizeInches rejects negative and oversized fields before
  // ValidateItemSize multiplies them.
  if (CheckSizeInches() || ValidateItemSize()) return false;
  return !CheckOunces();
}

bool ValidateAmountsPage() {
  TCurrentItem& c = Item();
  const bool benefactor = Assigned(c.BenefactorName);
  const bool merchant = Assigned(c.MerchantName);
  const bool buyer = Assigned(c.BuyerName);
  const bool claim = Assigned(c.ClaimName);
  const rtl::Currency zero;
  // A benefactor or an acquired date marks the item as received rather than bought, so either one
  // alone rules out a paid amount.
  if ((benefactor || !c.AcquiredDate.New.empty()) &&
      rowfields::Money(Row(), items::PaidAmount) != zero)
    return Refuse("Paid amount must be zero whenever an acquired date is specified.",
                  "Paid amount is invalid with an acquired date.", 1);
  if (benefactor && c.AcquiredDate.New.empty())
    return Refuse("Please enter the date item was received.", "Acquired date must be entered.", 10);
  if (merchant && c.PurchaseDate.New.empty())
    return Refuse("Please enter the date item was purchased.", "Purchase date must be entered.", 6);
  if (claim && buyer)
    return Refuse(" The BUYER cannot be specified when item is filed on a claim.",
                  "BUYER invalid when item is filed on a claim.", 7);
  if (claim && !c.SoldDate.New.empty())
    return Refuse(" The SOLD DATE cannot be specified when item is filed on a claim.",
                  "SOLD DATE invalid when item is filed on a claim.", 8);
  if (buyer && c.SoldDate.New.empty())
    return Refuse("Please enter the date the item was sold.",
                  "BUYER CANNOT BE SELECTED WITHOUT A SOLD DATE.", 8);
  // At least one of the two dates must exist, since the sold and claim dates are measured against
  // it further down.
  if (c.PurchaseDate.New.empty() && c.AcquiredDate.New.empty())
    return Refuse(
        "Please enter the date the item was purchased from a seller or acquired from a benefactor.",
        "An acquired or purchase date must be entered.", 6);
  if (!c.AcquiredDate.New.empty()) {
    if (!ValidDate(c.AcquiredDate.New))
      return Refuse("Please enter a valid acquired date.", "Date received is invalid.", 10);
    // The rewritten text goes back to CurrentItem at once, ahead of the rules that follow.
    Rewrite(c.AcquiredDate.New);
    if (Settings.BenefactorRequired && !benefactor)
      return Refuse("Please specify the benefactor of the item.",
                    "The BENEFACTOR is required for the item.", 9);
  }
  if (!c.PurchaseDate.New.empty()) {
    if (!ValidDate(c.PurchaseDate.New))
      return Refuse("Please enter a valid purchase date.", "Purchase date is invalid.", 6);
    Rewrite(c.PurchaseDate.New);
    if (Settings.MerchantRequired && !merchant)
      return Refuse("Please specify the merchant who sold the item.",
                    "The MERCHANT is required for the item.", 5);
  }
  if (!c.SoldDate.New.empty()) {
    if (!ValidDate(c.SoldDate.New))
      return Refuse("Sold date entered is not valid.", "The SOLD date is not valild.", 8);
    Rewrite(c.SoldDate.New);
    if (Settings.BuyerRequired && !buyer)
      return Refuse("Please specify the BUYER for the item.", "The BUYER for the item is required.",
                    7);
    if (claim)
      return Refuse("Item is filed on an insurance claim and cannot be sold.",
                    "This item is filed on a claim.", 8, "The SOLD date must be blank.");
    if (c.SoldAmount.New <= zero)
      return Refuse("A sold date requires a selling price/sold amount.",
                    "Please specify a SELLING PRICE/SOLD AMOUNT.", 2);
  }
  // Taken after both dates have passed ValidDate, so an invalid entry cannot empty the reference
  // and silently skip the comparisons below.
  const TReference reference = ReferenceDate();
  // Selling on the reference day itself is allowed; only an earlier day is refused.
  if (reference.Day != 0 && !c.SoldDate.New.empty() && DayOfText(c.SoldDate.New) < reference.Day)
    return Refuse(reference.Purchase
                      ? " Sold date cannot be older than the purchase date."
                      : " Sold date cannot be older than the date the item was acquired.",
                  "The SOLD date is invalid.", 8);
  // A ClaimDate of 0 means there is none to compare. A claim dated on the reference day passes,
  // because only a later reference is refused.
  if (claim && reference.Day != 0 && c.ClaimDate != 0 &&
      reference.Day > static_cast<int32_t>(std::trunc(c.ClaimDate))) {
    const bool acquired = !c.AcquiredDate.New.empty();
    const std::string word = acquired ? "Acquired" : "Purchase";
    const std::string claimDate = DateToUserText(DayFirstOption, true, c.ClaimDate);
    return Refuse(" CLAIM DATE of " + claimDate + " cannot be older than the " + word + " Date.",
                  "Item on CLAIM - Claim Date cannot be older than the " + word + " Date.",
                  acquired ? 10 : 6);
  }
  return true;
}

bool ValidateValuePage() {
  TCurrentItem& c = Item();
  // Without value changes the dates and amounts of this page have no effect here, so they are
  // neither checked nor rewritten.
  if (ValueTypeOf(c.ValueType.New) == TValueType::NoChanges) return true;
  const bool dayFirst = RecordDayFirst();
  // While the editor is open its own dash setting decides the hint, otherwise the general option
  // does. This affects only the format shown in messages, such as dd-mm-yyyy.
  const std::string separator =
      (ItemEditorShown.ItemEditorOpen ? EditorState.EditorDashDates : DashDatesOption) ? "-" : "/";
  const std::string hint = dayFirst ? "dd" + separator + "mm" + separator + "yyyy"
                                    : "mm" + separator + "dd" + separator + "yyyy";
  const bool business = IsBusinessType(ValueTypeOf(c.ValueType.New));
  // These are references, so Rewrite changes the date pair in CurrentItem itself. Business and
  // standard types keep separate pairs, and only the one in use is checked.
  std::string& start = business ? c.BusinessStartDate.New : c.StandardStartDate.New;
  std::string& end = business ? c.BusinessEndDate.New : c.StandardEndDate.New;
  if (start.empty())
    return Refuse("Please enter a valid start date in format: " + hint, "Start date is required.",
                  7);
  if (!ValidDate(start))
    return Refuse("Please enter a valid start date in format: " + hint, "START DATE IS INVALID.",
                  7);
  Rewrite(start);
  if (!end.empty()) {
    if (!ValidDate(end))
      return Refuse(" End Date is invalid. Enter in format: " + hint, "End date is invalid.", 8);
    Rewrite(end);
  }
  // Must stay after the date tests: both validators convert these texts to day numbers without
  // testing them again.
  return business ? ValidateBusinessValueType() : ValidateStandardValueType();
}

bool ValidateStandardValueType() {
  const TCurrentItem& c = Item();
  const TValueType t = ValueTypeOf(c.ValueType.New);
  const bool percentType = ChangesByPercent(t);
  // Decides whether the date must lie in the future. An item whose set-up is untouched keeps a
  // start date that has since passed, while a new value demands a new start. Amounts that the type
  // does not use are ignored, such as the percent for a fixed-amount type.
  const bool changed = Adding() || c.CurrentValue.Changed() || c.ValueType.Changed() ||
                       (!ChangesByFixedAmount(t) && c.PercentChange.Changed()) ||
                       c.UpdateTypeITX.Changed() ||
                       DateTextsDiffer(c.StandardStartDate.Old, c.StandardStartDate.New) ||
                       (ChangesFromBaseValue(t) && c.StandardWorkAmount.Changed()) ||
                       (ChangesByFixedAmount(t) && c.FixedAmount.Changed());
  const int32_t start = DayOfText(c.StandardStartDate.New);
  // Today is refused as well, so tomorrow is the earliest start for a new or changed set-up.
  if (changed && start <= TodayNumber())
    return Refuse(" Start date must be a future date.", "START DATE IS INVALID.", 7);
  const TReference reference = ReferenceDate();
  // This holds even for an unchanged set-up, and the start must fall after the reference day, not
  // on it.
  if (reference.Day != 0 && start <= reference.Day)
    return Refuse(std::string(" Start date must be later than the ") +
                      (reference.Purchase ? "purchase" : "acquisition") + " date of " +
                      reference.Text + ".",
                  "START DATE IS INVALID.", 7);
  if (!c.StandardEndDate.New.empty()) {
    const rtl::TDateTime end = DateOfItemText(c.StandardEndDate.New);
    if (static_cast<int32_t>(end) <= start)
      return Refuse(" End date cannot be the same or older than the start date.",
                    "Depreciation end date is invalid.", 8);
    if (changed && !(end > rtl::Now()))
      return Refuse(" End date must be greater than the today's date.", "End Date is invalid.", 8);
  }
  const double percent = c.PercentChange.New;
  // Written as a negated comparison so that a value that is not a number is refused too; percent
  // <= 0 would let it through.
  if (percentType && !(percent > 0))
    return Refuse("Percentage must be greater than ZERO for type selected.",
                  "PERCENTAGE IS INVALID.", 2);
  // The digits are counted on the number's text form: 12.345 passes, 12.3456 has a fourth decimal
  // and is refused.
  if (percentType && (percent > 999.999 || ExceedsPercentDigits(3, 3, rtl::FloatToStr(percent))))
    return RefuseSame(
        "Percent must be no greater than 999.999 and have no more than 3 decimal digits.", 2);
  const rtl::Currency zero;
  if (ChangesFromBaseValue(t) && c.StandardWorkAmount.New <= zero)
    return Refuse("Base value must be greater than zero for value type selected.",
                  "BASE VALUE CANNOT BE ZERO.", 4);
  // A final value of zero means none was set, so no bound is checked.
  if (c.FinalValue.New != zero) {
    // Relies on the order of TValueType: increasing types up to IncreaseByFixedAmount, decreasing
    // ones from DecreaseByBasePercent. With a current value of 500, an increasing type refuses a
    // final value of 400 and a decreasing one refuses 600. Reordering the enumeration would break
    // both tests.
    if (t <= TValueType::IncreaseByFixedAmount && c.FinalValue.New < c.CurrentValue.New)
      return Refuse("Final Value cannot be less than the item's current value of " +
                        Amount(c.CurrentValue.New) + ".",
                    "FINAL VALUE IS INVALID.", 5);
    if (t >= TValueType::DecreaseByBasePercent && c.FinalValue.New > c.CurrentValue.New)
      return Refuse("Final Value cannot be greater than the item's current value of " +
                        Amount(c.CurrentValue.New) + ".",
                    "FINAL VALUE IS INVALID.", 5);
  }
  if (ChangesByFixedAmount(t) && c.FixedAmount.New == zero)
    return Refuse("Fixed amount must be greater than ZERO for this type.",
                  "FIXED AMOUNT IS INVALID.", 6);
  if (ChangesFromCurrentValue(t) && c.CurrentValue.New <= zero)
    return Refuse("Current value must be greater than zero for value type specified.",
                  "CURRENT VALUE IS INVALID", 1);
  return true;
}

bool ValidateBusinessValueType() {
  const TCurrentItem& c = Item();
  const TValueType t = ValueTypeOf(c.ValueType.New);
  const int32_t start = DayOfText(c.BusinessStartDate.New);
  const TReference reference = ReferenceDate();
  // Unlike the standard types, a business type may start on the reference day itself, and its
  // start need not lie in the future.
  if (reference.Day != 0 && start < reference.Day)
    return Refuse(std::string(" Start date cannot be older than the ") +
                      (reference.Purchase ? "purchase" : "acquisition") + " date of " +
                      reference.Text + ".",
                  "START DATE IS INVALID.", 7);
  if (!c.BusinessEndDate.New.empty() && DayOfText(c.BusinessEndDate.New) <= start)
    return Refuse(" End Date must be newer than the start date.", "END DATE IS INVALID.", 8);
  // The percent and the years are read from the Items20 row, where the page's controls edit them
  // directly.
  const double percent = rowfields::Float(Row(), items::PercentChange);
  if (DeclinesByPercent(t) && !(percent > 0))
    return Refuse("Percentage must be greater than ZERO.",
                  "PERCENTAGE must be greater than zero for value type selected.", 2);
  if (DeclinesByPercent(t) &&
      (percent > 999.999 || ExceedsPercentDigits(3, 3, rtl::FloatToStr(percent))))
    return RefuseSame(
        "Percent must be no greater than 999.999 and have no more than 3 decimal digits.", 2);
  if (rowfields::Int(Row(), items::ChangeInYears) <= 0)
    return Refuse("Change In Years must be greater than zero for value type selected.",
                  "YEARS VALUE IS INVALID.", 3);
  const rtl::Currency zero;
  // The base value is tested only for a new item or a newly chosen type, so an existing set-up is
  // not refused over it.
  if ((Adding() || c.ValueType.Changed()) && c.BaseValue.New <= zero)
    return Refuse("Base value must be greater than zero for value type selected.",
                  "BASE VALUE must be greater than zero for value type selected.", 4);
  if (c.FinalValue.New != zero && c.FinalValue.New > c.BaseValue.New)
    return Refuse("Final Value must be less than the item's current value of " +
                      Amount(c.CurrentValue.New) + ".",
                  "Final value is invalid for value type selected.", 5);
  return true;
}

bool ValidateEstatePage() {
  TCurrentItem& c = Item();
  // A second beneficiary entered alone moves up to the first slot. Name and number move together,
  // and the second slot is emptied, otherwise the sameness check below would find the same person
  // twice.
  if (Assigned(c.Beneficiary2Name) && !Assigned(c.BeneficiaryName)) {
    c.BeneficiaryName.New = c.Beneficiary2Name.New;
    c.Beneficiary.New = c.Beneficiary2.New;
    c.Beneficiary2Name.New = std::string(NoSelectionText);
    c.Beneficiary2.New = 0;
  }
  // Without a borrower the dates mean nothing, so they are cleared instead of refused. This has to
  // come before the date checks, or a leftover date could block the page.
  if (!Assigned(c.BorrowerName)) {
    c.BorrowedDate.New.clear();
    c.ReturnedDate.New.clear();
  }
  if (Assigned(c.BorrowerName) && c.BorrowedDate.New.empty())
    return Refuse(" The borrowed date is required when borrower specified.",
                  "Borrowed date is required.", 2);
  if (!c.BorrowedDate.New.empty()) {
    if (!ValidDate(c.BorrowedDate.New))
      return Refuse(" The date borrowered is invalid.", "The date item was borrowed is invalid.",
                    2);
    Rewrite(c.BorrowedDate.New);
  }
  if (!c.ReturnedDate.New.empty()) {
    if (!ValidDate(c.ReturnedDate.New))
      return Refuse(" Please enter a valid return date.", "Return date is invalid.", 3);
    Rewrite(c.ReturnedDate.New);
  }
  if (!c.ReturnedDate.New.empty() && c.BorrowedDate.New.empty())
    return Refuse(" Return date invalid without borrowed date.", "Borrowed date is required.", 2);
  if (Assigned(c.BeneficiaryName) && Assigned(c.Beneficiary2Name) &&
      schema::KeyName(c.BeneficiaryName.New) == schema::KeyName(c.Beneficiary2Name.New))
    return Refuse(" Beneficiaries cannot be the same.", "Beneficiaries cannot be the same.", 5);
  // Both dates are known to be valid here. Returning the item on the day it was borrowed is
  // accepted.
  if (!c.BorrowedDate.New.empty() && !c.ReturnedDate.New.empty() &&
      DayOfText(c.ReturnedDate.New) < DayOfText(c.BorrowedDate.New))
    return Refuse(" Return date cannot be older than the borrowed date.", "Return date is invalid.",
                  3);
  return true;
}

bool ValidateInsurancePage() {
  TCurrentItem& c = Item();
  const bool claim = Assigned(c.ClaimName);
  if (claim && !c.SoldDate.New.empty())
    return Refuse(" Item has been sold and cannot be filed on a claim.",
                  "A sold item cannot be filed on a claim.", 2);
  // Only a newly chosen policy is looked up, so an item can keep a policy that has expired since
  // it was assigned.
  if (Assigned(c.PolicyName) && c.PolicyName.New != c.PolicyName.Old) {
    const std::string upper = schema::KeyName(c.PolicyName.New);
    if (ListEntryNumber(TListType::Policy, c.PolicyName.New) == 0)
      return Refuse(" Insurance Policy " + upper + " not found.",
                    "INSURANCE POLICY  " + c.PolicyName.New + "  NOT FOUND.", 1);
    // Has to follow the successful look-up above and precede the read of PolicyEnd, which is taken
    // from the current Lists20 entry.
    ShowFoundListEntry();
    const rtl::TDateTime ends = rowfields::Date(*DataMod->Lists20, lists::PolicyEnd);
    // A policy ending today is still accepted; it counts as expired from the next day.
    if (static_cast<int32_t>(std::trunc(ends)) < TodayNumber())
      return Refuse(" Insurance Policy  " + upper + "  has expired.",
                    "INSURANCE POLICY HAS EXPIRED.", 1);
  }
  // The remaining rules concern only an item filed on a claim.
  if (!claim) return true;
  const TReference reference = ReferenceDate();
  if (reference.Day != 0 && static_cast<int32_t>(std::trunc(c.ClaimDate)) < reference.Day) {
    const std::string claimDate = DateToUserText(RecordDayFirst(), DashDatesOption, c.ClaimDate);
    return Refuse(" The claim date of " + claimDate + " is older than the " +
                      (reference.Purchase ? "purchase" : "acquired") + " date " + reference.Text +
                      ".",
                  "Claim not valid for this item.", 2);
  }
  const rtl::Currency zero;
  // The repair flag selects which amount must be filled in: the repair cost when it is set, the
  // replacement value when it is not.
  if (c.ClaimRepair.New && c.RepairCost.New == zero)
    return Refuse(" The repair amount must be greater than zero.", "Repair amount cannot be zero.",
                  6);
  if (!c.ClaimRepair.New && c.ReplacementValue.New == zero)
    return Refuse(" The replacement amount must be greater than zero.",
                  "Replacement amount cannot be zero.", c.ItemErrorField);
  return true;
}

// Leaves ItemMessage and ItemErrorField as the previous validator set them.
bool ValidateDocumentsPage() {
  return true;
}

}  // namespace app
