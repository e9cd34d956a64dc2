// TZDBDiskTableData: one table of a database file while cursors of this
// process have it open. Every session of the process shares one object per
// table; other processes share the file and are kept in step by the
// table's lock file, its record locks and its most-updated file.
//
// A table is an entry of the table list (name, object id, the first pages
// of its three internal files; ZDBCatalog.h) and:
//
//   TableLocks       page type 7, a direct file: lock bytes and locked
//                    record ids per connection slot (ZDBTableLocks.h)
//   TableMetaData    page type 8, a transacted file, its content compressed
//                    (ZLIB, level 1) by the internal file:
//                      field definitions      TZDBFieldDefs stream form
//                      index definitions      TZDBIndexDefs stream form,
//                                             temporary indexes left out
//                      constraint definitions TZDBConstraintDefs stream form
//                      Int32                  root of the record page index
//                      Int32                  root of the BLOB page index
//   TableMostUpdated page type 9, a transacted file, uncompressed,
//                    little-endian:
//                      offset   size   content
//                      0        4      N: Int32, the number of fields
//                      4        8 x N  per field in field order: its last
//                                      autoincrement value (Int64), 0 for
//                                      any other field
//                      4 + 8N   4      ChangeCounter (Int32)
//                      8 + 8N   4      RecordCount, low 32 bits (Int32)
//                    Content longer than 8N + 8 bytes is refused (20164).
//   record pages (ZDBRecordPage.h), BLOB pages (ZDBBlobPage.h) and index
//   pages (ZDBBTree.h).
//
// Lifecycle: the database data makes the object for the first cursor that
// opens the table (CreateTableData); the first AttachCursor opens the files
// and builds the managers from them, the last DetachCursor frees them, and
// the owner then destroys the object. CreateTable works on an object that
// is not attached; DropTable, EmptyTable and RenameTable open the table
// exclusively for the requesting cursor while they run.
//
// Kept between uses: in a file of one user (no other process changes it),
// the last DetachCursor keeps the files and managers ("parked", and the
// owner keeps the object) when no session has a transaction open, no
// temporary index lives and the table is not being dropped or renamed: a program running one
// statement after another then reads a table's definitions once, not at every statement. The next
// first AttachCursor takes them over only when the table list still gives the table its object id
// and files, and the stored definitions (with the roots of its trees) are the very bytes they were
// when parked, so that nothing changed behind them; the counters are read again. Otherwise, and for
// a cursor that asks for a repair or opens inside a transaction, they go and the table is read
// afresh; any rollback lets a parked table go.
//
// Durability: creating, dropping and renaming a table are applied under the
// engine's session at once, under the database's all-tables lock. Every
// insert, update, delete, empty and index change ends with the session's
// changes applied, unless the session is in a transaction or the cursor in
// a batch; a failed one outside those drops the session's half-done pages
// and reads the counters back from the file. Inside those, of one user, the
// counters go into the session's pages at the first change and are held in
// memory after the later ones until the pages are applied or the file read
// (heldCounters_): what any commit stores is the same.
//
// Multi-user mode: every read takes the table's read lock and reads the
// most-updated file again first (the pages-cache manager, ZDBPagesCacheValidity.h,
// saves the file reads while the counter is unchanged); updates and deletes
// read it again too. Outside multi-user mode no table or record lock is
// taken.
//
// Threads: every operation holds the table lock (the database data's
// section) for its whole run, retries of table locks included. Lock order:
// table lock, then the all-tables lock, then the lock manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/table/ZDBTableData.h"

namespace zdb {

class TZDBDiskBlobManager;
class TZDBDiskDatabaseData;
class TZDBDiskRecordManager;
class TZDBInternalDBTransactedAccessFile;
class TZDBTableLocksFile;
class TZDBTemporaryPageManager;
struct TZDBTableSalvage;

class TZDBDiskTableData : public TZDBTableData {
 public:
  TZDBDiskTableData(TZDBDiskDatabaseData* databaseData, std::string tableName);
  // Frees what an attached table holds (reporting, never raising).
  ~TZDBDiskTableData() override;

  TZDBTableKind Kind() const override { return TZDBTableKind::Disk; }
  // Parked: kept, with no cursor, for the next.
  bool KeepWhenUnused() const override { return parked_.Valid; }

  // ---- session changes: the database's pages, then the table's temporary
  // index pages ----
  void ApplySessionChanges(int32_t sessionID, bool inTransaction) override;
  void CancelSessionChanges(int32_t sessionID, bool inTransaction) override;

