// The dataset base: states, the record window, navigation, editing, fields,
// bookmarks, filters, calculated fields and the notices to data sources.
//
// A descendant supplies the storage: it owns a cursor over its rows and
// implements the virtual steps below; this class keeps everything above it.
//
// The record window. An open dataset holds BufferCount record buffers
// (1, or as many as the largest need of its data links: a grid needs one
// per visible row) plus one spare, the temporary buffer. The window holds
// up to BufferCount consecutive records of the current order; one of them
// is the active record, the one fields read and write. Moving inside the
// window costs nothing; moving past its ends fetches one record and drops
// one at the other end, so scrolling fetches each record once. The
// descendant's cursor stands on one record of the window (or is marked
// unknown); the base puts it back where it needs it (MoveToBufferRecord)
// before it fetches neighbours.
//
// Semantics the programs rely on:
//   - Next on the last record sets Eof and stays on it; Prior on the first
//     sets Bof. First sets Bof, Last sets Eof; an empty dataset has both.
//   - A move, a search or any other browse check in edit or insert state
//     first posts a modified record and cancels an unmodified one
//     (CheckBrowseMode). Edit while editing does nothing.
//   - After Post the cursor's record (where the descendant's post left it,
//     at its new place in the order when its key changed) is current. When
//     the post took the record out of the view (a range, a filter), the
//     record of the view that followed it is current, the previous one when
//     it was the last (for an insert: the record it was inserted at), and
//     the view is empty when none is left. After Delete the record that
//     follows is current, the previous one when the last was deleted.
//     Delete in edit state deletes the record as stored: the edit is
//     cancelled first.
//   - A failed post leaves the state and the edited values as they were.
//   - Writing a field in browse state raises "Dataset not in edit or insert
//     mode".
//
// The virtual steps a descendant overrides (in the order a cursor-backed
// dataset implements them; "=" marks a pure step):
//   OpenTableCursor(info)       opens the storage; the base opens the data
//                               (OpenData), or only reads the field
//                               definitions when `info`
//   OpenData =                  makes the cursor usable: reads FieldDefs,
//                               makes default fields (CreateFields) unless
//                               persistent ones exist, BindFields(true),
//                               sets the bookmark size
//   CloseTableCursor            closes the storage; the base runs CloseData
//   CloseData =                 BindFields(false), DestroyFields when
//                               DefaultFields, frees what OpenData made
//   HasCursor =                 the storage is open
//   LoadFieldDefs               fills FieldDefs from the storage
//   NewRecordBuffer =           a zero-filled record buffer (record,
//                               bookmark, flag and calculated-field area)
//   DisposeRecordBuffer =       frees one
//   RecordBufferSize =          bytes of the record itself
//   FetchRecord(buf, mode, check) =
//                               reads the current, next or prior record
//                               into buf (moving the cursor), writes its
//                               bookmark with flag bfCurrent, zeroes the
//                               calculated-field area (ZeroCalcFields) and
//                               computes it (CalculateFields); answers
//                               grBOF / grEOF at the ends, grError (which
//                               raises when `check`) on failure
//   ReadCurrentRecord(buf)      reads the cursor's record without moving
//   ReadBookmark / WriteBookmark =, ReadBookmarkFlag / WriteBookmarkFlag =
//                               a buffer's bookmark and its flag
//   MoveToFirst =, MoveToLast = puts the cursor before the first / after
//                               the last record
//   MoveToBookmark =            puts the cursor on a bookmark's record
//   MoveToBufferRecord          the same for a buffer's record (the base
//                               reads its bookmark and calls MoveToBookmark)
//   ClearRecordBuffer =         a new record's values (defaults, nulls)
//   InitNewRecord               ClearRecordBuffer, ZeroCalcFields, flag
//                               bfInserted (descendants add their marks)
//   BeginRecordEdit, BeginRecordInsert
//                               the storage's side of Edit and Insert
//   PostRecordChange            stores the active record; the base checks
//                               the required fields, so call it first. On
//                               return the cursor stands on the record.
//   CancelRecordChange          the storage's side of Cancel
//   DeleteCurrentRecord =       deletes the active record; the cursor then
//                               stands on the next one (or after the last)
//   AddRecordDirect(buf)        stores a whole new record (for the
//                               descendant's own bulk paths)
//   FetchFieldData(field, dest) =
//                               a field's native value from the buffer of
//                               the current state; false for null; a null
//                               dest asks only whether it is null.
//                               Calculated and lookup fields live at their
//                               Offset in the calculated-field area.
//   PutFieldData(field, src) = stores a field's native value (null src:
//                               null) in the buffer of the state, calling
//                               field->Validate(src) first for data fields,
//                               then DataEvent(deFieldChange, field) unless
//                               in calculation or filter state
//   ConvertFieldData            native <-> TDateTime forms of date and time
//                               fields
//   ZeroCalcFields              clears the calculated-field area of a buffer
//   CountRecords, CurrentRecordNumber, MoveToRecordNumber
//                               RecordCount and RecNo
//   IsBookmarkValid, CompareBookmarkOrder
//   LocateRecord, LookupValues, FindFilteredRecord
//                               Locate, Lookup, FindFirst/Next/Prior/Last
//   OpenBlobStream              a stream on a BLOB field of the record
//   ReleaseBlob                 the record's BLOB field is done with
//   RefreshCursor               the storage's side of Refresh
//   AllowsModify                whether Edit and Insert may run
//   ViewMayHideRecords          a record may fall outside the view (a range
//                               or a filter is in force): Post then notes
//                               the records beside the posted one first
//   IsCurrentIndexField         a column of the current index
//   SetActive, SetFiltered, SetFilter, SetFilterOptions, SetOnFilterRecord
//                               property writes (the base only stores the
//                               filter settings; the descendant applies them)
//   ReportException             where an exception goes that must not travel
//   Post, Cancel                key entry and the like (call the base's)
//   HandleDataEvent             notices to the dataset (call the base's)
//   InitNewRecordValues         a new record's own values (OnNewRecord)
//   MarkDefsChanged, ReadFieldDefs, ReadIndexDefs, GetMasterSource,
//   DetailLinkFields
// A descendant's destructor closes the dataset (the steps are its own).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/NoticeList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"

