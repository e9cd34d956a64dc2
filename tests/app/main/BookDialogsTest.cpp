// The book dialogs from the book list in the running program: a new book
// with its counters, its Books row and its three list entries (and a row
// that fails, which leaves the counts right), the names refused, the book
// editor read-only while the book is in use, its changes and refusals, the
// notes, and the deletion's refusals before anything is written.
#include "app/main/BookDialogs.h"

#include <gtest/gtest.h>

#include "app/main/BookList.h"
#include "app/main/MainState.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TDeleteBook;
using app::TEditBook;
using app::TNewBook;
using ui::testing::Click;
using ui::testing::ModalScript;

class BookDialogsTest : public ListWindowsTest {
 protected:
  // The inventory with its next book number after its two books.
  static Rows BookRows() {
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextBook, 27}});
    return rows;
  }

  // The user types a name and a description into the new-book dialog and
  // presses OK; `more` answers what follows.
  static std::function<ui::TModalResult(TNewBook&)> Typing(std::string name,
                                                           std::string description = "") {
    return [name, description](TNewBook& f) {
      f.txtBook->SetText(name);
      f.txtDescription->SetText(description);
      Click(f.cmdOK);
      return f.ModalResult() == ui::mrOk ? ui::mrNone : ui::mrCancel;
    };
  }

  // Selects the book list's row of that name.
  void SelectBook(const std::string& name) {
    app::TBookList* books = Books();
    for (int row = 0; row < app::BookListState.BookListCount; ++row)
      if (books->BookListGrid->Cells(0, row) == name) books->BookListGrid->SetRow(row);
    ASSERT_EQ(app::ItemListHandOver.SelectedBookName, name);
  }

  int32_t SystemInt(const char* field) { return Live(field, 0)->AsInteger(); }
};

TEST_F(BookDialogsTest, ANewBookTakesItsCountersDefaultsAndListEntries) {
  ASSERT_TRUE(Run(BookRows()));
  {
    ModalScript script;
    script.Form<TNewBook>(Typing("  attic  ", " under the roof "));
    Click(Books()->sbtnNew);
  }
  EXPECT_EQ(SystemInt("SC1370"), 3);
  EXPECT_EQ(SystemInt("SC1380"), 28);
  // The list shows it, selected.
  EXPECT_EQ(RowText(0), "attic|under the roof|0.00|0|0");
  EXPECT_EQ(Books()->BookListGrid->Row(), 0);
  EXPECT_EQ(app::ItemListHandOver.SelectedBookName, "attic");
  ExitProgram();

  tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
  int books = 0, entries = 0;
  for (const schema::Row& row : db.Rows("Books")) {
    if (Int(row, "BK0005") != 27) continue;
    ++books;
    EXPECT_EQ(Text(row, "BK0010"), "ATTIC");
    EXPECT_EQ(Text(row, "BK0020"), "attic");
    EXPECT_EQ(Text(row, "BK0030"), "under the roof");
    EXPECT_EQ(Text(row, "BK0040"), "Tallyo");
    EXPECT_EQ(Int(row, "BK0080"), 12);
    EXPECT_EQ(Text(row, "BK0190"), "1");
    EXPECT_EQ(Int(row, "BK0270"), 243);
    EXPECT_EQ(Int(row, "BK0280"), -1);
    EXPECT_EQ(Int(row, "BK0290"), -1);
    EXPECT_EQ(Int(row, "BK0300"), 468);
    EXPECT_EQ(Text(row, "BK0310"), "0");
    EXPECT_EQ(Int(row, "BK0260"), 0);
    EXPECT_EQ(Int(row, "BK0170"), 0);
    EXPECT_EQ(std::get<rtl::Currency>(row.Get("BK0060")), rtl::Currency());
    EXPECT_GT(Time(row, "BK0050"), 0);
  }
  EXPECT_EQ(books, 1);
  for (const schema::Row& row : db.Rows("Lists")) {
    if (Int(row, "SR0010") != 27) continue;
    ++entries;
    EXPECT_EQ(Int(row, "SR0000"), 0);
    EXPECT_EQ(Int(row, "SR0030"), 0);
    const std::string letter = Text(row, "SR0020");
    const std::string expected =
        letter == "C"   ? "*UNASSIGNED|*unassigned|Not assigned to a category"
        : letter == "P" ? "*UNASSIGNED|*unassigned|Not assigned to a place"
                        : "*NOT COVERED|*not covered|Not covered by insurance";
    EXPECT_EQ(Text(row, "SR0040") + "|" + Text(row, "SR0050") + "|" + Text(row, "SR0060"), expected)
        << letter;
  }
  EXPECT_EQ(entries, 3);
  db.Close();
  const verifier::VerifyRunResult result =
      verifier::RunAllTests(schema::DatabaseFileIn(data_), &clock_);
  EXPECT_TRUE(result.Passed);
}

