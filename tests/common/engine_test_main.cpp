// Test main of the engine's suites: the engine's process-wide objects exist
// for the whole run, as they do in the programs.
#include <gtest/gtest.h>

#include "engine/foundation/ZDBStartup.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zdb::FoundationStartup();
  int result = RUN_ALL_TESTS();
  zdb::FoundationShutdown();
  return result;
}
