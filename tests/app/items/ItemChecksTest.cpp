// The item editor's checks of an addition and a change as a table: what is
// entered, whether it passes, the box shown, the message line, the field
// and the page the refusal wants.
#include "app/items/ItemChecks.h"

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/SharedSettings.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "tests/app/items/ItemsFixture.h"

namespace app::test {
namespace {

namespace items = schema::items;
namespace lists = schema::lists;

// Runs the add and change checks on a small test inventory and compares all that a refusal leaves
// behind. A case loads CurrentItem and its row with New or Edit, alters them, the book or the
// Settings, and calls the check. The answer comes back partly in the returned TItemCheck (passed,
// page, focus) and partly in CurrentItem (message line, error field). The cases share Settings,
// CurrentItem and the tables, so the loop puts options and rows back after each one.
class ItemChecksTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    SetValueLimits();
  }
  // The Kitchen's stored total value.
  void BookTotal(double value) {
    // Written straight to the book's row (bookset 0, book 25), not through its items, so the total
    // can stand at 999,999,999.99 while the items are worth far less. The checks go by this stored
    // figure.
    zdb::TZDBTable& book = At(dm().Books, {0, 25});
    book.Edit();
    rowfields::SetMoney(book, schema::books::CurrentValue, rtl::Currency::FromDouble(value));
    book.Post();
  }
};

