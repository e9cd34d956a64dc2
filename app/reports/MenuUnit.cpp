/*
 * Holds the run state shared by the menu and its templates, together with the list type table and
 * the rules that read them. The menu fills MenuUnit before a run, and the date functions depend on
 * its format flags. The location text and the box test follow the same steps from place to room to
 * zone, so a change to the meaning of an index must be made in both.
 */
#include "app/reports/MenuUnit.h"

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateText.h"
#include "schema/ListsFields.h"

namespace app {

// The row position is the menu's item index, so rows may move only together with the menu's lines
// and the letters below.
const std::array<TMenuListType, kMenuListTypeCount> kMenuListTypes = {{
    {TListType::Box, "Boxes", "Box", 1210},
    {TListType::Category, "Categories", "Category", 1220},
    {TListType::Claim, "Claims", "Claim", 1230},
    {TListType::Condition, "Conditions", "Condition", 1240},
    {TListType::Entity, "Entities", "Entity", 1250},
    {TListType::Place, "Places", "Place", 1260},
    {TListType::Policy, "Policies", "Policy", 1270},
    {TListType::Room, "Rooms", "Room", 1280},
    {TListType::Warranty, "Warranties", "Warranty", 1290},
    {TListType::Zone, "Zones", "Zone", 1300},
}};

const char* const MenuListTypeLetters = "XCLOEPIRWZ";

// The table position doubles as the result: Room gives 7, and a letter without a row, such as
// Unset, gives -1.
int MenuListTypeIndex(TListType letter) {
  for (int i = 0; i < kMenuListTypeCount; ++i)
    if (kMenuListTypes[static_cast<size_t>(i)].Letter == letter) return i;
  return -1;
}

TMenuUnit MenuUnit;

namespace {
// Stands after MenuUnit because objects in one source file are constructed in order, so the state
// exists before its reset is registered.
const TStateReset kMenuUnitReset([] { MenuUnit.Reset(); });
}  // namespace

// Assigning a new object returns every field to its default in the header, including fields added
// later.
void TMenuUnit::Reset() {
  *this = TMenuUnit();
}

// The first level at all or unassigned settles the rest of the line. Place index 2 named "ATTIC"
// with room index 1 gives "Place: ATTIC > Room: UNASSIGNED > Zone: UNASSIGNED".
std::string BoxLocationLine(const TBoxFilter& l, bool detail) {
  if (l.PlaceIndex == 0)
    return detail ? "ALL PLACES > ALL ROOMS > ALL ZONES " : "ALL PLACES > ALL ROOMS > ALL ZONES";
  if (l.PlaceIndex == 1) return "Place: UNASSIGNED > Room: UNASSIGNED > Zone: UNASSIGNED";
  if (l.PlaceIndex >= 2) {
    const std::string place = "Place: " + l.Place + " > ";
    if (l.RoomIndex == 0) return place + "ALL ROOMS > ALL ZONES";
    if (l.RoomIndex == 1) return place + "Room: UNASSIGNED > Zone: UNASSIGNED";
    if (l.RoomIndex >= 2) {
      const std::string room = place + "Room: " + l.Room + " > ";
      if (l.ZoneIndex == 0) return room + (detail ? "ALL ZONES" : "Zone: ALL ZONES");
      if (l.ZoneIndex == 1) return room + "Zone: UNASSIGNED";
      if (l.ZoneIndex >= 2) return room + "Zone: " + l.Zone;
    }
  }
  // Only a negative index gets here; SetRunValues raises those to 0.
  return "*** ERROR: LOCATION UNKNOWN ***";
}

// Each level either accepts all, asks for number 0 as unassigned, or must match before the next is
// looked at. With PlaceNo 12 and room index 0, every box in place 12 passes whatever its room or
// zone. A negative index that is reached rejects the box.
bool BoxPassesFilter(const TBoxFilter& l, const zdb::TZDBTable& box) {
  namespace ls = schema::lists;
  if (l.PlaceIndex == 0) return true;
  const int32_t place = rowfields::Int(box, ls::BoxPlace);
  if (l.PlaceIndex == 1) return place == 0;
  if (l.PlaceIndex < 2 || place != l.PlaceNo) return false;
  const int32_t room = rowfields::Int(box, ls::BoxRoom);
  if (l.RoomIndex == 0) return true;
  if (l.RoomIndex == 1) return room == 0;
  if (l.RoomIndex < 2 || room != l.RoomNo) return false;
  const int32_t zone = rowfields::Int(box, ls::BoxZone);
  if (l.ZoneIndex == 0) return true;
  if (l.ZoneIndex == 1) return zone == 0;
  return l.ZoneIndex >= 2 && zone == l.ZoneNo;
}

std::string ClaimStatusWord(char status) {
  switch (static_cast<TClaimStatus>(status)) {
    case TClaimStatus::Open:
      return "Open";
    case TClaimStatus::Filed:
      return "Filed";
    case TClaimStatus::Paid:
      return "Paid";
    case TClaimStatus::Closing:
    case TClaimStatus::Closed:
      return "Closed";
    default:
      return "*Error";
  }
}

std::string FormatMenuDate(rtl::TDateTime date) {
  return FormatDateByFlags(MenuUnit.DayFirst, MenuUnit.DashDates, date);
}

std::string FormatMenuDateIfAny(rtl::TDateTime date) {
  return date > 0 ? FormatMenuDate(date) : std::string();
}

void SetMenuDateTime() {
  // One reading serves both texts, so a run started at midnight cannot pair the old date with the
  // new time.
  const rtl::TDateTime now = rtl::CurrentClock().Now();
  MenuUnit.DateText = FormatMenuDate(now);
  MenuUnit.TimeText = rtl::FormatDateTime("hh:mm am/pm", now);
}

}  // namespace app
