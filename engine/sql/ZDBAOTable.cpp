// The operators over one input: a base table, a computed copy and TOP.
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/sql/ZDBExprPredicate.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBLinkIndex.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "platform/rtl/Collation.h"

namespace zdb {

// ---------------------------------------------------------------------------
// TZDBAOTable

TZDBAOTable::TZDBAOTable(TZDBQueryContext& context, std::string tableName, std::string alias,
                         std::unique_ptr<TZDBSQLTable> table,
                         TZDBExternalDatabase* externalDatabase)
    : TZDBAO(context, nullptr, nullptr, std::move(tableName), std::move(alias)),
      table_(std::move(table)) {
  isBaseTable_ = true;
  disableTempFiles_ = externalDatabase && externalDatabase->DisableTempFiles();
  try {
    // Opened before the links are built, because the field definitions read below come from the
    // open table. A failure is raised again as an engine exception that adds the table's name and
    // keeps the original text.
    table_->Open();
  } catch (const std::exception& e) {
    throw EZDBException::CreateFmt(ecAOTableOpen,
                                   "Error on opening table \"%s\" (InMemory = %d) in SQL query: %s",
                                   TableName(), table_->InMemory() ? 1 : 0, std::string(e.what()));
  }
  SetResultTable(table_.get(), false);
  const TZDBFieldDefs& defs = table_->FieldDefs();
  // Made in place, in one allocation: every statement opens its tables.
  Links().reserve(Links().size() + static_cast<size_t>(defs.GetCount()));
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    const TZDBFieldDef& def = *defs.GetFieldDef(i);
    TZDBFieldLink& link = Links().emplace_back();
    link.Name = def.Name;
    link.DataType = def.AdvancedType;
    link.Size = def.Size;
    link.BlobCompressionAlgorithm = def.CompressionAlgorithm;
    link.BlobCompressionMode = def.CompressionMode;
    link.BlobBlockSize = def.BlockSize;
    link.SourceTable = table_.get();
    // The position in the table's field definitions, which TZDBAOTableExpr::Prepare later compares
    // with a link number to find its copy of a column.
    link.SourceFieldNo = i;
    link.SourcePhysical = true;
    // Columns start hidden and are shown on demand, as a join does for its keys: an input copies
    // only its shown columns.
    link.Hidden = true;
  }
}

TZDBAOTable::~TZDBAOTable() {
  // A destructor raises nothing: a lock that will not go is reported.
  if (locked_ && table_->IsOpen()) {
    try {
      UnlockTable();
    } catch (...) {
      ReportError("a read lock of table %s was not released: %s", TableName(),
                  CurrentExceptionText());
    }
  }
  // The predicate was compiled against the table's cursor, so this reference goes while table_
  // still exists; members are destroyed only after this body.
  predicate_.reset();
}

// The qualifier is settled here and passed on empty, so the base matches by column name alone. A
// qualifier naming another table gives 0 matches, which lets a join search both inputs with the
// same name.
int32_t TZDBAOTable::MatchResultFields(std::string_view name, std::string_view tableName,
                                       const TZDBResultFieldSearch& search,
                                       std::vector<int32_t>* found) {
  if (!tableName.empty() && !NamedBy(tableName)) return 0;
  return TZDBAO::MatchResultFields(name, "", search, found);
}

// Keeps the same rule as NamedBy, and the two must change together. For table Orders with alias o,
// column Id is o.Id, and Orders.Id as well only when answersToTableName_ is set; without an alias
// it is Orders.Id.
void TZDBAOTable::QualifiedNamesOf(int32_t linkNo, std::vector<TZDBQualifiedName>& names) const {
  const std::string& column = Link(linkNo).Name;
  if (!Alias().empty()) names.push_back({Alias(), column});
  if (Alias().empty() || answersToTableName_) names.push_back({TableName(), column});
}

