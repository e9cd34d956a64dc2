#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBErrorCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStream.h"
#include "tests/engine/foundation/ErrorCode.h"

using rtl::TSeekOrigin;
using zdb::ecCompressedStreamBlockSize;
using zdb::ecCompressedStreamBlockWrite;
using zdb::ecCompressedStreamChecksum;
using zdb::ecCompressedStreamDecompress;
using zdb::ecCompressedStreamHeaderChain;
using zdb::ecCompressedStreamHeaderRead;
using zdb::ecCompressedStreamNewTooSmall;
using zdb::ecCompressedStreamStart;
using zdb::TZDBBLOBDescriptor;
using zdb::TZDBCompressedBLOBStream;
using zdb::TZDBCompressedBlockHeader;
using zdb::TZDBCompressionAlgorithm;
using zdb::TZDBMemoryStream;
using zdb::testing::ErrorCodeOf;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t kZlib = 1;
constexpr uint8_t kBzip = 2;
constexpr uint8_t kPpm = 3;
constexpr int32_t kBlock = 1000;  // small blocks keep the fixtures small

Bytes Pattern(size_t n, uint32_t seed = 1) {
  // Compressible but not trivial: runs of a few symbols with random lengths.
  std::mt19937 rng(seed);
  Bytes b;
  while (b.size() < n) b.insert(b.end(), 1 + rng() % 9, static_cast<uint8_t>('a' + rng() % 6));
  b.resize(n);
  return b;
}

TZDBBLOBDescriptor Desc(uint8_t alg, int32_t blockSize = kBlock, int64_t start = 0,
                        uint8_t mode = 6) {
  TZDBBLOBDescriptor d;
  d.BlockSize = blockSize;
  d.StartOffset = start;
  d.CompressionAlgorithm = alg;
  d.CompressionMode = mode;
  return d;
}

Bytes ReadRange(TZDBCompressedBLOBStream& s, int64_t from, int32_t count) {
  Bytes out(static_cast<size_t>(count));
  s.Seek(from, TSeekOrigin::soBeginning);
  out.resize(static_cast<size_t>(s.Read(out.data(), count)));
  return out;
}

Bytes ReadAll(TZDBCompressedBLOBStream& s) {
  return ReadRange(s, 0, static_cast<int32_t>(s.Size()));
}

void WriteAll(TZDBCompressedBLOBStream& s, const Bytes& data) {
  ASSERT_EQ(s.Write(data.data(), static_cast<int32_t>(data.size())),
            static_cast<int32_t>(data.size()));
}

uint8_t* InnerBytes(TZDBMemoryStream& inner) {
  return inner.Memory();
}

// A stream that accepts only `budget` more bytes of writes, as a full disk.
class BudgetStream : public rtl::TStream {
 public:
  explicit BudgetStream(int64_t budget) : budget_(budget) {}
  int32_t Read(void* b, int32_t n) override { return inner.Read(b, n); }
  int32_t Write(const void* b, int32_t n) override {
    const auto allowed = static_cast<int32_t>(std::min<int64_t>(n, budget_));
    budget_ -= allowed;
    return allowed > 0 ? inner.Write(b, allowed) : 0;
  }
  int64_t Seek(int64_t o, TSeekOrigin origin) override { return inner.Seek(o, origin); }
  int64_t Size() override { return inner.Size(); }
  void SetSize(int64_t n) override { inner.SetSize(n); }
  TZDBMemoryStream inner;

 private:
  int64_t budget_;
};

}  // namespace

