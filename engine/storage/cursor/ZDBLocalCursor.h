// TZDBLocalCursor: the cursor of the in-process engine, the one
// implementation of TZDBCursor (ZDBCursor.h).
//
// It binds a cursor to the table data of its session's database and runs
// every table operation inside the database's section: table-level work
// (create, delete, empty, rename) holds the database data's section, record
// work the table's (the same section). The database is read from the
// session at the start of every table-level operation.
//
// Record edits, posts, deletes and BLOB re-reads of a disk table shared by
// several processes (a multi-user session) run under the table and record
// locks of ZDBTableLocks.h, with the budgets of TZDBCursorRetryBudgets. The
// loops of PostRecord and DeleteRecord leave the section fully while they
// sleep, so that other sessions of the process can finish and release what
// they hold. Outcomes of record operations are left in ResultCode, never
// raised; -8 keeps the message of the exception that caused it.
//
// The cursor reaches its table data only through the table data's
// operations: a record change goes down as a TZDBRecordChange, and the
// cursor moves itself and keeps its record bitmap in step from the answer.
//
// BLOB streams: OpenBLOB hands out a TZDBLocalBLOBStream that the cursor
// keeps in BLOBStreams until CloseBLOB (or FreeBLOBs) writes a changed
// value back into RecordBuffer and frees it. A stream may carry an owner
// (the dataset layer's stream over it, TZDBBLOBStreamOwner); the cursor
// unlinks an owner before it lets go of the owner's stream, so that the
// owner never closes the same stream twice.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBRecordChange.h"

namespace rtl {
class TSleeper;
}

namespace zdb {

class TZDBDatabaseData;
class TZDBExpressionServices;
class TZDBLocalBLOBStream;
class TZDBLocalSession;
class TZDBTableData;

// How long the record operations wait for the locks of a shared file. The
// defaults are the engine's; tests shorten them, or replace the sleeper, so
// that nothing waits for real.
struct TZDBCursorRetryBudgets {
  // EditRecord's table lock: tries inside the lock manager, which sleeps
  // SleepMs/2 plus up to SleepMs/2 between them (about 90 seconds).
  TZDBRetryPolicy EditTable{900, 100};
  // Record locks of EditRecord and DeleteRecord (at most 1.5 seconds).
  TZDBRetryPolicy Record{15, 100};
  // PostRecord: single table-lock attempts with sleeps between them.
  TZDBRetryPolicy Post{2250, 40};
  // DeleteRecord: likewise.
  TZDBRetryPolicy Delete{900, 100};
  // OpenBLOB's read lock, tries inside the lock manager.
  TZDBRetryPolicy BLOBRead{2250, 40};

  // Where every sleep goes; the process-wide sleeper when null.
  void SetSleeper(rtl::TSleeper* sleeper) {
    for (TZDBRetryPolicy* p : {&EditTable, &Record, &Post, &Delete, &BLOBRead}) {
      p->Sleeper = sleeper;
    }
  }
};

class TZDBLocalCursor : public TZDBCursor {
 public:
  TZDBLocalCursor();
  // Closes the table; a failure is reported on the standard error stream.
  ~TZDBLocalCursor() override;

  // ---- table level (each closes the cursor first) ----

  // Deletes an existing table of the name first; the table is left closed.
  // 20151 when the database has no table data to give.
  void CreateTable(TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                   TZDBConstraintDefs& constraintDefs) override;
  // 20132 for an unknown table; the session forgets the sequence values of
  // its fields.
  void DeleteTable() override;
  // 20133 for an unknown table.
  void EmptyTable() override;
  // EmptyTable for a table of this process ("MEMORY", "TEMP") while the
  // cursor stays open on it, before its first record (a result table made
  // again); a disk table is emptied only by EmptyTable.
  void EmptyOpenTable();
  // 20134 unknown, 30451 when another table has the name, 30452 for the
  // same name; a change of letter case only is a rename.
  void RenameTable(std::string_view newName) override;

  // ---- open and close ----

  // Nothing when open. A missing table of a disk database is read from the
  // file; of "MEMORY" or "TEMP" it raises 10028 unless AutoCreate, which
  // creates it from the definitions.
  void OpenTable(TZDBFieldDefs* fieldDefs, TZDBIndexDefs* indexDefs,
                 TZDBConstraintDefs* constraintDefs) override;
  // The attach sequence of OpenTable on a given table data, then
  // InitFieldDefs (the index builder's work cursor).
  void OpenOnTableData(TZDBTableData& tableData);
  void InitFieldDefs() override;
  // Frees the open BLOB streams, detaches, drops an AutoCreate table of
  // "MEMORY" or "TEMP" and frees a disk table data no cursor uses.
  void CloseTable() override;
  // 10260 / 10261 without a table.
  void Lock() override;
  void Unlock() override;
  // 20221 / 20222 without a table; True for tables without multi-user
  // locks.
  bool LockTable(TZDBTableLockType lockType, const TZDBRetryPolicy& budget,
                 TZDBEditLocks editLocks) override;
  bool UnlockTable(TZDBTableLockType lockType, const TZDBUnlockTableOptions& options) override;

