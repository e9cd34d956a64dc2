#include "engine/foundation/ZDBPPM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/ZDBCompression.h"
#include "tests/engine/foundation/CompressionInputs.h"

using zdb::PPMCompressBuffer;
using zdb::PPMDecompressBuffer;
using zdb::testing::Bytes;
using zdb::testing::Random;
using zdb::testing::Text;

namespace {

int32_t Bound(size_t n) {
  return static_cast<int32_t>(n + n / 20 + 50);
}

struct Packed {
  Bytes data;
  int32_t restarts = 0;
};

Packed Encode(const Bytes& in, int order, int memoryMB) {
  Packed p;
  p.data.resize(static_cast<size_t>(Bound(in.size())));
  const int32_t n =
      PPMCompressBuffer(in.data(), static_cast<int32_t>(in.size()), p.data.data(),
                        static_cast<int32_t>(p.data.size()), order, memoryMB, &p.restarts);
  EXPECT_GT(n, 0);
  p.data.resize(static_cast<size_t>(n));
  return p;
}

// The decoded bytes, empty when the decoder answers 0.
Bytes Decode(const Bytes& packed, size_t capacity, int32_t* restarts = nullptr) {
  Bytes out(capacity);
  const int32_t n = PPMDecompressBuffer(packed.data(), static_cast<int32_t>(packed.size()),
                                        out.data(), static_cast<int32_t>(capacity), restarts);
  out.resize(static_cast<size_t>(n));
  return out;
}

Bytes Hex(const char* hex) {
  Bytes b;
  for (size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2)
    b.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return b;
}

// Words of a large vocabulary over a wide alphabet: where one word meets the
// next, the order-2 contexts keep meeting new symbols, so the model keeps
// growing.
Bytes ManyWords(size_t n) {
  std::mt19937 rng(9);
  std::vector<Bytes> vocabulary(5000);
  for (auto& word : vocabulary) {
    word.resize(3 + rng() % 6);
    for (auto& c : word) c = static_cast<uint8_t>(32 + rng() % 100);
  }
  Bytes b;
  b.reserve(n + 8);
  while (b.size() < n) {
    const Bytes& word = vocabulary[rng() % vocabulary.size()];
    b.insert(b.end(), word.begin(), word.end());
  }
  b.resize(n);
  return b;
}

// Mostly a repeated pattern, with every fourth byte random among 128: the
// random bytes keep adding states to the order-2 contexts, so that a 2 MB
// model soon runs out, while the pattern codes fast.
Bytes PatternWithNoise(size_t n) {
  std::mt19937 rng(9);
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = static_cast<uint8_t>(i % 16 < 12 ? 'a' + i % 16 : 48 + rng() % 128);
  return b;
}

}  // namespace

// The header word carries order - 1, memory - 1 and the letter G; the
// decoder takes order and memory from it, and refuses any other variant or
// bits above the letter. Both ends of the header's fields code and decode.
TEST(PPM, HeaderWord) {
  const Bytes in = Text(3000);
  struct {
    int order;
    int memoryMB;
    uint32_t word;
  } cases[] = {
      {2, 2, 0x6011},     // level 1
      {7, 22, 0x6156},    // level 5
      {16, 100, 0x663F},  // level 9
      {1, 1, 0x6000},    {16, 256, 0x6FFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << c.order << " memory " << c.memoryMB);
    const Bytes packed = Encode(in, c.order, c.memoryMB).data;
    ASSERT_GE(packed.size(), 8u);
    EXPECT_EQ(packed[0] | packed[1] << 8 | packed[2] << 16 | packed[3] << 24, c.word);
    EXPECT_EQ(Decode(packed, in.size()), in);
  }
  EXPECT_EQ(zdb::PPMHeaderWord(2, 2), 0x6011u);

  const Bytes packed = Encode(in, 16, 100).data;
  for (uint32_t word : {0x5011u, 0x7011u, 0x16011u, 0x80006011u, 0u}) {
    Bytes bad = packed;
    std::memcpy(bad.data(), &word, 4);
    EXPECT_TRUE(Decode(bad, in.size()).empty()) << std::hex << word;
  }
  // Order and memory come from the header: the same stream under another
  // order is another model, and does not restore the text.
  Bytes other = packed;
  other[0] = 0x31;  // order 2
  EXPECT_NE(Decode(other, in.size()), in);

  // Out-of-range parameters and empty input are refused by the encoder.
  Bytes out(100);
  for (auto [order, memoryMB] : {std::pair{0, 2}, {17, 2}, {2, 0}, {2, 257}})
    EXPECT_EQ(PPMCompressBuffer(in.data(), 100, out.data(), 100, order, memoryMB), 0);
  EXPECT_EQ(PPMCompressBuffer(in.data(), 0, out.data(), 100, 2, 2), 0);
}