TEST_F(BookDialogsTest, NamesAreRefusedAndNothingIsWritten) {
  ASSERT_TRUE(Run(BookRows()));
  struct Case {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"   ", "Please enter the name for the book."},
      {"4ever", "Name must start with a letter."},
      {"Abc", "Name must be 4 characters or longer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    script.Form<TNewBook>(Typing(c.name));
    ExpectMsgBox(script, c.refusal, "", app::msganswer::Ok);
    Click(Books()->sbtnNew);
  }
  {
    // A book of that name in any case.
    ModalScript script;
    script.Form<TNewBook>(Typing("KITCHEN"));
    script.Message("Property Book already exists. ", ui::mrOk);
    Click(Books()->sbtnNew);
  }
  EXPECT_EQ(SystemInt("SC1370"), 2);
  EXPECT_EQ(SystemInt("SC1380"), 27);
  EXPECT_EQ(app::BookListState.BookListCount, 2);
  ExpectVerifiedAfterExit("nothing added");
}

TEST_F(BookDialogsTest, TheLastBookUnderTheMaximumIsAddedAndTheNextRefused) {
  ASSERT_TRUE(Run(BookRows()));
  // Room for three books past the 25 reserved numbers; two are there.
  app::Settings.MaxBookNumber = 25 + 3;
  {
    ModalScript script;
    script.Form<TNewBook>(Typing("Attic"));
    Click(Books()->sbtnNew);
  }
  EXPECT_EQ(app::BookListState.BookListCount, 3);
  {
    // Refused before the dialog opens.
    ModalScript script;
    ExpectMsgBox(script, "Number of Item Books at maximum of 5000.", "No more books can be added.",
                 app::msganswer::Ok);
    Click(Books()->sbtnNew);
  }
  EXPECT_EQ(SystemInt("SC1370"), 3);
  EXPECT_EQ(SystemInt("SC1380"), 28);
  EXPECT_EQ(app::BookListState.BookListCount, 3);
  ExpectVerifiedAfterExit("up to the maximum");
}

TEST_F(BookDialogsTest, ARowThatFailsTakesItsCountBackAndLeavesNoHalfBook) {
  // A list entry left in the place of the new book's unassigned place.
  Rows rows = BookRows();
  rows.push_back(verifier::test::Entry(27, "P", 0, 0, "*UNASSIGNED", {}));
  ASSERT_TRUE(Run(rows));
  {
    ModalScript script;
    script.Form<TNewBook>(Typing("Attic"));
    script.Message(
        "Engine Error # -8 Primary Key constraint 'C_PK$SR0000$SR0010$SR0020$SR0024$SR0030' "
        "violated. Duplicate found. - Native error: 30319",
        ui::mrOk);
    Click(Books()->sbtnNew);
  }
  // The number stays used; the count is right; no row of the book is left.
  EXPECT_EQ(SystemInt("SC1370"), 2);
  EXPECT_EQ(SystemInt("SC1380"), 28);
  EXPECT_EQ(app::BookListState.BookListCount, 2);
  ExitProgram();
  tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
  for (const schema::Row& row : db.Rows("Books")) EXPECT_NE(Int(row, "BK0005"), 27);
  int left = 0;
  for (const schema::Row& row : db.Rows("Lists")) left += Int(row, "SR0010") == 27;
  EXPECT_EQ(left, 1);  // the one that was there
  db.Close();
}

