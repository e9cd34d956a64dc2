// TZDBDataSet: the engine's dataset, the dataset base (platform/db) over an
// engine cursor. The base keeps the record window, the states, the fields
// and the events; this class fills and reads the record buffers, maps each
// step of the base to a cursor operation, turns the cursor's result codes
// into EZDBEngineError and holds the database component while it needs it.
// TZDBTable (and the query) derive from it and supply the cursor.
//
// Record buffer (the cursor's layout, D = its record data size):
//
//   offset     size   content
//   0          D      the record: null bitmap and field values
//   D          6      record id (page Int32, slot UInt16); -1/-1 for a new
//                     record
//   D + 6      1      bookmark flag: 0 current, 1 before first, 2 after
//                     last, 3 inserted
//   D + 7      C      calculated-field area: per calculated or lookup field,
//                     at its Offset, a flag byte (1 = has a value) and the
//                     value in the field's native form
//
// Bookmarks are 7 bytes, the first 6 the record id. A key buffer has the D
// record bytes, then a modified flag, an exclusive flag (always 0) and the
// key field count (Int32, 0 = every column of the index).
//
// Field values cross between the cursor's forms and the base's native
// forms (Field.h) through a conversion chosen per column when the dataset
// opens: most types pass as they are; DATETIME (the engine's time stamp)
// becomes the base's double of milliseconds, TIMESTAMP its SQL time stamp
// record, the narrow integer types widen to the field's integer. Writing
// an integer outside its column's type range (300 into a BYTE) raises
// rtl::ERangeError instead of storing a cut value.
//
// Use reasons: the database component is held while any of reasons 0..15
// is set (0 open, 2 a statement runs, 3 a table is created, deleted,
// emptied or renamed, 4 field definitions of a closed table are read, 5
// index definitions are read or changed, 10 a provider transaction or
// statement, 11 a repair open) and given back after the last.
//
// Record operations raise EZDBEngineError from the cursor's result; the
// guards before them EZDBException with their native codes; misuse the
// base's EDatabaseError prefixed with the component's name.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dataset/ZDBAdvDefs.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/db/DataSet.h"
#include "platform/db/Params.h"

namespace zdb {

class TZDBVariant;

// How one column's value crosses between the cursor's form (ZDBRecordBuffer.h) and
// its field's native form.
struct TZDBFieldConversion {
  enum Kind : uint8_t {
    Direct,     // the same bytes
    Integer,    // a whole number, resized and range-checked
    DateTime,   // TZDBTimeStamp <-> double of milliseconds
    TimeStamp,  // TZDBTimeStamp <-> TSQLTimeStamp
    Bytes,      // Size bytes of the Size + 1 stored
    VarBytes,   // a 16-bit length and the bytes <-> the stored bytes
    Blob,       // no buffer data
  };
  Kind What = Direct;
  // Integer: bytes and signedness of the cursor's form, the column type's
  // range, the field's native bytes.
  uint8_t CursorBytes = 0;
  bool CursorSigned = true;
  uint8_t NativeBytes = 0;
  int64_t Min = 0;
  int64_t Max = 0;
  // Bytes: the declared size.
  int32_t Size = 0;
  // Range checks run on writes of narrow integer columns.
  bool CheckRange = false;
  // The column in the record buffer: reads take it from here.
  TZDBFieldPlace Place;
  // Direct: 2, 4 or 8 when a read is a move of that many bytes as they are
  // (the types the record buffer widens on a read are not), else 0.
  uint8_t Move = 0;
};

// The progress of a row copy: the percentage done; False in the second
// argument stops the copy.
using TZDBCopyProgress = std::function<void(int32_t percent, bool& continueCopy)>;

// The use reasons that hold the database.
enum TZDBDatabaseUse : int32_t {
  duOpen = 0,
  duPrepared = 1,
  duStatement = 2,
  duTableChange = 3,
  duFieldDefs = 4,
  duIndexDefs = 5,
  duProvider = 10,
  duRepairOpen = 11,
};

// Kinds of update a provider asks a handler to apply, and its answer.
enum class TUpdateKind : uint8_t { ukModify, ukInsert, ukDelete };
enum class TUpdateAction : uint8_t { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
using TUpdateRecordEvent = rtl::TEvent<db::TDataSet*, TUpdateKind, TUpdateAction&>;

// What a data provider asks of a dataset (neither program uses one): the
// transaction hold of reason 10 and the update handler.
class TZDBProvider {
 public:
  virtual ~TZDBProvider() = default;
  virtual char ProviderQuoteChar() const = 0;
  virtual bool ProviderInTransaction() const = 0;
  virtual bool ProviderIsSqlBased() const = 0;
  virtual bool ProviderSqlSupported() const = 0;
  virtual void ProviderStartTransaction() = 0;
  virtual void ProviderEndTransaction(bool commit) = 0;
  virtual void ProviderReset() = 0;
  virtual bool ProviderUpdateRecord(TUpdateKind kind) = 0;
};

class TZDBDataSet : public db::TDataSet, public TZDBDatabaseUser, public TZDBProvider {
 public:
  explicit TZDBDataSet(rtl::TComponent* owner);
  // Closes the dataset and gives back every use reason.
  ~TZDBDataSet() override;

