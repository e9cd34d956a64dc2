// The program as the benchmarks of the application's windows run it: started
// on a copy of a recovered file (RecoveredInventory.h) on the offscreen
// platform, with the list windows' and the jobs' ports installed and any
// more a benchmark names, commit syncs off, the clock standing on the
// inventory's day. Ended, it takes the ports out again and goes back to
// the working folder it was started in (the start moves into the data
// folder, which goes with the object).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/jobs/JobServices.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainServices.h"
#include "app/main/Startup.h"
#include "bench/common/RecoveredInventory.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "tests/platform/os/TempFolder.h"

namespace tallyo::bench {

class TRunningProgram {
 public:
  // `addServices` installs the ports the benchmark needs beyond the list
  // windows' and the jobs'; `show` shows the main window (its first paint
  // opens the book list).
  // `day`: the clock's day instead of the inventory's.
  explicit TRunningProgram(const std::string& recovered,
                           const std::function<void()>& addServices = {}, bool show = true,
                           rtl::TDateTime day = InventoryToday())
      : clock_(day), scoped_(clock_), startFolder_(std::filesystem::current_path()) {
    CopyOf(recovered, DataFolder());
    ui::testing::Reset();
    app::AddListWindowServices();
    app::AddJobServices();
    if (addServices) addServices();
    run_ = std::make_unique<app::TProgramRun>();
    app::TStartOptions options;
    options.InstanceFolder = instance_.Path();
    options.DataFolder = DataFolder();
    options.CommitSyncs = false;
    if (!run_->Start(options)) std::abort();
    if (show) run_->Main()->Show();
    ui::testing::Idle();
  }
  virtual ~TRunningProgram() { End(); }
  // Ends the program (the file closed as at an exit); its data folder
  // stays until the object goes.
  void End() {
    if (!run_) return;
    run_.reset();
    app::ResetPorts();
    std::filesystem::current_path(startFolder_);
  }
  std::string DataFolder() const { return work_.Path() + "/data"; }
  TRunningProgram(const TRunningProgram&) = delete;
  TRunningProgram& operator=(const TRunningProgram&) = delete;

  app::TMainForm& Main() const { return *run_->Main(); }

 private:
  os::test::TempFolder work_{"tallyo-bench-program"};
  os::test::TempFolder instance_{"tallyo-bench-instance"};
  rtl::TManualClock clock_;
  rtl::TScopedClock scoped_;
  std::filesystem::path startFolder_;
  std::unique_ptr<app::TProgramRun> run_;
};

}  // namespace tallyo::bench
