// Covers: app/jobs/ValueUpdateAuto.
// The value run in its window on the jobs' fixture (15 June 2024): only the
// owned items not on hold with a value type change, each book's value
// before the run is kept at its first such item, the report lines, the next
// run date, the journal and the restore point; the progress bar's steps;
// the report of the changes offered once; a run without items; a full disk
// while the restore point is written; the report of a real run previewed;
// an item whose book is missing ("0145"); and, through the program, the menu's
// question and a start that redoes an interrupted run from its restore point.
#include <filesystem>
#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/JobWrites.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/main/MainForm.h"
#include "app/main/ReportPort.h"
#include "app/reports/ReportServices.h"
#include "platform/os/File.h"
#include "platform/report/Preview.h"
#include "platform/report/Testing.h"
#include "platform/rtl/Numbers.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ReportsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/jobs/CrashSweep.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

namespace items = schema::items;
using rtl::Currency;
using ui::testing::ModalScript;

double Day(int y, int m, int d) {
  return rtl::EncodeDate(y, m, d);
}

// The fixture with schedules: the lamp +5.00 a year from 1 March 2024, the
// toaster +10 % of 50.00 a year from 1 May 2024 (both due once by 15 June),
// the claimed drill and the gifted saw with a schedule each (not owned:
// left alone); a run is due since 1 June, the last ran through 1 February.
Rows ValueRunRows() {
  using verifier::test::Change;
  Rows rows = RollUpRows();
  Change(rows, "System", {{schema::system::Bookset, 0}},
         {{schema::system::NextRunDate, Day(2024, 6, 1)},
          {schema::system::RunThroughDate, Day(2024, 2, 1)}});
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::ValueType, 3},
          {schema::items::UpdateTypeITX, 1},
          {schema::items::FixedAmount, 5},
          {schema::items::StandardStartDate, Day(2024, 3, 1)},
          {schema::items::DerivedWorkAmount, 100},
          {schema::items::PurchaseDate, Day(2024, 1, 1)}});
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::ValueType, 1},
          {schema::items::PercentChange, 10.0},
          {schema::items::UpdateTypeITX, 1},
          {schema::items::StandardWorkAmount, 50},
          {schema::items::DerivedWorkAmount, 50},
          {schema::items::StandardStartDate, Day(2024, 5, 1)},
          {schema::items::PurchaseDate, Day(2024, 1, 1)}});
  for (const char* key : {"DRILL", "SAW"})
    Change(rows, "Items", {{schema::items::UpperName, key}},
           {{schema::items::ValueType, 3},
            {schema::items::UpdateTypeITX, 0},
            {schema::items::FixedAmount, 5},
            {schema::items::StandardStartDate, Day(2024, 3, 1)},
            {schema::items::DerivedWorkAmount, 20},
            {schema::items::PurchaseDate, Day(2024, 1, 1)}});
  return rows;
}

// The report port's prepared report, as the report forms give it: none
// here; the request is what counts.
class TReportsSeen : public TReportPort {
 public:
  report::TReport* ValueChangesReport() override {
    ++Asked;
    return nullptr;
  }
  int Asked = 0;
};

class ValueRunTest : public JobsTest {
 protected:
  Rows StartRows() override { return ValueRunRows(); }

  void SetUp() override {
    JobsTest::SetUp();
    InstallPort<TReportPort>(&reports_);
  }