// One byte at level 1: the header, the coded byte and end mark, and the four
// flush bytes; and a few longer outputs of our own, frozen so that any change
// of the coded form shows. The long ones are checked by size and CRC.
TEST(PPM, FrozenOutputs) {
  EXPECT_EQ(Encode(Bytes{'A'}, 2, 2).data, Hex("116000005F27A82D00"));
  const std::string abra = "abracadabra abracadabra abracadabra";
  EXPECT_EQ(Encode(Bytes(abra.begin(), abra.end()), 2, 2).data,
            Hex("11600000799802B5183FA9DDCAD7A810FC394C00"));
  struct {
    Bytes in;
    int order;
    int memoryMB;
    size_t size;
    uint32_t crc;
  } cases[] = {
      {Text(100000), 7, 22, 607, 3916103492u},
      {ManyWords(100000), 2, 2, 63843, 2355304368u},
      {Random(5000, 3), 16, 100, 5182, 325252576u},
  };
  for (const auto& c : cases) {
    const Bytes packed = Encode(c.in, c.order, c.memoryMB).data;
    EXPECT_EQ(packed.size(), c.size) << "order " << c.order;
    EXPECT_EQ(zdb::UpdateCRC32(0, packed.data(), static_cast<int32_t>(packed.size())), c.crc)
        << "order " << c.order;
  }
}

// 10 MB at level 1 outgrow the 2 MB heap: the model starts afresh, encoder
// and decoder at the same symbols, and the data still round-trips.
TEST(PPM, RestartWhenHeapRunsOut) {
  const Bytes in = PatternWithNoise(10 << 20);
  const Packed packed = Encode(in, 2, 2);
  EXPECT_GT(packed.restarts, 1);
  int32_t restarts = 0;
  EXPECT_TRUE(Decode(packed.data, in.size(), &restarts) == in);
  EXPECT_EQ(restarts, packed.restarts);
  // Frozen: where the heap runs out, and so the output, follows from the
  // sub-allocator's exact rules.
  EXPECT_EQ(packed.restarts, 8);
  EXPECT_EQ(packed.data.size(), 2646677u);
  EXPECT_EQ(zdb::UpdateCRC32(0, packed.data.data(), static_cast<int32_t>(packed.data.size())),
            3880279825u);
}

// The encoder never writes past its capacity: when the output does not fit
// it answers 0 and the bytes beyond are untouched. With exactly the room it
// needs it succeeds.
TEST(PPM, OutputStopsAtCapacity) {
  const Bytes in = Random(5000, 11);
  const Bytes full = Encode(in, 5, 16).data;
  const auto need = static_cast<int32_t>(full.size());
  for (int32_t capacity : {0, 3, 4, 5, 100, need / 2, need - 1}) {
    Bytes out(static_cast<size_t>(need) + 64, 0xCC);
    EXPECT_EQ(PPMCompressBuffer(in.data(), 5000, out.data(), capacity, 5, 16), 0) << capacity;
    for (size_t i = static_cast<size_t>(std::max(capacity, 0)); i < out.size(); ++i)
      ASSERT_EQ(out[i], 0xCC) << "capacity " << capacity << " byte " << i;
  }
  Bytes out(static_cast<size_t>(need));
  EXPECT_EQ(PPMCompressBuffer(in.data(), 5000, out.data(), need, 5, 16), need);
  EXPECT_EQ(out, full);
}

// A stream is read exactly to its end: a cut stream, or one with bytes
// appended, is refused instead of decoding to other bytes. The decoder
// stops at its capacity.
TEST(PPM, DecoderReadsExactlyItsStream) {
  const Bytes in = Text(20000);
  const Bytes packed = Encode(in, 4, 7).data;
  Bytes longer = packed;
  longer.push_back(0);
  EXPECT_TRUE(Decode(longer, in.size()).empty());
  for (size_t cut = 0; cut < packed.size(); cut += 7) {
    const Bytes head(packed.begin(), packed.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_TRUE(Decode(head, in.size() * 2).empty()) << cut;
  }
  EXPECT_TRUE(Decode(packed, in.size() - 1).empty());
  EXPECT_EQ(Decode(packed, in.size()), in);
}

// Every call has a model of its own: calls on several threads give the
// output of one call alone.
TEST(PPM, CallsOnSeveralThreads) {
  const Bytes in = ManyWords(200000);
  const Bytes want = Encode(in, 5, 16).data;
  std::vector<Bytes> got(4);
  std::vector<Bytes> back(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < got.size(); ++t) {
    threads.emplace_back([&, t] {
      got[t].resize(static_cast<size_t>(Bound(in.size())));
      const int32_t n = PPMCompressBuffer(in.data(), static_cast<int32_t>(in.size()), got[t].data(),
                                          Bound(in.size()), 5, 16);
      got[t].resize(static_cast<size_t>(n));
      back[t] = Decode(got[t], in.size());
    });
  }
  for (auto& t : threads) t.join();
  for (size_t t = 0; t < got.size(); ++t) {
    EXPECT_EQ(got[t], want) << t;
    EXPECT_TRUE(back[t] == in) << t;
  }
}
