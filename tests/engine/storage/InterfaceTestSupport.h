// Stand-ins for the layers that implement the storage interfaces, for the
// tests and benchmarks of the layers below them: a session that does what
// the local session's bookkeeping does and nothing else, a cursor with no
// table behind it, and a table data whose records live in a std::map.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"

namespace zdb::test {

// Lets the storage layers run without a real table underneath. The database data makes a table
// data for the cursor that asks, the table data makes a map record manager once its definitions
// are set, and inserts pass down to that manager, which numbers the records and keeps copies of
// their bytes. The cursor takes its definitions from a field list or a table data and needs them
// before it can initialise a buffer. Operations with no behaviour here throw std::logic_error, so
// a test that strays into one stops there, while the cursor's lock and batch calls do nothing and
// report success where they return a result.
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
  // A transaction is just a flag: Commit and Rollback both clear it, so records changed in between
  // stay changed after a Rollback.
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
  // The noreturn mark lets overrides with a result consist of this call alone, with no dummy
  // return value.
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
  // Granted without recording anything, so two test cursors can never conflict over a lock.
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
    // The field definitions and layout must have been taken first, through UseFields or UseTable.
    const int32_t count = FieldDefs().GetCount();
    // Clears before the NULL bits are set, since clearing afterwards would wipe any bit that lies
    // within DataSize. Bytes past DataSize keep their old content.
    std::memset(buffer, 0, static_cast<size_t>(Layout().DataSize));
    for (int32_t i = 0; i < count; ++i) SetBufferBit(true, i, buffer);
  }
  int64_t GetRecordCount() override { Absent(); }
  uint8_t GetRecord(TZDBGetRecordMode) override { Absent(); }
  void SetRecNo(int64_t) override { Absent(); }
  int64_t GetRecNo() override { Absent(); }
  // Moves to the crack before the first record and reads nothing; the old record id is carried
  // along beside the flag.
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
    // Marked open last, when both sets of definitions are already in place.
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
  // The number sequence is not reset, so ids handed out before the table was emptied do not come
  // back for new records.
  void EmptyTable(int32_t) override {
    records_.clear();
    RecordCount = 0;
    ++ChangeCounter;
  }
  bool InsertRecord(int32_t, const uint8_t* buffer, TZDBRecordID& recordID) override {
    // Numbers start at 0 and are not reused: three inserts give (0, 0), (1, 0) and (2, 0), and
    // after deleting (2, 0) the next insert gives (3, 0).
    recordID = {next_++, 0};
    // Copies RecordBufferSize bytes, so that size must be set before the first insert and the
    // caller's buffer must be at least that long.
    records_[recordID.PageNo].assign(buffer, buffer + RecordBufferSize);
    ++RecordCount;
    ++ChangeCounter;
    return true;
  }
  bool UpdateRecord(int32_t, const uint8_t* buffer, const TZDBRecordID& recordID) override {
    auto it = records_.find(recordID.PageNo);
    // An unknown id leaves the change counter alone, so the counter moves only when the records
    // did.
    if (it == records_.end()) return false;
    it->second.assign(buffer, buffer + RecordBufferSize);
    ++ChangeCounter;
    return true;
  }
  bool DeleteRecord(int32_t, const TZDBRecordID& recordID) override {
    // erase returns how many entries went, so 0 means there was no such record and neither counter
    // may change.
    if (records_.erase(recordID.PageNo) == 0) return false;
    --RecordCount;
    ++ChangeCounter;
    return true;
  }
  void ReadRecord(int32_t, TZDBRecordRequest& request) override {
    auto it = records_.end();
    // An empty table answers grrAfterLast in every mode, even for grmPrior and grmCurrent.
    if (records_.empty()) {
      request.Result = grrAfterLast;
      return;
    }
    if (request.Mode == grmCurrent) {
      // At either end there is no current record, whatever id the request still carries.
      it = request.Bof || request.Eof ? records_.end() : records_.find(request.RecordID.PageNo);
      if (it == records_.end()) {
        request.Result = grrNotFound;
        return;
      }
    } else if (request.Mode == grmNext) {
      // upper_bound finds the first number above the given one, so the starting record may have
      // been deleted meanwhile. With records 0, 2 and 5, next from 2 or from 3 is 5, and next from
      // 5 is past the end. Bof ignores the id and starts at 0.
      it = request.Bof ? records_.begin() : records_.upper_bound(request.RecordID.PageNo);
      if (request.Eof || it == records_.end()) {
        request.Result = grrAfterLast;
        return;
      }
    } else {
      // lower_bound finds the first number not below the given one, and the step back below lands
      // on the one before it. With records 0, 2 and 5, prior from 5 or from 3 is 2, from Eof it is
      // 5, and from 0 there is none. The check against begin() must come before the decrement,
      // which is undefined there.
      it = request.Eof ? records_.end() : records_.lower_bound(request.RecordID.PageNo);
      if (request.Bof || it == records_.begin()) {
        request.Result = grrBeforeFirst;
        return;
      }
      --it;
    }
    // Position and flags change only on success; a failed read sets Result alone and leaves the
    // caller where it was.
    request.RecordID = {it->first, 0};
    request.Bof = request.Eof = false;
    request.Result = grrFound;
    // A null Buffer asks for the position only. Otherwise it must have room for the whole stored
    // record.
    if (request.Buffer) std::memcpy(request.Buffer, it->second.data(), it->second.size());
  }
  int32_t CompareRecordIDs(const TZDBRecordID& a, const TZDBRecordID& b) override {
    // The number alone decides, as the second part of this manager's ids is always 0.
    return a.PageNo < b.PageNo ? -1 : a.PageNo > b.PageNo ? 1 : 0;
  }
  // A fixed guess of the middle for any id: 7 records give 3.
  int64_t GetApproxRecNo(int32_t, const TZDBRecordID&) override { return RecordCount / 2; }

 private:
  // The key order is the storage order that ReadRecord steps through, so an unordered map would
  // not do.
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
    SetRecordManager(std::make_unique<MapRecordManager>());
    // The size is fixed at this moment from the table's record size: a size of 20 gives 27 bytes
    // copied per record. Every buffer passed to an insert or update must be that long.
    RecordManager()->RecordBufferSize = GetRecordSize() + 7;
  }
  // The managers, for the tests of the managers.
  using TZDBTableData::ConstraintManager;
  using TZDBTableData::FieldManager;
  using TZDBTableData::IndexManager;
  using TZDBTableData::RecordManager;
  using TZDBTableData::SetTableName;
  void CreateTable(TZDBCursor*, TZDBFieldDefs& f, TZDBIndexDefs& i,
                   TZDBConstraintDefs& c) override {
    // The definitions go in before the record manager is made, because CreateRecordManager asks
    // for the record size.
    SetFieldDefs(f);
    SetIndexDefs(i);
    SetConstraintDefs(c);
    CreateRecordManager();
  }
  void DropTable(TZDBCursor* cursor, bool force) override {
    TZDBTableData::DropTable(cursor, force);
    // Only tables of the other kinds are marked dropped here, after the base class has done its
    // part.
    if (kind_ != TZDBTableKind::Disk) MarkDropped();
  }
  // A constant 1048576, regardless of what the table holds.
  int64_t GetRecordNoLimit(int32_t) override { return 1 << 20; }
  // The record number is the id's own number, so it counts from 0 and has gaps after deletions; it
  // is not a position among the records present.
  int64_t RecordIDToRecNo(const TZDBRecordID& id) override { return id.PageNo; }
  TZDBRecordID RecNoToRecordID(int64_t recNo) override { return {static_cast<int32_t>(recNo), 0}; }
  uint8_t GetRecord(TZDBCursor&, TZDBGetRecordMode) override { Absent(); }
  bool LocateRecord(TZDBCursor&, TZDBExpression*) override { Absent(); }
  bool FindKey(TZDBCursor&, TZDBScanKind) override { Absent(); }
  void WriteBLOBFromStream(uint8_t*, int32_t, TZDBLocalBLOBStream&) override { Absent(); }
  std::unique_ptr<TZDBLocalBLOBStream> OpenBLOBStream(int32_t, uint8_t*, bool, uint8_t,
                                                      int32_t) override {
    Absent();
  }
  void ReadBLOB(int32_t, int32_t, uint8_t*&, TZDBBLOBInfo&, uint8_t*) override { Absent(); }
  void WriteBLOB(int32_t, const uint8_t*, const TZDBBLOBInfo&, uint8_t*) override { Absent(); }
  void FreeBLOB(int32_t, uint8_t*&, const TZDBBLOBInfo&, uint8_t*) override { Absent(); }
  TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) override {
    TZDBRecordChangeResult result;
    // The manager writes the new id straight into the result. CreateRecordManager must have run
    // before.
    result.Done = RecordManager()->InsertRecord(change.SessionID, change.Buffer, result.RecordID);
    return result;
  }
  // Deletes and updates exist only in the map manager, which tests can reach through
  // RecordManager().
  TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange&) override { Absent(); }
  TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange&) override { Absent(); }
  void SetRecNo(TZDBCursor&, int64_t) override { Absent(); }
  int64_t GetRecNo(TZDBCursor&) override { Absent(); }
  void GotoPhysicalRecNo(int32_t, int64_t, TZDBRecordID&) override { Absent(); }
  int64_t GetPhysicalRecNo(int32_t, const TZDBRecordID&) override { Absent(); }
  int64_t GetPhysicalRecordCount(int32_t) override { return RecordManager()->RecordCount; }
  TZDBTableKind Kind() const override { return kind_; }
  // Tables of any kind but Disk stay when no cursor uses them.
  bool KeepWhenUnused() const override { return kind_ != TZDBTableKind::Disk; }

 private:
  TZDBTableKind kind_;
};

// A database data of test table datas, with its own object ids.
class TestDatabaseData : public TZDBDatabaseData {
 public:
  TZDBTableData* CreateTableData(TZDBCursor& cursor) override {
    // The table takes its name from the cursor and its kind from TableKind as it is now, so set
    // both beforehand; changing TableKind later affects only tables made after that. The
    // unique_ptr hands over ownership, and the caller gets a plain pointer it must not delete.
    return AddTableData(std::make_unique<TestTableData>(this, cursor.TableName(), TableKind));
  }
  // Increments first, so the first id is 1; a test that sets LastObjectID to 10 gets 11 next.
  int32_t GetNextObjectID() override { return ++LastObjectID; }

  int32_t LastObjectID = 0;
  TZDBTableKind TableKind = TZDBTableKind::Disk;
};

}  // namespace zdb::test
