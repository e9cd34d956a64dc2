#include "engine/foundation/ZDBErrorSink.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace zdb {

namespace {

void WriteToStandardError(std::string_view message) {
  // One write per report, so that reports of several threads do not mix.
  std::string line = "zdb: ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::atomic<TZDBErrorSink> sink{&WriteToStandardError};

}  // namespace

TZDBErrorSink SetErrorSink(TZDBErrorSink replacement) noexcept {
  return sink.exchange(replacement ? replacement : &WriteToStandardError);
}

void ReportError(std::string_view message) noexcept {
  try {
    sink.load()(message);
  } catch (...) {
    // A sink that throws has nowhere to report to.
  }
}

void ReportErrorV(std::string_view fmt, std::span<const rtl::FormatArg> args) noexcept {
  std::string text;
  try {
    text = rtl::FormatV(fmt, args);
  } catch (...) {
    ReportError(fmt);
    return;
  }
  ReportError(text);
}

std::string CurrentExceptionText() noexcept {
  try {
    try {
      throw;
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown error";
    }
  } catch (...) {
    return {};
  }
}

}  // namespace zdb
