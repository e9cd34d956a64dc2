// The figures the tests recount: volume and weight pairs, an item's
// contribution to the totals, and the texts amounts are written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"
#include "verifier/VerifyTable.h"

namespace verifier {

// A pair of a whole unit and its remainder (cubic feet and cubic inches 0 to
// 1727, pounds and ounces 0 to 15). Adding carries by truncating division;
// the remainder takes the sign of the dividend.
template <int64_t kPerUnit>
struct UnitPair {
  int64_t Whole = 0;
  int64_t Part = 0;

  void Add(int64_t whole, int64_t part) {
    Whole += whole + (Part + part) / kPerUnit;
    Part = (Part + part) % kPerUnit;
  }
  void Add(const UnitPair& other) { Add(other.Whole, other.Part); }
  bool IsZero() const { return Whole == 0 && Part == 0; }
};
using VolumePair = UnitPair<1728>;
using WeightPair = UnitPair<16>;

// The volume of a box of height, length and width (each feet and inches):
// nothing unless all three are above 0.
VolumePair VolumeOf(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                    int32_t lengthInches, int32_t widthFeet, int32_t widthInches);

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
