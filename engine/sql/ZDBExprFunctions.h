// The built-in functions of the expression language: string, date, system,
// CAST, CASE and COALESCE, MIMETOBIN and the aggregates (the math functions
// belong to TZDBExprNodeArithmetic). Every function lists the nodes it uses
// as its operands, so that they are bound, prepared and freed with it.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/ZDBDateFormat.h"
#include "engine/sql/ZDBExprNode.h"

namespace zdb {

// UPPER, LOWER, TRIM, LTRIM, RTRIM, LENGTH, POS, SUBSTRING and
// concatenation (codes 25 to 33).
class TZDBExprNodeStringFunction : public TZDBExprNode {
 public:
  explicit TZDBExprNodeStringFunction(uint8_t op)
      : TZDBExprNode(TZDBExprNodeKind::StringFunction, op, true, false) {}

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override;
  // Concatenation first casts every operand of another type to its own
  // type (a change of the tree, made once).
  int32_t GetDataSize() override;

 private:
  void SetAnsiResult(TZDBStorageDataType type);
  void SetWideResult(TZDBStorageDataType type);
  std::string text_, result_;  // an operand's converted text; the result
  std::u16string wide_, wideResult_;
};

// The current date and time, TODATE, TOSTRING and EXTRACT (codes 40 to 45).
class TZDBExprNodeDateFunction : public TZDBExprNode {
 public:
  // The current date and time (40, 41, 42): no operand.
  explicit TZDBExprNodeDateFunction(uint8_t op);
  // TODATE, TOSTRING: the format is read at once, so a bad one fails while
  // parsing.
  TZDBExprNodeDateFunction(uint8_t op, std::string_view formatText, Ptr operand);
  // EXTRACT: part 0 YEAR, 1 MONTH, 2 DAY, 3 HOUR, 4 MINUTE, 5 SECOND.
  TZDBExprNodeDateFunction(Ptr operand, uint8_t part);

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override;
  int32_t GetDataSize() override;

  std::unique_ptr<TDateFormater> Formatter;
  uint8_t Part = 0;
};

// LASTAUTOINC (47) and ROWNUM (49).
class TZDBExprNodeSystem : public TZDBExprNode {
 public:
  // ROWNUM.
  TZDBExprNodeSystem();
  // LASTAUTOINC: opens the table at once through the statement; a field it
  // does not have raises 30337.
  TZDBExprNodeSystem(TZDBExprStatementContext& context, std::string tableName,
                     std::string fieldName, bool inMemory);

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override;
  int32_t GetDataSize() override { return 0; }

  std::string TableName;
  std::string FieldName;
  bool InMemory = false;
  std::unique_ptr<TZDBExprAutoIncTable> Table;
  TZDBSQLDataType FieldType = dtNone;
  int32_t Counter = 0;
};

// CAST (46): the operand, and the length as a second operand when given.
class TZDBExprNodeCast : public TZDBExprNode {
 public:
  TZDBExprNodeCast(Ptr operand, Ptr length, TZDBSQLDataType targetType);

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override { return TargetType; }
  int32_t GetDataSize() override;

  TZDBSQLDataType TargetType;
  TZDBExprNode* Length = nullptr;  // one of the operands, or nullptr
};

// Simple and searched CASE, and COALESCE (code 0).
class TZDBExprNodeCase : public TZDBExprNode {
 public:
  // A simple CASE over input; nullptr makes a searched CASE.
  explicit TZDBExprNodeCase(Ptr input);
  static std::unique_ptr<TZDBExprNodeCase> CreateCoalesce(std::vector<Ptr> items);

  void AddWhen(Ptr node);
  void AddThen(Ptr node);
  void SetElse(Ptr node);

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override;
  // Results of another type than the node's are cast to it first (a change
  // of the tree, made once).
  int32_t GetDataSize() override;

  TZDBExprNode* Input = nullptr;
  std::vector<TZDBExprNode*> WhenList;
  std::vector<TZDBExprNode*> ThenList;
  TZDBExprNode* ElseNode = nullptr;
  bool IsCoalesce = false;
  std::vector<TZDBExprNode*> Items;

 private:
  // Puts a CAST to type around result (one of the operands) and returns it.
  TZDBExprNode* CastResult(TZDBExprNode* result, TZDBSQLDataType type);
};

// MIMETOBIN (48): Base64 text to bytes.
class TZDBExprNodeBlob : public TZDBExprNode {
 public:
  explicit TZDBExprNodeBlob(Ptr operand);
  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  TZDBSQLDataType GetDataType() override { return dtString; }
  int32_t GetDataSize() override { return 0; }
};

// SUM, AVG, MIN, MAX, COUNT, COUNT(*) (codes 34 to 39), driven by a
// grouping operator: ResetAggregates per group, Accumulate per row, GetValue
// at the group's end. With DISTINCT each value counts once in its group:
// the group's values seen so far are kept (whole values, case-sensitive,
// as SELECT DISTINCT tells rows apart).
class TZDBExprNodeAggregated : public TZDBExprNode {
 public:
  // COUNT(*).
  TZDBExprNodeAggregated();
  TZDBExprNodeAggregated(uint8_t op, Ptr argument, bool isDistinct);

  TZDBVariant* GetValue(const TZDBRecordRow& row) override;
  bool HasAggregate() override { return true; }
  bool IsCountAll() override { return Operator == ocAggCountAll; }
  void ResetAggregates() override;
  void Accumulate() override;
  void SetRowCount(int64_t count) override { Count = count; }
  TZDBSQLDataType GetDataType() override;
  int32_t GetDataSize() override;
  bool CanEvaluateOn(TZDBExprOperator* op, TZDBExprOperator* outerOp, bool visibleOnly,
                     TZDBExprFieldSource* outerCursor) override;
  bool IsGroupedBy(std::string_view) override { return true; }

  int64_t Count = 0;
  bool IsDistinct = false;
  TZDBVariant Sum;

 private:
  // DISTINCT: True when v is new in the group (it is then kept).
  bool FirstInGroup(const TZDBVariant& v);

  struct ValueLess {
    using is_transparent = void;
    bool operator()(const std::unique_ptr<TZDBVariant>& a,
                    const std::unique_ptr<TZDBVariant>& b) const {
      return Less(*a, *b);
    }
    bool operator()(const std::unique_ptr<TZDBVariant>& a, const TZDBVariant& b) const {
      return Less(*a, b);
    }
    bool operator()(const TZDBVariant& a, const std::unique_ptr<TZDBVariant>& b) const {
      return Less(a, *b);
    }
    static bool Less(const TZDBVariant& a, const TZDBVariant& b);
  };
  std::set<std::unique_ptr<TZDBVariant>, ValueLess> seen_;
};

}  // namespace zdb
