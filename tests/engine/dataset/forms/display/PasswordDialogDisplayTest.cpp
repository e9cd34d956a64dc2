// Covers: engine/dataset/forms/ZDBPasswordDialog
// The engine's password dialog on a real display, on its own: a program's
// command connects to an encrypted database, the dialog asks, and the user
// answers by keys or by a click. A wrong password brings the dialog back at
// once, which must take the keyboard again; every answer leaves the window
// the command came from with the keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/forms/ZDBPasswordDialog.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/engine/dataset/forms/EncryptedDatabase.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/platform/ui/display/TestMainWindow.h"

namespace zdb {
namespace {

using ui::display::TUser;

constexpr const char* kCaption = "Database authentication";

// Types letters and digits as keys.
void Type(TUser& user, const std::string& text) {
  for (char c : text) user.Key(std::string(1, c));
}

struct Answer {
  const char* name;
  // What the user types in the dialog the first time it asks, and how the
  // answer ends.
  const char* typed;
  std::function<void(TUser&)> end;
  bool connects;
  // The dialog asks again after the first answer: then the right password
  // typed and Enter.
  bool asksAgain = false;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << a.name;
}

void Enter(TUser& u) {
  u.Key("Return");
}

const std::vector<Answer> kAnswers = {
    {"right_by_keys", "s3cret", Enter, true},
    {"right_by_click", "s3cret", [](TUser& u) { u.ClickModalButton("OK"); }, true},
    {"wrong_then_right", "guess", Enter, true, true},
    {"cancel", "s3cret", [](TUser& u) { u.ClickModalButton("Cancel"); }, false},
    {"escape", "", [](TUser& u) { u.Key("Escape"); }, false},
    {"close_box", "", [](TUser& u) { u.CloseModalBox(); }, false},
};

// The text of the password edit of the dialog that has the keyboard
// (nullopt: no such dialog).
std::optional<std::string> Typed() {
  auto* dialog = dynamic_cast<TZDBPassDialog*>(ui::Screen->ActiveForm());
  if (!dialog) return std::nullopt;
  return std::string(dialog->Pass->Text());
}

// The dialog asks with an empty edit, has the keyboard, and the keys typed
// reach its edit.
void TypeInTheDialog(TUser& user, const std::string& text) {
  ASSERT_TRUE(user.WaitUntil([] { return Typed() == std::string(); }))
      << "no dialog with an empty edit";
  ASSERT_TRUE(ui::display::WaitForModal(user, kCaption))
      << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption)
      << "\", or it has not the keyboard";
  // Its frame keeps its size: the window manager offers closing and moving
  // it, and neither sizing (its handle drew a strip under the dialog) nor
  // maximising.
  const std::string actions = user.ModalWindowActions();
  EXPECT_NE(actions.find("CLOSE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("RESIZE"), std::string::npos) << actions;
  EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
  Type(user, text);
  ASSERT_TRUE(user.WaitUntil([&] { return Typed() == text; }))
      << "the edit holds \"" << user.GuiValue<std::optional<std::string>>(Typed)->value_or("")
      << "\"";
}

class PasswordDialogDisplayTest : public ::testing::TestWithParam<Answer> {
 protected:
  void SetUp() override {
    main_ = ui::Create<uitest::TMainWindow>(nullptr);
    ui::Application->SetMainForm(main_);
    main_->AddCommand("&Open", [this] {
      error_ = zdb::testing::ErrorCodeOf([&] { database_.SetConnected(true); });
    });
    main_->Show();
  }
  void TearDown() override {
    database_.SetConnected(false);
    ui::Application->SetMainForm(nullptr);
    delete main_;
  }

  test::TEncryptedDatabase encrypted_;
  TZDBDatabase& database_ = encrypted_.database;
  uitest::TMainWindow* main_ = nullptr;
  int32_t error_ = -1;
};

TEST_P(PasswordDialogDisplayTest, TheAnswerReachesTheDialogAndTheWindowBelowGetsTheKeyboardBack) {
  const Answer& answer = GetParam();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, main_));
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("o");
    ASSERT_NO_FATAL_FAILURE(TypeInTheDialog(user, answer.typed));
    answer.end(user);
    if (answer.asksAgain) {
      ASSERT_NO_FATAL_FAILURE(TypeInTheDialog(user, "s3cret"));
      Enter(user);
    }
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << "still modal: \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(ui::display::TakesInput(user, main_, main_->panel, 'F'), "");
  });
  EXPECT_EQ(database_.Connected(), answer.connects);
  EXPECT_EQ(error_, answer.connects ? 0 : ecPageManagerIncorrectPassword);
}

INSTANTIATE_TEST_SUITE_P(Answers, PasswordDialogDisplayTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zdb
