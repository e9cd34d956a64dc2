// What an expression reads from and what may run it: the narrow views that
// expression nodes take of a cursor, of a relational operator and of the SQL
// statement being parsed. The storage cursor, the relational operators and
// the statements implement them; tests implement them over data of their
// own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

class TZDBFieldDefs;
class TZDBVariant;
class TZDBExpression;
class TZDBExprNode;
class TZDBLexer;

// A cursor as field nodes see it: the table's fields, the record buffer
// they read (null bitmap, then the values at the definitions' memory
// offsets) and the BLOB values a record buffer refers to.
class TZDBExprFieldSource {
 public:
  virtual ~TZDBExprFieldSource() = default;

  // The fields in physical order, with memory offsets and sizes computed.
  virtual const TZDBFieldDefs& GetFieldDefs() const = 0;
  // The fields the caller sees, each carrying its physical field number;
  // nullptr when there is no separate list.
  virtual const TZDBFieldDefs* GetVisibleFieldDefs() const = 0;
  // The current record buffer.
  virtual const uint8_t* GetRecordBuffer() const = 0;
  virtual int32_t GetRecordBufferSize() const = 0;
  // The whole value of the MEMO or WIDEMEMO field fieldNo of the record in
  // buffer, as stored (bytes of text; UTF-16 units for WIDEMEMO).
  virtual void ReadBlob(const uint8_t* buffer, int32_t fieldNo, std::string& bytes) = 0;
  // A qualified field ("x.a") is found here only when the cursor answers to
  // its qualifier (a query's table by its alias or name); a cursor without
  // names answers to every qualifier.
  virtual bool AnswersTo(std::string_view /*qualifier*/) const { return true; }
};

// One result column of a relational operator, found by name.
struct TZDBExprLink {
  int32_t LinkNo = -1;
  std::string Name;
  TZDBSQLDataType SQLType = dtNone;
  int32_t Size = 0;
  int32_t Precision = 0;
};

// How AddResultField searches an operator's result columns.
struct TZDBResultFieldSearch {
  // The matched columns become visible.
  bool Show = false;
  // Hidden columns stay in the search.
  bool KeepHidden = false;
  // Hidden columns are passed over.
  bool SkipHidden = false;
};

// A relational operator as expressions see it: result columns found by
// name, the current row's values, and where conditions may be placed.
class TZDBExprOperator {
 public:
  virtual ~TZDBExprOperator() = default;

  // Resolves tableName.fieldName (tableName may be empty) among the result
  // columns: the number of columns that match, the first one in *first.
  virtual int32_t AddResultField(std::string_view fieldName, std::string_view tableName,
                                 const TZDBResultFieldSearch& search, TZDBExprLink* first) = 0;
  // The current row's value of a result column.
  virtual void GetFieldValue(TZDBVariant& value, int32_t linkNo, bool allowHidden) = 0;
  // A grouping operator (aggregates are evaluated there).
  virtual bool IsGroupingOperator() const = 0;
  // A left, right or full outer join keeps its conditions.
  virtual bool IsOuterJoin() const = 0;
  virtual TZDBExprOperator* LeftInput() const = 0;
  virtual TZDBExprOperator* RightInput() const = 0;
  // Takes a condition to evaluate on this operator's rows.
  virtual void AddCondition(std::unique_ptr<TZDBExpression> condition) = 0;
};

// The table named by LASTAUTOINC, opened read-only for the node's lifetime.
class TZDBExprAutoIncTable {
 public:
  virtual ~TZDBExprAutoIncTable() = default;
  // The SQL type of the field (any case); dtNone when there is none.
  virtual TZDBSQLDataType FindFieldType(std::string_view fieldName) const = 0;
  // This session's last autoincrement value of the field.
  virtual int64_t GetLastAutoInc(std::string_view fieldName) = 0;
};

// What a subquery's result must be, by where it stands: after EXISTS or
// as a row, any columns and rows (Table); in IN, after ALL / ANY / SOME or
// inside an expression, one column (Column); as the operand of a
// comparison, one column of at most one row (Value).
enum class TZDBSubqueryShape : uint8_t { Table, Column, Value };

// The SQL statement an expression is parsed for. Only a statement can run
// a subquery or open a table: without one (a filter, a stored default or
// CHECK text) the parser refuses both.
class TZDBExprStatementContext {
 public:
  virtual ~TZDBExprStatementContext() = default;

  virtual std::string DatabaseName() const = 0;
  virtual std::string SessionName() const = 0;
  // A subquery node made at the lexer's current token (its SELECT); it
  // parses the query and leaves the lexer after it.
  virtual std::unique_ptr<TZDBExprNode> CreateSubquery(TZDBLexer& lexer,
                                                       TZDBSubqueryShape shape) = 0;
  virtual std::unique_ptr<TZDBExprAutoIncTable> OpenAutoIncTable(std::string_view tableName,
                                                                 bool inMemory) = 0;
};

}  // namespace zdb
