// What the main window reaches of the printed reports (app/reports): the
// report menu, the report options of the item reports and the print box,
// each shown modally and freed, and the two reports printed from prepared
// lines of the Reports table ("RP0400", "RP0500"), which RunReportById
// previews. Installed by app/reports (AddReportServices); without it
// nothing opens (MainServices.h) and no report of prepared lines is
// previewed. Each window keeps its caller's request whole (a
// member of the request's type, as TfrmReportItems::Request), never a copy
// of its fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/main/MainServices.h"

namespace report {
class TReport;
}

namespace app {

// The report menu's two kinds.
enum class TReportKind : int32_t {
  None = 0,
  ItemBooks = 1,
  ListTypes = 2,
};

// The caller's fields of the report menu.
struct TReportMenuRequest {
  TReportKind ReportKind = TReportKind::None;
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool SingleBook = false;
  int32_t MaxEntries = 0;
  bool DayFirst = false;
  bool DashDates = false;
  std::string BookName;
  int32_t BookNo = 0;
  TListType ListLetter = TListType::Unset;
  std::string PresetName1;
  std::string PresetName2;
  std::string PresetName3;
  // The entry of the list window whose Print asked for the menu; empty
  // from the main menu.
  std::string Selection;
};

// What a caller hands the report menu of one list type. Each caller builds
// it whole, so that nothing of an earlier caller's stays: what it leaves
// out is empty.
struct TListReportHandover {
  TListType Letter = TListType::Unset;
  // The place the rooms window shows; the location mover's " " and -1.
  std::string PlaceName;
  int32_t PlaceNo = 0;
  // The place, room and zone of the location mover's From side (boxes).
  std::array<std::string, 3> Presets;
  // The entry of the list window's selected row.
  std::string Entry;
};

// The report menu's request of the hand-over: list mode, the bookset's own
// fields (the bookset, the first item book 25, at most 32,000 entries, the
// date options) and the hand-over's.
TReportMenuRequest ListReportRequest(const TListReportHandover& handover);

// The eighteen item reports of the report options, by their numbers.
enum class TItemReport : int32_t {
  None = 0,
  AllItems = 1,           // "ALL ITEMS (Includes Boxed Items)"
  BoxesByLocation = 2,    // "ALL BOXES BY LOCATION"
  Categories = 3,         // "ITEMS IN CATEGORIES"
  Locations = 4,          // "ITEMS AT LOCATIONS (Includes Items In Boxes)"
  Claims = 5,             // "ITEMS ON CLAIMS"
  Policies = 6,           // "ITEMS ON POLICIES"
  Warranties = 7,         // "ITEMS ON WARRANTIES"
  Benefactors = 8,        // "ITEMS FROM BENEFACTORS"
  Manufacturers = 9,      // "ITEMS FROM MANUFACTURERS"
  Sellers = 10,           // "ITEMS FROM SELLERS"
  Beneficiaries = 11,     // "ITEMS WITH BENEFICIARIES"
  ClosedClaims = 12,      // "ITEMS ON CLOSED CLAIMS"
  ValueHistory = 13,      // "VALUE HISTORY"
  LocationsUnboxed = 14,  // "ITEMS AT LOCATIONS (Excludes Items In Boxes)"
  AllItemsUnboxed = 15,   // "ALL ITEMS (Excludes Boxed Items)"
  LocationsBoxed = 16,    // "ITEMS AT LOCATIONS (Boxed Items Only)"
  ItemsInBoxes = 17,      // "ALL ITEMS IN BOXES"
  Owners = 18,            // "ITEMS BY OWNERS"
};

// Who asks for an item report (the templates leave out items on hold for
// the item removal).
enum class TReportCaller : int32_t {
  MainMenu = 0,
  CoveredItems = 1,
  ItemMover = 2,
  LocationMover = 3,
  ItemRemoval = 4,
  PrintDialog = 5,
};

// The caller's fields of the report options of the item reports.
struct TReportItemsRequest {
  TItemReport ReportType = TItemReport::None;
  TReportCaller CallerId = TReportCaller::MainMenu;
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool DayFirst = false;
  bool DashDates = false;
  std::string PresetPlace;
  std::string PresetRoom;
  std::string PresetZone;
  int32_t BookChoice = -1;
  std::string PresetBook;
  std::string PresetEntry;
  // Ten "T" or "F": all statuses, then CLAIM, GIFT, LOST, OWN, RECYCLE,
  // SELL, SOLD, STOLEN, TRASH.
  std::string StatusFlags;
};

// The caller's fields of the print box of an item list: the list's book
// and view, its entry (the entry views; the box in BoxInAllBooks) and room
// (PlaceAndRoom);
// -1 where the view has none. EntryNo and SubEntryNo are kept, unused by
// the print box.
struct TPrintBoxRequest {
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool DayFirst = false;
  bool DashDates = false;
  std::string ItemName;
  std::string BookName;
  int32_t BookNo = 0;
  bool FromItemList = false;  // the entry views (IsEntryView)
  TItemListView ViewKind = TItemListView::WholeBook;
  std::string EntryName;
  int32_t EntryNo = -1;
  std::string SubEntryName;
  int32_t SubEntryNo = -1;
};

// A print box request with the bookset's own fields filled in: the
// bookset, the first item book (25) and the date options.
TPrintBoxRequest BooksetPrintRequest();

class TReportPort {
 public:
  virtual ~TReportPort();

  virtual void ReportMenu(const TReportMenuRequest& request);
  virtual void ReportItems(const TReportItemsRequest& request);
  virtual void PrintBox(const TPrintBoxRequest& request);

  // ---- The reports of prepared lines: the report component of the form
  // ("RP0400" the automatic value changes, "RP0500" the detail of a single
  // item), made on first use and kept for the run, bound to Reports, its
  // set-up flag set for the coming preview; null: none to preview.
  virtual report::TReport* ValueChangesReport();
  virtual report::TReport* SingleItemReport();
};

inline TReportPort& ReportPort() {
  return TPortSlot<TReportPort>::Get();
}

// Previews the report of prepared lines that DataMod->ReportId names
// ("RP0400", "RP0500"), made DataMod->CurrentReport, with the pending
// window messages let run before and after; another id does nothing.
void RunReportById();

}  // namespace app
