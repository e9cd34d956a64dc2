// Expression trees: the node base class with its virtual operations, and the
// node classes that carry the language's core semantics (constants, field
// references, comparisons, the Boolean operators, arithmetic).
//
// Evaluation pulls: asking the root for its value asks its operands, each
// handed the row being evaluated (ZDBRecordPredicate.h): the record that the
// fields of the tested cursor read, and where its BLOB values are read.
// Nothing of the tree depends on the row, so one tree serves any record and
// any cursor of the same table. Every node computes into its own value and
// hands out that same object, so a result stays valid until the node is
// evaluated again (the values are scratch: one thread evaluates a tree at a
// time). Field values refer into the record buffer without copying; after
// the first evaluation a numeric or Boolean node stores its result in
// place, so evaluating a filter per record allocates nothing.
//
// Truth values follow three-valued logic (NULL, True, False) in NOT, AND and
// OR; comparisons are never NULL: with StrictNulls a NULL operand makes any
// comparison False, without it NULL orders below every value and equals
// NULL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBScanCondition.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBExprSources.h"
#include "engine/sql/ZDBLexer.h"
#include "engine/storage/table/ZDBRecordPredicate.h"

namespace zdb {

class TZDBIndexDef;

// Operator codes of the nodes.
enum TZDBExprOperatorCode : uint8_t {
  ocNone = 0,
  ocEqual = 1,
  ocNotEqual = 2,
  ocGreater = 3,
  ocLess = 4,
  ocGreaterOrEqual = 5,
  ocLessOrEqual = 6,
  ocNot = 7,
  ocAnd = 8,
  ocOr = 9,
  ocIn = 10,
  ocNotIn = 11,
  ocExists = 12,
  ocBetween = 13,
  ocNotBetween = 14,
  ocLike = 15,
  ocNotLike = 16,
  ocIsNull = 17,
  ocIsNotNull = 18,
  ocSum = 21,
  ocNegate = 22,
  ocMultiply = 23,
  ocDivide = 24,
  ocConcat = 25,
  ocUpper = 26,
  ocLower = 27,
  ocTrim = 28,
  ocLTrim = 29,
  ocRTrim = 30,
  ocLength = 31,
  ocPos = 32,
  ocSubstring = 33,
  ocAggSum = 34,
  ocAggAvg = 35,
  ocAggMin = 36,
  ocAggMax = 37,
  ocAggCount = 38,
  ocAggCountAll = 39,
  ocNow = 40,
  ocCurrentDate = 41,
  ocCurrentTime = 42,
  ocToDate = 43,
  ocToString = 44,
  ocExtract = 45,
  ocCast = 46,
  ocLastAutoInc = 47,
  ocMimeToBin = 48,
  ocRowNum = 49,
  ocAbs = 50,
  ocAcos = 51,
  ocAsin = 52,
  ocAtan = 53,
  ocCeil = 54,
  ocCos = 55,
  ocExp = 56,
  ocFloor = 57,
  ocLog = 58,
  ocPower = 59,
  ocRand = 60,
  ocRound = 61,
  ocSign = 62,
  ocSin = 63,
  ocSqr = 64,
  ocSqrt = 65,
};

// The name of an operator code for messages: the quoted names for 1 to 9,
// 15 to 18, 21 to 30 and 34 to 39, "unknown" for the others.
std::string OperatorName(uint8_t code);

// The node classes, for tests of a node's class without RTTI.
enum class TZDBExprNodeKind : uint8_t {
  Const,
  Field,
  Comparison,
  Boolean,
  Arithmetic,
  StringFunction,
  DateFunction,
  System,
  Cast,
  Case,
  Blob,
  Aggregated,
  Subquery,
};

// A select-list item as alias resolution sees it.
struct TZDBPseudonymItem {
  std::string Pseudonym;
  std::string TableName;
  std::string FieldName;
  bool IsExpression = false;
};
// Whether a column of that name (and qualifier, when given) is one of the
// query's sources: it is then the column, never an alias of the select list.
using TZDBIsSourceColumn =
    std::function<bool(std::string_view tableName, std::string_view fieldName)>;

class TZDBExprNode {
 public:
  using Ptr = std::unique_ptr<TZDBExprNode>;

  TZDBExprNode(TZDBExprNodeKind kind, uint8_t op, bool ignoreCase, bool partialCompare);
  TZDBExprNode(const TZDBExprNode&) = delete;
  TZDBExprNode& operator=(const TZDBExprNode&) = delete;
  virtual ~TZDBExprNode();

