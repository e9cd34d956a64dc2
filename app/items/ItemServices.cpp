/*
 * Connects the main window's item editor port to this module's functions. One stateless object
 * forwards each port call to the free function or the open editor window that does the work, and
 * AddItemServices installs it.
 */
#include "app/items/ItemServices.h"

#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/FindItem.h"
#include "app/items/ItemRecord.h"
#include "app/items/OpenItemEditor.h"
#include "app/items/PictureWindow.h"
#include "app/main/ItemEditorPort.h"

namespace app {

namespace {

class TItemServices : public TItemEditorPort {
 public:
  void OpenItemEditor(const TEditorRequest& request) override { app::OpenItemEditor(request); }
  void StoreItemEditorPage() override {
    // Does nothing when no editor window is open.
    if (TEditItem* editor = OpenEditItem()) editor->StoreItemEditorPage();
  }
  void ReloadViewedItem() override {
    if (TEditItem* editor = OpenEditItem()) editor->ReloadViewedItem();
  }
  bool NewItemHasData() override { return app::NewItemHasData(); }
  int32_t CountItemChanges() override { return app::CountItemChanges(); }
  bool ConfirmDiscardItemEntry(char kind) override { return app::ConfirmDiscardItemEntry(kind); }
  void FindItem(bool overBoxes) override { FindItemGlobally(overBoxes); }
  void FindInItemList(const TItemListFind& request) override { FindItemInList(request); }
  ui::TForm* NewImageWindow(ui::TComponent* owner) override { return NewPictureWindow(owner); }
};

}  // namespace

void AddItemServices() {
  // The port receives a pointer, so the object is static and outlives this call. Calling again
  // installs the same object.
  static TItemServices services;
  InstallPort<TItemEditorPort>(&services);
}

}  // namespace app
