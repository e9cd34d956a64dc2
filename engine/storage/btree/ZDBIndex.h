// The index over the records of one table, as the rest of the engine uses
// it: kept in step with every insert, update and delete, stepped in key
// order, positioned on a key or next to one, scanned between two key
// conditions, counted by record number, asked whether a unique key is free.
// TZDBBTreeRecordIndex (ZDBBTreeRecordIndex.h) is its implementation.
//
// An index knows neither the table data, the cursor nor the index manager
// classes. What it needs of them comes through narrow seams:
//   - TZDBIndexOwner: the table as the index manager shows it to its indexes
//     (field definitions, the page manager of the tree, the record manager's
//     read and change counter);
//   - TZDBCursorRecord: what an operation on a cursor's current record takes
//     from the cursor (session, record buffers, record id);
//   - TZDBIndexPathSet: the record bitmap kept by index position.
//
// Record numbers and positions are 64-bit. Every failure raises
// EZDBException with the operation's native code.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/ZDBKeyPath.h"
#include "engine/foundation/ZDBScanCondition.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/record/ZDBRecordRequest.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

// What an index needs of its table; the index manager that owns the index
// provides it.
class TZDBIndexOwner {
 public:
  TZDBIndexOwner() = default;
  TZDBIndexOwner(const TZDBIndexOwner&) = delete;
  TZDBIndexOwner& operator=(const TZDBIndexOwner&) = delete;
  virtual ~TZDBIndexOwner() = default;

  // The table's field definitions; nullptr when the table has no field
  // manager.
  virtual const TZDBFieldDefs* GetFieldDefs() = 0;
  // Where the tree of an index lives: the private page manager for a
  // temporary index, the table's for any other.
  virtual TZDBPageManager* GetIndexPageManager(const TZDBIndexDef& indexDef) = 0;
  // Bytes of a record buffer of the table.
  virtual int32_t GetRecordBufferSize() = 0;
  // The record manager's read, in storage order: request.IndexID is not
  // looked at.
  virtual void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) = 0;
  // The record manager's change counter, which every insert, update and
  // delete moves on.
  virtual int32_t GetChangeCounter() = 0;
  // The record manager's read-ahead hint.
  virtual void PrefetchRecord(const TZDBRecordID& /*recordID*/) {}
};

// The cursor whose current record an index operation works on.
struct TZDBCursorRecord {
  int32_t SessionID = kEngineSessionID;
  // The record as it is now (after the edit).
  const uint8_t* RecordBuffer = nullptr;
  // The record as it was when the edit began (UpdateKey only).
  const uint8_t* OldRecordBuffer = nullptr;
  TZDBRecordID RecordID;
};

// How CreateIndex makes a tree: empty (for a table made just now), or over
// the table's records.
enum class TZDBIndexBuild : uint8_t { Empty, FromRecords };

// One range scan of an index (ScanNext): from Start to End, or to the end of
// Start's own range without End, or over the whole index without Start.
struct TZDBIndexScan {
  const TZDBScanSearchCondition* Start = nullptr;
  const TZDBScanSearchCondition* End = nullptr;
  bool Forward = true;
  // A scan that begins with a Next step resumes after the record whose id
  // ScanNext is given and whose values are here.
  const uint8_t* ResumeRecord = nullptr;
};

// A ScanNext call: the first of a new scan, or the next one (which resumes
// after a record when the scan has not started yet).
enum class TZDBScanStep : uint8_t { First, Next };

// A set of index positions: the record bitmap kept by index position.
class TZDBIndexPathSet {
 public:
  virtual ~TZDBIndexPathSet() = default;
  virtual bool IsPathIncluded(int32_t indexID, const TZDBKeyPath& path) = 0;
  virtual void ExcludePath(int32_t indexID, const TZDBKeyPath& path) = 0;
};

// Where a range scan ends: at the end of the index, after EndPath, or
// before the first entry whose key differs from the start condition's (an
// equality, whose last entry need not be searched for).
enum class TZDBScanEnd : uint8_t { None, AtPath, AtKeyChange };