  // ---- table level ----
  // No fields: 20128; a name over 255 characters: 30510; a name in use:
  // 30395. The new table is applied at once.
  void CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                   TZDBConstraintDefs& constraintDefs) override;
  // Opens the table exclusively (20208 while another process has it open,
  // and then nothing is dropped), frees every page and removes the entry.
  void DropTable(TZDBCursor* cursor, bool force) override;
  void EmptyTable(TZDBCursor* cursor) override;
  // Proves by an exclusive open that nobody has the table open (20242 for
  // another cursor of this process, 20208 for another process); a new name
  // over 255 characters: 30511.
  void RenameTable(std::string_view newName, TZDBCursor* cursor) override;
  // 20242: exclusive access asked while other cursors have the table open
  // non-exclusively; 20208 / 20209: the exclusive / shared table lock not
  // had in 50 tries. A refused cursor is not attached.
  void AttachCursor(TZDBCursor* cursor, const TZDBAttachOptions& options) override;
  void DetachCursor(TZDBCursor* cursor) override;
  // These three refuse with 30512 while another session's transaction has
  // changed the table's indexes (the rename: any transaction).
  void RenameField(std::string_view oldName, std::string_view newName) override;
  void CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) override;
  void DropIndex(int32_t indexID, TZDBCursor* cursor) override;

  // ---- record numbers (page x records per page + slot) ----
  int64_t GetRecordNoLimit(int32_t sessionID) override;
  int64_t RecordIDToRecNo(const TZDBRecordID& recordID) override;
  TZDBRecordID RecNoToRecordID(int64_t recNo) override;

  // ---- reading, under the read lock in multi-user mode ----
  // Answers grrNotFound when the read lock cannot be had.
  uint8_t GetRecord(TZDBCursor& cursor, TZDBGetRecordMode mode) override;
  // The others raise 20214 .. 20220 "Table is locked" then.
  bool LocateRecord(TZDBCursor& cursor, const TZDBRecordPredicate* condition) override;
  bool FindKey(TZDBCursor& cursor, TZDBScanKind mode) override;
  // Step by step in multi-user mode, each step under its read lock.
  bool VisitRecords(TZDBCursor& cursor, const std::function<bool()>& visit) override;
  void SetRecNo(TZDBCursor& cursor, int64_t recNo) override;
  int64_t GetRecNo(TZDBCursor& cursor) override;
  void GotoPhysicalRecNo(int32_t sessionID, int64_t recNo, TZDBRecordID& recordID) override;
  int64_t GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;
  int64_t GetPhysicalRecordCount(int32_t sessionID) override;

  // ---- changing records ----
  // No record manager / record buffer: 20135 / 20136 (insert), 20138 /
  // 20139 (update), 20137 (delete). In multi-user mode an update and a
  // delete read the counters again first.
  TZDBRecordChangeResult InsertRecord(const TZDBRecordChange& change) override;
  TZDBRecordChangeResult UpdateRecord(const TZDBRecordChange& change) override;
  TZDBRecordChangeResult DeleteRecord(const TZDBRecordChange& change) override;

  int64_t GetLastAutoincValue(int32_t fieldNo, TZDBBaseSession* session) override;
  // The counters read back; when the transaction changed the stored
  // definitions (an index created or dropped), the index and constraint
  // definitions are read back too and every cursor takes them again.
  void RollbackTransaction(int32_t sessionID) override;
  void TransactionCommitted(int32_t sessionID) override;

  // ---- locks (all granted at once outside multi-user mode) ----
  // Up to the budget's tries, half its SleepMs plus a random half apart,
  // leaving the database's section while sleeping.
  bool LockTable(int32_t sessionID, TZDBTableLockType lockType, const TZDBRetryPolicy& budget,
                 TZDBEditLocks editLocks) override;
  bool UnlockTable(int32_t sessionID, TZDBTableLockType lockType,
                   const TZDBUnlockTableOptions& options) override;
  bool LockRecord(int32_t sessionID, const TZDBRecordID& recordID,
                  const TZDBRetryPolicy& budget) override;
  bool UnlockRecord(int32_t sessionID, const TZDBRecordID& recordID) override;

  // ---- checks ----
  // Every index tree walked page by page (entry order, level links,
  // separators) and the stored record count held against the record page
  // index; raises on damage.
  void CheckIntegrity(int32_t sessionID);
  // The autoincrement values and the record manager's counters into the
  // most-updated file, and read back (without the file: 20176).
  void SaveMostUpdated(int32_t sessionID);
  void LoadMostUpdated(int32_t sessionID) override;
  // The counters of a change the session holds (a transaction or a batch
  // of one user) wait in memory once its pages hold them written; see
  // heldCounters_.
  void WriteHeldCounters(int32_t sessionID) override;
  void ForgetHeldCounters(int32_t sessionID) noexcept override;
  // The record and BLOB managers (nullptr while the table is not attached).
  TZDBDiskRecordManager* DiskRecords() const;
  TZDBDiskBlobManager* DiskBlobs() const { return blobManager_.get(); }

 protected:
  // ---- the definitions and the managers ----
  void CreateRecordManager() override;
  void SetFieldDefs(TZDBFieldDefs& fieldDefs) override;
  void SetIndexDefs(TZDBIndexDefs& indexDefs) override;
  // Kinds other than 0, 2, 3, 4 raise 30040.
  void SetConstraintDefs(TZDBConstraintDefs& constraintDefs) override;

  // The BLOB manager.
  TZDBBlobStore* BlobStore() override;

 private:
  class ReadLock;

  // ---- the table's files ----
  void CreateTableFiles();
  void OpenTableFiles(int32_t metaDataFirstPage, int32_t mostUpdatedFirstPage,
                      int32_t locksFirstPage);
  void DeleteTableFiles();
  void CloseTableFiles();
  void SaveMetaData(int32_t sessionID);
  void LoadMetaData(int32_t sessionID);
  // The index and constraint definitions and the page index roots read
  // again (the field definitions change only at once, under the engine's
  // session, so the manager's stay).
  void ReloadMetaData(int32_t sessionID);
  void CreateBlobManager();

  // ---- repair on open ----
  // The counters (from the start when they cannot be read), then the
  // record page index rebuilt from the pages, and the repair applied; what
  // the rebuild found goes to the database data (NoteSalvage).
  void LoadOrRepairState(int32_t sessionID);
  void CheckRecordCount(int32_t sessionID);
  // 10512 when records are too large for the page index to be rebuilt.
  void RepairRecordPageIndex(int32_t sessionID, TZDBTableSalvage& salvage);

  // The field, index, constraint, record and BLOB managers of the first
  // attach, built from the files.
  void BuildManagers(const TZDBAttachOptions& options);
  // Frees every manager (indexes before the pages they live on) and closes
  // the files.
  void ReleaseManagers() noexcept;
  // After the last cursor left: parks the files and managers when nothing
  // but this object can change them (see Kept between uses above), else
  // releases them.
  void ParkOrReleaseManagers() noexcept;
  bool CanPark() const;
  // The first cursor's attach takes the parked files and managers over;
  // False (and they are released) when it must read the table afresh.
  bool TakeParked(const TZDBAttachOptions& options);
  void ReleaseTableFiles() noexcept;
  bool InMultiUser() const;
  // After a failed change outside a transaction or batch: the session's
  // half-done pages go and the counters come back from the file.
  void UndoFailedChange(const TZDBRecordChange& change) noexcept;
  // Applies the session's changes unless in a transaction or batch.
  void FinishChange(const TZDBRecordChange& change);
  // In multi-user mode, before an update or delete: the counters read
  // again, the session's stale temporary indexes rebuilt.
  void PrepareChange(const TZDBRecordChange& change);
  // The session, inside a transaction, changes the stored definitions: its
  // rollback reads them back.
  void NoteDefinitionsChange(int32_t sessionID, bool inTransaction);
  // The options a table-level operation attaches its cursor with: the
  // cursor's session, exclusively.
  static TZDBAttachOptions ExclusiveFor(const TZDBCursor& cursor);
  // The session and its holding of changes of a table-level change by the
  // cursor.
  static TZDBRecordChange ChangeBy(const TZDBCursor& cursor);
  // The stored definitions are stored whole, from those in memory: while
  // another session's transaction holds changed ones, storing them (with
  // that transaction's uncommitted indexes, and under it the old version)
  // is refused with 30512.
  void CheckDefinitionsFree(int32_t sessionID) const;
  bool HasDefinitionsChange(int32_t sessionID) const;
  void ForgetDefinitionsChange(int32_t sessionID);
  // The metadata content as the session sees it.
  void ReadMetaData(int32_t sessionID, std::vector<uint8_t>& content);
  // again: ReloadMetaData's reading.
  void LoadMetaData(int32_t sessionID, bool again);
  // Stale temporary indexes of the session rebuilt (multi-user).
  void RefreshTemporaryIndexes(int32_t sessionID);
  void RemoveLockHolder(TZDBCursor* cursor);
  // The stored record recordID into spare_; False when there is none.
  bool ReadStored(int32_t sessionID, const TZDBRecordID& recordID);
  // The record recordID names BLOB values the session stored: its page is
  // written after theirs at the commit.
  void NamesNewBlobs(int32_t sessionID, const TZDBRecordID& recordID);
  // Bytes of a stored record; no field raises 20142.
  int32_t StoredRecordSize() const;

  TZDBDiskDatabaseData* disk_;
  int32_t tableID_ = -1;
  std::unique_ptr<TZDBTableLocksFile> locksFile_;
  std::unique_ptr<TZDBInternalDBTransactedAccessFile> metaDataFile_;
  std::unique_ptr<TZDBInternalDBTransactedAccessFile> mostUpdatedFile_;
  std::unique_ptr<TZDBDiskBlobManager> blobManager_;
  // The pages of the table's temporary indexes.
  std::unique_ptr<TZDBTemporaryPageManager> tempPageManager_;
  // The first cursor asked for exclusive access.
  bool openedExclusive_ = false;
  // DropTable or RenameTable opens the table for itself (the all-tables
  // lock is held already).
  bool restructuring_ = false;
  // The cursors that hold their table lock, with its type.
  struct LockHolder {
    TZDBCursor* Cursor;
    TZDBTableLockType Type;
  };
  std::vector<LockHolder> lockHolders_;
  // The first page of the lock file CreateTableFiles made.
  int32_t locksFirstPage_ = -1;
  // A record buffer for the stored image of the record a change replaces
  // or deletes, kept to save an allocation per change.
  std::vector<uint8_t> spare_;
  // The most-updated content as last read or written.
  std::vector<uint8_t> mostUpdated_;
  // Where the counters in memory stand as the session last read or wrote
  // them: in a file of one user, nothing else changes what that session
  // reads of them until a commit or rollback moves the page manager's
  // epoch, or an insert assigns autoincrement values it may not store.
  // A change that failed after moving the record counters in memory shows
  // as counters other than those noted.
  struct CountersSeen {
    bool Valid = false;
    int32_t SessionID = 0;
    uint64_t Epoch = 0;
    uint64_t Assigned = 0;
    int32_t ChangeCounter = 0;
    int64_t RecordCount = 0;
  } countersSeen_;
  void NoteCountersSeen(int32_t sessionID);
  bool CountersStillSeen(int32_t sessionID) const;
  // The counters after a change: stored, or held when the change's session
  // holds its changes and its pages already hold the file written.
  void SaveCountersOf(const TZDBRecordChange& change);
  // The most-updated content of the counters in memory, into mostUpdated_.
  int32_t BuildMostUpdated();
  // The counters of the changes of one session that holds its changes:
  // after the first write of the file in its pages (InPagesOf), the
  // content of each later change waits in mostUpdated_ (Held) until the
  // session's pages are applied, or the file is read or written for
  // anyone, or the table closes; it is forgotten when the session's
  // changes are cancelled. Every page the session applies, and every read
  // of the file, thus finds what a write per change would have left: one
  // write of the transaction's last counters instead of one per row.
  struct HeldCounters {
    int32_t InPagesOf = kNoSessionID;
    bool Held = false;
  } heldCounters_;
  // The sessions whose open transaction holds stored definitions of the
  // table that are not committed (few: a vector serves).
  std::vector<int32_t> definitionsChangedIn_;
  // What the files and managers were built from, while parked. MetaData
  // is the stored definitions as the file held them at the page manager's
  // change epoch KnownAt (Known): while the epoch stays (no page applied,
  // cancelled or seen changed since; single-user, so no other writer),
  // they are still what the file holds, and neither a park nor a take
  // reads them again.
  struct Parked {
    bool Valid = false;
    int32_t MetaDataFirstPage = -1;
    int32_t MostUpdatedFirstPage = -1;
    int32_t LocksFirstPage = -1;
    std::vector<uint8_t> MetaData;
    bool Known = false;
    uint64_t KnownAt = 0;
  } parked_;
  uint64_t PageEpoch() const;
};

}  // namespace zdb
