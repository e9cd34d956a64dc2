// Helpers shared by the application's form tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/KeptCopies.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "tests/common/Screenshots.h"

namespace apptest {

// Expects the program's message box with these two lines and answers it by
// clicking the button of `answer` (app::msganswer).
inline void ExpectMsgBox(ui::testing::ModalScript& script, std::string line1, std::string line2,
                         int32_t answer) {
  script.Form<app::TfrmMsgBoxDX>([=](app::TfrmMsgBoxDX& box) {
    EXPECT_EQ(box.Line1->Caption(), line1);
    EXPECT_EQ(box.Line2->Caption(), line2);
    bool first = answer == app::msganswer::Ok || answer == app::msganswer::Yes;
    ui::testing::Click(first ? box.BitBtn1 : box.BitBtn2);
    return ui::mrNone;
  });
}

// The second line of a restore's success box: the inventory it replaced
// kept under the name of now (with "-N" when one of that second was kept
// already).
inline std::string KeptInventoryLine(const std::string& count = "") {
  return "The inventory it replaced is kept as zddata001.dbo.before-restore-" +
         app::KeepStamp(rtl::Now()) + count + ".";
}

// Expects the serious-error box with its id and two lines (and the line
// of its cause, when given), and answers Abort; `screenshot` names a
// picture of it to write.
inline void ExpectAbort(ui::testing::ModalScript& script, std::string id, std::string line1,
                        std::string line2, std::string cause = "", std::string screenshot = "") {
  script.Form<app::TfrmAbortBox>([=](app::TfrmAbortBox& box) {
    EXPECT_EQ(box.lblErrorID->Caption(), "Error Id: " + id);
    EXPECT_EQ(box.lblErrorMsg1->Caption(), line1);
    EXPECT_EQ(box.lblErrorMsg2->Caption(), line2);
    EXPECT_EQ(box.lblErrorCause->Caption(), cause);
    if (!screenshot.empty()) tallyo::test::Screenshot(&box, screenshot);
    ui::testing::Click(box.cmdAbort);
    return ui::mrNone;
  });
}

// Shows a form modelessly as its user would see it, writes its picture
// into the build folder (tests/common/Screenshots.h), and hides it.
inline void Screenshot(ui::TForm* form, const std::string& name) {
  tallyo::test::Screenshot(form, name);
  form->Hide();
}

}  // namespace apptest
