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
// The state is kept in five records, each put back by its own reset
// (app/datamodel/StateReset.h) as a program start has it: StartUp,
// OpenWindows, PictureWindow, ItemListHandOver and ItemEditorShown.
//
// Who may change what: the main window unit sets StartUp and the
// bookkeeping of the child windows (OpenWindows, PictureWindow); the
// openers of an item list and the windows that change items what the item
// lists are told (ItemListHandOver); the item editor its own record
// (ItemEditorShown) as it opens, changes mode and closes; the rest of the
// program reads. New state of the item editor lives in its form or an
// app/items object, never in new globals. ResetMainState puts every record
// back at once.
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
struct TStartUp {
  // The tick count (rtl::GetTickCount) when the splash appeared.
  uint32_t SplashShownAt = 0;
  // The data folder made current at start, the folder of the database and
  // the window-state file below it, and the picture folder (ending in "/").
  std::string StartFolder;
  std::string DataFolder;
  std::string PictureFolder;
  // The first activation and paint of the main window are still to come.
  bool FirstPaint = true;
  // The user asked for a full recovery at the next start: the open flag
  // stays set at exit.
  bool ForceFullRecovery = false;
  // The screen cursor at start, put back after long steps.
  ui::TCursor NormalCursor = ui::crDefault;
};
// The splash shows at start.
inline constexpr bool SplashOn = true;
extern TStartUp StartUp;

// ---- Child windows.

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

// Which child windows are open, which must reload, and the passes that
// open, close or repaint them all.
struct TOpenWindows {
  // The windows of the window-state file are being reopened.
  bool RestoringWindows = true;
  // The main window is closing all its children at once: they skip their
  // activate and paint work.
  bool WindowsClosing = false;
  // The windows are being reopened after a value run.
  bool WindowsReloading = false;
  bool BookListOpen = false;
  bool AllItemsOpen = false;
  // The browser of the type is open.
  TListTypeFlags ListWindowOpen;
  // The browser of the type must reload at its next paint.
  TListTypeFlags ListWindowRefresh;
  // The main window is repainting browsers (they read it).
  bool ListRefreshRunning = false;
};
extern TOpenWindows OpenWindows;

// What the picture window shows, and what the active window asks it to.
struct TImageSubject {
  int32_t Scope = -1;  // 0, or -1 for no subject
  char Kind = '0';     // "0" an item, "B" a book, or a list-type letter
  int32_t SubKey = 0;  // the book, or the place of a room
  int32_t Entry = 0;
  std::string Name;  // the item's name in upper case
};
struct TPictureWindowState {
  bool ImageWindowOpen = false;
  TImageSubject ImageSubject;
  TImageSubject RequestedImageSubject;
};
extern TPictureWindowState PictureWindow;

// The item the item lists reposition on when they next refresh.
struct TItemToRefind {
  std::string Name;
  int32_t Book = -1;
  int32_t Category = -1;
  int32_t Place = -1;
  int32_t Room = -1;
  std::string BoxName;
};
// What the item lists are told: the item to find again, whether to reload,
// and what the next one to open is to show.
struct TItemListHandOver {
  TItemToRefind ItemToRefind;
  // The next paint of an item list reloads its table (quietly: without
  // re-finding an item).
  bool ItemListRefresh = false;
  bool QuietItemListRefresh = false;
  // The item search found an item.
  bool ShowAllAfterFind = false;
  // The view of the item list about to be made: NewBookWindow a book,
  // WholeBook a book after a search, BoxInAllBooks a box, AllItems all
  // items.
  TItemListView ActiveItemListView = TItemListView::NewBookWindow;
  // The book whose item list is to be shown, as typed and in upper case.
  std::string SelectedBookName;
  std::string SelectedBookKey;
  // The box whose item list is to be shown.
  std::string RequestedBoxName;
};
extern TItemListHandOver ItemListHandOver;

// ---- The item editor, as it tells the main window and the lists.
struct TItemEditorShown {
  bool ItemEditorOpen = false;
  TEditorMode ItemEditorMode = TEditorMode::Closed;
  int32_t CurrentBookNo = 0;
  std::string CurrentBookName;
  std::string CurrentItemName;
};
extern TItemEditorShown ItemEditorShown;

// Puts the state above back as a program start has it (tests start several
// programs in one process).
void ResetMainState();

}  // namespace app
