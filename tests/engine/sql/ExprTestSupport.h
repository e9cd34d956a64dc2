// Test helpers of the expression suites: an in-memory record source that
// field nodes bind to, and short ways to parse and evaluate a text.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBMemory.h"
#include "engine/sql/ZDBExprSources.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb::testing {

struct TFieldSpec {
  const char* Name;
  TZDBSQLDataType Type;
  int32_t Size = 0;
};

// Records of a few typed fields in record buffers of the engine's layout
// (null bitmap, then the values at their memory offsets). MEMO values are
// kept beside the records, keyed by record and field.
class TTestRecords : public TZDBExprFieldSource {
 public:
  TTestRecords(std::initializer_list<TFieldSpec> fields) {
    for (const TFieldSpec& f : fields) {
      TZDBFieldDef* def = defs_.AddFieldDef();
      def->Name = f.Name;
      def->SetDataType(f.Type, f.Size);
    }
    defs_.CalcOffsets();
    size_ = defs_.GetRecordSize() + 7;
  }

  const TZDBFieldDefs& GetFieldDefs() const override { return defs_; }
  const TZDBFieldDefs* GetVisibleFieldDefs() const override { return nullptr; }
  const uint8_t* GetRecordBuffer() const override { return current_; }
  int32_t GetRecordBufferSize() const override { return size_; }
  void ReadBlob(const uint8_t* buffer, int32_t fieldNo, std::string& bytes) override {
    ++blobReads;
    bytes = blobs_[{buffer, fieldNo}];
  }

  // A new record with every field NULL; it becomes the current one.
  uint8_t* Add() {
    records_.emplace_back(static_cast<size_t>(size_), uint8_t{0});
    uint8_t* r = records_.back().data();
    for (int32_t i = 0; i < defs_.GetCount(); ++i) r[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
    current_ = r;
    return r;
  }
  // Sets a field of a record from a value of any type (converted to the
  // field's type); a NULL value sets the null bit.
  void Set(uint8_t* record, std::string_view field, const TZDBVariant& value) {
    const int32_t no = defs_.IndexOfName(field);
    const TZDBFieldDef& def = *defs_.GetFieldDef(no);
    const auto bit = static_cast<uint8_t>(1u << (no & 7));
    if (IsBlobStorageType(def.BaseType)) {
      std::string bytes;
      if (!value.IsNull() && def.BaseType == stWideMemo) {
        const std::u16string wide = value.GetAsWideString();  // stored as UTF-16
        bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
      } else if (!value.IsNull()) {
        bytes = value.GetAsString();
      }
      blobs_[{record, no}] = bytes;
      if (value.IsNull())
        record[no >> 3] |= bit;
      else
        record[no >> 3] &= static_cast<uint8_t>(~bit);
      return;
    }
    if (value.IsNull()) {
      record[no >> 3] |= bit;
      return;
    }
    TZDBVariant v(def.BaseType);
    v.Assign(value, true);
    v.ConvertTo(def.BaseType);
    std::memset(record + def.MemoryOffset, 0, static_cast<size_t>(def.MemorySize));
    v.GetData(record + def.MemoryOffset, def.MemorySize);
    record[no >> 3] &= static_cast<uint8_t>(~bit);
  }
  void SetInt(uint8_t* record, std::string_view field, int64_t n) {
    TZDBVariant v(stLargeInt);
    v.SetAsLargeInt(n);
    Set(record, field, v);
  }
  void SetText(uint8_t* record, std::string_view field, std::string_view text) {
    TZDBVariant v(stString);
    v.SetAsString(text);
    Set(record, field, v);
  }
  void SetNull(uint8_t* record, std::string_view field) { Set(record, field, TZDBVariant()); }

  void Select(size_t index) { current_ = records_.at(index).data(); }
  uint8_t* Record(size_t index) { return records_.at(index).data(); }
  size_t Count() const { return records_.size(); }

  int32_t blobReads = 0;

 private:
  TZDBFieldDefs defs_;
  int32_t size_ = 0;
  std::vector<std::vector<uint8_t>> records_;
  std::map<std::pair<const uint8_t*, int32_t>, std::string> blobs_;
  uint8_t* current_ = nullptr;
};

// The value of a value-expression text (no fields) as text; "NULL" for NULL.
inline std::string ValueText(std::string_view text) {
  TZDBExpression e;
  TZDBLexer lexer(text, nullptr);
  lexer.NextCommand();
  e.ParseValueExpression(nullptr, &lexer);
  if (!e.Root()) return "<none>";
  const TZDBVariant* v = e.GetValue(true);
  return v->IsNull() ? "NULL" : v->GetAsString();
}

// The storage type of a value-expression text's value.
inline TZDBStorageDataType ValueType(std::string_view text) {
  TZDBExpression e;
  TZDBLexer lexer(text, nullptr);
  lexer.NextCommand();
  e.ParseValueExpression(nullptr, &lexer);
  return e.GetValue(true)->DataType();
}

// A condition over the current record of source: "T", "F" or "NULL".
inline std::string Truth(TZDBExpression& e) {
  const TZDBVariant* v = e.GetValue(true);
  if (v->IsNull()) return "NULL";
  return v->GetAsBoolean() ? "T" : "F";
}

}  // namespace zdb::testing

