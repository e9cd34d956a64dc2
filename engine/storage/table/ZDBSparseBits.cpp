/*
 * Holds a set of positions in one of two forms: a list while few are set, chunks of 512 bits in a
 * map after that. Set appends to the list and may leave it unsorted; a question sorts it first,
 * since count_ and the searches hold for a sorted list alone. Past the limit the list moves into
 * chunks, and only Clear brings the list form back. Rank and Select then work on a prefix table,
 * while FindNext steps from the chunk found last. The const questions write these caches too, so
 * calls on one bitmap must not overlap between threads.
 */
#include "engine/storage/table/ZDBSparseBits.h"

#include <algorithm>
#include <bit>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"

namespace zdb {

namespace {

[[noreturn]] void BadPosition(int32_t code, int64_t position, int64_t count) {
  throw EZDBException::CreateFmt(code, "Bit index out of range: %d, count = %d", position, count);
}

}  // namespace

TZDBSparseBits::Chunk* TZDBSparseBits::FindChunk(int64_t key) const {
  if (key == lastKey_) return last_;
  auto it = chunks_.find(key);
  if (it == chunks_.end()) return nullptr;
  lastKey_ = key;
  last_ = const_cast<Chunk*>(&it->second);
  return last_;
}

void TZDBSparseBits::SortList() const {
  std::sort(list_.begin(), list_.end());
  list_.erase(std::unique(list_.begin(), list_.end()), list_.end());
  listSorted_ = true;
  count_ = static_cast<int64_t>(list_.size());
}

size_t TZDBSparseBits::ListIndexFrom(int64_t position) const {
  const size_t n = list_.size();
  // i is the answer when the entry before it lies below position and its own does not. Testing
  // that here lets listAt_ be stale after an insert or erase: a wrong guess falls through to the
  // binary search. In {3, 8, 20} with listAt_ 0, a step to position 4 tests index 1 and takes it.
  auto firstFrom = [&](size_t i) {
    return (i == 0 || list_[i - 1] < position) && (i == n || list_[i] >= position);
  };
  // A walk's step from the position found last: the next one or that one.
  if (listAt_ < n && firstFrom(listAt_ + 1)) return listAt_ + 1;
  if (listAt_ < n && firstFrom(listAt_)) return listAt_;
  return static_cast<size_t>(std::lower_bound(list_.begin(), list_.end(), position) -
                             list_.begin());
}

void TZDBSparseBits::ListToChunks() {
  if (!listSorted_) SortList();
  listMode_ = false;
  for (const int64_t position : list_) {
    Chunk& chunk = chunks_[position / kChunkBits];
    const int64_t bit = position % kChunkBits;
    chunk.Words[static_cast<size_t>(bit / 64)] |= uint64_t{1} << (bit % 64);
    ++chunk.Count;
  }
  list_.clear();
  last_ = nullptr;
  lastKey_ = -1;
  prefixesStale_ = true;
}

void TZDBSparseBits::SetSize(int64_t size) {
  if (size < 0) size = 0;
  // Growing needs no work, as no bit stands at or beyond the old size; shrinking must clear first,
  // or those bits would come back with a later growth.
  if (size < size_) ClearFrom(size);
  size_ = size;
}

void TZDBSparseBits::ClearFrom(int64_t position) {
  if (listMode_) {
    if (!listSorted_) SortList();
    list_.erase(std::lower_bound(list_.begin(), list_.end(), position), list_.end());
    count_ = static_cast<int64_t>(list_.size());
    listAt_ = 0;
    return;
  }
  const int64_t key = position / kChunkBits;
  auto it = chunks_.lower_bound(key);
  // Just the chunk that position falls in is cleared bit by bit: 1000 lies in chunk 1 at offset
  // 488. The chunks after it go whole.
  if (it != chunks_.end() && it->first == key) {
    Chunk& chunk = it->second;
    const int64_t offset = position % kChunkBits;
    for (int64_t bit = offset; bit < kChunkBits; ++bit) {
      uint64_t& word = chunk.Words[static_cast<size_t>(bit / 64)];
      const uint64_t mask = uint64_t{1} << (bit % 64);
      if (word & mask) {
        word &= ~mask;
        --chunk.Count;
        --count_;
      }
    }
    // An emptied chunk may not stay: FindNext takes it for granted that the next chunk in line has
    // a bit.
    it = chunk.Count == 0 ? chunks_.erase(it) : std::next(it);
  }
  for (; it != chunks_.end(); it = chunks_.erase(it)) count_ -= it->second.Count;
  last_ = nullptr;
  lastKey_ = -1;
  prefixesStale_ = true;
}

void TZDBSparseBits::SetAll() {
  const int64_t size = size_;
  Clear();
  for (int64_t key = 0; key * kChunkBits < size; ++key) {
    Chunk& chunk = chunks_[key];
    const int64_t bits = std::min(kChunkBits, size - key * kChunkBits);
    for (int64_t w = 0; w * 64 < bits; ++w) {
      const int64_t n = std::min<int64_t>(64, bits - w * 64);
      // A shift by 64 is undefined, so a full word is written apart. For size 1000, chunk 1 has
      // 488 bits: seven full words and 40 bits in the eighth.
      chunk.Words[static_cast<size_t>(w)] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    }
    chunk.Count = static_cast<int32_t>(bits);
  }
  size_ = size;
  count_ = size;
  listMode_ = false;
}

void TZDBSparseBits::Clear() {
  // The list keeps its memory for the next bitmap made here.
  list_.clear();
  listMode_ = true;
  listSorted_ = true;
  listAt_ = 0;
  chunks_.clear();
  count_ = 0;
  size_ = 0;
  last_ = nullptr;
  lastKey_ = -1;
  prefixes_.clear();
  prefixesStale_ = false;
}

bool TZDBSparseBits::Get(int64_t position) const {
  if (position < 0 || position >= size_) return false;
  if (listMode_) {
    if (!listSorted_) SortList();
    return std::binary_search(list_.begin(), list_.end(), position);
  }
  const Chunk* chunk = FindChunk(position / kChunkBits);
  if (!chunk) return false;
  const int64_t bit = position % kChunkBits;
  return (chunk->Words[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1;
}

void TZDBSparseBits::Set(int64_t position, bool value) {
  if (position < 0 || position >= size_) BadPosition(ecBitsSetBitIndex, position, size_);
  if (listMode_) {
    if (value) {
      if (listSorted_ && !list_.empty() && list_.back() == position) return;
      // Ascending positions keep the list sorted and counted; one out of order leaves count_
      // behind until SortList sets it again.
      if (listSorted_ && (list_.empty() || list_.back() < position)) {
        ++count_;
      } else {
        listSorted_ = false;
      }
      list_.push_back(position);
      if (list_.size() <= kListLimit) return;
      // Duplicates may have carried the list past the limit: 1025 entries with one repeated sort
      // down to 1024 and stay a list.
      SortList();
      if (list_.size() > kListLimit) ListToChunks();
      return;
    }
    if (!listSorted_) SortList();
    const auto at = std::lower_bound(list_.begin(), list_.end(), position);
    if (at == list_.end() || *at != position) return;
    list_.erase(at);
    --count_;
    return;
  }
  const int64_t key = position / kChunkBits;
  Chunk* chunk = FindChunk(key);
  if (!chunk) {
    if (!value) return;
    chunk = &chunks_[key];
    lastKey_ = key;
    last_ = chunk;
  }
  const int64_t bit = position % kChunkBits;
  uint64_t& word = chunk->Words[static_cast<size_t>(bit / 64)];
  const uint64_t mask = uint64_t{1} << (bit % 64);
  if (((word & mask) != 0) == value) return;
  prefixesStale_ = true;
  if (value) {
    word |= mask;
    ++chunk->Count;
    ++count_;
    return;
  }
  word &= ~mask;
  --count_;
  if (--chunk->Count == 0) {
    chunks_.erase(key);
    // The erase has freed the chunk last_ points to, so the memory of it is dropped as well.
    last_ = nullptr;
    lastKey_ = -1;
  }
}

const std::vector<TZDBSparseBits::Prefix>& TZDBSparseBits::Prefixes() const {
  // The sizes are compared because SetAll fills chunks without raising the flag; Clear has emptied
  // prefixes_ just before, so they differ. The chunk pointers stay good through inserts, as map
  // nodes do not move.
  if (prefixesStale_ || prefixes_.size() != chunks_.size()) {
    prefixes_.clear();
    prefixes_.reserve(chunks_.size());
    int64_t before = 0;
    for (const auto& [key, chunk] : chunks_) {
      prefixes_.push_back({key, before, &chunk});
      before += chunk.Count;
    }
    prefixesStale_ = false;
  }
  return prefixes_;
}

int64_t TZDBSparseBits::Rank(int64_t position) const {
  if (!listSorted_) SortList();
  if (position <= 0 || count_ == 0) return 0;
  if (position >= size_) return count_;
  if (listMode_) return static_cast<int64_t>(ListIndexFrom(position));
  const int64_t key = position / kChunkBits;
  const auto& prefixes = Prefixes();
  auto it = std::lower_bound(prefixes.begin(), prefixes.end(), key,
                             [](const Prefix& p, int64_t k) { return p.Key < k; });
  if (it == prefixes.end()) return count_;
  int64_t rank = it->Before;
  if (it->Key == key) {
    // For position 700 in chunk 1, bit is 188: words 0 and 1 count whole, then the low 60 bits of
    // word 2.
    const int64_t bit = position % kChunkBits;
    for (int64_t w = 0; w < bit / 64; ++w) rank += std::popcount(it->Bits->Words[w]);
    if (bit % 64) {
      rank += std::popcount(it->Bits->Words[bit / 64] & ((uint64_t{1} << (bit % 64)) - 1));
    }
  }
  return rank;
}

int64_t TZDBSparseBits::Select(int64_t n) const {
  if (!listSorted_) SortList();
  if (n < 0 || n >= count_) BadPosition(ecBitsNthSetBit, n, count_);
  if (listMode_) return list_[static_cast<size_t>(n)];
  const auto& prefixes = Prefixes();
  // The last chunk with Before <= n holds the bit.
  auto it = std::upper_bound(prefixes.begin(), prefixes.end(), n,
                             [](int64_t v, const Prefix& p) { return v < p.Before; });
  // Stepping back is sound: the first prefix has Before 0 and n is at least 0, so the search does
  // not end at begin(). With chunks of 5 and 3 bits, n = 6 gives the second chunk and left = 1.
  --it;
  int64_t left = n - it->Before;
  for (int w = 0; w < kWords; ++w) {
    uint64_t word = it->Bits->Words[static_cast<size_t>(w)];
    const int count = std::popcount(word);
    if (left >= count) {
      left -= count;
      continue;
    }
    for (; left > 0; --left) word &= word - 1;  // drop the lowest set bits
    return it->Key * kChunkBits + w * 64 + std::countr_zero(word);
  }
  BadPosition(ecBitsNthSetBit, n, count_);  // the chunk counts disagree with the bits
}

int TZDBSparseBits::BitInChunk(const Chunk& chunk, int64_t from, bool forward) {
  if (forward) {
    for (int64_t w = from / 64; w < kWords; ++w) {
      uint64_t word = chunk.Words[static_cast<size_t>(w)];
      // Bits below from are masked off in the first word alone: from 70 drops the low 6 bits of
      // word 1.
      if (w == from / 64) word &= ~uint64_t{0} << (from % 64);
      if (word) return static_cast<int>(w * 64 + std::countr_zero(word));
    }
  } else {
    for (int64_t w = from / 64; w >= 0; --w) {
      uint64_t word = chunk.Words[static_cast<size_t>(w)];
      // At 63 the whole word counts, and the mask's shift would be 64, which is undefined.
      if (w == from / 64 && from % 64 != 63) word &= (uint64_t{1} << (from % 64 + 1)) - 1;
      if (word) return static_cast<int>(w * 64 + 63 - std::countl_zero(word));
    }
  }
  return -1;
}

bool TZDBSparseBits::FindNext(bool fromBoundary, bool forward, int64_t current,
                              int64_t& found) const {
  if (!listSorted_) SortList();
  const int64_t start = fromBoundary ? (forward ? 0 : size_ - 1) : current + (forward ? 1 : -1);
  if (start < 0 || start >= size_ || count_ == 0) return false;
  if (listMode_) {
    // ListIndexFrom gives the first entry at or after start; going down, unless that is start
    // itself, the one before it is wanted. In {3, 8, 20}, down from 8 starts at 7, finds index 1
    // and steps back to 3.
    size_t i = ListIndexFrom(start);
    if (forward) {
      if (i == list_.size()) return false;
    } else if (i == list_.size() || list_[i] != start) {
      if (i == 0) return false;
      --i;
    }
    listAt_ = i;
    found = list_[i];
    return true;
  }
  const int64_t key = start / kChunkBits;
  // A walk takes step after step in one chunk: the chunk found last answers
  // without the map when the next bit is in it.
  if (key == lastKey_) {
    const int bit = BitInChunk(*last_, start % kChunkBits, forward);
    if (bit >= 0) {
      found = key * kChunkBits + bit;
      return true;
    }
  }
  if (forward) {
    auto it = chunks_.lower_bound(key);
    if (it == chunks_.end()) return false;
    const int64_t from = it->first == key ? start % kChunkBits : 0;
    int bit = BitInChunk(it->second, from, true);
    // One step is enough, since a kept chunk has a bit.
    if (bit < 0) {
      if (++it == chunks_.end()) return false;
      bit = BitInChunk(it->second, 0, true);
    }
    found = it->first * kChunkBits + bit;
    lastKey_ = it->first;
    last_ = const_cast<Chunk*>(&it->second);
    return true;
  }
  auto it = chunks_.upper_bound(key);
  if (it == chunks_.begin()) return false;
  --it;
  const int64_t from = it->first == key ? start % kChunkBits : kChunkBits - 1;
  int bit = BitInChunk(it->second, from, false);
  if (bit < 0) {
    if (it == chunks_.begin()) return false;
    --it;
    bit = BitInChunk(it->second, kChunkBits - 1, false);
  }
  found = it->first * kChunkBits + bit;
  lastKey_ = it->first;
  last_ = const_cast<Chunk*>(&it->second);
  return true;
}

}  // namespace zdb
