#include "engine/sql/ZDBSQLSubquery.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLSelect.h"
#include "engine/sql/ZDBSQLTable.h"

namespace zdb {

namespace {

// The lexer's place, given back when the scope ends.
class TLexerPlace {
 public:
  explicit TLexerPlace(TZDBLexer& lexer)
      : lexer_(lexer), command_(lexer.CurrentCommand()), token_(lexer.GetTokenIndex()) {}
  ~TLexerPlace() {
    lexer_.SetCommandIndex(command_);
    lexer_.SetTokenIndexNoFetch(token_);
  }
  TLexerPlace(const TLexerPlace&) = delete;
  TLexerPlace& operator=(const TLexerPlace&) = delete;

 private:
  TZDBLexer& lexer_;
  int32_t command_;
  int32_t token_;
};

// The enclosing operator of the plan that learns which names a query reads
// from the query around it: every name asked of it is one column there,
// and is written down with how it was asked for.
class TOuterNameLog final : public TZDBExprOperator {
 public:
  int32_t AddResultField(std::string_view fieldName, std::string_view tableName,
                         const TZDBResultFieldSearch& search, TZDBExprLink* first) override {
    TZDBSubqueryFacts::OuterName name{
        std::string(tableName), std::string(fieldName), search.Show,
        search.KeepHidden,      search.SkipHidden,      first != nullptr};
    if (std::find(Names.begin(), Names.end(), name) == Names.end())
      Names.push_back(std::move(name));
    if (first) {
      first->LinkNo = 0;
      first->Name = std::string(fieldName);
      first->SQLType = dtInteger;
      first->Size = 4;
    }
    return 1;
  }
  void GetFieldValue(TZDBVariant& value, int32_t, bool) override { value.SetNull(); }
  bool IsGroupingOperator() const override { return false; }
  bool IsOuterJoin() const override { return false; }
  TZDBExprOperator* LeftInput() const override { return nullptr; }
  TZDBExprOperator* RightInput() const override { return nullptr; }
  void AddCondition(std::unique_ptr<TZDBExpression>) override {}

