/*
 * Asks for a typed YES before a claim is closed and gives the answer as a plain bool.
 * ClaimClosingConfirmed builds the form, runs it modally and then judges nothing but the edit's
 * text, so the form's handlers steer the answer through that text. The form lives for a single
 * question and keeps no state afterwards.
 */
#include "app/lists/CloseClaim.h"

#include <string>

#include "app/datamodel/Messages.h"
#include "app/datamodel/forms/FormParts.h"
#include "platform/ui/Dialogs.h"

namespace app {

using namespace ui;

TfrmCloseClaim::TfrmCloseClaim(TComponent* owner) : TForm(owner) {
  SetCaption("Close Claim");
  SetBorderStyle(bsDialog);
  SetHelpContext(637);
  SetClientWidth(420);
  SetClientHeight(300);
  lblPrompt = parts::Label(this, this, "To close out the claim, type 'YES' and click OK:", 16, 16);
  edtClose = parts::Put<TEdit>(this, this, 320, 12, 60, 23);
  edtClose->SetMaxLength(3);
  lblPrompt->SetFocusControl(edtClose);
  gbxWarning = parts::Put<TGroupBox>(this, this, 16, 48, 388, 104);
  gbxWarning->SetCaption(" Warning ");
  int top = 22;
  for (const char* line : {"Closing a claim prevents you from making any further",
                           "changes. Items to be replaced will be removed from the",
                           "active database. Items to be repaired will be reset. But",
                           "you will still be able to view or print the claim, if needed."}) {
    parts::Label(this, gbxWarning, line, 12, top)->SetShowAccelChar(false);
    top += 19;
  }
  cmdOK = parts::Button(this, this, bkOK, "O&K", 52, 166);
  cmdOK->SetModalResult(mrOk);
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 172, 166);
  cmdCancel->OnClick = [this](TObject*) { cmdCancelClick(); };
  cmdHelp = parts::Button(this, this, bkHelp, "Help", 292, 166);
  gbxSuggestion = parts::Put<TGroupBox>(this, this, 16, 206, 388, 66);
  gbxSuggestion->SetCaption(" Suggestion ");
  top = 22;
  for (const char* line : {"If you haven't performed a backup recently, then you",
                           "might want to run one before closing this claim."}) {
    parts::Label(this, gbxSuggestion, line, 12, top)->SetShowAccelChar(false);
    top += 19;
  }
  // This final height replaces the 300 set at the start: the suggestion group ends at 206 + 66 =
  // 272, which leaves a margin of 12.
  SetClientHeight(284);
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmCloseClaim::FormShow() {
  SetLeft(374);
  SetTop(263);
  edtClose->SetFocus();
}

void TfrmCloseClaim::cmdCancelClick() {
  // The caller never looks at the modal result, so a YES left in the box would still close the
  // claim after Cancel.
  edtClose->SetText("");
  Close();
}

bool ClaimClosingConfirmed(TComponent* owner) {
  std::string typed;
  {
    TfrmCloseClaim box(owner);
    box.ShowModal();
    // The text is copied while the form still exists; the block then destroys the form before the
    // refusal message appears. Empty text yields an empty string here and counts as a refusal.
    typed = std::string(box.edtClose->Text()).substr(0, 3);
  }
  if (typed == "YES") return true;
  BeepForMessage();
  MessageDlg("Claim was not closed.", mtInformation, {mbOK});
  return false;
}

}  // namespace app
