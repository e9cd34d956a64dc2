// The rows of a join's input found by their key: every row's key values
// (a row with a NULL key is left out: it has no partner) and its position,
// sorted once by the key, then searched for the keys of the other input's
// rows one after another. Values compare as the join's key pairs do
// (TZDBVariant::Compare), so a key of another type finds what it equals.
//
// The keys are copied into one block as they come and the entries sorted
// as a whole: no allocation per row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBCursor.h"

namespace zdb {

class TZDBJoinLookup {
 public:
  explicit TZDBJoinLookup(size_t keyCount = 0) : keyCount_(keyCount) {}

  // Forgets every row; keyCount values a key from now on.
  void Reset(size_t keyCount);
  // A row: its key values (keyCount of them, none NULL) and where it is.
  void Add(std::span<const TZDBVariant* const> key, const TZDBCursorPosition& position);
  // After the last Add, before the first Find. Raises what a comparison of
  // two values raises.
  void Sort();
  // The positions of the rows whose key equals key (none NULL), in the
  // order they were added.
  std::span<const TZDBCursorPosition> Find(std::span<const TZDBVariant* const> key);
  size_t RowCount() const { return positions_.size(); }

 private:
  struct TValue {
    uint32_t Offset;
    int32_t Size;
    TZDBStorageDataType Type;
  };
  // Key i of row row, borrowed into into.
  void Load(size_t row, size_t i, TZDBVariant& into) const;
  // The key of row against key: <0, 0, >0.
  int CompareRow(size_t row, std::span<const TZDBVariant* const> key);
  int CompareRows(size_t a, size_t b);

  // Keys of whole numbers (INTEGER, LARGEINT) in every row are compared
  // as such, without a value made for each comparison.
  static bool WholeNumber(const TZDBVariant& value, int64_t& n);
  int CompareNumbers(const int64_t* a, const int64_t* b) const;

  size_t keyCount_;
  bool numbers_ = true;
  std::vector<int64_t> numberKeys_;  // keyCount_ a row while numbers_
  std::string bytes_;
  std::vector<TValue> values_;  // keyCount_ a row, in the order added
  std::vector<TZDBCursorPosition> added_;
  // After Sort: the rows in key order (stable), and their positions so.
  std::vector<uint32_t> order_;
  std::vector<TZDBCursorPosition> positions_;
  TZDBVariant a_;
  TZDBVariant b_;
};

}  // namespace zdb
