/*
 * Prints a block of captioned details for each entry of a list type, with its pictures if asked
 * for, and grand totals at the end. What a type shows is held in constant tables of cells, each
 * with a column, a row, a caption and a function that reads the value; the same pool of labels
 * serves every type. The first detail band of a run lays the labels out from the table, then for
 * each entry the detail band finds the row and pictures, the child band fills the values, and its
 * after-print handler adds the entry to Totals. Flags passed between these handlers decide page
 * breaks and skipped entries, so their order matters.
 */
#include "app/reports/ReportList2.h"

#include <algorithm>
#include <span>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/TextTools.h"
#include "app/reports/ItemTemplates.h"
#include "platform/rtl/Cp1252.h"
#include "schema/AddressFields.h"
#include "schema/ImagesFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

namespace ls = schema::lists;
namespace ad = schema::address;
namespace rt = schema::reports;
using report::TReportLabel;

// Height of the child band for an entry with pictures; ChildBand1AfterPrint puts the plain height
// back.
constexpr int kPictureHeight = 877;
// Distance between two rows of cells. With the first row at 4, row 3 stands at 4 + 16 x 3 = 52 and
// row 5 at 84, which is what the heights in PlainHeight have to hold.
constexpr int kRowStep = 16;
// Top of row 0 in the details; the grand totals use 18 instead, to leave a line for the entry
// count.
constexpr int kFirstRow = 4;

// Pictures of entities, places, rooms and warranties sit lower in their
// band than those of the other types.
constexpr TPictureLayouts kLowLayouts = {{
    {{{40, 200, 640, 480}}},
    {{{160, 165, 400, 300}, {160, 523, 400, 300}}},
    {{{160, 165, 400, 300}, {5, 523, 350, 262}, {365, 523, 350, 262}}},
    {{{5, 165, 350, 262}, {365, 165, 350, 262}, {5, 503, 350, 262}, {369, 503, 350, 262}}},
    {{{192, 125, 320, 240},
      {23, 382, 320, 240},
      {363, 382, 320, 240},
      {23, 645, 320, 240},
      {363, 645, 320, 240}}},
    {{{23, 125, 320, 240},
      {363, 125, 320, 240},
      {23, 382, 320, 240},
      {363, 382, 320, 240},
      {23, 639, 320, 240},
      {363, 639, 320, 240}}},
    {{{231, 125, 241, 180},
      {72, 320, 241, 180},
      {396, 320, 241, 180},
      {72, 515, 241, 180},
      {396, 515, 241, 180},
      {72, 710, 241, 180},
      {396, 710, 241, 180}}},
    {{{72, 125, 241, 180},
      {396, 125, 241, 180},
      {72, 320, 241, 180},
      {396, 320, 241, 180},
      {72, 515, 241, 180},
      {396, 515, 241, 180},
      {72, 710, 241, 180},
      {396, 710, 241, 180}}},
}};
// Used for the types whose details have at most four rows, the last at 52, so pictures can begin
// at 100 where the low layouts begin at 125. Entry n of the table arranges n pictures, from one to
// eight, each as left, top, width and height: in the third, a picture at 5 and 350 wide ends at
// 355, before its neighbour at 365.
constexpr TPictureLayouts kHighLayouts = {{
    {{{40, 200, 640, 480}}},
    {{{160, 131, 400, 300}, {160, 492, 400, 300}}},
    {{{160, 131, 400, 300}, {5, 492, 350, 262}, {365, 492, 350, 262}}},
    {{{5, 135, 350, 262}, {365, 135, 350, 262}, {5, 492, 350, 262}, {369, 492, 350, 262}}},
    {{{192, 100, 320, 240},
      {23, 362, 320, 240},
      {363, 362, 320, 240},
      {23, 624, 320, 240},
      {363, 624, 320, 240}}},
    {{{23, 100, 320, 240},
      {363, 100, 320, 240},
      {23, 357, 320, 240},
      {363, 357, 320, 240},
      {23, 614, 320, 240},
      {363, 614, 320, 240}}},
    {{{231, 100, 241, 180},
      {72, 297, 241, 180},
      {396, 297, 241, 180},
      {72, 494, 241, 180},
      {396, 494, 241, 180},
      {72, 691, 241, 180},
      {396, 691, 241, 180}}},
    {{{72, 100, 241, 180},
      {396, 100, 241, 180},
      {72, 297, 241, 180},
      {396, 297, 241, 180},
      {72, 494, 241, 180},
      {396, 494, 241, 180},
      {72, 691, 241, 180},
      {396, 691, 241, 180}}},
}};

// The one cursor that all handlers share. The value functions look up other entries on Lists40
// instead, so that this one stays on the entry being printed.
zdb::TZDBTable& Lists() {
  return *DataMod->Lists;
}

// ---- The values of the details

// What a value reads: the entry's row and its Address row (null: none).
struct TEntry {
  // A reference to the live table, not a copy of the row: a TEntry describes the entry only as
  // long as the cursor is not moved.
  const zdb::TZDBTable& Row;
  // Set only for entities and places whose address was found; AddressText turns null into an empty
  // text.
  const zdb::TZDBTable* Address;
};
using TValue = std::string (*)(const TEntry&);

// This and the next helpers pair a field with its format, so that a cell in the tables below needs
// to name no more than the field.
std::string Text(const TEntry& e, const schema::TextField& f) {
  return rowfields::Text(e.Row, f);
}
std::string Count(const TEntry& e, const schema::IntField& f) {
  return CountText(rowfields::Int(e.Row, f));
}
std::string Money(const TEntry& e, const schema::MoneyField& f) {
  return AmountText(rowfields::Money(e.Row, f));
}
std::string DateOf(const TEntry& e, const schema::DateField& f) {
  return FormatMenuDate(rowfields::Date(e.Row, f));
}
std::string DateIfAny(const TEntry& e, const schema::DateField& f) {
  return FormatMenuDateIfAny(rowfields::Date(e.Row, f));
}
// An entry without an Address row still prints its captions, with nothing after them.
std::string AddressText(const TEntry& e, const schema::TextField& f) {
  return e.Address ? rowfields::Text(*e.Address, f) : std::string();
}