// Where a range scan stands between two calls of ScanNext.
struct TZDBIndexScanState {
  // Back to a scan not yet started, keeping no position.
  void Reset() {
    Direction = 0;
    Started = 0;
    End = TZDBScanEnd::None;
    EndPath.Clear();
    Path.Clear();
  }

  // 1 when the running scan goes forward.
  uint8_t Direction = 0;
  // 0 until the first record was delivered.
  uint8_t Started = 0;
  TZDBScanEnd End = TZDBScanEnd::None;
  // With End AtPath, the last entry the scan may deliver.
  TZDBKeyPath EndPath;
  TZDBKeyPath Path;
};

class TZDBIndex;

// Gives a scan state back to the index that lent it.
struct TZDBScanStateReturn {
  TZDBIndex* Index = nullptr;
  void operator()(TZDBIndexScanState* state) const noexcept;
};
// A scan state lent by an index, which takes it back by itself when it goes:
// the index must outlive it.
using TZDBScanStatePtr = std::unique_ptr<TZDBIndexScanState, TZDBScanStateReturn>;

class TZDBIndex {
 public:
  explicit TZDBIndex(TZDBIndexOwner* indexManager) : IndexManager(indexManager) {}
  TZDBIndex(const TZDBIndex&) = delete;
  TZDBIndex& operator=(const TZDBIndex&) = delete;
  virtual ~TZDBIndex() = default;

  // Makes the tree in the session: a new root whose page number goes into
  // indexDef and the own copy as RootPageNo; built FromRecords, every record
  // of the table is read and its key inserted.
  virtual void CreateIndex(int32_t sessionID, TZDBIndexDef& indexDef, TZDBIndexBuild build);
  // Frees every page of the tree (20119 when there is none).
  virtual void DropIndex(int32_t sessionID) = 0;
  // Frees every page but the root, which becomes an empty leaf (20120).
  virtual void ClearIndex(int32_t sessionID) = 0;
  // Opens the existing tree of indexDef.
  virtual void OpenIndex(const TZDBIndexDef& indexDef);
  // Drops the tree and makes it again from the table's records.
  virtual void RebuildIndex(int32_t sessionID) = 0;

  // Steps from request's record (or from Bof / Eof) to the next or prior
  // one in key order and reads it; the result and the new position are in
  // request. cache remembers the path of the record read, good while the
  // table's change counter is sessionValue.
  virtual void GetRecord(int32_t sessionID, TZDBRecordRequest& request, int32_t sessionValue,
                         TZDBIndexPositionCache& cache) = 0;
  // The same for a record that is no longer in the index: positions by the
  // key values in request.Buffer.
  virtual void GetRecordNearKey(int32_t sessionID, TZDBRecordRequest& request, int32_t sessionValue,
                                TZDBIndexPositionCache& cache) = 0;
  // The path of the first entry beyond the place of the entry made of
  // buffer's key values and recordID, upwards when forward, whether that
  // entry is in the index or not; False when no entry lies beyond it.
  virtual bool FindPathBeyond(int32_t sessionID, const uint8_t* buffer,
                              const TZDBRecordID& recordID, bool forward, TZDBKeyPath& path) = 0;
  // True when cache names the entry this index handed out last, for
  // recordID, and nothing the session sees has changed since: a step from
  // it needs neither the record's key values nor a search. The base knows
  // no such entry.
  virtual bool StandsAtHandedOut(int32_t /*sessionID*/, const TZDBRecordID& /*recordID*/,
                                 int32_t /*sessionValue*/,
                                 const TZDBIndexPositionCache& /*cache*/) {
    return false;
  }

