/*
 * Resizes and searches a growable array of integers and a packed bit array, and builds unique
 * names from GUIDs. The bit array keeps a running count of its set bits beside the bytes, so that
 * changes, searches by ordinal and the stream form all work from the same number. Its methods also
 * share one rule: bits of the last byte beyond the bit count stay zero, so whole bytes can be
 * counted and scanned without looking at the end. Loading restores both rules from the stored
 * bytes and raises when the stored count disagrees.
 */
#include "engine/foundation/ZDBContainers.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Guid.h"

namespace zdb {

// ---------------------------------------------------------- TZDBIntegerArray

TZDBIntegerArray::TZDBIntegerArray(int32_t size, int32_t delta, int32_t maxDelta)
    : growDelta_(delta), shrinkDelta_(delta), maxDelta_(maxDelta) {
  SetSize(size);
}

void TZDBIntegerArray::SetSize(int32_t newCount) {
  assert(newCount >= 0);
  if (newCount == 0) {
    // Swapping with an empty vector gives the memory back, which clear() need not do. The grown
    // deltas stay as they are.
    std::vector<int32_t>().swap(items_);
    count_ = 0;
    return;
  }
  const int32_t capacity = Capacity();
  if (newCount > capacity) {
    // The step doubles before it is used: with a delta of 10 and no capacity, a size of 1
    // allocates 20 entries, and the next growth adds 40, up to maxDelta_. A request beyond that
    // step gets exactly its own size.
    growDelta_ = std::min(growDelta_ * 2, maxDelta_);
    int64_t grown = int64_t{capacity} + growDelta_;
    items_.resize(static_cast<size_t>(grown >= newCount ? grown : newCount));
  } else if (newCount < count_ && shrinkDelta_ < capacity - newCount) {
    // Memory is returned only when the unused part exceeds the shrink step, and that step doubles
    // each time, so a size that swings up and down reallocates less and less often.
    shrinkDelta_ = std::min(shrinkDelta_ * 2, maxDelta_);
    items_.resize(static_cast<size_t>(newCount));
    items_.shrink_to_fit();
  }
  count_ = newCount;
}

void TZDBIntegerArray::Delete(int32_t index) {
  assert(index >= 0 && index < count_);
  // The later items move down one place, so their order is kept. Capacity does not change, and the
  // slot past the new end holds a stale value.
  std::copy(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  --count_;
}

bool TZDBIntegerArray::Contains(int32_t value) const {
  // The search stops at count_, because entries between it and the capacity are leftovers.
  return std::find(items_.begin(), items_.begin() + count_, value) != items_.begin() + count_;
}

// ------------------------------------------------------------- TZDBBitsArray

namespace {

inline int Popcount(uint8_t b) {
  return std::popcount(static_cast<unsigned>(b));
}

// Set bits of n bytes, eight at a time where it can.
int32_t CountBits(const uint8_t* p, int32_t n) {
  int64_t total = 0;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // memcpy reads the word at any alignment, and the byte order does not matter to a count.
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    total += std::popcount(w);
  }
  for (; i < n; ++i) total += Popcount(p[i]);
  return static_cast<int32_t>(total);
}

// Index (0..7) of the bit with ordinal k (0-based) among the set bits of b.
int NthBitOfByte(uint8_t b, int k) {
  for (int bit = 0; bit < 8; ++bit) {
    if ((b >> bit) & 1) {
      if (k == 0) return bit;
      --k;
    }
  }
  return -1;
}

[[noreturn]] void BadBitNo(int32_t code, int32_t index, int32_t count) {
  throw EZDBException::CreateFmt(code, "Invalid bit no = %d, number of bits = %d", index, count);
}

}  // namespace

TZDBBitsArray::~TZDBBitsArray() {
  ZDBMemoryManager->ReleaseMem(data_);
}

void TZDBBitsArray::ClearTail() {
  // With 13 bits, 13 & 7 is 5 and the mask 0x1F keeps bits 8..12 in byte 1. A multiple of 8 has no
  // tail.
  if (data_ != nullptr && (bitCount_ & 7) != 0)
    data_[ByteCount() - 1] &= static_cast<uint8_t>((1u << (bitCount_ & 7)) - 1);
}

void TZDBBitsArray::SetSize(int32_t bitCount) {
  assert(bitCount >= 0);
  if (bitCount <= 0) {
    if (data_ != nullptr) ZDBMemoryManager->FreeAndNillMem(data_);
    bitCount_ = setCount_ = 0;
    return;
  }
  const int32_t oldCount = bitCount_;
  const int64_t bytes = (int64_t{bitCount} + 7) / 8;
  if (data_ == nullptr) {
    data_ = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(bytes));
  } else if (bytes != ByteCount()) {
    // ByteCount() must still answer for the old size here, so bitCount_ changes only afterwards.
    // Growth leaves setCount_ alone, which relies on added bits reading as zero, including those
    // that were tail bits of the old last byte.
    ZDBMemoryManager->ReallocMemZero(data_, bytes);
  }
  bitCount_ = bitCount;
  if (bitCount < oldCount) {
    ClearTail();
    setCount_ = CountBits(data_, ByteCount());
  }
}

