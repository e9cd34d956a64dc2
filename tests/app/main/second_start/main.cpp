// A later start of the program, as a process of its own, for the tests of
// the single instance: it answers the "already running" message for its
// user, then sends the running program a text that is no wake-up.
// Prints "ended" or "running" and the reply to that text (-1 for none);
// exits 0 when the message came as expected.
#include <cstdio>
#include <string>

#include "app/main/InstanceCheck.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LibraryLeaks.h"
#include "platform/ui/Testing.h"

// The toolkit's libraries keep caches for the life of the process: not
// leaks of ours (see platform/ui/LibraryLeaks.h).
extern "C" const char* __lsan_default_suppressions() {
  return ui::kLibraryLeakSuppressions;
}

int main(int argc, char** argv) {
  ui::TApplication::Initialize(argc, argv);
  ui::testing::Enable();
  std::string failures;
  ui::testing::SetFailureHandler([&](const std::string& m) { failures += m + "\n"; });
  std::unique_ptr<app::TRunningInstance> running;
  {
    ui::testing::ModalScript script;
    script.Message("TALLYO is already running. Please check your Windows Taskbar.", ui::mrOk);
    running = app::ClaimSingleInstance([] {});
  }
  std::optional<int32_t> reply = os::SendToInstance(os::InstanceFolder("tallyo"), app::kWakeUpId,
                                                    std::string("Some other program") + '\0', 5000);
  std::printf("%s %d\n", running ? "running" : "ended", reply ? *reply : -1);
  std::fputs(failures.c_str(), stderr);
  return failures.empty() ? 0 : 1;
}
