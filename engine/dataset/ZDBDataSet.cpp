// The dataset's life: holding the database, opening and closing on the
// cursor, the record buffers, bookmarks and moves, and the provider hold.
#include "engine/dataset/ZDBDataSet.h"

#include <atomic>
#include <cstring>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBDefConverters.h"
#include "engine/dataset/ZDBEngineError.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/table/ZDBSession.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

// The encoded record id plus one closing byte, which ReadBookmark sets to 0.
constexpr int32_t kBookmarkSize = 7;
// Buffer 0 is the current key after opening; ResetCursorRange looks at buffers 3 and 4.
constexpr int32_t kKeyBufferCount = 6;

// The text is the same everywhere, so the code is what tells the guards apart.
[[noreturn]] void NilPointer(int32_t code) {
  throw EZDBException(code, "Nil pointer occured");
}

}  // namespace

TZDBDataSet::TZDBDataSet(rtl::TComponent* owner)
    : db::TDataSet(owner), indexDefs_(this), advIndexDefs_(this), restructureIndexDefs_(this) {}

// Closes the dataset, then gives up the database and the spare key buffers. Exceptions are
// reported and not passed on, because one leaving a destructor would end the program.
TZDBDataSet::~TZDBDataSet() {
  try {
    Close();
  } catch (...) {
    ReportError("closing dataset '%s' failed: %s", Name(), CurrentExceptionText());
  }
  // Drops the reasons one at a time, so a failure with one still lets the others be released.
  for (int32_t reason = 0; reason < 16; ++reason) {
    try {
      SetDatabaseUse(reason, false);
    } catch (...) {
      ReportError("releasing the database of dataset '%s' failed: %s", Name(),
                  CurrentExceptionText());
    }
  }
  for (uint8_t*& key : spareKeys_) ZDBMemoryManager->ReleaseMem(key);
  attachedOwned_.reset();
}

// ---------------------------------------------------------------------------
// Properties

void TZDBDataSet::SetDatabaseName(std::string value) {
  // Setting the name it already has is allowed even while the dataset is open; a real change needs
  // it closed and the database not held.
  if (value == databaseName_) return;
  CheckInactive();
  if (database_) db::DatabaseError(texts::DatabaseOpen, this);
  databaseName_ = std::move(value);
  // The in-memory flag follows the name, in any case of letters: "memory" sets it, another name
  // clears it.
  inMemory_ = rtl::SameText(databaseName_, "MEMORY");
  DataEvent(db::dePropertyChange);
}

void TZDBDataSet::SetSessionName(std::string value) {
  CheckInactive();
  sessionName_ = std::move(value);
  DataEvent(db::dePropertyChange);
}

void TZDBDataSet::SetInMemory(bool value) {
  CheckInactive();
  inMemory_ = value;
  // Switching on also changes the name; switching off leaves the name as it is.
  if (value) SetDatabaseName("MEMORY");
}

// ---------------------------------------------------------------------------
// Holding the database

void TZDBDataSet::RebindDatabaseSession() {
  // Moves a database that only the default session knows over to this dataset's session and
  // connects it there. Nothing happens when the named session doesn't exist, is itself the
  // default, or already has the database.
  TZDBSessionList* list = Sessions();
  if (!list) return;
  TZDBSession* session = list->FindSession(sessionName_);
  TZDBSession* fallback = list->DefaultSession();
  if (!session || session == fallback || session->FindDatabase(databaseName_)) return;
  TZDBDatabase* database = fallback ? fallback->FindDatabase(databaseName_) : nullptr;
  if (!database) return;
  database->SetSessionName(session->SessionName());
  database->SetConnected(true);
}

TZDBDatabase& TZDBDataSet::AcquireDatabase() {
  TZDBSessionList* list = Sessions();
  if (!list)
    throw EZDBException::CreateFmt(ecDatasetInvalidSessionName, "Invalid session name '%s'",
                                   sessionName_);
  return list->GetSession(sessionName_).OpenDatabase(databaseName_, Owner());
}