TEST_F(ItemChecksTest, EachRefusalOfAnAdditionOrAChangeHasItsBoxLineFieldAndPage) {
  struct Case {
    const char* what;
    bool adding;
    // Runs after New or Edit has loaded the record, so it alters a complete entry; the load would
    // overwrite changes made to CurrentItem any earlier.
    std::function<void()> enter;
    bool passes;
    std::vector<std::string> box;  // its two lines; none when empty
    std::string line;
    int32_t field;
    int32_t page;
    // True is expected of passes and refusals alike; the oversized change is the one row that
    // expects false.
    bool focus = true;
  };
  const Case cases[] = {
      {"a new item", true, [] {}, true, {}, "", 0, 0},
      {"a name another book has",
       true,
       [] { CurrentItem.ItemName.New = "drill"; },
       false,
       {"drill already exists.", ""},
       " drill already exists.",
       1,
       0},
      {"no location when one is required",
       true,
       [] { Settings.RequireItemLocation = true; },
       false,
       {"Add  failed - item location is required", ""},
       " Add failed - [item location required]",
       1,
       2},
      {"a box is a location",
       true,
       [] {
         Settings.RequireItemLocation = true;
         CurrentItem.BoxName.New = "Box B";
       },
       true,
       {},
       "",
       0,
       0},
      {"no height when a size is required",
       true,
       [this] {
         Settings.RequireItemSize = true;
         Cube(1);
         SetRow(items::HeightFeet, 0);
       },
       false,
       {"Add  failed - item size required", ""},
       " Add failed - [item size required]",
       5,
       2},
      {"a changed item without its location",
       false,
       [] {
         // A box alone counts as a location, as the Box B case shows, so both names are cleared;
         // with only the place gone the change could still pass.
         Settings.RequireItemLocation = true;
         CurrentItem.PlaceName.New = NoSelectionText;
         CurrentItem.BoxName.New = NoSelectionText;
       },
       false,
       {"Change  failed - item location is required", ""},
       " Change failed - [item location required]",
       1,
       2},
      {"too big for its box",
       true,
       [this] {
         LimitBoxB();
         CurrentItem.BoxName.New = "Box B";
         Cube(2);
       },
       false,
       {},
       " Add failed - [item size exceeds box limit]",
       5,
       2},
      {"a change too big for its box keeps the focus",
       false,
       [this] {
         LimitBoxB();
         CurrentItem.BoxName.New = "Box B";
         Cube(2);
       },
       false,
       {},
       " Change failed - [item size exceeds box limit]",
       5,
       2,
       false},
      {"a value of 999,999.99",
       true,
       [this] { SetRow(items::CurrentValue, 999999.99); },
       true,
       {},
       "",
       0,
       0},
      {"one cent more",
       true,
       [this] { SetRow(items::CurrentValue, 1000000.00); },
       false,
       {"Current value for item exceeds maximum. Item cannot be added.", ""},
       " Item value exceeds maximum - add not allowed.",
       0,
       0},
      {"a book at its total: nothing of value",
       true,
       [this] { BookTotal(999999999.99); },
       true,
       {},
       "",
       0,
       0},
      {"a book at its total: a cent",
       true,
       [this] {
         // 999,999,999.99 is the highest total that passes: the cent entered here would bring it
         // to 1,000,000,000.00.
         BookTotal(999999999.99);
         SetRow(items::CurrentValue, 0.01);
       },
       false,
       {"Total book value will exceed maximum. Item cannot be added.", ""},
       " Total book value at maximum - add not allowed.",
       0,
       0},
      // The book's total holds the lamp's 100.00 already: keeping its value
      // keeps the total, and only a higher value passes the limit.
      {"a change that keeps a full book's total",
       false,
       [this] { BookTotal(999999999.99); },
       true,
       {},
       "",
       0,
       0},
      {"a change that raises a full book's total",
       false,
       [this] {
         // Only the difference goes on the total: 100.01 less the old 100.00 is 0.01, enough to
         // pass the limit.
         BookTotal(999999999.99);
         SetRow(items::CurrentValue, 100.01);
       },
       false,
       {"Total book value will exceed maximum. Item cannot be added.", ""},
       " Total book value at maximum - add not allowed.",
       0,
       0},
      // Four items and the control row.
      {"the item maximum",
       true,
       [] { Settings.MaxItemRecords = 4; },
       false,
       {"Number of items at maximum. No more items can be added.", "Total Items = 5"},
       " Item maximum has been reached - add not allowed.",
       0,
       0},
      {"one below the item maximum", true, [] { Settings.MaxItemRecords = 5; }, true, {}, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.adding)
      New("Vase");
    else
      Edit("Lamp");
    // Cleared so that a field number from an earlier refusal, such as the 1 of a missing location,
    // is not taken for this case's result.
    CurrentItem.ItemErrorField = 0;
    c.enter();
    TItemCheck check;
    {
      ui::testing::ModalScript script;
      // Cases without a box, such as the box limit refusals, report in the message line alone. The
      // condition also keeps box[0] and box[1] from being read on an empty vector.
      if (!c.box.empty()) apptest::ExpectMsgBox(script, c.box[0], c.box[1], msganswer::Ok);
      // Notes has no validator, as the next test shows, so an addition reaches the checks of the
      // table without being stopped by its page first.
      check = c.adding ? CheckAddItem(TEditorPage::Notes) : CheckChangeItem();
    }
    ui::testing::Reset();
    EXPECT_EQ(check.Passed, c.passes);
    EXPECT_EQ(CurrentItem.ItemMessage, c.line);
    EXPECT_EQ(CurrentItem.ItemErrorField, c.field);
    EXPECT_EQ(PageNumber(check.Page), c.page);
    EXPECT_EQ(check.Focus, c.focus);
    // The next case starts from the inventory and the program's options.
    Settings.Reset();
    // The same step as in SetUp: after a reset the limits have to be put in again before the next
    // case checks a value.
    SetValueLimits();
    // The rows are replaced while the data module is closed, so no open table or unfinished edit
    // stands over them. Without this a posted change, such as the Kitchen's full total, would
    // carry into the cases that follow.
    CloseDataModule();
    verifier::test::WriteRows(data_, StartRows());
    OpenDataModule();
  }
}

// The page handed in decides which validator runs: with the name emptied, Item refuses the
// addition, while Notes passes although the same name is still empty.
TEST_F(ItemChecksTest, TheShownPageIsValidatedFirstAndThePageWithoutAValidatorPasses) {
  New("Vase");
  CurrentItem.ItemName.New = "";
  {
    ui::testing::ModalScript script;
    apptest::ExpectMsgBox(script, " Please enter the item name.", "", msganswer::Ok);
    EXPECT_FALSE(CheckAddItem(TEditorPage::Item).Passed);
  }
  EXPECT_EQ(CurrentItem.ItemMessage, " Please enter the item name.");
  EXPECT_TRUE(ValidateEditorPage(TEditorPage::Notes));
}

}  // namespace
}  // namespace app::test
