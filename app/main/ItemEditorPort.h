// What the main window reaches of the item editor's subsystem (app/items):
// the editor's unsaved data, which the exit asks about, the view-mode
// reload, the item search and the picture window. Installed by app/items;
// until then its defaults leave these out (MainServices.h).
#pragma once

#include <cstdint>

#include "app/main/MainServices.h"

namespace app {

class TItemEditorPort {
 public:
  virtual ~TItemEditorPort();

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
  // shown modally and freed.
  virtual void FindItem(bool overBoxes);

  // ---- The picture window, made owned by `owner` as an MDI child, which
  // the main window shows; it reads ImageSubject first. No window: nullptr.
  virtual ui::TForm* NewImageWindow(ui::TComponent* owner);
};

inline TItemEditorPort& ItemEditorPort() {
  return TPortSlot<TItemEditorPort>::Get();
}

}  // namespace app