// Lets go of the database under the session lock. The member is cleared first and the work goes on
// through a local pointer, so the dataset no longer shows a database while it is being taken off
// the list.
void TZDBDataSet::ReleaseDatabase() {
  TZDBSessionLockGuard lock;
  TZDBDatabase* database = database_;
  database_ = nullptr;
  database->RemoveDataSet(this);
  if (TZDBSession* session = database->Session()) session->ReleaseDatabaseUse(*database);
}

// Keeps one bit per reason for needing the database: reason 2 is the bit 4. The first reason
// acquires the database and the last one released gives it back; setting a reason twice or
// dropping one that isn't set changes nothing.
void TZDBDataSet::SetDatabaseUse(int32_t reason, bool hold) {
  const uint32_t bit = 1u << reason;
  if (hold) {
    if (databaseUse_ & bit) return;
    if (databaseUse_ == 0) {
      RebindDatabaseSession();
      database_ = &AcquireDatabase();
      database_->AddDataSet(this);
    }
    // Set only after the database was acquired, so a failure there leaves the reason unset.
    databaseUse_ |= bit;
    return;
  }
  if (!(databaseUse_ & bit)) return;
  databaseUse_ &= ~bit;
  if (databaseUse_ == 0 && database_) ReleaseDatabase();
}

void TZDBDataSet::CloseForDatabase() {
  Close();
  // The database goes: no reason may keep pointing at it.
  if (database_) {
    // Clears all reasons at once; a later release of one of them then finds its bit unset and does
    // nothing.
    databaseUse_ = 0;
    ReleaseDatabase();
  }
}

// ---------------------------------------------------------------------------
// The cursor

void TZDBDataSet::TakeCursor(std::unique_ptr<TZDBCursor> cursor) {
  // The dataset owns this cursor, and FreeTableCursor destroys it; one given through AttachCursor
  // is treated differently.
  ownedCursor_ = std::move(cursor);
  cursor_ = ownedCursor_.get();
}

void TZDBDataSet::AttachCursor(TZDBCursor* cursor, std::unique_ptr<TZDBCursor> owned) {
  attachedOwned_ = std::move(owned);
  attachedCursor_ = cursor;
}

// Destroys a cursor of the dataset's own, but only forgets an attached one, which therefore
// survives the close. The attachment is forgotten too, so whoever wants to open on that cursor
// again must attach it anew.
void TZDBDataSet::FreeTableCursor() {
  if (cursor_ && cursor_ != attachedCursor_) {
    cursor_ = nullptr;
    ownedCursor_.reset();
  }
  cursor_ = nullptr;
  attachedCursor_ = nullptr;
}

void TZDBDataSet::OpenTableCursor(bool infoQuery) {
  if (databaseName_.empty()) db::DatabaseError("DatabaseName property is blank", this);
  // The database is held before a cursor is made on it; CloseTableCursor gives up this hold last.
  SetDatabaseUse(duOpen, true);
  if (!cursor_) cursor_ = CreateTableCursor();
  if (!cursor_) throw EZDBException(ecDataSetNoCursor, "Error creating table handle");
  db::TDataSet::OpenTableCursor(infoQuery);
}

// Undoes OpenTableCursor in reverse: the base class first, then the cursor, then the hold on the
// database. Rethrow stands at the end, after the hold has been dropped.
void TZDBDataSet::CloseTableCursor() {
  TZDBFirstFailure failure;
  failure.Run([&] { db::TDataSet::CloseTableCursor(); });
  if (cursor_) failure.Run([&] { FreeTableCursor(); });
  failure.Run([&] { SetDatabaseUse(duOpen, false); });
  failure.Rethrow();
}

void TZDBDataSet::SetActive(bool value) {
  // A pending edit or insert is cancelled while the cursor is still there.
  if (!value && Active() && (State() == db::dsEdit || State() == db::dsInsert)) {
    try {
      CancelRecordChange();
    } catch (...) {
      // Closing discards the change whatever the cursor says of it.
    }
  }
  db::TDataSet::SetActive(value);
}

