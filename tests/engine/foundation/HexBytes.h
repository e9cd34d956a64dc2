// Test helper: bytes written as hexadecimal text, and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zdb::testing {

// Takes two digits a byte, high half first. A lone last digit is dropped, so "616" gives the
// single byte 0x61. Digits are not checked, so the caller must pass valid text without separators.
inline std::vector<uint8_t> FromHex(std::string_view hex) {
  // Setting bit 0x20 folds capitals onto small letters: 'B' becomes 'b', which gives 1 + 10 = 11.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return bytes;
}

// Writes small letters, so expected values must be in lower case to compare equal.
inline std::string ToHex(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
  return ToHex(bytes.data(), bytes.size());
}

}  // namespace zdb::testing