namespace zdb::testing {

// A compact picture of a tree: constants as values ('text', NULL:type),
// fields by name, other nodes as name(operands). A comparison shows "!"
// with strict NULLs, "~" with partial compare, "i" when it ignores case.
inline std::string Shape(const TZDBExprNode* n) {
  if (!n) return "<none>";
  switch (n->Kind) {
    case TZDBExprNodeKind::Const: {
      const TZDBVariant& v = n->LastValue();
      if (v.IsNull()) return std::string("NULL:") + StorageTypeName(v.DataType());
      if (v.IsString()) return "'" + v.GetAsString() + "'";
      return v.GetAsString();
    }
    case TZDBExprNodeKind::Field: {
      const auto* f = static_cast<const TZDBExprNodeField*>(n);
      return f->TableName.empty() ? f->FieldName : f->TableName + "." + f->FieldName;
    }
    default:
      break;
  }
  std::string name;
  switch (n->Operator) {
    case ocIn:
      name = "IN";
      break;
    case ocNotIn:
      name = "NOT IN";
      break;
    case ocBetween:
      name = "BETWEEN";
      break;
    case ocNotBetween:
      name = "NOT BETWEEN";
      break;
    case ocNegate:
      name = "neg";
      break;
    case ocSum:
      name = "sum";
      break;
    case ocConcat:
      name = "concat";
      break;
    case ocCast:
      name = "CAST";
      break;
    case ocNone:
      name = n->Kind == TZDBExprNodeKind::Case ? "CASE" : "?";
      break;
    default:
      name = OperatorName(n->Operator);
      break;
  }
  if (name == "unknown") name = "op" + std::to_string(n->Operator);
  if (n->Kind == TZDBExprNodeKind::Comparison) {
    const auto* c = static_cast<const TZDBExprNodeComparison*>(n);
    if (c->StrictNulls) name += "!";
    if (c->PartialCompare) name += "~";
    if (c->IgnoreCase) name += "i";
  }
  std::string out = name + "(";
  for (size_t i = 0; i < n->OperandCount(); ++i) {
    if (i) out += ",";
    out += Shape(n->Operand(i));
  }
  return out + ")";
}

// The tree of a filter text parsed without a cursor.
inline std::string ConditionShape(std::string_view text, bool caseInsensitive = false,
                                  bool partialCompare = false) {
  TZDBExpression e;
  e.ParseCondition(nullptr, text, caseInsensitive, partialCompare);
  return Shape(e.Root());
}

}  // namespace zdb::testing
