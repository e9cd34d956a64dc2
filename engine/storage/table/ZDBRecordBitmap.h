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
// table data brings it up to date: by the records the table's recent
// changes touched (ZDBChangeJournal.h), or by building it again.
//
// A bitmap by index position also keeps the record numbers of the records
// it holds (Records): an insert, a delete or a changed key moves the
// positions of other entries of the index, which are then found again from
// the index's entries and these numbers, without testing their records.
// (The distinct sort keys of a cursor with sort fields take positions out
// without their records: such a bitmap is always built again.)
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

  // The record is among those the bitmap holds (by its record number, in
  // either mode), and the same to set.
  bool HoldsRecord(const TZDBRecordID& recordID) const;
  void SetRecord(const TZDBRecordID& recordID, bool held);

  // ---- by index path ----

  // The entry at path of the index, for the record recordID (which a
  // bitmap by index position keeps beside the position).
  void IncludeEntry(int32_t indexID, const TZDBKeyPath& path, const TZDBRecordID& recordID);
  void SetPathIncluded(int32_t indexID, const TZDBKeyPath& path, bool included);
  // No position set; the records held stay.
  void ClearPositions() {
    bits_.Clear();
    HasLastStep = false;
  }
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
  // Steps the cursor took by a search of its own since the bitmap last
  // held or was reset: a walk of a few records needs no bitmap, a longer
  // one builds it (TZDBTableData::GetRecord).
  int32_t SearchedSteps = 0;
  // The record the last of those steps found, as it read it, and the
  // change counter then: the next step resumes from it without reading it
  // again while nothing changed.
  struct TSearched {
    bool Valid = false;
    TZDBRecordID RecordID{};
    int32_t Stamp = 0;
    std::vector<uint8_t> Record;
  };
  TSearched Searched;
  // The record a step through the bitmap reached last and its position,
  // so that the next step from it needs no search (cleared by Reset).
  bool HasLastStep = false;
  TZDBRecordID LastStepRecordID;
  int64_t LastStepPosition = 0;

 private:
  static void SetBit(TZDBSparseBits& bits, int64_t position, bool value);
  void SetPosition(int64_t position, bool value) { SetBit(bits_, position, value); }
  int64_t RankOf(int64_t position) const;

  TZDBTableData* tableData_;
  TZDBSparseBits bits_;
  // By index position: the record numbers of the records held.
  TZDBSparseBits records_;
};

}  // namespace zdb
