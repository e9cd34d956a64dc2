// Joins: merges of two inputs read in key order.
//
// With key pairs both inputs are ordered on their key columns (through an
// index of each input's table). The driving input is read once; for each
// of its rows the other input is read through its key group, and only a
// driving row with the same key as the one before goes back to the group's
// first row (a bookmark), so each row of the other input is read once per
// driving row of its key and once more at most. A full join merges both
// inputs and remembers which rows of the right key group found a partner,
// to pad the others afterwards.
// Without key pairs (a cross join, or ON conditions that are no column
// equalities) every pair is tried.
#include <algorithm>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExprNode.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBNameSet.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"
#include "platform/rtl/Collation.h"

namespace zdb {

using enum TZDBJoinKind;

namespace {

TZDBCompareResult Mirror(TZDBCompareResult r) {
  switch (r) {
    case crLess:
      return crGreater;
    case crGreater:
      return crLess;
    case crLeftNull:
      return crRightNull;
    case crRightNull:
      return crLeftNull;
    default:
      return r;
  }
}

}  // namespace

TZDBAOJoin::TZDBAOJoin(TZDBQueryContext& context, Ptr left, Ptr right, TZDBJoinKind kind,
                       bool natural, const TZDBFields* keysA, const TZDBFields* keysB,
                       std::unique_ptr<TZDBExpression> condition, bool chained)
    : TZDBAO(context, std::move(left), std::move(right), "", ""),
      kind_(kind),
      natural_(natural),
      chained_(chained),
      joinCondition_(std::move(condition)) {
  if (joinCondition_ && joinCondition_->IsEmptyCondition()) joinCondition_.reset();
  const int32_t countA = keysA ? keysA->Count() : 0;
  const int32_t countB = keysB ? keysB->Count() : 0;
  if (kind_ == Inner && !natural_ && !joinCondition_ && countA == 0 && countB == 0) kind_ = Cross;
  if (kind_ != Cross && !natural_ && countA != countB)
    throw EZDBException::CreateFmt(
        ecAOJoinKeyCount, "Error - different list lengths. L1 = %d, L2 = %d", countA, countB);
  Links().reserve(static_cast<size_t>(left_->LinkCount() + right_->LinkCount()));
  for (int32_t i = 0; i < left_->LinkCount(); ++i)
    AddLinkFromInput(left_.get(), i, left_->Link(i).Hidden);
  const int32_t rightStart = LinkCount();
  for (int32_t i = 0; i < right_->LinkCount(); ++i)
    AddLinkFromInput(right_.get(), i, right_->Link(i).Hidden);

  std::vector<std::pair<int32_t, int32_t>> pairs;
  if (natural_) {
    for (int32_t r = rightStart; r < LinkCount(); ++r) {
      for (int32_t l = 0; l < rightStart; ++l) {
        if (!rtl::AnsiSameText(Link(l).Name, Link(r).Name)) continue;
        pairs.emplace_back(l, r);
        MutableLink(l).Hidden = false;
        MutableLink(r).Hidden = false;
        left_->MatchResultFields(Link(l).Name, "", {.Show = true}, nullptr);
        right_->MatchResultFields(Link(r).Name, "", {.Show = true}, nullptr);
        break;
      }
    }
  } else if (kind_ != Cross) {
    auto find = [&](const TZDBSelectListItem& item, int32_t i, int32_t code) {
      // The join reads its keys from its inputs: they are shown there (an
      // input copies only its shown columns), and here only when a parent
      // asks for them.
      std::vector<int32_t> found;
      const int32_t count = MatchResultFields(item.FieldName, item.TableName, {}, &found);
      if (count != 1)
        throw EZDBException::CreateFmt(code,
                                       "Invalid field for join operation. Table name = '%s', "
                                       "FieldName = '%s', i = %d, FieldExists = %d",
                                       item.TableName, item.FieldName, i, count);
      ShowSource(found.front());
      return found.front();
    };
    for (int32_t i = 0; i < countA; ++i) {
      const int32_t a = find(keysA->Items[static_cast<size_t>(i)], i, ecAOJoinLeftKey);
      const int32_t b = find(keysB->Items[static_cast<size_t>(i)], i, ecAOJoinRightKey);
      pairs.emplace_back(a, b);
    }
  }
  TZDBOrderTerms leftOrder;
  TZDBOrderTerms rightOrder;
  for (auto [a, b] : pairs) {
    const bool aLeft = Link(a).SourceOperator == left_.get();
    const bool bLeft = Link(b).SourceOperator == left_.get();
    if (aLeft == bLeft)
      throw EZDBException::CreateFmt(ecAOJoinSameTable,
                                     "Both join fields are from the same table. Field1 = '%s', "
                                     "Field2 = '%s', No1 = %d, No2 = %d.",
                                     Link(a).Name, Link(b).Name, a, b);
    if (!aLeft) std::swap(a, b);
    leftKeys_.push_back(a);
    rightKeys_.push_back(b);
    leftOrder.push_back({.Field = left_->Link(Link(a).SourceFieldNo).Name});
    rightOrder.push_back({.Field = right_->Link(Link(b).SourceFieldNo).Name});
  }
  // A chained join finds its partners by look-up: its inputs are read in
  // any order.
  if (!leftKeys_.empty() && !chained_) {
    left_->SetOrderBy(std::move(leftOrder));
    right_->SetOrderBy(std::move(rightOrder));
  }
  MakeFieldNamesUnique();
  isMaterialised_ = false;
}

TZDBAOJoin::~TZDBAOJoin() = default;

std::string TZDBAOJoin::SourceName(int32_t linkNo) const {
  const TZDBFieldLink& link = Link(linkNo);
  const auto* below = dynamic_cast<const TZDBAOJoin*>(link.SourceOperator);
  // As GetFieldName would go down to it: the join below not yet
  // materialised, its link read from its inputs.
  if (below && !link.IsExpression && !below->IsMaterialised() && link.SourceFieldNo >= 0 &&
      static_cast<size_t>(link.SourceFieldNo) < below->sourceNames_.size() &&
      !below->Link(link.SourceFieldNo).IsExpression)
    return below->sourceNames_[static_cast<size_t>(link.SourceFieldNo)];
  return GetFieldName(linkNo, false);
}

void TZDBAOJoin::MakeFieldNamesUnique() {
  // A join over a join whose names stand as it made them begins with its
  // names: they are taken over, with the names its columns have where they
  // come from, and only the rest are made unique.
  auto* below = dynamic_cast<TZDBAOJoin*>(left_.get());
  int32_t kept = 0;
  if (below && below->takenNames_ && below->namesAt_ == below->LinkChanges() &&
      below->LinkCount() <= LinkCount() && !below->IsMaterialised() &&
      below->sourceNames_.size() == static_cast<size_t>(below->LinkCount())) {
    kept = below->LinkCount();
    for (int32_t i = 0; i < kept && kept > 0; ++i) {
      const TZDBFieldLink& link = Link(i);
      if (link.IsExpression || link.SourceOperator != below || link.SourceFieldNo != i ||
          below->Link(i).IsExpression || link.Name != below->Link(i).Name)
        kept = 0;
    }
  }
  std::vector<std::string> names;
  std::unique_ptr<TZDBNameSet> taken;
  if (kept > 0) {
    // Below, the names are read from its inputs from now on.
    names = std::move(below->sourceNames_);
    below->sourceNames_.clear();
    taken = std::move(below->takenNames_);
  } else {
    taken = std::make_unique<TZDBNameSet>();
  }
  names.reserve(static_cast<size_t>(LinkCount()));
  for (int32_t i = kept; i < LinkCount(); ++i) names.push_back(SourceName(i));
  // Without a name changed the links stand as they were (and the index of
  // them with them).
  for (int32_t i = kept; i < LinkCount(); ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    SetLinkName(i, taken->Take(name.empty() ? MakeUniqueName("Expr") : name));
  }
  if (kept == 0) ForgetLinkIndex();
  sourceNames_ = std::move(names);
  takenNames_ = std::move(taken);
  namesAt_ = LinkChanges();
}

void TZDBAOJoin::Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) {
  level_ = level;
  // Prepared already (a set operation prepares its inputs when it is
  // made, and the tree is prepared again): the inputs are gone, and only
  // an order set since is still to apply.
  if (IsMaterialised()) {
    if (HasOrder()) ApplyOrder();
    return;
  }
  PrepareInputs(outer, outerCursor);
  // The smaller input drives a merged inner or full join.
  if (!chained_ && (kind_ == Inner || kind_ == FullOuter) &&
      right_->RecordCount() < left_->RecordCount()) {
    std::swap(left_, right_);
    std::swap(leftKeys_, rightKeys_);
  }
  Materialize();
  if (HasOrder()) ApplyOrder();
}

