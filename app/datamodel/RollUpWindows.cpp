/*
 * Hands out the installed window port, or one whose calls do nothing while none is installed.
 */
#include "app/datamodel/RollUpWindows.h"

namespace app {

namespace {
TRollUpWindows noWindows;
TRollUpWindows* installed = nullptr;
}  // namespace

TRollUpWindows& RollUpWindows() {
  return installed ? *installed : noWindows;
}

void SetRollUpWindows(TRollUpWindows* windows) {
  installed = windows;
}

}  // namespace app
