// Covers: app/items/EditorNoSelection
// The item editor's no-selection buttons in the running program, clicked
// as the user clicks them: each puts its list back to the separator (and
// what the list carries with it: the rooms and zones of a place, the
// claims of a policy, the claim's amount, the value type's fields), a
// boxed item's location refuses them naming its box, view mode refuses
// all but the condition's; the item saved so is judged by Run All.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/items/EditItem.h"
#include "app/main/MainState.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using app::TEditItem;
using ui::testing::Click;

class EditorNoSelectionTest : public EditorTest {
 protected:
  static int Count(ui::TComboBox* list) { return list->Items()->Count(); }
};

TEST_F(EditorNoSelectionTest, EachButtonPutsItsListOfThePageBackToTheSeparator) {
  using List = ui::TComboBox* TEditItem::*;
  using Button = ui::TSpeedButton* TEditItem::*;
  struct Case {
    int page;
    Button button;
    List list;
    const char* what;
  };
  const Case cases[] = {
      {1, &TEditItem::ComboNone1, &TEditItem::combobox1, "category"},
      {1, &TEditItem::cmdConditionNone, &TEditItem::cbxCondition, "condition"},
      // A benefactor empties the purchase date, a merchant fills it again.
      {3, &TEditItem::comboNone3, &TEditItem::combobox3, "benefactor"},
      {3, &TEditItem::ComboNone1, &TEditItem::combobox1, "merchant"},
      // The lamp's buyer without a sale: cleared last, the page can be left.
      {3, &TEditItem::ComboNone2, &TEditItem::combobox2, "buyer"},
      {6, &TEditItem::ComboNone1, &TEditItem::combobox1, "borrower"},
      {6, &TEditItem::ComboNone2, &TEditItem::combobox2, "primary beneficiary"},
      {6, &TEditItem::comboNone3, &TEditItem::combobox3, "contingent beneficiary"},
      {7, &TEditItem::comboNone3, &TEditItem::combobox3, "warranty"},
      {8, &TEditItem::ComboNone1, &TEditItem::combobox1, "document box"},
      {8, &TEditItem::ComboNone2, &TEditItem::combobox2, "owner"},
  };
  ASSERT_TRUE(Run(ClaimRows()));
  TEditItem* e = OpenFrom("Kitchen", false, "LAMP");
  ASSERT_NE(e, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (app::PageNumber(e->ItemEditorPage) != c.page) Page(e, c.page);
    ui::TComboBox* list = e->*c.list;
    if (c.page != 3 || list != e->combobox2) {
      ASSERT_GE(Count(list), 2);
      ui::testing::Choose(list, Count(list) - 1);
    }
    ASSERT_GT(list->ItemIndex(), 0);
    Click(e->*c.button);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->Text(), app::NoSelectionText);
    EXPECT_GE(Count(list), 2) << "the list keeps its lines";
  }
  // Stored and saved: the lamp has no category and no owner any more.
  Page(e, 1);
  EXPECT_EQ(app::CurrentItem.OwnerName.New, app::NoSelectionText);
  EXPECT_EQ(app::CurrentItem.CategoryName.New, app::NoSelectionText);
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(25, "LAMP"));
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0070")->AsInteger(), 0);
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0450")->AsInteger(), 0);
  e->Close();
  ui::testing::Idle();
  ExpectVerifiedAfterExit("the lamp's lists cleared");
}

TEST_F(EditorNoSelectionTest, APlaceClearedTakesItsRoomsAndZonesAndABoxedItemRefusesAll) {
  ASSERT_TRUE(Run(ClaimRows()));
  TEditItem* e = OpenFrom("Kitchen", false, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 2);
  ASSERT_EQ(e->combobox1->Text(), "House");
  ASSERT_EQ(e->combobox2->Text(), "Cellar");
  Click(e->ComboNone2);
  EXPECT_EQ(e->combobox2->ItemIndex(), 0);
  EXPECT_EQ(Count(e->combobox2), 2) << "the house's rooms stay";
  EXPECT_EQ(Count(e->combobox3), 1);
  Choose(e->combobox2, "Cellar");
  Click(e->ComboNone1);
  EXPECT_EQ(e->combobox1->ItemIndex(), 0);
  EXPECT_EQ(Count(e->combobox2), 1) << "no place, no rooms";
  EXPECT_EQ(Count(e->combobox3), 1);
  EXPECT_EQ(e->combobox3->Text(), app::NoSelectionText);
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(25, "LAMP"));
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0110")->AsInteger(), 0);
  EXPECT_EQ(app::DataMod->Items->FieldByName("IT0100")->AsInteger(), 0);
  e->Close();
  ui::testing::Idle();

  // The toaster is in Box A: its location is the box's.
  e = OpenFrom("Kitchen", false, "TOASTER");
  ASSERT_NE(e, nullptr);
  Page(e, 2);
  ASSERT_EQ(e->cbxBox->Text(), "Box A");
  const std::pair<ui::TSpeedButton*, const char*> refusals[] = {
      {e->ComboNone1, " Cannot change PLACE - item stored in box Box A."},
      {e->ComboNone2, " Cannot change ROOM - item stored in box Box A."},
      {e->comboNone3, " Cannot change ZONE - item stored in box Box A."}};
  for (auto [button, text] : refusals) {
    SCOPED_TRACE(text);
    Click(button);
    EXPECT_EQ(e->txtMessage->Text(), text);
    EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
    EXPECT_EQ(e->combobox1->Text(), "House");
    EXPECT_EQ(e->combobox2->Text(), "Cellar");
  }
  e->Close();
  ui::testing::Idle();
  ExpectVerifiedAfterExit("the lamp taken out of the house");
}