  // The item's row changed in place (no total moves).
  void EditItemRow(int32_t book, const std::string& key,
                   const std::function<void(zdb::TZDBTable&)>& edit) {
    zdb::TZDBTable& row = At(dm().Items20, {0, book, key});
    row.Edit();
    edit(row);
    row.Post();
  }
  // The vase (200.00, straight line over 4 years from 1 June 2023, due once)
  // in the kitchen and the clock (80.00, on hold, with a schedule) in the
  // garage, both added as the item editor adds them.
  void AddVaseAndClock() {
    TestItem vase;
    vase.Book = 25;
    vase.Name = "Vase";
    vase.Value = 200;
    AddItem(vase);
    EditItemRow(25, "VASE", [](zdb::TZDBTable& row) {
      rowfields::SetInt(row, items::ValueType, 7);
      rowfields::SetInt(row, items::UpdateTypeSVC, 0);
      rowfields::SetMoney(row, items::BaseValue, Currency::FromInt(200));
      rowfields::SetInt(row, items::ChangeInYears, 4);
      rowfields::SetDate(row, items::BusinessStartDate, Day(2023, 6, 1));
      rowfields::SetDate(row, items::PurchaseDate, Day(2023, 1, 1));
    });
    TestItem clock;
    clock.Book = 26;
    clock.Name = "Clock";
    clock.Value = 80;
    AddItem(clock);
    EditItemRow(26, "CLOCK", [](zdb::TZDBTable& row) {
      rowfields::SetFlag(row, items::Hold, true);
      rowfields::SetInt(row, items::ValueType, 3);
      rowfields::SetInt(row, items::UpdateTypeITX, 1);
      rowfields::SetMoney(row, items::FixedAmount, Currency::FromInt(5));
      rowfields::SetDate(row, items::StandardStartDate, Day(2024, 3, 1));
      rowfields::SetMoney(row, items::DerivedWorkAmount, Currency::FromInt(80));
      rowfields::SetDate(row, items::PurchaseDate, Day(2024, 1, 1));
    });
  }
  // Every book's value before a run set to a mark the run replaces.
  void MarkBooks() {
    for (int32_t book : {25, 26}) {
      zdb::TZDBTable& row = At(dm().Books, {0, book});
      row.Edit();
      rowfields::SetMoney(row, schema::books::ValueBeforeRun, Currency::FromScaled(12345));
      row.Post();
    }
  }

  Currency Value(int32_t book, const std::string& key) {
    return rowfields::Money(At(dm().Items20, {0, book, key}), items::CurrentValue);
  }
  Currency Money(double v) { return Currency::FromDouble(v); }
  std::string RestorePoint() { return data_ + "/dbolibrary1/zdRestorePoint.dbo"; }

  TReportsSeen reports_;
};

