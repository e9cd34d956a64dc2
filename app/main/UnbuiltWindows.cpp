#include "app/main/UnbuiltWindows.h"

#include "app/main/MainServices.h"

namespace app {

TUnbuiltWindows::~TUnbuiltWindows() = default;

ui::TForm* TUnbuiltWindows::NewBookList(ui::TComponent*) {
  NoteMissingService("the book list");
  return nullptr;
}
ui::TForm* TUnbuiltWindows::NewItemList(ui::TComponent*) {
  NoteMissingService("the item list");
  return nullptr;
}
void TUnbuiltWindows::Backup() {
  NoteMissingService("the backup");
}
void TUnbuiltWindows::Restore() {
  NoteMissingService("the restore");
}
void TUnbuiltWindows::Totals(const TTotalsRequest&) {
  NoteMissingService("the totals windows");
}
void TUnbuiltWindows::RunValueUpdateAuto(const TValueRunRequest&) {
  NoteMissingService("the value run");
}
void TUnbuiltWindows::RunValueChanges() {
  NoteMissingService("the value run");
}

}  // namespace app
