// The engine's windows on the forms layer: the progress window's late
// appearance, Abort and Background Mode, the password dialog, and the
// questions of connecting answered through the scripted modals.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/forms/ZDBDlgWait.h"
#include "engine/dataset/forms/ZDBPasswordDialog.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"
#include "tests/common/Screenshots.h"
#include "tests/engine/dataset/forms/EncryptedDatabase.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using namespace ui;
namespace uitest = ui::testing;
using test::TempFolder;

// The engine runs for the whole suite, as in the programs.
class EngineEnvironment : public ::testing::Environment {
 public:
  // Set up once before the first test and torn down after the last, so every fixture here finds a
  // running engine and none starts its own.
  void SetUp() override { EngineStartup(); }
  void TearDown() override { EngineShutdown(); }
};
// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the environment and deletes it, so the pointer must not be deleted here; it exists
// only to give the call a place to run.
[[maybe_unused]] const auto* const kEngine =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// A visible window of the program, which the progress window disables.
class MainWindow : public TForm {
 public:
  MainWindow() : TForm(nullptr) {
    SetCaption("Tallyo");
    SetBounds(0, 0, 400, 300);
  }
};

// Holds one progress window as an operation sees it, through `wait_`, and as the user sees it,
// through `form_`. `form_` is not owned: it dangles once the window has freed itself after
// FinishWait and an idle pass, so tests must read it before that.
class WaitWindowTest : public ::testing::Test {
 protected:
  WaitWindowTest() {
    // The prompt forms must be installed before MakeWaitWindow is asked for a window.
    InstallPromptForms();
    wait_ = Prompts().MakeWaitWindow();
    main_.Show();
    // MakeWaitWindow hands back only the progress interface, so the form behind it is looked up
    // among the screen's forms. It is already listed while still hidden; if none is found, `form_`
    // stays null and each test stops at its first assertion.
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TfrmWait*>(Screen->Forms(i))) form_ = f;
  }
  ~WaitWindowTest() override {
    // The order matters: the interface goes first, the idle pass then lets deferred frees happen,
    // and only afterwards are the forms removed. `main_` is still alive throughout, since members
    // are destroyed after this body.
    wait_.reset();
    uitest::Idle();
    RemovePromptForms();
  }

  MainWindow main_;
  std::unique_ptr<TZDBWaitProgress> wait_;
  TfrmWait* form_ = nullptr;
};

TEST_F(WaitWindowTest, AnOperationPastHalfWayWithinHalfASecondNeverShowsTheWindow) {
  ASSERT_NE(form_, nullptr);
  wait_->ShowMessageText("Copying table 'zd018016'...");
  // Giving the message only starts the timer; whether the window appears is decided when the timer
  // fires.
  EXPECT_TRUE(form_->ShowTimer->Enabled());
  EXPECT_EQ(form_->ShowTimer->Interval(), 500);
  wait_->SetProgress(60);
  // Fires the timer by hand, so the test does not wait the 500 ms. With progress at 60, past the
  // half, the handler stops the timer and leaves the window hidden and the main window enabled.
  uitest::FireTimer(form_->ShowTimer);  // half a second later
  EXPECT_FALSE(form_->Visible());
  EXPECT_FALSE(form_->ShowTimer->Enabled());
  EXPECT_TRUE(main_.Enabled());
  wait_->FinishWait();
  uitest::Idle();
  EXPECT_EQ(wait_->Aborted(), false);  // freed: nothing to ask any more
}

