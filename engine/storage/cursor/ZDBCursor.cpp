#include "engine/storage/cursor/ZDBCursor.h"

#include <cstring>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBRecordBitmap.h"

namespace zdb {

void TZDBCursor::RaiseBadFieldNo(int32_t code, int32_t fieldNo, int32_t count) {
  throw EZDBException::CreateFmt(code, "Invalid field number - FieldNo = %d, FieldCount = %d",
                                 fieldNo, count);
}

int32_t TZDBCursor::CountOf(const std::unique_ptr<TZDBFieldDefs>& defs) {
  return defs ? defs->GetCount() : 0;
}

TZDBCursor::TZDBCursor() = default;

TZDBCursor::~TZDBCursor() = default;

// ---------------------------------------------------------------------------
// Virtual operations with a body

void TZDBCursor::RenameField(std::string_view oldName, std::string_view newName) {
  const int32_t at = FieldDefs ? FieldDefs->IndexOfName(oldName) : -1;
  if (at < 0) throw EZDBException::CreateFmt(30345, "Field '%s' not found", oldName);
  const int32_t taken = FieldDefs->IndexOfName(newName);
  if (taken >= 0 && taken != at) {
    throw EZDBException::CreateFmt(30346, "Cannot rename field '%s'. Field '%s' already exists",
                                   oldName, newName);
  }
  FieldDefs->GetFieldDef(at)->Name = std::string(newName.substr(0, 255));
}

TZDBIndexDefs* TZDBCursor::GetIndexDefs() {
  return IndexDefs.get();
}

void TZDBCursor::FreeRecordBuffer(uint8_t*& buffer) {
  ZDBMemoryManager->FreeAndNillMem(buffer);
}

// ---------------------------------------------------------------------------
// Fields

const TZDBFieldDef& TZDBCursor::VisibleField(int32_t fieldNo, int32_t code) const {
  const int32_t count = CountOf(VisibleFieldDefs);
  if (fieldNo < 0 || fieldNo >= count) RaiseBadFieldNo(code, fieldNo, count);
  return *VisibleFieldDefs->GetFieldDef(fieldNo);
}

const TZDBFieldDef& TZDBCursor::FieldByNumber(int32_t fieldNo, bool byPhysicalNo,
                                              int32_t physicalCode, int32_t visibleCode,
                                              int32_t& physicalNo) const {
  if (!byPhysicalNo) fieldNo = VisibleField(fieldNo, visibleCode).PhysicalNo;
  const int32_t count = CountOf(FieldDefs);
  if (fieldNo < 0 || fieldNo >= count)
    RaiseBadFieldNo(byPhysicalNo ? physicalCode : visibleCode, fieldNo, count);
  physicalNo = fieldNo;
  return *FieldDefs->GetFieldDef(fieldNo);
}

void TZDBCursor::SetIndexName(std::string_view indexName) {
  // Looked up before IndexName changes: indexName may be a view of it.
  const TZDBIndexDef* def = IndexDefs ? IndexDefs->FindByName(indexName) : nullptr;
  IndexID = def ? def->ObjectID : -1;
  IndexName = std::string(indexName);
}

void TZDBCursor::TakeDefinitions(const TZDBIndexDefs& indexDefs,
                                 const TZDBConstraintDefs& constraintDefs) {
  auto indexes = std::make_unique<TZDBIndexDefs>();
  indexes->Assign(indexDefs);
  auto constraints = std::make_unique<TZDBConstraintDefs>();
  constraints->Assign(constraintDefs);
  IndexDefs = std::move(indexes);
  ConstraintDefs = std::move(constraints);
  const int32_t before = IndexID;
  SetIndexName(IndexName);
  if (IndexID == before) return;
  // The sort fields named the vanished index's columns.
  if (IndexID == -1) SortFieldCount = 0;
  IndexPositionCache.Invalidate();
  ResetRecordBitmap();
}

bool TZDBCursor::GetFieldData(int32_t fieldNo, void* data, const uint8_t* buffer) const {
  const TZDBFieldDef& visible = VisibleField(fieldNo, 10005);
  return ReadRecordField(visible.PhysicalNo, *FieldDefs, data, buffer);
}

void TZDBCursor::SetFieldData(int32_t fieldNo, const void* data, uint8_t* buffer) const {
  const TZDBFieldDef& visible = VisibleField(fieldNo, 10006);
  WriteRecordField(visible.PhysicalNo, *FieldDefs, data, buffer);
}

void TZDBCursor::PadStringFields(uint8_t* buffer) const {
  const int32_t count = CountOf(FieldDefs);
  for (int32_t i = 0; i < count; ++i) {
    const TZDBFieldDef& def = *FieldDefs->GetFieldDef(i);
    if (!IsStringStorageType(def.BaseType)) continue;
    uint8_t* value = buffer + def.MemoryOffset;
    const auto size = static_cast<size_t>(def.MemorySize);
    size_t keep = 0;
    if (!GetBufferBit(i, buffer)) {
      if (IsWideStorageType(def.BaseType)) {
        for (char16_t u; keep + 2 <= size; keep += 2) {
          std::memcpy(&u, value + keep, 2);
          if (u == 0) break;
        }
      } else {
        while (keep < size && value[keep] != 0) ++keep;
      }
    }
    std::memset(value + keep, 0, size - keep);
  }
}

void TZDBCursor::GetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo) const {
  int32_t physicalNo;
  const TZDBFieldDef& def = FieldByNumber(fieldNo, byPhysicalNo, 20191, 10317, physicalNo);
  if (GetBufferBit(physicalNo, RecordBuffer)) {
    value.SetNull();
    return;
  }
  value.SetData(RecordBuffer + def.MemoryOffset, def.MemorySize, true, def.BaseType);
}

