// What the main window reaches of the list types (app/lists): the list
// browser of a list-type letter. Installed by app/lists; until then its
// defaults leave it out (MainServices.h).
#pragma once

#include "app/datamodel/Codes.h"
#include "app/main/MainServices.h"

namespace app {

class TListPort {
 public:
  virtual ~TListPort();

  // The browser of the letter, made owned by `owner` as an MDI child,
  // which the main window shows. No window: nullptr.
  virtual ui::TForm* NewListing(ui::TComponent* owner, TListType letter);
};

inline TListPort& ListPort() {
  return TPortSlot<TListPort>::Get();
}

}  // namespace app
