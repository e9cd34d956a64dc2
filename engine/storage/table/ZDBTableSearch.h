// One search of a table for a cursor: the conditions it must meet, the plan
// that picks at most two key conditions to bound an index scan, and the
// scan that delivers the first record found or fills the cursor's record
// bitmap.
//
// Conditions, in the order they are listed: a FindKey key, an extra
// condition (Locate), the cursor's filter and SQL condition, its range
// bounds, and (when a walk resumes at the current record of a cursor with
// sort fields) the records after the current one's sort key. The
// predicates (ZDBRecordPredicate.h) add key conditions derived from their
// parts, and extend the key conditions over further index columns; key
// conditions on one index are then merged (ZDBConditionMerge.h), which may
// prove the search empty.
//
// The plan: a unique one-column equality, or the only key condition when it
// is on the cursor's order index, is taken at once; otherwise each index's
// condition (or pair of conditions) is costed in pages read against the
// table's record count and against a scan without an index.
//
// The scans, by where the chosen condition lies:
//   - none: the records in the cursor's order (order index, else storage);
//   - on the order index: that index's keys inside the conditions, in order;
//   - on another index, no order index: its keys inside the conditions, the
//     record nearest the start in storage order kept;
//   - on another index than the order index: the same, nearest in the order
//     index kept.
// Each candidate is tested against every condition that the plan did not
// take, and against the parts of each predicate that the chosen key ranges
// do not answer; the record is read only when some condition needs its
// values.
//
// A search object lives for one call, under the table's lock; or, when
// it fills a cursor's bitmap from its filter and condition alone, the
// cursor keeps it (KeptForBitmap) for the next filling: one whose
// predicates give key conditions of the same shape again (other key
// values, as an outer reference's value changes from row to row) takes
// their keys and keeps its choice and its tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/ZDBScanCondition.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

class TZDBIndex;
class TZDBIndexDef;
class TZDBIndexDefs;
class TZDBKeyPath;
class TZDBKeyRewriter;
class TZDBRecordBitmap;
class TZDBRecordPredicate;
class TZDBTableData;

// For each predicate condition of conditions, in order, appends the key
// conditions its parts give (AddKeyConditions); then extends every key
// condition on an index of two or more columns over its further columns,
// asking the predicates in turn until none adds a column.
void DeriveKeyConditions(TZDBScanSearchConditionArray& conditions, const TZDBIndexDefs& indexDefs,
                         int32_t sessionID);
// The same for the given predicates, into derived.
void DeriveKeyConditions(std::span<const TZDBRecordPredicate* const> predicates,
                         TZDBScanSearchConditionArray& derived, const TZDBIndexDefs& indexDefs,
                         int32_t sessionID);
// The bounds of the cursor's range as key conditions on its index, the
// lower one first, each borrowing the cursor's range key; answers how many
// there are (0 to 2).
int32_t CursorRangeBounds(const TZDBCursor& cursor, TZDBScanSearchCondition (&bounds)[2]);
// Deletes every derived key condition other than first and second (-1 for
// none), which move with the deletions.
void RemoveUnusedKeyConditions(TZDBScanSearchConditionArray& conditions, int32_t& first,
                               int32_t& second);

class TZDBTableSearch {
 public:
  // fromStart: the walk begins at the first record in walk order;
  // otherwise it resumes after the cursor's current record.
  TZDBTableSearch(TZDBTableData& table, TZDBCursor& cursor, bool forward, bool fromStart);
  TZDBTableSearch(const TZDBTableSearch&) = delete;
  TZDBTableSearch& operator=(const TZDBTableSearch&) = delete;
  ~TZDBTableSearch();

  // Lists the conditions; a key condition without an index raises 20258.
  void BuildScanConditions(const TZDBRecordPredicate* extraCondition,
                           const TZDBScanSearchCondition* keyCondition);
  // Derives key conditions from the predicates, merges, chooses and drops
  // the unused derived ones. False when the conditions contradict each
  // other.
  bool Plan();
  // Merges the key conditions index by index (the predicate conditions
  // follow them); False, with the list left as it was, on a contradiction.
  bool MergeConditions();
  // First and Second from the list.
  void ChooseConditions();
  // Runs the plan: with buildOnly every passing record goes into bitmap and
  // the answer is False; otherwise the first passing record in walk order
  // is recordID.
  bool Run(bool buildOnly, TZDBRecordBitmap* bitmap, TZDBRecordID& recordID);

  // A walk that resumes after the cursor's record takes its values from
  // here instead of reading it (size bytes of a record).
  void SetStartRecord(const uint8_t* record, size_t size);
  // After a Run that found a record: the record as the walk read it to
  // test it, or nullptr when it did not read it.
  const uint8_t* FoundRecord() const { return foundRead_ ? scratch_.data() : nullptr; }

  // After Plan: the walk visits the records in the cursor's order, so that
  // the first one found is the next in that order without a walk over the
  // whole of a key range.
  bool WalksInOrder() const;

  // For a search that fills the cursor's bitmap (from the start, forward,
  // without a key or extra condition): the conditions planned anew when the
  // key conditions cannot be taken over, then kept by the cursor when the
  // plan can serve again (Replan). False when they contradict each other.
  static bool PlanForBitmap(TZDBTableData& table, TZDBCursor& cursor,
                            std::unique_ptr<TZDBTableSearch>& kept, TZDBTableSearch*& search);

  // Whether a record passes every condition but the chosen ones (and the
  // cursor's record filter callback). The record is in buffer.
  // lendable: buffer itself, when nothing reads it after the test; the
  // record-filter callback then gets it instead of a copy.
  bool RecordPassesConditions(const uint8_t* buffer, const TZDBRecordID& recordID,
                              uint8_t* lendable = nullptr);

