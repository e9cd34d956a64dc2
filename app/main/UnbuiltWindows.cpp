/*
 * Answers both value-run calls without running anything: the automatic one through
 * NoteMissingService, the menu one through ShowNotBuilt.
 */
#include "app/main/UnbuiltWindows.h"

#include "app/main/MainServices.h"
#include "app/main/NotBuilt.h"

namespace app {

TUnbuiltWindows::~TUnbuiltWindows() = default;

void TUnbuiltWindows::RunValueUpdateAuto(const TValueRunRequest&) {
  NoteMissingService("the value run");
}
void TUnbuiltWindows::RunValueChanges() {
  ShowNotBuilt("the value run");
}

}  // namespace app
