// Test main of the forms layer's suites: the layer runs in test mode on the
// toolkit's offscreen platform, and failed modal expectations become test
// failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/LibraryLeaks.h"
#include "platform/ui/Testing.h"
#include "tests/common/RuntimeFolder.h"

// The toolkit's libraries keep caches for the life of the process: not
// leaks of ours (see platform/ui/LibraryLeaks.h).
extern "C" const char* __lsan_default_suppressions() {
  return ui::kLibraryLeakSuppressions;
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
