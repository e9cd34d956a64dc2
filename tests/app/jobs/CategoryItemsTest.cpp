// Covers: app/jobs/CategoryItems, app/jobs/ItemMoves
// The mover of items between categories, books and boxes on the roll-ups'
// inventory, driven as its user drives it: the From and To choices, the
// lines selected, Apply or OK; the rows each move leaves and the verifier
// after each, the refusals, the order of the moves, the item the item
// editor holds, and what Print hands the report options.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/jobs/CategoryItems.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "schema/ItemsFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using apptest::ExpectMsgBox;

class CategoryItemsTest : public JobsTest {
 protected:
  // The mover of the mode as its caller makes it, shown.
  TfrmCategoryItems& Show(TMoveMode mode, std::string preset = {}) {
    window_ = std::make_unique<TfrmCategoryItems>(nullptr);
    window_->Request.MoveMode = mode;
    window_->Request.PresetSource = std::move(preset);
    window_->FormShow();
    return *window_;
  }
  static void Choose(ui::TComboBox* combo, const std::string& text) {
    const int at = combo->Items()->IndexOf(text);
    ASSERT_GE(at, 0) << text;
    ui::testing::Choose(combo, at);
  }
  // Exactly the lines of these items selected.
  static void Select(TfrmCategoryItems& w, const std::vector<std::string>& keys) {
    for (int i = 0; i < w.ItemListBox1->Items()->Count(); ++i) {
      bool wanted = false;
      for (const std::string& key : keys) wanted = wanted || w.KeyOfLine(i) == key;
      w.ItemListBox1->SetSelected(i, wanted);
    }
    ASSERT_EQ(w.ItemListBox1->SelCount(), static_cast<int>(keys.size()));
  }
  static std::vector<std::string> Keys(const TfrmCategoryItems& w) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < w.ItemLines.size(); ++i) keys.push_back(w.KeyOfLine(int(i)));
    return keys;
  }
  // The Items row of the item.
  zdb::TZDBTable& Item(int32_t book, const char* key) { return At(dm().Items, {0, book, key}); }
  std::string ItemText(int32_t book, const char* key, const char* field) {
    return Item(book, key).FieldByName(field)->AsString();
  }
  int32_t ItemInt(int32_t book, const char* key, const char* field) {
    return Item(book, key).FieldByName(field)->AsInteger();
  }

  ui::testing::ModalScript script_;
  std::unique_ptr<TfrmCategoryItems> window_;
};

TEST_F(CategoryItemsTest, EachModeShowsItsChoicesAndTheFromChoicesItems) {
  struct Case {
    TMoveMode mode;
    std::string preset;
    std::string caption;
    std::string from;
    std::vector<std::string> choices;
    std::vector<std::string> items;
    int32_t help;
  };
  const Case cases[] = {
      {TMoveMode::Categories,
       "",
       "Move Items Between Categories",
       "*UNASSIGNED",
       {"*UNASSIGNED", "Lamps", "Tools"},
       {"DRILL", "SAW"},
       261},
      {TMoveMode::Categories,
       "tools",
       "Move Items Between Categories",
       "Tools",
       {"*UNASSIGNED", "Lamps", "Tools"},
       {"LAMP", "TOASTER"},
       261},
      {TMoveMode::Books,
       "",
       "Move Items Between Books",
       "Garage",
       {"Garage", "Kitchen"},
       {"DRILL", "SAW"},
       240},
      {TMoveMode::Books,
       "Kitchen",
       "Move Items Between Books",
       "Kitchen",
       {"Garage", "Kitchen"},
       {"LAMP", "TOASTER"},
       240},
      {TMoveMode::Boxes,
       "",
       "Move Items Between Boxes",
       "*ITEMS NOT IN BOXES",
       {"*ITEMS NOT IN BOXES", "Box A", "Box B"},
       {"DRILL", "LAMP", "SAW"},
       250},
      {TMoveMode::Boxes,
       "Box A",
       "Move Items Between Boxes",
       "Box A",
       {"*ITEMS NOT IN BOXES", "Box A", "Box B"},
       {"TOASTER"},
       250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + " " + c.preset);
    TfrmCategoryItems& w = Show(c.mode, c.preset);
    EXPECT_EQ(w.Caption(), c.caption);
    EXPECT_EQ(w.HelpContext(), c.help);
    EXPECT_EQ(w.cbxFrom->Text(), c.from);
    // A preset book is the From choice alone; To stays on the first book.
    if (c.mode == TMoveMode::Books && !c.preset.empty())
      EXPECT_EQ(w.cbxTo->ItemIndex(), 0);
    else
      EXPECT_EQ(w.cbxTo->ItemIndex(), w.cbxFrom->ItemIndex());
    EXPECT_EQ(w.cbxFrom->Items()->Items(), c.choices);
    EXPECT_EQ(Keys(w), c.items);
    EXPECT_EQ(w.cbxBook->Visible(), c.mode == TMoveMode::Categories);
    // The first line selected.
    EXPECT_TRUE(w.ItemListBox1->Selected(0));
    EXPECT_EQ(w.ItemListBox1->SelCount(), 1);
  }
  // One book chosen: only its items of the category.
  TfrmCategoryItems& w = Show(TMoveMode::Categories);
  Choose(w.cbxBook, "Kitchen");
  EXPECT_EQ(Keys(w), std::vector<std::string>{});
  Choose(w.cbxBook, "Garage");
  EXPECT_EQ(Keys(w), (std::vector<std::string>{"DRILL", "SAW"}));
  Choose(w.cbxFrom, "Lamps");
  EXPECT_EQ(w.Edit2->Text(), "             *** CATEGORY HAS NO DESCRIPTION ***");
  EXPECT_EQ(Keys(w), std::vector<std::string>{});
}

