/*
 * Values the items of the current bookset anew in one modal pass, with a copy of the whole
 * database file to fall back on. The window's first activation drives it all: it makes the copy,
 * or puts it back when a stopped run is resumed, and only then walks the items. The walk notes its
 * start in the bookset record, commits in batches and writes its end mark last. The bar is shared
 * by both stages: the copy takes it to 10 and the walk carries on from there.
 */
#include "app/jobs/ValueUpdateAuto.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemValue.h"
#include "app/datamodel/JobJournal.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/ValueChangeBatch.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/WriteFailure.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/jobs/JobWrites.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/DateText.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

bool ValueReportPrinted = false;

namespace {

const TStateReset kValueReportReset([] { ValueReportPrinted = false; });

namespace items = schema::items;
namespace books = schema::books;
namespace system = schema::system;

constexpr int kHelpContext = 825;
// Rows per batch of the run (the items' own rows: the item, its report
// lines and value history): a commit syncs the file, and the batch's
// changes reach the totals once per row before it (TValueChangeBatch).
constexpr int32_t kRunBatchRows = 10000;

// The database file, and its restore point beside it.
std::filesystem::path DatabaseFile() {
  // A relative database name is taken from the start folder, not from the process's current
  // folder, which may differ. An absolute name is used as it is.
  const std::filesystem::path name = DataMod->CorvaleDB->DatabaseFileName();
  return name.is_absolute() ? name : std::filesystem::path(StartUp.StartFolder) / name;
}
std::filesystem::path RestorePointFile() {
  return DatabaseFile().parent_path() / "zdRestorePoint.dbo";
}

std::string LongDate(rtl::TDateTime date) {
  return rtl::FormatDateTime(DayFirstOption ? "dd mmmm yyyy" : "mmmm dd, yyyy", date);
}

TPanel* LoweredPanel(TForm* form, TWinControl* parent, int left, int top, int width, int height,
                     TAlignment alignment) {
  TPanel* panel = parts::Put<TPanel>(form, parent, left, top, width, height);
  panel->SetBevelOuter(bvLowered);
  panel->SetAlignment(alignment);
  panel->SetCaption("");
  return panel;
}

// The copy of a restore point: the tables closed around it and opened
// again from the start folder, the splash's progress texts off meanwhile.
// The copy with the tables closed; on a failure they stay closed and
// `error` tells why.
bool CopyWithTablesClosed(const std::filesystem::path& from, const std::filesystem::path& to,
                          int32_t processMode, const os::TCopyProgress& progress, int& error) {
  TDataMod& dm = *DataMod;
  dm.CloseTables();
  // Creation passes 0 and leaves the journal's mode alone. Recovery passes 5, set before the copy
  // begins, so the mode already stands if the copy fails.
  if (processMode != 0) dm.Journal.ProcessMode = processMode;
  // The early return skips ReopenTables, so the caller must treat false as the end of table
  // access.
  if (!os::CopyFileOver(from.string(), to.string(), &error, progress)) return false;
  const bool splash = dm.SplashActive;
  dm.SplashActive = false;
  BackToStartFolder();
  dm.ReopenTables();
  dm.SplashActive = splash;
  return true;
}

}  // namespace

