// Covers: app/lists/EntrySize, app/lists/SizedEditor
// The size of rooms and boxes: the usage label as a table (four characters,
// the percentage rounded up, no figure without a whole size or a usage
// amount); and the size checks of the two editors as one table, the room's
// and the box's rules side by side: inches of 12 or more (the room tells
// the first, the box every one and keeps the focus on the last), a partial
// size with the dimension it names, a size the option requires, and the
// entered sizes that pass; nothing is written by a refused addition.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/lists/Box.h"
#include "app/lists/EntrySize.h"
#include "app/lists/ListEditors.h"
#include "app/lists/Room.h"
#include "app/main/BooksetSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/lists/BoxFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

TEST(UsageTextTest, TheUsageIsAFourCharacterPercentageRoundedUp) {
  struct Case {
    TEntrySize size;
    int32_t usage;
    const char* text;
  };
  const TEntrySize room = {8, 0, 10, 0, 12, 0};  // 96 x 120 x 144 inches
  const TEntrySize foot = {1, 0, 1, 0, 1, 0};    // 1,728 cubic inches
  // The label is padded on the left to four characters and stops at 100%. Of 1,728 cubic inches,
  // 864 is exactly 50%, 865 is 50.06% and becomes 51%, 172 is 9.95% and becomes 10%, and 2,000 is
  // held at 100%. A height of 6 inches is whole: 6 x 24 x 36 is 5,184, and 10 of that rounds up to
  // 1%. In the last row each side is about 24,000,000,000 inches, so neither a side fits in 32
  // bits nor the volume in 64, and the label must still be 1%.
  const Case cases[] = {
      {room, 0, "  0%"},
      // 100 / 1,658,880, rounded up.
      {room, 1, "  1%"},
      {foot, 864, " 50%"},
      {foot, 865, " 51%"},
      {foot, 172, " 10%"},
      {foot, 155, "  9%"},
      {foot, 1728, "100%"},
      {foot, 2000, "100%"},
      // Without a whole size there is no figure.
      {{0, 6, 2, 0, 0, 0}, 10, "  0%"},
      {{0, 0, 2, 0, 3, 0}, 10, "  0%"},
      {{0, 6, 2, 0, 3, 0}, 10, "  1%"},
      // A stored size beyond any usage amount.
      {{2000000000, 11, 2000000000, 11, 2000000000, 11}, 1, "  1%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" for ") + std::to_string(c.usage));
    EXPECT_EQ(ComputeUsageText(c.size, c.usage), c.text);
  }
}

// A dimension counts as zero only when both its feet and its inches are zero, so a height of 0
// feet 6 inches is entered. A size is partial when some dimensions are zero and others are not;
// with all three zero it is empty, which is not partial.
TEST(UsageTextTest, ASizeIsEnteredEmptyOrPartial) {
  EXPECT_FALSE(SizeIsPartial({}));
  EXPECT_FALSE(SizeIsPartial({0, 6, 2, 0, 3, 0}));
  EXPECT_TRUE(SizeIsPartial({5, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(SizeIsPartial({0, 1, 0, 1, 0, 0}));
  // The dimensions are looked at in the order height, length, width, and a size with none of them
  // zero gives no dimension at all.
  EXPECT_EQ(FirstZeroDimension({5, 0, 0, 0, 1, 0}), TDimension::Length);
  EXPECT_EQ(FirstZeroDimension({0, 6, 2, 0, 3, 0}), std::nullopt);
  // The limit lies between 11 and 12: the length's 11 inches pass, while the height's 12 and the
  // width's 13 are returned in dimension order.
  EXPECT_EQ(InchesOfTwelveOrMore({0, 12, 0, 11, 0, 13}),
            (std::vector<TDimension>{TDimension::Height, TDimension::Width}));
}

using SizeChecksTest = SizedEditorTest;

TEST_F(SizeChecksTest, TheRoomsAndTheBoxsSizeChecks) {
  struct Case {
    const char* what;
    TListType letter;
    bool required;
    TEntrySize size;
    std::vector<std::string> boxes;  // in order
    std::string line;
    int focused;  // the size edit focused: 0 to 5 feet and inches by dimension, -1 none
  };
  // Sizes are written as feet and inches of height, length and width, and the focus number is
  // twice the dimension, plus one for inches. In the first row the 12 is in the length's inches,
  // dimension 1, so the focus is 2 x 1 + 1 = 3. With 12 in both the height's and the width's
  // inches, the room stops at 1 and the box ends at 5. The row "room size required" also has a
  // partial size, and there the words of the required rule are the ones shown.
  const Case cases[] = {
      {"room inches 12",
       TListType::Room,
       false,
       {8, 0, 10, 12, 12, 0},
       {"Inches must be less than 12"},
       " Inches must be less than 12 - ADD FAILED.",
       3},
      {"room inches twice",
       TListType::Room,
       false,
       {8, 12, 10, 0, 12, 12},
       {"Inches must be less than 12"},
       " Inches must be less than 12 - ADD FAILED.",
       1},
      {"box inches twice",
       TListType::Box,
       false,
       {1, 12, 1, 0, 1, 12},
       {"Inches must be from 1 to 11", "Inches must be from 1 to 11"},
       " Inches must be less than 12.",
       5},
      {"room partial",
       TListType::Room,
       false,
       {5, 0, 0, 0, 0, 0},
       {},
       " Length cannot be zero when size is entered.",
       2},
      {"box partial",
       TListType::Box,
       false,
       {0, 6, 2, 0, 0, 0},
       {},
       " Width cannot be zero when size is entered.",
       4},
      {"box partial height",
       TListType::Box,
       false,
       {0, 0, 2, 0, 3, 0},
       {},
       " Height cannot be zero when size is entered.",
       0},
      {"room size required",
       TListType::Room,
       true,
       {8, 0, 0, 0, 0, 0},
       {"Add failed - *room size required."},
       " Add failed - room size required.",
       2},
      {"box size required",
       TListType::Box,
       true,
       {},
       {"Box size is required."},
       " Box size is required.",
       0},
      {"room entered",
       TListType::Room,
       true,
       {0, 6, 2, 0, 3, 0},
       {},
       " {name} added successfully.",
       -1},
      {"box empty", TListType::Box, false, {}, {}, "{NAME} added successfully.", -1},
      {"box entered",
       TListType::Box,
       true,
       {0, 6, 2, 0, 3, 0},
       {},
       "{NAME} added successfully.",
       -1},
  };
  // Added entries stay in the tables while the loop runs, so each row gets a name of its own and
  // cannot meet one left by an earlier row.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Tack " + std::to_string(++n);
    // Both settings are written for each row, so nothing carries over from the row before.
    Settings.RequireRoomSize = Settings.RequireBoxSize = c.required;
    // The counter of the next number, for rooms or for boxes. It is read before the editor runs,
    // to show later that a refused addition used up no number.
    const int32_t next = IntAt(dm().System, {0}, c.letter == TListType::Room ? "SC0890" : "SC0910");
    ModalScript script;
    std::string line;
    // A value that no row expects: if the handler below never ran, the check would fail instead of
    // passing as "no size edit focused".
    int focused = -2;
    // The handler is only registered here and runs while RunListEditor shows the form. It fills
    // the locals by reference, because the form's texts and focus have to be read while it is
    // open.
    script.Form<TSizedListEditor>([&](TSizedListEditor& f) {
      f.edtName->SetText(name);
      for (TDimension d : kDimensions) {
        // The dimension's value serves as the index of its edits: height 0, length 1, width 2.
        const size_t i = static_cast<size_t>(d);
        f.edtFeet[i]->SetText(std::to_string(c.size.Feet(d)));
        f.edtInches[i]->SetText(std::to_string(c.size.Inches(d)));
      }
      // The answers to the warning boxes must be in the script before the click, since the boxes
      // come up while the click is still being handled.
      for (const std::string& box : c.boxes) ExpectWarning(script, box);
      Click(f.cmdAdd);
      line = f.txtMessage->Text();
      focused = -1;
      for (size_t i = 0; i < 3; ++i) {
        // The same numbering as in the table: feet edits give 0, 2 and 4, inches edits 1, 3 and 5.
        if (f.ActiveControl() == f.edtFeet[i]) focused = static_cast<int>(2 * i);
        if (f.ActiveControl() == f.edtInches[i]) focused = static_cast<int>(2 * i + 1);
      }
      f.Close();
      return ui::mrNone;
    });
    // A room is added under parent 4 and a box under 0; the lookup by name below needs the same
    // value as its fourth key part.
    RunListEditor(c.letter, TListEditorMode::Add, "", c.letter == TListType::Room ? 4 : 0);
    script.Verify();
    EXPECT_EQ(line, WithName(c.line, name));
    EXPECT_EQ(focused, c.focused);
    // Each refusal in the table leaves the focus on a size edit, so -1 also marks the rows whose
    // addition goes through.
    const bool added = c.focused < 0;
    EXPECT_EQ(IntAt(dm().System, {0}, c.letter == TListType::Room ? "SC0890" : "SC0910"),
              next + (added ? 1 : 0));
    if (added) {
      zdb::TZDBTable& lists = *dm().Lists20;
      TDataMod::OpenOnFirstUse(lists, "ByName");
      ASSERT_TRUE(lists.LocateKey(
          {0, 0, ToText(c.letter), c.letter == TListType::Room ? 4 : 0, schema::KeyName(name)}));
      EXPECT_EQ(lists.FieldByName("SR0160")->AsInteger(), c.size.HeightFeet);
      EXPECT_EQ(lists.FieldByName("SR0210")->AsInteger(), c.size.WidthInches);
    }
  }
}

// A change is refused in its own words: a required size missing, or a
// partial size (which only the box's check beeps for); the row keeps its
// size.
TEST_F(SizeChecksTest, AChangeOfSizeIsRefusedInTheChangesWords) {
  // The key finds the row directly in the table, while the name and the parent open the same entry
  // in the editor; the two have to agree.
  struct Case {
    const char* what;
    TListType letter;
    std::vector<rtl::Variant> key;
    const char* name;
    bool required;
    TEntrySize size;
    std::vector<std::string> boxes;
    std::string line;
    int beeps;  // besides the warning boxes'
  };
  const Case cases[] = {
      {"room required",
       TListType::Room,
       {0, 0, "R", 3, 4},
       "Hayloft",
       true,
       {},
       {"Change failed - *room size is required."},
       " Change failed - room size required.",
       1},
      {"room partial",
       TListType::Room,
       {0, 0, "R", 3, 4},
       "Hayloft",
       false,
       {0, 0, 3, 0, 0, 0},
       {},
       " Height cannot be zero when size is entered.",
       0},
      {"box partial",
       TListType::Box,
       {0, 0, "X", 0, 3},
       "Crate",
       false,
       {0, 0, 3, 0, 0, 0},
       {},
       " Height cannot be zero when size is entered.",
       1},
  };
  // The beep counts in the table rest on this switch, which is put back to false after the loop.
  BeepOnMessages = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings.RequireRoomSize = Settings.RequireBoxSize = c.required;
    // Every row starts again from a size of 2 by 2 by 2 feet, as Hayloft is used twice. No case
    // types a length of 2, so finding 2 afterwards shows that the typed size was not saved.
    zdb::TZDBTable& row = At(dm().Lists, c.key);
    row.Edit();
    for (const char* feet : {"SR0160", "SR0180", "SR0200"}) row.FieldByName(feet)->SetAsInteger(2);
    row.Post();
    ModalScript script;
    std::string line;
    int beeps = 0;
    script.Form<TSizedListEditor>([&](TSizedListEditor& f) {
      for (TDimension d : kDimensions) {
        const size_t i = static_cast<size_t>(d);
        f.edtFeet[i]->SetText(std::to_string(c.size.Feet(d)));
        f.edtInches[i]->SetText(std::to_string(c.size.Inches(d)));
      }
      for (const std::string& box : c.boxes) ExpectWarning(script, box);
      const int before = ui::testing::Beeps();
      Click(f.cmdChange);
      // Beeps() is a running total, so the count before the click is taken off, and then two for
      // each warning box. For "room required" three beeps in all, less two for its one box, leave
      // the 1 in the table.
      beeps = ui::testing::Beeps() - before - static_cast<int>(2 * c.boxes.size());
      line = f.txtMessage->Text();
      f.Close();
      return ui::mrNone;
    });
    RunListEditor(c.letter, TListEditorMode::Edit, c.name, c.letter == TListType::Room ? 3 : 0);
    script.Verify();
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(IntAt(dm().Lists, c.key, "SR0180"), 2) << "the row keeps its size";
  }
  BeepOnMessages = false;
}

// Full shows a full usage at once and the figure again when cleared; in a
// view a click on either box is put back.
TEST_F(SizeChecksTest, FullShowsAFullUsageAndAViewPutsAClickBack) {
  // The vector's type is written out because a tuple cannot deduce it from a bare braced list, and
  // both tuples must have the same type to stand in one list.
  for (const auto& [letter, key, name] :
       {std::tuple{TListType::Room, std::vector<rtl::Variant>{0, 0, "R", 3, 4}, "Hayloft"},
        std::tuple{TListType::Box, std::vector<rtl::Variant>{0, 0, "X", 0, 3}, "Crate"}}) {
    SCOPED_TRACE(name);
    zdb::TZDBTable& row = At(dm().Lists, key);
    // One foot each way is 1,728 cubic inches, so the usage of 864 set below gives the 50%
    // expected in the editor.
    row.Edit();
    for (const char* feet : {"SR0160", "SR0180", "SR0200"}) row.FieldByName(feet)->SetAsInteger(1);
    row.FieldByName("SR0220")->SetAsInteger(864);
    row.Post();
    std::vector<std::string> seen;
    ModalScript script;
    script.Form<TSizedListEditor>([&](TSizedListEditor& f) {
      // Joins the usage shown and the message, so " 50%|" also says that the click left no
      // message.
      auto note = [&] { seen.push_back(f.txtUsage->Caption() + "|" + f.txtMessage->Text()); };
      note();
      ui::testing::Click(f.ckbFull);
      note();
      ui::testing::Click(f.ckbFull);
      note();
      f.Close();
      return ui::mrNone;
    });
    // Handlers answer forms in the order they were added: the one above serves the Edit run and
    // this one the View run, so the two calls below must keep that order.
    script.Form<TSizedListEditor>([&](TSizedListEditor& f) {
      ui::testing::Click(f.ckbFull);
      seen.push_back(std::string(f.ckbFull->Checked() ? "full" : "not full") + "|" +
                     f.txtMessage->Text());
      // Cleared so that the second refusal has to write its own message and cannot pass on the
      // text left by the first.
      f.txtMessage->SetText("");
      // The state is noted first and compared after the click, so the check holds whether the
      // entry has a limit or not.
      const bool limit = f.ckbLimitOn->Checked();
      ui::testing::Click(f.ckbLimitOn);
      seen.push_back(std::string(f.ckbLimitOn->Checked() == limit ? "limit kept" : "limit moved") +
                     "|" + f.txtMessage->Text());
      f.Close();
      return ui::mrNone;
    });
    // The same parent as the fourth value of the key above: 3 for Hayloft, 0 for Crate.
    const int32_t parent = letter == TListType::Room ? 3 : 0;
    RunListEditor(letter, TListEditorMode::Edit, name, parent);
    RunListEditor(letter, TListEditorMode::View, name, parent);
    script.Verify();
    // Three notes from the Edit run, with the figure back at 50% once Full is cleared, then the
    // two refused clicks of the View run.
    EXPECT_EQ(seen, (std::vector<std::string>{" 50%|", "100%|", " 50%|",
                                              "not full| Changes not allowed in VIEW mode.",
                                              "limit kept| Changes not allowed in VIEW mode."}));
  }
}

}  // namespace
}  // namespace app::test
