// The application's error sink: the default writes each report of either
// kind as one "Tallyo: " line on the standard error stream; an installed
// sink receives the kind and the text and answers the one it replaced; a
// sink that throws does not reach the reporter; the test programs' sink
// fails a test on a failure only.
#include "app/datamodel/ErrorSink.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/app/AppErrorReports.h"

namespace app {
namespace {

TEST(AppErrorSink, TheDefaultWritesEachReportAsOneLine) {
  const TErrorSink before = SetErrorSink(nullptr);
  testing::internal::CaptureStderr();
  ReportError("undoing a roll-up: disk full");
  ReportTold("the book list is not part of this build");
  const std::string written = testing::internal::GetCapturedStderr();
  SetErrorSink(before);
  EXPECT_EQ(written,
            "Tallyo: undoing a roll-up: disk full\n"
            "Tallyo: the book list is not part of this build\n");
}

std::vector<std::pair<TErrorKind, std::string>> received;

TEST(AppErrorSink, AnInstalledSinkGetsTheKindAndAnswersTheOneItReplaced) {
  const TErrorSink mine = [](TErrorKind kind, std::string_view message) {
    received.emplace_back(kind, std::string(message));
  };
  const TErrorSink before = SetErrorSink(mine);
  ReportError("a");
  ReportTold("b");
  EXPECT_EQ(SetErrorSink([](TErrorKind, std::string_view) { throw std::runtime_error("no"); }),
            mine);
  ReportError("c");  // the throwing sink's failure stays inside
  SetErrorSink(before);
  EXPECT_EQ(received, (std::vector<std::pair<TErrorKind, std::string>>{{TErrorKind::Failure, "a"},
                                                                       {TErrorKind::Told, "b"}}));
}

TEST(AppErrorSink, TheTestProgramsFailATestOnAFailureOnly) {
  EXPECT_NONFATAL_FAILURE(apptest::FailingErrorSink(TErrorKind::Failure, "lost"),
                          "the application reported: lost");
  apptest::FailingErrorSink(TErrorKind::Told, "a notice");
  apptest::TExpectedAppReports reports;
  ReportError("x");
  ReportTold("y");
  EXPECT_EQ(reports.TakeTold(), std::vector<std::string>{"y"});
  ReportError("z");
  EXPECT_EQ(reports.TakeFailures(), std::vector<std::string>{"z"});
}

}  // namespace
}  // namespace app
