// Key dispatch: menu shortcuts, dialog keys, key-down handlers, accelerators,
// key-press handlers and the control's own handling, in that order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"

using namespace ui;
using ui::testing::Keys;

namespace {

// A dialog: an edit, a memo, a list box, three buttons (OK default,
// Cancel cancel, "&New"), with every event logged.
class KeyDialog : public TForm {
 public:
  KeyDialog() : TForm(nullptr) {
    SetCaption("Keys");
    SetBounds(0, 0, 300, 200);
    edit = Add<TEdit>(8, 8);
    memo = Add<TMemo>(8, 36);
    list = Add<TListBox>(200, 8);
    // Four rows, so that a Down from index 0 has a row 1 to land on.
    list->Items()->SetText("a\r\nb\r\nc\r\nd");
    ok = Add<TButton>(8, 140, "OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = Add<TButton>(90, 140, "Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    create = Add<TButton>(172, 140, "&New");
    // The loop variable is captured by value, because the handlers run long after the loop has
    // ended. StripHotkey turns the caption "&New" into the log line "click New".
    for (TButton* b : {ok, cancel, create})
      b->OnClick = [this, b](TObject*) { log.push_back("click " + StripHotkey(b->Caption())); };
    // The handlers only log and leave the key as it is, so the controls' own handling still
    // follows. The buttons get none of these handlers: a key pressed on a button leaves a line
    // only if it clicks something.
    for (TWinControl* c : std::vector<TWinControl*>{edit, memo, list}) {
      c->OnKeyDown = [this, c](TObject*, uint16_t& key, TShiftState) {
        log.push_back(c->Name() + " down " + std::to_string(key));
      };
      c->OnKeyPress = [this, c](TObject*, char& key) {
        // The cast keeps a character above 127 from being logged as a negative number where char
        // is signed.
        log.push_back(c->Name() + " press " + std::to_string(static_cast<unsigned char>(key)));
      };
      c->OnEnter = [this, c](TObject*) { log.push_back("enter " + c->Name()); };
      c->OnExit = [this, c](TObject*) { log.push_back("exit " + c->Name()); };
    }
    // The handlers above call Name() when they run, so names given only now still show up as "edit
    // down 78". The buttons get no name, and their lines use the caption instead.
    edit->SetName("edit");
    memo->SetName("memo");
    list->SetName("list");
  }

  // Makes the dialog both arguments of Put and sets only the position, so each control keeps the
  // size it was created with. A null caption leaves the caption untouched, which the edit, memo
  // and list rely on.
  template <class T>
  T* Add(int left, int top, const char* caption = nullptr) {
    auto* c = Put<T>(this, this);
    c->SetLeft(left);
    c->SetTop(top);
    if (caption) c->SetCaption(caption);
    return c;
  }

  TEdit* edit;
  TMemo* memo;
  TListBox* list;
  TButton *ok, *cancel, *create;
  // Lines in the order the events fired. Focus changes are logged too, so a test clears the log
  // after setting the focus and before pressing the key it is about.
  std::vector<std::string> log;
};

class KeyDispatch : public ::testing::Test {
 protected:
  // Showing the form makes the focused control enter, which logs a line, so the log is emptied
  // before the test body starts.
  void SetUp() override {
    form = std::make_unique<KeyDialog>();
    form->Show();
    form->log.clear();
  }
  std::unique_ptr<KeyDialog> form;
};

TEST_F(KeyDispatch, EnterPressesTheDefaultButtonUnlessTheControlWantsReturn) {
  form->edit->SetFocus();
  form->log.clear();
  Keys(form.get()).Press(VK_RETURN);
  // No "edit down 13" comes before the click: the default button takes Enter before the edit's
  // key-down handler could see it.
  EXPECT_EQ(form->log, std::vector<std::string>{"click OK"});
  EXPECT_EQ(form->ModalResult(), mrOk);

  // The click on OK left mrOk behind. Without this reset the last check could not tell whether
  // Enter in the memo had pressed OK again.
  form->SetModalResult(mrNone);
  form->memo->SetFocus();
  form->log.clear();
  Keys(form.get()).Press(VK_RETURN);
  // 13 appears twice, once as the key code of Enter and once as the carriage return character it
  // produces.
  EXPECT_EQ(form->log, (std::vector<std::string>{"memo down 13", "memo press 13"}));
  EXPECT_EQ(form->memo->Text(), "\r\n") << "the memo took the line break";
  EXPECT_EQ(form->ModalResult(), mrNone);
}

// OK is still the default button here, but while another button has the focus Enter clicks that
// one, and OK logs nothing.
TEST_F(KeyDispatch, EnterPressesTheFocusedButtonRatherThanTheDefault) {
  form->create->SetFocus();
  form->log.clear();
  Keys(form.get()).Press(VK_RETURN);
  EXPECT_EQ(form->log, std::vector<std::string>{"click New"});
}

TEST_F(KeyDispatch, EscPressesTheCancelButtonBeforeAnyHandler) {
  // With key preview on, the form's handler would be the first to see an ordinary key. That "form
  // down" is missing from the log shows that Esc goes to the cancel button even before the
  // preview.
  form->SetKeyPreview(true);
  form->OnKeyDown = [this](TObject*, uint16_t&, TShiftState) { form->log.push_back("form down"); };
  form->edit->SetFocus();
  form->log.clear();
  Keys(form.get()).Press(VK_ESCAPE);
  EXPECT_EQ(form->log, std::vector<std::string>{"click Cancel"});
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

// A letter is a letter: on a button it clicks nothing, in an edit it is
// typed; with Alt it fires its accelerator from any control.
TEST_F(KeyDispatch, ALetterFiresAnAcceleratorOnlyWithAlt) {
  // Buttons log nothing but clicks, so an empty log after typing the letter means that no button
  // fired.
  form->ok->SetFocus();
  form->log.clear();
  Keys(form.get()).Type("n");
  EXPECT_EQ(form->log, std::vector<std::string>{}) << "no accelerator without Alt";
  EXPECT_EQ(form->ActiveControl(), form->ok);

  form->edit->SetFocus();
  form->log.clear();
  Keys(form.get()).Type("n");
  // Typing one letter gives two events: key-down carries the key code, 78 for the N key, and
  // key-press the character, 110 for a small n.
  EXPECT_EQ(form->log, (std::vector<std::string>{"edit down 78", "edit press 110"}));
  EXPECT_EQ(form->edit->Text(), "n");

  for (TWinControl* from : std::vector<TWinControl*>{form->edit, form->ok, form->list}) {
    SCOPED_TRACE(from->Name());
    from->SetFocus();
    form->log.clear();
    Keys(form.get()).Press('N', ssAlt);
    ASSERT_FALSE(form->log.empty());
    // Only the last line is compared, because the edit and the list log the key-down before the
    // accelerator fires, while from the OK button the click is the only line.
    EXPECT_EQ(form->log.back(), "click New") << "Alt and the letter fire the accelerator";
  }
  // Ctrl+Alt is the keyboard's third level (AltGr): it types a character.
  form->ok->SetFocus();
  form->log.clear();
  Keys(form.get()).Press('N', TShiftState{ssCtrl, ssAlt});
  EXPECT_EQ(form->log, std::vector<std::string>{}) << "AltGr and a letter fire no accelerator";
}

// Labels with one letter ("Adj&uster", "Amo&unt Received"): each press
// takes the focus to the next field that carries it after the focused one
// (in Tab order, round to the first), so none is out of the keyboard's
// reach; a single label keeps its one field.
TEST(Accelerators, LabelsSharingALetterTakeTheFocusInTurn) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 240);
  auto* box = Put<TGroupBox>(&form, &form);
  box->SetBounds(0, 0, 400, 150);
  // Builds one labelled field: label and edit share a parent, the form is passed as the second
  // argument of Put for both, and SetFocusControl ties the label's letter to the edit. The box and
  // the form itself can both be the parent, so the search for a letter has to cross containers.
  auto field = [&](TWinControl* parent, const char* caption, int top) {
    auto* label = Put<TLabel>(parent, &form);
    label->SetBounds(8, top, 60, 13);
    label->SetCaption(caption);
    auto* edit = Put<TEdit>(parent, &form);
    edit->SetBounds(100, top, 100, 21);
    label->SetFocusControl(edit);
    return edit;
  };
  TEdit* adjuster = field(box, "Adj&uster", 20);
  TEdit* single = field(box, "&Number", 50);
  TEdit* amount = field(box, "Amo&unt Received", 80);
  TEdit* outside = field(&form, "Yo&u", 160);
  form.Show();
  // Starting from the Number field, the next field carrying U is Amount, then the one outside the
  // box, then round to Adjuster, then Amount again. The Number field lies between Adjuster and
  // Amount but is skipped, as its letter is N.
  single->SetFocus();
  for (TEdit* next : {amount, outside, adjuster, amount}) {
    Keys(&form).Press('U', ssAlt);
    EXPECT_EQ(form.ActiveControl(), next);
  }
  Keys(&form).Type("7");
  EXPECT_EQ(amount->Text(), "7") << "what is typed after the accelerator lands there";
  // The second press comes while the field already has the focus. With no other field on that
  // letter, the focus stays where it is.
  for (int i = 0; i < 2; ++i) {
    Keys(&form).Press('N', ssAlt);
    EXPECT_EQ(form.ActiveControl(), single);
  }
  // From Amount the next field in turn would be the one outside the box. With that hidden, the
  // search goes on round to Adjuster.
  outside->SetVisible(false);
  amount->SetFocus();
  Keys(&form).Press('U', ssAlt);
  EXPECT_EQ(form.ActiveControl(), adjuster) << "a hidden field is passed over";
}

TEST_F(KeyDispatch, HiddenAndInvisibleControlsHaveNoAccelerator) {
  form->ok->SetFocus();
  form->create->SetVisible(false);
  form->log.clear();
  Keys(form.get()).Type("n");
  EXPECT_TRUE(form->log.empty());
  form->create->SetVisible(true);
  form->create->SetEnabled(false);
  Keys(form.get()).Type("n");
  EXPECT_TRUE(form->log.empty());
}

TEST_F(KeyDispatch, KeyPreviewRunsTheFormFirstAndKeyZeroStopsOnlyTheKey) {
  form->SetKeyPreview(true);
  form->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    form->log.push_back("form down " + std::to_string(key));
    // The key is passed by reference, so zero here is what the rest of the dispatch sees. For X
    // (88) the edit's key-down is skipped, yet the character x (120) still arrives through
    // key-press.
    if (key == 'X') key = 0;
  };
  form->OnKeyPress = [this](TObject*, char& key) {
    form->log.push_back("form press " + std::string(1, key));
    if (key == 'q') key = 0;
  };
  form->edit->SetFocus();
  form->log.clear();
  Keys(form.get()).Type("x");
  EXPECT_EQ(form->log, (std::vector<std::string>{"form down 88", "form press x", "edit press 120"}))
      << "Key = 0 skips the control's key-down but not the character";
  EXPECT_EQ(form->edit->Text(), "x");

