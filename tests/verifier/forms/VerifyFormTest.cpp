// Covers: verifier/forms/Verify, verifier/forms/VerifyProgram.
// The verifier's window without a display: its controls as laid out, a
// test button and Run All writing into the log and status line, the
// hourglass put back, and the database let go after Run All and at close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/VerifyOracle.h"
#include "verifier/forms/Verify.h"
#include "verifier/forms/VerifyProgram.h"

namespace verifier::test {
namespace {

std::vector<std::string> MemoLines(const TfrmVerify& form) {
  std::vector<std::string> lines;
  const auto* memoLines = form.Memo1->Lines();
  for (int i = 0; i < memoLines->Count(); ++i) lines.push_back(memoLines->Strings(i));
  return lines;
}

class VerifyFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRows(folder_.Path(), ConsistentRows());
    form_ = ui::Create<TfrmVerify>(nullptr);
    VerifyDM = new TVerifyDM(nullptr, schema::DatabaseFileIn(folder_.Path()));
  }
  void TearDown() override {
    delete form_;
    delete VerifyDM;
    VerifyDM = nullptr;
  }

  zdb::test::TempFolder folder_;
  // Today for the snapshot test.
  rtl::TManualClock clock_{FixtureToday()};
  rtl::TScopedClock useClock_{clock_};
  TfrmVerify* form_ = nullptr;
};

TEST_F(VerifyFormTest, TheWindowShowsItsControlsAsLaidOut) {
  EXPECT_EQ(form_->Caption(), "Verify Corvale Data Integrity V7");
  EXPECT_EQ(form_->ClientWidth(), 771);
  EXPECT_EQ(form_->ClientHeight(), 435);
  // The memo's stored text is cleared as the window is made.
  EXPECT_EQ(form_->Memo1->Lines()->Count(), 0);
  EXPECT_TRUE(form_->Memo1->ReadOnly());
  EXPECT_TRUE(form_->txtStatus->ReadOnly());
  const struct {
    ui::TControl* Control;
    int Left, Top, Width, Height;
    const char* Caption;
  } controls[] = {
      {form_->cmdRunAll, 118, 333, 194, 25, "Run &All Tests At Once"},
      {form_->cmdClear, 95, 396, 92, 25, "&Clear Memo"},
      {form_->cmdExit, 243, 396, 92, 25, "E&xit"},
      {form_->cmdBookset, 428, 11, 164, 25, "&Bookset Totals with All Books"},
      {form_->cmdLocNames, 428, 299, 164, 25, "Item Location &Names"},
      {form_->cmdVerifyItemValues, 428, 395, 164, 25, "Item &Values"},
      {form_->cmdVersionKey, 600, 11, 164, 25, "Version Lock &100"},
      {form_->cmdRoomPlaces, 600, 43, 164, 25, "Room &Places"},
      {form_->cmdItemStatusDates, 600, 75, 164, 25, "Item Status &Dates"},
      {form_->cmdClaimPolicies, 600, 107, 164, 25, "Claim Polic&ies"},
      {form_->Memo1, 18, 11, 394, 314, nullptr},
      {form_->txtStatus, 18, 365, 394, 23, nullptr},
  };
  for (const auto& c : controls) {
    EXPECT_EQ(c.Control->Left(), c.Left);
    EXPECT_EQ(c.Control->Top(), c.Top);
    EXPECT_EQ(c.Control->Width(), c.Width);
    EXPECT_EQ(c.Control->Height(), c.Height);
    if (c.Caption) {
      EXPECT_EQ(c.Control->Caption(), c.Caption);
    }
  }
  if (const char* shot = std::getenv("TALLYO_SCREENSHOT")) {
    form_->Show();
    form_->cmdRunAll->Click();
    ui::testing::Grab(form_, shot);
  }
}