// A single write one byte longer than the block size stores two blocks with
// these exact headers, right after StartOffset, and nothing is kept beyond.
TEST(CompressedBLOBStream, TwoBlockStoredForm) {
  TZDBMemoryStream inner;
  inner.Write("PREFIX!", 7);
  const Bytes data = Pattern(kBlock + 1);
  TZDBBLOBDescriptor written;
  {
    TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib, kBlock, 7));
    WriteAll(s, data);
    written = s.Descriptor();
    EXPECT_EQ(s.Size(), kBlock + 1);
    EXPECT_EQ(s.Position(), kBlock + 1);
  }
  EXPECT_EQ(written.BlockCount, 2);
  EXPECT_EQ(written.UncompressedSize, kBlock + 1);
  EXPECT_EQ(written.BlockSize, kBlock);

  // The expected stored form, built by hand from the coder's own output.
  auto block = [](const uint8_t* p, int32_t n) {
    zdb::TZDBHeapBuffer out;
    int32_t outSize = 0;
    EXPECT_TRUE(zdb::CompressBuffer(TZDBCompressionAlgorithm::ZLIB, 6, p, n, out, outSize));
    Bytes b;
    auto put = [&b](uint64_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(outSize), 4);
    put(static_cast<uint32_t>(n), 4);
    put(zdb::UpdateCRC32(0, p, n), 4);
    put(static_cast<uint64_t>(outSize) + 20, 8);
    b.insert(b.end(), out.get(), out.get() + outSize);
    return b;
  };
  Bytes want = {'P', 'R', 'E', 'F', 'I', 'X', '!'};
  const Bytes b0 = block(data.data(), kBlock);
  const Bytes b1 = block(data.data() + kBlock, 1);
  want.insert(want.end(), b0.begin(), b0.end());
  want.insert(want.end(), b1.begin(), b1.end());
  ASSERT_EQ(inner.Size(), static_cast<int64_t>(want.size()));
  EXPECT_EQ(Bytes(InnerBytes(inner), InnerBytes(inner) + want.size()), want);

  // Reopened from the stored form, the value and its block list come back.
  TZDBCompressedBLOBStream again(inner, false, false, written);
  EXPECT_EQ(again.Size(), kBlock + 1);
  ASSERT_EQ(again.Blocks().Count(), 2);
  EXPECT_EQ(again.Blocks().Position(0), 7);
  EXPECT_EQ(again.Blocks().Position(1), 7 + static_cast<int64_t>(b0.size()));
  EXPECT_EQ(again.Blocks().Header(1).UncompSize, 1);
  EXPECT_EQ(again.CompressedSize(), static_cast<int64_t>(want.size()) - 7 - 40);
  EXPECT_EQ(again.GetCompressedSize(), static_cast<int64_t>(want.size()));
  EXPECT_EQ(ReadAll(again), data);
}

TEST(CompressedBLOBStream, BlockSizeByMode) {
  struct {
    uint8_t mode;
    int32_t size;
  } cases[] = {{0, 102400},  {1, 524288},  {3, 524288}, {4, 1048576},
               {6, 1048576}, {7, 1572864}, {9, 1572864}};
  for (const auto& c : cases) EXPECT_EQ(TZDBCompressedBLOBStream::BlockSizeForMode(c.mode), c.size);

  TZDBMemoryStream inner;
  TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib, 0, 0, 5));
  EXPECT_EQ(s.Descriptor().BlockSize, 1048576);
  EXPECT_EQ(s.BlockSize(), 1048576);
}

