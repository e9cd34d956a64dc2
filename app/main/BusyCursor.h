// The hourglass while a command works: the screen cursor as it was (or the
// normal cursor) comes back when the scope ends, also on an error.
#pragma once

#include "app/main/MainState.h"
#include "platform/ui/Forms.h"

namespace app {

class TBusyCursor {
 public:
  explicit TBusyCursor(bool backToNormal = false)
      : before_(backToNormal ? StartUp.NormalCursor : ui::Screen->Cursor()) {
    ui::Screen->SetCursor(ui::crHourGlass);
  }
  ~TBusyCursor() { ui::Screen->SetCursor(before_); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  ui::TCursor before_;
};

}  // namespace app
