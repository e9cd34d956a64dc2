/*
 * Finds the records of a table that satisfy a cursor's filters, range and key conditions, and
 * yields either the next or prior match or a bitmap of the matches. BuildScanConditions gathers
 * the conditions in List. Plan then derives key conditions from the predicates, merges them and
 * sets First and Second, the positions in List that bound an index scan, with -1 for none. Run
 * follows: it works out which tests the scan leaves open and walks storage or an index, testing
 * each record. PlanForBitmap repeats a kept search through Replan, which puts new key values into
 * the old plan.
 */
#include "engine/storage/table/ZDBTableSearch.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBKeyPath.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBConditionMerge.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBRecordPredicate.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

namespace {

// Conditions of kind skNone cannot bound an index scan; they take part only through the predicate
// they carry.
bool IsKeyCondition(const TZDBScanSearchCondition& condition) {
  return condition.Kind != skNone;
}

}  // namespace

// Collects the predicates before deriving anything, because the overload it calls appends to the
// same array that is being read here.
void DeriveKeyConditions(TZDBScanSearchConditionArray& conditions, const TZDBIndexDefs& indexDefs,
                         int32_t sessionID) {
  std::vector<const TZDBRecordPredicate*> predicates;
  for (int32_t i = 0; i < conditions.Count(); ++i) {
    if (const TZDBRecordPredicate* p = conditions[i]->Predicate) predicates.push_back(p);
  }
  DeriveKeyConditions(predicates, conditions, indexDefs, sessionID);
}

// Works in two rounds: each predicate first adds the key conditions it can supply, then keys on
// indexes of several columns are lengthened with what the other predicates know.
void DeriveKeyConditions(std::span<const TZDBRecordPredicate* const> predicates,
                         TZDBScanSearchConditionArray& conditions, const TZDBIndexDefs& indexDefs,
                         int32_t sessionID) {
  for (const TZDBRecordPredicate* p : predicates)
    p->AddKeyConditions(indexDefs, sessionID, conditions);
  for (int32_t i = 0; i < conditions.Count(); ++i) {
    TZDBScanSearchCondition& condition = *conditions[i];
    // Entries that carry a predicate are the listed ones, not keys to lengthen.
    if (condition.Predicate) continue;
    const auto* def = static_cast<const TZDBIndexDef*>(indexDefs.FindByObjectID(condition.IndexID));
    if (!def || def->GetColumnCount() < 2) continue;
    // Repeats until no predicate adds anything, because the predicates come in no useful order.
    // With a key on the first column of a three-column index, a predicate on the third can only
    // help after one on the second has done so, which may be a round later.
    for (bool extended = true; extended;) {
      extended = false;
      for (const TZDBRecordPredicate* p : predicates)
        if (p->ExtendKeyCondition(condition, *def)) extended = true;
    }
  }
}

// Fills bounds from the front, lower bound first, and returns how many are in use. With only a
// high key set, bounds[0] is the upper bound and the result is 1; entries past the count stay as
// the caller made them.
int32_t CursorRangeBounds(const TZDBCursor& cursor, TZDBScanSearchCondition (&bounds)[2]) {
  if (!cursor.HasRange()) return 0;
  int32_t count = 0;
  const TZDBCursorRange& range = cursor.Range();
  for (const bool low : {true, false}) {
    uint8_t* key = low ? range.LowKey : range.HighKey;
    if (!key) continue;
    TZDBScanSearchCondition& bound = bounds[count++];
    bound.KeySize = cursor.Layout().KeyBufferSize;
    bound.IndexID = cursor.IndexID();
    // The bound takes the range's own key pointer, so the range must keep that buffer while the
    // bound is in use.
    bound.Key = key;
    bound.Kind = low ? (range.LowExclusive ? skGreater : skGreaterOrEqual)
                     : (range.HighExclusive ? skLess : skLessOrEqual);
    bound.KeyFieldCount = low ? range.LowFieldCount : range.HighFieldCount;
  }
  return count;
}

// Drops derived key conditions that no scan uses. Nothing is lost, as the predicate they came from
// is still in the list and gets tested. Conditions that were not derived stay, since nothing else
// stands for them.
void RemoveUnusedKeyConditions(TZDBScanSearchConditionArray& conditions, int32_t& first,
                               int32_t& second) {
  for (int32_t i = 0; i < conditions.Count(); ++i) {
    if (!conditions[i]->Derived || i == first || i == second) continue;
    conditions.Delete(i);
    // Positions behind the deleted one move down: with first = 4 and second = 5, deleting position
    // 1 gives 3 and 4. A position of -1 is never above i and so stays -1.
    if (first > i) --first;
    if (second > i) --second;
    i = -1;  // start again from the first position
  }
}

// The cursor's position is taken once, here. A cursor at either end has no current record to go on
// from, so the walk then starts from the end that its direction implies.
TZDBTableSearch::TZDBTableSearch(TZDBTableData& table, TZDBCursor& cursor, bool forward,
                                 bool fromStart)
    : table_(table),
      cursor_(cursor),
      sessionID_(cursor.SessionID()),
      blobs_(table, sessionID_),
      orderIndexID_(cursor.indexID_),
      forward_(forward),
      fromStart_(fromStart || cursor.bof_ || cursor.eof_),
      startRecordID_(cursor.currentRecordID_) {
  // Room for a whole record buffer of the cursor, record id included.
  const size_t size = static_cast<size_t>(
      std::max({cursor.layout_.RecordBufferSize, table.recordManager_->RecordBufferSize() + 7, 8}));
  scratch_.assign(size, 0);
}

TZDBTableSearch::~TZDBTableSearch() = default;

int64_t TZDBTableSearch::RecordCount() const {
  return table_.recordManager_->RecordCount();
}