// Values written in pieces of every awkward size (inside a block, exactly a
// block, across blocks) read back whole and from any offset, for both coders.
TEST(CompressedBLOBStream, RoundTripInPieces) {
  const Bytes data = Pattern(5500, 3);
  for (uint8_t alg : {kZlib, kBzip, kPpm}) {
    for (int32_t piece : {1, 7, 999, 1000, 1001, 2500, 5500}) {
      SCOPED_TRACE(testing::Message() << "alg " << int(alg) << " piece " << piece);
      TZDBMemoryStream inner;
      TZDBBLOBDescriptor d;
      {
        TZDBCompressedBLOBStream s(inner, false, true, Desc(alg, kBlock, 0, 1));
        for (size_t at = 0; at < data.size(); at += piece) {
          const auto n = static_cast<int32_t>(std::min<size_t>(piece, data.size() - at));
          ASSERT_EQ(s.Write(data.data() + at, n), n);
        }
        d = s.Descriptor();
        // Every block but the last is full.
        ASSERT_EQ(s.Blocks().Count(), 6);
        for (int64_t i = 0; i < 5; ++i) EXPECT_EQ(s.Blocks().Header(i).UncompSize, kBlock);
        EXPECT_EQ(s.Blocks().Header(5).UncompSize, 500);
        EXPECT_GT(s.CompressionRate(), 50.0);
      }
      TZDBCompressedBLOBStream s(inner, false, false, d);
      ASSERT_EQ(s.Size(), 5500);
      EXPECT_EQ(ReadAll(s), data);
      for (int64_t from : {0, 1, 999, 1000, 2999, 5499}) {
        for (int32_t n : {1, 2, 1000, 3001}) {
          const Bytes got = ReadRange(s, from, n);
          const size_t want = std::min<size_t>(n, data.size() - from);
          ASSERT_EQ(got.size(), want) << from << "+" << n;
          EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + from)) << from << "+" << n;
        }
      }
      EXPECT_EQ(ReadRange(s, 5500, 10).size(), 0u);
      EXPECT_EQ(ReadRange(s, 9000, 10).size(), 0u);
    }
  }
}

// Appending to a partial last block rewrites it in place; the new blocks
// follow it directly.
TEST(CompressedBLOBStream, AppendToPartialBlock) {
  TZDBMemoryStream inner;
  const Bytes data = Pattern(1400, 5);
  TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib, kBlock, 3));
  ASSERT_EQ(s.Write(data.data(), 300), 300);
  ASSERT_EQ(s.Write(data.data() + 300, 200), 200);
  ASSERT_EQ(s.Blocks().Count(), 1);
  EXPECT_EQ(s.Blocks().Header(0).UncompSize, 500);
  EXPECT_EQ(inner.Size(), 3 + 20 + s.Blocks().Header(0).CompSize);

  ASSERT_EQ(s.Write(data.data() + 500, 900), 900);
  ASSERT_EQ(s.Blocks().Count(), 2);
  EXPECT_EQ(s.Blocks().Header(0).UncompSize, kBlock);
  EXPECT_EQ(s.Blocks().Header(1).UncompSize, 400);
  EXPECT_EQ(s.Blocks().Position(1), 3 + s.Blocks().Header(0).NextHeaderOffset);
  EXPECT_EQ(inner.Size(), s.Blocks().Position(1) + 20 + s.Blocks().Header(1).CompSize);
  EXPECT_EQ(s.CompressedSize(), s.Blocks().Header(0).CompSize + s.Blocks().Header(1).CompSize);
  EXPECT_EQ(ReadAll(s), data);
}

// Writes only append: below Size nothing is written; past Size the gap is
// filled with zero bytes first, as SetSize does when it grows the value.
TEST(CompressedBLOBStream, WritesAppendAndZeroFillGaps) {
  TZDBMemoryStream inner;
  TZDBCompressedBLOBStream s(inner, false, true, Desc(kBzip));
  const Bytes head = Pattern(1500);
  WriteAll(s, head);
  s.Seek(100, TSeekOrigin::soBeginning);
  EXPECT_EQ(s.Write("xyz", 3), 0);
  EXPECT_EQ(s.Size(), 1500);

  s.Seek(10, TSeekOrigin::soEnd);  // position 1510, beyond the end
  EXPECT_EQ(s.Position(), 1510);
  EXPECT_EQ(s.Write("xyz", 3), 3);
  EXPECT_EQ(s.Size(), 1513);
  Bytes want = head;
  want.insert(want.end(), 10, 0);
  want.insert(want.end(), {'x', 'y', 'z'});
  EXPECT_EQ(ReadAll(s), want);

  s.SetSize(4200);  // spans two more blocks
  want.resize(4200, 0);
  EXPECT_EQ(s.Size(), 4200);
  EXPECT_EQ(s.Descriptor().UncompressedSize, 4200);
  EXPECT_EQ(s.Blocks().Count(), 5);
  EXPECT_EQ(ReadAll(s), want);
  TZDBCompressedBLOBStream again(inner, false, false, s.Descriptor());
  EXPECT_EQ(ReadAll(again), want);
}

