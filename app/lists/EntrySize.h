// The physical size of a room or a box and what follows from it: feet plus
// inches (0 to 11) per dimension, the state of the size (entered when all
// three dimensions are above 0, empty when all are 0, partial otherwise),
// the usage label, and the entry's Full and Limit flags as stored.
//
// Stored in the entry's Lists row:
//   SR0160/SR0170 height feet and inches   SR0180/SR0190 length
//   SR0200/SR0210 width                    SR0220 usage amount (no editor
//   SR0230 Full    SR0390 Limit             writes it; the usage label
//                                           is computed from it)
//
// Threads: any (no state).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zdb {
class TZDBTable;
}

namespace app {

enum class TDimension : uint8_t { Height, Length, Width };
inline constexpr TDimension kDimensions[] = {TDimension::Height, TDimension::Length,
                                             TDimension::Width};

struct TEntrySize {
  int32_t HeightFeet = 0, HeightInches = 0;
  int32_t LengthFeet = 0, LengthInches = 0;
  int32_t WidthFeet = 0, WidthInches = 0;

  int32_t& Feet(TDimension d);
  int32_t& Inches(TDimension d);
  int32_t Feet(TDimension d) const { return const_cast<TEntrySize*>(this)->Feet(d); }
  int32_t Inches(TDimension d) const { return const_cast<TEntrySize*>(this)->Inches(d); }
  // feet x 12 + inches.
  int64_t InInches(TDimension d) const { return int64_t{Feet(d)} * 12 + Inches(d); }
  bool operator==(const TEntrySize&) const = default;
};

// The first dimension that is 0 inches; none when the size is entered.
std::optional<TDimension> FirstZeroDimension(const TEntrySize& size);
// Some but not all of the three dimensions are above 0.
bool SizeIsPartial(const TEntrySize& size);
// The dimensions whose inches are 12 or more, height to width.
std::vector<TDimension> InchesOfTwelveOrMore(const TEntrySize& size);

// The usage label, four characters: the usage amount as a percentage of
// the volume H x L x W (in cubic inches), rounded up; "  0%" for a size
// not entered or no usage, "100%" from 100 on, " 50%", "  1%".
std::string ComputeUsageText(const TEntrySize& size, int32_t usageAmount);

// What a room's or box's row holds of its size, besides the usage amount.
struct TSizedFields {
  TEntrySize Size;
  bool Full = false;
  bool Limit = false;
  bool operator==(const TSizedFields&) const = default;
};
TSizedFields ReadSizedFields(const zdb::TZDBTable& lists);
// Into the row being inserted or edited; the usage amount stays.
void WriteSizedFields(zdb::TZDBTable& lists, const TSizedFields& fields);
int32_t UsageAmountOf(const zdb::TZDBTable& lists);

}  // namespace app
