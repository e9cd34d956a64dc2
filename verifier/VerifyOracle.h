// The verifier as an oracle for other tests and for benchmarks: Run All on
// one database file, its log lines and result returned.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Clock.h"

namespace verifier {

struct VerifyRunResult {
  // The log as Run All left it.
  std::vector<std::string> Lines;
  // The status line at the end.
  std::string Status;
  // AllTestsPassed at the end: no test wrote a FAILED line or raised.
  bool Passed = false;
  // The message of the first engine error a test raised; empty when none.
  std::string Error;
};

// Opens the file exclusively (the engine must be started; a file that
// cannot be opened raises the engine's error), runs all tests at once and
// disconnects. clock: today for the snapshot test (the process-wide clock
// when null). databaseName: the name of its database component, which no
// other database of the process may have (a program whose own database is
// "corvale" gives another).
VerifyRunResult RunAllTests(const std::string& databaseFile, const rtl::TClock* clock = nullptr,
                            const std::string& databaseName = "corvale");

}  // namespace verifier
