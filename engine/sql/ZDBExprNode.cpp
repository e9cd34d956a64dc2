/*
 * Holds the base behaviour of expression trees and their leaves: constants, parameters and field
 * references. By default a node passes preparing, binding and aggregate calls down to its operands
 * and answers no to questions about indexes, joins and rows. Fields must be bound first, to an
 * operator's result column or to a cursor; evaluation then walks the tree, and a node answers with
 * a pointer to its own value_. A bound field lends its value straight from the record buffer where
 * it can, so such a result lasts no longer than that buffer. CopyValue and SetBoolean keep the
 * type of a value right along with its content.
 */
#include "engine/sql/ZDBExprNode.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

// The table is indexed by operator code, so its order must follow the codes: 25 gives "||" and 39
// gives "COUNT(*)". Empty slots and codes past the end, such as 40, give "unknown", which keeps
// error messages printable.
std::string OperatorName(uint8_t code) {
  static const char* const kNames[] = {
      nullptr,    "=",       "<>",          ">",     "<",     ">=",    "<=",    "NOT",
      "AND",      "OR",      nullptr,       nullptr, nullptr, nullptr, nullptr, "LIKE",
      "NOT LIKE", "IS NULL", "IS NOT NULL", nullptr, nullptr, "+",     "-",     "*",
      "/",        "||",      "UPPER",       "LOWER", "TRIM",  "LTRIM", "RTRIM", nullptr,
      nullptr,    nullptr,   "SUM",         "AVG",   "MIN",   "MAX",   "COUNT", "COUNT(*)"};
  if (code < std::size(kNames) && kNames[code]) return kNames[code];
  return "unknown";
}

// Only the given name is upper-cased, so the table has to hold its names in upper case. An unknown
// name gives dtNone.
TZDBSQLDataType SQLTypeByName(std::string_view name) {
  const std::string upper = rtl::AnsiUpperCase(name);
  for (const TSQLFieldType& row : SQLFieldTypes)
    if (upper == row.Name) return row.SQLType;
  return dtNone;
}

namespace {

// Cuts control characters as well as blanks. The unsigned casts keep letters above 127, which
// would be negative as signed char and so would be cut too.
std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return rtl::AnsiSameUpperCase(a, b);
}

}  // namespace

// Splits at semicolons, trims and upper-cases: " a; b" gives "A" and "B". An empty piece in the
// middle is kept, so "a;;b" gives three, but nothing is added after a final semicolon, and empty
// text gives no pieces.
std::vector<std::string> SplitNameList(std::string_view text) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const size_t p = text.find(';');
    const std::string_view piece = p == std::string_view::npos ? text : text.substr(0, p);
    pieces.push_back(rtl::AnsiUpperCase(TrimView(piece)));
    text = p == std::string_view::npos ? std::string_view() : text.substr(p + 1);
  }
  return pieces;
}

void CopyValue(TZDBVariant& dest, const TZDBVariant& source) {
  // Without this, SetData would be given the value's own buffer as its source.
  if (&dest == &source) return;
  if (source.IsNull()) {
    // A NULL carries a type, so the target takes the source's type too. SetNull will do only if
    // the type already agrees and the target owns its storage.
    if (dest.DataType() == source.DataType() && !dest.Borrowed())
      dest.SetNull();
    else
      dest.Clear(source.DataType());
    return;
  }
  dest.SetData(source.Data(), source.Size(), true, source.DataType());
}

void SetBoolean(TZDBVariant& value, bool b) {
  // A borrowed value must be cleared even when its type is right, or the setter would be working
  // on memory the value does not own.
  if (value.DataType() != stLogical || value.Borrowed()) value.Clear(stLogical);
  value.SetAsBoolean(b);
}

// ---- base ----

TZDBExprNode::TZDBExprNode(TZDBExprNodeKind kind, uint8_t op, bool ignoreCase, bool partialCompare)
    : Kind(kind), Operator(op), IgnoreCase(ignoreCase), PartialCompare(partialCompare) {}

TZDBExprNode::~TZDBExprNode() = default;

// The node takes ownership; the returned pointer is only for reference. It stays good when the
// list grows, since just the owning pointers move.
TZDBExprNode* TZDBExprNode::AddOperand(Ptr operand) {
  if (operands_.empty()) operands_.reserve(2);  // most nodes have one or two
  operands_.push_back(std::move(operand));
  return operands_.back().get();
}

