// The item editor in the program as it runs: the list windows' program
// (ListWindowsFixture.h) with the item services registered, opened from an
// item list as the user opens it.
#pragma once

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/ItemServices.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/Testing.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {

class EditorTest : public ListWindowsTest {
 protected:
  EditorTest() {
    app::CurrentItem.Reset();
    app::EditorState.Reset();
    app::AddItemServices();
  }

  // The inventory with what the item page asks of every item: a purchase
  // and status date (1 March 2024) and a quantity.
  static Rows EditorRows() {
    Rows rows = StartRows();
    for (const char* name : {"LAMP", "TOASTER", "DRILL", "SAW"})
      verifier::test::Change(rows, "Items", {{"IT0020", name}},
                             {{"IT0065", 45352.0}, {"IT0170", 45352.0}, {"IT0220", 1}});
    // The cellar's place, as the room editor writes it.
    verifier::test::Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "R"}, {"SR0030", 1}},
                           {{"SR0090", 1}});
    return rows;
  }

  app::TItemList* OpenBook(const std::string& name) {
    app::SelectedBookName = name;
    Main()->ShowItems();
    return ItemList("Item List: " + name);
  }

  static app::TEditItem* Editor() { return app::OpenEditItem(); }

  // The editor opened from the kitchen's list on the named item (its key):
  // New, Edit or View as the mode says.
  app::TEditItem* OpenFromKitchen(app::TEditorMode mode, const std::string& item = "LAMP") {
    app::TItemList* kitchen = OpenBook("Kitchen");
    if (!kitchen) return nullptr;
    zdb::TZDBTable& rows = *kitchen->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == item) break;
    ui::TControl* button = kitchen->sbtnView;
    if (mode == app::TEditorMode::Add) button = kitchen->cmdNew;
    if (mode == app::TEditorMode::Edit) button = kitchen->cmdEdit;
    ui::testing::Click(button);
    ui::testing::Idle();
    return Editor();
  }
  // The page button pressed; the page is shown.
  static void ShowPage(app::TEditItem* e, int page) {
    ui::testing::Click(e->PageButton(page));
    ASSERT_EQ(e->ItemEditorPage, page) << e->txtMessage->Text();
  }
};

}  // namespace apptest
