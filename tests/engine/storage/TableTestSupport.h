// Tables for the tests and benchmarks of the table data and the layers below
// it, without the local cursor and session:
// - stand-ins for the layers that implement the storage interfaces: a
//   session that does what the local session's bookkeeping does and nothing
//   else, a cursor with no table behind it, and a table data whose records
//   live in a std::map, in a database data of their own;
// - a table of the memory or temporary engine with a cursor that reads and
//   changes it through its table data: integer fields (and optionally a text
//   and a memo), indexes by field lists, records inserted from values, and
//   the walks to compare with a model.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"
#include "tests/common/WalkBound.h"

namespace zdb::test {

class TestSession : public TZDBBaseSession {
 public:
  bool IsConnected() override { return false; }
  void SetConnected(bool) override {}
  bool GetRepairMode() override { return false; }
  void SetRepairMode(bool) override {}
  void CreateDatabase() override {}
  void EmptyHook() override {}
  void EmptyTextHook(std::string_view) override {}
  void GetTableNames(std::vector<std::string>&) override {}
  bool TableExists(std::string_view) override { return false; }
  void StartTransaction() override { SetInTransaction(true); }
  void Commit(bool) override { SetInTransaction(false); }
  void Rollback() override { SetInTransaction(false); }
  void FlushBuffers() override {}
  // The test stands in for a connect.
  using TZDBBaseSession::SetSessionID;
};

// A cursor whose table-level operations are not there: for the tests of the
// non-virtual helpers and of the managers that take a cursor.
class TestCursor : public TZDBCursor {
 public:
  ~TestCursor() override = default;
  [[noreturn]] static void Absent() { throw std::logic_error("not in the test cursor"); }

  void CreateTable(TZDBFieldDefs&, TZDBIndexDefs&, TZDBConstraintDefs&) override { Absent(); }
  void DeleteTable() override { Absent(); }
  void EmptyTable() override { Absent(); }
  void RenameTable(std::string_view) override { Absent(); }
  void InitFieldDefs() override { Absent(); }
  void OpenTable(TZDBFieldDefs*, TZDBIndexDefs*, TZDBConstraintDefs*) override { Absent(); }
  void CloseTable() override {}
  void Lock() override {}
  void Unlock() override {}
  bool LockTable(TZDBTableLockType, const TZDBRetryPolicy&, TZDBEditLocks) override { return true; }
  bool UnlockTable(TZDBTableLockType, const TZDBUnlockTableOptions&) override { return true; }
  void AddIndex(TZDBIndexDef&) override { Absent(); }
  void DeleteIndex(std::string_view) override { Absent(); }
  void DeleteAllIndexes() override { Absent(); }
  void FindOrCreateIndexOnFields(const std::vector<std::string>&, const std::vector<std::string>&,
                                 const std::vector<std::string>&, bool&, std::string&) override {
    Absent();
  }
  bool IndexExistsOnFields(const std::vector<std::string>&, const std::vector<std::string>&,
                           const std::vector<std::string>&) override {
    Absent();
  }
  void CopyFieldValue(int32_t, bool, int32_t, TZDBCursor&) override { Absent(); }
  // Every field NULL, the data zero.
  void InitRecordBuffer(uint8_t* buffer, bool) override {
    const int32_t count = FieldDefs().GetCount();
    std::memset(buffer, 0, static_cast<size_t>(Layout().DataSize));
    for (int32_t i = 0; i < count; ++i) SetBufferBit(true, i, buffer);
  }
  int64_t GetRecordCount() override { Absent(); }
  uint8_t GetRecord(TZDBGetRecordMode) override { Absent(); }
  void SetRecNo(int64_t) override { Absent(); }
  int64_t GetRecNo() override { Absent(); }
  void First() override { RestorePosition({true, false, CurrentRecordID()}); }
  void Last() override { RestorePosition({false, true, CurrentRecordID()}); }
  void InsertRecord() override {}
  void EditRecord() override { Absent(); }
  void CancelRecord(bool) override { Absent(); }
  void PostRecord(bool) override { Absent(); }
  void DeleteRecord() override { Absent(); }
  void SetIndexFieldNames(const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::vector<std::string>&) override {
    Absent();
  }
  void SetFilter(std::string_view, bool, bool) override { Absent(); }
  void ClearFilter() override { Absent(); }
  bool Locate(std::string_view, const rtl::Variant&, bool, bool) override { Absent(); }
  bool FindKey(TZDBScanKind) override { Absent(); }
  bool LocateByValue(std::string_view, uint8_t, const TZDBVariant&) override { Absent(); }
  TZDBLocalBLOBStream* OpenBLOB(int32_t, TZDBBLOBOpenMode, TZDBRecordState) override { Absent(); }
  void CloseBLOB(int32_t) override { Absent(); }
  void FreeBLOBs(bool) override {}
  int64_t GetLastAutoincValue(int32_t) override { Absent(); }
  void BeginBatchUpdate() override {}
  void EndBatchUpdate() override {}
  void CancelBatchUpdate() override {}
  bool ConstraintsSatisfied(bool) override { Absent(); }

