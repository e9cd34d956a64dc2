// A status button of the claim editor pressed (mode E): the change tested
// at once and, when it may be made, shown as waiting until Change or OK
// writes it.
//
//   Open    asks first ("Are you sure ... OPEN status?"); the claim's
//           checks with the needs of an open claim.
//   Filed   refused while the item editor holds the claim and for a claim
//           without items; the checks with the needs of "2".
//   Paid    refused while the item editor holds a claim still open; the
//           checks with the needs of "3".
//   Closed  the items' checks before closing, the checks with the needs of
//           "4", then the close box: only "YES" typed goes on.
//
// The entry's Status (the editor's ClaimEditStatus) holds the target while
// the checks run and goes back to the old status when the change is
// refused. An accepted reopening, filing or payment of an open claim is
// told to the item editor's claim list.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "app/lists/ClaimChecks.h"
#include "platform/ui/Forms.h"

namespace app {

struct TClaimStatusChange {
  bool Accepted = false;
  std::string StatusWord;   // txtStatus while it waits
  std::string StatusDate;   // txtStatusDate
  std::string Line;         // the message line (information colours)
  bool LockFields = false;  // LockClaimFields (not for a closing)
  TClaimField Focus = TClaimField::None;
};

// `createdText` is the claim's created date as the editor shows it. A
// refusal leaves its line (or none, for an answered No or a closing not
// confirmed) in `refusal`.
TClaimStatusChange RequestClaimStatus(TClaimStatus target, TClaimEntry& entry,
                                      const std::string& createdText, TClaimRefusal& refusal,
                                      ui::TComponent* owner);

}  // namespace app
