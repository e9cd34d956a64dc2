// A stored claim as the claim editor shows it in mode E, for the claim
// checks (ClaimChecks.h) to run on it as they run on the editor's boxes:
// its names, its policy's name, its dates in the user's format (empty for
// none), its number and status, its item count and amounts.
#pragma once

#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/lists/ClaimChecks.h"
#include "schema/ListsFields.h"

namespace app::test {

inline TClaimEntry StoredClaim(const zdb::TZDBTable& row) {
  namespace lists = schema::lists;
  auto dateText = [](rtl::TDateTime date) {
    return date > 0 ? DateToUserText(DayFirstOption, DashDatesOption, date) : std::string();
  };
  TClaimEntry claim;
  claim.Mode = TListEditorMode::Edit;
  claim.Name = claim.LoadedName = rowfields::Text(row, lists::Name);
  claim.UpperName = rowfields::Text(row, lists::UpperName);
  claim.PolicyName = claim.LoadedPolicyName =
      ListEntryName(TListType::Policy, rowfields::Int(row, lists::ClaimPolicy));
  claim.EventDate = dateText(rowfields::Date(row, lists::ClaimEventDate));
  claim.DateFiled = dateText(rowfields::Date(row, lists::ClaimFiled));
  claim.DateReceived = dateText(rowfields::Date(row, lists::RefundDate));
  claim.ClaimNumber = rowfields::Text(row, lists::ClaimNumber);
  claim.Status = ClaimStatusOf(rowfields::Text(row, lists::Status));
  claim.Number = rowfields::Int(row, lists::Entry);
  claim.Items = rowfields::Int(row, lists::ItemCount);
  claim.ClaimAmount = rowfields::Money(row, lists::ClaimAmount);
  claim.AmountReceived = rowfields::Money(row, lists::RefundAmount);
  return claim;
}

}  // namespace app::test