TfrmValueUpdateAuto::TfrmValueUpdateAuto(TComponent* owner) : TForm(owner) {
  SetName("frmValueUpdateAuto");
  SetCaption("Appreciation/Depreciation");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poDesktopCenter);
  SetHelpContext(kHelpContext);
  Font()->SetName("Arial");
  Font()->SetSize(9);
  SetClientWidth(372);
  SetClientHeight(176);

  Panel1 = parts::Put<TPanel>(this, this, 8, 8, 356, 126);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->SetCaption("");
  Label1 = parts::Label(this, Panel1, " Items Read:", 14, 15);
  Label1->Font()->SetStyle({fsBold});
  pnlRead = LoweredPanel(this, Panel1, 110, 10, 64, 24, taRightJustify);
  Label2 = parts::Label(this, Panel1, " Items Changed:", 184, 15);
  Label2->Font()->SetStyle({fsBold});
  pnlChanged = LoweredPanel(this, Panel1, 282, 10, 64, 24, taRightJustify);
  pnlStatus = LoweredPanel(this, Panel1, 10, 42, 336, 24, taCenter);
  pnlStatus->SetCaption("running update - please wait...");
  pnlNextDate = LoweredPanel(this, Panel1, 10, 72, 336, 44, taCenter);
  ProgressBar = parts::Put<TProgressBar>(this, pnlNextDate, 8, 30, 320, 10);
  ProgressBar->SetRange(0, 100);
  ProgressBar->SetSmooth(true);

  cmdOk = parts::Button(this, this, bkCustom, "O&k", 30, 143, 86);
  cmdOk->SetDefault(true);
  cmdOk->SetEnabled(false);
  cmdOk->OnClick = [this](TObject*) { cmdOkClick(); };
  bbtnPrintReport = parts::Button(this, this, bkCustom, " &Print Report", 143, 143, 110);
  bbtnPrintReport->SetDefault(true);
  bbtnPrintReport->SetEnabled(false);
  bbtnPrintReport->OnClick = [this](TObject*) { bbtnPrintReportClick(); };
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 280, 143, 70);
  cmdHelp->SetEnabled(false);
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };

  OnCreate = [this](TObject*) { FormCreate(); };
  OnActivate = [this](TObject*) { FormActivateNew(); };
  // No close box; nor does the window close another way while it runs.
  OnCloseQuery = [this](TObject*, bool& canClose) { canClose = finished_; };
}

void TfrmValueUpdateAuto::FormCreate() {
  notStarted_ = true;
  Label1->SetCaption("");
  Label2->SetCaption("");
  ProgressBar->Hide();
}

void TfrmValueUpdateAuto::FormActivateNew() {
  TakeToday();
  // A later activation (a box shown over the window closing) starts nothing.
  if (!notStarted_) return;
  // Cleared before the work begins, because a message box shown during the run can activate the
  // window again and must not start a second run.
  notStarted_ = false;
  TBusyCursor busy(true);
  // A resumed run must not make a new restore point first: that would copy the half-changed
  // database over the good one.
  if (Request.ResumeRun ? !RecoverRestorePoint() : !CreateRestorePoint()) return;
  RunUpdate();
}

os::TCopyProgress TfrmValueUpdateAuto::CopyProgress() {
  // The copy of a large file takes the bar's first tenth, the window
  // painted as it goes.
  return [this](int64_t copied, int64_t size) {
    // Only a call that comes before the copy is complete shows the bar. A file reported once, at
    // its full size, leaves it hidden.
    if (copied < size && !ProgressBar->Visible()) ProgressBar->Show();
    ShowProgress(RestorePointProgress(copied, size));
    PaintWhenDue();
  };
}

bool TfrmValueUpdateAuto::CreateRestorePoint() {
  pnlStatus->SetCaption("Creation of data restore point in progress...");
  pnlNextDate->SetCaption("please wait");
  // Painted at once, since the copy holds the GUI thread and the captions would otherwise wait for
  // it.
  Flush();
  int error = 0;
  if (!CopyWithTablesClosed(DatabaseFile(), RestorePointFile(), 0, CopyProgress(), error)) {
    BeepForMessage();
    ShowAbortBox(
        "0205", "CREATION OF DATA RESTORE POINT FAILED.", "FOR APPRECIATION/DEPRECIATION PROCESS.",
        WriteFailure(error, std::filesystem::absolute(RestorePointFile()).parent_path().string()));
  }
  // Set here as well, because the progress calls may not have moved the bar. RunUpdate reads this
  // position as its starting point.
  ProgressBar->SetPosition(10);
  return true;
}

