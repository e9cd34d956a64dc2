// Covers: app/jobs/OpenType, app/jobs/SelectItems, app/jobs/ItemClaimValue
// The covered-items window of a policy, a claim and a warranty as its user
// drives it: what it opens with, the selection window's candidates and its
// Apply and OK, the transfer kept, the item editor's lock, Remove All, the
// claim value and its Cancel, Print; every change ends with the verifier.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/jobs/ItemClaimValue.h"
#include "app/jobs/OpenType.h"
#include "app/jobs/SelectItems.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "tests/app/jobs/CoveredItemsFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

std::vector<std::string> RowNames(const TfrmOpenType& w) {
  std::vector<std::string> names;
  for (const TCoveredRow& r : w.Entry.Grid.Rows()) names.push_back(r.Name);
  return names;
}

std::vector<std::string> LineNames(const TfrmSelectItems& s) {
  std::vector<std::string> names;
  for (const std::string& line : s.SelectLines)
    names.push_back(std::string(line.substr(0, line.find_last_not_of(' ', 23) + 1)));
  return names;
}

// Selects the lines of those names.
void SelectLines(TfrmSelectItems& s, const std::vector<std::string>& names) {
  for (size_t i = 0; i < s.SelectLines.size(); ++i)
    for (const std::string& name : names)
      if (s.SelectLines[i].rfind(name + " ", 0) == 0) s.ItemListBox->SetSelected(int(i), true);
}

class OpenTypeTest : public CoveredItemsJobTest {
 protected:
  void TearDown() override {
    ItemEditorShown.ItemEditorOpen = false;
    CoveredItemsJobTest::TearDown();
  }
  // The window on that entry, driven by `drive`; closes with Close.
  void Open(TListType letter, int32_t entry, std::function<void(TfrmOpenType&)> drive,
            const std::function<void(ModalScript&)>& more = {}) {
    ModalScript script;
    script.Form<TfrmOpenType>([&](TfrmOpenType& w) {
      drive(w);
      return ui::mrCancel;
    });
    if (more) more(script);
    ShowCoveredItems({letter, entry});
    script.Verify();
  }
  void SetItemDate(int32_t book, const char* key, const char* field, rtl::TDateTime date) {
    zdb::TZDBTable& it = At(dm().Items20, {0, book, key});
    it.Edit();
    it.FieldByName(field)->SetAsDateTime(date);
    it.Post();
  }
};

TEST_F(OpenTypeTest, EachTypeOpensWithItsItemsInNameOrderAndItsTotals) {
  struct Row {
    TListType Letter;
    int32_t Entry;
    const char* Caption;
    int Columns;
    std::vector<std::string> Names;
    const char* Total;
    const char* Message;
    bool AddEnabled;
    bool TransferShown;
    int Help;  // the page Help and the help mark open
  };
  const Row rows[] = {
      {TListType::Policy,
       1,
       "Items Covered By Policy: HOME POLICY",
       3,
       {"Bike", "Drill", "Lamp", "Shelf"},
       "625.00  ",
       " Removed items will be set to uninsured.",
       true,
       false,
       652},
      {TListType::Claim,
       1,
       "Items Filed On Claim: FLOOD",
       4,
       {"Drill"},
       "30.00  ",
       " Removed items will not be filed on any claim.",
       true,
       false,
       632},
      {TListType::Claim,
       3,
       "Items Filed On Claim: STORM",
       4,
       {},
       "0.00  ",
       " Removed items will not be filed on any claim.",
       true,
       false,
       632},
      {TListType::Warranty,
       1,
       "Items Covered By Warranty: EXTENDED",
       3,
       {},
       "0.00  ",
       " Removed items will not be covered by a warranty.",
       true,
       true,
       682},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Caption);
    Open(r.Letter, r.Entry, [&](TfrmOpenType& w) {
      EXPECT_EQ(w.Caption(), r.Caption);
      EXPECT_EQ(w.ItemGrid->ColCount(), r.Columns);
      EXPECT_EQ(w.ItemGrid->RowCount(), 13);
      EXPECT_EQ(RowNames(w), r.Names);
      EXPECT_EQ(w.pnlReplacement->Caption(), r.Total);
      EXPECT_EQ(w.pnlItems->Caption(), std::to_string(r.Names.size()) + "  ");
      EXPECT_EQ(w.txtMessage->Text(), r.Message);
      EXPECT_EQ(w.cmdAddItems->Enabled(), r.AddEnabled);
      EXPECT_EQ(w.cbxTransfer->Visible(), r.TransferShown);
      EXPECT_EQ(w.cmdRemoveAll->Enabled(), !r.Names.empty());
      // A warranty has no coverage to compare with: no difference shows.
      EXPECT_EQ(w.lblDifference->Visible(), r.Letter != TListType::Warranty);
      EXPECT_EQ(w.pnlDifference->Visible(), r.Letter != TListType::Warranty);
      for (ui::TControl* help :
           {static_cast<ui::TControl*>(w.cmdHelp), static_cast<ui::TControl*>(w.bluHelpMark)}) {
        ui::testing::Click(help);
        ASSERT_FALSE(ui::testing::HelpCalls().empty());
        EXPECT_EQ(ui::testing::HelpCalls().back().context, r.Help);
      }
    });
  }
  // The Gold warranty has no start date: it shows none, not 12/30/1899.
  Open(TListType::Warranty, 2, [&](TfrmOpenType& w) { EXPECT_EQ(w.xEdit3->Text(), ""); });
  // The claim's repaired item shows its repair cost in the repair column.
  Open(TListType::Claim, 1, [&](TfrmOpenType& w) {
    ASSERT_EQ(w.Entry.Grid.Rows().size(), 1u);
    EXPECT_EQ(w.Entry.Grid.Rows()[0].Kind, TAmountKind::Repair);
    EXPECT_EQ(w.pnlDifference->Caption(), "970.00  ");
  });
}

