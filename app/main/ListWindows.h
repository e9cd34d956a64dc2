// The makers of the main window's list windows: the book list and the item
// lists (of a book, of a box, of all items). The main window makes them
// through this port, so that the program installs the real windows
// (AddListWindowServices, from app/program/ProgramServices.cpp and the
// crash harness's start) and the main window's own tests put stubs in their
// place. Without it, the defaults make no window (MainServices.h).
#pragma once

#include "app/main/MainServices.h"

namespace app {

class TListWindowMakers {
 public:
  virtual ~TListWindowMakers();

  // Made owned by `owner` as MDI children; the main window shows them.
  // Each reads what the main window set for it first (ActiveItemListView,
  // RequestedBoxName, the Books cursor on the book). No window: nullptr.
  virtual ui::TForm* NewBookList(ui::TComponent* owner);
  virtual ui::TForm* NewItemList(ui::TComponent* owner);
};

inline TListWindowMakers& ListWindowMakers() {
  return TPortSlot<TListWindowMakers>::Get();
}

// Installs the book list and the item lists as the list windows' makers.
void AddListWindowServices();

}  // namespace app
