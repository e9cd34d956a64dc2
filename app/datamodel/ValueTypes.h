// The value types of an item (IT0600): how the value calculation moves the
// item's value, chosen on the item editor's Value page, whose drop-down
// line is the type (layout::kValueTypeLines). Types 1 to 6 are the standard
// ones (a percentage or an amount, with the standard dates and work
// amount), 7 and above the business ones (a depreciation over years, with
// the business dates and the base value).
//
// The item record keeps the stored number (TCurrentItem::ValueType); a
// stored number is read with ValueTypeOf (it is not checked: the value
// calculation refuses one it does not know).
#pragma once

#include <cstdint>

namespace app {

enum class TValueType : int16_t {
  NoChanges = 0,
  IncreaseByBasePercent = 1,
  IncreaseByCurrentPercent = 2,
  IncreaseByFixedAmount = 3,
  DecreaseByBasePercent = 4,
  DecreaseByCurrentPercent = 5,
  DecreaseByFixedAmount = 6,
  StraightLine = 7,
  DecliningBalance = 8,
  DecliningBalanceToStraightLine = 9,
  DoubleDecliningBalance = 10,
  SumOfYearsDigits = 11,
  // Offered only with MacrsEnabled; the calculation does not take it.
  GdsDecliningBalance200HalfYear = 12,
};

constexpr TValueType ValueTypeOf(int32_t stored) {
  return static_cast<TValueType>(stored);
}
constexpr int16_t ToNumber(TValueType type) {
  return static_cast<int16_t>(type);
}

// 1 to 6: the standard types.
constexpr bool IsStandardType(TValueType type) {
  return type >= TValueType::IncreaseByBasePercent && type <= TValueType::DecreaseByFixedAmount;
}
// Above 6: the business types.
constexpr bool IsBusinessType(TValueType type) {
  return type > TValueType::DecreaseByFixedAmount;
}
// The standard types that move by a percentage (of the base or the current
// value).
constexpr bool ChangesByPercent(TValueType type) {
  return type == TValueType::IncreaseByBasePercent ||
         type == TValueType::IncreaseByCurrentPercent ||
         type == TValueType::DecreaseByBasePercent || type == TValueType::DecreaseByCurrentPercent;
}
// The standard types that move by a percentage of the base value.
constexpr bool ChangesFromBaseValue(TValueType type) {
  return type == TValueType::IncreaseByBasePercent || type == TValueType::DecreaseByBasePercent;
}
// The standard types that move by a percentage of the current value.
constexpr bool ChangesFromCurrentValue(TValueType type) {
  return type == TValueType::IncreaseByCurrentPercent ||
         type == TValueType::DecreaseByCurrentPercent;
}
// The standard types that move by a fixed amount.
constexpr bool ChangesByFixedAmount(TValueType type) {
  return type == TValueType::IncreaseByFixedAmount || type == TValueType::DecreaseByFixedAmount;
}

// The business types that decline by a percentage of the value.
constexpr bool DeclinesByPercent(TValueType type) {
  return type == TValueType::DecliningBalance || type == TValueType::DecliningBalanceToStraightLine;
}

}  // namespace app