TEST_F(ValueRunTest, TheRunChangesTheOwnedItemsNotOnHoldAndJournalsItself) {
  AddVaseAndClock();
  MarkBooks();
  ExpectVerified("before the run");
  const TableDump before = StableNow();
  RunValueRunWindow({}, false, [&](TfrmValueUpdateAuto& window) {
    EXPECT_EQ(window.pnlRead->Caption(), "6 ");
    EXPECT_EQ(window.pnlChanged->Caption(), "3  ");
    EXPECT_EQ(window.pnlStatus->Caption(), "Update:   Complete");
    EXPECT_EQ(window.pnlNextDate->Caption(), "Next Appreciation/Depreciation:   March 01, 2025");
    EXPECT_TRUE(window.cmdOk->Enabled());
    EXPECT_TRUE(window.bbtnPrintReport->Enabled());
    EXPECT_FALSE(window.ProgressBar->Visible()) << "7 rows: no bar";
    apptest::Screenshot(&window, "value-run");
  });
  // The lamp, the toaster and the vase took their step of the year.
  EXPECT_EQ(Value(25, "LAMP"), Money(105));
  EXPECT_EQ(Value(25, "TOASTER"), Money(55));
  EXPECT_EQ(Value(25, "VASE"), Money(150));
  // On hold, claimed, gifted: as they were.
  EXPECT_EQ(Value(26, "CLOCK"), Money(80));
  EXPECT_EQ(Value(26, "DRILL"), Money(75.5));
  EXPECT_EQ(Value(26, "SAW"), Money(20));
  // The kitchen's value before its first item changed; the garage, whose
  // items all stayed, keeps its mark.
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0575"), Money(350));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 26}, "BK0575"), Currency::FromScaled(12345));
  // The bookset: the next run the earliest future step (the lamp's 1 March
  // before the toaster's 1 May), the journal finished.
  zdb::TZDBTable& system = At(dm().System, {0});
  namespace sc = schema::system;
  EXPECT_EQ(rowfields::Date(system, sc::NextRunDate), Day(2025, 3, 1));
  EXPECT_EQ(rowfields::Date(system, sc::RunScheduledDate), Day(2024, 6, 1));
  EXPECT_EQ(rowfields::Int(system, sc::JobKind), 5);
  EXPECT_EQ(rowfields::Text(system, sc::JobState), "2");
  EXPECT_EQ(rtl::DateOf(rowfields::Date(system, sc::RunThroughDate)), Day(2024, 6, 15));
  EXPECT_EQ(rowfields::Money(system, sc::ValueBeforeRun), Money(525.5));
  EXPECT_EQ(rowfields::Money(system, sc::CurrentValue), Money(485.5));
  // One report line a change, as the report of the run prints them.
  namespace rt = schema::reports;
  zdb::TZDBTable& lines = *dm().Reports;
  std::vector<std::string> seen;
  for (lines.First(); !lines.Eof(); lines.Next())
    seen.push_back(rowfields::Text(lines, rt::ReportId) + " " + rowfields::Text(lines, rt::Group1) +
                   " " + rowfields::Text(lines, rt::Group2) + " " +
                   rtl::FloatToStr(rowfields::Money(lines, rt::Amount1).ToDouble()) + ">" +
                   rtl::FloatToStr(rowfields::Money(lines, rt::Amount2).ToDouble()) + " " +
                   FormatDateByFlags(false, false, rowfields::Date(lines, rt::Date1)));
  EXPECT_EQ(seen, (std::vector<std::string>{"RP0400 KITCHEN LAMP 100>105 03/01/2024",
                                            "RP0400 KITCHEN TOASTER 50>55 05/01/2024",
                                            "RP0400 KITCHEN VASE 200>150 06/01/2024"}));
  EXPECT_EQ(reports_.Asked, 0) << "No to the report";
  // The restore point holds the file as it was before the run.
  CloseDataModule();
  const std::string copy = data_ + "-restore-point";
  std::filesystem::remove_all(copy);
  std::filesystem::create_directories(copy + "/dbolibrary1");
  std::filesystem::copy_file(RestorePoint(), schema::DatabaseFileIn(copy));
  EXPECT_EQ(Differences(before, StableDump(copy)), "");
  OpenDataModule();
  ExpectVerified("after the run");
}