// Truncation inside a block re-encodes that block at the end of the cut
// inner stream; on a block boundary only the list shrinks and the inner
// stream keeps its bytes, which later appends overwrite.
TEST(CompressedBLOBStream, Truncation) {
  const Bytes data = Pattern(2500, 9);
  for (uint8_t alg : {kZlib, kBzip}) {
    SCOPED_TRACE(testing::Message() << "alg " << int(alg));
    TZDBMemoryStream inner;
    TZDBCompressedBLOBStream s(inner, false, true, Desc(alg, kBlock, 4));
    WriteAll(s, data);

    s.SetSize(1600);
    ASSERT_EQ(s.Blocks().Count(), 2);
    EXPECT_EQ(s.Blocks().Header(1).UncompSize, 600);
    EXPECT_EQ(inner.Size(), s.Blocks().Position(1) + 20 + s.Blocks().Header(1).CompSize);
    EXPECT_EQ(s.Position(), 1600);  // clipped from 2500
    EXPECT_EQ(s.Descriptor().BlockCount, 2);
    EXPECT_EQ(ReadAll(s), Bytes(data.begin(), data.begin() + 1600));

    const int64_t innerBefore = inner.Size();
    s.SetSize(1000);
    EXPECT_EQ(s.Blocks().Count(), 1);
    EXPECT_EQ(inner.Size(), innerBefore);
    EXPECT_EQ(s.CompressedSize(), s.Blocks().Header(0).CompSize);
    TZDBCompressedBLOBStream reopened(inner, false, false, s.Descriptor());
    EXPECT_EQ(ReadAll(reopened), Bytes(data.begin(), data.begin() + 1000));

    // Appending after the boundary cut writes over the stale bytes.
    s.Seek(0, TSeekOrigin::soEnd);
    WriteAll(s, Bytes(700, 'q'));
    Bytes want(data.begin(), data.begin() + 1000);
    want.insert(want.end(), 700, 'q');
    TZDBCompressedBLOBStream again(inner, false, false, s.Descriptor());
    EXPECT_EQ(ReadAll(again), want);

    // Down to nothing, then a new value from StartOffset.
    s.SetSize(0);
    EXPECT_EQ(s.Blocks().Count(), 0);
    WriteAll(s, Bytes(5, 'z'));
    EXPECT_EQ(s.Blocks().Position(0), 4);
    EXPECT_EQ(ReadAll(s), Bytes(5, 'z'));
  }
}

// A read decodes only the blocks it touches: with the checksums of the first
// two blocks spoiled, the third still reads, and every read that touches a
// spoiled block fails.
TEST(CompressedBLOBStream, ReadDecodesOnlyTouchedBlocks) {
  TZDBMemoryStream inner;
  const Bytes data = Pattern(2500, 11);
  TZDBBLOBDescriptor d;
  {
    TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib));
    WriteAll(s, data);
    d = s.Descriptor();
    for (int64_t i : {0, 1}) InnerBytes(inner)[s.Blocks().Position(i) + 8] ^= 0x01;
  }
  TZDBCompressedBLOBStream s(inner, false, false, d);
  EXPECT_EQ(ReadRange(s, 2495, 5), Bytes(data.end() - 5, data.end()));
  EXPECT_EQ(ReadRange(s, 2000, 500), Bytes(data.begin() + 2000, data.end()));
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { ReadRange(s, 0, 1); }, &message), ecCompressedStreamChecksum);
  EXPECT_EQ(message.rfind("Decompress buffer failed. CheckSum = ", 0), 0u) << message;
  EXPECT_NE(message.find(" - Native error: 10089"), std::string::npos) << message;
  EXPECT_EQ(ErrorCodeOf([&] { ReadRange(s, 1999, 2); }), ecCompressedStreamChecksum);
  // A failed read leaves the value readable where it is sound.
  EXPECT_EQ(ReadRange(s, 2100, 3), Bytes(data.begin() + 2100, data.begin() + 2103));
}