  std::vector<TZDBSubqueryFacts::OuterName> Names;
};

// A name the subquery cannot resolve by itself: it may belong to the
// enclosing query.
bool IsUnresolvedName(int32_t code) {
  return code == ecExprQualifiedFieldNotFound || code == ecExprFieldNotFound ||
         code == ecAOFieldNotFound || code == ecAOGroupByField;
}

// The most rows of a kept result whose first column IN holds in memory.
constexpr size_t kMaxKeptValues = 65536;

// A present value of an integer type: it compares with another such as
// their 64-bit values do.
bool IsIntegerValue(const TZDBVariant& v) {
  return !v.IsNull() && IsIntegerStorageType(v.DataType());
}

// The number of a present integer value (IsIntegerValue).
int64_t IntegerOf(const TZDBVariant& v) {
  const void* data = v.Data();
  const auto read = [data]<class T>(T) {
    T n;
    std::memcpy(&n, data, sizeof n);
    return static_cast<int64_t>(n);
  };
  switch (v.DataType()) {
    case stShortInt:
      return read(int8_t{});
    case stSmallInt:
      return read(int16_t{});
    case stInteger:
      return read(int32_t{});
    case stByte:
      return read(uint8_t{});
    case stWord:
      return read(uint16_t{});
    case stCardinal:
      return read(uint32_t{});
    default:
      return read(int64_t{});
  }
}

bool Less(const std::unique_ptr<TZDBVariant>& a, const std::unique_ptr<TZDBVariant>& b) {
  return a->Compare(*b, false, false, false) == crLess;
}

// The plain tables of this database that a query reads.
void CollectTables(const TZDBTableReference& ref, std::vector<const TZDBTableReference*>& found);
void CollectTables(const TZDBQueryExprNode& node, std::vector<const TZDBTableReference*>& found) {
  if (node.Kind != TZDBQueryExprNode::kLeaf) {
    CollectTables(*node.Left, found);
    CollectTables(*node.Right, found);
    return;
  }
  for (const auto& ref : node.Select->TableReferences) CollectTables(*ref, found);
}
void CollectTables(const TZDBTableReference& ref, std::vector<const TZDBTableReference*>& found) {
  switch (ref.Kind) {
    case TZDBTableReference::kTable:
      if (ref.DatabaseFileName.empty()) found.push_back(&ref);
      break;
    case TZDBTableReference::kJoin:
      CollectTables(*ref.Left, found);
      CollectTables(*ref.Right, found);
      break;
    default:
      if (ref.Subquery && ref.Subquery->Root) CollectTables(*ref.Subquery->Root, found);
  }
}

// The stored name of the result's first column: its shown name may be
// another stored column's (a result keeps the columns its conditions read).
const std::string& FirstColumnName(TZDBSQLTable& result) {
  return result.FieldDefs().GetFieldDef(result.VisibleFieldDefs().GetFieldDef(0)->PhysicalNo)->Name;
}

const TZDBFieldLink& FirstVisibleLink(const TZDBAO& tree) {
  if (!tree.Projection().empty()) return tree.Link(tree.Projection().front());
  for (int32_t i = 0; i < tree.LinkCount(); ++i)
    if (!tree.Link(i).Hidden) return tree.Link(i);
  throw EZDBException(ecExprTypeUnknown, "Cannot determine expression type");
}

}  // namespace

TZDBSubqueryStats& SubqueryStats() {
  static TZDBSubqueryStats stats;
  return stats;
}

TZDBSQLSubquery::TZDBSQLSubquery(TZDBLexer& lexer, TZDBQueryContext& query, bool singleColumn,
                                 bool singleRow, const TZDBSQLCommand* scope)
    : lexer_(lexer),
      query_(query),
      singleColumn_(singleColumn),
      singleRow_(singleRow),
      scope_(scope) {
  startCommand_ = lexer.CurrentCommand();
  startToken_ = lexer.GetTokenIndex();
  const TZDBSubqueryFacts& known = lexer.SubqueryFactsAt(startCommand_, startToken_);
  if (known.EndKnown) {
    // Parsed here before: parsed again only when a plan of it is asked
    // for, so that a parse of the enclosing query does not parse the
    // queries inside it again.
    lexer.SetCommandIndex(known.EndCommand);
    lexer.SetTokenIndexNoFetch(known.EndToken);
    return;
  }
  parsed_ = Reparse();  // leaves the lexer after the query, where the parser goes on
  TZDBSubqueryFacts& facts = lexer.SubqueryFactsAt(startCommand_, startToken_);
  facts.EndKnown = true;
  facts.EndCommand = lexer.CurrentCommand();
  facts.EndToken = lexer.GetTokenIndex();
}

bool TZDBSQLSubquery::Correlated() {
  if (!correlationKnown_) {
    // (An element of the facts' map stays where it is while the plan's
    // nested nodes add theirs.)
    TZDBSubqueryFacts& facts = lexer_.SubqueryFactsAt(startCommand_, startToken_);
    if (!facts.CorrelationKnown) {
      facts.Correlated = !CanEvaluateOn(nullptr, nullptr, false, nullptr);
      facts.CorrelationKnown = true;
    }
    correlated_ = facts.Correlated;
    correlationKnown_ = true;
    if (correlated_) LearnOuterNames();
  }
  return correlated_;
}

void TZDBSQLSubquery::LearnOuterNames() {
  TZDBSubqueryFacts& facts = lexer_.SubqueryFactsAt(startCommand_, startToken_);
  if (facts.OuterNamesTried) return;
  facts.OuterNamesTried = true;
  TOuterNameLog log;
  try {
    std::unique_ptr<TZDBSQLUnion> query = TakeParse();
    const std::unique_ptr<TZDBAO> tree =
        query->BuildOperatorTree({.RequestLive = true, .Outer = &log, .AllowOpenConditions = true});
    // Not placed whole even where every name is found: the plans answer.
    if (!query->IsSimpleQuery()) return;
  } catch (const EZDBException&) {
    // Some rule of the plan would not take the stand-in's columns: the
    // plans answer.
    return;
  }
  facts.OuterNames = std::move(log.Names);
  facts.OuterNamesKnown = true;
}

bool TZDBSQLSubquery::AnswersOuterNames(TZDBExprOperator& op) const {
  for (const TZDBSubqueryFacts::OuterName& name :
       lexer_.SubqueryFactsAt(startCommand_, startToken_).OuterNames) {
    const int32_t found = op.AddResultField(
        name.FieldName, name.TableName,
        {.Show = name.Show, .KeepHidden = name.KeepHidden, .SkipHidden = name.SkipHidden}, nullptr);
    // A bound column takes the first of several; a placed condition
    // needs the one.
    if (name.Bound ? found < 1 : found != 1) return false;
  }
  return true;
}

TZDBSQLSubquery::~TZDBSQLSubquery() = default;

std::unique_ptr<TZDBSQLUnion> TZDBSQLSubquery::Reparse() {
  lexer_.SetCommandIndex(startCommand_);
  lexer_.SetTokenIndexNoFetch(startToken_);
  auto query = std::make_unique<TZDBSQLUnion>(lexer_, query_);
  query->EnclosingScope = scope_;
  query->InMemory = query_.InMemory();
  query->Parse();
  ++SubqueryStats().Parses;
  return query;
}

std::unique_ptr<TZDBSQLUnion> TZDBSQLSubquery::TakeParse() {
  if (parsed_) return std::move(parsed_);
  TLexerPlace place(lexer_);
  return Reparse();
}

template <class Action>
auto TZDBSQLSubquery::Run(const TZDBRecordRow& row, Action action) {
  if (!Correlated() && union_) return action(*union_->GetResultDataSet());
  // The enclosing cursor shows the row under test for as long as the
  // query's result is read: a live result evaluates its condition then.
  TZDBCursor* outer = nullptr;
  uint8_t* saved = nullptr;
  if (outerSource_ && row.Record) {
    outer = &outerSource_->Cursor();
    saved = outer->RecordBuffer();
    outer->SetRecordBuffer(const_cast<uint8_t*>(row.Record));
  }
  TZDBOnExit restore([&] {
    if (outer) outer->SetRecordBuffer(saved);
  });
  std::unique_ptr<TZDBSQLUnion> fresh;
  TZDBSQLTable* result;
  if (union_) {
    // A correlated query's live result (one table seen through its
    // condition) is read again: the condition reads the enclosing row
    // afresh, and nothing the last reading counted stands.
    result = union_->GetResultDataSet();
    result->Cursor().ResetRecordBitmap();
  } else {
    bool readOnly = false;
    if (planned_ && (correlated_ ? plannedOuter_ && plannedOuter_ == outerOperator_ && !outerCursor_
                                 : !plannedOuter_)) {
      fresh = std::move(planned_);
      fresh->ExecuteTree(std::move(plannedTree_), true, true, readOnly, plannedOuter_, nullptr);
    } else {
      fresh = TakeParse();
      fresh->Execute(true, true, readOnly, outerOperator_, outerCursor_);
    }
    result = fresh->GetResultDataSet();
    if (singleColumn_ && result->FieldCount() != 1)
      throw EZDBException::CreateFmt(
          ecSubqueryFieldCount,
          "Subquery must have only one result field, but subquery's FieldCount=%d",
          result->FieldCount());
  }
  ++SubqueryStats().Runs;
  if (singleRow_) {
    result->First();
    if (result->Eof())
      throw EZDBException(ecSubqueryNoRow, "Subquery must have one row, but it contains 0 rows");
    result->Next();
    if (!result->Eof()) throw EZDBException(ecSubqueryManyRows, "Subquery must have only one row");
  }
  if (fresh) {
    // A materialised correlated result is made again for every row; its
    // tables stay open meanwhile.
    if (!correlated_ || fresh->OperatorTree->IsBaseTable()) {
      union_ = std::move(fresh);
    } else {
      KeepTablesOpen(*fresh);
    }
  }
  return action(*result);
}

void TZDBSQLSubquery::KeepTablesOpen(TZDBSQLUnion& query) {
  if (!keptTables_.empty() || !query.Root) return;
  std::vector<const TZDBTableReference*> tables;
  CollectTables(*query.Root, tables);
  for (const TZDBTableReference* ref : tables) {
    TZDBCursorOptions options;
    options.ReadOnly = true;
    options.InMemory = ref->InMemory || query_.InMemory();
    auto table = std::make_unique<TZDBSQLTable>(
        query_.SessionOf(query_.DatabaseName(), options.InMemory), ref->TableName, options);
    table->Open();
    keptTables_.push_back(std::move(table));
  }
}

bool TZDBSQLSubquery::LoadValues(TZDBSQLTable& result) {
  if (valuesLoaded_) return valuesKept_;
  valuesLoaded_ = true;
  if (result.RecordCount() > static_cast<int64_t>(kMaxKeptValues)) return false;
  // Integers only: their numbers, searched without the general comparison
  // (the values themselves are made only for a value of another type).
  integers_.clear();
  integersKept_ = true;
  int64_t rows = 0;
  for (result.First(); !result.Eof(); result.Next()) {
    if (++rows > static_cast<int64_t>(kMaxKeptValues)) {
      integers_.clear();
      integersKept_ = false;
      return false;
    }
    if (!integersKept_) continue;
    result.GetFieldValue(scratch_, 0, false);
    if (IsIntegerValue(scratch_)) {
      integers_.push_back(IntegerOf(scratch_));
    } else {
      integers_.clear();
      integersKept_ = false;
    }
  }
  valuesKept_ = true;
  if (!integersKept_) LoadVariants(result);
  if (integersKept_) {
    std::sort(integers_.begin(), integers_.end());
    // Numbers close together: one bit each from the least.
    if (!integers_.empty()) {
      const uint64_t span =
          static_cast<uint64_t>(integers_.back()) - static_cast<uint64_t>(integers_.front());
      if (span < 64 * kMaxKeptValues && span <= 64 * integers_.size()) {
        present_.assign(span / 64 + 1, 0);
        for (const int64_t n : integers_) {
          const uint64_t at = static_cast<uint64_t>(n) - static_cast<uint64_t>(integers_.front());
          present_[at / 64] |= uint64_t{1} << (at % 64);
        }
      }
    }
  }
  return true;
}

void TZDBSQLSubquery::LoadVariants(TZDBSQLTable& result) {
  if (variantsLoaded_) return;
  variantsLoaded_ = true;
  for (result.First(); !result.Eof(); result.Next()) {
    result.GetFieldValue(scratch_, 0, false);
    values_.push_back(std::make_unique<TZDBVariant>());
    CopyValue(*values_.back(), scratch_);
  }
  std::sort(values_.begin(), values_.end(), Less);
}

bool TZDBSQLSubquery::HasInteger(int64_t n) const {
  if (integers_.empty()) return false;
  if (!present_.empty()) {
    if (n < integers_.front()) return false;
    const uint64_t at = static_cast<uint64_t>(n) - static_cast<uint64_t>(integers_.front());
    return at / 64 < present_.size() && (present_[at / 64] >> (at % 64) & 1) != 0;
  }
  return std::binary_search(integers_.begin(), integers_.end(), n);
}

TZDBVariant* TZDBSQLSubquery::GetValue(const TZDBRecordRow& row) {
  return Run(row, [&](TZDBSQLTable& result) {
    result.First();
    // The result's record moves on: the value is copied out of it.
    result.GetFieldValue(scratch_, 0, false);
    CopyValue(value_, scratch_);
    return &value_;
  });
}

bool TZDBSQLSubquery::FetchRow() {
  return Run(TZDBRecordRow{}, [&](TZDBSQLTable& result) {
    const auto count = static_cast<size_t>(result.FieldCount());
    rowValues_.resize(count);
    for (auto& v : rowValues_)
      if (!v) v = std::make_unique<TZDBVariant>();
    result.First();
    for (size_t i = 0; i < count; ++i) {
      result.GetFieldValue(scratch_, static_cast<int32_t>(i), false);
      CopyValue(*rowValues_[i], scratch_);
    }
    return true;
  });
}

TZDBVariant* TZDBSQLSubquery::GetRowValue(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= rowValues_.size()) return nullptr;
  return rowValues_[static_cast<size_t>(index)].get();
}

