#include "app/main/UnbuiltWindows.h"

#include "app/main/MainServices.h"
#include "app/main/NotBuilt.h"

namespace app {

TUnbuiltWindows::~TUnbuiltWindows() = default;

void TUnbuiltWindows::Backup() {
  ShowNotBuilt("the backup");
}
bool TUnbuiltWindows::BackupBuilt() {
  return false;
}
void TUnbuiltWindows::Restore() {
  ShowNotBuilt("the restore");
}
void TUnbuiltWindows::RunValueUpdateAuto(const TValueRunRequest&) {
  NoteMissingService("the value run");
}
void TUnbuiltWindows::RunValueChanges() {
  ShowNotBuilt("the value run");
}

}  // namespace app
