/*
 * Turns one Items row into a delta of negated figures, so that adding the delta to the totals
 * subtracts the item; the row is only read.
 */
#include "app/jobs/ItemTakeOut.h"

#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/RowFields.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ItemsFields.h"
#include "schema/UnitPair.h"

namespace app {

namespace items = schema::items;
using rowfields::Flag;
using rowfields::Int;
using rowfields::Money;
using rowfields::Text;

// The three claim figures are set just for an item on a claim; otherwise d keeps what it held, so
// pass a fresh delta.
void FillTakeOutDelta(const zdb::TZDBTable& it, TItemDelta& d) {
  d.BookLevelOnly = false;
  d.Book = Int(it, items::Book);
  d.ItemName = Text(it, items::ItemName);
  d.Status = ItemStatusOf(Text(it, items::Status));
  d.ItemCount = -1;
  d.Value = -Money(it, items::CurrentValue);
  d.Paid = -Money(it, items::PaidAmount);
  d.Replacement = -Money(it, items::ReplacementValue);
  d.Repair = -Money(it, items::RepairCost);
  if (Int(it, items::Claim) > 0) {
    d.ClaimItems = -1;
    // With a repair cost of 40 and a replacement value of 100, a repaired item gives -40, another
    // -100.
    d.ClaimAmount = Flag(it, items::ClaimRepair) ? -Money(it, items::RepairCost)
                                                 : -Money(it, items::ReplacementValue);
    d.ClaimValue = -Money(it, items::CurrentValue);
  }
  d.KeepClaimTotals = true;
  // Volume and weight are negated first and then narrowed to 32 bits.
  d.CubicInches = static_cast<int32_t>(-schema::ItemVolume(
      Int(it, items::HeightFeet), Int(it, items::HeightInches), Int(it, items::LengthFeet),
      Int(it, items::LengthInches), Int(it, items::WidthFeet), Int(it, items::WidthInches)));
  d.Ounces =
      static_cast<int32_t>(-schema::ItemOunces(Int(it, items::Pounds), Int(it, items::Ounces)));
  SetItemDeltaEntries(it, d);
  d.CountUnassignedPlace = true;
  d.Backdate = false;
  d.Month = 0;
  d.Year = 0;
}

}  // namespace app