bool TZDBBitsArray::GetBit(int32_t index) const {
  if (index < 0 || index >= bitCount_) BadBitNo(ecBitsGetBitIndex, index, bitCount_);
  return GetBufferBit(index, data_);
}

void TZDBBitsArray::SetBit(int32_t index, bool value) {
  if (index < 0 || index >= bitCount_) BadBitNo(ecBitsSetBitIndex, index, bitCount_);
  // An unchanged bit returns early, so setCount_ moves only on a real change.
  if (GetBufferBit(index, data_) == value) return;
  SetBufferBit(value, index, data_);
  setCount_ += value ? 1 : -1;
}

void TZDBBitsArray::SetAll() {
  if (bitCount_ == 0) return;
  std::memset(data_, 0xFF, static_cast<size_t>(ByteCount()));
  ClearTail();
  setCount_ = bitCount_;
}

int32_t TZDBBitsArray::CountSetBits() const {
  return bitCount_ == 0 ? 0 : CountBits(data_, ByteCount());
}

bool TZDBBitsArray::FindFirst(bool value, int32_t& index) const {
  const uint8_t skip = value ? 0x00 : 0xFF;
  const int32_t bytes = ByteCount();
  for (int32_t i = 0; i < bytes; ++i) {
    if (data_[i] == skip) continue;
    const uint8_t b = value ? data_[i] : static_cast<uint8_t>(~data_[i]);
    const int32_t found = i * 8 + std::countr_zero(static_cast<unsigned>(b));
    // Inverting the last byte turns its clear tail into ones. With 10 bits all set, byte 1 is
    // 0x03, its inverse 0xFC gives index 10, and that is rejected.
    if (found >= bitCount_) return false;  // only the clear tail is left
    index = found;
    return true;
  }
  return false;
}

bool TZDBBitsArray::FindNextSetBit(bool fromBoundary, bool forward, int32_t current,
                                   int32_t& index) const {
  // The search excludes current itself, so passing the last result back steps through the set
  // bits. 64 bits keep current + 1 from overflowing.
  int64_t start =
      fromBoundary ? (forward ? 0 : int64_t{bitCount_} - 1) : int64_t{current} + (forward ? 1 : -1);
  if (start < 0 || start >= bitCount_) return false;
  auto at = static_cast<int32_t>(start);
  int32_t byte = at >> 3;
  if (forward) {
    // Bits below the start are masked off in its byte; the tail is clear.
    unsigned b = data_[byte] & (0xFFu << (at & 7));
    const int32_t bytes = ByteCount();
    while (b == 0) {
      if (++byte >= bytes) return false;
      b = data_[byte];
    }
    index = byte * 8 + std::countr_zero(b);
  } else {
    // Bits above the start are masked off: for bit 10 the mask is 0x07. The highest bit left is
    // the nearest one.
    unsigned b = data_[byte] & (0xFFu >> (7 - (at & 7)));
    while (b == 0) {
      if (--byte < 0) return false;
      b = data_[byte];
    }
    index = byte * 8 + std::bit_width(b) - 1;
  }
  return true;
}

