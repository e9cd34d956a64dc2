/*
 * Small stateless conversions and checks for the item editor's texts: status codes and words,
 * dates, money, percentages and the base field of a value type. The date comparisons go through
 * one reader that takes day-first order from EditorState, so they read a text alike. Failures
 * differ: an unknown status gives a fallback text, while a percent text that is no number counts
 * as exceeding.
 */
#include "app/items/EditorValues.h"

#include <array>
#include <utility>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/TextTools.h"
#include "app/items/EditorState.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Numbers.h"
#include "schema/ItemsFields.h"

namespace app {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kStatusWords = {{
    {"1", "OWN"},
    {"2", "GIFT"},
    {"3", "LOST"},
    {"4", "RECYCLE"},
    {"5", "SELL"},
    {"6", "SOLD"},
    {"7", "STOLEN"},
    {"8", "TRASH"},
    {"9", "DELETE"},
    {"C", "CLAIM"},
}};

// A group of digits read as a whole number is above 999 (leading zeros do
// not count).
bool AboveThreeDigits(std::string_view digits) {
  // "0012" has two digits left after its zeros and passes, "1000" has four and does not; a group
  // of zeros alone finds no first digit and passes.
  const size_t first = digits.find_first_not_of('0');
  return first != std::string_view::npos && digits.size() - first > 3;
}

// Drops signs and the decimal point as well, so "-12" gives "12" and ".125" gives "125".
std::string DigitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

std::string StatusCodeToWord(std::string_view code) {
  for (auto [c, word] : kStatusWords)
    if (c == code) return std::string(word);
  return "BAD STATUS";
}

std::string StatusWordToCode(std::string_view word) {
  for (auto [code, w] : kStatusWords)
    if (w == word) return std::string(code);
  return "0";
}

rtl::TDateTime EditorDateTextToDate(std::string_view text) {
  return UserTextToDate(EditorState.EditorDayFirst, text);
}

bool CompareEditorDate(std::string_view text, bool againstPurchase, bool orEqual) {
  // Today stays the reference unless a purchase date is asked for. A text holding today's date
  // therefore passes only with orEqual.
  rtl::TDateTime reference = rtl::Date();
  if (againstPurchase) {
    const TCurrentItem& item = CurrentItem;
    reference = EditorDateTextToDate(item.PurchaseDate.New.empty() ? item.AcquiredDate.New
                                                                   : item.PurchaseDate.New);
  }
  const rtl::TDateTime date = EditorDateTextToDate(text);
  return orEqual ? date <= reference : date < reference;
}

bool DateTextOnOrAfter(std::string_view first, std::string_view second) {
  return EditorDateTextToDate(first) >= EditorDateTextToDate(second);
}

std::string MoneyTextToNumberText(std::string_view text) {
  // Only one "$" in the very first place is removed; a lone "$" becomes an empty text.
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  return StripCommas(text);
}

TPercentCheck CheckPercentEntry(std::string_view text) {
  if (text.empty()) return {};
  double value = 0;
  if (!rtl::TryStrToFloat(text, value)) return {false, true};
  // The general form of 15 digits: "12.5", "0.1234", "1.5E-7", "1E20".
  const std::string shortest = rtl::FloatToStr(value);
  // This tests the written form, so "0.00" and "0" both end here, before any digits are counted.
  if (shortest == "0") return {true, false};
  std::string_view mantissa = shortest;
  int exponent = 0;
  if (const size_t e = mantissa.find('E'); e != std::string_view::npos) {
    exponent = rtl::StrToInt(mantissa.substr(e + 1));
    mantissa = mantissa.substr(0, e);
  }
  // Written out in full, a number of 15 digits or more has more than three
  // whole digits, and a small one's decimals are its mantissa's digits.
  if (exponent > 0) return {false, true};
  const size_t point = mantissa.find('.');
  // "12.5" splits into "12" and "5" and passes; "0.1234" gives "0" and "1234" and exceeds;
  // "1.5E-7" gives "0" and "15" and passes.
  const std::string whole = exponent < 0 ? "0" : DigitsOf(mantissa.substr(0, point));
  const std::string decimals =
      exponent < 0 ? DigitsOf(mantissa)
                   : (point == std::string_view::npos ? "0" : DigitsOf(mantissa.substr(point)));
  return {false, AboveThreeDigits(whole) || AboveThreeDigits(decimals)};
}

schema::MoneyField BaseFieldOf(TValueType type) {
  // The current-value types are settled first, so the business test below only chooses between the
  // two remaining fields.
  if (type == TValueType::NoChanges || ChangesFromCurrentValue(type))
    return schema::items::CurrentValue;
  return IsBusinessType(type) ? schema::items::BaseValue : schema::items::StandardWorkAmount;
}

bool TakesCurrentValueAsBase(TValueType type) {
  return ChangesFromBaseValue(type) || IsBusinessType(type);
}

}  // namespace app