  // The definitions and buffer geometry InitFieldDefs takes, from defs.
  void UseFields(const TZDBFieldDefs& defs) { TakeFieldDefs(defs); }
  // The definitions and state of an open cursor on table.
  void UseTable(TZDBTableData& table) {
    TakeFieldDefs(table.FieldDefs());
    TakeIndexDefs(table.IndexDefs());
    MarkOpened(table);
  }
  // One option changed, the others kept.
  void SetOption(bool TZDBCursorOptions::*option, bool value) {
    TZDBCursorOptions options = Options();
    options.*option = value;
    SetOptions(options);
  }
  using TZDBCursor::MarkOpened;
  using TZDBCursor::MutableRecordBitmap;
  using TZDBCursor::TakeFilter;
  using TZDBCursor::TakeIndexDefs;
};

// Records by record number in a std::map; record id = (number, 0).
class MapRecordManager : public TZDBBaseRecordManager {
 public:
  explicit MapRecordManager(int32_t recordBufferSize) { recordBufferSize_ = recordBufferSize; }
  void EmptyTable(int32_t) override {
    records_.clear();
    recordCount_ = 0;
    ++changeCounter_;
  }
  bool InsertRecord(int32_t, const uint8_t* buffer, TZDBRecordID& recordID) override {
    recordID = {next_++, 0};
    records_[recordID.PageNo].assign(buffer, buffer + recordBufferSize_);
    ++recordCount_;
    ++changeCounter_;
    return true;
  }
  bool UpdateRecord(int32_t, const uint8_t* buffer, const TZDBRecordID& recordID) override {
    auto it = records_.find(recordID.PageNo);
    if (it == records_.end()) return false;
    it->second.assign(buffer, buffer + recordBufferSize_);
    ++changeCounter_;
    return true;
  }
  bool DeleteRecord(int32_t, const TZDBRecordID& recordID) override {
    if (records_.erase(recordID.PageNo) == 0) return false;
    --recordCount_;
    ++changeCounter_;
    return true;
  }
  void ReadRecord(int32_t, TZDBRecordRequest& request) override {
    auto it = records_.end();
    if (records_.empty()) {
      request.Result = grrAfterLast;
      return;
    }
    if (request.Mode == grmCurrent) {
      it = request.Bof || request.Eof ? records_.end() : records_.find(request.RecordID.PageNo);
      if (it == records_.end()) {
        request.Result = grrNotFound;
        return;
      }
    } else if (request.Mode == grmNext) {
      it = request.Bof ? records_.begin() : records_.upper_bound(request.RecordID.PageNo);
      if (request.Eof || it == records_.end()) {
        request.Result = grrAfterLast;
        return;
      }
    } else {
      it = request.Eof ? records_.end() : records_.lower_bound(request.RecordID.PageNo);
      if (request.Bof || it == records_.begin()) {
        request.Result = grrBeforeFirst;
        return;
      }
      --it;
    }
    request.RecordID = {it->first, 0};
    request.Bof = request.Eof = false;
    request.Result = grrFound;
    if (request.Buffer) std::memcpy(request.Buffer, it->second.data(), it->second.size());
  }
  int32_t CompareRecordIDs(const TZDBRecordID& a, const TZDBRecordID& b) override {
    return a.PageNo < b.PageNo ? -1 : a.PageNo > b.PageNo ? 1 : 0;
  }
  int64_t GetApproxRecNo(int32_t, const TZDBRecordID&) override { return recordCount_ / 2; }

 private:
  std::map<int32_t, std::vector<uint8_t>> records_;
  int32_t next_ = 0;
};

// A table data of the map record manager, with none of the search and BLOB
// work behind it.
class TestTableData : public TZDBTableData {
 public:
  TestTableData(TZDBDatabaseData* data, std::string name, TZDBTableKind kind = TZDBTableKind::Disk)
      : TZDBTableData(data, std::move(name)), kind_(kind) {}
  [[noreturn]] static void Absent() { throw std::logic_error("not in the test table data"); }

