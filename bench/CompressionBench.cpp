// Throughput of the buffer coders and of the engine's CRC-32 on a block the
// size of a default BLOB block.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBStream.h"

namespace {

using zdb::TZDBCompressionAlgorithm;

// Builds exactly n bytes of word-like text, so the coders get repetition to work on; n = 0 gives
// an empty block.
std::vector<uint8_t> TextBlock(size_t n) {
  static const std::string words[] = {"walnut ", "dresser ", "bedroom ", "appraised ", "value ",
                                      "policy ", "claim ",   "1998 ",    "receipt ",   "silver "};
  // The fixed seed yields the same bytes on each call, so two runs with the same size differ only
  // in coder and level.
  std::mt19937 rng(1);
  std::vector<uint8_t> b;
  b.reserve(n);
  while (b.size() < n) {
    const std::string& w = words[rng() % 10];
    for (char c : w) {
      // The size is tested per character, not per word, so the last word is cut where the block
      // reaches n.
      if (b.size() < n) b.push_back(static_cast<uint8_t>(c));
    }
  }
  return b;
}

void BM_Compress(benchmark::State& state) {
  const auto alg = static_cast<TZDBCompressionAlgorithm>(state.range(0));
  const auto level = static_cast<uint8_t>(state.range(1));
  const auto in = TextBlock(static_cast<size_t>(state.range(2)));
  for (auto _ : state) {
    // The output buffer is made and released inside the timed loop, so its cost belongs to the
    // result.
    zdb::TZDBHeapBuffer out;
    int32_t outSize = 0;
    bool ok =
        zdb::CompressBuffer(alg, level, in.data(), static_cast<int32_t>(in.size()), out, outSize);
    benchmark::DoNotOptimize(ok);
  }
  // Counts the uncompressed bytes, so rates compare between coders however small their output is.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(2));
}
// 100 KB of text at levels 1, 5 and 9 for the three coders side by side;
// zlib also at its default level and on a small value.
BENCHMARK(BM_Compress)
    ->ArgNames({"alg", "level", "bytes"})
    ->ArgsProduct({{1, 2, 3}, {1, 5, 9}, {102400}})
    ->Args({1, 6, 102400})
    ->Args({1, 6, 200})
    ->Args({3, 5, 200});

void BM_Decompress(benchmark::State& state) {
  const auto alg = static_cast<TZDBCompressionAlgorithm>(state.range(0));
  const auto level = static_cast<uint8_t>(state.range(1));
  const auto in = TextBlock(static_cast<size_t>(state.range(2)));
  zdb::TZDBHeapBuffer packed;
  int32_t packedSize = 0;
  // Packs the block once before the loop; only unpacking is timed.
  if (!zdb::CompressBuffer(alg, level, in.data(), static_cast<int32_t>(in.size()), packed,
                           packedSize)) {
    state.SkipWithError("compression failed");
    // SkipWithError does not leave the function, so the return is needed to keep the ratio from
    // being reported for a failed run.
    return;
  }
  for (auto _ : state) {
    zdb::TZDBHeapBuffer out;
    // Each call starts with the full plain size, whatever the call before left in the variable.
    int32_t outSize = static_cast<int32_t>(in.size());
    bool ok = zdb::DecompressBuffer(alg, packed.get(), packedSize, out, outSize);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(2));
  // Packed size over plain size, so smaller is better: 25,600 bytes from 102,400 would show 0.25.
  state.counters["ratio"] = static_cast<double>(packedSize) / static_cast<double>(in.size());
}
// The product gives 3 x 3 x 1 = 9 runs and the Args lines add three, one of them on 1 MB.
BENCHMARK(BM_Decompress)
    ->ArgNames({"alg", "level", "bytes"})
    ->ArgsProduct({{1, 2, 3}, {1, 5, 9}, {102400}})
    ->Args({1, 6, 1048576})
    ->Args({1, 6, 200})
    ->Args({3, 5, 200});

void BM_UpdateCRC32(benchmark::State& state) {
  const auto in = TextBlock(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // Without DoNotOptimize the compiler could drop a checksum that nobody reads.
    benchmark::DoNotOptimize(zdb::UpdateCRC32(0, in.data(), static_cast<int32_t>(in.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// Keep these sizes equal to those of BM_LibraryCrc32, or the two results no longer pair up.
BENCHMARK(BM_UpdateCRC32)->Arg(4056)->Arg(102400);

// The library's CRC on the same data, for comparison.
void BM_LibraryCrc32(benchmark::State& state) {
  const auto in = TextBlock(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc32(0, in.data(), static_cast<uInt>(in.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LibraryCrc32)->Arg(4056)->Arg(102400);

// A BLOB value written whole in block-sized chunks (as values are loaded),
// then read back in 4 KB pieces.
void BM_BLOBStreamWriteRead(benchmark::State& state) {
  const auto alg = static_cast<uint8_t>(state.range(0));
  const auto in = TextBlock(static_cast<size_t>(state.range(1)));
  zdb::TZDBMemoryStream source;
  source.Write(in.data(), static_cast<int32_t>(in.size()));
  std::vector<uint8_t> piece(4096);
  for (auto _ : state) {
    // A new inner stream per iteration, so each round writes into an empty one.
    zdb::TZDBMemoryStream inner;
    zdb::TZDBBLOBDescriptor d;
    // At this block size 1,048,576 bytes make ten full blocks and a last one of 24,576; 2,000
    // bytes stay within one.
    d.BlockSize = 102400;
    d.CompressionAlgorithm = alg;
    d.CompressionMode = 6;
    zdb::TZDBCompressedBLOBStream blob(inner, false, true, d);
    blob.LoadFromStream(source);
    // Moves back to the first byte, wherever the load left the position.
    blob.Seek(0, rtl::TSeekOrigin::soBeginning);
    // The pieces are overwritten unread, as only the reading costs matter; a result of 0 or less
    // ends the loop.
    while (blob.Read(piece.data(), 4096) > 0) {
    }
  }
  // The bytes are counted once although they are written and read, so the rate is that of the
  // whole round trip.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(1));
}
BENCHMARK(BM_BLOBStreamWriteRead)
    ->ArgNames({"alg", "bytes"})
    ->Args({0, 1048576})
    ->Args({1, 1048576})
    ->Args({1, 2000});

}  // namespace
