// TZDBTableData: the shared, in-memory state of one open table of one
// database: its field, index, constraint and record managers, its page
// manager, the cursors attached to it, and the search that turns a cursor's
// range, filter, key and ordering into a walk over records.
//
// The disk, memory and temporary engines derive from it and supply the
// record storage; the managers are concrete and shared by all engines. The
// owning database data keeps every table data (TZDBDatabaseData::AddTableData)
// and alone destroys one, when ReleaseTableData finds it unused or dropped:
// a table data never frees itself.
//
// Where the engines differ in what a cursor operation must do around the
// record work (table and record locks of shared files, the counters other
// processes left, BLOB caches), the table data answers through the hooks at
// the end of the interface; their neutral defaults serve the engines that
// have nothing to do there.
//
// Threads: every operation runs inside the database data's section (Lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBScanCondition.h"
#include "engine/storage/record/ZDBBlobInfo.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/record/ZDBRecordRequest.h"

namespace zdb {

class TZDBBaseConstraintManager;
class TZDBBaseFieldManager;
class TZDBBaseIndexManager;
class TZDBBaseRecordManager;
class TZDBBaseSession;
class TZDBConstraintDefs;
class TZDBCursor;
class TZDBDatabaseData;
class TZDBExpression;
class TZDBFieldDef;
class TZDBFieldDefs;
class TZDBIndexDef;
class TZDBIndexDefs;
class TZDBKeyPath;
class TZDBLocalBLOBStream;
class TZDBMetaObjectDefs;
class TZDBPageManager;
class TZDBRecordBitmap;
enum TZDBTableLockType : uint8_t;
enum class TZDBEditLocks : uint8_t;
struct TZDBRetryPolicy;
struct TZDBUnlockTableOptions;

enum class TZDBTableKind : uint8_t {
  Disk,       // a table of a database file
  Memory,     // a table of the "MEMORY" database
  Temporary,  // a table of the "TEMP" database
};

class TZDBTableData {
 public:
  TZDBTableData(TZDBDatabaseData* databaseData, std::string tableName);
  TZDBTableData(const TZDBTableData&) = delete;
  TZDBTableData& operator=(const TZDBTableData&) = delete;
  // Frees the managers: field, index, constraint, record.
  virtual ~TZDBTableData();

  // ---- definitions ----

  virtual void CreateRecordManager() = 0;
  // Each definition gets a new object id; the field manager takes a copy.
  virtual void SetFieldDefs(TZDBFieldDefs& fieldDefs);
  // New object ids; the index manager takes the definitions.
  virtual void SetIndexDefs(TZDBIndexDefs& indexDefs);
  // New object ids; kinds other than 0, 2, 3, 4 raise 30058; each
  // definition's table is this table; the constraint manager takes a copy.
  virtual void SetConstraintDefs(TZDBConstraintDefs& constraintDefs);
  // The cursor's FirstFieldOffset and RecordDataSize from this table.
  virtual void InitCursorLayout(TZDBCursor& cursor);

  // ---- session changes ----

  // Outside a transaction the page manager applies the session's pages.
  virtual void ApplySessionChanges(int32_t sessionID, bool inTransaction);
  // Outside a transaction the page manager drops them.
  virtual void CancelSessionChanges(int32_t sessionID, bool inTransaction);

  // ---- table level ----

