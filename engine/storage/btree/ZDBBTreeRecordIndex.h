// The record index: a B+-tree (ZDBBTree.h) whose leaf entries are a
// record's key (ZDBKeyRef.h) followed by its 6-byte record id, equal keys in
// record-id order. The root page number is the definition's RootPageNo and
// stays the same for the life of the tree.
//
// Record numbers. A record's number is its 1-based place among the leaf
// entries. Counting walks the leaf level once; the entry count of every leaf
// is then kept, in leaf order, and reused while nothing can have changed the
// tree as a session sees it: the same session, the same table change
// counter, no commit or rollback since (the page manager's change epoch),
// and no change made through this index since. A record number
// then costs one descent plus a table look-up, a record at a number one
// binary search plus one page.
//
// Remembered paths (a cursor's position cache) are used only after each of
// their levels was checked against the pages, so that a path taken before a
// rollback or another session's commit cannot send a step astray; the path
// this index handed out last needs no check while nothing can have changed
// the tree (as for the leaf counts).
//
// Every operation starts a new key-comparison operation of the key ref and
// restores its column count and partial lengths when it ends, also when it
// raises.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/btree/ZDBKeyRef.h"

namespace zdb {

class TZDBBTreeRecordIndex : public TZDBIndex {
 public:
  explicit TZDBBTreeRecordIndex(TZDBIndexOwner* indexManager);

  void CreateIndex(int32_t sessionID, TZDBIndexDef& indexDef, TZDBIndexBuild build) override;
  void DropIndex(int32_t sessionID) override;
  void ClearIndex(int32_t sessionID) override;
  void OpenIndex(const TZDBIndexDef& indexDef) override;
  void RebuildIndex(int32_t sessionID) override;

  void GetRecord(int32_t sessionID, TZDBRecordRequest& request, int32_t sessionValue,
                 TZDBIndexPositionCache& cache) override;
  void GetRecordNearKey(int32_t sessionID, TZDBRecordRequest& request, int32_t sessionValue,
                        TZDBIndexPositionCache& cache) override;
  bool FindPathBeyond(int32_t sessionID, const uint8_t* buffer, const TZDBRecordID& recordID,
                      bool forward, TZDBKeyPath& path) override;
  bool StandsAtHandedOut(int32_t sessionID, const TZDBRecordID& recordID, int32_t sessionValue,
                         const TZDBIndexPositionCache& cache) override;

  std::unique_ptr<TZDBKeyPath> CreateKeyPath() override;
  void FreeKeyPath(std::unique_ptr<TZDBKeyPath>& path) override;
  bool FindRecordPath(int32_t sessionID, const TZDBRecordID& recordID, TZDBKeyPath& path,
                      const uint8_t* buffer) override;
  int32_t ComparePaths(const TZDBKeyPath* path1, const TZDBKeyPath* path2) override;
  int64_t GetRecNo(int32_t sessionID, const TZDBRecordID& recordID, const uint8_t* buffer) override;
  void GetRecordIDAtRecNo(int32_t sessionID, TZDBRecordID& recordID, int64_t recNo) override;
  void ApplyDistinct(int32_t sessionID, TZDBIndexPathSet* bitmap, int32_t keyFieldCount) override;

  bool ScanNext(int32_t sessionID, const TZDBIndexScan& scan, TZDBScanStep step,
                TZDBRecordID& recordID, TZDBIndexScanState* state) override;

  int32_t CompareKeys(const uint8_t* buffer1, const uint8_t* buffer2,
                      int32_t keyFieldCount) override;
  int32_t ConditionDirection(const TZDBScanSearchCondition& condition) override;
  int64_t EstimateRangeCount(int32_t sessionID, const TZDBScanSearchCondition* condition1,
                             const TZDBScanSearchCondition* condition2,
                             int64_t recordCount) override;
  bool IsKeyFree(int32_t sessionID, const uint8_t* buffer) override;
  bool IsKeyFreeForUpdate(int32_t sessionID, const uint8_t* oldBuffer,
                          const uint8_t* newBuffer) override;

  void InsertKey(const TZDBCursorRecord& cursor) override;
  void DeleteKey(const TZDBCursorRecord& cursor) override;
  bool UpdateKey(const TZDBCursorRecord& cursor, bool beforeUpdate) override;

  int32_t GetNodeCapacity() override;
  void GetRecordIDByPath(int32_t sessionID, const TZDBKeyPath& path,
                         TZDBRecordID& recordID) override;

