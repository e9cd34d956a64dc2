/*
 * Carries an item between its row in Items20 and the Old/New pairs of CurrentItem. A load fills
 * the Old side from the row and copies it to New; a new item instead gets a cleared row and pairs
 * set from the entry defaults. While the item is edited, numbers, amounts and notes change in the
 * row itself and the rest changes in the New values, so the tests for changes read both places.
 * Storing resolves names to list numbers, writes the New values into the row and reads the row's
 * own fields back into New. Dates travel as texts in the user's order, with an empty text standing
 * for 0.
 */
#include "app/items/ItemRecord.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/ValueTypes.h"
#include "app/items/EditorState.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

namespace {

namespace items = schema::items;
using rowfields::Date;
using rowfields::Flag;
using rowfields::Int;
using rowfields::Money;
using rowfields::Text;

// The pages' data-aware controls edit this same row, so a value read here may be newer than the
// pair in CurrentItem.
zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}

// Only the whole part of the value decides: 0 and a bare time such as 0.5 both give an empty text,
// which DateOfItemText turns back into 0.
std::string DateText(rtl::TDateTime value) {
  if (std::trunc(value) == 0) return {};
  return DateToUserText(RecordDayFirst(), DashDatesOption, value);
}

// The pairs hold NoSelectionText rather than an empty name, and the change tests compare against
// that text.
std::string NameOrNone(const std::string& name) {
  return name.empty() ? std::string(NoSelectionText) : name;
}

// A reference's Old name and number from the entry numbered `number` of the
// letter (NoSelectionText and 0 when there is none).
void LoadReference(TTextPair& name, TIntPair& number, TListType letter, int32_t stored) {
  // A stored number whose entry no longer exists loads as 0 with NoSelectionText, so a name and
  // its number agree after a load even when the row holds a stale number.
  const std::string found = ListEntryName(letter, stored);
  name.Old = NameOrNone(found);
  number.Old = found.empty() ? 0 : stored;
}

void LoadReference(TTextPair& name, TIntPair& number, TListType letter,
                   const schema::IntField& field) {
  LoadReference(name, number, letter, Int(Row(), field));
}

// Every pair of the record, for the copies between Old and New.
template <class F>
void ForEachPair(TCurrentItem& c, F f) {
  // The pairs have different types, so f must be generic. A pair added to the record has to be
  // added here too: LoadCurrentItem fills New only through this list, and a pair left out would
  // keep the New value of the item loaded before.
  f(c.ItemName), f(c.CategoryName), f(c.Category), f(c.Description), f(c.Status);
  f(c.StatusChangeDate), f(c.Hold), f(c.MadeByName), f(c.MadeBy), f(c.ModelNumber);
  f(c.SerialNumber), f(c.Quantity), f(c.ConditionName), f(c.Condition), f(c.Color);
  f(c.PlaceName), f(c.Place), f(c.RoomName), f(c.Room), f(c.ZoneName), f(c.Zone);
  f(c.BoxName), f(c.Box), f(c.HeightFeet), f(c.HeightInches), f(c.LengthFeet);
  f(c.LengthInches), f(c.WidthFeet), f(c.WidthInches), f(c.CubicInches), f(c.Pounds);
  f(c.Ounces), f(c.BenefactorName), f(c.Benefactor), f(c.AcquiredDate), f(c.MerchantName);
  f(c.Merchant), f(c.PurchaseDate), f(c.BuyerName), f(c.Buyer), f(c.SoldDate);
  f(c.CurrentValue), f(c.ValueBeforeEdit), f(c.ReplacementValue), f(c.PaidAmount);
  f(c.SoldAmount), f(c.Notes), f(c.ValueType), f(c.PercentChange), f(c.ChangeInYears);
  f(c.FinalValue), f(c.FixedAmount), f(c.BusinessStartDate), f(c.BusinessEndDate);
  f(c.UpdateTypeSVC), f(c.BaseValue), f(c.StandardStartDate), f(c.StandardEndDate);
  f(c.UpdateTypeITX), f(c.StandardWorkAmount), f(c.DerivedWorkAmount), f(c.NextChangeDate);
  f(c.BorrowerName), f(c.Borrower), f(c.BorrowedDate), f(c.ReturnedDate);
  f(c.BeneficiaryName), f(c.Beneficiary), f(c.Beneficiary2Name), f(c.Beneficiary2);
  f(c.PolicyName), f(c.Policy), f(c.ClaimName), f(c.Claim), f(c.ClaimRepair);
  f(c.RepairCost), f(c.ClaimAmount), f(c.WarrantyName), f(c.Warranty), f(c.Appraisal);
  f(c.CancelledCheck), f(c.CardReceipt), f(c.Statement), f(c.OriginalReceipt);
  f(c.OwnersManual), f(c.Photograph), f(c.Location), f(c.DocumentBoxName);
  f(c.DocumentBox), f(c.OwnerName), f(c.Owner);
}

// Decides whether LoadCurrentItem takes the dates from the row or leaves those already in the
// pairs.
bool InAddMode() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Add;
}

// Works from the row, not the pairs, so the same call gives the Old volume on a load and the New
// one on a store.
int32_t VolumeOf(const zdb::TZDBTable& row) {
  return ItemCubicInches(Int(row, items::HeightFeet), Int(row, items::HeightInches),
                         Int(row, items::LengthFeet), Int(row, items::LengthInches),
                         Int(row, items::WidthFeet), Int(row, items::WidthInches));
}

}  // namespace

