// Random queries run through zdb-sql's runner and through SQLite over the
// same random tables, their rows compared as multisets.
//
// A round makes two or three tables of integer columns and, at times, a
// text column "s" (small values with NULLs, duplicates and ties; at times
// indexes over one or two of them) and runs queries over them drawn from
// the dialect's common subset: one and several tables in FROM, aliases and
// self joins, inner, left, right, full and cross joins, USING and NATURAL
// joins, derived tables, "*", WHERE, GROUP BY and HAVING (also over
// subqueries, plain or reading a group column), aggregates with and
// without DISTINCT, UNION, INTERSECT and EXCEPT over joins (of two or three
// blocks, also as derived tables), scalar, IN, NOT IN and EXISTS subqueries
// (plain and correlated, also over an aliased copy of the outer table),
// searched CASE, COALESCE, LENGTH and arithmetic, text comparisons and
// text items, items whose aliases are the names of other columns of the
// FROM list, and ORDER BY every result column (by position or alias) with
// a row limit (of the query, a derived table, a scalar subquery of a plain
// value or the query of IN). One statement in ten changes a table instead
// (UPDATE, DELETE, INSERT ... SELECT and INSERT ... VALUES of expressions,
// with such conditions and values; texts written may hold control bytes,
// and at times a NUL, which is refused here and the statement not run on
// SQLite): the rows it affected and every table afterwards are compared.
//
// Where the dialect's rules differ from SQLite's on purpose, the generator
// keeps out of the difference:
//   - a comparison is never NULL here (a NULL operand makes it False): no
//     NOT over a comparison, no comparison or condition as a value, and a
//     searched CASE tests comparisons only;
//   - '' is NULL here, and text compares by the collation, which passes
//     over control bytes: texts are lower-case letters and digits, never
//     empty (both order those alike), and control bytes appear only in
//     texts a change writes, compared with nothing;
//   - LENGTH(NULL) is 0 here: LENGTH reads a COALESCE of the text;
//   - "*" shows both columns of a USING or NATURAL join's pair here, one
//     in SQLite: not over such a join; and the text items of a set
//     operation or a derived table are left out (the columns pair by
//     position and the outer block reads integers);
//   - NULL IN (a query with a NULL row) is True here: the query of IN
//     keeps its NULLs out (NOT IN keeps them: it compares as SQL does);
//   - a simple CASE matches NULL with NULL here: only searched CASE;
//   - x = NULL and x <> NULL are NULL tests here: no NULL literal;
//   - division by zero raises here and is NULL in SQLite: only by a constant
//     other than 0 (both divide integers as integers, toward zero);
//   - a value has its expression's type here (COALESCE of an average and 2
//     is a float), its own in SQLite: only a table's integer column is
//     divided;
//   - GROUP BY takes plain columns here, and a grouped select list only
//     group columns and aggregates (SQLite takes any);
//   - a scalar subquery of several rows raises here, and one of no row
//     where it is an operand of a comparison: scalar subqueries are
//     aggregates, or TOP 1 of a plain value inside COALESCE;
//   - INTERSECT ALL and EXCEPT ALL are SQLite's only, TOP n, m is
//     LIMIT n OFFSET m - 1 there, and a limit cuts an order the dialects
//     may break ties in differently: a limit only on a query block of its
//     own, ordered on every result column;
//   - SQLite joins a comma and JOIN in their written order, where a comma
//     binds less tightly here (as in SQL), the same rows for inner and left
//     joins only; and the SQLite 3.40 the tests link drops every row of a
//     full join whose left input is an inner join on a constant condition
//     that is False, and rows no operand has of a derived UNION ALL one of
//     whose operands holds a right or full join (both checked by hand):
//     right and full joins only as the first join of a FROM list, and not
//     inside a derived table;
//   - a subquery reads the query it stands in, not one further out (a
//     subquery has one enclosing operator here): correlated columns come
//     from the enclosing block only;
//   - two signs in a row ("- -2") are no expression here: a negative
//     constant is written in parentheses;
//   - a negated float zero prints as -0 here: a field "-0" counts as "0";
//   - the SQLite 3.40 the tests link gives NULL for a scalar subquery item
//     of a derived table on the right of a LEFT JOIN for some matched rows
//     (checked by hand): a derived table's items hold no subquery;
//   - an UPDATE reads every new value, and a DELETE every condition, from
//     its table as it was; SQLite's subqueries may see the rows it changed
//     or deleted before, in its order of rows and of evaluation: the
//     subqueries of an UPDATE or DELETE read other tables;
//   - two result columns of one name are name and name_1 here, both name
//     in SQLite: the names are compared where SQLite's differ from each
//     other (without regard to case, as names are looked up).
//
// The suite runs a fixed seed and a few hundred queries. With
// ZDB_SQL_DIFF_QUERIES=N in the environment it runs N queries (from the
// seed ZDB_SQL_DIFF_SEED, default the suite's) and prints the smallest
// failing case it finds, shrunk (its rows and the parts of its query
// removed while it still fails), with the number of failing queries; with
// ZDB_SQL_DIFF_ALL=1 also the others it shrank.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "platform/rtl/Cp1252.h"
#include "tests/tools/SQLiteOracle.h"
#include "tools/ZDBSqlRunner.h"

