// The values of an item detail block, as the detail templates print them:
// read from the item's row in Items, or from its History row when the item
// was closed on a claim, as texts and as the amounts, weight and volume
// that the totals carry.
//
// Names of list entries are shown only for numbers above 0; a zero date
// prints nothing. The volume is height x length x width in cubic inches
// (schema::ItemVolume: 0 unless all three are above 0), the weight pounds x
// 16 + ounces.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/reports/ItemTemplates.h"
#include "platform/rtl/Currency.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// A size of the block: whole feet and inches.
struct TBlockSize {
  int32_t Feet = 0;
  int32_t Inches = 0;
};

struct TItemBlock {
  std::string Name, Status, Description;
  rtl::Currency Value, Paid, Replacement, Claim;
  std::string Box, Place, Room, Zone;
  std::string AcquiredDate, AcquiredFrom, AcquiredHow;
  // The heavy levels' fields.
  std::string Category, ModelNo, SerialNo, Color, Condition, Policy, ClaimName, ClaimType, Warranty,
      Beneficiary, Contingent;
  int32_t Pounds = 0, Ounces = 0;
  TBlockSize Height, Length, Width;
  int64_t CubicInches = 0;  // the volume
  int64_t TotalOunces = 0;  // the weight

  // Adds the block to a level's totals: one item, the four amounts and, at
  // the heavy levels, the weight and the volume.
  void AddTo(TTotalsRecord& totals, bool heavy) const;
};

// The item Items stands on, with the heavy levels' fields when `heavy`
// (the claim amount is the caller's), its date in the report date format
// of the report options' run (ReportUnit), or of the two date flags.
TItemBlock ItemBlockOf(const zdb::TZDBTable& items, bool heavy);
TItemBlock ItemBlockOf(const zdb::TZDBTable& items, bool heavy, bool dayFirst, bool dashDates);
// The closed item History stands on: its status "Closed Claim", the claim
// type "Repair" or "Replace" and its claim amount (the repair cost, or the
// replacement).
TItemBlock ClosedItemBlockOf(const zdb::TZDBTable& history);

// Puts History (on its primary index) on the row of an item closed on a
// claim, by the claim's key and the item's; false when there is none.
bool LocateClosedItem(const std::string& claimKey, const std::string& itemKey);

// The claim amount of an item on a claim: its repair cost when the claim
// repairs it, else its replacement; 0 for an item on no claim.
rtl::Currency ItemClaimAmount(const zdb::TZDBTable& items);

}  // namespace app