  virtual std::unique_ptr<TZDBKeyPath> CreateKeyPath() = 0;
  virtual void FreeKeyPath(std::unique_ptr<TZDBKeyPath>& path) = 0;
  // The path of the record's entry; buffer holds the record's values.
  virtual bool FindRecordPath(int32_t sessionID, const TZDBRecordID& recordID, TZDBKeyPath& path,
                              const uint8_t* buffer) = 0;
  // -1, 0, 1 in index order; 10384 / 10385 for a missing path.
  virtual int32_t ComparePaths(const TZDBKeyPath* path1, const TZDBKeyPath* path2) = 0;
  // The record's 1-based number in key order; -1 when it is not in the
  // index.
  virtual int64_t GetRecNo(int32_t sessionID, const TZDBRecordID& recordID,
                           const uint8_t* buffer) = 0;
  // The record with the 1-based number recNo (20074 on an empty index,
  // 20075 past the last entry).
  virtual void GetRecordIDAtRecNo(int32_t sessionID, TZDBRecordID& recordID, int64_t recNo) = 0;
  // Keeps in bitmap only the first of the included entries that are equal
  // over their first keyFieldCount columns.
  virtual void ApplyDistinct(int32_t sessionID, TZDBIndexPathSet* bitmap,
                             int32_t keyFieldCount) = 0;

  // A scan state not started yet, back to this index's pool when it goes.
  TZDBScanStatePtr CreateScanState();
  // The next record id of the range scan into recordID; False when the
  // range is exhausted. A First step starts a new scan; a Next step on a
  // scan not yet started resumes after the record in recordID (values in
  // scan.ResumeRecord).
  virtual bool ScanNext(int32_t sessionID, const TZDBIndexScan& scan, TZDBScanStep step,
                        TZDBRecordID& recordID, TZDBIndexScanState* state) = 0;

  // Sign of the key of record buffer1 against that of buffer2 over the
  // first keyFieldCount columns.
  virtual int32_t CompareKeys(const uint8_t* buffer1, const uint8_t* buffer2,
                              int32_t keyFieldCount) = 0;
  // -1 for a lower bound (greater, greater or equal), 1 for an upper bound
  // (less, less or equal), 0 otherwise.
  virtual int32_t ConditionDirection(const TZDBScanSearchCondition& condition) = 0;
  // About how many of recordCount records lie between the two conditions.
  virtual int64_t EstimateRangeCount(int32_t sessionID, const TZDBScanSearchCondition* condition1,
                                     const TZDBScanSearchCondition* condition2,
                                     int64_t recordCount) = 0;
  // True unless the index is unique (or primary) and holds the key of
  // buffer already; NULL equals NULL here.
  virtual bool IsKeyFree(int32_t sessionID, const uint8_t* buffer) = 0;
  virtual bool IsKeyFreeForUpdate(int32_t sessionID, const uint8_t* oldBuffer,
                                  const uint8_t* newBuffer) = 0;

  // Keep the tree in step with the cursor's record: insert its key, delete
  // it (20027 when missing), or follow a change of its key (before the
  // record is written the old entry goes, after it the new one comes);
  // UpdateKey answers whether the key changed (the entry moved), False
  // when the tree was left as it was.
  virtual void InsertKey(const TZDBCursorRecord& cursor) = 0;
  virtual void DeleteKey(const TZDBCursorRecord& cursor) = 0;
  virtual bool UpdateKey(const TZDBCursorRecord& cursor, bool beforeUpdate) = 0;

  // Entries a page can hold at most; the base of the position numbers of
  // TZDBKeyPath::ToPosition.
  virtual int32_t GetNodeCapacity() = 0;
  // The record at a path made from a position number; 20068 when the path
  // no longer fits the tree.
  virtual void GetRecordIDByPath(int32_t sessionID, const TZDBKeyPath& path,
                                 TZDBRecordID& recordID) = 0;

  // The index's own copy of its definition.
  TZDBIndexDef IndexDef;
  TZDBIndexOwner* IndexManager;

 protected:
  // The pool of scan states behind CreateScanState: a state to lend (a new
  // one when the pool has none), and one given back. The base keeps none.
  virtual std::unique_ptr<TZDBIndexScanState> TakeScanState();
  virtual void KeepScanState(std::unique_ptr<TZDBIndexScanState> state) noexcept;

 private:
  friend struct TZDBScanStateReturn;
};

}  // namespace zdb