// Empty text gives 0, and text that is no valid date in the user's order throws EConvertError.
// Callers that can meet unchecked text must test it first, as CountItemChanges does.
rtl::TDateTime DateOfItemText(std::string_view text) {
  if (text.empty()) return 0;
  const std::string slashes = DashesToSlashes(text);
  if (!IsValidDateText(RecordDayFirst(), slashes))
    throw rtl::EConvertError("'" + std::string(text) + "' is not a valid date");
  // The text in the user's order, read back through a written form of
  // known order: day first with "/" (the check above completed the year).
  const std::string normal = NormalizeDateText(slashes, false, RecordDayFirst());
  // The fixed positions need two-digit parts with one separator between them and take the month
  // first: 03/15/2024 gives month 3 from position 0, day 15 from position 3 and year 2024 from
  // position 6 on.
  const int month = std::stoi(normal.substr(0, 2));
  const int day = std::stoi(normal.substr(3, 2));
  const int year = std::stoi(normal.substr(6));
  return rtl::EncodeDate(year, month, day);
}

// The one table that ties the size and weight pairs to their row fields. Loading, storing and both
// change tests loop over it, so a measure added here is covered by all of them. It has static
// storage, which keeps the returned reference valid.
const std::array<TItemSizeField, 8>& ItemSizeFields() {
  static constexpr std::array<TItemSizeField, 8> kSizes = {{
      {&TCurrentItem::HeightFeet, &items::HeightFeet},
      {&TCurrentItem::HeightInches, &items::HeightInches},
      {&TCurrentItem::LengthFeet, &items::LengthFeet},
      {&TCurrentItem::LengthInches, &items::LengthInches},
      {&TCurrentItem::WidthFeet, &items::WidthFeet},
      {&TCurrentItem::WidthInches, &items::WidthInches},
      {&TCurrentItem::Pounds, &items::Pounds},
      {&TCurrentItem::Ounces, &items::Ounces},
  }};
  return kSizes;
}

// `side` picks the half of each pair to fill: LoadCurrentItem passes Old and StoreItemRecord
// passes New. The first member pointer finds the pair in c, the second the half within it.
void ReadItemSizes(TCurrentItem& c, const zdb::TZDBTable& row, int32_t TIntPair::*side) {
  for (const TItemSizeField& size : ItemSizeFields()) (c.*size.Pair).*side = Int(row, *size.Field);
}