bool TfrmValueUpdateAuto::RecoverRestorePoint() {
  pnlStatus->SetCaption("Recovery of data restore point in progress...");
  pnlNextDate->SetCaption("please wait");
  Flush();
  int error = 0;
  // The same copy with source and target swapped. The restore point itself is only read, so a
  // recovery that is interrupted can be repeated.
  if (!CopyWithTablesClosed(RestorePointFile(), DatabaseFile(), 5, CopyProgress(), error)) {
    BeepForMessage();
    ShowAbortBox(
        "0208", "RESTORE OF DATA RESTORE POINT FAILED.",
        "FOR APPRECIATION/DEPRECIATION PROCESS RERUN.",
        WriteFailure(error, std::filesystem::absolute(DatabaseFile()).parent_path().string()));
  }
  ProgressBar->SetPosition(10);
  return true;
}

bool TfrmValueUpdateAuto::RunUpdate() {
  TDataMod& dm = *DataMod;
  pnlStatus->SetCaption("Running update - please wait...");
  Label1->SetCaption("Items Read:");
  Label2->SetCaption("Items Changed:");
  pnlNextDate->SetCaption("");
  Flush();
  if (!FindBooksetRecord(CurrentBookset, "0220")) return false;
  zdb::TZDBTable& bookset = *dm.System;
  ValueSettings.LastRunThroughDate = DayOf(rowfields::Date(bookset, system::RunThroughDate));

  // The journal: a value run is under way until SC0095 says "2".
  bookset.Edit();
  SetJobJournalStart(bookset, {.Kind = 5});
  rowfields::SetDate(bookset, system::RunScheduledDate,
                     rowfields::Date(bookset, system::NextRunDate));
  rowfields::SetMoney(bookset, system::ValueBeforeRun,
                      rowfields::Money(bookset, system::CurrentValue));
  bookset.Post();
  dm.Journal.Reset();
  dm.Journal.ProcessMode = 10005;
  dm.Journal.JobStep = '1';
  dm.Journal.JobPhase = '0';
  dm.Journal.JobListLetter = '0';

  itemsRead_ = itemsChanged_ = 0;
  pnlRead->SetCaption("0 ");
  pnlChanged->SetCaption("0 ");
  pnlNextDate->SetCaption("");
  Flush();
  zdb::TZDBTable& bookRows = *dm.Books;
  bookRows.SetIndexName(books::PrimaryIndex);
  // No book in the walk has the number 0, since it starts at 25, so the first qualifying item
  // loads its book.
  int32_t currentBook = 0;
  int32_t yearEnd = 12;
  std::string bookKey, bookName;
  zdb::TZDBTable& item = *dm.Items20;
  TDataMod::OpenOnFirstUse(item, items::PrimaryIndex);
  item.CancelKeyRange();
  // Counts the rows of the whole table, other booksets included, so the bar can fall short of its
  // end; ShowProgress(100) completes it after the walk.
  const int32_t rows = item.RecordCount();
  const uint8_t version = WindowsVersionCode;
  // Small tables run without a bar, and the threshold depends on the Windows version code. With
  // LegacyWindows false, 450 rows show the bar for code 7 but not for code 10, and codes outside 6
  // to 10 show none.
  const bool progress = (LegacyWindows && rows > 200) ||
                        (version >= 6 && version <= 8 && rows > 400) ||
                        ((version == 9 || version == 10) && rows > 500);

  zdb::TZDBTable& reports = *dm.Reports;
  reports.Close();
  reports.EmptyTable();
  reports.Open();

  const rtl::TDateTime runDate = Today.DayNumber;
  pnlNextDate->SetCaption("running for:  " + LongDate(runDate));
  ProgressBar->SetVisible(progress);
  // From where the restore point left the bar (10).
  const int32_t from = ProgressBar->Position();
  auto advance = [&] {
    if (progress) ShowProgress(ValueRunProgress(rows, itemsRead_, from));
  };
  Flush();

  // The bookset's items of books 25 to 9999 in key order, walked from the
  // first without a key range: a range would be found again after each
  // row the run writes.
  item.LocateNearestKey({CurrentBookset, 25});
  auto inRange = [&] {
    return !item.Eof() && rowfields::Int(item, items::Bookset) == CurrentBookset &&
           rowfields::Int(item, items::Book) <= 9999;
  };
  auto done = [&](bool completed) {
    if (!FindBooksetRecord(CurrentBookset, "0149")) return;
    bookset.Edit();
    rowfields::SetText(bookset, system::JobState, "2");
    // Only a completed run moves the through date on. A run that found no items ends the journal
    // but keeps the old date.
    if (completed) {
      rowfields::SetDate(bookset, system::RunThroughDate, Today.DateTime);
      ValueSettings.LastRunThroughDate = Today.DayNumber;
    }
    bookset.Post();
    dm.Journal.JobStep = '2';
  };
  if (!inRange()) {
    // A run without items is over: the next start must not copy the
    // restore point back over what is done after it.
    done(false);
    Warn("NO ITEMS WERE FOUND!");
    // Set before the modal result, since the close query refuses while it is false.
    finished_ = true;
    SetModalResult(mrCancel);
    return false;
  }

  {
    // The run is redone from the restore point when it stops: its batches
    // are committed for the memory they hold, not to keep what they did.
    TJobWrites writes(kRunBatchRows);
    // The totals of the batch's changes, each row once, before its commit.
    TValueChangeBatch changes;
    writes.BeforeCommit = [&] { changes.Post([&] { PaintWhenDue(); }); };
    // The counter is not reset here, so the loop works with differences: 120 before an item and
    // 124 after it report 4 rows.
    int64_t counted = zdb::TZDBRowWrites::Counted();
    for (; inRange(); item.Next()) {
      ++itemsRead_;
      pnlRead->SetCaption(std::to_string(itemsRead_) + " ");
      // An item left out here still counts as read and still moves the bar, but it is neither
      // edited nor written.
      const bool qualifies =
          ItemStatusOf(rowfields::Text(item, items::Status)) == TItemStatus::Own &&
          !rowfields::Flag(item, items::Hold) && rowfields::Int(item, items::ValueType) > 0;
      if (qualifies) {
        const int32_t book = rowfields::Int(item, items::Book);
        // Items of one book lie together in key order, so the book is looked up once per book, not
        // once per item.
        if (book != currentBook) {
          if (!bookRows.LocateKey({CurrentBookset, book})) {
            ShowAbortBox("0145",
                         "BOOK FOR ITEM " + rowfields::Text(item, items::UpperName) + " NOT FOUND.",
                         "BOOK NUMBER: " + std::to_string(book) + ".");
          }
          bookName = rowfields::Text(bookRows, books::Name);
          bookKey = rowfields::Text(bookRows, books::UpperName);
          currentBook = book;
          yearEnd = rowfields::Int(bookRows, books::YearEndMonth);
          // The book's value before the run is kept when its first qualifying item comes up,
          // before that item is valued. A book without such an item is not written.
          bookRows.Edit();
          rowfields::SetMoney(bookRows, books::ValueBeforeRun,
                              rowfields::Money(bookRows, books::CurrentValue));
          bookRows.Post();
        }
        item.Edit();
        rowfields::SetInt(item, items::YearEndMonth, yearEnd);
        const rtl::Currency before = rowfields::Money(item, items::CurrentValue);
        ComputeItemValue(true, bookKey, bookName, runDate);
        item.Post();
        // Each qualifying item is posted, but it counts as changed only when its current value
        // differs: 100.00 to 95.00 does, 100.00 to 100.00 does not.
        if (rowfields::Money(item, items::CurrentValue) != before) {
          ++itemsChanged_;
          pnlChanged->SetCaption(std::to_string(itemsChanged_) + "  ");
        }
        writes.Wrote(static_cast<int32_t>(zdb::TZDBRowWrites::Counted() - counted));
        counted = zdb::TZDBRowWrites::Counted();
      }
      advance();
      PaintWhenDue();
    }
    // Commits the rows since the last full batch. It must come before done(true): were the end
    // mark written first, a stop in between would lose these rows and leave nothing to redo them.
    writes.Commit();
  }

  ShowProgress(100);
  pnlStatus->SetCaption("Update:   Complete");
  pnlStatus->Font()->SetStyle({fsBold});
  const rtl::TDateTime next =
      FindBooksetRecord(CurrentBookset, "") ? rowfields::Date(bookset, system::NextRunDate) : 0;
  pnlNextDate->SetCaption(DayOf(next) != 0 ? "Next Appreciation/Depreciation:   " + LongDate(next)
                                           : "Next Appreciation/Depreciation unscheduled");
  ProgressBar->Hide();
  finished_ = true;
  cmdOk->SetEnabled(true);
  bbtnPrintReport->SetEnabled(true);
  cmdHelp->SetEnabled(true);
  Flush();
  // OK offers the report; Enter there, and the default answer of a program
  // run without a display, print it and close.
  if (cmdOk->CanFocus()) cmdOk->SetFocus();
  done(true);
  return true;
}

