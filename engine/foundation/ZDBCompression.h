// Buffer compression (zlib, bzip2 and the engine's PPM coder) and the
// engine's CRC-32.
//
// An algorithm is one stored byte, a level ("mode") 1..9 another:
//
//   level  ZLIB            BZIP                    PPM order  PPM memory (MB)
//   1..9   deflate level   block size x 100000     2 .. 16    2 .. 100
//
// ZLIB data is a zlib stream (window 15 bits, memory level 8, default
// strategy); BZIP data a plain bzip2 stream; PPM data the form drawn in
// ZDBPPM.h. None carries the uncompressed size: the caller stores it beside
// the data and passes it back to DecompressBuffer, which refuses data that
// would decode to more.
//
// The output of both entry points comes from the general heap (not from the
// engine's memory manager) and is owned by the caller through
// TZDBHeapBuffer. After a False result the buffer is empty.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/rtl/Exception.h"

namespace zdb {

enum class TZDBCompressionAlgorithm : uint8_t { NONE = 0, ZLIB = 1, BZIP = 2, PPM = 3 };

// The names accepted after BLOBCOMPRESSIONALGORITHM, indexed by algorithm.
inline constexpr std::array<std::string_view, 4> CompressionAlgorithmNames = {"NONE", "ZLIB",
                                                                              "BZIP", "PPM"};

// PPM model order and model memory (MB), indexed by level - 1.
inline constexpr std::array<uint8_t, 9> PPMModelOrder = {2, 3, 4, 5, 7, 8, 10, 13, 16};
inline constexpr std::array<uint8_t, 9> PPMModelMemory = {2, 3, 7, 16, 22, 25, 40, 100, 100};

// The name compared without regard to case; an unknown name gives NONE.
TZDBCompressionAlgorithm CompressionAlgorithmFromName(std::string_view name);

struct TZDBHeapFree {
  void operator()(uint8_t* p) const noexcept { std::free(p); }
};
// A block of the general heap (malloc/realloc), freed on destruction.
using TZDBHeapBuffer = std::unique_ptr<uint8_t[], TZDBHeapFree>;

// Compresses inSize bytes with the algorithm at level `mode`. False for NONE,
// an unknown algorithm, an empty input, a level outside 1..9 (zlib takes 0 as
// well) or any failure of the coder; then outBuf is empty and outSize 0. The
// PPM coder also fails, instead of writing more, when its output would pass
// inSize + inSize / 20 + 50 bytes (random data comes to about 2.5 % more).
bool CompressBuffer(TZDBCompressionAlgorithm algorithm, uint8_t mode, const void* inBuf,
                    int32_t inSize, TZDBHeapBuffer& outBuf, int32_t& outSize);

// Decompresses inSize bytes. On entry outSize is the expected uncompressed
// size (at least 1); data that is damaged, ends early or would decode to more
// than that gives False. On success outSize is the decoded length (which may
// be below the expected size: the caller checks it).
bool DecompressBuffer(TZDBCompressionAlgorithm algorithm, const void* inBuf, int32_t inSize,
                      TZDBHeapBuffer& outBuf, int32_t& outSize);

// The reflected CRC-32 (polynomial $EDB88320) without the usual initial and
// final inversion: UpdateCRC32(c, data) == ~crc32(~c, data). Callers start
// from 0. A null buffer or size <= 0 returns crc unchanged.
uint32_t UpdateCRC32(uint32_t crc, const void* buffer, int32_t size);

// Failures inside the library bindings. They never leave CompressBuffer or
// DecompressBuffer, which answer False instead.
class EZlibError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
class ECompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};
class EBZip2Error : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
class EBZCompressionError : public EBZip2Error {
 public:
  using EBZip2Error::EBZip2Error;
};
class EBZDecompressionError : public EBZip2Error {
 public:
  using EBZip2Error::EBZip2Error;
};

// The library bindings behind the two entry points. The compressors raise
// the classes above; ZlibDecompressBuffer never raises (a failure leaves an
// empty buffer), BZip2DecompressBuffer raises EBZip2Error descendants. In
// the decompressors outEstimate > 0 is also the most output accepted.
void ZlibCompressBuffer(const void* inBuf, int32_t inSize, TZDBHeapBuffer& outBuf, int32_t& outSize,
                        int level);
void ZlibDecompressBuffer(const void* inBuf, int32_t inSize, int32_t outEstimate,
                          TZDBHeapBuffer& outBuf, int32_t& outSize);
void BZip2CompressBuffer(const void* inBuf, int32_t inSize, TZDBHeapBuffer& outBuf,
                         int32_t& outSize, int blockSize100k);
void BZip2DecompressBuffer(const void* inBuf, int32_t inSize, int32_t outEstimate,
                           TZDBHeapBuffer& outBuf, int32_t& outSize);

// bzip2's internal-error hook: raises EBZip2Error "Compression Error %d".
[[noreturn]] void BZip2InternalError(int errorCode);

}  // namespace zdb
