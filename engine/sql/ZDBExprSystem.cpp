// System values (LASTAUTOINC, ROWNUM) and MIMETOBIN.
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStringFormat.h"
#include "engine/sql/ZDBExprFunctions.h"

namespace zdb {

// ---- system values ----

TZDBExprNodeSystem::TZDBExprNodeSystem()
    : TZDBExprNode(TZDBExprNodeKind::System, ocRowNum, true, false) {}

TZDBExprNodeSystem::TZDBExprNodeSystem(TZDBExprStatementContext& context, std::string tableName,
                                       std::string fieldName, bool inMemory)
    : TZDBExprNode(TZDBExprNodeKind::System, ocLastAutoInc, true, false),
      TableName(std::move(tableName)),
      FieldName(std::move(fieldName)),
      InMemory(inMemory) {
  // The table is opened while the node is built, so a wrong field name raises here and not at the
  // first evaluation. The declared type is kept for GetDataType.
  Table = context.OpenAutoIncTable(TableName, InMemory);
  FieldType = Table->FindFieldType(FieldName);
  if (FieldType == dtNone)
    throw EZDBException::CreateFmt(ecExprSystemFieldNotFound, "Field '%s' not found", FieldName);
}

TZDBVariant* TZDBExprNodeSystem::GetValue(const TZDBRecordRow&) {
  switch (Operator) {
    case ocLastAutoInc:
      if (value_.DataType() != stLargeInt || value_.Borrowed()) value_.Clear(stLargeInt);
      // Asked anew at each evaluation, so the value follows inserts made in between.
      value_.SetAsLargeInt(Table->GetLastAutoInc(FieldName));
      return &value_;
    case ocRowNum:
      if (value_.DataType() != stInteger || value_.Borrowed()) value_.Clear(stInteger);
      // Every evaluation advances the counter, so the node has to be evaluated once per row; a
      // second read of the same row would give the next number. The addition is unsigned because
      // signed overflow is undefined: after 2147483647 comes -2147483648.
      Counter = static_cast<int32_t>(static_cast<uint32_t>(Counter) + 1u);
      value_.SetAsInteger(Counter);
      return &value_;
    default:
      throw EZDBException::CreateFmt(ecExprSystemOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

TZDBSQLDataType TZDBExprNodeSystem::GetDataType() {
  switch (Operator) {
    case ocLastAutoInc:
      // This is the field's declared type, while GetValue delivers a stLargeInt value.
      return FieldType;
    case ocRowNum:
      return dtInteger;
    default:
      throw EZDBException::CreateFmt(ecExprSystemOperator, "Unknown operator: '%s'",
                                     OperatorName(Operator));
  }
}

// ---- MIMETOBIN ----

TZDBExprNodeBlob::TZDBExprNodeBlob(Ptr operand)
    : TZDBExprNode(TZDBExprNodeKind::Blob, ocMimeToBin, true, false) {
  AddOperand(std::move(operand));
}

TZDBVariant* TZDBExprNodeBlob::GetValue(const TZDBRecordRow& row) {
  // Characters outside the alphabet (line breaks, blanks) are skipped.
  const std::string bytes =
      Mime64StringFormat().TextToBinary(operands_[0]->GetValue(row)->GetAsString());
  // Stays in this cleared state when nothing was decoded.
  value_.Clear(stString);
  if (!bytes.empty()) {
    // The block ends with this scope, so the value must not borrow it: the flag is true here,
    // where the string functions pass false for text they keep. The size counts the added
    // terminator, so 3 decoded bytes are passed as 4.
    std::string block = bytes;
    block.push_back('\0');
    value_.SetData(block.data(), static_cast<int32_t>(block.size()), true, stString);
  }
  return &value_;
}

}  // namespace zdb