TEST_F(VerifyFormTest, ButtonsAndRunAllWriteTheLogAndPutTheCursorBack) {
  ui::Screen->SetCursor(ui::crDefault);
  form_->cmdBookset3->Click();
  EXPECT_EQ(MemoLines(*form_),
            (std::vector<std::string>{"Verify Bookset Totals with List Types has begun...",
                                      "Verify Bookset with List Types: PASSED."}));
  EXPECT_EQ(form_->txtStatus->Text(), " Verify bookset with list types completed.");
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  EXPECT_TRUE(VerifyDM->CorvaleDB->Connected());
  form_->cmdClaimPolicies->Click();
  EXPECT_EQ(MemoLines(*form_), (std::vector<std::string>{"Verify Claim Policies has begun...",
                                                         "Verify Claim Policies: PASSED."}));
  EXPECT_EQ(form_->txtStatus->Text(), " Verify Claim Policies completed.");

  form_->cmdRunAll->Click();
  const std::vector<std::string> lines = MemoLines(*form_);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "**** RUNNING ALL TESTS AT ONCE ****");
  EXPECT_EQ(lines.back(), "RUNNING ALL TESTS: PASSED");
  EXPECT_EQ(lines.size(), 42u);
  EXPECT_TRUE(form_->AllTestsPassed());
  EXPECT_EQ(form_->txtStatus->Text(), " All Tests Completed.");
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  EXPECT_FALSE(VerifyDM->CorvaleDB->Connected());
  EXPECT_EQ(VerifyDM->CorvaleDB->DataSetCount(), 0);

  // The item values button writes its one line; Clear Memo empties the log
  // and leaves the status.
  form_->cmdVerifyItemValues->Click();
  EXPECT_EQ(
      MemoLines(*form_),
      (std::vector<std::string>{"Verification of Item Values has not yet been implemented."}));
  form_->cmdClear->Click();
  EXPECT_EQ(form_->Memo1->Lines()->Count(), 0);
  EXPECT_EQ(form_->txtStatus->Text(), " All Tests Completed.");

  // A button after Run All connects again; closing the window disconnects.
  form_->cmdVersionKey->Click();
  EXPECT_TRUE(VerifyDM->CorvaleDB->Connected());
  EXPECT_EQ(form_->txtStatus->Text(), " Verify process for Version Locking is done.");
  form_->Show();
  form_->cmdExit->Click();
  EXPECT_FALSE(VerifyDM->CorvaleDB->Connected());
}

TEST(VerifyFormLogTest, TheWindowShowsWhatTheTestsWrite) {
  // A generated inventory whose totals were never rebuilt: a long log.
  zdb::test::TempFolder folder;
  {
    tallyo::test::FixtureDatabase db(folder.Path());
    tallyo::test::InventoryGenerator({.Seed = 11, .Items = 600, .Books = 5}).Write(db);
    db.Close();
  }
  rtl::TManualClock clock(FixtureToday());
  rtl::TScopedClock useClock(clock);
  const std::string file = schema::DatabaseFileIn(folder.Path());
  const VerifyRunResult expected = RunAllTests(file);
  ASSERT_GT(expected.Lines.size(), 100u);
  TfrmVerify* form = ui::Create<TfrmVerify>(nullptr);
  VerifyDM = new TVerifyDM(nullptr, file);
  form->cmdRunAll->Click();
  EXPECT_EQ(MemoLines(*form), expected.Lines);
  EXPECT_EQ(form->AllTestsPassed(), expected.Passed);
  delete form;
  delete VerifyDM;
  VerifyDM = nullptr;
}

// A file the verifier cannot have alone ends the program before its window
// shows: the reason in a message box, exit status 1, the folder made
// current.
TEST(VerifyProgramTest, AFileItCannotHaveEndsTheProgramBeforeTheWindowShows) {
  zdb::test::TempFolder folder;
  const std::string missing = folder.File("missing");
  const std::string empty = folder.File("empty");
  std::filesystem::create_directories(empty);
  const std::string held = folder.File("held");
  WriteRows(held, ConsistentRows());
  // A database without one of the program's tables.
  const std::string foreign = folder.File("foreign");
  WriteRows(foreign, ConsistentRows());
  {
    zdb::TZDBLocalSession session;
    session.DatabaseName = "foreign";
    session.DatabaseFileName = schema::DatabaseFileIn(foreign);
    session.SetConnected(true);
    zdb::TZDBLocalCursor cursor;
    cursor.SetSession(&session);
    cursor.SetTableName(schema::kListsTable.Name);
    cursor.DeleteTable();
    session.SetConnected(false);
  }
  const struct {
    std::string Folder;
    std::string Message;
  } cases[] = {
      {"", "No data folder: set TALLYO_DATA or HOME."},
      {missing, "Cannot open the data folder " + missing + "."},
      {empty, "CorvaleDB: Database file 'dbolibrary1/zddata001.dbo' does not exist"},
      {held,
       "CorvaleDB: Cannot open database file 'dbolibrary1/zddata001.dbo' exclusively: another "
       "program has it open, or it cannot be written"},
      {foreign,
       "CorvaleDB: Database file 'dbolibrary1/zddata001.dbo' is not a database of this program: "
       "table zd018005 (Lists) is missing."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    auto run = [&] {
      tallyo::test::CurrentFolder here(folder.Path());
      ui::testing::ModalScript script;
      script.Message(c.Message, ui::mrOk);
      EXPECT_EQ(RunVerifyProgram(c.Folder), 1);
      script.Verify();
      EXPECT_EQ(frmVerify, nullptr);
      EXPECT_EQ(VerifyDM, nullptr);
      EXPECT_EQ(ui::Application->MainForm(), nullptr);
      if (!c.Folder.empty() && c.Folder != missing) {
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(c.Folder));
      }
    };
    if (c.Folder != held) {
      run();
      continue;
    }
    // The application, another process, has the file open meanwhile.
    std::unique_ptr<tallyo::test::FixtureDatabase> application;
    EXPECT_EQ(WithChild(
                  [&] {
                    application = std::make_unique<tallyo::test::FixtureDatabase>(
                        held, tallyo::test::FixtureDatabase::Start::Existing);
                    return 0;
                  },
                  run),
              0);
  }
}