// The caller supplies the error code, so planning and walking report a missing index manager under
// different codes.
TZDBIndex* TZDBTableSearch::IndexOf(int32_t indexID, int32_t code) {
  if (!table_.indexManager_) throw EZDBException(code, "Pointer is nil");
  return table_.indexManager_->GetIndex(indexID);
}

bool TZDBTableSearch::ReadRecord(const TZDBRecordID& recordID, uint8_t* buffer) {
  return table_.recordManager_->ReadRecordByID(sessionID_, recordID, buffer);
}

// Supplies the current record's contents, so that LoadStartRecord need not read them from storage.
// The copy is cut or zero-filled to the size of scratch_.
void TZDBTableSearch::SetStartRecord(const uint8_t* record, size_t size) {
  start_.assign(scratch_.size(), 0);
  std::memcpy(start_.data(), record, std::min(size, start_.size()));
}

// Makes start_ hold the record the walk resumes from. A non-empty start_ means it is loaded
// already, which is why a failed read clears it again: zeros would otherwise pass for a record at
// the next call. False means there is no record to resume from.
bool TZDBTableSearch::LoadStartRecord() {
  if (fromStart_) return false;
  if (!start_.empty()) return true;
  start_.assign(scratch_.size(), 0);
  if (ReadRecord(startRecordID_, start_.data())) return true;
  start_.clear();
  return false;
}

// ---------------------------------------------------------------------------
// Conditions

void TZDBTableSearch::BuildScanConditions(const TZDBRecordPredicate* extraCondition,
                                          const TZDBScanSearchCondition* keyCondition) {
  // A key search needs an index to compare by, so an IndexID of -1 is refused here, before any
  // planning.
  if (keyCondition) {
    if (keyCondition->IndexID == -1) {
      throw EZDBException(ecTableNoKeyIndex,
                          "No active index is set for Key search. Set Table.IndexName to the "
                          "index on search fields.");
    }
    List.Add(*keyCondition);
  }
  // The cursor's filter goes before its condition, the same order that CursorPredicates and Replan
  // use.
  for (const TZDBRecordPredicate* p :
       {extraCondition, static_cast<const TZDBRecordPredicate*>(cursor_.filter_.get()),
        static_cast<const TZDBRecordPredicate*>(cursor_.condition_.get())}) {
    if (p) List.AddPredicate(p);
  }
  TZDBScanSearchCondition bounds[2]{TZDBScanSearchCondition(true), TZDBScanSearchCondition(true)};
  const int32_t boundCount = CursorRangeBounds(cursor_, bounds);
  for (int32_t i = 0; i < boundCount; ++i) List.Add(bounds[i]);
  // A walk that resumes on a cursor with sort fields goes on to the next
  // distinct sort key. A walk from the start needs no such bound.
  if (cursor_.HasSortFields() && !fromStart_ && LoadStartRecord()) {
    // With one sort field and a current record whose value is 7, a forward walk gets the bound
    // "greater than 7", which skips the remaining records with 7. The key points into start_, so
    // start_ must stay unchanged while List is in use.
    TZDBScanSearchCondition position(true);
    position.Key = start_.data();
    position.KeySize = static_cast<int32_t>(scratch_.size());
    position.KeyFieldCount = cursor_.sortFieldCount_;
    position.Kind = forward_ ? skGreater : skLess;
    position.IndexID = cursor_.indexID_;
    List.Add(position);
  }
}

// Returns false when the conditions contradict each other, so that no record can match; List is
// then no longer usable. On success First and Second are positions in the final, shortened List.
bool TZDBTableSearch::Plan() {
  // Entries below this count were listed by the caller; those from it on come from the derivation.
  // KeepDerivation relies on that split and must run before the merge, which moves and reorders
  // the entries.
  const int32_t listed = List.Count();
  DeriveKeyConditions(List, table_.indexManager_->IndexDefs(), sessionID_);
  if (keepable_) KeepDerivation(listed);
  if (!MergeConditions()) return false;
  // The same conditions as last time: the same choice, without costing.
  TZDBSearchPlanMemo& memo = cursor_.PlanMemo();
  // The shape leaves out the key values, so a search that differs only in its values takes the
  // remembered choice. It is built from the merged list before unused conditions are removed,
  // because the remembered positions refer to that list.
  std::vector<TZDBSearchPlanMemo::Item> shape;
  shape.reserve(static_cast<size_t>(List.Count()));
  for (const auto& c : List.Items)
    shape.push_back({.IndexID = IsKeyCondition(*c) ? c->IndexID : -1,
                     .Kind = c->Kind,
                     .KeyFieldCount = c->KeyFieldCount,
                     .Derived = c->Derived,
                     .Predicate = c->Predicate});
  const int64_t records = RecordCount();
  // The size class is the number of bits in the record count: 1000 gives 10, and so does 1023,
  // while 1024 gives 11. The choice is therefore costed again once the count passes a power of
  // two, not after every insert.
  const int32_t sizeClass =
      records <= 0 ? 0 : 64 - std::countl_zero(static_cast<uint64_t>(records));
  if (memo.Valid && memo.Shape == shape && memo.Forward == forward_ &&
      memo.FromStart == fromStart_ && memo.OrderIndexID == orderIndexID_ &&
      memo.SizeClass == sizeClass) {
    First = memo.First;
    Second = memo.Second;
  } else {
    ChooseConditions();
    memo = {.Shape = std::move(shape),
            .Forward = forward_,
            .FromStart = fromStart_,
            .OrderIndexID = orderIndexID_,
            .SizeClass = sizeClass,
            .First = First,
            .Second = Second,
            .Valid = true};
  }
  // A kept plan's key conditions stand in the order of their derivation.
  firstDerived_ = First;
  // For a keepable plan the merge only moves the key conditions to the front. Predicates p, q and
  // keys a, b listed as p, q, a, b become a, b, p, q, so position 1 is b both here and in a fresh
  // derivation, which holds keys alone.
  secondDerived_ = Second;
  // Must come after both positions are saved, since it shifts First and Second.
  RemoveUnusedKeyConditions(List, First, Second);
  return true;
}