// Home Policy with fourteen items: the grid grows to fourteen rows, and as
// items go it shrinks back to thirteen, then keeps thirteen with blank
// rows at the bottom; Ctrl+End selects the last item's row, also when the
// grid holds one item only.
TEST_F(OpenTypeTest, TheGridGrowsPastThirteenRowsAndCtrlEndSelectsTheLastItem) {
  for (int i = 1; i <= 10; ++i) {
    TestItem extra;
    extra.Name = "Spare " + std::string(1, static_cast<char>('A' + i - 1));
    extra.Policy = 1;
    extra.Value = i;
    extra.Replacement = i;
    AddItem(extra);
  }
  auto end = [](TfrmOpenType& w) {
    ui::testing::Keys(&w).Press(ui::VK_END, ui::TShiftState{ui::ssCtrl});
    return w.ItemGrid->Row();
  };
  Open(TListType::Policy, 1, [&](TfrmOpenType& w) {
    EXPECT_EQ(w.ItemGrid->RowCount(), 14);
    EXPECT_EQ(w.pnlItems->Caption(), "14  ");
    EXPECT_EQ(end(w), 13);
    EXPECT_EQ(w.Entry.Grid.Rows()[13].Name, "Spare J");
    ui::testing::Keys(&w).Press(ui::VK_HOME, ui::TShiftState{ui::ssCtrl});
    EXPECT_EQ(w.ItemGrid->Row(), 0);
    ASSERT_TRUE(RemoveOneItem(w.Entry, "Spare A"));
    EXPECT_EQ(w.ItemGrid->RowCount(), 13);
    ASSERT_TRUE(RemoveOneItem(w.Entry, "Spare B"));
    EXPECT_EQ(w.ItemGrid->RowCount(), 13);
    EXPECT_EQ(w.Entry.Grid.Rows().size(), 12u) << "a blank row at the bottom";
    EXPECT_EQ(end(w), 11);
    EXPECT_EQ(w.pnlItems->Caption(), "12  ");
  });
  // Flood holds the drill only.
  Open(TListType::Claim, 1, [&](TfrmOpenType& w) { EXPECT_EQ(end(w), 0); });
  ExpectVerified("two spares moved off the policy");
}

