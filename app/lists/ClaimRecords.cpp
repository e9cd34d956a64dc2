/*
 * Moves a claim's own fields between its Lists row and TClaimDetails, and adds the claim's part to
 * the record service's writing, changing and deleting. A caller fills Details before an addition
 * or a change, and the base class calls the overrides. Setting a claim to closing also starts the
 * closing journal.
 */
#include "app/lists/ClaimRecords.h"

#include "app/datamodel/RowFields.h"
#include "app/lists/ClaimClosingRun.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;

TClaimDetails ReadClaimDetails(const zdb::TZDBTable& row) {
  TClaimDetails d;
  d.Status = ClaimStatusOf(rowfields::Text(row, lists::Status));
  d.Policy = rowfields::Int(row, lists::ClaimPolicy);
  d.ClaimNumber = rowfields::Text(row, lists::ClaimNumber);
  d.EventDate = rowfields::Date(row, lists::ClaimEventDate);
  d.Filed = rowfields::Date(row, lists::ClaimFiled);
  d.Received = rowfields::Date(row, lists::RefundDate);
  d.Adjuster = rowfields::Int(row, lists::Adjuster);
  d.AmountReceived = rowfields::Money(row, lists::RefundAmount);
  d.Coverage = rowfields::Money(row, lists::PolicyCoverage);
  return d;
}

// Writes the fields from Details without comparing them with the row, so a member left at its
// default overwrites what was stored, for example a policy with 0. To change one field, load
// Details with ReadClaimDetails first.
void TClaimRecords::WriteOwnFields(zdb::TZDBTable& row, const TListEntry&) {
  const TClaimDetails& d = Details;
  rowfields::SetText(row, lists::Status, ToText(d.Status));
  // Any other status leaves the stored time alone. The time is not part of Details, so writing a
  // closed claim again stamps it with the current time.
  if (d.Status == TClaimStatus::Closed) rowfields::SetDate(row, lists::ClaimClosedAt, rtl::Now());
  rowfields::SetInt(row, lists::ClaimPolicy, d.Policy);
  rowfields::SetText(row, lists::ClaimNumber, d.ClaimNumber);
  rowfields::SetDate(row, lists::ClaimEventDate, d.EventDate);
  rowfields::SetDate(row, lists::ClaimFiled, d.Filed);
  rowfields::SetDate(row, lists::RefundDate, d.Received);
  rowfields::SetInt(row, lists::Adjuster, d.Adjuster);
  rowfields::SetMoney(row, lists::RefundAmount, d.AmountReceived);
  rowfields::SetMoney(row, lists::PolicyCoverage, d.Coverage);
}

// Looks only at the new status, not at the one before: saving a claim that is already closing
// writes the journal's start again.
void TClaimRecords::PropagateChange(const TListEntry&, const TListEntry& after) {
  if (Details.Status == TClaimStatus::Closing) WriteClaimClosingJournal(after.Number);
}

// Snapshots are found by list type, parent 0 and claim number, the same numbers that identify the
// claim's row.
void TClaimRecords::DeleteOwnRows(const TListEntry& entry) {
  DeleteEntrySnapshots(TListType::Claim, 0, entry.Number);
}

}  // namespace app
