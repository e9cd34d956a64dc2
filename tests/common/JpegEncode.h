// Test helper: a JPEG made in memory with libjpeg, so that no test needs a
// picture file of unknown origin.
#pragma once

// jpeglib.h needs FILE declared first.
#include <jpeglib.h>
#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fixtures {

// A width x height image at the given quality, grey (one byte a pixel) or
// RGB (three); pixel(x, y, p) fills the bytes of each pixel at p.
template <class Pixel>
std::vector<uint8_t> EncodeJpeg(int width, int height, bool gray, int quality, Pixel pixel) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  const int components = gray ? 1 : 3;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * static_cast<size_t>(components));
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) pixel(x, y, &row[static_cast<size_t>(x * components)]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace fixtures