// Gives ownership back to the caller and moves the later operands down by one: after taking 0, the
// old operand 1 is at 0. The index is not checked, and raw pointers kept to operands are not
// updated.
TZDBExprNode::Ptr TZDBExprNode::TakeOperand(size_t index) {
  Ptr operand = std::move(operands_[index]);
  operands_.erase(operands_.begin() + static_cast<std::ptrdiff_t>(index));
  return operand;
}

void TZDBExprNode::Prepare() {
  for (auto& o : operands_) o->Prepare();
}

// Gives 1, 0 or -1 for NULL, the form the Boolean operators combine.
int TZDBExprNode::Truth(const TZDBRecordRow& row) {
  const TZDBVariant* v = GetValue(row);
  if (v->IsNull()) return -1;
  if (v->DataType() == stLogical && v->Size() == 2) {
    uint16_t w;
    // Copied out because a value borrowed from a record may lie at an odd address.
    std::memcpy(&w, v->Data(), 2);
    // Any nonzero word becomes exactly 1, which OR depends on, as it compares with 1.
    return w != 0;
  }
  return v->GetAsBoolean();
}

bool TZDBExprNode::FetchRow() {
  return false;
}

TZDBVariant* TZDBExprNode::GetRowValue(int32_t) {
  return nullptr;
}

bool TZDBExprNode::HasAggregate() {
  for (auto& o : operands_)
    if (o->HasAggregate()) return true;
  return false;
}

bool TZDBExprNode::IsCountAll() {
  return false;
}

void TZDBExprNode::ResetAggregates() {
  for (auto& o : operands_) o->ResetAggregates();
}

// Carries each row down to aggregates nested in larger expressions, as in SUM(a) + 1, where the
// node on top is not an aggregate itself.
void TZDBExprNode::Accumulate() {
  for (auto& o : operands_) o->Accumulate();
}

// Unlike the calls before it, this one does not go down to the operands: only a node that
// overrides it takes a row count.
void TZDBExprNode::SetRowCount(int64_t) {}

void TZDBExprNode::BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                                   TZDBExprFieldSource* outerCursor) {
  for (auto& o : operands_) o->BindToOperators(op, otherOp, outerCursor);
}

void TZDBExprNode::BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                                TZDBExprFieldSource* outerCursor) {
  for (auto& o : operands_) o->BindToCursor(cursor, op, outerCursor);
}

// Promotes from left to right, starting with the first operand's own type, so a, b, c gives the
// promotion of (a with b) with c. A node without operands ends at dtNone and raises.
TZDBSQLDataType TZDBExprNode::CombinedOperandType() {
  TZDBSQLDataType t = dtNone;
  for (size_t i = 0; i < operands_.size(); ++i) {
    const TZDBSQLDataType next = operands_[i]->GetDataType();
    t = i == 0 ? next : PromoteSQLTypes(t, next, false);
  }
  if (t == dtNone) throw EZDBException(ecExprTypeUnknown, "Cannot determine expression type");
  return t;
}

TZDBSQLDataType TZDBExprNode::GetDataType() {
  return CombinedOperandType();
}

int32_t TZDBExprNode::GetDataSize() {
  // Only +, || and CAST have a text length by default, and only if the result is text. The lengths
  // are added up: operands of 10 and 5 give 15.
  if (Operator != ocSum && Operator != ocConcat && Operator != ocCast) return 0;
  if (!IsStringStorageType(SQLTypeToStorageType(GetDataType()))) return 0;
  int32_t size = 0;
  for (auto& o : operands_) size += o->GetDataSize();
  return size;
}

bool TZDBExprNode::CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool visibleOnly,
                                 TZDBExprFieldSource* outerCursor) {
  // All operands must pass, and the test ends at the first that does not. For fields this call
  // also changes the node (see TZDBExprNodeField::CanEvaluateOn), so operands after a failure keep
  // their earlier marks.
  for (auto& o : operands_)
    if (!o->CanEvaluateOn(op, outerOp, visibleOnly, outerCursor)) return false;
  return true;
}

