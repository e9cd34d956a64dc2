// The program run on a data folder as Tallyo runs it, for the crash
// harness: the child that runs a job starts and ends this way, and the
// parent restarts the file a child left this way.
//
// Start: the program's own start (TProgramRun: the instance lock in a
// folder of the caller's, the data folder made current, the data module,
// the full recovery when the open flag of the first System row is set,
// the open flag set), then the main window shown, whose first paint runs
// the limits, the password, the journal's job (a book deletion in the
// recovery window, a rename finished) and the rest of its once-per-run
// work. The item jobs' port is installed as the program installs it
// (AddJobServices); the other ports keep their defaults (what the main
// window would open of the subsystems above it, it leaves out) unless
// the caller installs them before the start.
// Exit: the user closes the main window (the open flag cleared, the
// tables closed). The fixtures were never backed up, so the exit always
// shows the backup reminder: it is answered Exit.
// The engine's own windows are installed as the program's main installs
// them: a file that a crash left marked for repair asks the repair
// question at the start, and the user answers Yes (the repair's progress
// window shows, and its one line that nothing was lost is read and closed:
// Notices; a warning about what the repair left out would be a modal no one
// expects). A value run that the first paint runs (due, or left
// unfinished) shows its window, which the user closes with OK at its end,
// printing nothing. Any other modal fails the test (ui::testing): the
// fixtures keep no password. Commits do not wait for the disk
// (TStartOptions).
//
// Beside it, the book list's Delete and an item list's Delete as their
// user confirms them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/ItemServices.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/main/BookDialogs.h"
#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"
#include "app/main/Reminder.h"
#include "app/main/Startup.h"
#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/Field.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "tests/common/FixtureDatabase.h"

namespace app::test {

// The engine's windows as installed, but for the one line a repair shows
// when it lost nothing, which its user reads and closes (kept in Texts),
// and, when readWarnings, its warning of what it lost (kept in Warnings).
class TRepairNoticesRead : public zdb::TZDBPrompts {
 public:
  explicit TRepairNoticesRead(bool readWarnings)
      : forms_(zdb::SetPrompts(this)), readWarnings_(readWarnings) {}
  ~TRepairNoticesRead() override { zdb::SetPrompts(forms_); }
  TRepairNoticesRead(const TRepairNoticesRead&) = delete;
  TRepairNoticesRead& operator=(const TRepairNoticesRead&) = delete;

  bool AskDatabasePassword(zdb::TZDBDatabase& database, std::string_view nameText) override {
    return forms_->AskDatabasePassword(database, nameText);
  }
  bool NoticeOldFormat() override { return forms_->NoticeOldFormat(); }
  bool AskRepair() override { return forms_->AskRepair(); }
  void ShowRepairLog(std::string_view log) override {
    if (!readWarnings_) return forms_->ShowRepairLog(log);
    Warnings.emplace_back(log);
  }
  void ShowRepairNotice(std::string_view text) override { Texts.emplace_back(text); }
  std::unique_ptr<zdb::TZDBWaitProgress> MakeWaitWindow() override {
    return forms_->MakeWaitWindow();
  }

  std::vector<std::string> Texts;
  std::vector<std::string> Warnings;

 private:
  zdb::TZDBPrompts* forms_;
  bool readWarnings_;
};

class TProgramOnFolder {
 public:
  // `moreServices` installs the ports of the subsystems above the jobs
  // (the list types', the reports') after the jobs' and before the start,
  // so that the first paint can bring back every window the window-state
  // file names.
  TProgramOnFolder(std::string dataFolder, std::string instanceFolder,
                   std::function<void()> moreServices = {})
      : dataFolder_(std::move(dataFolder)),
        instanceFolder_(std::move(instanceFolder)),
        before_(std::filesystem::current_path()),
        moreServices_(std::move(moreServices)) {}
  // The run ends as it is: after Exit, or in the middle of its work (the
  // windows and the data module freed, nothing more written).
  ~TProgramOnFolder() {
    run_.reset();
    ResetPorts();
    notices_.reset();
    zdb::RemovePromptForms();
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
  }
  TProgramOnFolder(const TProgramOnFolder&) = delete;
  TProgramOnFolder& operator=(const TProgramOnFolder&) = delete;