TEST_F(BookDialogsTest, TheEditorChangesABookInPlaceAndRefusesATakenName) {
  ASSERT_TRUE(Run(BookRows()));
  SelectBook("Kitchen");
  int posts = 0;
  app::DataMod->Books->AfterPost = [&posts](db::TDataSet*) { ++posts; };
  {
    // OK without a change writes nothing and asks nothing.
    ModalScript script;
    script.Form<TEditBook>([](TEditBook& f) {
      EXPECT_EQ(f.Caption(), "Edit Book: Kitchen");
      EXPECT_FALSE(f.Locked());
      EXPECT_EQ(f.txtName->Text(), "Kitchen");
      EXPECT_EQ(f.cbxMonth->ItemIndex(), -1);  // the fixture's 0: none
      EXPECT_EQ(f.txtVolume->Caption(), "1 Cubic Ft.   864 Cubic In.");
      Click(f.cmdOK);
      return ui::mrNone;
    });
    Click(Books()->sbtnEdit);
  }
  EXPECT_EQ(posts, 0);
  {
    // A taken name is refused, and the book stays the one edited.
    ModalScript script;
    script.Form<TEditBook>([](TEditBook& f) {
      f.txtName->SetText("garage");
      Click(f.cmdOK);
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      f.txtName->SetText(" Scullery ");
      f.cbxMonth->SetItemIndex(5);
      Click(f.cmdOK);
      return ui::mrNone;
    });
    // The bookset asks before a name changes.
    script.Message("Are you sure you want to change the book name?", ui::mrYes);
    script.Message("Property Book already exists. ", ui::mrOk);
    script.Message("Are you sure you want to change the book name?", ui::mrYes);
    Click(Books()->sbtnEdit);
  }
  EXPECT_EQ(posts, 1);
  // The row keeps its place under the new name.
  EXPECT_EQ(Books()->BookListGrid->Cells(0, 1), "Scullery");
  EXPECT_EQ(Books()->BookListGrid->Cells(0, 0), "Garage");
  EXPECT_EQ(app::ItemListHandOver.SelectedBookName, "Scullery");
  ExpectVerifiedAfterExit("book renamed");
  bool renamed = false;
  tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
  for (const schema::Row& row : db.Rows("Books")) {
    if (Int(row, "BK0005") == 25) {
      renamed = true;
      EXPECT_EQ(Text(row, "BK0010"), "SCULLERY");
      EXPECT_EQ(Int(row, "BK0080"), 6);
    }
    if (Int(row, "BK0005") == 26) {
      EXPECT_EQ(Text(row, "BK0020"), "Garage");
    }
  }
  db.Close();
  EXPECT_TRUE(renamed);
}

TEST_F(BookDialogsTest, TheEditorIsReadOnlyWhileTheBookIsInUse) {
  ASSERT_TRUE(Run(BookRows()));
  SelectBook("Kitchen");
  auto readOnly = [&](const char* why) {
    SCOPED_TRACE(why);
    ModalScript script;
    script.Form<TEditBook>([](TEditBook& f) {
      EXPECT_TRUE(f.Locked());
      EXPECT_TRUE(f.lblBookLocked->Visible());
      EXPECT_TRUE(f.txtName->ReadOnly());
      EXPECT_FALSE(f.cbxMonth->Enabled());
      EXPECT_EQ(f.lblName->Caption(), "Name");
      f.txtName->SetText("Pantry");
      Click(f.cmdOK);
      return ui::mrNone;
    });
    Click(Books()->sbtnEdit);
    EXPECT_EQ(Books()->BookListGrid->Cells(0, 1), "Kitchen");
  };
  // The item editor open on the book.
  app::ItemEditorShown.ItemEditorOpen = true;
  app::ItemEditorShown.CurrentBookName = "KITCHEN";
  readOnly("the item editor");
  app::ItemEditorShown.ItemEditorOpen = false;
  // The book's item list open.
  Main()->ShowItems();
  ASSERT_NE(ItemList("Item List: Kitchen"), nullptr);
  Books()->BringToFront();
  readOnly("its item list");
}

TEST_F(BookDialogsTest, TheNotesAreStoredAndTheirWindowsPlaceKept) {
  ASSERT_TRUE(Run(BookRows()));
  SelectBook("Garage");
  {
    ModalScript script;
    script.Form<app::TBookMemo>([](app::TBookMemo& f) {
      EXPECT_EQ(f.Caption(), "Notes: Garage");
      f.Memo1->SetText("Tools on the left wall.");
      Click(f.cmdOK);
      return ui::mrNone;
    });
    Click(Books()->sbtnNotes);
  }
  {
    // Moved, then cancelled: the place is kept, the notes are not changed.
    ModalScript script;
    script.Form<app::TBookMemo>([](app::TBookMemo& f) {
      EXPECT_EQ(f.Memo1->Text(), "Tools on the left wall.");
      f.SetBounds(40, 50, 420, 260);
      f.Memo1->SetText("scribbles");
      Click(f.cmdCancel);
      return ui::mrNone;
    });
    Click(Books()->sbtnNotes);
  }
  EXPECT_EQ(app::BookListState.NotesWindowPlacement.Left, 40);
  ExpectVerifiedAfterExit("notes");
  tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
  for (const schema::Row& row : db.Rows("Books")) {
    if (Int(row, "BK0005") == 26) {
      EXPECT_EQ(Text(row, "BK4010"), "Tools on the left wall.");
    }
    if (Int(row, "BK0005") == 0) {
      EXPECT_EQ(Int(row, "BK0140"), 40);
      EXPECT_EQ(Int(row, "BK0150"), 50);
      EXPECT_EQ(Int(row, "BK0160"), 420);
      EXPECT_EQ(Int(row, "BK0130"), 260);
    }
  }
  db.Close();
}

