// The relational operator base: links, name resolution, the select list,
// and materialising an operator's rows into its result table.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBLinkIndex.h"
#include "engine/sql/ZDBNameSet.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/sql/ZDBSpareTables.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

TZDBSelectListItem::TZDBSelectListItem() = default;
TZDBSelectListItem::~TZDBSelectListItem() = default;
TZDBSelectListItem::TZDBSelectListItem(TZDBSelectListItem&&) noexcept = default;
TZDBSelectListItem& TZDBSelectListItem::operator=(TZDBSelectListItem&&) noexcept = default;

void TZDBFields::Add(std::string tableName, std::string fieldName) {
  TZDBSelectListItem item;
  item.TableName = std::move(tableName);
  item.FieldName = std::move(fieldName);
  Items.push_back(std::move(item));
}

TZDBFieldLink::TZDBFieldLink() = default;
TZDBFieldLink::~TZDBFieldLink() = default;
TZDBFieldLink::TZDBFieldLink(TZDBFieldLink&&) noexcept = default;
TZDBFieldLink& TZDBFieldLink::operator=(TZDBFieldLink&&) noexcept = default;

TZDBFieldLink TZDBFieldLink::Description() const {
  TZDBFieldLink copy;
  copy.Name = Name;
  copy.DisplayName = DisplayName;
  copy.DataType = DataType;
  copy.Size = Size;
  copy.Precision = Precision;
  copy.BlobCompressionAlgorithm = BlobCompressionAlgorithm;
  copy.BlobCompressionMode = BlobCompressionMode;
  copy.BlobBlockSize = BlobBlockSize;
  copy.Hidden = Hidden;
  copy.IsAggregate = IsAggregate;
  copy.Qualified = Qualified;
  return copy;
}

namespace {

TZDBOperatorTimingHook& TimingHook() {
  static TZDBOperatorTimingHook hook;
  return hook;
}

// The SQL type a result column is created with.
TZDBSQLDataType ResultType(TZDBSQLDataType t) {
  if (t == dtAutoInc) return dtInteger;
  if (t >= dtAutoIncShortInt && t <= dtAutoIncCardinal)
    return StorageTypeToSQLType(SQLTypeToStorageType(t));
  return t;
}

void MakeNull(TZDBVariant& value) {
  if (value.Borrowed()) {
    value.Clear(value.DataType());
  } else {
    value.SetNull();
  }
}

}  // namespace

void SetOperatorTimingHook(TZDBOperatorTimingHook hook) {
  TimingHook() = std::move(hook);
}

TZDBIndexColumnLists IndexColumnLists(std::span<const TZDBOrderTerm> terms) {
  TZDBIndexColumnLists lists;
  for (const TZDBOrderTerm& term : terms) {
    lists.Fields.push_back(term.Field);
    lists.Directions.push_back(term.Descending ? "DESC" : "ASC");
    lists.CaseModes.push_back(term.CaseInsensitive ? "NO_CASE" : "CASE");
  }
  return lists;
}

// ---------------------------------------------------------------------------
// Construction

TZDBAO::TZDBAO(TZDBQueryContext& context, Ptr left, Ptr right, std::string tableName,
               std::string alias)
    : context_(context),
      left_(std::move(left)),
      right_(std::move(right)),
      tableName_(std::move(tableName)),
      alias_(std::move(alias)) {
  disableTempFiles_ = (left_ && left_->disableTempFiles_) || (right_ && right_->disableTempFiles_);
}

TZDBAO::~TZDBAO() {
  // A temporary result goes to the statements that come after, when the
  // script keeps them (else it is deleted with its component).
  if (ownedResult_ && ownedResult_->Temporary())
    if (TZDBSpareTables* spares = context_.SpareTables()) spares->Keep(std::move(ownedResult_));
}

void TZDBAO::SetResultTable(TZDBSQLTable* table, bool owned) {
  resultTable_ = table;
  if (!owned) ownedResult_.reset();
}

TZDBCursorOptions TZDBAO::TemporaryResultOptions() const {
  TZDBCursorOptions options;
  options.Temporary = true;
  options.AutoCreate = false;
  options.DisableTempFiles = disableTempFiles_;
  return options;
}

void TZDBAO::NewTemporaryResultTable() {
  ownedResult_ =
      std::make_unique<TZDBSQLTable>(context_.SessionOf("TEMP", false),
                                     MakeUniqueName("TEMPORARY_TABLE_"), TemporaryResultOptions());
  resultTable_ = ownedResult_.get();
}

bool TZDBAO::TakeSpareResultTable(const TZDBFieldDefs& fieldDefs) {
  TZDBSpareTables* spares = context_.SpareTables();
  if (!spares || spares->Count() == 0) return false;
  std::unique_ptr<TZDBSQLTable> spare =
      spares->Take(context_.SessionOf("TEMP", false), fieldDefs, TemporaryResultOptions());
  if (!spare) return false;
  ownedResult_ = std::move(spare);
  resultTable_ = ownedResult_.get();
  return true;
}

int32_t TZDBAO::AddLinkFromInput(TZDBAO* input, int32_t inputLinkNo, bool hidden) {
  const TZDBFieldLink& from = input->Link(inputLinkNo);
  ForgetLinkIndex();
  TZDBFieldLink& link = links_.emplace_back();
  link.Name = from.Name;
  link.DataType = from.DataType;
  link.Size = from.Size;
  link.Precision = from.Precision;
  link.BlobCompressionAlgorithm = from.BlobCompressionAlgorithm;
  link.BlobCompressionMode = from.BlobCompressionMode;
  link.BlobBlockSize = from.BlobBlockSize;
  link.SourceOperator = input;
  link.SourceFieldNo = inputLinkNo;
  link.Hidden = hidden;
  return LinkCount() - 1;
}

