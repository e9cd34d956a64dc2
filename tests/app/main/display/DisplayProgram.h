// Tallyo run in the display test's own process as the program runs it: its
// own start (TProgramRun: the instance lock in a folder of the test's, the
// data folder made current, the data module, the recovery after an unclean
// end, the splash), the item jobs' entries registered as the program
// registers them, the main window shown. The database holds the delivered
// rows with the first-run help left out (it would open the desktop's web
// browser). With a standing clock the splash does not wait; the test of
// the splash runs on the real one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/jobs/JobServices.h"
#include "app/main/MainForm.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"
#include "app/main/Startup.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/DeliveredRows.h"
#include "schema/SystemFields.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/platform/os/TempFolder.h"

namespace apptest {

class TDisplayProgram {
 public:
  // `flags` changes the delivered first System row's fields.
  explicit TDisplayProgram(std::initializer_list<tallyo::test::FixtureField> fields = {}) {
    tallyo::test::FixtureDatabase db(data_.Path(), tallyo::test::FixtureDatabase::Start::Empty);
    for (schema::Row row : schema::DeliveredRows(tallyo::test::FixtureNow())) {
      if (&row.Table() == &schema::kSystemTable) {
        std::string options = std::get<std::string>(row.Get("SC2070"));
        options[17] = 'F';  // no first-run help
        row = tallyo::test::FixtureRow("System", {{schema::system::Options, options}}, row);
        row = tallyo::test::FixtureRow("System", fields, row);
      }
      db.Add(row);
    }
    db.Close();
    std::filesystem::create_directories(data_.Path() + "/dbolibrary1");
    std::FILE* state = std::fopen((data_.Path() + "/dbolibrary1/wsxqctrl.dfx").c_str(), "wb");
    if (state) std::fclose(state);
  }
  ~TDisplayProgram() {
    run_.reset();
    app::ResetPorts();
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
  }
  TDisplayProgram(const TDisplayProgram&) = delete;
  TDisplayProgram& operator=(const TDisplayProgram&) = delete;

  // Steps 1 to 9 of the start; with `showMain`, the main window shows too
  // (its first paint follows in the message loop). False when the start
  // ended the program.
  bool Start(bool showMain = true) {
    app::AddJobServices();
    run_ = std::make_unique<app::TProgramRun>();
    app::TStartOptions options;
    options.InstanceFolder = instance_.Path();
    options.DataFolder = data_.Path();
    options.CommitSyncs = false;
    if (!run_->Start(options)) return false;
    if (showMain) run_->Main()->Show();
    return true;
  }
  app::TMainForm* Main() const { return run_ ? run_->Main() : nullptr; }
  // On the user's thread, after Start: the main window brought up (picked
  // unless it soon has the keyboard) and its first paint done; false when
  // either did not come.
  bool BringUpMain(ui::display::TUser& user) {
    return Main() && ui::display::BringUp(user, Main()) &&
           user.WaitUntil([] { return !app::StartUp.FirstPaint; });
  }
  // The program's run freed (after its end), its data folder kept.
  void End() {
    run_.reset();
    app::ResetPorts();
  }
  const std::string& DataFolder() const { return data_.Path(); }
  const std::string& InstanceFolder() const { return instance_.Path(); }
  // The clock stands still: the splash does not wait.
  void RealClock() { scoped_.reset(); }

 private:
  std::filesystem::path before_ = std::filesystem::current_path();
  os::test::TempFolder data_{"tallyo-display"};
  os::test::TempFolder instance_{"tallyo-display-instance"};
  rtl::TManualClock clock_{rtl::EncodeDateTime(2025, 6, 14, 10, 30, 0, 0)};
  std::unique_ptr<rtl::TScopedClock> scoped_ = std::make_unique<rtl::TScopedClock>(clock_);
  std::unique_ptr<app::TProgramRun> run_;
};

// On the user's thread: types the keys of a command, waiting after Alt and
// a letter until its menu is open; false when a menu did not open.
inline bool TypeCommand(ui::display::TUser& user, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    user.Key(key);
    if (key.rfind("alt+", 0) == 0 && !user.WaitUntil(ui::display::MenuOpen)) return false;
  }
  return true;
}

// On the user's thread: the user ends the program as the File menu does,
// the backup reminder answered Exit; false when the program did not end.
inline bool ExitByTheFileMenu(ui::display::TUser& user) {
  if (!TypeCommand(user, {"alt+f", "x"}) || !ui::display::WaitForModal(user, "Backup Reminder"))
    return false;
  user.Key("alt+x");
  return user.WaitUntil([] { return ui::Application->Terminated(); });
}

// On the test's (GUI) thread, once a case's user part is over: the user ends
// the program by the File menu (then the fixture's End and the verifier on
// the closed file); false when the program did not end.
inline bool ExitOnDisplay() {
  bool ended = false;
  ui::display::AsUser([&](ui::display::TUser& user) { ended = ExitByTheFileMenu(user); });
  return ended;
}

}  // namespace apptest
