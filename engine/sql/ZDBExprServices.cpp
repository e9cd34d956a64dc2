/*
 * Connects storage to the expression layer. The three condition methods pass their arguments on to
 * free functions of the same names, while CompileDefault parses a default's text and wraps the
 * parsed expression in a value expression that evaluates it again on each request. A null from
 * CompileDefault means that the value is no expression or did not parse.
 */
#include "engine/sql/ZDBExprServices.h"

#include <memory>

#include "engine/foundation/ZDBVariant.h"
#include "engine/sql/ZDBExprPredicate.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBExpressionServices.h"

namespace zdb {

namespace {

class TDefault final : public TZDBValueExpression {
 public:
  explicit TDefault(std::unique_ptr<TZDBExpression> expression)
      : expression_(std::move(expression)) {}

  void Evaluate(TZDBVariant& result) override {
    // Passing true keeps a NULL result NULL, which GetValue would otherwise overwrite with the
    // Boolean false. A null pointer comes back only from an expression without a root.
    const TZDBVariant* value = expression_->GetValue(true);
    if (value) {
      result.Assign(*value, true);
    } else {
      result.SetNull();
    }
  }

 private:
  std::unique_ptr<TZDBExpression> expression_;
};

class TServices final : public TZDBExpressionServices {
 public:
  std::unique_ptr<TZDBRecordPredicate> CompileFilter(TZDBCursor& cursor, std::string_view text,
                                                     bool caseInsensitive,
                                                     bool partialCompare) override {
    // The zdb:: is needed: the bare name would find this method first and call itself without end.
    // The same holds for the two methods below.
    return zdb::CompileFilter(cursor, text, caseInsensitive, partialCompare);
  }

  std::unique_ptr<TZDBRecordPredicate> CompileKeyCondition(TZDBCursor& cursor,
                                                           std::string_view fieldNames,
                                                           const rtl::Variant& keyValues,
                                                           bool caseInsensitive,
                                                           bool partialKey) override {
    return zdb::CompileKeyCondition(cursor, fieldNames, keyValues, caseInsensitive, partialKey);
  }

  std::unique_ptr<TZDBRecordPredicate> CompileFieldCondition(TZDBCursor& cursor,
                                                             std::string_view fieldName,
                                                             const TZDBVariant& value,
                                                             uint8_t op) override {
    return zdb::CompileFieldCondition(cursor, fieldName, value, op);
  }

  std::unique_ptr<TZDBValueExpression> CompileDefault(const TZDBVariant& defaultValue) override {
    // The test parses and evaluates a throwaway expression, so the text is parsed again below into
    // one that TDefault owns.
    if (!IsDefaultExpression(defaultValue)) return nullptr;
    auto expression = std::make_unique<TZDBExpression>();
    if (!expression->ParseValueText(defaultValue.GetAsString())) return nullptr;
    return std::make_unique<TDefault>(std::move(expression));
  }
};

}  // namespace

TZDBExpressionServices& ExpressionServices() {
  // Built on the first call; the language makes that initialisation happen once even when threads
  // race for it.
  static TServices services;
  return services;
}

}  // namespace zdb