void TZDBDataSet::LoadFieldDefs() {
  if (!cursor_) return;
  // CloseData set the lists aside together with the address of their cursor. When the same cursor
  // is opened again with its shape unchanged, they are swapped back and the field definitions stay
  // as they are.
  const bool sameShape = cursor_ == shapeCursor_ && CursorKeepsItsShape() &&
                         FieldDefs().Count() == cursor_->VisibleFieldDefs().GetCount();
  // What was set aside is used at most once; the next close stores it again.
  shapeCursor_ = nullptr;
  if (sameShape) {
    advFieldDefs_.Swap(shapeAdvFieldDefs_);
    restructureFieldDefs_.Swap(shapeRestructureFieldDefs_);
    return;
  }
  FieldDefs().Clear();
  cursor_->InitFieldDefs();
  EngineToFieldDefs(cursor_->VisibleFieldDefs(), cursor_->ConstraintDefs(), FieldDefs());
  EngineToAdv(cursor_->VisibleFieldDefs(), cursor_->FieldDefs(), cursor_->ConstraintDefs(),
              advFieldDefs_);
  // The restructure list starts as an equal copy, so edits to it leave the definitions as read
  // untouched.
  restructureFieldDefs_.Assign(advFieldDefs_);
}

// Prepares everything that depends on the open cursor. The order matters: field definitions come
// before the index map and the fields, the record size before the buffers, and the key buffers
// before the range is reset.
void TZDBDataSet::OpenData() {
  SetBookmarkSize(kBookmarkSize);
  FieldDefs().SetUpdated(false);
  FieldDefs().Update();
  // The record data ends where the record id begins, and the other offsets count from here. With a
  // data size of 100 the id starts at 100, the flag is byte 106 and the calculated fields start at
  // 107.
  dataSize_ = cursor_->Layout().RecordIDOffset;
  BuildIndexFieldMap();
  for (db::TField* f : Fields())
    if (f->DataType() == db::ftGuid) f->SetSize(38);
  // Fields are made here only when the dataset has none yet.
  if (FieldCount() == 0) CreateFields();
  BindFields(true);
  // Field numbers start at 1, so slot 0 stays empty: three definitions give four slots. Calculated
  // and other non-data fields get no slot.
  fieldsByNumber_.assign(static_cast<size_t>(FieldDefs().Count()) + 1, nullptr);
  for (db::TField* f : Fields())
    if (f->FieldKind() == db::fkData && f->FieldNo() > 0 &&
        f->FieldNo() < static_cast<int>(fieldsByNumber_.size()))
      fieldsByNumber_[static_cast<size_t>(f->FieldNo())] = f;
  BuildConversions();
  // One counter shared by all datasets, so no two openings get the same number, even when several
  // threads open at once.
  static std::atomic<uint64_t> openings{0};
  opening_ = ++openings;
  bufferAllocSize_ = cursor_->Layout().RecordBufferSize + CalcFieldsSize();
  if (Filtered())
    ApplyFilter();
  else
    RemoveFilter();
  InstallRecordFilter();
  oldRecord_ = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(bufferAllocSize_));
  hasOldRecord_ = false;
  const int32_t keySize = cursor_->Layout().KeyBufferSize;
  // Key buffers from the last close are taken over when their size still fits; otherwise they are
  // freed and new ones allocated.
  if (spareKeySize_ == keySize && spareKeys_.size() == kKeyBufferCount) {
    keyBuffers_.swap(spareKeys_);
  } else {
    for (uint8_t*& key : spareKeys_) ZDBMemoryManager->FreeAndNillMem(key);
    spareKeys_.clear();
    keyBuffers_.assign(kKeyBufferCount, nullptr);
    for (uint8_t*& key : keyBuffers_) key = cursor_->AllocKeyBuffer();
    spareKeySize_ = keySize;
  }
  // Buffers that were taken over still hold old keys, so they are cleared like new ones.
  for (uint8_t* key : keyBuffers_) ClearKeyBuffer(key);
  currentKey_ = keyBuffers_[0];
  ResetCursorRange();
  AfterCursorOpened();
}

