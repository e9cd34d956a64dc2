// The conditions that drive a table scan, and the remembered index position
// of a record.
//
// A scan condition is either a predicate condition (a filter tested on each
// record, ZDBRecordPredicate.h in storage) or a key condition: a range of
// one index, given by a record buffer holding the key values of the index's
// first KeyFieldCount columns and the relation (Kind) of the records' keys
// to it. A key condition derived from a predicate names the parts of it
// that a scan of its range answers. The table data keeps them in a
// TZDBScanSearchConditionArray and picks at most two key conditions for an
// index scan.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ZDBKeyPath.h"

namespace zdb {

class TZDBRecordPredicate;

// A part of a predicate: its number among the predicate's parts.
struct TZDBPredicatePart {
  const TZDBRecordPredicate* Predicate = nullptr;
  int32_t Part = 0;
};

// The relation of a record's key to a condition's key, in index order.
enum TZDBScanKind : uint8_t {
  skNone = 0,  // predicate condition
  skEqual = 1,
  skLess = 2,
  skGreater = 3,
  skLessOrEqual = 4,
  skGreaterOrEqual = 5,
};

// Whether a key whose comparison with a condition's key gave sign (the
// key's against the condition's) stands in the relation kind; the relation
// of a predicate condition (skNone) holds for every key.
inline bool KeyStandsIn(int32_t sign, TZDBScanKind kind) {
  switch (kind) {
    case skEqual:
      return sign == 0;
    case skLess:
      return sign < 0;
    case skGreater:
      return sign > 0;
    case skLessOrEqual:
      return sign <= 0;
    case skGreaterOrEqual:
      return sign >= 0;
    default:
      return true;
  }
}

class TZDBScanSearchCondition {
 public:
  // keyBorrowed: Key belongs to the creator and is never freed here.
  explicit TZDBScanSearchCondition(bool keyBorrowed = false) : KeyBorrowed(keyBorrowed) {}
  ~TZDBScanSearchCondition() { FreeKey(); }
  TZDBScanSearchCondition(const TZDBScanSearchCondition&) = delete;
  TZDBScanSearchCondition& operator=(const TZDBScanSearchCondition&) = delete;

  // Frees Key (a block of ZDBMemoryManager) unless it is borrowed.
  void FreeKey() noexcept;
  // Copies everything; the key into a new zero-filled block of KeySize
  // bytes that this condition owns.
  void Assign(const TZDBScanSearchCondition& source);

  // A predicate condition's predicate (not owned).
  const TZDBRecordPredicate* Predicate = nullptr;
  TZDBScanKind Kind = skNone;
  uint8_t* Key = nullptr;
  int32_t KeySize = 0;
  int32_t KeyFieldCount = 0;
  int32_t IndexID = -1;
  // Made from parts of predicates (which are tested anyway): a plan may
  // drop it.
  bool Derived = false;
  // The predicate parts a scan of the key range answers whole.
  std::vector<TZDBPredicatePart> Answers;
  // The parts a scan answers whole only together with the opposite bound
  // that names them too (the two bounds of a BETWEEN).
  std::vector<TZDBPredicatePart> PairAnswers;
  // The part that wrote each key value, where each was written by one
  // (the predicate may write them again for new values of its constants).
  std::vector<TZDBPredicatePart> KeyParts;
  bool KeyBorrowed;
  // Character key values match as prefixes.
  bool Partial = false;
};

class TZDBScanSearchConditionArray {
 public:
  TZDBScanSearchConditionArray() = default;
  TZDBScanSearchConditionArray(const TZDBScanSearchConditionArray&) = delete;
  TZDBScanSearchConditionArray& operator=(const TZDBScanSearchConditionArray&) = delete;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TZDBScanSearchCondition* operator[](int32_t i) const { return Items[i].get(); }

  // Appends a predicate condition.
  TZDBScanSearchCondition* AddPredicate(const TZDBRecordPredicate* predicate);
  // Appends a copy of condition; one with neither a Predicate nor an index
  // raises 10388.
  TZDBScanSearchCondition* Add(const TZDBScanSearchCondition& condition);
  // Appends condition itself, checked as Add checks a copy.
  TZDBScanSearchCondition* Take(std::unique_ptr<TZDBScanSearchCondition> condition);
  // Frees one condition and closes the gap; 10413 for an index outside the
  // array, 10414 for an empty slot.
  void Delete(int32_t index);

  std::vector<std::unique_ptr<TZDBScanSearchCondition>> Items;
};

// Where a record stood in an index when it was last found, so that a cursor
// can return to it without a new search. The path is good only while the
// index is unchanged: SessionValue holds the table's change counter at the
// time the path was remembered, and a differing counter makes it stale.
class TZDBIndexPositionCache {
 public:
  static constexpr int32_t kRecordIDSize = 6;

  void Invalidate() {
    IndexID = -1;
    SessionValue = -1;
    Path.Clear();
  }
  // True when the path was remembered for this index at this change count.
  bool IsValidFor(int32_t indexID, int32_t changeCounter) const {
    return IndexID != -1 && IndexID == indexID && SessionValue == changeCounter;
  }

  TZDBKeyPath Path;
  int32_t IndexID = -1;
  uint8_t RecordID[kRecordIDSize] = {};
  int32_t SessionValue = -1;
};

}  // namespace zdb
