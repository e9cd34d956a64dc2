// System values (LASTAUTOINC, ROWNUM) and MIMETOBIN.
#include "engine/foundation/ZDBException.h"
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
  Table = context.OpenAutoIncTable(TableName, InMemory);
  FieldType = Table->FindFieldType(FieldName);
  if (FieldType == dtNone) throw EZDBException::CreateFmt(30337, "Field '%s' not found", FieldName);
}

TZDBVariant* TZDBExprNodeSystem::GetValue() {
  switch (Operator) {
    case ocLastAutoInc:
      if (Value.DataType() != stLargeInt || Value.Borrowed()) Value.Clear(stLargeInt);
      Value.SetAsLargeInt(Table->GetLastAutoInc(FieldName));
      return &Value;
    case ocRowNum:
      if (Value.DataType() != stInteger || Value.Borrowed()) Value.Clear(stInteger);
      Counter = static_cast<int32_t>(static_cast<uint32_t>(Counter) + 1u);
      Value.SetAsInteger(Counter);
      return &Value;
    default:
      throw EZDBException::CreateFmt(30338, "Unknown operator: '%s'", OperatorName(Operator));
  }
}

TZDBSQLDataType TZDBExprNodeSystem::GetDataType() {
  switch (Operator) {
    case ocLastAutoInc:
      return FieldType;
    case ocRowNum:
      return dtInteger;
    default:
      throw EZDBException::CreateFmt(30338, "Unknown operator: '%s'", OperatorName(Operator));
  }
}

// ---- MIMETOBIN ----

namespace {

// Base64 text to bytes; characters outside the alphabet (padding, line
// breaks) are skipped.
std::string DecodeMime64(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>(bits >> 16));
      out.push_back(static_cast<char>(bits >> 8));
      out.push_back(static_cast<char>(bits));
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) {
    out.push_back(static_cast<char>(bits >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<char>(bits >> 10));
    out.push_back(static_cast<char>(bits >> 2));
  }
  return out;
}

}  // namespace

TZDBExprNodeBlob::TZDBExprNodeBlob(Ptr operand)
    : TZDBExprNode(TZDBExprNodeKind::Blob, ocMimeToBin, true, false) {
  AddOperand(std::move(operand));
}

TZDBVariant* TZDBExprNodeBlob::GetValue() {
  const std::string bytes = DecodeMime64(Operands[0]->GetValue()->GetAsString());
  Value.Clear(stString);
  if (!bytes.empty()) {
    std::string block = bytes;
    block.push_back('\0');
    Value.SetData(block.data(), static_cast<int32_t>(block.size()), true, stString);
  }
  return &Value;
}

}  // namespace zdb
