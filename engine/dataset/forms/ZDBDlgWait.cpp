/*
 * Builds a wait dialog in code and runs it from a delayed start to its own release.
 * ShowMessageText arms a timer, and its tick shows the form only if the work is unfinished and not
 * past half way. Showing disables the other forms and hiding enables them again. FinishWait ends
 * the wait and closes the form, which then frees itself.
 */
#include "engine/dataset/forms/ZDBDlgWait.h"

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace zdb {

using namespace ui;

TfrmWait::TfrmWait(TComponent* owner) : TForm(owner) {
  SetName("frmWait");
  SetCaption("Please Wait...");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesktopCenter);
  SetCursor(crHourGlass);
  SetClientWidth(312);
  SetClientHeight(118);

  lMessage = Put<TLabel>(this, this);
  lMessage->SetAutoSize(false);
  lMessage->SetAlignment(taCenter);
  lMessage->SetLayout(tlCenter);
  lMessage->SetWordWrap(true);
  lMessage->SetBounds(0, 0, 312, 49);
  lMessage->SetCaption("Wait...");

  pb = Put<TProgressBar>(this, this);
  pb->SetBounds(16, 54, 280, 17);
  pb->SetRange(0, 100);
  pb->SetSmooth(true);
  pb->SetStep(1);

  btnCancel = Put<TButton>(this, this);
  btnCancel->SetBounds(46, 83, 90, 25);
  btnCancel->SetCaption("Abort");
  btnCancel->SetDefault(true);
  btnCancel->SetCancel(true);
  btnCancel->OnClick.Bind(this, &TfrmWait::btnCancelClick);

  btnBgMode = Put<TButton>(this, this);
  btnBgMode->SetBounds(146, 83, 120, 25);
  btnBgMode->SetCaption("Background Mode");
  btnBgMode->OnClick.Bind(this, &TfrmWait::btnBgModeClick);

  ShowTimer = new TTimer(this);
  ShowTimer->SetEnabled(false);
  ShowTimer->SetInterval(500);
  ShowTimer->OnTimer.Bind(this, &TfrmWait::ShowFormOnTimer);

  OnShow.Bind(this, &TfrmWait::FormShow);
  OnHide.Bind(this, &TfrmWait::FormHide);
  OnClose.Bind(this, &TfrmWait::FormClose);
}

void TfrmWait::ShowMessageText(const AnsiString& text) {
  lMessage->SetCaption(text);
  aborted_ = false;
  SetActiveControl(btnCancel);
  savedRestore_ = Application->OnRestore;
  hooked_ = false;
  finished_ = false;
  ShowTimer->SetEnabled(true);
}

void TfrmWait::ShowFormOnTimer(TObject*) {
  ShowTimer->SetEnabled(false);
  // Work that is past half way by now is left without a dialog: position 50 still shows it, 51
  // does not.
  if (!finished_ && pb->Position() <= 50) Show();
  Application->ProcessMessages();
}

void TfrmWait::FormShow(TObject*) {
  ShowTimer->SetEnabled(false);
  TForm* active = Screen->ActiveForm();
  // Forms may be destroyed during the wait, so each pointer is kept with a weak token that
  // FormHide tests before using it.
  previousActive_ = {active, active ? active->Alive() : std::weak_ptr<void>()};
  disabled_.clear();
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    // Forms that are already disabled are not recorded, so hiding does not enable them by mistake.
    if (form == this || !form->Visible() || !form->Enabled()) continue;
    form->SetEnabled(false);
    disabled_.push_back({form, form->Alive()});
  }
  hooked_ = true;
}

void TfrmWait::FormHide(TObject*) {
  ShowTimer->SetEnabled(false);
  if (!hooked_) return;
  for (const Disabled& d : disabled_)
    if (!d.alive.expired()) d.form->SetEnabled(true);
  disabled_.clear();
  if (!previousActive_.alive.expired() && previousActive_.form != this)
    previousActive_.form->BringToFront();
  hooked_ = false;
}

void TfrmWait::btnCancelClick(TObject*) {
  // Only raises the flag; the click itself stops nothing and leaves the dialog open.
  aborted_ = true;
}

void TfrmWait::btnBgModeClick(TObject*) {
  Application->OnRestore.Bind(this, &TfrmWait::RestoreFromBackground);
  Hide();
  Application->Minimize();
  Application->ProcessMessages();
}

void TfrmWait::RestoreFromBackground(TObject*) {
  // The saved handler goes back first, because ShowMessageText saves the current one again and
  // would otherwise save this method as the original.
  Application->OnRestore = savedRestore_;
  ShowMessageText(lMessage->Caption());
  Application->ProcessMessages();
}

void TfrmWait::FinishWait() {
  // The handler is put back before Restore, which could otherwise call RestoreFromBackground and
  // arm the wait again.
  Application->OnRestore = savedRestore_;
  Hide();
  Application->Restore();
  finished_ = true;
  Close();
}

void TfrmWait::FormClose(TObject*, TCloseAction& action) {
  // The form is freed once closed, so its pointer must not be used after FinishWait.
  action = caFree;
}

}  // namespace zdb
