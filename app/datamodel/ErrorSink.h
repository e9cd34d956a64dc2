// The application's error sink, the engine's sink's twin
// (engine/foundation/ZDBErrorSink.h): the one way the application writes
// to the standard error stream.
//
// Two kinds of report go through it. A failure is told by nothing else: a
// step of a roll-up's undo that fails, a database that cannot be closed, a
// single-instance check that cannot be made. A told report repeats what the
// user is told otherwise, or is a notice: the text of the serious-error box
// and of the boxes that end the start, an entry of the main window that is
// not part of this build.
//
// The default sink writes "Tallyo: " and the message as one line on the
// standard error stream, whatever the kind. The application's test programs
// install one that fails the running test on a failure
// (tests/app/AppErrorReports.h), so that none passes unseen; a test that
// provokes reports on purpose collects and checks them.
//
// Who may change what: the program and the test mains install a sink; the
// rest of the application only reports. The sink is process-wide, may be
// called from any thread, and must not throw.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

enum class TErrorKind : uint8_t {
  Failure,  // told by nothing else
  Told,     // the user is told otherwise, or a notice
};

using TErrorSink = void (*)(TErrorKind kind, std::string_view message);

// Installs sink (nullptr: the default) and answers the one it replaces.
TErrorSink SetErrorSink(TErrorSink sink) noexcept;

// Hands a failure to the sink.
void ReportError(std::string_view message) noexcept;
// Hands a told report to the sink.
void ReportTold(std::string_view message) noexcept;

}  // namespace app