// Items whose steps since a run through 1 January 2021 fall in many months
// of 2021 to 2024, at places, rooms, a box, categories, policies and
// entities of both books (the chair and the crate in the kitchen's Shed,
// the crate boxed and falling to 0, the bench unassigned, the desk a
// business item): the run that sums a batch's changes before it posts them
// leaves the file the run of one item a batch leaves, back-dated months and
// the rows of earlier years made on the way included; a full recovery
// rebuilds the same totals, and the verifier passes.
TEST_F(ValueRunTest, ARunLeavesTheTotalsOfItsChangesPostedOneItemABatch) {
  auto add = [&](TestItem t, const std::function<void(zdb::TZDBTable&)>& schedule) {
    AddItem(t);
    EditItemRow(t.Book, schema::KeyName(t.Name), [&](zdb::TZDBTable& row) {
      rowfields::SetDate(row, items::PurchaseDate, Day(2021, 1, 1));
      schedule(row);
    });
  };
  auto standard = [](int type, int rhythm, double amount, double from, double start) {
    return [=](zdb::TZDBTable& row) {
      rowfields::SetInt(row, items::ValueType, type);
      rowfields::SetInt(row, items::UpdateTypeITX, rhythm);
      rowfields::SetMoney(row, items::FixedAmount, Currency::FromDouble(amount));
      rowfields::SetDate(row, items::StandardStartDate, start);
      rowfields::SetMoney(row, items::DerivedWorkAmount, Currency::FromDouble(from));
    };
  };
  TestItem chair;
  chair.Name = "Chair";
  chair.Category = 2;
  chair.Place = chair.Room = 2;
  chair.Policy = 2;
  chair.Roles[7] = chair.Roles[6] = 2;  // Bob owns it and sold it
  chair.Value = 40;
  chair.Paid = 30;
  chair.Replacement = 50;
  add(chair, standard(3, 0, 2, 40, Day(2022, 3, 1)));  // +2.00 a month
  TestItem crate;
  crate.Name = "Crate";
  crate.Category = 1;
  crate.Box = crate.Place = crate.Room = 2;
  crate.Value = 20;
  add(crate, standard(6, 1, 10, 20, Day(2022, 2, 1)));  // -10.00 a year
  TestItem bench;
  bench.Book = 26;
  bench.Name = "Bench";
  bench.Value = 30;
  add(bench, standard(6, 1, 5, 30, Day(2021, 7, 1)));
  TestItem desk;
  desk.Book = 26;
  desk.Name = "Desk";
  desk.Category = desk.Place = desk.Room = desk.Policy = 1;
  desk.Roles[7] = 1;
  desk.Value = 60;
  add(desk, [&](zdb::TZDBTable& row) {
    rowfields::SetInt(row, items::ValueType, 7);
    rowfields::SetInt(row, items::UpdateTypeSVC, 1);
    rowfields::SetMoney(row, items::BaseValue, Money(60));
    rowfields::SetInt(row, items::ChangeInYears, 3);
    rowfields::SetDate(row, items::BusinessStartDate, Day(2021, 10, 1));
  });
  zdb::TZDBTable& system = At(dm().System, {0});
  system.Edit();
  rowfields::SetDate(system, schema::system::RunThroughDate, Day(2021, 1, 1));
  system.Post();
  // Made whole first, so that what the recovery changes after is the run's.
  ASSERT_TRUE(RunFullRecoveryWindow());
  ExpectVerified("before the runs");

  // The file before the runs, put back for the second.
  KeepStartFolder();
  int32_t changed = 0;
  auto counted = [&](TfrmValueUpdateAuto& window) { changed = window.ItemsChanged(); };
  TJobWrites::SetBatchRows(1);
  RunValueRunWindow({}, false, counted);
  TJobWrites::SetBatchRows(0);
  const TableDump oneItemABatch = StableNow();
  BackToStartFolder();
  RunValueRunWindow({}, false, counted);
  const TableDump batched = StableNow();
  EXPECT_EQ(changed, 6);
  EXPECT_EQ(Differences(oneItemABatch, batched), "");
  // Rows of the years before this one that the back-dated months made.
  for (const char* key : {"Snapshot 0/0/0/0/0/2022", "Snapshot 25/C/0/2/0/2022",
                          "Snapshot 26/0/0/0/0/2021", "Snapshot 0/E/0/2/N/2023"})
    EXPECT_EQ(batched.count(key), 1u) << key;
  EXPECT_EQ(RecoveredCopyDifferences("after the run"), "");
  ExpectVerified("after the run");
}

// The report of the changes: Print Report asks for it with the run's
// request; OK then asks no more, nor in a later run of the program run.
TEST_F(ValueRunTest, TheReportOfTheChangesIsOfferedUntilItIsPrinted) {
  {
    ModalScript script;
    script.Form<TfrmValueUpdateAuto>([&](TfrmValueUpdateAuto& window) {
      ui::testing::Click(window.bbtnPrintReport);
      ui::testing::Click(window.cmdOk);  // asks nothing now
      return ui::mrNone;
    });
    RunValueUpdateAuto(nullptr, {});
  }
  EXPECT_EQ(reports_.Asked, 1);
  EXPECT_EQ(dm().ReportId, "RP0400");
  EXPECT_EQ(dm().ReportBookset, 0);
  EXPECT_TRUE(ValueReportPrinted);
  {
    ModalScript script;
    script.Form<TfrmValueUpdateAuto>([&](TfrmValueUpdateAuto& window) {
      ui::testing::Click(window.cmdOk);
      return ui::mrNone;
    });
    RunValueUpdateAuto(nullptr, {});
  }
  // A caller's other run mode prints nothing.
  ValueReportPrinted = false;
  TValueRunRequest other;
  other.RunMode = 1;
  RunValueRunWindow(other, true);
  EXPECT_EQ(reports_.Asked, 1);
  ExpectVerified("after three runs");
}

