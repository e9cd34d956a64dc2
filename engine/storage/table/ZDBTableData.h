// TZDBTableData: the shared, in-memory state of one open table of one
// database: its field, index, constraint and record managers, its page
// manager, the cursors attached to it, and the search that turns a cursor's
// range, filter, key and ordering into a walk over records.
//
// The managers are the table data's own: cursors reach them only through
// its operations. A change of a record goes down as a TZDBRecordChange
// (ZDBRecordChange.h) and the table data answers what it did; reads and
// searches take the cursor whose order and conditions they follow and move
// it.
//
// The disk, memory and temporary engines derive from it and supply the
// record storage; the managers are concrete and shared by all engines. The
// owning database data keeps every table data (TZDBDatabaseData::AddTableData)
// and alone destroys one, when ReleaseTableData finds it unused or dropped:
// a table data never frees itself.
//
// Each engine provides its store of BLOB values (ZDBBlobStore.h); the table
// data's BLOB operations are written once over it. Where the engines differ
// in what a cursor operation must do around the record work (table and
// record locks of shared files, the counters other processes left), the
// table data answers through the hooks at the end of the interface; their
// neutral defaults serve the engines that have nothing to do there.
//
// Threads: every operation runs inside the database data's section (Lock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBCriticalSection.h"
#include "engine/foundation/ZDBScanCondition.h"
#include "engine/storage/record/ZDBBlobInfo.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/record/ZDBRecordRequest.h"
#include "engine/storage/table/ZDBChangeJournal.h"
#include "engine/storage/table/ZDBRecordChange.h"
#include "engine/storage/table/ZDBRecordPredicate.h"

namespace zdb {

class TZDBBaseConstraintManager;
class TZDBBaseFieldManager;
struct TZDBSharedFieldDefs;
class TZDBBaseIndexManager;
class TZDBBaseRecordManager;
class TZDBBaseSession;
class TZDBBlobStore;
class TZDBConstraintDefs;
class TZDBCursor;
class TZDBDatabaseData;
class TZDBRecordPredicate;
class TZDBFieldDef;
class TZDBFieldDefs;
class TZDBIndexDef;
class TZDBIndexDefs;
class TZDBKeyPath;
class TZDBLocalBLOBStream;
class TZDBMetaObjectDefs;
class TZDBPageManager;
class TZDBRecordBitmap;
class TZDBTableData;
enum TZDBTableLockType : uint8_t;
enum class TZDBEditLocks : uint8_t;
struct TZDBRetryPolicy;
struct TZDBUnlockTableOptions;

enum class TZDBTableKind : uint8_t {
  Disk,       // a table of a database file
  Memory,     // a table of the "MEMORY" database
  Temporary,  // a table of the "TEMP" database
};

// A search for the first record in a cursor's order that meets its
// conditions and these.
struct TZDBSearchOptions {
  // A further condition (a Locate's).
  const TZDBRecordPredicate* ExtraCondition = nullptr;
  // A key to stand in relation to (a FindKey's).
  const TZDBScanSearchCondition* KeyCondition = nullptr;
  bool Forward = true;
  // From the first record in walk order; else after the cursor's current
  // record (also when the cursor stands at Bof or Eof: from the start).
  bool FromStart = true;
};

// The stored bytes of a record buffer's BLOB field, as ReadBLOB lends them
// (to be copied into another table's buffer): the engine's store keeps them
// until this value goes, which gives them back through the table.
class TZDBBLOBBytes {
 public:
  TZDBBLOBBytes() = default;
  TZDBBLOBBytes(TZDBBLOBBytes&& other) noexcept;
  TZDBBLOBBytes& operator=(TZDBBLOBBytes&& other) noexcept;
  ~TZDBBLOBBytes() { Release(); }

  // nullptr for none (a NULL field, whose info is all 0).
  const uint8_t* Data() const { return data_; }
  const TZDBBLOBInfo& Info() const { return info_; }

