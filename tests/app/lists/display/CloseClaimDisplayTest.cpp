// Covers: app/lists/CloseClaim
// The close box of a claim on a real display, over the main window: the
// text box has the keyboard, typed capitals land in it, Tab goes on to OK,
// Cancel and Help; "YES" and a click on OK close the claim; "yes" and
// Cancel by its Alt key do not ("Claim was not closed." follows), and a
// plain C typed in the box is text, not Cancel.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/lists/CloseClaim.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class CloseClaimDisplayTest : public ListWindowsTest {};

app::TfrmCloseClaim* Shown() {
  return dynamic_cast<app::TfrmCloseClaim*>(ui::Screen->ActiveForm());
}

TEST_F(CloseClaimDisplayTest, YesTypedAndOkCloseTheClaimAndNothingElseDoes) {
  ASSERT_TRUE(Run(StartRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    std::atomic<int> answer{-1};
    user.GuiLater([&] { answer = app::ClaimClosingConfirmed(Main()) ? 1 : 0; });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Close Claim"));
    app::TfrmCloseClaim* box = *user.GuiValue<app::TfrmCloseClaim*>(Shown);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(user.WaitUntil([&] { return box->ActiveControl() == box->edtClose; }));
    for (const char* key : {"Y", "E", "S"}) user.Key(std::string("shift+") + key);
    ASSERT_TRUE(user.WaitUntil([&] { return box->edtClose->Text() == "YES"; }))
        << "has \"" << *user.GuiValue<std::string>([&] { return box->edtClose->Text(); }) << "\"";
    user.Gui([&] { tallyo::test::Screenshot(box, "close-claim-display"); });
    for (ui::TWinControl* next :
         {static_cast<ui::TWinControl*>(box->cmdOK), static_cast<ui::TWinControl*>(box->cmdCancel),
          static_cast<ui::TWinControl*>(box->cmdHelp)}) {
      user.Key("Tab");
      ASSERT_TRUE(user.WaitUntil([&] { return box->ActiveControl() == next; }));
    }
    user.Click(box->cmdOK);
    ASSERT_TRUE(user.WaitUntil([&] { return answer == 1; })) << "the claim was not closed";

    answer = -1;
    user.GuiLater([&] { answer = app::ClaimClosingConfirmed(Main()) ? 1 : 0; });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Close Claim"));
    box = *user.GuiValue<app::TfrmCloseClaim*>(Shown);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(user.WaitUntil([&] { return box->ActiveControl() == box->edtClose; }));
    for (const char* key : {"y", "c"}) user.Key(key);
    ASSERT_TRUE(user.WaitUntil([&] { return box->edtClose->Text() == "yc"; }))
        << "a plain C is text";
    user.Key("BackSpace");
    user.Key("e");
    user.Key("s");
    user.Key("alt+c");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Information"))
        << "shows \"" << *user.GuiValue<std::string>(ui::display::ModalCaption) << "\"";
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalText).value_or(""),
              "Claim was not closed.");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return answer == 0; }));
  });
}

}  // namespace
}  // namespace apptest
