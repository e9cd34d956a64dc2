// The claim editor (list type L, "Insurance Claim"): a claim's name, the
// policy it is filed on (with that policy's coverage copied in), the
// insurer's claim number, its description, the adjuster, the dates of the
// event, of filing and of the reimbursement, and the amount received; the
// items claimed, their count and the claim amount are kept by the item
// jobs and only shown. Built on the list editors' common design
// (ListEditor.h) on the cursor Lists30; its rows are ClaimRecords.h's, its
// checks ClaimChecks.h's.
//
// A claim moves OPEN -> FILED -> PAID -> CLOSED through four buttons
// (ClaimStatus.h has which ones each status offers): a button tests the
// change at once (ClaimStatusRequest.h) and leaves it waiting; Change or
// OK writes it. While it waits every field hands the focus to Change and
// Find, Prev, Next, Delete and the status buttons are off. The fields by
// status, when entered:
//
//   entered                         waiting  "1" open   "2" filed   other
//   name, policy, number,           Change   stays      amount      OK
//     description, adjuster,                            received
//     event date, date filed
//   amount and date received        Change   stays      stays       OK
//   status, its date, items         Change   policy     amount rec. OK
//   coverage                        Change   number     amount rec. OK
//   claim amount                    Change   event date amount rec. OK
//
// A closing, once written (status "4" with the job's journal in one
// transaction, ClaimRecords.h), runs the item jobs' closing through the
// job port at once (ClaimClosingRun.h); the claim shows CLOSED when the
// job reached its end, else it stays closing for the next start to finish.
//
// Threads: the GUI thread only.
#pragma once

#include "app/datamodel/Codes.h"
#include "app/lists/ClaimChecks.h"
#include "app/lists/ClaimRecords.h"
#include "app/lists/ListEditor.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmClaim : public TListEditor {
 public:
  explicit TfrmClaim(ui::TComponent* owner);

  ui::TEdit* edtClaim;  // the base's name edit
  ui::TLabel* lblStatus;
  ui::TEdit* txtStatus;
  ui::TEdit* txtStatusDate;
  ui::TGroupBox* gbxInsurance;
  ui::TLabel* lblPolicy;
  ui::TComboBox* cbxPolicy;
  ui::TSpeedButton* PolicyInfo;
  ui::TLabel* lblCoverage;
  ui::TDBEdit* DBCoverage;
  ui::TGroupBox* gbxClaim;
  ui::TLabel* lblNumber;
  ui::TEdit* edtNumber;
  ui::TLabel* lblItems;
  ui::TDBEdit* DBItems;
  ui::TLabel* lblAdjuster;
  ui::TComboBox* cbxAdjuster;
  ui::TSpeedButton* AdjusterInfo;
  ui::TLabel* lblAmount;
  ui::TDBEdit* DBAmount;
  ui::TLabel* lblEventDate;
  ui::TEdit* edtEventDate;
  ui::TSpeedButton* EventCalendar;
  ui::TLabel* lblDateFiled;
  ui::TEdit* edtDateFiled;
  ui::TSpeedButton* FiledCalendar;
  ui::TLabel* lblRefundDate;
  ui::TEdit* edtRefundDate;
  ui::TSpeedButton* RefundCalendar;
  ui::TLabel* lblRefundAmount;
  ui::TDBEdit* DBRefundAmount;
  ui::TBitBtn* cmdOpen;
  ui::TBitBtn* cmdFiled;
  ui::TBitBtn* cmdPaid;
  ui::TBitBtn* cmdClosed;

  // The status of the claim shown, or the target of the change waiting.
  TClaimStatus ClaimEditStatus() const;
  // The change waiting to be saved (None: nothing waits).
  TClaimStatus PendingStatusChange() const;
  // While a change waits its line stays.
  bool KeepsMessage() const override;

 protected:
  void ShowOwnFields() override;
  void RefuseDeletion(TEntryUse use, const TListEntry& entry) override;
  void LockOwnFields(bool locked) override;
  bool CheckOwnNewEntry() override;
  bool CheckChangedName() override;
  bool AnyEntryMade() const override;
  bool EntryChanged() const override;
  void TrimOwnFields() override;
  void StartOwnFields() override;
  void ResetOwnFields() override;
  void SetOwnDefaults(zdb::TZDBTable& lists) override;
  void RecordOwnSaved() override;
  bool FocusMovedByChecks() const override { return focusMoved_; }
  void PrepareSave(TListEntry& entry) override;
  void NamesAdded(const TListEntry& entry) override;
  void NamesChanged(const TListEntry& before, const TListEntry& after) override;
  void NamesDeleted(const TListEntry& entry) override;
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;
  void ChangeWritten(bool fromOk) override;
  bool CancelConfirmed() override;
  void CancelKept() override;

 private:
  void BuildControls();
  void FormShown();
  void ApplyViewLabels();
  // The fields and buttons of the status shown (UnlockClaimFields for an
  // open claim, SetFieldsForStatus otherwise), or all locked while a change
  // waits (LockClaimFields).
  void UnlockClaimFields();
  void LockClaimFields();
  void SetFieldsForStatus();
  void ApplyFieldStates();
  void EnableMoves(bool on);
  void FillPolicyList();
  void FillAdjusterList();
  std::string PolicyText() const;
  std::string AdjusterText() const;
  // The claim as the checks see it (ClaimChecks.h).
  TClaimEntry CheckedEntry() const;
  void ApplyRefusal(const TClaimRefusal& refusal);
  void FocusField(TClaimField field);
  void FieldEntered(ui::TWinControl* field);
  void StatusClick(TClaimStatus target);
  void CalendarClick(TClaimDateBox box, ui::TEdit* edit, const ui::TSpeedButton& button);
  void cbxPolicyChange();
  // The policy's or the adjuster's editor in look-up mode; the box when
  // none is chosen.
  void ShowInfo(TListType letter, const std::string& name, const char* noneBox);
  // The closing job after the closing was written; the claim shown again
  // unless the window closes; whether the job reached its end.
  bool RunClosing(bool fromOk);
  void TakeTypedAmounts() const;
  rtl::Currency RowMoney(const schema::MoneyField& field) const;
  int32_t RowInt(const schema::IntField& field) const;
  bool Viewing() const {
    return EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp;
  }
  ui::TWinControl* EnterTarget(const ui::TControl* from) const;

  TClaimRecords records_;
  bool focusMoved_ = false;
};

}  // namespace app
