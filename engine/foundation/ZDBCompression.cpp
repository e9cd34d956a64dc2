#include "engine/foundation/ZDBCompression.h"

#include <bzlib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/foundation/ZDBPPM.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

constexpr size_t kMaxOutput = static_cast<size_t>(std::numeric_limits<int32_t>::max());

constexpr size_t RoundUp256(size_t n) {
  return (n + 255) & ~size_t{255};
}

// First output buffer of both compressors: the input plus a tenth plus 12,
// in whole steps of 256 bytes. Both grow by 256 bytes when it is not enough.
constexpr size_t CompressEstimate(int32_t inSize) {
  const size_t n = static_cast<size_t>(inSize);
  return RoundUp256(n + n / 10 + 12);
}

// A coder's output: a general-heap block grown with realloc, so that growing
// keeps the content (and, for large blocks, usually avoids a copy).
class GrowBuffer {
 public:
  GrowBuffer() = default;
  GrowBuffer(const GrowBuffer&) = delete;
  GrowBuffer& operator=(const GrowBuffer&) = delete;
  ~GrowBuffer() { std::free(data_); }

  uint8_t* data() const { return data_; }
  size_t capacity() const { return capacity_; }

  void Resize(size_t n) {
    if (n > kMaxOutput) throw std::bad_alloc();
    void* p = std::realloc(data_, std::max<size_t>(n, 1));
    if (p == nullptr) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
    capacity_ = n;
  }

  // Shrinks the block to `used` bytes and hands it to `out`.
  void Release(size_t used, TZDBHeapBuffer& out, int32_t& outSize) {
    if (used == 0) {
      out.reset();
      outSize = 0;
      return;
    }
    if (used < capacity_) {
      // A failed shrink keeps the larger block, which is still valid.
      if (void* p = std::realloc(data_, used)) data_ = static_cast<uint8_t*>(p);
    }
    out.reset(data_);
    outSize = static_cast<int32_t>(used);
    data_ = nullptr;
    capacity_ = 0;
  }

 private:
  uint8_t* data_ = nullptr;
  size_t capacity_ = 0;
};

// The most output a decoder may produce: one byte beyond the expected size
// is room enough to see that the data decodes to more.
size_t DecodeLimit(int32_t outEstimate) {
  return outEstimate > 0 ? static_cast<size_t>(outEstimate) + 1 : kMaxOutput;
}

// ---- zlib ------------------------------------------------------------------

voidpf ZAlloc(voidpf, uInt items, uInt size) {
  return std::calloc(items, size);
}
void ZFree(voidpf, voidpf address) {
  std::free(address);
}

int ZlibCheck(int code) {
  if (code < 0) throw ECompressionError("error");
  return code;
}

// Setting up a deflate state (some 270 KB of tables) costs more than
// compressing a small value, so each thread keeps one per level and resets it.
class DeflateState {
 public:
  DeflateState() = default;
  DeflateState(const DeflateState&) = delete;
  DeflateState& operator=(const DeflateState&) = delete;
  ~DeflateState() { Discard(); }

  // A state ready for a new stream at `level`; raises when zlib refuses it.
  z_stream& Acquire(int level) {
    if (ready_ && (level != level_ || deflateReset(&zs_) != Z_OK)) Discard();
    if (!ready_) {
      zs_ = z_stream{};
      zs_.zalloc = ZAlloc;
      zs_.zfree = ZFree;
      ZlibCheck(deflateInit(&zs_, level));
      ready_ = true;
      level_ = level;
    }
    return zs_;
  }

  // Drops the state after a failure, so that the next use starts afresh.
  void Discard() {
    if (ready_) deflateEnd(&zs_);
    ready_ = false;
  }

 private:
  z_stream zs_{};
  bool ready_ = false;
  int level_ = 0;
};

thread_local DeflateState tDeflate;

z_stream NewZStream(const void* inBuf, int32_t inSize) {
  z_stream zs{};
  zs.zalloc = ZAlloc;
  zs.zfree = ZFree;
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(inBuf));
  zs.avail_in = static_cast<uInt>(inSize);
  return zs;
}

// ---- bzip2 -----------------------------------------------------------------

void* BZAlloc(void*, int items, int size) {
  return std::malloc(static_cast<size_t>(items) * static_cast<size_t>(size));
}
void BZFree(void*, void* address) {
  std::free(address);
}