  form->log.clear();
  Keys(form.get()).Type("q");
  // Q is not zeroed on key-down, so the edit logs 81. The form then zeroes the character, so there
  // is no "edit press 113" and the text stays as it was.
  EXPECT_EQ(form->log, (std::vector<std::string>{"form down 81", "edit down 81", "form press q"}));
  EXPECT_EQ(form->edit->Text(), "x") << "Key = #0 swallows the character";
}

TEST_F(KeyDispatch, ChangedKeysAndCharactersReachTheControl) {
  form->SetKeyPreview(true);
  form->OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
    // The list sees Down instead of F5 and moves from row 0 to row 1, so the control's own
    // handling works on the changed key and not on the one pressed.
    if (key == VK_F5) key = VK_DOWN;
  };
  form->OnKeyPress = [](TObject*, char& key) {
    // Small and capital letters are 32 apart in ASCII: a is 97 and becomes 65, which is A.
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
  };
  form->list->SetFocus();
  form->list->SetItemIndex(0);
  Keys(form.get()).Press(VK_F5);
  EXPECT_EQ(form->list->ItemIndex(), 1);
  form->edit->SetFocus();
  Keys(form.get()).Type("ab");
  EXPECT_EQ(form->edit->Text(), "AB");
}

TEST_F(KeyDispatch, ControlCharactersAndTheirKeys) {
  std::vector<int> chars;
  form->edit->OnKeyPress = [&](TObject*, char& key) {
    chars.push_back(static_cast<unsigned char>(key));
    // Zeroing each character keeps the edit from acting on it, so the keys only leave their trace
    // in the list.
    key = 0;
  };
  form->edit->SetFocus();
  Keys(form.get())
      .Press('A', ssCtrl)
      .Press('Z', ssCtrl)
      .Press(VK_BACK)
      .Press(VK_F2)
      .Press(VK_DELETE);
  // Ctrl with a letter gives the letter's place in the alphabet, so A is 1 and Z is 26, and
  // Backspace gives 8. F2 and Delete produce no character, so five keys leave three entries.
  EXPECT_EQ(chars, (std::vector<int>{1, 26, 8}));
}