  // ---- Properties
  static std::string CurrentVersion() { return "5.18 "; }
  const std::string& DatabaseName() const { return databaseName_; }
  // Closed required; refused while a database is held.
  void SetDatabaseName(std::string value);
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(std::string value);
  // DatabaseName is "MEMORY" (any case).
  bool InMemory() const { return inMemory_; }
  void SetInMemory(bool value);
  // Refuse every change: Edit and Insert are refused by the base, Post,
  // Delete and BLOB writes raise.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TUpdateRecordEvent OnUpdateRecord;

  // The database component while a use reason is held, else nullptr.
  TZDBDatabase* Database() const { return database_; }
  // The engine cursor while open, else nullptr.
  TZDBCursor* Cursor() const { return cursor_; }
  db::TIndexDefs& IndexDefs() { return indexDefs_; }
  // The engine-side lists as read from the table, and the pair a
  // restructure turns into the new table.
  TZDBAdvFieldDefs& AdvFieldDefs() { return advFieldDefs_; }
  TZDBAdvIndexDefs& AdvIndexDefs() { return advIndexDefs_; }
  TZDBAdvFieldDefs& RestructureFieldDefs() { return restructureFieldDefs_; }
  TZDBAdvIndexDefs& RestructureIndexDefs() { return restructureIndexDefs_; }

  // ---- The database's view of the dataset
  void CloseForDatabase() override;
  bool IsQuery() const override { return false; }

  // Holds or gives back one use reason (0..15); giving back the last one
  // lets the database go.
  virtual void SetDatabaseUse(int32_t reason, bool hold);
  bool HoldsDatabaseUse(int32_t reason) const { return (databaseUse_ >> reason) & 1u; }
  // The reason is the only one held.
  bool HoldsOnlyDatabaseUse(int32_t reason) const { return databaseUse_ == (1u << reason); }

  // ---- For the SQL engine and the table copy (field numbers are the
  // cursor's: visible, 0-based, or physical with byTableFieldNo)
  void GetFieldVariant(TZDBVariant& value, int32_t fieldNo, bool byTableFieldNo);
  void SetFieldVariant(TZDBVariant& value, int32_t fieldNo, bool byTableFieldNo);
  void CopyFieldValueTo(int32_t fieldNo, bool byTableFieldNo, TZDBDataSet& dest,
                        int32_t destFieldNo);
  void SetCursorCondition(std::shared_ptr<const TZDBRecordPredicate> condition);
  // The dataset reopens on its cursor showing only these fields (aliases
  // empty or one per field); when that fails it reopens on all of them and
  // the error travels on.
  void SetFieldProjection(const std::vector<std::string>& fieldNames,
                          const std::vector<std::string>& aliases);
  bool HasCurrentIndex() const;
  bool HasSortFields() const;
  // Copies every row of source into dest, field by field (by name, or with
  // mapByFieldNumber between two tables by the field numbers of source's
  // restructuring list), reporting progress between minPercent and
  // maxPercent. A field or row that fails is logged (and raised again
  // without logErrors); the answer is False after any problem or a stop.
  // owner names the table in the log. Source returns to its record.
  static bool CopyDataSet(rtl::TComponent* owner, db::TDataSet& source, db::TDataSet& dest,
                          int32_t maxPercent, int32_t minPercent, const TZDBCopyProgress& progress,
                          bool mapByFieldNumber, bool logErrors, bool& continueCopy,
                          std::string& log);
  // The record filter of OnFilterRecord: True keeps the record (always
  // while neither Filtered nor a filtered search asks for it).
  bool EvaluateFilterRecord(const uint8_t* buffer);