void TZDBDataSet::FreeKeyBuffers() {
  // Kept for the next open; freed when it needs another size, or with the
  // dataset.
  for (uint8_t*& key : spareKeys_) ZDBMemoryManager->FreeAndNillMem(key);
  // The spare list receives the buffers just used; what comes back in exchange are entries already
  // freed, which the next line drops.
  spareKeys_.swap(keyBuffers_);
  keyBuffers_.clear();
  currentKey_ = nullptr;
}

void TZDBDataSet::CloseData() {
  ZDBMemoryManager->FreeAndNillMem(oldRecord_);
  hasOldRecord_ = false;
  if (cursor_) cursor_->CancelRange();
  FreeKeyBuffers();
  BindFields(false);
  // Only fields the dataset made itself are destroyed; the program's own stay for the next open.
  if (DefaultFields()) DestroyFields();
  // Sets the field lists aside for LoadFieldDefs. The swap brings back whatever was stored before,
  // which is why both lists are cleared afterwards.
  shapeCursor_ = cursor_;
  shapeAdvFieldDefs_.Swap(advFieldDefs_);
  shapeRestructureFieldDefs_.Swap(restructureFieldDefs_);
  advFieldDefs_.Clear();
  advIndexDefs_.Clear();
  restructureFieldDefs_.Clear();
  restructureIndexDefs_.Clear();
  // The lists went with the cursor: the next look at the definitions reads
  // them all again.
  FieldDefs().SetUpdated(false);
  indexDefs_.SetUpdated(false);
  indexFieldNumbers_.clear();
  conversions_.clear();
  fieldsByNumber_.clear();
}

// ---------------------------------------------------------------------------
// The index field map and the range

void TZDBDataSet::BuildIndexFieldMap() {
  // Lists the field numbers of the current index's columns in index order. Without a current index
  // the map stays empty.
  indexFieldNumbers_.clear();
  if (!cursor_ || cursor_->IndexName().empty()) return;
  const TZDBIndexDef* def = cursor_->IndexDefs().FindByName(cursor_->IndexName());
  if (!def)
    throw EZDBException::CreateFmt(ecDataSetIndexNotFound, "Cannot find index %s",
                                   cursor_->IndexName());
  for (int32_t i = 0; i < def->GetColumnCount(); ++i) {
    const int at = FieldDefs().IndexOf(def->GetColumn(i).FieldName);
    // Positions start at 0 and field numbers at 1: an index on the third and then the first field
    // gives 3, 1. A column missing from the field definitions gives 0, which
    // EffectiveKeyFieldCount takes as the end of the usable key.
    indexFieldNumbers_.push_back(static_cast<uint16_t>(at + 1));
  }
}

void TZDBDataSet::SwitchCursorIndex(std::string_view indexName) {
  // Checked before anything changes, so an unknown name leaves range and index as they were. An
  // empty name passes and selects no index.
  if (!indexName.empty() && !cursor_->IndexDefs().FindByName(indexName))
    throw EZDBException::CreateFmt(ecDataSetIndexNotFound, "Cannot find index %s", indexName);
  ResetCursorRange();
  // Brings the cursor to the dataset's record while the old index is still in force.
  UpdateCursorPos();
  cursor_->SetIndexName(indexName);
  BuildIndexFieldMap();
}

bool TZDBDataSet::HasCurrentIndex() const {
  if (!cursor_) NilPointer(ecGuardHasCurrentIndex);
  return cursor_->HasIndex();
}

bool TZDBDataSet::HasSortFields() const {
  if (!cursor_) NilPointer(ecGuardHasSortFields);
  return cursor_->HasSortFields();
}

bool TZDBDataSet::IsCurrentIndexField(const db::TField* field) const {
  for (uint16_t n : indexFieldNumbers_)
    if (n == field->FieldNo()) return true;
  return false;
}