// Tab visits the fields as they are laid out (the edit and the list beside
// it, then the memo below), then the buttons, and wraps around; an order
// the program sets holds from then on.
TEST_F(KeyDispatch, TabMovesTheFocusInTabOrderWithExitBeforeEnter) {
  form->edit->SetFocus();
  form->log.clear();
  Keys(form.get()).Press(VK_TAB);
  EXPECT_EQ(form->log, (std::vector<std::string>{"exit edit", "enter list"}));
  // Presses Tab, or Shift+Tab, six times and notes the focus after each. The dialog has six
  // controls that take the focus, so a full round ends where it began and the next call starts
  // from the same place.
  auto visits = [&](bool forward) {
    std::vector<TWinControl*> seen;
    for (int i = 0; i < 6; ++i) {
      Keys(form.get()).Press(VK_TAB, forward ? TShiftState{} : TShiftState{ssShift});
      seen.push_back(form->ActiveControl());
    }
    return seen;
  };
  // The single Tab above left the focus on the list, so it is put back on the edit before the
  // rounds.
  form->edit->SetFocus();
  EXPECT_EQ(visits(true), (std::vector<TWinControl*>{form->list, form->memo, form->ok, form->cancel,
                                                     form->create, form->edit}));
  EXPECT_EQ(visits(false), (std::vector<TWinControl*>{form->create, form->cancel, form->ok,
                                                      form->memo, form->list, form->edit}));
  // The memo moves to the front, ahead of the edit. A round from the edit therefore goes through
  // the list and the buttons, wraps to the memo and only then comes back to the edit.
  form->memo->SetTabOrder(0);
  EXPECT_EQ(visits(true), (std::vector<TWinControl*>{form->list, form->ok, form->cancel,
                                                     form->create, form->memo, form->edit}));
}

