/*
 * Keeps the registered reset functions in one list and runs them in registration order, the ports
 * last.
 */
#include "app/datamodel/StateReset.h"

#include <vector>

#include "app/datamodel/PortSlot.h"

namespace app {

namespace {

// Built on first use, so that registrations at namespace scope find the list whatever order the
// files are initialized in.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

TStateReset::TStateReset(void (*reset)()) {
  Resets().push_back(reset);
}

void ResetProgramState() {
  for (void (*reset)() : Resets()) reset();
  ResetPorts();
}

}  // namespace app