// A bookset-level entry of another type, on Lists40 (on "idxPrimaryKey"
// during the run); false when there is none.
bool Related(TListType letter, int32_t parent, int32_t number) {
  // The parent is 0 for all types looked up here but rooms, whose key carries the number of their
  // place. A successful call leaves Lists40 on the entry found, which is where RelatedText reads.
  return DataMod->Lists40->LocateKey({MenuUnit.BooksetNo, 0, ToText(letter), parent, number});
}
// Valid only directly after Related has returned true; another lookup in between would make it
// read a different entry.
std::string RelatedText(const schema::TextField& f) {
  return rowfields::Text(*DataMod->Lists40, f);
}
// The related entry's name, or `missing` when it has none.
std::string RelatedName(TListType letter, int32_t number, const char* missing) {
  // For links that ought to exist: a broken one is shown in words on the report instead of being
  // left blank.
  return Related(letter, 0, number) ? RelatedText(ls::Name) : std::string(missing);
}
// The related entry's name or description when `number` is above 0 and
// the entry is there; else nothing.
std::string RelatedIfAny(TListType letter, int32_t number, const schema::TextField& f) {
  // The number is tested first, so an unset link costs no lookup. Unlike RelatedName, a link to an
  // entry that is gone prints nothing.
  return number > 0 && Related(letter, 0, number) ? RelatedText(f) : std::string();
}

// Place 0 means the box has none and prints blank; any other number that cannot be found is
// reported as such.
std::string BoxPlace(const TEntry& e) {
  const int32_t place = rowfields::Int(e.Row, ls::BoxPlace);
  return place == 0 ? std::string() : RelatedName(TListType::Place, place, "*PLACE NOT FOUND");
}
// The place is read as well because rooms are numbered within their place: room 2 of place 5 and
// room 2 of place 6 are different entries. Without a place there is nothing to look up.
std::string BoxRoom(const TEntry& e) {
  const int32_t place = rowfields::Int(e.Row, ls::BoxPlace);
  const int32_t room = rowfields::Int(e.Row, ls::BoxRoom);
  if (place == 0 || room <= 0) return {};
  return Related(TListType::Room, place, room) ? RelatedText(ls::Name) : "*ROOM NOT FOUND";
}
// A zone's key has no parent, yet the zone of a box without a place is left blank, like its room.
std::string BoxZone(const TEntry& e) {
  const int32_t zone = rowfields::Int(e.Row, ls::BoxZone);
  if (rowfields::Int(e.Row, ls::BoxPlace) == 0 || zone <= 0) return {};
  return RelatedName(TListType::Zone, zone, "*ZONE NOT FOUND");
}

// A claim without a policy is worded too, where a box without a place prints nothing: below 1 is
// invalid, a number with no entry is not found.
std::string ClaimPolicy(const TEntry& e) {
  const int32_t policy = rowfields::Int(e.Row, ls::ClaimPolicy);
  if (policy < 1) return "*** POLICY INVALID ***";
  return RelatedName(TListType::Policy, policy, "*** POLICY NOT FOUND ***");
}
// Stays blank in both error cases, as ClaimPolicy has already printed the message in the row
// above.
std::string ClaimPolicyNumber(const TEntry& e) {
  return RelatedIfAny(TListType::Policy, rowfields::Int(e.Row, ls::ClaimPolicy), ls::PolicyNumber);
}

// Joins the words of all roles set. A buyer who is also an owner gives "TYPE:  Buyer, Owner, ",
// which loses its last space and then has its last comma turned into the full stop: "TYPE:  Buyer,
// Owner."
std::string RoleLine(const TEntry& e) {
  struct TRole {
    const schema::FlagField* Flag;
    const char* Word;
  };
  // The order here is the order printed. Each word must end with a comma and a space, since the
  // code below relies on a comma being last once spaces are trimmed.
  static const TRole kRoles[] = {
      {&ls::IsBenefactor, "Benefactor, "},
      {&ls::IsBeneficiary, "Beneficiary, "},
      {&ls::IsBorrower, "Borrower, "},
      {&ls::IsBuyer, "Buyer, "},
      {&ls::IsAdjuster, "Claims adjuster, "},
      {&ls::IsInsuranceProvider, "Insurance provider, "},
      {&ls::IsMadeBy, "Manufacturer, "},
      {&ls::IsMerchant, "Merchant, "},
      {&ls::IsOwner, "Owner, "},
      {&ls::IsWarrantyProvider, "Warranty provider, "},
  };
  std::string line = "TYPE:  ";
  for (const TRole& role : kRoles)
    if (rowfields::Flag(e.Row, *role.Flag)) line += role.Word;
  // Without roles this also trims the prefix, from 7 characters to the 5 of "TYPE:". The length
  // test that follows then fails, so the colon is not replaced.
  line.erase(TrimSpacesRight(line).size());
  // The final comma becomes a full stop.
  if (line.size() > 7) line.back() = '.';
  return line;
}

std::string YesNo(bool on) {
  return on ? "YES" : "NO";
}
// For example 8 and 6 give "8 Ft. 6 In."; a zero is printed as well, not left out.
std::string FeetInches(const TEntry& e, const schema::IntField& feet, const schema::IntField& in) {
  return Count(e, feet) + " Ft. " + Count(e, in) + " In.";
}

// Where a cell's value stands.
enum class TPlace {
  Beside,   // after the captions of its column
  Under,    // no caption: under the value of the row above
  Alone,    // a caption without a value
  WithZip,  // beside, the zip code 12 to the right of its end
  Stretch,  // no caption: the value from the column's left
};

// One caption and value in the grid of details. Column indexes the array from ColumnLefts, so it
// must be 0 to 3; Row counts steps of kRowStep from the top.
struct TCell {
  int Column;
  int Row;
  const char* Caption;
  // Null for a caption that stands alone. LayOutCells then leaves the caption out of its
  // measuring, and ChildBand1BeforePrint skips the cell.
  TValue Value;
  // The default lets ordinary cells in the tables leave the place out.
  TPlace Place = TPlace::Beside;
};

// ---- The cells of each list type