// Callers test for an empty qualifier first, so a missing alias is not compared with a missing
// qualifier.
bool TZDBAOTable::NamedBy(std::string_view qualifier) const {
  if (TZDBLinkIndex::SameName(qualifier, Alias())) return true;
  return (Alias().empty() || answersToTableName_) &&
         TZDBLinkIndex::SameName(qualifier, TableName());
}

void TZDBAOTable::SetSelectList(std::span<TZDBSelectListItem> items, bool distinct) {
  if (items.empty()) {
    TZDBAO::SetSelectList(items, distinct);
    return;
  }
  // Every qualifier is checked before the list is handed on, so a wrong one throws with the links
  // and projection untouched. Expressions carry no single column reference to check and are passed
  // over.
  for (const TZDBSelectListItem& item : items) {
    if (!item.IsExpression && !item.TableName.empty() && !NamedBy(item.TableName))
      throw EZDBException::CreateFmt(
          ecAOTableReference,
          "Invalid table name in reference. Table name = %s, table alias = %s, tname = %s",
          TableName(), Alias(), item.TableName);
  }
  for (const TZDBSelectListItem& item : items)
    if (item.IsAll) {
      // Every field stays visible; the table is read as it is.
      TZDBAO::SetSelectList({}, distinct);
      return;
    }
  TZDBAO::SetSelectList(items, distinct);
  std::vector<std::string> names;
  std::vector<std::string> aliases;
  // Names and aliases are filled in step: the same index in both describes one projected column.
  for (int32_t linkNo : projection_) {
    names.push_back(Link(linkNo).Name);
    aliases.push_back(Link(linkNo).DisplayName);
  }
  table_->SetFieldProjection(names, aliases);
}

void TZDBAOTable::Prepare(uint8_t level, TZDBExprOperator* outer,
                          TZDBExprFieldSource* outerCursor) {
  // The order is dropped once applied, so preparing the tree a second time does not apply it
  // again.
  if (HasOrder()) {
    ApplyOrder();
    order_.clear();
  }
  // Compiled once; a later Prepare keeps the predicate already set on the cursor.
  if (condition_ && !predicate_) {
    TZDBCursor* outerTable = nullptr;
    // Outer columns can be read through a cursor only if the outer source is one over a cursor;
    // otherwise outerTable stays null.
    if (auto* source = dynamic_cast<TZDBCursorFieldSource*>(outerCursor))
      outerTable = &source->Cursor();
    std::vector<std::string> names;
    if (!Alias().empty()) names.push_back(Alias());
    if (Alias().empty() || answersToTableName_) names.push_back(TableName());
    predicate_ =
        CompileCondition(*condition_, table_->Cursor(), outer, outerTable, std::move(names));
    table_->SetCursorCondition(predicate_);
  }
  TZDBAO::Prepare(level, outer, outerCursor);
}

void TZDBAOTable::Rewind() {
  // The same condition over new values, or over rows that changed: what
  // the last scan counted does not stand.
  table_->Cursor().ResetRecordBitmap();
  TZDBAO::Rewind();
}

// Hands the order to the caller only when the table has no index chosen and none that fits the
// order's fields. On true this operator has no order left, so its own Prepare applies none; on
// false both the order here and the caller's list are unchanged.
bool TZDBAOTable::TakeOverOrder(TZDBOrderTerms& order) {
  if (!ResultTable()) throw EZDBException(ecAOTableNoResult, "Nil pointer occured");
  if (!HasOrder() || !table_->IndexName().empty()) return false;
  if (table_->HasIndexForFields(MappedOrder())) return false;
  order = std::move(order_);
  // A moved-from list is not guaranteed to be empty, and HasOrder must not find leftovers.
  order_.clear();
  return true;
}

// Calls are not counted: after two successful calls a single UnlockTable releases the lock. False
// means the lock was not obtained, and nothing needs releasing.
bool TZDBAOTable::LockTable(const TZDBQueryContext& context) {
  if (locked_) return true;
  locked_ = table_->Cursor().LockTable(ltRead, context.TableLockRetry(), TZDBEditLocks::Respect);
  return locked_;
}