TEST_F(WaitWindowTest, ShownLateWhileAtMostHalfWayThenAborted) {
  ASSERT_NE(form_, nullptr);
  wait_->ShowMessageText("Copying table 'zd018016'...");
  // Exactly 50 is the boundary: it still counts as at most half way, so the window is shown, while
  // the 60 of the test above is not.
  wait_->SetProgress(50);
  uitest::FireTimer(form_->ShowTimer);
  ASSERT_TRUE(form_->Visible());
  EXPECT_TRUE(form_->Hooked());
  EXPECT_FALSE(main_.Enabled());
  EXPECT_EQ(form_->lMessage->Caption(), "Copying table 'zd018016'...");
  EXPECT_TRUE(uitest::Grab(form_, tallyo::test::ScreenshotFile("wait_window")));

  EXPECT_FALSE(wait_->Aborted());
  // The click only raises a flag that the operation polls through Aborted; the window stays until
  // FinishWait.
  uitest::Click(form_->btnCancel);
  EXPECT_TRUE(wait_->Aborted());

  wait_->FinishWait();
  EXPECT_FALSE(form_->Visible());
  EXPECT_TRUE(main_.Enabled());
  // FinishWait hides the window at once but leaves the freeing to the idle pass. The weak pointer
  // is taken in between because `form_` itself may not be touched afterwards.
  std::weak_ptr<void> alive = form_->Alive();
  uitest::Idle();
  EXPECT_TRUE(alive.expired());  // the window freed itself
}

TEST_F(WaitWindowTest, BackgroundModeHidesItAndARestoreStartsItOver) {
  ASSERT_NE(form_, nullptr);
  int programRestores = 0;
  // The handler refers to a local counter, which is why it is cleared again at the end of the
  // test.
  Application->OnRestore = [&](TObject*) { ++programRestores; };
  wait_->ShowMessageText("Repairing Database...");
  wait_->SetProgress(20);
  uitest::FireTimer(form_->ShowTimer);
  ASSERT_TRUE(form_->Visible());
  // Abort is pressed before going to the background so that the later false from Aborted proves
  // that restoring clears the request.
  uitest::Click(form_->btnCancel);

  uitest::Click(form_->btnBgMode);
  EXPECT_FALSE(form_->Visible());
  EXPECT_TRUE(main_.Enabled());
  EXPECT_TRUE(Application->Minimized());

  Application->Restore();
  EXPECT_EQ(programRestores, 0);  // the window's own handler ran
  EXPECT_FALSE(wait_->Aborted());
  // Restoring does not show the window directly: the timer is armed again, and the window returns
  // only when it fires, with progress still below half and the earlier message kept.
  EXPECT_FALSE(form_->Visible());
  EXPECT_TRUE(form_->ShowTimer->Enabled());
  uitest::FireTimer(form_->ShowTimer);
  EXPECT_TRUE(form_->Visible());
  EXPECT_EQ(form_->lMessage->Caption(), "Repairing Database...");

  // The program's handler is back once the window is done.
  wait_->FinishWait();
  Application->Minimize();
  Application->Restore();
  EXPECT_EQ(programRestores, 1);
  Application->OnRestore = nullptr;
}

class PasswordDialogTest : public ::testing::Test {
 protected:
  // Declared first because the two references below bind to its members, and members are
  // initialised in declaration order.
  test::TEncryptedDatabase encrypted_;
  const std::string& file_ = encrypted_.file;
  TZDBDatabase& database_ = encrypted_.database;
};

TEST_F(PasswordDialogTest, OkGivesTheTypedPasswordAndCancelKeepsTheOld) {
  // A known earlier password makes the two outcomes distinguishable: Cancel must leave "old" in
  // place although "typed" was already in the edit, and OK must replace it.
  database_.SetPassword("old");
  uitest::ModalScript script;
  script.Form<TZDBPassDialog>([&](TZDBPassDialog& f) {
    EXPECT_EQ(f.Caption(), "Database authentication");
    EXPECT_EQ(f.Pass->Text(), "");
    EXPECT_EQ(f.Pass->PasswordChar(), '*');
    EXPECT_EQ(f.lbName->Caption(), "Inventory");
    f.Pass->SetText("typed");
    return mrCancel;
  });
  EXPECT_FALSE(AskDatabasePassword(database_, "Inventory"));
  EXPECT_EQ(std::string_view(database_.Password()), "old");

  script.Form<TZDBPassDialog>([&](TZDBPassDialog& f) {
    f.Pass->SetText("typed");
    EXPECT_TRUE(uitest::Grab(&f, tallyo::test::ScreenshotFile("password_dialog")));
    uitest::Click(f.cbOk);
    // Returning mrNone leaves the result to the OK click, whereas the first script closes the
    // dialog with its own mrCancel.
    return mrNone;
  });
  EXPECT_TRUE(AskDatabasePassword(database_, ""));
  EXPECT_EQ(std::string_view(database_.Password()), "typed");
  script.Verify();
}

