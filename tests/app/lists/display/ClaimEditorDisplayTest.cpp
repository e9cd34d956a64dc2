// Covers: app/lists/Claim, app/lists/CloseClaim
// The claim editor on a real display, as a user drives it from the claims
// window: Flood (the drill on it) is filed by typing its number and date
// and Alt+F, saved by Alt+A; paid after typing what came back and a click
// on Paid, saved by a click on Change; closed by Alt+O with "YES" typed in
// the close box and OK clicked, and saved by Change, which runs the
// closing at once. A field entered while a change waits hands the
// keyboard to Change. Screenshots of the editor and the close box.
#include <gtest/gtest.h>

#include <string>

#include "app/jobs/JobServices.h"
#include "app/lists/Claim.h"
#include "app/lists/CloseClaim.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/lists/ListBrowsers.h"
#include "tests/app/main/ListWindowsFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using app::TfrmClaim;
using app::TfrmListing;
using ui::display::TUser;

template <class T>
T* Shown() {
  return dynamic_cast<T*>(ui::Screen->ActiveForm());
}

class ClaimEditorDisplayTest : public ListWindowsTest {
 protected:
  ClaimEditorDisplayTest() {
    app::AddListServices();
    app::AddJobServices();
  }
  ~ClaimEditorDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // Flood, on Home Policy (all of 2024, 500.00), with the event of 1 May;
  // the drill bought before.
  static Rows ClaimRows() {
    Rows rows = StartRows();
    using verifier::test::Change;
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
           {{schema::lists::Coverage, 500},
            {schema::lists::PolicyStart, rtl::EncodeDate(2024, 1, 1)},
            {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31)}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
           {{schema::lists::ClaimPolicy, 1},
            {schema::lists::ClaimEventDate, rtl::EncodeDate(2024, 5, 1)}});
    Change(rows, "Items", {{schema::items::Book, 26}, {schema::items::UpperName, "DRILL"}},
           {{schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)}});
    return rows;
  }
  static void Type(TUser& user, const std::string& text) {
    for (char c : text)
      user.Key(c == '/' ? "slash" : c == '-' ? "minus" : c == ' ' ? "space" : std::string(1, c));
  }
  // Clicks the box and types the text over what it holds.
  static void TypeInto(TUser& user, ui::TEdit* box, const std::string& text) {
    user.Click(box);
    ASSERT_TRUE(user.WaitUntil([&] {
      TfrmClaim* f = Shown<TfrmClaim>();
      return f && f->ActiveControl() == box;
    }));
    TypeOver(user, box, text);
  }
  // Types the text over what the box that has the focus holds, once all of
  // it is selected (a key typed before the selection arrived would be added
  // to the old text).
  static void TypeOver(TUser& user, ui::TEdit* box, const std::string& text) {
    user.Key("Home");
    user.Key("shift+End");
    ASSERT_TRUE(user.WaitUntil(
        [&] { return box->SelLength() == static_cast<int>(std::string(box->Text()).size()); }));
    Type(user, text);
    ASSERT_TRUE(user.WaitUntil([&] { return box->Text() == text; }))
        << "has \"" << *user.GuiValue<std::string>([&] { return std::string(box->Text()); })
        << "\"";
  }
  // The claims' browser, opened before the user's thread starts.
  TfrmListing* OpenClaims() {
    Main()->OpenListBrowser(app::TListType::Claim);
    return BrowserOf(Main(), app::TListType::Claim);
  }
  // On the user's thread: the claim editor opened on Flood from the claims'
  // browser, with the keyboard in its first box; null when it did not come.
  TfrmClaim* EditFlood(TUser& user, TfrmListing* claims) {
    if (!ui::display::BringUp(user, Main()) ||
        !user.WaitUntil([&] { return ui::display::OnScreen(claims); }))
      return nullptr;
    user.Activate(claims);
    user.Gui([&] { claims->FindRow("Flood"); });
    user.Click(claims->cmdEdit);
    if (!ui::display::WaitForModal(user, " Edit Claim")) return nullptr;
    TfrmClaim* f = *user.GuiValue<TfrmClaim*>([] { return Shown<TfrmClaim>(); });
    if (!f || !user.WaitUntil([&] { return f->ActiveControl() == f->edtClaim; })) return nullptr;
    return f;
  }
  static std::string StatusWord(TUser& user, TfrmClaim* f) {
    return user.GuiValue<std::string>([f] { return std::string(f->txtStatus->Text()); })
        .value_or("");
  }
};

