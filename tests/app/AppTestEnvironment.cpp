// The application's test programs fail a test in which the application
// reports a failure on the standard error stream (AppErrorReports.h).
#include <gtest/gtest.h>

#include "app/datamodel/ErrorSink.h"
#include "tests/app/AppErrorReports.h"

namespace {

class AppTestEnvironment : public ::testing::Environment {
  void SetUp() override { app::SetErrorSink(&apptest::FailingErrorSink); }
  void TearDown() override { app::SetErrorSink(nullptr); }
};
const auto* const kAppTests = ::testing::AddGlobalTestEnvironment(new AppTestEnvironment);

}  // namespace