  // Appends an operand (the node owns it) and returns it.
  TZDBExprNode* AddOperand(Ptr operand);
  TZDBExprNode* Operand(size_t index) const { return operands_[index].get(); }
  size_t OperandCount() const { return operands_.size(); }
  // Takes the operand at index out of the node (the others close up) and
  // hands it over.
  Ptr TakeOperand(size_t index);
  // The value the node computed last (a constant's own value); valid until
  // it is evaluated again.
  const TZDBVariant& LastValue() const { return value_; }

  virtual void Prepare();
  virtual TZDBVariant* GetValue(const TZDBRecordRow& row) = 0;
  // The value read as a truth: -1 NULL, 0 False, 1 True (a non-LOGICAL
  // value is converted). Comparisons and the Boolean operators answer
  // without storing a value, so that a filter's inner nodes write nothing.
  virtual int Truth(const TZDBRecordRow& row);
  virtual bool FetchRow();
  virtual TZDBVariant* GetRowValue(int32_t index);
  virtual bool HasAggregate();
  virtual bool IsCountAll();
  virtual void ResetAggregates();
  virtual void Accumulate();
  virtual void SetRowCount(int64_t count);
  virtual void BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                               TZDBExprFieldSource* outerCursor);
  virtual void BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                            TZDBExprFieldSource* outerCursor);
  // The combined type of the operands (raises 30283 when there is none).
  virtual TZDBSQLDataType GetDataType();
  virtual int32_t GetDataSize();
  virtual int32_t GetPrecision() { return 0; }
  virtual bool CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool visibleOnly,
                             TZDBExprFieldSource* outerCursor);
  // Index scans (ZDBExprScan.cpp): only comparisons and null tests act.
  virtual bool CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind, int32_t sessionID,
                                 const TZDBIndexDef& indexDef);
  // Appends the key condition this part gives on indexDef's first column;
  // part names it in the condition's Answers.
  virtual void AddScanCondition(TZDBScanSearchConditionArray& conditions,
                                const TZDBIndexDef& indexDef, const TZDBPredicatePart& part);
  // Adds the next column of indexDef to condition.
  virtual void ExtendScanCondition(TZDBScanSearchCondition& condition, const TZDBIndexDef& indexDef,
                                   const TZDBPredicatePart& part);
  // Writes column columnNo of condition's key again, as CanUseIndexColumn
  // (asked with kind and sessionID) and ExtendScanCondition would; False
  // when the part no longer gives it.
  virtual bool RewriteScanKey(TZDBScanSearchCondition& condition, int32_t columnNo,
                              TZDBScanKind kind, int32_t sessionID, const TZDBIndexDef& indexDef,
                              const TZDBPredicatePart& part);
  // An equality of a column of op1 and one of op2 (their columns shown);
  // with probe, the same question asked without showing a column and
  // answered False, not raised, where a name is ambiguous.
  virtual bool IsJoinEquality(TZDBExprOperator* op1, TZDBExprOperator* op2, bool probe = false);
  virtual void ResolvePseudonyms(std::span<const TZDBPseudonymItem> items, int32_t highIndex,
                                 const TZDBIsSourceColumn& isSourceColumn);
  // fieldNames: a ";"-separated list.
  virtual bool IsGroupedBy(std::string_view fieldNames);

  const TZDBExprNodeKind Kind;
  uint8_t Operator;
  bool IgnoreCase;
  bool PartialCompare;

 protected:
  // The SQL type of every operand combined by promotion (no operands or no
  // common type: 30283).
  TZDBSQLDataType CombinedOperandType();

  std::vector<Ptr> operands_;
  // What GetValue hands out.
  TZDBVariant value_;
};

class TZDBExprNodeConst : public TZDBExprNode {
 public:
  TZDBExprNodeConst();
  // A constant holding a copy of value.
  explicit TZDBExprNodeConst(const TZDBVariant& value);
  // The constant, for its maker to set.
  TZDBVariant& Constant() { return value_; }
  TZDBVariant* GetValue(const TZDBRecordRow&) override { return &value_; }
  TZDBSQLDataType GetDataType() override;
  int32_t GetDataSize() override;
  bool CanEvaluateOn(TZDBExprOperator*, TZDBExprOperator*, bool, TZDBExprFieldSource*) override {
    return true;
  }
  // The constant's value itself decides something of the statement (a
  // pattern's prefix, the case of a comparison): a parameter's constant
  // then keeps the statement from running again with another value.
  virtual void ValueShapesStatement() {}
};

