/*
 * Connects the engine's prompt interface to real windows. InstallPromptForms registers one static
 * TFormPrompts, whose methods turn a question into a modal dialog and the chosen button into a
 * bool, and whose MakeWaitWindow hands out a TWaitWindow around a TfrmWait. The progress window
 * can vanish by itself, so after construction the wrapper looks it up again through its life token
 * before it touches it.
 */
#include "engine/dataset/forms/ZDBPromptForms.h"

#include <memory>
#include <string>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/forms/ZDBDlgWait.h"
#include "engine/dataset/forms/ZDBPasswordDialog.h"
#include "platform/rtl/Format.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"

namespace zdb {

using namespace ui;

namespace {

// A TfrmWait behind the engine's progress interface. The window frees
// itself when it is finished (or closed by the user), so it is held through
// its life token.
class TWaitWindow final : public TZDBWaitProgress {
 public:
  TWaitWindow() : form_(ui::Create<TfrmWait>(Application)), alive_(form_->Alive()) {
    form_->pb->SetPosition(0);
  }
  // FinishWait clears form_, so an explicit call followed by destruction finishes the window only
  // once.
  ~TWaitWindow() override { FinishWait(); }

  void ShowMessageText(std::string_view text) override {
    if (TfrmWait* f = Form()) f->ShowMessageText(std::string(text));
  }
  void ShowNow() override {
    TfrmWait* f = Form();
    if (!f) return;
    f->Show();
    Application->ProcessMessages();
  }
  void SetProgress(int32_t percent) override {
    if (TfrmWait* f = Form()) f->pb->SetPosition(percent);
    // Messages are pumped even when the window is gone, so the application keeps responding. The
    // pump may free the window, so f must not be used after it.
    Application->ProcessMessages();
  }
  // A window that is gone reads as not aborted.
  bool Aborted() const override {
    TfrmWait* f = Form();
    return f && f->Aborted();
  }
  void FinishWait() override {
    if (TfrmWait* f = Form()) f->FinishWait();
    form_ = nullptr;
  }

 private:
  TfrmWait* Form() const { return form_ && !alive_.expired() ? form_ : nullptr; }

  // Must stay declared before alive_, whose initialiser reads it.
  TfrmWait* form_;
  std::weak_ptr<void> alive_;
};

class TFormPrompts final : public TZDBPrompts {
 public:
  bool AskDatabasePassword(TZDBDatabase& database, std::string_view nameText) override {
    return zdb::AskDatabasePassword(database, nameText);
  }
  bool NoticeOldFormat() override {
    MessageDlg(std::string(texts::OldFormatNotice), mtInformation, {mbOK});
    return true;
  }
  bool AskRepair() override {
    return MessageDlg(std::string(texts::RepairQuestion), mtConfirmation, mbYesNo) == mrYes;
  }
  bool AskRepairDamaged(std::string_view damage) override {
    return MessageDlg(rtl::Format(texts::DamagedRepairQuestion, {std::string(damage)}),
                      mtConfirmation, mbYesNo) == mrYes;
  }
  void ShowRepairLog(std::string_view log) override {
    MessageDlg(std::string(log), mtWarning, {mbOK});
  }
  void ShowRepairNotice(std::string_view text) override {
    MessageDlg(std::string(text), mtInformation, {mbOK});
  }
  std::unique_ptr<TZDBWaitProgress> MakeWaitWindow() override {
    return std::make_unique<TWaitWindow>();
  }
};

TFormPrompts gFormPrompts;

}  // namespace

void InstallPromptForms() {
  SetPrompts(&gFormPrompts);
}

void RemovePromptForms() {
  // Prompts that something else has installed since then stay in place.
  if (&Prompts() == &gFormPrompts) SetPrompts(nullptr);
}

}  // namespace zdb
