// Test main of the real-display suites (label "display"): each run starts
// an X server of its own with a window manager, points the toolkit at it
// and runs the forms with the test mode off, as a user's desktop runs them
// (platform/ui/display/DisplayTesting.h). Built with
// TALLYO_DISPLAY_WITHOUT_WINDOW_MANAGER, the server runs bare: the program
// alone then decides which window has the keyboard.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ui/Forms.h"
#include "platform/ui/LibraryLeaks.h"
#include "platform/ui/Testing.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/common/RuntimeFolder.h"

// The toolkit's libraries keep caches for the life of the process: not
// leaks of ours (see platform/ui/LibraryLeaks.h).
extern "C" const char* __lsan_default_suppressions() {
  return ui::kLibraryLeakSuppressions;
}

namespace {

// A test that ended the program leaves the next one an application that
// runs.
class ResetBetweenTests : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { ui::testing::Reset(); }
};

// The desktop's opener for the run: a stand-in first on the PATH that takes
// every page and document and shows nothing, so that a page the program
// opens of its own (the overview at a first start) neither reaches the
// desktop of whoever runs the tests nor fails for want of a browser, which
// the program tells in a box. A case that looks at what is opened puts its
// own opener before this one.
class TStandInOpener {
 public:
  TStandInOpener()
      : folder_(std::filesystem::temp_directory_path() /
                ("tallyo-display-opener-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    const std::string script = (folder_ / "xdg-open").string();
    std::ofstream(script) << "#!/bin/sh\nexit 0\n";
    ::chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    setenv("PATH", (folder_.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  }
  ~TStandInOpener() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TStandInOpener(const TStandInOpener&) = delete;
  TStandInOpener& operator=(const TStandInOpener&) = delete;

 private:
  std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  const tallyo::test::TRuntimeFolder runtime;
  const TStandInOpener opener;
  std::unique_ptr<ui::display::TXServer> server;
  try {
#ifdef TALLYO_DISPLAY_WITHOUT_WINDOW_MANAGER
    server = ui::display::StartDisplayForTests(false);
#else
    server = ui::display::StartDisplayForTests();
#endif
  } catch (const std::exception& e) {
    std::fprintf(stderr, "display tests: %s\n", e.what());
    return 1;
  }
  ui::TApplication::Initialize(argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
  const int status = RUN_ALL_TESTS();
  server.reset();
  return status;
}