int32_t TZDBDataSet::KeyBufferSize() const {
  // Six bytes follow the record data, the last four of them the field count. With 100 bytes of
  // data the buffer has 106, and the count lies at 102 to 105.
  return dataSize_ + 6;
}

int32_t TZDBDataSet::KeyFieldCount(const uint8_t* key) const {
  int32_t count;
  // Copied bytewise because the offset need not be aligned for an integer.
  std::memcpy(&count, key + dataSize_ + 2, sizeof count);
  return count;
}

// The number of index columns a key search compares. A count set explicitly wins; otherwise the
// leading columns that have a value are counted, and if there are none, all columns apply.
int32_t TZDBDataSet::EffectiveKeyFieldCount(const uint8_t* key) const {
  const int32_t count = KeyFieldCount(key);
  if (count > 0) return count;
  int32_t given = 0;
  for (uint16_t fieldNo : indexFieldNumbers_) {
    // Stops at the first gap: with three columns and values in the first and third, the result is
    // 1.
    if (fieldNo == 0 || !cursor_->GetFieldData(fieldNo - 1, nullptr, key)) break;
    ++given;
  }
  return given > 0 ? given : static_cast<int32_t>(indexFieldNumbers_.size());
}

void TZDBDataSet::SetKeyFieldCount(uint8_t* key, int32_t count) const {
  std::memcpy(key + dataSize_ + 2, &count, sizeof count);
}

void TZDBDataSet::ClearKeyBuffer(uint8_t* buffer) {
  cursor_->InitKeyBuffer(buffer);
}

// Cancels the range and tells whether one was in force before. The two range keys are cleared only
// if one of them was modified, and only when the key buffers exist.
bool TZDBDataSet::ResetCursorRange() {
  if (!cursor_) NilPointer(ecGuardResetRange);
  const bool inForce = cursor_->HasRange();
  if (keyBuffers_.size() == kKeyBufferCount &&
      (KeyModified(keyBuffers_[3]) || KeyModified(keyBuffers_[4]))) {
    ClearKeyBuffer(keyBuffers_[3]);
    ClearKeyBuffer(keyBuffers_[4]);
  }
  cursor_->CancelRange();
  return inForce;
}

// ---------------------------------------------------------------------------
// Record buffers and bookmarks

char* TZDBDataSet::NewRecordBuffer() {
  if (!cursor_) NilPointer(ecGuardNewBuffer);
  return static_cast<char*>(ZDBMemoryManager->AllocMem(bufferAllocSize_));
}

void TZDBDataSet::DisposeRecordBuffer(char*& buffer) {
  if (!cursor_) NilPointer(ecGuardDisposeBuffer);
  auto* bytes = reinterpret_cast<uint8_t*>(buffer);
  cursor_->FreeRecordBuffer(bytes);
  buffer = nullptr;
}

int TZDBDataSet::RecordBufferSize() const {
  if (!cursor_) NilPointer(ecGuardBufferSize);
  // The size of the record data alone; NewRecordBuffer allocates more, with room for the id, the
  // flag and the calculated fields.
  return dataSize_;
}

void TZDBDataSet::ZeroCalcFields(char* buffer) {
  if (!buffer) NilPointer(ecGuardZeroCalcBuffer);
  if (!cursor_) NilPointer(ecGuardZeroCalcCursor);
  if (CalcFieldsSize() > 0)
    std::memset(buffer + dataSize_ + 7, 0, static_cast<size_t>(CalcFieldsSize()));
}

void TZDBDataSet::ReadBookmark(const char* buffer, void* data) const {
  if (!buffer) NilPointer(ecGuardReadBookmarkBuffer);
  if (!data) NilPointer(ecGuardReadBookmarkData);
  if (!cursor_) NilPointer(ecGuardReadBookmarkCursor);
  std::memcpy(data, buffer + dataSize_, TZDBRecordID::kSize);
  // The last byte is fixed, so two bookmarks of the same record are equal byte for byte.
  static_cast<uint8_t*>(data)[TZDBRecordID::kSize] = 0;
}

