// TZDBCursor: one open view of one table, the vocabulary through which the
// dataset components and the SQL engine read and change a table.
//
// A cursor has its own copies of the table's field, index and constraint
// definitions, a current record buffer supplied by its caller, an ordering
// (an index or a list of sort fields), a range, a filter, an extra SQL
// condition and a position (CurrentRecordID, Bof, Eof). Record and key
// buffers are laid out as ZDBRecordBuffer.h draws them.
//
// The local cursor is the one implementation of the virtual operations;
// the non-virtual ones here serve the dataset layer directly. The state is
// private, grouped by role (what the cursor works on, the layout of its
// buffers, order and range, filters, position): the dataset and SQL layers
// read it through the accessors and change it through the operations; the
// table data keeps the position and selection in step as it reads. Record
// operations (EditRecord, PostRecord, DeleteRecord) do not raise for a
// refused or failed write: they leave a TZDBResultCode in ResultCode, and
// the dataset layer raises it. Everything else raises EZDBException.
//
// Threads: every operation that touches the table runs between Lock and
// Unlock, which enter the database data's section.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBScanCondition.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/record/ZDBRecordID.h"
#include "engine/storage/record/ZDBRecordRequest.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "engine/storage/table/ZDBRecordChange.h"
#include "engine/storage/table/ZDBRecordPredicate.h"

namespace rtl {
class Variant;
}

namespace zdb {

class TZDBBaseSession;
class TZDBLocalBLOBStream;
class TZDBRecordBitmap;
class TZDBTableData;
class TZDBTableSearch;
class TZDBVariant;
enum TZDBTableLockType : uint8_t;
enum class TZDBEditLocks : uint8_t;
struct TZDBRetryPolicy;
struct TZDBUnlockTableOptions;

// Results of the record operations.
enum TZDBResultCode : int32_t {
  rcOK = 0,
  rcInsertRefused = -1,     // the table refused the new record
  rcUpdateRefused = -2,     // the table refused the update
  rcDeleteRefused = -3,     // the table refused the deletion
  rcChangedForEdit = -4,    // the stored record differs from the one edited
  rcChangedForDelete = -5,  // the stored record differs from the one shown
  rcVanishedForEdit = -6,   // the record being edited or posted no longer exists
  rcVanishedForDelete = -7,
  rcPrepareFailed = -8,  // raised while preparing a post; see ErrorMessage
  rcEditTemporary = -9,  // editing a record of a "TEMP" table
  rcDeleteTemporary = -10,
  rcCancelTemporary = -11,  // reserved
  rcRecordLocked = -12,     // the record is locked by another session
  rcTableLocked = -13,      // the table lock could not be had
};

// Modes of OpenBLOB.
enum TZDBBLOBOpenMode : uint8_t {
  bmWrite = 0,
  bmRead = 1,
  bmReadWrite = 2,
};

// Where a cursor stands; SavePosition and RestorePosition exchange it.
struct TZDBCursorPosition {
  bool Bof = true;
  bool Eof = false;
  TZDBRecordID RecordID;
};

// The dataset layer's record filter: called with its data pointer and a
// copy of the candidate record (with its record id); True keeps it.
struct TZDBRecordFilterEvent {
  bool (*Code)(void* data, const uint8_t* recordBuffer) = nullptr;
  void* Data = nullptr;
  explicit operator bool() const { return Code != nullptr; }
  bool operator()(const uint8_t* recordBuffer) const { return Code(Data, recordBuffer); }
};

// What a cursor is opened with; its caller sets them before OpenTable.
struct TZDBCursorOptions {
  bool ReadOnly = false;
  // The disk engine takes the exclusive table lock.
  bool Exclusive = false;
  // The table lives in the "MEMORY" database.
  bool InMemory = false;
  // A table of the "TEMP" database: no default values, and creating or
  // dropping an index leaves the constraints alone.
  bool Temporary = false;
  // "MEMORY" and "TEMP": OpenTable creates a missing table, CloseTable
  // drops it again.
  bool AutoCreate = false;
  // A temporary table made for this cursor keeps all its pages in memory.
  bool DisableTempFiles = false;
  // The table is opened for repair.
  bool RepairOnOpen = false;
};

// The geometry of the cursor's record and key buffers (ZDBRecordBuffer.h):
// the data, the record id at RecordIDOffset, the bookmark flag after it.
struct TZDBCursorLayout {
  int32_t RecordBufferSize = 0;
  int32_t RecordDataSize = 0;
  int32_t KeyBufferSize = 0;
  // Bytes of the null bitmap and the fields.
  int32_t DataSize = 0;
  int32_t FirstFieldOffset = 0;
  int32_t CalcFieldsOffset = 0;
  int32_t RecordIDOffset = 0;