// Damaged chains are refused when the value opens, with the code of the
// check that fails, and never read out of bounds.
TEST(CompressedBLOBStream, DamagedChainRefusedOnOpen) {
  TZDBMemoryStream source;
  TZDBBLOBDescriptor good;
  std::vector<int64_t> pos;
  {
    TZDBCompressedBLOBStream s(source, false, true, Desc(kZlib));
    WriteAll(s, Pattern(2500, 13));
    good = s.Descriptor();
    for (int64_t i = 0; i < 3; ++i) pos.push_back(s.Blocks().Position(i));
  }
  const Bytes stored(InnerBytes(source), InnerBytes(source) + source.Size());
  auto put32 = [](Bytes& b, int64_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
  auto put64 = [](Bytes& b, int64_t at, int64_t v) { std::memcpy(&b[at], &v, 8); };

  struct Case {
    const char* name;
    std::function<void(Bytes&, TZDBBLOBDescriptor&)> damage;
    int32_t code;
  } cases[] = {
      {"more blocks than stored", [](Bytes&, TZDBBLOBDescriptor& d) { d.BlockCount = 4; },
       ecCompressedStreamHeaderRead},
      {"cut inside a header", [&](Bytes& b, TZDBBLOBDescriptor&) { b.resize(pos[2] + 10); },
       ecCompressedStreamHeaderRead},
      {"cut inside data", [&](Bytes& b, TZDBBLOBDescriptor&) { b.resize(pos[2] + 21); },
       ecCompressedStreamHeaderChain},
      {"data beyond the stream", [&](Bytes& b, TZDBBLOBDescriptor&) { put32(b, pos[1], 1 << 30); },
       ecCompressedStreamHeaderChain},
      {"no data", [&](Bytes& b, TZDBBLOBDescriptor&) { put32(b, pos[0], 0); },
       ecCompressedStreamHeaderChain},
      {"negative data size", [&](Bytes& b, TZDBBLOBDescriptor&) { put32(b, pos[0], 0xFFFFFFF0u); },
       ecCompressedStreamHeaderChain},
      {"next header on itself", [&](Bytes& b, TZDBBLOBDescriptor&) { put64(b, pos[0] + 12, 0); },
       ecCompressedStreamHeaderChain},
      {"next header inside the data",
       [&](Bytes& b, TZDBBLOBDescriptor&) { put64(b, pos[1] + 12, 25); },
       ecCompressedStreamHeaderChain},
      {"next header backwards",
       [&](Bytes& b, TZDBBLOBDescriptor&) { put64(b, pos[1] + 12, -pos[1]); },
       ecCompressedStreamHeaderChain},
      {"next header far away",
       [&](Bytes& b, TZDBBLOBDescriptor&) { put64(b, pos[1] + 12, INT64_MAX - 3); },
       ecCompressedStreamHeaderChain},
      {"partial block before the last",
       [&](Bytes& b, TZDBBLOBDescriptor&) { put32(b, pos[0] + 4, 999); },
       ecCompressedStreamBlockSize},
      {"block larger than the block size",
       [&](Bytes& b, TZDBBLOBDescriptor&) { put32(b, pos[2] + 4, kBlock + 1); },
       ecCompressedStreamBlockSize},
      {"empty block", [&](Bytes& b, TZDBBLOBDescriptor&) { put32(b, pos[2] + 4, 0); },
       ecCompressedStreamBlockSize},
      {"no block size", [](Bytes&, TZDBBLOBDescriptor& d) { d.BlockSize = 0; },
       ecCompressedStreamBlockSize},
      {"negative block size", [](Bytes&, TZDBBLOBDescriptor& d) { d.BlockSize = -1000; },
       ecCompressedStreamBlockSize},
      {"negative start", [](Bytes&, TZDBBLOBDescriptor& d) { d.StartOffset = -20; },
       ecCompressedStreamStart},
  };
  for (const auto& c : cases) {
    Bytes b = stored;
    TZDBBLOBDescriptor d = good;
    c.damage(b, d);
    TZDBMemoryStream inner;
    inner.Write(b.data(), static_cast<int32_t>(b.size()));
    EXPECT_EQ(ErrorCodeOf([&] { TZDBCompressedBLOBStream s(inner, false, false, d); }), c.code)
        << c.name;
  }

  // Told to tolerate a short inner stream, the stream keeps the whole blocks.
  for (int64_t cut : {pos[2] + 10, pos[2] + 21}) {
    TZDBMemoryStream inner;
    inner.Write(stored.data(), static_cast<int32_t>(cut));
    TZDBCompressedBLOBStream s(inner, true, false, good);
    EXPECT_EQ(s.Size(), 2000);
    EXPECT_EQ(s.Descriptor().BlockCount, 2);
  }
}

// Damage that the chain checks cannot see shows when the block is read.
TEST(CompressedBLOBStream, DamagedBlockRefusedOnRead) {
  for (uint8_t alg : {kZlib, kPpm}) {
    SCOPED_TRACE(testing::Message() << "alg " << int(alg));
    TZDBMemoryStream source;
    TZDBBLOBDescriptor good;
    int64_t last = 0;
    {
      TZDBCompressedBLOBStream s(source, false, true, Desc(alg));
      WriteAll(s, Pattern(2500, 17));
      good = s.Descriptor();
      last = s.Blocks().Position(2);
    }
    const Bytes stored(InnerBytes(source), InnerBytes(source) + source.Size());
    auto put32 = [](Bytes& b, int64_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    struct Case {
      const char* name;
      std::function<void(Bytes&)> damage;
      int32_t code;
    } cases[] = {
        // The coder refuses output beyond the header's size; a shorter output
        // is caught by the length check.
        {"last block shorter than its data", [&](Bytes& b) { put32(b, last + 4, 456); },
         ecCompressedStreamDecompress},
        {"last block longer than its data", [&](Bytes& b) { put32(b, last + 4, 600); },
         ecCompressedStreamBlockSize},
        {"compressed bytes", [&](Bytes& b) { b[last + 20 + 2] ^= 0x5A; },
         ecCompressedStreamDecompress},
        {"checksum", [&](Bytes& b) { b[last + 9] ^= 0x77; }, ecCompressedStreamChecksum},
    };
    for (const auto& c : cases) {
      Bytes b = stored;
      c.damage(b);
      TZDBMemoryStream inner;
      inner.Write(b.data(), static_cast<int32_t>(b.size()));
      TZDBCompressedBLOBStream s(inner, false, false, good);
      EXPECT_EQ(ErrorCodeOf([&] { ReadRange(s, 2400, 10); }), c.code) << c.name;
      EXPECT_EQ(ReadRange(s, 0, 10).size(), 10u) << c.name;
    }
  }
}

// When the inner stream refuses a write part-way, the blocks written so far
// stay described exactly: Size, the list and the descriptor agree with the
// stored form, and the value reopens with them.
TEST(CompressedBLOBStream, FailedWriteKeepsWrittenBlocks) {
  const Bytes data = Pattern(3000, 19);
  // Room for the first block and a part of the second.
  zdb::TZDBHeapBuffer probe;
  int32_t first = 0;
  ASSERT_TRUE(
      zdb::CompressBuffer(TZDBCompressionAlgorithm::ZLIB, 6, data.data(), kBlock, probe, first));
  BudgetStream inner(20 + first + 30);
  TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib));
  EXPECT_EQ(ErrorCodeOf([&] { s.Write(data.data(), 3000); }), ecCompressedStreamBlockWrite);
  EXPECT_EQ(s.Size(), kBlock);
  EXPECT_EQ(s.Blocks().Count(), 1);
  EXPECT_EQ(s.Descriptor().BlockCount, 1);
  EXPECT_EQ(s.Descriptor().UncompressedSize, kBlock);
  TZDBCompressedBLOBStream again(inner, false, false, s.Descriptor());
  EXPECT_EQ(ReadAll(again), Bytes(data.begin(), data.begin() + kBlock));
}