namespace db {

class TDataSource;
class TDataLink;

enum class TDataSetState : uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsInternalCalc,
  dsOpening
};
using enum TDataSetState;

// What a dataset tells its data sources and links. `info` carries the
// field of deFieldChange and deRecordChange (or null: every field), and
// for deDataSetScroll the number of places the window's records moved
// towards its start.
enum class TDataEvent : uint8_t {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange
};
using enum TDataEvent;

enum class TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
using enum TGetMode;
enum class TGetResult : uint8_t { grOK, grBOF, grEOF, grError };
using enum TGetResult;
enum class TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };
using enum TBookmarkFlag;
enum class TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };
using enum TBlobStreamMode;
enum class TDataAction : uint8_t { daFail, daRetry };
using enum TDataAction;

enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = rtl::TSet<TResyncModeItem>;
enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = rtl::TSet<TFilterOption>;
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = rtl::TSet<TLocateOption>;

// The bytes of a record's bookmark; empty for none.
using TBookmark = std::vector<uint8_t>;

using TDataSetNotifyEvent = rtl::TEvent<TDataSet*>;
using TDataSetErrorEvent = rtl::TEvent<TDataSet*, const EDatabaseError&, TDataAction&>;
using TFilterRecordEvent = rtl::TEvent<TDataSet*, bool&>;

// A date-time field's native value, (TDateTime + 693594) x 86,400,000, as
// the TDateTime (the whole days and the milliseconds apart).
rtl::TDateTime NativeDateTimeToDateTime(double ms);

