// DecompressBuffer on untrusted bytes: it must fail cleanly (never read or
// write out of bounds, never hang or grow without end) and never decode to
// more than the expected size.
//
// Input: byte 0 selects the algorithm, bytes 1..3 the expected size (up to
// 16 MB), the rest is the compressed data. When the data itself decodes, its
// re-compression must round-trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/ZDBCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const auto algorithm = static_cast<zdb::TZDBCompressionAlgorithm>(data[0] % 4);
  const int32_t expected = data[1] | (data[2] << 8) | (data[3] << 16);
  const uint8_t* in = data + 4;
  const auto inSize = static_cast<int32_t>(size - 4);

  zdb::TZDBHeapBuffer out;
  int32_t outSize = expected;
  if (!zdb::DecompressBuffer(algorithm, in, inSize, out, outSize)) {
    if (out || outSize != 0) std::abort();
    return 0;
  }
  if (!out || outSize <= 0 || outSize > expected) std::abort();

  // What decoded must survive a round trip at some level.
  zdb::TZDBHeapBuffer packed;
  int32_t packedSize = 0;
  const uint8_t level = static_cast<uint8_t>(1 + data[1] % 9);
  if (!zdb::CompressBuffer(algorithm, level, out.get(), outSize, packed, packedSize)) std::abort();
  zdb::TZDBHeapBuffer again;
  int32_t againSize = outSize;
  if (!zdb::DecompressBuffer(algorithm, packed.get(), packedSize, again, againSize)) std::abort();
  if (againSize != outSize ||
      std::memcmp(again.get(), out.get(), static_cast<size_t>(outSize)) != 0)
    std::abort();
  return 0;
}