// A claim holding every item of its policy takes no more until one goes.
TEST_F(OpenTypeTest, AClaimWithAllItsPolicysItemsTakesNoMoreUntilOneIsRemoved) {
  TCoveredEntry flood = EntryOf(TListType::Claim, 1);
  for (const char* item : {"Lamp", "Bike", "Shelf"}) AddItemToPolicy(flood, item);
  Open(TListType::Claim, 1, [&](TfrmOpenType& w) {
    EXPECT_EQ(w.txtMessage->Text(), " All covered items are filed on this claim.");
    EXPECT_FALSE(w.cmdAddItems->Enabled());
    w.ItemGrid->SetRow(0);
    Click(w.cmdRemoveOne);
    EXPECT_EQ(RowNames(w), (std::vector<std::string>{"Drill", "Lamp", "Shelf"}));
    EXPECT_TRUE(w.cmdAddItems->Enabled());
  });
  EXPECT_EQ(TextAt(dm().Items20, {0, 25, "BIKE"}, "IT0060"), "1");
  ExpectVerified("bike off the full claim");
}

// A coverage below the total shows its difference in maroon, in
// parentheses unless the minus option is on.
TEST_F(OpenTypeTest, ANegativeDifferenceShowsInMaroon) {
  zdb::TZDBTable& policy = At(dm().Lists20, {0, 0, "I", 0, 1});
  policy.Edit();
  policy.FieldByName("SR0285")->SetAsCurrency(rtl::Currency::FromInt(100));
  policy.Post();
  Open(TListType::Policy, 1, [&](TfrmOpenType& w) {
    EXPECT_EQ(w.pnlDifference->Caption(), "(525.00)  ");
    EXPECT_EQ(w.pnlDifference->Font()->Color(), ui::clMaroon);
    EXPECT_EQ(w.pnlReplacement->Font()->Color(), ui::clBlack);
  });
}

TEST_F(OpenTypeTest, AnExpiredPolicyTakesNoMoreItemsAndAClosedClaimNoChanges) {
  const auto endPolicy = [&](int day) {
    zdb::TZDBTable& policy = At(dm().Lists20, {0, 0, "I", 0, 2});
    policy.Edit();
    policy.FieldByName("SR0300")->SetAsDateTime(rtl::EncodeDate(2024, 6, day));
    policy.Post();
  };
  endPolicy(14);
  Open(TListType::Policy, 2, [&](TfrmOpenType& w) {
    EXPECT_EQ(w.txtMessage->Text(), " This policy has expired - no more items may be added.");
    EXPECT_FALSE(w.cmdAddItems->Enabled());
  });
  // Ending today is still in force.
  endPolicy(15);
  Open(TListType::Policy, 2, [&](TfrmOpenType& w) { EXPECT_TRUE(w.cmdAddItems->Enabled()); });
  Open(TListType::Claim, 2, [&](TfrmOpenType& w) {
    EXPECT_EQ(w.txtMessage->Text(), " This claim has been closed - no changes are allowed.");
    for (ui::TBitBtn* b :
         {w.cmdAddItems, w.cmdCost, w.cmdRemoveOne, w.cmdRemoveItems, w.cmdRemoveAll})
      EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(w.Entry.Grid.Rows().size(), 1u);  // from the history
  });
}

// Add mode for a claim lists the policy's items bought by the event day
// (or with no date at all); OK attaches the selection.
TEST_F(OpenTypeTest, AddingToAClaimOffersItemsBoughtByTheEventAndAttachesTheSelection) {
  SetItemDate(25, "SHELF", "IT0170", rtl::EncodeDate(2024, 6, 2));
  // The bike was a gift: no purchase date.
  SetItemDate(25, "BIKE", "IT0170", 0);
  SetItemDate(25, "BIKE", "IT0325", rtl::EncodeDate(2024, 6, 1));
  Open(
      TListType::Claim, 3,
      [&](TfrmOpenType& w) {
        EXPECT_FALSE(w.cmdCost->Enabled()) << "no item to value yet";
        Click(w.cmdAddItems);
        EXPECT_EQ(RowNames(w), (std::vector<std::string>{"Bike", "Lamp"}));
        EXPECT_EQ(w.pnlItems->Caption(), "2  ");
        EXPECT_TRUE(w.cmdCost->Enabled()) << "the items just added have their claim value";
      },
      [&](ModalScript& script) {
        script.Form<TfrmSelectItems>([&](TfrmSelectItems& s) {
          EXPECT_EQ(s.Caption(), "Add Items to Claim: Storm");
          EXPECT_FALSE(s.cbxTransfer->Visible());
          EXPECT_EQ(LineNames(s), (std::vector<std::string>{"Bike", "Lamp"}));
          SelectLines(s, {"Bike", "Lamp"});
          Click(s.cmdOk);
          return ui::mrNone;
        });
      });
  EXPECT_EQ(TextAt(dm().Items20, {0, 25, "LAMP"}, "IT0060"), "C");
  EXPECT_EQ(IntAt(dm().Items20, {0, 25, "BIKE"}, "IT0460"), 3);
  ExpectVerified("bike and lamp on the claim");
}