class TDataSet : public rtl::TComponent {
 public:
  explicit TDataSet(rtl::TComponent* owner);
  ~TDataSet() override;

  // ---- Opening and state
  bool Active() const { return active_; }
  virtual void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }
  bool Modified() const { return modified_; }
  bool CanModify() { return AllowsModify(); }

  // ---- Navigation
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to `distance` records (negative: backwards); answers how many.
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const { return recordCount_ == 0; }
  int RecordCount();
  int RecNo();
  void SetRecNo(int value);
  // Reads the current record and its neighbours again.
  void Refresh();
  // The records read into the record window since the dataset was made
  // (each successful fetch counts once): what a view costs, for the
  // benchmarks.
  uint64_t RecordsRead() const { return recordsRead_; }

  // ---- Editing
  void Edit();
  // A new record before the active one.
  void Insert();
  virtual void Post();
  virtual void Cancel();
  void Delete();
  // Asks the data links to write their controls' pending values.
  void UpdateRecord();
  // Posts or cancels a pending edit (see the top of the file).
  void CheckBrowseMode();

  // ---- Fields
  TFields& Fields() { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }
  TField* FieldByName(std::string_view name) const { return fields_.FieldByName(name); }
  // Found once per dataset under the caller's number (TFields).
  TField* FieldByName(std::string_view name, int place) const {
    return fields_.FieldByName(name, place);
  }
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  // The fields were made by the dataset from its definitions.
  bool DefaultFields() const { return defaultFields_; }
  // The values of ";"-separated fields: one value, or an array of them.
  rtl::Variant FieldValues(std::string_view fieldNames) const;

  // ---- Bookmarks
  TBookmark GetBookmark();
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkValid(const TBookmark& bookmark);
  // -1, 0 or 1 by the records' order; an empty bookmark comes last.
  int CompareBookmarks(const TBookmark& a, const TBookmark& b);

  // ---- Searching (on a closed dataset the descendant answers or refuses)
  bool Locate(std::string_view keyFields, const rtl::Variant& keyValues,
              TLocateOptions options = {});
  rtl::Variant Lookup(std::string_view keyFields, const rtl::Variant& keyValues,
                      std::string_view resultFields);
  bool FindFirst() { return FindFilteredRecord(true, true); }
  bool FindLast() { return FindFilteredRecord(true, false); }
  bool FindNext() { return FindFilteredRecord(false, true); }
  bool FindPrior() { return FindFilteredRecord(false, false); }

  // ---- Filters (stored here; a descendant applies them)
  const std::string& Filter() const { return filter_; }
  virtual void SetFilter(std::string text) { filter_ = std::move(text); }
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value) { filtered_ = value; }
  TFilterOptions FilterOptions() const { return filterOptions_; }
  virtual void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }
  const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
  virtual void SetOnFilterRecord(TFilterRecordEvent handler) {
    onFilterRecord_ = std::move(handler);
  }

  // ---- Calculated fields: computed for every record fetched; with
  // AutoCalcFields also again after each change of a data field while
  // editing.
  bool AutoCalcFields() const { return autoCalcFields_; }
  void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

  // ---- Data-aware controls: while disabled, links hear nothing; enabling
  // tells them once what changed.
  void DisableControls() { ++disableCount_; }
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // ---- BLOBs: a stream on a BLOB field of the current record (null when
  // the dataset has none to give).
  std::unique_ptr<rtl::TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);

  // ---- Master and detail
  // `source` leads (through masters' sources) to this dataset.
  bool IsLinkedTo(const TDataSource* source) const;
  virtual TDataSource* GetMasterSource() const { return nullptr; }
  virtual void DetailLinkFields(std::vector<TField*>& masterFields,
                                std::vector<TField*>& detailFields);

  // ---- Definitions
  // Fills FieldDefs (LoadFieldDefs, opening the storage for it if needed).
  virtual void ReadFieldDefs();
  virtual void ReadIndexDefs() {}

  // ---- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  // A failing edit, post or delete: daFail lets the error travel on,
  // daRetry runs the step again.
  TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

 protected:
  // ---- Steps (see the top of the file)
  virtual void OpenTableCursor(bool infoQuery);
  virtual void OpenData() = 0;
  virtual void CloseTableCursor() { CloseData(); }
  virtual void CloseData() = 0;
  virtual bool HasCursor() const = 0;
  virtual void LoadFieldDefs() {}
  virtual char* NewRecordBuffer() = 0;
  virtual void DisposeRecordBuffer(char*& buffer) = 0;
  virtual int RecordBufferSize() const = 0;
  virtual TGetResult FetchRecord(char* buffer, TGetMode mode, bool doCheck) = 0;
  virtual bool ReadCurrentRecord(char* /*buffer*/) { return false; }
  virtual void ReadBookmark(const char* buffer, void* data) const = 0;
  virtual void WriteBookmark(char* buffer, const void* data) = 0;
  virtual TBookmarkFlag ReadBookmarkFlag(const char* buffer) const = 0;
  virtual void WriteBookmarkFlag(char* buffer, TBookmarkFlag flag) = 0;
  virtual void MoveToFirst() = 0;
  virtual void MoveToLast() = 0;
  virtual void MoveToBookmark(const void* bookmark) = 0;
  virtual void MoveToBufferRecord(char* buffer);
  virtual void ClearRecordBuffer(char* buffer) = 0;
  virtual void InitNewRecord(char* buffer);
  virtual void BeginRecordEdit() {}
  virtual void BeginRecordInsert() {}
  virtual void PostRecordChange();
  virtual void CancelRecordChange() {}
  virtual void DeleteCurrentRecord() = 0;
  virtual void AddRecordDirect(char* /*buffer*/) {}
  virtual bool FetchFieldData(TField* field, void* dest) = 0;
  virtual void PutFieldData(TField* field, const void* source) = 0;
  virtual void ConvertFieldData(TField* field, const void* source, void* dest, bool toNative);
  virtual void ZeroCalcFields(char* /*buffer*/) {}
  virtual int CountRecords() { return -1; }
  virtual int CurrentRecordNumber() { return -1; }
  virtual void MoveToRecordNumber(int /*value*/) {}
  virtual bool IsBookmarkValid(const void* /*bookmark*/) { return false; }
  virtual int CompareBookmarkOrder(const void* a, const void* b);
  virtual bool LocateRecord(std::string_view keyFields, const rtl::Variant& keyValues,
                            TLocateOptions options);
  virtual rtl::Variant LookupValues(std::string_view keyFields, const rtl::Variant& keyValues,
                                    std::string_view resultFields);
  virtual bool FindFilteredRecord(bool /*restart*/, bool /*goForward*/) { return false; }
  virtual std::unique_ptr<rtl::TStream> OpenBlobStream(TField* field, TBlobStreamMode mode);
  virtual void ReleaseBlob(TField* /*field*/) {}
  virtual void RefreshCursor() {}
  virtual bool AllowsModify() { return true; }
  virtual bool ViewMayHideRecords() const { return false; }
  virtual bool IsCurrentIndexField(const TField* /*field*/) const { return false; }
  virtual void ReportException(const std::exception& e) { HandleException(e); }
  virtual void HandleDataEvent(TDataEvent event, intptr_t info);
  virtual void InitNewRecordValues() { OnNewRecord(this); }
  virtual void MarkDefsChanged() {}

  // ---- For descendants
  void DataEvent(TDataEvent event, intptr_t info = 0) { HandleDataEvent(event, info); }
  void DataEvent(TDataEvent event, TField* field) {
    HandleDataEvent(event, reinterpret_cast<intptr_t>(field));
  }
  // The active record's buffer (null without records), the spare buffer,
  // and the buffer being calculated in the calculation state.
  char* ActiveBuffer() const {
    return recordCount_ > 0 ? buffers_[static_cast<size_t>(activeRecord_)] : nullptr;
  }
  char* TempBuffer() const { return buffers_.empty() ? nullptr : buffers_.back(); }
  char* CalcBuffer() const { return calcBuffer_; }
  // Makes `buffer` the one the calculation state reads (a look-up reads its
  // result fields so); answers the previous one.
  char* SetCalcBuffer(char* buffer) { return std::exchange(calcBuffer_, buffer); }
  int BufferCount() const { return bufferCount_; }
  // Records held in the window, and the window index of the active one.
  int WindowRecordCount() const { return recordCount_; }
  int ActiveRecord() const { return activeRecord_; }
  char* WindowBuffer(int index) const;

  void SetState(TDataSetState value);
  // A state for one step (filtering, calculating) without notices.
  TDataSetState SetTempState(TDataSetState value);
  void RestoreState(TDataSetState value) { state_ = value; }
  void SetModified(bool value) { modified_ = value; }
  int BookmarkSize() const { return bookmarkSize_; }
  void SetBookmarkSize(int size) { bookmarkSize_ = size; }
  // Bytes of the calculated-field area (a flag byte and a value each).
  int CalcFieldsSize() const { return calcFieldsSize_; }

  void CreateFields();
  void DestroyFields();
  // Binds the fields to FieldDefs (column numbers, sizes) and lays out the
  // calculated-field area; false unbinds. Either way every field's direct
  // place is cleared.
  void BindFields(bool binding);
  // Names where a bound data field's native value lies in the active record
  // in browse state: `size` (2, 4 or 8) bytes at `offset`, null when bit
  // `nullBit` of the record is set (bit n is bit n % 8 of byte n / 8). The
  // field's reads in browse state then take those bytes themselves, without
  // FetchFieldData, so a descendant names a place only where its
  // FetchFieldData would give exactly them. Not for the date and time
  // types, whose non-native form converts (ignored for them).
  void SetDirectPlace(TField* field, int offset, int nullBit, int size);
  // Computes the calculated and lookup fields of a record buffer.
  void CalculateFields(char* buffer);

  // Rereads the window around the cursor's record: with rmExact that record
  // must exist ("Record not found"); without, the next or the previous one
  // is taken when it is gone. rmCenter puts it in the middle of the window,
  // else where the active record was; near an end of the data it moves
  // towards that end so that the window stays full.
  void Resync(TResyncMode mode);
  void ClearBuffers();
  // The cursor's position is no longer known (it moved by itself).
  void CursorPosChanged() { currentRecord_ = -1; }
  // Puts the cursor on the active record.
  void UpdateCursorPos();
  void CheckActive() const;
  void CheckInactive() const;
  void DoBeforeScroll() { BeforeScroll(this); }
  void DoAfterScroll() { AfterScroll(this); }

 private:
  // FetchRecord, counted.
  TGetResult CountedFetch(char* buffer, TGetMode mode, bool doCheck) {
    const TGetResult result = FetchRecord(buffer, mode, doCheck);
    if (result == grOK) ++recordsRead_;
    return result;
  }
  uint64_t recordsRead_ = 0;
  friend class TField;
  template <class>
  friend class TDefinitionList;
  friend class TDataSource;
  friend class TDataLink;

  // The active record in browse state, null in any other state or without
  // records: what a field's direct place is read from.
  const char* BrowseRecord() const { return state_ == dsBrowse ? ActiveBuffer() : nullptr; }
  // Every field read comes here: the common case (a native value, or only
  // whether it is null) goes straight to the storage.
  bool GetFieldData(const TField* field, void* buffer, bool nativeFormat) {
    auto* f = const_cast<TField*>(field);
    if (nativeFormat || !buffer || !IsDateType(f->DataType())) return FetchFieldData(f, buffer);
    return GetConvertedFieldData(f, buffer);
  }
  bool GetConvertedFieldData(TField* field, void* buffer);
  // The types whose values fields exchange as TDateTime (non-native form).
  static bool IsDateType(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
  }
  void SetFieldData(TField* field, const void* buffer, bool nativeFormat);
  void FreeFieldBuffers();
  void CheckRequiredFields();
  void RunWithErrorEvent(const TDataSetErrorEvent& handler, const std::function<void()>& step);

  // The window.
  void AllocateBuffers(int count);
  void DisposeBuffers();
  void SetBufferCount(int count);
  void UpdateBufferCount();
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  // A buffer for a new record at the active position.
  void InsertActiveBuffer();
  // The records of the view beside the one being posted: the one after it
  // (for an insert, the one it was inserted at) and the one before it.
  struct TPlaceBeside {
    bool known = false;
    TBookmark after;
    TBookmark before;
  };
  TPlaceBeside PlaceBesideActive();
  // Resync after a post: on the posted record while the view shows it,
  // else beside it.
  void ResyncAfterPost(const TPlaceBeside& beside);
  // The window from the record just read into the spare buffer.
  void FillWindowFromSpare(TResyncMode mode);
  void EmptyWindow();
  TBookmark BookmarkOf(const char* buffer);
  // First and Last.
  void ReadFromEnd(bool last);

  void AddDataSource(TDataSource* source);
  void RemoveDataSource(TDataSource* source);
  void NotifyDataSources(TDataEvent event, intptr_t info);

  TFields fields_;
  TFieldDefs fieldDefs_;
  TNoticeList<TDataSource> dataSources_;
  std::vector<char*> buffers_;  // bufferCount_ + 1 while open; the last is the spare
  int bufferCount_ = 0;
  int recordCount_ = 0;
  int activeRecord_ = 0;
  int currentRecord_ = -1;
  int scrollShift_ = 0;
  char* calcBuffer_ = nullptr;
  int calcFieldsSize_ = 0;
  // The bound lookup fields, so that computing a record's calculated fields
  // does not walk every field of a wide table.
  std::vector<TField*> lookupFields_;
  int bookmarkSize_ = 0;
  // The record an insert in progress was made at (empty: none, or an
  // empty view).
  TBookmark insertedAt_;
  int disableCount_ = 0;
  TDataSetState state_ = dsInactive;
  bool active_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  bool defaultFields_ = false;
  bool autoCalcFields_ = true;
  bool filtered_ = false;
  bool stateChangedWhileDisabled_ = false;
  bool changedWhileDisabled_ = false;
  std::string filter_;
  TFilterOptions filterOptions_;
  TFilterRecordEvent onFilterRecord_;
};

