/*
 * Wraps the PPM model and range coder into calls that turn one buffer into another. Both
 * directions check their arguments, start a heap of the size the header word names, and run a
 * model over a coder that begins behind the four header bytes. Failures come back as 0.
 */
#include "engine/foundation/ZDBPPM.h"

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBPPMModel.h"
#include "engine/foundation/ZDBPPMRangeCoder.h"
#include "engine/foundation/ZDBPPMSubAllocator.h"

namespace zdb {

namespace {

constexpr int32_t kHeaderSize = 4;
constexpr uint32_t kVariantG = 6;

}  // namespace

int32_t PPMCompressBuffer(const void* inBuf, int32_t inSize, void* outBuf, int32_t outCapacity,
                          int order, int memoryMB, int32_t* restarts) {
  if (restarts != nullptr) *restarts = 0;
  // A capacity of at least 4 lets the header fit and keeps the coder's capacity from going
  // negative.
  if (inBuf == nullptr || inSize <= 0 || outBuf == nullptr || outCapacity < kHeaderSize ||
      order < 1 || order > ppm::kMaxModelOrder || memoryMB < 1 || memoryMB > 256)
    return 0;
  ppm::TPPMSubAllocator heap;
  if (!heap.Start(static_cast<uint32_t>(memoryMB))) return 0;
  auto* out = static_cast<uint8_t*>(outBuf);
  StoreU32(out, PPMHeaderWord(order, memoryMB));
  ppm::TPPMRangeEncoder coder(out + kHeaderSize, static_cast<size_t>(outCapacity - kHeaderSize));
  ppm::TPPMModel model(heap, order);
  const bool ok =
      model.Encode(static_cast<const uint8_t*>(inBuf), static_cast<size_t>(inSize), coder);
  if (restarts != nullptr) *restarts = model.Restarts();
  return ok ? kHeaderSize + static_cast<int32_t>(coder.Written()) : 0;
}

int32_t PPMDecompressBuffer(const void* inBuf, int32_t inSize, void* outBuf, int32_t outCapacity,
                            int32_t* restarts) {
  if (restarts != nullptr) *restarts = 0;
  if (inBuf == nullptr || inSize < kHeaderSize || outBuf == nullptr || outCapacity <= 0) return 0;
  const auto* in = static_cast<const uint8_t*>(inBuf);
  const uint32_t word = LoadU32(in);
  // The shift keeps bits 16 to 31 in the comparison, so a word with any of them set is refused
  // too.
  if ((word >> 12) != kVariantG) return 0;
  // For $663F the low four bits give 15 + 1 = order 16, and the next eight give $63 = 99, + 1 =
  // 100 MB.
  const int order = static_cast<int>(word & 0xF) + 1;
  const uint32_t memoryMB = ((word >> 4) & 0xFF) + 1;
  ppm::TPPMSubAllocator heap;
  if (!heap.Start(memoryMB)) return 0;
  ppm::TPPMRangeDecoder coder(in + kHeaderSize, static_cast<size_t>(inSize - kHeaderSize));
  ppm::TPPMModel model(heap, order);
  const int64_t n =
      model.Decode(coder, static_cast<uint8_t*>(outBuf), static_cast<size_t>(outCapacity));
  if (restarts != nullptr) *restarts = model.Restarts();
  // Both the model's -1 and an empty result become 0.
  return n > 0 ? static_cast<int32_t>(n) : 0;
}

}  // namespace zdb
