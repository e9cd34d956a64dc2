// A table of the memory or temporary engine with one cursor on it, for the
// tests and benchmarks of the table data: integer fields (and optionally a
// text and a memo), indexes by field lists, records inserted from values,
// and a model of the records (by record id) to compare against.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBTableData.h"
#include "tests/engine/storage/InterfaceTestSupport.h"

namespace zdb::test {

using TIntRow = std::vector<std::optional<int32_t>>;

struct IndexSpec {
  std::string Name;
  std::vector<std::string> Fields;
  bool Unique = false;
  bool Descending = false;
};

// A cursor that reads and changes its table through the table data.
class TableCursor : public TestCursor {
 public:
  void Attach(TZDBTableData& table) {
    table_ = &table;
    table.AttachCursor(this, {.SessionID = SessionID(),
                              .InTransaction = Session() && Session()->InTransaction(),
                              .Exclusive = Options().Exclusive,
                              .RepairOnOpen = Options().RepairOnOpen,
                              .DisableTempFiles = Options().DisableTempFiles});
    UseTable(table);
    buffer_.assign(static_cast<size_t>(Layout().RecordBufferSize), 0);
    SetRecordBuffer(buffer_.data());
  }
  void Detach() {
    if (table_) table_->DetachCursor(this);
    table_ = nullptr;
  }
  ~TableCursor() override { Detach(); }

  int64_t GetRecordCount() override { return table_->GetRecordCount(*this); }
  uint8_t GetRecord(TZDBGetRecordMode mode) override { return table_->GetRecord(*this, mode); }
  void SetRecNo(int64_t recNo) override { table_->SetRecNo(*this, recNo); }
  int64_t GetRecNo() override { return table_->GetRecNo(*this); }
  bool FindKey(TZDBScanKind mode) override { return table_->FindKey(*this, mode); }
  void InitRecordBuffer(uint8_t* buffer, bool) override {
    std::memset(buffer, 0, static_cast<size_t>(Layout().RecordBufferSize));
    for (int32_t i = 0; i < FieldDefs().GetCount(); ++i) SetBufferBit(true, i, buffer);
  }

  // Changes through the table data as the local cursor makes them: the
  // record of the record buffer inserted (the cursor moves to it), stored
  // over the current record, or the current record deleted. False when the
  // table refused.
  bool Insert() {
    const TZDBRecordChangeResult result = table_->InsertRecord(Change());
    if (!result.Done) return false;
    RestorePosition({false, false, result.RecordID});
    FollowChange(*table_, result, true);
    return true;
  }
  bool Update() {
    const TZDBRecordChangeResult result = table_->UpdateRecord(Change());
    if (result.Done) FollowChange(*table_, result, true);
    return result.Done;
  }
  bool Delete() { return DeleteAndMove(*table_, Change()).Done; }
  TZDBRecordChange Change() const {
    return {.SessionID = SessionID(),
            .Buffer = RecordBuffer(),
            .OldBuffer = OldRecordBuffer(),
            .RecordID = CurrentRecordID(),
            .InTransaction = Session() && Session()->InTransaction(),
            .InBatch = batch_};
  }
  // The cursor's changes are held as in a batch update.
  void SetBatch(bool batch) { batch_ = batch; }

  // Orders by the index of that name ("" = storage order); the bitmap goes
  // stale.
  void UseIndex(const std::string& name) {
    TakeIndexDefs(table_->IndexDefs());
    SetIndexName(name);
    ResetRecordBitmap();
  }

  // Field fieldNo of the record buffer, as an integer (nullopt for NULL).
  std::optional<int32_t> Int(int32_t fieldNo, const uint8_t* buffer = nullptr) const {
    buffer = buffer ? buffer : RecordBuffer();
    if (GetBufferBit(fieldNo, buffer)) return std::nullopt;
    return LoadI32(buffer + FieldDefs().GetFieldDef(fieldNo)->MemoryOffset);
  }
  // Sets integer fields of buffer (a key buffer, or the record buffer).
  void SetInts(const TIntRow& row, uint8_t* buffer = nullptr) {
    buffer = buffer ? buffer : RecordBuffer();
    for (int32_t i = 0; i < static_cast<int32_t>(row.size()); ++i) {
      SetBufferBit(!row[i], i, buffer);
      if (row[i]) StoreI32(buffer + FieldDefs().GetFieldDef(i)->MemoryOffset, *row[i]);
    }
  }
  // A key buffer: every field NULL, then the given ones set.
  std::vector<uint8_t> Key(const TIntRow& row) {
    std::vector<uint8_t> key(
        static_cast<size_t>(std::max(Layout().KeyBufferSize, Layout().RecordBufferSize)), 0);
    InitRecordBuffer(key.data(), false);
    SetInts(row, key.data());
    return key;
  }

  TZDBTableData* Table() const { return table_; }
  TZDBTableData* GetTableData() const override { return table_; }

 private:
  TZDBTableData* table_ = nullptr;
  std::vector<uint8_t> buffer_;
  bool batch_ = false;
};

// Makes a table "name" of integer fields in db through a cursor, with the
// indexes given; the cursor stays attached.
inline TZDBTableData& CreateIntTable(TZDBDatabaseData& db, TableCursor& cursor,
                                     const std::string& name,
                                     const std::vector<std::string>& fields,
                                     const std::vector<IndexSpec>& indexes = {}) {
  cursor.SetTableName(name);
  TZDBFieldDefs fieldDefs;
  for (const std::string& f : fields) {
    TZDBFieldDef* def = fieldDefs.AddFieldDef();
    def->Name = f;
    def->SetDataType(dtInteger, 0);
  }
  TZDBIndexDefs indexDefs;
  for (const IndexSpec& spec : indexes) {
    auto def = std::make_unique<TZDBIndexDef>();
    def->Name = spec.Name;
    std::vector<std::string> order(spec.Fields.size(), spec.Descending ? "DESC" : "");
    std::vector<std::string> cases(spec.Fields.size(), "");
    def->SetColumns(spec.Fields, order, cases);
    def->Unique = spec.Unique ? 1 : 0;
    indexDefs.AddDef(std::move(def));
  }
  TZDBConstraintDefs constraintDefs;
  TZDBTableData& table = *db.GetTableData(cursor);
  table.CreateTable(&cursor, fieldDefs, indexDefs, constraintDefs);
  cursor.Attach(table);
  return table;
}

// Inserts a record of the cursor's fields; its id.
inline TZDBRecordID InsertInts(TableCursor& cursor, const TIntRow& row) {
  cursor.InitRecordBuffer(cursor.RecordBuffer(), false);
  cursor.SetInts(row);
  if (!cursor.Insert()) return {-1, 0};
  return cursor.CurrentRecordID();
}

// The records the cursor meets stepping from one end to the other, as
// their first field's values.
inline std::vector<int32_t> StepAll(TableCursor& cursor, bool forward, int32_t fieldNo = 0) {
  std::vector<int32_t> seen;
  if (forward) {
    cursor.First();
  } else {
    cursor.Last();
  }
  while (cursor.GetRecord(forward ? grmNext : grmPrior) == grrFound) {
    seen.push_back(cursor.Int(fieldNo).value_or(-1));
  }
  return seen;
}

}  // namespace zdb::test
