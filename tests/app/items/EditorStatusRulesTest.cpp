// Covers: app/items/EditorStatusRules
// The item editor's status and claim rules in the running program, through
// the user's choices on its pages: the status date that follows each
// status, a claim chosen on the insurance page making the item claimed
// with the amount of its claim action, the claim cleared giving the item
// back the status it had, a policy changed taking the claim away; each
// save judged by the verifier's Run All.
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

class EditorStatusRulesTest : public EditorTest {
 protected:
  static std::string Lines(ui::TComboBox* list) {
    std::string text;
    for (int i = 0; i < list->Items()->Count(); ++i)
      text += (i ? "|" : "") + (list->Items()->Strings(i) == app::NoSelectionText
                                    ? std::string("-")
                                    : list->Items()->Strings(i));
    return text;
  }
  // The field the claim amount edits.
  static std::string AmountField(TEditItem* e) { return e->DBEdit1->DataField(); }
  static void Close(TEditItem* e) {
    e->Close();
    ui::testing::Idle();
  }
  zdb::TZDBTable& Row() { return *app::DataMod->Items; }
};

TEST_F(EditorStatusRulesTest, TheStatusDateFollowsTheStatusAsLoadedTodayOrTheOwnDate) {
  struct Step {
    const char* choice;
    const char* date;
  };
  struct Case {
    const char* what;
    const char* book;
    const char* item;
    std::vector<Step> steps;
  };
  // Today is 15 June 2024; every item was bought, and had its status set,
  // on 1 March 2024.
  const Case cases[] = {
      {"an owned item given away, kept and given away again",
       "Kitchen",
       "LAMP",
       {{"Gift", "06/15/2024"}, {"Own", "03/01/2024"}, {"Gift", "06/15/2024"}}},
      {"a gift stolen, then a gift again, then stolen and lost",
       "Garage",
       "SAW",
       {{"Stolen", "06/15/2024"},
        {"Gift", "03/01/2024"},
        {"Stolen", "06/15/2024"},
        {"Lost", "06/15/2024"},
        {"Own", "03/01/2024"}}},
  };
  ASSERT_TRUE(Run(ClaimRows()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TEditItem* e = OpenFrom(c.book, false, c.item);
    ASSERT_NE(e, nullptr);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.choice);
      Choose(e->combobox2, step.choice);
      EXPECT_EQ(e->edtField3->Text(), step.date);
      EXPECT_TRUE(e->edtField3->ReadOnly());
    }
    CloseGivingUp(e);
  }
  ExitProgram();
}

TEST_F(EditorStatusRulesTest, AClaimChosenClaimsTheItemAndItsActionSetsTheAmount) {
  ASSERT_TRUE(Run(ClaimRows()));
  TEditItem* e = OpenFrom("Kitchen", false, "LAMP");
  ASSERT_NE(e, nullptr);
  app::TCurrentItem& item = app::CurrentItem;
  Page(e, 7);
  ASSERT_EQ(e->combobox1->Text(), "Home Policy");
  ASSERT_EQ(Lines(e->combobox2), "-|Flood");
  EXPECT_FALSE(e->RadioButton1->Visible());
  EXPECT_TRUE(e->DBEdit1->ReadOnly());

  // The flood: the item is claimed today, for its replacement cost.
  Choose(e->combobox2, "Flood");
  EXPECT_EQ(item.Status.New, "C");
  EXPECT_EQ(item.StatusChangeDate.New, "06/15/2024");
  EXPECT_EQ(item.ClaimStatus, "1");
  EXPECT_EQ(item.ClaimDate, 45400.0);
  for (ui::TRadioButton* action : {e->RadioButton1, e->RadioButton2}) {
    EXPECT_TRUE(action->Visible());
    EXPECT_TRUE(action->Enabled());
  }
  EXPECT_TRUE(e->RadioButton1->Checked());
  EXPECT_EQ(e->Label8->Caption(), "Replacement C&ost");
  EXPECT_EQ(AmountField(e), "IT0160");
  EXPECT_FALSE(e->DBEdit1->ReadOnly());
  EXPECT_TRUE(e->DBEdit1->TabStop());
  EXPECT_EQ(e->ActiveControl(), e->DBEdit1);

  // Repair, twice (the second only goes to the amount), and back.
  Click(e->RadioButton2);
  EXPECT_EQ(e->Label8->Caption(), "Repair C&ost");
  EXPECT_EQ(AmountField(e), "IT0530");
  EXPECT_TRUE(item.ClaimRepair.New);
  Click(e->RadioButton2);
  EXPECT_EQ(AmountField(e), "IT0530");
  EXPECT_TRUE(e->RadioButton2->Checked());
  Click(e->RadioButton1);
  EXPECT_EQ(e->Label8->Caption(), "Replacement C&ost");
  EXPECT_EQ(AmountField(e), "IT0160");
  EXPECT_FALSE(item.ClaimRepair.New);

  // The item page offers the claim alone; the claim cleared gives the
  // item its own status and date back.
  Page(e, 1);
  EXPECT_EQ(Lines(e->combobox2), "Claim");
  Page(e, 7);
  ui::testing::Choose(e->combobox2, 0);
  EXPECT_EQ(item.Status.New, "1");
  EXPECT_EQ(item.StatusChangeDate.New, item.StatusChangeDate.Old);
  EXPECT_EQ(e->StatusWord, "OWN");
  EXPECT_EQ(item.Claim.New, 0);
  EXPECT_FALSE(e->RadioButton1->Visible());
  EXPECT_EQ(e->Label8->Caption(), "Replacement");
  EXPECT_EQ(AmountField(e), "IT0160");
  EXPECT_TRUE(e->DBEdit1->ReadOnly());
  EXPECT_FALSE(e->DBEdit1->TabStop());

  // Claimed for a repair of 35.00 and saved.
  Choose(e->combobox2, "Flood");
  Click(e->RadioButton2);
  e->DBEdit1->SetText("35");
  Screenshot(e, "item_editor_change_page7_claim");
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(25, "LAMP"));
  EXPECT_EQ(Row().FieldByName("IT0060")->AsString(), "C");
  EXPECT_EQ(Row().FieldByName("IT0460")->AsInteger(), 1);
  EXPECT_TRUE(Row().FieldByName("IT0470")->AsBoolean());
  EXPECT_EQ(Row().FieldByName("IT0530")->AsCurrency(), rtl::Currency::FromInt(35));
  Close(e);
  ExpectVerifiedAfterExit("claimed in the editor");
}

