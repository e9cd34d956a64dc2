// Covers: app/jobs/OpenType, app/jobs/SelectItems, app/jobs/ItemClaimValue
// The covered-items window on a real display, opened by the Items button
// of the list browser on a policy, a claim and a warranty:
// - the policy: Add Items, two items chosen by the mouse (a click, then a
//   Ctrl+click), OK attaches them; Remove All, whose box for the item on a
//   claim is answered by Enter and then the other one by its OK button;
// - the claim: its item chosen by a click, Claim Value switched to the
//   replacement cost by its accelerator, the amount typed, OK stores it;
// - the warranty: Add Items, lines chosen by the keys (Home, Shift+Down),
//   Alt+K attaches them.
// Each window fits its contents and gives the keyboard back to the one
// below it; screenshots of each are written.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>

#include "app/jobs/ItemClaimValue.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/OpenType.h"
#include "app/jobs/SelectItems.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ListsFields.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"
#include "tests/common/WindowChecks.h"

namespace apptest {
namespace {

using app::TListType;
using ui::display::TUser;

class CoveredItemsDisplayTest : public ListWindowsTest {
 protected:
  CoveredItemsDisplayTest() {
    app::AddJobServices();
    app::AddListServices();
  }
  ~CoveredItemsDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The browser of the letter, its entry picked by typed letters and its
  // Items pressed.
  void OpenFromBrowser(TUser& user, TListType letter, const std::string& entry) {
    user.Gui([&] { Main()->OpenListBrowser(letter); });
    app::TfrmListing* browser = nullptr;
    ASSERT_TRUE(user.WaitUntil([&] {
      for (int i = 0; i < ui::Screen->FormCount(); ++i)
        if (auto* b = dynamic_cast<app::TfrmListing*>(ui::Screen->Forms(i));
            b && b->ListLetter == letter && ui::display::OnScreen(b))
          browser = b;
      return browser != nullptr;
    }));
    user.Activate(browser);
    // The letter only once the grid has the click (else it could reach a
    // button as its accelerator).
    ASSERT_TRUE(ui::display::ClickArrives(user, browser->ListGrid));
    const std::string key(1, static_cast<char>(std::tolower(entry[0])));
    // The first entry of that letter, then down to the entry.
    user.Key(key);
    user.WaitUntil([&] { return browser->SelectedName()[0] == entry[0]; });
    for (int press = 0; press < 3; ++press) {
      if (*user.GuiValue<bool>([&] { return browser->SelectedName() == entry; })) break;
      const std::string before =
          *user.GuiValue<std::string>([&] { return browser->SelectedName(); });
      user.Key("Down");
      user.WaitUntil([&] { return browser->SelectedName() != before; });
    }
    ASSERT_EQ(*user.GuiValue<std::string>([&] { return browser->SelectedName(); }), entry);
    user.Click(browser->cmdItems);
  }

  // The inventory with both policies and the warranty in force to the end
  // of the year and Flood on Home Policy.
  static Rows CoveredRows() {
    using verifier::test::Change;
    Rows rows = StartRows();
    const double yearEnd = rtl::EncodeDate(2024, 12, 31);
    for (int policy : {1, 2})
      Change(rows, "Lists",
             {{schema::lists::Book, 0},
              {schema::lists::ListType, "I"},
              {schema::lists::Parent, 0},
              {schema::lists::Entry, policy}},
             {{schema::lists::PolicyEnd, yearEnd}, {schema::lists::Coverage, 1000}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0},
            {schema::lists::ListType, "W"},
            {schema::lists::Parent, 0},
            {schema::lists::Entry, 1}},
           {{schema::lists::WarrantyEnd, yearEnd}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0},
            {schema::lists::ListType, "L"},
            {schema::lists::Parent, 0},
            {schema::lists::Entry, 1}},
           {{schema::lists::ClaimPolicy, 1}});
    return rows;
  }

  template <class Form>
  static Form* Modal(TUser& user) {
    Form* form = nullptr;
    user.WaitUntil([&] {
      for (int i = 0; i < ui::Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<Form*>(ui::Screen->Forms(i)); f && ui::display::OnScreen(f))
          form = f;
      return form != nullptr;
    });
    return form;
  }
  static void Shoot(TUser& user, ui::TForm* form, const std::string& name) {
    ui::testing::SaveImage(
        user.ScreenImage(*user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(form); })),
        tallyo::test::ScreenshotFile(name));
  }
  static int RowCount(TUser& user, app::TfrmOpenType* w) {
    return *user.GuiValue<int>([&] { return static_cast<int>(w->Entry.Grid.Rows().size()); });
  }
};

