// The item editor in the program as it runs: the list windows' program
// (ListWindowsFixture.h) with the item services registered, opened from an
// item list as the user opens it.
#pragma once

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemServices.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/ui/Testing.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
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
      verifier::test::Change(rows, "Items", {{schema::items::UpperName, name}},
                             {{schema::items::StatusChangeDate, 45352.0},
                              {schema::items::PurchaseDate, 45352.0},
                              {schema::items::Quantity, 1}});
    // The cellar's place, as the room editor writes it.
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "R"}, {schema::lists::Entry, 1}},
        {{schema::lists::RoomPlace, 1}});
    return rows;
  }

  // The editor's rows with the insurance page's choices: the flood, still
  // open, is a claim on the home policy of 18 April 2024; the auto policy
  // runs to the end of the year; Bob may be each of the item's people.
  static Rows ClaimRows() {
    Rows rows = EditorRows();
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
        {{schema::lists::ClaimPolicy, 1}, {schema::lists::ClaimEventDate, 45400.0}});
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
        {{schema::lists::PolicyEnd, 45657.0}});
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
        {{schema::lists::IsBeneficiary, true},
         {schema::lists::IsBuyer, true},
         {schema::lists::IsMerchant, true},
         {schema::lists::IsOwner, true},
         {schema::lists::IsBorrower, true},
         {schema::lists::IsBenefactor, true}});
    return rows;
  }

  app::TItemList* OpenBook(const std::string& name) {
    app::ItemListHandOver.SelectedBookName = name;
    Main()->ShowItems();
    return ItemList("Item List: " + name);
  }

  static app::TEditItem* Editor() { return app::OpenEditItem(); }

  // The editor opened from the kitchen's list on the named item (its key):
  // New, Edit or View as the mode says.
  app::TEditItem* OpenFromKitchen(app::TEditorMode mode, const std::string& item = "LAMP") {
    return OpenIn("Kitchen", mode, item);
  }
  // The editor from the book's item list: New, or Edit on the named item
  // (upper case).
  app::TEditItem* OpenFrom(const std::string& book, bool adding, const std::string& item = "") {
    return OpenIn(book, adding ? app::TEditorMode::Add : app::TEditorMode::Edit, item);
  }
  // The editor from the book's item list on the named item (its key):
  // New, Edit or View as the mode says.
  app::TEditItem* OpenIn(const std::string& book, app::TEditorMode mode, const std::string& item) {
    app::TItemList* list = OpenBook(book);
    if (!list) return nullptr;
    zdb::TZDBTable& rows = *list->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == item) break;
    ui::TControl* button = list->sbtnView;
    if (mode == app::TEditorMode::Add) button = list->cmdNew;
    if (mode == app::TEditorMode::Edit) button = list->cmdEdit;
    ui::testing::Click(button);
    ui::testing::Idle();
    return Editor();
  }
  // The user picks the line that reads `line`.
  static void Choose(ui::TComboBox* list, const std::string& line) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if ((*list->Items())[i] == line) return ui::testing::Choose(list, i);
    ADD_FAILURE() << line << " is not in the list";
  }
  // The user clicks the page's button; the page is shown.
  static void Page(app::TEditItem* e, int page) {
    ui::testing::Click(e->PageButton(page));
    ui::testing::Idle();
    ASSERT_EQ(app::PageNumber(e->ItemEditorPage), page) << e->txtMessage->Text();
  }
  // The user closes the editor and gives up what was typed (Yes to the
  // data-loss question when it comes).
  static void CloseGivingUp(app::TEditItem* e) {
    e->StoreItemEditorPage();
    const bool asks = app::ItemEditorShown.ItemEditorMode == app::TEditorMode::Add
                          ? app::NewItemHasData()
                          : app::ItemEditorShown.ItemEditorMode == app::TEditorMode::Edit &&
                                app::CountItemChanges() > 0;
    ui::testing::ModalScript script;
    if (asks)
      script.Form<app::TfrmConfirm>([](app::TfrmConfirm& f) {
        ui::testing::Click(f.cmdYes);
        return ui::mrNone;
      });
    e->Close();
    ui::testing::Idle();
  }
  // The item's row is in the file (Items on it).
  static bool Stored(int32_t book, const std::string& name) {
    zdb::TZDBTable& items = *app::DataMod->Items;
    items.SetIndexName("idxPrimaryKey");
    return items.LocateKey({0, book, name});
  }
};

}  // namespace apptest
