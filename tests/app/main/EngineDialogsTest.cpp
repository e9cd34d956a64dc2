// The engine's own windows in the program's start, installed as the
// program's main installs them: the repair question of a file that was not
// closed correctly (Yes repairs it and says so, No opens it as it is), the progress
// window of the repair with its Abort, and the password of an encrypted
// file asked again after a wrong one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dataset/ZDBDatabaseRepair.h"
#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/forms/ZDBDlgWait.h"
#include "engine/dataset/forms/ZDBPasswordDialog.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/ui/Testing.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/engine/dataset/DatasetTestSupport.h"

namespace apptest {
namespace {

using ui::testing::ModalScript;

// The engine's windows as installed, watched: what each progress window
// was shown for, and a step taken at its first move of the bar once it
// shows.
class WatchedPrompts : public zdb::TZDBPrompts {
 public:
  WatchedPrompts() : forms_(&zdb::Prompts()) { zdb::SetPrompts(this); }
  ~WatchedPrompts() override { zdb::SetPrompts(forms_); }
  WatchedPrompts(const WatchedPrompts&) = delete;
  WatchedPrompts& operator=(const WatchedPrompts&) = delete;

  bool AskDatabasePassword(zdb::TZDBDatabase& database, std::string_view nameText) override {
    return forms_->AskDatabasePassword(database, nameText);
  }
  bool NoticeOldFormat() override { return forms_->NoticeOldFormat(); }
  bool AskRepair() override { return forms_->AskRepair(); }
  void ShowRepairLog(std::string_view log) override { forms_->ShowRepairLog(log); }
  void ShowRepairNotice(std::string_view text) override { forms_->ShowRepairNotice(text); }
  std::unique_ptr<zdb::TZDBWaitProgress> MakeWaitWindow() override {
    return std::make_unique<Window>(*this, forms_->MakeWaitWindow());
  }

  // The messages of the progress windows that showed.
  std::vector<std::string> shown;
  // Runs at the first move of a progress window's bar, with its form.
  std::function<void(zdb::TfrmWait&)> atFirstStep;

 private:
  class Window : public zdb::TZDBWaitProgress {
   public:
    Window(WatchedPrompts& owner, std::unique_ptr<zdb::TZDBWaitProgress> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    void ShowMessageText(std::string_view text) override { inner_->ShowMessageText(text); }
    void ShowNow() override { inner_->ShowNow(); }
    void SetProgress(int32_t percent) override {
      inner_->SetProgress(percent);
      zdb::TfrmWait* form = Form();
      if (stepped_ || !form || !form->Visible()) return;
      stepped_ = true;
      owner_.shown.push_back(form->lMessage->Caption());
      if (owner_.atFirstStep) owner_.atFirstStep(*form);
    }
    bool Aborted() const override { return inner_->Aborted(); }
    void FinishWait() override { inner_->FinishWait(); }

   private:
    static zdb::TfrmWait* Form() {
      for (int i = 0; i < ui::Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<zdb::TfrmWait*>(ui::Screen->Forms(i))) return f;
      return nullptr;
    }
    WatchedPrompts& owner_;
    std::unique_ptr<zdb::TZDBWaitProgress> inner_;
    bool stepped_ = false;
  };

  zdb::TZDBPrompts* forms_;
};

class EngineDialogsTest : public ProgramTest {
 protected:
  EngineDialogsTest() { zdb::InstallPromptForms(); }
  ~EngineDialogsTest() override {
    End();
    zdb::RemovePromptForms();
  }

  std::string File() const { return data_ + "/" + std::string(schema::kDatabasePath); }
  // Whether the file asks for repair, read without writing it.
  bool AsksForRepair() const {
    zdb::TZDBLocalSession session;
    session.DatabaseName = "check";
    session.DatabaseFileName = File();
    session.ReadOnly = true;
    session.SetConnected(true);
    const bool asks = session.NeedsRepair();
    session.SetConnected(false);
    return asks;
  }
  // The files beside the database.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(File()).parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST_F(EngineDialogsTest, AFileLeftMarkedForRepairIsRepairedAfterYesAndOpenedAsItIsAfterNo) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Build();
    zdb::test::SetFileState(File(), zdb::kStateCommitting);
    WatchedPrompts watch;
    {
      ModalScript script;
      script.Message(std::string(zdb::texts::RepairQuestion), yes ? ui::mrYes : ui::mrNo);
      // Nothing was lost, in one line naming the file as it was.
      if (yes)
        script.Message(
            "The database file was repaired and nothing was lost; the file as it was is kept "
            "as " +
                File() + ".damaged-20250614-103000.",
            ui::mrOk);
      ASSERT_TRUE(Start());
      script.Verify();
    }
    EXPECT_EQ(watch.shown,
              yes ? std::vector<std::string>{"Repairing Database..."} : std::vector<std::string>{});
    End();
    EXPECT_EQ(AsksForRepair(), !yes);
    ui::testing::Reset();
    std::filesystem::remove_all(data_);
  }
}

TEST_F(EngineDialogsTest, TheRepairsProgressWindowShowsAndItsAbortStopsTheRepair) {
  Build();
  zdb::test::SetFileState(File(), zdb::kStateCommitting);
  WatchedPrompts watch;
  watch.atFirstStep = [](zdb::TfrmWait& form) { ui::testing::Click(form.btnCancel); };
  {
    ModalScript script;
    script.Message(std::string(zdb::texts::RepairQuestion), ui::mrYes)
        .Message("Terminated by User.\n", ui::mrOk);
    ASSERT_TRUE(Start());
    script.Verify();
  }
  EXPECT_EQ(watch.shown, std::vector<std::string>{"Repairing Database..."});
  // The repair's files went; the program went on with the file as it was.
  EXPECT_EQ(Beside().size(), 2u);
  End();
  EXPECT_TRUE(AsksForRepair());
}

TEST_F(EngineDialogsTest, AnEncryptedFileAsksForItsPasswordAgainAfterAWrongOne) {
  Build();
  {
    // The same database, encrypted with a password.
    zdb::TZDBDatabase plain(nullptr);
    plain.SetDatabaseName("plain");
    plain.SetDatabaseFileName(File());
    std::string log;
    ASSERT_TRUE(zdb::CopyDatabaseTo(plain, File() + ".new", log, false, "s3cret", zdb::Twofish_128,
                                    4096, 8, 500, {}, {}, {}));
  }
  std::filesystem::rename(File() + ".new", File());
  std::vector<std::string> typed;
  const auto type = [&](std::string text) {
    return [&typed, text](zdb::TZDBPassDialog& dialog) {
      typed.push_back(text);
      dialog.Pass->SetText(text);
      ui::testing::Click(dialog.cbOk);
      return ui::mrNone;
    };
  };
  {
    ModalScript script;
    script.Form<zdb::TZDBPassDialog>(type("wrong")).Form<zdb::TZDBPassDialog>(type("s3cret"));
    ASSERT_TRUE(Start());
    script.Verify();
  }
  EXPECT_EQ(typed, (std::vector<std::string>{"wrong", "s3cret"}));
  EXPECT_TRUE(app::DataMod->CorvaleDB->Connected());
}

}  // namespace
}  // namespace apptest