  TZDBScanSearchConditionArray List;
  int32_t First = -1;
  int32_t Second = -1;

 private:
  enum class TWalk : uint8_t { InOrder, NearestInStorage, NearestInOrderIndex };

  int64_t RecordCount() const;
  TZDBIndex* IndexOf(int32_t indexID, int32_t code);
  bool IsSelectiveOneColumnIndex(int32_t indexID);
  double EstimateIndexCost(int32_t first, int32_t second);
  double EstimateScanCost();
  // What RecordPassesConditions tests of one condition: a key condition,
  // or a predicate (whole, or the parts named).
  struct TTest {
    int32_t Condition = 0;
    bool Whole = true;
    std::vector<int32_t> Parts;
  };
  // The tests when the conditions at first and second (-1: none) bound the
  // scan: every other key condition not derived, and of each predicate the
  // parts their key ranges do not answer.
  std::vector<TTest> TestsBeside(int32_t first, int32_t second) const;
  // Some condition other than first and second must be tested on the
  // record (or a callback decides).
  bool NeedsRecordRead(int32_t first, int32_t second) const;
  // The conditions RecordPassesConditions tests, found once.
  void PrepareTests();
  // The cursor's filter and condition, in the order they are listed.
  std::vector<const TZDBRecordPredicate*> CursorPredicates() const;
  // A kept search serves the cursor as it is now: the same predicates and
  // order, no range or sort fields, the table's size in the same power of
  // two; the key conditions derived again of the same shape as the kept
  // derivation's, whose keys the chosen ones take. False: plan anew.
  bool Replan();
  // Remembers what Replan compares (the derivation, List from listed on,
  // before merging) when the plan can be taken over: at most one derived key condition per
  // index (merging then only reorders) and nothing but predicates listed.
  void KeepDerivation(int32_t listed);
  // Replan's first way: the chosen key conditions' predicates write their
  // keys again from the values their parts give now (through the
  // condition's kept rewriter where it can); False when one cannot or its
  // range would answer other parts (its key is then left to the
  // derivation).
  bool RewriteChosenKeys();
  // The predicate's full rewrite of one chosen condition's keys.
  bool RewriteKeys(TZDBScanSearchCondition& condition, const TZDBIndexDef& indexDef);

  // The walk the plan asks for: storage order (no index), or which walk
  // of which index.
  struct TChosenWalk {
    int32_t IndexID = -1;
    TWalk Walk = TWalk::InOrder;
  };
  TChosenWalk ChosenWalk() const;
  bool Dispatch(bool buildOnly, TZDBRecordBitmap* bitmap, TZDBRecordID& recordID);
  bool WalkStorage(bool buildOnly, TZDBRecordBitmap* bitmap, TZDBRecordID& recordID);
  bool WalkIndex(TZDBIndex* index, TWalk walk, bool buildOnly, TZDBRecordBitmap* bitmap,
                 TZDBRecordID& recordID);
  // Reads the record into scratch_; False when it is gone.
  bool ReadRecord(const TZDBRecordID& recordID, uint8_t* buffer);
  // The current record of the cursor, read into start_; False when it is
  // gone (or when the walk starts at an end).
  bool LoadStartRecord();

  TZDBTableData& table_;
  TZDBCursor& cursor_;
  int32_t sessionID_;
  // Reads the BLOB values of the records the predicates test.
  TZDBTableBlobReader blobs_;
  int32_t orderIndexID_;
  bool forward_;
  bool fromStart_;
  TZDBRecordID startRecordID_;
  // The scratch record, a copy for the callback, the start record.
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> callbackCopy_;
  std::vector<uint8_t> start_;
  // What RecordPassesConditions tests.
  std::vector<TTest> tests_;
  bool readNeeded_ = false;
  // The callback's copy of each record is released through the table.
  bool releaseCopies_ = false;
  // A record buffer made for the ordering position condition.
  std::vector<uint8_t> positionKey_;
  bool testsPrepared_ = false;
  // The record found is in scratch_, as read.
  bool foundRead_ = false;

  // What a kept search compares (KeepDerivation, Replan).
  struct TDerived {
    int32_t IndexID = -1;
    TZDBScanKind Kind = skNone;
    int32_t KeyFieldCount = 0;
    int32_t KeySize = 0;
    bool Partial = false;
    std::vector<TZDBPredicatePart> Answers;
    std::vector<TZDBPredicatePart> PairAnswers;
  };
  bool keepable_ = false;
  std::vector<TDerived> derived_;
  std::vector<const TZDBRecordPredicate*> predicates_;
  int32_t sizeClass_ = -1;
  bool hadRecordFilter_ = false;
  // The derivation's positions of List[First] and List[Second] (-1: none).
  int32_t firstDerived_ = -1;
  int32_t secondDerived_ = -1;
  TZDBScanSearchConditionArray fresh_;
  std::vector<TZDBPredicatePart> answersBefore_;
  // The rewriters of List[First]'s and List[Second]'s keys, asked for once
  // after the first full rewrite against the index definition found then.
  // The chosen conditions' Answers do not change while the search is kept
  // (a rewrite that would change them fails), and the predicates live as
  // long as it does (the cursor forgets it when they change).
  struct TKeptRewriter {
    std::unique_ptr<TZDBKeyRewriter> Rewriter;
    const TZDBIndexDef* IndexDef = nullptr;
    bool Asked = false;
  };
  TKeptRewriter rewriters_[2];
};

}  // namespace zdb
