// The records of a filtered, ranged or sorted cursor that pass its
// conditions, so that counts and record numbers need no new scan until the
// table or the conditions change.
//
// Positions are either the table's record numbers (TZDBTableData::
// RecordIDToRecNo) or, when ByIndexPosition, index positions
// (TZDBTableData::PathToPosition of one index's key paths). Both are 64-bit
// and the bits sparse (ZDBSparseBits.h). Ranks are 1-based.
//
// The table data builds a bitmap (Active) and stamps it with the record
// manager's change counter; a changed counter makes it outdated, and the
// table data rebuilds it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/table/ZDBSparseBits.h"

namespace zdb {

class TZDBKeyPath;
class TZDBTableData;

class TZDBRecordBitmap : public TZDBIndexPathSet {
 public:
  // A nullptr table raises 10425.
  explicit TZDBRecordBitmap(TZDBTableData* tableData);
  TZDBRecordBitmap(const TZDBRecordBitmap&) = delete;
  TZDBRecordBitmap& operator=(const TZDBRecordBitmap&) = delete;

  void SetSize(int64_t count) { bits_.SetSize(count); }
  int64_t GetSize() const { return bits_.Size(); }
  void SetAll() { bits_.SetAll(); }
  // The number of positions included.
  int64_t GetCount() const { return bits_.Count(); }
  // The record manager's change counter moved since the bitmap was built.
  bool IsOutdated() const;
  // Not active, no position.
  void Reset();

  // ---- by record ----

  // In ByIndexPosition mode the bitmap is Reset instead (the caller cannot
  // place a record id among index positions); otherwise the bitmap grows
  // to hold the record's number.
  void Include(const TZDBRecordID& recordID);
  void Exclude(const TZDBRecordID& recordID);
  // The record's rank (set positions before it + 1); -1 when its position
  // lies beyond the bits.
  int64_t RecordIDToRank(const TZDBRecordID& recordID);
  // The record at the rank-th set position (1-based); 10428 past the count.
  TZDBRecordID RankToRecordID(int64_t rank);
  // The set position after (or before) currentRecordID's, or from the
  // first (last) when fromEnd.
  bool FindIncluded(bool fromEnd, bool forward, TZDBRecordID& recordID,
                    const TZDBRecordID& currentRecordID);

  // ---- by index path ----

  void IncludePath(int32_t indexID, const TZDBKeyPath& path);
  void ExcludePath(int32_t indexID, const TZDBKeyPath& path) override;
  // False beyond the bits.
  bool IsPathIncluded(int32_t indexID, const TZDBKeyPath& path) override;
  int64_t PathToRank(int32_t indexID, const TZDBKeyPath& path);
  void RankToPath(int32_t indexID, TZDBKeyPath& path, int64_t rank);
  bool FindIncludedPath(bool fromEnd, bool forward, int32_t indexID, TZDBKeyPath& path,
                        const TZDBKeyPath& currentPath);

  // ---- by position (a record number or an index position) ----

  // The set position after (before) current, or the first (last) when
  // fromEnd.
  bool FindIncludedPosition(bool fromEnd, bool forward, int64_t current, int64_t& found) const {
    return bits_.FindNext(fromEnd, forward, current, found);
  }
  bool IsPositionIncluded(int64_t position) const { return bits_.Get(position); }
  // The set position at position or the first beyond it, upwards when
  // forward (position may lie at or beyond the bits).
  bool FindIncludedFrom(bool forward, int64_t position, int64_t& found) const {
    if (bits_.Get(position)) {
      found = position;
      return true;
    }
    if (!forward && position >= bits_.Size()) return bits_.FindNext(true, false, 0, found);
    return bits_.FindNext(false, forward, position, found);
  }
  // Set positions before position, + 1; -1 beyond the bits.
  int64_t RankOfPosition(int64_t position) const { return RankOf(position); }
  // The rank-th set position (1-based); 10428 past the count.
  int64_t PositionOfRank(int64_t rank) const { return bits_.Select(rank - 1); }

  TZDBTableData* TableData() const { return tableData_; }

  // The bitmap holds a valid selection (the table data sets it when built).
  bool Active = false;
  // Positions are index positions of one index.
  bool ByIndexPosition = false;
  // The record manager's change counter at the build; -1 at creation.
  int32_t ChangeStamp = -1;
  // The cursor's ordering at the build (its index and sort fields): under
  // another ordering the positions mean other records, and the table data
  // builds the bitmap again.
  int32_t OrderIndexID = -1;
  int32_t SortFieldCount = 0;
  // While set, Include appends the record's number here instead (a search
  // that collects the records for one walk, TZDBTableData::VisitRecords).
  std::vector<int64_t>* Collected = nullptr;
  // The record a step through the bitmap reached last and its position,
  // so that the next step from it needs no search (cleared by Reset).
  bool HasLastStep = false;
  TZDBRecordID LastStepRecordID;
  int64_t LastStepPosition = 0;

 private:
  void SetPosition(int64_t position, bool value);
  int64_t RankOf(int64_t position) const;

  TZDBTableData* tableData_;
  TZDBSparseBits bits_;
};

}  // namespace zdb
