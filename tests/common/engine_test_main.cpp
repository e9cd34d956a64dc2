// Test main of the engine's suites: the engine is started around the run,
// so that its process-wide objects exist for the whole run, as they do in
// the programs.
#include <gtest/gtest.h>

#include "engine/dataset/ZDBEngineStartup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zdb::EngineStartup();
  int result = RUN_ALL_TESTS();
  zdb::EngineShutdown();
  return result;
}
