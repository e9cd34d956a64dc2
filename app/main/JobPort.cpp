#include "app/main/JobPort.h"

#include "app/main/MainServices.h"

namespace app {

TJobPort::~TJobPort() = default;

bool TJobPort::RunRecoveryWindow(ui::TComponent*) {
  NoteMissingService("the recovery window");
  return false;
}
void TJobPort::RunPendingClaimClose() {
  NoteMissingService("the claim closing");
}
void TJobPort::FinishItemRename() {
  NoteMissingService("the item rename");
}
void TJobPort::CategoryItems(const TCategoryItemsRequest&) {
  NoteMissingService("the item mover");
}
void TJobPort::RoomItems(const TRoomItemsRequest&) {
  NoteMissingService("the location mover");
}
void TJobPort::ItemRemoval() {
  NoteMissingService("the removal by status");
}

}  // namespace app