bool TZDBExprNode::CanUseIndexColumn(int32_t, TZDBScanKind, int32_t, const TZDBIndexDef&) {
  return false;
}

void TZDBExprNode::AddScanCondition(TZDBScanSearchConditionArray&, const TZDBIndexDef&,
                                    const TZDBPredicatePart&) {}

void TZDBExprNode::ExtendScanCondition(TZDBScanSearchCondition&, const TZDBIndexDef&,
                                       const TZDBPredicatePart&) {}

// Succeeds only if the condition ends up covering exactly the columns up to columnNo: for column 1
// KeyFieldCount must be 2. The base ExtendScanCondition adds nothing, so a node that can use an
// index has to override it.
bool TZDBExprNode::RewriteScanKey(TZDBScanSearchCondition& condition, int32_t columnNo,
                                  TZDBScanKind kind, int32_t sessionID,
                                  const TZDBIndexDef& indexDef, const TZDBPredicatePart& part) {
  if (!CanUseIndexColumn(columnNo, kind, sessionID, indexDef)) return false;
  ExtendScanCondition(condition, indexDef, part);
  return condition.KeyFieldCount == columnNo + 1;
}

bool TZDBExprNode::IsJoinEquality(TZDBExprOperator*, TZDBExprOperator*, bool) {
  return false;
}

void TZDBExprNode::ResolvePseudonyms(std::span<const TZDBPseudonymItem> items, int32_t highIndex,
                                     const TZDBIsSourceColumn& isSourceColumn) {
  for (auto& o : operands_) o->ResolvePseudonyms(items, highIndex, isSourceColumn);
}

// A node without operands counts as grouped, which lets constants stand beside grouped columns.
bool TZDBExprNode::IsGroupedBy(std::string_view fieldNames) {
  for (auto& o : operands_)
    if (!o->IsGroupedBy(fieldNames)) return false;
  return true;
}

// ---- constants ----

TZDBExprNodeConst::TZDBExprNodeConst()
    : TZDBExprNode(TZDBExprNodeKind::Const, ocNone, true, false) {}

TZDBExprNodeConst::TZDBExprNodeConst(const TZDBVariant& value) : TZDBExprNodeConst() {
  value_.Assign(value, true);
}

TZDBExprNodeParam::TZDBExprNodeParam(std::shared_ptr<TZDBParamSlot> slot)
    : TZDBExprNodeConst(slot->Value), slot_(std::move(slot)) {
  // The base class is built first and reads slot->Value, and only then is slot moved into slot_.
  // From here on the slot holds a pointer to this node.
  slot_->AddReader(this);
}

TZDBExprNodeParam::~TZDBExprNodeParam() {
  // Takes the pointer back out of the slot, which may outlive the node because its ownership is
  // shared.
  slot_->RemoveReader(this);
}

void TZDBExprNodeParam::TakeValue(const TZDBVariant& value) {
  // A wide text met by a narrow text field was converted when the
  // comparison was prepared: every new value is converted alike.
  const TZDBStorageDataType type = value_.DataType();
  CopyValue(value_, value);
  // CopyValue brings the new value's type along, so the type read before it is put back: a wide
  // text arriving at a node that held stString becomes stString again. A NULL is left unconverted.
  if (!value_.IsNull() && value_.DataType() != type) value_.ConvertTo(type);
}

TZDBSQLDataType TZDBExprNodeConst::GetDataType() {
  return StorageTypeToSQLType(value_.DataType());
}

int32_t TZDBExprNodeConst::GetDataSize() {
  if (value_.IsNull() || !value_.IsString()) return 0;
  // The stored size includes the terminator, two bytes when wide and one otherwise. The result is
  // in bytes: "abc" gives 4 - 1 = 3, and as wide text 8 - 2 = 6.
  return value_.Size() - (value_.IsWideString() ? 2 : 1);
}

// ---- field references ----

TZDBExprNodeField::TZDBExprNodeField(TZDBExprFieldSource* cursor, std::string fieldName,
                                     std::string tableName)
    : TZDBExprNode(TZDBExprNodeKind::Field, ocNone, true, false),
      TableName(std::move(tableName)),
      FieldName(std::move(fieldName)) {
  // With a cursor the field is bound at once, so an unknown name raises from the constructor.
  if (cursor) BindToCursor(cursor, nullptr, nullptr);
}