// Fills the Old values from the current row, then copies them all to New in one step at the end.
// Several values depend on ones loaded earlier (the status date on the purchase date, the claim
// amount on the replacement value), so the order of the blocks matters.
void LoadCurrentItem() {
  TCurrentItem& c = CurrentItem;
  const zdb::TZDBTable& row = Row();
  const bool adding = InAddMode();
  c.ItemReloaded = true;
  c.ItemName.Old = Text(row, items::ItemName);
  LoadReference(c.CategoryName, c.Category, TListType::Category, items::Category);
  c.Description.Old = Text(row, items::Description);
  c.Status.Old = Text(row, items::Status);
  const rtl::TDateTime statusDate = Date(row, items::StatusChangeDate);
  // An item that is not Own shows its stored date, and a missing date clears the text. An Own item
  // with a stored date passes both branches, because its text is replaced further down, once the
  // purchase and acquired dates are known.
  if (ItemStatusOf(c.Status.Old) != TItemStatus::Own && std::trunc(statusDate) != 0)
    c.StatusChangeDate.Old = DateText(statusDate);
  else if (std::trunc(statusDate) == 0)
    c.StatusChangeDate.Old.clear();
  LoadReference(c.MadeByName, c.MadeBy, TListType::Entity, items::MadeBy);
  c.ModelNumber.Old = Text(row, items::ModelNumber);
  c.SerialNumber.Old = Text(row, items::SerialNumber);
  c.Quantity.Old = Int(row, items::Quantity);
  c.Color.Old = Text(row, items::Color);
  LoadReference(c.ConditionName, c.Condition, TListType::Condition, items::Condition);
  c.Hold.Old = Flag(row, items::Hold);

  LoadReference(c.PlaceName, c.Place, TListType::Place, items::Place);
  // Rooms are looked up within a place, so LoadReference does not fit: the name needs the row's
  // place number as well as the room's. An unknown room loads as 0 like other references.
  const int32_t room = Int(row, items::Room);
  const std::string roomName = RoomNameOf(Int(row, items::Place), room);
  c.RoomName.Old = NameOrNone(roomName);
  c.Room.Old = roomName.empty() ? 0 : room;
  LoadReference(c.ZoneName, c.Zone, TListType::Zone, items::Zone);
  LoadReference(c.BoxName, c.Box, TListType::Box, items::Box);
  // Tests the number after the lookup, so a box that is gone from the list does not count as
  // assigned.
  c.BoxAssigned = c.Box.Old > 0;

  ReadItemSizes(c, row, &TIntPair::Old);
  c.CubicInches.Old = VolumeOf(row);

  LoadReference(c.BenefactorName, c.Benefactor, TListType::Entity, items::Benefactor);
  LoadReference(c.MerchantName, c.Merchant, TListType::Entity, items::Merchant);
  LoadReference(c.BuyerName, c.Buyer, TListType::Entity, items::Buyer);
  // In add mode the Old dates are left as they are and the copy at the end passes them to New.
  // That keeps a date put there beforehand, such as the purchase date of today from
  // PrepareNewItem, which reading the row would overwrite.
  if (!adding) {
    c.AcquiredDate.Old = DateText(Date(row, items::AcquiredDate));
    c.PurchaseDate.Old = DateText(Date(row, items::PurchaseDate));
    c.SoldDate.Old = DateText(Date(row, items::SoldDate));
  }
  // For an Own item the status date is the purchase date, or the acquired date when there is no
  // purchase date. StoreItemRecord applies the same rule to the row, so keep the two in step.
  if (ItemStatusOf(c.Status.Old) == TItemStatus::Own)
    c.StatusChangeDate.Old = !c.PurchaseDate.Old.empty() ? c.PurchaseDate.Old : c.AcquiredDate.Old;

  c.CurrentValue.Old = Money(row, items::CurrentValue);
  c.ValueBeforeEdit.Old = Money(row, items::ValueBeforeEdit);
  c.ReplacementValue.Old = Money(row, items::ReplacementValue);
  c.PaidAmount.Old = Money(row, items::PaidAmount);
  c.SoldAmount.Old = Money(row, items::SoldAmount);
  c.Notes.Old = Text(row, items::Notes);
  c.ValueType.Old = static_cast<int16_t>(Int(row, items::ValueType));
  c.ChangeInYears.Old = static_cast<int16_t>(Int(row, items::ChangeInYears));
  c.PercentChange.Old = rowfields::Float(row, items::PercentChange);
  c.BaseValue.Old = Money(row, items::BaseValue);
  c.FinalValue.Old = Money(row, items::FinalValue);
  c.FixedAmount.Old = Money(row, items::FixedAmount);
  c.UpdateTypeSVC.Old = static_cast<int16_t>(Int(row, items::UpdateTypeSVC));
  c.UpdateTypeITX.Old = static_cast<int16_t>(Int(row, items::UpdateTypeITX));
  c.StandardWorkAmount.Old = Money(row, items::StandardWorkAmount);
  c.DerivedWorkAmount.Old = Money(row, items::DerivedWorkAmount);
  c.NextChangeDate.Old = Date(row, items::NextChangeDate);
  // The dates of the value types follow the same add mode rule as the acquired, purchase and sold
  // dates.
  if (!adding) {
    c.StandardStartDate.Old = DateText(Date(row, items::StandardStartDate));
    c.StandardEndDate.Old = DateText(Date(row, items::StandardEndDate));
    c.BusinessStartDate.Old = DateText(Date(row, items::BusinessStartDate));
    c.BusinessEndDate.Old = DateText(Date(row, items::BusinessEndDate));
  }

  LoadReference(c.BorrowerName, c.Borrower, TListType::Entity, items::Borrower);
  if (!adding) {
    // Cleared first so that an item without a borrower shows no loan dates, even if its row still
    // holds some.
    c.BorrowedDate.Old.clear();
    c.ReturnedDate.Old.clear();
    if (c.Borrower.Old > 0) {
      c.BorrowedDate.Old = DateText(Date(row, items::BorrowedDate));
      c.ReturnedDate.Old = DateText(Date(row, items::ReturnedDate));
    }
  }

  LoadReference(c.BeneficiaryName, c.Beneficiary, TListType::Entity, items::Beneficiary);
  LoadReference(c.Beneficiary2Name, c.Beneficiary2, TListType::Entity, items::Beneficiary2);
  LoadReference(c.PolicyName, c.Policy, TListType::Policy, items::Policy);
  LoadReference(c.ClaimName, c.Claim, TListType::Claim, items::Claim);
  if (c.Claim.Old > 0) {
    // ShowFoundListEntry takes no number and relies on the claim lookup just above, so no other
    // list lookup may come between them. Only then are the date and status read from Lists20.
    ShowFoundListEntry();
    const zdb::TZDBTable& claim = *DataMod->Lists20;
    c.ClaimDate = Date(claim, schema::lists::ClaimEventDate);
    c.ClaimStatus = std::string(1, rowfields::Letter(claim, schema::lists::Status));
  } else {
    c.ClaimDate = 0;
    c.ClaimStatus.clear();
  }
  c.ClaimRepair.Old = Flag(row, items::ClaimRepair);
  c.RepairCost.Old = Money(row, items::RepairCost);
  // The claim amount is worked out, not read from the row. It needs the claim, repair flag, repair
  // cost and replacement value, all loaded by now.
  c.ClaimAmount.Old =
      ItemClaimAmount(c.Claim.Old, c.ClaimRepair.Old, c.RepairCost.Old, c.ReplacementValue.Old);

  LoadReference(c.WarrantyName, c.Warranty, TListType::Warranty, items::Warranty);
  c.Appraisal.Old = Flag(row, items::Appraisal);
  c.CancelledCheck.Old = Flag(row, items::CancelledCheck);
  c.CardReceipt.Old = Flag(row, items::CardReceipt);
  c.Statement.Old = Flag(row, items::Statement);
  c.OriginalReceipt.Old = Flag(row, items::OriginalReceipt);
  c.OwnersManual.Old = Flag(row, items::OwnersManual);
  c.Photograph.Old = Flag(row, items::Photograph);
  c.Location.Old = Text(row, items::Location);
  LoadReference(c.DocumentBoxName, c.DocumentBox, TListType::Box, items::DocumentBox);
  LoadReference(c.OwnerName, c.Owner, TListType::Entity, items::Owner);

  // Must follow the last Old value set above: after it the two sides are equal, and a pair reports
  // a change only once its New value is edited.
  ForEachPair(c, [](auto& pair) { pair.New = pair.Old; });
  EditorState.EnteredCurrentValue = c.CurrentValue.New;
  EditorState.ValueCalcCurrentValue = c.CurrentValue.New;
  EditorState.StatusWordPending = true;
}

