// UNION, INTERSECT and EXCEPT: merges of two materialised inputs ordered
// on their paired columns (UNION ALL appends one input to the other).
//
// ALL keeps SQL's multiset counts: INTERSECT ALL emits a row as often as
// both inputs hold it, EXCEPT ALL as often as the left input holds it more
// often than the right one. The distinct forms emit each row once.
#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBRelationalAlgebra.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

int32_t FindVisible(const TZDBFieldDefs& fields, std::string_view name) {
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    if (rtl::AnsiSameText(fields.GetFieldDef(i)->Name, name)) return i;
  return -1;
}

}  // namespace

TZDBAOUnion::TZDBAOUnion(TZDBQueryContext& context, Ptr left, Ptr right, uint8_t operation,
                         TZDBExprOperator* outer, TZDBExprFieldSource* outerCursor,
                         bool corresponding, bool distinct,
                         const std::vector<std::string>* correspondingFields)
    : TZDBAO(context, std::move(left), std::move(right), "", ""),
      operation_(operation),
      distinctRows_(distinct) {
  isMaterialised_ = false;
  if (operation_ > opExcept)
    throw EZDBException::CreateFmt(ecAOUnionKind, "Invalid union type = %d", operation_);
  left_->Prepare(0, outer, outerCursor);
  right_->Prepare(0, outer, outerCursor);
  TZDBSQLTable& leftTable = InputTable(*left_);
  TZDBSQLTable& rightTable = InputTable(*right_);
  const TZDBFieldDefs& leftFields = leftTable.VisibleFieldDefs();
  const TZDBFieldDefs& rightFields = rightTable.VisibleFieldDefs();
  std::vector<std::pair<int32_t, int32_t>> pairs;
  if (correspondingFields) {
    if (correspondingFields->empty())
      throw EZDBException::CreateFmt(ecAOUnionNoFields, "Empty field list, item count = %d", 0);
    for (const std::string& name : *correspondingFields) {
      const int32_t l = FindVisible(leftFields, name);
      const int32_t r = FindVisible(rightFields, name);
      if (l >= 0 && r >= 0) pairs.emplace_back(l, r);
    }
  } else {
    for (int32_t l = 0; l < leftFields.GetCount(); ++l) {
      const int32_t r = corresponding ? FindVisible(rightFields, leftFields.GetFieldDef(l)->Name)
                                      : (l < rightFields.GetCount() ? l : -1);
      if (r >= 0) pairs.emplace_back(l, r);
    }
    if (!corresponding && leftFields.GetCount() != rightFields.GetCount())
      throw EZDBException::CreateFmt(ecAOUnionColumnCount,
                                     "Error - different list lengths. L1 = %d, L2 = %d",
                                     leftFields.GetCount(), rightFields.GetCount());
  }
  const bool unionAll = operation_ == opUnion && !distinctRows_;
  TZDBOrderTerms leftOrder;
  TZDBOrderTerms rightOrder;
  for (auto [l, r] : pairs) {
    const TZDBFieldDef& ld =
        *leftTable.FieldDefs().GetFieldDef(leftFields.GetFieldDef(l)->PhysicalNo);
    const TZDBFieldDef& rd =
        *rightTable.FieldDefs().GetFieldDef(rightFields.GetFieldDef(r)->PhysicalNo);
    // Rows are compared unless both inputs are simply appended.
    if (!unionAll && (!IsCastableSQLType(ld.AdvancedType) || !IsCastableSQLType(rd.AdvancedType)))
      throw EZDBException::CreateFmt(
          ecSQLSetColumnNotComparable, "Cannot compare values for fields: %s, %s. Error: %s",
          leftFields.GetFieldDef(l)->Name, rightFields.GetFieldDef(r)->Name,
          "the column type has no order");
    TZDBFieldLink link;
    link.Name = link.DisplayName = leftFields.GetFieldDef(l)->Name;
    // Numbers of two types take the type both fit in (an integer column
    // beside a float keeps the fractions); any other pair the left type.
    link.DataType = ld.AdvancedType;
    if (IsNumericStorageType(SQLTypeToStorageType(ld.AdvancedType)) &&
        IsNumericStorageType(SQLTypeToStorageType(rd.AdvancedType)))
      link.DataType = PromoteSQLTypes(ld.AdvancedType, rd.AdvancedType, false);
    link.Size = std::max(ld.Size, rd.Size);
    link.BlobCompressionAlgorithm = ld.CompressionAlgorithm;
    link.BlobCompressionMode = ld.CompressionMode;
    link.BlobBlockSize = ld.BlockSize;
    link.SourceTable = &leftTable;
    link.SourceFieldNo = l;
    Links().push_back(std::move(link));
    leftColumns_.push_back(l);
    rightColumns_.push_back(r);
    // Each input is ordered on its own columns, named as stored: a name
    // shown for a column (an alias) may be the name of another column.
    leftOrder.push_back({.Field = ld.Name});
    rightOrder.push_back({.Field = rd.Name});
  }
  if (pairs.empty())
    throw EZDBException::CreateFmt(ecAOUnionNoPairs, "Empty field list, item count = %d", 0);
  MakeOwnNamesUnique();
  if (!unionAll) {
    left_->SetOrderBy(std::move(leftOrder));
    right_->SetOrderBy(std::move(rightOrder));
  }
  if (distinctRows_) {
    std::vector<std::string> names;
    for (const TZDBFieldLink& l : Links()) names.push_back(l.Name);
    SetDistinct(std::move(names));
  }
}

