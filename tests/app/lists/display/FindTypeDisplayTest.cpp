// Covers: app/lists/FindType
// The list-entry search on a real display: shown modally over the running
// program, it takes the keyboard, a typed text and Enter find the entry
// (the dialog stays open), F3 finds it again after the question at the end
// of the range, and Escape closes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/forms/FindDialog.h"
#include "app/lists/FindType.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using ui::display::TUser;

class FindTypeDisplayTest : public ListWindowsTest {};

TEST_F(FindTypeDisplayTest, TheSearchTakesTheKeyboardFindsWithEnterAndClosesWithEscape) {
  ASSERT_TRUE(Run());
  std::vector<std::string> found;
  bool closed = false;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    user.GuiLater([&] {
      std::unique_ptr<app::TfrmFindType> dialog(ui::Create<app::TfrmFindType>(
          nullptr, app::TListFindRequest{app::TListType::Category, 0}));
      dialog->ShowFoundEntry = [&](const std::string& name) { found.push_back(name); };
      dialog->ckbClose->SetChecked(false);  // the delivered file closes on a find
      dialog->ShowModal();
      closed = true;
    });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Find Category"));
    for (const char* key : {"t", "o", "o", "l", "s", "Return"}) user.Key(key);
    ASSERT_TRUE(user.WaitUntil([&] { return found.size() == 1; }));
    EXPECT_EQ(ui::display::ModalCaption(), "Find Category") << "it stays open";
    user.Key("F3");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Confirm"));
    user.Key("y");
    ASSERT_TRUE(user.WaitUntil([&] { return found.size() == 2; }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([&] { return closed; }));
  });
  EXPECT_EQ(found, (std::vector<std::string>{"TOOLS", "TOOLS"}));
}

}  // namespace
}  // namespace apptest