// Clears the fields from `first` to `last` by their schema index. The first call for a range
// clears them singly and keeps the resulting values; later calls put those back in one step, as
// long as the table accepts them. The function sets fields only and does not post the row.
void ClearItemFields(zdb::TZDBTable& row, const schema::FieldSpec& first,
                     const schema::FieldSpec& last) {
  // A range's cleared values are the same in every record: set field by
  // field once in each open of the table, then in one step. A BLOB field is
  // no part of them: it is cleared on its own.
  struct TCleared {
    // First and Last are schema indexes and identify the range; they are not the field numbers
    // that TakeFieldValues is given.
    int First = 0, Last = 0;
    zdb::TZDBDataSet::TFieldValues Values;
    std::vector<db::TField*> Blobs;
  };
  // Static, so the kept values outlast the call. There is one entry for each pair of first and
  // last field that could be taken.
  static std::vector<TCleared> ranges;
  auto kept = std::find_if(ranges.begin(), ranges.end(), [&](const TCleared& r) {
    return r.First == first.Index && r.Last == last.Index;
  });
  // The kept values are used only if they were really taken and the row accepts them. Otherwise
  // control falls through to the slow path, which clears the fields again and renews the entry.
  if (kept != ranges.end() && kept->Values.Opening != 0 && row.PutFieldValues(kept->Values)) {
    // The kept values leave out the BLOBs, so without this loop the notes of the earlier record
    // would remain in the row.
    for (db::TField* blob : kept->Blobs) rowfields::ClearToEmpty(blob);
    return;
  }
  TCleared cleared{first.Index, last.Index, {}, {}};
  int32_t firstNo = 0, lastNo = 0;
  // The bound on FieldCount stops the loop at the table's last field when the table has fewer
  // fields than the schema.
  for (int i = first.Index; i <= last.Index && i < row.FieldCount(); ++i) {
    db::TField* field = rowfields::Field(row, schema::kItemsTable.Fields[static_cast<size_t>(i)]);
    rowfields::ClearToEmpty(field);
    if (field->IsBlob()) cleared.Blobs.push_back(field);
    // The field numbers of both ends are noted for the order check and for TakeFieldValues, which
    // works with field numbers instead of schema indexes.
    if (i == first.Index) firstNo = field->FieldNo();
    lastNo = field->FieldNo();
  }
  // Only fields in their stored order, as set here, are taken.
  if (lastNo - firstNo != std::min<int>(last.Index, row.FieldCount() - 1) - first.Index) return;
  // Reached only if the field numbers span as far as the indexes: indexes 4 to 10 need numbers 6
  // apart. Otherwise the function has already returned with the fields cleared but nothing kept,
  // and the next call clears them singly again.
  cleared.Values = row.TakeFieldValues(firstNo, lastNo);
  // An outdated entry is overwritten in place, so reopening the table does not make the list grow.
  if (kept != ranges.end())
    *kept = std::move(cleared);
  else
    ranges.push_back(std::move(cleared));
}

void ClearItems20Record() {
  zdb::TZDBTable& row = Row();
  // The clearing has to come first, since its range begins with Bookset and would wipe the -1 set
  // next. NewItemHasData counts on the quantity of 1 set below as the untouched state.
  ClearItemFields(row, items::Bookset, items::Notes);
  rowfields::SetInt(row, items::Bookset, -1);
  rowfields::SetInt(row, items::Book, -1);
  rowfields::SetInt(row, items::AddedInBook, -1);
  rowfields::SetInt(row, items::Quantity, 1);
  rowfields::SetInt(row, items::YearEndMonth, 12);
}