TEST_F(CoveredItemsDisplayTest, EachTypeIsWorkedByMouseAndKeys) {
  ASSERT_TRUE(Run(CoveredRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));

    // ---- The policy.
    OpenFromBrowser(user, TListType::Policy, "Home Policy");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Covered By Policy: HOME POLICY"));
    auto* policy = Modal<app::TfrmOpenType>(user);
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, policy), "");
    EXPECT_EQ(RowCount(user, policy), 2);
    Shoot(user, policy, "covered_items_policy");
    user.Click(policy->cmdAddItems);
    ASSERT_TRUE(ui::display::WaitForModal(user, "Add Items to Policy: Home Policy"));
    auto* select = Modal<app::TfrmSelectItems>(user);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, select), "");
    user.Click(select->ItemListBox, 40, 7);
    user.ClickWith({"ctrl"}, select->ItemListBox, 40, 22);
    ASSERT_TRUE(user.WaitUntil([&] { return select->ItemListBox->SelCount() == 2; }));
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return select->pnlItems->Caption(); }), "2  ");
    Shoot(user, select, "covered_items_select_add");
    user.Click(select->cmdOk);
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Covered By Policy: HOME POLICY"));
    ASSERT_TRUE(user.WaitUntil([&] { return policy->Entry.Grid.Rows().size() == 4; }));
    EXPECT_TRUE(user.ModalHasKeyboard("Items Covered By Policy: HOME POLICY"))
        << user.DescribeKeyboard();
    user.Key("alt+m");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo For Windows"));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return policy->Entry.Grid.Rows().size() == 1; }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Covered By Policy: HOME POLICY"));
    Shoot(user, policy, "covered_items_policy_removed");
    user.Key("alt+c");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));

    // ---- The claim.
    OpenFromBrowser(user, TListType::Claim, "Flood");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Filed On Claim: FLOOD"));
    auto* claim = Modal<app::TfrmOpenType>(user);
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, claim), "");
    Shoot(user, claim, "covered_items_claim");
    ASSERT_TRUE(ui::display::ClickArrives(user, claim->ItemGrid, 40, 8));
    user.Key("alt+v");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Claim Value Of Item"));
    auto* value = Modal<app::TfrmItemValue>(user);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, value), "");
    // The window opens with the radio checked and the amount focused, as
    // Alt+O leaves them: it has acted once the program has taken the key;
    // the amount's focus and caret are the click's only once the click has
    // come (a click the window manager still holds comes after the keys
    // typed next, and moves the caret they set).
    const int keysBefore = *user.GuiValue<int>(ui::display::KeyPressesTaken);
    user.Key("alt+o");
    ASSERT_TRUE(user.WaitUntil([&] {
      return ui::display::KeyPressesTaken() > keysBefore && value->rbtnReplace->Checked();
    })) << user.DescribeKeyboard();
    ASSERT_TRUE(ui::display::ClickArrives(user, value->DBReplace));
    ASSERT_TRUE(user.WaitUntil([&] { return value->DBReplace->Focused(); }))
        << user.DescribeKeyboard();
    user.Key("End");
    user.Key("shift+Home");
    // The amount selected whole before it is typed over (a key typed before
    // the selection arrived would be added to the old amount).
    ASSERT_TRUE(user.WaitUntil([&] {
      return value->DBReplace->SelLength() == static_cast<int>(value->DBReplace->Text().size());
    })) << user.DescribeKeyboard();
    for (const char* k : {"1", "2", "0"}) user.Key(k);
    ASSERT_TRUE(user.WaitUntil([&] { return value->DBReplace->Text() == "120"; }))
        << *user.GuiValue<std::string>([&] { return value->DBReplace->Text(); });
    Shoot(user, value, "covered_items_claim_value");
    user.Key("alt+k");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Filed On Claim: FLOOD"));
    ASSERT_TRUE(user.WaitUntil([&] {
      return claim->Entry.Grid.Rows().size() == 1 &&
             claim->Entry.Grid.Rows()[0].Kind == app::TAmountKind::Replace;
    }));
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return claim->pnlReplacement->Caption(); }),
              "120.00  ");
    user.Key("alt+c");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));

    // ---- The warranty.
    OpenFromBrowser(user, TListType::Warranty, "Extended");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Covered By Warranty: EXTENDED"));
    auto* warranty = Modal<app::TfrmOpenType>(user);
    ASSERT_NE(warranty, nullptr);
    EXPECT_EQ(tallyo::test::FitReport(user, warranty), "");
    user.Key("alt+a");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Add Items to Warranty: Extended"));
    select = Modal<app::TfrmSelectItems>(user);
    ASSERT_NE(select, nullptr);
    user.Click(select->ItemListBox, 40, 22);
    ASSERT_TRUE(user.WaitUntil([&] {
      return select->ItemListBox->Focused() && select->ItemListBox->ItemIndex() == 1;
    })) << user.DescribeKeyboard();
    user.Key("Home");
    ASSERT_TRUE(user.WaitUntil([&] { return select->ItemListBox->ItemIndex() == 0; }))
        << user.DescribeKeyboard();
    user.Key("shift+Down");
    ASSERT_TRUE(user.WaitUntil([&] { return select->ItemListBox->SelCount() == 2; }))
        << user.DescribeKeyboard();
    Shoot(user, select, "covered_items_select_keys");
    user.Key("alt+k");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Items Covered By Warranty: EXTENDED"));
    EXPECT_EQ(RowCount(user, warranty), 2);
    Shoot(user, warranty, "covered_items_warranty");
    user.Key("alt+c");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ExpectVerifiedClosed("the covered items");
}

}  // namespace
}  // namespace apptest
