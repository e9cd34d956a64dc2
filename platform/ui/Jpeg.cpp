/*
 * Decodes a JPEG held in memory into packed 8-bit RGB rows with libjpeg. DecodeJpeg checks the
 * signature, reads the header, applies the pixel limit, then converts scanline by scanline.
 * libjpeg failures reach OnError or OnMessage, which store a kind and text in ErrorManager and
 * jump back to the setjmp point, where the decoder is destroyed and the output emptied.
 */
#include "platform/ui/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <new>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace ui {

namespace {

// The error manager: errors and the "premature end of data" warning jump
// back to the decoder instead of ending the process or inventing pixels.
struct ErrorManager {
  // Must stay the first member: the callbacks get a pointer to it and cast that to the whole
  // ErrorManager.
  jpeg_error_mgr base;
  jmp_buf jump;
  JpegError kind = JpegError::Corrupt;
  char message[JMSG_LENGTH_MAX] = {};
};

void OnError(j_common_ptr info) {
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, err->message);
  int code = info->err->msg_code;
  if (code == JERR_NO_SOI)
    err->kind = JpegError::NotJpeg;
  else if (code == JERR_OUT_OF_MEMORY)
    err->kind = JpegError::TooLarge;
  else
    err->kind = JpegError::Corrupt;
  // libjpeg requires that error_exit does not return, hence the jump.
  longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  auto* err = reinterpret_cast<ErrorManager*>(info->err);
  if (info->err->msg_code == JWRN_JPEG_EOF) {
    (*info->err->format_message)(info, err->message);
    err->kind = JpegError::Truncated;
    longjmp(err->jump, 1);
  }
  // Other warnings (stray bytes between markers) leave a usable picture.
}

}  // namespace

JpegResult DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, uint64_t maxPixels) {
  out = DecodedImage{};
  JpegResult result;
  // The size test comes first so that the two signature bytes are read only when they exist.
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
    result.error = JpegError::NotJpeg;
    result.message = "Not a JPEG file";
    return result;
  }
  jpeg_decompress_struct info{};
  ErrorManager err;
  // jpeg_std_error fills in the default handlers, so the two replacements must be assigned after
  // it.
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  // Objects with destructors live outside the part the jump can leave.
  std::vector<uint8_t> row;
  // Set before setjmp and not changed later, these pointers still have defined values after a
  // jump.
  DecodedImage* target = &out;
  JpegResult* res = &result;
  // Zero on the direct call, 1 when a callback jumps back. It has to precede the first libjpeg
  // call that can fail.
  if (setjmp(err.jump)) {
    res->error = err.kind;
    res->message = err.message;
    jpeg_destroy_decompress(&info);
    *target = DecodedImage{};
    return *res;
  }
  jpeg_create_decompress(&info);
  // Memory for libjpeg's own tables is bounded as well.
  info.mem->max_memory_to_use = 256L * 1024 * 1024;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Widened before multiplying so the product of two 32-bit sizes cannot wrap.
  uint64_t pixels = static_cast<uint64_t>(info.image_width) * info.image_height;
  if (info.image_width == 0 || info.image_height == 0 || pixels > maxPixels) {
    result.error = pixels > maxPixels ? JpegError::TooLarge : JpegError::Corrupt;
    result.message = pixels > maxPixels ? "The picture is too large" : "The picture has no pixels";
    jpeg_destroy_decompress(&info);
    return result;
  }
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but does not turn CMYK into RGB, so four-component rows are
  // converted in the loop below.
  info.out_color_space = cmyk ? JCS_CMYK : (info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB);
  jpeg_start_decompress(&info);
  int width = static_cast<int>(info.output_width);
  int height = static_cast<int>(info.output_height);
  int comps = info.output_components;
  try {
    // Reserving four bytes a pixel, the most any chosen colour space needs, means the later resize
    // of row does not allocate outside this try.
    row.reserve(static_cast<size_t>(width) * 4);
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  } catch (const std::bad_alloc&) {
    result.error = JpegError::TooLarge;
    result.message = "Not enough memory for the picture";
    jpeg_destroy_decompress(&info);
    return result;
  }
  row.resize(static_cast<size_t>(width) * static_cast<size_t>(comps));
  // Files with the Adobe marker are taken to store inks inverted, 255 meaning no ink; others are
  // flipped to that form first. Then c = 255 with k = 128 gives red 255 * 128 / 255 = 128.
  bool adobeInverted = cmyk && info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    size_t y = info.output_scanline;
    jpeg_read_scanlines(&info, rows, 1);
    uint8_t* dst = out.rgb.data() + y * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = row.data() + static_cast<size_t>(x) * comps;
      if (comps == 1) {
        dst[0] = dst[1] = dst[2] = s[0];
      } else if (comps == 4) {
        int c = s[0], m = s[1], yy = s[2], k = s[3];
        if (!adobeInverted) {
          c = 255 - c;
          m = 255 - m;
          yy = 255 - yy;
          k = 255 - k;
        }
        dst[0] = static_cast<uint8_t>(c * k / 255);
        dst[1] = static_cast<uint8_t>(m * k / 255);
        dst[2] = static_cast<uint8_t>(yy * k / 255);
      } else {
        dst[0] = s[0];
        dst[1] = s[1];
        dst[2] = s[2];
      }
      dst += 3;
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // The size is filled in only after every row has been decoded.
  out.width = width;
  out.height = height;
  return result;
}

}  // namespace ui
