// What the main window reaches of the windows and jobs of the subsystems
// above it (the item editor, the list browsers, the item jobs, the reports)
// and of its own windows that stand apart from it. Those subsystems build
// on the main window, so it cannot call them by name: each registers its
// entries here when the program starts (RegisterMainServices). An entry
// nobody registered is empty; the main window then leaves out what it
// would do (a command checks its precondition and opens nothing, a start-up
// job does not run) and says so on the standard error once per entry.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateTime.h"

namespace ui {
class TComponent;
class TForm;
}  // namespace ui

namespace app {

// The caller's fields of the report menu.
struct TReportMenuRequest {
  int32_t ReportKind = 0;  // 1 item books, 2 list types
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool SingleBook = false;
  int32_t MaxEntries = 0;
  bool DayFirst = false;
  bool DashDates = false;
  std::string BookName;
  int32_t BookNo = 0;
  char ListLetter = ' ';
  std::string PresetName1;
  std::string PresetName2;
  std::string PresetName3;
};

// The caller's fields of the report options of the item reports.
struct TReportItemsRequest {
  int32_t ReportType = 0;  // 1 to 18
  int32_t CallerId = 0;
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
  std::string StatusFlags;
};

// The caller's fields of the movers of items between books ('B'), boxes
// ('X') or categories ('C').
struct TCategoryItemsRequest {
  char MoveMode = 'B';
  std::string PresetSource;
  std::string PresetTarget;
};

// The caller's fields of the mover of items ('I') or boxes ('X') between
// locations.
struct TRoomItemsRequest {
  char MoveMode = 'I';
  std::string PresetPlace;
  std::string PresetRoom;
};

// The caller's fields of the value-run window started at the first paint.
struct TValueRunRequest {
  int32_t RunMode = 0;
  rtl::TDateTime LastRunDate = 0;
  bool ResumeRun = false;
};

// Which totals window: the bookset's ('B'), the list types' ('L') or the
// statuses' ('S').
struct TTotalsRequest {
  char Which = 'B';
  int32_t BooksetNo = 0;
};

struct TMainServices {
  // ---- Child windows of the main window, made owned by `owner` as MDI
  // children; the main window shows them. Each reads what the main window
  // set for it first (ActiveItemListView, CurrentListLetter, ImageSubject,
  // the Books cursor on the book).
  std::function<ui::TForm*(ui::TComponent* owner)> NewBookList;
  std::function<ui::TForm*(ui::TComponent* owner)> NewItemList;
  std::function<ui::TForm*(ui::TComponent* owner)> NewListing;
  std::function<ui::TForm*(ui::TComponent* owner)> NewImageWindow;

  // ---- Jobs of the start.
  // Makes the recovery window for the job that DataMod->ProcessMode names
  // (0 the full recovery), shows it (the job runs as it shows) and frees it,
  // also when it raised; answers the window's JobDone (false when a book
  // deletion did not complete, which the book list reads).
  std::function<bool(ui::TComponent* owner)> RunRecoveryWindow;
  // Runs the interrupted claim closing of the job mirrors.
  std::function<void()> RunPendingClaimClose;
  // Finishes the item rename that the job journal names.
  std::function<void()> FinishItemRename;
  // Shows the value-run window modally and frees it.
  std::function<void(const TValueRunRequest&)> RunValueUpdateAuto;

  // ---- The item editor, as the exit asks about its unsaved data.
  std::function<void()> StoreItemEditorPage;
  std::function<bool()> NewItemHasData;
  std::function<int32_t()> CountItemChanges;
  // Reloads the item the editor shows in view mode.
  std::function<void()> ReloadViewedItem;
  // The discard question of kind '1' (an addition) or '2' (a change); true
  // for Yes.
  std::function<bool(char kind)> ConfirmDiscardItemEntry;

  // ---- Windows of the menu commands, each shown modally and freed.
  std::function<void()> Backup;
  std::function<void()> Restore;
  // The item search from the main menu, over boxes or over books.
  std::function<void(bool overBoxes)> FindItem;
  std::function<void(const TCategoryItemsRequest&)> CategoryItems;
  std::function<void(const TRoomItemsRequest&)> RoomItems;
  std::function<void()> ItemRemoval;
  // The value run of the menu.
  std::function<void()> RunValueChanges;
  std::function<void(const TTotalsRequest&)> Totals;
  std::function<void(const TReportMenuRequest&)> ReportMenu;
  std::function<void(const TReportItemsRequest&)> ReportItems;
};

// The entries in force; empty ones until registered.
TMainServices& MainServices();
// Replaces every entry (tests put their stubs in and take them out again).
void RegisterMainServices(TMainServices services);

// Tells once per entry that nothing is registered for it (the standard
// error); for the callers of an empty entry.
void NoteMissingService(const char* entry);

}  // namespace app
