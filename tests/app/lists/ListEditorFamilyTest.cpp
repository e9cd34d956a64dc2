// Covers: app/lists/ListEditor, app/lists/Category, app/lists/Entity, app/lists/Policy,
//   app/lists/Warranty, app/lists/Room, app/lists/Box, app/lists/Claim
// What every list editor does alike, one body over a table of editors:
// stepping and jumping in name order stop at both ends with the member's
// lines and keep the entry shown, a key without a use beeps, and the entry
// shown last is what the caller reads back; made on another cursor than
// Lists, an editor works on that one. A category added through Lists30 is
// written as through Lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/lists/ListEditor.h"
#include "app/lists/ListEditors.h"
#include "app/main/BooksetSettings.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

// One row per list editor, with the lines its Part gives it.
struct Editor {
  TListType letter;
  const char* first;  // in name order
  const char* last;
  const char* noun;
  // The line of the first entry when shown (a locked entry says so).
  const char* firstShownLine;
  // Next on the last entry, Last with the last shown, First with the
  // first shown, Prev on the first.
  const char* lastStep;
  const char* lastShown;
  const char* firstShown;
  const char* firstStep;
  int32_t parent = 0;  // rooms: their place
  // F5 beeps whatever BeepOnMessages says (the box's only with it on,
  // which this fixture has off).
  int f5Beeps = 1;
};
const Editor kEditors[] = {
    {TListType::Category, "*unassigned", "Tools", "category", " This category cannot be changed.",
     " Last category is displayed", "Last category already displayed.",
     "First category already displayed.", " This category cannot be changed."},
    {TListType::Entity, "Bob", "Caf\xE9", "entity", "", " Last entity is displayed",
     "Last entity already displayed.", "First entity already displayed.",
     " First entity is displayed"},
    {TListType::Place, "House", "Shed", "place", "", " Last place is displayed",
     "Last place already displayed.", "First place already displayed.",
     " First place is displayed"},
    {TListType::Policy, "*not covered", "Home Policy", "policy",
     " This policy type cannot be changed.", " Last Policy is displayed",
     " Last policy already displayed.", " First policy already displayed.",
     " This policy type cannot be changed."},
    {TListType::Warranty, "Extended", "Service", "warranty", "", " Last Warranty is displayed",
     " Last warranty already displayed.", " First warranty already displayed.",
     " First warranty is displayed"},
    // The rooms of the house only (the shed's loft is no step).
    {TListType::Room, "Attic", "Cellar", "room", "", " Last room is displayed",
     " Last room already displayed.", " First room already displayed.", " First room is displayed",
     1},
    {TListType::Box, "Box A", "Box B", "box", "", " Last box is displayed",
     "Last box already displayed.", "First box already displayed.", " First box is displayed", 0,
     0},
    {TListType::Claim, "Fire", "Flood", "claim", "", " Last Claim is displayed",
     " Last claim already displayed.", " First claim already displayed.",
     " First Claim is displayed"},
};

void PrintTo(const Editor& e, std::ostream* os) {
  *os << e.noun;
}

class ListEditorFamilyTest : public RollUpTest, public ::testing::WithParamInterface<Editor> {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // Lamps (2) is the last category given; the house has an attic too.
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextCategory, 3},
                            {schema::system::WarrantyCount, 2},
                            {schema::system::NextWarranty, 3},
                            {schema::system::RoomCount, 3},
                            {schema::system::NextRoom, 4}});
    rows.push_back(verifier::test::Entry(0, "W", 0, 2, "Service", {}));
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "P"}, {schema::lists::Entry, 1}},
        {{schema::lists::RoomCount, 2}});
    rows.push_back(verifier::test::Entry(0, "R", 1, 3, "Attic", {{schema::lists::RoomPlace, 1}}));
    return rows;
  }
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.EnterMovesFocus = false;
    BeepOnMessages = false;
  }
};