void TZDBAOUnion::GetFieldValue(TZDBVariant& value, int32_t linkNo, bool allowHidden) {
  if (onLeft_ || isMaterialised_ || linkNo < 0 || linkNo >= LinkCount()) {
    TZDBAO::GetFieldValue(value, linkNo, allowHidden);
    return;
  }
  InputTable(*right_).GetFieldValue(value, rightColumns_[static_cast<size_t>(linkNo)], false);
}

TZDBLinkSource TZDBAOUnion::ResolveSource(int32_t linkNo) {
  if (onLeft_ || isMaterialised_) return TZDBAO::ResolveSource(linkNo);
  return {.Kind = TZDBLinkSource::FromTable,
          .Table = &InputTable(*right_),
          .FieldNo = rightColumns_[static_cast<size_t>(linkNo)],
          .Physical = false};
}

TZDBCompareResult TZDBAOUnion::CompareRows() {
  TZDBSQLTable& l = InputTable(*left_);
  TZDBSQLTable& r = InputTable(*right_);
  for (size_t i = 0; i < leftColumns_.size(); ++i) {
    l.GetFieldValue(valueA_, leftColumns_[i], false);
    r.GetFieldValue(valueB_, rightColumns_[i], false);
    TZDBCompareResult c;
    try {
      c = valueA_.Compare(valueB_, false, false, false);
    } catch (const std::exception& e) {
      throw EZDBException::CreateFmt(
          ecAOUnionCompare, "Cannot compare values for fields: %s, %s. Error: %s",
          l.VisibleFieldDefs().GetFieldDef(leftColumns_[i])->Name,
          r.VisibleFieldDefs().GetFieldDef(rightColumns_[i])->Name, std::string(e.what()));
    }
    if (c != crEqual) return c;
  }
  return crEqual;
}

void TZDBAOUnion::ProduceRows(const std::function<bool()>& emit) {
  TZDBSQLTable& l = InputTable(*left_);
  TZDBSQLTable& r = InputTable(*right_);
  l.First();
  r.First();
  onLeft_ = true;
  auto emitFrom = [&](bool left) {
    onLeft_ = left;
    const bool go = emit();
    onLeft_ = true;
    return go;
  };
  switch (operation_) {
    case opUnion:
      if (!distinctRows_) {
        for (; !l.Eof(); l.Next())
          if (!emitFrom(true)) return;
        for (; !r.Eof(); r.Next())
          if (!emitFrom(false)) return;
        return;
      }
      // Both inputs ordered: equal rows meet and the copy keeps one.
      while (!l.Eof() || !r.Eof()) {
        const bool takeLeft = r.Eof() || (!l.Eof() && CompareRows() != crGreater);
        if (!emitFrom(takeLeft)) return;
        takeLeft ? l.Next() : r.Next();
      }
      return;
    case opIntersect:
      while (!l.Eof() && !r.Eof()) {
        const TZDBCompareResult c = CompareRows();
        if (c == crLess) {
          l.Next();
        } else if (c == crGreater) {
          r.Next();
        } else {
          if (!emitFrom(true)) return;
          l.Next();
          // ALL pairs each left row with one right row.
          if (!distinctRows_) r.Next();
        }
      }
      return;
    default:  // opExcept
      while (!l.Eof()) {
        const TZDBCompareResult c = r.Eof() ? crLess : CompareRows();
        if (c == crLess) {
          if (!emitFrom(true)) return;
          l.Next();
        } else if (c == crGreater) {
          r.Next();
        } else {
          l.Next();
          // ALL: one right row takes away one left row.
          if (!distinctRows_) r.Next();
        }
      }
      return;
  }
}

}  // namespace zdb
