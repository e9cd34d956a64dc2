/*
 * Converts room and box sizes between feet, inches and whole inches, and moves them between the
 * Lists row and TSizedFields. The free functions reach the dimensions through kDimensions and
 * InInches, so height, length and width are tested in that order. ReadSizedFields and
 * WriteSizedFields mirror each other field for field, while the usage amount is only read here.
 */
#include "app/lists/EntrySize.h"

#include <limits>

#include "app/datamodel/RowFields.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;

// Width leaves the switch by break, so the return below it covers every path and a reference
// always comes back.
int32_t& TEntrySize::Feet(TDimension d) {
  switch (d) {
    case TDimension::Height:
      return HeightFeet;
    case TDimension::Length:
      return LengthFeet;
    case TDimension::Width:
      break;
  }
  return WidthFeet;
}

int32_t& TEntrySize::Inches(TDimension d) {
  switch (d) {
    case TDimension::Height:
      return HeightInches;
    case TDimension::Length:
      return LengthInches;
    case TDimension::Width:
      break;
  }
  return WidthInches;
}

std::optional<TDimension> FirstZeroDimension(const TEntrySize& size) {
  for (TDimension d : kDimensions)
    if (size.InInches(d) == 0) return d;
  return std::nullopt;
}

// Counts the dimensions above 0: 1 or 2 is partial, while 0 (empty) and 3 (entered) are not.
bool SizeIsPartial(const TEntrySize& size) {
  int above = 0;
  for (TDimension d : kDimensions)
    if (size.InInches(d) > 0) ++above;
  return above > 0 && above < 3;
}

std::vector<TDimension> InchesOfTwelveOrMore(const TEntrySize& size) {
  std::vector<TDimension> overlong;
  for (TDimension d : kDimensions)
    if (size.Inches(d) >= 12) overlong.push_back(d);
  return overlong;
}

std::string ComputeUsageText(const TEntrySize& size, int32_t usageAmount) {
  const int64_t h = size.InInches(TDimension::Height);
  const int64_t l = size.InInches(TDimension::Length);
  const int64_t w = size.InInches(TDimension::Width);
  // The volume is a divisor below, so a dimension of 0 must leave here.
  if (h <= 0 || l <= 0 || w <= 0 || usageAmount <= 0) return "  0%";
  // A volume beyond 64 bits is larger than any usage amount x 100: it
  // gives the smallest figure above 0.
  int64_t volume = 0;
  if (__builtin_mul_overflow(h, l, &volume) || __builtin_mul_overflow(volume, w, &volume))
    volume = std::numeric_limits<int64_t>::max();
  const int64_t hundredths = int64_t{usageAmount} * 100;
  // Rounds up: a 12 x 12 x 12 inch box has 1728 cubic inches, so usage 864 gives 86400 / 1728 =
  // 50, and usage 865 leaves a remainder and gives 51.
  const int64_t percent = hundredths / volume + (hundredths % volume > 0 ? 1 : 0);
  if (percent >= 100) return "100%";
  return (percent >= 10 ? " " : "  ") + std::to_string(percent) + "%";
}

TSizedFields ReadSizedFields(const zdb::TZDBTable& row) {
  using rowfields::Int;
  TSizedFields f;
  // The values fill TEntrySize by position, so their order must stay that of its declaration.
  f.Size = {Int(row, lists::HeightFeet), Int(row, lists::HeightInches),
            Int(row, lists::LengthFeet), Int(row, lists::LengthInches),
            Int(row, lists::WidthFeet),  Int(row, lists::WidthInches)};
  f.Full = rowfields::Flag(row, lists::Full);
  f.Limit = rowfields::Flag(row, lists::SizeLimitOn);
  return f;
}

void WriteSizedFields(zdb::TZDBTable& row, const TSizedFields& f) {
  using rowfields::SetInt;
  SetInt(row, lists::HeightFeet, f.Size.HeightFeet);
  SetInt(row, lists::HeightInches, f.Size.HeightInches);
  SetInt(row, lists::LengthFeet, f.Size.LengthFeet);
  SetInt(row, lists::LengthInches, f.Size.LengthInches);
  SetInt(row, lists::WidthFeet, f.Size.WidthFeet);
  SetInt(row, lists::WidthInches, f.Size.WidthInches);
  rowfields::SetFlag(row, lists::Full, f.Full);
  rowfields::SetFlag(row, lists::SizeLimitOn, f.Limit);
}

int32_t UsageAmountOf(const zdb::TZDBTable& row) {
  return rowfields::Int(row, lists::UsagePercent);
}

}  // namespace app
