// The box that asks for "YES" before a claim is closed: what closing does
// (the replaced items leave the inventory, the repaired ones are reset, no
// further changes) and the advice of a backup. Only the text typed counts,
// not the button: OK ends it with the OK result, Cancel empties the text
// first.
//
// Threads: the GUI thread only.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmCloseClaim : public ui::TForm {
 public:
  explicit TfrmCloseClaim(ui::TComponent* owner);

  ui::TLabel* lblPrompt;
  ui::TGroupBox* gbxWarning;
  ui::TGroupBox* gbxSuggestion;
  ui::TEdit* edtClose;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

 private:
  void FormShow();
  void cmdCancelClick();
};

// The claim editor's question before a closing: the box shown; true when
// its first three characters are "YES" (capitals). Otherwise, after a beep
// (BeepOnMessages), "Claim was not closed." and false.
bool ClaimClosingConfirmed(ui::TComponent* owner);

}  // namespace app