const TCell kCategoryCells[] = {
    {0, 0, "Total Items:", [](const TEntry& e) { return Count(e, ls::ItemCount); }},
    {0, 1, "Total Value", [](const TEntry& e) { return Money(e, ls::CurrentValue); }},
    {0, 2, "Total Replacement:", [](const TEntry& e) { return Money(e, ls::ReplacementValue); }},
    {0, 3, "Total Amount Paid:", [](const TEntry& e) { return Money(e, ls::PaidAmount); }},
    {1, 0, "Total Cubic Feet:", [](const TEntry& e) { return Count(e, ls::CubicFeet); }},
    {1, 1, "Total Cubic Inches:", [](const TEntry& e) { return Count(e, ls::CubicInches); }},
    {1, 2, "Total Pounds:", [](const TEntry& e) { return Count(e, ls::Pounds); }},
    {1, 3, "Total Ounces:", [](const TEntry& e) { return Count(e, ls::Ounces); }},
};
// Column 2 only, because CellsOf puts these after the category cells, which fill columns 0 and 1.
const TCell kBoxCells[] = {
    {2, 0, "Usage:", [](const TEntry& e) { return Count(e, ls::UsagePercent) + "%"; }},
    {2, 1, "Place:", BoxPlace},
    {2, 2, "Room:", BoxRoom},
    {2, 3, "Zone:", BoxZone},
};
// The adjuster takes two cells, the name and under it the description. A cell placed Under needs a
// cell of the same column one row higher in the same table, here row 2.
const TCell kClaimCells[] = {
    {0, 0, "Claim Number:", [](const TEntry& e) { return Text(e, ls::ClaimNumber); }},
    {0, 1, "Total Items", [](const TEntry& e) { return Count(e, ls::ItemCount); }},
    {0, 2, "Event Date:", [](const TEntry& e) { return DateIfAny(e, ls::ClaimEventDate); }},
    {0, 3, "Claim Filed:", [](const TEntry& e) { return DateIfAny(e, ls::ClaimFiled); }},
    {1, 0, "Policy:", ClaimPolicy},
    {1, 1, "Policy#:", ClaimPolicyNumber},
    {1, 2, "Adjuster:",
     [](const TEntry& e) {
       return RelatedIfAny(TListType::Entity, rowfields::Int(e.Row, ls::Adjuster), ls::Name);
     }},
    {1, 3, "",
     [](const TEntry& e) {
       // Looks the adjuster up again and does not rely on the cell above having left Lists40 on
       // it.
       return RelatedIfAny(TListType::Entity, rowfields::Int(e.Row, ls::Adjuster), ls::Description);
     },
     TPlace::Under},
    {2, 0, "Claim Amount:", [](const TEntry& e) { return Money(e, ls::ClaimAmount); }},
    {2, 1, "Amt Received:", [](const TEntry& e) { return Money(e, ls::RefundAmount); }},
    {2, 2, "Date Received:", [](const TEntry& e) { return DateIfAny(e, ls::RefundDate); }},
    {2, 3, "Date Closed:", [](const TEntry& e) { return DateIfAny(e, ls::ClaimClosedAt); }},
};
// The address and contact cells of entities and places.
#define APP_ADDRESS_CELL(column, row, caption, field)                               \
  {                                                                                 \
    column, row, caption, [](const TEntry& e) { return AddressText(e, ad::field); } \
  }