  // The layout of records of these fields (offsets computed).
  static TZDBCursorLayout Of(const TZDBFieldDefs& fieldDefs);
};

// A range on the cursor's index: key buffers of the caller (not owned),
// nullptr = unbounded on that side.
struct TZDBCursorRange {
  uint8_t* LowKey = nullptr;
  uint8_t* HighKey = nullptr;
  int32_t LowFieldCount = 0;
  int32_t HighFieldCount = 0;
  bool LowExclusive = false;
  bool HighExclusive = false;
};

// What the last search of a cursor's table chose, for a search of the same
// shape (the same conditions with other key values: a prepared statement
// run again): which key conditions bounded the scan. Any key condition
// bounds a correct scan (every other condition is still tested), so a
// choice taken over is only as fast as it was for the values it was made
// for; a table that grew or shrank past a power of two is planned again.
struct TZDBSearchPlanMemo {
  struct Item {
    int32_t IndexID = -1;
    TZDBScanKind Kind = skNone;
    int32_t KeyFieldCount = 0;
    bool Derived = false;
    const void* Predicate = nullptr;
    bool operator==(const Item&) const = default;
  };
  std::vector<Item> Shape;
  bool Forward = true;
  bool FromStart = true;
  int32_t OrderIndexID = -1;
  int32_t SizeClass = -1;
  int32_t First = -1;
  int32_t Second = -1;
  bool Valid = false;
};

// The state a BLOB is opened in: a browsed record's BLOB handles are read
// again first (in multi-user mode), an inserted record's value starts
// empty in the temporary engine.
enum class TZDBRecordState : uint8_t {
  Other,
  Browsing,
  Inserting,
  Editing,
};

class TZDBCursor {
 public:
  TZDBCursor();
  TZDBCursor(const TZDBCursor&) = delete;
  TZDBCursor& operator=(const TZDBCursor&) = delete;
  // Frees what the cursor owns. The implementation's destructor must run
  // CloseTable first: a base destructor cannot reach an override.
  virtual ~TZDBCursor();

  // ---- table level ----

  // Creates TableName in the session's database (an existing table of that
  // name is deleted first).
  virtual void CreateTable(TZDBFieldDefs& fieldDefs, TZDBIndexDefs& indexDefs,
                           TZDBConstraintDefs& constraintDefs) = 0;
  // Deletes TableName and the session's sequence values of its fields.
  virtual void DeleteTable() = 0;
  virtual void EmptyTable() = 0;
  // TableName becomes newName.
  virtual void RenameTable(std::string_view newName) = 0;
  // Copies the open table's field and constraint definitions and computes
  // the buffer sizes.
  virtual void InitFieldDefs() = 0;
  // Opens TableName, before the first record; the definitions (any may be
  // nullptr) serve only AutoCreate. A second call does nothing.
  virtual void OpenTable(TZDBFieldDefs* fieldDefs, TZDBIndexDefs* indexDefs,
                         TZDBConstraintDefs* constraintDefs) = 0;
  // Detaches from the table and frees what OpenTable and InitFieldDefs
  // made; allowed on a closed cursor.
  virtual void CloseTable() = 0;
  // Enter and leave the database data's section (TZDBCursorLock holds it
  // for a scope).
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // A multi-user table lock of the session (ZDBTableLocks.h), tried as the
  // budget says; True when held.
  virtual bool LockTable(TZDBTableLockType lockType, const TZDBRetryPolicy& budget,
                         TZDBEditLocks editLocks) = 0;
  virtual bool UnlockTable(TZDBTableLockType lockType, const TZDBUnlockTableOptions& options) = 0;

  // ---- definitions and indexes ----