bool TZDBSQLSubquery::HasRows(const TZDBRecordRow& row) {
  return Run(row, [&](TZDBSQLTable& result) {
    // A kept result does not change: a live one is not scanned again.
    if (!correlated_ && hasRowsKnown_) return hasRows_;
    if (correlated_ && union_) {
      // The table seen through its condition: whether it sees a record,
      // found by its search, which stops at the first.
      hasRows_ = result.HasRecords();
    } else {
      result.First();
      hasRows_ = !result.Eof();
    }
    hasRowsKnown_ = !correlated_;
    return hasRows_;
  });
}

void TZDBSQLSubquery::IndexFirstColumn(TZDBSQLTable& result) {
  if (indexed_) return;
  const TZDBOrderTerm firstColumn{.Field = FirstColumnName(result)};
  result.EnsureIndexForFields({&firstColumn, 1});
  indexed_ = true;
}

bool TZDBSQLSubquery::FindEqual(TZDBSQLTable& result, const TZDBVariant& value) {
  bool kept = false;
  if (!Correlated()) {
    kept = LoadValues(result);
    if (!kept) IndexFirstColumn(result);
  }
  ++SubqueryStats().Searches;
  // Whole values, case-sensitive, a NULL finding a NULL.
  if (kept && integersKept_ && IsIntegerValue(value)) return HasInteger(IntegerOf(value));
  if (kept) {
    LoadVariants(result);
    const auto at =
        std::lower_bound(values_.begin(), values_.end(), value,
                         [](const std::unique_ptr<TZDBVariant>& v, const TZDBVariant& wanted) {
                           return v->Compare(wanted, false, false, false) == crLess;
                         });
    return at != values_.end() && (*at)->Compare(value, false, false, false) == crEqual;
  }
  return result.Cursor().LocateByValue(FirstColumnName(result), ocEqual, value);
}