int BZip2CompressCheck(int code) {
  if (code < 0) throw EBZCompressionError(rtl::Format("error %d", code));
  return code;
}

int BZip2DecompressCheck(int code) {
  if (code < 0) throw EBZDecompressionError(rtl::Format("error %d", code));
  return code;
}

bz_stream NewBZStream(const void* inBuf, int32_t inSize) {
  bz_stream bs{};
  bs.bzalloc = BZAlloc;
  bs.bzfree = BZFree;
  bs.next_in = static_cast<char*>(const_cast<void*>(inBuf));
  bs.avail_in = static_cast<unsigned>(inSize);
  return bs;
}

size_t BZTotalOut(const bz_stream& bs) {
  return (static_cast<size_t>(bs.total_out_hi32) << 32) | bs.total_out_lo32;
}

}  // namespace

// ---- names -------------------------------------------------------------------

TZDBCompressionAlgorithm CompressionAlgorithmFromName(std::string_view name) {
  // The names are ASCII, and no other character of the code page upper-cases
  // to an ASCII letter, so ASCII folding decides as a full upper-casing would.
  for (size_t i = 0; i < CompressionAlgorithmNames.size(); ++i) {
    const std::string_view want = CompressionAlgorithmNames[i];
    if (name.size() != want.size()) continue;
    bool equal = true;
    for (size_t j = 0; j < name.size() && equal; ++j) {
      char c = name[j];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      equal = c == want[j];
    }
    if (equal) return static_cast<TZDBCompressionAlgorithm>(i);
  }
  return TZDBCompressionAlgorithm::NONE;
}

// ---- bindings ----------------------------------------------------------------

void ZlibCompressBuffer(const void* inBuf, int32_t inSize, TZDBHeapBuffer& outBuf, int32_t& outSize,
                        int level) {
  outBuf.reset();
  outSize = 0;
  GrowBuffer out;
  out.Resize(CompressEstimate(inSize));
  z_stream& zs = tDeflate.Acquire(level);
  zs.next_in = static_cast<Bytef*>(const_cast<void*>(inBuf));
  zs.avail_in = static_cast<uInt>(inSize);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.capacity());
  {
    TZDBOnFailure discard([&] { tDeflate.Discard(); });
    while (ZlibCheck(deflate(&zs, Z_FINISH)) != Z_STREAM_END) {
      const size_t used = zs.total_out;
      out.Resize(out.capacity() + 256);
      zs.next_out = out.data() + used;
      zs.avail_out = static_cast<uInt>(out.capacity() - used);
    }
  }
  // The state is kept for the next call (reset there) instead of ended here.
  zs.next_in = nullptr;
  zs.next_out = nullptr;
  out.Release(zs.total_out, outBuf, outSize);
}

void ZlibDecompressBuffer(const void* inBuf, int32_t inSize, int32_t outEstimate,
                          TZDBHeapBuffer& outBuf, int32_t& outSize) {
  outBuf.reset();
  outSize = 0;
  if (inBuf == nullptr || inSize <= 0) return;
  try {
    const size_t step = RoundUp256(static_cast<size_t>(inSize));
    const size_t limit = DecodeLimit(outEstimate);
    GrowBuffer out;
    out.Resize(std::min(
        outEstimate >= 1 && outEstimate <= 10000 ? static_cast<size_t>(outEstimate) : step, limit));
    z_stream zs = NewZStream(inBuf, inSize);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.capacity());
    if (inflateInit(&zs) != Z_OK) return;
    struct InflateEnd {
      z_stream* zs;
      ~InflateEnd() { inflateEnd(zs); }
    } end{&zs};

    for (;;) {
      const int r = inflate(&zs, Z_NO_FLUSH);
      if (r == Z_STREAM_END) break;
      // Negative: damaged data or no progress possible. Z_NEED_DICT would
      // repeat for ever: no stored stream uses a preset dictionary.
      if (r != Z_OK) return;
      if (zs.total_out >= limit) return;                 // decodes to more than expected
      if (zs.avail_in == 0 && zs.avail_out > 0) return;  // input ended before the stream end
      if (out.capacity() >= limit) return;
      const size_t used = zs.total_out;
      out.Resize(std::min(out.capacity() + step, limit));
      zs.next_out = out.data() + used;
      zs.avail_out = static_cast<uInt>(out.capacity() - used);
    }
    if (zs.total_out >= limit) return;
    out.Release(zs.total_out, outBuf, outSize);
  } catch (...) {
    outBuf.reset();
    outSize = 0;
  }
}

