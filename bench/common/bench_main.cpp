// The main of every benchmark program: the engine's foundation is started
// around the run, as in the programs themselves.
#include <benchmark/benchmark.h>

#include "engine/foundation/ZDBStartup.h"

int main(int argc, char** argv) {
  zdb::FoundationStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zdb::FoundationShutdown();
  return 0;
}
