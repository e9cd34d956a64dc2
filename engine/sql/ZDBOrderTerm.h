// TZDBOrderTerm: one column of an order, as the relational operators and
// their result tables use it. ORDER BY, the key order of a join or a set
// operation and the group order are lists of them.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace zdb {

struct TZDBOrderTerm {
  // A link name of the operator ordered (a display name is mapped to its
  // link first), or a field name of the table ordered.
  std::string Field;
  bool Descending = false;
  bool CaseInsensitive = false;
};
using TZDBOrderTerms = std::vector<TZDBOrderTerm>;

// The storage's index column lists: the names, "ASC" or "DESC", "CASE" or
// "NO_CASE".
struct TZDBIndexColumnLists {
  std::vector<std::string> Fields;
  std::vector<std::string> Directions;
  std::vector<std::string> CaseModes;
};
TZDBIndexColumnLists IndexColumnLists(std::span<const TZDBOrderTerm> terms);

}  // namespace zdb