  // False when the start ended the program or the first paint's work did
  // not finish.
  bool Start() {
    // A run before this one in the process ended the application.
    ui::testing::Reset();
    AddListWindowServices();
    AddItemServices();
    AddJobServices();
    if (moreServices_) moreServices_();
    zdb::InstallPromptForms();
    notices_.reset();
    notices_ = std::make_unique<TRepairNoticesRead>(readRepairWarnings_);
    run_ = std::make_unique<TProgramRun>();
    TStartOptions options;
    options.InstanceFolder = instanceFolder_;
    options.DataFolder = dataFolder_;
    options.CommitSyncs = false;
    {
      ui::testing::ModalScript script;
      if (AsksForRepair(dataFolder_ + "/" + std::string(schema::kDatabasePath)))
        script.Message(std::string(zdb::texts::RepairQuestion), ui::mrYes);
      if (atStart_) atStart_(script);
      if (!run_->Start(options)) return false;
    }
    const bool valueRun = ValueRunAtStart(dataFolder_);
    run_->Main()->Show();
    {
      // The first paint opens the value run's window for a due or an
      // unfinished run: its user waits for the end and presses OK, and
      // prints no report.
      std::optional<ui::testing::ModalScript> script;
      if (valueRun) {
        script.emplace();
        AnswerValueRun(*script);
      }
      ui::testing::Idle();
    }
    return !StartUp.FirstPaint && !ui::Application->Terminated();
  }

  // The value run's window answered as its user answers it at its end: OK,
  // then No to printing the report of the changes.
  static void AnswerValueRun(ui::testing::ModalScript& script) {
    script.Form<TfrmValueUpdateAuto>([](TfrmValueUpdateAuto& window) {
      ui::testing::Click(window.cmdOk);
      return ui::mrNone;
    });
    script.Form<TfrmMsgBoxDX>([](TfrmMsgBoxDX& box) {
      ui::testing::Click(box.BitBtn2);
      return ui::mrNone;
    });
  }

  // Whether the first paint of a start on the folder opens the value run's
  // window: the bookset's journal holds an unfinished run, or its next run
  // date has come (by the clock). Read before the start.
  static bool ValueRunAtStart(const std::string& dataFolder) {
    tallyo::test::FixtureDatabase db(dataFolder, tallyo::test::FixtureDatabase::Start::Existing);
    const std::vector<schema::Row> rows = db.Rows("System");
    db.Close();
    if (rows.empty()) return false;
    const int32_t bookset = std::get<int32_t>(rows.front().Get("SC1360"));
    const int32_t today = static_cast<int32_t>(rtl::Date());
    for (const schema::Row& row : rows) {
      if (std::get<int32_t>(row.Get("SC0000")) != bookset) continue;
      const bool unfinished = std::get<int32_t>(row.Get("SC0090")) == 5 &&
                              std::get<std::string>(row.Get("SC0095")) == "1";
      const int32_t next = static_cast<int32_t>(std::get<double>(row.Get("SC2010")));
      return unfinished || (next > 0 && next <= today);
    }
    return false;
  }

  // The user closes the main window; false when the program goes on.
  bool Exit() {
    {
      ui::testing::ModalScript script;
      script.Form<TfrmReminder>(ui::mrCancel);
      run_->Main()->Close();
      ui::testing::Idle();
    }
    return ui::Application->Terminated();
  }

  TMainForm* Main() const { return run_ ? run_->Main() : nullptr; }
  // What the repairs of the starts told, each in its one line.
  const std::vector<std::string>& RepairNotices() const {
    static const std::vector<std::string> none;
    return notices_ ? notices_->Texts : none;
  }
  // The modals the program's own start shows after the repair question
  // (a refusal's message box), added to its script.
  void ExpectAtStart(std::function<void(ui::testing::ModalScript&)> expect) {
    atStart_ = std::move(expect);
  }
  // From the next Start on, the warning of a repair that lost anything is
  // read by its user too (RepairWarnings), not a modal no one expects.
  void ReadRepairWarnings() { readRepairWarnings_ = true; }
  const std::vector<std::string>& RepairWarnings() const {
    static const std::vector<std::string> none;
    return notices_ ? notices_->Warnings : none;
  }