// The roles in row 5 start at the column's left, as their line has no caption and can be long. The
// zip code has no cell of its own; it is placed together with the state.
const TCell kEntityCells[] = {
    {0, 0, "FULL NAME:", [](const TEntry& e) { return Text(e, ls::Description); }},
    APP_ADDRESS_CELL(0, 1, "ADDRESS 1:", Address1),
    APP_ADDRESS_CELL(0, 2, "ADDRESS 2:", Address2),
    APP_ADDRESS_CELL(0, 3, "CITY:", City),
    {0, 4, "STATE:", [](const TEntry& e) { return AddressText(e, ad::State); }, TPlace::WithZip},
    {0, 5, "", RoleLine, TPlace::Stretch},
    APP_ADDRESS_CELL(1, 0, "CONTACT:", Contact),
    APP_ADDRESS_CELL(1, 1, "PHONE:", Phone),
    APP_ADDRESS_CELL(1, 2, "EXT:", PhoneExtension),
    APP_ADDRESS_CELL(1, 3, "E-MAIL:", Email),
    APP_ADDRESS_CELL(1, 4, "FAX NO:", Fax),
};
// The totals come from the place's own row while address and contact come from Address, so a place
// without an address still shows its figures.
const TCell kPlaceCells[] = {
    APP_ADDRESS_CELL(0, 0, "ADDRESS 1:", Address1),
    APP_ADDRESS_CELL(0, 1, "ADDRESS 2:", Address2),
    APP_ADDRESS_CELL(0, 2, "CITY:", City),
    {0, 3, "STATE:", [](const TEntry& e) { return AddressText(e, ad::State); }, TPlace::WithZip},
    {0, 4, "Total Items:", [](const TEntry& e) { return Count(e, ls::ItemCount); }},
    {0, 5, "*NOTE: Total Items is equal to items plus boxes, but does not include boxed items.",
     nullptr, TPlace::Alone},
    APP_ADDRESS_CELL(1, 0, "CONTACT:", Contact),
    APP_ADDRESS_CELL(1, 1, "PHONE:", Phone),
    APP_ADDRESS_CELL(1, 2, "EXT:", PhoneExtension),
    APP_ADDRESS_CELL(1, 3, "E-MAIL:", Email),
    APP_ADDRESS_CELL(1, 4, "FAX NO:", Fax),
    {2, 0, "Total Value:", [](const TEntry& e) { return Money(e, ls::CurrentValue); }},
    {2, 1, "Total Replace:", [](const TEntry& e) { return Money(e, ls::ReplacementValue); }},
    {2, 2, "Total Paid:", [](const TEntry& e) { return Money(e, ls::PaidAmount); }},
    {2, 3, "Total Rooms:", [](const TEntry& e) { return Count(e, ls::RoomCount); }},
    {2, 4, "Total Boxes:", [](const TEntry& e) { return Count(e, ls::BoxesLocated); }},
};
#undef APP_ADDRESS_CELL
// The provider's name and description come from the entity it refers to; both stay blank when no
// provider is set or the entity is gone.
const TCell kPolicyCells[] = {
    {0, 0, "PROVIDER:",
     [](const TEntry& e) {
       return RelatedIfAny(TListType::Entity, rowfields::Int(e.Row, ls::Provider), ls::Name);
     }},
    {0, 1, "",
     [](const TEntry& e) {
       return RelatedIfAny(TListType::Entity, rowfields::Int(e.Row, ls::Provider), ls::Description);
     },
     TPlace::Under},
    {0, 2, "POLICY NO:", [](const TEntry& e) { return Text(e, ls::PolicyNumber); }},
    {1, 0, "Coverage Amount:", [](const TEntry& e) { return Money(e, ls::Coverage); }},
    {1, 1, "Replacement Cost:", [](const TEntry& e) { return Money(e, ls::ReplacementValue); }},
    {1, 2, "Difference:",
     [](const TEntry& e) {
       // Negative when the policy covers less than replacing the items would cost: a coverage of
       // 100,000 against 120,000 gives -20,000.
       return AmountText(rowfields::Money(e.Row, ls::Coverage) -
                         rowfields::Money(e.Row, ls::ReplacementValue));
     }},
    {2, 0, "Policy Start Date:", [](const TEntry& e) { return DateOf(e, ls::PolicyStart); }},
    {2, 1, "Policy End Date:", [](const TEntry& e) { return DateOf(e, ls::PolicyEnd); }},
    {2, 2, "Items Covered:", [](const TEntry& e) { return Count(e, ls::ItemCount); }},
};
// The only table that uses all four columns. "CONTENTS:" is a heading without a value, in the row
// where the figures to its right begin.
const TCell kRoomCells[] = {
    {0, 0, "Room Height:",
     [](const TEntry& e) { return FeetInches(e, ls::HeightFeet, ls::HeightInches); }},
    {0, 1, "Room Length:",
     [](const TEntry& e) { return FeetInches(e, ls::LengthFeet, ls::LengthInches); }},
    {0, 2,
     "Room Width:", [](const TEntry& e) { return FeetInches(e, ls::WidthFeet, ls::WidthInches); }},
    {0, 3, "Usage %:",
     [](const TEntry& e) {
       // A full room is in full use, whatever its usage says.
       return rowfields::Flag(e.Row, ls::Full)
                  ? std::string("100")
                  : std::to_string(rowfields::Int(e.Row, ls::UsagePercent));
     }},
    {0, 4,
     "Room is Full:", [](const TEntry& e) { return YesNo(rowfields::Flag(e.Row, ls::Full)); }},
    {1, 0, "CONTENTS:", nullptr, TPlace::Alone},
    {1, 4,
     "Limit ON::", [](const TEntry& e) { return YesNo(rowfields::Flag(e.Row, ls::SizeLimitOn)); }},
    {2, 0, "Total Value:", [](const TEntry& e) { return Money(e, ls::CurrentValue); }},
    {2, 1, "Total Replace:", [](const TEntry& e) { return Money(e, ls::ReplacementValue); }},
    {2, 2, "Total Paid:", [](const TEntry& e) { return Money(e, ls::PaidAmount); }},
    {2, 3, "Total Items:", [](const TEntry& e) { return Count(e, ls::ItemCount); }},
    {2, 4, "Total Boxes:", [](const TEntry& e) { return Count(e, ls::BoxesLocated); }},
    {3, 0, "Cubic Feet:", [](const TEntry& e) { return Count(e, ls::CubicFeet); }},
    {3, 1, "Cubic Inches:", [](const TEntry& e) { return Count(e, ls::CubicInches); }},
    {3, 2, "Pounds:", [](const TEntry& e) { return Count(e, ls::Pounds); }},
    {3, 3, "Ounces:", [](const TEntry& e) { return Count(e, ls::Ounces); }},
};
// The contact cells read the warranty's own row. Address is not looked up for warranties, so an
// Address cell here would always be blank.
const TCell kWarrantyCells[] = {
    {0, 0, "PROVIDER:",
     [](const TEntry& e) {
       return RelatedIfAny(TListType::Entity, rowfields::Int(e.Row, ls::Provider), ls::Name);
     }},
    {0, 1, "",
     [](const TEntry& e) {
       return RelatedIfAny(TListType::Entity, rowfields::Int(e.Row, ls::Provider), ls::Description);
     },
     TPlace::Under},
    {0, 2, "CONTRACT:", [](const TEntry& e) { return Text(e, ls::ContractNumber); }},
    {0, 3, "DEDUCTIBLE:", [](const TEntry& e) { return Money(e, ls::Deductible); }},
    {0, 4, "COST:", [](const TEntry& e) { return Money(e, ls::WarrantyCost); }},
    {1, 0, "CONTACT:", [](const TEntry& e) { return Text(e, ls::ProviderContact); }},
    {1, 1, "PHONE:", [](const TEntry& e) { return Text(e, ls::ProviderPhone); }},
    {1, 2, "PHONE EXT:", [](const TEntry& e) { return Text(e, ls::ProviderPhoneExtension); }},
    {1, 3, "E-MAIL:", [](const TEntry& e) { return Text(e, ls::ProviderEmail); }},
    {1, 4, "FAX:", [](const TEntry& e) { return Text(e, ls::ProviderFax); }},
    {2, 0, "Warranty Start Date:", [](const TEntry& e) { return DateOf(e, ls::WarrantyStart); }},
    {2, 1, "Warranty End Date:", [](const TEntry& e) { return DateOf(e, ls::WarrantyEnd); }},
    {2, 2, "Items Covered", [](const TEntry& e) { return Count(e, ls::ItemCount); }},
};

// The cells of a list type, boxes with the categories' cells first.
std::vector<TCell> CellsOf(TListType letter) {
  // Copies the constant table into a vector, so that the box case can append to its copy.
  auto of = [](std::span<const TCell> cells) {
    return std::vector<TCell>(cells.begin(), cells.end());
  };
  // LayOutDetails and ChildBand1BeforePrint both call this and match cells to labels by index, so
  // a type must give the same cells in the same order each time.
  switch (letter) {
    case TListType::Category:
      return of(kCategoryCells);
    case TListType::Box: {
      // Boxes show what categories show, plus their usage and location: 8 cells and then 4.
      std::vector<TCell> cells = of(kCategoryCells);
      cells.insert(cells.end(), std::begin(kBoxCells), std::end(kBoxCells));
      return cells;
    }
    case TListType::Claim:
      return of(kClaimCells);
    case TListType::Entity:
      return of(kEntityCells);
    case TListType::Place:
      return of(kPlaceCells);
    case TListType::Policy:
      return of(kPolicyCells);
    case TListType::Room:
      return of(kRoomCells);
    case TListType::Warranty:
      return of(kWarrantyCells);
    // A type without a table has no cells, so its child band prints without details.
    default:
      return {};
  }
}

// The left of each column of a type's details.
std::array<int, 4> ColumnLefts(TListType letter) {
  // Must have a left for every column the type's table uses; the zeros stand for columns that no
  // cell of the type refers to.
  switch (letter) {
    case TListType::Entity:
      return {11, 370, 0, 0};
    case TListType::Room:
      return {11, 200, 360, 550};
    default:
      return {11, 250, 490, 0};
  }
}

// ---- The grand totals of each list type

using TTotals = TReportList2::TTotals;
// Like TCell, but the value is read from the sums alone, so printing it does not depend on where
// any table stands.
struct TTotalCell {
  int Column;
  int Row;
  const char* Caption;
  std::string (*Value)(const TTotals&);
};

// Writes the currency sign and always two decimals: 1234.5 becomes "$1,234.50" and zero "$0.00".
std::string Dollars(rtl::Currency amount) {
  return rtl::FormatCurr("$#,##0.00", amount);
}

