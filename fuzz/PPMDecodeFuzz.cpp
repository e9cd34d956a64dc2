// The PPM decoder on untrusted bytes: it fails cleanly or decodes within its
// capacity, never reads or writes outside its buffers and never hangs.
//
// Input: byte 0 chooses the header word. Below $80 it is made here: order
// (b0 & 15) + 1 and 1 + ((b0 >> 4) & 7) MB, small heaps that the model soon
// outgrows, so that restarts are reached. From $80 on the input carries its
// own header word in bytes 1..4 (memory cut to 16 MB to keep runs fast).
// The next two bytes give the capacity (1..65536); the rest is the coder's
// output.
//
// What decodes must come back from the encoder under the same header: the
// same length of stream (the decoder reads one byte for each the encoder
// writes) and, decoded again, the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBPPM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::vector<uint8_t> stream;
  size_t at = 1;
  if (data[0] < 0x80) {
    stream.resize(4);
    zdb::StoreU32(stream.data(), zdb::PPMHeaderWord((data[0] & 15) + 1, 1 + ((data[0] >> 4) & 7)));
  } else {
    if (size < 5) return 0;
    stream.assign(data + 1, data + 5);
    stream[1] &= 0xF0;  // memory bits 8-11 of the word
    at = 5;
  }
  if (size < at + 2) return 0;
  const int32_t capacity = 1 + (data[at] | data[at + 1] << 8);
  stream.insert(stream.end(), data + at + 2, data + size);

  std::vector<uint8_t> out(static_cast<size_t>(capacity));
  const int32_t n = zdb::PPMDecompressBuffer(stream.data(), static_cast<int32_t>(stream.size()),
                                             out.data(), capacity);
  if (n < 0 || n > capacity) std::abort();
  if (n == 0) return 0;

  const uint32_t word = zdb::LoadU32(stream.data());
  const int order = static_cast<int>(word & 15) + 1;
  const int memoryMB = static_cast<int>((word >> 4) & 0xFF) + 1;
  std::vector<uint8_t> again(stream.size() + 64);
  const int32_t m = zdb::PPMCompressBuffer(out.data(), n, again.data(),
                                           static_cast<int32_t>(again.size()), order, memoryMB);
  if (m != static_cast<int32_t>(stream.size())) std::abort();
  std::vector<uint8_t> back(static_cast<size_t>(n));
  if (zdb::PPMDecompressBuffer(again.data(), m, back.data(), n) != n) std::abort();
  if (std::memcmp(back.data(), out.data(), static_cast<size_t>(n)) != 0) std::abort();
  return 0;
}
