// What the report menu of item books and list types (TfrmReportMenu,
// ReportMenu.h) shares with its five templates (BOOK1, BOOK3, LIST1,
// LIST2, LIST4): the ten list types in the menu's order, the detail
// levels, the values the menu sets when a run starts and the templates
// read while they print (MenuUnit), and the rules of the box location
// that LIST1 and LIST2 both apply.
//
// Who may change what: the menu sets MenuUnit when it is shown (the
// picture folder, the list letter) and when View or Print starts a run
// (the rest, after its validation); the templates clear SetupPending at
// their first set-up of a run and read the rest. The menu stays open and
// unchanged while a report runs.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "platform/rtl/DateTime.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// A list type as the menu offers it (cbxListType, by item index).
struct TMenuListType {
  TListType Letter;
  const char* Plural;    // "Boxes"
  const char* Singular;  // "Box"
  int HelpContext;
};
inline constexpr int kMenuListTypeCount = 10;
extern const std::array<TMenuListType, kMenuListTypeCount> kMenuListTypes;
// "XCLOEPIRWZ": the letters in the menu's order.
extern const char* const MenuListTypeLetters;
// The item index of a letter in the menu's list; -1 for none.
int MenuListTypeIndex(TListType letter);
// Conditions and zones: the simple listing only, no single choices.
inline bool SimpleListingOnly(TListType letter) {
  return letter == TListType::Condition || letter == TListType::Zone;
}

// The detail levels of the menu (cbxDetail's item indexes).
enum class TMenuDetail : int32_t { Simple = 0, Listing = 1, One = 2 };

// The box location filter of a run: the menu's three box lists (their
// item indexes, their chosen texts trimmed and upper-cased) and the
// numbers of the chosen entries (0: none). Places: 0 ALL PLACES,
// 1 UNASSIGNED, 2.. a place; rooms and zones: 0 ALL, 1 UNASSIGNED, 2.. one.
struct TBoxFilter {
  int PlaceIndex = 0;
  int RoomIndex = 0;
  int ZoneIndex = 0;
  std::string Place;
  std::string Room;
  std::string Zone;
  int32_t PlaceNo = 0;
  int32_t RoomNo = 0;
  int32_t ZoneNo = 0;
};

// The location line of a box report's header. The simple listing and the
// detail listing word two of the lines apart (`detail`).
std::string BoxLocationLine(const TBoxFilter& location, bool detail);
// Whether the box the Lists row `box` shows passes the filter.
bool BoxPassesFilter(const TBoxFilter& location, const zdb::TZDBTable& box);

// The word of a claim's status (SR0070): "Open", "Filed", "Paid",
// "Closed" (4 and 5), else "*Error".
std::string ClaimStatusWord(char status);

struct TMenuUnit {
  // The letter of the chosen list type.
  TListType ListLetter = TListType::Unset;
  // From the start of a View or Print until the template's first set-up.
  bool SetupPending = false;
  // The run prints the one book or entry its validation found.
  bool SingleFound = false;
  bool PrintImages = false;
  bool StretchImages = false;
  int32_t ImageCount = 1;  // 1 to 8
  std::string DateText = "myDate";
  std::string TimeText = "myTime";
  std::string ListTitle = "myTitle";        // "List of " + plural
  std::string ListTitleColon = "myNumber";  // "List of " + plural + ":"
  std::string SingularName = "myType";
  // The picture folder (ending in "/").
  std::string PictureFolder;
  // What the templates read of the open menu.
  int32_t BooksetNo = 0;
  bool DayFirst = false;
  bool DashDates = false;
  std::string ListTypeText;  // the chosen list type as shown, trimmed
  TBoxFilter Boxes;

  void Reset();
};
extern TMenuUnit MenuUnit;

// A date in the report date format by the menu's DayFirst and DashDates:
// "dd-mm-yyyy", "dd/mm/yyyy", "mm-dd-yyyy" or "mm/dd/yyyy".
std::string FormatMenuDate(rtl::TDateTime date);
// The same, and nothing for a date that is not after day 0.
std::string FormatMenuDateIfAny(rtl::TDateTime date);
// Takes the clock's now once: DateText in the report date format,
// TimeText as "hh:mm am/pm".
void SetMenuDateTime();

}  // namespace app
