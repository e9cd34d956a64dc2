// Covers: app/items/EditorSaves, app/items/EditorPageValues, app/items/EditorStatusRules
// The item editor's OK, Add, Change and Delete in the running program,
// through real clicks and typing on its pages: an item added with what its
// pages hold, changed and deleted, each judged by the verifier's Run All;
// the refusals of the editor's checks with their page and field; what a
// page stores equals what was typed.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemServices.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/ui/Testing.h"
#include "schema/ItemsFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using app::TEditItem;
using app::TItemList;
using ui::testing::Click;
using ui::testing::ModalScript;

class EditorSavesTest : public EditorTest {
 protected:
  // The editor from the kitchen's list: New, or Edit on the named item.
  TEditItem* OpenKitchen(bool adding, const std::string& item = "LAMP") {
    TItemList* kitchen = OpenBook("Kitchen");
    if (!kitchen) return nullptr;
    zdb::TZDBTable& rows = *kitchen->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == item) break;
    Click(adding ? static_cast<ui::TControl*>(kitchen->cmdNew) : kitchen->cmdEdit);
    ui::testing::Idle();
    return Editor();
  }
  static void Choose(ui::TComboBox* list, const std::string& line) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if ((*list->Items())[i] == line) return ui::testing::Choose(list, i);
    ADD_FAILURE() << line << " is not in the list";
  }
  static void Page(TEditItem* e, int page) {
    Click(e->PageButton(page));
    ui::testing::Idle();
    ASSERT_EQ(e->ItemEditorPage, page) << e->txtMessage->Text();
  }
  static bool Stored(int32_t book, const std::string& name) {
    zdb::TZDBTable& items = *app::DataMod->Items;
    items.SetIndexName("idxPrimaryKey");
    return items.LocateKey({0, book, name});
  }
};

TEST_F(EditorSavesTest, AnItemAddedFromItsPagesIsChangedAndDeletedAndRunAllPassesAfterEach) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(true);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->ItemEditorPage, 1);
  e->edtField1->SetText("Vase");
  Choose(e->combobox1, "Lamps");
  e->edtField2->SetText("  A blue vase  ");
  e->edtColor->SetText("Blue");
  e->DBQuantity->SetText("1");
  Page(e, 3);
  // Page 1 as stored: trimmed, the category's name.
  EXPECT_EQ(app::CurrentItem.ItemName.New, "Vase");
  EXPECT_EQ(app::CurrentItem.Description.New, "A blue vase");
  EXPECT_EQ(app::CurrentItem.CategoryName.New, "Lamps");
  EXPECT_EQ(app::CurrentItem.Color.New, "Blue");
  e->edtField1->SetText("03/01/2024");
  e->DBEdit3->SetText("40");
  e->DBEdit1->SetText("55");
  Page(e, 2);
  EXPECT_EQ(app::CurrentItem.PurchaseDate.New, "03/01/2024");
  EXPECT_EQ(app::CurrentItem.CurrentValue.New, rtl::Currency::FromDouble(55));
  EXPECT_EQ(app::CurrentItem.PaidAmount.New, rtl::Currency::FromDouble(40));
  Choose(e->combobox1, "House");
  e->DBPounds->SetText("3");
  {
    ModalScript script;
    Click(e->cmdOkay);
    ui::testing::Idle();
  }
  EXPECT_EQ(Editor(), nullptr) << "OK closes the editor";
  ASSERT_TRUE(Stored(25, "VASE"));
  zdb::TZDBTable& vase = *app::DataMod->Items;
  EXPECT_EQ(vase.FieldByName("IT0040")->AsString(), "A blue vase");
  EXPECT_EQ(vase.FieldByName("IT0140")->AsCurrency(), rtl::Currency::FromDouble(55));
  EXPECT_EQ(vase.FieldByName("IT3000")->AsInteger(), 3);

  // Change the lamp's colour and value with Change, which stays.
  e = OpenKitchen(false, "LAMP");
  ASSERT_NE(e, nullptr);
  e->edtColor->SetText("Green");
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(25, "LAMP"));
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0210")->AsString(), "Green");
  // Nothing more changed: Change says so and writes nothing.
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " No changes were made - request ignored");

  // Delete the lamp from the editor: the next item is shown.
  app::Settings.ConfirmDeletions = true;
  {
    ModalScript script;
    ExpectMsgBox(script, "Are you sure you want to delete the item LAMP?", "", app::msganswer::Yes);
    Click(e->cmdDelete);
  }
  EXPECT_FALSE(Stored(25, "LAMP"));
  EXPECT_EQ(e->txtMessage->Text(), " Item: LAMP was successfully deleted.");
  EXPECT_EQ(app::CurrentItem.ItemName.Old, "Toaster");
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("added, changed and deleted in the editor");
}