void TfrmValueUpdateAuto::ShowProgress(int32_t position) {
  ProgressBar->SetPosition(position > 100 ? 100 : position);
}

void TfrmValueUpdateAuto::PaintWhenDue() {
  if (pacer_.Due()) Repaint();
}

void TfrmValueUpdateAuto::Flush() {
  pacer_.Painted();
  Repaint();
}

void TfrmValueUpdateAuto::bbtnPrintReportClick() {
  // A run mode other than 0 prints nothing and leaves ValueReportPrinted as it was.
  if (Request.RunMode != 0) return;
  ValueReportPrinted = true;
  TDataMod& dm = *DataMod;
  dm.ReportId = "RP0400";
  dm.ReportBookset = CurrentBookset;
  dm.ReportVariant = 0;
  dm.ReportDayFirst = DayFirstOption;
  dm.ReportDashDates = DashDatesOption;
  dm.ReportPrimaryImage = false;
  RunReportById();
}

void TfrmValueUpdateAuto::cmdOkClick() {
  if (!ValueReportPrinted && ShowMsgBox("Do you want to print the report showing values changed?",
                                        "", msgkind::Question, msgbuttons::YesNo) == msganswer::Yes)
    bbtnPrintReportClick();
  SetModalResult(mrOk);
}

int32_t ValueRunProgress(int32_t rows, int32_t itemsRead, int32_t from) {
  int64_t position = 100;
  // With 200 rows, 50 read and a start of 10 this gives 10 + 4500 / 200 = 32, the half dropped.
  // With 40 rows the step is 90 / 40 = 2, so all 40 read give 10 + 80 = 90. The product is taken
  // in 64 bits, as 90 times the count leaves the 32-bit range beyond about 23.8 million items.
  // Fewer than 2 rows skip both branches, so 0 rows never divide.
  if (rows >= 91)
    position = from + int64_t{90} * itemsRead / rows;
  else if (rows >= 2)
    position = from + int64_t{90 / rows} * itemsRead;
  return static_cast<int32_t>(position > 100 ? 100 : position);
}

int32_t RestorePointProgress(int64_t copied, int64_t size) {
  // 3 of 8 bytes copied give 30 / 8 = 3. An empty file gives 10 without dividing by zero.
  return size > 0 ? static_cast<int32_t>(10 * copied / size) : 10;
}

void RunValueUpdateAuto(TComponent* owner, const TValueRunRequest& request) {
  std::unique_ptr<TfrmValueUpdateAuto> window(Create<TfrmValueUpdateAuto>(owner));
  // Set before ShowModal, because the first activation happens inside it and reads the request at
  // once.
  window->Request = request;
  window->ShowModal();
}

}  // namespace app
