// What the report options form has chosen for an item report, in one
// record: the caller's request and, for each list, its item index and its
// trimmed text, the nine status boxes and the print options. The form
// makes it from its controls (TfrmReportItems::Choices); the row fillers,
// the description and the item templates read it, so that each can be
// driven without the form.
//
// The lists' entries by item index, as the form fills them:
//   book      0 all item books (each its own group), 1 consolidated, 2 and
//             above one book (its name in BookText)
//   order     types 1, 15: 0 ITEM, 1 CATEGORY, 2 PLACE, 3 ROOM; types 4,
//             14, 16: the print orders PLACE, ROOM, ZONE (OrderText tells
//             which, since entries come and go); type 13: 0 EXCLUDE
//             HISTORY, 1 INCLUDE HISTORY; other types: the entry list
//   detail    the detail level (TDetailLevel) but for type 12, whose list
//             has no locations entry, and type 13 (0 ALL ITEMS, 1 VALUE
//             CHANGES ONLY)
//   place, room, zone   all, the unassigned entry, or a named one
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/main/ReportPort.h"

namespace app {

// The detail level of an item report: what the chosen entry of the detail
// list means, not its place in the list.
enum class TDetailLevel : int32_t {
  Descriptions = 0,
  Locations = 1,
  Amounts = 2,
  LightDetail = 3,
  LightDetailImage = 4,
  HeavyDetail = 5,
  HeavyDetailImage = 6,
};

// The print orders of the ALL ITEMS reports (their item indexes).
enum class TPrintOrder : int32_t { Item = 0, Category = 1, Place = 2, Room = 3 };

// The status boxes, in the order of the form (and of StatusFlags
// positions 2 to 10).
enum class TStatusBox : int32_t { Claim, Gift, Lost, Own, Recycle, Sell, Sold, Stolen, Trash };
inline constexpr int kStatusBoxCount = 9;

// The entry chosen in a location list.
enum class TLocationChoice : int32_t { All, Unassigned, Named };

struct TReportChoices {
  // The caller's request.
  TItemReport ReportType = TItemReport::None;
  TReportCaller CallerId = TReportCaller::MainMenu;
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool DayFirst = false;
  bool DashDates = false;

  // The lists: item indexes and trimmed texts.
  int BookIndex = 0;
  std::string BookText;
  int DetailIndex = 0;
  int OrderIndex = 0;
  std::string OrderText;
  int NineIndex = 0;
  std::string NineText;
  int TenIndex = 0;
  std::string TenText;
  TLocationChoice Place = TLocationChoice::All;
  std::string PlaceText;
  TLocationChoice Room = TLocationChoice::All;
  std::string RoomText;
  TLocationChoice Zone = TLocationChoice::All;
  std::string ZoneText;

  std::array<bool, kStatusBoxCount> Statuses{};
  bool GrandTotals = true;
  bool Unassigned = false;
  bool NewPage = false;

  // The detail level of the chosen detail entry.
  TDetailLevel DetailLevel() const;
  bool AllBooks() const { return BookIndex == 0; }
  bool Consolidated() const { return BookIndex == 1; }
  bool SingleBook() const { return BookIndex >= 2; }
  // The ALL ITEMS reports' print order.
  TPrintOrder Order() const { return static_cast<TPrintOrder>(OrderIndex); }

  bool Checked(TStatusBox box) const { return Statuses[static_cast<size_t>(box)]; }
  void SetChecked(TStatusBox box, bool on) { Statuses[static_cast<size_t>(box)] = on; }
  bool AllStatusesSelected() const;
  bool NoStatusChecked() const;
  // Whether an item of this status (IT0060) passes the status boxes: only
  // the nine statuses that have a box do, and only when it is checked.
  bool IsStatusChecked(char status) const;
};

// The box of a status code; false for a code without one ("9", blank...).
bool StatusBoxOf(char status, TStatusBox& box);

// Whether the report type is one of `types`.
inline bool IsType(TItemReport type, std::initializer_list<TItemReport> types) {
  for (TItemReport t : types)
    if (t == type) return true;
  return false;
}

}  // namespace app