void TZDBAOJoin::PrepareInputs(TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) {
  if (joinCondition_) joinCondition_->BindToOperators(this, outer, outerCursor);
  if (condition_) condition_->BindToOperators(this, outer, outerCursor);
  auto* below = chained_ ? dynamic_cast<TZDBAOJoin*>(left_.get()) : nullptr;
  if (below && below->CanStream()) {
    below->streams_ = true;
    below->level_ = 0;
    below->PrepareInputs(outer, outerCursor);
  } else {
    left_->Prepare(0, outer, outerCursor);
  }
  right_->Prepare(0, outer, outerCursor);
  if (chained_ && HasKeys()) BuildLookup();
}

bool TZDBAOJoin::CanStream() const {
  return chained_ && (kind_ == Inner || kind_ == Cross) && !IsMaterialised() && !HasSelectList() &&
         !HasDistinct() && !HasOrder() && rowLimit_ < 0 && firstRow_ <= 1 && !intoSet_ &&
         !hasExpressionLinks_;
}

// ---------------------------------------------------------------------------
// Keys and conditions

TZDBCompareResult TZDBAOJoin::CompareKeys() {
  for (size_t i = 0; i < leftKeys_.size(); ++i) {
    ReadLink(keyA_, Link(leftKeys_[i]));
    ReadLink(keyB_, Link(rightKeys_[i]));
    TZDBCompareResult r;
    try {
      r = keyA_.Compare(keyB_, true, false, false);
    } catch (const std::exception& e) {
      throw EZDBException::CreateFmt(
          ecAOJoinCompare, "Cannot compare values for fields: %s, %s. Error: %s",
          Link(leftKeys_[i]).Name, Link(rightKeys_[i]).Name, std::string(e.what()));
    }
    if (r != crEqual) return r;
  }
  return crEqual;
}

