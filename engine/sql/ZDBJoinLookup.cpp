/*
 * Keeps the key values of all rows end to end in one byte block and sorts row numbers instead of
 * the rows, so that a lookup is a binary search. While every value added is a whole number, a
 * parallel int64_t array serves the comparisons; the first other value drops it until the next
 * Reset. The order of calls is Reset, the Adds, Sort, then Find, which reads what Sort filled.
 * Comparisons of variants load into the shared a_ and b_, so even Find changes the object.
 */
#include "engine/sql/ZDBJoinLookup.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace zdb {

namespace {

int Sign(TZDBCompareResult r) {
  return r == crLess ? -1 : r == crGreater ? 1 : 0;
}

}  // namespace

void TZDBJoinLookup::Reset(size_t keyCount) {
  keyCount_ = keyCount;
  numbers_ = true;
  numberKeys_.clear();
  bytes_.clear();
  values_.clear();
  added_.clear();
  order_.clear();
  positions_.clear();
  // Room for the rows of a small table at once, not grown row by row.
  constexpr size_t kFirstRows = 16;
  // Clearing keeps the capacity, so a lookup used again after Reset skips this.
  if (added_.capacity() < kFirstRows) {
    added_.reserve(kFirstRows);
    numberKeys_.reserve(kFirstRows * std::max<size_t>(keyCount, 1));
    values_.reserve(kFirstRows * std::max<size_t>(keyCount, 1));
    bytes_.reserve(kFirstRows * 8 * std::max<size_t>(keyCount, 1));
  }
}

void TZDBJoinLookup::Add(std::span<const TZDBVariant* const> key,
                         const TZDBCursorPosition& position) {
  for (const TZDBVariant* value : key) {
    // The offset is taken before the append, so it marks where this value's bytes begin.
    values_.push_back({static_cast<uint32_t>(bytes_.size()), value->Size(), value->DataType()});
    bytes_.append(static_cast<const char*>(value->Data()), static_cast<size_t>(value->Size()));
    int64_t n = 0;
    if (numbers_ && WholeNumber(*value, n)) {
      numberKeys_.push_back(n);
    } else if (numbers_) {
      // One way only: values_ and bytes_ already hold the earlier rows in full, so comparisons can
      // switch to them.
      numbers_ = false;
      numberKeys_.clear();
    }
  }
  added_.push_back(position);
}

bool TZDBJoinLookup::WholeNumber(const TZDBVariant& value, int64_t& n) {
  if (value.IsNull()) return false;
  if (value.DataType() == stInteger && value.Size() == 4) {
    int32_t v;
    std::memcpy(&v, value.Data(), 4);
    n = v;
    return true;
  }
  if (value.DataType() == stLargeInt && value.Size() == 8) {
    std::memcpy(&n, value.Data(), 8);
    return true;
  }
  return false;
}

int TZDBJoinLookup::CompareNumbers(const int64_t* a, const int64_t* b) const {
  for (size_t i = 0; i < keyCount_; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

void TZDBJoinLookup::Load(size_t row, size_t i, TZDBVariant& into) const {
  // With three values a key, value 1 of row 2 is entry 7.
  const TValue& v = values_[row * keyCount_ + i];
  into.Borrow(bytes_.data() + v.Offset, v.Size, v.Type);
}

int TZDBJoinLookup::CompareRows(size_t a, size_t b) {
  if (numbers_) return CompareNumbers(&numberKeys_[a * keyCount_], &numberKeys_[b * keyCount_]);
  for (size_t i = 0; i < keyCount_; ++i) {
    Load(a, i, a_);
    Load(b, i, b_);
    if (const int sign = Sign(a_.Compare(b_, true, false, false))) return sign;
  }
  return 0;
}

int TZDBJoinLookup::CompareRow(size_t row, std::span<const TZDBVariant* const> key) {
  for (size_t i = 0; i < keyCount_; ++i) {
    Load(row, i, a_);
    // The searched key is the left operand here, so the sign is turned to give row against key.
    if (const int sign = -Sign(key[i]->Compare(a_, true, false, false))) return sign;
  }
  return 0;
}

void TZDBJoinLookup::Sort() {
  order_.resize(added_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  // Stability keeps equal keys in the order added: keys 5, 3, 5 give order_ 1, 0, 2.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](uint32_t a, uint32_t b) { return CompareRows(a, b) < 0; });
  positions_.clear();
  positions_.reserve(order_.size());
  for (uint32_t row : order_) positions_.push_back(added_[row]);
}

std::span<const TZDBCursorPosition> TZDBJoinLookup::Find(std::span<const TZDBVariant* const> key) {
  // The first row not below the key, then the rows equal to it; compare(k)
  // is the sign of the k-th row in key order against the key.
  auto equalRows = [&](auto compare) -> std::span<const TZDBCursorPosition> {
    // For key 5 in 3, 5, 5, 8, low stops at 1 and end at 3, giving two positions; a key not found
    // gives an empty span.
    size_t low = 0;
    size_t high = order_.size();
    while (low < high) {
      const size_t mid = low + (high - low) / 2;
      if (compare(mid) < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    size_t end = low;
    while (end < order_.size() && compare(end) == 0) ++end;
    return {positions_.data() + low, end - low};
  };
  // Longer keys, or a searched value that is no whole number, go through CompareRow instead.
  int64_t numbers[4];
  bool byNumber = numbers_ && keyCount_ > 0 && keyCount_ <= 4 && key.size() == keyCount_;
  for (size_t i = 0; byNumber && i < keyCount_; ++i) byNumber = WholeNumber(*key[i], numbers[i]);
  if (byNumber)
    return equalRows(
        [&](size_t k) { return CompareNumbers(&numberKeys_[order_[k] * keyCount_], numbers); });
  return equalRows([&](size_t k) { return CompareRow(order_[k], key); });
}

}  // namespace zdb