TEST(CompressedBLOBStream, Positioning) {
  TZDBMemoryStream inner;
  TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib));
  WriteAll(s, Pattern(1200));
  struct {
    int64_t offset;
    TSeekOrigin origin;
    int64_t want;
  } cases[] = {
      {-5, TSeekOrigin::soBeginning, 0}, {300, TSeekOrigin::soBeginning, 300},
      {50, TSeekOrigin::soCurrent, 350}, {-1000, TSeekOrigin::soCurrent, 0},
      {-200, TSeekOrigin::soEnd, 1000},  {5000, TSeekOrigin::soEnd, 6200},  // not clipped
  };
  for (const auto& c : cases) EXPECT_EQ(s.Seek(c.offset, c.origin), c.want);
  EXPECT_EQ(s.Size(), 1200);
}

// With NONE the stream is a plain window on the inner stream from
// StartOffset.
TEST(CompressedBLOBStream, NoneIsPlainWindow) {
  TZDBMemoryStream inner;
  inner.Write("head:", 5);
  {
    TZDBCompressedBLOBStream s(inner, false, true, Desc(0, kBlock, 5));
    EXPECT_EQ(s.Write("hello world", 11), 11);
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Position(), 11);
    EXPECT_EQ(s.Descriptor().UncompressedSize, 11);
    EXPECT_EQ(s.CompressedSize(), 11);
    EXPECT_EQ(s.CompressionRate(), 0.0);
    EXPECT_EQ(ReadRange(s, 6, 5), (Bytes{'w', 'o', 'r', 'l', 'd'}));
    s.Seek(6, TSeekOrigin::soBeginning);
    EXPECT_EQ(s.Write("W", 1), 1);  // overwrites in place
    s.SetSize(7);
    EXPECT_EQ(inner.Size(), 12);
    EXPECT_EQ(s.Size(), 7);
  }
  EXPECT_EQ(std::string(reinterpret_cast<char*>(InnerBytes(inner)), 12), "head:hello W");

  TZDBBLOBDescriptor d = Desc(0, kBlock, 5);
  d.UncompressedSize = 7;
  TZDBCompressedBLOBStream existing(inner, false, false, d);
  EXPECT_EQ(ReadAll(existing), (Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'W'}));
  d.UncompressedSize = 8;
  EXPECT_EQ(ErrorCodeOf([&] { TZDBCompressedBLOBStream s(inner, false, false, d); }),
            ecCompressedStreamNewTooSmall);
  EXPECT_EQ(ErrorCodeOf([&] { TZDBCompressedBLOBStream s(inner, true, false, d); }), 0);
}

