// What the storage layer needs of the expression layer, which sits above it
// (engine/sql) and cannot be included from here.
//
// Parsed expressions (TZDBExpression) reach storage as opaque pointers: a
// cursor's filter, a SQL condition set on a cursor, the condition of a
// Locate, a field default that is an expression (a function call such as
// NOW). Storage makes and works on them only through the evaluator that the
// expression layer installs once at start-up with SetExpressionEvaluator.
// Until one is installed, every field default counts as a constant and the
// operations that need expressions raise.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace rtl {
class Variant;
}

namespace zdb {

class TZDBExprOperator;
class TZDBCursor;
class TZDBExpression;
class TZDBVariant;

// Frees an owned expression through the installed evaluator.
struct TZDBExpressionDeleter {
  void operator()(TZDBExpression* expression) const noexcept;
};
using TZDBExpressionPtr = std::unique_ptr<TZDBExpression, TZDBExpressionDeleter>;

// What the expression layer keeps on a cursor: its view of the cursor's
// fields and record, made when an expression is first bound to the cursor.
// The cursor owns it and frees it with itself, so that every expression
// bound to a cursor reads through a view that lives as long as the cursor.
class TZDBCursorExpressionView {
 public:
  virtual ~TZDBCursorExpressionView() = default;
};

class TZDBExpressionEvaluator {
 public:
  virtual ~TZDBExpressionEvaluator() = default;

  // A cursor's filter: text parsed as a condition over the cursor's fields
  // (30119 for a blank text, the parser's errors otherwise).
  virtual TZDBExpressionPtr ParseCondition(TZDBCursor& cursor, std::string_view text,
                                           bool caseInsensitive, bool partialCompare) = 0;
  // The condition of a Locate: the fields (";"-separated) equal to the
  // values (one value, or an array of as many).
  virtual TZDBExpressionPtr BuildKeyCondition(TZDBCursor& cursor, std::string_view fieldNames,
                                              const rtl::Variant& keyValues, bool caseInsensitive,
                                              bool partialKey) = 0;
  // fieldName <op> value, op the comparison code 1 "=" to 6 "<=".
  virtual TZDBExpressionPtr BuildFieldCondition(TZDBCursor& cursor, std::string_view fieldName,
                                                const TZDBVariant& value, uint8_t op) = 0;

  // Frees an expression that storage owns.
  virtual void FreeExpression(TZDBExpression* expression) noexcept = 0;
  // A new expression for a field default whose text is an expression to
  // evaluate; nullptr when the value is a plain constant (or NULL).
  virtual TZDBExpressionPtr MakeDefaultExpression(const TZDBVariant& defaultValue) = 0;
  // The expression's value, NULL kept, into result.
  virtual void GetValue(TZDBExpression& expression, TZDBVariant& result) = 0;
  // Binds the expression's fields to the cursor (the operator and the outer
  // cursor serve SQL conditions; both may be nullptr).
  virtual void BindToCursor(TZDBExpression& expression, TZDBCursor* cursor, TZDBExprOperator* op,
                            TZDBCursor* outerCursor) = 0;
  // The condition evaluated over a record buffer of the bound cursor's
  // layout; NULL counts as False.
  virtual bool IsTrueFor(TZDBExpression& expression, const uint8_t* recordBuffer) = 0;
  // The condition has nothing left to test.
  virtual bool IsEmptyCondition(TZDBExpression& expression) = 0;
};

// The installed evaluator (not owned), or nullptr.
TZDBExpressionEvaluator* ExpressionEvaluator();
// Installs one (nullptr removes it); the expression layer calls it at
// start-up, tests around their cases.
void SetExpressionEvaluator(TZDBExpressionEvaluator* evaluator);
// The installed evaluator; 30058 "Not implemented yet" when there is none.
TZDBExpressionEvaluator& RequireExpressionEvaluator();

}  // namespace zdb
