// Covers: app/main/BookList, app/main/BookDialogs
// The book list's dialogs on a real display: New, Edit, Notes and Delete
// opened by their keys from the book list, each closed in every way it
// offers (Delete then says the book was not deleted, a box shown as soon as
// the dialog closes); afterwards nothing is modal and the book list takes
// typed letters and clicks again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/BookList.h"
#include "app/main/MainState.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/Closings.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/app/main/display/ListWindowsOnDisplay.h"

namespace apptest {
namespace {

using ui::display::TUser;

struct BookDialog {
  const char* name;
  const char* key;  // in the book list
  const char* caption;
  std::vector<Close> closings;
  // The box that follows every closing, "" for none.
  const char* then = "";
};

void PrintTo(const BookDialog& d, std::ostream* os) {
  *os << d.name;
}

const std::vector<Close> kAll = {Close::Ok, Close::Cancel, Close::Escape, Close::CloseBox};

const std::vector<BookDialog> kDialogs = {
    // OK without a name would ask for one.
    {"new_book", "alt+n", "New Book", {Close::Cancel, Close::Escape, Close::CloseBox}},
    {"edit_book", "alt+t", "Edit Book: Kitchen", kAll},
    {"notes", "alt+s", "Notes: Kitchen", kAll},
    // Without DELETE typed, every closing keeps the book.
    {"delete_book", "alt+d", "Delete Book: Kitchen", kAll, "Book was not deleted."},
};

class BookDialogsDisplayTest : public ListWindowsTest,
                               public ::testing::WithParamInterface<BookDialog> {};

TEST_P(BookDialogsDisplayTest, EachClosingGivesTheBookListTheKeyboardBack) {
  const BookDialog& dialog = GetParam();
  ASSERT_TRUE(Run());
  ui::display::AsUser([&](TUser& user) {
    app::TBookList* books = BringUpBookList(user, Main());
    ASSERT_NE(books, nullptr) << "the book list has not the keyboard: " << user.DescribeKeyboard();
    ASSERT_TRUE(Picks(user, "k", "Kitchen"));
    for (Close closing : dialog.closings) {
      const bool byClick = closing == Close::Ok || closing == Close::Cancel;
      SCOPED_TRACE(static_cast<int>(closing));
      user.Key(dialog.key);
      ASSERT_TRUE(ui::display::WaitForModal(user, dialog.caption))
          << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      CloseModal(user, closing);
      if (*dialog.then) {
        ASSERT_NO_FATAL_FAILURE(AnswerBox(user, dialog.then, byClick));
      }
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
      ASSERT_TRUE(BookListHasKeyboard(user, books))
          << "the book list has not the keyboard: " << user.DescribeKeyboard();
      ASSERT_TRUE(Picks(user, "g", "Garage"));
      ASSERT_TRUE(Picks(user, "k", "Kitchen"));
    }
  });
  EXPECT_NE(app::OpenBookList(), nullptr);
  // What OK kept (the book edited, its notes) leaves a sound file.
  ASSERT_TRUE(ExitOnDisplay());
  End();
  ExpectVerifiedClosed(dialog.name);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BookDialogsDisplayTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