TEST(CompressedBLOBStream, FindBlock) {
  zdb::TZDBCompressedStreamBlockHeadersArray list;
  EXPECT_EQ(list.FindBlock(50), 0);
  for (int64_t p : {0, 100, 200}) list.AddHeader({}, p);
  struct {
    int64_t position, block;
  } cases[] = {{-5, 0}, {0, 0}, {99, 0}, {100, 1}, {150, 1}, {200, 2}, {10000, 2}};
  for (const auto& c : cases) EXPECT_EQ(list.FindBlock(c.position), c.block) << c.position;
}

// The engine's own path: a value larger than the temporary stream's memory
// threshold, loaded in the stream's block-sized chunks, moves to a file and
// still reads back.
TEST(CompressedBLOBStream, LargeValueOverTemporaryStream) {
  zdb::TZDBTemporaryStream inner;
  Bytes data(3 << 20);
  std::mt19937 rng(23);
  for (auto& c : data) c = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 'x');
  TZDBMemoryStream source;
  source.Write(data.data(), static_cast<int32_t>(data.size()));
  TZDBCompressedBLOBStream s(inner, false, true, Desc(kZlib, 102400, 0, 1));
  s.LoadFromStream(source);
  EXPECT_FALSE(inner.InMemory());
  EXPECT_EQ(s.Blocks().Count(), 31);
  TZDBCompressedBLOBStream again(inner, false, false, s.Descriptor());
  EXPECT_EQ(ReadAll(again), data);
}