TEST_F(CategoryItemsTest, ACategoryMoveChangesTheItemItsLinkAndTheCategoriesTotals) {
  struct Case {
    const char* step;
    const char* from;
    const char* to;
    int32_t book;
    const char* key;
    int32_t category;
    const char* categoryName;
    // The item's category link afterwards: "" none.
    std::string link;
  };
  const Case cases[] = {
      // From the unassigned category: a link is made.
      {"Saw to Lamps", "*UNASSIGNED", "Lamps", 26, "SAW", 2, "Lamps", "C/0/2/26/SAW"},
      // Between two categories: only the link's entry changes.
      {"Lamp to Lamps", "Tools", "Lamps", 25, "LAMP", 2, "Lamps", "C/0/2/25/LAMP"},
      // Back to the unassigned category: the link goes.
      {"Saw back", "Lamps", "*UNASSIGNED", 26, "SAW", 0, "", ""},
      // Into category 1: a number is an entry from 1 on.
      {"Saw to Tools", "*UNASSIGNED", "Tools", 26, "SAW", 1, "Tools", "C/0/1/26/SAW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TfrmCategoryItems& w = Show(TMoveMode::Categories, c.from);
    Choose(w.cbxTo, c.to);
    Select(w, {c.key});
    const TableDump before = DumpNow();
    w.cmdApplyClick();
    EXPECT_EQ(w.txtMessage->Text(), "");
    EXPECT_EQ(ItemInt(c.book, c.key, "IT0070"), c.category);
    EXPECT_EQ(ItemText(c.book, c.key, "IT0074"), c.categoryName);
    const TableDump after = DumpNow();
    std::set<std::string> links;
    for (const std::string& change : Changes(before, after))
      if (change.rfind("+Cross", 0) == 0 || change.rfind("-Cross", 0) == 0 ||
          change.rfind("~Cross", 0) == 0)
        links.insert(change);
    std::set<std::string> expected;
    const std::string was = std::string("Cross 0/C/0/") +
                            (std::string(c.from) == "Tools" ? "1" : "2") + "/" +
                            std::to_string(c.book) + "/" + c.key;
    if (std::string(c.from) != "*UNASSIGNED") expected.insert("-" + was);
    if (!c.link.empty()) expected.insert("+Cross 0/" + c.link);
    EXPECT_EQ(links, expected);
    // The moved item is no longer a line of its old category.
    for (const std::string& key : Keys(w)) EXPECT_NE(key, c.key);
    w.FormClose();
    ExpectVerified(c.step);
  }
  EXPECT_GE(windows_.ItemListRefreshes, 4);
  EXPECT_EQ(windows_.RefreshLetters, "C");
  // Lamps holds the lamp alone: its count and value.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "C", 0, 2}, "SR0140"), 1);
  EXPECT_EQ(MoneyAt(dm().Lists, {0, 0, "C", 0, 2}, "SR0150"), rtl::Currency::FromInt(100));
}

TEST_F(CategoryItemsTest, ABookMoveCarriesTheItemsTotalsAndLinksAndLeavesTheBooksetAlone) {
  const TableDump start = DumpNow();
  const std::string booksetBefore = start.at("System 0");
  TfrmCategoryItems& w = Show(TMoveMode::Books, "Garage");
  Choose(w.cbxTo, "Kitchen");
  // The drill is on a claim (repair 30.00 claimed); the saw owned.
  Select(w, {"DRILL", "SAW"});
  w.cmdApplyClick();
  EXPECT_EQ(Keys(w), std::vector<std::string>{});
  const TableDump after = DumpNow();
  // The bookset's totals are as they were.
  EXPECT_EQ(Differences({{"System 0", booksetBefore}}, {{"System 0", after.at("System 0")}}), "");
  EXPECT_EQ(ItemInt(25, "DRILL", "IT0010"), 25);
  // The claim figures left the garage and reached the kitchen.
  EXPECT_EQ(IntAt(dm().Books, {0, 26}, "BK0720"), 0);
  EXPECT_EQ(MoneyAt(dm().Books, {0, 26}, "BK0710"), rtl::Currency());
  EXPECT_EQ(IntAt(dm().Books, {0, 25}, "BK0720"), 1);
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0710"), rtl::Currency::FromInt(30));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0715"), rtl::Currency::FromDouble(75.5));
  EXPECT_EQ(IntAt(dm().Books, {0, 25}, "BK0260"), 4);
  // The drill's links now carry the kitchen; no other link changed.
  std::set<std::string> links;
  for (const std::string& change : Changes(start, after))
    if (change.find("Cross") != std::string::npos) links.insert(change);
  EXPECT_EQ(links, (std::set<std::string>{"+Cross 0/I/0/1/25/DRILL", "+Cross 0/L/0/1/25/DRILL",
                                          "-Cross 0/I/0/1/26/DRILL", "-Cross 0/L/0/1/26/DRILL"}));
  // The book list heard of both books after each item, the saw (the lower
  // line) first.
  EXPECT_EQ(windows_.BookLines,
            (std::vector<std::string>{"Garage -1 -20 1 75.5", "Kitchen 1 20 3 170",
                                      "Garage -1 -75.5 0 0", "Kitchen 1 75.5 4 245.5"}));
  ExpectVerified("book move");
}

