// A new user's first use, through the program's real start on a fresh data
// folder (the delivered database written) and the forms layer's scripts:
// two books made in the book list, one opened, five items kept in it (one
// with a picture), one changed and one deleted, the four totals windows
// read, a backup, one more item, the restore of the backup, the exit, a
// second start that brings the windows back, and the verifier's Run All on
// the closed file. The items are written through the item services the
// item editor calls; its pages are the editor's own tests'.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/RowFields.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/items/PictureRows.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BookDialogs.h"
#include "app/main/BookList.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/TotalsWindows.h"
#include "schema/DataFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/jobs/JobsTestSupport.h"
#include "tests/app/jobs/ProgramStart.h"
#include "tests/common/JpegEncode.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "verifier/VerifyOracle.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;
using apptest::ExpectMsgBox;
using ui::testing::Click;
using ui::testing::ModalScript;

class FirstUseJourneyTest : public ::testing::Test {
 protected:
  void TearDown() override { program_.reset(); }

  void Start() {
    program_ = std::make_unique<TProgramOnFolder>(data_, instance_.Path());
    ASSERT_TRUE(program_->Start());
  }
  // The user closes the main window; backed up today, no reminder comes.
  void Exit() {
    {
      ModalScript script;
      program_->Main()->Close();
      ui::testing::Idle();
      script.Verify();
    }
    EXPECT_TRUE(ui::Application->Terminated());
    program_.reset();
  }

  void NewBook(TBookList* books, const std::string& name) {
    ModalScript script;
    script.Form<TNewBook>([&](TNewBook& d) {
      d.txtBook->SetText(name);
      d.txtDescription->SetText("The " + name + " of the house");
      Click(d.cmdOK);
      return ui::mrNone;
    });
    Click(books->sbtnNew);
    script.Verify();
  }

  // What the editor hands the item services for a new item of the book.
  void AddItem(const std::string& name, int64_t value) {
    ItemEditorMode = TEditorMode::Add;
    zdb::TZDBTable& row = *DataMod->Items20;
    TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
    row.Insert();
    PrepareNewItem();
    CurrentItem.ItemName.New = name;
    row.FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(value));
    row.FieldByName("IT0150")->SetAsCurrency(rtl::Currency::FromInt(value));
    row.FieldByName("IT0160")->SetAsCurrency(rtl::Currency::FromInt(value));
    app::AddItem();
    row.Cancel();
    ItemEditorMode = TEditorMode::Closed;
  }
  void EditItem(const std::string& upperName, const std::function<void()>& change) {
    ItemEditorMode = TEditorMode::Edit;
    zdb::TZDBTable& row = *DataMod->Items20;
    TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
    ASSERT_TRUE(row.LocateKey({0, CurrentBookNo, upperName}));
    LoadCurrentItem();
    CurrentItemName = CurrentItem.ItemName.Old;
    row.Edit();
    change();
    if (row.State() != db::dsBrowse) row.Cancel();
    ItemEditorMode = TEditorMode::Closed;
  }
  int32_t StoredItems() {
    EXPECT_TRUE(FindBooksetRecord(CurrentBookset, ""));
    return DataMod->System->FieldByName("SC1630")->AsInteger();
  }

  zdb::test::TempFolder folder_{"tallyo-journey"};
  std::string data_ = folder_.File("data");
  zdb::test::TempFolder instance_{"tallyo-journey-instance"};
  std::unique_ptr<TProgramOnFolder> program_;
  rtl::TManualClock clock_{verifier::test::FixtureToday()};
  rtl::TScopedClock scopedClock_{clock_};
};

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
  CurrentBookNo = kitchen;
  CurrentBookName = "Kitchen";

  // Five items, one of them with a picture; one changed, one deleted.
  const char* names[] = {"Kettle", "Toaster", "Blender", "Pan", "Clock"};
  int64_t value = 20;
  for (const char* name : names) AddItem(name, value += 10);
  EXPECT_EQ(StoredItems(), 5);
  const std::string photo = folder_.File("kettle.jpg");
  {
    const std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(
        32, 24, false, 80, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 90; });
    FILE* f = std::fopen(photo.c_str(), "wb");
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
    ImageSubject = {0, '0', 0, 0, "KETTLE"};
    TPicturePlace place;
    ASSERT_TRUE(AddPictureRows(place, PictureSubjectNow(), false, {photo, false, "kettle.jpg"}));
  }
  EditItem("TOASTER", [] {
    DataMod->Items20->FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(99));
    ChangeItem();
  });
  EditItem("PAN", [] { DeleteItem(); });
  EXPECT_EQ(StoredItems(), 4);

  // The totals windows say so.
  {
    ModalScript script;
    script.Form<TfrmItemTotals>([](TfrmItemTotals& w) {
      EXPECT_EQ(w.edtItems->Text(), "4");
      return ui::mrOk;
    });
    script.Form<TfrmListTypes>(ui::mrOk);
    script.Form<TfrmStatusTotals>(ui::mrOk);
    script.Form<TfrmDeletions>([](TfrmDeletions& w) {
      EXPECT_EQ(w.edtDeletions[3]->Text(), "1");  // the pan
      return ui::mrOk;
    });
    for (TTotalsKind kind : {TTotalsKind::Bookset, TTotalsKind::ListTypes, TTotalsKind::Statuses,
                             TTotalsKind::Deletions})
      ShowTotalsWindow({kind, CurrentBookset});
    script.Verify();
  }

  // A backup, one more item, and the backup restored.
  const std::string backup = folder_.File("first-day.dbo");
  Settings.BackupDescriptionsOn = false;
  {
    ModalScript script;
    script.SaveFile(backup);
    ExpectMsgBox(script, "Backup completed successfully.", "", msganswer::Ok);
    program_->Main()->BackupZDBClick();
    script.Verify();
  }
  AddItem("Mixer", 45);
  EXPECT_EQ(StoredItems(), 5);
  {
    ModalScript script;
    script.Form<TfrmRestoreWarning>(ui::mrOk);
    script.OpenFile(backup);
    script.Form<TfrmMsgBoxDX>([](TfrmMsgBoxDX& box) {
      Click(box.BitBtn1);
      return ui::mrNone;
    });
    ExpectMsgBox(script, "Backup restored successfully.", "", msganswer::Ok);
    program_->Main()->RestoreZDBClick();
    script.Verify();
  }
  EXPECT_EQ(StoredItems(), 4);
  EXPECT_EQ(BookNumberOf("Kitchen"), kitchen);
  ASSERT_NO_FATAL_FAILURE(Exit());

  // The next start brings the book list back; then the exit, and Run All.
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_NE(program_->Main()->FindChild("Item Books"), nullptr);
  EXPECT_EQ(StoredItems(), 4);
  ASSERT_NO_FATAL_FAILURE(Exit());
  const verifier::VerifyRunResult verified =
      verifier::RunAllTests(schema::DatabaseFileIn(data_), &clock_);
  std::string lines;
  for (const std::string& line : verified.Lines) lines += line + "\n";
  EXPECT_TRUE(verified.Passed) << lines;
}

}  // namespace
}  // namespace app::test
