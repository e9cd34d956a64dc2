// Covers: app/items/EditorSaves, app/items/EditorPageValues, app/items/EditorStatusRules
// The item editor's OK, Add, Change and Delete in the running program,
// through real clicks and typing on its pages: an item added with what its
// pages hold, changed and deleted, each judged by the verifier's Run All;
// the refusals of the editor's checks with their page and field; what a
// page stores equals what was typed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
#include "schema/ListsFields.h"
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
    return OpenFrom("Kitchen", adding, item);
  }
};

TEST_F(EditorSavesTest, AnItemAddedFromItsPagesIsChangedAndDeletedAndRunAllPassesAfterEach) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(true);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 1);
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
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 2);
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
  EXPECT_EQ(app::ItemEditorShown.ItemEditorMode, app::TEditorMode::Add);
}

// Each refusal of OK, Add, Change and Delete as its user meets it: the
// item's controls hold what is typed, the button is pressed, and the box,
// the message line, the page and the focused control say why; nothing is
// written, and the item at the item maximum's last place is still added.
// On the location page its own check speaks first (the size for the box,
// the location required).
TEST_F(EditorSavesTest, EachRefusalOfTheButtonsShowsItsTextPageAndField) {
  // Box B takes items of one cubic foot; the flood claim has been filed.
  Rows rows = EditorRows();
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "X"}, {schema::lists::Entry, 2}},
      {{schema::lists::HeightFeet, 1},
       {schema::lists::LengthFeet, 1},
       {schema::lists::WidthFeet, 1},
       {schema::lists::SizeLimitOn, true}});
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
      {{schema::lists::Status, "2"}});
  auto named = [](TEditItem* e) {
    e->edtField1->SetText("Vase");
    e->DBQuantity->SetText("1");
  };
  auto cube = [](TEditItem* e, const char* feet) {
    for (ui::TDBEdit* edit : {e->DBHeightFeet, e->DBLengthFeet, e->DBWidthFeet})
      edit->SetText(feet);
  };
  using Control = ui::TWinControl* (*)(TEditItem*);
  struct Case {
    const char* what;
    const char* book;
    const char* item;  // empty: New
    std::function<void(TEditItem*)> enter;
    ui::TBitBtn* TEditItem::*button;
    std::vector<std::string> box;  // its two lines; none when empty
    std::string bar;
    int page;
    Control focus;  // null: not looked at
    bool added = false;
  };
  const Case cases[] = {
      {"no location when one is required",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         app::Settings.RequireItemLocation = true;
         named(e);
       },
       &TEditItem::cmdOkay,
       {"Add  failed - item location is required", ""},
       " Add failed - [item location required]",
       2,
       [](TEditItem* e) -> ui::TWinControl* { return e->combobox1; }},
      {"no size when one is required",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         app::Settings.RequireItemSize = true;
         named(e);
       },
       &TEditItem::cmdAdd,
       {"Add  failed - item size required", ""},
       " Add failed - [item size required]",
       2,
       [](TEditItem* e) -> ui::TWinControl* { return e->DBHeightFeet; }},
      {"a name another book has",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         named(e);
         e->edtField1->SetText("drill");
       },
       &TEditItem::cmdAdd,
       {"drill already exists.", ""},
       " drill already exists.",
       1,
       [](TEditItem* e) -> ui::TWinControl* { return e->edtField1; }},
      {"too big for the box chosen",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         named(e);
         Page(e, 2);
         Choose(e->cbxBox, "Box B");
         cube(e, "2");
       },
       &TEditItem::cmdOkay,
       {},
       " Item's size exceeds box limit.",
       2,
       [](TEditItem* e) -> ui::TWinControl* { return e->DBHeightFeet; }},
      {"a value a cent above the item maximum",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         named(e);
         Page(e, 3);
         e->edtField1->SetText("03/01/2024");
         e->DBEdit1->SetText("1000000.00");
       },
       &TEditItem::cmdOkay,
       {"Current value for item exceeds maximum. Item cannot be added.", ""},
       " Item value exceeds maximum - add not allowed.",
       3,
       nullptr},
      // Four items and the control row: a maximum of four is reached.
      {"the item maximum reached",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         app::Settings.MaxItemRecords = 4;
         named(e);
       },
       &TEditItem::cmdOkay,
       {"Number of items at maximum. No more items can be added.", "Total Items = 5"},
       " Item maximum has been reached - add not allowed.",
       1,
       nullptr},
      {"the last place below the item maximum",
       "Kitchen",
       "",
       [&](TEditItem* e) {
         app::Settings.MaxItemRecords = 5;
         named(e);
       },
       &TEditItem::cmdOkay,
       {},
       "",
       1,
       nullptr,
       true},
      {"Change with the status Delete",
       "Kitchen",
       "LAMP",
       [](TEditItem* e) { Choose(e->combobox2, "Delete"); },
       &TEditItem::cmdChange,
       {"Status of delete invalid for change.", ""},
       " Item status of delete is not allowed for change.",
       1,
       [](TEditItem* e) -> ui::TWinControl* { return e->edtColor; }},
      {"a new name another item has",
       "Kitchen",
       "LAMP",
       [](TEditItem* e) { e->edtField1->SetText("Drill"); },
       &TEditItem::cmdChange,
       {"Drill already exists.", ""},
       " Drill already exists.",
       1,
       nullptr},
      {"a place cleared when a location is required",
       "Kitchen",
       "LAMP",
       [](TEditItem* e) {
         app::Settings.RequireItemLocation = true;
         Page(e, 2);
         Click(e->ComboNone1);
       },
       &TEditItem::cmdOkay,
       {},
       " Item location is required.",
       2,
       [](TEditItem* e) -> ui::TWinControl* { return e->combobox1; }},
      {"a change too big for the box chosen",
       "Kitchen",
       "LAMP",
       [&](TEditItem* e) {
         Page(e, 2);
         Choose(e->cbxBox, "Box B");
         cube(e, "2");
       },
       &TEditItem::cmdChange,
       {},
       " Item's size exceeds box limit.",
       2,
       [](TEditItem* e) -> ui::TWinControl* { return e->DBHeightFeet; }},
      {"Delete of an item on hold",
       "Kitchen",
       "LAMP",
       [](TEditItem* e) { Click(e->CheckBox1); },
       &TEditItem::cmdDelete,
       {"Item is on hold - cannot be deleted.", ""},
       "",
       1,
       nullptr},
      {"Delete with changes made",
       "Kitchen",
       "LAMP",
       [](TEditItem* e) { e->edtColor->SetText("Pink"); },
       &TEditItem::cmdDelete,
       {"Changes have been made - delete of item not allowed.", ""},
       "",
       1,
       nullptr},
      {"Delete of an item on a filed claim",
       "Garage",
       "DRILL",
       [](TEditItem*) {},
       &TEditItem::cmdDelete,
       {"Item cannot be deleted unless claim is reopened.", ""},
       " Item is assigned to a FILED or PAID CLAIM,  and cannot be deleted.",
       1,
       nullptr},
      {"Delete without the status Delete while the guard is on",
       "Kitchen",
       "LAMP",
       [](TEditItem*) { app::Settings.DeleteGuardOn = true; },
       &TEditItem::cmdDelete,
       {"DELETE GUARD ON - delete of item not allowed.", ""},
       " DELETE GUARD requires status of DELETE for deletion to occur.",
       1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The program starts again for each case (the last one ended it).
    ui::testing::Reset();
    app::CurrentItem.Reset();
    app::EditorState.Reset();
    ASSERT_TRUE(Run(rows));
    app::Settings.ConfirmAdditions = false;
    const bool adding = std::string(c.item).empty();
    TEditItem* e = OpenFrom(c.book, adding, c.item);
    ASSERT_NE(e, nullptr);
    c.enter(e);
    {
      ModalScript script;
      if (!c.box.empty()) ExpectMsgBox(script, c.box[0], c.box[1], app::msganswer::Ok);
      Click(e->*c.button);
      ui::testing::Idle();
    }
    if (c.added) {
      EXPECT_EQ(Editor(), nullptr);
      EXPECT_TRUE(Stored(25, "VASE"));
      ExpectVerifiedAfterExit(c.what);
      continue;
    }
    ASSERT_EQ(Editor(), e) << "the editor stays";
    EXPECT_EQ(e->txtMessage->Text(), c.bar);
    EXPECT_EQ(app::PageNumber(e->ItemEditorPage), c.page);
    if (c.focus) {
      EXPECT_EQ(e->ActiveControl(), c.focus(e));
    }
    EXPECT_FALSE(Stored(25, "VASE"));
    // The user gives up what was typed; the file is as it was.
    CloseGivingUp(e);
    ExpectVerifiedAfterExit(c.what);
  }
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