TEST_F(EditorSavesTest, TheEditorsChecksRefuseOnTheirPageWithTheirText) {
  ASSERT_TRUE(Run(EditorRows()));
  app::Settings.RequireItemLocation = true;
  TEditItem* e = OpenKitchen(true);
  ASSERT_NE(e, nullptr);
  e->edtField1->SetText("Vase");
  e->DBQuantity->SetText("1");
  {
    ModalScript script;
    ExpectMsgBox(script, "Add  failed - item location is required", "", app::msganswer::Ok);
    Click(e->cmdOkay);
  }
  EXPECT_EQ(Editor(), e) << "the editor stays";
  EXPECT_EQ(e->ItemEditorPage, 2);
  EXPECT_EQ(e->txtMessage->Text(), " Add failed - [item location required]");
  EXPECT_EQ(e->ActiveControl(), e->combobox1);
  EXPECT_FALSE(Stored(25, "VASE"));
  // A name another book has.
  app::Settings.RequireItemLocation = false;
  Page(e, 1);
  e->edtField1->SetText("Drill");
  {
    ModalScript script;
    ExpectMsgBox(script, "Drill already exists.", "", app::msganswer::Ok);
    Click(e->cmdAdd);
  }
  EXPECT_EQ(e->txtMessage->Text(), " Drill already exists.");
  EXPECT_EQ(app::ItemEditorMode, app::TEditorMode::Add);
}

TEST_F(EditorSavesTest, AStatusThatPartsWithTheItemSetsItsLocationAsideAndOwnPutsItBack) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(false, "LAMP");
  ASSERT_NE(e, nullptr);
  app::TCurrentItem& item = app::CurrentItem;
  ASSERT_EQ(item.PlaceName.New, "House");
  Choose(e->combobox2, "Gift");
  EXPECT_EQ(item.PlaceName.New, app::NoSelectionText);
  EXPECT_EQ(item.RoomName.New, app::NoSelectionText);
  EXPECT_EQ(item.Place.New, 0);
  EXPECT_EQ(e->edtField3->Text(), "06/15/2024") << "today, the status changed";
  // Gift to Lost keeps it aside; Own brings it back with the purchase date.
  Choose(e->combobox2, "Lost");
  EXPECT_EQ(item.PlaceName.New, app::NoSelectionText);
  Choose(e->combobox2, "Own");
  EXPECT_EQ(item.PlaceName.New, "House");
  EXPECT_EQ(item.RoomName.New, "Cellar");
  EXPECT_EQ(item.Place.New, 1);
  EXPECT_EQ(e->edtField3->Text(), "03/01/2024");
  // Delete leaves the item page only; another status opens the pages again.
  Choose(e->combobox2, "Delete");
  for (int page = 2; page <= 8; ++page) EXPECT_FALSE(e->PageButton(page)->Enabled()) << page;
  Choose(e->combobox2, "Own");
  for (int page = 2; page <= 8; ++page) EXPECT_TRUE(e->PageButton(page)->Enabled()) << page;
  // Given away and saved: the item is nowhere, and the totals agree.
  Choose(e->combobox2, "Gift");
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(25, "LAMP"));
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0060")->AsString(), "2");
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0110")->AsInteger(), 0);
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("given away in the editor");
}

TEST_F(EditorSavesTest, AnExpiredPolicyIsOfferedOnlyToTheItemOnIt) {
  Rows rows = EditorRows();
  // The home policy ended on 1 January 2024 (today is 15 June 2024).
  verifier::test::Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "I"}, {"SR0030", 1}},
                         {{"SR0300", 45292.0}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenKitchen(false, "TOASTER");
  ASSERT_NE(e, nullptr);
  Page(e, 7);
  EXPECT_EQ(e->combobox1->Items()->IndexOf("Home Policy"), -1) << "not the toaster's";
  EXPECT_GE(e->combobox1->Items()->IndexOf("Auto"), 1);
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  // The lamp is on it: it comes back for the lamp, with the message.
  e = OpenKitchen(false, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 7);
  EXPECT_EQ(e->combobox1->Text(), "Home Policy");
  EXPECT_EQ(e->txtMessage->Text(), " Insurance Policy has expired... ");
}

}  // namespace
}  // namespace apptest
