/*
 * Connects the list browsers, their commands and the list editors to the program.
 */
#include "app/lists/ListServices.h"

#include "app/lists/BrowserCommands.h"
#include "app/lists/ListEditors.h"
#include "app/lists/Listing.h"
#include "app/main/ListPort.h"

namespace app {

namespace {

class TListServices : public TListPort {
 public:
  // Qualified, since a plain NewListing would find this method itself.
  ui::TForm* NewListing(ui::TComponent* owner, TListType letter) override {
    return app::NewListing(owner, letter);
  }
};

}  // namespace

void AddListServices() {
  // Static, because the port is installed by address.
  static TListServices services;
  InstallPort<TListPort>(&services);
  InstallBrowserCommands();
  InstallListEditors();
}

}  // namespace app