TEST_F(CategoryItemsTest, IntoABoxTheItemTakesItsLocationAndOutOfAllBoxesKeepsNone) {
  struct Case {
    const char* step;
    const char* from;
    const char* to;
    const char* key;
    int32_t box, place, room, zone;
    const char *boxName, *placeName, *roomName, *zoneName;
  };
  const Case cases[] = {
      {"lamp into Box B", "*ITEMS NOT IN BOXES", "Box B", "LAMP", 2, 2, 2, 1, "Box B", "Shed",
       "Loft", "North"},
      {"toaster out of Box A", "Box A", "*ITEMS NOT IN BOXES", "TOASTER", 0, 0, 0, 0, "", "", "",
       ""},
      {"lamp from Box B to Box A", "Box B", "Box A", "LAMP", 1, 1, 1, 0, "Box A", "House", "Cellar",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TfrmCategoryItems& w = Show(TMoveMode::Boxes, c.from);
    Choose(w.cbxTo, c.to);
    Select(w, {c.key});
    w.cmdApplyClick();
    EXPECT_EQ(ItemInt(25, c.key, "IT0080"), c.box);
    EXPECT_EQ(ItemInt(25, c.key, "IT0110"), c.place);
    EXPECT_EQ(ItemInt(25, c.key, "IT0100"), c.room);
    EXPECT_EQ(ItemInt(25, c.key, "IT0090"), c.zone);
    EXPECT_EQ(ItemText(25, c.key, "IT0084"), c.boxName);
    EXPECT_EQ(ItemText(25, c.key, "IT0130"), c.placeName);
    EXPECT_EQ(ItemText(25, c.key, "IT0120"), c.roomName);
    EXPECT_EQ(ItemText(25, c.key, "IT0094"), c.zoneName);
    w.FormClose();
    ExpectVerified(c.step);
  }
  EXPECT_EQ(windows_.RefreshLetters, "XPR");
}

TEST_F(CategoryItemsTest, EachMoveLeavesWhatAFullRecoveryRebuilds) {
  struct Case {
    TMoveMode mode;
    const char* from;
    const char* to;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {TMoveMode::Books, "Garage", "Kitchen", {"DRILL", "SAW"}},
      {TMoveMode::Categories, "Tools", "Lamps", {"LAMP", "TOASTER"}},
      {TMoveMode::Boxes, "*ITEMS NOT IN BOXES", "Box B", {"SAW"}},
      {TMoveMode::Boxes, "*ITEMS NOT IN BOXES", "Box B", {"LAMP"}},
      {TMoveMode::Boxes, "Box B", "*ITEMS NOT IN BOXES", {"SAW"}},
  };
  // From a recovered file: its totals, counters and snapshots are the
  // recovery's own.
  ASSERT_TRUE(RunFullRecoveryWindow());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    TfrmCategoryItems& w = Show(c.mode, c.from);
    Choose(w.cbxTo, c.to);
    Select(w, c.keys);
    w.cmdApplyClick();
    window_.reset();
    EXPECT_EQ(RecoveredCopyDifferences(std::string(c.from) + " to " + c.to), "");
  }
}