bool TZDBSQLSubquery::Contains(const TZDBVariant& value, const TZDBRecordRow& row) {
  return Run(row, [&](TZDBSQLTable& result) {
    if (!Correlated() && integersKept_ && IsIntegerValue(value)) {
      // An integer against kept integers: its number is remembered.
      const int64_t n = IntegerOf(value);
      if (lastIntegerValid_ && n == lastInteger_) return lastFound_;
      ++SubqueryStats().Searches;
      lastFound_ = HasInteger(n);
      lastInteger_ = n;
      lastIntegerValid_ = true;
      lastValid_ = false;
      return lastFound_;
    }
    if (!Correlated() && lastValid_ &&
        value.Compare(lastSearchValue_, false, false, false) == crEqual)
      return lastFound_;
    const bool found = FindEqual(result, value);
    if (!Correlated()) {
      lastSearchValue_.Assign(value, true);
      lastFound_ = found;
      lastValid_ = true;
      lastIntegerValid_ = integersKept_ && IsIntegerValue(value);
      if (lastIntegerValid_) lastInteger_ = IntegerOf(value);
    }
    return found;
  });
}

const TZDBSQLSubquery::TColumnSummary& TZDBSQLSubquery::Summarize(TZDBSQLTable& result) {
  if (summaryKept_) return summary_;
  TColumnSummary& s = summary_;
  s.Rows = 0;
  s.HasNull = s.HasValue = false;
  s.Least.SetNull();
  s.Greatest.SetNull();
  for (result.First(); !result.Eof(); result.Next()) {
    ++s.Rows;
    result.GetFieldValue(scratch_, 0, false);
    if (scratch_.IsNull()) {
      s.HasNull = true;
      continue;
    }
    if (!s.HasValue || scratch_.Compare(s.Least, false, false, false) == crLess)
      CopyValue(s.Least, scratch_);
    if (!s.HasValue || scratch_.Compare(s.Greatest, false, false, false) == crGreater)
      CopyValue(s.Greatest, scratch_);
    s.HasValue = true;
  }
  summaryKept_ = !Correlated();
  return s;
}