bool TZDBAOJoin::KeysPresent(bool leftSide) {
  const std::vector<int32_t>& keys = leftSide ? leftKeys_ : rightKeys_;
  for (int32_t linkNo : keys) {
    ReadLink(keyA_, Link(linkNo));
    if (keyA_.IsNull()) return false;
  }
  return true;
}

void TZDBAOJoin::KeepGroupKey(bool leftSide) {
  const std::vector<int32_t>& keys = leftSide ? leftKeys_ : rightKeys_;
  while (groupKey_.size() < keys.size()) groupKey_.push_back(std::make_unique<TZDBVariant>());
  for (size_t i = 0; i < keys.size(); ++i) {
    ReadLink(keyA_, Link(keys[i]));
    CopyValue(*groupKey_[i], keyA_);
  }
}

bool TZDBAOJoin::KeyEqualsGroup(bool leftSide) {
  const std::vector<int32_t>& keys = leftSide ? leftKeys_ : rightKeys_;
  for (size_t i = 0; i < keys.size(); ++i) {
    ReadLink(keyA_, Link(keys[i]));
    if (keyA_.Compare(*groupKey_[i], true, false, false) != crEqual) return false;
  }
  return true;
}

bool TZDBAOJoin::ConditionHolds() {
  if (!joinCondition_) return true;
  const bool leftNull = leftIsNull_;
  const bool rightNull = rightIsNull_;
  leftIsNull_ = rightIsNull_ = false;
  const bool holds = joinCondition_->GetBooleanValue();
  leftIsNull_ = leftNull;
  rightIsNull_ = rightNull;
  return holds;
}

// ---------------------------------------------------------------------------
// Rows