 private:
  friend class TZDBTableData;
  void Release() noexcept;

  TZDBTableData* table_ = nullptr;  // nullptr: nothing lent
  int32_t fieldNo_ = 0;
  uint8_t* buffer_ = nullptr;
  uint8_t* data_ = nullptr;
  TZDBBLOBInfo info_;
};

class TZDBTableData {
 public:
  TZDBTableData(TZDBDatabaseData* databaseData, std::string tableName);
  TZDBTableData(const TZDBTableData&) = delete;
  TZDBTableData& operator=(const TZDBTableData&) = delete;
  // Frees the managers: field, index, constraint, record.
  virtual ~TZDBTableData();

  // The owner.
  TZDBDatabaseData& Database() const { return *databaseData_; }
  const std::string& TableName() const { return tableName_; }

  // ---- definitions ----

  // The table's definitions (empty lists before a disk table has read
  // them: HasDefinitions).
  const TZDBFieldDefs& FieldDefs() const;
  const TZDBIndexDefs& IndexDefs() const;
  const TZDBConstraintDefs& ConstraintDefs() const;
  bool HasDefinitions() const { return fieldManager_ != nullptr; }
  // The field definitions as the table's cursors share them (requires
  // HasDefinitions).
  const TZDBSharedFieldDefs& CursorFieldDefs() const;
  // The constraint definitions as the table's cursors share them.
  std::shared_ptr<const TZDBConstraintDefs> CursorConstraintDefs() const;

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
  // The cursor joins the table's cursors with these options (the first
  // attach of a disk table reads it from the file).
  virtual void AttachCursor(TZDBCursor* cursor, const TZDBAttachOptions& options);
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

  // ---- reading and searching (ZDBTableDataSearch.cpp) ----

  // Reads into the cursor's RecordBuffer and moves it; a
  // TZDBGetRecordResult. A filtered, ranged or sorted cursor steps through
  // its record bitmap, built on the first step and again whenever the
  // table or the cursor's conditions changed.
  virtual uint8_t GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode);
  // Moves to the first record in the cursor's order that meets condition
  // as well as the cursor's own conditions, and reads it; nullptr raises
  // 10272. Not found: the position stays.
  virtual bool LocateRecord(TZDBCursor& cursor, const TZDBRecordPredicate* condition);
  // Moves to the first record of the current index whose key stands in
  // relation mode to the cursor's search key (the record is not read);
  // 20258 without a current index. Not found: the position stays.
  virtual bool FindKey(TZDBCursor& cursor, TZDBScanKind mode);
  // Stands the cursor on each record it sees in turn from the first in its
  // order, read into its record buffer, and calls visit (False stops the
  // walk); True when the walk went past the last. A filtered cursor in
  // storage order reads the records one search of its conditions found,
  // sorted into storage order, without a step through its bitmap for each;
  // a change of the table meanwhile sends the rest of the walk step by
  // step, from the record it stands on.
  virtual bool VisitRecords(TZDBCursor& cursor, const std::function<bool()>& visit);

  // ---- BLOB values of a record buffer (through the engine's store) ----