// Also used for boxes, which are summed in the same fields.
const TTotalCell kCategoryTotals[] = {
    {0, 0, "Total Items:", [](const TTotals& t) { return CountText(t.Items); }},
    {0, 1, "Total Value:", [](const TTotals& t) { return Dollars(t.A); }},
    {0, 2, "Total Replacement:", [](const TTotals& t) { return Dollars(t.B); }},
    {0, 3, "Total Amount Paid:", [](const TTotals& t) { return Dollars(t.C); }},
    {1, 0, "Total Cubic Feet:", [](const TTotals& t) { return CountText(t.Volume.Whole); }},
    {1, 1, "Total Cubic Inches:", [](const TTotals& t) { return CountText(t.Volume.Part); }},
    {1, 2, "Total Pounds:", [](const TTotals& t) { return CountText(t.Weight.Whole); }},
    {1, 3, "Total Ounces:", [](const TTotals& t) { return CountText(t.Weight.Part); }},
};
// Each row holds one status, its count on the left and its amount on the right. Claims being
// closed are counted with the closed ones.
const TTotalCell kClaimTotals[] = {
    {0, 0, "Claims Open:", [](const TTotals& t) { return CountText(t.Open); }},
    {0, 1, "Claims Filed:", [](const TTotals& t) { return CountText(t.Filed); }},
    {0, 2, "Claims Paid:", [](const TTotals& t) { return CountText(t.Paid); }},
    {0, 3, "Claims Closed:", [](const TTotals& t) { return CountText(t.Closed); }},
    {1, 0, "Amount On Open Claims:", [](const TTotals& t) { return AmountText(t.OpenSum); }},
    {1, 1, "Amount On Filed Claims:", [](const TTotals& t) { return AmountText(t.FiledSum); }},
    {1, 2,
     "Amount Received On Paid Claims:", [](const TTotals& t) { return AmountText(t.PaidSum); }},
    {1, 3,
     "Amount Received On Closed Claims:", [](const TTotals& t) { return AmountText(t.ClosedSum); }},
};
const TTotalCell kPlaceTotals[] = {
    {0, 0, "Total Rooms:", [](const TTotals& t) { return CountText(t.Rooms); }},
    {0, 1, "Total Boxes:", [](const TTotals& t) { return CountText(t.Boxes); }},
    {1, 0, "Total Current Value:", [](const TTotals& t) { return AmountText(t.A); }},
    {1, 1, "Total Replacement:", [](const TTotals& t) { return AmountText(t.B); }},
    {1, 2, "Total Amount Paid:", [](const TTotals& t) { return AmountText(t.C); }},
};
// For policies A holds the sum of the coverages, where categories, boxes and places keep the
// current value in it; ChildBand1AfterPrint decides which.
const TTotalCell kPolicyTotals[] = {
    {0, 0, "Items Covered:", [](const TTotals& t) { return CountText(t.Items); }},
    {1, 0, "Total Coverage Amount:", [](const TTotals& t) { return Dollars(t.A); }},
    {1, 1, "Total Replacement Cost:", [](const TTotals& t) { return Dollars(t.B); }},
    {1, 2, "Total Amount Paid:", [](const TTotals& t) { return Dollars(t.C); }},
};
const TTotalCell kWarrantyTotals[] = {
    {0, 0, "Total Items:", [](const TTotals& t) { return CountText(t.Items); }},
    {1, 0, "Total Cost:", [](const TTotals& t) { return AmountText(t.D); }},
};

// The span refers to constant tables that live as long as the program, so it may be kept. Types
// without a table get an empty one; entities then print just their count.
std::span<const TTotalCell> TotalsOf(TListType letter) {
  switch (letter) {
    case TListType::Category:
    case TListType::Box:
      return kCategoryTotals;
    case TListType::Claim:
      return kClaimTotals;
    case TListType::Place:
      return kPlaceTotals;
    case TListType::Policy:
      return kPolicyTotals;
    case TListType::Warranty:
      return kWarrantyTotals;
    default:
      return {};
  }
}

// Places the captions of cells column by column and their values after
// the widest caption of their column that has a value: a caption standing
// alone (the places' note under their figures) is no measure of where the
// values stand.
template <class Cell>
void LayOutCells(std::span<const Cell> cells, std::span<TReportLabel* const> captions,
                 std::span<TReportLabel* const> values, const std::array<int, 4>& lefts,
                 int firstTop) {
  // Starts at the column's own left, so a column in which no caption is measured puts its values
  // there. The captions and values passed must be at least as many as the cells; both callers cut
  // the cells to the labels they have.
  std::array<int, 4> valueLefts = lefts;
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    TReportLabel* caption = captions[i];
    // The caption is set before its width is read below, as the width follows from the text.
    caption->SetCaption(c.Caption);
    caption->SetLeft(lefts[static_cast<size_t>(c.Column)]);
    caption->SetTop(firstTop + kRowStep * c.Row);
    caption->SetEnabled(true);
    // Cells without a caption or without a value do not take part in the measuring.
    if (*c.Caption && c.Value) {
      int& left = valueLefts[static_cast<size_t>(c.Column)];
      // With the column at 11 and a widest caption of 100, the values stand at 11 + 100 + 6 = 117.
      left = std::max(left, caption->Left() + caption->Width() + 6);
    }
  }
  // A second pass is needed because a value's left is known only when all captions of its column
  // have been measured.
  for (size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    TReportLabel* value = values[i];
    // Empty until the entry is printed, so no text of an earlier type can show.
    value->SetCaption("");
    value->SetTop(firstTop + kRowStep * c.Row);
    value->SetLeft(valueLefts[static_cast<size_t>(c.Column)]);
    value->SetEnabled(c.Value != nullptr);
  }
}

}  // namespace