  // ---- Field values in one step
  // The values of some of the active record's fields, as they stand in the
  // edit or insert state: what a program that fills many new records alike
  // sets on each of them, taken once (BLOB fields are left out: their
  // values live outside the record).
  struct TFieldValues {
    uint64_t Opening = 0;  // the open of the table they were taken in
    // The record's bytes that hold the values: runs of adjacent fields
    // (offset, size), their bytes one run after the other.
    std::vector<std::pair<int32_t, int32_t>> Runs;
    std::vector<uint8_t> Bytes;
    // The NULL bitmap's bits of those fields, and their values.
    std::vector<uint8_t> NullMask, NullBits;
  };
  // Dataset field numbers first..last (1-based). Empty (Opening 0) outside
  // the edit and insert states.
  TFieldValues TakeFieldValues(int32_t first, int32_t last) const;
  // Writes values into the active record as setting each of those fields
  // would, in one step: the record reads as modified, its calculated fields
  // are computed again and its controls hear one record change. Values
  // taken in another open of the table (or none) write nothing: False.
  // Raises as PutFieldData does outside the edit and insert states.
  bool PutFieldValues(const TFieldValues& values);

  // ---- Filters: applied to the cursor at once while open.
  void SetFilter(std::string text) override;
  void SetFiltered(bool value) override;
  void SetFilterOptions(db::TFilterOptions options) override;
  void SetOnFilterRecord(db::TFilterRecordEvent handler) override;
  void SetActive(bool value) override;

  // ---- Provider (TZDBProvider)
  char ProviderQuoteChar() const override { return '`'; }
  bool ProviderInTransaction() const override;
  bool ProviderIsSqlBased() const override { return true; }
  bool ProviderSqlSupported() const override { return true; }
  void ProviderStartTransaction() override;
  void ProviderEndTransaction(bool commit) override;
  void ProviderReset() override;
  bool ProviderUpdateRecord(TUpdateKind kind) override;
  // Runs one statement text through a query of this dataset's database,
  // session and memory flag (ZDBQuery.h); answers its affected rows.
  int64_t ProviderExecuteSql(const std::string& text, const db::TParams* params);

 protected:
  // ---- Steps of the base
  void OpenTableCursor(bool infoQuery) override;
  void OpenData() override;
  void CloseTableCursor() override;
  void CloseData() override;
  bool HasCursor() const override { return cursor_ != nullptr; }
  void LoadFieldDefs() override;
  char* NewRecordBuffer() override;
  void DisposeRecordBuffer(char*& buffer) override;
  int RecordBufferSize() const override;
  db::TGetResult FetchRecord(char* buffer, db::TGetMode mode, bool doCheck) override;
  bool ReadCurrentRecord(char* buffer) override;
  void ReadBookmark(const char* buffer, void* data) const override;
  void WriteBookmark(char* buffer, const void* data) override;
  db::TBookmarkFlag ReadBookmarkFlag(const char* buffer) const override;
  void WriteBookmarkFlag(char* buffer, db::TBookmarkFlag flag) override;
  void MoveToFirst() override;
  void MoveToLast() override;
  void MoveToBookmark(const void* bookmark) override;
  void MoveToBufferRecord(char* buffer) override;
  void ClearRecordBuffer(char* buffer) override;
  void InitNewRecord(char* buffer) override;
  void BeginRecordEdit() override;
  void BeginRecordInsert() override;
  void PostRecordChange() override;
  void CancelRecordChange() override;
  void DeleteCurrentRecord() override;
  void AddRecordDirect(char* buffer) override;
  bool FetchFieldData(db::TField* field, void* dest) override;
  void PutFieldData(db::TField* field, const void* source) override;
  void ZeroCalcFields(char* buffer) override;
  int CountRecords() override;
  int CurrentRecordNumber() override;
  void MoveToRecordNumber(int value) override;
  bool IsBookmarkValid(const void* bookmark) override;
  int CompareBookmarkOrder(const void* a, const void* b) override;
  bool LocateRecord(std::string_view keyFields, const rtl::Variant& keyValues,
                    db::TLocateOptions options) override;
  rtl::Variant LookupValues(std::string_view keyFields, const rtl::Variant& keyValues,
                            std::string_view resultFields) override;
  bool FindFilteredRecord(bool restart, bool goForward) override;
  std::unique_ptr<rtl::TStream> OpenBlobStream(db::TField* field,
                                               db::TBlobStreamMode mode) override;
  void ReleaseBlob(db::TField* field) override;
  void RefreshCursor() override;
  bool AllowsModify() override { return !readOnly_; }
  // A range or a filter (text, handler, the SQL layer's condition) is in
  // force.
  bool ViewMayHideRecords() const override {
    return cursor_ && (cursor_->HasRange() || cursor_->HasFilter());
  }
  bool IsCurrentIndexField(const db::TField* field) const override;

