/*
 * Supplies the claim editor with policy names and adjuster lines, and copies a policy's coverage
 * into a claim's row. The policy look-ups go through DataMod's second Lists cursor, Lists20, so
 * that the first can keep its place; only a claim that itself stands on Lists20 turns this round.
 * The cursor used is left on the name index, wherever the search ended.
 */
#include "app/lists/ClaimLists.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/PolicyRecords.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;

std::vector<std::string> ClaimPolicyNames() {
  zdb::TZDBTable& policies = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(policies, lists::ByNameIndex);
  policies.SetIndexName(lists::ByNameIndex);
  std::vector<std::string> names;
  // Stands on the first policy or, without one, on whatever follows or at the end. The loop's own
  // test then ends it at once and the result is empty.
  policies.LocateNearestKey({CurrentBookset, 0, ToText(TListType::Policy)});
  for (; !policies.Eof() && IsEntryOf(policies, TListType::Policy, 0); policies.Next())
    if (rowfields::Int(policies, lists::Entry) > 0)
      names.push_back(rowfields::Text(policies, lists::Name));
  return names;
}

// The result is never empty: index 0 is the separator, and the first adjuster, if there is one, is
// at index 1.
std::vector<std::string> AdjusterLines() {
  std::vector<std::string> lines = {std::string(kAdjusterSeparator)};
  for (std::string& name : ProviderNames(lists::IsAdjuster)) lines.push_back(std::move(name));
  return lines;
}

void CopyPolicyCoverage(zdb::TZDBTable& claim, const std::string& policyName) {
  rtl::Currency coverage;
  if (!policyName.empty()) {
    // Looked up on the look-up cursor, beside the claim's own: the claim's
    // edit stays open, and Lists stays where the editor's caller left it.
    zdb::TZDBTable& policy = &claim == DataMod->Lists20 ? *DataMod->Lists : *DataMod->Lists20;
    TDataMod::OpenOnFirstUse(policy, lists::ByNameIndex);
    policy.SetIndexName(lists::ByNameIndex);
    const std::string upper = schema::KeyName(policyName);
    // The index holds names in key form, so the typed name is converted before the search.
    if (!policy.LocateKey({CurrentBookset, 0, ToText(TListType::Policy), 0, upper}))
      ShowAbortBox("0041", "INSURANCE POLICY SELECTED NOT FOUND.", "Policy = " + upper + ".");
    coverage = rowfields::Money(policy, lists::Coverage);
  }
  // Also runs for an empty name, so that taking the policy off a claim overwrites the earlier
  // coverage with 0. The row is not posted here; that stays with the caller.
  rowfields::SetMoney(claim, lists::PolicyCoverage, coverage);
}

}  // namespace app