TReportList2::TReportList2(ui::TComponent* owner)
    : TMenuTemplate(owner, "ReportList2", 35, "Page  ") {
  using namespace report;
  zdb::TZDBTable* lists = DataMod->Lists;
  QuickRep->SetDataSet(lists);
  QuickRep->SetReportTitle("List Types");
  // Runs before any band and resets the state that the band handlers pass to each other.
  QuickRep->BeforePrint = [this](ui::TObject*, bool&) { QuickRepBeforePrint(); };

  QRLabel1 = NewTitle("QRLabel1", "myTitle", 0, 12);
  QRTitle2 = NewTitle("QRTitle2", "*** ERROR: LOCATION UNKNOWN ***", 32, 8);
  QRTitle2->SetEnabled(false);
  ReportType = NewLevelLabel("ReportType", "Detail Listing");
  // Changes the text only for a run on one entry; otherwise the label keeps "Detail Listing".
  ReportType->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    if (MenuUnit.SingleFound) v = "Detail For One";
  };
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) { PageHeaderBand1BeforePrint(); };
  // Tells ShowPictures that the next entry is the first on its page and needs no further page
  // break.
  PageHeaderBand1->AfterPrint = [this](ui::TObject*, bool) { NewPage = true; };

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 20);
  DetailBand1->SetColor(ui::RGB(223, 223, 223));
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& p) { DetailBand1BeforePrint(p); };
  // Once an entry has printed, its page break is used up and the page is no longer fresh. A
  // skipped entry changes neither.
  DetailBand1->AfterPrint = [this](ui::TObject*, bool printed) {
    if (!printed) return;
    DetailBand1->SetForceNewPage(false);
    NewPage = false;
  };
  ListName = NewLabel(DetailBand1, "ListName", 11, 4, "", true);
  NewDBText(DetailBand1, lists, ls::Description, 172, 4);
  NewLabel(DetailBand1, "lblCreated", 450, 4, "CREATED:");
  CreateDate = NewLabel(DetailBand1, "CreateDate", 516, 4, "");
  CreateDate->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = FormatMenuDate(rowfields::Date(Lists(), ls::CreatedAt));
  };
  lblStatus = NewLabel(DetailBand1, "lblStatus", 600, 4, "STATUS:");
  ItemStatus = NewLabel(DetailBand1, "ItemStatus", 652, 4, "", true);
  ItemStatus->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = ClaimStatusWord(rowfields::Letter(Lists(), ls::Status));
  };

  ChildBand1 = NewChild(DetailBand1, "ChildBand1", 76);
  // Labels without text or position, off until LayOutDetails gives them to the cells of the type.
  for (size_t i = 0; i < Captions.size(); ++i) {
    Captions[i] = NewLabel(ChildBand1, "QRLabel" + std::to_string(10 + i), 0, 0, "");
    Captions[i]->SetEnabled(false);
  }
  for (size_t i = 0; i < Values.size(); ++i) {
    Values[i] = NewLabel(ChildBand1, "QRLabel" + std::to_string(30 + i), 0, 0, "");
    Values[i]->SetEnabled(false);
  }
  lblZip = NewLabel(ChildBand1, "lblZip", 0, 0, "");
  lblZip->SetEnabled(false);
  Pictures.Create(this, ChildBand1);
  lblImageError = NewLabel(ChildBand1, "lblImageError", 300, 60, "IMAGE NOT FOUND", true);
  lblImageError->SetEnabled(false);
  ChildBand1->BeforePrint = [this](ui::TObject*, bool& p) { ChildBand1BeforePrint(p); };
  ChildBand1->AfterPrint = [this](ui::TObject*, bool printed) { ChildBand1AfterPrint(printed); };

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", 24);
  SummaryBand1->SetColor(ui::clSilver);
  NewLabel(SummaryBand1, "lblGrandTotals", 11, 5, "GRAND TOTALS", true);
  // Asks the same question as ChildBand2BeforePrint, so that the heading and the totals under it
  // are printed or left out together.
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool& p) {
    if (!GrandTotalsPrint()) p = false;
  };

  ChildBand2 = NewChild(SummaryBand1, "ChildBand2", 80);
  QRLabel70 = NewLabel(ChildBand2, "QRLabel70", 11, 4, "", true);
  EntryCount = NewLabel(ChildBand2, "EntryCount", 120, 4, "", true);
  for (size_t i = 0; i < TotalCaptions.size(); ++i) {
    TotalCaptions[i] = NewLabel(ChildBand2, "Total" + std::to_string(i + 1), 0, 0, "");
    TotalValues[i] = NewLabel(ChildBand2, "TotalValue" + std::to_string(i + 1), 0, 0, "");
  }
  ChildBand2->BeforePrint = [this](ui::TObject*, bool& p) { ChildBand2BeforePrint(p); };
  // Gives the report its table again, which QuickRepBeforePrint takes away for a single entry. It
  // does not test whether the band printed, because that is the very case in which it does not.
  ChildBand2->AfterPrint = [this](ui::TObject*, bool) { QuickRep->SetDataSet(DataMod->Lists); };
}

// Follows from the number of rows in the type's table: six rows end with one at 84 and get 112,
// five with one at 68 and get 96, four with one at 52 and get 76. The policies' three rows get 64
// for the first entry and 62 afterwards. A row added to a table may need a greater height here.
int TReportList2::PlainHeight(bool firstEntry) const {
  switch (MenuUnit.ListLetter) {
    case TListType::Entity:
    case TListType::Place:
      return 112;
    case TListType::Policy:
      return firstEntry ? 64 : 62;
    case TListType::Room:
    case TListType::Warranty:
      return 96;
    default:
      return 76;
  }
}

// One entry needs no totals, and rooms have none either; both bands at the end ask this function.
bool TReportList2::GrandTotalsPrint() const {
  return !MenuUnit.SingleFound && MenuUnit.ListLetter != TListType::Room;
}

void TReportList2::QuickRepBeforePrint() {
  // One entry prints the row the menu located, no rows of the table.
  if (MenuUnit.SingleFound) QuickRep->SetDataSet(nullptr);
  // The height of the first entry; every later one gets its height from ChildBand1AfterPrint.
  ChildBand1->SetHeight(PlainHeight(true));
  // Types other than boxes get an empty filter, so nothing is left from an earlier run.
  Location = MenuUnit.ListLetter == TListType::Box ? MenuUnit.Boxes : TBoxFilter();
  NewPage = false;
  // Nothing has printed yet, so the first entry must not be pushed to a new page on account of
  // pictures.
  PrevHadPictures = false;
}

// Works on every page, unlike the layout of the details, because the title of a room listing
// follows the place.
void TReportList2::PageHeaderBand1BeforePrint() {
  std::string title = MenuUnit.ListTitle;
  // The place is taken from the current row of Reports. If it cannot be found, the menu's title
  // stays.
  if (MenuUnit.ListLetter == TListType::Room &&
      Related(TListType::Place, 0, rowfields::Int(*DataMod->Reports, rt::Number1)))
    title = (MenuUnit.SingleFound ? "Room For " : "Rooms For ") + RelatedText(ls::Name);
  QRLabel1->SetCaption(title);
  if (MenuUnit.ListLetter == TListType::Box) {
    // The taller band makes room for the location line, which stands at 32.
    PageHeaderBand1->SetHeight(48);
    QRTitle2->SetCaption(BoxLocationLine(Location, true));
    QRTitle2->SetEnabled(true);
  } else {
    PageHeaderBand1->SetHeight(35);
    QRTitle2->SetEnabled(false);
  }
}