void BZip2CompressBuffer(const void* inBuf, int32_t inSize, TZDBHeapBuffer& outBuf,
                         int32_t& outSize, int blockSize100k) {
  outBuf.reset();
  outSize = 0;
  GrowBuffer out;
  out.Resize(CompressEstimate(inSize));
  bz_stream bs = NewBZStream(inBuf, inSize);
  bs.next_out = reinterpret_cast<char*>(out.data());
  bs.avail_out = static_cast<unsigned>(out.capacity());
  BZip2CompressCheck(BZ2_bzCompressInit(&bs, blockSize100k, 0, 0));
  {
    TZDBOnFailure end([&] { BZ2_bzCompressEnd(&bs); });
    while (BZip2CompressCheck(BZ2_bzCompress(&bs, BZ_FINISH)) != BZ_STREAM_END) {
      const size_t used = BZTotalOut(bs);
      out.Resize(out.capacity() + 256);
      bs.next_out = reinterpret_cast<char*>(out.data() + used);
      bs.avail_out = static_cast<unsigned>(out.capacity() - used);
    }
  }
  BZip2CompressCheck(BZ2_bzCompressEnd(&bs));
  out.Release(BZTotalOut(bs), outBuf, outSize);
}

void BZip2DecompressBuffer(const void* inBuf, int32_t inSize, int32_t outEstimate,
                           TZDBHeapBuffer& outBuf, int32_t& outSize) {
  outBuf.reset();
  outSize = 0;
  if (inBuf == nullptr || inSize <= 0)
    throw EBZDecompressionError(rtl::Format("error %d", BZ_PARAM_ERROR));
  const size_t step = RoundUp256(static_cast<size_t>(inSize));
  const size_t limit = DecodeLimit(outEstimate);
  GrowBuffer out;
  out.Resize(std::min(outEstimate > 0 ? static_cast<size_t>(outEstimate) : step, limit));
  bz_stream bs = NewBZStream(inBuf, inSize);
  bs.next_out = reinterpret_cast<char*>(out.data());
  bs.avail_out = static_cast<unsigned>(out.capacity());
  BZip2DecompressCheck(BZ2_bzDecompressInit(&bs, 0, 0));
  {
    TZDBOnFailure end([&] { BZ2_bzDecompressEnd(&bs); });
    for (;;) {
      const unsigned inBefore = bs.avail_in;
      const size_t outBefore = BZTotalOut(bs);
      if (BZip2DecompressCheck(BZ2_bzDecompress(&bs)) == BZ_STREAM_END) break;
      const size_t used = BZTotalOut(bs);
      if (used == 0) break;  // nothing decoded: an empty, failed result
      if (used >= limit) BZip2DecompressCheck(BZ_OUTBUFF_FULL);
      // Input that ends before the stream end, or a call that moved nothing,
      // would otherwise grow the buffer without end.
      if ((bs.avail_in == 0 && bs.avail_out > 0) || (bs.avail_in == inBefore && used == outBefore))
        BZip2DecompressCheck(BZ_UNEXPECTED_EOF);
      if (out.capacity() >= limit) BZip2DecompressCheck(BZ_OUTBUFF_FULL);
      out.Resize(std::min(out.capacity() + step, limit));
      bs.next_out = reinterpret_cast<char*>(out.data() + used);
      bs.avail_out = static_cast<unsigned>(out.capacity() - used);
    }
  }
  BZip2DecompressCheck(BZ2_bzDecompressEnd(&bs));
  const size_t total = BZTotalOut(bs);
  if (total >= limit) BZip2DecompressCheck(BZ_OUTBUFF_FULL);
  out.Release(total, outBuf, outSize);
}

void BZip2InternalError(int errorCode) {
  throw EBZip2Error(rtl::Format("Compression Error %d", errorCode));
}

// ---- entry points --------------------------------------------------------------