// The layout's order: a row is the controls beside its first one, however
// their tops differ, and a button laid out above the fields still comes
// after them.
TEST(TabOrder, FieldsComeRowByRowAsLaidOutAndTheButtonsAfterThem) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  // Returns the control with its own type, so each variable keeps it. The controls are created in
  // another order than they are laid out, so a Tab order that merely followed creation would fail
  // the test.
  auto add = [&](auto* control, int left, int top, int height) {
    control->SetParent(&form);
    control->SetBounds(left, top, 100, height);
    return control;
  };
  // Its top of 2 is above every field, yet it is expected last among the visible controls.
  TButton* help = add(new TButton(&form), 300, 2, 25);
  TEdit* city = add(new TEdit(&form), 10, 60, 21);
  TEdit* name = add(new TEdit(&form), 10, 30, 21);
  TComboBox* state = add(new TComboBox(&form), 120, 62, 21);
  TMemo* notes = add(new TMemo(&form), 10, 90, 80);
  TCheckBox* hold = add(new TCheckBox(&form), 120, 120, 17);
  // With tops of 60, 62 and 58, city, state and zip still form one row and are visited by their
  // left edges, 10, 120 and 230. In the same way the check box at 120 lies beside the memo, which
  // reaches from 90 to 170.
  TEdit* zip = add(new TEdit(&form), 230, 58, 21);
  // A field another page shows, kept hidden just above the row: were it
  // sorted with the shown ones it would start the row and split it.
  TEdit* other = add(new TEdit(&form), 290, 50, 20);
  other->SetVisible(false);
  form.Show();
  EXPECT_EQ(form.ActiveControl(), name) << "the first field has the focus";
  std::vector<TWinControl*> seen;
  // Seven controls are visible, so seven presses from the name field end on it again.
  for (int i = 0; i < 7; ++i) {
    Keys(&form).Press(VK_TAB);
    seen.push_back(form.ActiveControl());
  }
  EXPECT_EQ(seen, (std::vector<TWinControl*>{city, state, zip, notes, hold, help, name}));
  // TabOrder and the order Tab visits differ for buttons: this one holds place 0 but is reached
  // after all the fields.
  EXPECT_EQ(help->TabOrder(), 0) << "among its siblings the button is laid out first";
  // Counting from the button at 0: name 1, city 2, state 3, zip 4.
  EXPECT_EQ(zip->TabOrder(), 4);
  EXPECT_EQ(other->TabOrder(), 7) << "the hidden ones come last";
}

TEST_F(KeyDispatch, MemoWantsTabOnlyWhenAsked) {
  // Without this Tab leaves the memo, as the rounds in the Tab order test above show.
  form->memo->SetWantTabs(true);
  form->memo->SetFocus();
  Keys(form.get()).Press(VK_TAB);
  EXPECT_EQ(form->ActiveControl(), form->memo);
  EXPECT_EQ(form->memo->Text(), "\t");
}