  void CreateRecordManager() override {
    SetRecordManager(std::make_unique<MapRecordManager>(GetRecordSize() + 7));
  }
  // The managers, for the tests of the managers.
  using TZDBTableData::ConstraintManager;
  using TZDBTableData::FieldManager;
  using TZDBTableData::IndexManager;
  using TZDBTableData::RecordManager;
  using TZDBTableData::SetTableName;
  void CreateTable(TZDBCursor*, TZDBFieldDefs& f, TZDBIndexDefs& i,
                   TZDBConstraintDefs& c) override {
    SetFieldDefs(f);
    SetIndexDefs(i);
    SetConstraintDefs(c);
    CreateRecordManager();
  }
  void DropTable(TZDBCursor* cursor, bool force) override {
    TZDBTableData::DropTable(cursor, force);
    if (kind_ != TZDBTableKind::Disk) MarkDropped();
  }
  int64_t GetRecordNoLimit(int32_t) override { return 1 << 20; }
  int64_t RecordIDToRecNo(const TZDBRecordID& id) override { return id.PageNo; }
  TZDBRecordID RecNoToRecordID(int64_t recNo) override { return {static_cast<int32_t>(recNo), 0}; }
  uint8_t GetRecord(TZDBCursor&, TZDBGetRecordMode) override { Absent(); }
  bool LocateRecord(TZDBCursor&, const TZDBRecordPredicate*) override { Absent(); }
  bool FindKey(TZDBCursor&, TZDBScanKind) override { Absent(); }
  TZDBBlobStore* BlobStore() override { return nullptr; }
  TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) override {
    TZDBRecordChangeResult result;
    result.Done = RecordManager()->InsertRecord(change.SessionID, change.Buffer, result.RecordID);
    return result;
  }
  TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange&) override { Absent(); }
  TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange&) override { Absent(); }
  void SetRecNo(TZDBCursor&, int64_t) override { Absent(); }
  int64_t GetRecNo(TZDBCursor&) override { Absent(); }
  void GotoPhysicalRecNo(int32_t, int64_t, TZDBRecordID&) override { Absent(); }
  int64_t GetPhysicalRecNo(int32_t, const TZDBRecordID&) override { Absent(); }
  int64_t GetPhysicalRecordCount(int32_t) override { return RecordManager()->RecordCount(); }
  TZDBTableKind Kind() const override { return kind_; }
  bool KeepWhenUnused() const override { return kind_ != TZDBTableKind::Disk; }

 private:
  TZDBTableKind kind_;
};

// A database data of test table datas, with its own object ids.
class TestDatabaseData : public TZDBDatabaseData {
 public:
  TZDBTableData* CreateTableData(TZDBCursor& cursor) override {
    return AddTableData(std::make_unique<TestTableData>(this, cursor.TableName(), TableKind));
  }
  int32_t GetNextObjectID() override { return ++LastObjectID; }

  int32_t LastObjectID = 0;
  TZDBTableKind TableKind = TZDBTableKind::Disk;
};

using TIntRow = std::vector<std::optional<int32_t>>;

struct IndexSpec {
  std::string Name;
  std::vector<std::string> Fields;
  bool Unique = false;
  bool Descending = false;
};

// Adds a field of that type (and size, for texts and bytes); its
// definition, for the settings beyond these.
inline TZDBFieldDef* AddField(TZDBFieldDefs& defs, const std::string& name, TZDBSQLDataType type,
                              int32_t size = 0) {
  TZDBFieldDef* def = defs.AddFieldDef();
  def->Name = name;
  def->SetDataType(type, size);
  return def;
}

// Adds an index over the fields that IndexSpec lists, all ascending or all descending,
// with letter case; its definition, for the settings beyond these.
inline TZDBIndexDef* AddIndex(TZDBIndexDefs& defs, const IndexSpec& spec) {
  auto def = std::make_unique<TZDBIndexDef>();
  TZDBIndexDef* added = def.get();
  def->Name = spec.Name;
  std::vector<std::string> order(spec.Fields.size(), spec.Descending ? "DESC" : "");
  std::vector<std::string> cases(spec.Fields.size(), "");
  def->SetColumns(spec.Fields, order, cases);
  def->Unique = spec.Unique ? 1 : 0;
  defs.AddDef(std::move(def));
  return added;
}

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
    return true;
  }
  bool Update() { return table_->UpdateRecord(Change()).Done; }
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
  for (const std::string& f : fields) AddField(fieldDefs, f, dtInteger);
  TZDBIndexDefs indexDefs;
  for (const IndexSpec& spec : indexes) AddIndex(indexDefs, spec);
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
  WalkBound bound;
  while (cursor.GetRecord(forward ? grmNext : grmPrior) == grrFound) {
    bound.Step();
    seen.push_back(cursor.Int(fieldNo).value_or(-1));
  }
  return seen;
}

}  // namespace zdb::test
