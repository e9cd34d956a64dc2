// What the main window reaches of the item editor's subsystem (app/items):
// the editor's unsaved data, which the exit asks about, the view-mode
// reload, the item search and the picture window. Installed by app/items;
// until then its defaults leave these out (MainServices.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/main/MainServices.h"

namespace app {

// What an item list asks of the item editor: add, edit or view an item, with the list's book (empty
// in box and all-items windows), view, entry and room, and the number of items in its view.
struct TEditorRequest {
  TEditorMode Mode = TEditorMode::Add;
  std::string BookName;
  int32_t BookNo = 0;
  std::string ItemName;
  TItemListView ViewKind = TItemListView::WholeBook;
  int32_t EntryNo = 0;
  int32_t RoomNo = 0;
  int32_t ItemsInView = 0;
};

// What an item list hands the item search when its Find searches the list
// (the search over the list only, never global): the window's caption, its
// book, the view with its entry and room, and in a box window the box. The
// list notes its current row as the search's start in ItemSearchContext.
struct TItemListFind {
  std::string CallerCaption;
  int32_t BookNo = 0;
  int32_t EntryNo = 0;
  int32_t RoomNo = 0;
  TItemListView ViewKind = TItemListView::WholeBook;
  std::string BoxName;  // box windows only
  int32_t BoxNo = 0;
};

class TItemEditorPort {
 public:
  virtual ~TItemEditorPort();

  // ---- Opens the item editor on the request of an item list.
  virtual void OpenItemEditor(const TEditorRequest& request);

  // ---- The item editor, as the exit asks about its unsaved data.
  virtual void StoreItemEditorPage();
  virtual bool NewItemHasData();
  virtual int32_t CountItemChanges();
  // Reloads the item the editor shows in view mode.
  virtual void ReloadViewedItem();
  // The discard question of kind '1' (an addition) or '2' (a change); true
  // for Yes (the default: there is nothing to keep).
  virtual bool ConfirmDiscardItemEntry(char kind);

  // ---- The item search from the main menu, over boxes or over books,
  // shown modally and freed; a hit opens or brings forward the list of the
  // found item's book or box (ItemSearchContext.h holds what it keeps).
  virtual void FindItem(bool overBoxes);
  // The item search of an item list's Find, shown modally and freed; each
  // hit positions the list on the item.
  virtual void FindInItemList(const TItemListFind& request);

  // ---- The picture window, made owned by `owner` as an MDI child, which
  // the main window shows; it reads ImageSubject first. No window: nullptr.
  virtual ui::TForm* NewImageWindow(ui::TComponent* owner);
};

inline TItemEditorPort& ItemEditorPort() {
  return TPortSlot<TItemEditorPort>::Get();
}

}  // namespace app
