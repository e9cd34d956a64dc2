// Which property set from code fires which event, and what a user's action
// fires instead: the forms' guards rely on exactly these.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"

using namespace ui;

namespace {

// A table of small cases and three direct tests check which events fire and what state is left.
// Each table case puts controls on a fresh form, wires handlers to a Log and hands back an action;
// the parameterized test empties the log, runs the action and compares all the lines, so a
// missing, extra or misplaced event fails. Some actions also log a control's state, which checks
// it in order with the events. The direct tests cover how a combo's selection follows its items,
// how memo text and lines agree, and when a memo scrolls.
struct Log {
  std::vector<std::string> lines;
  void operator()(const std::string& s) { lines.push_back(s); }
};

// The work is split in two so that events fired while the controls are set up can be told from
// those of the action. The action holds plain pointers to the controls, so it may run only while
// the form lives.
struct SetterCase {
  const char* name;
  // Builds the controls on the form, wires their events to the log, and
  // returns the action to watch.
  std::function<std::function<void()>(TForm*, Log&)> build;
  // The whole log in order; an empty list means that the action must fire nothing.
  std::vector<std::string> expected;
};

// A case prints as its name, never as its bytes (which hold addresses and
// would change the listed test names from build to build).
void PrintTo(const SetterCase& c, std::ostream* os) {
  *os << c.name;
}

// Both events are wired, so a case that expects only "change" also shows that no click was fired.
TEdit* NewEdit(TForm* f, Log& log) {
  auto* e = new TEdit(f);
  e->SetParent(f);
  e->OnChange = [&log](TObject*) { log("change"); };
  e->OnClick = [&log](TObject*) { log("click"); };
  return e;
}

// The handlers are attached after the style and items are set. The items have indexes 0 to 2,
// which the cases below count on.
TComboBox* NewCombo(TForm* f, Log& log, TComboBoxStyle style) {
  auto* c = new TComboBox(f);
  c->SetParent(f);
  c->SetStyle(style);
  c->Items()->SetText("Apple\r\nBanana\r\nCherry");
  c->OnChange = [&log](TObject*) { log("change"); };
  c->OnClick = [&log](TObject*) { log("click"); };
  return c;
}

const SetterCase kSetterCases[] = {
    {"edit text",
     [](TForm* f, Log& log) {
       auto* e = NewEdit(f, log);
       return [e] { e->SetText("abc"); };
     },
     {"change"}},
    {"edit same text",
     [](TForm* f, Log& log) {
       auto* e = NewEdit(f, log);
       e->SetText("abc");
       log.lines.clear();
       // The text is already "abc", so setting it again is no change.
       return [e] { e->SetText("abc"); };
     },
     {}},
    {"edit cleared",
     [](TForm* f, Log& log) {
       auto* e = NewEdit(f, log);
       e->SetText("abc");
       log.lines.clear();
       return [e] { e->Clear(); };
     },
     {"change"}},
    {"memo text",
     [](TForm* f, Log& log) {
       auto* m = new TMemo(f);
       m->SetParent(f);
       m->OnChange = [&log](TObject*) { log("change"); };
       return [m] { m->SetText("one\r\ntwo"); };
     },
     {"change"}},
    {"memo lines added",
     [](TForm* f, Log& log) {
       auto* m = new TMemo(f);
       m->SetParent(f);
       m->OnChange = [&log](TObject*) { log("change"); };
       return [m] {
         // Each added line is a change of its own; the two are not merged.
         m->Lines()->Add("one");
         m->Lines()->Add("two");
       };
     },
     {"change", "change"}},
    {"check box checked",
     [](TForm* f, Log& log) {
       auto* c = new TCheckBox(f);
       c->SetParent(f);
       // The handler reads Checked, which shows that the new state is in place before the event
       // fires.
       c->OnClick = [&log, c](TObject*) { log(c->Checked() ? "click on" : "click off"); };
       return [c] {
         c->SetChecked(true);
         // Repeating the same state fires nothing, so three calls give two lines.
         c->SetChecked(true);
         c->SetChecked(false);
       };
     },
     {"click on", "click off"}},
    {"radio button checked",
     [](TForm* f, Log& log) {
       auto* a = new TRadioButton(f);
       a->SetParent(f);
       auto* b = new TRadioButton(f);
       b->SetParent(f);
       // Checked before the handlers exist, so that a starts on without an event.
       a->SetChecked(true);
       a->OnClick = [&log](TObject*) { log("a"); };
       b->OnClick = [&log](TObject*) { log("b"); };
       return [a, b, &log] {
         b->SetChecked(true);  // unchecks a without its event
         log(a->Checked() ? "a on" : "a off");
         b->SetChecked(false);  // unchecking fires nothing
       };
     },
     {"b", "a off"}},
    {"radio buttons of another parent stay",
     [](TForm* f, Log& log) {
       auto* a = new TRadioButton(f);
       a->SetParent(f);
       auto* box = new TGroupBox(f);
       box->SetParent(f);
       auto* b = new TRadioButton(f);
       // Both buttons have the form as owner but different parents; the parent alone decides which
       // buttons exclude each other.
       b->SetParent(box);
       a->SetChecked(true);
       return [a, b, &log] {
         b->SetChecked(true);
         log(a->Checked() ? "a on" : "a off");
       };
     },
     {"a on"}},
    {"combo item index",
     [](TForm* f, Log& log) {
       auto* c = NewCombo(f, log, csDropDownList);
       return [c, &log] {
         // Neither event fires from code, yet the text follows the index: "Banana" is the only
         // line.
         c->SetItemIndex(1);
         log(c->Text());
       };
     },
     {"Banana"}},
    {"combo text",
     [](TForm* f, Log& log) {
       auto* c = NewCombo(f, log, csDropDown);
       return [c, &log] {
         // The match ignores case, so "cherry" selects "Cherry" at index 2.
         c->SetText("cherry");
         log(std::to_string(c->ItemIndex()));
       };
     },
     {"2"}},
    {"drop-down list text not in the list",
     [](TForm* f, Log& log) {
       auto* c = NewCombo(f, log, csDropDownList);
       c->SetItemIndex(0);
       return [c, &log] {
         // A drop-down list can show only its own items: an unknown text clears the selection of
         // item 0 and leaves index -1 and no text.
         c->SetText("Durian");
         log(std::to_string(c->ItemIndex()) + " '" + c->Text() + "'");
       };
     },
     {"-1 ''"}},
    {"list box item index",
     [](TForm* f, Log& log) {
       auto* l = new TListBox(f);
       l->SetParent(f);
       l->Items()->SetText("a\r\nb");
       l->OnClick = [&log](TObject*) { log("click"); };
       return [l] { l->SetItemIndex(1); };
     },
     {}},
    {"user's choice in a combo",
     [](TForm* f, Log& log) {
       auto* c = NewCombo(f, log, csDropDownList);
       // Unlike SetItemIndex above, the user's choice fires both events, the click before the
       // change.
       return [c] { ui::testing::Choose(c, 2); };
     },
     {"click", "change"}},
    {"user's click on a check box",
     [](TForm* f, Log& log) {
       auto* c = new TCheckBox(f);
       c->SetParent(f);
       c->OnClick = [&log, c](TObject*) { log(c->Checked() ? "click on" : "click off"); };
       return [c] { ui::testing::Click(c); };
     },
     {"click on"}},
};

class SetterEvents : public ::testing::TestWithParam<SetterCase> {};

TEST_P(SetterEvents, FireExactlyTheirEvents) {
  const SetterCase& c = GetParam();
  auto form = std::make_unique<TForm>(nullptr);
  Log log;
  auto action = c.build(form.get(), log);
  // Building a case may already have logged events; only those of the action are to be compared.
  log.lines.clear();
  action();
  EXPECT_EQ(log.lines, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SetterEvents, ::testing::ValuesIn(kSetterCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "edit
                           // text" becomes "edit_text". Two cases must not end up with the same
                           // name. The cast is needed because isalnum is undefined for negative
                           // char values.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Deleting items moves the item index as the list does, and a combo's text
// follows its item.
TEST(ItemLists, DeletingAndInsertingKeepTheSelectionOnItsItem) {
  TForm form(nullptr);
  auto* c = new TComboBox(&form);
  c->SetParent(&form);
  c->SetStyle(csDropDownList);
  c->Items()->SetText("a\r\nb\r\nc");
  c->SetItemIndex(2);
  // The selected "c" moves from index 2 to 1; the insert at the front then moves it back to 2.
  c->Items()->Delete(0);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "c");
  c->Items()->Insert(0, "z");
  EXPECT_EQ(c->ItemIndex(), 2);
  // This deletes the selected item itself, so no neighbour takes over the selection.
  c->Items()->Delete(2);
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), "");
  // Two items are left. Selecting past the end gives -1 without an exception, while deleting past
  // the end throws.
  c->SetItemIndex(7);
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_THROW(c->Items()->Delete(5), rtl::EListError);
}

TEST(MemoLines, TextAndLinesAgree) {
  TForm form(nullptr);
  auto* m = new TMemo(&form);
  m->SetParent(&form);
  m->SetText("one\r\ntwo\r\n");
  ASSERT_EQ(m->Lines()->Count(), 2);  // a final line break makes no empty line
  EXPECT_EQ(m->Lines()->Strings(1), "two");
  m->Lines()->Delete(0);
  // Each remaining line is written with its line break, the last one included.
  EXPECT_EQ(m->Text(), "two\r\n");
  m->Lines()->Clear();
  EXPECT_EQ(m->Text(), "");
}

// A log written line by line shows its latest line; a text set anew, or
// lines changed elsewhere than at the end, leave the view where it starts.
TEST(MemoLines, AppendedLinesScrollIntoView) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* m = new TMemo(&form);
  m->SetParent(&form);
  m->SetBounds(0, 0, 200, 100);
  m->SetScrollBars(ssVertical);
  form.Show();
  EXPECT_EQ(m->FirstVisibleLine(), 0);
  for (int i = 0; i < 40; ++i) m->Lines()->Add("line " + std::to_string(i));
  const int shown = m->FirstVisibleLine();
  // The range leaves room for the font's height: the view has followed the end of the 40 lines,
  // and some lines are still visible above it.
  EXPECT_GT(shown, 30);
  EXPECT_LT(shown, 40);
  m->Lines()->AddStrings(std::vector<std::string>{"a", "b", "c"});
  // Three lines more at the end move the view by exactly three.
  EXPECT_EQ(m->FirstVisibleLine(), shown + 3);
  m->SetText("one\r\ntwo\r\n");
  EXPECT_EQ(m->FirstVisibleLine(), 0);
  // Scrolls the view away from the top again; otherwise the insert below would have nothing to
  // show.
  for (int i = 0; i < 40; ++i) m->Lines()->Add("line");
  m->Lines()->Insert(0, "first");
  EXPECT_EQ(m->FirstVisibleLine(), 0);
}

}  // namespace