// With the engine's windows installed, as the program's main installs them,
// a file that was not closed correctly asks the repair question; Yes
// repairs it before the tests read it.
TEST(VerifyProgramTest, AFileMarkedForRepairIsRepairedAfterTheQuestion) {
  zdb::test::TempFolder folder;
  WriteRows(folder.Path(), ConsistentRows());
  const std::string file = schema::DatabaseFileIn(folder.Path());
  zdb::test::SetFileState(file, zdb::kStateCommitting);
  zdb::InstallPromptForms();
  rtl::TManualClock clock(rtl::EncodeDateTime(2024, 6, 15, 12, 15, 0, 0));
  rtl::TScopedClock scopedClock(clock);
  {
    ui::testing::ModalScript script;
    script.Message(std::string(zdb::texts::RepairQuestion), ui::mrYes);
    script.Message(
        "The database file was repaired and nothing was lost; the file as it was is "
        "kept as " +
            std::filesystem::absolute(file).lexically_normal().string() +
            ".damaged-20240615-121500.",
        ui::mrOk);
    TVerifyDM dm(nullptr, file);
    script.Verify();
    EXPECT_TRUE(dm.CorvaleDB->Connected());
  }
  zdb::RemovePromptForms();
  zdb::TZDBLocalSession session;
  session.DatabaseName = "check";
  session.DatabaseFileName = file;
  session.ReadOnly = true;
  session.SetConnected(true);
  EXPECT_FALSE(session.NeedsRepair());
  session.SetConnected(false);
}

// A repair that cannot read a table of the schema is refused as the
// application refuses it: the file stays byte for byte as it was, alone in
// its folder, and the program ends before its window shows, saying which
// table could not be read and where the file is.
TEST(VerifyProgramTest, ARepairThatCannotReadATableOfTheSchemaIsRefused) {
  zdb::test::TempFolder folder;
  WriteRows(folder.Path(), ConsistentRows());
  const std::string file = schema::DatabaseFileIn(folder.Path());
  int32_t page = -1;
  {
    zdb::TZDBLocalSession session;
    session.DatabaseName = "damage";
    session.DatabaseFileName = file;
    session.SetConnected(true);
    page = dynamic_cast<zdb::TZDBDiskDatabaseData&>(*session.DatabaseData())
               .FindTable(schema::kListsTable.Name)
               .MetaDataFirstPage;
    session.SetConnected(false);
  }
  // The Lists table's definitions garbled, in a file left in a change.
  zdb::test::PatchFile(file, 380 + static_cast<size_t>(page) * 4096 + 40,
                       std::vector<uint8_t>(200, 0x5a));
  zdb::test::SetFileState(file, zdb::kStateCommitting);
  const std::vector<uint8_t> before = zdb::test::ReadWholeFile(file);
  const auto beside = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/dbolibrary1"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> namesBefore = beside();
  zdb::InstallPromptForms();
  {
    tallyo::test::CurrentFolder here(folder.Path());
    ui::testing::ModalScript script;
    script.Message(std::string(zdb::texts::RepairQuestion), ui::mrYes);
    script.Message(
        "Cannot convert database to the new format.\nThe repair could not read the "
        "table zd018005 (Lists) of the database file, so the repaired file was not "
        "used. The database file is as it was: " +
            std::filesystem::canonical(file).string() + " - Native error: 20238",
        ui::mrOk);
    EXPECT_EQ(RunVerifyProgram(folder.Path()), 1);
    script.Verify();
  }
  zdb::RemovePromptForms();
  EXPECT_TRUE(zdb::test::ReadWholeFile(file) == before) << "the file changed";
  EXPECT_EQ(beside(), namesBefore);
}

}  // namespace
}  // namespace verifier::test