TEST_F(KeyDispatch, F1OpensTheHelpOfTheFocusedControlOrItsForm) {
  form->SetHelpContext(130);
  form->edit->SetHelpContext(131);
  form->edit->SetFocus();
  Keys(form.get()).Press(VK_F1);
  // The memo has no help context of its own, so the form's 130 is used.
  form->memo->SetFocus();
  Keys(form.get()).Press(VK_F1);
  // The size is asserted first because the next two lines index into the list.
  ASSERT_EQ(ui::testing::HelpCalls().size(), 2u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 131);
  EXPECT_EQ(ui::testing::HelpCalls()[1].context, 130);
}

TEST_F(KeyDispatch, MenuShortcutsFireFirstHiddenItemsIncludedDisabledNot) {
  auto* menu = new TMainMenu(form.get());
  auto* file = new TMenuItem(form.get());
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* hidden = new TMenuItem(form.get());
  hidden->SetCaption("&Hidden");
  hidden->SetShortCut(ShortCut('N', ssCtrl));
  hidden->SetVisible(false);
  file->Add(hidden);
  auto* disabled = new TMenuItem(form.get());
  disabled->SetShortCut(ShortCut(VK_F5, {}));
  disabled->SetEnabled(false);
  file->Add(disabled);
  hidden->OnClick = [this](TObject*) { form->log.push_back("hidden"); };
  disabled->OnClick = [this](TObject*) { form->log.push_back("disabled"); };
  form->SetMenu(menu);
  Application->SetMainForm(form.get());
  form->edit->SetFocus();
  form->log.clear();
  Keys(form.get()).Press('N', ssCtrl).Press(VK_F5);
  // Ctrl+N leaves no "edit down 78", since the shortcut used the key up before the edit's handler.
  // F5 is 116, and it reaches the edit because its item is disabled.
  EXPECT_EQ(form->log, (std::vector<std::string>{"hidden", "edit down 116"}))
      << "the hidden item fires and uses up the key; the disabled one lets it through";
  // Cleared while the form still exists: the fixture destroys it after the test, and later tests
  // share the same Application.
  Application->SetMainForm(nullptr);
}

// A text field keeps its editing keys before the menu's shortcuts, also
// when its own character handler lets no control character through; on any
// other control the shortcuts fire.
TEST_F(KeyDispatch, ATextFieldsEditingKeysComeBeforeTheMenusShortcuts) {
  auto* menu = new TMainMenu(form.get());
  TMenuItem* commands = AddMenuItem(menu->Items(), "&Commands");
  // The first entry spells out the pair type, so the ones after it can be plain braces.
  for (auto [key, shift] : {std::pair<uint16_t, TShiftState>{'A', {ssCtrl}},
                            {'Z', {ssCtrl}},
                            {VK_HOME, {}},
                            {VK_END, {}}})
    AddMenuItem(
        commands, "item", [this, key] { form->log.push_back("menu " + std::to_string(key)); },
        ShortCut(key, shift));
  form->SetMenu(menu);
  Application->SetMainForm(form.get());
  // Ctrl+A and Ctrl+Z arrive as characters 1 and 26 and are dropped here. The checks below show
  // that selecting and undoing do not depend on those characters getting through.
  form->edit->OnKeyPress = [](TObject*, char& key) {
    if (static_cast<unsigned char>(key) < 32) key = 0;
  };
  form->edit->SetText("Lamp");
  form->edit->SetFocus();
  form->log.clear();
  // The x replaces "Lamp" only if Ctrl+A selected all of it; otherwise some of the old text would
  // remain beside it.
  Keys(form.get()).Press('A', ssCtrl).Type("x");
  EXPECT_EQ(form->edit->Text(), "x") << "Ctrl+A selected the text";
  Keys(form.get()).Press('Z', ssCtrl);
  EXPECT_EQ(form->edit->Text(), "Lamp") << "Ctrl+Z undid the typing";
  // Home puts the A in front, giving "ALamp", and End puts the s behind it. A shortcut that took
  // either key would leave a letter in the wrong place.
  Keys(form.get()).Press(VK_HOME).Type("A").Press(VK_END).Type("s");
  EXPECT_EQ(form->edit->Text(), "ALamps");
  // The log also holds the edit's own key-down lines, so it cannot simply be expected empty. rfind
  // with position 0 matches only at the start of a line, which makes it a test for the prefix
  // "menu".
  for (const std::string& line : form->log) EXPECT_EQ(line.rfind("menu", 0), std::string::npos);
  form->list->SetFocus();
  form->log.clear();
  Keys(form.get()).Press('A', ssCtrl).Press(VK_HOME);
  EXPECT_EQ(form->log, (std::vector<std::string>{"menu 65", "menu 36"}));
  Application->SetMainForm(nullptr);
}