// Keeps filter before condition and leaves out absent ones; Replan compares the result position by
// position.
std::vector<const TZDBRecordPredicate*> TZDBTableSearch::CursorPredicates() const {
  std::vector<const TZDBRecordPredicate*> predicates;
  for (const TZDBRecordPredicate* p :
       {static_cast<const TZDBRecordPredicate*>(cursor_.filter_.get()),
        static_cast<const TZDBRecordPredicate*>(cursor_.condition_.get())}) {
    if (p) predicates.push_back(p);
  }
  return predicates;
}

// Records what the derivation produced, apart from the key values, so that Replan can tell whether
// new values still lead to the same plan. keepable_ is cleared first, so that each early return
// leaves the search marked as not repeatable.
void TZDBTableSearch::KeepDerivation(int32_t listed) {
  keepable_ = false;
  derived_.clear();
  for (int32_t i = 0; i < List.Count(); ++i) {
    const TZDBScanSearchCondition& c = *List[i];
    if (i < listed) {
      // A listed range bound or search key has a value of its own that deriving again would not
      // renew, so only plain predicates are accepted.
      if (IsKeyCondition(c) || !c.Predicate) return;
      continue;
    }
    // Replan swaps key buffers between conditions, which needs keys that the conditions do not
    // borrow from elsewhere.
    if (!IsKeyCondition(c) || !c.Derived || c.KeyBorrowed) return;
    // Two conditions on one index could be merged into one, and positions in List would no longer
    // match positions in the derivation.
    for (const TDerived& d : derived_)
      if (d.IndexID == c.IndexID) return;
    derived_.push_back({.IndexID = c.IndexID,
                        .Kind = c.Kind,
                        .KeyFieldCount = c.KeyFieldCount,
                        .KeySize = c.KeySize,
                        .Partial = c.Partial,
                        .Answers = c.Answers,
                        .PairAnswers = c.PairAnswers});
  }
  predicates_ = CursorPredicates();
  const int64_t records = RecordCount();
  sizeClass_ = records <= 0 ? 0 : 64 - std::countl_zero(static_cast<uint64_t>(records));
  // Only the presence of a callback is kept. It decides whether records must be read, while the
  // callback itself is fetched from the cursor at each call.
  hadRecordFilter_ = static_cast<bool>(cursor_.onRecordFilter_);
  keepable_ = true;
}

// Tries to run the same plan again with the predicates' present values. It returns false as soon
// as anything the plan rests on has changed, and the caller must then plan anew. The tests must
// have been prepared by an earlier Run, because they are reused as they are.
bool TZDBTableSearch::Replan() {
  if (!keepable_ || !testsPrepared_) return false;
  if (cursor_.HasRange() || cursor_.HasSortFields() || cursor_.indexID_ != orderIndexID_ ||
      cursor_.SessionID() != sessionID_ ||
      static_cast<bool>(cursor_.onRecordFilter_) != hadRecordFilter_) {
    return false;
  }
  const size_t size = static_cast<size_t>(std::max(
      {cursor_.layout_.RecordBufferSize, table_.recordManager_->RecordBufferSize() + 7, 8}));
  // Buffers were sized when the search was made, so a changed record layout rules out their reuse.
  if (size != scratch_.size()) return false;
  size_t at = 0;
  // Predicates are compared by address: they must be the same objects in the same order, though
  // the values inside them may have changed. The check after the loop catches a predicate that has
  // since gone.
  for (const TZDBRecordPredicate* p :
       {static_cast<const TZDBRecordPredicate*>(cursor_.filter_.get()),
        static_cast<const TZDBRecordPredicate*>(cursor_.condition_.get())}) {
    if (!p) continue;
    if (at == predicates_.size() || predicates_[at] != p) return false;
    ++at;
  }
  if (at != predicates_.size()) return false;
  const int64_t records = RecordCount();
  if (sizeClass_ != (records <= 0 ? 0 : 64 - std::countl_zero(static_cast<uint64_t>(records))))
    return false;
  // The cheap way first: write new values straight into the chosen keys. Only if that fails are
  // all key conditions derived again and compared with the recorded ones.
  if (RewriteChosenKeys()) return true;
  fresh_.Items.clear();
  DeriveKeyConditions(predicates_, fresh_, table_.indexManager_->IndexDefs(), sessionID_);
  if (fresh_.Count() != static_cast<int32_t>(derived_.size())) return false;
  const auto same = [](const std::vector<TZDBPredicatePart>& a,
                       const std::vector<TZDBPredicatePart>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TZDBPredicatePart& x, const TZDBPredicatePart& y) {
                        return x.Predicate == y.Predicate && x.Part == y.Part;
                      });
  };
  // Each derived condition is compared, not just the chosen ones, because the choice was made
  // among all of them. Key values are left out of the comparison, as they are what may differ.
  for (int32_t i = 0; i < fresh_.Count(); ++i) {
    const TZDBScanSearchCondition& c = *fresh_[i];
    const TDerived& d = derived_[static_cast<size_t>(i)];
    if (!IsKeyCondition(c) || c.KeyBorrowed || c.IndexID != d.IndexID || c.Kind != d.Kind ||
        c.KeyFieldCount != d.KeyFieldCount || c.KeySize != d.KeySize || c.Partial != d.Partial ||
        !same(c.Answers, d.Answers) || !same(c.PairAnswers, d.PairAnswers)) {
      return false;
    }
  }
  // The chosen conditions take the new keys (the old ones go with fresh_).
  if (First >= 0) std::swap(List[First]->Key, fresh_[firstDerived_]->Key);
  // Two sets of positions are needed: List lost its unused conditions after planning, while fresh_
  // still has each of them.
  if (Second >= 0) std::swap(List[Second]->Key, fresh_[secondDerived_]->Key);
  fresh_.Items.clear();
  return true;
}

