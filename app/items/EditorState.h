// The item editor's state that outlives its window and that the item record
// services, the item search and the list editors read: which view of which
// list opened it, how many items that list holds, whether it stands at
// either end of it, the date options it took when it was made, and the two
// questions that guard entered data.
//
// The main window keeps the part it reads itself (MainState.h:
// ItemEditorOpen, ItemEditorMode, CurrentBookNo, CurrentBookName,
// CurrentItemName); the rest is one object here, EditorState. Who may
// change what: the editor's opening (the view, its keys, the count, the
// date options), the record services (the count, the ends, the reload flag,
// EnteredCurrentValue) and the editor window itself; everyone else reads.
// Reset puts the start's values back (tests start several programs in one
// process).
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Types.h"

namespace app {

struct TItemEditorState {
  // The view of the list that opened the editor and its keys:
  // the box, category or place number, and the room for PlaceAndRoom.
  TItemListView ItemEditorViewKind = TItemListView::WholeBook;
  std::array<int32_t, 2> ItemEditorViewKeys{};
  // The number of items in that list.
  int32_t EditorListCount = 0;
  // The editor is to reinitialise itself at its next paint.
  bool ItemEditorReload = false;
  // The screen cursor before the editor opened.
  ui::TCursor SavedCursor = ui::crDefault;
  // The list has no further item before (after) the one shown.
  bool AtFirstItem = false;
  bool AtLastItem = false;
  // The date options as they were when the editor was made; its date texts
  // are written and read with them.
  bool EditorDayFirst = false;
  bool EditorDashDates = false;
  // The current value as last stored from the Amounts page (set by
  // LoadCurrentItem, cleared by PrepareNewItem).
  rtl::Currency EnteredCurrentValue;
  // The current value before the Value page's last calculation (which may
  // show a projected value in the record); leaving the page puts it back.
  rtl::Currency ValueCalcCurrentValue;
  // The status word of the item as loaded, recorded by the first display of
  // page 1 after a load (pending until then); recorded is cleared by the
  // first change of the status.
  std::string StatusWordAtLoad;
  bool StatusWordRecorded = false;
  bool StatusWordPending = false;

  void Reset() { *this = TItemEditorState{}; }
};

extern TItemEditorState EditorState;

// The day order of the item record's date texts: the editor's copy while it
// is open, else the bookset's option; the separator is always the bookset's.
bool RecordDayFirst();

// "Data entered for <subject> will be lost!" / "Do you wish to continue?":
// true for Yes, false for No, Escape or the close box. The item editor asks
// with 831 and "item", each list editor with its own.
bool ConfirmDataLoss(int32_t helpContext, const std::string& subject);

// The discard question of kind '1' (data entered for a new item) or '2'
// (changes to an item), without Help: true for Yes.
bool ConfirmDiscardItemEntry(char kind);

}  // namespace app
