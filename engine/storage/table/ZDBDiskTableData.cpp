/*
 * Serves the cursors of one table in the database file. The first cursor to attach reads the
 * table's definitions and counters and builds its managers; when the last one detaches they are
 * parked for the next open or released. Definitions and counters live in two separate files, each
 * written under a session id, and stay pending until that session's changes are applied or
 * cancelled, which scope guards do on failure. Creating, dropping and renaming run under the
 * engine's session and the all-tables lock. Table and record locks are real in multi-user mode and
 * granted at once otherwise.
 */
#include "engine/storage/table/ZDBDiskTableData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/btree/ZDBBTreeRecordIndex.h"
#include "engine/storage/catalog/ZDBCatalog.h"
#include "engine/storage/catalog/ZDBInternalFile.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBTemporaryPageManager.h"
#include "engine/storage/record/ZDBDiskBlobManager.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/record/ZDBRecordSalvage.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBSession.h"
#include "platform/rtl/Stream.h"

namespace zdb {

namespace {

// Compression of the metadata file: ZLIB at level 1.
constexpr uint8_t kMetaDataCompression = 1;
// SaveMetaData passes the level before the algorithm. Both are 1 here, so swapping them would go
// unnoticed until one of them changed.
constexpr uint8_t kMetaDataCompressionLevel = 1;
// Table locks of an open: 50 tries, 50 to 99 ms apart.
constexpr TZDBRetryPolicy kOpenLockBudget{50, 100};

// Holds the database's all-tables lock for a scope.
class AllTablesLock {
 public:
  // With take false the object does nothing at either end. AttachCursor uses that when DropTable
  // or RenameTable already holds the lock.
  explicit AllTablesLock(TZDBDiskDatabaseData& database, bool take = true)
      : database_(take ? &database : nullptr) {
    // A failure throws out of the constructor, so the destructor does not run and cannot give back
    // a lock that was not taken.
    if (database_) database_->LockAllTables();
  }
  // UnlockAllTables throws when it fails, and an exception leaving a destructor would end the
  // process, so it is reported instead.
  ~AllTablesLock() {
    if (!database_) return;
    try {
      database_->UnlockAllTables();
    } catch (...) {
      // Closing the file gives the byte back in the end.
      ReportError(CurrentExceptionText());
    }
  }
  AllTablesLock(const AllTablesLock&) = delete;
  AllTablesLock& operator=(const AllTablesLock&) = delete;

