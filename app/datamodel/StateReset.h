// One reset of the program's state. Every object of the application that
// keeps state for the run outside a window (the grouped state of each
// folder: CurrentItem, ListFind, Settings, EditorState, ReportUnit, the main
// window's flags of MainState.h with the book and item lists' state, the
// name caches, the list editors' unit values, the book dialogs' results,
// ...) registers how it goes back to what the process starts with: a
// TStateReset at namespace scope beside the state's definition, so that
// what a folder adds is reset with it and no list of it is kept elsewhere.
// ResetProgramState runs every registered reset and empties every port's
// slot (PortSlot.h).
//
// Who calls it: test fixtures, at their end, so that no test leaves state
// behind for the next one in the same process; the program starts once and
// never needs it. Nothing may be running on the state it resets (no window
// open, the data module gone or idle).
//
// Threads: the GUI thread only.
#pragma once

namespace app {

class TStateReset {
 public:
  explicit TStateReset(void (*reset)());
  TStateReset(const TStateReset&) = delete;
  TStateReset& operator=(const TStateReset&) = delete;
};

void ResetProgramState();

}  // namespace app
