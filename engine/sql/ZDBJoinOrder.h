// The order in which the references of a FROM list are joined, planned on
// the equalities of WHERE that connect them (a greedy order on the graph
// of those equalities): the reference of fewest rows first (a base table's
// record count, less for each comparison of one of its columns with a
// constant), then, again and again, the reference of fewest rows among
// those an equality connects to the ones joined so far, so that every join
// but a cross join is made on key pairs. A reference that no equality
// reaches starts a new group the same way (a cross join).
//
// A comma join is an inner join: any order gives the same rows (only their
// order without ORDER BY differs). The planner looks at nothing inside a
// reference: an outer join or a derived table is one reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zdb {

class TZDBAO;
class TZDBExprNode;
class TZDBExpression;

// One join of the order: the reference joined next (its place in the FROM
// list) and the conjuncts of WHERE, equalities of two columns, that join
// it to the references before it.
struct TZDBJoinStep {
  size_t Reference = 0;
  std::vector<TZDBExprNode*> Pairs;
};

// The rows of a reference as far as they are known before planning: a
// base table's record count; anything else counts as the largest.
int64_t KnownRows(TZDBAO& reference);

// The steps, the first reference's with no pairs; empty when the FROM list
// is joined in its written order instead: without WHERE, without an
// equality between two references, or when a column of an equality could
// be read in more than one of them (which one it names is then left to
// the joins, as they are made).
std::vector<TZDBJoinStep> PlanJoinOrder(std::span<TZDBAO* const> references,
                                        const TZDBExpression* where);

}  // namespace zdb
