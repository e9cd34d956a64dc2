// The claim value of an item filed on a claim: its replacement cost
// (IT0160) or its repair cost (IT0530), as IT0470 says (true: repair). The
// window "Claim Value Of Item" lets the user choose the cost and type its
// amount; OK stores the item and posts the change of the bookset's, the
// book's and the item's other entries' totals (PostItemDelta, the claim's
// own totals left to the caller, which corrects them in the same
// transaction through BeforeCommit). Cancel and the close box store nothing:
// the typed amounts live in the window's edits only.
//
// Layout: DBItem, DBDescription (read-only) on top; the group " Claim
// Value " with rbtnReplace / DBReplace and rbtnRepair / DBRepair (10
// characters each); O&K, &Cancel, &Help below.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/Currency.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// What OK stored.
struct TItemValueResult {
  bool Changed = false;
  bool UseRepair = false;
  rtl::Currency NewClaimAmount;
  rtl::Currency ReplacementDelta;  // 0 when the repair cost was chosen
  rtl::Currency ClaimAmountDelta;
};

class TfrmItemValue : public ui::TForm {
 public:
  explicit TfrmItemValue(ui::TComponent* owner);

  // The caller's fields.
  int32_t BooksetNo = 0;
  std::string ItemName;
  // Runs inside OK's transaction after the item's rows were written (the
  // claim's own totals).
  std::function<void(const TItemValueResult&)> BeforeCommit;

  TItemValueResult Result;

  ui::TEdit *DBItem, *DBDescription, *DBReplace, *DBRepair;
  ui::TGroupBox* GroupBox1;
  ui::TRadioButton *rbtnReplace, *rbtnRepair;
  ui::TBitBtn *cmdOK, *cmdCancel, *cmdHelp;

  void cmdOKClick();

 private:
  void FormShow();
  void ChooseRepair(bool repair);

  rtl::Currency oldReplacement_, oldRepair_, oldClaimAmount_;
  bool oldUseRepair_ = false;
};

}  // namespace app