TEST_F(EditorStatusRulesTest, AnotherPolicyTakesTheClaimAwayAndTheClaimedItemIsOwnedAgain) {
  ASSERT_TRUE(Run(ClaimRows()));
  // The drill is on the flood for its repair.
  TEditItem* e = OpenFrom("Garage", false, "DRILL");
  ASSERT_NE(e, nullptr);
  app::TCurrentItem& item = app::CurrentItem;
  EXPECT_EQ(Lines(e->combobox2), "Claim");
  Page(e, 7);
  ASSERT_EQ(e->combobox2->Text(), "Flood");
  EXPECT_TRUE(e->RadioButton2->Checked());
  EXPECT_EQ(e->Label8->Caption(), "Repair C&ost");
  Screenshot(e, "item_editor_change_page7_on_a_claim");

  // Off its claim and on it again: the status keeps the date it had.
  ui::testing::Choose(e->combobox2, 0);
  EXPECT_EQ(item.Status.New, "1");
  Choose(e->combobox2, "Flood");
  EXPECT_EQ(item.Status.New, "C");
  EXPECT_EQ(item.StatusChangeDate.New, item.StatusChangeDate.Old);
  EXPECT_NE(item.StatusChangeDate.New, "06/15/2024");
  Choose(e->combobox1, "Auto");
  EXPECT_EQ(Lines(e->combobox2), "-") << "the auto policy has no claim";
  EXPECT_EQ(item.Status.New, "1");
  EXPECT_EQ(item.StatusChangeDate.New, "03/01/2024") << "its purchase date";
  EXPECT_EQ(e->StatusWord, "OWN");
  EXPECT_FALSE(item.ClaimRepair.New);
  EXPECT_TRUE(e->RadioButton1->Checked());
  EXPECT_FALSE(e->RadioButton2->Checked());
  EXPECT_FALSE(e->RadioButton1->Enabled());
  EXPECT_FALSE(e->RadioButton2->Enabled());
  EXPECT_EQ(AmountField(e), "IT0160");

  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  ASSERT_TRUE(Stored(26, "DRILL"));
  EXPECT_EQ(Row().FieldByName("IT0060")->AsString(), "1");
  EXPECT_EQ(Row().FieldByName("IT0460")->AsInteger(), 0);
  EXPECT_EQ(Row().FieldByName("IT0290")->AsInteger(), 2);
  Page(e, 1);
  EXPECT_EQ(e->combobox2->Text(), "Own");
  Close(e);
  ExpectVerifiedAfterExit("taken off its claim in the editor");
}

}  // namespace
}  // namespace apptest