void TZDBAOJoin::ProduceRows(const std::function<bool()>& emit) {
  if (chained_ && (kind_ == Inner || kind_ == Cross)) {
    ProduceChained(emit);
    return;
  }
  switch (kind_) {
    case Cross: {
      TZDBAO& l = *left_;
      TZDBAO& r = *right_;
      for (l.First(); !l.Eof(); l.Next())
        for (r.First(); !r.Eof(); r.Next())
          if (!emit()) return;
      return;
    }
    case Inner:
    case LeftOuter:
      ProduceNestedOrMerge(emit, false);
      return;
    case RightOuter:
      ProduceNestedOrMerge(emit, true);
      return;
    default:
      ProduceFull(emit);
      return;
  }
}

void TZDBAOJoin::ProduceNestedOrMerge(const std::function<bool()>& emit, bool rightDriven) {
  TZDBAO& driving = rightDriven ? *right_ : *left_;
  TZDBAO& scanned = rightDriven ? *left_ : *right_;
  TZDBSQLTable& scannedTable = InputTable(scanned);
  const bool outer = kind_ != Inner;
  bool& padFlag = rightDriven ? leftIsNull_ : rightIsNull_;
  auto emitPadded = [&] {
    padFlag = true;
    const bool go = emit();
    padFlag = false;
    return go;
  };
  // The driving row's key against the scanned row's.
  auto compare = [&] {
    const TZDBCompareResult r = CompareKeys();
    return rightDriven ? Mirror(r) : r;
  };
  scanned.First();
  TZDBCursorPosition groupStart;
  bool groupValid = false;
  for (driving.First(); !driving.Eof(); driving.Next()) {
    int32_t matches = 0;
    if (!HasKeys()) {
      for (scanned.First(); !scanned.Eof(); scanned.Next()) {
        if (!ConditionHolds()) continue;
        ++matches;
        if (!emit()) return;
      }
    } else if (KeysPresent(!rightDriven)) {
      // The scanned input stands past the last group; the same key again
      // reads that group again.
      if (groupValid && KeyEqualsGroup(!rightDriven)) scannedTable.GotoBookmark(groupStart);
      TZDBCompareResult c = crGreater;
      // Scanned rows below the key (or with a NULL key) have no partner.
      while (!scanned.Eof()) {
        c = compare();
        if (c != crGreater && c != crRightNull && c != crBothNull) break;
        scanned.Next();
      }
      groupValid = !scanned.Eof() && c == crEqual;
      if (groupValid) {
        groupStart = scannedTable.Bookmark();
        KeepGroupKey(!rightDriven);
        for (; !scanned.Eof() && compare() == crEqual; scanned.Next()) {
          if (!ConditionHolds()) continue;
          ++matches;
          if (!emit()) return;
        }
      }
    }
    if (matches == 0 && outer && !emitPadded()) return;
  }
}

void TZDBAOJoin::ProduceFull(const std::function<bool()>& emit) {
  TZDBAO& l = *left_;
  TZDBAO& r = *right_;
  TZDBSQLTable& rightTable = InputTable(r);
  auto emitWith = [&](bool leftNull, bool rightNull) {
    leftIsNull_ = leftNull;
    rightIsNull_ = rightNull;
    const bool go = emit();
    leftIsNull_ = rightIsNull_ = false;
    return go;
  };
  l.First();
  r.First();
  if (!HasKeys()) {
    // Every pair tried; the right rows that found no partner follow.
    matched_.assign(static_cast<size_t>(r.RecordCount()), 0);
    for (; !l.Eof(); l.Next()) {
      bool any = false;
      size_t index = 0;
      for (r.First(); !r.Eof(); r.Next(), ++index) {
        if (!ConditionHolds()) continue;
        any = true;
        if (index < matched_.size()) matched_[index] = 1;
        if (!emitWith(false, false)) return;
      }
      if (!any && !emitWith(false, true)) return;
    }
    size_t index = 0;
    for (r.First(); !r.Eof(); r.Next(), ++index)
      if ((index >= matched_.size() || !matched_[index]) && !emitWith(true, false)) return;
    return;
  }
  while (!l.Eof() || !r.Eof()) {
    if (r.Eof() || (!l.Eof() && !KeysPresent(true))) {
      if (!emitWith(false, true)) return;
      l.Next();
      continue;
    }
    if (l.Eof() || !KeysPresent(false)) {
      if (!emitWith(true, false)) return;
      r.Next();
      continue;
    }
    const TZDBCompareResult c = CompareKeys();
    if (c == crLess) {
      if (!emitWith(false, true)) return;
      l.Next();
      continue;
    }
    if (c == crGreater) {
      if (!emitWith(true, false)) return;
      r.Next();
      continue;
    }
    // A key group: every left row of it against every right row of it.
    const TZDBCursorPosition groupStart = rightTable.Bookmark();
    KeepGroupKey(false);
    matched_.clear();
    for (bool first = true;; first = false) {
      if (!first) rightTable.GotoBookmark(groupStart);
      bool any = false;
      size_t index = 0;
      for (; !r.Eof() && CompareKeys() == crEqual; r.Next(), ++index) {
        if (index == matched_.size()) matched_.push_back(0);
        if (!ConditionHolds()) continue;
        any = true;
        matched_[index] = 1;
        if (!emitWith(false, false)) return;
      }
      if (!any && !emitWith(false, true)) return;
      l.Next();
      if (l.Eof() || !KeysPresent(true) || !KeyEqualsGroup(true)) break;
    }
    // Right now stands past the group; its rows without a partner follow.
    if (std::find(matched_.begin(), matched_.end(), 0) == matched_.end()) continue;
    rightTable.GotoBookmark(groupStart);
    for (size_t index = 0; index < matched_.size() && !r.Eof(); ++index, r.Next())
      if (!matched_[index] && !emitWith(true, false)) return;
  }
}