// Renews the keys of First and Second in place. It may fail after the first key is already
// rewritten; that does no harm, because the derivation that follows in Replan replaces both keys
// or the plan is given up. With nothing chosen there is no key to renew and the result is true.
bool TZDBTableSearch::RewriteChosenKeys() {
  const TZDBIndexDefs& defs = table_.indexManager_->IndexDefs();
  for (const int32_t slot : {0, 1}) {
    const int32_t chosen = slot == 0 ? First : Second;
    if (chosen < 0) continue;
    TZDBScanSearchCondition& c = *List[chosen];
    const auto* def = static_cast<const TZDBIndexDef*>(defs.FindByObjectID(c.IndexID));
    if (!def) return false;
    TKeptRewriter& kept = rewriters_[slot];
    // A rewriter is made for one index definition, so it is dropped when the slot's index now has
    // another definition.
    if (kept.IndexDef != def) kept = {.Rewriter = nullptr, .IndexDef = def, .Asked = false};
    if (kept.Rewriter && kept.Rewriter->Rewrite(c)) continue;
    // When the kept rewriter is absent or declines, the general way is tried. Its success also
    // guarantees that KeyParts[0] has a predicate, which the request for a rewriter below depends
    // on.
    if (!RewriteKeys(c, *def)) return false;
    if (!kept.Asked) {
      kept.Rewriter = c.KeyParts[0].Predicate->KeyRewriter(c, *def, sessionID_);
      // Set even if no rewriter was returned, so that a predicate without one is not asked again
      // on each repeat.
      kept.Asked = true;
    }
  }
  return true;
}

// Lets the predicate behind the first key field write the whole key again. It needs one key part
// for each key field. A rewrite that answers other parts than before counts as a failure: a part
// that TestsBeside left out as answered by the key would otherwise not be checked at all.
bool TZDBTableSearch::RewriteKeys(TZDBScanSearchCondition& c, const TZDBIndexDef& def) {
  if (c.KeyParts.empty() || c.KeyParts.size() != static_cast<size_t>(c.KeyFieldCount) ||
      !c.KeyParts[0].Predicate)
    return false;
  // The tests beside the scan rest on what the key range answers: the new
  // values must answer the same.
  answersBefore_ = c.Answers;
  const int32_t fieldsBefore = c.KeyFieldCount;
  if (!c.KeyParts[0].Predicate->RewriteKeyCondition(c, def, sessionID_) ||
      !std::equal(c.Answers.begin(), c.Answers.end(), answersBefore_.begin(), answersBefore_.end(),
                  [](const TZDBPredicatePart& a, const TZDBPredicatePart& b) {
                    return a.Predicate == b.Predicate && a.Part == b.Part;
                  })) {
    // The keys are written again by the derivation (or the plan goes).
    c.Answers = answersBefore_;
    c.KeyFieldCount = fieldsBefore;
    return false;
  }
  return true;
}

// Gives a forward search from the start, taken from kept if that can be repeated and otherwise
// planned anew. kept owns it, and search is only a pointer to it, valid until kept is replaced.
// False means that no record can match; kept is then empty and search is left unchanged.
bool TZDBTableSearch::PlanForBitmap(TZDBTableData& table, TZDBCursor& cursor,
                                    std::unique_ptr<TZDBTableSearch>& kept,
                                    TZDBTableSearch*& search) {
  if (kept && &kept->table_ == &table && &kept->cursor_ == &cursor && kept->Replan()) {
    search = kept.get();
    return true;
  }
  kept.reset();
  auto fresh = std::make_unique<TZDBTableSearch>(table, cursor, true, true);
  fresh->BuildScanConditions(nullptr, nullptr);
  // Must be set before Plan, which records the derivation only when it is asked to. KeepDerivation
  // may clear it again.
  fresh->keepable_ = true;
  if (!fresh->Plan()) return false;
  kept = std::move(fresh);
  search = kept.get();
  return true;
}

