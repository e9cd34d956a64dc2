/*
 * Default list port: notes the request as missing and returns no window.
 */
#include "app/main/ListPort.h"

#include "app/main/MainServices.h"

namespace app {

TListPort::~TListPort() = default;

ui::TForm* TListPort::NewListing(ui::TComponent*, TListType) {
  NoteMissingService("the list browser");
  return nullptr;
}

}  // namespace app
