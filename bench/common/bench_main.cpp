// The main of every benchmark program: the engine is started around the
// run, as in the programs themselves.
#include <benchmark/benchmark.h>

#include "engine/dataset/ZDBEngineStartup.h"

int main(int argc, char** argv) {
  zdb::EngineStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zdb::EngineShutdown();
  return 0;
}
