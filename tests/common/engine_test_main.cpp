// Test main of the engine's suites: the engine is started around the run,
// so that its process-wide objects exist for the whole run, as they do in
// the programs, and a failure the engine reports instead of raising fails
// the test that caused it.
#include <gtest/gtest.h>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "tests/common/EngineErrorReports.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  zdb::SetErrorSink(&zdb::testing::FailingErrorSink);
  zdb::EngineStartup();
  int result = RUN_ALL_TESTS();
  zdb::EngineShutdown();
  return result;
}
