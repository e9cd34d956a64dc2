// Test inputs for the buffer coders, all made here: repetitive text, random
// bytes and a JPEG (already compressed data).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/common/JpegEncode.h"

namespace zdb::testing {

using Bytes = std::vector<uint8_t>;

// Text with a slowly changing alphabet, so that it is not one repeated line.
inline Bytes Text(size_t n) {
  static const std::string words =
      "Walnut dresser, bedroom two; appraised 1998; replacement value adjusted yearly. ";
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = static_cast<uint8_t>(words[i % words.size()] + (i / 997) % 3);
  return b;
}

inline Bytes Random(size_t n, uint32_t seed = 7) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = static_cast<uint8_t>(rng());
  return b;
}

// A photograph-like JPEG: smooth colour gradients with sensor-like noise,
// at quality 90.
inline Bytes Jpeg(int width = 256, int height = 192) {
  std::mt19937 rng(5);
  return fixtures::EncodeJpeg(width, height, false, 90, [&](int x, int y, uint8_t* p) {
    const int noise = static_cast<int>(rng() % 24);
    p[0] = static_cast<uint8_t>((x * 200 / width + noise) & 0xFF);
    p[1] = static_cast<uint8_t>((y * 180 / height + noise) & 0xFF);
    p[2] = static_cast<uint8_t>(((x + y) / 3 + noise) & 0xFF);
  });
}

}  // namespace zdb::testing
