// The ports through which the main window reaches the subsystems above it:
// the item editor (ItemEditorPort.h), the list browsers and editors
// (ListPort.h), the item jobs (JobPort.h) and the reports (ReportPort.h),
// and, until they are built, its own windows and the data model's that it
// opens (UnbuiltWindows.h). Those subsystems build on the main window, so
// it cannot call them by name: each port is an abstract interface declared
// here, and each subsystem installs its implementation from its own folder
// (AddJobServices in app/jobs/JobServices.h, and so on) when the program
// starts. Callers call the entries by name: JobPort().FinishItemRename().
//
// A port nobody installed answers with its defaults, which leave out what
// the main window would do (a maker answers no window, a command opens
// nothing, a start-up job does not run) and say so on the standard error,
// once per entry: "Tallyo: the book list is not part of this build"; the
// entries of the user's commands also tell the user in an information box
// (NotBuilt.h).
//
// Threads: the GUI thread only.
#pragma once

#include <utility>

// What the ports make and own windows with.
namespace rtl {
class TComponent;
}  // namespace rtl
namespace ui {
using rtl::TComponent;
class TForm;
}  // namespace ui

namespace app {

// Tells once per entry that it is not part of this build (the standard
// error); what the ports' defaults call.
void NoteMissingService(const char* entry);

// Where a port's implementation is installed; each port names its own
// accessor (JobPort(), ...).
template <class Port>
class TPortSlot {
 public:
  static Port& Get() { return installed_ ? *installed_ : Defaults(); }
  // Installs `port` (not owned; nullptr puts the defaults back) and
  // answers the one installed before.
  static Port* Install(Port* port) { return std::exchange(installed_, port); }

 private:
  static Port& Defaults() {
    static Port defaults;
    return defaults;
  }
  static inline Port* installed_ = nullptr;
};

template <class Port>
Port* InstallPort(Port* port) {
  return TPortSlot<Port>::Install(port);
}

// Installs a port for its own life and puts back the one before (tests
// that change one entry of the installed stubs).
template <class Port>
class TPortGuard {
 public:
  explicit TPortGuard(Port& port) : before_(InstallPort(&port)) {}
  ~TPortGuard() { InstallPort(before_); }
  TPortGuard(const TPortGuard&) = delete;
  TPortGuard& operator=(const TPortGuard&) = delete;

 private:
  Port* before_;
};

// Puts the defaults back in every port and forgets which entries were
// told missing (a test's or a run's end).
void ResetMainServices();

}  // namespace app