 private:
  TZDBDiskDatabaseData* database_;
};

// Sets a flag for a scope and puts the old value back.
class FlagScope {
 public:
  // The initialisers run before the body, so old_ holds the value from before the assignment.
  FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag = value; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Tests the length alone, in bytes; a name of exactly kMaxNameLength passes. The verb in what
// completes the message, and code lets each caller keep its own error number.
void CheckTableName(std::string_view name, int32_t code, const char* what) {
  if (name.size() > TZDBTableListRecord::kMaxNameLength) {
    throw EZDBException::CreateFmt(code, "Cannot %s table. Table name is longer than %d characters",
                                   what, TZDBTableListRecord::kMaxNameLength);
  }
}

}  // namespace

// The page manager is taken once, at construction, and disk_ is the same database data under its
// disk type. This object must therefore go before the file closes, which is why CloseDatabaseData
// frees the unused table datas first.
TZDBDiskTableData::TZDBDiskTableData(TZDBDiskDatabaseData* databaseData, std::string tableName)
    : TZDBTableData(databaseData, std::move(tableName)), disk_(databaseData) {
  SetPageManager(databaseData->PageManager());
}

// A parked table has no cursors but still has its managers, so they are released here, in the
// order ReleaseManagers keeps.
TZDBDiskTableData::~TZDBDiskTableData() {
  ReleaseManagers();
}

// The cast holds because both places that set a record manager, CreateRecordManager and
// BuildManagers, make a disk one. Without a manager the result is null.
TZDBDiskRecordManager* TZDBDiskTableData::DiskRecords() const {
  return static_cast<TZDBDiskRecordManager*>(RecordManager());
}

bool TZDBDiskTableData::InMultiUser() const {
  return Database().IsMultiUser();
}

// Captures who makes a change and how. InBatch and InTransaction later decide whether FinishChange
// applies it, whether SaveCountersOf may hold the counters back and whether UndoFailedChange
// cancels anything.
TZDBRecordChange TZDBDiskTableData::ChangeBy(const TZDBCursor& cursor) {
  TZDBRecordChange change;
  change.SessionID = cursor.SessionID();
  change.InTransaction = InTransaction(&cursor);
  change.InBatch = cursor.InBatchUpdate();
  return change;
}

// Used by the operations that attach the cursor themselves to get the table alone: DropTable,
// EmptyTable and RenameTable. The other settings follow the cursor, since a parked table is reused
// only when the temporary file setting matches.
TZDBAttachOptions TZDBDiskTableData::ExclusiveFor(const TZDBCursor& cursor) {
  TZDBAttachOptions options;
  options.SessionID = cursor.SessionID();
  options.InTransaction = InTransaction(&cursor);
  options.Exclusive = true;
  options.RepairOnOpen = cursor.Options().RepairOnOpen;
  options.DisableTempFiles = cursor.Options().DisableTempFiles;
  return options;
}

// Needs the field definitions in place. A table without fields throws here rather than answering a
// size of 0 that would end up in the record layout.
int32_t TZDBDiskTableData::StoredRecordSize() const {
  if (!FieldManager() || FieldManager()->FieldDefs().GetCount() == 0) {
    throw EZDBException(ecDiskTableNoFields, "Error creating table - no fields were specified");
  }
  return FieldManager()->FieldDefs().GetStoredRecordSize();
}

// ---------------------------------------------------------------------------
// Files

void TZDBDiskTableData::CreateTableFiles() {
  TZDBDiskPageManager* manager = disk_->DiskPageManager();
  // The new lock file stays closed: its pages reach the file with the
  // engine's session.
  locksFile_ = std::make_unique<TZDBTableLocksFile>(manager);
  // The first page is kept in a member because the table list and the parked state need it later.
  // The other two files are asked for theirs with GetStartPageNo.
  locksFirstPage_ = locksFile_->CreateFile(disk_->MaxConnections());
  metaDataFile_ =
      std::make_unique<TZDBInternalDBTransactedAccessFile>(PageManager(), ptTableMetaData);
  // Creating under the engine's session puts these pages among the changes that CreateTable
  // applies or cancels as a whole.
  metaDataFile_->CreateFile(kEngineSessionID);
  mostUpdatedFile_ =
      std::make_unique<TZDBInternalDBTransactedAccessFile>(PageManager(), ptTableMostUpdated);
  mostUpdatedFile_->CreateFile(kEngineSessionID);
}

void TZDBDiskTableData::OpenTableFiles(int32_t metaDataFirstPage, int32_t mostUpdatedFirstPage,
                                       int32_t locksFirstPage) {
  locksFile_ = std::make_unique<TZDBTableLocksFile>(disk_->DiskPageManager());
  locksFile_->Open(locksFirstPage);
  metaDataFile_ =
      std::make_unique<TZDBInternalDBTransactedAccessFile>(PageManager(), ptTableMetaData);
  metaDataFile_->Open(metaDataFirstPage);
  mostUpdatedFile_ =
      std::make_unique<TZDBInternalDBTransactedAccessFile>(PageManager(), ptTableMostUpdated);
  mostUpdatedFile_->Open(mostUpdatedFirstPage);
}

// Needs the file objects, so it has to run before CloseTableFiles. A file that was not opened is
// skipped.
void TZDBDiskTableData::DeleteTableFiles() {
  if (locksFile_) locksFile_->DeleteFile();
  if (metaDataFile_) metaDataFile_->DeleteFile(kEngineSessionID);
  if (mostUpdatedFile_) mostUpdatedFile_->DeleteFile(kEngineSessionID);
}

void TZDBDiskTableData::CloseTableFiles() {
  locksFile_.reset();
  metaDataFile_.reset();
  mostUpdatedFile_.reset();
}

// Five parts follow each other in one stream: fields, indexes, constraints, records, BLOBs.
// LoadMetaData reads them in this same order, so a change here must be made there too. The whole
// content is written each time, whichever part changed.
void TZDBDiskTableData::SaveMetaData(int32_t sessionID) {
  if (!metaDataFile_) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  rtl::TMemoryStream stream;
  FieldManager()->SaveFieldDefs(stream);
  IndexManager()->SaveIndexDefs(stream);
  ConstraintManager()->SaveConstraintDefs(stream);
  DiskRecords()->SaveToStream(stream);
  blobManager_->SaveToStream(stream);
  metaDataFile_->WriteFile(sessionID, stream.Memory(), kMetaDataCompressionLevel,
                           kMetaDataCompression, static_cast<int32_t>(stream.Size()));
}

// Gives the stored bytes as the session sees them, its own pending changes included. BuildManagers
// and TakeParked compare such contents to find out whether the definitions differ.
void TZDBDiskTableData::ReadMetaData(int32_t sessionID, std::vector<uint8_t>& content) {
  if (!metaDataFile_) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  metaDataFile_->ReadContent(sessionID, TZDBCacheCheck::Validate, content);
}

void TZDBDiskTableData::LoadMetaData(int32_t sessionID) {
  LoadMetaData(sessionID, false);
}

void TZDBDiskTableData::ReloadMetaData(int32_t sessionID) {
  LoadMetaData(sessionID, true);
}

void TZDBDiskTableData::LoadMetaData(int32_t sessionID, bool again) {
  std::vector<uint8_t> content;
  ReadMetaData(sessionID, content);
  rtl::TMemoryStream stream;
  stream.WriteBuffer(content.data(), static_cast<int32_t>(content.size()));
  // Writing left the position at the end; the managers read from the start.
  stream.SetPosition(0);
  // A reload keeps the field manager's definitions. The stored ones are still read, into a local
  // that is dropped, because that moves the stream on to where the index definitions begin.
  if (again) {
    TZDBFieldDefs stored;
    stored.LoadFromStream(stream);
    IndexManager()->ReloadIndexDefs(stream);
  } else {
    FieldManager()->LoadFieldDefs(stream);
    IndexManager()->LoadIndexDefs(stream);
  }
  ConstraintManager()->LoadConstraintDefs(stream);
  DiskRecords()->LoadFromStream(stream);
  blobManager_->LoadFromStream(stream);
}

// Fills mostUpdated_ with the field counters followed by the record manager's and answers the
// bytes used. This builds the buffer only; writing it is up to the caller.
int32_t TZDBDiskTableData::BuildMostUpdated() {
  std::vector<uint8_t>& content = mostUpdated_;
  // The 8 bytes are room for the record manager's counters. With 24 bytes of field counters the
  // buffer has 32, and the record part starts at offset 24. LoadMostUpdated uses the same sum as
  // its upper limit.
  content.resize(static_cast<size_t>(FieldManager()->CountersSize() + 8));
  int32_t offset = 0;
  FieldManager()->SaveCounters(content.data(), offset);
  DiskRecords()->SaveCounters(content.data(), offset);
  return offset;
}

// Writes the counters to the session's pages now. Suppose session 0 has counters held and the
// engine's session saves: session 0's are written first, because BuildMostUpdated is about to
// overwrite the buffer they wait in. With nothing held, InPagesOf is kNoSessionID and that call
// returns at once.
void TZDBDiskTableData::SaveMostUpdated(int32_t sessionID) {
  if (!mostUpdatedFile_) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  // Another session's held counters go into its pages before
  // mostUpdated_ takes these; the session's own are replaced.
  if (heldCounters_.InPagesOf != sessionID) WriteHeldCounters(heldCounters_.InPagesOf);
  const int32_t size = BuildMostUpdated();
  // The write below carries the newest counters, so none are waiting any more.
  heldCounters_.Held = false;
  mostUpdatedFile_->WriteFile(sessionID, mostUpdated_.data(), 0, 0, size);
  // Only a session that holds its changes keeps them in its pages until it
  // applies them; another's are applied at the end of the change (and the
  // page manager's call then forgets it).
  heldCounters_.InPagesOf = InMultiUser() ? kNoSessionID : sessionID;
  // Taken after the write, so that the noted epoch and counters are those the write left behind.
  NoteCountersSeen(sessionID);
}

// Saves a file write per record where changes stay pending. In a single-user batch of 1000
// inserts, the first writes the file and makes the session the owner of its pages; the other 999
// merely rebuild the buffer; WriteHeldCounters then writes once at the end. That is 2 writes
// instead of 1000, if nothing else forces one in between.
void TZDBDiskTableData::SaveCountersOf(const TZDBRecordChange& change) {
  const bool holds = (change.InTransaction || change.InBatch) && !InMultiUser();
  // The session must already have the file in its pages. Otherwise the full save below runs, which
  // also settles another session's held counters.
  if (holds && heldCounters_.InPagesOf == change.SessionID && mostUpdatedFile_) {
    BuildMostUpdated();
    heldCounters_.Held = true;
    NoteCountersSeen(change.SessionID);
    return;
  }
  SaveMostUpdated(change.SessionID);
}

// Puts held counters into the session's pages. It must run before those pages are applied, before
// mostUpdated_ is reused for something else, and before the table's managers go.
void TZDBDiskTableData::WriteHeldCounters(int32_t sessionID) {
  TZDBTableLock lock(*this);
  if (heldCounters_.InPagesOf != sessionID || sessionID == kNoSessionID) return;
  // When nothing is held the pages are current already, and the call just ends the session's
  // ownership.
  if (heldCounters_.Held) {
    mostUpdatedFile_->WriteFile(sessionID, mostUpdated_.data(), 0, 0,
                                static_cast<int32_t>(mostUpdated_.size()));
    heldCounters_.Held = false;
  }
  // Its pages are about to be applied (or another session writes the
  // file): the next change writes the file again.
  heldCounters_.InPagesOf = kNoSessionID;
}

// Discards the held values without writing them, for a session whose pending pages are being
// dropped. Another session's held counters stay untouched.
void TZDBDiskTableData::ForgetHeldCounters(int32_t sessionID) noexcept {
  if (heldCounters_.InPagesOf != sessionID) return;
  heldCounters_ = {};
}

// Remembers the state in which a fresh read would give nothing new. In multi-user mode the note is
// stored as not valid, so each load there goes to the file.
void TZDBDiskTableData::NoteCountersSeen(int32_t sessionID) {
  countersSeen_ = {.Valid = !InMultiUser(),
                   .SessionID = sessionID,
                   .Epoch = disk_->DiskPageManager()->ChangeEpoch(),
                   .Assigned = CountersAssigned(),
                   .ChangeCounter = RecordManager()->ChangeCounter(),
                   .RecordCount = RecordManager()->RecordCount()};
}

// The epoch shows changes applied to the file; the other three comparisons show counters that
// moved in memory. If 41 was noted as the change counter and a failed insert has left 42, the
// values differ, and LoadMostUpdated reads the stored counter back.
bool TZDBDiskTableData::CountersStillSeen(int32_t sessionID) const {
  const CountersSeen& seen = countersSeen_;
  return seen.Valid && !InMultiUser() && seen.SessionID == sessionID &&
         seen.Epoch == disk_->DiskPageManager()->ChangeEpoch() &&
         seen.Assigned == CountersAssigned() &&
         seen.ChangeCounter == RecordManager()->ChangeCounter() &&
         seen.RecordCount == RecordManager()->RecordCount();
}

// Brings the in-memory counters to what the session sees in the file. The read goes into
// mostUpdated_, the same buffer that held counters wait in, so reading before they are written
// would lose them.
void TZDBDiskTableData::LoadMostUpdated(int32_t sessionID) {
  if (!mostUpdatedFile_) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  // What the session read or wrote last is what it would read again.
  if (CountersStillSeen(sessionID)) return;
  // What the file is read from must hold the counters held back.
  WriteHeldCounters(heldCounters_.InPagesOf);
  TZDBDiskPageManager& manager = *disk_->DiskPageManager();
  const bool multiUser = InMultiUser();
  // While the session keeps the table locked with the counter read, the
  // file's pages cannot have changed.
  const bool known = multiUser && manager.PagesCacheManager().HasValue(sessionID, tableID_);
  std::vector<uint8_t>& content = mostUpdated_;
  mostUpdatedFile_->ReadContent(sessionID, known ? TZDBCacheCheck::None : TZDBCacheCheck::Validate,
                                content);
  const int32_t expected = FieldManager()->CountersSize() + 8;
  // Content longer than the table's fields can account for is refused: with 24 bytes of field
  // counters, 33 bytes throw. Shorter content goes on, and its real size is passed to the loaders
  // as their bound.
  if (static_cast<int64_t>(content.size()) > expected) {
    throw EZDBException(ecTableHeaderInvalid, "Invalid table header data");
  }
  const auto size = static_cast<int32_t>(content.size());
  int32_t offset = 0;
  // Kept from before the load, which overwrites the counter it is compared with.
  const int32_t counterBefore = RecordManager()->ChangeCounter();
  // The order is that of BuildMostUpdated: field counters, then the record manager's, both moving
  // one offset.
  FieldManager()->LoadCounters(content.data(), size, offset);
  DiskRecords()->LoadCounters(content.data(), size, offset);
  // The counter moved other than by a change of this table data: another
  // process's changes, or changes undone (a rollback, a failed or cancelled
  // change), which take it back to values it had.
  if (RecordManager()->ChangeCounter() != counterBefore) ForgetCursorSelections();
  // This stored value is what HasValue finds at the next load, which can then skip checking the
  // cached pages.
  if (multiUser)
    manager.PagesCacheManager().SetValue(sessionID, tableID_, RecordManager()->ChangeCounter());
  NoteCountersSeen(sessionID);
}

TZDBBlobStore* TZDBDiskTableData::BlobStore() {
  return blobManager_.get();
}

// The BLOB manager is given the record and field managers, so both must exist before it and
// outlive it.
void TZDBDiskTableData::CreateBlobManager() {
  blobManager_ =
      std::make_unique<TZDBDiskBlobManager>(PageManager(), RecordManager(), FieldManager());
}

// ---------------------------------------------------------------------------
// Definitions

void TZDBDiskTableData::CreateRecordManager() {
  // Needs tableID_ and the field definitions to be set. On an ordinary open BuildManagers makes
  // the record manager itself, because there the definitions are loaded after it and the layout
  // has to wait for them.
  SetRecordManager(
      std::make_unique<TZDBDiskRecordManager>(disk_->DiskPageManager(), tableID_, FieldManager()));
  DiskRecords()->SetRecordLayout(GetRecordSize(), StoredRecordSize(),
                                 FieldManager()->FieldDefs().GetCount());
}

void TZDBDiskTableData::SetFieldDefs(TZDBFieldDefs& fieldDefs) {
  SetFieldManager(nullptr);
  TZDBTableData::SetFieldDefs(fieldDefs);
}

void TZDBDiskTableData::SetIndexDefs(TZDBIndexDefs& indexDefs) {
  // The indexes go before the pages they live on.
  SetIndexManager(nullptr);
  // Replaced only once the old index manager is gone, since that one was using the old temporary
  // pages. The new page manager shares the database's section, so its work falls under the same
  // lock.
  tempPageManager_ = std::make_unique<TZDBTemporaryPageManager>(DisableTempFiles());
  tempPageManager_->SetSection(&Database().Section());
  SetIndexManager(std::make_unique<TZDBBaseIndexManager>(this, tempPageManager_.get()));
  TZDBTableData::SetIndexDefs(indexDefs);
}

void TZDBDiskTableData::SetConstraintDefs(TZDBConstraintDefs& constraintDefs) {
  // Checked first, so that a refusal leaves the present constraint manager in place.
  CheckConstraintKinds(constraintDefs, ecEngineConstraintUnsupported);
  SetConstraintManager(nullptr);
  TZDBTableData::SetConstraintDefs(constraintDefs);
}

// ---------------------------------------------------------------------------
// Session changes

void TZDBDiskTableData::ApplySessionChanges(int32_t sessionID, bool inTransaction) {
  TZDBTableData::ApplySessionChanges(sessionID, inTransaction);
  // The temporary page manager keeps pending changes of its own, separate from the database's
  // pages. They have to be applied with the rest, or the two would disagree.
  if (tempPageManager_) tempPageManager_->ApplyChanges(sessionID);
}

void TZDBDiskTableData::CancelSessionChanges(int32_t sessionID, bool inTransaction) {
  TZDBTableData::CancelSessionChanges(sessionID, inTransaction);
  // The counterpart of the step in ApplySessionChanges: temporary pages are cancelled together
  // with the session's other changes.
  if (tempPageManager_) tempPageManager_->CancelChanges(sessionID);
}

void TZDBDiskTableData::FinishChange(const TZDBRecordChange& change) {
  // Inside a batch nothing is applied per record; the changes stay pending. Inside a transaction
  // the call is made all the same, and the flag tells it so.
  if (!change.InBatch) ApplySessionChanges(change.SessionID, change.InTransaction);
}

void TZDBDiskTableData::UndoFailedChange(const TZDBRecordChange& change) noexcept {
  // Cancelling covers everything the session has pending, so in a batch or a transaction it would
  // take earlier, successful changes with it. Those are left to whoever ends the batch or
  // transaction.
  if (change.InBatch || change.InTransaction) return;
  try {
    // Cancel first, then reload: the counters in memory have moved with the failed change, and the
    // read must find the pages without it. The managers are tested because the failure may have
    // come when they were not there.
    CancelSessionChanges(change.SessionID, false);
    if (mostUpdatedFile_ && RecordManager()) LoadMostUpdated(change.SessionID);
  } catch (...) {
    ReportError("table '%s': undoing a failed change failed: %s", TableName(),
                CurrentExceptionText());
  }
}

// Lists the session once, however many definitions it changes. Outside a transaction the change is
// applied at once, so there is nothing to guard against.
void TZDBDiskTableData::NoteDefinitionsChange(int32_t sessionID, bool inTransaction) {
  if (!inTransaction) return;
  if (!HasDefinitionsChange(sessionID)) definitionsChangedIn_.push_back(sessionID);
}

// SaveMetaData stores all definitions of the table, so a save by another session would also store
// those a transaction has not committed. While session 3 is listed, session 5 and the engine's
// session are refused and session 3 goes on.
void TZDBDiskTableData::CheckDefinitionsFree(int32_t sessionID) const {
  for (const int32_t other : definitionsChangedIn_) {
    if (other == sessionID) continue;
    throw EZDBException::CreateFmt(
        ecDiskTableDefinitionsInUse,
        "Cannot change the definitions of table '%s'. A transaction in progress changes them",
        TableName());
  }
}

bool TZDBDiskTableData::HasDefinitionsChange(int32_t sessionID) const {
  return std::find(definitionsChangedIn_.begin(), definitionsChangedIn_.end(), sessionID) !=
         definitionsChangedIn_.end();
}

void TZDBDiskTableData::ForgetDefinitionsChange(int32_t sessionID) {
  std::erase(definitionsChangedIn_, sessionID);
}

// ---------------------------------------------------------------------------
// Managers of an attached table

void TZDBDiskTableData::BuildManagers(const TZDBAttachOptions& options) {
  const int32_t sessionID = options.SessionID;
  // The field manager comes first because the record and BLOB managers are given it, and the
  // temporary pages come before the index manager that uses them. All must exist before
  // LoadMetaData, which feeds one stream to each in turn.
  SetFieldManager(std::make_unique<TZDBBaseFieldManager>(this));
  tempPageManager_ = std::make_unique<TZDBTemporaryPageManager>(DisableTempFiles());
  tempPageManager_->SetSection(&Database().Section());
  SetIndexManager(std::make_unique<TZDBBaseIndexManager>(this, tempPageManager_.get()));
  SetConstraintManager(std::make_unique<TZDBBaseConstraintManager>(this));
  SetRecordManager(
      std::make_unique<TZDBDiskRecordManager>(disk_->DiskPageManager(), tableID_, FieldManager()));
  CreateBlobManager();
  LoadMetaData(sessionID);
  if (options.InTransaction) {
    // Opened again inside a transaction that changed the stored
    // definitions: its rollback has to read them back.
    std::vector<uint8_t> own;
    std::vector<uint8_t> committed;
    ReadMetaData(sessionID, own);
    ReadMetaData(kEngineSessionID, committed);
    // The session's read includes its pending changes and the engine's does not. A difference
    // means this transaction changed the definitions, which the object forgot when its managers
    // were released.
    if (own != committed) definitionsChangedIn_.push_back(sessionID);
  }
  // Possible only now: the sizes and the field count come from the definitions just loaded.
  DiskRecords()->SetRecordLayout(GetRecordSize(), StoredRecordSize(),
                                 FieldManager()->FieldDefs().GetCount());
  if (RepairOnOpen()) {
    LoadOrRepairState(sessionID);
  } else {
    LoadMostUpdated(sessionID);
  }
}

// Takes the table back to its unopened state and can be called when parts are missing. Held
// counters are discarded here, so DetachCursor writes them beforehand.
void TZDBDiskTableData::ReleaseManagers() noexcept {
  // The parked state describes the managers about to go, so TakeParked must not find it valid
  // afterwards.
  parked_.Valid = false;
  parked_.Known = false;
  parked_.MetaData.clear();
  countersSeen_.Valid = false;
  heldCounters_ = {};
  // Indexes before the pages they live on; the BLOB cache before the
  // records it was read from.
  SetIndexManager(nullptr);
  tempPageManager_.reset();
  blobManager_.reset();
  SetRecordManager(nullptr);
  SetConstraintManager(nullptr);
  // After the record and BLOB managers, which were given this one.
  SetFieldManager(nullptr);
  CloseTableFiles();
  lockHolders_.clear();
  definitionsChangedIn_.clear();
}

bool TZDBDiskTableData::CanPark() const {
  // Parking needs a table that is complete and settled. In multi-user mode another process could
  // change it meanwhile; during a drop or rename it is about to change; and an open transaction
  // may still roll back what the managers hold.
  if (InMultiUser() || restructuring_ || IsDropped() || !definitionsChangedIn_.empty() ||
      !metaDataFile_ || !mostUpdatedFile_ || !locksFile_ || !RecordManager() ||
      Database().AnyInTransaction()) {
    return false;
  }
  if (blobManager_ && blobManager_->Cache.Count() > 0) return false;
  const TZDBIndexDefs& indexes = IndexDefs();
  for (int32_t i = 0; i < indexes.GetCount(); ++i) {
    // A parked table would carry a temporary index over to the next cursor, so the managers are
    // released instead.
    if (indexes.GetDef(i)->Temporary) return false;
  }
  return true;
}

uint64_t TZDBDiskTableData::PageEpoch() const {
  return disk_->DiskPageManager()->ChangeEpoch();
}

void TZDBDiskTableData::ParkOrReleaseManagers() noexcept {
  try {
    if (CanPark()) {
      // The definitions are read again only when the epoch has moved, so repeated opening and
      // closing of an unchanged table costs no read here.
      if (!parked_.Known || parked_.KnownAt != PageEpoch()) {
        ReadMetaData(kEngineSessionID, parked_.MetaData);
        parked_.Known = true;
        parked_.KnownAt = PageEpoch();
      }
      parked_.MetaDataFirstPage = metaDataFile_->GetStartPageNo();
      parked_.MostUpdatedFirstPage = mostUpdatedFile_->GetStartPageNo();
      parked_.LocksFirstPage = locksFirstPage_;
      // Set last: if the read above throws, the table is not marked as parked and the managers are
      // released below.
      parked_.Valid = true;
      return;
    }
  } catch (...) {
    // Not kept: the next open reads the table afresh.
  }
  ReleaseManagers();
}

// Answers whether the parked managers may serve this open; otherwise they are released and the
// caller builds new ones. The parked state is used up either way, and a later detach parks afresh.
bool TZDBDiskTableData::TakeParked(const TZDBAttachOptions& options) {
  if (!parked_.Valid) return false;
  parked_.Valid = false;
  // An open for repair has to rebuild, and one inside a transaction needs the comparison
  // BuildManagers makes of the definitions, so neither can use parked managers.
  bool same = !options.RepairOnOpen && !options.InTransaction && !InMultiUser() &&
              options.DisableTempFiles == DisableTempFiles();
  // Nothing applied to the file since the definitions were known: the
  // table list and the definitions are as they were.
  const bool unchanged = same && parked_.Known && parked_.KnownAt == PageEpoch();
  if (same && !unchanged) {
    const TZDBTableListRecord stored = disk_->FindTable(TableName());
    // The name alone does not prove it is the same table: one dropped and created again has a new
    // TableID.
    same = stored.TableID == tableID_ && stored.MetaDataFirstPage == parked_.MetaDataFirstPage &&
           stored.MostUpdatedFirstPage == parked_.MostUpdatedFirstPage &&
           stored.LocksFirstPage == parked_.LocksFirstPage;
  }
  if (same && !unchanged) {
    std::vector<uint8_t> content;
    ReadMetaData(options.SessionID, content);
    same = content == parked_.MetaData;
    // An equal content is now known at this epoch. If the table was parked at epoch 7 and a commit
    // to another table made it 8, this check is made once and the next open at 8 skips it.
    parked_.KnownAt = PageEpoch();
  }
  if (!same) {
    ReleaseManagers();
    return false;
  }
  // The counters are not part of the comparison, as they change with the records.
  // CountersStillSeen avoids the read when nothing moved.
  LoadMostUpdated(options.SessionID);
  return true;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TZDBDiskTableData::AttachCursor(TZDBCursor* cursor, const TZDBAttachOptions& options) {
  if (!cursor) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  TZDBTableLock lock(*this);
  AllTablesLock tables(*disk_, !restructuring_);
  // When the present open was exclusive itself, further exclusive cursors pass. EmptyTable relies
  // on that to attach a cursor to a table already open exclusively.
  if (HasCursors() && options.Exclusive && !openedExclusive_) {
    throw EZDBException::CreateFmt(
        ecDiskTableExclusiveCursors,
        "Cannot access table '%s' in exclusive mode. Table is open by another cursors",
        TableName());
  }
  const bool first = !HasCursors();
  const int32_t sessionID = options.SessionID;
  if (first) {
    TZDBOnFailure release([&] { ReleaseManagers(); });
    if (!TakeParked(options)) {
      // Before BuildManagers, which reads both options back from the table data.
      SetOpenOptions(options.RepairOnOpen, options.DisableTempFiles);
      const TZDBTableListRecord stored = disk_->FindTable(TableName());
      tableID_ = stored.TableID;
      locksFirstPage_ = stored.LocksFirstPage;
      OpenTableFiles(stored.MetaDataFirstPage, stored.MostUpdatedFirstPage, stored.LocksFirstPage);
      BuildManagers(options);
    }
    openedExclusive_ = options.Exclusive;
  }
  TZDBTableData::AttachCursor(cursor, options);
  // A refused cursor is not attached.
  TZDBOnFailure detach([&] {
    // The base method is called on purpose: no lock was granted, so there is none to release, and
    // a failed open should not park the table.
    TZDBTableData::DetachCursor(cursor);
    if (first) ReleaseManagers();
  });
  const TZDBTableLockType type = options.Exclusive ? ltExclusive : ltShared;
  if (!LockTable(sessionID, type, kOpenLockBudget, TZDBEditLocks::Ignore)) {
    if (type == ltExclusive) {
      throw EZDBException::CreateFmt(
          ecDiskTableExclusiveUser,
          "Cannot access table '%s' in exclusive mode. Table is open by another user", TableName());
    }
    throw EZDBException::CreateFmt(ecDiskTableLocked, "Cannot open table '%s'. Table is locked",
                                   TableName());
  }
  detach.Dismiss();
  // Listed only once the lock is granted, so that RemoveLockHolder finds nothing to release for a
  // refused cursor.
  lockHolders_.push_back({cursor, type});
}

void TZDBDiskTableData::RemoveLockHolder(TZDBCursor* cursor) {
  auto it = std::find_if(lockHolders_.begin(), lockHolders_.end(),
                         [cursor](const LockHolder& h) { return h.Cursor == cursor; });
  if (it == lockHolders_.end()) return;
  const TZDBTableLockType type = it->Type;
  // Erased before unlocking, so a failing unlock is not tried again at the next call. DropTable
  // depends on this too: it gives the lock back early, and the later DetachCursor finds no entry.
  lockHolders_.erase(it);
  if (locksFile_) UnlockTable(SessionOf(cursor), type, {});
}

void TZDBDiskTableData::DetachCursor(TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  // A cursor that is not attached is ignored, which lets failure guards call this after the cursor
  // has already gone.
  if (std::find(Cursors().begin(), Cursors().end(), cursor) == Cursors().end()) return;
  try {
    RemoveLockHolder(cursor);
  } catch (...) {
    // Closing the file releases the lock in the end.
    ReportError("table '%s': %s", TableName(), CurrentExceptionText());
  }
  TZDBTableData::DetachCursor(cursor);
  if (!HasCursors()) {
    try {
      // The session's pages outlive the table's managers.
      WriteHeldCounters(heldCounters_.InPagesOf);
    } catch (...) {
      ReportError("table '%s': storing its counters at its close failed: %s", TableName(),
                  CurrentExceptionText());
    }
    if (blobManager_ && blobManager_->Cache.Count() > 0) {
      ReportError("table '%s': BLOB values still cached at its close", TableName());
    }
    ParkOrReleaseManagers();
  }
}

// ---------------------------------------------------------------------------
// Creating, dropping, emptying, renaming

void TZDBDiskTableData::CreateTable(TZDBCursor* cursor, TZDBFieldDefs& fieldDefs,
                                    TZDBIndexDefs& indexDefs, TZDBConstraintDefs& constraintDefs) {
  TZDBTableLock lock(*this);
  // The refusals come before anything is released or created, so a refused call changes nothing.
  if (fieldDefs.GetCount() == 0) {
    throw EZDBException(ecDiskTableCreateNoFields,
                        "Error creating table - no fields were specified");
  }
  if (HasCursors()) {
    throw EZDBException::CreateFmt(ecTableDeleteInUse,
                                   "Cannot delete table '%s'. Table is open by another dataset",
                                   TableName());
  }
  ReleaseManagers();  // what was parked under the name
  if (cursor) {
    SetTableName(cursor->TableName());
    SetOpenOptions(RepairOnOpen(), cursor->Options().DisableTempFiles);
  }
  CheckTableName(TableName(), ecDiskTableCreateNameTooLong, "create");
  tableID_ = Database().GetNextObjectID();
  AllTablesLock tables(*disk_);
  // Declared after the all-tables lock and so run before it is released: the pending pages and the
  // table list are put right while no one else can change the list.
  TZDBOnFailure cancel([&] {
    PageManager()->CancelChanges(kEngineSessionID);
    disk_->ReloadTableList();
  });
  {
    // Runs on success as well: creating does not leave the table open, and the first cursor reads
    // it from the file. The pending pages belong to the page manager and survive this.
    TZDBOnExit release([&] { ReleaseManagers(); });
    CreateTableFiles();
    SetFieldDefs(fieldDefs);
    SetIndexDefs(indexDefs);
    SetConstraintDefs(constraintDefs);
    CreateRecordManager();
    CreateBlobManager();
    SaveMostUpdated(kEngineSessionID);
    DiskRecords()->CreateStorage();
    if (FieldManager()->HasBlobFields()) blobManager_->CreateStorage();
    IndexManager()->CreateAllIndexes(kEngineSessionID, TZDBIndexBuild::Empty);
    // After the storage and the indexes are created, so that the saved definitions describe them
    // as they now stand.
    SaveMetaData(kEngineSessionID);
    disk_->AddTable({.TableName = TableName(),
                     .TableID = tableID_,
                     .MetaDataFirstPage = metaDataFile_->GetStartPageNo(),
                     .MostUpdatedFirstPage = mostUpdatedFile_->GetStartPageNo(),
                     .LocksFirstPage = locksFirstPage_});
  }
  // The table's files, storage, indexes and list entry are applied together. Any failure before
  // this point cancels them all, so no half-made table is listed.
  PageManager()->ApplyChanges(kEngineSessionID);
}

void TZDBDiskTableData::DropTable(TZDBCursor* cursor, bool force) {
  if (!cursor) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  TZDBTableLock lock(*this);
  TZDBTableData::DropTable(cursor, force);
  AllTablesLock tables(*disk_);
  // Has two effects below: AttachCursor does not take the all-tables lock a second time, and
  // CanPark answers false, so the detach releases the managers.
  FlagScope restructuring(restructuring_, true);
  // Refused (20208, 20242): nothing is dropped.
  AttachCursor(cursor, ExclusiveFor(*cursor));
  TZDBOnFailure keep([&] {
    // The table stays as it was.
    PageManager()->CancelChanges(kEngineSessionID);
    // Harmless when the cursor was detached before the failure, because DetachCursor ignores a
    // cursor that is not attached.
    DetachCursor(cursor);
    disk_->ReloadTableList();
  });
  // Everything goes under the engine's session and is applied at once.
  while (IndexManager()->IndexDefs().GetCount() > 0) {
    // Takes entry 0 each time, because the list shrinks with every drop; counting an index upwards
    // would skip entries.
    IndexManager()->DropIndex(kEngineSessionID, IndexManager()->IndexDefs().GetDef(0)->ObjectID);
  }
  if (tempPageManager_) tempPageManager_->ApplyChanges(kEngineSessionID);
  blobManager_->DropStorage(kEngineSessionID);
  DiskRecords()->DropStorage(kEngineSessionID);
  // The lock goes while its file is still open. RemoveLockHolder does not unlock once locksFile_
  // is gone, so leaving it to DetachCursor would keep the lock in the lock manager.
  RemoveLockHolder(cursor);
  DeleteTableFiles();
  CloseTableFiles();
  DetachCursor(cursor);
  disk_->DeleteTable(TableName());
  PageManager()->ApplyChanges(kEngineSessionID);
  // Last, after the apply: a drop that fails must leave a usable table. Once marked,
  // ReleaseTableData may destroy the object when no cursor is attached.
  MarkDropped();
}

void TZDBDiskTableData::EmptyTable(TZDBCursor* cursor) {
  if (!cursor) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  TZDBTableLock lock(*this);
  AttachCursor(cursor, ExclusiveFor(*cursor));
  const TZDBRecordChange by = ChangeBy(*cursor);
  const int32_t sessionID = by.SessionID;
  // Guards run in reverse order, so a failure is undone first, while the managers still exist, and
  // the cursor is detached afterwards.
  TZDBOnExit detach([&] { DetachCursor(cursor); });
  TZDBOnFailure undo([&] { UndoFailedChange(by); });
  TZDBTableData::EmptyTable(cursor);
  blobManager_->FreeAllBlobs(sessionID);
  RecordManager()->EmptyTable(sessionID);
  SaveMostUpdated(sessionID);
  // Outside a transaction this makes the emptying final. Inside one it stays subject to the
  // rollback, which is also why the undo guard does nothing there.
  ApplySessionChanges(sessionID, by.InTransaction);
}

void TZDBDiskTableData::RenameTable(std::string_view newName, TZDBCursor* cursor) {
  if (!cursor) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  CheckTableName(newName, ecDiskTableRenameNameTooLong, "rename");
  TZDBTableLock lock(*this);
  AllTablesLock tables(*disk_);
  {
    FlagScope restructuring(restructuring_, true);
    // The exclusive open proves that nobody has the table open.
    AttachCursor(cursor, ExclusiveFor(*cursor));
    // Detaching while the flag is set releases the managers rather than parking them, so nothing
    // stays parked under the old name.
    DetachCursor(cursor);
  }
  {
    TZDBOnFailure cancel([&] {
      PageManager()->CancelChanges(kEngineSessionID);
      disk_->ReloadTableList();
    });
    disk_->RenameTable(TableName(), newName);
    PageManager()->ApplyChanges(kEngineSessionID);
  }
  // Changed only after the list is stored, so that a failure leaves the object with the name the
  // list still has.
  SetTableName(newName);
}

// ---------------------------------------------------------------------------
// Fields and indexes

void TZDBDiskTableData::RenameField(std::string_view oldName, std::string_view newName) {
  TZDBTableLock lock(*this);
  // Stored at once, under the engine's session.
  CheckDefinitionsFree(kEngineSessionID);
  TZDBTableData::RenameField(oldName, newName);
  TZDBOnFailure cancel([&] { PageManager()->CancelChanges(kEngineSessionID); });
  SaveMetaData(kEngineSessionID);
  // Applied at once, whatever transaction is open, so a later rollback does not bring the old name
  // back.
  PageManager()->ApplyChanges(kEngineSessionID);
}

void TZDBDiskTableData::CreateIndex(TZDBIndexDef& indexDef, TZDBCursor* cursor) {
  if (!cursor) throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  TZDBTableLock lock(*this);
  const TZDBRecordChange by = ChangeBy(*cursor);
  CheckDefinitionsFree(by.SessionID);
  // Noted before the work starts: if creation fails halfway inside a transaction, the undo guard
  // does nothing and the rollback must know that the definitions were touched.
  NoteDefinitionsChange(by.SessionID, by.InTransaction);
  TZDBOnFailure undo([&] { UndoFailedChange(by); });
  TZDBTableData::CreateIndex(indexDef, cursor);
  SaveMetaData(by.SessionID);
  ApplySessionChanges(by.SessionID, by.InTransaction);
}

void TZDBDiskTableData::DropIndex(int32_t indexID, TZDBCursor* cursor) {
  TZDBTableLock lock(*this);
  const int32_t at = IndexManager()->IndexDefs().IndexOfObjectID(indexID);
  // An unknown id counts as not temporary and so takes the stricter path with the definitions
  // check.
  const bool temporary = at >= 0 && IndexManager()->IndexDefs().GetDef(at)->Temporary != 0;
  // Without a cursor there is no session to act for, so nothing is saved or applied here.
  if (!cursor) {
    TZDBTableData::DropIndex(indexID, cursor);
    return;
  }
  const TZDBRecordChange by = ChangeBy(*cursor);
  // Dropping a temporary index does not rewrite the stored definitions, so another session's
  // pending change to them is no obstacle.
  if (!temporary) {
    CheckDefinitionsFree(by.SessionID);
    NoteDefinitionsChange(by.SessionID, by.InTransaction);
  }
  TZDBOnFailure undo([&] { UndoFailedChange(by); });
  TZDBTableData::DropIndex(indexID, cursor);
  if (!temporary) SaveMetaData(by.SessionID);
  ApplySessionChanges(by.SessionID, by.InTransaction);
}

// ---------------------------------------------------------------------------
// Locks

bool TZDBDiskTableData::LockTable(int32_t sessionID, TZDBTableLockType lockType,
                                  const TZDBRetryPolicy& budget, TZDBEditLocks editLocks) {
  // Single-user mode needs no lock file work, and callers can treat the answer as a granted lock.
  if (!InMultiUser()) return true;
  if (!locksFile_ || !disk_->LockManager())
    throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  TZDBLockTableOptions options;
  options.InSection = false;
  options.EditLocks = editLocks;
  if (!disk_->LockManager()->LockTable(sessionID, lockType, *locksFile_, budget, options)) {
    return false;
  }
  TZDBDiskTablePagesCacheManager& cache = disk_->DiskPageManager()->PagesCacheManager();
  // The page cache is told of read and write locks, and only once they are granted.
  // LoadMostUpdated trusts cached pages on the strength of this, so a lock taken past this method
  // would leave the cache unaware. Shared and exclusive locks do not concern it.
  if (lockType == ltRead) cache.OnReadLocked(sessionID, tableID_);
  if (lockType == ltWrite) cache.OnWriteLocked(sessionID, tableID_);
  return true;
}

bool TZDBDiskTableData::UnlockTable(int32_t sessionID, TZDBTableLockType lockType,
                                    const TZDBUnlockTableOptions& options) {
  if (!InMultiUser()) return true;
  if (!locksFile_ || !disk_->LockManager())
    throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  if (!disk_->LockManager()->UnlockTable(sessionID, lockType, *locksFile_, options)) return false;
  TZDBDiskTablePagesCacheManager& cache = disk_->DiskPageManager()->PagesCacheManager();
  // Mirrors LockTable: the cache hears of it after the lock has really gone, and a failed unlock
  // leaves its state as it was.
  if (lockType == ltRead) cache.OnReadUnlocked(sessionID, tableID_);
  if (lockType == ltWrite) cache.OnWriteUnlocked(sessionID, tableID_);
  return true;
}

bool TZDBDiskTableData::LockRecord(int32_t sessionID, const TZDBRecordID& recordID,
                                   const TZDBRetryPolicy& budget) {
  if (!InMultiUser()) return true;
  if (!locksFile_ || !disk_->LockManager())
    throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  return disk_->LockManager()->LockRecord(sessionID, *locksFile_, recordID, budget);
}

// The record id is not used: the lock manager releases by session and lock file alone.
bool TZDBDiskTableData::UnlockRecord(int32_t sessionID, const TZDBRecordID&) {
  if (!InMultiUser()) return true;
  if (!locksFile_ || !disk_->LockManager())
    throw EZDBException(ecDiskTableMissingObject, "Pointer is nil");
  return disk_->LockManager()->UnlockRecord(sessionID, *locksFile_);
}

// ---------------------------------------------------------------------------
// Repair on open

void TZDBDiskTableData::CheckRecordCount(int32_t sessionID) {
  DiskRecords()->CheckRecordCount(sessionID);
}

// Walks each index tree from its root and then checks the record count. Nothing is answered, so
// problems surface as exceptions from the calls made here.
void TZDBDiskTableData::CheckIntegrity(int32_t sessionID) {
  TZDBTableLock lock(*this);
  TZDBBaseIndexManager& indexes = *IndexManager();
  for (int32_t i = 0; i < indexes.IndexDefs().GetCount(); ++i) {
    // Casting to a reference throws std::bad_cast when an index is not a B-tree, so a wrong kind
    // cannot pass as checked.
    auto& index = dynamic_cast<TZDBBTreeRecordIndex&>(
        *indexes.GetIndex(indexes.IndexDefs().GetDef(i)->ObjectID));
    TZDBBTreePage root(indexes.GetIndexPageManager(index.IndexDef), &index.KeyRef);
    root.OpenPage(sessionID, index.IndexDef.RootPageNo);
    TZDBKeyPath path;
    root.CheckIntegrity(sessionID, path);
  }
  CheckRecordCount(sessionID);
}

void TZDBDiskTableData::RepairRecordPageIndex(int32_t sessionID, TZDBTableSalvage& salvage) {
  // A record has to be smaller than a page's data area for the rebuild. With 4000 bytes of page
  // data, a stored size of 3999 passes and 4000 is refused, before any page is touched.
  if (StoredRecordSize() >= PageManager()->PageDataSize()) {
    throw EZDBException(
        ecDiskTableRepairLargeTable,
        "Cannot repair page index for large table. Table name: \"" + TableName() + "\"");
  }
  DiskRecords()->RebuildPageIndex(sessionID, salvage);
}

// Runs in place of the plain counter load when the table is opened for repair. Unreadable counters
// do not stop it: the autoincrement counters are reset and StoredCount stays unset.
void TZDBDiskTableData::LoadOrRepairState(int32_t sessionID) {
  TZDBTableSalvage salvage;
  // The counters as stored, when they can be read; else from the start.
  try {
    LoadMostUpdated(sessionID);
    salvage.StoredCount = RecordManager()->RecordCount();
  } catch (const std::exception&) {
    FieldManager()->ResetAutoincCounters();
  }
  // The record page index is rebuilt even when its counts agree with the
  // stored record count: an interrupted commit may have stored the index
  // and the count but not every record page they name.
  TZDBOnFailure cancel([&] { CancelSessionChanges(sessionID, false); });
  RepairRecordPageIndex(sessionID, salvage);
  // Both files are saved after the rebuild, since it can change the record manager's state and the
  // record count they store.
  SaveMetaData(sessionID);
  SaveMostUpdated(sessionID);
  ApplySessionChanges(sessionID, false);
  // Noted once the repair is applied, so that a cancelled one leaves no findings behind.
  disk_->NoteSalvage(TableName(), std::move(salvage));
}

}  // namespace zdb
