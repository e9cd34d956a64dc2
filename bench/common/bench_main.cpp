// The main of every benchmark program: the engine is started around the
// run, as in the programs themselves.
#include <benchmark/benchmark.h>

#include "bench/common/BenchEnd.h"
#include "engine/dataset/ZDBEngineStartup.h"

int main(int argc, char** argv) {
  zdb::EngineStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tallyo::bench::RunBenchEnds();
  zdb::EngineShutdown();
  return 0;
}
