/*
 * Takes a click on one of the claim editor's status buttons through its checks and answers with a
 * change that waits to be saved. Each target has its own path: a question or lock test where
 * needed, ValidateClaim with the target's needs, then word to the item editor for reopening,
 * filing and paying an open claim. The claim's row is not written here. An accepted request leaves
 * the target in entry.Status; a refused one leaves the status as it came.
 */
#include "app/lists/ClaimStatusRequest.h"

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Messages.h"
#include "app/items/EditorListSync.h"
#include "app/lists/ClaimClosingChecks.h"
#include "app/lists/ClaimStatus.h"
#include "app/lists/CloseClaim.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Dialogs.h"

namespace app {

namespace {

// The checks with the needs of the target; the old status back when they
// fail.
bool Checked(TClaimStatus target, TClaimEntry& entry, TClaimRefusal& refusal) {
  // ValidateClaim reads the needs to apply from entry.Status, so the target has to be in place
  // before the call. After a success it stays there.
  const TClaimStatus old = entry.Status;
  entry.Status = target;
  if (ValidateClaim(entry, refusal)) return true;
  entry.Status = old;
  return false;
}

TClaimStatusChange Waiting(TClaimStatus target, std::string date, std::string line,
                           TClaimField focus, bool lock) {
  TClaimStatusChange change;
  change.Accepted = true;
  change.StatusWord = std::string(PendingStatusWord(target));
  change.StatusDate = std::move(date);
  change.Line = std::move(line);
  change.LockFields = lock;
  change.Focus = focus;
  return change;
}

}  // namespace

TClaimStatusChange RequestClaimStatus(TClaimStatus target, TClaimEntry& entry,
                                      const std::string& createdText, TClaimRefusal& refusal,
                                      ui::TComponent* owner) {
  // Clears an earlier reason first, so a user who answers No gets an empty change and no message
  // line.
  refusal = {};
  const TClaimStatus old = entry.Status;
  switch (target) {
    case TClaimStatus::Open:
      if (ui::MessageDlg("Are you sure you want the claim to revert back to an OPEN status?",
                         ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return {};
      if (!Checked(target, entry, refusal)) return {};
      SyncEditorClaimStatus(TClaimStatusAction::Reopened, entry.Name, entry.PolicyName);
      return Waiting(target, createdText, " Claim will be reopened - select CHANGE or OK to save.",
                     TClaimField::Name, true);
    case TClaimStatus::Filed:
      if (ClaimLockedByItemEditor(target, entry.LoadedName, refusal)) return {};
      // Tested ahead of ValidateClaim, so that a claim without items gets its own box and line.
      if (entry.Items <= 0) {
        Warn("No items for the claim were found.", "Change to FILED status was unsuccessful.");
        refusal = {" Claim cannot be filed without items selected.", true, TClaimField::None};
        return {};
      }
      if (!Checked(target, entry, refusal)) {
        Warn("Claim not set to FILED.");
        return {};
      }
      // The item editor is told only once every check has passed; a refused filing leaves it
      // alone.
      SyncEditorClaimStatus(TClaimStatusAction::Filed, entry.LoadedName, entry.PolicyName);
      return Waiting(target, entry.DateFiled,
                     " Claim will be set to FILED - select CHANGE or OK to save.",
                     TClaimField::ChangeButton, true);
    case TClaimStatus::Paid:
      // Only a claim still open is tested for the lock; paying one that is already filed skips
      // both this and the item editor's update below.
      if (old == TClaimStatus::Open && ClaimLockedByItemEditor(target, entry.LoadedName, refusal))
        return {};
      if (!Checked(target, entry, refusal)) return {};
      // Compares the status kept at the start, since entry.Status already holds Paid after the
      // successful check.
      if (old == TClaimStatus::Open)
        SyncEditorClaimStatus(TClaimStatusAction::Paid, entry.LoadedName, entry.PolicyName);
      return Waiting(target, entry.DateReceived,
                     " Claim has been set to PAID - select CHANGE or OKAY to save.",
                     TClaimField::ChangeButton, true);
    // Any other target, Closed included, is a request to close and goes on below the switch. It
    // becomes Closing, because the closing job has to run before the claim counts as closed.
    default:
      break;
  }
  // Closing.
  entry.Status = TClaimStatus::Closing;
  // The order matters: items first, then the claim, and the confirmation last, so that the user is
  // asked only about a closing that has passed the checks. Whichever fails, the old status goes
  // back.
  if (!CheckClaimItemsForClosing(entry, refusal) || !ValidateClaim(entry, refusal) ||
      !ClaimClosingConfirmed(owner)) {
    entry.Status = old;
    return {};
  }
  // The date shown is today's, as the entry has no closing date of its own. Unlike the other
  // changes, this one does not ask for the fields to be locked.
  return Waiting(TClaimStatus::Closing, "  " + DateToOptionText(rtl::Now()),
                 " Claim set to close - select change or okay to close the claim.",
                 TClaimField::ChangeButton, false);
}

}  // namespace app
