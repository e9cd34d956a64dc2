// Volumes and weights as the stored totals hold them: a pair of whole units
// and the rest in the small unit, cubic feet and cubic inches (1728 to the
// foot), pounds and ounces (16 to the pound). Both programs use this one
// type and its one rule: the application's roll-ups, its full recovery and
// the verifier's recounts.
//
// The rule. A pair (W, R) of base B stands for T = W x B + R in the small
// unit; every change or addition makes the new T and stores it normalised,
// W' = floor(T / B), R' = T - W' x B, so that 0 <= R' <= B - 1 always:
// taking 200 cubic inches from (0, 100) gives (-1, 1628), and an item of
// 1 lb -3 oz weighs (0, 13) wherever it is added. A pair read from a row is
// taken as it is stored (aggregate initialisation) until it is changed.
//
// Arithmetic that leaves 64 bits raises rtl::EIntOverflow and leaves the
// pair as it was; narrowing to a 32-bit field is the caller's.
#pragma once

#include <cstdint>

namespace schema {

inline constexpr int32_t kCubicInchesPerFoot = 1728;
inline constexpr int32_t kOuncesPerPound = 16;

// T = whole x base + part, checked.
int64_t PairTotal(int64_t whole, int64_t part, int64_t base);
// a + b, checked.
int64_t CheckedSum(int64_t a, int64_t b);
// The normalised pair of the total: whole floored, part 0 to base - 1.
void SplitTotal(int64_t total, int64_t base, int64_t& whole, int64_t& part);

template <int32_t kBase>
struct UnitPair {
  static constexpr int32_t Base = kBase;

  int64_t Whole = 0;
  int64_t Part = 0;

  // The normalised pair of a total in the small unit.
  static UnitPair Of(int64_t total) {
    UnitPair pair;
    SplitTotal(total, kBase, pair.Whole, pair.Part);
    return pair;
  }
  // The pair in the small unit.
  int64_t Total() const { return PairTotal(Whole, Part, kBase); }

  // Changed by a signed amount in the small unit.
  void Add(int64_t small) { *this = Of(CheckedSum(Total(), small)); }
  // Changed by another pair (whole units and the rest, any signs).
  void Add(int64_t whole, int64_t part) { Add(PairTotal(whole, part, kBase)); }
  void Add(const UnitPair& other) { Add(other.Total()); }

  bool IsZero() const { return Whole == 0 && Part == 0; }
  bool operator==(const UnitPair&) const = default;
};
using VolumePair = UnitPair<kCubicInchesPerFoot>;
using WeightPair = UnitPair<kOuncesPerPound>;

// An item's volume in cubic inches from its size: height x length x width,
// each 12 x feet + inches, when all three are above 0, else 0.
int64_t ItemVolume(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                   int32_t lengthInches, int32_t widthFeet, int32_t widthInches);

// An item's weight in ounces: pounds x 16 + ounces.
inline int64_t ItemOunces(int32_t pounds, int32_t ounces) {
  return int64_t{pounds} * kOuncesPerPound + ounces;
}

}  // namespace schema