  // A stream on the field's value in buffer; mode kWrite, no buffer or a
  // NULL field start on an empty value.
  std::unique_ptr<TZDBLocalBLOBStream> OpenBLOBStream(int32_t sessionID, uint8_t* buffer,
                                                      uint8_t mode, int32_t fieldNo);
  // Writes the stream's value into the buffer's field (for the post that
  // follows).
  void WriteBLOBFromStream(uint8_t* buffer, int32_t fieldNo, TZDBLocalBLOBStream& stream);
  // The stored bytes of the field's value in buffer, lent until the answer
  // goes (buffer must outlive it).
  TZDBBLOBBytes ReadBLOB(int32_t sessionID, int32_t fieldNo, uint8_t* buffer);
  void WriteBLOB(int32_t fieldNo, const uint8_t* data, const TZDBBLOBInfo& info, uint8_t* buffer);
  void WriteBLOB(int32_t fieldNo, const TZDBBLOBBytes& bytes, uint8_t* buffer) {
    WriteBLOB(fieldNo, bytes.Data(), bytes.Info(), buffer);
  }
  // The field's value is no longer needed in the buffer (a stream closed
  // unchanged, an insert given up).
  void FreeBLOBCache(uint8_t* buffer, int32_t fieldNo);
  // FreeBLOBCache for every BLOB, MEMO and WIDEMEMO field.
  void FreeRecordBLOBCaches(uint8_t* buffer);
  // A cancelled edit: the buffer's values no record stores go, modified
  // ones too.
  void DiscardRecordBLOBCaches(uint8_t* buffer);
  // A copy of a record buffer goes out of use.
  void ReleaseRecordBuffer(uint8_t* buffer);
  // bytes := the whole stored value of field fieldNo of record (bytes of
  // text; UTF-16 units for WIDEMEMO), read through a read stream; 20162 for
  // a stored value shorter than its size. The record's unmodified cached
  // values are released afterwards, also when the read fails (bytes is
  // then empty).
  void ReadBlobValue(int32_t sessionID, const uint8_t* record, int32_t fieldNo, std::string& bytes);

  // ---- changing records (ZDBRecordChange.h) ----