  virtual void CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                           TZDBConstraintDefs& constraintDefs) = 0;
  // Unless force, attached cursors raise 20017. An engine that drops the
  // table marks it with MarkDropped; the owner then frees it.
  virtual void DropTable(TZDBCursor* cursor, bool force);
  // Autoincrement counters back to their initial values, every index
  // cleared for the cursor's session (-2 without a cursor).
  virtual void EmptyTable(TZDBCursor* cursor);
  // Attached cursors raise 10150; else TableName := newName.
  virtual void RenameTable(std::string_view newName, TZDBCursor* cursor);
  virtual void AttachCursor(TZDBCursor* cursor);
  virtual void DetachCursor(TZDBCursor* cursor);
  // Unknown oldName raises 30343, a newName in use 30344.
  virtual void RenameField(std::string_view oldName, std::string_view newName);
  // Builds the index over the existing records and, unless the index or
  // the cursor is temporary, adds its key constraint.
  virtual void CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor);
  // Attached cursors ordered by the index go on in storage order.
  virtual void DropIndex(int32_t indexID, TZDBCursor* cursor);

  // ---- record numbers (the engine's meaning of a record id) ----

  // Upper bound of record numbers; sizes record bitmaps.
  virtual int64_t GetRecordNoLimit(int32_t sessionID) = 0;
  virtual int64_t RecordIDToRecNo(const TZDBRecordID& recordID) = 0;
  virtual TZDBRecordID RecNoToRecordID(int64_t recNo) = 0;
  virtual void ReleaseRecordBuffer(uint8_t* buffer);

  // ---- reading and searching (ZDBTableDataSearch.cpp) ----

  // Reads into the cursor's RecordBuffer and moves it; a
  // TZDBGetRecordResult. A filtered, ranged or sorted cursor steps through
  // its record bitmap, built on the first step and again whenever the
  // table or the cursor's conditions changed.
  virtual uint8_t GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode);
  // Moves to the first record in the cursor's order that meets condition
  // as well as the cursor's own conditions, and reads it; nullptr raises
  // 10272. Not found: the position stays.
  virtual bool LocateRecord(TZDBCursor& cursor, TZDBExpression* condition);
  // Moves to the first record of the current index whose key stands in
  // relation mode to SearchKey (the record is not read); 20258 without a
  // current index. Not found: the position stays.
  virtual bool FindKey(TZDBCursor& cursor, TZDBScanKind mode);

  // ---- BLOBs ----

  virtual void WriteBLOBFromStream(TZDBCursor& cursor, int32_t fieldNo,
                                   TZDBLocalBLOBStream& stream) = 0;
  virtual void FreeBLOBCache(uint8_t* buffer, int32_t fieldNo);
  // FreeBLOBCache for every BLOB, MEMO and WIDEMEMO field.
  virtual void FreeRecordBLOBCaches(uint8_t* buffer);
  virtual std::unique_ptr<TZDBLocalBLOBStream> OpenBLOBStream(TZDBCursor& cursor, bool isInserting,
                                                              uint8_t mode, int32_t fieldNo) = 0;
  // data receives the stored bytes; FreeBLOB with the same arguments gives
  // them back.
  virtual void ReadBLOB(TZDBCursor& cursor, int32_t fieldNo, uint8_t*& data, TZDBBLOBInfo& info,
                        uint8_t* buffer) = 0;
  virtual void WriteBLOB(TZDBCursor& cursor, int32_t fieldNo, const uint8_t* data,
                         const TZDBBLOBInfo& info, uint8_t* buffer) = 0;
  virtual void FreeBLOB(TZDBCursor& cursor, int32_t fieldNo, uint8_t*& data,
                        const TZDBBLOBInfo& info, uint8_t* buffer) = 0;

  // ---- changing records ----

  virtual bool InsertRecord(TZDBCursor& cursor) = 0;
  virtual bool DeleteRecord(TZDBCursor& cursor) = 0;
  virtual bool UpdateRecord(TZDBCursor& cursor) = 0;

  // ---- positions ----

  // The recNo-th record (1-based, clipped to the count) in the cursor's
  // order becomes current (not read).
  virtual void SetRecNo(TZDBCursor& cursor, int64_t recNo);
  // The current record's 1-based number in the cursor's order; -1 at Bof,
  // Eof, on an empty table or for a record that cannot be read.
  virtual int64_t GetRecNo(TZDBCursor& cursor);
  virtual void GotoPhysicalRecNo(TZDBCursor& cursor, int64_t recNo) = 0;
  virtual int64_t GetPhysicalRecNo(TZDBCursor& cursor) = 0;
  virtual int64_t GetPhysicalRecordCount(TZDBCursor& cursor) = 0;

  virtual int64_t GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session);
  // Rebuilds the stale temporary indexes of the session's attached cursors.
  virtual void RollbackTransaction(int32_t sessionID);
  // The session's transaction is committed (the base does nothing).
  virtual void TransactionCommitted(int32_t sessionID);

  // ---- engine hooks (neutral defaults) ----

  virtual TZDBTableKind Kind() const = 0;
  // Kept while no cursor is attached (the memory and temporary tables live
  // until dropped); a disk table is freed with its last cursor.
  virtual bool KeepWhenUnused() const { return false; }
  // Multi-user table and record locks (ZDBTableLocks.h), each tried as
  // the budget says; True when held (default: no locks to take).
  virtual bool LockTable(int32_t sessionID, TZDBTableLockType lockType,
                         const TZDBRetryPolicy& budget, TZDBEditLocks editLocks);
  virtual bool UnlockTable(int32_t sessionID, TZDBTableLockType lockType,
                           const TZDBUnlockTableOptions& options);
  virtual bool LockRecord(int32_t sessionID, const TZDBRecordID& recordID,
                          const TZDBRetryPolicy& budget);
  virtual bool UnlockRecord(int32_t sessionID, const TZDBRecordID& recordID);
  // Re-reads the counters other processes may have moved.
  virtual void LoadMostUpdated(int32_t sessionID);
  // Drops the buffer's cached BLOB values, modified ones too (a cancelled
  // edit).
  virtual void DiscardRecordBLOBCaches(uint8_t* buffer);

  // ---- non-virtual ----

  // Records the cursor sees: the bitmap's count for a filtered cursor.
  int64_t GetRecordCount(TZDBCursor& cursor);
  // The search behind the operations above. With a bitmap (the cursor's
  // RecordBitmap): buildBitmap rebuilds it and answers False; otherwise it
  // is made valid when needed and the next (prior) record of it after the
  // current one, or from the start, is recordID. Without a bitmap the
  // cursor's conditions, extraCondition and keyCondition are searched
  // through the best index and the first record found is recordID.
  bool SearchRecords(TZDBCursor& cursor, TZDBExpression* extraCondition, bool buildBitmap,
                     TZDBRecordBitmap* bitmap, TZDBRecordID& recordID, bool forward, bool fromStart,
                     const TZDBScanSearchCondition* keyCondition);
  // FindKey's search when the key is the cursor's only condition: the scan
  // of the cursor's index that the plan would choose, from the start; the
  // record found is remembered in the cursor's index position cache.
  bool ScanKeyAlone(TZDBCursor& cursor, const TZDBScanSearchCondition& key, TZDBRecordID& recordID);
  // The record in buffer lies inside the cursor's range (on its index).
  bool RecordInRange(TZDBCursor& cursor, const uint8_t* buffer);
  // The record in buffer meets the cursor's range, filter, SQL condition
  // and record filter callback.
  bool RecordPassesCursor(TZDBCursor& cursor, const uint8_t* buffer);
  // The record in buffer stands in the condition's relation to its key.
  bool RecordMatchesKeyCondition(const uint8_t* buffer, const TZDBScanSearchCondition& condition);
  // Keeps the cursor's record bitmap after the cursor changed a record:
  // a bitmap by record that was in step before the change (counterBefore)
  // includes or excludes the record and takes the new change counter;
  // any other bitmap is dropped, to be rebuilt when next needed.
  void UpdateCursorBitmap(TZDBCursor& cursor, const TZDBRecordID& recordID, int32_t counterBefore,
                          bool recordExists);
  // Stores the cursor's record through the record manager; when it is
  // stored, it becomes the cursor's current record, the cursor's bitmap
  // keeps it and every index gets its keys. False when the record manager
  // refused the record (nothing was changed then).
  bool StoreCursorRecord(TZDBCursor& cursor, int32_t sessionID);

  // Enter and leave the database data's section.
  void Lock();
  void Unlock();
  // The master field list's record size; no fields raise 10131.
  int32_t GetRecordSize() const;
  // DropIndex of the first definition until none is left.
  void DropAllIndexes(TZDBCursor* cursor);
  // Under the lock, with the cursor's position kept: the name of an index
  // over the fields, a new temporary one (created True) when none fits;
  // the session's changes are applied (dropped when it fails).
  void FindOrCreateIndexOnFields(TZDBCursor& cursor, const std::vector<std::string>& fieldNames,
                                 const std::vector<std::string>& ascDescList,
                                 const std::vector<std::string>& caseOptions, bool& created,
                                 std::string& indexName);
  bool IndexExistsOnFields(TZDBCursor& cursor, const std::vector<std::string>& fieldNames,
                           const std::vector<std::string>& ascDescList,
                           const std::vector<std::string>& caseOptions);
  bool HasCursors() const { return !Cursors.empty(); }
  bool IsDropped() const { return dropped_; }
  // The duplicate test of a UNIQUE or PRIMARY KEY constraint on index
  // indexID: False while the table has no record; on insert a duplicate is a
  // taken key, on update a changed key that is taken.
  bool HasDuplicateKey(int32_t indexID, int32_t sessionID, const uint8_t* buffer, bool isInsert,
                       const uint8_t* oldBuffer);
  // A key path of index indexID as a record-bitmap position, and back.
  int64_t PathToPosition(int32_t indexID, const TZDBKeyPath& path);
  void PositionToPath(int32_t indexID, int64_t position, TZDBKeyPath& path);

  // Copied from a cursor before each attach; the disk engine repairs the
  // table when it first opens it.
  bool RepairOnOpen = false;
  // Copied from the first cursor: temporary pages stay in memory.
  bool DisableTempFiles = false;
  TZDBPageManager* PageManager = nullptr;  // not owned
  TZDBDatabaseData* DatabaseData;          // the owner
  std::string TableName;
  std::unique_ptr<TZDBBaseFieldManager> FieldManager;
  std::unique_ptr<TZDBBaseConstraintManager> ConstraintManager;
  std::unique_ptr<TZDBBaseIndexManager> IndexManager;
  std::unique_ptr<TZDBBaseRecordManager> RecordManager;
  std::vector<TZDBCursor*> Cursors;  // not owned

 protected:
  // DropTable of an engine whose table goes away with the drop.
  void MarkDropped() { dropped_ = true; }
  // Gives each definition of the list a new object id.
  void AssignObjectIDs(TZDBMetaObjectDefs& defs);
  // The field a BLOB stream opens on; a block size of 0 raises
  // blockSizeCode.
  const TZDBFieldDef& BLOBStreamField(int32_t fieldNo, int32_t blockSizeCode) const;
  // A stream opened for writing (mode 0), or on no buffer or a NULL field,
  // starts on an empty value.
  static bool BLOBStreamStartsEmpty(uint8_t mode, const uint8_t* buffer, int32_t fieldNo);
  // A constraint kind other than 0, 2, 3, 4 raises nativeError.
  static void CheckConstraintKinds(const TZDBConstraintDefs& constraintDefs, int32_t nativeError);
  int32_t SessionOf(const TZDBCursor* cursor) const;
  // Every attached cursor takes the index and constraint definitions again,
  // after they changed under it.
  void RefreshCursorDefinitions();
  // The change counter went back (changes undone): a cursor's record bitmap
  // or remembered index path stamped with a value it passes again would
  // pass for current. Every cursor's are made stale.
  void ForgetCursorSelections();

 private:
  // The cursor's bitmap, made valid (rebuilt from the start when stale).
  TZDBRecordBitmap& RefreshBitmap(TZDBCursor& cursor);
  void BuildBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap);
  // The bitmap position of the cursor's current record (by index); False
  // when the record cannot be placed.
  bool CurrentBitmapPosition(TZDBCursor& cursor, TZDBRecordBitmap& bitmap, int64_t& position);
  bool StepBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap, bool forward, bool fromStart,
                  TZDBRecordID& recordID);
  // Reads recordID in storage order into buffer.
  bool ReadRecordInto(int32_t sessionID, const TZDBRecordID& recordID, uint8_t* buffer);

  bool dropped_ = false;
};

// Holds a table's lock (its database section) for a scope.
class TZDBTableLock {
 public:
  explicit TZDBTableLock(TZDBTableData& table) : table_(table) { table_.Lock(); }
  ~TZDBTableLock() { table_.Unlock(); }
  TZDBTableLock(const TZDBTableLock&) = delete;
  TZDBTableLock& operator=(const TZDBTableLock&) = delete;

 private:
  TZDBTableData& table_;
};

}  // namespace zdb