// Add mode for a claim that can be offered nothing says why in the list's
// place: the policy's items were all bought after the event, or none of the
// policy's items is free of a claim.
TEST_F(OpenTypeTest, AddingToAClaimWithNothingToOfferSaysWhy) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string why;
  } cases[] = {
      {"bought_later",
       [&] {
         for (const char* item : {"BIKE", "LAMP", "SHELF"})
           SetItemDate(25, item, "IT0170", rtl::EncodeDate(2024, 6, 2));
       },
       "No item covered by the policy Home Policy was bought on or before the claim's event "
       "date, 06/01/2024. A claim can hold only items owned when it happened: an item's "
       "purchase date (or its acquired date) on its Amounts page says when."},
      {"none_on_the_policy",
       [&] {
         for (const char* item : {"BIKE", "LAMP", "SHELF"}) {
           zdb::TZDBTable& it = At(dm().Items20, {0, 25, item});
           it.Edit();
           it.FieldByName("IT0290")->SetAsInteger(2);
           it.Post();
         }
       },
       "No item without a claim is covered by the policy Home Policy. A claim holds items of "
       "its policy: add them to the policy first (its Items in the Policies list)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    Open(
        TListType::Claim, 3, [&](TfrmOpenType& w) { Click(w.cmdAddItems); },
        [&](ModalScript& script) {
          script.Form<TfrmSelectItems>([&](TfrmSelectItems& s) {
            EXPECT_TRUE(LineNames(s).empty());
            EXPECT_FALSE(s.ItemListBox->Visible());
            EXPECT_TRUE(s.pnlNoItems->Visible());
            EXPECT_EQ(s.lblNoItems->Caption(), c.why);
            Screenshot(&s, std::string("select_items_") + c.what);
            return ui::mrCancel;
          });
        });
  }
}

// Add mode for a policy lists the items without one in every book; a book
// narrows the list.
// The book the user chooses narrows the lines to its items, "*All Books"
// widens them again, and Apply attaches what is selected of the narrowed
// list.
TEST_F(OpenTypeTest, AddingToAPolicyOffersItemsWithoutPolicyAcrossBooks) {
  Open(
      TListType::Policy, 2, [&](TfrmOpenType& w) { Click(w.cmdAddItems); },
      [&](ModalScript& script) {
        script.Form<TfrmSelectItems>([&](TfrmSelectItems& s) {
          auto choose = [&](const char* book) {
            ui::testing::Choose(s.cbxBook, s.cbxBook->Items()->IndexOf(book));
            return LineNames(s);
          };
          EXPECT_EQ(LineNames(s), (std::vector<std::string>{"Saw", "Toaster"}));
          EXPECT_EQ(choose("Kitchen"), std::vector<std::string>{"Toaster"});
          EXPECT_EQ(choose("*All Books"), (std::vector<std::string>{"Saw", "Toaster"}));
          EXPECT_EQ(choose("Garage"), std::vector<std::string>{"Saw"});
          SelectLines(s, {"Saw"});
          Click(s.cmdApply);
          EXPECT_EQ(LineNames(s), std::vector<std::string>{});
          EXPECT_EQ(choose("*All Books"), std::vector<std::string>{"Toaster"});
          return ui::mrCancel;
        });
      });
  EXPECT_EQ(IntAt(dm().Items20, {0, 26, "SAW"}, "IT0290"), 2);
  EXPECT_EQ(IntAt(dm().Items20, {0, 25, "TOASTER"}, "IT0290"), 0);
  ExpectVerified("the saw on Auto");
}

