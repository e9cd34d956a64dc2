#include "app/datamodel/ErrorSink.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace app {

namespace {

// One write per line, so that the reports of several threads do not mix.
void ToStandardError(TErrorKind, std::string_view message) {
  const std::string line = "Tallyo: " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::atomic<TErrorSink> installed{&ToStandardError};

void Report(TErrorKind kind, std::string_view message) noexcept {
  try {
    installed.load()(kind, message);
  } catch (...) {
    // A sink that throws has nowhere left to report to.
  }
}

}  // namespace

TErrorSink SetErrorSink(TErrorSink sink) noexcept {
  return installed.exchange(sink ? sink : &ToStandardError);
}

void ReportError(std::string_view message) noexcept {
  Report(TErrorKind::Failure, message);
}

void ReportTold(std::string_view message) noexcept {
  Report(TErrorKind::Told, message);
}

}  // namespace app
