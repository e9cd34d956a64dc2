// JPEG decoding with libjpeg, never through its default error handling
// (which ends the process): errors unwind to the caller through the
// decoder's own error manager. A file that ends early is an error, not a
// grey picture, and a picture above the pixel cap is refused before any
// pixel memory is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Pictures above this many pixels are refused (about 50 megapixels).
inline constexpr uint64_t kMaxJpegPixels = 50'000'000;

enum class JpegError { None, NotJpeg, Truncated, TooLarge, Corrupt };

struct DecodedImage {
  int width = 0;
  int height = 0;
  // Rows of 8-bit RGB triples, top row first.
  std::vector<uint8_t> rgb;
};

struct JpegResult {
  JpegError error = JpegError::None;
  std::string message;
};

// Decodes a whole JPEG file held in memory; `maxPixels` caps width x height.
JpegResult DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out,
                      uint64_t maxPixels = kMaxJpegPixels);

}  // namespace ui