TZDBVariant* TZDBExprNodeField::GetValue(const TZDBRecordRow& row) {
  // A field of the cursor a test is for reads the row's record (the path
  // of every filtered scan, kept short); an outer field, or one evaluated
  // without a row, its cursor's current record.
  if (row.Record && FieldNo >= 0 && Cursor && !IsOuter) return ReadRecord(row.Record, row.Blobs);
  if (Cursor && FieldNo >= 0) {
    // A cursor without a current record does not end the search: control falls through to the
    // operator below.
    if (const uint8_t* buffer = Cursor->GetRecordBuffer()) return ReadRecord(buffer, nullptr);
  }
  // An unbound field reads no record buffer.
  value_.SetNull();
  if (!OperatorSource || FieldNo == -1)
    throw EZDBException(ecExprNoFieldSource, "Dataset and AO not assigned");
  OperatorSource->GetFieldValue(value_, FieldNo, true);
  return &value_;
}

TZDBVariant* TZDBExprNodeField::ReadRecord(const uint8_t* buffer, TZDBBlobReader* blobs) {
  // The record starts with one null bit per field, lowest bit first: field 10 is bit 2 of byte 1.
  // A set bit means NULL.
  if ((buffer[FieldNo >> 3] >> (FieldNo & 7)) & 1) {
    value_.SetNull();
    return &value_;
  }
  if (StorageType != stMemo && StorageType != stWideMemo) {
    // Nothing is copied, which keeps scans cheap, but the value changes with the buffer. Whoever
    // keeps it past the current record needs a copy, as CopyValue makes.
    value_.Borrow(buffer + Offset, Size, StorageType);
    return &value_;
  }
  // The row's own blob reader goes first, since the record may not be the cursor's current one.
  if (blobs) {
    blobs->ReadBlob(buffer, FieldNo, blob_);
  } else {
    Cursor->ReadBlob(buffer, FieldNo, blob_);
  }
  const bool wide = StorageType == stWideMemo;
  if (wide) blob_.resize(blob_.size() & ~size_t{1});  // whole UTF-16 units
  // Answered with Clear, as CopyValue does for a NULL, instead of borrowing a lone terminator.
  if (blob_.empty()) {
    value_.Clear(wide ? stWideString : stString);
    return &value_;
  }
  // The text is kept in blob_ with its terminator; the value borrows it.
  blob_.append(wide ? 2 : 1, '\0');
  // The address is taken after the append, which may move the text. The size counts the
  // terminator, so "ab" is 3 bytes, as GetDataSize of a constant also expects. The next memo read
  // reuses blob_ and ends this value.
  value_.Borrow(blob_.data(), static_cast<int32_t>(blob_.size()), wide ? stWideString : stString);
  return &value_;
}

// A qualified name must first fit the cursor's table. The stored fields are searched before the
// visible ones, and fieldNo is written only on success.
bool TZDBExprNodeField::FindInCursor(TZDBExprFieldSource* cursor, int32_t& fieldNo) const {
  if (!cursor) return false;
  if (!TableName.empty() && !cursor->AnswersTo(TableName)) return false;
  auto find = [&](const std::string& name) {
    if (name.empty()) return false;
    int32_t i = cursor->GetFieldDefs().IndexOfName(name);
    if (i >= 0) {
      fieldNo = i;
      return true;
    }
    if (const TZDBFieldDefs* visible = cursor->GetVisibleFieldDefs()) {
      i = visible->IndexOfName(name);
      if (i >= 0) {
        // A position among the visible fields is no use to BindToFound, which looks into the full
        // definitions, so it is translated to the physical number.
        fieldNo = visible->GetFieldDef(i)->PhysicalNo;
        return true;
      }
    }
    return false;
  };
  // LinkName is what an earlier BindToOperator was given. It finds the column again when the
  // operator's result goes by another name than the query used.
  return find(FieldName) || find(LinkName);
}

// A NULL read from the field carries the type its values have.
void TZDBExprNodeField::SetValueType() {
  value_.Clear(StorageType == stMemo       ? stString
               : StorageType == stWideMemo ? stWideString
                                           : StorageType);
}