void TZDBAO::LinkInputColumns(TZDBAO& input, bool visibleOnly) {
  if (input.HasSelectList()) {
    for (int32_t inputLinkNo : input.Projection()) {
      const int32_t linkNo = AddLinkFromInput(&input, inputLinkNo, false);
      const std::string& shown = input.Link(inputLinkNo).DisplayName;
      if (!shown.empty()) MutableLink(linkNo).Name = shown;
    }
  } else {
    for (int32_t i = 0; i < input.LinkCount(); ++i) {
      const bool hidden = input.Link(i).Hidden;
      if (visibleOnly && hidden) continue;
      AddLinkFromInput(&input, i, hidden);
    }
  }
  MakeOwnNamesUnique();
}

// ---------------------------------------------------------------------------
// Names

int32_t TZDBAO::FindFieldLink(std::string_view name) const {
  for (int32_t i = 0; i < LinkCount(); ++i)
    if (rtl::AnsiSameText(links_[static_cast<size_t>(i)].Name, name)) return i;
  for (int32_t i = 0; i < LinkCount(); ++i)
    if (rtl::AnsiSameText(links_[static_cast<size_t>(i)].DisplayName, name)) return i;
  return -1;
}

std::string TZDBAO::GetFieldName(int32_t linkNo, bool ownName) const {
  // Down the chain of inputs to the operator or table that names the
  // column (a loop: a deep join tree asks for every column's name).
  const TZDBAO* op = this;
  for (;;) {
    if (linkNo < 0 || linkNo >= op->LinkCount())
      throw EZDBException::CreateFmt(ecAOFieldNumber,
                                     "Invalid field number - FieldNo = %d, FieldCount = %d", linkNo,
                                     op->LinkCount());
    const TZDBFieldLink& link = op->Link(linkNo);
    // A query's result seen from outside names its columns by its result
    // names, not by the names of the tables under it.
    if (ownName || link.IsExpression || op->resultNamesOnly_ ||
        (link.SourceTable && link.SourceTable == op->resultTable_ && !op->isBaseTable_))
      return link.Name;
    if (link.SourceOperator) {
      op = link.SourceOperator;
      linkNo = link.SourceFieldNo;
      continue;
    }
    if (link.SourceTable) {
      const int32_t physicalNo =
          link.SourceTable->PhysicalNo(link.SourceFieldNo, link.SourcePhysical);
      return link.SourcePhysical
                 ? link.SourceTable->FieldDefs().GetFieldDef(physicalNo)->Name
                 : link.SourceTable->VisibleFieldDefs().GetFieldDef(link.SourceFieldNo)->Name;
    }
    return link.Name;
  }
}

std::string TZDBAO::GetVisibleColumnName(int32_t position) const {
  int32_t seen = 0;
  auto check = [&](int32_t linkNo) -> const std::string* {
    if (seen++ == position) {
      const TZDBFieldLink& link = Link(linkNo);
      return link.DisplayName.empty() ? &link.Name : &link.DisplayName;
    }
    return nullptr;
  };
  if (!projection_.empty()) {
    for (int32_t linkNo : projection_)
      if (const std::string* name = check(linkNo)) return *name;
  } else {
    for (int32_t i = 0; i < LinkCount(); ++i)
      if (!Link(i).Hidden)
        if (const std::string* name = check(i)) return *name;
  }
  throw EZDBException::CreateFmt(ecSQLOrderByFieldNumber,
                                 "Invalid field number in ORDER BY clause: %d", position + 1);
}

void TZDBAO::MakeFieldNamesUnique() {
  for (int32_t i = 0; i < LinkCount(); ++i) {
    std::string name = SourceName(i);
    if (name.empty()) name = MakeUniqueName("Expr");
    links_[static_cast<size_t>(i)].Name = std::move(name);
  }
  ForgetLinkIndex();
  MakeOwnNamesUnique();
}

void TZDBAO::MakeOwnNamesUnique() {
  // Each link against the names of the links before it.
  TZDBNameSet earlier;
  ForgetLinkIndex();
  for (TZDBFieldLink& link : links_) link.Name = earlier.Take(std::move(link.Name));
}

