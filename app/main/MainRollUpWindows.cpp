/*
 * Passes the roll-ups' changes on to the main window's screens: book totals go to BookListState
 * and the open book list, refresh marks to OpenWindows, and repaints straight to the main window.
 */
#include "app/main/MainRollUpWindows.h"

#include "app/main/BookList.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/rtl/Exception.h"

namespace app {

void TMainRollUpWindows::BookTotalsChanged(const std::string& bookName, int32_t itemsDelta,
                                           rtl::Currency valueDelta, int32_t bookItems,
                                           rtl::Currency bookValue) {
  TBookListState& s = BookListState;
  s.BookListTotalValue += valueDelta;
  // An item count that leaves the range raises an error, so no wrapped total reaches the row.
  if (__builtin_add_overflow(s.BookListTotalItems, itemsDelta, &s.BookListTotalItems))
    throw rtl::EIntOverflow("Integer overflow");
  // The totals above are kept even without an open book list; only the row needs the window.
  if (TBookList* books = OpenBookList())
    books->UpdateBookRow(bookName, itemsDelta, bookItems, bookValue);
}

bool TMainRollUpWindows::ListWindowOpen(TListType letter) const {
  return app::OpenWindows.ListWindowOpen[letter];
}

void TMainRollUpWindows::SetListWindowRefresh(TListType letter) {
  OpenWindows.ListWindowRefresh.Set(letter, true);
}

void TMainRollUpWindows::RefreshListWindows(const TListRefresh& refresh) {
  main_.RefreshListWindows(refresh);
}

void TMainRollUpWindows::RefreshItemLists() {
  main_.RefreshItemLists();
}

}  // namespace app