  // ---- New steps
  // Makes the engine cursor; nullptr here.
  virtual TZDBCursor* CreateTableCursor() { return nullptr; }
  // Frees the cursor unless it is the attached one; both become nullptr.
  virtual void FreeTableCursor();
  // The end of the open; TZDBTable applies its master range here.
  virtual void AfterCursorOpened() {}
  // The cursor shows the columns it showed when the dataset last closed
  // (a prepared query's statement ran again into its result table): the
  // definitions read then serve again when it is that cursor.
  virtual bool CursorKeepsItsShape() const { return false; }
  void MarkDefsChanged() override { shapeCursor_ = nullptr; }

  // ---- For descendants
  // The cursor is attached: not freed by this dataset (owned elsewhere or
  // by attachedOwned).
  void AttachCursor(TZDBCursor* cursor, std::unique_ptr<TZDBCursor> owned = nullptr);
  TZDBCursor* AttachedCursor() const { return attachedCursor_; }
  // Takes a cursor this dataset made and will free.
  void TakeCursor(std::unique_ptr<TZDBCursor> cursor);
  // Works on the attached cursor.
  void UseCursor(TZDBCursor* cursor) { cursor_ = cursor; }
  // The buffer the state reads and writes (nullptr when none).
  uint8_t* ActiveRecordBuffer() const;
  // The cursor stands on the record of buffer (its record id).
  void PlaceCursorOn(const uint8_t* buffer);
  // The record-id and flag offsets (D) and the calculated-field area's.
  int32_t RecordDataSize() const { return dataSize_; }
  // Key buffers 0..5 (ZDBTable.h), and the one key entry writes.
  uint8_t* KeyBuffer(int32_t which) const { return keyBuffers_[static_cast<size_t>(which)]; }
  uint8_t* CurrentKeyBuffer() const { return currentKey_; }
  void SetCurrentKeyBuffer(uint8_t* buffer) { currentKey_ = buffer; }
  // Zero-fill and every field NULL; modified flag and count 0.
  void ClearKeyBuffer(uint8_t* buffer);
  // The key buffer's trailer: modified flag and key field count.
  bool KeyModified(const uint8_t* key) const { return key[dataSize_] != 0; }
  void SetKeyModified(uint8_t* key, bool on) const { key[dataSize_] = on ? 1 : 0; }
  int32_t KeyFieldCount(const uint8_t* key) const;
  // The index columns a key compares: its key field count, or when that is
  // 0 the leading columns it holds values for (every column when none).
  int32_t EffectiveKeyFieldCount(const uint8_t* key) const;
  void SetKeyFieldCount(uint8_t* key, int32_t count) const;
  int32_t KeyBufferSize() const;
  // The bound data field of a dataset field number (1-based), or nullptr.
  db::TField* FieldOfNumber(int32_t fieldNo) const {
    return fieldNo > 0 && fieldNo < static_cast<int32_t>(fieldsByNumber_.size())
               ? fieldsByNumber_[static_cast<size_t>(fieldNo)]
               : nullptr;
  }
  // Columns of the current index as dataset field numbers.
  const std::vector<uint16_t>& IndexFieldNumbers() const { return indexFieldNumbers_; }
  // The cursor's current index (by name) with the index field map; a name
  // the table lacks is 10325 and changes nothing.
  void SwitchCursorIndex(std::string_view indexName);
  void BuildIndexFieldMap();
  // Removes the applied range (clearing the applied keys when one was
  // marked); answers whether a range was in force.
  bool ResetCursorRange();
  // The cursor's filter from Filter, FilterOptions and OnFilterRecord.
  void ApplyFilter();
  void RemoveFilter();
  // The cursor's record filter: OnFilterRecord's when there is a handler.
  void InstallRecordFilter();
  // Finds a record by field values with the cursor (into the temporary
  // buffer): the cursor stands on it when found.
  bool LocateOnCursor(std::string_view keyFields, const rtl::Variant& keyValues,
                      db::TLocateOptions options);
  // The cursor opens the field's BLOB for the state's buffer (nullptr when
  // none could be opened).
  TZDBLocalBLOBStream* OpenBlobOnCursor(db::TField* field, db::TBlobStreamMode mode);

