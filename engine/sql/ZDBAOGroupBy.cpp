// GROUP BY and aggregates: one pass over the input ordered by the group
// columns.
//
// The first row of a group gives the group's key; the aggregates take in
// every row until a row with another key comes. The group's row is then
// emitted with the input standing on the group's last row (a bookmark is
// gone back to, and the next group's first row afterwards), so that plain
// group columns read the group's values. Without group columns the whole
// input is one group, and COUNT(*) alone reads the input's record count.
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"
#include "platform/rtl/Collation.h"

namespace zdb {

// Resolves each GROUP BY column to one of this operation's links and asks the input to deliver its
// rows in that order. A null or empty column list selects whole-table mode, which needs neither
// links nor an order.
TZDBAOGroupBy::TZDBAOGroupBy(TZDBQueryContext& context, Ptr input, const TZDBFields* groupFields,
                             std::span<TZDBSelectListItem> selectItems)
    : TZDBAO(context, std::move(input), nullptr, "", "") {
  isMaterialised_ = false;
  wholeTable_ = !groupFields || groupFields->Count() == 0;
  // The input's links must be added before the group columns are looked up, because
  // MatchResultFields searches this operation's own links.
  for (int32_t i = 0; i < left_->LinkCount(); ++i) AddLinkFromInput(left_.get(), i, true);
  if (wholeTable_) return;
  for (int32_t i = 0; i < groupFields->Count(); ++i) {
    const TZDBSelectListItem& column = groupFields->Items[static_cast<size_t>(i)];
    std::vector<int32_t> found;
    int32_t count = MatchResultFields(column.FieldName, column.TableName, {.Show = true}, &found);
    if (count == 0 && column.TableName.empty()) {
      // GROUP BY the alias of a select item names that item's column.
      for (const TZDBSelectListItem& item : selectItems) {
        // Only an unqualified name gets here. With SELECT City AS Town ... GROUP BY Town, no field
        // Town is found, so the lookup is repeated with City. Computed items are passed over,
        // since they have no single source column to group on.
        if (!rtl::AnsiSameText(item.Pseudonym, column.FieldName)) continue;
        if (item.Expression && item.Expression->HasAggregate()) continue;
        if (item.IsExpression || item.FieldName.empty()) continue;
        count = MatchResultFields(item.FieldName, item.TableName, {.Show = true}, &found);
        break;
      }
    }
    if (count == 0)
      throw EZDBException::CreateFmt(ecAOGroupByField,
                                     "Invalid field for 'GROUP BY.' Table name = '%s', FieldName = "
                                     "'%s', i = %d, FieldExists = %d",
                                     column.TableName, column.FieldName, i, count);
    // If several links match, the first one is taken. The position in groupLinks_ is also the
    // position of that column's value in groupKey_.
    groupLinks_.push_back(found.front());
    // Builds a list such as "City;Year", which SetSelectList later hands to IsGroupedBy.
    if (!groupFieldNames_.empty()) groupFieldNames_ += ';';
    groupFieldNames_ += Link(found.front()).Name;
  }
  // ProduceRows compares a row only with the current group's key, so equal keys must be adjacent.
  // Keys arriving as A, B, A would yield two groups for A.
  TZDBOrderTerms inputOrder;
  for (int32_t linkNo : groupLinks_)
    inputOrder.push_back({.Field = left_->Link(Link(linkNo).SourceFieldNo).Name});
  left_->SetOrderBy(std::move(inputOrder));
}

TZDBAOGroupBy::~TZDBAOGroupBy() = default;

// Rejects select lists that have no single value per group: computed items must pass IsGroupedBy,
// and plain columns must be among the group links.
void TZDBAOGroupBy::SetSelectList(std::span<TZDBSelectListItem> items, bool distinct) {
  // The plain items, before the base operation turns computed ones into
  // references.
  std::vector<std::pair<std::string, std::string>> plain;
  for (const TZDBSelectListItem& item : items)
    if (!item.IsExpression && !item.IsAll && !item.FieldName.empty())
      plain.emplace_back(item.TableName, item.FieldName);
  TZDBAO::SetSelectList(items, distinct);
  for (int32_t linkNo : projection_) {
    TZDBFieldLink& link = MutableLink(linkNo);
    if (!link.IsExpression || !link.Expression) continue;
    if (!link.Expression->IsGroupedBy(groupFieldNames_))
      throw EZDBException::CreateFmt(
          ecAOGroupByExpression,
          "Expression (Name=\"%s\", DisplayName=\"%s\") cannot be used with GROUP BY. Possibly "
          "expression is not aggregate, but it uses fields not included into group fields",
          link.Name, link.DisplayName);
  }
  for (const auto& [tableName, fieldName] : plain) {
    std::vector<int32_t> found;
    if (MatchResultFields(fieldName, tableName, {.KeepHidden = true}, &found) == 0)
      throw EZDBException::CreateFmt(ecAOGroupByFieldNotFound, "Cannot find field %s in table %s",
                                     fieldName, tableName);
    // Every link the name matches has to be grouped, so one ungrouped match is enough to refuse
    // the item.
    for (int32_t linkNo : found) {
      bool grouped = false;
      for (int32_t g : groupLinks_) grouped = grouped || g == linkNo;
      if (!grouped)
        throw EZDBException::CreateFmt(ecAOFieldNotGrouped,
                                       "Field is not included in GROUP BY list. Table name = '%s', "
                                       "Field name = '%s', FieldNo = %d, Found field name = '%s'",
                                       tableName, fieldName, linkNo, Link(linkNo).Name);
    }
  }
}

void TZDBAOGroupBy::Prepare(uint8_t level, TZDBExprOperator* outer,
                            TZDBExprFieldSource* outerCursor) {
  TZDBAO::Prepare(level, outer, outerCursor);
}

// Clears the running aggregates of the condition and the links. It must run before a group's first
// Accumulate, or values would carry over from the previous group.
void TZDBAOGroupBy::ResetAggregates() {
  if (condition_) condition_->ResetAggregates();
  for (TZDBFieldLink& link : Links())
    if (link.IsAggregate && link.Expression) link.Expression->ResetAggregates();
}

void TZDBAOGroupBy::Accumulate() {
  if (condition_) condition_->Accumulate();
  for (TZDBFieldLink& link : Links())
    if (link.IsAggregate && link.Expression) link.Expression->Accumulate();
}

// Compares the input's current row with the stored key, column by column, and stops at the first
// difference. It overwrites valueB_ and needs the input to stand on a row.
bool TZDBAOGroupBy::SameGroup() {
  for (size_t i = 0; i < groupLinks_.size(); ++i) {
    ReadLink(valueB_, Link(groupLinks_[i]));
    TZDBCompareResult c;
    try {
      c = valueB_.Compare(*groupKey_[i], false, false, false);
    } catch (const std::exception& e) {
      throw EZDBException::CreateFmt(
          ecAOGroupByCompare, "Cannot compare values for fields: %s, %s. Error: %s",
          Link(groupLinks_[i]).Name, Link(groupLinks_[i]).Name, std::string(e.what()));
    }
    if (c != crEqual) return false;
  }
  return true;
}

// Calls emit once for a whole-table aggregate, even over empty input, but once per group
// otherwise, so a grouped empty input gives no rows.
void TZDBAOGroupBy::ProduceRows(const std::function<bool()>& emit) {
  TZDBAO& in = *left_;
  if (wholeTable_) {
    // The record count can replace the scan only if every aggregate is COUNT(*) and the condition
    // has none. COUNT(*) beside SUM(Price) still needs the full pass.
    bool countOnly = !(condition_ && condition_->HasAggregate());
    bool anyAggregate = false;
    for (TZDBFieldLink& link : Links()) {
      if (!link.IsAggregate || !link.Expression) continue;
      anyAggregate = true;
      countOnly = countOnly && link.Expression->IsCountAll();
    }
    // countOnly stays true when there are no aggregates at all, hence the separate anyAggregate
    // test.
    if (anyAggregate && countOnly) {
      const int64_t count = in.RecordCount();
      for (TZDBFieldLink& link : Links())
        if (link.IsAggregate && link.Expression) link.Expression->SetRowCount(count);
      in.First();
      emit();
      return;
    }
    ResetAggregates();
    for (in.First(); !in.Eof(); in.Next()) Accumulate();
    // The scan has left the input at its end, so it is moved back before emit reads any plain
    // columns.
    in.First();
    emit();
    return;
  }
  TZDBSQLTable& table = InputTable(in);
  groupKey_.clear();
  for (size_t i = 0; i < groupLinks_.size(); ++i)
    groupKey_.push_back(std::make_unique<TZDBVariant>());
  in.First();
  bool startGroup = true;
  while (!in.Eof()) {
    if (startGroup) {
      ResetAggregates();
      for (size_t i = 0; i < groupLinks_.size(); ++i) {
        ReadLink(valueA_, Link(groupLinks_[i]));
        // The key needs its own copy because valueA_ is reused for each group column and the input
        // moves on.
        CopyValue(*groupKey_[i], valueA_);
      }
      startGroup = false;
    }
    Accumulate();
    // Taken before Next, while the input still stands on a row already accumulated into this
    // group.
    const TZDBCursorPosition last = table.Bookmark();
    in.Next();
    // The end test comes first so that SameGroup is not asked to read a row past the end.
    if (!in.Eof() && SameGroup()) continue;
    // Both the end flag and the next position must be saved before GotoBookmark moves the cursor
    // away from them.
    const bool end = in.Eof();
    const TZDBCursorPosition next = table.Bookmark();
    table.GotoBookmark(last);
    // A false result from emit stops the whole pass, leaving later groups unread.
    if (!emit() || end) return;
    table.GotoBookmark(next);
    // The loop resumes on the new group's first row without another Next, so that row is counted
    // exactly once. For keys A, A, B, the third row ends group A, the second is revisited for
    // emit, and the third then starts group B.
    startGroup = true;
  }
}

}  // namespace zdb
