/*
 * Records the pages and entries passed on the way down an index, and turns such a path into an
 * order, a fraction or a single number. Level 0 weighs most in all three. Push fills the levels
 * and moves Level and Depth on together; the accessors read at Level, while the calculations run
 * over the whole Depth.
 */
#include "engine/foundation/ZDBKeyPath.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"

namespace zdb {

namespace {

[[noreturn]] void InvalidPath(int32_t code) {
  throw EZDBException(code, "Invalid index key path");
}

}  // namespace

void TZDBKeyPath::Push(int32_t pageNo, int32_t entryNo, int32_t entryCount) {
  if (Level < 0 || Level >= kMaxLevels || Depth >= kMaxLevels) InvalidPath(ecKeyPathInvalid);
  Levels[Level] = {pageNo, entryNo, entryCount};
  ++Level;
  ++Depth;
}

int32_t TZDBKeyPath::CurrentPageNo() const {
  if (Level < 0 || Level >= Depth) InvalidPath(ecKeyPathInvalid);
  return Levels[Level].PageNo;
}

// Level must lie below Depth. After pushes onto an empty path the two are equal, so this throws
// until the caller moves Level back.
TZDBKeyPathLevel& TZDBKeyPath::Current() {
  if (Level < 0 || Level >= Depth) InvalidPath(ecKeyPathInvalid);
  return Levels[Level];
}

bool TZDBKeyPath::ContainsPage(int32_t pageNo) const {
  for (int32_t i = 0; i < Depth; ++i) {
    if (Levels[i].PageNo == pageNo) return true;
  }
  return false;
}

int32_t TZDBKeyPath::Compare(const TZDBKeyPath& other) const {
  if (Depth != other.Depth) InvalidPath(ecKeyPathInvalid);
  for (int32_t i = 0; i < Depth; ++i) {
    const TZDBKeyPathLevel& a = Levels[i];
    const TZDBKeyPathLevel& b = other.Levels[i];
    // Entry numbers compare only within the same page. Levels below the first differing entry are
    // not looked at, as their pages may rightly differ.
    if (a.PageNo != b.PageNo) InvalidPath(ecKeyPathPagesDiffer);
    if (a.EntryNo != b.EntryNo) return a.EntryNo < b.EntryNo ? -1 : 1;
  }
  return 0;
}

double TZDBKeyPath::RelativePosition() const {
  int64_t numerator = 0;
  int64_t product = 1;
  bool exact = true;
  // Sums from the deepest level up: entry 1 of 4 above entry 2 of 5 gives (2 + 1 * 5) / (5 * 4) =
  // 0.35. An empty path gives 0.
  for (int32_t i = Depth - 1; i >= 0 && exact; --i) {
    int64_t term;
    exact = !__builtin_mul_overflow(static_cast<int64_t>(Levels[i].EntryNo), product, &term) &&
            !__builtin_add_overflow(numerator, term, &numerator) &&
            !__builtin_mul_overflow(product, static_cast<int64_t>(Levels[i].EntryCount), &product);
  }
  if (!exact) {
    // Deep paths through wide pages pass 64 bits: the same sum in floating
    // point.
    double n = 0.0;
    double p = 1.0;
    for (int32_t i = Depth - 1; i >= 0; --i) {
      n += Levels[i].EntryNo * p;
      p *= Levels[i].EntryCount;
    }
    return p == 0.0 ? 0.0 : n / p;
  }
  if (product == 0) return 0.0;
  return static_cast<double>(numerator) / static_cast<double>(product);
}

int64_t TZDBKeyPath::ToPosition(int32_t capacity) const {
  // Unsigned, so that an absurd depth wraps instead of overflowing.
  const uint64_t base = static_cast<uint64_t>(static_cast<int64_t>(capacity) + 1);
  uint64_t sum = 0;
  for (int32_t i = 0; i < Depth; ++i) {
    // Adding 1 keeps entry 0 apart from a missing level. With capacity 9 the base is 10, and
    // entries 2 and 0 give 3 * 10 + 1 = 31.
    sum = sum * base + static_cast<uint64_t>(static_cast<int64_t>(Levels[i].EntryNo) + 1);
  }
  return static_cast<int64_t>(sum);
}

// Reverses ToPosition when given the same capacity: 31 with capacity 9 gives entries 2 and 0. Page
// numbers and entry counts are not in the number, so they come back as -1 and 0.
void TZDBKeyPath::FromPosition(int64_t position, int32_t capacity) {
  Clear();
  if (position <= 0 || capacity < 1) return;
  const int64_t base = static_cast<int64_t>(capacity) + 1;
  int32_t digits = 0;
  for (int64_t p = position; p > 0; p /= base) ++digits;
  if (digits > kMaxLevels) InvalidPath(ecKeyPathInvalid);
  Depth = digits;
  for (int32_t i = Depth - 1; i >= 0 && position > 0; --i) {
    const int64_t digit = position % base;
    position /= base;
    Levels[i] = {-1, static_cast<int32_t>(digit - 1), 0};
  }
}

}  // namespace zdb