TEST_F(CategoryItemsTest, AnItemMarkedForDeletionMovesInTheGeneralTotalsOnly) {
  // The saw's status "9" (delete), its totals as the recovery counts them.
  Rows rows = RollUpRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
                         {{schema::items::Status, "9"}});
  Restart(rows);
  ASSERT_TRUE(RunFullRecoveryWindow());
  struct Case {
    TMoveMode mode;
    const char* from;
    const char* to;
  };
  for (const Case& c : {Case{TMoveMode::Books, "Garage", "Kitchen"},
                        Case{TMoveMode::Categories, "*UNASSIGNED", "Lamps"},
                        Case{TMoveMode::Boxes, "*ITEMS NOT IN BOXES", "Box A"}}) {
    SCOPED_TRACE(c.from);
    TfrmCategoryItems& w = Show(c.mode, c.from);
    Choose(w.cbxTo, c.to);
    Select(w, {"SAW"});
    w.cmdApplyClick();
    for (const std::string& key : Keys(w)) EXPECT_NE(key, "SAW");
    window_.reset();
    ExpectVerified(c.from);
  }
  EXPECT_EQ(ItemInt(25, "SAW", "IT0070"), 2);
  EXPECT_EQ(ItemInt(25, "SAW", "IT0080"), 1);
}

TEST_F(CategoryItemsTest, ApplyAndOkRefuseWhatCannotBeMovedAndWriteNothing) {
  struct Case {
    TMoveMode mode;
    const char* noun;
  };
  for (const Case& c : {Case{TMoveMode::Categories, "category"}, Case{TMoveMode::Books, "book"},
                        Case{TMoveMode::Boxes, "box"}}) {
    SCOPED_TRACE(c.noun);
    const TableDump before = DumpNow();
    TfrmCategoryItems& w = Show(c.mode);
    const std::string same =
        std::string("The TO ") + c.noun + " cannot be the same as the FROM " + c.noun + ".";
    // From and To on the same choice, as shown: both refuse.
    for (ui::TBitBtn* button : {w.cmdApply, w.cmdOK}) {
      ExpectMsgBox(script_, same, "", msganswer::Ok);
      ui::testing::Click(button);
      EXPECT_EQ(w.txtMessage->Text(), " " + same);
      EXPECT_EQ(w.txtMessage->Color(), ui::clMaroon);
      EXPECT_EQ(w.ModalResult(), ui::mrNone);
    }
    ui::testing::Choose(w.cbxTo, 1);
    // Nothing selected: Apply says so, OK closes without a word.
    w.cmdClearAllClick();
    ExpectMsgBox(script_, "No items selected.", "", msganswer::Ok);
    w.cmdApplyClick();
    EXPECT_EQ(w.txtMessage->Text(), " No items selected.");
    w.cmdOKClick();
    EXPECT_EQ(w.ModalResult(), ui::mrOk);
    EXPECT_EQ(Differences(before, DumpNow()), "");
  }
  // No lines: Apply says so.
  TfrmCategoryItems& w = Show(TMoveMode::Boxes, "Box B");
  ASSERT_TRUE(w.ItemLines.empty());
  ExpectMsgBox(script_, "There are no items to be applied.",
               "Please select the items you want to move.", msganswer::Ok);
  w.cmdApplyClick();
  EXPECT_EQ(w.txtMessage->Text(), " There are no items to apply.");
  ExpectMsgBox(script_, "There are no items to print.", "", msganswer::Ok);
  w.cmdPrintClick();
  EXPECT_EQ(w.txtMessage->Text(), " There are no items to print for the Box: BOX B");
  script_.Verify();
}