// Remove mode for a policy keeps the line of an item filed on a claim; the
// transfer chosen there stays with the covered-items window.
TEST_F(OpenTypeTest, RemovingFromAPolicyKeepsClaimItemsAndTheTransferChosen) {
  Open(
      TListType::Policy, 1,
      [&](TfrmOpenType& w) {
        Click(w.cmdRemoveItems);
        EXPECT_EQ(w.cbxTransfer->ItemIndex(), 1);
        EXPECT_EQ(w.Entry.TransferTarget, 2);
        EXPECT_EQ(w.txtMessage->Text(),
                  " Removed items will be transferred to insurance policy: AUTO");
        EXPECT_EQ(RowNames(w), (std::vector<std::string>{"Bike", "Drill", "Shelf"}));
      },
      [&](ModalScript& script) {
        script.Form<TfrmSelectItems>([&](TfrmSelectItems& s) {
          EXPECT_EQ(s.Caption(), "Remove Items from Policy: Home Policy");
          EXPECT_EQ(LineNames(s), (std::vector<std::string>{"Bike", "Drill", "Lamp", "Shelf"}));
          s.cbxTransfer->SetItemIndex(1);
          s.cbxTransferChange();
          SelectLines(s, {"Drill", "Lamp"});
          Click(s.cmdApply);
          EXPECT_EQ(LineNames(s), (std::vector<std::string>{"Bike", "Drill", "Shelf"}));
          EXPECT_TRUE(s.ItemListBox->Selected(1));
          return ui::mrCancel;
        });
        ExpectWarning(script, "Item DRILL cannot be removed. Item is filed on claim FLOOD.");
      });
  EXPECT_EQ(IntAt(dm().Items20, {0, 25, "LAMP"}, "IT0290"), 2);
  ExpectVerified("lamp moved to Auto");
}

TEST_F(OpenTypeTest, OkWithNothingSelectedChangesNothing) {
  const TableDump before = StableNow();
  Open(
      TListType::Warranty, 1, [&](TfrmOpenType& w) { Click(w.cmdAddItems); },
      [&](ModalScript& script) {
        script.Form<TfrmSelectItems>([&](TfrmSelectItems& s) {
          EXPECT_FALSE(s.SelectLines.empty());
          Click(s.cmdOk);
          return ui::mrNone;
        });
      });
  EXPECT_EQ(Differences(before, StableNow()), "");
}

// Apply refuses the item the open item editor holds, with its box, and
// attaches the others; the refused line stays selected.
TEST_F(OpenTypeTest, ApplyRefusesTheItemTheEditorHoldsAndAttachesTheOthers) {
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  ItemEditorShown.CurrentItemName = "Toaster";
  Open(
      TListType::Policy, 2, [&](TfrmOpenType& w) { Click(w.cmdAddItems); },
      [&](ModalScript& script) {
        script.Form<TfrmSelectItems>([&](TfrmSelectItems& s) {
          SelectLines(s, {"Saw", "Toaster"});
          Click(s.cmdApply);
          EXPECT_EQ(LineNames(s), (std::vector<std::string>{"Toaster"}));
          EXPECT_TRUE(s.ItemListBox->Selected(0));
          EXPECT_EQ(s.pnlItems->Caption(), "1  ");
          return ui::mrCancel;
        });
        ExpectWarningBox(script, "TOASTER cannot be added.", "Locked by ITEM DETAIL window.");
      });
  EXPECT_EQ(IntAt(dm().Items20, {0, 26, "SAW"}, "IT0290"), 2);
  EXPECT_EQ(IntAt(dm().Items20, {0, 25, "TOASTER"}, "IT0290"), 0);
  ExpectVerified("saw on Auto");
}

// Remove All skips the item the open item editor holds and the policy's
// claim item, each with its box, and removes the others.
TEST_F(OpenTypeTest, RemoveAllSkipsTheLockedAndTheClaimedItem) {
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::View;
  ItemEditorShown.CurrentItemName = "Lamp";
  Open(
      TListType::Policy, 1,
      [&](TfrmOpenType& w) {
        Click(w.cmdRemoveAll);
        EXPECT_EQ(RowNames(w), (std::vector<std::string>{"Drill", "Lamp"}));
        EXPECT_TRUE(w.cmdAddItems->Enabled());
      },
      [&](ModalScript& script) {
        ExpectWarning(script, "LAMP cannot be removed. Item locked by EDIT ITEM window.");
        ExpectWarningBox(script, "DRILL cannot be removed.", "Item is filed on claim FLOOD.");
      });
  EXPECT_EQ(IntAt(dm().Items20, {0, 25, "SHELF"}, "IT0290"), 0);
  EXPECT_EQ(IntAt(dm().Items20, {0, 25, "LAMP"}, "IT0290"), 1);
  // The close after a change repaints the list browsers and item lists.
  for (char letter : std::string("XCLPIRW"))
    EXPECT_NE(windows_.RefreshLetters.find(letter), std::string::npos) << letter;
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  ExpectVerified("remove all");
}

