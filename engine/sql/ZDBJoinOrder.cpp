#include "engine/sql/ZDBJoinOrder.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBLinkIndex.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"

namespace zdb {

namespace {

constexpr int kNoOwner = -1;
constexpr int kSeveralOwners = -2;

// Which reference a column of WHERE names, asked of the few references
// that have a column of its name: a base table whose columns all have
// plain names is asked only for those names; any other reference is
// asked for every name.
class TOwners {
 public:
  explicit TOwners(std::span<TZDBAO* const> references) : references_(references) {
    for (size_t r = 0; r < references.size(); ++r) {
      TZDBAO& ref = *references[r];
      bool plain = ref.IsBaseTable();
      for (int32_t i = 0; plain && i < ref.LinkCount(); ++i)
        plain = TZDBLinkIndex::Indexable(ref.Link(i).Name) && ref.Link(i).DisplayName.empty();
      if (!plain) {
        askAlways_.push_back(r);
        continue;
      }
      for (int32_t i = 0; i < ref.LinkCount(); ++i)
        byName_.push_back({TZDBLinkIndex::FoldedHash(ref.Link(i).Name), r});
    }
    std::sort(byName_.begin(), byName_.end());
    byName_.erase(std::unique(byName_.begin(), byName_.end()), byName_.end());
  }

  // The reference, kNoOwner or kSeveralOwners.
  int Of(const TZDBExprNodeField& field) {
    int owner = kNoOwner;
    auto ask = [&](size_t r) {
      const int32_t count =
          references_[r]->MatchResultFields(field.FieldName, field.TableName, {}, nullptr);
      if (count == 0) return true;
      if (count > 1 || owner != kNoOwner) {
        owner = kSeveralOwners;
        return false;
      }
      owner = static_cast<int>(r);
      return true;
    };
    if (!TZDBLinkIndex::Indexable(field.FieldName)) {
      for (size_t r = 0; r < references_.size(); ++r)
        if (!ask(r)) break;
      return owner;
    }
    // Another name of the same hash only adds a reference asked in vain.
    const std::pair<uint32_t, size_t> first{TZDBLinkIndex::FoldedHash(field.FieldName), 0};
    for (auto it = std::lower_bound(byName_.begin(), byName_.end(), first);
         it != byName_.end() && it->first == first.first; ++it)
      if (!ask(it->second)) return owner;
    for (size_t r : askAlways_)
      if (!ask(r)) break;
    return owner;
  }

 private:
  std::span<TZDBAO* const> references_;
  // The folded hash of each name of a plain base table, with the
  // reference, in order.
  std::vector<std::pair<uint32_t, size_t>> byName_;
  std::vector<size_t> askAlways_;
};

struct TEdge {
  size_t Other;
  TZDBExprNode* Pair;
};

}  // namespace

int64_t KnownRows(TZDBAO& reference) {
  if (!reference.IsBaseTable()) return std::numeric_limits<int64_t>::max();
  return static_cast<TZDBAOTable&>(reference).Table().RecordCount();
}

std::vector<TZDBJoinStep> PlanJoinOrder(std::span<TZDBAO* const> references,
                                        const TZDBExpression* where) {
  const size_t n = references.size();
  if (!where || n < 2) return {};
  TOwners owners(references);
  std::vector<std::vector<TEdge>> edges(n);
  std::vector<double> rows(n);
  for (size_t r = 0; r < n; ++r) {
    const int64_t known = KnownRows(*references[r]);
    rows[r] = known == std::numeric_limits<int64_t>::max() ? std::numeric_limits<double>::max()
                                                           : static_cast<double>(known);
  }
  bool connected = false;
  for (TZDBExprNode* conjunct : where->Conjuncts()) {
    if (TZDBExpression::IsColumnEquality(*conjunct)) {
      const int a = owners.Of(*static_cast<const TZDBExprNodeField*>(conjunct->Operand(0)));
      const int b = owners.Of(*static_cast<const TZDBExprNodeField*>(conjunct->Operand(1)));
      if (a == kSeveralOwners || b == kSeveralOwners) return {};
      if (a < 0 || b < 0 || a == b) continue;
      edges[static_cast<size_t>(a)].push_back({static_cast<size_t>(b), conjunct});
      edges[static_cast<size_t>(b)].push_back({static_cast<size_t>(a), conjunct});
      connected = true;
      continue;
    }
    // A column compared with a constant: fewer rows of its table.
    if (conjunct->Kind != TZDBExprNodeKind::Comparison || conjunct->OperandCount() != 2) continue;
    const TZDBExprNode* field = conjunct->Operand(0);
    const TZDBExprNode* constant = conjunct->Operand(1);
    if (field->Kind != TZDBExprNodeKind::Field) std::swap(field, constant);
    if (field->Kind != TZDBExprNodeKind::Field || constant->Kind != TZDBExprNodeKind::Const)
      continue;
    const auto& column = *static_cast<const TZDBExprNodeField*>(field);
    if (column.IsOuter) continue;
    const int owner = owners.Of(column);
    if (owner < 0) continue;
    double& expected = rows[static_cast<size_t>(owner)];
    if (expected < std::numeric_limits<double>::max())
      expected = std::max(1.0, expected / (conjunct->Operator == ocEqual ? 10 : 3));
  }
  if (!connected) return {};

  std::vector<TZDBJoinStep> steps;
  std::vector<bool> joined(n, false);
  // Reached: an equality connects the reference to one joined.
  std::vector<bool> reached(n, false);
  auto join = [&](size_t r) {
    TZDBJoinStep step;
    step.Reference = r;
    for (const TEdge& e : edges[r])
      if (joined[e.Other] &&
          std::find(step.Pairs.begin(), step.Pairs.end(), e.Pair) == step.Pairs.end())
        step.Pairs.push_back(e.Pair);
    joined[r] = true;
    for (const TEdge& e : edges[r]) reached[e.Other] = true;
    steps.push_back(std::move(step));
  };
  while (steps.size() < n) {
    // The fewest rows among the references reached, else among all left;
    // the first written of equals.
    size_t best = n;
    for (const bool reachedOnly : {true, false}) {
      for (size_t r = 0; r < n; ++r) {
        if (joined[r] || (reachedOnly && !reached[r])) continue;
        if (best == n || rows[r] < rows[best]) best = r;
      }
      if (best != n) break;
    }
    join(best);
  }
  return steps;
}

}  // namespace zdb
