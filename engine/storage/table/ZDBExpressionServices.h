// What storage needs of the expression layer, which sits above it
// (engine/sql) and cannot be included from here: conditions compiled into
// record predicates (ZDBRecordPredicate.h) for a cursor's filter and its
// Locate searches, and field defaults whose text is an expression.
//
// The services belong to the engine: its start-up hands one object to the
// list of open databases (ZDBOpenDatabases.h), which gives it to every
// database data it lists; storage reaches them through the database data
// (a session through its database). A database data without them (made
// apart from the list, or before start-up) takes every field default as a
// constant, and the operations that need a condition raise 30058.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace rtl {
class Variant;
}

namespace zdb {

class TZDBCursor;
class TZDBRecordPredicate;
class TZDBVariant;

// An expression of no record, evaluated afresh each time (a default such as
// NOW).
class TZDBValueExpression {
 public:
  virtual ~TZDBValueExpression() = default;
  // The value, NULL kept, into result.
  virtual void Evaluate(TZDBVariant& result) = 0;
};

class TZDBExpressionServices {
 public:
  virtual ~TZDBExpressionServices() = default;

  // A cursor's filter: text parsed as a condition over the cursor's fields
  // (30119 for a blank text, the parser's errors otherwise).
  virtual std::unique_ptr<TZDBRecordPredicate> CompileFilter(TZDBCursor& cursor,
                                                             std::string_view text,
                                                             bool caseInsensitive,
                                                             bool partialCompare) = 0;
  // The condition of a Locate: the fields (";"-separated) equal to the
  // values (one value, or an array of as many).
  virtual std::unique_ptr<TZDBRecordPredicate> CompileKeyCondition(TZDBCursor& cursor,
                                                                   std::string_view fieldNames,
                                                                   const rtl::Variant& keyValues,
                                                                   bool caseInsensitive,
                                                                   bool partialKey) = 0;
  // fieldName <op> value, op the comparison code 1 "=" to 6 "<=".
  virtual std::unique_ptr<TZDBRecordPredicate> CompileFieldCondition(TZDBCursor& cursor,
                                                                     std::string_view fieldName,
                                                                     const TZDBVariant& value,
                                                                     uint8_t op) = 0;
  // A field default whose text is an expression to evaluate for each new
  // record; nullptr when the value is a plain constant (or NULL).
  virtual std::unique_ptr<TZDBValueExpression> CompileDefault(const TZDBVariant& defaultValue) = 0;
};

}  // namespace zdb