// The status Delete alone is no change, and Change refuses it, but OK
// saves it with the item's other changes; with the delete guard on it is
// what lets Delete remove the item.
TEST_F(EditorSavesTest, TheStatusDeleteIsSavedByOKAndLetsTheGuardedDeleteThrough) {
  ASSERT_TRUE(Run(EditorRows()));
  app::Settings.ConfirmChanges = false;
  app::Settings.ConfirmDeletions = false;
  TEditItem* e = OpenKitchen(false, "TOASTER");
  ASSERT_NE(e, nullptr);
  Choose(e->combobox2, "Delete");
  e->edtColor->SetText("Red");
  Click(e->cmdOkay);
  ui::testing::Idle();
  EXPECT_EQ(Editor(), nullptr) << "OK saved and closed";
  ASSERT_TRUE(Stored(25, "TOASTER"));
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0060")->AsString(), "9");

  app::Settings.DeleteGuardOn = true;
  e = OpenKitchen(false, "LAMP");
  ASSERT_NE(e, nullptr);
  // The lamp is in the house's cellar: Delete set that aside, which is no
  // change that keeps Delete from deleting.
  Choose(e->combobox2, "Delete");
  ASSERT_EQ(app::CurrentItem.PlaceName.New, app::NoSelectionText);
  Click(e->cmdDelete);
  EXPECT_FALSE(Stored(25, "LAMP"));
  EXPECT_EQ(e->txtMessage->Text(), " Item: LAMP was successfully deleted.");
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("a status Delete saved and a guarded deletion");
}

