// The run-state of the main window unit that the other windows read and
// set: where the program works, the once-per-run flags of the start, the
// bookkeeping of the child windows (which are open, which must reload, what
// the next one to open is to show) and the callers' fields of the menu
// commands.
//
// Child windows are told apart by their captions:
//   "Item Books"                     the book list            BookListOpen
//   "Item List: " + book name        the item list of a book
//   "Items In Box: " + box name      the item list of a box
//   "ALL ITEMS"                      every item               AllItemsOpen
//   "Boxes", "Categories", "Claims", "Conditions", "Entities", "Insurance",
//   "Places", "Rooms in...", "Warranties", "Zones"
//                                    the list browsers        ListWindowOpen[letter]
//   "Pictures..."                    the picture window       ImageWindowOpen
//   "New...", "Edit...", "View..."   the item editor          ItemEditorOpen
//
// Who may change what: the main window unit sets the start-up members and
// the bookkeeping of the child windows; the item editor its own section as
// it opens, changes mode and closes; a list browser the list report fields
// before it calls the report menu; the rest of the program reads. New state
// of the item editor lives in its form or an app/items object, never in new
// globals. ResetMainState puts everything back as a start has it.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "platform/ui/Types.h"

namespace app {

// ---- Start-up and shut-down.

// The splash shows at start.
inline constexpr bool SplashOn = true;
// The tick count (rtl::GetTickCount) when the splash appeared.
extern uint32_t SplashShownAt;
// The data folder made current at start, the folder of the database and the
// window-state file below it, and the picture folder (ending in "/").
extern std::string StartFolder;
extern std::string DataFolder;
extern std::string PictureFolder;
// The first activation and paint of the main window are still to come.
extern bool FirstPaint;
// The windows of the window-state file are being reopened.
extern bool RestoringWindows;
// The main window is closing all its children at once: they skip their
// activate and paint work.
extern bool WindowsClosing;
// The windows are being reopened after a value run.
extern bool WindowsReloading;
// The user asked for a full recovery at the next start: the open flag stays
// set at exit.
extern bool ForceFullRecovery;
// The screen cursor at start, put back after long steps.
extern ui::TCursor NormalCursor;

// ---- Child windows.

// The item the item lists reposition on when they next refresh.
struct TItemToRefind {
  std::string Name;
  int32_t Book = -1;
  int32_t Category = -1;
  int32_t Place = -1;
  int32_t Room = -1;
  std::string BoxName;
};
extern TItemToRefind ItemToRefind;
// The next paint of an item list reloads its table (quietly: without
// re-finding an item).
extern bool ItemListRefresh;
extern bool QuietItemListRefresh;
// The item search found an item.
extern bool ShowAllAfterFind;
// The view of the item list about to be made: NewBookWindow a book,
// WholeBook a book after a search, BoxInAllBooks a box, AllItems all items.
extern TItemListView ActiveItemListView;
// The book whose item list is to be shown, as typed and in upper case.
extern std::string SelectedBookName;
extern std::string SelectedBookKey;
// The box whose item list is to be shown.
extern std::string RequestedBoxName;

// The list-type letters whose browsers the main window keeps, in this
// order: boxes, categories, claims, conditions, entities, policies, places,
// rooms, warranties, zones.
inline constexpr std::string_view ListTypeLetters = "XCLOEIPRWZ";

// One flag per list-type letter; other letters read false and take nothing.
class TListTypeFlags {
 public:
  bool operator[](TListType letter) const;
  void Set(TListType letter, bool on);
  bool Any() const;
  void ClearAll() { flags_.fill(false); }

 private:
  std::array<bool, ListTypeLetters.size()> flags_{};
};
// The browser of the type must reload at its next paint.
extern TListTypeFlags ListWindowRefresh;
// The browser of the type is open.
extern TListTypeFlags ListWindowOpen;
// The main window is repainting browsers (they read it).
extern bool ListRefreshRunning;

// What the picture window shows, and what the active window asks it to.
struct TImageSubject {
  int32_t Scope = -1;  // 0, or -1 for no subject
  char Kind = '0';     // "0" an item, "B" a book, or a list-type letter
  int32_t SubKey = 0;  // the book, or the place of a room
  int32_t Entry = 0;
  std::string Name;  // the item's name in upper case
};
extern TImageSubject ImageSubject;
extern TImageSubject RequestedImageSubject;

extern bool BookListOpen;
extern bool AllItemsOpen;
extern bool ImageWindowOpen;

// ---- The item editor, as it tells the main window and the lists.
extern bool ItemEditorOpen;
extern TEditorMode ItemEditorMode;
extern int32_t CurrentBookNo;
extern std::string CurrentBookName;
extern std::string CurrentItemName;

// Puts the state above back as a program start has it (tests start several
// programs in one process).
void ResetMainState();

}  // namespace app