// Sets up the row and the pairs for an empty new item. Values written with `both` get equal Old
// and New sides, and NewItemHasData later takes the Old side as the untouched state for defaults,
// dates and notes.
void PrepareNewItem() {
  TCurrentItem& c = CurrentItem;
  ClearItems20Record();
  c.ClaimStatus.clear();
  const std::string today = DateToUserText(RecordDayFirst(), DashDatesOption, rtl::Date());
  auto both = [](auto& pair, auto value) { pair.Old = pair.New = value; };
  const std::string none(NoSelectionText);

  c.ItemName.New.clear();
  c.Description.New.clear();
  c.Status.New = ToText(TItemStatus::Own);
  c.StatusChangeDate.New = today;
  c.MadeByName.New = c.ConditionName.New = c.ZoneName.New = none;
  c.MadeBy.New = c.Condition.New = c.Zone.New = 0;
  c.ModelNumber.New.clear();
  c.SerialNumber.New.clear();
  c.Color.New.clear();
  c.Quantity.New = 1;
  c.Hold.New = false;
  // The New category is not reset: a new item starts in the category chosen last, and copying it
  // to Old means that it does not count as a change.
  c.CategoryName.Old = c.CategoryName.New;
  c.Category.Old = c.Category.New;

  const TEntryDefaults& d = Settings.EntryDefaults;
  auto reference = [&](TTextPair& name, TIntPair& number, bool use, TListType letter,
                       int32_t entry) {
    // A default that is switched off, or whose entry is gone from the list, ends as
    // NoSelectionText and 0. If place 7 is the default but has been deleted, the item starts
    // without a place instead of with number 7.
    const std::string found = use ? ListEntryName(letter, entry) : std::string();
    both(name, NameOrNone(found));
    both(number, found.empty() ? 0 : entry);
  };
  reference(c.PlaceName, c.Place, d.UsePlace, TListType::Place, d.Place);
  {
    // The default room is looked up within the default place, since a room number alone does not
    // name a room.
    const std::string room = d.UseRoom ? RoomNameOf(d.Place, d.Room) : std::string();
    both(c.RoomName, NameOrNone(room));
    both(c.Room, room.empty() ? 0 : d.Room);
  }
  reference(c.BoxName, c.Box, d.UseBox, TListType::Box, d.Box);
  reference(c.BeneficiaryName, c.Beneficiary, d.UseBeneficiary, TListType::Entity, d.Beneficiary);
  reference(c.Beneficiary2Name, c.Beneficiary2, d.UseContingentBeneficiary, TListType::Entity,
            d.ContingentBeneficiary);
  reference(c.PolicyName, c.Policy, d.UsePolicy, TListType::Policy, d.Policy);
  reference(c.WarrantyName, c.Warranty, d.UseWarranty, TListType::Warranty, d.Warranty);
  reference(c.OwnerName, c.Owner, d.UseOwner, TListType::Entity, d.Owner);
  c.BoxAssigned = d.UseBox;

  c.CreatedAt = rtl::Date();
  c.LastChangedAt = c.CreatedAt;
  for (TTextPair* name : {&c.BenefactorName, &c.MerchantName, &c.BuyerName, &c.BorrowerName})
    name->New = none;
  for (TIntPair* number : {&c.Benefactor, &c.Merchant, &c.Buyer, &c.Borrower}) number->New = 0;

  // Acquired and purchase dates still in the New values carry over to the next item, both of them
  // if either is filled. Only when both are empty does the purchase date become today. Either way
  // Old equals New, so the dates do not count as entered data.
  if (!c.AcquiredDate.New.empty() || !c.PurchaseDate.New.empty()) {
    c.AcquiredDate.Old = c.AcquiredDate.New;
    c.PurchaseDate.Old = c.PurchaseDate.New;
  } else {
    both(c.PurchaseDate, today);
    both(c.AcquiredDate, std::string());
  }

  both(c.SoldDate, std::string());
  // Both sides are emptied because the change tests compare the row's notes with Notes.Old, not
  // with an empty text.
  both(c.Notes, std::string());
  c.ValueType.New = ToNumber(TValueType::NoChanges);
  c.PercentChange.New = 0;
  c.UpdateTypeSVC.New = 0;
  c.UpdateTypeITX.New = 1;
  c.ChangeInYears.New = 0;
  for (TMoneyPair* amount :
       {&c.BaseValue, &c.StandardWorkAmount, &c.DerivedWorkAmount, &c.FinalValue, &c.FixedAmount})
    amount->New = {};
  c.NextChangeDate.New = 0;
  for (TTextPair* date : {&c.StandardStartDate, &c.StandardEndDate, &c.BusinessStartDate,
                          &c.BusinessEndDate, &c.BorrowedDate, &c.ReturnedDate})
    date->New.clear();

  c.ClaimName.New = none;
  c.Claim.New = 0;
  c.ClaimRepair.New = false;
  c.RepairCost.New = {};
  for (TFlagPair* document : {&c.Appraisal, &c.CancelledCheck, &c.CardReceipt, &c.Statement,
                              &c.OriginalReceipt, &c.OwnersManual, &c.Photograph})
    document->New = false;
  c.Location.New.clear();
  c.DocumentBoxName.New = none;
  c.DocumentBox.New = 0;
  EditorState.EnteredCurrentValue = {};
  EditorState.ValueCalcCurrentValue = {};
}

// Tells whether anything was entered since PrepareNewItem. Values behind data-aware controls are
// read from the row and the others from the New values. A category, a status or a hold on its own
// does not count.
bool NewItemHasData() {
  const TCurrentItem& c = CurrentItem;
  const zdb::TZDBTable& row = Row();
  for (const TTextPair* text :
       {&c.ItemName, &c.Description, &c.ModelNumber, &c.SerialNumber, &c.Color, &c.Location})
    if (!text->New.empty()) return true;
  for (const TTextPair* name :
       {&c.MadeByName, &c.ConditionName, &c.ZoneName, &c.BenefactorName, &c.MerchantName,
        &c.BuyerName, &c.BorrowerName, &c.ClaimName, &c.DocumentBoxName})
    if (name->New != NoSelectionText) return true;
  // The untouched quantity is 1, as ClearItems20Record sets it, so 0 counts as entered data.
  if (Int(row, items::Quantity) != 1) return true;
  for (const TItemSizeField& size : ItemSizeFields())
    if (Int(row, *size.Field) != 0) return true;
  for (const schema::MoneyField* field :
       {&items::CurrentValue, &items::PaidAmount, &items::ReplacementValue, &items::SoldAmount,
        &items::BaseValue, &items::FinalValue, &items::FixedAmount})
    if (Money(row, *field) != rtl::Currency{}) return true;
  if (rowfields::Float(row, items::PercentChange) != 0) return true;
  if (Int(row, items::ChangeInYears) != 0) return true;
  if (Text(row, items::Notes) != c.Notes.Old) return true;
  // Compared as texts with the Old side, so dates carried over or set to today by PrepareNewItem
  // are not taken for input.
  for (const TTextPair* date :
       {&c.AcquiredDate, &c.PurchaseDate, &c.SoldDate, &c.BorrowedDate, &c.ReturnedDate})
    if (date->New != date->Old) return true;
  if (ValueTypeOf(c.ValueType.New) != TValueType::NoChanges) return true;
  for (const TFlagPair* document : {&c.Appraisal, &c.CancelledCheck, &c.CardReceipt, &c.Statement,
                                    &c.OriginalReceipt, &c.OwnersManual, &c.Photograph})
    if (document->New) return true;
  const TEntryDefaults& d = Settings.EntryDefaults;
  // These names may start with an entry default. With the default in use, the name is compared
  // with Old, which holds what was really preset; without it, any selection counts. Removing a
  // preset owner therefore counts as data.
  const std::pair<const TTextPair*, bool> defaulted[] = {
      {&c.BeneficiaryName, d.UseBeneficiary},
      {&c.Beneficiary2Name, d.UseContingentBeneficiary},
      {&c.BoxName, d.UseBox},
      {&c.PolicyName, d.UsePolicy},
      {&c.OwnerName, d.UseOwner},
      {&c.PlaceName, d.UsePlace},
      {&c.RoomName, d.UseRoom},
      {&c.WarrantyName, d.UseWarranty}};
  for (const auto& [name, used] : defaulted)
    if (used ? name->New != name->Old : name->New != NoSelectionText) return true;
  return false;
}

