#include "engine/foundation/ZDBCompression.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBPPM.h"
#include "tests/engine/foundation/CompressionInputs.h"

using zdb::CompressBuffer;
using zdb::DecompressBuffer;
using zdb::TZDBCompressionAlgorithm;
using zdb::TZDBHeapBuffer;
using zdb::UpdateCRC32;

namespace {

using zdb::testing::Bytes;
using zdb::testing::Jpeg;
using zdb::testing::Random;
using zdb::testing::Text;

constexpr auto ZLIB = TZDBCompressionAlgorithm::ZLIB;
constexpr auto BZIP = TZDBCompressionAlgorithm::BZIP;
constexpr auto PPM = TZDBCompressionAlgorithm::PPM;

Bytes Compress(TZDBCompressionAlgorithm alg, uint8_t mode, const Bytes& in) {
  TZDBHeapBuffer out;
  int32_t outSize = -1;
  EXPECT_TRUE(CompressBuffer(alg, mode, in.data(), static_cast<int32_t>(in.size()), out, outSize));
  if (!out) return {};
  return Bytes(out.get(), out.get() + outSize);
}

// Decompresses with the given expected size; nullopt-like empty result with
// ok = false on failure.
struct Decoded {
  bool ok;
  Bytes data;
};
Decoded Decompress(TZDBCompressionAlgorithm alg, const Bytes& in, int32_t expected) {
  TZDBHeapBuffer out;
  int32_t outSize = expected;
  const bool ok = DecompressBuffer(alg, in.data(), static_cast<int32_t>(in.size()), out, outSize);
  if (!ok) {
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outSize, 0);
    return {false, {}};
  }
  EXPECT_GT(outSize, 0);
  return {true, Bytes(out.get(), out.get() + outSize)};
}

}  // namespace

TEST(Compression, AlgorithmFromName) {
  struct {
    const char* name;
    TZDBCompressionAlgorithm want;
  } cases[] = {
      {"zlib", ZLIB},
      {"ZLIB", ZLIB},
      {"Bzip", BZIP},
      {"ppm", TZDBCompressionAlgorithm::PPM},
      {"NONE", TZDBCompressionAlgorithm::NONE},
      {"", TZDBCompressionAlgorithm::NONE},
      {"zlib ", TZDBCompressionAlgorithm::NONE},
      {"BZIP2", TZDBCompressionAlgorithm::NONE},
      {"PP", TZDBCompressionAlgorithm::NONE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zdb::CompressionAlgorithmFromName(c.name), c.want) << c.name;
}

// Every level of the three coders restores text, zeros, random bytes and a
// JPEG; the stored forms are standard streams (zlib header, bzip2 "BZh" +
// block size) and the PPM coder's header word with the level's order and
// memory. Random and already compressed data stay within the PPM coder's
// output bound.
TEST(Compression, RoundTripEveryLevel) {
  const std::vector<std::pair<const char*, Bytes>> inputs = {
      {"text", Text(250000)}, {"zeros", Bytes(250000, 0)}, {"random", Random(70000)},
      {"jpeg", Jpeg()},       {"one byte", Bytes{0x41}},
  };
  for (auto alg : {ZLIB, BZIP, PPM}) {
    for (uint8_t level = 1; level <= 9; ++level) {
      for (const auto& [name, in] : inputs) {
        SCOPED_TRACE(testing::Message()
                     << "alg " << int(alg) << " level " << int(level) << " " << name);
        const Bytes packed = Compress(alg, level, in);
        ASSERT_FALSE(packed.empty());
        if (alg == ZLIB) {
          // Readable by the library's own one-shot call, hence a plain zlib stream.
          Bytes plain(in.size());
          uLongf plainSize = plain.size();
          ASSERT_EQ(uncompress(plain.data(), &plainSize, packed.data(), packed.size()), Z_OK);
          EXPECT_EQ(plainSize, in.size());
          // The header's level class shows the level really used.
          const uint8_t levelClass = level == 1   ? 0x01
                                     : level < 6  ? 0x5E
                                     : level == 6 ? 0x9C
                                                  : 0xDA;
          EXPECT_EQ(packed[0], 0x78);
          EXPECT_EQ(packed[1], levelClass);
        } else if (alg == BZIP) {
          ASSERT_GE(packed.size(), 4u);
          EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "BZh");
          EXPECT_EQ(packed[3], '0' + level);
        } else {
          ASSERT_GE(packed.size(), 4u);
          const uint32_t word = packed[0] | packed[1] << 8 | packed[2] << 16 | packed[3] << 24;
          EXPECT_EQ(word, zdb::PPMHeaderWord(zdb::PPMModelOrder[level - 1],
                                             zdb::PPMModelMemory[level - 1]));
          EXPECT_LE(packed.size(), in.size() + in.size() / 20 + 50);
        }
        if (std::string(name) == "zeros") {
          EXPECT_LT(packed.size(), in.size() / 100);
        }
        const Decoded d = Decompress(alg, packed, static_cast<int32_t>(in.size()));
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(d.data == in);
      }
    }
  }
}