// The report of a real run, as its Print Report previews it with the
// program's own report: the kitchen's three changes with the book's and
// the bookset's totals before and after the run.
TEST_F(ValueRunTest, TheReportOfARealRunPrintsItsChangesAndTheTotals) {
  AddVaseAndClock();
  // The program's reports in place of the fixture's (the fixture's reset
  // of the ports puts the defaults back).
  AddReportServices();
  ModalScript script;
  script.Form<TfrmValueUpdateAuto>([&](TfrmValueUpdateAuto& window) {
    script.Form<report::TPreviewForm>(ui::mrOk);
    ui::testing::Click(window.bbtnPrintReport);
    ui::testing::Click(window.cmdOk);
    return ui::mrNone;
  });
  const size_t runs = report::testing::Runs().size();
  RunValueUpdateAuto(nullptr, {});
  script.Verify();
  ASSERT_EQ(report::testing::Runs().size(), runs + 1) << "one preview";
  const report::TPageList& pages = *report::testing::Runs().back();
  auto texts = [&](const std::string& control) {
    std::vector<std::string> all;
    for (const report::TDisplayItem* item : pages.TextsOf(control)) all.push_back(item->Text);
    return all;
  };
  ASSERT_EQ(pages.Count(), 1);
  EXPECT_EQ(pages.TextOf("QRTitle2"), "ITEM BOOK:  Kitchen");
  EXPECT_EQ(texts("lblItem"), (std::vector<std::string>{"Lamp", "Toaster", "Vase"}));
  EXPECT_EQ(texts("lblOldValue"), (std::vector<std::string>{"100.00", "50.00", "200.00"}));
  EXPECT_EQ(texts("lblNewValue"), (std::vector<std::string>{"105.00", "55.00", "150.00"}));
  EXPECT_EQ(texts("lblChange"), (std::vector<std::string>{"5.00", "5.00", "-50.00"}));
  EXPECT_EQ(pages.TextOf("lblBookChanges"), "3");
  EXPECT_EQ(pages.TextOf("lblBookTotalChange"), "-40.00");
  EXPECT_EQ(pages.TextOf("lblBookOldTotal"), "350.00");
  EXPECT_EQ(pages.TextOf("lblBookNewTotal"), "310.00");
  EXPECT_EQ(pages.TextOf("lblGrandChanges"), "3");
  EXPECT_EQ(pages.TextOf("lblGrandOldTotal"), "525.50");
  EXPECT_EQ(pages.TextOf("lblGrandNewTotal"), "485.50");
  EXPECT_TRUE(ValueReportPrinted);
  ExpectVerified("after the run and its report");
}

// An item whose book's row is gone stops the run with the serious error
// "0145": the program ends, the journal still says the run is under way
// (the next start redoes it from the restore point) and no item changed.
TEST_F(ValueRunTest, AnItemWhoseBookIsMissingStopsTheRun) {
  At(dm().Books, {0, 25}).Delete();
  ModalScript script;
  ExpectAbort(script, "0145", "BOOK FOR ITEM LAMP NOT FOUND.", "BOOK NUMBER: 25.");
  EXPECT_THROW(RunValueUpdateAuto(nullptr, {}), ESeriousError);
  ui::testing::Reset();
  EXPECT_EQ(Value(25, "LAMP"), Money(100));
  EXPECT_EQ(Value(25, "TOASTER"), Money(50));
  zdb::TZDBTable& system = At(dm().System, {0});
  EXPECT_EQ(rowfields::Int(system, schema::system::JobKind), 5);
  EXPECT_EQ(rowfields::Text(system, schema::system::JobState), "1");
}

