// The engine runs for the whole test program, as it does in the programs:
// linked into the forms suites that open databases (their test main starts
// the forms layer only).
#include <gtest/gtest.h>

#include "engine/dataset/ZDBEngineStartup.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
  void SetUp() override { zdb::EngineStartup(); }
  void TearDown() override { zdb::EngineShutdown(); }
};
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