// Only a bound field has a direct place (binding and SetDataSet clear it),
// so dataSet_ is set. Null when its bit is set (bit n is bit n % 8 of byte
// n / 8).
inline int TField::ReadDirect(void* buffer) const {
  if (directSize_ == 0 || validating_) return -1;
  const auto* record = reinterpret_cast<const uint8_t*>(dataSet_->BrowseRecord());
  if (!record) return -1;
  if ((record[directNullBit_ >> 3] >> (directNullBit_ & 7)) & 1) return 0;
  if (!buffer) return 1;
  const uint8_t* value = record + directOffset_;
  switch (directSize_) {
    case 2:
      std::memcpy(buffer, value, 2);
      break;
    case 4:
      std::memcpy(buffer, value, 4);
      break;
    default:
      std::memcpy(buffer, value, 8);
      break;
  }
  return 1;
}

template <class T>
inline bool TField::ReadNative(T& value) const {
  if (directSize_ == sizeof(T) && !validating_) {
    if (const auto* record = reinterpret_cast<const uint8_t*>(dataSet_->BrowseRecord())) {
      if ((record[directNullBit_ >> 3] >> (directNullBit_ & 7)) & 1) return false;
      std::memcpy(&value, record + directOffset_, sizeof(T));
      return true;
    }
  }
  return GetData(&value);
}

}  // namespace db
