// Covers: app/lists/ListEditor, app/lists/Category, app/lists/Entity
// What every list editor does alike, one body over a table of editors:
// stepping and jumping in name order stop at both ends with the member's
// lines and keep the entry shown, a key without a use beeps, and the entry
// shown last is what the caller reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/ListEditor.h"
#include "app/lists/ListEditors.h"
#include "app/main/BooksetSettings.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

struct Editor {
  TListType letter;
  const char* first;  // in name order
  const char* last;
  const char* noun;
  // The line of the first entry when shown (a locked entry says so).
  const char* firstShownLine;
};

class ListEditorFamilyTest : public RollUpTest {
 protected:
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.EnterMovesFocus = false;
  }
};

TEST_F(ListEditorFamilyTest, StepsAndJumpsStopAtBothEndsWithTheirLines) {
  const Editor editors[] = {
      {TListType::Category, "*unassigned", "Tools", "category",
       " This category cannot be changed."},
      {TListType::Entity, "Bob", "Caf\xE9", "entity", ""},
      {TListType::Place, "House", "Shed", "place", ""},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.noun);
    const std::string noun = e.noun;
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
    const std::string shown = RunListEditor(e.letter, 'V', e.last);
    const std::string first = e.first, last = e.last;
    const std::string firstLine =
        *e.firstShownLine ? e.firstShownLine : " First " + noun + " is displayed";
    EXPECT_EQ(seen, (std::vector<std::string>{
                        last + "| Last " + noun + " is displayed",
                        last + "|Last " + noun + " already displayed.",
                        first + "|" + e.firstShownLine,
                        first + "|First " + noun + " already displayed.",
                        first + "|" + firstLine,
                    }));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(shown, first);
  }
}

}  // namespace
}  // namespace app::test
