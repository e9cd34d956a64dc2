// The list windows on a real display, as a user brings them up and checks
// that they take keys.
//
// A child window of the main window (book list, item list, browser) has the
// keyboard when the helpers' GetsKeyboard says so (the toolkit holds it as
// the active child and the X focus is in the main window) and the control
// that takes its keys has the focus with nothing modal: a key typed before
// the second can still reach the control that had the focus.
#pragma once

#include <functional>
#include <string>

#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "app/main/MainState.h"
#include "platform/ui/display/DisplayTesting.h"

namespace apptest {

// On the user's thread: the child has the keyboard (GetsKeyboard) and
// `holds` (its control that takes the keys has the focus, nothing is modal).
inline bool ChildHasKeyboard(ui::display::TUser& user, ui::TForm* child,
                             const std::function<bool()>& holds) {
  return ui::display::GetsKeyboard(user, child) && user.WaitUntil(holds);
}

// On the GUI thread: the book list takes typed keys.
inline bool BookListTakesKeys(app::TBookList* books) {
  return ui::display::ModalCaption().empty() && ui::display::IsActive(books) &&
         books->BookListGrid->Focused();
}

// On the user's thread: the book list, or an item list and its grid, has the
// keyboard.
inline bool BookListHasKeyboard(ui::display::TUser& user, app::TBookList* books) {
  return ChildHasKeyboard(user, books, [books] { return BookListTakesKeys(books); });
}
inline bool ItemListHasKeyboard(ui::display::TUser& user, app::TItemList* list) {
  return ChildHasKeyboard(user, list, [list] {
    return ui::display::ModalCaption().empty() && ui::display::IsActive(list) &&
           list->ItemsGrid->Focused();
  });
}

// On the user's thread: the main window brought up, the book list on the
// screen, a click on its grid; the book list once it has the keyboard, else
// null.
inline app::TBookList* BringUpBookList(ui::display::TUser& user, ui::TForm* main) {
  app::TBookList* books = app::OpenBookList();
  if (!books || !ui::display::BringUp(user, main) ||
      !user.WaitUntil([&] { return ui::display::OnScreen(books); }))
    return nullptr;
  user.Click(books->BookListGrid);
  return BookListHasKeyboard(user, books) ? books : nullptr;
}

// On the user's thread: types a letter in the book list and waits until it
// picked that book.
inline bool Picks(ui::display::TUser& user, const std::string& letter, const std::string& book) {
  user.Key(letter);
  return user.WaitUntil([&] { return app::ItemListHandOver.SelectedBookName == book; });
}

}  // namespace apptest
