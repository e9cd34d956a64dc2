// The ports through which the main window reaches the subsystems above it:
// the item editor (ItemEditorPort.h), the list browsers and editors
// (ListPort.h), the item jobs (JobPort.h) and the reports (ReportPort.h).
// Those subsystems build on the main window, so
// it cannot call them by name: each port is an abstract interface declared
// here, and each subsystem installs its implementation from its own folder
// (AddJobServices in app/jobs/JobServices.h, and so on) when the program
// starts. Callers call the entries by name: JobPort().FinishItemRename().
//
// The slots, guards and resets are app/datamodel/PortSlot.h's. The
// program installs every port before it starts (AddProgramServices,
// app/program/ProgramServices.h). A port nobody installed (a test that
// installs nothing) answers with its defaults, which leave out what the
// main window would do (a maker answers no window, a command opens
// nothing, a start-up job does not run) and say so on the standard error,
// once per entry: "Tallyo: the book list is not part of this build".
//
// Threads: the GUI thread only.
#pragma once

#include "app/datamodel/PortSlot.h"

// What the ports make and own windows with.
namespace rtl {
class TComponent;
}  // namespace rtl
namespace ui {
using rtl::TComponent;
class TForm;
}  // namespace ui
