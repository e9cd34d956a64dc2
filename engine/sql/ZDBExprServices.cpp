#include "engine/sql/ZDBExprServices.h"

#include <memory>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/sql/ZDBExprScan.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBExpressionSeam.h"
#include "engine/storage/table/ZDBScanPlannerSeam.h"

namespace zdb {

namespace {

class TEvaluator final : public TZDBExpressionEvaluator {
 public:
  TZDBExpressionPtr ParseCondition(TZDBCursor& cursor, std::string_view text, bool caseInsensitive,
                                   bool partialCompare) override {
    TZDBExpressionPtr expression(new TZDBExpression);
    expression->ParseCondition(TZDBCursorFieldSource::Of(&cursor), text, caseInsensitive,
                               partialCompare);
    return expression;
  }

  TZDBExpressionPtr BuildKeyCondition(TZDBCursor& cursor, std::string_view fieldNames,
                                      const rtl::Variant& keyValues, bool caseInsensitive,
                                      bool partialKey) override {
    TZDBExpressionPtr expression(new TZDBExpression);
    expression->BuildKeyCondition(TZDBCursorFieldSource::Of(&cursor), fieldNames, keyValues,
                                  caseInsensitive, partialKey);
    return expression;
  }

  TZDBExpressionPtr BuildFieldCondition(TZDBCursor& cursor, std::string_view fieldName,
                                        const TZDBVariant& value, uint8_t op) override {
    TZDBExpressionPtr expression(new TZDBExpression);
    expression->BuildFieldCondition(TZDBCursorFieldSource::Of(&cursor), fieldName, value, op);
    return expression;
  }

  void FreeExpression(TZDBExpression* expression) noexcept override { delete expression; }

  TZDBExpressionPtr MakeDefaultExpression(const TZDBVariant& defaultValue) override {
    if (!IsDefaultExpression(defaultValue)) return nullptr;
    TZDBExpressionPtr expression(new TZDBExpression);
    if (!expression->ParseValueText(defaultValue.GetAsString())) return nullptr;
    return expression;
  }

  void GetValue(TZDBExpression& expression, TZDBVariant& result) override {
    const TZDBVariant* value = expression.GetValue(true);
    if (value) {
      result.Assign(*value, true);
    } else {
      result.SetNull();
    }
  }

  void BindToCursor(TZDBExpression& expression, TZDBCursor* cursor, TZDBExprOperator* op,
                    TZDBCursor* outerCursor) override {
    expression.BindToCursor(TZDBCursorFieldSource::Of(cursor), op,
                            TZDBCursorFieldSource::Of(outerCursor));
  }

  bool IsTrueFor(TZDBExpression& expression, const uint8_t* recordBuffer) override {
    expression.SetRecordBuffer(recordBuffer, false);
    return expression.GetBooleanValue();
  }

  bool IsEmptyCondition(TZDBExpression& expression) override {
    return expression.IsEmptyCondition();
  }
};

class TPlanner final : public TZDBScanPlanner {
 public:
  void BuildIndexConditions(TZDBScanSearchConditionArray& conditions,
                            const TZDBIndexDefs& indexDefs, int32_t sessionID) override {
    zdb::BuildIndexConditions(conditions, indexDefs, sessionID);
  }
  void RemoveUnusedIndexConditions(TZDBScanSearchConditionArray& conditions, int32_t& first,
                                   int32_t& second) override {
    zdb::RemoveUnusedIndexConditions(conditions, first, second);
  }
  void DetachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                              int32_t second) override {
    zdb::DetachChosenConditions(conditions, first, second);
  }
  void ReattachChosenConditions(TZDBScanSearchConditionArray& conditions, int32_t first,
                                int32_t second) noexcept override {
    zdb::ReattachChosenConditions(conditions, first, second);
  }
};

// Stateless: one of each serves every thread.
TEvaluator gEvaluator;
TPlanner gPlanner;

}  // namespace

void InstallExpressionServices() {
  SetExpressionEvaluator(&gEvaluator);
  SetScanPlanner(&gPlanner);
}

void RemoveExpressionServices() {
  if (ExpressionEvaluator() == &gEvaluator) SetExpressionEvaluator(nullptr);
  if (ScanPlanner() == &gPlanner) SetScanPlanner(nullptr);
}

}  // namespace zdb