// A thousand rows in the items table: the bar shows, advances 90/1000 a
// row read from the 10 the restore point left, truncated, and ends at 100.
TEST_F(ValueRunTest, TheBarAdvancesByItsShareOfTheRowsRead) {
  zdb::TZDBTable& row = *dm().Items20;
  TDataMod::OpenOnFirstUse(row, items::PrimaryIndex);
  const int32_t existing = row.RecordCount();
  for (int32_t n = existing; n < 1000; ++n) {
    // Owned items without a value type: read, never changed.
    row.Insert();
    rowfields::SetInt(row, items::Bookset, 0);
    rowfields::SetInt(row, items::Book, 25);
    rowfields::SetText(row, items::UpperName, "FILLER " + std::to_string(n));
    rowfields::SetText(row, items::Status, "1");
    row.Post();
  }
  ASSERT_EQ(row.RecordCount(), 1000);
  std::vector<int> positions;
  std::unique_ptr<TfrmValueUpdateAuto> window(ui::Create<TfrmValueUpdateAuto>(nullptr));
  bool grabbed = false;
  window->OnPaint = [&](rtl::TObject*) {
    if (!window->ProgressBar->Visible()) return;
    positions.push_back(window->ProgressBar->Position());
    // The window as its user sees it while the run goes.
    if (!grabbed) {
      grabbed = true;
      tallyo::test::Screenshot(window.get(), "value-run-progress");
    }
  };
  {
    ModalScript script;
    script.Form<TfrmValueUpdateAuto>([&](TfrmValueUpdateAuto& w) {
      EXPECT_EQ(w.ProgressBar->Position(), 100);
      return ui::mrOk;
    });
    window->ShowModal();
  }
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.front(), 10);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_LE(positions[i - 1], positions[i]);
  // Every row but the control row is an item of a book.
  EXPECT_EQ(window->ItemsRead(), 999);
  EXPECT_EQ(window->ItemsChanged(), 2);
}