TEST_F(KeyDispatch, APopupMenuOfTheControlOrItsParentsFiresItsShortcuts) {
  auto* popup = new TPopupMenu(form.get());
  auto* item = new TMenuItem(form.get());
  item->SetShortCut(ShortCut(VK_DELETE, {}));
  item->OnClick = [this](TObject*) { form->log.push_back("popup delete"); };
  popup->Items()->Add(item);
  // The popup hangs on the form and the list has none of its own, so the shortcut is found only by
  // going up from the focused control to its parent. No "list down 46" is logged, as the shortcut
  // uses the key up first.
  form->SetPopupMenu(popup);
  form->list->SetFocus();
  form->log.clear();
  Keys(form.get()).Press(VK_DELETE);
  EXPECT_EQ(form->log, std::vector<std::string>{"popup delete"});
}

TEST_F(KeyDispatch, ArrowsMoveTheFocusOffButtonsButStayInLists) {
  form->ok->SetFocus();
  Keys(form.get()).Press(VK_RIGHT);
  EXPECT_EQ(form->ActiveControl(), form->cancel);
  form->list->SetFocus();
  Keys(form.get()).Press(VK_DOWN);
  EXPECT_EQ(form->ActiveControl(), form->list);
  EXPECT_EQ(form->list->ItemIndex(), 0);
}

}  // namespace

namespace {

TEST(Focus, AControlFocusedBeforeShowEntersWhenTheFormShows) {
  // A dialog of its own and not the KeyDispatch fixture, which has already shown its form before
  // the test body runs.
  KeyDialog form;
  form.memo->SetFocus();  // the form is not shown yet: no event
  EXPECT_TRUE(form.log.empty());
  form.Show();
  // The enter event held back by the early SetFocus is delivered now, and for the memo, not for
  // the first control in Tab order.
  EXPECT_EQ(form.log, std::vector<std::string>{"enter memo"});
  form.Hide();
  form.log.clear();
  form.Show();
  EXPECT_TRUE(form.log.empty()) << "showing again enters nothing new";
  form.log.clear();
  form.memo->OnExit = [&](TObject*) {
    form.log.push_back("exit memo");
    form.list->SetFocus();  // an exit handler moves the focus elsewhere
  };
  // Leaving the memo runs its exit handler, which gives the focus to the list. The outer request
  // for the edit then gives way: the list keeps the focus and the edit never logs an enter.
  form.edit->SetFocus();
  EXPECT_EQ(form.ActiveControl(), form.list);
  EXPECT_EQ(form.log, (std::vector<std::string>{"exit memo", "enter list"}));
}

}  // namespace

namespace {

// The main window's short-cuts act from another window only while the main
// window is on the screen: keys typed into a window shown while it is hidden
// (at the start, during a reload) run none of its commands.
TEST(MainMenuKeys, TheMainWindowsShortcutsActOnlyWhileItIsOnTheScreen) {
  // Declared before the forms, so it outlives the menu item's handler, which holds a reference to
  // it.
  std::vector<std::string> log;
  TForm main(nullptr);
  auto* menu = new TMainMenu(&main);
  AddMenuItem(
      AddMenuItem(menu->Items(), "&File"), "&New", [&] { log.push_back("new"); },
      ShortCut('N', ssCtrl));
  main.SetMenu(menu);
  Application->SetMainForm(&main);
  // This window has no menu, so Ctrl+N typed here can only be answered by the main form's menu.
  TForm other(nullptr);
  auto* edit = new TEdit(&other);
  edit->SetParent(&other);
  other.Show();
  Keys(&other).Press('N', ssCtrl);
  EXPECT_EQ(log, std::vector<std::string>{}) << "the main window is hidden";
  main.Show();
  Keys(&other).Press('N', ssCtrl);
  EXPECT_EQ(log, std::vector<std::string>{"new"});
  // Done before the main form goes out of scope, so that Application does not keep pointing at it.
  Application->SetMainForm(nullptr);
}

}  // namespace
