// What the claim editor offers and copies of a claim's policy and
// adjuster: the policies a claim may be filed on, the adjusters' list, and
// the policy's coverage copied into the claim's row.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/dataset/ZDBTable.h"

namespace app {

// The adjusters' drop-down's first line, "no adjuster".
inline constexpr std::string_view kAdjusterSeparator = "        -------------------------------";

// Every policy of the bookset but the entry of the items without one
// ("*not covered", number 0), in name order, as typed.
std::vector<std::string> ClaimPolicyNames();

// The separator line, then every entity with the claims-adjuster role
// (SR0441) in name order.
std::vector<std::string> AdjusterLines();

// The claim's coverage (SR0470, on the claim's row in edit or insert state)
// becomes the named policy's total coverage (SR0285); 0 for no policy (an
// empty name). A policy that is not there is the serious error "0041".
void CopyPolicyCoverage(zdb::TZDBTable& claim, const std::string& policyName);

}  // namespace app