  // Stores change.Buffer as a new record: its BLOB values, the record,
  // every index's keys.
  virtual TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) = 0;
  // Replaces the record change.RecordID by change.Buffer; a record that is
  // gone is refused before anything changes.
  virtual TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange& change) = 0;
  // Deletes the record change.RecordID with its BLOB values and keys.
  virtual TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange& change) = 0;
  // On insert: a NULL autoincrement field gets the session's next value;
  // an explicit value moves the counter forward.
  void AssignAutoincValues(TZDBBaseSession* session, uint8_t* buffer);
  // Every non-BLOB field's default into a new record buffer.
  void ApplyDefaultValues(TZDBBaseSession* session, uint8_t* buffer);
  // The constraints in list order against the record; the first violation
  // raises or answers False, as the check says.
  bool CheckConstraints(const TZDBConstraintCheck& check);
  // The two record images hold the same values (ZDBFieldManager.h).
  bool RecordImagesEqual(const uint8_t* buffer1, const uint8_t* buffer2) const;

  // ---- positions ----

  // The recNo-th record (1-based, clipped to the count) in the cursor's
  // order becomes current (not read).
  virtual void SetRecNo(TZDBCursor& cursor, int64_t recNo);
  // The current record's 1-based number in the cursor's order; -1 at Bof,
  // Eof, on an empty table or for a record that cannot be read.
  virtual int64_t GetRecNo(TZDBCursor& cursor);
  // The recNo-th record in storage order into recordID (left as it is when
  // there is none).
  virtual void GotoPhysicalRecNo(int32_t sessionID, int64_t recNo, TZDBRecordID& recordID) = 0;
  virtual int64_t GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) = 0;
  virtual int64_t GetPhysicalRecordCount(int32_t sessionID) = 0;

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
  // Counters of the session's changes held back in memory (a disk table's,
  // inside a transaction) are stored in its pages before they are
  // applied, and forgotten before they are cancelled (the defaults hold
  // none).
  virtual void WriteHeldCounters(int32_t sessionID) { (void)sessionID; }
  virtual void ForgetHeldCounters(int32_t sessionID) noexcept { (void)sessionID; }

  // ---- non-virtual ----

  // Records the cursor sees: the bitmap's count for a filtered cursor.
  int64_t GetRecordCount(TZDBCursor& cursor);
  // Whether the cursor sees a record: for a filtered cursor whose bitmap
  // does not hold, its search stops at the first record it finds (and
  // builds no bitmap).
  bool HasRecords(TZDBCursor& cursor);
  // Records read from storage since the table data was made (a diagnostic:
  // what a scan or a query plan cost).
  int64_t RecordsRead() const;
  // The first record in the cursor's order that meets its conditions and
  // the options' (through the best index) into recordID. The cursor's
  // selection and position stay as they are.
  bool SearchRecords(TZDBCursor& cursor, const TZDBSearchOptions& options, TZDBRecordID& recordID);
  // FindKey's search when the key is the cursor's only condition: the scan
  // of the cursor's index that the plan would choose, from the start; the
  // record found is remembered in the cursor's index position cache.
  bool ScanKeyAlone(TZDBCursor& cursor, const TZDBScanSearchCondition& key, TZDBRecordID& recordID);
  // The record in buffer lies inside the cursor's range (on its index).
  bool RecordInRange(const TZDBCursor& cursor, const uint8_t* buffer);
  // The record in buffer meets the cursor's range, filter, SQL condition
  // and record filter callback.
  bool RecordPassesCursor(const TZDBCursor& cursor, const uint8_t* buffer);
  // The record in buffer stands in the condition's relation to its key.
  bool RecordMatchesKeyCondition(const uint8_t* buffer, const TZDBScanSearchCondition& condition);

  // Enter and leave the database data's section (every read of a record
  // takes it: inline).
  void Lock() { section_->Enter(); }
  void Unlock() { section_->Leave(); }
  // The master field list's record size; no fields raise 10131.
  int32_t GetRecordSize() const;
  // Records in the table, and the change counter every insert, update and
  // delete moves (0 without record storage).
  int64_t RecordCount() const;
  int32_t ChangeCounter() const;
  bool HasRecordStorage() const { return recordManager_ != nullptr; }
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
  bool HasCursors() const { return !cursors_.empty(); }
  // Every idle cursor but except is closed by its owner (TZDBCursor::
  // SetIdleRelease): before an operation that needs the table to itself.
  void ReleaseIdleCursors(const TZDBCursor* except);
  int32_t CursorCount() const { return static_cast<int32_t>(cursors_.size()); }
  // The attached cursors of one session (a session that disconnects closes
  // them).
  std::vector<TZDBCursor*> CursorsOf(const TZDBBaseSession* session) const;
  bool IsDropped() const { return dropped_; }
  // The duplicate test of a UNIQUE or PRIMARY KEY constraint on index
  // indexID: False while the table has no record; on insert a duplicate is a
  // taken key, on update a changed key that is taken.
  bool HasDuplicateKey(int32_t indexID, int32_t sessionID, const uint8_t* buffer, bool isInsert,
                       const uint8_t* oldBuffer);
  // A key path of index indexID as a record-bitmap position, and back.
  int64_t PathToPosition(int32_t indexID, const TZDBKeyPath& path);
  void PositionToPath(int32_t indexID, int64_t position, TZDBKeyPath& path);

 protected:
  // GetRecord for a caller that holds the table's lock already.
  uint8_t GetRecordLocked(TZDBCursor& cursor, TZDBGetRecordMode mode);
  // VisitRecords by GetRecord's steps, from where the cursor stands.
  bool VisitStepByStep(TZDBCursor& cursor, const std::function<bool()>& visit);
  // Moves on whenever autoincrement counters are given values in memory
  // (stored later, or not at all when the insert fails).
  uint64_t CountersAssigned() const { return countersAssigned_; }

  // ---- the engines' building blocks ----

  virtual void CreateRecordManager() = 0;
  // The engine's store of BLOB values; nullptr while there is none (a disk
  // table before its definitions are read).
  virtual TZDBBlobStore* BlobStore() = 0;
  // Each definition gets a new object id; the field manager takes a copy.
  virtual void SetFieldDefs(TZDBFieldDefs& fieldDefs);
  // New object ids; the index manager takes the definitions.
  virtual void SetIndexDefs(TZDBIndexDefs& indexDefs);
  // New object ids; kinds other than 0, 2, 3, 4 raise 30058; each
  // definition's table is this table; the constraint manager takes a copy.
  virtual void SetConstraintDefs(TZDBConstraintDefs& constraintDefs);

  TZDBBaseFieldManager* FieldManager() const { return fieldManager_.get(); }
  TZDBBaseIndexManager* IndexManager() const { return indexManager_.get(); }
  TZDBBaseConstraintManager* ConstraintManager() const { return constraintManager_.get(); }
  TZDBBaseRecordManager* RecordManager() const { return recordManager_.get(); }
  void SetFieldManager(std::unique_ptr<TZDBBaseFieldManager> manager);
  void SetIndexManager(std::unique_ptr<TZDBBaseIndexManager> manager);
  void SetConstraintManager(std::unique_ptr<TZDBBaseConstraintManager> manager);
  void SetRecordManager(std::unique_ptr<TZDBBaseRecordManager> manager);
  // The page manager of the table's pages (not owned).
  TZDBPageManager* PageManager() const { return pageManager_; }
  void SetPageManager(TZDBPageManager* pageManager) { pageManager_ = pageManager; }
  const std::vector<TZDBCursor*>& Cursors() const { return cursors_; }
  void SetTableName(std::string_view name) { tableName_ = std::string(name); }
  // The options of the first attach (disk): repair the table; temporary
  // pages stay in memory.
  bool RepairOnOpen() const { return repairOnOpen_; }
  bool DisableTempFiles() const { return disableTempFiles_; }
  void SetOpenOptions(bool repairOnOpen, bool disableTempFiles) {
    repairOnOpen_ = repairOnOpen;
    disableTempFiles_ = disableTempFiles;
  }

  // DropTable of an engine whose table goes away with the drop.
  void MarkDropped() { dropped_ = true; }
  // Gives each definition of the list a new object id.
  void AssignObjectIDs(TZDBMetaObjectDefs& defs);
  // A constraint kind other than 0, 2, 3, 4 raises nativeError.
  static void CheckConstraintKinds(const TZDBConstraintDefs& constraintDefs, int32_t nativeError);
  static int32_t SessionOf(const TZDBCursor* cursor);
  static bool InTransaction(const TZDBCursor* cursor);
  // Every attached cursor takes the index and constraint definitions again,
  // after they changed under it.
  void RefreshCursorDefinitions();
  // The change counter went back (changes undone): a cursor's record bitmap
  // or remembered index path stamped with a value it passes again would
  // pass for current. Every cursor's are made stale, and the journal of
  // changes starts again.
  void ForgetCursorSelections();
  // Stores the change's record through the record manager, then every
  // index's keys, and notes the change. Not Done when the record manager
  // refused the record (nothing was changed then).
  TZDBRecordChangeResult StoreRecord(const TZDBRecordChange& change);
  // UpdateRecord's work on the indexes and the record, given the record as
  // stored: the stored keys out, the record written, the new keys in (the
  // stored ones back when the record manager refused it). movedIndexes
  // receives the IndexBit of every index whose key changed.
  bool ReplaceRecord(const TZDBRecordChange& change, const uint8_t* stored, uint64_t& movedIndexes);
  // An update or a delete done (result.Done) goes into the journal of
  // changes, with the indexes it moved an entry of (kEveryIndex for a
  // delete); StoreRecord notes an insert itself.
  void NoteChange(const TZDBRecordChangeResult& result, uint64_t movedIndexes);

  uint64_t countersAssigned_ = 0;

 private:
  // The table data's helpers read its managers directly.
  friend class TZDBTableSearch;
  friend class TZDBBaseIndexManager;
  friend class TZDBBLOBBytes;

  // The engine's BLOB store; ecTableNoBlobStore when there is none.
  TZDBBlobStore& Blobs();
  // Gives back what ReadBLOB lent; data becomes nullptr.
  void FreeBLOB(int32_t fieldNo, uint8_t*& data, uint8_t* buffer);
  // The cursor's bitmap, made valid (rebuilt from the start when stale and
  // the journal cannot bring it up to date).
  TZDBRecordBitmap& RefreshBitmap(TZDBCursor& cursor);
  void BuildBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap);
  // The cursor's bitmap answers for it now: it held, or the journal of
  // changes brought it up to date.
  bool BitmapCurrent(TZDBCursor& cursor);
  // Brings a bitmap built for the cursor's conditions up to date by the
  // records the journal names since its stamp: each record tested again
  // (and its entry placed in the order index when no entry of it moved;
  // else every position found again, FindPositions). False when the
  // journal does not reach back to the stamp, or when testing the records
  // would cost about what building the bitmap does.
  bool CatchUpBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap);
  // A bitmap by index position: its positions again, from the entries of
  // the cursor's index inside its range whose records it holds (no record
  // is read).
  void FindPositions(TZDBCursor& cursor, TZDBRecordBitmap& bitmap);
  // The bitmap position of the cursor's current record (by index); False
  // when the record cannot be placed.
  bool CurrentBitmapPosition(TZDBCursor& cursor, TZDBRecordBitmap& bitmap, int64_t& position);
  bool StepBitmap(TZDBCursor& cursor, TZDBRecordBitmap& bitmap, bool forward, bool fromStart,
                  TZDBRecordID& recordID);
  // A step of a filtered cursor whose bitmap does not hold, by a search
  // from its record (or its end) in its order, for the first
  // kSearchedStepsBeforeBitmap steps: GetRecord's answer, the record read
  // into the cursor's buffer; kStepByBitmap when the bitmap must serve
  // (sort fields, a record that left the view, a walk not in the cursor's
  // order, enough steps taken).
  uint8_t StepBySearch(TZDBCursor& cursor, bool forward);
  static constexpr uint8_t kStepByBitmap = 255;
  static constexpr int32_t kSearchedStepsBeforeBitmap = 128;
  // Reads the record into record (ScratchRecord's size) and tests it
  // against the cursor's conditions; exists tells whether it was there.
  bool StoredRecordPasses(TZDBCursor& cursor, const TZDBRecordID& recordID,
                          std::vector<uint8_t>& record, bool& exists);
  // A buffer for a record of the table or the cursor, whichever is larger.
  std::vector<uint8_t> ScratchRecord(const TZDBCursor& cursor) const;

  TZDBDatabaseData* databaseData_;  // the owner
  TZDBCriticalSection* section_;    // the owner's section
  std::string tableName_;
  TZDBPageManager* pageManager_ = nullptr;  // not owned
  std::unique_ptr<TZDBBaseFieldManager> fieldManager_;
  std::unique_ptr<TZDBBaseConstraintManager> constraintManager_;
  std::unique_ptr<TZDBBaseIndexManager> indexManager_;
  std::unique_ptr<TZDBBaseRecordManager> recordManager_;
  std::vector<TZDBCursor*> cursors_;  // not owned
  TZDBChangeJournal changes_;
  bool repairOnOpen_ = false;
  bool disableTempFiles_ = false;
  bool dropped_ = false;
};

// Reads the BLOB values of a table's record buffers for a session, as a
// record predicate's test reads them.
class TZDBTableBlobReader final : public TZDBBlobReader {
 public:
  TZDBTableBlobReader(TZDBTableData& table, int32_t sessionID)
      : table_(table), sessionID_(sessionID) {}
  void ReadBlob(const uint8_t* record, int32_t fieldNo, std::string& bytes) override {
    table_.ReadBlobValue(sessionID_, record, fieldNo, bytes);
  }

 private:
  TZDBTableData& table_;
  int32_t sessionID_;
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