bool TZDBSQLSubquery::QuantifiedMatch(uint8_t op, uint8_t quantifier, const TZDBVariant& value,
                                      const TZDBRecordRow& row) {
  if (op < ocEqual || op > ocLessOrEqual)
    throw EZDBException::CreateFmt(ecExprComparisonOperator, "Unknown operator: '%s'",
                                   OperatorName(op));
  const bool all = quantifier == 1;
  return Run(row, [&](TZDBSQLTable& result) {
    const TColumnSummary& s = Summarize(result);
    ++SubqueryStats().Searches;
    // Over no row ALL holds and ANY does not, whatever the value.
    if (s.Rows == 0) return all;
    // A NULL compares to nothing: ANY holds for no NULL, ALL not over one.
    if (value.IsNull()) return false;
    if (all && s.HasNull) return false;
    if (!s.HasValue) return false;
    const TZDBCompareResult toLeast = value.Compare(s.Least, false, false, false);
    const TZDBCompareResult toGreatest = value.Compare(s.Greatest, false, false, false);
    switch (op) {
      case ocEqual:
        // ALL: every value is this one; ANY: one is.
        return all ? toLeast == crEqual && toGreatest == crEqual : FindEqual(result, value);
      case ocNotEqual:
        return all ? !FindEqual(result, value) : !(toLeast == crEqual && toGreatest == crEqual);
      case ocLess:
        return (all ? toLeast : toGreatest) == crLess;
      case ocLessOrEqual:
        return (all ? toLeast : toGreatest) != crGreater;
      case ocGreater:
        return (all ? toGreatest : toLeast) == crGreater;
      default:  // ocGreaterOrEqual
        return (all ? toGreatest : toLeast) != crLess;
    }
  });
}

