// Test inputs for the buffer coders, all made here: repetitive text, random
// bytes and a JPEG (already compressed data).
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::mt19937 rng(5);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const int noise = static_cast<int>(rng() % 24);
      row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>((x * 200 / width + noise) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>((y * 180 / height + noise) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(((x + y) / 3 + noise) & 0xFF);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace zdb::testing
