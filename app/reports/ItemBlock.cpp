/*
 * Gathers the texts, amounts and sizes that an item detail block prints, from either the item's
 * row in Items or its History row after a claim is closed, and adds them to running totals.
 * ItemBlockOf and ClosedItemBlockOf read the row their table stands on, so the caller positions it
 * first; for History, LocateClosedItem does that. ReadSizes derives volume and weight for both.
 * ItemBlockOf leaves the claim amount at zero: the caller can fill it from ItemClaimAmount before
 * AddTo sums the block.
 */
#include "app/reports/ItemBlock.h"

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ReportWork.h"
#include "schema/HistoryFields.h"
#include "schema/ItemsFields.h"
#include "schema/UnitPair.h"

namespace app {

namespace {

namespace it = schema::items;
namespace xh = schema::history;

// The name of a list entry, only for a number above 0.
std::string EntryName(TListType letter, int32_t number) {
  return number > 0 ? ListEntryName(letter, number) : std::string();
}

// One template serves both tables because the two field structs below use the same member names; a
// size added here has to be added to both.
template <class Fields>
void ReadSizes(const zdb::TZDBTable& t, const Fields& f, TItemBlock& block) {
  block.Height = {rowfields::Int(t, f.HeightFeet), rowfields::Int(t, f.HeightInches)};
  block.Length = {rowfields::Int(t, f.LengthFeet), rowfields::Int(t, f.LengthInches)};
  block.Width = {rowfields::Int(t, f.WidthFeet), rowfields::Int(t, f.WidthInches)};
  block.Pounds = rowfields::Int(t, f.Pounds);
  block.Ounces = rowfields::Int(t, f.Ounces);
  // Needs the three sizes read above. 2 ft 0 in by 1 ft 6 in by 1 ft 0 in is 24 x 18 x 12, or 5184
  // cubic inches.
  block.CubicInches = schema::ItemVolume(block.Height.Feet, block.Height.Inches, block.Length.Feet,
                                         block.Length.Inches, block.Width.Feet, block.Width.Inches);
  // 5 pounds 3 ounces give 83.
  block.TotalOunces = schema::ItemOunces(block.Pounds, block.Ounces);
}

// The size and weight fields of the two tables.
struct TItemSizeFields {
  // The members refer to the schema's own fields, so the struct can be made on the spot, as the
  // calls to ReadSizes do.
  const schema::IntField &HeightFeet = it::HeightFeet, &HeightInches = it::HeightInches,
                         &LengthFeet = it::LengthFeet, &LengthInches = it::LengthInches,
                         &WidthFeet = it::WidthFeet, &WidthInches = it::WidthInches,
                         &Pounds = it::Pounds, &Ounces = it::Ounces;
};
struct THistorySizeFields {
  const schema::IntField &HeightFeet = xh::HeightFeet, &HeightInches = xh::HeightInches,
                         &LengthFeet = xh::LengthFeet, &LengthInches = xh::LengthInches,
                         &WidthFeet = xh::WidthFeet, &WidthInches = xh::WidthInches,
                         &Pounds = xh::Pounds, &Ounces = xh::Ounces;
};

}  // namespace

void TItemBlock::AddTo(TTotalsRecord& totals, bool heavy) const {
  ++totals.Count;
  totals.Value = totals.Value + Value;
  totals.Paid = totals.Paid + Paid;
  totals.Replacement = totals.Replacement + Replacement;
  totals.ClaimAmount = totals.ClaimAmount + Claim;
  // Weight and volume are in the block at the light levels too, but their totals are not carried
  // there.
  if (!heavy) return;
  totals.Weight.Add(TotalOunces);
  totals.Volume.Add(CubicInches);
}

TItemBlock ItemBlockOf(const zdb::TZDBTable& items, bool heavy) {
  return ItemBlockOf(items, heavy, ReportUnit.Choices.DayFirst, ReportUnit.Choices.DashDates);
}

TItemBlock ItemBlockOf(const zdb::TZDBTable& items, bool heavy, bool dayFirst, bool dashDates) {
  auto date = [&](rtl::TDateTime d) {
    return d > 0 ? FormatDateByFlags(dayFirst, dashDates, d) : std::string();
  };
  TItemBlock b;
  b.Name = rowfields::Text(items, it::ItemName);
  b.Status = StatusWord(rowfields::Letter(items, it::Status), "Unknown");
  // Cut to 46 bytes; a shorter description is kept whole.
  b.Description = rowfields::Text(items, it::Description).substr(0, 46);
  b.Value = rowfields::Money(items, it::CurrentValue);
  b.Paid = rowfields::Money(items, it::PaidAmount);
  b.Replacement = rowfields::Money(items, it::ReplacementValue);
  b.Box = rowfields::Text(items, it::BoxName);
  b.Place = rowfields::Text(items, it::PlaceName);
  b.Room = rowfields::Text(items, it::RoomName);
  b.Zone = rowfields::Text(items, it::ZoneName);
  // Bought from a merchant, or given by a benefactor.
  const int32_t merchant = rowfields::Int(items, it::Merchant);
  const int32_t benefactor = rowfields::Int(items, it::Benefactor);
  // The merchant is tested first, so an item with both numbers set shows as purchased. With
  // neither, the three Acquired texts stay empty.
  if (merchant >= 1) {
    b.AcquiredDate = date(rowfields::Date(items, it::PurchaseDate));
    b.AcquiredFrom = EntryName(TListType::Entity, merchant);
    b.AcquiredHow = "Purchased";
  } else if (benefactor > 0) {
    b.AcquiredDate = date(rowfields::Date(items, it::AcquiredDate));
    b.AcquiredFrom = EntryName(TListType::Entity, benefactor);
    b.AcquiredHow = "Given To You";
  }
  ReadSizes(items, TItemSizeFields{}, b);
  // The rest needs several list lookups per item, so the light levels stop here, after the sizes.
  if (!heavy) return b;
  b.Category = rowfields::Text(items, it::CategoryName);
  b.ModelNo = rowfields::Text(items, it::ModelNumber);
  b.SerialNo = rowfields::Text(items, it::SerialNumber);
  b.Color = rowfields::Text(items, it::Color);
  b.Condition = EntryName(TListType::Condition, rowfields::Int(items, it::Condition));
  b.Policy = EntryName(TListType::Policy, rowfields::Int(items, it::Policy));
  b.ClaimName = EntryName(TListType::Claim, rowfields::Int(items, it::Claim));
  b.Warranty = EntryName(TListType::Warranty, rowfields::Int(items, it::Warranty));
  b.Beneficiary = EntryName(TListType::Entity, rowfields::Int(items, it::Beneficiary));
  b.Contingent = EntryName(TListType::Entity, rowfields::Int(items, it::Beneficiary2));
  return b;
}

// History keeps the names as texts, so no list is searched, and there is no heavy flag: the block
// is filled in full except for Box, Place, Room and Zone, which stay empty.
TItemBlock ClosedItemBlockOf(const zdb::TZDBTable& history) {
  TItemBlock b;
  b.Name = rowfields::Text(history, xh::ItemName);
  b.Status = "Closed Claim";
  b.Description = rowfields::Text(history, xh::Description).substr(0, 46);
  b.Value = rowfields::Money(history, xh::CurrentValue);
  b.Paid = rowfields::Money(history, xh::PaidAmount);
  b.Replacement = rowfields::Money(history, xh::ReplacementValue);
  const bool repair = rowfields::Flag(history, xh::ClaimRepair);
  // Uses b.Replacement, read just above. With a repair cost of 80 and a replacement of 200, the
  // claim is 80 when the repair flag is set and 200 when it is not.
  b.Claim = repair ? rowfields::Money(history, xh::RepairCost) : b.Replacement;
  b.ClaimType = repair ? "Repair" : "Replace";
  b.ModelNo = rowfields::Text(history, xh::ModelNumber);
  b.SerialNo = rowfields::Text(history, xh::SerialNumber);
  b.Condition = rowfields::Text(history, xh::ConditionName);
  b.Color = rowfields::Text(history, xh::Color);
  b.Category = rowfields::Text(history, xh::CategoryName);
  b.Policy = rowfields::Text(history, xh::PolicyName);
  b.ClaimName = rowfields::Text(history, xh::ClaimName);
  b.Warranty = rowfields::Text(history, xh::WarrantyName);
  b.AcquiredDate = FormatReportDateIfAny(rowfields::Date(history, xh::BoughtDate));
  // One date field serves both origins here; the flag chooses whose name goes with it.
  if (rowfields::Flag(history, xh::HasPurchaseDate)) {
    b.AcquiredFrom = rowfields::Text(history, xh::MerchantName);
    b.AcquiredHow = "Purchased";
  } else {
    b.AcquiredFrom = rowfields::Text(history, xh::BenefactorName);
    b.AcquiredHow = "Given To You";
  }
  b.Beneficiary = rowfields::Text(history, xh::BeneficiaryName);
  b.Contingent = rowfields::Text(history, xh::Beneficiary2Name);
  ReadSizes(history, THistorySizeFields{}, b);
  return b;
}

bool LocateClosedItem(const std::string& claimKey, const std::string& itemKey) {
  zdb::TZDBTable& history = *DataMod->History;
  // The index comes before the search, because the three key values below are matched in the
  // primary index's order.
  TDataMod::OpenOnFirstUse(history, xh::PrimaryIndex);
  return history.LocateKey(
      {std::string(1, static_cast<char>(TListType::Claim)), claimKey, itemKey});
}

rtl::Currency ItemClaimAmount(const zdb::TZDBTable& items) {
  // Tested first, so that a replacement value on an item without a claim does not count as
  // claimed.
  if (rowfields::Int(items, it::Claim) <= 0) return {};
  return rowfields::Flag(items, it::ClaimRepair) ? rowfields::Money(items, it::RepairCost)
                                                 : rowfields::Money(items, it::ReplacementValue);
}

}  // namespace app
