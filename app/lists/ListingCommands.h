// The list browser's commands (New, Edit, View, Delete, Items, Box, Rooms,
// Print, the colour, the place): a port (app/datamodel/PortSlot.h) that the
// browser's buttons, keys and menus call after their type-ahead guard
// (TfrmListing::RunCommand). The browser's own commands (BrowserCommands.h)
// serve all but New, Edit and View; the list editors install those
// (ListEditors.h) over whatever was installed. The defaults open nothing.
//
// Threads: the GUI thread only.
#pragma once

#include "app/datamodel/PortSlot.h"

namespace app {

class TfrmListing;

class TListingCommands {
 public:
  virtual ~TListingCommands();
  virtual void New(TfrmListing& browser);
  virtual void Edit(TfrmListing& browser);
  virtual void View(TfrmListing& browser);
  virtual void Delete(TfrmListing& browser);
  virtual void Items(TfrmListing& browser);
  virtual void Box(TfrmListing& browser);
  virtual void Rooms(TfrmListing& browser);
  virtual void Print(TfrmListing& browser);
  virtual void ChangeColor(TfrmListing& browser);
  virtual void ChangePlace(TfrmListing& browser);
};

inline TListingCommands& ListingCommands() {
  return TPortSlot<TListingCommands>::Get();
}

}  // namespace app