  // Path stepping over the tree (20121 / 20122 when there is none).
  bool GoFirst(int32_t sessionID, TZDBKeyPath& path);
  bool GoLast(int32_t sessionID, TZDBKeyPath& path);
  // One entry on (20069 for an empty path, 20070 / 20071 when a level link
  // ends early); False at the end, the path unchanged.
  bool MoveNext(int32_t sessionID, TZDBKeyPath& path);
  bool MovePrior(int32_t sessionID, TZDBKeyPath& path);
  // fromEnd: to the first (forward) or last entry; else one entry on.
  bool Step(int32_t sessionID, bool fromEnd, TZDBKeyPath& path, bool forward);
  // The record id of the path's entry; 20068 for an empty or stale path.
  TZDBRecordID GetValueAtPath(int32_t sessionID, const TZDBKeyPath& path);

  TZDBRecordKeyRef KeyRef;

 protected:
  // One state is kept for the next scan.
  std::unique_ptr<TZDBIndexScanState> TakeScanState() override;
  void KeepScanState(std::unique_ptr<TZDBIndexScanState> state) noexcept override;

 private:
  // One view of the tree: what a session saw, and when.
  struct View {
    bool Valid = false;
    TZDBPageManager* Pages = nullptr;
    int32_t SessionID = 0;
    int32_t ChangeCounter = 0;
    uint64_t Generation = 0;
    uint64_t Epoch = 0;
  };
  // The entry count of every leaf, in leaf order, for one view of the tree.
  struct LeafCounts : View {
    std::vector<int32_t> PageNos;
    // Entries before leaf i; the last element holds them all.
    std::vector<int64_t> Before;
    std::unordered_map<int32_t, int32_t> Ordinal;
  };

  TZDBPageManager* Pages();
  int32_t RootPageNo() const { return IndexDef.RootPageNo; }
  // "Invalid page number" with code when there is no tree.
  void RequireRoot(int32_t code) const;
  void InitKeyRef();
  // Something changed the tree through this index.
  void Changed() { ++generation_; }

  // FindByCondition from the root with key_ as it stands; foundLeaf, when
  // given, remembers the leaf of the entry found.
  bool FindFromRoot(int32_t sessionID, bool forward, TZDBScanKind kind, TZDBKeyPath& path,
                    TZDBPageHint* foundLeaf = nullptr);
  // The same through a kept leaf (kept_) when the search's answer must lie
  // in it; else from the root, keeping the leaf found. runEnds,
  // when given to an equality search, is set when the entry found is known
  // to be the last of its key in the search's direction (the next one in
  // its leaf holds another key).
  bool FindKeepingLeaf(int32_t sessionID, bool forward, TZDBScanKind kind, TZDBKeyPath& path,
                       bool* runEnds);
  // The kept leaf whose kept first and last keys key_ lies strictly
  // between, or -1.
  int32_t KeptLeafAround(int32_t sessionID);
  // Keeps leaf, in which a search from the root found the entry at path.
  void KeepLeaf(int32_t sessionID, const TZDBKeyPath& path, const TZDBBTreePage& leaf);
  // Whether the entry after entry (before it, backward) in leaf holds a key
  // other than key_; False when the leaf has no such entry.
  bool NextKeyDiffers(int32_t sessionID, const TZDBBTreePage& leaf, int32_t entry, bool forward);
  // OpenPathLeaf through leafHint_ when it holds (borrowed on the terms of
  // TZDBPageManager::BorrowHintedPage, or with a use), remembering the leaf
  // in it when not; the path's entry.
  int32_t OpenLeafOfPath(TZDBBTreePage& leaf, int32_t sessionID, const TZDBKeyPath& path,
                         bool borrow);
  // The same for a condition: its key, its column count and (partial) its
  // partial lengths.
  bool FindCondition(int32_t sessionID, bool forward, const TZDBScanSearchCondition& condition,
                     TZDBScanKind kind, bool partial, TZDBKeyPath& path, bool* runEnds = nullptr);
  // Sign of condition's key against the entry at path; prefix: its text
  // columns compared as prefixes.
  int32_t CompareWithEntryAt(int32_t sessionID, const TZDBScanSearchCondition& condition,
                             const TZDBKeyPath& path, bool prefix);
  // Whether the entry at path stands in condition's relation to its key,
  // its text columns compared as prefixes.
  bool Admits(int32_t sessionID, const TZDBScanSearchCondition& condition, const TZDBKeyPath& path);
  // Positions a new scan: path on the first entry that both conditions
  // admit, and where the scan ends (state->End).
  bool FindRange(int32_t sessionID, bool forward, const TZDBScanSearchCondition& startCondition,
                 const TZDBScanSearchCondition* endCondition, TZDBKeyPath& path,
                 TZDBIndexScanState* state);
  // Opens the root for a change of the tree: through rootHint_ when it
  // holds (with a use, as GetPage would hand it), else by its number,
  // remembered in the hint.
  void OpenRootToChange(TZDBBTreePage& root, int32_t sessionID);
  // The insert of key_ and value into the leaf of insertHint_ when it lies
  // strictly within that leaf and the leaf has room; False when not done.
  bool InsertIntoLastLeaf(int32_t sessionID, const uint8_t* value, TZDBKeyPath& path);
  // Deletes the entry of the record in buffer; notFoundCode when there is
  // none.
  void DeleteEntry(int32_t sessionID, const uint8_t* buffer, const TZDBRecordID& recordID,
                   int32_t notFoundCode);
  // Builds the key of the cursor's record into key_ and its record id.
  void BuildEntry(const uint8_t* buffer, const TZDBRecordID& recordID, uint8_t* value);
  // GetRecord's end: the record at path is read into request and
  // remembered in cache. fromAhead: path is one step on from the path
  // handed out last, whose entries ahead_ holds (the leaf is not opened).
  void ReadAtPath(int32_t sessionID, TZDBRecordRequest& request, const TZDBKeyPath& path,
                  int32_t sessionValue, TZDBIndexPositionCache& cache, bool fromAhead = false);
  // Reads the record of request.RecordID into request.Buffer (when there is
  // one) as grmCurrent; False when it is not found. No path is handed out
  // meanwhile.
  bool ReadRequestedRecord(int32_t sessionID, TZDBRecordRequest& request);
  // GetRecord's step from the path handed out last (the cache holds it) to
  // the next entry of its leaf, which ahead_ holds next.
  void ReadNextInLeaf(int32_t sessionID, TZDBRecordRequest& request, TZDBIndexPositionCache& cache,
                      bool forward);
  // True when path is the one ReadAtPath remembered last and the session's
  // view of the tree has not changed since.
  bool IsHandedOutPath(int32_t sessionID, const TZDBKeyPath& path);
  // True when every level of path still matches the pages and its entry
  // holds recordID.
  bool PathHolds(int32_t sessionID, const TZDBKeyPath& path, const TZDBRecordID& recordID);
  // The leaf counts of the tree as the session sees it now.
  const LeafCounts& CountLeaves(int32_t sessionID);
  // The view the session has of the tree now; whether view is still it.
  View CurrentView(int32_t sessionID);
  bool StillSees(const View& view, int32_t sessionID);