// LinkName and IsOuter stay: the searches that follow still need them.
void TZDBExprNodeField::ClearBinding() {
  Cursor = nullptr;
  OperatorSource = nullptr;
  FieldNo = -1;
}

void TZDBExprNodeField::BindToFound(TZDBExprFieldSource* cursor, int32_t fieldNo) {
  // The layout is copied into the node so that ReadRecord needs no lookup per row. After a change
  // of the cursor's fields the node must be bound again.
  const TZDBFieldDef& def = *cursor->GetFieldDefs().GetFieldDef(fieldNo);
  Cursor = cursor;
  OperatorSource = nullptr;
  FieldNo = fieldNo;
  Offset = def.MemoryOffset;
  SQLType = def.AdvancedType;
  StorageType = SQLTypeToStorageType(SQLType);
  Size = def.MemorySize;
  SetValueType();
}

bool TZDBExprNodeField::BindToOperator(TZDBExprOperator* op) {
  if (!op) return false;
  TZDBExprLink link;
  // A result below 1 means not found and leaves the node's binding as it was. VisibleOnly, set by
  // CanEvaluateOn, decides whether hidden columns are skipped or a column may be shown.
  if (op->AddResultField(FieldName, TableName,
                         {.Show = !VisibleOnly, .KeepHidden = true, .SkipHidden = VisibleOnly},
                         &link) < 1)
    return false;
  OperatorSource = op;
  FieldNo = link.LinkNo;
  LinkName = link.Name;
  // There is no record offset here: GetValue asks the operator for the value by link number.
  Offset = 0;
  SQLType = link.SQLType;
  StorageType = SQLTypeToStorageType(SQLType);
  Size = link.Size;
  Precision = link.Precision;
  SetValueType();
  return true;
}

void TZDBExprNodeField::BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                                        TZDBExprFieldSource* outerCursor) {
  // GetValue tries the cursor before the operator, so an old cursor would hide the new link.
  Cursor = nullptr;
  if (BindToOperator(op)) return;
  // Not the operator's: the enclosing query's (a column of a subquery's
  // select list is found there without having been placed).
  if (BindToOperator(otherOp)) {
    IsOuter = true;
    return;
  }
  // Last resort is the enclosing query's cursor. If IsOuter is set but no outer cursor is given,
  // BindToCursor raises.
  if (IsOuter || outerCursor) {
    IsOuter = true;
    BindToCursor(outerCursor, otherOp, outerCursor);
    return;
  }
  // A field that still has an operator from an earlier bind keeps it; only one with no source at
  // all raises.
  if (!OperatorSource && !Cursor)
    throw EZDBException::CreateFmt(ecExprQualifiedFieldNotFound, "Field '%s' not found",
                                   TableName + "." + FieldName);
}

void TZDBExprNodeField::BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                                     TZDBExprFieldSource* outerCursor) {
  if (!cursor) throw EZDBException(ecExprNoCursor, "Value is Null");
  if (op) OperatorSource = nullptr;
  if (outerCursor) Cursor = nullptr;
  int32_t fieldNo = -1;
  // An outer field is never looked up in cursor: the outer cursor is tried, then the operator.
  // Finding neither raises nothing here, but GetValue raises if no source is left.
  if (IsOuter) {
    if (FindInCursor(outerCursor, fieldNo)) {
      BindToFound(outerCursor, fieldNo);
    } else if (BindToOperator(op)) {
      Cursor = nullptr;
    }
    return;
  }
  // The old binding goes first, so a failed search leaves the field unbound rather than tied to a
  // former cursor. A name present in both cursors is taken from cursor.
  ClearBinding();
  if (FindInCursor(cursor, fieldNo)) {
    BindToFound(cursor, fieldNo);
  } else if (FindInCursor(outerCursor, fieldNo)) {
    BindToFound(outerCursor, fieldNo);
  } else {
    throw EZDBException::CreateFmt(ecExprFieldNotFound, "Field '%s' not found", FieldName);
  }
}

TZDBSQLDataType TZDBExprNodeField::GetDataType() {
  if (SQLType == dtNone)
    throw EZDBException(ecExprFieldTypeUnknown, "Cannot determine expression type");
  return SQLType;
}

