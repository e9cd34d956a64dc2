// The program that the crash sweeps end at a row write: it starts on a
// data folder as Tallyo starts (ProgramStart.h: the program's own start and
// the main window's first paint) and runs one job, with the countdown of
// row writes armed at the nth write to end the process there. It is a
// program of its own because the toolkit must not be forked.
//
//   test_jobs_child FOLDER INSTANCE recovery NTH
//       the start after an unclean end, counted from its first write: the
//       full recovery (the file's open flag is set) and the rest of the
//       start, then the program's end;
//   test_jobs_child FOLDER INSTANCE delete-book NTH BOOK
//       a clean start, the book list's deletion of BOOK (counted from the
//       write after its journal), then the program's end.
// INSTANCE is the private folder of the single-instance lock. Every row
// write of a job commits at once (the jobs batch their writes otherwise),
// so that the sweep finds the file as each write left it. NTH 0 arms
// nothing. Exit status: 0 the job ran to its end, 86 ended at the nth
// write, 3 a message no one expected, 4 an error or a start that did not
// get through, 2 bad arguments.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/JobWrites.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "tests/app/jobs/ProgramStart.h"

// The font library keeps caches for the life of the process; under the
// leak checker they would show as leaks at every end. Nothing of ours is
// suppressed.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

constexpr int kUnexpectedMessage = 3;
constexpr int kFailed = 4;

void ArmAt(int64_t nth) {
  if (nth > 0) zdb::TZDBRowWrites::Arm(nth, [] { ::_exit(os::TFileFaults::kCrashExitCode); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string folder = argv[1];
  const std::string instance = argv[2];
  const std::string job = argv[3];
  const int64_t nth = std::atoll(argv[4]);
  const int32_t book = argc > 5 ? std::atoi(argv[5]) : 0;
  if (job != "recovery" && job != "delete-book") return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!getenv("XDG_RUNTIME_DIR")) {
    const std::string dir = (std::filesystem::temp_directory_path() / "tallyo-ui-tests").string();
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ui::TApplication::Initialize(argc, argv);
  ui::testing::Enable();
  ui::testing::SetFailureHandler([](const std::string& message) {
    std::fprintf(stderr, "test_jobs_child: %s\n", message.c_str());
    ::_exit(kUnexpectedMessage);
  });
  zdb::EngineStartup();
  app::TJobWrites::SetBatchRows(1);
  // The day the tests run on, as the parent's.
  rtl::TManualClock clock(rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0));
  rtl::TScopedClock scopedClock(clock);
  try {
    app::test::TProgramOnFolder program(folder, instance);
    if (job == "recovery") ArmAt(nth);
    if (!program.Start()) return kFailed;
    if (job == "delete-book") {
      app::test::WriteDeletionJournal(*app::DataMod, book);
      ArmAt(nth);
      app::test::DeleteBookAsTheBookList(*app::DataMod, book, program.Main());
    }
    zdb::TZDBRowWrites::Disarm();
    if (!program.Exit()) return kFailed;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test_jobs_child: %s\n", e.what());
    return kFailed;
  }
  return 0;
}