// Folds key conditions on the same index into as few as possible and reorders List: key conditions
// grouped by index, then the plain predicates. ChooseConditions relies on this grouping, because
// it looks for the second bound of a range only in the next position.
bool TZDBTableSearch::MergeConditions() {
  std::vector<int32_t> indexIDs;
  for (const auto& c : List.Items) {
    if (IsKeyCondition(*c) &&
        std::find(indexIDs.begin(), indexIDs.end(), c->IndexID) == indexIDs.end()) {
      indexIDs.push_back(c->IndexID);
    }
  }
  // Each condition moves into the merged list (or into one there) once:
  // the list is given up on a contradiction.
  TZDBScanSearchConditionArray merged;
  for (const int32_t indexID : indexIDs) {
    TZDBIndex* index = IndexOf(indexID, ecTableSearchNoIndexManager);
    for (auto& c : List.Items) {
      // Entries already moved into merged are null here, hence the first test.
      if (!c || !IsKeyCondition(*c) || c->IndexID != indexID) continue;
      bool absorbed = false;
      // The loop goes on after a match, because one condition may tighten more than one of those
      // already merged.
      for (auto& m : merged.Items) {
        if (m->IndexID != indexID ||
            !CanMergeKeyConditions(m->Kind, m->KeyFieldCount, c->Kind, c->KeyFieldCount)) {
          continue;
        }
        // Only the fields both keys have are compared: a key on two columns and one on the first
        // column alone are compared by that first column.
        const int32_t sign =
            index->CompareKeys(m->Key, c->Key, std::min(m->KeyFieldCount, c->KeyFieldCount));
        const TZDBMergeOutcome outcome =
            MergeKeyConditionKinds(m->Kind, m->KeyFieldCount, c->Kind, c->KeyFieldCount, sign);
        if (outcome.Result == TZDBMergeOutcome::Keep) continue;
        if (outcome.Result == TZDBMergeOutcome::Contradiction) return false;
        // The merged condition is derived (and so may be dropped when no
        // scan uses it) only when both were: a range bound or key folded
        // into it must still be tested.
        const bool derived = m->Derived && c->Derived;
        // Assign overwrites the whole condition, so the derived flag is worked out before it and
        // set after it, and so is a change to skEqual.
        if (outcome.Result == TZDBMergeOutcome::TakeB) m->Assign(*c);
        m->Derived = derived;
        if (outcome.AsEqual) m->Kind = skEqual;
        absorbed = true;
      }
      if (!absorbed) merged.Items.push_back(std::move(c));
    }
  }
  // Duplicates: the later one goes.
  for (int32_t i = 0; i < merged.Count(); ++i) {
    for (int32_t j = i + 1; j < merged.Count(); ++j) {
      const TZDBScanSearchCondition& a = *merged[i];
      const TZDBScanSearchCondition& b = *merged[j];
      if (a.IndexID != b.IndexID || a.Kind != b.Kind || a.KeyFieldCount != b.KeyFieldCount) {
        continue;
      }
      if (IndexOf(a.IndexID, ecTableSearchNoIndexManager)
              ->CompareKeys(a.Key, b.Key, a.KeyFieldCount) != 0)
        continue;
      // If either of the two was not derived, the survivor must not count as derived, or it could
      // be dropped without being tested.
      if (a.Derived && !b.Derived) merged[i]->Derived = false;
      merged.Delete(j--);
    }
  }
  for (auto& c : List.Items) {
    if (c && !IsKeyCondition(*c)) merged.Items.push_back(std::move(c));
  }
  List.Items = std::move(merged.Items);
  return true;
}

// Tells whether an equality on this index can be expected to find very few records. A one-column
// index qualifies if it is unique or primary, or if its field is autoincrement, even when the
// index does not enforce uniqueness.
bool TZDBTableSearch::IsSelectiveOneColumnIndex(int32_t indexID) {
  const auto* def =
      static_cast<const TZDBIndexDef*>(table_.indexManager_->IndexDefs().FindByObjectID(indexID));
  if (!def || def->GetColumnCount() != 1) return false;
  if (def->Unique || def->Primary) return true;
  const TZDBFieldDef* field =
      table_.fieldManager_->FieldDefs().FindByName(def->GetColumn(0).FieldName);
  return field && IsAutoincSQLType(field->AdvancedType);
}

// Works out what must still be tested on each record when the given conditions bound the scan. If
// a predicate has parts 0 and 1 and the chosen key answers part 0, the result is one test with
// Whole false and Parts {1}. If both parts are answered, the predicate needs no test.
std::vector<TZDBTableSearch::TTest> TZDBTableSearch::TestsBeside(int32_t first,
                                                                 int32_t second) const {
  // The parts the chosen key ranges answer.
  std::vector<TZDBPredicatePart> answered;
  for (const int32_t chosen : {first, second}) {
    if (chosen < 0) continue;
    const auto& answers = List[chosen]->Answers;
    answered.insert(answered.end(), answers.begin(), answers.end());
  }
  // A part in PairAnswers is settled only when both ends of the range are scanned, so it must
  // appear in the lists of both conditions.
  if (first >= 0 && second >= 0) {
    // Both bounds of a range scanned: what they answer together.
    for (const TZDBPredicatePart& a : List[first]->PairAnswers) {
      const auto& other = List[second]->PairAnswers;
      if (std::any_of(other.begin(), other.end(), [&](const TZDBPredicatePart& b) {
            return b.Predicate == a.Predicate && b.Part == a.Part;
          }))
        answered.push_back(a);
    }
  }
  std::vector<TTest> tests;
  for (int32_t i = 0; i < List.Count(); ++i) {
    if (i == first || i == second) continue;
    const TZDBScanSearchCondition& c = *List[i];
    if (IsKeyCondition(c)) {
      // A derived one is a part of a predicate, tested with it.
      if (!c.Derived) tests.push_back({.Condition = i, .Whole = true, .Parts = {}});
      continue;
    }
    if (!c.Predicate) continue;
    const int32_t count = c.Predicate->PartCount();
    TTest test{.Condition = i, .Whole = true, .Parts = {}};
    for (int32_t part = 0; part < count; ++part) {
      const bool isAnswered = std::any_of(
          answered.begin(), answered.end(),
          [&](const TZDBPredicatePart& a) { return a.Predicate == c.Predicate && a.Part == part; });
      if (isAnswered) {
        test.Whole = false;
      } else {
        test.Parts.push_back(part);
      }
    }
    // Nothing left to test: an empty condition, or one answered whole.
    if (test.Parts.empty()) continue;
    // An untouched predicate is tested through Test, which needs no list of parts.
    if (test.Whole) test.Parts.clear();
    tests.push_back(std::move(test));
  }
  return tests;
}

bool TZDBTableSearch::NeedsRecordRead(int32_t first, int32_t second) const {
  return static_cast<bool>(cursor_.onRecordFilter_) || !TestsBeside(first, second).empty();
}