// More than a question: it works out IsOuter afresh, and binding and evaluation go by that mark
// later. The own operator is tried first, then the enclosing operator, then the enclosing cursor.
// A result other than exactly 1 from AddResultField counts as not found.
bool TZDBExprNodeField::CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp,
                                      bool visibleOnly, TZDBExprFieldSource* outerCursor) {
  IsOuter = false;
  bool found = false;
  const TZDBResultFieldSearch search{.KeepHidden = visibleOnly};
  // A column of the enclosing query is shown there, so that it is kept
  // when the enclosing operators are materialised before the row is read.
  const TZDBResultFieldSearch outerSearch{.Show = true, .KeepHidden = visibleOnly};
  if (op && op->AddResultField(FieldName, TableName, search, nullptr) == 1) {
    // OfOwnBlock stops the search from going on to the enclosing query.
    found = true;
  } else if (OfOwnBlock) {
    found = false;
  } else if (outerOp && outerOp->AddResultField(FieldName, TableName, outerSearch, nullptr) == 1) {
    found = IsOuter = true;
  } else {
    int32_t fieldNo = -1;
    if (FindInCursor(outerCursor, fieldNo)) found = IsOuter = true;
  }
  // Kept for BindToOperator, so that binding looks for the column under the same visibility. A
  // failed test leaves the former setting.
  if (found) VisibleOnly = visibleOnly;
  return found;
}

void TZDBExprNodeField::ResolvePseudonyms(std::span<const TZDBPseudonymItem> items,
                                          int32_t highIndex,
                                          const TZDBIsSourceColumn& isSourceColumn) {
  // highIndex is the last item that may be used, cut to the list: 5 with three items gives 2, and
  // -1 skips the loop.
  const int32_t last = std::min<int32_t>(highIndex, static_cast<int32_t>(items.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) {
    const TZDBPseudonymItem& item = items[static_cast<size_t>(i)];
    if (item.IsExpression || !SameName(FieldName, item.Pseudonym)) continue;
    // A real source column of that name wins over the pseudonym and ends the whole search.
    if (isSourceColumn && isSourceColumn(TableName, FieldName)) return;
    if (!TableName.empty() && !SameName(TableName, item.TableName)) continue;
    // The loop goes on with the new name, so a later item can rename it again: with one table name
    // throughout, X to A and then A to B turns X into B.
    FieldName = item.FieldName;
    TableName = item.TableName;
  }
}

bool TZDBExprNodeField::IsGroupedBy(std::string_view fieldNames) {
  // A column of the enclosing query is one value for every group.
  if (IsOuter) return true;
  // Bound to the grouping operator, the field is the link it found (a
  // qualified column of a join has a link name of its own).
  const std::string upper =
      rtl::AnsiUpperCase(OperatorSource && FieldNo >= 0 ? LinkName : FieldName);
  // Whole names are compared, not parts of the text, so a list with "AB" does not cover a field A.
  for (const std::string& piece : SplitNameList(fieldNames))
    if (piece == upper) return true;
  return false;
}

// ---- operand kinds ----

bool IsFieldOperand(const TZDBExprNode* node) {
  if (!node) return false;
  if (node->Kind == TZDBExprNodeKind::Field)
    return !static_cast<const TZDBExprNodeField*>(node)->IsOuter;
  // UPPER or LOWER directly around a field still counts as the field, but only one level deep:
  // UPPER(LOWER(f)) does not.
  if (node->Kind == TZDBExprNodeKind::StringFunction &&
      (node->Operator == ocUpper || node->Operator == ocLower) && node->OperandCount() > 0) {
    const TZDBExprNode* inner = node->Operand(0);
    return inner->Kind == TZDBExprNodeKind::Field &&
           !static_cast<const TZDBExprNodeField*>(inner)->IsOuter;
  }
  return false;
}

// The counterpart of IsFieldOperand: a field of the enclosing query is refused there and accepted
// here, because it does not vary with this query's own rows. Parameters pass too, as their Kind is
// Const.
bool IsConstantOperand(const TZDBExprNode* node) {
  if (!node) return false;
  if (node->Kind == TZDBExprNodeKind::Const) return true;
  return node->Kind == TZDBExprNodeKind::Field &&
         static_cast<const TZDBExprNodeField*>(node)->IsOuter;
}

}  // namespace zdb
