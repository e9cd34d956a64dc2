// The forms layer's modal windows on a real display: every kind of modal
// (a form, each message box, a form opened from a modal form) opened from
// the main window's menu and closed in each way a user closes it leaves
// the application as it found it: no window stays the toolkit's modal
// window, and keys, clicks and menus reach the main window again. A form
// painted at once is on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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
};

// One kind of modal: the menu item that opens it (its accelerator), the
// caption it shows, whether the user goes one level down first.
struct ModalKind {
  const char* name;
  char accel;
  const char* caption;
  bool nested;
};

void PrintTo(const ModalKind& kind, std::ostream* os) {
  *os << kind.name;
}

// One way a user closes it.
struct Closing {
  const char* name;
  std::function<void(TUser&)> close;
};

const ModalKind kKinds[] = {
    {"form", 'd', "Dialog", false},
    // Made once and only hidden between its showings, as the program's own
    // message windows are.
    {"kept_form", 'k', "Kept", false},
    {"nested_form", 'n', "Nested inside", true},
    {"confirmation", 'c', "Confirm", false},
    {"warning", 'w', "Warning", false},
    {"information", 'i', "Information", false},
    {"error", 'e', "Error", false},
    {"show_message", 's', "Display tests", false},
    {"message_box", 'b', "Box caption", false},
};

const Closing kClosings[] = {
    {"Return", [](TUser& u) { u.Key("Return"); }},
    {"Escape", [](TUser& u) { u.Key("Escape"); }},
    {"close box", [](TUser& u) { u.CloseModalBox(); }},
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
    main_->Show();
  }
  void TearDown() override {
    Application->SetMainForm(nullptr);
    delete main_;
  }
  TMainWindow* main_ = nullptr;
  TDialog* kept_ = nullptr;
};

TEST_P(ModalDisplayTest, EachClosingGivesTheMainWindowItsInputBack) {
  const ModalKind kind = GetParam();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main_));
    for (const Closing& closing : kClosings) {
      SCOPED_TRACE(closing.name);
      user.Key("alt+f");
      ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
      user.Key(std::string(1, kind.accel));
      if (kind.nested) {
        ASSERT_TRUE(ui::display::WaitForModal(user, "Nested"));
        user.Key("alt+m");
      }
      ASSERT_TRUE(ui::display::WaitForModal(user, kind.caption))
          << "shows " << *user.GuiValue<std::string>(ui::display::ModalCaption);
      closing.close(user);
      if (kind.nested) {
        // Back in the outer form, which takes keys again: Escape closes it.
        ASSERT_TRUE(ui::display::WaitForModal(user, "Nested"));
        user.Key("Escape");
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

}  // namespace
