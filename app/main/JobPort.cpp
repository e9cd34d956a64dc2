#include "app/main/JobPort.h"

#include "app/main/MainServices.h"
#include "app/main/NotBuilt.h"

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
void TJobPort::ValueRun(const TValueRunRequest&) {
  NoteMissingService("the value run");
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
void TJobPort::ExportItems(ui::TComponent*) {
  ShowNotBuilt("the item export");
}
void TJobPort::ImportItems(ui::TComponent*) {
  ShowNotBuilt("the item import");
}
void TJobPort::CoveredItems(const TCoveredItemsRequest&) {
  ShowNotBuilt("the window of covered items");
}
bool TJobPort::CloseClaim(const TCloseClaimRequest&) {
  ShowNotBuilt("the claim closing");
  return false;
}

}  // namespace app
