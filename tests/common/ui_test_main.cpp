// Test main of the forms layer's suites: the layer runs in test mode on the
// toolkit's offscreen platform, and failed modal expectations become test
// failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "tests/common/RuntimeFolder.h"

// The font library keeps caches for the life of the process; under the
// leak checker they would show as leaks on every run. Nothing of ours is
// suppressed.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

class ResetBetweenTests : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    ui::testing::Idle();
    ui::testing::Reset();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the toolkit's application object exists.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const tallyo::test::TRuntimeFolder runtime;
  testing::InitGoogleTest(&argc, argv);
  ui::TApplication::Initialize(argc, argv);
  ui::testing::Enable();
  ui::testing::SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
  testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
  return RUN_ALL_TESTS();
}