TEST_F(BookDialogsTest, EachDeleteRefusalWritesNothing) {
  // The kitchen's claim entry holds an item; the garage has a claim
  // amount; the attic claimed items; the shed is shown in the item editor.
  Rows rows = BookRows();
  rows.push_back(verifier::test::Entry(25, "L", 0, 1, "Flood", {{schema::lists::ItemCount, 1}}));
  auto book = [](int number, const char* name, std::initializer_list<FixtureField> more) {
    schema::Row row = BookRow(0, number, name);
    return tallyo::test::FixtureRow("Books", more, row);
  };
  rows.push_back(book(27, "Attic", {{schema::books::ClaimItems, 1}}));
  rows.push_back(book(28, "Shed", {}));
  ASSERT_TRUE(Run(rows));
  struct Case {
    const char* book;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"Kitchen", "Insurance claims exist - delete not allowed", ""},
      {"Garage", "Item Book has a total claim amount greater than ZERO.",
       "Deletion of GARAGE not allowed."},
      {"Attic", "Total claim items for Item Book is not equal to zero.",
       "Book ATTIC cannot be deleted."},
      {"Shed", "Item BENCH is displayed in the ITEM DETAIL window.",
       "Deletion of Item Book NOT ALLOWED while ITEM DETAIL window is displayed."},
  };
  app::ItemEditorShown.ItemEditorOpen = true;
  app::ItemEditorShown.CurrentBookNo = 28;
  app::ItemEditorShown.CurrentItemName = "Bench";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    SelectBook(c.book);
    ModalScript script;
    ExpectMsgBox(script, c.line1, c.line2, app::msganswer::Ok);
    Click(Books()->sbtnDelete);
  }
  app::ItemEditorShown.ItemEditorOpen = false;
  {
    // The word typed in lower case deletes nothing.
    ModalScript script;
    script.Form<TDeleteBook>([](TDeleteBook& f) {
      EXPECT_EQ(f.Caption(), "Delete Book: Shed");
      f.txtDelete->SetText("delete");
      return ui::mrOk;
    });
    script.Message("Book was not deleted.", ui::mrOk);
    Click(Books()->sbtnDelete);
  }
  EXPECT_EQ(app::BookListState.BookListCount, 4);
  for (const std::string& call : calls_) EXPECT_EQ(call.find("recovery 10001"), std::string::npos);
  ExitProgram();
  EXPECT_NE(Text(SystemRow(0), "SC0095"), "1");
}

TEST_F(BookDialogsTest, TheDialogsAsTheirUserSeesThem) {
  ASSERT_TRUE(Run(BookRows()));
  SelectBook("Kitchen");
  ModalScript script;
  script.Form<TNewBook>([](TNewBook& f) {
    f.txtBook->SetText("Attic");
    f.txtDescription->SetText("Under the roof");
    Screenshot(&f, "new_book");
    return ui::mrCancel;
  });
  script.Form<TEditBook>([](TEditBook& f) {
    Screenshot(&f, "edit_book");
    return ui::mrCancel;
  });
  script.Form<app::TBookMemo>([](app::TBookMemo& f) {
    f.Memo1->SetText("Bought with the house.");
    Screenshot(&f, "book_notes");
    return ui::mrCancel;
  });
  script.Form<TDeleteBook>([](TDeleteBook& f) {
    Screenshot(&f, "delete_book");
    return ui::mrCancel;
  });
  script.Message("Book was not deleted.", ui::mrOk);
  Click(Books()->sbtnNew);
  Click(Books()->sbtnEdit);
  Click(Books()->sbtnNotes);
  Click(Books()->sbtnDelete);
}

}  // namespace
}  // namespace apptest
