// What the main window reaches of the list types (app/lists): the list
// browser of a list-type letter. Installed by app/lists; until then its
// defaults leave it out (MainServices.h).
#pragma once

#include "app/main/MainServices.h"

namespace app {

class TListPort {
 public:
  virtual ~TListPort();

  // The browser of CurrentListLetter, made owned by `owner` as an MDI
  // child, which the main window shows. No window: nullptr.
  virtual ui::TForm* NewListing(ui::TComponent* owner);
};

inline TListPort& ListPort() {
  return TPortSlot<TListPort>::Get();
}

}  // namespace app