TEST(Compression, RefusedRequests) {
  const Bytes in = Text(100);
  const Bytes packed = Compress(ZLIB, 6, in);
  for (auto alg : {TZDBCompressionAlgorithm::NONE, static_cast<TZDBCompressionAlgorithm>(7)}) {
    TZDBHeapBuffer out;
    int32_t outSize = 5;
    EXPECT_FALSE(CompressBuffer(alg, 6, in.data(), 100, out, outSize));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outSize, 0);
    EXPECT_FALSE(Decompress(alg, packed, 100).ok);
  }
  for (auto alg : {ZLIB, BZIP, PPM}) {
    TZDBHeapBuffer out;
    int32_t outSize = 5;
    EXPECT_FALSE(CompressBuffer(alg, 6, in.data(), 0, out, outSize));
    EXPECT_EQ(outSize, 0);
    outSize = 100;
    EXPECT_FALSE(DecompressBuffer(alg, packed.data(), 0, out, outSize));
    EXPECT_EQ(outSize, 0);
    // Levels outside the table are refused by the coders, not guessed.
    EXPECT_FALSE(CompressBuffer(alg, 10, in.data(), 100, out, outSize));
    EXPECT_EQ(out, nullptr);
    if (alg != ZLIB) {  // deflate level 0 is a level: it stores
      EXPECT_FALSE(CompressBuffer(alg, 0, in.data(), 100, out, outSize));
      EXPECT_EQ(out, nullptr);
    }
  }
  // Without an expected size nothing can be accepted.
  EXPECT_FALSE(Decompress(ZLIB, packed, 0).ok);
  EXPECT_FALSE(Decompress(ZLIB, packed, -1).ok);
}

// The expected size bounds the output: data that decodes to more fails, data
// that decodes to less is returned at its length (the caller checks it).
// Sizes above 10000 take zlib's growing path.
TEST(Compression, ExpectedSizeBoundsOutput) {
  for (auto alg : {ZLIB, BZIP, PPM}) {
    for (size_t n : {size_t{5000}, size_t{300000}}) {
      SCOPED_TRACE(testing::Message() << "alg " << int(alg) << " size " << n);
      const Bytes in = Text(n);
      const Bytes packed = Compress(alg, 9, in);
      const int32_t size = static_cast<int32_t>(n);
      EXPECT_FALSE(Decompress(alg, packed, size - 1).ok);
      EXPECT_FALSE(Decompress(alg, packed, 1).ok);
      const Decoded larger = Decompress(alg, packed, size + 20000);
      ASSERT_TRUE(larger.ok);
      EXPECT_TRUE(larger.data == in);
    }
  }
}

