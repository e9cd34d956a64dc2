/*
 * Gives the default behaviour of the item editor port, so that the main window runs without an
 * item editor installed: a call reports the service as absent through NoteMissingService and
 * returns a neutral answer.
 */
#include "app/main/ItemEditorPort.h"

#include "app/main/MainServices.h"

namespace app {

TItemEditorPort::~TItemEditorPort() = default;

void TItemEditorPort::OpenItemEditor(const TEditorRequest&) {
  NoteMissingService("the item editor");
}

void TItemEditorPort::StoreItemEditorPage() {
  NoteMissingService("the item editor");
}
bool TItemEditorPort::NewItemHasData() {
  NoteMissingService("the item editor");
  return false;
}
int32_t TItemEditorPort::CountItemChanges() {
  NoteMissingService("the item editor");
  return 0;
}
void TItemEditorPort::ReloadViewedItem() {
  NoteMissingService("the item editor");
}
bool TItemEditorPort::ConfirmDiscardItemEntry(char) {
  NoteMissingService("the item editor");
  // Yes, so that a caller asking before it discards an entry can go on.
  return true;
}
void TItemEditorPort::FindItem(bool) {
  NoteMissingService("the item search");
}
void TItemEditorPort::FindInItemList(const TItemListFind&) {
  NoteMissingService("the item search");
}
ui::TForm* TItemEditorPort::NewImageWindow(ui::TComponent*) {
  NoteMissingService("the picture window");
  return nullptr;
}

}  // namespace app