// An empty text differs from any text that is not empty. Two filled texts are compared as dates,
// so 01/05/2024 and 01-05-2024 are the same. A filled text that is no date throws if the other is
// filled too.
bool DateTextsDiffer(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a != b;
  return DateOfItemText(a) != DateOfItemText(b);
}

// Despite its name it returns no count but the number of the first group that differs, 1 to 13, or
// 0 for no change. If both the serial number (group 1) and the notes (group 6) changed, the result
// is 1. Inserting or moving a group renumbers those after it.
int16_t CountItemChanges() {
  const TCurrentItem& c = CurrentItem;
  const zdb::TZDBTable& row = Row();
  int16_t step = 0;
  // True as soon as one of the pairs has different Old and New values.
  auto changed = [](const auto&... pairs) { return (pairs.Changed() || ...); };
  // The date rule: when either text is not empty, a text that is no date
  // or two different dates count.
  auto dateChanged = [](const TTextPair& date) {
    // Two empty texts are equal. If just one is empty the result is true on either path below. The
    // validity test comes first because DateTextsDiffer would throw on a text that is no date.
    if (date.Old.empty() && date.New.empty()) return false;
    const bool dayFirst = RecordDayFirst();
    if (!IsValidDateText(dayFirst, DashesToSlashes(date.Old)) ||
        !IsValidDateText(dayFirst, DashesToSlashes(date.New)))
      return true;
    return DateTextsDiffer(date.Old, date.New);
  };
  ++step;
  if (changed(c.ItemName, c.CategoryName, c.Category, c.Description, c.MadeByName, c.MadeBy,
              c.ModelNumber, c.SerialNumber))
    return step;
  ++step;
  // The quantity, like the sizes, amounts and notes below, is edited in the row and reaches its
  // New value only when stored, so the row is compared with Old here.
  if (Int(row, items::Quantity) != c.Quantity.Old ||
      changed(c.Color, c.ConditionName, c.Hold, c.PlaceName, c.RoomName, c.ZoneName, c.BoxName))
    return step;
  ++step;
  for (const TItemSizeField& size : ItemSizeFields())
    if (Int(row, *size.Field) != (c.*size.Pair).Old) return step;
  ++step;
  if (changed(c.BenefactorName, c.MerchantName, c.BuyerName)) return step;
  ++step;
  if (Money(row, items::CurrentValue) != c.CurrentValue.Old ||
      Money(row, items::PaidAmount) != c.PaidAmount.Old ||
      Money(row, items::ReplacementValue) != c.ReplacementValue.Old ||
      Money(row, items::SoldAmount) != c.SoldAmount.Old)
    return step;
  ++step;
  if (Text(row, items::Notes) != c.Notes.Old) return step;
  ++step;
  if (changed(c.ValueType, c.PercentChange, c.UpdateTypeSVC, c.UpdateTypeITX, c.ChangeInYears,
              c.FinalValue, c.FixedAmount))
    return step;
  ++step;
  if (changed(c.BorrowerName, c.BeneficiaryName, c.Beneficiary2Name, c.WarrantyName, c.PolicyName,
              c.ClaimName, c.ClaimRepair, c.RepairCost, c.ClaimAmount))
    return step;
  ++step;
  if (changed(c.Appraisal, c.CancelledCheck, c.CardReceipt, c.Statement, c.OriginalReceipt,
              c.OwnersManual, c.Photograph, c.Location, c.DocumentBoxName, c.OwnerName))
    return step;
  ++step;
  // The type was compared in group 7, so it is unchanged at this point and New decides alone.
  // Dates that belong to another value type are not looked at.
  if (IsBusinessType(ValueTypeOf(c.ValueType.New))) {
    // A base value going from 0 to the item's current value is no change. With a current value of
    // 500, a base from 0 to 500 is passed over, while 0 to 450 or 400 to 500 counts.
    const bool baseChanged = c.BaseValue.Changed() && !(c.BaseValue.Old == rtl::Currency{} &&
                                                        c.BaseValue.New == c.CurrentValue.New);
    if (baseChanged || dateChanged(c.BusinessStartDate) || dateChanged(c.BusinessEndDate))
      return step;
  }
  ++step;
  if (IsStandardType(ValueTypeOf(c.ValueType.New)) &&
      (dateChanged(c.StandardStartDate) || dateChanged(c.StandardEndDate)))
    return step;
  ++step;
  for (const TTextPair* date :
       {&c.AcquiredDate, &c.PurchaseDate, &c.SoldDate, &c.BorrowedDate, &c.ReturnedDate})
    if (dateChanged(*date)) return step;
  ++step;
  // A change to Delete yields 0 when no earlier group differs, and it returns before the status
  // date is looked at. Any other new status gives 13.
  if (c.Status.Changed()) return ItemStatusOf(c.Status.New) == TItemStatus::Delete ? 0 : step;
  if (c.StatusChangeDate.Changed()) return step;
  return 0;
}