namespace {

// The PPM coder writes into a buffer of InSize + InSize / 20 + 50 bytes and
// fails rather than pass it (the caller then reports the value as not
// compressible). Levels outside 1..9 are refused, as the other coders do.
bool PPMCompress(const void* inBuf, int32_t inSize, uint8_t mode, TZDBHeapBuffer& outBuf,
                 int32_t& outSize) {
  if (mode < 1 || mode > PPMModelOrder.size()) return false;
  const int64_t capacity = int64_t{inSize} + inSize / 20 + 50;
  if (capacity > std::numeric_limits<int32_t>::max()) return false;
  GrowBuffer out;
  out.Resize(static_cast<size_t>(capacity));
  const int32_t written =
      PPMCompressBuffer(inBuf, inSize, out.data(), static_cast<int32_t>(capacity),
                        PPMModelOrder[mode - 1], PPMModelMemory[mode - 1]);
  out.Release(static_cast<size_t>(written), outBuf, outSize);
  return true;
}

// The decoder's room is the expected size: data that decodes to more fails.
void PPMDecompress(const void* inBuf, int32_t inSize, int32_t expected, TZDBHeapBuffer& outBuf,
                   int32_t& outSize) {
  GrowBuffer out;
  out.Resize(static_cast<size_t>(expected));
  const int32_t decoded = PPMDecompressBuffer(inBuf, inSize, out.data(), expected);
  out.Release(static_cast<size_t>(decoded), outBuf, outSize);
}

// Runs one coder for an entry point: a coder that is not built (`call`
// answers false), one that raises, or an empty result all answer False and
// leave no buffer.
template <class Call>
bool RunCoder(TZDBHeapBuffer& outBuf, int32_t& outSize, Call call) {
  bool ran;
  try {
    ran = call();
  } catch (...) {
    ran = false;
  }
  if (ran && outSize > 0) return true;
  outBuf.reset();
  outSize = 0;
  return false;
}

}  // namespace

bool CompressBuffer(TZDBCompressionAlgorithm algorithm, uint8_t mode, const void* inBuf,
                    int32_t inSize, TZDBHeapBuffer& outBuf, int32_t& outSize) {
  outBuf.reset();
  outSize = 0;
  if (inBuf == nullptr || inSize <= 0) return false;
  return RunCoder(outBuf, outSize, [&] {
    switch (algorithm) {
      case TZDBCompressionAlgorithm::ZLIB:
        ZlibCompressBuffer(inBuf, inSize, outBuf, outSize, mode);
        return true;
      case TZDBCompressionAlgorithm::BZIP:
        BZip2CompressBuffer(inBuf, inSize, outBuf, outSize, mode);
        return true;
      case TZDBCompressionAlgorithm::PPM:
        return PPMCompress(inBuf, inSize, mode, outBuf, outSize);
      default:
        return false;
    }
  });
}

bool DecompressBuffer(TZDBCompressionAlgorithm algorithm, const void* inBuf, int32_t inSize,
                      TZDBHeapBuffer& outBuf, int32_t& outSize) {
  const int32_t expected = outSize;
  outBuf.reset();
  outSize = 0;
  if (inBuf == nullptr || inSize <= 0 || expected <= 0) return false;
  return RunCoder(outBuf, outSize, [&] {
    switch (algorithm) {
      case TZDBCompressionAlgorithm::ZLIB:
        ZlibDecompressBuffer(inBuf, inSize, expected, outBuf, outSize);
        return true;
      case TZDBCompressionAlgorithm::BZIP:
        BZip2DecompressBuffer(inBuf, inSize, expected, outBuf, outSize);
        return true;
      case TZDBCompressionAlgorithm::PPM:
        PPMDecompress(inBuf, inSize, expected, outBuf, outSize);
        return true;
      default:
        return false;
    }
  });
}

// ---- CRC-32 ------------------------------------------------------------------

uint32_t UpdateCRC32(uint32_t crc, const void* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return crc;
  // The usual CRC-32 is the same polynomial with the inversions on entry and
  // exit; undoing both gives ours. libdeflate computes it by carry-less
  // multiplication where the processor has it (a 4 KB page in about a
  // tenth of the time of zlib's tables): every page a commit writes pays it.
  return ~libdeflate_crc32(~crc, buffer, static_cast<size_t>(size));
}

}  // namespace zdb

// bzip2 reports internal errors through a hook instead of a result code. The
// library as built here calls BZ2_bz__AssertH__fail (which would print and
// end the process); a build without stdio calls bz_internal_error. Both are
// taken over so that such an error raises, and the entry points answer False.
extern "C" void BZ2_bz__AssertH__fail(int errcode) {
  zdb::BZip2InternalError(errcode);
}
extern "C" void bz_internal_error(int errcode) {
  zdb::BZip2InternalError(errcode);
}