  // Renames a field of FieldDefs: unknown oldName raises 30345, a newName
  // in use 30346; the name is cut to 255 characters.
  virtual void RenameField(std::string_view oldName, std::string_view newName);
  // The cursor's index definitions (not a copy).
  virtual TZDBIndexDefs* GetIndexDefs();
  // Creates an index over the existing records; indexDef receives its root.
  virtual void AddIndex(TZDBIndexDef& indexDef) = 0;
  virtual void DeleteIndex(std::string_view indexName) = 0;
  virtual void DeleteAllIndexes() = 0;
  // The name of an index over the fields with those options (see
  // TZDBIndexDefs::FindIndexOnFields); when none exists a temporary one is
  // built and created is True.
  virtual void FindOrCreateIndexOnFields(const std::vector<std::string>& fieldNames,
                                         const std::vector<std::string>& ascDescList,
                                         const std::vector<std::string>& caseOptions, bool& created,
                                         std::string& indexName) = 0;
  virtual bool IndexExistsOnFields(const std::vector<std::string>& fieldNames,
                                   const std::vector<std::string>& ascDescList,
                                   const std::vector<std::string>& caseOptions) = 0;

  // ---- records ----

  // Copies one field of the current record into destCursor's current record
  // (destFieldNo is a visible number there).
  virtual void CopyFieldValue(int32_t fieldNo, bool byPhysicalNo, int32_t destFieldNo,
                              TZDBCursor& destCursor) = 0;
  // Every field NULL, the data zero, then the defaults when asked.
  virtual void InitRecordBuffer(uint8_t* buffer, bool applyDefaults) = 0;
  // Frees a buffer of AllocRecordBuffer or AllocKeyBuffer; buffer := nullptr.
  virtual void FreeRecordBuffer(uint8_t*& buffer);
  // Records the cursor sees.
  virtual int64_t GetRecordCount() = 0;
  // Reads into RecordBuffer and moves; answers a TZDBGetRecordResult.
  virtual uint8_t GetRecord(TZDBGetRecordMode mode) = 0;
  // Moves to the recNo-th record (1-based) in the cursor's order.
  virtual void SetRecNo(int64_t recNo) = 0;
  // 1-based; -1 at Bof, Eof or when unknown.
  virtual int64_t GetRecNo() = 0;
  // Bof := True, Eof := False.
  virtual void First() = 0;
  // Bof := False, Eof := True.
  virtual void Last() = 0;
  virtual void InsertRecord() = 0;
  // Starts an edit; sets ResultCode.
  virtual void EditRecord() = 0;
  virtual void CancelRecord(bool wasInserting) = 0;
  // Writes RecordBuffer as a new record or as the new image of
  // CurrentRecordID; sets ResultCode.
  virtual void PostRecord(bool isInsert) = 0;
  // Deletes CurrentRecordID; sets ResultCode.
  virtual void DeleteRecord() = 0;

  // ---- order, filter and search ----

  // Orders by a list of fields; the record set then holds one record per
  // distinct value of them.
  virtual void SetIndexFieldNames(const std::vector<std::string>& fieldNames,
                                  const std::vector<std::string>& ascDescList,
                                  const std::vector<std::string>& caseOptions) = 0;
  virtual void SetFilter(std::string_view text, bool caseInsensitive, bool partialCompare) = 0;
  virtual void ClearFilter() = 0;
  // Moves to the first record whose fields (";"-separated) equal the values.
  virtual bool Locate(std::string_view fieldNames, const rtl::Variant& keyValues,
                      bool caseInsensitive, bool partialKey) = 0;
  // Moves to the first record of the current index whose key stands in
  // relation mode to the search key (SetSearchKey).
  virtual bool FindKey(TZDBScanKind mode) = 0;
  // Moves to the first record where the field compares to value by the
  // expression operator code op (1 "=" to 6 "<=").
  virtual bool LocateByValue(std::string_view fieldName, uint8_t op, const TZDBVariant& value) = 0;

  // ---- BLOBs ----

  // A stream on a BLOB field (visible number) of RecordBuffer, kept in
  // BLOBStreams, or nullptr when the table lock could not be had.
  virtual TZDBLocalBLOBStream* OpenBLOB(int32_t fieldNo, TZDBBLOBOpenMode mode,
                                        TZDBRecordState state) = 0;
  // Closes the field's streams, writing changed values back.
  virtual void CloseBLOB(int32_t fieldNo) = 0;
  // Frees the open streams (all, or those that write).
  virtual void FreeBLOBs(bool onlyWritable) = 0;
  // The open table's data (not owned); nullptr on a closed cursor.
  virtual TZDBTableData* GetTableData() const { return nullptr; }