// The claim value: switching Drill from its repair (30.00) to its
// replacement cost (90.00) and raising it moves the claim's totals; Cancel
// stores nothing.
TEST_F(OpenTypeTest, TheClaimValueMovesTheClaimTotalsAndCancelStoresNothing) {
  const rtl::Currency claimed = MoneyAt(dm().System, {0}, "SC2170");
  const auto value = [&](bool repair, const char* amount, bool ok) {
    return [=](ModalScript& script) {
      script.Form<TfrmItemValue>([=](TfrmItemValue& v) {
        EXPECT_EQ(v.Caption(), "Claim Value Of Item");
        (repair ? v.rbtnRepair : v.rbtnReplace)->SetChecked(true);
        (repair ? v.DBRepair : v.DBReplace)->SetText(amount);
        if (!ok) return ui::mrCancel;
        Click(v.cmdOK);
        return ui::mrNone;
      });
    };
  };
  const TableDump before = StableNow();
  Open(
      TListType::Claim, 1, [&](TfrmOpenType& w) { Click(w.cmdCost); }, value(false, "500", false));
  EXPECT_EQ(Differences(before, StableNow()), "");
  Open(
      TListType::Claim, 1,
      [&](TfrmOpenType& w) {
        Click(w.cmdCost);
        ASSERT_EQ(w.Entry.Grid.Rows().size(), 1u);
        EXPECT_EQ(w.Entry.Grid.Rows()[0].Kind, TAmountKind::Replace);
        EXPECT_EQ(w.pnlReplacement->Caption(), "120.00  ");
      },
      value(false, "120.00", true));
  EXPECT_TRUE(At(dm().Items20, {0, 26, "DRILL"}).FieldByName("IT0470")->AsBoolean() == false);
  EXPECT_EQ(MoneyAt(dm().Items20, {0, 26, "DRILL"}, "IT0160"), rtl::Currency::FromInt(120));
  EXPECT_EQ(MoneyAt(dm().Items20, {0, 26, "DRILL"}, "IT0530"), rtl::Currency::FromInt(30));
  EXPECT_EQ(MoneyAt(dm().Lists20, {0, 0, "L", 0, 1}, "SR0285"), rtl::Currency::FromInt(120));
  EXPECT_EQ(MoneyAt(dm().Lists20, {0, 0, "L", 0, 1}, "SR0270"), rtl::Currency::FromInt(120));
  EXPECT_EQ(MoneyAt(dm().System, {0}, "SC2170") - claimed, rtl::Currency::FromInt(90));
  ExpectVerified("drill claimed at its replacement");
  // A repair cost typed and abandoned by switching back to the replacement
  // cost is not stored.
  Open(
      TListType::Claim, 1, [&](TfrmOpenType& w) { Click(w.cmdCost); },
      [&](ModalScript& script) {
        script.Form<TfrmItemValue>([&](TfrmItemValue& v) {
          v.rbtnRepair->SetChecked(true);
          v.DBRepair->SetText("55");
          v.rbtnReplace->SetChecked(true);
          v.DBReplace->SetText("150");
          Click(v.cmdOK);
          return ui::mrNone;
        });
      });
  EXPECT_EQ(MoneyAt(dm().Items20, {0, 26, "DRILL"}, "IT0530"), rtl::Currency::FromInt(30));
  EXPECT_EQ(MoneyAt(dm().Items20, {0, 26, "DRILL"}, "IT0160"), rtl::Currency::FromInt(150));
  EXPECT_EQ(MoneyAt(dm().Lists20, {0, 0, "L", 0, 1}, "SR0285"), rtl::Currency::FromInt(150));
  ExpectVerified("drill raised to 150");
}