  // ---- definitions and indexes ----

  // Renames the table's field (the cursor's copies stay as they are).
  void RenameField(std::string_view oldName, std::string_view newName) override;
  // A fresh copy of the table's index definitions.
  TZDBIndexDefs* GetIndexDefs() override;
  // 20022 for a name in IndexDefs.
  void AddIndex(TZDBIndexDef& indexDef) override;
  // 20021 for a name not in IndexDefs.
  void DeleteIndex(std::string_view indexName) override;
  void DeleteAllIndexes() override;
  void FindOrCreateIndexOnFields(const std::vector<std::string>& fieldNames,
                                 const std::vector<std::string>& ascDescList,
                                 const std::vector<std::string>& caseOptions, bool& created,
                                 std::string& indexName) override;
  bool IndexExistsOnFields(const std::vector<std::string>& fieldNames,
                           const std::vector<std::string>& ascDescList,
                           const std::vector<std::string>& caseOptions) override;
  void SetIndexFieldNames(const std::vector<std::string>& fieldNames,
                          const std::vector<std::string>& ascDescList,
                          const std::vector<std::string>& caseOptions) override;

  // ---- records and positions ----

  // 10501 / 10502 for a bad field number.
  void CopyFieldValue(int32_t fieldNo, bool byPhysicalNo, int32_t destFieldNo,
                      TZDBCursor& destCursor) override;
  // CopyFieldValue's field numbers and way of copying found once, for a copy
  // of the same field at many records (10501 / 10502 for a bad number); valid
  // while neither cursor's fields change.
  struct TFieldCopy {
    int32_t SourcePhysicalNo = -1;
    int32_t DestFieldNo = -1;
    int32_t DestPhysicalNo = -1;
    int32_t SourceOffset = 0;
    int32_t DestOffset = 0;
    int32_t Size = 0;
    // The bytes go as they are (one type and size, no BLOB); else the copy
    // takes CopyFieldValue's way.
    bool Direct = false;
  };
  TFieldCopy PlanFieldCopy(int32_t fieldNo, bool byPhysicalNo, int32_t destFieldNo,
                           TZDBCursor& destCursor) const;
  // The same as CopyFieldValue with the plan's numbers.
  void CopyPlannedField(const TFieldCopy& copy, TZDBCursor& destCursor) {
    uint8_t* destBuffer = destCursor.RecordBuffer();
    if (GetBufferBit(copy.SourcePhysicalNo, recordBuffer_)) {
      SetBufferBit(true, copy.DestPhysicalNo, destBuffer);
      return;
    }
    if (!copy.Direct) {
      CopyFieldValue(copy.SourcePhysicalNo, true, copy.DestFieldNo, destCursor);
      return;
    }
    SetBufferBit(false, copy.DestPhysicalNo, destBuffer);
    CopyFieldBytes(destBuffer + copy.DestOffset, recordBuffer_ + copy.SourceOffset, copy.Size);
  }
  void InitRecordBuffer(uint8_t* buffer, bool applyDefaults) override;
  void FreeRecordBuffer(uint8_t*& buffer) override;
  int64_t GetRecordCount() override;
  // Whether the cursor sees a record (TZDBTableData::HasRecords).
  bool HasRecords();
  uint8_t GetRecord(TZDBGetRecordMode mode) override;
  // Every record the cursor sees from its first, in turn (TZDBTableData::
  // VisitRecords).
  bool VisitRecords(const std::function<bool()>& visit);
  void SetRecNo(int64_t recNo) override;
  int64_t GetRecNo() override;
  void First() override;
  void Last() override;
  void InsertRecord() override {}
  void EditRecord() override;
  void CancelRecord(bool wasInserting) override;
  void PostRecord(bool isInsert) override;
  void DeleteRecord() override;

  // ---- filter and search ----

  void SetFilter(std::string_view text, bool caseInsensitive, bool partialCompare) override;
  void ClearFilter() override;
  bool Locate(std::string_view fieldNames, const rtl::Variant& keyValues, bool caseInsensitive,
              bool partialKey) override;
  bool FindKey(TZDBScanKind mode) override;
  bool LocateByValue(std::string_view fieldName, uint8_t op, const TZDBVariant& value) override;

  // ---- BLOBs ----

