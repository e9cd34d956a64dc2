#include "app/main/ListPort.h"

#include "app/main/MainServices.h"
#include "app/main/NotBuilt.h"

namespace app {

TListPort::~TListPort() = default;

ui::TForm* TListPort::NewListing(ui::TComponent*) {
  ShowNotBuilt("the list browser");
  return nullptr;
}

}  // namespace app