TEST_F(ValueRunTest, TheBarsPositionIsTheTruncatedShareOfTheRowsRead) {
  struct Case {
    int32_t rows, read, position;
  } cases[] = {{1000, 0, 10},   {1000, 11, 10}, {1000, 12, 11}, {1000, 100, 19},
               {1000, 999, 99}, {91, 1, 10},    {91, 90, 99},   {90, 1, 11},
               {45, 3, 16},     {1, 1, 100},    {2, 1, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, " + std::to_string(c.read) + " read");
    EXPECT_EQ(ValueRunProgress(c.rows, c.read, 10), c.position);
  }  // The restore point's copy before the run: the first tenth.
  EXPECT_EQ(RestorePointProgress(0, 1000), 0);
  EXPECT_EQ(RestorePointProgress(199, 1000), 1);
  EXPECT_EQ(RestorePointProgress(999, 1000), 9);
  EXPECT_EQ(RestorePointProgress(1000, 1000), 10);
  EXPECT_EQ(RestorePointProgress(0, 0), 10);
}

// No item in the bookset's books: the run says so and ends finished, so
// that no start copies the restore point back over later work.
TEST_F(ValueRunTest, ARunWithoutItemsEndsFinished) {
  for (auto [book, key] : {std::pair{25, "LAMP"}, {25, "TOASTER"}, {26, "DRILL"}, {26, "SAW"}})
    EditItemRow(book, key, [](zdb::TZDBTable& row) { rowfields::SetInt(row, items::Book, 24); });
  {
    ModalScript script;
    apptest::ExpectMsgBox(script, "NO ITEMS WERE FOUND!", "", msganswer::Ok);
    RunValueUpdateAuto(nullptr, {});
  }
  zdb::TZDBTable& system = At(dm().System, {0});
  EXPECT_EQ(rowfields::Int(system, schema::system::JobKind), 5);
  EXPECT_EQ(rowfields::Text(system, schema::system::JobState), "2");
}

// A disk full while the restore point is written, or while it is copied
// back for a rerun: the serious-error box says why and where, no run, the
// file as it was; no part of a copy is left, and a restore point copied
// back stays for the next try.
TEST_F(ValueRunTest, AFullDiskWhileTheRestorePointIsWrittenChangesNothing) {
  const struct {
    const char* What;
    bool Resume;
    const char* Id;
    const char* Line1;
    const char* Line2;
    const char* Screenshot;
  } cases[] = {
      {"written", false, "0205", "CREATION OF DATA RESTORE POINT FAILED.",
       "FOR APPRECIATION/DEPRECIATION PROCESS.", "restore_point_full_disk"},
      {"copied back", true, "0208", "RESTORE OF DATA RESTORE POINT FAILED.",
       "FOR APPRECIATION/DEPRECIATION PROCESS RERUN.", ""},
  };
  const std::string folder = std::filesystem::absolute(RestorePoint()).parent_path().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Resume) std::filesystem::copy_file(schema::DatabaseFileIn(data_), RestorePoint());
    const TableDump before = StableNow();
    {
      ModalScript script;
      // It says why, and where the room is missing.
      apptest::ExpectAbort(script, c.Id, c.Line1, c.Line2,
                           "The disk is full: there is no room in " + folder + ".", c.Screenshot);
      os::TFileFaults::FillDisk(0);
      TValueRunRequest request;
      request.ResumeRun = c.Resume;
      EXPECT_THROW(RunValueUpdateAuto(nullptr, request), ESeriousError);
      os::TFileFaults::Reset();
    }
    ui::testing::Reset();
    EXPECT_EQ(std::filesystem::exists(RestorePoint()), c.Resume);
    EXPECT_FALSE(std::filesystem::exists(RestorePoint() + ".part"));
    EXPECT_FALSE(std::filesystem::exists(schema::DatabaseFileIn(data_) + ".part"));
    CloseDataModule();
    EXPECT_EQ(Differences(before, StableDump(data_)), "");
    OpenDataModule();
    ExpectVerified("after the refused run");
  }
}

// ---- Through the program: its menu and its start.

class ValueRunProgramTest : public CrashSweep {
 protected:
  void SetUp() override { WriteStart(NotDueRows()); }
  static verifier::test::Rows NotDueRows() {
    verifier::test::Rows rows = ValueRunRows();
    // Not due: only the menu or the journal runs it.
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextRunDate, Day(2024, 9, 1)}});
    return rows;
  }
  Currency LampValue() {
    tallyo::test::FixtureDatabase db(work_, tallyo::test::FixtureDatabase::Start::Existing);
    for (const schema::Row& row : db.Rows("Items"))
      if (std::get<std::string>(row.Get("IT0020")) == "LAMP")
        return std::get<Currency>(row.Get("IT0140"));
    return {};
  }
};

// The menu's question: No runs nothing and brings back the windows it
// closed; Yes runs the window, and the windows come back after it.
TEST_F(ValueRunProgramTest, TheMenuAsksFirstAndReopensTheWindows) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    FreshWork();
    // What a start and an exit write themselves (the window's place, the
    // options), then the start with the menu.
    Restart(work_);
    const TableDump before = StableDump(work_);
    {
      TProgramOnFolder program(work_, instance_.Path());
      ASSERT_TRUE(program.Start());
      program.Main()->Open1Click();
      ui::testing::Idle();
      ASSERT_NE(program.Main()->FindChild("Item Books"), nullptr);
      {
        ModalScript script;
        script.Message("Run the Appreciation/Depreciation update process now. Are you sure?",
                       yes ? ui::mrYes : ui::mrNo);
        if (yes)
          TProgramOnFolder::AnswerValueRun(script);
        else
          apptest::ExpectMsgBox(script, "The Appreciation/Depreciation update process did not run.",
                                "", msganswer::Ok);
        program.Main()->RunValueChangesClick();
      }
      ui::testing::Idle();
      EXPECT_NE(program.Main()->FindChild("Item Books"), nullptr) << "the book list came back";
      ASSERT_TRUE(program.Exit());
    }
    if (yes) {
      EXPECT_EQ(LampValue(), Currency::FromInt(105));
    } else {
      EXPECT_EQ(Differences(before, StableDump(work_)), "");
    }
    const verifier::VerifyRunResult verified = Verify();
    EXPECT_TRUE(verified.Passed) << Joined(verified.Lines);
  }
}