  // ---- sessions and batches ----

  virtual int64_t GetLastAutoincValue(int32_t fieldNo) = 0;
  // Outside a transaction: hold the session's page changes until
  // EndBatchUpdate applies them or CancelBatchUpdate drops them.
  virtual void BeginBatchUpdate() = 0;
  virtual void EndBatchUpdate() = 0;
  virtual void CancelBatchUpdate() = 0;
  // True when RecordBuffer satisfies every constraint; never raises a
  // violation.
  virtual bool ConstraintsSatisfied(bool isInsert) = 0;

  // ---- non-virtual operations of the dataset layer ----

  // IndexName := indexName; IndexID := the object id of the index of that
  // name (without regard to case) in IndexDefs, -1 when there is none.
  void SetIndexName(std::string_view indexName);
  // IndexDefs and ConstraintDefs := copies of the table's lists, which have
  // changed; the cursor's index is looked up again by its name. An index
  // that is gone leaves the cursor in storage order (no sort fields).
  void TakeDefinitions(const TZDBIndexDefs& indexDefs, const TZDBConstraintDefs& constraintDefs);
  // Field fieldNo (visible) of buffer in the dataset layer's form: False
  // when NULL; data is filled unless nullptr. 10005 for a bad number.
  inline bool GetFieldData(int32_t fieldNo, void* data, const uint8_t* buffer) const;
  // Where field fieldNo (visible) sits in a record buffer, for a reader of
  // it in many records (ReadFieldAt reads it as GetFieldData does). 10005
  // for a bad number.
  TZDBFieldPlace VisibleFieldPlace(int32_t fieldNo) const;
  // Writes field fieldNo (visible) of buffer; nullptr data or an empty text
  // makes it NULL. 10006 for a bad number.
  void SetFieldData(int32_t fieldNo, const void* data, uint8_t* buffer) const;
  // Zero-fills every text field's bytes after its text (all of them when
  // NULL), so that equal texts give equal bytes.
  void PadStringFields(uint8_t* buffer) const;
  // A field of RecordBuffer: NULL, or a copy of its value in its storage
  // type. A bad number raises 20191 (physical) or 10317 (visible).
  void GetFieldValue(TZDBVariant& value, int32_t fieldNo, bool byPhysicalNo) const;
  // Writes value into a field of buffer (nullptr: RecordBuffer), converting
  // value itself to the field's storage type; a text longer than the field
  // is cut. A bad number raises 20192 (physical) or 20193 (visible).
  void SetFieldValue(TZDBVariant& value, int32_t fieldNo, uint8_t* buffer, bool byPhysicalNo) const;
  // A zero-filled block of RecordBufferSize bytes of the memory manager.
  uint8_t* AllocRecordBuffer() const;
  // A block of KeyBufferSize bytes, not initialised.
  uint8_t* AllocKeyBuffer() const;
  // Zero-fills KeyBufferSize bytes, then InitRecordBuffer without defaults.
  void InitKeyBuffer(uint8_t* buffer);
  TZDBCursorPosition SavePosition() const { return {bof_, eof_, currentRecordID_}; }
  void RestorePosition(const TZDBCursorPosition& position);
  // Marks the record bitmap stale: the next count or positioning rebuilds
  // it.
  void ResetRecordBitmap();
  // VisibleFieldDefs := copies of the named fields, each with its physical
  // number; a non-empty alias is the visible name, made unique by "_1",
  // "_2", ... Lists of different lengths raise 10321, no names 10322, an
  // unknown field 10323. The caller then sets the projection flag
  // (SetProjectionFixed).
  void SetProjection(const std::vector<std::string>& fieldNames,
                     const std::vector<std::string>& aliases);
  // The caller fixed VisibleFieldDefs with SetProjection: InitFieldDefs
  // keeps it and CloseTable does not free it.
  void SetProjectionFixed(bool fixed) { projectionSet_ = fixed; }
  bool IsProjectionFixed() const { return projectionSet_; }
  bool HasIndex() const { return indexID_ != -1; }
  bool HasSortFields() const { return sortFieldCount_ > 0; }
  bool HasFilter() const {
    return filter_ != nullptr || static_cast<bool>(onRecordFilter_) || condition_ != nullptr;
  }
  bool HasRange() const { return range_.LowKey != nullptr || range_.HighKey != nullptr; }
  // Counts and record numbers go through the record bitmap.
  bool IsFiltered() const { return HasFilter() || HasRange() || HasSortFields(); }
  void CancelRange();
  // Stores the range (the key buffers stay the caller's).
  void SetRange(uint8_t* lowKey, uint8_t* highKey, int32_t lowKeyFieldCount,
                int32_t highKeyFieldCount, bool lowExclusive, bool highExclusive);
  // The SQL layer's condition (nullptr: none), compiled for this cursor's
  // table; several cursors may share one.
  void SetCondition(std::shared_ptr<const TZDBRecordPredicate> condition);
  // The ordering counts as sort fields over the index's first count columns
  // (0: a named index, or none); the record bitmap goes stale. An ordering
  // copied from another cursor takes its index name and this count.
  void SetSortFieldCount(int32_t count);
  // The dataset layer's record filter (none: an empty event).
  void SetRecordFilter(TZDBRecordFilterEvent filter);
  // The key FindKey searches for (not owned) and the number of its leading
  // index columns that count (0: every column of the index).
  void SetSearchKey(uint8_t* key, int32_t fieldCount);

