// The rows of insurance claims (list type L): the record service
// (ListEntryRecord.h) with the fields a claim keeps in its Lists row
// besides the name and description.
//
//   SR0070 status, SR0300 when it closed (written when the status becomes
//   "5"), SR0275 policy, SR0320 the insurer's claim number, SR0340 event,
//   SR0330 filed, SR0370 received (0 for none), SR0350 adjuster (0 none),
//   SR0380 amount received, SR0470 the policy's coverage
//
// A change that sets the status "4" (closing) writes the job journal of
// the closing in the same transaction, so that the file never holds a
// closing claim without the journal that finishes it at the next start. A
// deletion takes the claim's snapshot rows; its System row missing is the
// serious error "0176".
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/lists/ListEntryRecord.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace zdb {
class TZDBTable;
}

namespace app {

struct TClaimDetails {
  TClaimStatus Status = TClaimStatus::Open;
  int32_t Policy = 0;
  std::string ClaimNumber;
  rtl::TDateTime EventDate = 0, Filed = 0, Received = 0;
  int32_t Adjuster = 0;
  rtl::Currency AmountReceived, Coverage;
};

// The details of the row a cursor on Lists stands on.
TClaimDetails ReadClaimDetails(const zdb::TZDBTable& lists);

class TClaimRecords : public TListRecordService {
 public:
  TClaimRecords() : TListRecordService(TListType::Claim, "0176") {}
  // What Add and Change write.
  TClaimDetails Details;

 protected:
  void WriteOwnFields(zdb::TZDBTable& lists, const TListEntry& entry) override;
  void PropagateChange(const TListEntry& before, const TListEntry& after) override;
  void DeleteOwnRows(const TListEntry& entry) override;
};

}  // namespace app