TEST_F(CategoryItemsTest, TheItemEditorsItemIsLeftOutAndTheOthersMove) {
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::View;
  ItemEditorShown.CurrentItemName = "Lamp";
  {
    // The unboxed list leaves it out and says so.
    TfrmCategoryItems& w = Show(TMoveMode::Boxes);
    EXPECT_EQ(Keys(w), (std::vector<std::string>{"DRILL", "SAW"}));
    EXPECT_EQ(w.txtMessage->Text(), " Lamp excluded - item locked by the Item Detail window.");
  }
  {
    // Apply in the book mover: a box for the lamp, the toaster moves.
    TfrmCategoryItems& w = Show(TMoveMode::Books, "Kitchen");
    Choose(w.cbxTo, "Garage");
    Select(w, {"LAMP", "TOASTER"});
    ExpectMsgBox(script_, "LAMP cannot be moved.", "Item locked by ITEM DETAIL window,",
                 msganswer::Ok);
    w.cmdApplyClick();
    EXPECT_EQ(Keys(w), std::vector<std::string>{"LAMP"});
    EXPECT_EQ(ItemInt(26, "TOASTER", "IT0010"), 26);
  }
  {
    // OK in the category mover: the warning box.
    TfrmCategoryItems& w = Show(TMoveMode::Categories, "Tools");
    Choose(w.cbxTo, "Lamps");
    Select(w, {"LAMP"});
    ExpectWarningBox(script_, "LAMP cannot be changed.", "Locked by ITEM DETAIL window.");
    w.cmdOKClick();
    EXPECT_EQ(w.ModalResult(), ui::mrOk);
    EXPECT_EQ(ItemInt(25, "LAMP", "IT0070"), 1);
  }
  script_.Verify();
  // An editor adding a new item holds none of them.
  ItemEditorShown.ItemEditorMode = TEditorMode::Add;
  TfrmCategoryItems& w = Show(TMoveMode::Boxes);
  EXPECT_EQ(Keys(w), (std::vector<std::string>{"DRILL", "LAMP", "SAW"}));
  EXPECT_EQ(w.txtMessage->Text(), "");
  ExpectVerified("editor");
}

TEST_F(CategoryItemsTest, PrintHandsTheListToTheItemReportsOfItsMode) {
  class TReportsSeen : public TReportPort {
   public:
    void ReportItems(const TReportItemsRequest& request) override { Seen.push_back(request); }
    std::vector<TReportItemsRequest> Seen;
  } reports;
  TPortGuard<TReportPort> installed(reports);
  struct Case {
    TMoveMode mode;
    const char* from;
    TItemReport type;
    int32_t bookChoice;
    const char* book;
    const char* entry;
  };
  const Case cases[] = {
      {TMoveMode::Books, "Kitchen", TItemReport::AllItems, 2, "Kitchen", ""},
      {TMoveMode::Boxes, "Box A", TItemReport::BoxesByLocation, 2, "", "Box A"},
      {TMoveMode::Boxes, "", TItemReport::AllItemsUnboxed, 1, "", ""},
      {TMoveMode::Categories, "", TItemReport::Categories, 0, "", "*UNASSIGNED"},
      {TMoveMode::Categories, "Tools", TItemReport::Categories, 0, "", "Tools"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Show(c.mode, c.from).cmdPrintClick();
    ASSERT_FALSE(reports.Seen.empty());
    const TReportItemsRequest& r = reports.Seen.back();
    EXPECT_EQ(r.ReportType, c.type);
    EXPECT_EQ(r.BookChoice, c.bookChoice);
    EXPECT_EQ(r.PresetBook, c.book);
    EXPECT_EQ(r.PresetEntry, c.entry);
    EXPECT_EQ(r.CallerId, TReportCaller::ItemMover);
    EXPECT_EQ(r.MinBookNo, 25);
    EXPECT_EQ(r.StatusFlags, "TTTTTTTTTT");
  }
  // A book chosen in the category mover goes with it.
  TfrmCategoryItems& w = Show(TMoveMode::Categories);
  Choose(w.cbxBook, "Garage");
  w.cmdPrintClick();
  EXPECT_EQ(reports.Seen.back().BookChoice, 1);
  EXPECT_EQ(reports.Seen.back().PresetBook, "Garage");
}

}  // namespace
}  // namespace app::test