// Estimates the cost in pages. With 1000 matching entries, 100 entries to a page, 200-byte records
// and 4000 bytes of data per page, the leaf pages cost 10 and reading the records 50, together 60.
// If the result must follow another index, 10 more are added for that index.
double TZDBTableSearch::EstimateIndexCost(int32_t first, int32_t second) {
  const TZDBScanSearchCondition& a = *List[first];
  // Without a second condition the same one is passed for both ends of the range.
  const TZDBScanSearchCondition& b = second >= 0 ? *List[second] : a;
  TZDBIndex* index = IndexOf(a.IndexID, ecTableSearchNoIndexManager);
  const auto count =
      static_cast<double>(index->EstimateRangeCount(sessionID_, &a, &b, RecordCount()));
  // Index entries per page: the leaf pages the range covers.
  const double perPage = std::max(index->GetNodeCapacity(), 1);
  double cost = count / perPage;
  const bool otherOrder = orderIndexID_ != -1 && orderIndexID_ != a.IndexID;
  const bool readNeeded = NeedsRecordRead(first, second);
  const double pageData = std::max<int32_t>(table_.pageManager_->PageDataSize(), 1);
  if (readNeeded || otherOrder) {
    cost += table_.fieldManager_->FieldDefs().GetStoredRecordSize() / pageData * count;
  }
  if (otherOrder) cost += count / perPage;
  return cost;
}

// Estimates a walk without key conditions, over just the records still ahead. At position 900 of
// 1000 that is 100 forward and 899 backward; if the position is not known, the full count is used.
double TZDBTableSearch::EstimateScanCost() {
  int64_t records = RecordCount();
  if (!fromStart_) {
    const int64_t at = table_.recordManager_->GetApproxRecNo(sessionID_, startRecordID_);
    if (at > 0) records = forward_ ? records - at : at - 1;
  }
  const auto m = static_cast<double>(std::max<int64_t>(records, 0));
  // In index order neighbouring entries may lie on different pages, so each record counts as a
  // page. In storage order records share pages: 1000 records of 200 bytes on 4000-byte pages cost
  // 50.
  if (orderIndexID_ != -1) return m;
  const double pageData = std::max<int32_t>(table_.pageManager_->PageDataSize(), 1);
  return m * table_.fieldManager_->FieldDefs().GetStoredRecordSize() / pageData;
}

// Decides in steps: an equality on a selective index wins at once, then a sole key condition on
// the order index, and only then are costs compared. First and Second stay -1 if a walk without
// key conditions is no dearer to judge by than any range.
void TZDBTableSearch::ChooseConditions() {
  First = -1;
  Second = -1;
  int32_t keyCount = 0;
  int32_t onlyKey = -1;
  for (int32_t i = 0; i < List.Count(); ++i) {
    const TZDBScanSearchCondition& c = *List[i];
    if (!IsKeyCondition(c)) continue;
    ++keyCount;
    onlyKey = i;
    if (First == -1 && c.Kind == skEqual && IsSelectiveOneColumnIndex(c.IndexID)) First = i;
  }
  if (First != -1) return;
  if (keyCount == 1 && List[onlyKey]->IndexID == orderIndexID_) {
    First = onlyKey;
    return;
  }
  // The record count is the cost to beat, so a range estimated at that many pages or more is not
  // used.
  double best = static_cast<double>(RecordCount());
  for (int32_t i = 0; i < List.Count(); ++i) {
    if (!IsKeyCondition(*List[i])) continue;
    // The neighbour on the same index is taken as the other end of a range, and both are costed
    // together. Of three conditions on one index, the first two form a pair and the third is
    // costed alone.
    int32_t pair = -1;
    if (i + 1 < List.Count() && IsKeyCondition(*List[i + 1]) &&
        List[i + 1]->IndexID == List[i]->IndexID) {
      pair = i + 1;
    }
    const double cost = EstimateIndexCost(i, pair);
    if (cost < best) {
      First = i;
      Second = pair;
      best = cost;
    }
    if (pair != -1) i = pair;
  }
  // The range must also hold against a plain walk; if that is strictly cheaper, both positions are
  // cleared together.
  if (First != -1 && table_.pageManager_ && table_.pageManager_->PageDataSize() != 0 &&
      EstimateScanCost() < best) {
    First = -1;
    Second = -1;
  }
  if (First != -1 && Second != -1) {
    // The lower bound starts a forward scan, the upper bound a backward one.
    TZDBIndex* index = IndexOf(List[First]->IndexID, ecTableSearchNoIndexManager);
    const bool firstIsLower = index->ConditionDirection(*List[First]) < 0;
    const int32_t lower = firstIsLower ? First : Second;
    const int32_t upper = firstIsLower ? Second : First;
    First = forward_ ? lower : upper;
    Second = forward_ ? upper : lower;
  }
}

// ---------------------------------------------------------------------------
// The record test

void TZDBTableSearch::PrepareTests() {
  // The tests are worked out once per search. Replan keeps them, because it accepts only keys that
  // answer the same parts.
  if (testsPrepared_) return;
  testsPrepared_ = true;
  // The tests store positions in List, so this must run after Plan has removed the unused
  // conditions.
  tests_ = TestsBeside(First, Second);
  readNeeded_ = !tests_.empty() || static_cast<bool>(cursor_.onRecordFilter_);
  // Only a record with BLOB fields can leave cached values behind in the
  // callback's copy.
  releaseCopies_ = cursor_.onRecordFilter_ && table_.fieldManager_->HasBlobFields();
}