namespace zdb {
namespace {

// ---------------------------------------------------------------------------
// Tables

struct Table {
  std::string Name;
  std::vector<std::string> Columns;
  // Which columns hold text (of lower-case letters and digits, never
  // empty), the others integers.
  std::vector<bool> Text;
  // Each row's values as SQL literals ("NULL", "3", "'ab'").
  std::vector<std::vector<std::string>> Rows;
  // Column lists of indexes ("a", "b DESC, a"): the same rows whichever
  // way a query reads them. SQLite's are ascending: the SQLite 3.40 the
  // tests link finds no NULL for x NOT IN (SELECT c ...) when c has a
  // descending index (checked by hand).
  std::vector<std::string> Indexes;
};

// The tables made; lite: SQLite's script.
std::string CreateScript(const std::vector<Table>& tables, bool lite = false) {
  std::string sql;
  for (const Table& t : tables) {
    sql += "CREATE TABLE " + t.Name + " (";
    for (size_t c = 0; c < t.Columns.size(); ++c)
      sql += (c ? ", " : "") + t.Columns[c] + (t.Text[c] ? " VARCHAR(12)" : " INTEGER");
    sql += ");\n";
    for (const auto& row : t.Rows) {
      sql += "INSERT INTO " + t.Name + " VALUES (";
      for (size_t c = 0; c < row.size(); ++c) sql += (c ? ", " : "") + row[c];
      sql += ");\n";
    }
    for (size_t i = 0; i < t.Indexes.size(); ++i) {
      std::string columns = t.Indexes[i];
      for (size_t at; lite && (at = columns.find(" DESC")) != std::string::npos;)
        columns.erase(at, 5);
      sql += "CREATE INDEX " + t.Name + "_i" + std::to_string(i) + " ON " + t.Name + " (" +
             columns + ");\n";
    }
  }
  return sql;
}

// ---------------------------------------------------------------------------
// Generated SQL as a tree: a node's text holds "$" where its parts go, in
// order, and says what the node is, so that a failing query can be shrunk
// by putting a part of the same kind in a node's place.

enum class Kind : char {
  Value = 'v',
  Text = 't',  // a text value
  Condition = 'c',
  Clause = 'o',
  Query = 'q',
  Fixed = 'f'
};

struct Node {
  Kind What = Kind::Fixed;
  std::string Text;
  std::vector<Node> Parts;
  // A clause that may be left out.
  bool Optional = false;
  // The node's text in SQLite's words where the dialects say it apart (a
  // row limit), with as many "$"; empty: Text.
  std::string LiteText;
};

Node Leaf(Kind what, std::string text) {
  return {what, std::move(text), {}, false, {}};
}
Node Make(Kind what, std::string text, std::vector<Node> parts) {
  return {what, std::move(text), std::move(parts), false, {}};
}
Node Clause(std::string text, std::vector<Node> parts) {
  return {Kind::Clause, std::move(text), std::move(parts), true, {}};
}

// The query as this engine reads it, or (lite) as SQLite does.
std::string Render(const Node& n, bool lite = false) {
  std::string out;
  size_t part = 0;
  for (char ch : lite && !n.LiteText.empty() ? n.LiteText : n.Text) {
    if (ch == '$' && part < n.Parts.size()) {
      out += Render(n.Parts[part++], lite);
    } else {
      out += ch;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The generator

// A table of a FROM clause as its query block sees it.
struct Source {
  std::string Qualifier;
  // Its integer columns, and its text columns apart.
  std::vector<std::string> Columns;
  std::vector<std::string> Texts;
  // A derived table's columns may hold fractions (an average).
  bool Derived = false;
};
Source SourceOf(const Table& t, std::string qualifier) {
  Source source;
  source.Qualifier = std::move(qualifier);
  for (size_t c = 0; c < t.Columns.size(); ++c)
    (t.Text[c] ? source.Texts : source.Columns).push_back(t.Columns[c]);
  return source;
}
struct Scope {
  std::vector<Source> Sources;
  const Scope* Outer = nullptr;
  // A USING or NATURAL join: "*" shows its columns of one name twice here
  // and once in SQLite.
  bool Merged = false;
  // Only one source: its columns may go unqualified.
  bool Single() const { return Sources.size() == 1; }
  bool HasText() const {
    for (const Source& s : Sources)
      if (!s.Texts.empty()) return true;
    return false;
  }
};

class Generator {
 public:
  Generator(std::mt19937& random, const std::vector<Table>& tables)
      : random_(random), tables_(tables) {}

  // A query of the result's rows.
  Node Query() {
    if (Chance(4)) return SetOperation(nullptr);
    // "*" over the FROM list (its columns in the list's order).
    if (Chance(8)) return Select(nullptr, 0, false, nullptr, true);
    return Select(nullptr, 1 + Below(3), Chance(3), nullptr, true);
  }

  // A set operation over two or three blocks of as many columns (names:
  // the first block's aliases, as the result's columns are named).
  // INTERSECT binds tighter here (as in SQL) and SQLite takes the
  // operators in their written order: INTERSECT only as the first.
  Node SetOperation(std::vector<std::string>* names) {
    const int columns = 1 + Below(2);
    static const char* const kOps[] = {" UNION ", " UNION ALL ", " EXCEPT ", " INTERSECT "};
    const int first = Below(4);
    std::string text = std::string("$") + kOps[first] + "$";
    std::vector<Node> parts;
    // The blocks pair their columns by position: integer items only.
    ++inSetOperation_;
    parts.push_back(Select(nullptr, columns, false, names));
    parts.push_back(Select(nullptr, columns, false, names ? &scratchNames_ : nullptr));
    if (Chance(3)) {
      text += kOps[first == 3 ? 3 : Below(3)] + std::string("$");
      parts.push_back(Select(nullptr, columns, false, names ? &scratchNames_ : nullptr));
    }
    --inSetOperation_;
    return Make(Kind::Query, text, std::move(parts));
  }

  // A statement that changes one table: UPDATE of one or two columns,
  // DELETE, INSERT of a query's rows or of rows of values, at times with a
  // WHERE (and its subqueries, which may read the row being changed). Its
  // values are whole numbers: a fraction written to an INTEGER column is
  // rounded here and kept in SQLite. A text it writes may hold control
  // bytes (kept, never compared: the collation passes over them), and at
  // times a NUL, which no text holds here: the statement is refused.
  Node Change() {
    const Table& t = tables_[static_cast<size_t>(Below(static_cast<int>(tables_.size())))];
    Scope scope;
    scope.Sources.push_back(SourceOf(t, t.Name));
    integersOnly_ = true;
    std::vector<Node> parts;
    std::string text;
    const int kind = Below(4);
    // Every column, or some in another order (the others NULL).
    auto targets = [&](std::vector<bool>& text) {
      std::vector<size_t> columns(t.Columns.size());
      for (size_t c = 0; c < columns.size(); ++c) columns[c] = c;
      std::shuffle(columns.begin(), columns.end(), random_);
      const bool listed = Chance(2);
      if (listed) columns.resize(1 + static_cast<size_t>(Below(static_cast<int>(columns.size()))));
      std::string list;
      if (listed) {
        list = " (";
        for (size_t i = 0; i < columns.size(); ++i) list += (i ? ", " : "") + t.Columns[columns[i]];
        list += ")";
      } else {
        std::sort(columns.begin(), columns.end());
      }
      for (size_t c : columns) text.push_back(t.Text[c]);
      return list;
    };
    if (kind == 2) {
      std::vector<bool> textItems;
      text = "INSERT INTO " + t.Name + targets(textItems);
      Node select =
          Select(nullptr, static_cast<int>(textItems.size()), Chance(4), nullptr, true, &textItems);
      text += " $";
      parts.push_back(std::move(select));
    } else if (kind == 3) {
      // VALUES: rows of expressions, whose subqueries read other tables.
      excluded_ = t.Name;
      std::vector<bool> textItems;
      text = "INSERT INTO " + t.Name + targets(textItems) + " VALUES ";
      const int rows = 1 + Below(3);
      for (int r = 0; r < rows; ++r) {
        text += r ? ", (" : "(";
        for (size_t i = 0; i < textItems.size(); ++i) {
          text += i ? ", $" : "$";
          parts.push_back(Chance(8)      ? Leaf(Kind::Fixed, "NULL")
                          : textItems[i] ? WrittenText(Scope{}, 1)
                                         : RowValue(2));
        }
        text += ")";
      }
    } else {
      excluded_ = t.Name;
      if (kind == 0) {
        std::vector<size_t> columns(t.Columns.size());
        for (size_t c = 0; c < columns.size(); ++c) columns[c] = c;
        std::shuffle(columns.begin(), columns.end(), random_);
        columns.resize(Chance(3) ? 2 : 1);
        text = "UPDATE " + t.Name + " SET ";
        for (size_t i = 0; i < columns.size(); ++i) {
          text += (i ? ", " : "") + t.Columns[columns[i]] + " = $";
          parts.push_back(t.Text[columns[i]] ? WrittenText(scope, 2) : Value(scope, 2));
        }
      } else {
        text = "DELETE FROM " + t.Name;
      }
      if (!Chance(4)) {
        text += "$";
        parts.push_back(Clause(" WHERE $", {Condition(scope, 2)}));
      }
    }
    integersOnly_ = false;
    excluded_.clear();
    return Make(Kind::Query, text, std::move(parts));
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }
  std::string Fresh(const char* prefix) {
    std::string name = prefix;
    name += std::to_string(names_++);
    return name;
  }

  // FROM: one to three tables (a repeated table gets an alias), joins, at
  // times a derived table.
  Node From(Scope& scope) {
    const int count = 1 + Below(depth_ > 0 ? 2 : 3);
    std::vector<Node> parts;
    std::string text = " FROM ";
    std::vector<std::string> used;
    size_t segment = 0;
    for (int i = 0; i < count; ++i) {
      Node ref;
      Source source;
      if (depth_ < 2 && Chance(8)) {
        // A derived table: its columns are named by the items' aliases.
        source.Qualifier = Fresh("d");
        source.Derived = true;
        ++depth_;
        const int columns = 1 + Below(2);
        ++inDerived_;
        Node query = Chance(6)   ? SetOperation(&source.Columns)
                     : Chance(4) ? Select(nullptr, columns, true, &source.Columns, true)
                                 : Select(nullptr, columns, false, &source.Columns, true);
        --inDerived_;
        --depth_;
        ref = Make(Kind::Fixed, "($) AS " + source.Qualifier, {std::move(query)});
      } else {
        const Table* pick = nullptr;
        do {
          pick = &tables_[static_cast<size_t>(Below(static_cast<int>(tables_.size())))];
        } while (pick->Name == excluded_);
        const Table& t = *pick;
        const bool repeated = std::find(used.begin(), used.end(), t.Name) != used.end();
        used.push_back(t.Name);
        if (repeated || Chance(2)) {
          source = SourceOf(t, Fresh("x"));
          ref = Leaf(Kind::Fixed, t.Name + " AS " + source.Qualifier);
        } else {
          source = SourceOf(t, t.Name);
          ref = Leaf(Kind::Fixed, t.Name);
        }
      }
      if (i == 0) {
        text += "$";
        parts.push_back(std::move(ref));
        scope.Sources.push_back(std::move(source));
        continue;
      }
      int join = Below(8);
      // Right and full joins only as the first join of the list (see the
      // header: SQLite's order of a comma and JOIN, and its full join).
      if ((i > 1 || inDerived_ > 0) && (join == 5 || join == 6)) join = 4;
      // USING and NATURAL (inner or left) as the first join, over the
      // columns of one name and kind that both tables have.
      std::vector<std::string> common;
      if (i == 1 && !source.Derived && !scope.Sources.front().Derived) {
        for (const auto& [mine, theirs] :
             {std::pair{&scope.Sources.front().Columns, &source.Columns},
              std::pair{&scope.Sources.front().Texts, &source.Texts}})
          for (const std::string& column : *mine)
            if (std::find(theirs->begin(), theirs->end(), column) != theirs->end())
              common.push_back(column);
      }
      scope.Sources.push_back(std::move(source));
      if (!common.empty() && Chance(3)) {
        scope.Merged = true;
        const char* left = Chance(3) ? " LEFT" : "";
        if (Chance(2)) {
          text += std::string(" NATURAL") + left + " JOIN $";
        } else {
          std::shuffle(common.begin(), common.end(), random_);
          common.resize(1 + static_cast<size_t>(Below(static_cast<int>(common.size()))));
          std::string names;
          for (const std::string& column : common) names += (names.empty() ? "" : ", ") + column;
          text += std::string(left) + " JOIN $ USING (" + names + ")";
        }
        parts.push_back(std::move(ref));
      } else if (join < 3) {
        text += ", $";
        parts.push_back(std::move(ref));
        segment = scope.Sources.size() - 1;
      } else if (join == 7) {
        text += " CROSS JOIN $";
        parts.push_back(std::move(ref));
      } else {
        // ON over the tables joined since the last comma (a comma binds
        // less tightly than JOIN), without subqueries or enclosing columns.
        Scope joined;
        joined.Sources.assign(scope.Sources.begin() + static_cast<std::ptrdiff_t>(segment),
                              scope.Sources.end());
        const bool saved = noSubqueries_, savedInner = innerOnly_;
        noSubqueries_ = innerOnly_ = true;
        Node on = Comparison(joined);
        noSubqueries_ = saved;
        innerOnly_ = savedInner;
        static const char* const kJoins[] = {" JOIN $ ON $", " LEFT JOIN $ ON $",
                                             " RIGHT JOIN $ ON $", " FULL OUTER JOIN $ ON $",
                                             " INNER JOIN $ ON $"};
        text += kJoins[join == 3 && Chance(2) ? 4 : join - 3];
        parts.push_back(std::move(ref));
        parts.push_back(std::move(on));
      }
    }
    return Make(Kind::Fixed, text, std::move(parts));
  }

  // A select block of `columns` result columns over its own FROM ("*" for
  // none); outer: the enclosing block a subquery may refer to. names: when
  // given, every item gets an alias, collected there. limited: at times
  // ordered on every result column with a row limit (TOP here, LIMIT and
  // OFFSET in SQLite), which then gives one multiset of rows.
  // textItems: which items must be text (an INSERT's columns); otherwise
  // an item of a plain query is text at times.
  Node Select(const Scope* outer, int columns, bool grouped,
              std::vector<std::string>* names = nullptr, bool limited = false,
              const std::vector<bool>* textItems = nullptr) {
    // A derived table's items hold no subquery (the SQLite of the oracle
    // drops such a value on the right of a LEFT JOIN for some rows).
    const bool savedItems = noSubqueries_;
    if (names) noSubqueries_ = true;
    Scope scope;
    scope.Outer = outer;
    Node from = From(scope);
    std::vector<Node> groupRefs;
    // A text column grouped by, shown as an item at times.
    std::optional<Node> textGroup;
    if (grouped) {
      const int count = 1 + Below(2);
      for (int i = 0; i < count; ++i) groupRefs.push_back(ColumnOf(scope, false));
      if (scope.HasText() && Chance(2)) textGroup = TextColumnOf(scope);
    }
    // "*" shows a USING or NATURAL join's columns as SQLite does not.
    if (columns == 0 && scope.Merged) columns = 1 + Below(2);
    std::vector<Node> parts;
    std::string text = "SELECT ";
    if (Chance(5)) {
      text += "DISTINCT ";
    }
    const size_t topAt = text.size();
    const bool aggregated = !grouped && Chance(6);
    if (columns == 0) text += "*";
    // At times an alias is the name of a column of the FROM list (not in a
    // derived table or a set operation, whose columns are named by them).
    std::vector<std::string> aliases;
    for (int i = 0; i < columns; ++i) {
      const bool textItem = textItems ? (*textItems)[static_cast<size_t>(i)]
                                      : !names && inSetOperation_ == 0 && Chance(5);
      Node item = !textItem                           ? (grouped      ? GroupedValue(scope, groupRefs, 2)
                                                         : aggregated ? Aggregate(scope)
                                                                      : Value(scope, 2))
                  : grouped && textGroup && Chance(2) ? *textGroup
                  : grouped || aggregated             ? TextAggregate(scope)
                                                      : TextValue(scope, 2);
      std::string alias = Fresh("c");
      if (!names && Chance(3)) {
        std::vector<std::string> free;
        for (const Source& source : scope.Sources)
          for (const std::string& column : source.Columns)
            if (std::find(free.begin(), free.end(), column) == free.end() &&
                std::find(aliases.begin(), aliases.end(), column) == aliases.end())
              free.push_back(column);
        if (!free.empty()) alias = free[static_cast<size_t>(Below(static_cast<int>(free.size())))];
      }
      aliases.push_back(alias);
      if (names) names->push_back(alias);
      text += std::string(i ? ", " : "") + "$ AS " + alias;
      parts.push_back(std::move(item));
    }
    noSubqueries_ = savedItems;
    text += "$";
    parts.push_back(std::move(from));
    if (Chance(3) || !grouped) {
      if (!Chance(4)) {
        text += "$";
        parts.push_back(Clause(" WHERE $", {Condition(scope, 2)}));
      }
    }
    if (grouped) {
      std::string by = " GROUP BY ";
      std::vector<Node> fixed = groupRefs;
      if (textGroup) fixed.push_back(*textGroup);
      for (size_t i = 0; i < fixed.size(); ++i) by += std::string(i ? ", " : "") + "$";
      // The columns stay as they are: a constant there would name a
      // result column in SQLite.
      for (Node& g : fixed) g.What = Kind::Fixed;
      text += "$";
      parts.push_back(Make(Kind::Fixed, by, std::move(fixed)));
      if (Chance(2)) {
        text += "$";
        parts.push_back(Clause(" HAVING $", {GroupedCondition(scope, groupRefs, 2)}));
      }
    }
    Node select = Make(Kind::Query, text, std::move(parts));
    if (limited && Chance(4)) {
      size_t shown = static_cast<size_t>(columns);
      if (columns == 0)
        for (const Source& source : scope.Sources)
          shown += source.Columns.size() + source.Texts.size();
      std::string order = " ORDER BY ";
      // A column by its position or, at times, by its alias.
      for (size_t i = 1; i <= shown; ++i)
        order += (i > 1 ? ", " : "") +
                 (i <= aliases.size() && Chance(3) ? aliases[i - 1] : std::to_string(i)) +
                 (Chance(3) ? " DESC" : "");
      const int count = Below(5);
      const int first = Chance(2) ? 1 + Below(4) : 0;
      std::string top = "TOP " + std::to_string(count);
      if (first) top += ", " + std::to_string(first);
      select.Text = text.substr(0, topAt) + top + " " + text.substr(topAt) + order;
      select.LiteText = text + order + " LIMIT " + std::to_string(count);
      if (first) select.LiteText += " OFFSET " + std::to_string(first - 1);
    }
    return select;
  }

  // A column of the block, or of an enclosing one when outerToo.
  Node ColumnOf(const Scope& scope, bool outerToo) {
    const Scope* from = &scope;
    if (outerToo && !innerOnly_ && from->Outer && !from->Outer->Sources.empty() && Chance(3))
      from = from->Outer;
    const Source& s =
        from->Sources[static_cast<size_t>(Below(static_cast<int>(from->Sources.size())))];
    const std::string& column =
        s.Columns[static_cast<size_t>(Below(static_cast<int>(s.Columns.size())))];
    if (from == &scope && scope.Single() && Chance(2)) return Leaf(Kind::Value, column);
    return Leaf(Kind::Value, s.Qualifier + "." + column);
  }

  // A text column of the block.
  Node TextColumnOf(const Scope& scope) {
    std::vector<const Source*> with;
    for (const Source& s : scope.Sources)
      if (!s.Texts.empty()) with.push_back(&s);
    const Source& s = *with[static_cast<size_t>(Below(static_cast<int>(with.size())))];
    const std::string& column =
        s.Texts[static_cast<size_t>(Below(static_cast<int>(s.Texts.size())))];
    if (scope.Single() && Chance(2)) return Leaf(Kind::Text, column);
    return Leaf(Kind::Text, s.Qualifier + "." + column);
  }

  // Lower-case letters and digits, ordered alike by both engines, never
  // empty ('' is NULL here).
  Node TextConstant() {
    static const char* const kTexts[] = {"'a'", "'b'", "'ab'", "'b1'", "'z'", "'1'"};
    return Leaf(Kind::Text, kTexts[Below(6)]);
  }

  // A text value of the block; without text columns, of constants.
  Node TextValue(const Scope& scope, int depth) {
    const bool columns = scope.HasText();
    const int pick = depth <= 0 ? Below(2) : Below(5);
    switch (pick) {
      case 0:
      case 4:
        return columns ? TextColumnOf(scope) : TextConstant();
      case 1:
        return TextConstant();
      case 2:
        return Make(Kind::Text, "COALESCE($, $)", {TextValue(scope, depth - 1), TextConstant()});
      default:
        return Make(Kind::Text, "CASE WHEN $ THEN $ ELSE $ END",
                    {Comparison(scope), TextValue(scope, depth - 1), TextValue(scope, depth - 1)});
    }
  }

  // The least or greatest text of a group (of the block's own columns).
  Node TextAggregate(const Scope& scope) {
    const bool saved = noSubqueries_, savedInner = innerOnly_;
    noSubqueries_ = innerOnly_ = true;
    Node argument = TextValue(scope, 1);
    noSubqueries_ = saved;
    innerOnly_ = savedInner;
    return Make(Kind::Fixed, Chance(2) ? "MIN($)" : "MAX($)", {std::move(argument)});
  }

  // A text a change writes: a value of the block, or a constant that holds
  // control bytes (other than line ends) or, rarely, a NUL.
  Node WrittenText(const Scope& scope, int depth) {
    if (Chance(3)) {
      static const char* const kControls[] = {"\x01", "\x02", "\t", "\x1b", "\x1f", "\x7f"};
      std::string text = "'a";
      for (int i = 1 + Below(3); i > 0; --i) text += kControls[Below(6)];
      if (Chance(6)) text += std::string(1, '\0');
      return Leaf(Kind::Fixed, text + "z'");
    }
    return scope.Sources.empty() ? TextConstant() : TextValue(scope, depth);
  }

  // A value of a row of VALUES: constants and what is made of them, and
  // at times a scalar subquery of another table.
  Node RowValue(int depth) {
    const int pick = depth <= 0 ? 0 : Below(8);
    switch (pick) {
      case 0:
      case 1:
        return Constant();
      case 2:
        return Make(Kind::Value, "($ + $)", {RowValue(depth - 1), RowValue(depth - 1)});
      case 3:
        return Make(Kind::Value, "($ * $)", {RowValue(depth - 1), RowValue(depth - 1)});
      case 4:
        return Make(Kind::Value, "ABS($)", {RowValue(depth - 1)});
      case 5:
        return Make(Kind::Value, "CASE WHEN $ < $ THEN $ ELSE $ END",
                    {RowValue(0), RowValue(0), RowValue(depth - 1), RowValue(depth - 1)});
      case 6:
        return Make(Kind::Value, "LENGTH($)", {TextConstant()});
      default:
        if (depth_ >= 2) return Constant();
        return ScalarSubquery(Scope{});
    }
  }

  // A negative constant goes in parentheses: two signs in a row ("- -2")
  // are no expression here.
  Node Constant() {
    const int value = Below(9) - 2;
    return Leaf(Kind::Value, value < 0 ? "(" + std::to_string(value) + ")" : std::to_string(value));
  }

  Node Value(const Scope& scope, int depth) {
    const int pick = depth <= 0 ? Below(3) : Below(13);
    switch (pick) {
      case 0:
      case 1:
        return ColumnOf(scope, true);
      case 11:
        // LENGTH(NULL) is 0 here: of a text that is never NULL.
        return Make(Kind::Value, "LENGTH(COALESCE($, $))",
                    {TextValue(scope, depth - 1), TextConstant()});
      case 2:
        return Constant();
      case 3:
        return Make(Kind::Value, "($ + $)", {Value(scope, depth - 1), Value(scope, depth - 1)});
      case 4:
        return Make(Kind::Value, "($ - $)", {Value(scope, depth - 1), Value(scope, depth - 1)});
      case 5:
        return Make(Kind::Value, "($ * $)", {Value(scope, depth - 1), Value(scope, depth - 1)});
      case 6:
        return Make(Kind::Value, "(- $)", {Value(scope, depth - 1)});
      case 7: {
        // Over a table's integer column only: a value that may be a
        // fraction divides as one here and as an integer in SQLite when it
        // happens to be whole.
        static const char* const kDivisors[] = {"2", "3", "(-2)"};
        std::vector<const Source*> tables;
        for (const Source& s : scope.Sources)
          if (!s.Derived) tables.push_back(&s);
        if (tables.empty()) return Constant();
        const Source& s = *tables[static_cast<size_t>(Below(static_cast<int>(tables.size())))];
        Node column =
            Leaf(Kind::Fixed,
                 s.Qualifier + "." +
                     s.Columns[static_cast<size_t>(Below(static_cast<int>(s.Columns.size())))]);
        return Make(Kind::Value, std::string("($ / ") + kDivisors[Below(3)] + ")",
                    {std::move(column)});
      }
      case 8:
        return Make(Kind::Value, "CASE WHEN $ THEN $ ELSE $ END",
                    {Comparison(scope), Value(scope, depth - 1), Value(scope, depth - 1)});
      case 9:
        return Make(Kind::Value, "COALESCE($, $)", {Value(scope, depth - 1), Constant()});
      case 10:
        return Make(Kind::Value, "ABS($)", {Value(scope, depth - 1)});
      default:
        if (noSubqueries_ || depth_ >= 2) return ColumnOf(scope, true);
        return ScalarSubquery(scope);
    }
  }

  Node Aggregate(const Scope& scope) {
    static const char* const kNames[] = {"COUNT", "SUM", "MIN", "MAX", "AVG"};
    const int pick = Below(7);
    if (pick == 5) return Leaf(Kind::Fixed, "COUNT(*)");
    // Over the block's own columns: an aggregate of enclosing columns
    // would be the enclosing block's.
    const bool saved = noSubqueries_, savedInner = innerOnly_;
    noSubqueries_ = innerOnly_ = true;
    Node argument = Value(scope, 1);
    noSubqueries_ = saved;
    innerOnly_ = savedInner;
    const char* name = integersOnly_ && pick % 5 == 4 ? "SUM" : kNames[pick % 5];
    // The aggregate itself stays when a case is shrunk (its argument in
    // its place would be a column outside the grouping, or a scalar
    // subquery of many rows); its argument may shrink.
    return Make(Kind::Fixed, std::string(name) + (Chance(3) ? "(DISTINCT $)" : "($)"),
                {std::move(argument)});
  }

  // A value of a grouped block: group columns, aggregates and constants.
  Node GroupedValue(const Scope& scope, const std::vector<Node>& groupRefs, int depth) {
    // A count of the rows of a query that match a group column.
    if (depth > 0 && !noSubqueries_ && depth_ < 2 && Chance(8))
      return GroupedSubquery(scope, groupRefs, "(SELECT COUNT(*)", Kind::Value);
    const int pick = depth <= 0 ? Below(3) : Below(5);
    switch (pick) {
      case 0:
        return groupRefs[static_cast<size_t>(Below(static_cast<int>(groupRefs.size())))];
      case 1:
        return Aggregate(scope);
      case 2:
        return Constant();
      case 3:
        return Make(
            Kind::Value, "($ + $)",
            {GroupedValue(scope, groupRefs, depth - 1), GroupedValue(scope, groupRefs, depth - 1)});
      default:
        return Make(
            Kind::Value, "($ * $)",
            {GroupedValue(scope, groupRefs, depth - 1), GroupedValue(scope, groupRefs, depth - 1)});
    }
  }

  Node GroupedCondition(const Scope& scope, const std::vector<Node>& groupRefs, int depth) {
    static const char* const kOps[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
    const bool subquery = !noSubqueries_ && depth_ < 2 && Chance(3);
    Node c = subquery && Chance(2)
                 ? GroupedSubquery(scope, groupRefs,
                                   Chance(2) ? "EXISTS (SELECT 1" : "NOT EXISTS (SELECT 1",
                                   Kind::Condition)
             : subquery
                 ? Make(Kind::Condition, std::string("$") + kOps[Below(6)] + "$",
                        {GroupedValue(scope, groupRefs, 1), ScalarSubquery(Scope{})})
                 : Make(Kind::Condition, std::string("$") + kOps[Below(6)] + "$",
                        {GroupedValue(scope, groupRefs, 1), GroupedValue(scope, groupRefs, 1)});
    if (depth > 0 && Chance(3)) {
      return Make(Kind::Condition, Chance(2) ? "($ AND $)" : "($ OR $)",
                  {std::move(c), GroupedCondition(scope, groupRefs, depth - 1)});
    }
    return c;
  }

  // A subquery (head: its text up to FROM) whose condition reads a group
  // column of the block (qualified, as the query's own tables may have the
  // name); over a query that hides the column's table, not correlated.
  Node GroupedSubquery(const Scope& scope, const std::vector<Node>& groupRefs,
                       const std::string& head, Kind what) {
    std::string group =
        groupRefs[static_cast<size_t>(Below(static_cast<int>(groupRefs.size())))].Text;
    if (group.find('.') == std::string::npos) group = scope.Sources.front().Qualifier + "." + group;
    const std::string qualifier = group.substr(0, group.find('.'));
    const Scope none;
    Scope inner;
    inner.Outer = &none;
    ++depth_;
    Node from = From(inner);
    Node column = ColumnOf(inner, false);
    bool hidden = false;
    for (const Source& source : inner.Sources) hidden = hidden || source.Qualifier == qualifier;
    std::vector<Node> parts{std::move(from)};
    std::string text = head + "$";
    if (!hidden) {
      text += " WHERE $ = " + group;
      parts.push_back(std::move(column));
    } else if (Chance(2)) {
      text += "$";
      parts.push_back(Clause(" WHERE $", {Condition(inner, 1)}));
    }
    --depth_;
    return Make(what, text + ")", std::move(parts));
  }

  // A comparison of values of the block (and, in a subquery, of enclosing
  // ones); scalar subqueries only where allowed.
  Node Comparison(const Scope& scope) {
    static const char* const kOps[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
    if (scope.HasText() && Chance(4))
      return Make(Kind::Condition, std::string("$") + kOps[Below(6)] + "$",
                  {TextValue(scope, 1), TextValue(scope, 1)});
    return Make(Kind::Condition, std::string("$") + kOps[Below(6)] + "$",
                {Value(scope, 1), Value(scope, 1)});
  }

  Node Condition(const Scope& scope, int depth) {
    const int pick = depth <= 0 ? Below(2) : Below(12);
    switch (pick) {
      case 0:
      case 1:
      case 2:
        return Comparison(scope);
      case 3:
        return Make(Kind::Condition, "($ AND $)",
                    {Condition(scope, depth - 1), Condition(scope, depth - 1)});
      case 4:
        return Make(Kind::Condition, "($ OR $)",
                    {Condition(scope, depth - 1), Condition(scope, depth - 1)});
      case 5:
        return Make(Kind::Condition, Chance(2) ? "$ IS NULL" : "$ IS NOT NULL", {Value(scope, 1)});
      case 6:
        return Make(Kind::Condition, Chance(3) ? "$ NOT BETWEEN $ AND $" : "$ BETWEEN $ AND $",
                    {Value(scope, 1), Constant(), Constant()});
      case 7:
        if (scope.HasText() && Chance(3))
          return Make(Kind::Condition, "$ IN ($, $)",
                      {TextValue(scope, 1), TextConstant(), TextConstant()});
        return Make(Kind::Condition, "$ IN ($, $, $)",
                    {Value(scope, 1), Constant(), Constant(), Constant()});
      default:
        if (noSubqueries_ || depth_ >= 2) return Comparison(scope);
        return SubqueryCondition(scope);
    }
  }

  // The FROM and WHERE of a subquery, whose conditions may read the
  // enclosing block.
  Node SubqueryBlock(const Scope& outer, Scope& scope, std::string& text,
                     std::vector<Node>& parts) {
    scope.Outer = &outer;
    ++depth_;
    Node from = From(scope);
    text += "$";
    parts.push_back(std::move(from));
    if (!Chance(4)) {
      text += "$";
      parts.push_back(Clause(" WHERE $", {Condition(scope, 1)}));
    }
    --depth_;
    return {};
  }

  Node ScalarSubquery(const Scope& outer) {
    Scope scope;
    std::string text = "(SELECT $";
    std::vector<Node> parts;
    // The aggregate is made after the FROM, over its tables.
    Node placeholder = Leaf(Kind::Value, "COUNT(*)");
    parts.push_back(placeholder);
    SubqueryBlock(outer, scope, text, parts);
    ++depth_;
    if (Chance(3)) {
      // A plain value instead: the first of the query's values in order.
      parts[0] = Value(scope, 1);
      --depth_;
      const std::string order = Chance(2) ? " ORDER BY 1 DESC" : " ORDER BY 1";
      Node first = Make(Kind::Value, text.substr(0, 8) + "TOP 1 " + text.substr(8) + order + ")",
                        std::move(parts));
      first.LiteText = text + order + " LIMIT 1)";
      // Of no row it is NULL as a primary and raises as an operand of a
      // comparison here: always a primary (which stays when a case shrinks).
      return Make(Kind::Fixed, "COALESCE($, " + std::to_string(Below(3)) + ")", {std::move(first)});
    }
    parts[0] = Aggregate(scope);
    // At times the item reads the enclosing row too.
    // Of an enclosing table the subquery's own tables do not hide.
    std::vector<const Source*> visible;
    for (const Source& o : outer.Sources) {
      bool hidden = false;
      for (const Source& inner : scope.Sources) hidden = hidden || inner.Qualifier == o.Qualifier;
      if (!hidden) visible.push_back(&o);
    }
    if (!visible.empty() && Chance(4)) {
      // Qualified: unqualified it could name a column of the subquery.
      const Source& s = *visible[static_cast<size_t>(Below(static_cast<int>(visible.size())))];
      Node outerColumn =
          Leaf(Kind::Value,
               s.Qualifier + "." +
                   s.Columns[static_cast<size_t>(Below(static_cast<int>(s.Columns.size())))]);
      // The item stays an item: in the subquery's place it would mix an
      // aggregate with a column of the enclosing block.
      parts[0] = Make(Kind::Fixed, "($ + $)", {std::move(parts[0]), std::move(outerColumn)});
    }
    --depth_;
    text += ")";
    return Make(Kind::Value, text, std::move(parts));
  }

  Node SubqueryCondition(const Scope& outer) {
    const int pick = Below(4);
    Scope scope;
    std::vector<Node> parts;
    if (pick == 0) {
      std::string text = "EXISTS (SELECT 1";
      SubqueryBlock(outer, scope, text, parts);
      text += ")";
      return Make(Kind::Condition, text, std::move(parts));
    }
    if (pick == 1) {
      std::string text = "NOT EXISTS (SELECT 1";
      SubqueryBlock(outer, scope, text, parts);
      text += ")";
      return Make(Kind::Condition, text, std::move(parts));
    }
    // IN keeps the query's NULLs out; NOT IN keeps them.
    const bool notIn = pick == 3;
    Node left = Value(outer, 1);
    std::string text = notIn ? "$ NOT IN (SELECT $" : "$ IN (SELECT $";
    parts.push_back(std::move(left));
    parts.push_back(Leaf(Kind::Value, "1"));
    scope.Outer = &outer;
    ++depth_;
    Node from = From(scope);
    Node column = ColumnOf(scope, false);
    text += "$";
    parts.push_back(std::move(from));
    std::vector<Node> where;
    std::string whereText = notIn ? "" : " WHERE $ IS NOT NULL";
    if (!notIn) where.push_back(column);
    if (!Chance(3)) {
      whereText += notIn ? " WHERE $" : " AND $";
      where.push_back(Condition(scope, 1));
    }
    --depth_;
    parts[1] = std::move(column);
    if (!where.empty()) {
      text += "$";
      parts.push_back(Make(Kind::Fixed, whereText, std::move(where)));
    }
    if (Chance(4)) {
      // The query's first values in order only.
      const std::string count = std::to_string(Below(4));
      const std::string order = Chance(2) ? " ORDER BY 1 DESC" : " ORDER BY 1";
      const size_t select = text.find("SELECT ") + 7;
      Node in =
          Make(Kind::Condition,
               text.substr(0, select) + "TOP " + count + " " + text.substr(select) + order + ")",
               std::move(parts));
      in.LiteText = text + order + " LIMIT " + count + ")";
      return in;
    }
    text += ")";
    return Make(Kind::Condition, text, std::move(parts));
  }

  std::mt19937& random_;
  const std::vector<Table>& tables_;
  int names_ = 0;
  int depth_ = 0;
  bool noSubqueries_ = false;
  bool innerOnly_ = false;
  bool integersOnly_ = false;  // no average
  std::string excluded_;       // a table no FROM names
  std::vector<std::string> scratchNames_;
  int inDerived_ = 0;  // inside a derived table
  int inSetOperation_ = 0;
};

std::vector<Table> RandomTables(std::mt19937& random) {
  static const char* const kColumns[][3] = {{"a", "b", "c"}, {"a", "b", "d"}, {"b", "c", "e"}};
  std::vector<Table> tables;
  const int count = 2 + static_cast<int>(random() % 2);
  for (int t = 0; t < count; ++t) {
    Table table;
    table.Name = "t";
    table.Name += std::to_string(t + 1);
    const int columns = 2 + static_cast<int>(random() % 2);
    for (int c = 0; c < columns; ++c) {
      table.Columns.push_back(kColumns[t][c]);
      table.Text.push_back(false);
    }
    // At times a text column, of one name in every table that has one.
    if (random() % 2 == 0) {
      table.Columns.insert(table.Columns.begin() + static_cast<std::ptrdiff_t>(random() % 3), "s");
      table.Text.assign(table.Columns.size(), false);
      for (size_t c = 0; c < table.Columns.size(); ++c) table.Text[c] = table.Columns[c] == "s";
    }
    static const char* const kTexts[] = {"'a'", "'b'", "'ab'", "'b1'", "'z'"};
    const int rows = static_cast<int>(random() % 7);
    for (int r = 0; r < rows; ++r) {
      std::vector<std::string> row;
      for (size_t c = 0; c < table.Columns.size(); ++c) {
        if (random() % 5 == 0) {
          row.emplace_back("NULL");
        } else if (table.Text[c]) {
          row.emplace_back(kTexts[random() % 5]);
        } else {
          row.emplace_back(std::to_string(static_cast<int>(random() % 6) - 1));
        }
      }
      table.Rows.push_back(std::move(row));
    }
    for (int i = static_cast<int>(random() % 3); i > 0; --i) {
      const size_t first = random() % table.Columns.size();
      std::string index = table.Columns[first];
      if (random() % 3 == 0) index += " DESC";
      if (random() % 3 == 0)
        index += ", " + table.Columns[(first + 1 + random() % (table.Columns.size() - 1)) %
                                      table.Columns.size()];
      table.Indexes.push_back(std::move(index));
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

// ---------------------------------------------------------------------------
// Running a case on both sides

struct Case {
  std::vector<Table> Tables;
  Node Query;
  // Query changes a table: its rows affected and every table afterwards
  // are compared.
  bool Change = false;
};

struct Verdict {
  bool Skipped = false;  // SQLite refused the query: the generator's mistake
  bool Failed = false;
  std::string Detail;
};

// A row's fields with "-0" written "0": a negated float zero here, an
// integer zero in SQLite.
std::string WithoutNegativeZero(const std::string& row) {
  std::string out;
  size_t start = 0;
  while (start <= row.size()) {
    size_t end = row.find(',', start);
    if (end == std::string::npos) end = row.size();
    const std::string field = row.substr(start, end - start);
    if (!out.empty() || start > 0) out += ',';
    out += field == "-0" ? "0" : field;
    start = end + 1;
  }
  return out;
}

// The names of a header line differ from each other (without regard to
// case).
bool DistinctNames(const std::string& header) {
  std::vector<std::string> names;
  std::istringstream fields(rtl::AnsiUpperCase(header));
  for (std::string name; std::getline(fields, name, ',');) names.push_back(name);
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}

// The files of the rounds: in memory where the system has such a folder
// (every case makes a database, and shrinking makes many).
std::filesystem::path Folder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

class Sides {
 public:
  explicit Sides(const std::vector<Table>& tables) : tables_(tables) {
    dir_ = Folder() / MakeUniqueName("zdbsqldiff");
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "d.dbo").string();
    const std::string script = CreateScript(tables);
    std::ostringstream out, err;
    made_ = RunSqlScript(file_, script, out, err) == 0;
    setupError_ = err.str();
    sqlite3_open(":memory:", &lite_);
    const test::SQLiteOutcome lite = test::RunOnSQLite(lite_, CreateScript(tables, true));
    if (!lite.Error.empty()) {
      made_ = false;
      setupError_ += lite.Error;
    }
  }
  ~Sides() {
    sqlite3_close(lite_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Sides(const Sides&) = delete;
  Sides& operator=(const Sides&) = delete;

  // The statement, then every table read back on both sides.
  Verdict RunChange(const Node& statement) {
    Verdict v;
    if (!made_) {
      v.Failed = true;
      v.Detail = "the tables were not made: " + setupError_;
      return v;
    }
    std::string reads;
    for (const Table& t : tables_) reads += ";\nSELECT * FROM " + t.Name;
    // A NUL in a text refuses the statement here, at its place, and nothing
    // changes; SQLite only reads the tables as they are.
    const bool nul = Render(statement).find('\0') != std::string::npos;
    const test::SQLiteOutcome lite =
        test::RunOnSQLite(lite_, nul ? reads.substr(2) : Render(statement, true) + reads);
    if (!lite.Error.empty() || lite.Results.size() != tables_.size() ||
        lite.Affected.empty() != nul) {
      v.Skipped = true;
      v.Detail = lite.Error;
      return v;
    }
    std::ostringstream out, err;
    const int status = RunSqlScript(file_, Render(statement) + reads, out, err);
    if (nul) {
      std::ostringstream readOut, readErr;
      const bool refused = status == 1 && err.str().rfind("error 30545: ", 0) == 0;
      if (!refused) {
        v.Failed = true;
        v.Detail = "a NUL not refused: " + err.str();
        return v;
      }
      RunSqlScript(file_, reads.substr(2), readOut, readErr);
      out.str(readOut.str());
    }
    // The results one after the other, each from its header line.
    std::vector<std::vector<std::string>> got(tables_.size());
    std::istringstream lines(out.str());
    size_t table = 0;
    bool started = false;
    for (std::string line; std::getline(lines, line);) {
      std::string header;
      for (size_t c = 0; c < tables_[table].Columns.size(); ++c)
        header += (c ? "," : "") + tables_[table].Columns[c];
      if (started && table + 1 < tables_.size()) {
        std::string next;
        for (size_t c = 0; c < tables_[table + 1].Columns.size(); ++c)
          next += (c ? "," : "") + tables_[table + 1].Columns[c];
        if (line == next) {
          ++table;
          continue;
        }
      }
      if (!started && line == header) {
        started = true;
        continue;
      }
      got[table].push_back(line);
    }
    const std::string affected =
        nul ? "" : "rows affected: " + std::to_string(lite.Affected.front());
    bool differ = !nul && (status != 0 || err.str().find(affected) != 0);
    std::string text;
    for (size_t t = 0; t < tables_.size(); ++t) {
      std::vector<std::string> expected(lite.Results[t].begin() + 1, lite.Results[t].end());
      std::sort(expected.begin(), expected.end());
      std::sort(got[t].begin(), got[t].end());
      if (expected != got[t]) differ = true;
      text += tables_[t].Name + " SQLite:";
      for (const std::string& e : expected) text += " [" + e + "]";
      text += "\n" + tables_[t].Name + " zdb-sql:";
      for (const std::string& g : got[t]) text += " [" + g + "]";
      text += "\n";
    }
    if (differ) {
      v.Failed = true;
      v.Detail = "SQLite " + affected + "\n" + text + err.str();
    }
    return v;
  }

  Verdict Run(const Node& query) {
    const std::string sql = Render(query);
    Verdict v;
    if (!made_) {
      v.Failed = true;
      v.Detail = "the tables were not made: " + setupError_;
      return v;
    }
    const test::SQLiteOutcome lite = test::RunOnSQLite(lite_, Render(query, true));
    if (!lite.Error.empty() || lite.Results.size() != 1) {
      v.Skipped = true;
      v.Detail = lite.Error;
      return v;
    }
    std::vector<std::string> expected(lite.Results[0].begin() + 1, lite.Results[0].end());
    std::ostringstream out, err;
    const int status = RunSqlScript(file_, sql, out, err);
    std::vector<std::string> got;
    std::istringstream lines(out.str());
    std::string line, header;
    for (bool first = true; std::getline(lines, line); first = false) {
      if (first) {
        header = line;
        continue;
      }
      got.push_back(line);
    }
    for (std::string& row : got) row = WithoutNegativeZero(row);
    for (std::string& row : expected) row = WithoutNegativeZero(row);
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    std::string notes = err.str();
    const std::string& liteHeader = lite.Results[0].front();
    const bool namesDiffer = status == 0 && DistinctNames(liteHeader) &&
                             rtl::AnsiUpperCase(header) != rtl::AnsiUpperCase(liteHeader);
    if (namesDiffer) notes = "columns: SQLite " + liteHeader + ", zdb-sql " + header + "\n" + notes;
    if (status != 0 || got != expected || namesDiffer) {
      v.Failed = true;
      std::string text = "SQLite:";
      for (const std::string& e : expected) text += " [" + e + "]";
      text += "\nzdb-sql:";
      for (const std::string& g : got) text += " [" + g + "]";
      if (!notes.empty()) text += "\n" + notes;
      v.Detail = text;
    }
    return v;
  }

 private:
  std::filesystem::path dir_;
  std::string file_;
  bool made_ = false;
  std::string setupError_;
  sqlite3* lite_ = nullptr;
  std::vector<Table> tables_;
};

Verdict RunCase(const Case& c) {
  Sides sides(c.Tables);
  return c.Change ? sides.RunChange(c.Query) : sides.Run(c.Query);
}

// ---------------------------------------------------------------------------
// Shrinking a failing case

// Every node of the tree, depth first, for replacing.
void Nodes(Node& n, std::vector<Node*>& out) {
  out.push_back(&n);
  for (Node& p : n.Parts) Nodes(p, out);
}

size_t CaseSize(const Case& c) {
  size_t rows = 0;
  for (const Table& t : c.Tables) rows += t.Rows.size();
  return Render(c.Query).size() + 8 * rows;
}

// The case made smaller while it fails: rows left out, optional clauses
// left out, a node replaced by a part of its own kind or a constant.
Case Shrink(Case c) {
  for (int rounds = 0; rounds < 200; ++rounds) {
    bool smaller = false;
    auto tryCase = [&](Case candidate) {
      const Verdict v = RunCase(candidate);
      if (!v.Failed) return false;
      c = std::move(candidate);
      return smaller = true;
    };
    for (size_t t = 0; t < c.Tables.size() && !smaller; ++t) {
      for (size_t r = 0; r < c.Tables[t].Rows.size() && !smaller; ++r) {
        Case candidate = c;
        candidate.Tables[t].Rows.erase(candidate.Tables[t].Rows.begin() +
                                       static_cast<std::ptrdiff_t>(r));
        tryCase(std::move(candidate));
      }
    }
    if (smaller) continue;
    std::vector<Node*> nodes;
    Nodes(c.Query, nodes);
    for (size_t i = 0; i < nodes.size() && !smaller; ++i) {
      const Node& n = *nodes[i];
      std::vector<Node> replacements;
      if (n.Optional) replacements.push_back(Leaf(Kind::Fixed, ""));
      for (const Node& p : n.Parts)
        if (p.What == n.What &&
            (n.What == Kind::Value || n.What == Kind::Text || n.What == Kind::Condition))
          replacements.push_back(p);
      if (n.What == Kind::Value && !(n.Parts.empty() && n.Text.size() <= 2))
        replacements.push_back(Leaf(Kind::Value, "1"));
      if (n.What == Kind::Text && !(n.Parts.empty() && n.Text.size() <= 3))
        replacements.push_back(Leaf(Kind::Text, "'a'"));
      for (Node& r : replacements) {
        Case candidate = c;
        std::vector<Node*> theirs;
        Nodes(candidate.Query, theirs);
        *theirs[i] = std::move(r);
        if (tryCase(std::move(candidate))) break;
      }
    }
    if (!smaller) break;
  }
  return c;
}

std::string Describe(const Case& c, const Verdict& v) {
  std::string text = CreateScript(c.Tables) + Render(c.Query) + ";\n";
  if (Render(c.Query, true) != Render(c.Query)) text += "SQLite: " + Render(c.Query, true) + ";\n";
  return text + v.Detail;
}

// ---------------------------------------------------------------------------

struct RunSettings {
  uint32_t Seed = 20240611;
  int64_t Queries = 300;
  bool Long = false;
};

RunSettings Settings() {
  RunSettings s;
  if (const char* n = std::getenv("ZDB_SQL_DIFF_QUERIES")) {
    s.Queries = std::atoll(n);
    s.Long = true;
  }
  if (const char* seed = std::getenv("ZDB_SQL_DIFF_SEED"))
    s.Seed = static_cast<uint32_t>(std::strtoul(seed, nullptr, 10));
  return s;
}

TEST(SqlRandomAgainstSQLiteTest, RandomQueriesGiveWhatSQLiteGives) {
  const RunSettings settings = Settings();
  std::mt19937 random(settings.Seed);
  constexpr int kQueriesPerRound = 10;
  int64_t ran = 0, skipped = 0, failed = 0;
  std::optional<Case> smallest;
  std::optional<Verdict> smallestVerdict;
  std::vector<std::pair<size_t, std::string>> shrunkCases;
  while (ran < settings.Queries) {
    Case round{RandomTables(random), {}};
    Sides sides(round.Tables);
    for (int q = 0; q < kQueriesPerRound && ran < settings.Queries; ++q, ++ran) {
      Generator generator(random, round.Tables);
      // One statement in ten changes a table, on tables of its own.
      const bool change = random() % 10 == 0;
      Case c{round.Tables, change ? generator.Change() : generator.Query(), change};
      const Verdict v = change ? RunCase(c) : sides.Run(c.Query);
      if (v.Skipped) {
        ++skipped;
        continue;
      }
      if (!v.Failed) continue;
      ++failed;
      // The suite shrinks and shows every failure; a long run keeps the
      // smallest of the first ones it shrinks.
      if (!settings.Long || failed <= 20) {
        Case shrunk = Shrink(c);
        const Verdict sv = RunCase(shrunk);
        if (!settings.Long) ADD_FAILURE() << Describe(shrunk, sv);
        shrunkCases.emplace_back(CaseSize(shrunk), Describe(shrunk, sv));
        if (!smallest || CaseSize(shrunk) < CaseSize(*smallest)) {
          smallest = shrunk;
          smallestVerdict = sv;
        }
      }
    }
  }
  // SQLite refusing many queries would mean the generator left the common
  // subset.
  EXPECT_LT(skipped * 10, ran) << skipped << " of " << ran << " queries refused by SQLite";
  if (settings.Long) {
    std::printf("%lld queries, %lld refused by SQLite, %lld failed\n", static_cast<long long>(ran),
                static_cast<long long>(skipped), static_cast<long long>(failed));
    if (smallest)
      std::printf("The smallest failing case:\n%s\n",
                  Describe(*smallest, *smallestVerdict).c_str());
    // ZDB_SQL_DIFF_ALL=1: every failing case shrunk, smallest first.
    if (std::getenv("ZDB_SQL_DIFF_ALL")) {
      std::sort(shrunkCases.begin(), shrunkCases.end());
      for (const auto& [size, text] : shrunkCases) std::printf("----\n%s\n", text.c_str());
    }
    EXPECT_EQ(failed, 0);
  }
}

}  // namespace
}  // namespace zdb
