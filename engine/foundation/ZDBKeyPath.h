// The route from a B+-tree's root to one entry, and the position it stands
// for.
//
// Level 0 is the root page, level Depth - 1 the leaf. Each level keeps the
// page visited, the entry taken in it (0-based) and the number of entries
// the page held at the time. Paths of one tree compare in index order, turn
// into a fraction of the whole tree (RelativePosition) and into a number
// (ToPosition) whose digits in base Capacity + 1 are the entry numbers + 1,
// so that a path can be rebuilt from the number alone (FromPosition; such a
// path knows entry numbers only: PageNo -1, EntryCount 0).
//
// A path holds at most 32 levels: a deeper one raises 20051, so that cyclic
// links of a damaged file stop instead of recursing forever.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zdb {

struct TZDBKeyPathLevel {
  int32_t PageNo = -1;
  int32_t EntryNo = 0;
  int32_t EntryCount = 0;
};

class TZDBKeyPath {
 public:
  static constexpr int32_t kMaxLevels = 32;

  TZDBKeyPath() = default;
  TZDBKeyPath(const TZDBKeyPath& other) { Assign(other); }
  TZDBKeyPath& operator=(const TZDBKeyPath& other) {
    Assign(other);
    return *this;
  }

  void Clear() {
    Depth = 0;
    Level = 0;
  }
  void Assign(const TZDBKeyPath& source) {
    // In one piece: a walk copies its path at every step.
    Depth = source.Depth;
    Level = source.Level;
    if (Depth > 0) std::memcpy(Levels.data(), source.Levels.data(), LevelBytes());
  }
  // The same pages, entries and entry counts at every level (Level aside).
  bool SameRoute(const TZDBKeyPath& other) const {
    return Depth == other.Depth &&
           (Depth <= 0 || std::memcmp(Levels.data(), other.Levels.data(), LevelBytes()) == 0);
  }

  // Writes level Level, then moves Level and Depth one down. Raises 20051
  // when the path would pass 32 levels.
  void Push(int32_t pageNo, int32_t entryNo, int32_t entryCount);
  void Pop() {
    --Level;
    --Depth;
  }
  void LevelDown() { ++Level; }
  void LevelUp() { --Level; }

  // The page of level Level; 20051 when Level is outside the path.
  int32_t CurrentPageNo() const;
  // The entry of level Level; 20051 when Level is outside the path.
  TZDBKeyPathLevel& Current();
  bool ContainsPage(int32_t pageNo) const;

  // -1, 0 or 1 in index order. Paths of different depth raise 20051, paths
  // through different pages 20052.
  int32_t Compare(const TZDBKeyPath& other) const;
  // The path's place among all entries, in [0, 1).
  double RelativePosition() const;
  // The position number; positions start at 1.
  int64_t ToPosition(int32_t capacity) const;
  // The inverse of ToPosition; 0 gives an empty path, a number of more than
  // 32 digits raises 20051.
  void FromPosition(int64_t position, int32_t capacity);

  std::array<TZDBKeyPathLevel, kMaxLevels> Levels{};
  int32_t Depth = 0;
  int32_t Level = 0;

 private:
  size_t LevelBytes() const {
    return sizeof(TZDBKeyPathLevel) * static_cast<size_t>(Depth < kMaxLevels ? Depth : kMaxLevels);
  }
};
// SameRoute compares levels as bytes.
static_assert(sizeof(TZDBKeyPathLevel) == 3 * sizeof(int32_t));

}  // namespace zdb
