#include "engine/sql/ZDBJoinLookup.h"

#include <algorithm>
#include <numeric>

namespace zdb {

namespace {

int Sign(TZDBCompareResult r) {
  return r == crLess ? -1 : r == crGreater ? 1 : 0;
}

}  // namespace

void TZDBJoinLookup::Reset(size_t keyCount) {
  keyCount_ = keyCount;
  bytes_.clear();
  values_.clear();
  added_.clear();
  order_.clear();
  positions_.clear();
  // Room for the rows of a small table at once, not grown row by row.
  constexpr size_t kFirstRows = 16;
  if (added_.capacity() < kFirstRows) {
    added_.reserve(kFirstRows);
    values_.reserve(kFirstRows * std::max<size_t>(keyCount, 1));
    bytes_.reserve(kFirstRows * 8 * std::max<size_t>(keyCount, 1));
  }
}

void TZDBJoinLookup::Add(std::span<const TZDBVariant* const> key,
                         const TZDBCursorPosition& position) {
  for (const TZDBVariant* value : key) {
    values_.push_back({static_cast<uint32_t>(bytes_.size()), value->Size(), value->DataType()});
    bytes_.append(static_cast<const char*>(value->Data()), static_cast<size_t>(value->Size()));
  }
  added_.push_back(position);
}

void TZDBJoinLookup::Load(size_t row, size_t i, TZDBVariant& into) const {
  const TValue& v = values_[row * keyCount_ + i];
  into.Borrow(bytes_.data() + v.Offset, v.Size, v.Type);
}

int TZDBJoinLookup::CompareRows(size_t a, size_t b) {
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
    if (const int sign = -Sign(key[i]->Compare(a_, true, false, false))) return sign;
  }
  return 0;
}

void TZDBJoinLookup::Sort() {
  order_.resize(added_.size());
  std::iota(order_.begin(), order_.end(), 0u);
  std::stable_sort(order_.begin(), order_.end(),
                   [&](uint32_t a, uint32_t b) { return CompareRows(a, b) < 0; });
  positions_.clear();
  positions_.reserve(order_.size());
  for (uint32_t row : order_) positions_.push_back(added_[row]);
}

std::span<const TZDBCursorPosition> TZDBJoinLookup::Find(std::span<const TZDBVariant* const> key) {
  // The first row not below the key, then the rows equal to it.
  size_t low = 0;
  size_t high = order_.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (CompareRow(order_[mid], key) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  size_t end = low;
  while (end < order_.size() && CompareRow(order_[end], key) == 0) ++end;
  return {positions_.data() + low, end - low};
}

}  // namespace zdb