void TZDBCursor::SetFieldValue(TZDBVariant& value, int32_t fieldNo, uint8_t* buffer,
                               bool byPhysicalNo) const {
  int32_t physicalNo;
  const TZDBFieldDef& def = FieldByNumber(fieldNo, byPhysicalNo, 20192, 20193, physicalNo);
  if (!buffer) buffer = RecordBuffer;
  if (!value.IsNull() && value.DataType() != def.BaseType) value.ConvertTo(def.BaseType);
  WriteVariantField(physicalNo, def, value, buffer);
}

// ---------------------------------------------------------------------------
// Buffers and positions

uint8_t* TZDBCursor::AllocRecordBuffer() const {
  return static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(RecordBufferSize));
}

uint8_t* TZDBCursor::AllocKeyBuffer() const {
  return static_cast<uint8_t*>(ZDBMemoryManager->GetMem(KeyBufferSize));
}

void TZDBCursor::InitKeyBuffer(uint8_t* buffer) {
  std::memset(buffer, 0, static_cast<size_t>(KeyBufferSize));
  InitRecordBuffer(buffer, false);
}

void TZDBCursor::RestorePosition(const TZDBCursorPosition& position) {
  Bof = position.Bof;
  Eof = position.Eof;
  CurrentRecordID = position.RecordID;
}

void TZDBCursor::ResetRecordBitmap() {
  if (RecordBitmap) RecordBitmap->Active = false;
}

// ---------------------------------------------------------------------------
// Projection, range, condition

void TZDBCursor::SetProjection(const std::vector<std::string>& fieldNames,
                               const std::vector<std::string>& aliases) {
  if (fieldNames.size() != aliases.size()) {
    throw EZDBException::CreateFmt(10321, "Error - different list lengths. L1 = %d, L2 = %d",
                                   static_cast<int32_t>(fieldNames.size()),
                                   static_cast<int32_t>(aliases.size()));
  }
  if (fieldNames.empty()) {
    throw EZDBException(10322, "No fields were specified while setting projection");
  }
  auto visible = std::make_unique<TZDBFieldDefs>();
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    const int32_t physicalNo = FieldDefs ? FieldDefs->IndexOfName(fieldNames[i]) : -1;
    if (physicalNo < 0)
      throw EZDBException::CreateFmt(10323, "Cannot find field %s", fieldNames[i]);
    auto def = std::make_unique<TZDBFieldDef>();
    def->Assign(*FieldDefs->GetFieldDef(physicalNo));
    def->PhysicalNo = physicalNo;
    if (!aliases[i].empty()) {
      std::string name = aliases[i];
      for (int32_t n = 1; visible->IndexOfName(name) >= 0; ++n) {
        name = aliases[i] + "_" + std::to_string(n);
      }
      def->Name = std::move(name);
    }
    visible->AddDef(std::move(def));
  }
  VisibleFieldDefs = std::move(visible);
}

void TZDBCursor::CancelRange() {
  RangeLowKey = nullptr;
  RangeHighKey = nullptr;
  ResetRecordBitmap();
}

void TZDBCursor::SetRange(uint8_t* lowKey, uint8_t* highKey, int32_t lowKeyFieldCount,
                          int32_t highKeyFieldCount, bool lowExclusive, bool highExclusive) {
  RangeLowKey = lowKey;
  RangeHighKey = highKey;
  RangeLowFieldCount = lowKeyFieldCount;
  RangeHighFieldCount = highKeyFieldCount;
  RangeLowExclusive = lowExclusive;
  RangeHighExclusive = highExclusive;
  ResetRecordBitmap();
}

void TZDBCursor::SetCondition(TZDBExpression* condition, TZDBExprOperator* op,
                              TZDBCursor* outerCursor) {
  ConditionExpression = condition;
  if (condition) RequireExpressionEvaluator().BindToCursor(*condition, this, op, outerCursor);
  ResetRecordBitmap();
}

}  // namespace zdb