// A constant made of a parameter: it takes every new value its slot is
// given (a statement run again with new parameter values), in the type the
// constant has come to hold.
class TZDBExprNodeParam final : public TZDBExprNodeConst, private TZDBParamSlot::Reader {
 public:
  explicit TZDBExprNodeParam(std::shared_ptr<TZDBParamSlot> slot);
  ~TZDBExprNodeParam() override;
  void ValueShapesStatement() override { slot_->ShapesStatement = true; }

 private:
  void TakeValue(const TZDBVariant& value) override;

  std::shared_ptr<TZDBParamSlot> slot_;
};

class TZDBExprNodeField : public TZDBExprNode {
 public:
  // Unbound; bound to cursor at once when one is given.
  TZDBExprNodeField(TZDBExprFieldSource* cursor, std::string fieldName, std::string tableName);

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  // GetValue without the call where the field is of the record tested
  // (every filtered scan reads its fields so, once per record and field).
  TZDBVariant* ValueOf(const TZDBRecordRow& row) {
    if (!ReadsInPlace(row)) return GetValue(row);
    if (IsNullIn(row.Record))
      value_.SetNull();
    else
      value_.Borrow(row.Record + Offset, Size, StorageType);
    return &value_;
  }
  // The field's value lies in row's record, at Offset, in its stored form.
  bool ReadsInPlace(const TZDBRecordRow& row) const {
    return row.Record && FieldNo >= 0 && Cursor && !IsOuter && StorageType != stMemo &&
           StorageType != stWideMemo;
  }
  bool IsNullIn(const uint8_t* record) const { return (record[FieldNo >> 3] >> (FieldNo & 7)) & 1; }
  void BindToOperators(TZDBExprOperator* op, TZDBExprOperator* otherOp,
                       TZDBExprFieldSource* outerCursor) override;
  void BindToCursor(TZDBExprFieldSource* cursor, TZDBExprOperator* op,
                    TZDBExprFieldSource* outerCursor) override;
  TZDBSQLDataType GetDataType() override;
  int32_t GetDataSize() override { return Size; }
  bool CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool visibleOnly,
                     TZDBExprFieldSource* outerCursor) override;
  void ResolvePseudonyms(std::span<const TZDBPseudonymItem> items, int32_t highIndex,
                         const TZDBIsSourceColumn& isSourceColumn) override;
  bool IsGroupedBy(std::string_view fieldNames) override;

  bool IsBoundToCursor() const { return Cursor != nullptr; }
  bool IsBound() const { return FieldNo != -1; }

  TZDBExprFieldSource* Cursor = nullptr;
  TZDBExprOperator* OperatorSource = nullptr;
  std::string TableName;
  std::string FieldName;
  std::string LinkName;
  int32_t FieldNo = -1;
  int32_t Offset = 0;
  TZDBSQLDataType SQLType = dtNone;
  TZDBStorageDataType StorageType = stNone;
  int32_t Size = 0;
  int32_t Precision = 0;
  bool IsOuter = false;
  bool VisibleOnly = false;
  // A table of the field's own query block has the column: it never
  // reads an enclosing query (names resolve innermost first), whichever
  // operator of the block is asked.
  bool OfOwnBlock = false;

 private:
  // The field's value in buffer (BLOB values through blobs, else the
  // cursor).
  TZDBVariant* ReadRecord(const uint8_t* buffer, TZDBBlobReader* blobs);
  bool FindInCursor(TZDBExprFieldSource* cursor, int32_t& fieldNo) const;
  bool BindToOperator(TZDBExprOperator* op);
  void BindToFound(TZDBExprFieldSource* cursor, int32_t fieldNo);
  void ClearBinding();
  void SetValueType();
  std::string blob_;  // the last MEMO or WIDEMEMO value read
};

class TZDBExprNodeComparison : public TZDBExprNode {
 public:
  TZDBExprNodeComparison(uint8_t op, Ptr left, Ptr right, bool strictNulls, bool ignoreCase,
                         bool partialCompare, uint8_t quantifier = 0);