void TZDBDataSet::WriteBookmark(char* buffer, const void* data) {
  if (!buffer) NilPointer(ecGuardWriteBookmarkBuffer);
  if (!cursor_) NilPointer(ecGuardWriteBookmarkCursor);
  // Without a bookmark the id already in the buffer stays.
  if (!data) return;
  std::memcpy(buffer + dataSize_, data, TZDBRecordID::kSize);
}

db::TBookmarkFlag TZDBDataSet::ReadBookmarkFlag(const char* buffer) const {
  if (!buffer) NilPointer(ecGuardReadFlagBuffer);
  if (!cursor_) NilPointer(ecGuardReadFlagCursor);
  const auto flag = static_cast<uint8_t>(buffer[dataSize_ + 6]);
  // Values outside 1 to 3 are read as the current record, including the 0 that FetchRecord writes.
  return flag >= 1 && flag <= 3 ? static_cast<db::TBookmarkFlag>(flag) : db::bfCurrent;
}

void TZDBDataSet::WriteBookmarkFlag(char* buffer, db::TBookmarkFlag flag) {
  if (!cursor_) NilPointer(ecGuardWriteFlag);
  const auto value = static_cast<uint8_t>(flag);
  if (value <= 3) buffer[dataSize_ + 6] = static_cast<char>(value);
}

void TZDBDataSet::PlaceCursorOn(const uint8_t* buffer) {
  cursor_->RestorePosition({false, false, TZDBRecordID::Decode(buffer + dataSize_)});
}

void TZDBDataSet::MoveToFirst() {
  if (!cursor_) NilPointer(ecGuardMoveToFirst);
  cursor_->First();
}

void TZDBDataSet::MoveToLast() {
  if (!cursor_) NilPointer(ecGuardMoveToLast);
  cursor_->Last();
}

void TZDBDataSet::MoveToBookmark(const void* bookmark) {
  if (!cursor_) NilPointer(ecGuardBookmarkCursor);
  if (!bookmark) NilPointer(ecGuardBookmarkData);
  cursor_->RestorePosition(
      {false, false, TZDBRecordID::Decode(static_cast<const uint8_t*>(bookmark))});
}

void TZDBDataSet::MoveToBufferRecord(char* buffer) {
  if (!cursor_) NilPointer(ecGuardBufferRecordCursor);
  if (!buffer) NilPointer(ecGuardBufferRecordBuffer);
  PlaceCursorOn(reinterpret_cast<const uint8_t*>(buffer));
}

void TZDBDataSet::ClearRecordBuffer(char* buffer) {
  if (!cursor_) NilPointer(ecGuardClearBuffer);
  cursor_->InitRecordBuffer(reinterpret_cast<uint8_t*>(buffer), true);
}

void TZDBDataSet::InitNewRecord(char* buffer) {
  db::TDataSet::InitNewRecord(buffer);
  // Done after the base class has initialized the buffer: a new record has no place in the table
  // yet, so it carries the id -1, 0xFFFF and not that of another record.
  TZDBRecordID{-1, 0xFFFF}.Encode(reinterpret_cast<uint8_t*>(buffer) + dataSize_);
}

