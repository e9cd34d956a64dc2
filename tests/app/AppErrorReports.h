// The application's error sink in its tests (app/datamodel/ErrorSink.h).
//
// Every test program of the application runs with FailingErrorSink
// installed (AppTestEnvironment.cpp): a failure the application reports
// fails the running test; a told report is written as the program writes
// it. A test that provokes reports on purpose collects them with
// TExpectedAppReports and checks them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/ErrorSink.h"

namespace apptest {

inline void FailingErrorSink(app::TErrorKind kind, std::string_view message) {
  std::fprintf(stderr, "Tallyo: %.*s\n", static_cast<int>(message.size()), message.data());
  if (kind == app::TErrorKind::Failure) ADD_FAILURE() << "the application reported: " << message;
}

// While it lives, the application's reports of both kinds are collected
// here; the sink before it comes back at its end.
class TExpectedAppReports {
 public:
  TExpectedAppReports() : previous_(app::SetErrorSink(&Collect)) {}
  ~TExpectedAppReports() { app::SetErrorSink(previous_); }
  TExpectedAppReports(const TExpectedAppReports&) = delete;
  TExpectedAppReports& operator=(const TExpectedAppReports&) = delete;

  // The failures so far, and forgets them (the told reports too).
  std::vector<std::string> TakeFailures() { return Take(app::TErrorKind::Failure); }
  // The told reports so far, and forgets them (the failures too).
  std::vector<std::string> TakeTold() { return Take(app::TErrorKind::Told); }

 private:
  struct TReport {
    app::TErrorKind Kind;
    std::string Message;
  };
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<TReport>& Reports() {
    static std::vector<TReport> reports;
    return reports;
  }
  static void Collect(app::TErrorKind kind, std::string_view message) {
    std::lock_guard<std::mutex> hold(Mutex());
    Reports().push_back({kind, std::string(message)});
  }
  std::vector<std::string> Take(app::TErrorKind kind) {
    std::lock_guard<std::mutex> hold(Mutex());
    std::vector<std::string> taken;
    for (const TReport& r : Reports())
      if (r.Kind == kind) taken.push_back(r.Message);
    Reports().clear();
    return taken;
  }

  app::TErrorSink previous_;
};

}  // namespace apptest