// Tests the open conditions first and asks the callback last, so the callback sees only records
// that passed everything else. lendable is a buffer the callback may change; with null it gets a
// copy, and buffer keeps its contents for the caller.
bool TZDBTableSearch::RecordPassesConditions(const uint8_t* buffer, const TZDBRecordID& recordID,
                                             uint8_t* lendable) {
  if (!tests_.empty()) {
    const TZDBRecordRow row{buffer, &blobs_};
    for (const TTest& test : tests_) {
      const TZDBScanSearchCondition& c = *List[test.Condition];
      if (IsKeyCondition(c)) {
        if (!table_.RecordMatchesKeyCondition(buffer, c)) return false;
      } else if (test.Whole ? !c.Predicate->Test(row) : !c.Predicate->TestParts(row, test.Parts)) {
        return false;
      }
    }
  }
  if (!cursor_.onRecordFilter_) return true;
  // The callback gets a record buffer of its own: the data, then the id.
  const size_t dataSize = static_cast<size_t>(table_.recordManager_->RecordBufferSize());
  uint8_t* own = lendable;
  if (own == nullptr) {
    callbackCopy_.resize(scratch_.size());
    std::memcpy(callbackCopy_.data(), buffer, dataSize);
    own = callbackCopy_.data();
  }
  // The record id goes where the cursor's layout puts it or, without such an offset, right behind
  // the data. It is written only if it fits in the buffer.
  const auto idAt = static_cast<size_t>(
      cursor_.layout_.RecordIDOffset > 0 ? cursor_.layout_.RecordIDOffset : int32_t(dataSize));
  if (idAt + TZDBRecordID::kSize <= scratch_.size()) recordID.Encode(own + idAt);
  bool keep = false;
  // The callback and the release run separately, so that cached values are released even if the
  // callback throws; the failure is passed on afterwards.
  TZDBFirstFailure failure;
  failure.Run([&] { keep = cursor_.onRecordFilter_(own); });
  if (releaseCopies_) failure.Run([&] { table_.ReleaseRecordBuffer(own); });
  failure.Rethrow();
  return keep;
}

// ---------------------------------------------------------------------------
// Scans

bool TZDBTableSearch::Run(bool buildOnly, TZDBRecordBitmap* bitmap, TZDBRecordID& recordID) {
  // First and Second are positions that must still fit List. A Second of -1 passes, as it means a
  // range with one end.
  if (First != -1 && (First >= List.Count() || Second >= List.Count())) {
    throw EZDBException::CreateFmt(ecTableSearchConditionNumber,
                                   "Invalid condition number = %d, count = %d",
                                   std::max(First, Second), List.Count());
  }
  PrepareTests();
  return Dispatch(buildOnly, bitmap, recordID);
}

// Picks the index to walk and how matches relate to the wanted order. Without a key condition the
// order index itself is walked, or storage if there is none. With a key on another index, matches
// arrive in that index's order, so the nearest one has to be searched for.
TZDBTableSearch::TChosenWalk TZDBTableSearch::ChosenWalk() const {
  if (First == -1) return {orderIndexID_, TWalk::InOrder};
  const int32_t indexID = List[First]->IndexID;
  if (indexID == orderIndexID_) return {indexID, TWalk::InOrder};
  if (orderIndexID_ == -1) {
    // Equal keys of a one-column index lie in record-id order, which is
    // storage order: the first match is the nearest one.
    const TZDBScanSearchCondition& c = *List[First];
    const auto* def =
        static_cast<const TZDBIndexDef*>(table_.indexManager_->IndexDefs().FindByObjectID(indexID));
    // A partial key, a range or an index of several columns does not give such a run, as record
    // ids then restart with each new key value.
    const bool equalRun =
        Second == -1 && c.Kind == skEqual && !c.Partial && def && def->GetColumnCount() == 1;
    return {indexID, equalRun ? TWalk::InOrder : TWalk::NearestInStorage};
  }
  return {indexID, TWalk::NearestInOrderIndex};
}

bool TZDBTableSearch::WalksInOrder() const {
  return ChosenWalk().Walk == TWalk::InOrder;
}

bool TZDBTableSearch::Dispatch(bool buildOnly, TZDBRecordBitmap* bitmap, TZDBRecordID& recordID) {
  const TChosenWalk chosen = ChosenWalk();
  if (chosen.IndexID == -1) return WalkStorage(buildOnly, bitmap, recordID);
  return WalkIndex(IndexOf(chosen.IndexID, ecTableNoIndexManager), chosen.Walk, buildOnly, bitmap,
                   recordID);
}

// Walks records in storage order. The callback returns true to go on and false to stop, so a
// search ends at its first match, while a bitmap build goes through to the end and returns false.
bool TZDBTableSearch::WalkStorage(bool buildOnly, TZDBRecordBitmap* bitmap,
                                  TZDBRecordID& recordID) {
  TZDBRecordRequest request;
  request.Mode = forward_ ? grmNext : grmPrior;
  request.Bof = fromStart_ && forward_;
  request.Eof = fromStart_ && !forward_;
  request.RecordID = startRecordID_;
  // Without a buffer no record contents are asked for; this is enough when nothing has to be
  // tested.
  request.Buffer = readNeeded_ ? scratch_.data() : nullptr;
  bool found = false;
  table_.recordManager_->ReadRecords(sessionID_, request, [&](const TZDBRecordRequest& at) {
    // Each record is read into scratch_ afresh: the callback may have it.
    if (readNeeded_ && !RecordPassesConditions(scratch_.data(), at.RecordID, scratch_.data())) {
      return true;
    }
    if (!buildOnly) {
      recordID = at.RecordID;
      found = true;
      // Tells that scratch_ holds the record just found.
      foundRead_ = readNeeded_;
      return false;
    }
    if (bitmap) bitmap->Include(at.RecordID);
    return true;
  });
  return found;
}