void TZDBSQLSubquery::BindToOperators(TZDBExprOperator* op, TZDBExprOperator*,
                                      TZDBExprFieldSource*) {
  Rebind(op, outerCursor_);
}

void TZDBSQLSubquery::BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator*,
                                   TZDBExprFieldSource*) {
  // The query reads the row of the table whose condition holds it; the
  // operators further out are not its enclosing query.
  Rebind(nullptr, cursor);
}

void TZDBSQLSubquery::Rebind(TZDBExprOperator* op, TZDBExprFieldSource* cursor) {
  // A correlated result kept for reading again reads the enclosing row
  // where it was bound (a result exists only once correlation is known).
  if (correlated_ && (op != outerOperator_ || cursor != outerCursor_)) union_.reset();
  if (planned_ && plannedOuter_ && op != plannedOuter_) {
    planned_.reset();
    plannedTree_.reset();
  }
  // The enclosing operator's columns the query reads are shown there now,
  // before that operator's inputs are materialised (planning the query
  // against it marks them), so that they are in its rows when the query
  // runs.
  if (op && op != outerOperator_ && Correlated()) {
    if (lexer_.SubqueryFactsAt(startCommand_, startToken_).OuterNamesKnown) {
      // Shown by the names it reads there, without a plan: a plan here
      // would bind the queries inside it, each planning in turn.
      AnswersOuterNames(*op);
    } else {
      pendingOperator_ = op;
      TZDBOnExit done([&] { pendingOperator_ = nullptr; });
      CanEvaluateOn(op, nullptr, false, nullptr);
    }
  }
  outerOperator_ = op;
  outerCursor_ = cursor;
  outerSource_ = dynamic_cast<TZDBCursorFieldSource*>(cursor);
}