// Reads the current, next or prior record straight into the given buffer, then completes it with
// the record id, the flag and the calculated fields. The cursor keeps this buffer as its record
// buffer afterwards.
db::TGetResult TZDBDataSet::FetchRecord(char* buffer, db::TGetMode mode, bool doCheck) {
  if (!cursor_) NilPointer(ecGuardFetch);
  auto* bytes = reinterpret_cast<uint8_t*>(buffer);
  cursor_->SetRecordBuffer(bytes);
  const TZDBGetRecordMode cursorMode = mode == db::gmNext    ? grmNext
                                       : mode == db::gmPrior ? grmPrior
                                                             : grmCurrent;
  switch (cursor_->GetRecord(cursorMode)) {
    case grrFound:
      cursor_->CurrentRecordID().Encode(bytes + dataSize_);
      bytes[dataSize_ + 6] = 0;
      if (CalcFieldsSize() > 0) {
        // Cleared first, so that no value of a record formerly in this buffer remains where the
        // calculation sets nothing.
        ZeroCalcFields(buffer);
        CalculateFields(buffer);
      }
      return db::grOK;
    case grrBeforeFirst:
      return db::grBOF;
    case grrAfterLast:
      return db::grEOF;
    default:
      // Without doCheck the caller gets grError and no exception.
      if (doCheck) throw EZDBException(ecDataSetCannotRetrieve, "Cannot retrieve record");
      return db::grError;
  }
}

bool TZDBDataSet::ReadCurrentRecord(char* buffer) {
  if (!cursor_ || IsEmpty()) return false;
  const char* active = ActiveBuffer();
  // Only an ordinary record can be read again; one flagged as inserted or as the start or end of
  // the data gives false.
  if (!active || ReadBookmarkFlag(active) != db::bfCurrent) return false;
  // The cursor's buffer is exchanged for this one read and then put back, unlike in FetchRecord.
  uint8_t* saved = cursor_->RecordBuffer();
  cursor_->SetRecordBuffer(reinterpret_cast<uint8_t*>(buffer));
  const bool read = cursor_->GetRecord(grmCurrent) == grrFound;
  cursor_->SetRecordBuffer(saved);
  return read;
}

int TZDBDataSet::CountRecords() {
  if (!Active()) return 0;
  if (!cursor_) NilPointer(ecGuardCountRecords);
  return static_cast<int>(cursor_->GetRecordCount());
}

// Finds the number by moving the cursor to the bookmark and asking for its position. The guard
// moves it back on return and on an exception, so the caller doesn't notice the trip.
int64_t TZDBDataSet::RecordNumberOf(const void* bookmark) {
  const TZDBCursorPosition position = cursor_->SavePosition();
  TZDBOnExit restore([&] { cursor_->RestorePosition(position); });
  cursor_->RestorePosition(
      {false, false, TZDBRecordID::Decode(static_cast<const uint8_t*>(bookmark))});
  return cursor_->GetRecNo();
}

int TZDBDataSet::CurrentRecordNumber() {
  // A record being inserted has no number yet.
  if (State() == db::dsInsert) return -1;
  const char* active = ActiveBuffer();
  if (!active) return -1;
  if (!cursor_) NilPointer(ecGuardRecordNumber);
  return static_cast<int>(RecordNumberOf(active + dataSize_));
}

void TZDBDataSet::MoveToRecordNumber(int value) {
  if (!cursor_) NilPointer(ecGuardMoveToRecordNumber);
  // The scroll events enclose the whole move. The cursor moves behind the dataset's back, so the
  // dataset is told that its position is out of date and then refills its buffers around the new
  // record.
  DoBeforeScroll();
  cursor_->SetRecNo(value);
  CursorPosChanged();
  Resync({db::rmCenter});
  DoAfterScroll();
}

// A bookmark is valid if its record can be read. The trial read goes into the temporary buffer, so
// the active record is not overwritten, and the guard restores the cursor's position and buffer.
bool TZDBDataSet::IsBookmarkValid(const void* bookmark) {
  if (!cursor_ || !bookmark) return false;
  const TZDBCursorPosition position = cursor_->SavePosition();
  uint8_t* saved = cursor_->RecordBuffer();
  TZDBOnExit restore([&] {
    cursor_->RestorePosition(position);
    cursor_->SetRecordBuffer(saved);
  });
  cursor_->SetRecordBuffer(reinterpret_cast<uint8_t*>(TempBuffer()));
  cursor_->RestorePosition(
      {false, false, TZDBRecordID::Decode(static_cast<const uint8_t*>(bookmark))});
  return cursor_->GetRecord(grmCurrent) == grrFound;
}

