// The engine's error sink: where a failure goes that cannot be raised.
//
// A destructor, a release path or a clean-up that runs while another
// failure is on its way must not throw; what goes wrong there (a table that
// cannot be closed, a byte lock that cannot be given back, a memory block
// overrun found when it is freed) is handed to the sink instead. The default
// sink writes "zdb: " and the message as one line on the standard error
// stream. A program may install its own (a log); the test mains install one
// that fails the running test, so that no such report passes unseen.
//
// The sink is process-wide and may be called from any thread; it must not
// throw and must not call back into the engine.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/Format.h"

namespace zdb {

using TZDBErrorSink = void (*)(std::string_view message);

// Installs sink (nullptr: the default) and answers the one it replaces.
TZDBErrorSink SetErrorSink(TZDBErrorSink sink) noexcept;

// Hands message to the sink.
void ReportError(std::string_view message) noexcept;

// Hands the text formatted from fmt and args (rtl::Format's directives) to
// the sink; arguments that do not fit the format leave fmt as the text.
void ReportErrorV(std::string_view fmt, std::span<const rtl::FormatArg> args) noexcept;
template <class... A>
void ReportError(std::string_view fmt, const A&... args) noexcept {
  const rtl::FormatArg list[] = {rtl::FormatArg(args)...};
  ReportErrorV(fmt, std::span<const rtl::FormatArg>(list, sizeof...(A)));
}

// The text of the exception in flight, for a catch (...) that reports it:
// what() of a standard exception, "unknown error" for anything else.
std::string CurrentExceptionText() noexcept;

}  // namespace zdb