void TZDBSQLSubquery::LearnType() {
  if (typeKnown_) return;
  // A query has one type wherever it is bound: the columns it reads of the
  // query around it are that query's wherever they are found.
  Correlated();
  if (typeKnown_) return;
  const TZDBSubqueryFacts& facts = lexer_.SubqueryFactsAt(startCommand_, startToken_);
  if (facts.TypeKnown) {
    KnowType(facts.DataType, facts.DataSize);
    return;
  }
  std::unique_ptr<TZDBSQLUnion> query = TakeParse();
  std::unique_ptr<TZDBAO> tree = query->BuildOperatorTree({.RequestLive = true,
                                                           .Outer = outerOperator_,
                                                           .OuterCursor = outerCursor_,
                                                           .AllowOpenConditions = true});
  const TZDBFieldLink& link = FirstVisibleLink(*tree);
  KnowType(link.DataType, link.Size);
}

void TZDBSQLSubquery::KnowType(TZDBSQLDataType type, int32_t size) {
  dataType_ = type;
  dataSize_ = size;
  typeKnown_ = true;
  if (correlationKnown_) {
    TZDBSubqueryFacts& facts = lexer_.SubqueryFactsAt(startCommand_, startToken_);
    facts.DataType = type;
    facts.DataSize = size;
    facts.TypeKnown = true;
  }
}

TZDBSQLDataType TZDBSQLSubquery::GetDataType() {
  LearnType();
  return dataType_;
}

int32_t TZDBSQLSubquery::GetDataSize() {
  LearnType();
  return dataSize_;
}

bool TZDBSQLSubquery::CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator*, bool,
                                    TZDBExprFieldSource*) {
  // A query placed whole without an enclosing operator is placed with any.
  if (op && op != pendingOperator_ && !Correlated()) return true;
  // A correlated one with an operator it is not bound to: placed where the
  // names it reads of the query around it are found, without a plan (a
  // plan parses it, and the queries inside it, again).
  if (op && op != pendingOperator_ &&
      lexer_.SubqueryFactsAt(startCommand_, startToken_).OuterNamesKnown)
    return AnswersOuterNames(*op);
  std::unique_ptr<TZDBSQLUnion> query = TakeParse();
  std::unique_ptr<TZDBAO> tree;
  try {
    tree =
        query->BuildOperatorTree({.RequestLive = true, .Outer = op, .AllowOpenConditions = true});
  } catch (const EZDBException& e) {
    if (IsUnresolvedName(e.NativeError())) return false;
    throw;
  }
  if (!query->IsSimpleQuery()) return false;
  // The plan of a query placed whole, without an enclosing operator (not
  // correlated) or with the one it is bound to next (Rebind), gives the
  // result's type as the query's own plan would.
  if (!op) {
    const TZDBFieldLink& link = FirstVisibleLink(*tree);
    TZDBSubqueryFacts& facts = lexer_.SubqueryFactsAt(startCommand_, startToken_);
    facts.DataType = link.DataType;
    facts.DataSize = link.Size;
    facts.TypeKnown = true;
  }

  if (!typeKnown_ && (!op || (op == pendingOperator_ && !outerCursor_))) {
    const TZDBFieldLink& link = FirstVisibleLink(*tree);
    dataType_ = link.DataType;
    dataSize_ = link.Size;
    typeKnown_ = true;
  }
  // The plan serves the query's first run: one without an enclosing
  // operator for a query that needs none, one with the operator Rebind
  // binds it to for a query run against that operator alone.
  if (!union_ && (!op || op == pendingOperator_)) {
    planned_ = std::move(query);
    plannedTree_ = std::move(tree);
    plannedOuter_ = op;
  }
  return true;
}

}  // namespace zdb
