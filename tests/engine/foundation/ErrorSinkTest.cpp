// The error sink: reports reach the installed sink formatted, the default
// sink writes one line to the standard error stream, and the sink before
// comes back.
#include "engine/foundation/ZDBErrorSink.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/EngineErrorReports.h"

namespace zdb {
namespace {

using testing::TExpectedErrorReports;

TEST(ErrorSink, ReportsAreFormattedForTheInstalledSink) {
  TExpectedErrorReports reports;
  ReportError("table '%s': %d pages", std::string("Items"), 3);
  // Arguments that do not fit leave the format as the text.
  ReportError("table '%d'", std::string("Items"));
  ReportError("100% plain");
  EXPECT_EQ(reports.Take(),
            (std::vector<std::string>{"table 'Items': 3 pages", "table '%d'", "100% plain"}));
}

TEST(ErrorSink, TheDefaultSinkWritesOneLineToStandardErrorAndTheOldSinkComesBack) {
  const TZDBErrorSink installed = SetErrorSink(nullptr);
  ::testing::internal::CaptureStderr();
  ReportError("closing table '%s' failed", std::string("Items"));
  const std::string written = ::testing::internal::GetCapturedStderr();
  const TZDBErrorSink standard = SetErrorSink(installed);
  EXPECT_EQ(written, "zdb: closing table 'Items' failed\n");
  EXPECT_NE(standard, installed);
  EXPECT_EQ(SetErrorSink(installed), installed);
}

TEST(ErrorSink, TheTextOfTheExceptionInFlight) {
  try {
    throw std::runtime_error("disk full");
  } catch (...) {
    EXPECT_EQ(CurrentExceptionText(), "disk full");
  }
  try {
    throw 42;
  } catch (...) {
    EXPECT_EQ(CurrentExceptionText(), "unknown error");
  }
}

}  // namespace
}  // namespace zdb
