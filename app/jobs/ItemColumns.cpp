/*
 * Defines the item file as a table: one row per column, tying its header to a stored field and to
 * the member of TCurrentItem that takes the value. The small helpers fill in the kind and the two
 * switches, so that a row shows only what differs. The order of the rows is the order of the
 * columns in the exported file, and a column's index here is what the import matches refer to. The
 * status words with their codes stand in a second table, which StatusWordOf searches.
 */
#include "app/jobs/ItemColumns.h"

#include "schema/ItemsFields.h"

namespace app {

namespace {

namespace it = schema::items;
using K = TItemColumnKind;
using C = TCurrentItem;
constexpr TListType kNone = TListType::None;

// The address of field is kept, so field must be a constant that lives as long as the table.
// ItemExport.cpp also compares these addresses to find the place, room, zone and box columns.
TItemColumn Text(const char* header, const schema::FieldSpec& field, TTextPair C::*pair) {
  return {header, K::Text, &field, kNone, pair};
}
// Dates go into a TTextPair, since the item being added holds them as text.
TItemColumn Date(const char* header, const schema::FieldSpec& field, TTextPair C::*pair) {
  return {header, K::Date, &field, kNone, pair};
}
TItemColumn Flag(const char* header, const schema::FieldSpec& field, TFlagPair C::*pair) {
  return {header, K::Flag, &field, kNone, pair};
}
// A template because whole numbers are held in a TIntPair or a TShortPair; the type of the member
// passed picks the alternative of TItemTarget, and one not listed there does not compile.
template <class Pair>
TItemColumn Number(const char* header, const schema::FieldSpec& field, Pair C::*pair) {
  return {header, K::Number, &field, kNone, pair, true};
}
TItemColumn Money(const char* header, const schema::FieldSpec& field, TMoneyPair C::*pair) {
  return {header, K::Money, &field, kNone, pair, true};
}
TItemColumn Entry(const char* header, const schema::FieldSpec& field, TListType letter,
                  TTextPair C::*name) {
  // The field holds the entry's number while the target takes its name. The last two values are
  // OnRecord and EmptyKeepsDefault, so a blank cell keeps the new item's default entry.
  return {header, K::Entry, &field, letter, name, false, true};
}

}  // namespace

// The table is built on the first call and lives to the end of the program, so callers may hold
// references into it. A header is more than a caption: ImportMatches.cpp stores it and finds the
// column by it, so renaming one loses the matches kept under the old name.
const std::vector<TItemColumn>& ItemColumns() {
  // Book and Pictures have neither field nor target, so code that follows Field must test it for
  // null. Status Date is spelled out instead of using Date because it also needs
  // EmptyKeepsDefault, and Notes instead of using Text because it needs OnRecord.
  static const std::vector<TItemColumn> columns = {
      {"Book", K::Book, nullptr, kNone, {}},
      Text("Item", it::ItemName, &C::ItemName),
      Text("Description", it::Description, &C::Description),
      Entry("Category", it::Category, TListType::Category, &C::CategoryName),
      Entry("Place", it::Place, TListType::Place, &C::PlaceName),
      Entry("Room", it::Room, TListType::Room, &C::RoomName),
      Entry("Zone", it::Zone, TListType::Zone, &C::ZoneName),
      Entry("Box", it::Box, TListType::Box, &C::BoxName),
      {"Status", K::Status, &it::Status, kNone, &C::Status},
      {"Status Date", K::Date, &it::StatusChangeDate, kNone, &C::StatusChangeDate, false, true},
      Flag("Hold", it::Hold, &C::Hold),
      Number("Quantity", it::Quantity, &C::Quantity),
      Entry("Made By", it::MadeBy, TListType::Entity, &C::MadeByName),
      Text("Model", it::ModelNumber, &C::ModelNumber),
      Text("Serial Number", it::SerialNumber, &C::SerialNumber),
      Entry("Condition", it::Condition, TListType::Condition, &C::ConditionName),
      Text("Color", it::Color, &C::Color),
      Number("Height Feet", it::HeightFeet, &C::HeightFeet),
      Number("Height Inches", it::HeightInches, &C::HeightInches),
      Number("Length Feet", it::LengthFeet, &C::LengthFeet),
      Number("Length Inches", it::LengthInches, &C::LengthInches),
      Number("Width Feet", it::WidthFeet, &C::WidthFeet),
      Number("Width Inches", it::WidthInches, &C::WidthInches),
      Number("Pounds", it::Pounds, &C::Pounds),
      Number("Ounces", it::Ounces, &C::Ounces),
      Entry("Benefactor", it::Benefactor, TListType::Entity, &C::BenefactorName),
      Date("Acquired Date", it::AcquiredDate, &C::AcquiredDate),
      Entry("Merchant", it::Merchant, TListType::Entity, &C::MerchantName),
      Date("Purchase Date", it::PurchaseDate, &C::PurchaseDate),
      Money("Amount Paid", it::PaidAmount, &C::PaidAmount),
      Money("Current Value", it::CurrentValue, &C::CurrentValue),
      Money("Replacement Cost", it::ReplacementValue, &C::ReplacementValue),
      Entry("Buyer", it::Buyer, TListType::Entity, &C::BuyerName),
      Date("Sold Date", it::SoldDate, &C::SoldDate),
      Money("Sold Amount", it::SoldAmount, &C::SoldAmount),
      Number("Value Type", it::ValueType, &C::ValueType),
      {"Percent Change", K::Float, &it::PercentChange, kNone, &C::PercentChange, true},
      Number("Change In Years", it::ChangeInYears, &C::ChangeInYears),
      Money("Fixed Amount", it::FixedAmount, &C::FixedAmount),
      Money("Final Value", it::FinalValue, &C::FinalValue),
      Money("Base Value", it::BaseValue, &C::BaseValue),
      Date("Business Start Date", it::BusinessStartDate, &C::BusinessStartDate),
      Date("Business End Date", it::BusinessEndDate, &C::BusinessEndDate),
      Number("Business Update Type", it::UpdateTypeSVC, &C::UpdateTypeSVC),
      Date("Standard Start Date", it::StandardStartDate, &C::StandardStartDate),
      Date("Standard End Date", it::StandardEndDate, &C::StandardEndDate),
      Number("Standard Update Type", it::UpdateTypeITX, &C::UpdateTypeITX),
      Money("Standard Amount", it::StandardWorkAmount, &C::StandardWorkAmount),
      Entry("Borrower", it::Borrower, TListType::Entity, &C::BorrowerName),
      Date("Borrowed Date", it::BorrowedDate, &C::BorrowedDate),
      Date("Returned Date", it::ReturnedDate, &C::ReturnedDate),
      Entry("Beneficiary", it::Beneficiary, TListType::Entity, &C::BeneficiaryName),
      Entry("Contingent Beneficiary", it::Beneficiary2, TListType::Entity, &C::Beneficiary2Name),
      Entry("Owner", it::Owner, TListType::Entity, &C::OwnerName),
      Entry("Policy", it::Policy, TListType::Policy, &C::PolicyName),
      Entry("Claim", it::Claim, TListType::Claim, &C::ClaimName),
      Flag("Claim Repair", it::ClaimRepair, &C::ClaimRepair),
      Money("Repair Cost", it::RepairCost, &C::RepairCost),
      Entry("Warranty", it::Warranty, TListType::Warranty, &C::WarrantyName),
      Flag("Appraisal", it::Appraisal, &C::Appraisal),
      Flag("Cancelled Check", it::CancelledCheck, &C::CancelledCheck),
      Flag("Card Receipt", it::CardReceipt, &C::CardReceipt),
      Flag("Statement", it::Statement, &C::Statement),
      Flag("Original Receipt", it::OriginalReceipt, &C::OriginalReceipt),
      Flag("Owner's Manual", it::OwnersManual, &C::OwnersManual),
      Flag("Photograph", it::Photograph, &C::Photograph),
      Text("Document Location", it::Location, &C::Location),
      Entry("Document Box", it::DocumentBox, TListType::Box, &C::DocumentBoxName),
      // The editor's notes memo is bound to Items20.
      {"Notes", K::Text, &it::Notes, kNone, &C::Notes, true},
      {"Pictures", K::Pictures, nullptr, kNone, {}},
  };
  return columns;
}

// The position of a status is also its index in the export request's Statuses: OWN, at 3, is
// exported when Statuses[3] is set. Moving a row without the code that fills those flags would
// export other statuses than the ones chosen.
const std::array<TStatusName, kExportStatusCount>& ExportStatuses() {
  static constexpr std::array<TStatusName, kExportStatusCount> statuses = {{
      {TItemStatus::Claim, "CLAIM"},
      {TItemStatus::Gift, "GIFT"},
      {TItemStatus::Lost, "LOST"},
      {TItemStatus::Own, "OWN"},
      {TItemStatus::Recycle, "RECYCLE"},
      {TItemStatus::Sell, "SELL"},
      {TItemStatus::Sold, "SOLD"},
      {TItemStatus::Stolen, "STOLEN"},
      {TItemStatus::Trash, "TRASH"},
      {TItemStatus::Delete, "DELETE"},
  }};
  return statuses;
}

// The view points at a string literal, so it stays valid after the call.
std::string_view StatusWordOf(TItemStatus status) {
  for (const TStatusName& s : ExportStatuses())
    if (s.Status == status) return s.Word;
  return {};
}

}  // namespace app