// Truncated, damaged and foreign inputs fail (without hanging or growing),
// and a damaged stream never passes as different data.
TEST(Compression, DamagedInputFails) {
  for (auto alg : {ZLIB, BZIP, PPM}) {
    SCOPED_TRACE(testing::Message() << "alg " << int(alg));
    const Bytes in = Text(3000);
    const Bytes packed = Compress(alg, 9, in);
    for (size_t cut = 1; cut < packed.size(); ++cut) {
      const Bytes head(packed.begin(), packed.begin() + cut);
      // A huge expected size must not make a short stream grow its buffer.
      EXPECT_FALSE(Decompress(alg, head, 3000).ok) << "cut " << cut;
      EXPECT_FALSE(Decompress(alg, head, 1 << 24).ok) << "cut " << cut;
    }
    for (size_t i = 0; i < packed.size(); ++i) {
      Bytes bad = packed;
      bad[i] ^= 0x10;
      const Decoded d = Decompress(alg, bad, 3000);
      // A PPM stream carries no checksum: a flip may decode to other bytes,
      // which the callers catch by length and CRC.
      if (d.ok && alg != PPM) {
        EXPECT_TRUE(d.data == in) << "flip at " << i;
      }
    }
    for (uint32_t seed = 1; seed <= 20; ++seed)
      EXPECT_FALSE(Decompress(alg, Random(1 + seed * 37, seed), 100000).ok);
  }
  // Another coder's stream is foreign data.
  for (auto alg : {ZLIB, BZIP, PPM}) {
    for (auto other : {ZLIB, BZIP, PPM}) {
      if (other != alg) {
        EXPECT_FALSE(Decompress(alg, Compress(other, 6, Text(500)), 500).ok)
            << int(alg) << " reading " << int(other);
      }
    }
  }
}

// A stream that asks for a preset dictionary can never finish; it must fail
// instead of being retried.
TEST(Compression, ZlibPresetDictionaryFails) {
  const Bytes in = Text(1000);
  z_stream zs{};
  ASSERT_EQ(deflateInit(&zs, 6), Z_OK);
  const char dict[] = "Walnut dresser";
  ASSERT_EQ(deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dict), sizeof dict), Z_OK);
  Bytes packed(2000);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = packed.data();
  zs.avail_out = static_cast<uInt>(packed.size());
  ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  packed.resize(zs.total_out);
  deflateEnd(&zs);
  EXPECT_FALSE(Decompress(ZLIB, packed, 1000).ok);
}

TEST(Compression, Crc32) {
  EXPECT_EQ(UpdateCRC32(0, "123456789", 9), 0x2DFD2D88u);
  EXPECT_EQ(UpdateCRC32(0x1234, nullptr, 10), 0x1234u);
  EXPECT_EQ(UpdateCRC32(0x1234, "abc", 0), 0x1234u);
  EXPECT_EQ(UpdateCRC32(0x1234, "abc", -1), 0x1234u);
  // Against a bit-at-a-time reference, for every length and alignment around
  // word steps, and from a non-zero start.
  auto reference = [](uint32_t crc, const uint8_t* p, size_t n) {
    while (n--) {
      crc ^= *p++;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
  };
  const Bytes data = Random(200, 3);
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t len = 0; len <= 100; ++len) {
      const uint8_t* p = data.data() + offset;
      for (uint32_t start : {0u, 0xDEADBEEFu}) {
        ASSERT_EQ(UpdateCRC32(start, p, static_cast<int32_t>(len)), reference(start, p, len))
            << "offset " << offset << " len " << len;
      }
    }
  }
  // Lengths where the wide paths run: a page's data area and around it.
  const Bytes large = Random(8200, 4);
  for (size_t offset = 0; offset < 8; ++offset) {
    for (size_t len : {255u, 256u, 1023u, 1024u, 4056u, 4057u, 8192u}) {
      const uint8_t* p = large.data() + offset;
      ASSERT_EQ(UpdateCRC32(0x5A5A5A5Au, p, static_cast<int32_t>(len)),
                reference(0x5A5A5A5Au, p, len))
          << "offset " << offset << " len " << len;
    }
  }
  // Updating piece by piece equals one pass.
  EXPECT_EQ(UpdateCRC32(UpdateCRC32(0, data.data(), 13), data.data() + 13, 187),
            UpdateCRC32(0, data.data(), 200));
}

// bzip2's internal-error hook is ours: the library's call raises instead of
// ending the process.
TEST(Compression, BZip2InternalErrorHookRaises) {
  using Hook = void (*)(int);
  auto hook = reinterpret_cast<Hook>(dlsym(RTLD_DEFAULT, "BZ2_bz__AssertH__fail"));
  ASSERT_NE(hook, nullptr);
  try {
    hook(1007);
    FAIL() << "no exception";
  } catch (const zdb::EBZip2Error& e) {
    EXPECT_STREQ(e.what(), "Compression Error 1007");
  }
}