// The value page shares its date fields and its rhythm list with other
// pages: a visit shows and stores the item's own schedule, not what the
// item page left in the fields.
TEST_F(EditorSavesTest, AVisitToTheValuePageKeepsTheItemsScheduleDatesAndRhythm) {
  Rows rows = EditorRows();
  // The lamp changes yearly from 1 April 2024; its description is text.
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::Description, "A green lamp"},
                          {schema::items::UpdateTypeITX, 1},
                          {schema::items::StandardStartDate, 45383.0}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenKitchen(false, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  EXPECT_EQ(e->edtField1->Text(), "") << "no projection yet";
  EXPECT_EQ(e->edtField2->Text(), "04/01/2024");
  EXPECT_EQ(e->edtField3->Text(), "");
  ASSERT_EQ(e->combobox2->Items()->Count(), 2);
  EXPECT_EQ(e->combobox2->Text(), "Yearly");
  Page(e, 1);
  EXPECT_EQ(app::CurrentItem.StandardStartDate.New, "04/01/2024");
  EXPECT_EQ(app::CurrentItem.StandardEndDate.New, "");
  EXPECT_EQ(app::CurrentItem.UpdateTypeITX.New, 1);
  e->edtColor->SetText("Green");
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(25, "LAMP"));
  zdb::TZDBTable& lamp = *app::DataMod->Items;
  EXPECT_EQ(lamp.FieldByName("IT0710")->AsInteger(), 1);
  EXPECT_EQ(lamp.FieldByName("IT0690")->AsFloat(), 45383.0);
  EXPECT_EQ(lamp.FieldByName("IT0700")->AsFloat(), 0.0);
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("the lamp's colour changed after a visit to its value page");
}

TEST_F(EditorSavesTest, AnExpiredPolicyIsOfferedOnlyToTheItemOnIt) {
  Rows rows = EditorRows();
  // The home policy ended on 1 January 2024 (today is 15 June 2024).
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
      {{schema::lists::PolicyEnd, 45292.0}});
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
