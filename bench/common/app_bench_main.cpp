// The main of the application's benchmark programs: their windows (the
// recovery window, later the item lists, the item editor and the reports)
// run on the toolkit's offscreen platform, with the message windows made
// and the engine started around the run, as in the program itself. No
// message is expected: one ends the run with its text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/datamodel/forms/MessageBoxes.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"

int main(int argc, char** argv) {
  // Offscreen unless the caller names a platform (QT_QPA_PLATFORM=xcb with
  // DISPLAY measures the windows on an X server).
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::TApplication::Initialize(argc, argv);
  ui::testing::Enable();
  static const std::string program = argv[0];
  ui::testing::SetFailureHandler([](const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
    std::abort();
  });
  app::CreateMessageWindows();
  zdb::EngineStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  app::FreeMessageWindows();
  zdb::EngineShutdown();
  return 0;
}