int32_t TZDBBitsArray::FindNthSetBit(int32_t n) const {
  if (n < 0 || n >= setCount_) BadBitNo(ecBitsNthSetBit, n, setCount_);
  if (setCount_ == bitCount_) return n;
  const int32_t bytes = ByteCount();
  int32_t seen = 0;
  int32_t i = 0;
  // Whole words while the bit lies beyond them, then byte by byte.
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, data_ + i, 8);
    const int c = std::popcount(w);
    if (seen + c > n) break;
    seen += c;
  }
  for (; i < bytes; ++i) {
    const int c = Popcount(data_[i]);
    // With bytes 0x05 and 0x12 and n = 3, byte 0 accounts for two bits, so ordinal 1 of byte 1 is
    // wanted: bit 4, index 12.
    if (seen + c > n) return i * 8 + NthBitOfByte(data_[i], n - seen);
    seen += c;
  }
  BadBitNo(ecBitsNthSetBit, n, seen);  // SetCount and the bits disagree
}

int32_t TZDBBitsArray::SetBitOrdinal(int32_t index) const {
  if (index < 0 || index >= bitCount_) BadBitNo(ecBitsNextSetBitIndex, index, bitCount_);
  if (setCount_ == bitCount_) return index;
  const int32_t byte = index >> 3;
  const unsigned upTo = data_[byte] & (0xFFu >> (7 - (index & 7)));
  // The inverse of FindNthSetBit for a set bit. A clear bit gives the ordinal of the nearest set
  // bit below it, or -1 when there is none.
  return CountBits(data_, byte) + std::popcount(upTo) - 1;
}

void TZDBBitsArray::LoadFromStream(rtl::TStream& stream) {
  SetSize(0);  // a failed load leaves the array empty, never half loaded
  const int32_t bitCount = ReadI32(stream, ecBitsReadBitCount);
  const int32_t setCount = ReadI32(stream, ecBitsReadSetCount);
  // Stored counts are checked before anything is allocated for them.
  const int64_t bytes = (int64_t{bitCount} + 7) / 8;
  if (bitCount < 0 || bytes > stream.Size() - stream.Position()) {
    throw EZDBException::CreateFmt(
        ecBitsReadData, "Invalid bits array. BitCount = %d, SetCount = %d", bitCount, setCount);
  }
  if (bitCount == 0 && setCount == 0) return;
  TZDBOnFailure empty([&] { SetSize(0); });
  SetSize(bitCount);
  if (bitCount > 0) ReadStreamChecked(data_, static_cast<int32_t>(bytes), stream, ecBitsReadData);
  // Stray stored bits past bitCount are dropped before counting, so they cannot enter setCount_.
  ClearTail();
  setCount_ = CountSetBits();
  if (setCount != setCount_) {
    throw EZDBException::CreateFmt(
        ecBitsReadSetCount, "Invalid bits array. BitCount = %d, SetCount = %d", bitCount, setCount);
  }
}

void TZDBBitsArray::SaveToStream(rtl::TStream& stream) const {
  // LoadFromStream reads the same order: bit count, set count, then the bytes, which are left out
  // when there are no bits.
  WriteI32(stream, bitCount_, ecBitsWriteBitCount);
  WriteI32(stream, setCount_, ecBitsWriteSetCount);
  if (bitCount_ > 0) {
    if (data_ == nullptr) throw EZDBException(ecBitsWriteNoData, "Nil pointer occured");
    WriteStreamChecked(data_, ByteCount(), stream, ecBitsWriteData);
  }
}

// ------------------------------------------------------------ MakeUniqueName

std::string MakeUniqueName(std::string_view prefix) {
  // Random GUIDs from the system's entropy: names made by other processes on
  // the same database must not repeat ours.
  return std::string(prefix) + rtl::GUIDToString(rtl::CreateGUID());
}

}  // namespace zdb
