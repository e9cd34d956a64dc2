// How a lower folder of the application reaches code of a folder above it:
// through a port. A port is a class of virtual entries declared below, each
// with a default (it does nothing, or says that its part is not in this
// build); the folder above derives from it and installs its implementation
// on the port's slot when the program starts, and the callers reach the
// entries through the port's accessor (JobPort(), RollUpWindows(), ...),
// which answers the installed implementation, else the defaults. A test
// replaces any port the same way, for its own life with a TPortGuard.
//
//   port              declared in                         installed by
//   TRollUpWindows    app/datamodel/RollUpWindows.h       the main window
//   TPlaceNames       app/datamodel/forms/SmallDialogs.h  the main window
//   TItemEditorPort,  app/main (MainServices.h lists      app/items, app/lists,
//   TListPort, ...    them)                               app/jobs, app/reports
//   TListLookups      app/items/ListLookupPort.h          the list editors
//   TListingCommands  app/lists/ListingCommands.h         the list editors
//   TListFindPort     app/lists/FindType.h                the list editors
//
// Every slot that was ever installed is remembered, so that ResetPorts puts
// the defaults back in all of them, whichever folder declares the port.
//
// Threads: the GUI thread only.
#pragma once

#include <utility>

namespace app {

// Tells once per entry that it is not part of this build (the standard
// error): what the ports' defaults call. `entry` names the part as the
// line does: "the claim closing".
void NoteMissingService(const char* entry);

namespace detail {
// Remembers how to empty a slot (once per slot; ResetPorts calls it).
void RememberPortSlot(void (*empty)());
}  // namespace detail

// Where a port's implementation is installed; each port names its own
// accessor.
template <class Port>
class TPortSlot {
 public:
  static Port& Get() { return installed_ ? *installed_ : Defaults(); }
  // Installs `port` (not owned; nullptr puts the defaults back) and
  // answers the one installed before.
  static Port* Install(Port* port) {
    static const bool remembered = (detail::RememberPortSlot([] { installed_ = nullptr; }), true);
    (void)remembered;
    return std::exchange(installed_, port);
  }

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

// Puts the defaults back in every slot and forgets which entries were told
// missing (a test's or a run's end).
void ResetPorts();

}  // namespace app
