/*
 * Default makers that give no window, and the real ones that replace them once installed.
 */
#include "app/main/ListWindows.h"

#include "app/main/BookList.h"
#include "app/main/ItemList.h"

namespace app {

TListWindowMakers::~TListWindowMakers() = default;

ui::TForm* TListWindowMakers::NewBookList(ui::TComponent*) {
  NoteMissingService("the book list");
  return nullptr;
}

ui::TForm* TListWindowMakers::NewItemList(ui::TComponent*) {
  NoteMissingService("the item list");
  return nullptr;
}

namespace {

class TRealListWindows final : public TListWindowMakers {
 public:
  // The app:: is needed: without it the name would find this method and call itself without end.
  ui::TForm* NewBookList(ui::TComponent* owner) override { return app::NewBookList(owner); }
  ui::TForm* NewItemList(ui::TComponent* owner) override { return app::NewItemList(owner); }
};

}  // namespace

void AddListWindowServices() {
  // Static, so that the installed pointer stays valid until the program ends.
  static TRealListWindows windows;
  InstallPort<TListWindowMakers>(&windows);
}

}  // namespace app