  // The database file will ask the repair question when it is opened (read
  // without writing it).
  static bool AsksForRepair(const std::string& file) {
    if (!std::filesystem::exists(file)) return false;
    zdb::TZDBLocalSession session;
    session.DatabaseName = "RepairCheck";
    session.DatabaseFileName = file;
    session.ReadOnly = true;
    try {
      session.SetConnected(true);
    } catch (const std::exception&) {
      return false;  // the program's start says what is wrong with it
    }
    const bool asks = session.NeedsRepair();
    session.SetConnected(false);
    return asks;
  }

 private:
  std::string dataFolder_;
  std::string instanceFolder_;
  std::filesystem::path before_;
  std::function<void()> moreServices_;
  std::unique_ptr<TRepairNoticesRead> notices_;
  bool readRepairWarnings_ = false;
  std::function<void(ui::testing::ModalScript&)> atStart_;
  std::unique_ptr<TProgramRun> run_;
};

// The book list's Delete of the book, as its user confirms it (the word
// typed, OK): the journal, then the deletion in the recovery window.
// `afterJournal` runs once, as soon as the journal is posted (the crash
// sweeps arm their countdown there). False when no book list shows the book.
inline bool DeleteBookFromTheBookList(int32_t book,
                                      const std::function<void()>& afterJournal = {}) {
  TBookList* books = OpenBookList();
  if (!books) return false;
  const std::string name = BookNameOf(book);
  int row = -1;
  for (int r = 0; r < BookListState.BookListCount; ++r)
    if (books->BookListGrid->Cells(0, r) == name) row = r;
  if (row < 0) return false;
  books->BookListGrid->SetRow(row);
  zdb::TZDBTable& system = *DataMod->System;
  bool armed = false;
  system.AfterPost = [&](db::TDataSet*) {
    if (armed || !afterJournal || system.FieldByName("SC0095")->AsString() != "1") return;
    armed = true;
    afterJournal();
  };
  {
    ui::testing::ModalScript script;
    script.Form<TDeleteBook>([](TDeleteBook& f) {
      f.txtDelete->SetText("DELETE");
      return ui::mrOk;
    });
    ui::testing::Click(books->sbtnDelete);
  }
  system.AfterPost = {};
  return true;
}

// The item list's Delete of the item (its upper-case name) as its user
// confirms it, in the window of the book of that name or, with `box`, in
// the window of the box of that name. `beforeClick` runs just before the
// click (the crash sweeps arm their countdown there). False when no such
// window shows the item or the question did not come.
inline bool DeleteFromAnItemList(bool box, const std::string& window, const std::string& item,
                                 const std::function<void()>& beforeClick = {}) {
  if (box) {
    ItemListHandOver.RequestedBoxName = window;
    MainForm->ShowBoxItems();
  } else {
    ItemListHandOver.SelectedBookName = window;
    MainForm->ShowItems();
  }
  ui::testing::Idle();
  auto* list = dynamic_cast<TItemList*>(
      MainForm->FindChild((box ? "Items In Box: " : "Item List: ") + window));
  if (!list) return false;
  zdb::TZDBTable& rows = *list->ItemTable;
  for (rows.First(); !rows.Eof(); rows.Next())
    if (rows.FieldByName("IT0020")->AsString() == item) break;
  if (rows.Eof()) return false;
  Settings.ConfirmDeletions = true;
  ui::testing::ModalScript script;
  script.Form<TfrmMsgBoxDX>([](TfrmMsgBoxDX& question) {
    ui::testing::Click(question.BitBtn1);  // Yes
    return ui::mrNone;
  });
  if (beforeClick) beforeClick();
  ui::testing::Click(list->cmdDelete);
  return script.Pending() == 0;
}

}  // namespace app::test
