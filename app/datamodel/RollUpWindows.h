// What the roll-ups tell the windows above them: the book list's row and
// totals after a book's totals changed, the refresh flags of the list
// browsers, and the repaint of the browsers and of the item lists. A port
// (PortSlot.h): the main window installs its implementation once it exists;
// until then (and in programs without windows) the calls do nothing, and
// every total is still written.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/PortSlot.h"
#include "platform/rtl/Currency.h"

namespace app {

// What a refresh pass tells the list browsers it repaints, which reload
// their entries: an entry of that name was added (the browser counts it and
// selects it) or an entry changed (the selection is kept, as for None).
enum class TListRefreshAction : char {
  None = ' ',
  Added = 'A',
  Changed = 'C',
};
struct TListRefresh {
  TListRefreshAction Action = TListRefreshAction::None;
  std::string Name;  // Added: the new entry's name as typed
};

class TRollUpWindows {
 public:
  virtual ~TRollUpWindows() = default;

  // A book's totals changed by itemsDelta items and valueDelta: the book
  // list adds both to its running totals whether or not it is open; when it
  // is open, it finds the row of the book (bookName as typed, column 0):
  // with itemsDelta not 0 it rewrites the row's count columns from
  // bookItems, it rewrites the row's value from bookValue, and shows its
  // totals again.
  virtual void BookTotalsChanged(const std::string& /*bookName*/, int32_t /*itemsDelta*/,
                                 rtl::Currency /*valueDelta*/, int32_t /*bookItems*/,
                                 rtl::Currency /*bookValue*/) {}
  // The list browser of that list-type letter is open.
  virtual bool ListWindowOpen(TListType /*letter*/) const { return false; }
  // Marks that browser for a repaint.
  virtual void SetListWindowRefresh(TListType /*letter*/) {}
  // Repaints the browsers marked (nothing when none is), each reloading its
  // entries as `refresh` says, and clears the marks.
  virtual void RefreshListWindows(const TListRefresh& /*refresh*/) {}
  // Repaints every item list with a reload.
  virtual void RefreshItemLists() {}
};

// The windows the roll-ups talk to: the installed ones, else a set that
// does nothing.
inline TRollUpWindows& RollUpWindows() {
  return TPortSlot<TRollUpWindows>::Get();
}

}  // namespace app
