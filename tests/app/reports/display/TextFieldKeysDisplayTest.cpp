// Covers: app/items/EditItem, app/items/PictureWindow
// A focused text field takes its standard editing keys before the main
// menu's shortcuts (Ctrl+A is About, Ctrl+C Categories, Ctrl+X Boxes,
// Ctrl+Z Zones): in an edit, a memo and a combo box's edit each sequence
// below does its editing and opens nothing. Outside a text field the shortcuts act as before:
// Ctrl+A on the item editor's OK button shows About.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/reports/display/EveryWindow.h"

namespace apptest {
namespace {

struct TextField {
  const char* name;
  const char* window;  // its line of EveryWindow()
  std::function<ui::TWinControl*(ui::TForm*)> field;
};

void PrintTo(const TextField& f, std::ostream* os) {
  *os << f.name;
}

app::TEditItem* AsEditor(ui::TForm* form) {
  return dynamic_cast<app::TEditItem*>(form);
}

const std::vector<TextField> kFields = {
    {"edit", "item_editor_page1", [](ui::TForm* f) { return AsEditor(f)->edtField1; }},
    {"memo", "item_editor_page4", [](ui::TForm* f) { return AsEditor(f)->DBMemo1; }},
    {"combo_box", "entry_search",
     [](ui::TForm* f) { return dynamic_cast<app::TFindDialog*>(f)->cbxFind; }},
};

class TextFieldKeysDisplayTest : public EveryWindowTest,
                                 public ::testing::WithParamInterface<TextField> {};

TEST_P(TextFieldKeysDisplayTest, TheFieldTakesItsEditingKeysBeforeTheMenusShortcuts) {
  const TextField& f = GetParam();
  // The field holds t, put in from code; the clipboard nothing.
  const std::string t = "Lamp", tt = t + t, tttt = tt + tt;
  struct Step {
    std::vector<const char*> keys;
    std::string text;  // the field's text after them
  };
  // Each step's text shows that each of its keys acted: a copy that did
  // not act leaves the paste after it another text.
  const Step steps[] = {
      {{"ctrl+a", "ctrl+c", "ctrl+v", "ctrl+v"}, tt},
      {{"ctrl+a", "ctrl+x"}, ""},
      {{"ctrl+z"}, tt},
      {{"ctrl+a", "shift+Delete"}, ""},
      {{"shift+Insert", "shift+Insert"}, tttt},
      {{"ctrl+a", "ctrl+Insert", "ctrl+a", "shift+Insert"}, tttt},
      {{"Home", "shift+End", "shift+Delete"}, ""},
      {{"shift+Insert", "Home", "End", "shift+Home", "shift+Delete"}, ""},
  };
  ASSERT_TRUE(Started());
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(MainUp(user));
    ui::TForm* window = nullptr;
    for (const TWindowKind& kind : EveryWindow())
      if (kind.name == std::string(f.window)) window = kind.open(user, *this);
    ASSERT_NE(window, nullptr) << user.DescribeKeyboard();
    ui::TWinControl* field = f.field(window);
    std::string before;
    ASSERT_TRUE(user.Gui([&] {
      before = field->Text();
      field->SetText(t);
      field->SetFocus();
    }));
    ASSERT_TRUE(user.WaitUntil([&] { return window->ActiveControl() == field; }));
    ASSERT_TRUE(ui::display::GetsKeyboard(user, window)) << user.DescribeKeyboard();
    const int children = *user.GuiValue<int>([&] { return Main()->MDIChildCount(); });
    // Nothing opens: no child window, no modal one but the field's own.
    const std::string modal = *user.GuiValue<std::string>(ui::display::ModalCaption);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.keys.front());
      for (const char* key : step.keys) user.Key(key);
      EXPECT_TRUE(user.WaitUntil([&] { return field->Text() == step.text; }))
          << "shows \"" << user.GuiValue<std::string>([&] { return field->Text(); }).value_or("?")
          << "\"";
      EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalCaption).value_or("?"), modal);
      EXPECT_EQ(user.GuiValue<int>([&] { return Main()->MDIChildCount(); }), children);
    }
    ASSERT_TRUE(user.Gui([&] { field->SetText(before); }));
    if (app::TEditItem* editor = AsEditor(window)) {
      ASSERT_TRUE(user.Gui([&] { editor->cmdOkay->SetFocus(); }));
      user.Key("ctrl+a");
      EXPECT_TRUE(ui::display::WaitForModal(user, "About Tallyo"));
    }
    ui::display::CloseModals(user);
  });
}

INSTANTIATE_TEST_SUITE_P(Fields, TextFieldKeysDisplayTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace apptest
