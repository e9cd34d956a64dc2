// The forms layer's modal windows on a real display: every kind of modal
// (a form, each message box, a form opened from a modal form), and modals
// that follow one another at once (one shown as soon as another is
// answered, one opened while another closes, one opened from within a
// modal or from a window that is not modal, a popup menu after a modal),
// opened from the main window's menu and closed in each way a user closes
// them: each modal in turn gets the keyboard and takes keys and clicks,
// and at the end the application is as it was: no window stays the
// toolkit's modal window, and keys, clicks and menus reach the main window
// again. A form painted at once is on the screen. The tests run with a
// window manager (test_display) and without one (test_display_bare).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/platform/ui/display/TestMainWindow.h"

namespace {

using namespace ui;
using ui::display::TUser;
using uitest::TMainWindow;

// A modal form with OK and Cancel, and a button that opens a second one.
class TDialog : public TForm {
 public:
  TDialog(TComponent* owner, std::string caption) : TForm(owner) {
    SetCaption(std::move(caption));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(120);
    label = Put<TLabel>(20, 20, 200, 16);
    label->SetCaption("A question for the user");
    ok = Put<TButton>(20, 80, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = Put<TButton>(110, 80, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    more = Put<TButton>(200, 80, 75, 25);
    more->SetCaption("&More");
    more->OnClick = [this](TObject*) {
      if (MoreAction) {
        MoreAction();
        return;
      }
      std::unique_ptr<TDialog> inner(Create<TDialog>(this, Caption() + " inside"));
      inner->more->Hide();
      InnerResult = inner->ShowModal();
    };
  }
  template <class T>
  T* Put(int left, int top, int width, int height) {
    T* c = new T(this);
    c->SetParent(this);
    c->SetBounds(left, top, width, height);
    return c;
  }
  TLabel* label;
  TButton* ok;
  TButton* cancel;
  TButton* more;
  TModalResult InnerResult = mrNone;
  // What More does instead of opening a second form.
  std::function<void()> MoreAction;
};

// What the user meets at one step, and the keys typed there: a modal
// window (with no keys: closed in the way under test), a popup menu, or a
// window that is not modal (found by its caption), which must have the
// keyboard first.
struct Step {
  enum What { Modal, Menu, Window } what;
  const char* caption;
  const char* keys;
};
constexpr Step Modal(const char* caption, const char* keys = nullptr) {
  return {Step::Modal, caption, keys};
}
constexpr Step Menu(const char* keys) {
  return {Step::Menu, "", keys};
}
constexpr Step Window(const char* caption, const char* keys) {
  return {Step::Window, caption, keys};
}

// One command of the main window's menu (its accelerator) and what it
// shows, in the order the user meets it.
struct ModalKind {
  const char* name;
  char accel;
  std::vector<Step> steps;
};

void PrintTo(const ModalKind& kind, std::ostream* os) {
  *os << kind.name;
}

// One way a user closes a modal; the close box is the window manager's.
struct Closing {
  const char* name;
  std::function<void(TUser&)> close;
  bool byWindowManager = false;
};

const ModalKind kKinds[] = {
    {"form", 'd', {Modal("Dialog")}},
    // Made once and only hidden between its showings, as the program's own
    // message windows are.
    {"kept_form", 'k', {Modal("Kept")}},
    {"nested_form",
     'n',
     {Modal("Nested", "alt+m"), Modal("Nested inside"), Modal("Nested", "Escape")}},
    {"confirmation", 'c', {Modal("Confirm")}},
    {"warning", 'w', {Modal("Warning")}},
    {"information", 'i', {Modal("Information")}},
    {"error", 'e', {Modal("Error")}},
    {"show_message", 's', {Modal("Display tests")}},
    {"message_box", 'b', {Modal("Box caption")}},
    // One after another as soon as the one before is answered.
    {"kept_form_twice", 't', {Modal("Kept"), Modal("Kept again")}},
    {"message_after_message", 'a', {Modal("Confirm"), Modal("Information")}},
    {"form_after_message", 'o', {Modal("Warning"), Modal("Dialog")}},
    {"message_after_kept_form", 'f', {Modal("Kept"), Modal("Error")}},
    {"three_in_a_row", 'h', {Modal("Kept"), Modal("Display tests"), Modal("Kept again")}},
    // Opened while another closes: by its OnClose, while it is still on
    // the screen, and by its OnHide, once it has left the screen.
    {"asked_on_close", 'l', {Modal("Closing"), Modal("Information")}},
    {"asked_on_hide", 'u', {Modal("Hiding"), Modal("Kept")}},
    // Opened from within a modal form, which takes keys again afterwards.
    {"message_in_form", 'x', {Modal("Outer", "alt+m"), Modal("Warning"), Modal("Outer", "Escape")}},
    {"two_in_form",
     'y',
     {Modal("Outer", "alt+m"), Modal("Kept"), Modal("Kept again"), Modal("Outer", "Escape")}},
    // A popup menu as soon as a modal closes; its item opens a message.
    {"menu_after_modal", 'p', {Modal("Kept"), Menu("p"), Modal("Information")}},
    // Opened from a window that is not modal, which has the keyboard again
    // afterwards; Escape hides it, and the main window takes over.
    {"from_a_window",
     'r',
     {Window("Tool", "F2"), Modal("Kept"), Modal("Kept again"), Window("Tool", "Escape")}},
};

const Closing kClosings[] = {
    {"Return", [](TUser& u) { u.Key("Return"); }},
    {"Escape", [](TUser& u) { u.Key("Escape"); }},
    {"close box", [](TUser& u) { u.CloseModalBox(); }, true},
    {"click", [](TUser& u) { u.ClickModalButton("OK"); }},
};

class ModalDisplayTest : public ::testing::TestWithParam<ModalKind> {
 protected:
  void SetUp() override {
    Application->SetTitle("Display tests");
    main_ = Create<TMainWindow>(nullptr);
    Application->SetMainForm(main_);
    main_->AddCommand("&Dialog", [this] {
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Dialog"));
      d->ShowModal();
    });
    kept_ = Create<TDialog>(main_, "Kept");
    main_->AddCommand("&Kept", [this] { kept_->ShowModal(); });
    main_->AddCommand("&Nested", [this] {
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Nested"));
      d->ShowModal();
    });
    main_->AddCommand("&Confirmation", [] { MessageDlg("Go on?", mtConfirmation, mbOKCancel); });
    main_->AddCommand("&Warning", [] { MessageDlg("Careful.", mtWarning, {mbOK}); });
    main_->AddCommand("&Information", [] { MessageDlg("Done.", mtInformation, {mbOK}); });
    main_->AddCommand("&Error", [] { MessageDlg("Failed.", mtError, {mbOK}); });
    main_->AddCommand("&Show message", [] { ShowMessage("A message."); });
    main_->AddCommand("Message &box", [] { MessageBox("Box text.", "Box caption", MB_OKCANCEL); });
    main_->AddCommand("&Twice", [this] { KeptTwice(); });
    main_->AddCommand("Message &after message", [] {
      MessageDlg("Go on?", mtConfirmation, mbOKCancel);
      MessageDlg("Done.", mtInformation, {mbOK});
    });
    main_->AddCommand("F&orm after message", [this] {
      MessageDlg("Careful.", mtWarning, {mbOK});
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Dialog"));
      d->ShowModal();
    });
    main_->AddCommand("Kept &form, then message", [this] {
      kept_->ShowModal();
      MessageDlg("Failed.", mtError, {mbOK});
    });
    main_->AddCommand("T&hree in a row", [this] {
      kept_->ShowModal();
      ShowMessage("A message.");
      KeptAgain();
    });
    main_->AddCommand("C&losing asks", [this] {
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Closing"));
      d->OnClose = [](TObject*, TCloseAction&) { MessageDlg("Done.", mtInformation, {mbOK}); };
      d->ShowModal();
    });
    main_->AddCommand("Hiding asks (&u)", [this] {
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Hiding"));
      d->OnHide = [this](TObject*) { kept_->ShowModal(); };
      d->ShowModal();
    });
    main_->AddCommand("Message in form (&x)", [this] {
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Outer"));
      d->MoreAction = [] { MessageDlg("Careful.", mtWarning, {mbOK}); };
      d->ShowModal();
    });
    main_->AddCommand("Two in form (&y)", [this] {
      std::unique_ptr<TDialog> d(Create<TDialog>(main_, "Outer"));
      d->MoreAction = [this] { KeptTwice(); };
      d->ShowModal();
    });
    popup_ = new TPopupMenu(main_);
    auto* pick = new TMenuItem(popup_->Items());
    pick->SetCaption("&Pick");
    pick->OnClick = [](TObject*) { MessageDlg("Done.", mtInformation, {mbOK}); };
    popup_->Items()->Add(pick);
    main_->AddCommand("&Popup after kept form", [this] {
      kept_->ShowModal();
      const TRect r = ui::display::ScreenRect(main_->panel);
      popup_->Popup((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    });
    tool_ = Create<TForm>(main_);
    tool_->SetCaption("Tool");
    tool_->SetBounds(760, 40, 300, 200);
    tool_->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F2) KeptTwice();
      if (key == VK_ESCAPE) tool_->Close();
    };
    main_->AddCommand("Tool window (&r)", [this] { tool_->Show(); });
    main_->Show();
  }
  void KeptAgain() {
    kept_->SetCaption("Kept again");
    kept_->ShowModal();
    kept_->SetCaption("Kept");
  }
  void KeptTwice() {
    kept_->ShowModal();
    KeptAgain();
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    delete main_;
  }
  TMainWindow* main_ = nullptr;
  TDialog* kept_ = nullptr;
  TPopupMenu* popup_ = nullptr;
  TForm* tool_ = nullptr;
};

// The form with this caption (on the GUI thread).
TForm* FormCaptioned(const std::string& caption) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == caption) return Screen->Forms(i);
  return nullptr;
}

TEST_P(ModalDisplayTest, EachModalInTurnTakesInputAndTheMainWindowGetsItBack) {
  const ModalKind kind = GetParam();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main_));
    const bool windowManager = user.WindowManagerRuns();
    for (const Closing& closing : kClosings) {
      if (closing.byWindowManager && !windowManager) continue;
      SCOPED_TRACE(closing.name);
      user.Key("alt+f");
      ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
      user.Key(std::string(1, kind.accel));
      for (const Step& step : kind.steps) {
        SCOPED_TRACE(step.caption);
        switch (step.what) {
          case Step::Modal:
            ASSERT_TRUE(ui::display::WaitForModal(user, step.caption))
                << "shows " << *user.GuiValue<std::string>(ui::display::ModalCaption)
                << ", or it has not the keyboard";
            break;
          case Step::Menu:
            ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen)) << "no menu";
            break;
          case Step::Window: {
            TForm* form = *user.GuiValue<TForm*>([&] { return FormCaptioned(step.caption); });
            ASSERT_TRUE(form && ui::display::GetsKeyboard(user, form))
                << "the window has not the keyboard: " << user.DescribeKeyboard();
            break;
          }
        }
        if (step.keys)
          user.Key(step.keys);
        else
          closing.close(user);
      }
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
          << "still modal: " << *user.GuiValue<std::string>(ui::display::ModalCaption);
      EXPECT_EQ(ui::display::TakesInput(user, main_, main_->panel, 'F'), "");
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModalDisplayTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A form shown and painted at once (Update) is on the screen before the
// program goes on, even when it then keeps the GUI thread busy.
TEST(PaintDisplayTest, AFormShownThenUpdatedIsOnTheScreenWhileTheProgramIsBusy) {
  std::unique_ptr<TDialog> form(Create<TDialog>(nullptr, "Painted at once"));
  ui::display::TPaintWatch watch("Painted at once");
  ui::display::AsUser([&](TUser& user) {
    user.GuiLater([&] {
      form->Show();
      form->Update();
      // Busy, as a long step is: no message is handled meanwhile.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (std::chrono::steady_clock::now() < until) {
      }
      form->Hide();
    });
    ui::display::TPainted painted;
    double match = 0;
    ASSERT_TRUE(watch.NextPaint(user, painted, match));
    EXPECT_GE(match, 0.99) << "the screen shows " << match << " of the form";
  });
}

// A call on the GUI thread that opens a modal window (which should have been
// opened with GuiLater) would wait in it for ever: the window is closed from
// code, the call ends and the case fails naming the window.
TEST(GuiCallDisplayTest, ACallThatOpensAModalWindowFailsNamingItInsteadOfWaitingInIt) {
  bool returned = false;
  try {
    ui::display::AsUser([&](TUser& user) {
      user.Gui(
          [&] {
            MessageDlg("Go on?", mtConfirmation, mbOKCancel);
            returned = true;
          },
          std::chrono::seconds(2));
    });
    ADD_FAILURE() << "the case went on";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("opened the modal window"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(returned);
  EXPECT_TRUE(ui::display::ModalCaption().empty());
}

}  // namespace
