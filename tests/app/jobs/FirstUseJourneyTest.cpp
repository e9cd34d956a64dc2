// A new user's first use, through the program's real start on a fresh data
// folder (the delivered database written) and the forms layer's scripts:
// two books made in the book list, two categories in the list browser,
// items typed into the item editor's pages of one book (name, category,
// description, quantity, weight and size, purchase, amounts, notes, the
// documents held), one changed (category, status, value), one
// viewed page by page, one deleted from the editor and one from the item
// list, a picture added to one; the four totals windows read, a backup, one
// more item, the restore of the backup, the exit, a second start that
// brings the windows back, an item moved to the other book and a category's
// items to the other category, and the verifier's Run All on the closed
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/PictureRows.h"
#include "app/jobs/CategoryItems.h"
#include "app/lists/Category.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BookDialogs.h"
#include "app/main/BookList.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemList.h"
#include "app/main/MainState.h"
#include "app/main/TotalsWindows.h"
#include "schema/DataFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/jobs/FirstUseJourney.h"
#include "tests/app/jobs/JobsTestSupport.h"
#include "tests/app/jobs/ProgramStart.h"
#include "tests/common/JpegEncode.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "verifier/VerifyOracle.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;

using FirstUseJourneyTest = FirstUseJourney;

TEST_F(FirstUseJourneyTest, ANewUsersFirstDayEndsWithAFileTheVerifierPasses) {
  fs::create_directories(data_);
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(fs::exists(schema::DatabaseFileIn(data_))) << "the delivered database";

  // Two books; the kitchen opened.
  TBookList* books = OpenBookList();
  ASSERT_NE(books, nullptr);
  NewBook(books, "Kitchen");
  NewBook(books, "Garage");
  ASSERT_EQ(BookListState.BookListCount, 2);
  const int32_t kitchen = BookNumberOf("Kitchen");
  ASSERT_GT(kitchen, 0);
  ItemEditorShown.CurrentBookNo = kitchen;
  ItemEditorShown.CurrentBookName = "Kitchen";

  // Two categories, made in the list browser.
  ASSERT_NO_FATAL_FAILURE(NewCategory("Appliances"));
  ASSERT_NO_FATAL_FAILURE(NewCategory("Cookware"));

  // The kitchen's items, typed into the editor's pages: Add keeps the
  // editor open for the next, OK saves the last and closes it.
  Settings.ConfirmAdditions = false;
  ui::testing::ClickCell(books->BookListGrid, 0, BookRowOf(books, "Kitchen"));
  Click(books->sbtnOpen);
  ui::testing::Idle();
  ASSERT_NE(Kitchen(), nullptr);
  Click(Kitchen()->cmdNew);
  ui::testing::Idle();
  TEditItem* e = Editor();
  ASSERT_NE(e, nullptr);
  const TNewItem items[] = {
      {"Kettle", "Appliances", "An electric kettle", "03/01/2024", "25", "30", "2",
       "Descaled in May", true},
      {"Toaster", "Appliances", "A two-slice toaster", "02/10/2024", "35", "40", "3", "", false},
      {"Blender", "Appliances", "A glass blender", "01/05/2024", "45", "50", "4", "", true},
      {"Pan", "Cookware", "A cast iron pan", "12/20/2023", "55", "60", "5", "", false},
      {"Clock", "Appliances", "A wall clock", "11/11/2023", "65", "70", "1", "On the north wall",
       false},
  };
  for (const TNewItem& item : items) {
    SCOPED_TRACE(item.name);
    ASSERT_NO_FATAL_FAILURE(FillPages(e, item));
    const bool last = &item == &items[std::size(items) - 1];
    {
      ModalScript script;
      Click(last ? e->cmdOkay : e->cmdAdd);
      ui::testing::Idle();
      script.Verify();
    }
    if (!last) {
      ASSERT_EQ(Editor(), e) << "Add keeps the editor: " << e->txtMessage->Text();
    }
  }
  EXPECT_EQ(Editor(), nullptr) << "OK closes the editor";
  EXPECT_EQ(StoredItems(), 5);
  {
    zdb::TZDBTable& kettle = *DataMod->Items;
    kettle.SetIndexName("idxPrimaryKey");
    ASSERT_TRUE(kettle.LocateKey({0, kitchen, "KETTLE"}));
    EXPECT_EQ(kettle.FieldByName("IT0040")->AsString(), "An electric kettle");
    EXPECT_EQ(kettle.FieldByName("IT0140")->AsCurrency(), rtl::Currency::FromInt(30));
    EXPECT_EQ(kettle.FieldByName("IT3000")->AsInteger(), 2);
  }

  // A picture of the kettle.
  const std::string photo = folder_.File("kettle.jpg");
  {
    const std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(
        32, 24, false, 80, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 90; });
    FILE* f = std::fopen(photo.c_str(), "wb");
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
    PictureWindow.ImageSubject = {0, '0', 0, 0, "KETTLE"};
    TPicturePlace place;
    ASSERT_TRUE(AddPictureRows(place, PictureSubjectNow(), false, {photo, false, "kettle.jpg"}));
  }

  // The toaster changed: its category, its status and its value; Change
  // keeps the editor on it.
  Click(KitchenAt("TOASTER")->cmdEdit);
  ui::testing::Idle();
  e = Editor();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(CurrentItem.ItemName.Old, "Toaster");
  Choose(e->combobox1, "Cookware");
  Choose(e->combobox2, "Sell");
  Page(e, 3);
  e->DBEdit1->SetText("42");
  {
    ModalScript script;
    Click(e->cmdChange);
    script.Verify();
  }
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  {
    zdb::TZDBTable& toaster = *DataMod->Items;
    ASSERT_TRUE(toaster.LocateKey({0, kitchen, "TOASTER"}));
    EXPECT_EQ(toaster.FieldByName("IT0140")->AsCurrency(), rtl::Currency::FromInt(42));
    EXPECT_EQ(toaster.FieldByName("IT0060")->AsString(), "5") << "sold";
    EXPECT_EQ(CurrentItem.CategoryName.Old, "Cookware");
  }
  // The pan deleted from the editor.
  Settings.ConfirmDeletions = true;
  Click(KitchenAt("PAN")->cmdEdit);
  ui::testing::Idle();
  ASSERT_EQ(Editor(), e);
  ASSERT_EQ(CurrentItem.ItemName.Old, "Pan");
  {
    ModalScript script;
    apptest::ExpectMsgBox(script, "Are you sure you want to delete the item PAN?", "",
                          msganswer::Yes);
    Click(e->cmdDelete);
    script.Verify();
  }
  EXPECT_EQ(e->txtMessage->Text(), " Item: PAN was successfully deleted.");
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  // The blender viewed page by page, then closed.
  Click(KitchenAt("BLENDER")->sbtnView);
  ui::testing::Idle();
  e = Editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ItemEditorShown.ItemEditorMode, TEditorMode::View);
  for (int page = 1; page <= 8; ++page) ASSERT_NO_FATAL_FAILURE(Page(e, page));
  EXPECT_TRUE(e->CheckBox1->Checked()) << "the receipt kept";
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  // The clock deleted from the item list.
  {
    ModalScript script;
    apptest::ExpectMsgBox(script, "Are you sure you want to delete the item CLOCK?", "",
                          msganswer::Yes);
    Click(KitchenAt("CLOCK")->cmdDelete);
    ui::testing::Idle();
    script.Verify();
  }
  EXPECT_EQ(StoredItems(), 3);

  // The totals windows say so.
  {
    ModalScript script;
    script.Form<TfrmItemTotals>([](TfrmItemTotals& w) {
      EXPECT_EQ(w.edtItems->Text(), "3");
      return ui::mrOk;
    });
    script.Form<TfrmListTypes>(ui::mrOk);
    script.Form<TfrmStatusTotals>(ui::mrOk);
    script.Form<TfrmDeletions>([](TfrmDeletions& w) {
      EXPECT_EQ(w.edtDeletions[3]->Text(), "2");  // the pan and the clock
      EXPECT_EQ(w.edtRecords[2]->Text(), "1");    // the kettle's picture
      return ui::mrOk;
    });
    for (TTotalsKind kind : {TTotalsKind::Bookset, TTotalsKind::ListTypes, TTotalsKind::Statuses,
                             TTotalsKind::Deletions})
      ShowTotalsWindow({kind, CurrentBookset});
    script.Verify();
  }

  // A backup, one more item, and the backup restored.
  const std::string backup = folder_.File("first-day.dbo");
  BackUpTo(backup);
  Click(Kitchen()->cmdNew);
  ui::testing::Idle();
  ASSERT_NE(Editor(), nullptr);
  ASSERT_NO_FATAL_FAILURE(FillPages(
      Editor(), {"Mixer", "Appliances", "A stand mixer", "06/01/2024", "80", "80", "6", "", true}));
  {
    ModalScript script;
    Click(Editor()->cmdOkay);
    ui::testing::Idle();
    script.Verify();
  }
  EXPECT_EQ(StoredItems(), 4);
  RestoreFrom(backup);
  EXPECT_EQ(StoredItems(), 3);
  EXPECT_EQ(BookNumberOf("Kitchen"), kitchen);
  ASSERT_NO_FATAL_FAILURE(Exit());

  // The next start brings the book list back.
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_NE(program_->Main()->FindChild("Item Books"), nullptr);
  EXPECT_EQ(StoredItems(), 3);

  // The kitchen's first item moved to the garage with the book list's move
  // button, then every appliance made cookware from the Edit menu.
  books = OpenBookList();
  ASSERT_NE(books, nullptr);
  {
    ModalScript script;
    script.Form<TfrmCategoryItems>([](TfrmCategoryItems& w) {
      EXPECT_EQ(w.cbxFrom->Text(), "Kitchen");
      Choose(w.cbxTo, "Garage");
      Click(w.cmdOK);
      return ui::mrNone;
    });
    ui::testing::ClickCell(books->BookListGrid, 0, BookRowOf(books, "Kitchen"));
    Click(books->sbtnBooks);
    script.Verify();
  }
  EXPECT_EQ(books->BookListGrid->Cells(4, BookRowOf(books, "Garage")), "1");
  EXPECT_EQ(books->BookListGrid->Cells(4, BookRowOf(books, "Kitchen")), "2");
  {
    ModalScript script;
    script.Form<TfrmCategoryItems>([](TfrmCategoryItems& w) {
      Choose(w.cbxFrom, "Appliances");
      Choose(w.cbxTo, "Cookware");
      Click(w.cmdSelectAll);
      Click(w.cmdOK);
      return ui::mrNone;
    });
    program_->Main()->TransferItemsBetweenCategories1Click();
    script.Verify();
  }
  const int32_t appliances = ListEntryNumber(TListType::Category, "Appliances");
  zdb::TZDBTable& rows = *DataMod->Items;
  TDataMod::OpenOnFirstUse(rows, "idxPrimaryKey");
  for (rows.First(); !rows.Eof(); rows.Next())
    EXPECT_NE(rows.FieldByName("IT0070")->AsInteger(), appliances);
  EXPECT_EQ(StoredItems(), 3);
  ASSERT_NO_FATAL_FAILURE(Exit());
  ExpectFileVerified(data_, &clock_);
}

}  // namespace
}  // namespace app::test
