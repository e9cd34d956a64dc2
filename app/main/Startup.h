// The program's run, from its first instruction to the end of its message
// loop, in this order:
//   1. the single-instance check: a later start says that the program runs
//      already, wakes the running one and ends, touching nothing else;
//   2. the screen check (at least 1024 x 768);
//   3. the splash window;
//   4. the application's title and help, and the data folder: the one named
//      (TALLYO_DATA, else the user's data folder) is made current, and one
//      without a database gets the delivered one;
//   5. the data module (which opens the database: a file that asks for
//      repair asks its user with the splash gone), the main window and the
//      shared message windows;
//   6. the version texts;
//   7. after a run that did not end through the main window's close (the
//      open flag of the first System row still set), or after a repair of
//      the file at its open that lost rows, the full recovery, with the
//      splash gone;
//   8. the open flag set and the bookset to recover noted (SC1360);
//   9. the splash held until it has been up five seconds;
//  10. the message loop: the main window shows, and its first paint does
//      the rest (MainForm.h).
#pragma once

#include <memory>
#include <string>

namespace app {

class TDataMod;
class TIntroBox;
class TMainForm;
class TRunningInstance;

struct TStartOptions {
  // The private folder of the single-instance lock; empty: the user's own.
  std::string InstanceFolder;
  // The data folder; empty: schema::DefaultDataFolder().
  std::string DataFolder;
  // Whether a commit waits until the disk holds it. The tests that end runs
  // at will turn it off: what a killed process gave the system reaches the
  // file all the same (the engine's power-cut sweeps cover the syncs).
  bool CommitSyncs = true;
};

class TProgramRun {
 public:
  TProgramRun();
  // Frees the windows and the data module and gives up the instance lock.
  ~TProgramRun();
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  // Steps 1 to 9; false when the program ends without its message loop.
  // The serious-error box raises its ui::ETerminate through it.
  bool Start(const TStartOptions& options = {});
  // Step 10: returns when the message loop ends.
  void Run();

  TMainForm* Main() const { return main_; }

 private:
  bool PrepareDataFolder(const std::string& named);
  void CloseSplash();

  std::unique_ptr<TRunningInstance> instance_;
  std::unique_ptr<TIntroBox> splash_;
  std::unique_ptr<TDataMod> dataMod_;
  TMainForm* main_ = nullptr;
  bool messageWindows_ = false;
};

// The data module's commits stop waiting for the disk (TStartOptions).
void CommitWithoutSyncs(TDataMod& dataMod);

// Holds the splash until it has been up five seconds since SplashShownAt,
// on the monotonic tick count, sleeping in short steps.
void WaitSplashMinimum();

// The program: main calls it and returns its answer.
int RunTallyo(int argc, char** argv);

}  // namespace app