  void Prepare() override;
  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  int Truth(const TZDBRecordRow& row) override;
  bool IsJoinEquality(TZDBExprOperator* op1, TZDBExprOperator* op2, bool probe = false) override;
  bool CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind, int32_t sessionID,
                         const TZDBIndexDef& indexDef) override;
  void AddScanCondition(TZDBScanSearchConditionArray& conditions, const TZDBIndexDef& indexDef,
                        const TZDBPredicatePart& part) override;
  void ExtendScanCondition(TZDBScanSearchCondition& condition, const TZDBIndexDef& indexDef,
                           const TZDBPredicatePart& part) override;
  bool RewriteScanKey(TZDBScanSearchCondition& condition, int32_t columnNo, TZDBScanKind kind,
                      int32_t sessionID, const TZDBIndexDef& indexDef,
                      const TZDBPredicatePart& part) override;

  bool StrictNulls;
  uint8_t Quantifier;  // 0 none, 1 ALL, 2 ANY / SOME
};

class TZDBExprNodeBoolean : public TZDBExprNode {
 public:
  explicit TZDBExprNodeBoolean(uint8_t op, bool ignoreCase = true, std::string escapeText = {});

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  int Truth(const TZDBRecordRow& row) override;
  bool CanUseIndexColumn(int32_t columnNo, TZDBScanKind kind, int32_t sessionID,
                         const TZDBIndexDef& indexDef) override;
  void AddScanCondition(TZDBScanSearchConditionArray& conditions, const TZDBIndexDef& indexDef,
                        const TZDBPredicatePart& part) override;
  void ExtendScanCondition(TZDBScanSearchCondition& condition, const TZDBIndexDef& indexDef,
                           const TZDBPredicatePart& part) override;

  std::string EscapeText;

 private:
  bool Like(const TZDBVariant& value, const TZDBVariant& pattern);
};

class TZDBExprNodeArithmetic : public TZDBExprNode {
 public:
  explicit TZDBExprNodeArithmetic(uint8_t op)
      : TZDBExprNode(TZDBExprNodeKind::Arithmetic, op, true, false) {}

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override;

 private:
  void EvaluateMath(const TZDBRecordRow& row);
};

// A subquery inside an expression. The SQL statements make them (through
// TZDBExprStatementContext); the expression layer asks only these.
class TZDBExprNodeSubquery : public TZDBExprNode {
 public:
  TZDBExprNodeSubquery() : TZDBExprNode(TZDBExprNodeKind::Subquery, ocNone, true, false) {}
  // Each is evaluated for row (the record a scan tests), which a
  // correlated subquery reads as its enclosing row.
  // EXISTS: the result has rows.
  virtual bool HasRows(const TZDBRecordRow& row) = 0;
  // IN: some row's first column equals value (a NULL value finds a NULL).
  virtual bool Contains(const TZDBVariant& value, const TZDBRecordRow& row) = 0;
  // value <op> ALL (quantifier 1) or ANY / SOME (2) of the first column,
  // each comparison as written directly with strict NULLs: a NULL value
  // or a NULL row compares to nothing, so ANY never holds for it and ALL
  // only over no row. NOT IN is <> ALL.
  virtual bool QuantifiedMatch(uint8_t op, uint8_t quantifier, const TZDBVariant& value,
                               const TZDBRecordRow& row) = 0;
};

// An operand's value as its GetValue gives it, with a constant's and a
// field's read without the virtual call (the operands of the comparisons
// that filters test per record).
inline const TZDBVariant* OperandValue(TZDBExprNode* node, const TZDBRecordRow& row) {
  if (node->Kind == TZDBExprNodeKind::Const) return &node->LastValue();
  if (node->Kind == TZDBExprNodeKind::Field)
    return static_cast<TZDBExprNodeField*>(node)->ValueOf(row);
  return node->GetValue(row);
}

// A field node (not of an enclosing query), or UPPER / LOWER over one.
bool IsFieldOperand(const TZDBExprNode* node);
// A constant, or a field of an enclosing query (constant while the inner
// query runs).
bool IsConstantOperand(const TZDBExprNode* node);

// The SQL type of a type name (any case): the first row of SQLFieldTypes
// with that name; dtNone when there is none.
TZDBSQLDataType SQLTypeByName(std::string_view name);
// The pieces of text between ";", trimmed and upper-cased; a ";" at the very
// end adds no empty piece, an empty text gives none.
std::vector<std::string> SplitNameList(std::string_view text);

// Copies source into dest, reusing dest's own buffer when it fits; a NULL
// source leaves dest NULL of source's type.
void CopyValue(TZDBVariant& dest, const TZDBVariant& source);
// Sets a Boolean result in place.
void SetBoolean(TZDBVariant& value, bool b);

}  // namespace zdb
