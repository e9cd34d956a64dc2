// A set of 64-bit positions below a logical size, with rank and select.
//
// Record bitmaps number records either by record number (dense: 0 up to
// the table's record-number limit) or by index position, a number whose
// digits in base (node capacity + 1) are the entry numbers of a key path:
// a three-level index of 100-entry pages already spans a million positions
// per leaf run, so one dense array per bitmap would be far larger than the
// table. The positions are therefore kept in chunks of 512 bits, only the
// chunks that hold a set bit, in a map by chunk number. Each chunk counts
// its set bits; a prefix table of those counts, rebuilt lazily after a
// change, answers Rank and Select by binary search. Building a bitmap (many
// Set calls, mostly at ascending positions) touches one map node per chunk:
// the chunk last written is remembered.
//
// Few set bits are kept as a list of their positions instead, until more
// than kListLimit are set (or SetAll): the bitmap of a query that finds a
// few records is built and walked without a map node per chunk, and made
// again in the list's memory. Positions join the list as they come (an
// index walk finds them out of order) and are sorted, duplicates dropped,
// at the first question after; a walk's next step is looked for beside the
// position found last.
//
// Invariant: no bit at or beyond Size is set, and no chunk without a set
// bit is kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zdb {

class TZDBSparseBits {
 public:
  TZDBSparseBits() = default;
  TZDBSparseBits(const TZDBSparseBits&) = delete;
  TZDBSparseBits& operator=(const TZDBSparseBits&) = delete;

  int64_t Size() const { return size_; }
  // Bits at and beyond size are cleared; new bits are clear.
  void SetSize(int64_t size);
  // Sets every bit below Size.
  void SetAll();
  // Size 0, no bit set.
  void Clear();

  // False at and beyond Size.
  bool Get(int64_t position) const;
  // position must be below Size (10395 otherwise).
  void Set(int64_t position, bool value);

  int64_t Count() const {
    if (!listSorted_) SortList();
    return count_;
  }
  // The number of set bits below position (position may be at or beyond
  // Size).
  int64_t Rank(int64_t position) const;
  // The position of the set bit with ordinal n (0 = the first); 10428 when
  // n is not below Count.
  int64_t Select(int64_t n) const;
  // The next set bit after current (or from the first or last bit when
  // fromBoundary), upwards when forward, else downwards.
  bool FindNext(bool fromBoundary, bool forward, int64_t current, int64_t& found) const;

 private:
  static constexpr int kWords = 8;
  static constexpr int64_t kChunkBits = 64 * kWords;

  struct Chunk {
    std::array<uint64_t, kWords> Words{};
    int32_t Count = 0;
  };
  struct Prefix {
    int64_t Key;
    int64_t Before;  // set bits in the chunks before this one
    const Chunk* Bits;
  };
  using ChunkMap = std::map<int64_t, Chunk>;

  Chunk* FindChunk(int64_t key) const;
  void ClearFrom(int64_t position);
  const std::vector<Prefix>& Prefixes() const;
  static int BitInChunk(const Chunk& chunk, int64_t from, bool forward);
  // The list sorted and without duplicates, count_ its length.
  void SortList() const;
  // The list's index of the first position at or after position (sorted).
  size_t ListIndexFrom(int64_t position) const;
  // The set bits of the list move into chunks.
  void ListToChunks();

  ChunkMap chunks_;
  int64_t size_ = 0;
  mutable int64_t count_ = 0;  // of the list: set when it is sorted
  // The chunk last found, so that runs of nearby positions skip the map.
  mutable int64_t lastKey_ = -1;
  mutable Chunk* last_ = nullptr;
  mutable std::vector<Prefix> prefixes_;
  mutable bool prefixesStale_ = false;
  // The list of set positions while listMode_.
  static constexpr size_t kListLimit = 1024;
  bool listMode_ = true;
  mutable std::vector<int64_t> list_;
  mutable bool listSorted_ = true;
  // The list index a search found last.
  mutable size_t listAt_ = 0;
};

}  // namespace zdb