// Scans the chosen range and handles each match according to walk. InOrder can stop at its first
// match. The other two go through the whole range and keep the best candidate, since a nearer
// record may still come. For a bitmap the result is false and the matches are in the bitmap.
bool TZDBTableSearch::WalkIndex(TZDBIndex* index, TWalk walk, bool buildOnly,
                                TZDBRecordBitmap* bitmap, TZDBRecordID& recordID) {
  const TZDBScanSearchCondition* startCondition = First >= 0 ? List[First] : nullptr;
  const TZDBScanSearchCondition* endCondition = Second >= 0 ? List[Second] : nullptr;
  // Only a walk in the wanted order can resume at the current record. The nearest walks scan the
  // range from its beginning and drop what does not lie beyond that record.
  const bool resume = walk == TWalk::InOrder && !fromStart_;
  // A resumed walk needs the current record's key values.
  if (resume && !LoadStartRecord()) return false;
  TZDBIndex* orderIndex =
      walk == TWalk::NearestInOrderIndex ? IndexOf(orderIndexID_, ecTableNoIndexManager) : nullptr;
  const bool byPath = bitmap && bitmap->ByIndexPosition;
  // Records are read when a condition needs them, or to place them in the
  // order index.
  const bool read = readNeeded_ || (walk == TWalk::NearestInOrderIndex) ||
                    (buildOnly && byPath && walk != TWalk::InOrder);

  std::unique_ptr<TZDBKeyPath> startPath;
  if (walk == TWalk::NearestInOrderIndex && !fromStart_) {
    if (!LoadStartRecord()) return false;
    startPath = orderIndex->CreateKeyPath();
    if (!orderIndex->FindRecordPath(sessionID_, startRecordID_, *startPath, start_.data())) {
      throw EZDBException::CreateFmt(
          ecTableSearchRecordPosition, "Cannot find record position in index %d, RecordID = %d %d",
          orderIndexID_, startRecordID_.PageNo, static_cast<int32_t>(startRecordID_.Slot));
    }
  }
  std::unique_ptr<TZDBKeyPath> path = orderIndex ? orderIndex->CreateKeyPath() : nullptr;
  std::unique_ptr<TZDBKeyPath> bestPath = orderIndex ? orderIndex->CreateKeyPath() : nullptr;
  bool haveBest = false;
  TZDBRecordID best;

  const TZDBScanStatePtr state = index->CreateScanState();
  TZDBRecordID at = startRecordID_;
  const TZDBIndexScan scan{.Start = startCondition,
                           .End = endCondition,
                           .Forward = forward_,
                           .ResumeRecord = resume ? start_.data() : nullptr};
  // First enters the range at its start; Next goes on from the record in at, which is the current
  // record when resuming.
  TZDBScanStep step = resume ? TZDBScanStep::Next : TZDBScanStep::First;
  for (;;) {
    const bool found = index->ScanNext(sessionID_, scan, step, at, state.get());
    // Set before any of the continues below, so that a skipped record is not visited again.
    step = TZDBScanStep::Next;
    if (!found) break;
    // A record that cannot be read is passed over, not reported as an error.
    if (read && !ReadRecord(at, scratch_.data())) continue;
    // Only the placing in another order index reads the record after its
    // test: every other walk lends it to the callback instead of a copy.
    if (readNeeded_ &&
        !RecordPassesConditions(scratch_.data(), at,
                                walk == TWalk::NearestInOrderIndex ? nullptr : scratch_.data())) {
      continue;
    }

    switch (walk) {
      case TWalk::InOrder:
        if (!buildOnly) {
          recordID = at;
          foundRead_ = read;
          return true;
        }
        if (!bitmap) break;
        // The scan state already holds the path of the entry, so no lookup is needed here.
        if (byPath) {
          bitmap->IncludeEntry(orderIndexID_, state.get()->Path, at);
        } else {
          bitmap->Include(at);
        }
        break;
      case TWalk::NearestInStorage: {
        if (buildOnly) {
          if (bitmap) bitmap->Include(at);
          break;
        }
        auto& records = *table_.recordManager_;
        // Take a forward search from place 20 whose matches arrive as 40, 12, 33. 40 becomes the
        // best, 12 is dropped for lying before the start, and 33 replaces 40. The break statements
        // leave only the switch, so the scan goes on.
        if (!fromStart_) {
          const int32_t side = records.CompareRecordIDs(at, startRecordID_);
          if (forward_ ? side <= 0 : side >= 0) break;
        }
        if (haveBest) {
          const int32_t side = records.CompareRecordIDs(at, best);
          if (forward_ ? side >= 0 : side <= 0) break;
        }
        best = at;
        haveBest = true;
        break;
      }
      case TWalk::NearestInOrderIndex: {
        if (!orderIndex->FindRecordPath(sessionID_, at, *path, scratch_.data())) {
          throw EZDBException::CreateFmt(
              ecTableSearchNearestRecordPosition,
              "Cannot find record position in index %d, RecordID = %d %d", orderIndexID_, at.PageNo,
              static_cast<int32_t>(at.Slot));
        }
        if (buildOnly) {
          if (bitmap) bitmap->IncludeEntry(orderIndexID_, *path, at);
          break;
        }
        if (startPath) {
          // The same selection as in storage order, but by position in the order index. Comparing
          // paths also places records with equal keys.
          const int32_t side = orderIndex->ComparePaths(path.get(), startPath.get());
          if (forward_ ? side <= 0 : side >= 0) break;
        }
        if (haveBest) {
          const int32_t side = orderIndex->ComparePaths(path.get(), bestPath.get());
          if (forward_ ? side >= 0 : side <= 0) break;
        }
        // The contents are copied, because path is filled again for the next match.
        bestPath->Assign(*path);
        best = at;
        haveBest = true;
        break;
      }
    }
  }
  // After a nearest walk scratch_ holds the last record read, which need not be the best one; only
  // the id is returned, and foundRead_ is not set.
  if (buildOnly || !haveBest) return false;
  recordID = best;
  return true;
}

}  // namespace zdb