  // ---- what the cursor works on ----

  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string_view name) { tableName_ = std::string(name); }
  // The session the cursor works for (not owned).
  TZDBBaseSession* Session() const { return session_; }
  void SetSession(TZDBBaseSession* session) { session_ = session; }
  // The session's id; the engine's own (-2) without a session.
  int32_t SessionID() const;
  const TZDBCursorOptions& Options() const { return options_; }
  // Set before OpenTable.
  void SetOptions(const TZDBCursorOptions& options) { options_ = options; }
  bool IsOpen() const { return isOpen_; }
  // A cursor its owner keeps open between uses only so as not to open it
  // again (a prepared statement's table): when an operation needs the table
  // to itself (dropping, renaming, an exclusive open), release is called
  // once, and the owner closes the cursor in it. An empty function: in use.
  void SetIdleRelease(std::function<void()> release) { idleRelease_ = std::move(release); }
  bool IsIdle() const { return static_cast<bool>(idleRelease_); }
  // The owner is asked to close the cursor (its release is used up).
  void ReleaseIdle();
  // Kept by the table searches (ZDBTableSearch.h); forgotten when the
  // cursor closes or takes other index definitions.
  TZDBSearchPlanMemo& PlanMemo() { return planMemo_; }

  // ---- buffers and layout ----

  // The caller's buffers, pointed at before each operation (not owned): the
  // current record, and the record as editing found it (PostRecord,
  // ConstraintsSatisfied).
  uint8_t* RecordBuffer() const { return recordBuffer_; }
  void SetRecordBuffer(uint8_t* buffer) { recordBuffer_ = buffer; }
  const uint8_t* OldRecordBuffer() const { return oldRecordBuffer_; }
  void SetOldRecordBuffer(const uint8_t* buffer) { oldRecordBuffer_ = buffer; }
  // Set by InitFieldDefs.
  const TZDBCursorLayout& Layout() const { return layout_; }
  // The table's fields in physical order, offsets computed (none while the
  // cursor has no definitions).
  const TZDBFieldDefs& FieldDefs() const;
  // The fields the caller sees; PhysicalNo names each one's field.
  const TZDBFieldDefs& VisibleFieldDefs() const;
  // The cursor's copy of the table's index and constraint definitions.
  const TZDBIndexDefs& IndexDefs() const;
  const TZDBConstraintDefs& ConstraintDefs() const;

  // ---- order, range and position ----