// Raising the replacement cost of an item claimed at it raises the
// replacement cost of every entry the item counts in by as much (the claim,
// its policy, category, place, room, warranty, and the book's copies of the
// category, policy, place and room), and nothing else's; the claim amounts
// follow.
TEST_F(OpenTypeTest, RaisingTheReplacementCostRaisesItInEveryEntryOfTheItem) {
  TestItem radio;
  radio.Name = "Radio";
  radio.Status = "C";
  radio.Claim = 3;  // Storm, open, on Home Policy
  radio.Policy = 1;
  radio.Category = 1;
  radio.Place = 1;
  radio.Room = 1;
  radio.Condition = 1;
  radio.Warranty = 1;
  radio.Roles[6] = 1;  // bought from the merchant
  radio.Value = 300;
  radio.Paid = 400;
  radio.Replacement = 500;
  AddItem(radio);
  ExpectVerified("the radio on Storm");
  // SR0270 of every Lists row, by its key.
  auto replacements = [&] {
    std::map<std::string, rtl::Currency> all;
    zdb::TZDBTable& lists = *dm().Lists20;
    TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
    lists.SetIndexName("idxPrimaryKey");
    for (lists.First(); !lists.Eof(); lists.Next())
      all[lists.FieldByName("SR0010")->AsString() + "/" + lists.FieldByName("SR0020")->AsString() +
          "/" + lists.FieldByName("SR0024")->AsString() + "/" +
          lists.FieldByName("SR0030")->AsString()] = lists.FieldByName("SR0270")->AsCurrency();
    return all;
  };
  const auto before = replacements();
  const rtl::Currency claimed = MoneyAt(dm().System, {0}, "SC2170");
  const rtl::Currency bookReplacement = MoneyAt(dm().Books, {0, 25}, "BK0330");
  Open(
      TListType::Claim, 3, [&](TfrmOpenType& w) { Click(w.cmdCost); },
      [&](ModalScript& script) {
        script.Form<TfrmItemValue>([&](TfrmItemValue& v) {
          EXPECT_TRUE(v.rbtnReplace->Checked());
          v.DBReplace->SetText("650");
          Click(v.cmdOK);
          return ui::mrNone;
        });
      });
  const auto after = replacements();
  std::vector<std::string> raised;
  for (const auto& [key, amount] : after) {
    const rtl::Currency change = amount - before.at(key);
    if (change == rtl::Currency()) continue;
    EXPECT_EQ(change, rtl::Currency::FromInt(150)) << key;
    raised.push_back(key);
  }
  EXPECT_EQ(raised,
            (std::vector<std::string>{"0/C/0/1", "0/I/0/1", "0/L/0/3", "0/P/0/1", "0/R/1/1",
                                      "0/W/0/1", "25/C/0/1", "25/I/0/1", "25/P/0/1", "25/R/1/1"}));
  EXPECT_EQ(MoneyAt(dm().Lists20, {0, 0, "L", 0, 3}, "SR0285"), rtl::Currency::FromInt(650));
  EXPECT_EQ(MoneyAt(dm().System, {0}, "SC2170") - claimed, rtl::Currency::FromInt(150));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0330") - bookReplacement, rtl::Currency::FromInt(150));
  ExpectVerified("the radio raised to 650");
}

// Print asks for the listing of the entry's type with the window as its
// caller.
TEST_F(OpenTypeTest, PrintAsksForTheListingOfTheEntry) {
  struct Reports : TReportPort {
    std::vector<TReportItemsRequest> Requests;
    void ReportItems(const TReportItemsRequest& r) override { Requests.push_back(r); }
  } reports;
  TPortGuard<TReportPort> guard(reports);
  Open(TListType::Policy, 1, [&](TfrmOpenType& w) { Click(w.cmdPrint); });
  Open(
      TListType::Warranty, 1, [&](TfrmOpenType& w) { Click(w.cmdPrint); },
      [](ModalScript& script) {
        apptest::ExpectMsgBox(script, "There are no items to print.", "", msganswer::Ok);
      });
  ASSERT_EQ(reports.Requests.size(), 1u);
  const TReportItemsRequest& r = reports.Requests[0];
  EXPECT_EQ(r.ReportType, TItemReport::Policies);
  EXPECT_EQ(r.CallerId, TReportCaller::CoveredItems);
  EXPECT_EQ(r.PresetEntry, "Home Policy");
  EXPECT_EQ(r.StatusFlags, "TTTTTTTTTT");
  EXPECT_EQ(r.BookChoice, 1);
}

}  // namespace
}  // namespace app::test