int32_t TZDBAO::FindVisibleColumn(std::string_view name) const {
  for (const auto& [alias, linkNo] : givenAliases_)
    if (rtl::AnsiSameText(alias, name)) return linkNo;
  auto shown = [&](int32_t linkNo) {
    const TZDBFieldLink& link = Link(linkNo);
    return rtl::AnsiSameText(link.DisplayName.empty() ? link.Name : link.DisplayName, name);
  };
  if (!projection_.empty()) {
    for (int32_t linkNo : projection_)
      if (shown(linkNo)) return linkNo;
    return -1;
  }
  for (int32_t i = 0; i < LinkCount(); ++i)
    if (!Link(i).Hidden && shown(i)) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// Finding result columns

namespace {

// The link changes of every operator: a subtree's names are known while it
// stands (an operator's inputs are changed only with its links).
std::atomic<uint64_t> allLinkChanges{0};

}  // namespace

void TZDBAO::ForgetLinkIndex() {
  linkIndex_.reset();
  ++linkChanges_;
  allLinkChanges.fetch_add(1, std::memory_order_relaxed);
}

const TZDBNameFilter& TZDBAO::SearchableNames() {
  const uint64_t now = allLinkChanges.load(std::memory_order_relaxed) + 1;
  if (searchableAt_ == now) return searchable_;
  if (ownSearchableAt_ != linkChanges_ + 1) {
    ownSearchable_ = {};
    for (const TZDBFieldLink& link : links_) {
      ownSearchable_.Add(link.Name);
      ownSearchable_.Add(link.DisplayName);
      for (const TZDBQualifiedName& q : link.Qualified) ownSearchable_.Add(q.Column);
    }
    ownSearchableAt_ = linkChanges_ + 1;
  }
  searchable_ = ownSearchable_;
  for (TZDBAO* input : {left_.get(), right_.get()})
    if (input) searchable_.Merge(input->SearchableNames());
  searchableAt_ = now;
  return searchable_;
}

const TZDBLinkIndex* TZDBAO::LinkIndex() {
  if (links_.size() < TZDBLinkIndex::kMinLinks) return nullptr;
  if (!linkIndex_) linkIndex_ = std::make_unique<TZDBLinkIndex>(links_, left_.get(), right_.get());
  return linkIndex_.get();
}

int32_t TZDBAO::MatchResultFields(std::string_view name, std::string_view tableName,
                                  const TZDBResultFieldSearch& search,
                                  std::vector<int32_t>* found) {
  // None of the names here or below: nothing to find.
  if (name != "*" && !SearchableNames().MayHold(name)) return 0;
  std::vector<int32_t> local;
  std::vector<int32_t>& out = found ? *found : local;
  const size_t start = out.size();
  // A column that an expression of a parent reads is shown even when the
  // search keeps hidden ones (a field's binding): an input copies only its
  // shown columns into its result.
  // Once the result table is made its columns are fixed: a column shown
  // later (a subquery planned while the rows are copied) would not be in it.
  const bool show = search.Show && !resultFixed_ && !(UsesLookAhead() && name == "*");
  auto add = [&](int32_t i) {
    for (size_t k = start; k < out.size(); ++k)
      if (out[k] == i) return;
    out.push_back(i);
    if (show) links_[static_cast<size_t>(i)].Hidden = false;
  };
  const bool ownTable = tableName.empty() || TZDBLinkIndex::SameName(tableName, tableName_) ||
                        TZDBLinkIndex::SameName(tableName, alias_);
  const TZDBLinkIndex* index = LinkIndex();
  // The result columns of a query block seen from outside are found by
  // their result names only, never through the block's own tables.
  std::vector<int32_t> inputFound = std::move(inputFound_);
  std::vector<int32_t> reading = std::move(reading_);
  reading.clear();
  for (TZDBAO* input : {left_.get(), right_.get()}) {
    if (!input || resultNamesOnly_) continue;
    inputFound.clear();
    input->MatchResultFields(name, tableName, search, &inputFound);
    for (int32_t n : inputFound) {
      reading.clear();
      if (index && index->Reading(input, n, reading)) {
        for (int32_t i : reading)
          if (!(search.SkipHidden && Link(i).Hidden)) add(i);
        continue;
      }
      for (int32_t i = 0; i < LinkCount(); ++i) {
        const TZDBFieldLink& link = Link(i);
        if (link.SourceOperator != input || link.SourceFieldNo != n) continue;
        if (search.SkipHidden && link.Hidden) continue;
        add(i);
      }
    }
  }
  inputFound_ = std::move(inputFound);
  // Handed back on every way out.
  struct GiveBack {
    std::vector<int32_t>& from;
    std::vector<int32_t>& to;
    ~GiveBack() { to = std::move(from); }
  } giveBack{reading, reading_};
  if (name == "*") {
    if (ownTable) {
      // A query block seen from outside has its result columns, read from
      // its input, and no other; other operators add their inputs' above.
      for (int32_t i = 0; i < LinkCount(); ++i) {
        const TZDBFieldLink& link = Link(i);
        if (link.SourceOperator && !resultNamesOnly_) continue;
        if ((search.SkipHidden || resultNamesOnly_) && link.Hidden) continue;
        add(i);
      }
    }
  } else if (ownTable) {
    // A column's own name first: a name shown for another column (an alias)
    // answers only where no column has it.
    int32_t shownAs = -1;
    int32_t named = -1;
    if (index && TZDBLinkIndex::Indexable(name)) {
      auto firstOf = [&](bool byDisplayName) {
        reading.clear();
        index->Named(name, byDisplayName, reading);
        for (int32_t i : reading)
          if (!(search.SkipHidden && Link(i).Hidden)) return i;
        return -1;
      };
      named = firstOf(false);
      if (named < 0) shownAs = firstOf(true);
    } else {
      for (int32_t i = 0; i < LinkCount() && named < 0; ++i) {
        const TZDBFieldLink& link = Link(i);
        if (search.SkipHidden && link.Hidden) continue;
        if (TZDBLinkIndex::SameName(link.Name, name)) {
          named = i;
        } else if (shownAs < 0 && TZDBLinkIndex::SameName(link.DisplayName, name)) {
          shownAs = i;
        }
      }
    }
    if (named >= 0 || shownAs >= 0) add(named >= 0 ? named : shownAs);
  } else if (!isBaseTable_ && isMaterialised_) {
    // Materialised (the inputs gone, or kept for the next run): the names
    // the columns answered to through them.
    for (int32_t i = 0; i < LinkCount(); ++i) {
      const TZDBFieldLink& link = Link(i);
      if (search.SkipHidden && link.Hidden) continue;
      for (const TZDBQualifiedName& q : link.Qualified)
        if (TZDBLinkIndex::SameName(q.Qualifier, tableName) &&
            TZDBLinkIndex::SameName(q.Column, name)) {
          add(i);
          break;
        }
    }
  }
  return static_cast<int32_t>(out.size() - start);
}

void TZDBAO::ShowSource(int32_t linkNo) {
  // As a search that shows what it finds would, on the link's way down.
  const TZDBFieldLink& link = Link(linkNo);
  TZDBAO* op = link.SourceOperator;
  int32_t n = link.SourceFieldNo;
  while (op && n >= 0 && n < op->LinkCount()) {
    TZDBFieldLink& below = op->links_[static_cast<size_t>(n)];
    if (!op->resultFixed_) below.Hidden = false;
    // A query block seen from outside is not searched below its result.
    if (op->resultNamesOnly_) break;
    op = below.SourceOperator;
    n = below.SourceFieldNo;
  }
}

int32_t TZDBAO::AddResultField(std::string_view fieldName, std::string_view tableName,
                               const TZDBResultFieldSearch& search, TZDBExprLink* first) {
  std::vector<int32_t> found;
  const int32_t count = MatchResultFields(fieldName, tableName, search, &found);
  if (first && !found.empty()) {
    const TZDBFieldLink& link = Link(found.front());
    first->LinkNo = found.front();
    first->Name = link.Name;
    first->SQLType = link.DataType;
    first->Size = link.Size;
    first->Precision = link.Precision;
  }
  return count;
}

// ---------------------------------------------------------------------------
// Values

void TZDBAO::ReadLink(TZDBVariant& value, const TZDBFieldLink& link) {
  if (link.IsExpression && link.Expression) {
    const TZDBVariant* result = link.Expression->GetValue(true);
    if (!result || result->IsNull()) {
      MakeNull(value);
    } else {
      value.Borrow(result->Data(), result->Size(), result->DataType());
    }
    return;
  }
  if (link.SourceOperator) {
    if ((link.SourceOperator == left_.get() && leftIsNull_) ||
        (link.SourceOperator == right_.get() && rightIsNull_)) {
      MakeNull(value);
      return;
    }
    link.SourceOperator->GetFieldValue(value, link.SourceFieldNo, true);
    return;
  }
  if (link.SourceTable) {
    link.SourceTable->GetFieldValue(value, link.SourceFieldNo, link.SourcePhysical);
    return;
  }
  throw EZDBException::CreateFmt(ecAOFieldLink, "Invalid field link: table name = %s, FieldNo = %d",
                                 tableName_, static_cast<int32_t>(&link - links_.data()));
}

void TZDBAO::GetFieldValue(TZDBVariant& value, int32_t linkNo, bool allowHidden) {
  if (linkNo < 0 || linkNo >= LinkCount())
    throw EZDBException::CreateFmt(ecAOLinkFieldNumber,
                                   "Invalid field number - FieldNo = %d, FieldCount = %d", linkNo,
                                   LinkCount());
  const TZDBFieldLink& link = Link(linkNo);
  if (!link.SourceTable && !link.SourceOperator && !link.IsExpression)
    throw EZDBException::CreateFmt(
        ecAOFieldLink, "Invalid field link: table name = %s, FieldNo = %d", tableName_, linkNo);
  if (link.Hidden && !allowHidden)
    throw EZDBException::CreateFmt(ecAOHiddenField,
                                   "Cannot access hidden field: table name = %s, field name = %s, "
                                   "display name = %s, FieldNo = %d",
                                   tableName_, link.Name, link.DisplayName, linkNo);
  ReadLink(value, link);
}

void TZDBAO::QualifiedNamesOf(int32_t linkNo, std::vector<TZDBQualifiedName>& names) const {
  const TZDBFieldLink& link = Link(linkNo);
  // A query's result seen as a table answers to its alias only.
  if (resultNamesOnly_) {
    names.push_back({alias_, link.Name});
    return;
  }
  names.insert(names.end(), link.Qualified.begin(), link.Qualified.end());
  if (link.SourceOperator) link.SourceOperator->QualifiedNamesOf(link.SourceFieldNo, names);
  // An operator with a name of its own (a derived table) answers to it.
  if (!alias_.empty()) names.push_back({alias_, link.Name});
  if (!tableName_.empty()) names.push_back({tableName_, link.Name});
}

TZDBLinkSource TZDBAO::ResolveSource(int32_t linkNo) {
  const TZDBFieldLink& link = Link(linkNo);
  if (link.IsExpression) return {};
  if (link.SourceOperator) {
    if ((link.SourceOperator == left_.get() && leftIsNull_) ||
        (link.SourceOperator == right_.get() && rightIsNull_))
      return {.Kind = TZDBLinkSource::Null};
    return link.SourceOperator->ResolveSource(link.SourceFieldNo);
  }
  if (link.SourceTable)
    return {.Kind = TZDBLinkSource::FromTable,
            .Table = link.SourceTable,
            .FieldNo = link.SourceFieldNo,
            .Physical = link.SourcePhysical};
  return {};
}

bool TZDBAO::SourceIsFixed(int32_t linkNo) const {
  const TZDBAO* op = this;
  for (;;) {
    if (op->right_ && !(op->LinksKeepTheirInputs() && !op->IsOuterJoin())) return false;
    const TZDBFieldLink& link = op->Link(linkNo);
    if (link.IsExpression || !link.SourceOperator) return true;
    linkNo = link.SourceFieldNo;
    op = link.SourceOperator;
  }
}

// ---------------------------------------------------------------------------
// Configuration

void TZDBAO::AddCondition(std::unique_ptr<TZDBExpression> condition) {
  if (!condition || condition->IsEmptyCondition()) return;
  if (condition_ && !condition_->IsEmptyCondition()) {
    condition_->AndExpression(*condition);
  } else {
    condition_ = std::move(condition);
  }
}

void TZDBAO::SetIntoTarget(bool inMemory, bool immediate, std::string databaseName,
                           std::string tableName) {
  intoSet_ = true;
  intoInMemory_ = inMemory;
  intoImmediate_ = immediate;
  intoDatabaseName_ = std::move(databaseName);
  intoTableName_ = std::move(tableName);
}

void TZDBAO::SetDistinct(std::vector<std::string> fieldNames) {
  distinctFields_ = std::move(fieldNames);
  hasDistinct_ = !distinctFields_.empty();
  distinctLinks_.clear();
  for (const std::string& name : distinctFields_) {
    const int32_t linkNo = FindFieldLink(name);
    if (linkNo >= 0) distinctLinks_.push_back(linkNo);
  }
}

void TZDBAO::SetOrderBy(TZDBOrderTerms terms) {
  order_ = std::move(terms);
}

void TZDBAO::SetRowLimit(int64_t firstRow, int64_t count) {
  if (hasDistinct_ || HasOrder()) return;
  rowLimit_ = count;
  firstRow_ = firstRow < 0 ? 1 : firstRow;
}

void TZDBAO::SetSelectList(std::span<TZDBSelectListItem> items, bool distinct) {
  givenAliases_.clear();
  if (items.empty()) MatchResultFields("*", "", {.Show = true}, &projection_);
  // Every item is resolved against the source's columns before any item is
  // named or computed: a name given earlier in the list (an alias, or a
  // computed column) never hides a column of the source.
  struct Resolved {
    std::unique_ptr<TZDBExpression> Expression;
    std::vector<int32_t> Found;
  };
  std::vector<Resolved> resolved(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    TZDBSelectListItem& item = items[i];
    if (item.IsExpression && item.Expression &&
        (!item.Expression->HasAggregate() || UsesLookAhead())) {
      std::unique_ptr<TZDBExpression> expression = std::move(item.Expression);
      // A column the operator does not have is the enclosing query's.
      expression->BindToOperators(this, outer_, outerCursor_);
      resolved[i].Expression = std::move(expression);
      continue;
    }
    if (item.IsExpression || item.FieldName.empty()) continue;
    std::vector<int32_t>& found = resolved[i].Found;
    const int32_t count = MatchResultFields(item.IsAll ? "*" : item.FieldName, item.TableName,
                                            {.Show = true}, &found);
    if (count == 0) {
      const std::string shown =
          item.TableName.empty() ? item.FieldName : item.TableName + "." + item.FieldName;
      throw EZDBException::CreateFmt(ecAOFieldNotFound, "Cannot find field %s", shown);
    }
    if (!item.IsAll) found.resize(1);
  }
  // The link names taken, so that a new expression link's name is found
  // in constant time; gathered at the first expression (a list of columns
  // alone needs none).
  std::optional<TZDBNameSet> linkNames;
  for (size_t i = 0; i < items.size(); ++i) {
    TZDBSelectListItem& item = items[i];
    if (std::unique_ptr<TZDBExpression>& expression = resolved[i].Expression) {
      // The column is shown under its alias; its link name stays apart
      // from the names of the columns it is computed from.
      TZDBFieldLink link;
      link.DisplayName = !item.Pseudonym.empty()      ? item.Pseudonym
                         : !item.ComputedName.empty() ? item.ComputedName
                                                      : "Expr" + std::to_string(i + 1);
      if (!linkNames) {
        linkNames.emplace();
        for (const TZDBFieldLink& taken : links_) linkNames->Add(taken.Name);
      }
      link.Name = linkNames->Take(link.DisplayName);
      link.DataType = expression->GetDataType();
      link.Size = expression->GetDataSize();
      link.Precision = expression->GetPrecision();
      link.IsExpression = true;
      link.IsAggregate = expression->HasAggregate();
      link.Expression = std::move(expression);
      const bool aggregate = link.IsAggregate;
      ForgetLinkIndex();
      links_.push_back(std::move(link));
      projection_.push_back(LinkCount() - 1);
      if (!item.Pseudonym.empty()) givenAliases_.emplace_back(item.Pseudonym, LinkCount() - 1);
      hasExpressionLinks_ = true;
      if (!UsesLookAhead() && !aggregate) {
        item.FieldName = Link(LinkCount() - 1).Name;
        item.TableName.clear();
        item.IsExpression = false;
        item.IsRepeated = false;
      }
      continue;
    }
    const std::vector<int32_t>& found = resolved[i].Found;
    for (int32_t linkNo : found) {
      projection_.push_back(linkNo);
      TZDBFieldLink& link = MutableLink(linkNo);
      if (found.size() == 1 && !item.Pseudonym.empty()) {
        link.DisplayName = item.Pseudonym;
        givenAliases_.emplace_back(item.Pseudonym, linkNo);
      } else if (!item.IsAll) {
        if (found.size() == 1) link.DisplayName = item.FieldName;
      } else if (link.DisplayName.empty()) {
        // "t.*" shows each column under the name it has in its table, as
        // "t.a" does; the repeated-name rule then runs over the result in
        // its order, not over the columns the operator does not show.
        link.DisplayName = SourceName(linkNo);
      }
    }
  }
  FinishSelectList(distinct);
}

void TZDBAO::SetSelectListFromInput(bool distinct) {
  projection_.clear();
  givenAliases_.clear();
  for (int32_t i = 0; i < LinkCount(); ++i) {
    if (Link(i).Hidden) continue;
    projection_.push_back(i);
    MutableLink(i).DisplayName = Link(i).Name;
  }
  FinishSelectList(distinct);
}

void TZDBAO::FinishSelectList(bool distinct) {
  // Two result columns of one name follow the repeated-name rule.
  std::vector<std::string> names;
  TZDBNameSet shown;
  for (int32_t linkNo : projection_) {
    TZDBFieldLink& link = MutableLink(linkNo);
    if (link.DisplayName.empty()) link.DisplayName = link.Name;
    link.DisplayName = shown.Take(std::move(link.DisplayName));
    names.push_back(link.Name);
  }
  if (distinct) SetDistinct(std::move(names));
  hasSelectList_ = true;
}

// ---------------------------------------------------------------------------
// Preparing and materialising

TZDBSQLTable& TZDBAO::InputTable(TZDBAO& input) {
  if (!input.resultTable_) throw EZDBException(ecAONoResultTable, "Nil pointer occured");
  return *input.resultTable_;
}

void TZDBAO::Prepare(uint8_t level, TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor) {
  level_ = level;
  if (!isBaseTable_ && condition_) condition_->BindToOperators(this, outer, outerCursor);
  if (left_) left_->Prepare(0, outer, outerCursor);
  if (right_) right_->Prepare(0, outer, outerCursor);
  if (left_ || right_) Materialize();
  if (HasOrder()) ApplyOrder();
}

TZDBOrderTerms TZDBAO::MappedOrder() const {
  TZDBOrderTerms mapped = order_;
  for (TZDBOrderTerm& term : mapped) {
    const int32_t linkNo = FindFieldLink(term.Field);
    if (linkNo >= 0) term.Field = Link(linkNo).Name;
  }
  return mapped;
}

void TZDBAO::ApplyOrder() {
  if (!resultTable_) throw EZDBException(ecAONoResultTable, "Nil pointer occured");
  if (order_.empty() || orderedInPlace_) return;
  resultTable_->EnsureIndexForFields(MappedOrder());
}

void TZDBAO::Materialize() {
  if (isMaterialised_) return;
  if (keepInputs_ && ownedResult_) {
    // Made by an earlier run: emptied, with its indexes and projection.
    resultTable_->Empty();
  } else {
    keptRowLimit_ = rowLimit_;
    CreateResultTable();
  }
  FillResultTable();
  FinishResultTable();
}

bool TZDBAO::CanRunAgain() const {
  if (intoSet_ || !RunsAgain()) return false;
  return (!left_ || left_->CanRunAgain()) && (!right_ || right_->CanRunAgain());
}

void TZDBAO::KeepForRunningAgain() {
  keepInputs_ = true;
  if (left_) left_->KeepForRunningAgain();
  if (right_) right_->KeepForRunningAgain();
}

void TZDBAO::Rewind() {
  if (left_) left_->Rewind();
  if (right_) right_->Rewind();
  if (isBaseTable_ || !keepInputs_ || !isMaterialised_ || producing_.empty()) return;
  ForgetLinkIndex();
  readers_ = std::move(links_);
  links_ = std::move(producing_);
  producing_.clear();
  rowLimit_ = keptRowLimit_;
  isMaterialised_ = false;
}

void TZDBAO::CreateResultTable() {
  resultFixed_ = true;
  readers_.clear();
  TZDBFieldDefs fieldDefs;
  // A table needs a field: an operator whose columns nobody reads (the
  // input of COUNT(*)) keeps its first one.
  bool anyVisible = false;
  for (const TZDBFieldLink& link : links_) anyVisible = anyVisible || !link.Hidden;
  if (!anyVisible && !links_.empty()) {
    // The first column that can still be read: a materialised input keeps
    // only its shown columns.
    auto readable = [](const TZDBFieldLink& link) {
      if (link.IsExpression || link.SourceTable) return true;
      return link.SourceOperator && (link.SourceOperator->IsBaseTable() ||
                                     !link.SourceOperator->Link(link.SourceFieldNo).Hidden);
    };
    auto chosen = std::find_if(links_.begin(), links_.end(), readable);
    (chosen == links_.end() ? links_.front() : *chosen).Hidden = false;
  }
  projectionNames_.clear();
  projectionDisplayNames_.clear();
  if (!projection_.empty()) {
    if (level_ == 0 || !intoImmediate_) intoSet_ = false;
    for (int32_t linkNo : projection_) {
      const TZDBFieldLink& link = Link(linkNo);
      if (link.Hidden)
        throw EZDBException::CreateFmt(ecAOHiddenResultField,
                                       "Cannot access hidden field: table name = %s, field name = "
                                       "%s, display name = %s, FieldNo = %d",
                                       tableName_, link.Name, link.DisplayName, linkNo);
      projectionNames_.push_back(link.Name);
      projectionDisplayNames_.push_back(link.DisplayName);
    }
  }
  for (const TZDBFieldLink& link : links_) {
    if (link.Hidden) continue;
    TZDBFieldDef* def = fieldDefs.AddFieldDef();
    def->Name = link.Name;
    def->SetDataType(ResultType(link.DataType), link.Size);
    def->CompressionAlgorithm = link.BlobCompressionAlgorithm;
    def->CompressionMode = link.BlobCompressionMode;
    def->BlockSize = link.BlobBlockSize;
    if (projection_.empty()) {
      projectionNames_.push_back(link.Name);
      projectionDisplayNames_.emplace_back();
    }
  }
  TZDBIndexDefs indexDefs;
  TZDBConstraintDefs constraintDefs;
  std::string orderIndex;
  if (rowLimit_ >= 0 && HasOrder()) {
    const TZDBIndexColumnLists columns = IndexColumnLists(MappedOrder());
    TZDBIndexDef* def = indexDefs.AddIndexDef();
    def->Name = orderIndex = MakeUniqueName("TEMPORARY_INDEX_");
    def->SetColumns(columns.Fields, columns.Directions, columns.CaseModes);
  }
  if (hasDistinct_) {
    TZDBIndexDef* def = indexDefs.AddIndexDef();
    def->Name = MakeUniqueName("TEMPORARY_INDEX_");
    def->SetColumns(distinctFields_, std::vector<std::string>(distinctFields_.size(), ""),
                    std::vector<std::string>(distinctFields_.size(), ""));
    def->Unique = 1;
    AddIndexKeyConstraint(*def, constraintDefs);
  }
  if (intoSet_) {
    TZDBCursorOptions options;
    options.InMemory = intoInMemory_;
    ownedResult_ = std::make_unique<TZDBSQLTable>(
        context_.SessionOf(intoDatabaseName_, intoInMemory_), intoTableName_, options);
    resultTable_ = ownedResult_.get();
  } else if (indexDefs.GetCount() == 0 && TakeSpareResultTable(fieldDefs)) {
    // An earlier statement's table of these columns, empty.
    return;
  } else {
    NewTemporaryResultTable();
    // A name drawn again while one exists (bounded: a GUID clash is rare).
    for (int32_t tries = 0; resultTable_->Exists(); ++tries) {
      if (tries == 100) throw EZDBException(ecSQLNoFreeDatabaseName, "No free table name");
      NewTemporaryResultTable();
    }
  }
  resultTable_->Create(fieldDefs, indexDefs, constraintDefs);
  if (!orderIndex.empty()) resultTable_->SetIndexName(orderIndex);
}

void TZDBAO::CopyFieldToResult(int32_t linkNo, int32_t resultFieldNo) {
  TZDBSQLTable& out = *resultTable_;
  const TZDBLinkSource source = ResolveSource(linkNo);
  switch (source.Kind) {
    case TZDBLinkSource::Null:
      MakeNull(scratch_);
      out.SetFieldValue(scratch_, resultFieldNo, true);
      return;
    case TZDBLinkSource::FromTable:
      source.Table->CopyFieldValueTo(source.FieldNo, source.Physical, out, resultFieldNo);
      return;
    case TZDBLinkSource::Value:
      ReadLink(scratch_, Link(linkNo));
      out.SetFieldValue(scratch_, resultFieldNo, true);
      MakeNull(scratch_);
      return;
  }
}

// A column read from the same field of the same table at every row is
// copied as planned: no look-up of its way per row. A column of a join
// reads one field of one input's table, or NULL on that input's NULL row.
// Without a table (an expression, a column of a set operation) the column
// is copied as CopyFieldToResult finds it at each row.
struct TZDBAO::TColumnCopy {
  TZDBSQLTable* Table = nullptr;
  TZDBLocalCursor::TFieldCopy Copy;
  const bool* NullSide = nullptr;
};

namespace {

// One column of a result record written again in place (a planned copy of
// fixed bytes): the source's bytes as they are, or NULL as a new record has
// it (bit set, bytes zero) when the source has no row or its side is the
// NULL row. The NULL bits as byte and mask, worked out once.
struct TColumnRewrite {
  const TZDBSQLTable* From = nullptr;
  const bool* NullSide = nullptr;
  int32_t FromByte = 0;
  uint8_t FromMask = 0;
  int32_t FromOffset = 0;
  int32_t ToByte = 0;
  uint8_t ToMask = 0;
  int32_t ToOffset = 0;
  int32_t Size = 0;
};

TColumnRewrite PlanRewrite(const TZDBSQLTable* from, const bool* nullSide,
                           const TZDBLocalCursor::TFieldCopy& copy) {
  return {.From = from,
          .NullSide = nullSide,
          .FromByte = copy.SourcePhysicalNo >> 3,
          .FromMask = static_cast<uint8_t>(1u << (copy.SourcePhysicalNo & 7)),
          .FromOffset = copy.SourceOffset,
          .ToByte = copy.DestPhysicalNo >> 3,
          .ToMask = static_cast<uint8_t>(1u << (copy.DestPhysicalNo & 7)),
          .ToOffset = copy.DestOffset,
          .Size = copy.Size};
}

// Every row of a plain copy comes here.
[[gnu::always_inline]] inline void RewriteColumns(const std::vector<TColumnRewrite>& columns,
                                                  uint8_t* record) {
  for (const TColumnRewrite& c : columns) {
    const uint8_t* from = c.NullSide && *c.NullSide ? nullptr : c.From->CurrentRecordBytes();
    uint8_t* to = record + c.ToOffset;
    if (!from || (from[c.FromByte] & c.FromMask) != 0) {
      record[c.ToByte] |= c.ToMask;
      std::memset(to, 0, static_cast<size_t>(c.Size));
      continue;
    }
    record[c.ToByte] &= static_cast<uint8_t>(~c.ToMask);
    CopyFieldBytes(to, from + c.FromOffset, c.Size);
  }
}

}  // namespace

TZDBAO::TColumnCopy TZDBAO::PlanColumnCopy(int32_t linkNo, int32_t resultFieldNo) {
  TColumnCopy planned;
  TZDBLinkSource source;
  if (SourceIsFixed(linkNo)) {
    source = ResolveSource(linkNo);
  } else if (const TZDBFieldLink& link = Link(linkNo);
             LinksKeepTheirInputs() && !link.IsExpression && link.SourceOperator &&
             (link.SourceOperator == left_.get() || link.SourceOperator == right_.get()) &&
             link.SourceOperator->SourceIsFixed(link.SourceFieldNo)) {
    // Asked of the input itself: this row's side may be the NULL one.
    source = link.SourceOperator->ResolveSource(link.SourceFieldNo);
    planned.NullSide = link.SourceOperator == left_.get() ? &leftIsNull_ : &rightIsNull_;
  }
  if (source.Kind != TZDBLinkSource::FromTable) return {};
  planned.Table = source.Table;
  planned.Copy =
      source.Table->PlanFieldCopyTo(source.FieldNo, source.Physical, *resultTable_, resultFieldNo);
  return planned;
}

void TZDBAO::FillResultTable() {
  TZDBSQLTable& out = *resultTable_;
  std::vector<int32_t> columns;
  for (int32_t i = 0; i < LinkCount(); ++i)
    if (!Link(i).Hidden) columns.push_back(i);
  std::vector<std::unique_ptr<TZDBVariant>> previous;
  for (size_t i = 0; i < distinctLinks_.size(); ++i)
    previous.push_back(std::make_unique<TZDBVariant>());
  bool havePrevious = false;
  int64_t rowsRead = 0;
  int64_t written = 0;
  const TZDBOperatorTimingHook& hook = TimingHook();
  using Clock = std::chrono::steady_clock;
  std::vector<TColumnCopy> planned;
  // Rows no unique index has to pass go into a temporary result in
  // batches: nothing reads the table before it is finished.
  const bool batched = !hasDistinct_ && out.StartBatch();
  // Every column copied as planned, bytes as they are: each row writes
  // every field of its record in the batch again (a NULL as a new record
  // has it), so the record is made new only once.
  bool rewritesRecord = false;
  std::vector<TColumnRewrite> rewrites;
  // Rewrites with nothing to count, time or test: each row only writes its
  // slot (most plain copies of a table).
  bool rewritesOnly = false;
  const std::function<bool()> emit = [&]() -> bool {
    if (rewritesOnly) {
      RewriteColumns(rewrites, out.BatchSlot());
      out.PostBatchSlot();
      return true;
    }
    const Clock::time_point start = hook ? Clock::now() : Clock::time_point();
    ++rowsRead;
    if (rowLimit_ >= 0 && written >= rowLimit_) return false;
    if (firstRow_ > 1 && rowsRead < firstRow_) return true;
    if (condition_ && !condition_->GetBooleanValue()) return true;
    if (hasDistinct_) {
      bool differs = !havePrevious;
      for (size_t k = 0; k < distinctLinks_.size(); ++k) {
        GetFieldValue(scratch_, distinctLinks_[k], true);
        if (!differs && scratch_.Compare(*previous[k], false, false, false) != crEqual)
          differs = true;
        CopyValue(*previous[k], scratch_);
      }
      MakeNull(scratch_);
      havePrevious = true;
      if (!differs) return true;
    }
    if (planned.empty() && !columns.empty()) {
      out.Append();
      rewritesRecord = batched;
      for (size_t i = 0; i < columns.size(); ++i) {
        planned.push_back(PlanColumnCopy(columns[i], static_cast<int32_t>(i)));
        rewritesRecord = rewritesRecord && planned.back().Table && planned.back().Copy.Direct;
      }
      if (rewritesRecord) {
        for (const TColumnCopy& column : planned)
          rewrites.push_back(PlanRewrite(column.Table, column.NullSide, column.Copy));
        out.StartRewrites();
        rewritesOnly = !hook && rowLimit_ < 0 && firstRow_ <= 1 && !condition_;
      }
    } else if (!rewritesRecord) {
      out.Append();
    }
    if (rewritesRecord) {
      RewriteColumns(rewrites, out.BatchSlot());
      out.PostBatchSlot();
      ++written;
    } else {
      for (size_t i = 0; i < columns.size(); ++i) {
        const TColumnCopy& column = planned[i];
        if (column.NullSide && *column.NullSide) {
          out.SetFieldNull(column.Copy.DestPhysicalNo, true);
        } else if (column.Table) {
          column.Table->CopyPlannedFieldTo(column.Copy, out);
        } else {
          CopyFieldToResult(columns[i], static_cast<int32_t>(i));
        }
      }
      if (batched) {
        out.PostToBatch();
        ++written;
      } else if (out.Post(hasDistinct_)) {
        ++written;
      }
    }
    if (hook) {
      const auto elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      if (elapsed != 0) hook(std::to_string(rowsRead) + ": " + std::to_string(elapsed));
    }
    return true;
  };
  ProduceRows(emit);
  if (batched) out.FlushBatch();
  rowLimit_ = -1;
}

bool TZDBAO::ReadersStillServe() const {
  if (readers_.empty() || readers_.size() != links_.size()) return false;
  for (size_t i = 0; i < links_.size(); ++i)
    if (readers_[i].Hidden != links_[i].Hidden || readers_[i].Name != links_[i].Name) return false;
  return true;
}

void TZDBAO::OrderResultTable() {
  orderedInPlace_ = false;
  TZDBSQLTable& out = *resultTable_;
  // A TOP's order and DISTINCT's index were made with the table (and a
  // table made again for another run keeps the index it had).
  if (!HasOrder() || hasDistinct_ || !out.IndexName().empty()) return;
  const TZDBIndexColumnLists columns = IndexColumnLists(MappedOrder());
  TZDBIndexDef def;
  def.SetColumns(columns.Fields, columns.Directions, columns.CaseModes);
  // Rows in memory are put in the order itself: read as the index would
  // read them, without one to build, read through and drop.
  if (out.SortRecords(def)) {
    orderedInPlace_ = true;
    return;
  }
  def.Name = MakeUniqueName("TEMPORARY_INDEX_");
  out.AddIndex(def);
  out.SetIndexName(def.Name);
}

void TZDBAO::FinishResultTable() {
  TZDBSQLTable& out = *resultTable_;
  ForgetLinkIndex();
  OrderResultTable();
  if (keepInputs_ && ReadersStillServe()) {
    // Made again into the table of the last run, by the same links: its
    // index, projection and the links that read it are as that run left
    // them.
    producing_ = std::move(links_);
    links_ = std::move(readers_);
    readers_.clear();
    isMaterialised_ = true;
    ForgetLinkIndex();
    ReleaseInputs();
    return;
  }
  out.SetFieldProjection(projectionNames_, projectionDisplayNames_);
  for (int32_t i = 0; i < LinkCount() && !resultNamesOnly_; ++i) {
    if (Link(i).Hidden || !Link(i).SourceOperator) continue;
    std::vector<TZDBQualifiedName> names;
    Link(i).SourceOperator->QualifiedNamesOf(Link(i).SourceFieldNo, names);
    MutableLink(i).Qualified = std::move(names);
  }
  if (keepInputs_) {
    // The links that made the rows stay for the next run; the ones that
    // read the result are copies without their sources.
    producing_ = std::move(links_);
    links_.clear();
    links_.reserve(producing_.size());
    for (const TZDBFieldLink& made : producing_) links_.push_back(made.Description());
  }
  int32_t physicalNo = 0;
  for (TZDBFieldLink& link : links_) {
    link.SourceOperator = nullptr;
    link.Expression.reset();
    link.IsExpression = false;
    if (link.Hidden) {
      link.SourceTable = nullptr;
      link.SourceFieldNo = -1;
      continue;
    }
    link.SourceTable = &out;
    link.SourceFieldNo = physicalNo++;
    link.SourcePhysical = true;
  }
  isMaterialised_ = true;
  ForgetLinkIndex();
  ReleaseInputs();
}

void TZDBAO::ReleaseInputs() {
  leftIsNull_ = rightIsNull_ = false;
  if (keepInputs_) return;
  left_.reset();
  right_.reset();
}

void TZDBAO::ProduceRows(const std::function<bool()>& emit) {
  if (!left_) return;
  TZDBAO& input = *left_;
  if (input.IsBaseTable()) {
    InputTable(input).VisitAll(emit);
    return;
  }
  for (input.First(); !input.Eof(); input.Next())
    if (!emit()) return;
}

// ---------------------------------------------------------------------------
// Reading the result

void TZDBAO::First() {
  if (!resultTable_) throw EZDBException(ecAONoResultTable, "Nil pointer occured");
  resultTable_->First();
}

void TZDBAO::Next() {
  resultTable_->Next();
}

bool TZDBAO::Eof() const {
  return !resultTable_ || resultTable_->Eof();
}

int64_t TZDBAO::RecordCount() {
  return resultTable_ ? resultTable_->RecordCount() : 0;
}

// ---------------------------------------------------------------------------
// Base tables of the tree

namespace {

template <class Action>
bool ForEachTable(TZDBAO* op, Action&& action) {
  if (!op) return true;
  bool ok = ForEachTable(op->Left(), action);
  ok = ForEachTable(op->Right(), action) && ok;
  if (op->IsBaseTable()) ok = action(static_cast<TZDBAOTable&>(*op)) && ok;
  return ok;
}

}  // namespace

bool TZDBAO::OpenTables() {
  return ForEachTable(this, [](TZDBAOTable& table) {
    try {
      table.Table().Open();
      return true;
    } catch (const std::exception&) {
      table.Table().Close();
      return false;
    }
  });
}

std::vector<TZDBSQLTable*> TZDBAO::BaseTables() {
  std::vector<TZDBSQLTable*> tables;
  ForEachTable(this, [&](TZDBAOTable& table) {
    tables.push_back(&table.Table());
    return true;
  });
  return tables;
}

bool TZDBAO::LockTables() {
  return ForEachTable(this, [this](TZDBAOTable& table) { return table.LockTable(context_); });
}

bool TZDBAO::UnlockTables() {
  return ForEachTable(this, [](TZDBAOTable& table) {
    table.UnlockTable();
    return true;
  });
}

}  // namespace zdb