TEST_F(EditorNoSelectionTest, TheClaimClearedLocksItsAmountAndNoChangesLocksTheValueFields) {
  ASSERT_TRUE(Run(ClaimRows()));
  TEditItem* e = OpenFrom("Kitchen", false, "LAMP");
  ASSERT_NE(e, nullptr);
  app::TCurrentItem& item = app::CurrentItem;
  Page(e, 7);
  Choose(e->combobox2, "Flood");
  Click(e->RadioButton2);
  ASSERT_EQ(e->ActiveControl(), e->DBEdit1);
  Click(e->ComboNone2);
  EXPECT_EQ(e->combobox2->ItemIndex(), 0);
  EXPECT_EQ(item.Status.New, "1");
  EXPECT_FALSE(item.ClaimRepair.New);
  EXPECT_EQ(e->DBEdit1->DataField(), "IT0160");
  EXPECT_TRUE(e->DBEdit1->ReadOnly());
  EXPECT_FALSE(e->DBEdit1->TabStop());
  EXPECT_EQ(e->DBEdit1->Color(), ui::clGray);
  EXPECT_TRUE(e->RadioButton1->Checked());
  EXPECT_FALSE(e->RadioButton2->Checked());
  EXPECT_FALSE(e->RadioButton1->Enabled());
  EXPECT_FALSE(e->RadioButton2->Enabled());
  EXPECT_EQ(e->ActiveControl(), e->combobox3) << "the focus leaves the locked amount";
  // No policy: no claims either.
  Choose(e->combobox2, "Flood");
  Click(e->ComboNone1);
  EXPECT_EQ(e->combobox1->ItemIndex(), 0);
  EXPECT_EQ(Count(e->combobox2), 1);
  EXPECT_EQ(item.Claim.New, 0);
  EXPECT_EQ(item.Status.New, "1");

  // "No Changes" on the value page: every value field locked.
  Page(e, 5);
  ui::testing::Choose(e->combobox1, 1);
  Screenshot(e, "item_editor_change_page5_type");
  Click(e->ComboNone1);
  Screenshot(e, "item_editor_change_page5_no_changes");
  EXPECT_EQ(e->combobox1->ItemIndex(), 0);
  for (ui::TDBEdit* field : {e->DBEdit1, e->DBEdit2, e->DBEdit3, e->DBEdit4, e->DBEdit5}) {
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_FALSE(field->TabStop());
  }
  for (ui::TEdit* field : {e->edtField2, e->edtField3}) {
    EXPECT_TRUE(field->ReadOnly());
    EXPECT_FALSE(field->TabStop());
  }
  EXPECT_FALSE(e->combobox2->Enabled());
  EXPECT_FALSE(e->sbtnValuesGrid->Visible());
  EXPECT_EQ(e->txtMessage->Text(), " GRID SHOWS: Current Value Only (no changes will be made)");
  EXPECT_FALSE(e->txtMessage->Font()->Style().Contains(ui::fsBold));
  // F2 is the same button.
  ui::testing::Choose(e->combobox1, 1);
  ASSERT_TRUE(e->combobox2->Enabled());
  ui::testing::Keys(e).Press(ui::VK_F2);
  EXPECT_EQ(e->combobox1->ItemIndex(), 0);
  EXPECT_FALSE(e->combobox2->Enabled());
  EXPECT_EQ(e->txtMessage->Text(), " GRID SHOWS: Current Value Only (no changes will be made)");
  CloseGivingUp(e);
  ExitProgram();
}

TEST_F(EditorNoSelectionTest, ViewModeRefusesTheButtonsButTheConditionsResetsItsList) {
  ASSERT_TRUE(Run(ClaimRows()));
  app::ItemListHandOver.SelectedBookName = "Kitchen";
  app::TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  Click(kitchen->sbtnView);
  ui::testing::Idle();
  TEditItem* e = Editor();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(app::ItemEditorShown.ItemEditorMode, app::TEditorMode::View);
  for (int page : {1, 2, 7}) {
    Page(e, page);
    for (ui::TSpeedButton* button : {e->ComboNone1, e->ComboNone2, e->comboNone3}) {
      const int shown[3] = {e->combobox1->ItemIndex(), e->combobox2->ItemIndex(),
                            e->combobox3->ItemIndex()};
      Click(button);
      EXPECT_EQ(e->txtMessage->Text(), app::kViewModeRefusal) << page;
      EXPECT_EQ(e->ActiveControl(), e->cmdCancel) << page;
      EXPECT_EQ(e->combobox1->ItemIndex(), shown[0]) << page;
      EXPECT_EQ(e->combobox2->ItemIndex(), shown[1]) << page;
      EXPECT_EQ(e->combobox3->ItemIndex(), shown[2]) << page;
    }
  }
  // F2 on the value page is its no-selection button: refused too.
  Page(e, 5);
  const int type = e->combobox1->ItemIndex();
  ui::testing::Keys(e).Press(ui::VK_F2);
  EXPECT_EQ(e->txtMessage->Text(), app::kViewModeRefusal);
  EXPECT_EQ(e->combobox1->ItemIndex(), type);
  Page(e, 1);
  // The condition as another item would show it; its button resets it.
  e->cbxCondition->SetItemIndex(1);
  Click(e->cmdConditionNone);
  EXPECT_EQ(e->cbxCondition->ItemIndex(), 0);
  e->Close();
  ui::testing::Idle();
  ExitProgram();
}

}  // namespace
}  // namespace apptest
