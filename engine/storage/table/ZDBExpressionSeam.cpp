#include "engine/storage/table/ZDBExpressionSeam.h"

#include <atomic>

#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"

namespace zdb {

namespace {
std::atomic<TZDBExpressionEvaluator*> gEvaluator{nullptr};
}  // namespace

TZDBExpressionEvaluator* ExpressionEvaluator() {
  return gEvaluator.load(std::memory_order_acquire);
}

void SetExpressionEvaluator(TZDBExpressionEvaluator* evaluator) {
  gEvaluator.store(evaluator, std::memory_order_release);
}

TZDBExpressionEvaluator& RequireExpressionEvaluator() {
  TZDBExpressionEvaluator* evaluator = ExpressionEvaluator();
  if (!evaluator) throw EZDBException(30058, "Not implemented yet");
  return *evaluator;
}

void TZDBExpressionDeleter::operator()(TZDBExpression* expression) const noexcept {
  if (!expression) return;
  if (TZDBExpressionEvaluator* evaluator = ExpressionEvaluator()) {
    evaluator->FreeExpression(expression);
  } else {
    // Only the expression layer makes expressions, so it is installed
    // whenever one exists; reaching here means it was removed too early.
    ReportError("an expression outlived the expression layer");
  }
}

}  // namespace zdb
