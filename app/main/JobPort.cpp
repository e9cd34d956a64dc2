/*
 * Answers the port's jobs when no job services are installed: each call notes the name of the
 * missing service and does nothing else. The two jobs with a result return false, so that no
 * caller takes the job for done.
 */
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
  NoteMissingService("the item export");
}
void TJobPort::ImportItems(ui::TComponent*) {
  NoteMissingService("the item import");
}
void TJobPort::CoveredItems(const TCoveredItemsRequest&) {
  NoteMissingService("the window of covered items");
}
// The noted name is the same as in RunPendingClaimClose, so the note alone does not tell which of
// the two was called.
bool TJobPort::CloseClaim(const TCloseClaimRequest&) {
  NoteMissingService("the claim closing");
  return false;
}

}  // namespace app