  // "" = none.
  const std::string& IndexName() const { return indexName_; }
  // -1 = none (storage order).
  int32_t IndexID() const { return indexID_; }
  // Fields of the ordering set by SetIndexFieldNames; 0 = a named index or
  // none.
  int32_t SortFieldCount() const { return sortFieldCount_; }
  const TZDBCursorRange& Range() const { return range_; }
  const TZDBRecordID& CurrentRecordID() const { return currentRecordID_; }
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }

  // ---- outcomes ----

  // The outcome of the last record operation (TZDBResultCode), and the
  // message of the exception a PostRecord turned into -8.
  int32_t ResultCode() const { return resultCode_; }
  const std::string& ErrorMessage() const { return errorMessage_; }
  bool InBatchUpdate() const { return batchUpdate_; }
  // The records that pass the range, the filters and the ordering's
  // distinct keys, as the last count or step found them (nullptr on a
  // closed cursor); stale once the table or the conditions changed.
  const TZDBRecordBitmap* RecordBitmap() const { return recordBitmap_.get(); }
  // The open BLOB streams, owned by the cursor until it closes them.
  const std::vector<std::unique_ptr<TZDBLocalBLOBStream>>& BLOBStreams() const {
    return blobStreams_;
  }

 protected:
  // "Invalid field number - FieldNo = %d, FieldCount = %d" with code.
  [[noreturn]] static void RaiseBadFieldNo(int32_t code, int32_t fieldNo, int32_t count);
  // Entries of a list that may not be there.
  static int32_t CountOf(const std::shared_ptr<const TZDBFieldDefs>& defs);

  // ---- for the implementations ----

  // FieldDefs := a copy of fieldDefs with offsets computed, the layout from
  // them and, unless the projection is fixed, every field visible.
  void TakeFieldDefs(const TZDBFieldDefs& fieldDefs);
  // The same from definitions shared with others (never changed while
  // shared: a change makes the cursor its own copy first): fields with
  // offsets computed and their visible list (entry i shows field i).
  void TakeSharedFieldDefs(std::shared_ptr<const TZDBFieldDefs> fields,
                           const std::shared_ptr<const TZDBFieldDefs>& visible);
  // IndexDefs := a copy of indexDefs.
  void TakeIndexDefs(const TZDBIndexDefs& indexDefs);
  // Opened on table: an empty stale record bitmap, before the first record.
  void MarkOpened(TZDBTableData& table);
  // Frees what MarkOpened and the Take... operations made.
  void MarkClosed();
  // The outcome of a record operation; a code alone (every success) clears
  // the message without building one.
  void SetResult(int32_t code) {
    resultCode_ = code;
    errorMessage_.clear();
  }
  void SetResult(int32_t code, std::string message);
  TZDBRecordBitmap* MutableRecordBitmap() { return recordBitmap_.get(); }
  // Deletes the record of the change through table and, when the table did,
  // moves where a delete leaves a cursor: to the next record it sees, else
  // the prior one, else before the first.
  TZDBRecordChangeResult DeleteAndMove(TZDBTableData& table, const TZDBRecordChange& change);
  // The filter (nullptr: none); the record bitmap goes stale.
  void TakeFilter(std::unique_ptr<TZDBRecordPredicate> filter);

 private:
  friend class TZDBLocalCursor;
  TZDBSearchPlanMemo planMemo_;
  // The search that filled the record bitmap last, for the next filling
  // (ZDBTableSearch.h); forgotten with the plan memo and whenever the
  // filter or the condition changes.
  std::unique_ptr<TZDBTableSearch> keptSearch_;
  std::function<void()> idleRelease_;
  // The table data keeps the cursor's position and selection in step as
  // it reads and searches for it.
  friend class TZDBDiskTableData;
  friend class TZDBTableData;
  friend class TZDBTableSearch;
  friend class TZDBTemporaryTableData;

  const TZDBFieldDef& VisibleField(int32_t fieldNo, int32_t code) const;
  bool GetOtherFieldData(int32_t fieldNo, void* data, const uint8_t* buffer) const;
  // Where GetFieldData finds a visible field without the walk through the
  // definitions: its place (Known False when its physical number is none,
  // which the walk reports), and whether its value is four bytes copied as
  // they stand. Rebuilt whenever the definitions or the projection change.
  struct TVisibleRead {
    TZDBFieldPlace Place;
    bool Known = false;
    bool FourBytes = false;
  };
  void RefreshVisibleReads();
  const TZDBFieldDef& FieldByNumber(int32_t fieldNo, bool byPhysicalNo, int32_t physicalCode,
                                    int32_t visibleCode, int32_t& physicalNo) const;

  // What the cursor works on.
  std::string tableName_;
  TZDBBaseSession* session_ = nullptr;  // not owned
  TZDBCursorOptions options_;
  bool isOpen_ = false;
  bool projectionSet_ = false;

  // Layout: the definitions and the buffers' geometry.
  // Shared with the table and its other cursors, never changed in place.
  std::shared_ptr<const TZDBFieldDefs> fieldDefs_;
  std::shared_ptr<const TZDBFieldDefs> visibleFieldDefs_;
  std::vector<TVisibleRead> visibleReads_;  // by visible number
  std::unique_ptr<TZDBIndexDefs> indexDefs_;
  std::shared_ptr<const TZDBConstraintDefs> constraintDefs_;  // shared, as fieldDefs_
  TZDBCursorLayout layout_;
  uint8_t* recordBuffer_ = nullptr;           // not owned
  const uint8_t* oldRecordBuffer_ = nullptr;  // not owned

  // Order and range.
  std::string indexName_;
  int32_t indexID_ = -1;
  int32_t sortFieldCount_ = 0;
  TZDBCursorRange range_;
  uint8_t* searchKey_ = nullptr;  // not owned
  int32_t searchKeyFieldCount_ = 0;

  // Filters: the cursor's own, the SQL layer's condition, the dataset
  // layer's callback.
  std::unique_ptr<TZDBRecordPredicate> filter_;
  std::shared_ptr<const TZDBRecordPredicate> condition_;
  TZDBRecordFilterEvent onRecordFilter_;

  // Position and the selection the table data keeps for it.
  TZDBRecordID currentRecordID_;
  bool bof_ = true;
  bool eof_ = false;
  // The records that pass range, filter and conditions.
  std::unique_ptr<TZDBRecordBitmap> recordBitmap_;
  // The record numbers a walk over all of them collected
  // (TZDBTableData::VisitRecords), kept for the next walk's memory.
  std::vector<int64_t> visitPositions_;
  // Where the last read through an index stood; made at the first such
  // read (most cursors read none, and it is large).
  TZDBIndexPositionCache& IndexPositionCache() {
    if (!indexPositionCache_) indexPositionCache_ = std::make_unique<TZDBIndexPositionCache>();
    return *indexPositionCache_;
  }
  void InvalidateIndexPosition() {
    if (indexPositionCache_) indexPositionCache_->Invalidate();
  }
  std::unique_ptr<TZDBIndexPositionCache> indexPositionCache_;

  // Record operations.
  std::vector<std::unique_ptr<TZDBLocalBLOBStream>> blobStreams_;
  // The record buffer a delete finds the cursor's next place with.
  std::vector<uint8_t> neighbour_;
  bool batchUpdate_ = false;
  int32_t resultCode_ = rcOK;
  std::string errorMessage_;
};