void TZDBAOTable::UnlockTable() {
  if (!locked_) return;
  // Cleared before the attempt, so a failed unlock is raised once and the destructor does not try
  // again.
  locked_ = false;
  if (!table_->Cursor().UnlockTable(ltRead, {}))
    throw EZDBException(ecSQLTableUnlockFailed, "Cannot unlock table");
}

// ---------------------------------------------------------------------------
// TZDBAOTableExpr

TZDBAOTableExpr::TZDBAOTableExpr(TZDBQueryContext& context, Ptr input)
    : TZDBAO(context, std::move(input), nullptr, "", "") {
  isMaterialised_ = false;
  LinkInputColumns(*left_, false);
}

std::unique_ptr<TZDBAOTableExpr> TZDBAOTableExpr::DerivedTable(TZDBQueryContext& context, Ptr query,
                                                               std::string alias) {
  auto table = std::make_unique<TZDBAOTableExpr>(context, std::move(query));
  table->resultNamesOnly_ = true;
  table->SetAlias(std::move(alias));
  return table;
}

void TZDBAOTableExpr::SetRowLimit(int64_t firstRow, int64_t count) {
  TZDBAO::SetRowLimit(firstRow, count);
  // The input may stop after the rows this copy keeps; the first rows are
  // skipped here only.
  if (rowLimit_ >= 0) left_->SetRowLimit(-1, firstRow_ > 1 ? rowLimit_ + firstRow_ - 1 : rowLimit_);
}

void TZDBAOTableExpr::Prepare(uint8_t level, TZDBExprOperator* outer,
                              TZDBExprFieldSource* outerCursor) {
  auto* table = dynamic_cast<TZDBAOTable*>(left_.get());
  TZDBOrderTerms order;
  // Must come before the base Prepare: once the input is prepared, it has applied any order it
  // still holds.
  if (table && table->TakeOverOrder(order)) {
    // The base table is read in its own order and only the copy is
    // indexed: the copy's column reading each order column of the table
    // (one is added where the copy has none) orders it.
    for (TZDBOrderTerm& term : order) {
      const int32_t inputLinkNo = table->FindFieldLink(term.Field);
      // A field the table does not know keeps its term as written.
      if (inputLinkNo < 0) continue;
      int32_t own = -1;
      for (int32_t i = 0; i < LinkCount() && own < 0; ++i)
        if (Link(i).SourceOperator == table && Link(i).SourceFieldNo == inputLinkNo) own = i;
      if (own < 0) {
        // Added as a shown column, since the copy is to be sorted by its values.
        own = AddLinkFromInput(table, inputLinkNo, false);
        MakeOwnNamesUnique();
      }
      // Read only after the names were made unique, which may have renamed the column just added.
      term.Field = Link(own).Name;
    }
    order_ = std::move(order);
  }
  TZDBAO::Prepare(level, outer, outerCursor);
}

void TZDBAOTableExpr::ProduceRows(const std::function<bool()>& emit) {
  TZDBAO::ProduceRows(emit);
}

// ---------------------------------------------------------------------------
// TZDBAOSQLTopRowCount

TZDBAOSQLTopRowCount::TZDBAOSQLTopRowCount(TZDBQueryContext& context, Ptr input)
    : TZDBAO(context, std::move(input), nullptr, "", "") {
  isMaterialised_ = false;
  LinkInputColumns(*left_, true);
}

void TZDBAOSQLTopRowCount::SetRowLimit(int64_t firstRow, int64_t count) {
  TZDBAO::SetRowLimit(firstRow, count);
  // The input may stop early; the first rows are skipped once, here.
  left_->SetRowLimit(-1, firstRow > 1 ? count + firstRow - 1 : count);
}

void TZDBAOSQLTopRowCount::ProduceRows(const std::function<bool()>& emit) {
  TZDBAO::ProduceRows(emit);
}

}  // namespace zdb