int TZDBDataSet::CompareBookmarkOrder(const void* a, const void* b) {
  // The base class decides when one of the bookmarks is missing.
  if (!a || !b) return db::TDataSet::CompareBookmarkOrder(a, b);
  if (!cursor_) NilPointer(ecGuardCompareBookmarks);
  // Compares positions and not record ids, so the result follows the order in which the cursor
  // presents the records.
  const int64_t first = RecordNumberOf(a);
  const int64_t second = RecordNumberOf(b);
  return first > second ? 1 : first < second ? -1 : 0;
}

// ---------------------------------------------------------------------------
// Projection and condition (the SQL engine's)

void TZDBDataSet::SetCursorCondition(std::shared_ptr<const TZDBRecordPredicate> condition) {
  if (!cursor_) NilPointer(ecGuardSetCondition);
  cursor_->SetCondition(std::move(condition));
  // The cursor may now stand elsewhere, so the dataset must not rely on its remembered position.
  CursorPosChanged();
}

void TZDBDataSet::SetFieldProjection(const std::vector<std::string>& fieldNames,
                                     const std::vector<std::string>& aliases) {
  // Changes the visible columns of the open cursor, then closes and reopens the dataset on that
  // same cursor so that its fields are built from the new columns.
  if (!cursor_) NilPointer(ecGuardSetProjection);
  TZDBCursor* cursor = cursor_;
  cursor->SetProjection(fieldNames, aliases);
  cursor->SetProjectionFixed(true);
  // The cursor outlives the close: it stays this dataset's, attached.
  std::unique_ptr<TZDBCursor> owned =
      cursor == attachedCursor_ ? std::move(attachedOwned_) : std::move(ownedCursor_);
  // Marked as attached before the close, because FreeTableCursor would destroy a cursor of the
  // dataset's own.
  attachedCursor_ = cursor;
  attachedOwned_ = std::move(owned);
  Close();
  // Closing has cleared the attachment, so it is made again; otherwise the next open would not use
  // this cursor.
  AttachCursor(cursor, std::move(attachedOwned_));
  try {
    Open();
  } catch (...) {
    // If the fields can't be built, the projection is released and the dataset opened once more on
    // the same cursor; the caller still gets the first error.
    cursor->SetProjectionFixed(false);
    Close();
    AttachCursor(cursor, std::move(attachedOwned_));
    Open();
    throw;
  }
}

// ---------------------------------------------------------------------------
// Provider

bool TZDBDataSet::ProviderInTransaction() const {
  return cursor_ && cursor_->Session() && cursor_->Session()->InTransaction();
}

void TZDBDataSet::ProviderStartTransaction() {
  // The hold comes first because it is what sets database_. It lasts until ProviderEndTransaction,
  // so closing the dataset in between doesn't lose the database.
  SetDatabaseUse(duProvider, true);
  try {
    database_->BeginTransaction();
  } catch (...) {
    // A transaction that didn't start needs no end, so its hold is given up here.
    SetDatabaseUse(duProvider, false);
    throw;
  }
}

void TZDBDataSet::ProviderEndTransaction(bool commit) {
  // The hold ends on leaving the method, after the commit or rollback and also when that fails.
  TZDBOnExit release([&] { SetDatabaseUse(duProvider, false); });
  if (!database_) return;
  if (commit)
    database_->CommitTransaction(true);
  else
    database_->RollbackTransaction();
}

void TZDBDataSet::ProviderReset() {
  // A closed dataset stays closed; an open one is closed and opened again.
  if (!Active()) return;
  Close();
  Open();
}

bool TZDBDataSet::ProviderUpdateRecord(TUpdateKind kind) {
  if (!OnUpdateRecord) return false;
  // Starts as a failure, so a handler that sets nothing counts as not having applied the update.
  // Only uaApplied gives true; having no handler gives false as well.
  TUpdateAction action = TUpdateAction::uaFail;
  OnUpdateRecord(this, kind, action);
  return action == TUpdateAction::uaApplied;
}

}  // namespace zdb