TEST_F(ClaimEditorDisplayTest, AClaimIsFiledPaidAndClosedByKeysAndMouse) {
  ASSERT_TRUE(Run(ClaimRows()));
  TfrmListing* claims = OpenClaims();
  ASSERT_NE(claims, nullptr);
  ui::display::AsUser([&](TUser& user) {
    TfrmClaim* f = EditFlood(user, claims);
    ASSERT_NE(f, nullptr) << user.DescribeKeyboard();

    // Filed, by the keys.
    TypeInto(user, f->edtNumber, "C-17");
    TypeInto(user, f->edtDateFiled, "05/02/2024");
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil([&] {
      return f->PendingStatusChange() == app::TClaimStatus::Filed;
    })) << *user.GuiValue<std::string>([&] { return std::string(f->txtMessage->Text()); });
    ASSERT_TRUE(user.WaitUntil([&] { return f->ActiveControl() == f->cmdChange; }));
    user.Click(f->edtDescription);
    ASSERT_TRUE(user.WaitUntil([&] { return f->ActiveControl() == f->cmdChange; }))
        << "a field hands the keyboard to Change while the filing waits";
    EXPECT_EQ(user.GuiValue<std::string>([&] { return std::string(f->txtMessage->Text()); }),
              " Claim will be set to FILED - select CHANGE or OK to save.")
        << "the waiting line stays";
    user.Gui([&] { tallyo::test::Screenshot(f, "claim-editor-filing-display"); });
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Claim"));
    user.Key("alt+a");
    // The waiting word is the status's own: saved, nothing waits.
    ASSERT_TRUE(user.WaitUntil([&] {
      return f->PendingStatusChange() == app::TClaimStatus::None &&
             f->txtStatus->Text() == "   FILED";
    })) << StatusWord(user, f);

    // Paid, by the mouse.
    TypeInto(user, f->DBRefundAmount, "25");
    TypeInto(user, f->edtRefundDate, "05/20/2024");
    user.Click(f->cmdPaid);
    ASSERT_TRUE(user.WaitUntil([&] { return f->txtStatus->Text() == "   PAID"; }))
        << *user.GuiValue<std::string>([&] { return std::string(f->txtMessage->Text()); });
    user.Click(f->cmdChange);
    ASSERT_TRUE(user.WaitUntil([&] {
      return f->PendingStatusChange() == app::TClaimStatus::None &&
             f->txtStatus->Text() == "   PAID";
    })) << StatusWord(user, f);

    // Closed: YES typed in the close box.
    user.Key("alt+o");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Close Claim"));
    auto* box = *user.GuiValue<app::TfrmCloseClaim*>([] { return Shown<app::TfrmCloseClaim>(); });
    ASSERT_NE(box, nullptr);
    for (const char* key : {"Y", "E", "S"}) user.Key(std::string("shift+") + key);
    ASSERT_TRUE(user.WaitUntil([&] { return box->edtClose->Text() == "YES"; }));
    user.Gui([&] { tallyo::test::Screenshot(box, "claim-editor-close-box-display"); });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Close Claim"));
    user.Click(box->cmdOK);
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Claim"));
    ASSERT_TRUE(user.WaitUntil([&] { return f->txtStatus->Text() == "CLOSED"; }))
        << StatusWord(user, f);
    user.Click(f->cmdChange);
    // The waiting word was the status's already: the closing ends with its
    // message.
    ASSERT_TRUE(user.WaitUntil([&] {
      return f->txtMessage->Text() == " Claim closing successful.";
    })) << *user.GuiValue<std::string>([&] { return std::string(f->txtMessage->Text()); });
    EXPECT_EQ(user.GuiValue<std::string>([&] { return std::string(f->txtStatus->Text()); }),
              "CLOSED");
    user.Gui([&] { tallyo::test::Screenshot(f, "claim-editor-closed-display"); });
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Claim"));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << ui::display::ModalText();
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ExpectVerifiedClosed("the claim filed, paid and closed");
}

// "Adj&uster" and "Amo&unt Received" share their letter: Alt+U reaches the
// adjuster, Alt+U again the amount received, where typed digits land.
TEST_F(ClaimEditorDisplayTest, AltUReachesTheAdjusterAndThenTheAmountReceived) {
  ASSERT_TRUE(Run(ClaimRows()));
  TfrmListing* claims = OpenClaims();
  ASSERT_NE(claims, nullptr);
  ui::display::AsUser([&](TUser& user) {
    TfrmClaim* f = EditFlood(user, claims);
    ASSERT_NE(f, nullptr) << user.DescribeKeyboard();
    user.Key("alt+u");
    ASSERT_TRUE(user.WaitUntil([&] { return f->ActiveControl() == f->cbxAdjuster; }));
    user.Key("alt+u");
    ASSERT_TRUE(user.WaitUntil([&] { return f->ActiveControl() == f->DBRefundAmount; }))
        << user.DescribeKeyboard();
    ASSERT_NO_FATAL_FAILURE(TypeOver(user, f->DBRefundAmount, "25"));
    user.Key("Escape");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Confirm"));
    user.Key("y");  // the change dropped
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << ui::display::ModalText();
  });
}

}  // namespace
}  // namespace apptest
