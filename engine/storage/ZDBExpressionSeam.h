// What the storage layer needs of the expression layer, which sits above it
// (engine/sql) and cannot be included from here.
//
// Parsed expressions (TZDBExpression) reach storage as opaque pointers: a
// cursor's filter, a SQL condition set on a cursor, a field default that is
// an expression (a function call such as NOW). Storage works on them only
// through the evaluator that the expression layer installs once at start-up
// with SetExpressionEvaluator. Until one is installed, every field default
// counts as a constant and the operations that need expressions raise.
#pragma once

#include <cstdint>
#include <memory>

namespace zdb {

class TZDBAO;
class TZDBCursor;
class TZDBExpression;
class TZDBVariant;

class TZDBExpressionEvaluator {
 public:
  virtual ~TZDBExpressionEvaluator() = default;

  // Frees an expression that storage owns.
  virtual void FreeExpression(TZDBExpression* expression) noexcept = 0;
  // A new expression for a field default whose text is an expression to
  // evaluate; nullptr when the value is a plain constant (or NULL).
  virtual TZDBExpression* MakeDefaultExpression(const TZDBVariant& defaultValue) = 0;
  // The expression's value, NULL kept, into result.
  virtual void GetValue(TZDBExpression& expression, TZDBVariant& result) = 0;
  // Binds the expression's fields to the cursor (the operator and the outer
  // cursor serve SQL conditions; both may be nullptr).
  virtual void BindToCursor(TZDBExpression& expression, TZDBCursor* cursor, TZDBAO* op,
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

// Frees an owned expression through the installed evaluator.
struct TZDBExpressionDeleter {
  void operator()(TZDBExpression* expression) const noexcept;
};
using TZDBExpressionPtr = std::unique_ptr<TZDBExpression, TZDBExpressionDeleter>;

}  // namespace zdb