// A start with a run due runs it in its window before the windows of the
// last run come back.
TEST_F(ValueRunProgramTest, AStartRunsADueRun) {
  verifier::test::Rows rows = ValueRunRows();
  WriteStart(rows);
  FreshWork();
  Restart(work_);
  EXPECT_EQ(LampValue(), Currency::FromInt(105));
  const verifier::VerifyRunResult verified = Verify();
  EXPECT_TRUE(verified.Passed) << Joined(verified.Lines);
}

// A start that finds the run unfinished (the journal "1", the lamp half
// done) copies the restore point back and runs again: the values of an
// uninterrupted run, the journal "2".
TEST_F(ValueRunProgramTest, AStartRedoesAnInterruptedRunFromItsRestorePoint) {
  FreshWork();
  std::filesystem::copy_file(schema::DatabaseFileIn(work_),
                             work_ + "/dbolibrary1/zdRestorePoint.dbo");
  verifier::test::Rows broken = NotDueRows();
  verifier::test::Change(broken, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::JobKind, 5}, {schema::system::JobState, "1"}});
  verifier::test::Change(broken, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::CurrentValue, 777}});
  std::filesystem::remove(schema::DatabaseFileIn(work_));
  WriteRowsAtOnce(work_, broken);
  Restart(work_);
  EXPECT_EQ(LampValue(), Currency::FromInt(105));
  tallyo::test::FixtureDatabase db(work_, tallyo::test::FixtureDatabase::Start::Existing);
  const schema::Row system = db.Rows("System").front();
  EXPECT_EQ(std::get<int32_t>(system.Get("SC0090")), 5);
  EXPECT_EQ(std::get<std::string>(system.Get("SC0095")), "2");
  db.Close();
  const verifier::VerifyRunResult verified = Verify();
  EXPECT_TRUE(verified.Passed) << Joined(verified.Lines);
}

// The menu's run ended at each of its writes after its journal in turn: the
// next start (its full recovery first) finds the journal unfinished, copies
// the restore point back and runs again; every file ends as the
// uninterrupted run left it, the journal "2", and the verifier passes on it.
class ValueRunCrashTest : public CrashSweep {};

TEST_F(ValueRunCrashTest, ARunEndedAtAnyWriteIsDoneOnceByTheNextStart) {
  // Recovered once, so that the recovery of a start after an end changes
  // nothing the restore point does not put back; no run due.
  Rows rows = ValueRunRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextRunDate, 0.0}, {schema::system::OpenFlag, true}});
  WriteStart(rows);
  Restart(start_);
  TSweepOptions options;
  options.CheckEnd = [](const TableDump& file) {
    const std::string& system = file.at("System 0");
    EXPECT_NE(system.find("SC0090=5;"), std::string::npos);
    EXPECT_NE(system.find("SC0095=2;"), std::string::npos);
    EXPECT_NE(file.at("Items 0/25/LAMP").find("IT0140=105;"), std::string::npos);
    EXPECT_NE(file.at("Items 0/25/TOASTER").find("IT0140=55;"), std::string::npos);
  };
  // The lamp, the toaster (each with its line, history and totals) and the
  // end.
  options.Commits = 3;
  const SweepResult sweep = Sweep({"value-run", {}}, options);
  EXPECT_GT(sweep.Runs, 20);
}

}  // namespace
}  // namespace app::test
