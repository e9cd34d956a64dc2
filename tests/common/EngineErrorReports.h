// The engine's error sink in the tests.
//
// Every engine test binary runs with FailingErrorSink installed (see
// engine_test_main.cpp): a failure the engine reports instead of raising
// fails the running test. A test that provokes such a report on purpose
// collects it with TExpectedErrorReports and checks it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBErrorSink.h"

namespace zdb::testing {

// Also on the standard error stream: a report that ends the process (a
// death test's) is seen there.
inline void FailingErrorSink(std::string_view message) {
  std::fprintf(stderr, "zdb: %.*s\n", static_cast<int>(message.size()), message.data());
  ADD_FAILURE() << "the engine reported: " << message;
}

// While it lives, the engine's reports are collected here instead of
// failing the test; the sink before it comes back at its end.
class TExpectedErrorReports {
 public:
  TExpectedErrorReports() : previous_(SetErrorSink(&Collect)) {}
  ~TExpectedErrorReports() { SetErrorSink(previous_); }
  TExpectedErrorReports(const TExpectedErrorReports&) = delete;
  TExpectedErrorReports& operator=(const TExpectedErrorReports&) = delete;

  // The reports so far, and forgets them.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> hold(Mutex());
    return std::move(Reports());
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
  static void Collect(std::string_view message) {
    std::lock_guard<std::mutex> hold(Mutex());
    Reports().emplace_back(message);
  }

  TZDBErrorSink previous_;
};

}  // namespace zdb::testing
