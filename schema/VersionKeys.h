// The version marks of the delivered database: each of the five control
// rows (System row 0, the Books, Lists, Address and Items control rows)
// carries the version number 100 and the version key; the verifier compares
// them with these constants. The key is a 32-bit integer in the four
// integer fields (SC1600, BK0460, SR0960, IT1030) and a text of nine digits
// in the Address row's AD0085.
#pragma once

#include <cstdint>
#include <string_view>

namespace schema {

struct VersionKeys {
  int32_t Integer;
  std::string_view Text;
};

inline constexpr VersionKeys kVersionKeys = {1802274913, "731945208"};

// SC2600, BK0380, SR0870, AD0370, IT0280 of the control rows.
inline constexpr int16_t kVersionNumber = 100;

}  // namespace schema