// Assigns the label pool to the cells of the type, once a run. Everything is switched off first,
// since a type with fewer cells would otherwise show labels of the one before.
void TReportList2::LayOutDetails() {
  for (TReportLabel* l : Captions) l->SetEnabled(false);
  for (TReportLabel* l : Values) l->SetEnabled(false);
  lblZip->SetEnabled(false);
  const std::vector<TCell> cells = CellsOf(MenuUnit.ListLetter);
  // Never more cells than labels; ChildBand1BeforePrint uses this count as its limit too.
  detailCells_ = static_cast<int>(std::min(cells.size(), Captions.size()));
  LayOutCells<TCell>(std::span(cells).first(static_cast<size_t>(detailCells_)), Captions, Values,
                     ColumnLefts(MenuUnit.ListLetter), kFirstRow);
  // A value without a caption stands under the value above it, or from
  // its column's left.
  for (int i = 0; i < detailCells_; ++i) {
    const TCell& c = cells[static_cast<size_t>(i)];
    if (c.Place == TPlace::Alone) Values[static_cast<size_t>(i)]->SetEnabled(false);
    // LayOutCells has put the value behind the column's captions. The empty caption of the same
    // cell still stands at the column's left, so its position is taken.
    if (c.Place == TPlace::Stretch)
      Values[static_cast<size_t>(i)]->SetLeft(Captions[static_cast<size_t>(i)]->Left());
    // Looks for the cell directly above in the same column; for claims, the description in row 3
    // takes its left from the adjuster's name in row 2.
    if (c.Place == TPlace::Under)
      for (int j = 0; j < detailCells_; ++j)
        if (cells[static_cast<size_t>(j)].Column == c.Column &&
            cells[static_cast<size_t>(j)].Row == c.Row - 1)
          Values[static_cast<size_t>(i)]->SetLeft(Values[static_cast<size_t>(j)]->Left());
  }
  const bool claims = MenuUnit.ListLetter == TListType::Claim;
  lblStatus->SetEnabled(claims);
  ItemStatus->SetEnabled(claims);
}

void TReportList2::LayOutTotals() {
  for (TReportLabel* l : TotalCaptions) l->SetEnabled(false);
  for (TReportLabel* l : TotalValues) l->SetEnabled(false);
  // Entities have no total cells, so 24 is enough for the count alone. With up to four rows from
  // 18 on, the last stands at 66, within 80.
  ChildBand2->SetHeight(MenuUnit.ListLetter == TListType::Entity ? 24 : 80);
  const std::span<const TTotalCell> cells = TotalsOf(MenuUnit.ListLetter);
  totalCells_ = static_cast<int>(std::min(cells.size(), TotalCaptions.size()));
  LayOutCells<TTotalCell>(cells.first(static_cast<size_t>(totalCells_)), TotalCaptions, TotalValues,
                          {11, 330, 0, 0}, 18);
}

// Decides whether the entry prints and where its page begins. The steps depend on each other: the
// layout must exist before the first entry, and for rooms Lists must stand on the room before the
// name and pictures are read.
void TReportList2::DetailBand1BeforePrint(bool& printBand) {
  zdb::TZDBTable& lists = Lists();
  zdb::TZDBTable& reports = *DataMod->Reports;
  const bool rooms = MenuUnit.ListLetter == TListType::Room;
  // 1. and 2.
  DetailBand1->SetForceNewPage(false);
  // True for the first entry of a run only. This is where the totals start from zero, before
  // ChildBand1AfterPrint adds the first entry.
  if (MenuUnit.SetupPending) {
    MenuUnit.SetupPending = false;
    Pictures.SetStretch(MenuUnit.StretchImages);
    Totals = {};
    LayOutDetails();
    LayOutTotals();
    // Starts with the place of the first row, so that the first room does not count as a change of
    // place.
    if (rooms) CurrentPlace = rowfields::Int(reports, rt::Number1);
  }
  // Tells the child band whether its entry was skipped. It is set for every entry, as a skipped
  // one leaves it false.
  DetailPrinted = true;
  // 4. Boxes the filter leaves out.
  if (MenuUnit.ListLetter == TListType::Box && !BoxPassesFilter(Location, lists)) {
    printBand = false;
    DetailPrinted = false;
    return;
  }
  // 5. The room of the work row.
  bool newPlace = false;
  if (rooms) {
    const int32_t place = rowfields::Int(reports, rt::Number1);
    // Room listings take place and room from the row of Reports and move Lists to that room, since
    // the labels and the sums read Lists. A row whose room no longer exists is skipped.
    if (!lists.LocateKey({MenuUnit.BooksetNo, 0, ToText(TListType::Room), place,
                          schema::KeyName(rowfields::Text(reports, rt::Group2))})) {
      printBand = false;
      DetailPrinted = false;
      return;
    }
    // Reached only for a room that was found, so a skipped row does not move CurrentPlace and the
    // next room found still starts the new page.
    if (place != CurrentPlace) {
      CurrentPlace = place;
      newPlace = true;
    }
  }
  // 6.
  ListName->SetCaption(rowfields::Text(lists, ls::UpperName));
  // 7. and 8.
  if (MenuUnit.PrintImages) ShowPictures();
  // Rooms of another place start on a new page, with or without pictures.
  if (newPlace) DetailBand1->SetForceNewPage(true);
}

// Finds the entry's pictures, sizes the child band for them and sets the page breaks around them.
// Called from the detail band, because a break has to be set before that band is placed.
void TReportList2::ShowPictures() {
  zdb::TZDBTable& lists = Lists();
  // The entry before had a band of picture height, so this one starts a new page even if it has no
  // pictures itself.
  if (PrevHadPictures) DetailBand1->SetForceNewPage(true);
  zdb::TZDBTable& images = *DataMod->Images;
  TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
  const TListType letter = MenuUnit.ListLetter;
  // As in Lists, a room is identified by its place and its number; other types have 0 as parent.
  const int32_t parent = letter == TListType::Room ? rowfields::Int(lists, ls::Parent) : 0;
  if (!images.LocateKey({MenuUnit.BooksetNo, 0, rowfields::Text(lists, ls::ListType), parent,
                         rowfields::Int(lists, ls::Entry), "", 0})) {
    // The entry has no picture: those loaded for another entry are dropped and the totals may
    // follow on the same page. A page break set above stays in force.
    Pictures.Clear();
    SummaryBand1->SetForceNewPage(false);
    PrevHadPictures = false;
    return;
  }
  // An entry that is already first on its page is not moved, as that would leave a page with
  // nothing but the header.
  if (!NewPage) DetailBand1->SetForceNewPage(true);
  PrevHadPictures = true;
  ChildBand1->SetHeight(kPictureHeight);
  // The entry's own layout wins when it is above 0. With 4 stored the arrangement is 4 whatever
  // the menu says; with 0 and an ImageCount of 2 it is 2.
  const int32_t layout = rowfields::Int(lists, ls::PictureLayout);
  // The same four types whose details have five or six rows and would reach closer to the pictures
  // of the high layouts.
  const bool low = letter == TListType::Entity || letter == TListType::Place ||
                   letter == TListType::Room || letter == TListType::Warranty;
  Pictures.Apply(low ? kLowLayouts : kHighLayouts, layout > 0 ? layout : MenuUnit.ImageCount);
  Pictures.Load(MenuUnit.ImageCount);
  // The grand totals start on a page of their own after pictures.
  SummaryBand1->SetForceNewPage(true);
}

