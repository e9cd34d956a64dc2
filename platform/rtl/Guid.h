// GUIDs: random identifiers and their text form "{8-4-4-4-12}".
//
// The text form writes Data1, Data2 and Data3 as numbers and Data4 byte by
// byte, upper-case hexadecimal:
//   {D1D1D1D1-D2D2-D3D3-D4[0]D4[1]-D4[2]...D4[7]}
// The engine names its temporary objects with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  std::array<uint8_t, 8> D4{};

  friend bool operator==(const TGUID&, const TGUID&) = default;
};

// A new random GUID (version 4, variant 1) from the system's random source.
// Raises rtl::Exception when that source fails.
TGUID CreateGUID();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
std::string GUIDToString(const TGUID& guid);

// Reads the text form (hexadecimal digits of either case, braces and hyphens
// where GUIDToString puts them, nothing around it). Raises EConvertError
// "'%s' is not a valid GUID value".
TGUID StringToGUID(std::string_view text);
bool TryStringToGUID(std::string_view text, TGUID& guid);

inline bool IsEqualGUID(const TGUID& a, const TGUID& b) {
  return a == b;
}

}  // namespace rtl