// ---------------------------------------------------------------------------
// The chain

void TZDBAOJoin::KeyCompareFailed(const std::exception& e) const {
  throw EZDBException::CreateFmt(
      ecAOJoinCompare, "Cannot compare values for fields: %s, %s. Error: %s",
      Link(leftKeys_.front()).Name, Link(rightKeys_.front()).Name, std::string(e.what()));
}

void TZDBAOJoin::BuildLookup() {
  while (keyValues_.size() < rightKeys_.size())
    keyValues_.push_back(std::make_unique<TZDBVariant>());
  key_.clear();
  for (size_t i = 0; i < rightKeys_.size(); ++i) key_.push_back(keyValues_[i].get());
  lookup_.Reset(rightKeys_.size());
  TZDBAO& r = *right_;
  TZDBSQLTable& table = InputTable(r);
  for (r.First(); !r.Eof(); r.Next()) {
    bool present = true;
    for (size_t i = 0; i < rightKeys_.size() && present; ++i) {
      ReadLink(*keyValues_[i], Link(rightKeys_[i]));
      present = !keyValues_[i]->IsNull();
    }
    if (present) lookup_.Add(key_, table.Bookmark());
  }
  try {
    lookup_.Sort();
  } catch (const std::exception& e) {
    KeyCompareFailed(e);
  }
}

bool TZDBAOJoin::ProduceChained(const std::function<bool()>& emit) {
  TZDBAO& r = *right_;
  TZDBSQLTable& rightTable = InputTable(r);
  const std::function<bool()> partners = [&]() -> bool {
    if (!HasKeys()) {
      for (r.First(); !r.Eof(); r.Next())
        if (!emit()) return false;
      return true;
    }
    // A NULL key has no partner.
    for (size_t i = 0; i < leftKeys_.size(); ++i) {
      ReadLink(*keyValues_[i], Link(leftKeys_[i]));
      if (keyValues_[i]->IsNull()) return true;
    }
    std::span<const TZDBCursorPosition> found;
    try {
      found = lookup_.Find(key_);
    } catch (const std::exception& e) {
      KeyCompareFailed(e);
    }
    for (const TZDBCursorPosition& position : found) {
      rightTable.GotoBookmark(position);
      if (!emit()) return false;
    }
    return true;
  };
  if (auto* below = dynamic_cast<TZDBAOJoin*>(left_.get()); below && below->streams_)
    return below->StreamRows(partners);
  TZDBAO& l = *left_;
  for (l.First(); !l.Eof(); l.Next())
    if (!partners()) return false;
  return true;
}

bool TZDBAOJoin::StreamRows(const std::function<bool()>& emit) {
  if (!condition_) return ProduceChained(emit);
  return ProduceChained([&] { return !condition_->GetBooleanValue() || emit(); });
}

}  // namespace zdb
