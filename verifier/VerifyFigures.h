// The figures the tests recount: volume and weight pairs, an item's
// contribution to the totals, and the texts amounts are written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"
#include "schema/UnitPair.h"
#include "verifier/VerifyTable.h"

namespace verifier {

// A pair of a whole unit and its remainder (cubic feet and cubic inches 0 to
// 1727, pounds and ounces 0 to 15), added by the totals' one rule: the
// application's (schema/UnitPair.h), so that the recount and the stored
// totals agree for every item, one of 1 lb -3 oz included.
using VolumePair = schema::VolumePair;
using WeightPair = schema::WeightPair;

// The volume of a box of height, length and width (each feet and inches):
// nothing unless all three are above 0.
inline VolumePair VolumeOf(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                           int32_t lengthInches, int32_t widthFeet, int32_t widthInches) {
  return VolumePair::Of(schema::ItemVolume(heightFeet, heightInches, lengthFeet, lengthInches,
                                           widthFeet, widthInches));
}

// What the current Items row adds to a total.
struct ItemFigures {
  rtl::Currency Value;        // IT0140
  rtl::Currency Paid;         // IT0150
  rtl::Currency Replacement;  // IT0160
  // IT0530 when IT0470 is set, else IT0160.
  rtl::Currency ClaimAmount;
  VolumePair Volume;
  WeightPair Weight;
  char Status = ' ';  // first character of IT0060

  static ItemFigures Read(const VerifyTable& items);
};

// "#,##0.00" and the plain form ("1234.5") of an amount.
inline std::string Grouped(rtl::Currency value) {
  return rtl::FormatCurr("#,##0.00", value);
}
inline std::string Plain(rtl::Currency value) {
  return rtl::CurrToStr(value);
}
inline std::string Num(int64_t value) {
  return std::to_string(value);
}

}  // namespace verifier