  // 10110 bad field, 10113 no list, 10114 a nil entry, 10115 a second
  // writer on the field; nullptr when the read lock of a shared table could
  // not be had (or a browsed record cannot be read again).
  TZDBLocalBLOBStream* OpenBLOB(int32_t fieldNo, TZDBBLOBOpenMode mode,
                                TZDBRecordState state) override;
  // 10118 bad field, 10119 no list, 10120 a nil entry.
  void CloseBLOB(int32_t fieldNo) override;
  void FreeBLOBs(bool onlyWritable) override;
  TZDBTableData* GetTableData() const override { return tableData_; }

  // ---- sessions and batches ----

  int64_t GetLastAutoincValue(int32_t fieldNo) override;
  void BeginBatchUpdate() override;
  void EndBatchUpdate() override;
  void CancelBatchUpdate() override;
  bool ConstraintsSatisfied(bool isInsert) override;

  // The session's database as the last table-level operation or open read
  // it (not owned).
  TZDBDatabaseData* DatabaseData() const { return databaseData_; }
  // How long record operations wait for the locks of a shared file.
  const TZDBCursorRetryBudgets& Budgets() const { return budgets_; }
  void SetBudgets(const TZDBCursorRetryBudgets& budgets) { budgets_ = budgets; }

 private:
  class LockHold;

  // The open table (not owned).
  TZDBTableData* tableData_ = nullptr;
  // The session's database (not owned).
  TZDBDatabaseData* databaseData_ = nullptr;
  TZDBCursorRetryBudgets budgets_;
  // The record a successful EditRecord of a shared table locked (with its
  // table edit lock), until the post, delete or cancel gives both back.
  TZDBRecordID editLock_;
  bool editLockHeld_ = false;

  // The session's database, read again; 30399 when it is not connected.
  TZDBDatabaseData& BindDatabase();
  // A table-level operation: the cursor closed, body run holding the
  // database, the cursor closed again also when body raises.
  template <class Body>
  void TableOperation(Body&& body);
  // table.CreateTable from the definitions; a failure releases the table
  // data (dropping an in-process table first) and passes on.
  void CreateTableOn(TZDBDatabaseData& db, TZDBTableData& table, TZDBFieldDefs& fieldDefs,
                     TZDBIndexDefs& indexDefs, TZDBConstraintDefs& constraintDefs);
  // code ("Table '%s' not found") unless the database has TableName.
  void RequireTable(TZDBDatabaseData& db, int32_t code) const;
  // TableData := the database's table data for TableName; code ("Table not
  // found") when there is none.
  TZDBTableData& BindTableData(TZDBDatabaseData& db, int32_t code);
  // The session forgets the last sequence values of the table's fields.
  void ForgetSequenceValues(TZDBTableData& table);
  // The idle cursors of this cursor's table, but this one, are closed by
  // their owners (before a drop, an emptying, a rename, an exclusive open);
  // the table data may go with the last of them.
  void ReleaseIdleCursors(TZDBDatabaseData& db);
  TZDBLocalSession* LocalSession() const;
  // The engine's expression services, through the table's database (or
  // the session's); 30058 without them.
  TZDBExpressionServices& Services();
  // The open table; code ("Nil pointer occured") without one.
  TZDBTableData& Table(int32_t code) const;
  bool IsDiskTable() const;
  bool IsTemporaryTable() const;
  bool MultiUser() const;
  bool InTransaction() const;
  // The attach sequence shared by OpenTable and OpenOnTableData.
  void Attach(TZDBTableData& tableData);
  // What the cursor is attached with.
  TZDBAttachOptions AttachOptions() const;
  // A change of the record of RecordBuffer by this cursor's session.
  TZDBRecordChange Change() const;

  void RefreshDefinitions();
  // The record at CurrentRecordID read into RecordBuffer (position kept).
  bool ReadCurrentRecord();
  // PostRecord's write and DeleteRecord's deletion, after the locks.
  void WriteRecord(bool isInsert);
  void DeleteLockedRecord();
  // Gives back the record and edit table locks of a successful EditRecord.
  void ReleaseEditLocks(bool inTransaction);
  // Takes the table lock of PostRecord and DeleteRecord by single attempts,
  // leaving the section while it sleeps.
  bool LockTableWithRetries(TZDBTableLockType lockType, const TZDBRetryPolicy& budget);
  // Field names with visible names replaced by their physical ones.
  std::vector<std::string> PhysicalFieldNames(const std::vector<std::string>& fieldNames) const;
  // Opens the stream proper (OpenBLOB after its locks).
  TZDBLocalBLOBStream* OpenBLOBStream(int32_t fieldNo, TZDBBLOBOpenMode mode);
  // Writes the stream's value back (modes 0 and 2), unlinks and releases
  // its owner, and frees it; the stream is out of BLOBStreams already.
  void CloseStream(std::unique_ptr<TZDBLocalBLOBStream> stream);
};

}  // namespace zdb