TEST_P(ListEditorFamilyTest, StepsAndJumpsStopAtBothEndsWithTheirLines) {
  const Editor& e = GetParam();
  std::vector<std::string> seen;
  int beeps = 0;
  ModalScript script;
  script.Form<TListEditor>([&](TListEditor& f) {
    auto note = [&] { seen.push_back(f.edtName->Text() + "|" + f.txtMessage->Text()); };
    Click(f.cmdNext);
    note();
    Keys(&f).Press(ui::VK_END, ui::TShiftState{ui::ssCtrl});
    note();
    Keys(&f).Press(ui::VK_HOME, ui::TShiftState{ui::ssCtrl});
    note();
    Keys(&f).Press(ui::VK_PRIOR, ui::TShiftState{ui::ssCtrl});
    note();
    Keys(&f).Press(ui::VK_PRIOR);
    note();
    const int before = ui::testing::Beeps();
    Keys(&f).Press(ui::VK_F5);
    beeps = ui::testing::Beeps() - before;
    Click(f.cmdOkay);
    return ui::mrNone;
  });
  const std::string shown = RunListEditor(e.letter, TListEditorMode::View, e.last, e.parent);
  const std::string first = e.first, last = e.last;
  EXPECT_EQ(seen, (std::vector<std::string>{
                      last + "|" + e.lastStep,
                      last + "|" + e.lastShown,
                      first + "|" + e.firstShownLine,
                      first + "|" + e.firstShown,
                      first + "|" + e.firstStep,
                  }));
  EXPECT_EQ(beeps, e.f5Beeps);
  EXPECT_EQ(shown, first);
}

// Made on another cursor, an editor stands on its entries with that one,
// and Lists stays where the caller left it.
TEST_P(ListEditorFamilyTest, AnEditorOnAnotherCursorStepsOnItAndLeavesListsAlone) {
  const Editor& e = GetParam();
  zdb::TZDBTable& lists = At(dm().Lists, {0, 0, "X", 0, 1});
  std::vector<std::string> seen;
  ModalScript script;
  script.Form<TListEditor>([&](TListEditor& f) {
    auto note = [&] {
      seen.push_back(f.edtName->Text() + "|" + f.Cursor().FieldByName("SR0050")->AsString());
    };
    note();
    Click(f.cmdPrev);
    note();
    f.Close();
    return ui::mrNone;
  });
  std::unique_ptr<TListEditor> editor = NewListEditor(e.letter);
  ASSERT_NE(editor, nullptr);
  editor->UseCursor(*dm().Lists30);
  editor->EditorMode = TListEditorMode::Edit;
  editor->ListParent = e.parent;
  editor->edtName->SetText(e.last);
  editor->ShowModal();
  script.Verify();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::string(e.last) + "|" + e.last);
  EXPECT_NE(seen[1], seen[0]) << "a step moves the editor's cursor";
  EXPECT_EQ(&editor->Cursor(), dm().Lists30);
  EXPECT_EQ(lists.IndexName(), "idxPrimaryKey");
  EXPECT_EQ(lists.FieldByName("SR0050")->AsString(), "Box A") << "Lists did not move";
}

TEST_F(ListEditorFamilyTest, ACategoryAddedThroughAnotherCursorIsWrittenAsThroughLists) {
  Settings.MaxListEntries = 32000;
  Settings.ConfirmAdditions = false;
  zdb::TZDBTable& lists = At(dm().Lists, {0, 0, "X", 0, 1});
  ModalScript script;
  script.Form<TListEditor>([&](TListEditor& f) {
    EXPECT_EQ(dm().Lists30->State(), db::dsInsert) << "the new entry's buffer";
    f.edtName->SetText("Garden");
    Click(f.cmdAdd);
    EXPECT_EQ(f.txtMessage->Text(), " Garden added successfully.");
    f.Close();
    return ui::mrNone;
  });
  std::unique_ptr<TListEditor> editor = NewListEditor(TListType::Category);
  editor->UseCursor(*dm().Lists30);
  editor->EditorMode = TListEditorMode::Add;
  editor->ShowModal();
  script.Verify();
  editor.reset();
  EXPECT_EQ(dm().Lists30->State(), db::dsBrowse) << "closing cancels the editor's buffer";
  EXPECT_EQ(lists.State(), db::dsBrowse);
  EXPECT_EQ(lists.FieldByName("SR0050")->AsString(), "Box A") << "Lists did not move";
  TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
  EXPECT_TRUE(dm().Lists20->LocateKey({0, 0, "C", 0, "GARDEN"}));
  ExpectVerified("added through Lists30");
}

INSTANTIATE_TEST_SUITE_P(Editors, ListEditorFamilyTest, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<Editor>& info) {
                           return std::string(info.param.noun);
                         });

}  // namespace
}  // namespace app::test