// Fills the labels that LayOutDetails has placed, from the row the detail band left Lists on.
void TReportList2::ChildBand1BeforePrint(bool& printBand) {
  // The band must not print for an entry its parent skipped; it would show the details of a box
  // that was filtered out or of another room.
  if (!DetailPrinted) {
    printBand = false;
    return;
  }
  zdb::TZDBTable& lists = Lists();
  const TListType letter = MenuUnit.ListLetter;
  // Other types do not search Address at all, as the type is tested first.
  hasAddress_ = (letter == TListType::Entity || letter == TListType::Place) &&
                DataMod->Address->LocateKey(
                    {MenuUnit.BooksetNo, ToText(letter), rowfields::Int(lists, ls::Entry)});
  const TEntry entry{lists, hasAddress_ ? DataMod->Address : nullptr};
  const std::vector<TCell> cells = CellsOf(letter);
  for (int i = 0; i < detailCells_; ++i) {
    const TCell& c = cells[static_cast<size_t>(i)];
    // Cells without a function have only a caption, which was set with the layout.
    if (!c.Value) continue;
    TReportLabel* value = Values[static_cast<size_t>(i)];
    value->SetCaption(c.Value(entry));
    // The zip code is placed anew for each entry, after the state is set, since it follows the
    // state's width: a state at 80 and 20 wide puts it at 112.
    if (c.Place == TPlace::WithZip) {
      lblZip->SetCaption(AddressText(entry, ad::Zip));
      lblZip->SetTop(value->Top());
      lblZip->SetLeft(value->Left() + value->Width() + 12);
      lblZip->SetEnabled(true);
    }
  }
}

// Adds the printed entry to the totals and undoes what its pictures changed. It has to run while
// Lists is still on that entry.
void TReportList2::ChildBand1AfterPrint(bool printed) {
  // Skipped entries are neither counted nor summed.
  if (!printed) return;
  Pictures.Clear();
  lblImageError->SetEnabled(false);
  lblImageError->SetHeight(0);
  // Without this an entry without pictures would keep the 877 of the one before.
  ChildBand1->SetHeight(PlainHeight(false));
  zdb::TZDBTable& lists = Lists();
  TTotals& t = Totals;
  ++t.Entries;
  const rtl::Currency amount = rowfields::Money(lists, ls::Coverage);
  const rtl::Currency received = rowfields::Money(lists, ls::RefundAmount);
  // Policies, warranties and claims have sums of their own and return here; the other types go on
  // to the common sums below.
  switch (MenuUnit.ListLetter) {
    case TListType::Policy:
      t.Items += rowfields::Int(lists, ls::ItemCount);
      t.A += amount;
      t.B += rowfields::Money(lists, ls::ReplacementValue);
      t.C += rowfields::Money(lists, ls::PaidAmount);
      return;
    case TListType::Warranty:
      t.Items += rowfields::Int(lists, ls::ItemCount);
      t.D += received;
      return;
    case TListType::Claim:
      // Open and filed claims add to `amount` sums, paid and closed ones to `received` sums. A
      // claim with any other status counts in Entries but in no sum.
      switch (ClaimStatusOf(rowfields::Text(lists, ls::Status))) {
        case TClaimStatus::Open:
          ++t.Open;
          t.OpenSum += amount;
          break;
        case TClaimStatus::Filed:
          ++t.Filed;
          t.FiledSum += amount;
          break;
        case TClaimStatus::Paid:
          ++t.Paid;
          t.PaidSum += received;
          break;
        case TClaimStatus::Closing:
        case TClaimStatus::Closed:
          ++t.Closed;
          t.ClosedSum += received;
          break;
        default:
          break;
      }
      return;
    default:
      break;
  }
  // Feet with inches and pounds with ounces are added as pairs, so that each total keeps its two
  // parts together.
  t.Volume.Add(rowfields::Int(lists, ls::CubicFeet), rowfields::Int(lists, ls::CubicInches));
  t.Weight.Add(rowfields::Int(lists, ls::Pounds), rowfields::Int(lists, ls::Ounces));
  t.Items += rowfields::Int(lists, ls::ItemCount);
  t.A += rowfields::Money(lists, ls::CurrentValue);
  t.B += rowfields::Money(lists, ls::ReplacementValue);
  t.C += rowfields::Money(lists, ls::PaidAmount);
  if (MenuUnit.ListLetter == TListType::Place || MenuUnit.ListLetter == TListType::Room) {
    t.Rooms += rowfields::Int(lists, ls::RoomCount);
    t.Boxes += rowfields::Int(lists, ls::BoxesLocated);
  }
}

// Prints the sums after the last entry. The labels already have their places from LayOutTotals;
// only the texts are set here.
void TReportList2::ChildBand2BeforePrint(bool& printBand) {
  if (!GrandTotalsPrint()) {
    printBand = false;
    return;
  }
  QRLabel70->SetCaption("Total " + rtl::AnsiUpperCase(MenuUnit.ListTypeText));
  EntryCount->SetCaption(CountText(Totals.Entries));
  // The count follows the heading, whose width depends on the type's name, so the caption has to
  // be set first.
  EntryCount->SetLeft(QRLabel70->Left() + QRLabel70->Width() + 16);
  // The same table that LayOutTotals used, so index i means the same cell here as it did there.
  const std::span<const TTotalCell> cells = TotalsOf(MenuUnit.ListLetter);
  for (int i = 0; i < totalCells_; ++i)
    TotalValues[static_cast<size_t>(i)]->SetCaption(cells[static_cast<size_t>(i)].Value(Totals));
}

}  // namespace app