  std::vector<uint8_t> key_;
  // The leaf read last (GetValueAtPath, OpenLeafOfPath, FindKeepingLeaf).
  TZDBPageHint leafHint_;
  // The root as an insert or a delete opened it last.
  TZDBPageHint rootHint_;
  // The leaf the last insert put its entry in. An entry that lies strictly
  // between that leaf's first and last entries belongs there, wherever the
  // descent from the root would go, and goes there while the leaf has room.
  // Forgotten at every delete and every change of the whole tree, which may
  // free the leaf (a freed page keeps its hint until the commit).
  TZDBPageHint insertHint_;
  // The leaves searches from the root found their entries in last, in one
  // view of the tree: the path to each, a hint to its page, and its first
  // and last keys as they were. While the view holds the tree is as it was
  // (no change through this index or the table, no commit or rollback), so
  // that a search whose key lies strictly between a kept leaf's first and
  // last keys, and whose answer is the first entry in key order at or after
  // the key (or the last at or before it), finds in that leaf alone what a
  // descent from the root would find. Only for keys without cut columns,
  // whose kept bytes compare as their values do. Eight leaves for keys of
  // one Int32 column (their bounds compare inline), two for others; a new
  // leaf takes the place of the one kept longest.
  struct KeptLeaf {
    TZDBKeyPath Path;
    TZDBPageHint Hint;
    int32_t EntryCount = 0;
  };
  struct KeptLeaves : View {
    std::vector<KeptLeaf> Leaves;
    // The first and the last key of each leaf, KeyRef.KeySize bytes each.
    std::vector<uint8_t> Bounds;
    size_t Next = 0;
    // The leaf a search used last, looked at first.
    size_t Last = 0;
  };
  KeptLeaves kept_;
  // A record buffer of the table, for the records the key ref reads.
  std::vector<uint8_t> recordScratch_;
  std::vector<uint8_t> fullKey1_;
  std::vector<uint8_t> fullKey2_;
  uint64_t generation_ = 0;
  LeafCounts counts_;
  // A scan state given back, lent again by the next CreateScanState.
  std::unique_ptr<TZDBIndexScanState> spareScanState_;
  // The path GetRecord remembered last, and the view it was taken in.
  TZDBKeyPath handedOut_;
  View handedOutView_;
  // GetRecord's path.
  TZDBKeyPath stepPath_;
  // The record ids of the entries after the handed-out one in its leaf, in
  // the direction it was read: while the view holds, steps that way take
  // them in turn without opening the leaf again.
  static constexpr int32_t kAheadSize = 16;
  struct Ahead {
    TZDBRecordID IDs[kAheadSize];
    int32_t Count = 0;
    int32_t Taken = 0;
    bool Forward = true;
  };
  Ahead ahead_;
  Ahead refill_;  // ReadAtPath's next ahead_ while the record is read
};

}  // namespace zdb