// GCC cannot see that data holds the field's type (the caller's part of the
// contract) and warns of the 4-byte move where GetFieldData is inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
bool TZDBCursor::GetFieldData(int32_t fieldNo, void* data, const uint8_t* buffer) const {
  // It sits on every read of a field: a four-byte number is one move here.
  if (static_cast<uint32_t>(fieldNo) < visibleReads_.size()) {
    const TVisibleRead& read = visibleReads_[static_cast<size_t>(fieldNo)];
    if (read.FourBytes && data != nullptr) {
      if (GetBufferBit(read.Place.FieldNo, buffer)) return false;
      std::memcpy(data, buffer + read.Place.Offset, 4);
      return true;
    }
    if (read.Known) return ReadFieldAt(read.Place, data, buffer);
  }
  return GetOtherFieldData(fieldNo, data, buffer);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Holds a cursor's lock (Lock, Unlock) for a scope.
class TZDBCursorLock {
 public:
  explicit TZDBCursorLock(TZDBCursor& cursor) : cursor_(cursor) { cursor_.Lock(); }
  ~TZDBCursorLock();
  TZDBCursorLock(const TZDBCursorLock&) = delete;
  TZDBCursorLock& operator=(const TZDBCursorLock&) = delete;

 private:
  TZDBCursor& cursor_;
};

}  // namespace zdb