 private:
  friend class TZDBBLOBStream;

  static bool FilterThunk(void* data, const uint8_t* buffer);
  void ChangeFilterText(std::string text, db::TFilterOptions options);
  void RebindDatabaseSession();
  TZDBDatabase& AcquireDatabase();
  void ReleaseDatabase();
  void BuildConversions();
  void FreeKeyBuffers();
  // A column whose value needs converting into its field's form.
  bool ReadConvertedField(const TZDBFieldConversion& c, void* dest, const uint8_t* buffer);
  bool FetchCalculatedFieldData(const db::TField* field, void* dest, const uint8_t* buffer) const;
  void WriteField(db::TField* field, const void* source, uint8_t* buffer);
  void CheckIntegerRange(db::TField* field, const TZDBFieldConversion& c, int64_t value) const;
  // The cursor's record number of a bookmark's record; position and buffer
  // kept.
  int64_t RecordNumberOf(const void* bookmark);

  std::string databaseName_;
  std::string sessionName_;
  bool inMemory_ = false;
  bool readOnly_ = false;

  TZDBCursor* cursor_ = nullptr;
  std::unique_ptr<TZDBCursor> ownedCursor_;
  TZDBCursor* attachedCursor_ = nullptr;
  std::unique_ptr<TZDBCursor> attachedOwned_;
  TZDBDatabase* database_ = nullptr;
  uint32_t databaseUse_ = 0;

  // Open state.
  int32_t dataSize_ = 0;         // D
  int32_t bufferAllocSize_ = 0;  // D + 7 + the calculated-field area
  uint8_t* oldRecord_ = nullptr;
  bool hasOldRecord_ = false;
  const uint8_t* filterBuffer_ = nullptr;
  bool findingFiltered_ = false;
  bool refreshingForBlob_ = false;
  std::vector<uint8_t*> keyBuffers_;
  uint8_t* currentKey_ = nullptr;
  // The key buffers of the last open, of spareKeySize_ bytes, for the
  // next (a query prepared once opens again and again).
  std::vector<uint8_t*> spareKeys_;
  int32_t spareKeySize_ = 0;
  // The cursor the dataset last closed on, and the lists read from it then
  // (CursorKeepsItsShape).
  const TZDBCursor* shapeCursor_ = nullptr;
  TZDBAdvFieldDefs shapeAdvFieldDefs_;
  TZDBAdvFieldDefs shapeRestructureFieldDefs_;
  std::vector<uint16_t> indexFieldNumbers_;
  std::vector<TZDBFieldConversion> conversions_;
  // Which open of the table this is, unique in the process (TFieldValues).
  uint64_t opening_ = 0;
  std::vector<db::TField*> fieldsByNumber_;
  std::vector<uint8_t> scratch_;

  db::TIndexDefs indexDefs_;
  TZDBAdvFieldDefs advFieldDefs_;
  TZDBAdvIndexDefs advIndexDefs_;
  TZDBAdvFieldDefs restructureFieldDefs_;
  TZDBAdvIndexDefs restructureIndexDefs_;
};

// Copies the value of one dataset field into another: BLOBs through
// streams, large integers directly, the rest as variants; NULL clears.
// Raises when the value does not fit the destination.
void CopyTFieldValue(db::TField& source, db::TField& dest);

}  // namespace zdb
