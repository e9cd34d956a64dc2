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

void TZDBSparseBits::SetSize(int64_t size) {
  if (size < 0) size = 0;
  if (size < size_) ClearFrom(size);
  size_ = size;
}

void TZDBSparseBits::ClearFrom(int64_t position) {
  const int64_t key = position / kChunkBits;
  auto it = chunks_.lower_bound(key);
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
      chunk.Words[static_cast<size_t>(w)] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    }
    chunk.Count = static_cast<int32_t>(bits);
  }
  size_ = size;
  count_ = size;
}

void TZDBSparseBits::Clear() {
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
  const Chunk* chunk = FindChunk(position / kChunkBits);
  if (!chunk) return false;
  const int64_t bit = position % kChunkBits;
  return (chunk->Words[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1;
}

void TZDBSparseBits::Set(int64_t position, bool value) {
  if (position < 0 || position >= size_) BadPosition(ecBitsSetBitIndex, position, size_);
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
    last_ = nullptr;
    lastKey_ = -1;
  }
}

const std::vector<TZDBSparseBits::Prefix>& TZDBSparseBits::Prefixes() const {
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
  if (position <= 0 || count_ == 0) return 0;
  if (position >= size_) return count_;
  const int64_t key = position / kChunkBits;
  const auto& prefixes = Prefixes();
  auto it = std::lower_bound(prefixes.begin(), prefixes.end(), key,
                             [](const Prefix& p, int64_t k) { return p.Key < k; });
  if (it == prefixes.end()) return count_;
  int64_t rank = it->Before;
  if (it->Key == key) {
    const int64_t bit = position % kChunkBits;
    for (int64_t w = 0; w < bit / 64; ++w) rank += std::popcount(it->Bits->Words[w]);
    if (bit % 64) {
      rank += std::popcount(it->Bits->Words[bit / 64] & ((uint64_t{1} << (bit % 64)) - 1));
    }
  }
  return rank;
}

int64_t TZDBSparseBits::Select(int64_t n) const {
  if (n < 0 || n >= count_) BadPosition(ecBitsNthSetBit, n, count_);
  const auto& prefixes = Prefixes();
  // The last chunk with Before <= n holds the bit.
  auto it = std::upper_bound(prefixes.begin(), prefixes.end(), n,
                             [](int64_t v, const Prefix& p) { return v < p.Before; });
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
      if (w == from / 64) word &= ~uint64_t{0} << (from % 64);
      if (word) return static_cast<int>(w * 64 + std::countr_zero(word));
    }
  } else {
    for (int64_t w = from / 64; w >= 0; --w) {
      uint64_t word = chunk.Words[static_cast<size_t>(w)];
      if (w == from / 64 && from % 64 != 63) word &= (uint64_t{1} << (from % 64 + 1)) - 1;
      if (word) return static_cast<int>(w * 64 + 63 - std::countl_zero(word));
    }
  }
  return -1;
}

bool TZDBSparseBits::FindNext(bool fromBoundary, bool forward, int64_t current,
                              int64_t& found) const {
  const int64_t start = fromBoundary ? (forward ? 0 : size_ - 1) : current + (forward ? 1 : -1);
  if (start < 0 || start >= size_ || count_ == 0) return false;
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