TEST_F(PasswordDialogTest, ConnectingAsksUntilTheRightPasswordOrCancel) {
  uitest::ModalScript script;
  script.Form<TZDBPassDialog>([](TZDBPassDialog& f) {
    f.Pass->SetText("guess");
    uitest::Click(f.cbOk);
    return mrNone;
  });
  // Both scripted answers serve a single SetConnected call: "guess" is refused, the dialog comes
  // again, and cancelling it ends the attempt with the incorrect password error.
  script.Form<TZDBPassDialog>(mrCancel);
  EXPECT_EQ(zdb::testing::ErrorCodeOf([&] { database_.SetConnected(true); }),
            ecPageManagerIncorrectPassword);
  EXPECT_FALSE(database_.Connected());

  script.Form<TZDBPassDialog>([](TZDBPassDialog& f) {
    f.Pass->SetText("s3cret");
    uitest::Click(f.cbOk);
    return mrNone;
  });
  database_.SetConnected(true);
  EXPECT_TRUE(database_.Connected());
  script.Verify();
  // No password in any window shown.
  for (const std::string& line : script.Log())
    for (const char* secret : {"guess", "s3cret"})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(PasswordDialogTest, TheRepairQuestionAndTheOldFormatNoticeAreMessageDialogs) {
  // With the right password already set, connecting raises no password dialog, so only message
  // dialogs need scripting.
  database_.SetPassword("s3cret");
  // Marks the closed file as left in the middle of a commit, which makes the next connect ask
  // about a repair.
  test::PatchFile(file_, 42, {kStateCommitting});
  uitest::ModalScript script;
  // Answering No connects without repairing, and the mark stays in the file: the question comes
  // again on the next connect below without another patch.
  script.Message(std::string(texts::RepairQuestion), mrNo);
  database_.SetConnected(true);
  EXPECT_TRUE(database_.Connected());
  database_.SetConnected(false);

  // Yes, with no repair installed: 20238, disconnected.
  TZDBDatabase::TRepairRoutine installed = TZDBDatabase::SetRepairRoutine(nullptr);
  script.Message(std::string(texts::RepairQuestion), mrYes);
  EXPECT_EQ(zdb::testing::ErrorCodeOf([&] { database_.SetConnected(true); }),
            ecDatabaseRepairFailed);
  EXPECT_FALSE(database_.Connected());

  // An old format is announced, then repaired, and the repair's problems
  // are shown as a warning.
  TZDBDatabase::SetRepairRoutine([&](TZDBDatabase&, std::string& log) {
    test::PatchFile(file_, 42, {kStateConsistent});
    double version = kDatabaseVersion;
    std::vector<uint8_t> bytes(sizeof version);
    std::memcpy(bytes.data(), &version, sizeof version);
    test::PatchFile(file_, 18, bytes);
    log = "Problem occured while copying table 'zd018009'";
    return TZDBRepairReport{};
  });
  // 2.5 serves as an older format version. It is written as the raw bytes of a double at offset
  // 18, the same place where the routine above writes the current version.
  double oldVersion = 2.5;
  std::vector<uint8_t> bytes(sizeof oldVersion);
  std::memcpy(bytes.data(), &oldVersion, sizeof oldVersion);
  test::PatchFile(file_, 18, bytes);
  script.Message(std::vector<std::string>{"Database file you are opening is of old format.",
                                          "It will be converted to the current database format "
                                          "now.",
                                          "It is recommended to make a backup of the database "
                                          "before continuing."},
                 mrOk);
  script.Message("Problem occured while copying table 'zd018009'", mrOk);
  database_.SetConnected(true);
  EXPECT_TRUE(database_.Connected());
  script.Verify();
  // Also drops the lambda, which uses this fixture's file and must not outlive the test.
  TZDBDatabase::SetRepairRoutine(std::move(installed));
}

}  // namespace
}  // namespace zdb
