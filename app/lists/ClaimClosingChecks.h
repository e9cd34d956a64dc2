// The checks of a claim's items before the claim editor offers to close it
// (its Closed button), after which ValidateClaim (ClaimChecks.h) checks the
// claim itself with the needs of status "4":
//
//   1  the claim has a cross reference ("No items for the claim were
//      found.");
//   2  each item of its cross references exists (else the serious error
//      "0053");
//   3  the item editor is closed: while it is open the closing is refused at
//      the claim's first item, with a box only when that item is the one the
//      item editor shows (the line in the information colours);
//   4  no item is on hold (IT0810);
//   5  the items found are as many as the claim counts (SR0140).
//
// Item names in the texts are the upper-case ones (IT0020).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/lists/ClaimChecks.h"

namespace app {

// The item key and name as typed of each cross reference of the claim, in
// key order.
std::vector<std::pair<std::string, std::string>> ClaimItemLinks(int32_t claimNo);

// `entry` gives the claim's number, upper-case name and item count (SR0030,
// SR0040, SR0140). False with the refusal when the claim may not close.
bool CheckClaimItemsForClosing(const TClaimEntry& entry, TClaimRefusal& refusal);

}  // namespace app