// Writes the New values into the row without posting it, and brings the numbers and the row-edited
// values in CurrentItem up to date. The date texts must be valid beforehand: a bad one throws
// midway and leaves the row partly filled.
void StoreItemRecord(zdb::TZDBTable& row) {
  TCurrentItem& c = CurrentItem;
  using rowfields::SetDate;
  using rowfields::SetFlag;
  using rowfields::SetInt;
  using rowfields::SetMoney;
  using rowfields::SetText;
  // An empty text is stored as date 0.
  auto setDate = [&](const schema::DateField& field, const std::string& text) {
    SetDate(row, field, DateOfItemText(text));
  };
  // A reference: its number by name into the row and the New number.
  auto reference = [&](const schema::IntField& field, TIntPair& number, TListType letter,
                       const TTextPair& name) {
    // The name decides and the number follows from it: whatever New number was there before is
    // replaced by the one the list gives for the name.
    number.New = ListEntryNumber(letter, name.New);
    SetInt(row, field, number.New);
    return number.New;
  };

  SetText(row, items::UpperName, schema::KeyName(c.ItemName.New));
  SetText(row, items::ItemName, c.ItemName.New);
  SetText(row, items::Description, c.Description.New);
  SetText(row, items::Status, c.Status.New);

  // The status word: "CLAIM" on a claim, else the status's.
  static constexpr const char* kWords[] = {"",     "",     "GIFT",   "LOST",  "RECYCLE",
                                           "SELL", "SOLD", "STOLEN", "TRASH", "DELETE"};
  std::string word;
  // The claim is looked up by name because Claim.New gets its number only further down. A claim
  // takes precedence, so a sold item with a claim has the word CLAIM.
  if (ListEntryNumber(TListType::Claim, c.ClaimName.New) > 0) {
    word = "CLAIM";
  } else if (c.Status.New.size() == 1 && c.Status.New[0] >= '1' && c.Status.New[0] <= '9') {
    // The status digit is the index: '2' gives GIFT, '6' gives SOLD, and '1' gives an empty word.
    // The test above keeps the index within 1 to 9; a status of any other form leaves the word
    // empty.
    word = kWords[c.Status.New[0] - '0'];
  }
  SetText(row, items::StatusWord, word);
  c.StatusChangeDate.New = DashesToSlashes(c.StatusChangeDate.New);
  setDate(items::StatusChangeDate, c.StatusChangeDate.New);

  const int32_t category =
      reference(items::Category, c.Category, TListType::Category, c.CategoryName);
  SetText(row, items::CategoryName,
          category >= 1 ? ListEntryName(TListType::Category, category) : "");

  // The location; an item in a box stands where its box stands.
  SetText(row, items::BoxName, "");
  // All four names are blanked first, so that the branches below need to write only those that
  // apply and no name from an earlier location stays behind.
  SetText(row, items::ZoneName, "");
  SetText(row, items::RoomName, "");
  SetText(row, items::PlaceName, "");
  // The box decides between the branches: without one the item's own zone, place and room are
  // stored, with one they are replaced by those of the box, whatever was chosen on the page.
  const int32_t box = reference(items::Box, c.Box, TListType::Box, c.BoxName);
  if (box < 1) {
    const int32_t zone = reference(items::Zone, c.Zone, TListType::Zone, c.ZoneName);
    if (zone > 0) SetText(row, items::ZoneName, c.ZoneName.New);
    const int32_t place = reference(items::Place, c.Place, TListType::Place, c.PlaceName);
    if (place > 0) SetText(row, items::PlaceName, c.PlaceName.New);
    // Needs the place number just resolved, because the room's name is searched within that place.
    c.Room.New = RoomNumberOf(place, c.RoomName.New);
    SetInt(row, items::Room, c.Room.New);
    if (c.Room.New > 0) SetText(row, items::RoomName, c.RoomName.New);
  } else {
    SetText(row, items::BoxName, c.BoxName.New);
    // Relies on the box lookup above being the last one made. The three numbers are taken from the
    // entry before the name lookups that follow, so that those cannot disturb the reading.
    ShowFoundListEntry();
    const zdb::TZDBTable& entry = *DataMod->Lists20;
    c.Place.New = Int(entry, schema::lists::BoxPlace);
    c.Room.New = Int(entry, schema::lists::BoxRoom);
    c.Zone.New = Int(entry, schema::lists::BoxZone);
    SetInt(row, items::Place, c.Place.New);
    SetInt(row, items::Room, c.Room.New);
    SetInt(row, items::Zone, c.Zone.New);
    // CurrentItem gets NoSelectionText for a missing name, while the row gets an empty text. That
    // is why the row's names are written separately, by their numbers.
    c.PlaceName.New = NameOrNone(ListEntryName(TListType::Place, c.Place.New));
    c.RoomName.New = NameOrNone(RoomNameOf(c.Place.New, c.Room.New));
    c.ZoneName.New = NameOrNone(ListEntryName(TListType::Zone, c.Zone.New));
    SetText(row, items::PlaceName, c.Place.New > 0 ? c.PlaceName.New : "");
    SetText(row, items::RoomName, c.Room.New > 0 ? c.RoomName.New : "");
    SetText(row, items::ZoneName, c.Zone.New > 0 ? c.ZoneName.New : "");
  }

  // The data-aware fields into the New values.
  ReadItemSizes(c, row, &TIntPair::New);
  c.CubicInches.New = VolumeOf(row);
  // For these fields the row is the source and New follows it; the other direction would undo what
  // was typed in the controls.
  c.Quantity.New = Int(row, items::Quantity);
  c.CurrentValue.New = Money(row, items::CurrentValue);
  c.ValueBeforeEdit.New = Money(row, items::ValueBeforeEdit);
  c.PaidAmount.New = Money(row, items::PaidAmount);
  c.ReplacementValue.New = Money(row, items::ReplacementValue);
  c.SoldAmount.New = Money(row, items::SoldAmount);
  c.Notes.New = Text(row, items::Notes);

  setDate(items::AcquiredDate, c.AcquiredDate.New);
  setDate(items::PurchaseDate, c.PurchaseDate.New);
  // Replaces the status date stored above for an Own item. It reads the purchase or acquired date
  // back from the row, so both must have been set just before.
  if (ItemStatusOf(c.Status.New) == TItemStatus::Own)
    SetDate(row, items::StatusChangeDate,
            Date(row, c.PurchaseDate.New.empty() ? items::AcquiredDate : items::PurchaseDate));

  reference(items::Benefactor, c.Benefactor, TListType::Entity, c.BenefactorName);
  reference(items::Merchant, c.Merchant, TListType::Entity, c.MerchantName);
  reference(items::Buyer, c.Buyer, TListType::Entity, c.BuyerName);
  reference(items::Beneficiary, c.Beneficiary, TListType::Entity, c.BeneficiaryName);
  reference(items::Beneficiary2, c.Beneficiary2, TListType::Entity, c.Beneficiary2Name);
  reference(items::Owner, c.Owner, TListType::Entity, c.OwnerName);
  reference(items::Borrower, c.Borrower, TListType::Entity, c.BorrowerName);
  reference(items::MadeBy, c.MadeBy, TListType::Entity, c.MadeByName);
  reference(items::Policy, c.Policy, TListType::Policy, c.PolicyName);
  // Sets Claim.New, which the claim amount further down depends on.
  reference(items::Claim, c.Claim, TListType::Claim, c.ClaimName);
  reference(items::Warranty, c.Warranty, TListType::Warranty, c.WarrantyName);
  reference(items::Condition, c.Condition, TListType::Condition, c.ConditionName);
  reference(items::DocumentBox, c.DocumentBox, TListType::Box, c.DocumentBoxName);
  SetText(row, items::ModelNumber, c.ModelNumber.New);
  SetText(row, items::SerialNumber, c.SerialNumber.New);
  SetText(row, items::Color, c.Color.New);
  SetText(row, items::Location, c.Location.New);
  SetFlag(row, items::Appraisal, c.Appraisal.New);
  SetFlag(row, items::CancelledCheck, c.CancelledCheck.New);
  SetFlag(row, items::CardReceipt, c.CardReceipt.New);
  SetFlag(row, items::Statement, c.Statement.New);
  SetFlag(row, items::OriginalReceipt, c.OriginalReceipt.New);
  SetFlag(row, items::OwnersManual, c.OwnersManual.New);
  SetFlag(row, items::Photograph, c.Photograph.New);
  SetFlag(row, items::ClaimRepair, c.ClaimRepair.New);
  SetMoney(row, items::RepairCost, c.RepairCost.New);
  // Kept in CurrentItem only; the row gets no claim amount, and LoadCurrentItem works it out
  // again. It needs the claim number and replacement value already brought up to date above.
  c.ClaimAmount.New =
      ItemClaimAmount(c.Claim.New, c.ClaimRepair.New, c.RepairCost.New, c.ReplacementValue.New);
  setDate(items::SoldDate, c.SoldDate.New);
  setDate(items::BorrowedDate, c.BorrowedDate.New);
  setDate(items::ReturnedDate, c.ReturnedDate.New);
  SetFlag(row, items::Hold, c.Hold.New);

  // The value type.
  setDate(items::StandardStartDate, c.StandardStartDate.New);
  setDate(items::StandardEndDate, c.StandardEndDate.New);
  setDate(items::BusinessStartDate, c.BusinessStartDate.New);
  setDate(items::BusinessEndDate, c.BusinessEndDate.New);
  rowfields::SetFloat(row, items::PercentChange, c.PercentChange.New);
  SetMoney(row, items::BaseValue, c.BaseValue.New);
  SetInt(row, items::ChangeInYears, c.ChangeInYears.New);
  SetInt(row, items::ValueType, c.ValueType.New);
  SetMoney(row, items::FinalValue, c.FinalValue.New);
  SetMoney(row, items::FixedAmount, c.FixedAmount.New);
  SetInt(row, items::UpdateTypeSVC, c.UpdateTypeSVC.New);
  SetInt(row, items::UpdateTypeITX, c.UpdateTypeITX.New);
  SetMoney(row, items::StandardWorkAmount, c.StandardWorkAmount.New);
  SetMoney(row, items::DerivedWorkAmount, c.DerivedWorkAmount.New);
}

}  // namespace app
