// A small dataset over rows held in memory, for the tests of the dataset
// base and the data-aware controls. It behaves as a cursor-backed dataset
// does: a cursor position (before the first row, on a row, after the last),
// bookmarks made of row ids, rows kept in the order of one column when
// asked, filtering through OnFilterRecord, a key entered and searched on
// that column, memo values in a side pool, and counters of what the base
// asked of it (fetches above all).
//
// Record buffer: per column a null byte and the column's native value, then
// the row id (8 bytes), the bookmark flag (1 byte) and the calculated-field
// area.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"

namespace dbtest {

using namespace db;

// Keeps each row as one packed byte image and lets the base's virtual calls copy it in and out.
// FetchRecord steps pos_ over the filtered rows and fills a base buffer, field reads and writes go
// to whichever buffer StateBuffer picks for the current state, and PostRecordChange copies the
// active buffer back into rows_. Bookmarks hold row ids, which positions_ turns into present
// indexes, so they survive sorting and inserting. Columns and the order column are set first, then
// rows are appended, because a row takes its byte length from the columns known at that moment.
class MemDataSet : public TDataSet {
 public:
  explicit MemDataSet(rtl::TComponent* owner = nullptr) : TDataSet(owner) {}
  ~MemDataSet() override {
    // Closing here, while the object is still a MemDataSet, lets the base reach this class's
    // CloseData; from the base destructor the override would no longer be called. Nothing may
    // leave a destructor, so exceptions are swallowed.
    try {
      Close();
    } catch (...) {
    }
  }

  // ---- Definition (while closed)
  void AddColumn(std::string name, TFieldType type, int size = 0, bool required = false) {
    CheckInactive();
    // A GUID column gets size 38 whatever the caller passed, so its data takes 39 bytes with the
    // terminator.
    if (type == ftGuid) size = 38;
    // The running recordSize_ becomes this column's offset. A first ftLargeint column sits at 0
    // and takes 1 + 8 bytes, so the next column starts at 9.
    Column c{std::move(name), type, size, required, recordSize_, ColumnDataSize(type, size)};
    recordSize_ += 1 + c.dataSize;
    columns_.push_back(std::move(c));
  }
  // Keeps the rows ordered by this column (ascending); empty: insertion order.
  void SetOrderBy(std::string column) { orderBy_ = std::move(column); }
  void SetReadOnly(bool on) { readOnly_ = on; }

  // ---- Rows without the dataset (Null leaves a column null)
  void AppendRow(const std::vector<rtl::Variant>& values) {
    // The image starts as zeros, so columns without a value in a short list stay null, and strings
    // get their terminator from the fill.
    Row row{nextId_++, std::vector<char>(static_cast<size_t>(recordSize_), 0)};
    for (size_t i = 0; i < columns_.size() && i < values.size(); ++i)
      Encode(row.data.data(), columns_[i], values[i]);
    rows_.push_back(std::move(row));
    // Rows given in order (the usual case) need no sort.
    if (orderBy_.empty() || rows_.size() < 2 || !Less(rows_.back(), rows_[rows_.size() - 2]))
      positions_[rows_.back().id] = RowCount() - 1;
    else
      Reorder();
  }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The row argument is an index in the present order, not a row id, and is not range-checked.
  rtl::Variant Stored(int row, std::string_view column) const {
    return Decode(rows_[static_cast<size_t>(row)].data.data(), ColumnOf(column));
  }

  // ---- Key entry, as a table's key search uses it: EditKey puts the
  // dataset into key entry on its key buffer (field writes go there); Post
  // keeps the key, Cancel puts back the one before; GotoKey moves to the row
  // whose order column equals the key's.
  void EditKey() {
    CheckBrowseMode();
    // The copy is what Cancel restores. It must be taken before the state changes, since from then
    // on field writes land in key_.
    savedKey_ = key_;
    SetState(dsSetKey);
    SetModified(keyModified_);
    DataEvent(deDataSetChange);
  }
  bool GotoKey() {
    // Pending work is settled before the key is decoded. With no order column set, ColumnOf finds
    // no match and raises an error.
    CheckBrowseMode();
    return LocateRecord(orderBy_, Decode(key_.data(), ColumnOf(orderBy_)), {});
  }
  void Post() override {
    // The base goes first; key entry is closed here only if the state is still dsSetKey
    // afterwards.
    TDataSet::Post();
    if (State() == dsSetKey) CloseKey(true);
  }
  void Cancel() override {
    TDataSet::Cancel();
    if (State() == dsSetKey) CloseKey(false);
  }

  // ---- What the base asked
  int fetches = 0;        // records read by FetchRecord
  int bookmarkMoves = 0;  // MoveToBookmark calls
  int blobReleases = 0;
  // A non-empty text makes the next posts (or edits) fail with it.
  std::string postError;
  // Neither text is cleared by this class, so failures go on until the test empties it. This one
  // is thrown from BeginRecordEdit, postError from PostRecordChange before any row is touched.
  std::string editError;

  using TDataSet::ActiveRecord;
  using TDataSet::BufferCount;
  using TDataSet::WindowRecordCount;

 protected:
  // ---- Opening
  void OpenTableCursor(bool infoQuery) override {
    // Set before the base call, so HasCursor already answers true during the base's part of
    // opening.
    cursorOpen_ = true;
    TDataSet::OpenTableCursor(infoQuery);
  }
  void OpenData() override {
    // Marking the definitions as out of date makes Update load them again, so columns added since
    // the last opening are seen.
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
    if (FieldCount() == 0) CreateFields();
    BindFields(true);
    // A bookmark is the 8-byte row id, the same width that ReadBookmark and WriteBookmark copy.
    SetBookmarkSize(8);
    pos_ = -1;
    // BufferBytes counts the calculated-field area too, so this buffer can hold a complete record
    // for ReadThrough. The key buffer below has the stored columns only, and its zeros mean every
    // column is null.
    filterBuffer_.assign(static_cast<size_t>(BufferBytes()), 0);
    key_.assign(static_cast<size_t>(recordSize_), 0);
    keyModified_ = false;
  }
  void CloseData() override {
    // Only the fields and the cursor flag are undone. The rows, their ids and the BLOB pool stay,
    // so opening again shows the same data.
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    cursorOpen_ = false;
  }
  bool HasCursor() const override { return cursorOpen_; }
  void LoadFieldDefs() override {
    FieldDefs().Clear();
    for (const Column& c : columns_) FieldDefs().Add(c.name, c.type, c.size, c.required);
  }

  // ---- Buffers and bookmarks
  char* NewRecordBuffer() override { return new char[static_cast<size_t>(BufferBytes())](); }
  void DisposeRecordBuffer(char*& buffer) override {
    delete[] buffer;
    buffer = nullptr;
  }
  // This reports the column bytes alone; the allocation is larger by the id, the flag and the
  // calculated-field area.
  int RecordBufferSize() const override { return recordSize_; }
  void ReadBookmark(const char* buffer, void* data) const override {
    std::memcpy(data, buffer + recordSize_, 8);
  }
  void WriteBookmark(char* buffer, const void* data) override {
    std::memcpy(buffer + recordSize_, data, 8);
  }
  TBookmarkFlag ReadBookmarkFlag(const char* buffer) const override {
    // The flag byte follows the 8-byte id, and the calculated fields begin one byte later, at
    // recordSize_ + 9.
    return static_cast<TBookmarkFlag>(buffer[recordSize_ + 8]);
  }
  void WriteBookmarkFlag(char* buffer, TBookmarkFlag flag) override {
    buffer[recordSize_ + 8] = static_cast<char>(flag);
  }
  void ZeroCalcFields(char* buffer) override {
    std::memset(buffer + recordSize_ + 9, 0, static_cast<size_t>(CalcFieldsSize()));
  }

  // ---- The cursor
  void MoveToFirst() override { pos_ = -1; }
  void MoveToLast() override { pos_ = RowCount(); }
  void MoveToBookmark(const void* bookmark) override {
    ++bookmarkMoves;
    int64_t id;
    std::memcpy(&id, bookmark, 8);
    // An id that no longer exists gives -1, which is the position before the first row.
    pos_ = IndexOfId(id);
  }
  TGetResult FetchRecord(char* buffer, TGetMode mode, bool) override {
    int n = RowCount();
    switch (mode) {
      case gmCurrent:
        // gmCurrent never moves the cursor. A current row that the filter now rejects is reported
        // as grEOF, the same as a position past the end.
        if (pos_ < 0) return grBOF;
        if (pos_ >= n || !Accept(pos_)) return grEOF;
        break;
      case gmNext: {
        // Rejected rows are stepped over. From pos_ -1 with row 0 rejected and row 1 accepted, the
        // loop stops at p = 1. With no match the cursor parks at n, so a following gmPrior starts
        // from the last row.
        int p = pos_ + 1;
        while (p < n && !Accept(p)) ++p;
        if (p >= n) {
          pos_ = n;
          return grEOF;
        }
        pos_ = p;
        break;
      }
      case gmPrior: {
        // The min keeps the start within the rows: with n = 3 and pos_ = 3 the search begins at
        // row 2. Running out parks the cursor at -1, ready for gmNext.
        int p = std::min(pos_, n) - 1;
        while (p >= 0 && !Accept(p)) --p;
        if (p < 0) {
          pos_ = -1;
          return grBOF;
        }
        pos_ = p;
        break;
      }
    }
    const Row& row = rows_[static_cast<size_t>(pos_)];
    std::memcpy(buffer, row.data.data(), static_cast<size_t>(recordSize_));
    // The id and flag are not part of the stored image and must be added on each fetch. The
    // calculated area is zeroed before CalculateFields, so a field it leaves unset reads as null
    // and not as a value from the buffer's previous row.
    WriteBookmark(buffer, &row.id);
    WriteBookmarkFlag(buffer, bfCurrent);
    ZeroCalcFields(buffer);
    CalculateFields(buffer);
    // Only successful reads count; a fetch that ends in grBOF or grEOF returned earlier.
    ++fetches;
    return grOK;
  }
  void ClearRecordBuffer(char* buffer) override {
    // Clears the columns and the row id (8 bytes) but leaves the flag and the calculated area
    // alone.
    std::memset(buffer, 0, static_cast<size_t>(recordSize_ + 8));
  }

  // ---- Changes
  bool AllowsModify() override { return !readOnly_; }
  bool IsCurrentIndexField(const TField* field) const override {
    // Without an order column no field qualifies, so PutFieldData refuses every write during key
    // entry.
    return !orderBy_.empty() && rtl::SameText(field->FieldName(), orderBy_);
  }
  void BeginRecordEdit() override {
    if (!editError.empty()) throw EDatabaseError(editError);
  }
  void PostRecordChange() override {
    TDataSet::PostRecordChange();
    // Thrown before rows_, positions_ or nextId_ change, so a failed post leaves the stored data
    // as it was.
    if (!postError.empty()) throw EDatabaseError(postError);
    const char* buffer = ActiveBuffer();
    int64_t id;
    if (State() == dsInsert) {
      id = nextId_++;
      Row row{id, std::vector<char>(buffer, buffer + recordSize_)};
      // A new row goes in at the cursor, or at the end when the cursor is off the rows. With three
      // unordered rows and pos_ = 1, it becomes row 1 and the old row 1 becomes row 2.
      int at = (pos_ >= 0 && pos_ < RowCount()) ? pos_ : RowCount();
      rows_.insert(rows_.begin() + at, std::move(row));
    } else {
      // The row is found by the id in the buffer, not by pos_, because fetching may have moved the
      // cursor away from the active record.
      std::memcpy(&id, buffer + recordSize_, 8);
      int at = IndexOfId(id);
      std::memcpy(rows_[static_cast<size_t>(at)].data.data(), buffer,
                  static_cast<size_t>(recordSize_));
      // Without an order column an edit cannot move the row, so positions_ is still right and the
      // rebuild is skipped.
      if (orderBy_.empty()) {
        pos_ = at;
        return;
      }
    }
    // Needed after an insert even without an order column, since the later rows shifted by one.
    // The index is looked up again because sorting may have moved the row.
    Reorder();
    pos_ = IndexOfId(id);
  }
  void DeleteCurrentRecord() override {
    if (readOnly_) DatabaseError("Dataset is in read only mode", this);
    int64_t id;
    std::memcpy(&id, ActiveBuffer() + recordSize_, 8);
    int at = IndexOfId(id);
    rows_.erase(rows_.begin() + at);
    Reorder();
    // The row after the deleted one now has this index. If the last row was deleted, at equals
    // RowCount, the position after the end.
    pos_ = at;
  }

  // ---- Field data
  bool FetchFieldData(TField* field, void* dest) override {
    const char* buffer = StateBuffer();
    // The key buffer ends after the stored columns, so calculated fields must be answered as null
    // here before their area is addressed.
    if (!buffer || (State() == dsSetKey && field->FieldKind() != fkData)) return false;
    if (field->FieldKind() != fkData) {
      // Each calculated field has a null byte at its own offset, followed by the value.
      const char* area = buffer + recordSize_ + 9 + field->Offset();
      if (!area[0]) return false;
      if (dest) std::memcpy(dest, area + 1, static_cast<size_t>(field->DataSize()));
      return true;
    }
    // FieldNo counts from 1, columns_ from 0.
    const Column& c = columns_[static_cast<size_t>(field->FieldNo() - 1)];
    if (!buffer[c.offset]) return false;
    // A null dest only asks whether there is a value. For BLOB fields the buffer holds a pool
    // handle, which is not handed out; OpenBlobStream gives the contents.
    if (dest && !field->IsBlob())
      std::memcpy(dest, buffer + c.offset + 1, static_cast<size_t>(c.dataSize));
    return true;
  }
  void PutFieldData(TField* field, const void* source) override {
    char* buffer = StateBuffer();
    if (!buffer) DatabaseError("No record", this);
    if (State() == dsSetKey && !IsCurrentIndexField(field))
      DatabaseErrorFmt("Field %s is not in the current index", {field->DisplayName()}, this);
    if (field->FieldKind() != fkData) {
      char* area = buffer + recordSize_ + 9 + field->Offset();
      area[0] = source ? 1 : 0;
      if (source) std::memcpy(area + 1, source, static_cast<size_t>(field->DataSize()));
    } else {
      // Validation comes before the first change to the buffer, so an exception leaves the old
      // value in place.
      field->Validate(source);
      const Column& c = columns_[static_cast<size_t>(field->FieldNo() - 1)];
      buffer[c.offset] = source ? 1 : 0;
      // Clearing the whole slot first leaves no old bytes behind a null. A non-null source must
      // supply the column's full dataSize bytes.
      std::memset(buffer + c.offset + 1, 0, static_cast<size_t>(c.dataSize));
      if (source) std::memcpy(buffer + c.offset + 1, source, static_cast<size_t>(c.dataSize));
    }
    // In these two states the write goes to a working buffer and not to the record being shown or
    // edited, so no change is announced.
    if (State() != dsCalcFields && State() != dsFilter) DataEvent(deFieldChange, field);
  }

  // ---- Counts, positions, searches
  int CountRecords() override {
    int n = 0;
    for (int i = 0; i < RowCount(); ++i) n += Accept(i) ? 1 : 0;
    return n;
  }
  int CurrentRecordNumber() override {
    if (State() == dsInsert || !ActiveBuffer()) return -1;
    int64_t id;
    std::memcpy(&id, ActiveBuffer() + recordSize_, 8);
    // The number counts accepted rows from 1: with row 1 rejected, the record at index 3 is number
    // 3. An id not found gives 0, as the loop does not run.
    int at = IndexOfId(id), n = 0;
    for (int i = 0; i <= at; ++i) n += Accept(i) ? 1 : 0;
    return n;
  }
  void MoveToRecordNumber(int value) override {
    DoBeforeScroll();
    // The count n grows only for accepted rows. With row 0 rejected, value 2 selects index 2. A
    // value out of range moves nothing, yet both scroll events are raised.
    for (int i = 0, n = 0; i < RowCount(); ++i)
      if (Accept(i) && ++n == value) {
        pos_ = i;
        Resync({rmExact, rmCenter});
        break;
      }
    DoAfterScroll();
  }
  bool IsBookmarkValid(const void* bookmark) override {
    int64_t id;
    std::memcpy(&id, bookmark, 8);
    return IndexOfId(id) >= 0;
  }
  int CompareBookmarkOrder(const void* a, const void* b) override {
    if (!a || !b) return TDataSet::CompareBookmarkOrder(a, b);
    int64_t ia, ib;
    std::memcpy(&ia, a, 8);
    std::memcpy(&ib, b, 8);
    // Present positions are compared, not ids, because ids follow creation while an order column
    // may put a later row first.
    int pa = IndexOfId(ia), pb = IndexOfId(ib);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
  }
  bool LocateRecord(std::string_view keyFields, const rtl::Variant& keyValues,
                    TLocateOptions options) override {
    CheckBrowseMode();
    // The search runs before any scroll event, so a failed locate leaves the cursor alone and
    // raises none.
    int at = FindRow(keyFields, keyValues, options);
    if (at < 0) return false;
    DoBeforeScroll();
    pos_ = at;
    Resync({rmExact, rmCenter});
    DoAfterScroll();
    return true;
  }
  rtl::Variant LookupValues(std::string_view keyFields, const rtl::Variant& keyValues,
                            std::string_view resultFields) override {
    CheckActive();
    int at = FindRow(keyFields, keyValues, {});
    if (at < 0) return rtl::Null();
    // The found row is assembled in the temporary buffer and read from there, so neither pos_ nor
    // the active record moves.
    char* temp = TempBuffer();
    std::memcpy(temp, rows_[static_cast<size_t>(at)].data.data(), static_cast<size_t>(recordSize_));
    ZeroCalcFields(temp);
    CalculateFields(temp);
    return ReadThrough(temp, [&] { return FieldValues(resultFields); });
  }

  // ---- BLOBs
  std::unique_ptr<rtl::TStream> OpenBlobStream(TField* field, TBlobStreamMode mode) override {
    CheckActive();
    if (mode != bmRead && State() != dsEdit && State() != dsInsert)
      DatabaseError(msg::NotEditing, this);
    std::string bytes;
    const char* buffer = StateBuffer();
    const Column& c = columns_[static_cast<size_t>(field->FieldNo() - 1)];
    // With bmWrite the stream starts empty instead of holding the old value. Handles count from 1,
    // so handle 1 is pool_[0] and 0 means no value.
    if (mode != bmWrite && buffer && buffer[c.offset]) {
      int32_t handle;
      std::memcpy(&handle, buffer + c.offset + 1, 4);
      if (handle > 0) bytes = pool_[static_cast<size_t>(handle - 1)];
    }
    return std::make_unique<BlobStream>(this, field, mode, std::move(bytes));
  }
  void ReleaseBlob(TField*) override { ++blobReleases; }

 private:
  struct Column {
    std::string name;
    TFieldType type;
    int size;
    bool required;
    // Place of the null byte; the value starts at offset + 1.
    int offset;
    int dataSize;
  };
  struct Row {
    int64_t id;
    std::vector<char> data;
  };

  // A stream over a copy of a BLOB value; a written one stores its bytes
  // in the record when it is freed.
  class BlobStream : public rtl::TMemoryStream {
   public:
    BlobStream(MemDataSet* ds, TField* field, TBlobStreamMode mode, std::string bytes)
        : ds_(ds), field_(field), mode_(mode) {
      if (!bytes.empty()) WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
      SetPosition(0);
      // Loading the initial bytes can go through Write and set the flag, so it is reset here;
      // otherwise merely opening a stream would count as a change.
      written_ = false;
    }
    ~BlobStream() override {
      // A stream opened for writing but never written leaves the field's value unchanged.
      if (mode_ == bmRead || !written_) return;
      try {
        std::string bytes(reinterpret_cast<const char*>(Memory()), static_cast<size_t>(Size()));
        // The handle goes into whatever buffer the state selects at this moment, so the stream
        // must be freed while the record is still being edited, and before the dataset is
        // destroyed.
        ds_->StoreBlob(field_, std::move(bytes));
      } catch (const std::exception& e) {
        ds_->ReportException(e);
      }
    }
    int32_t Write(const void* buffer, int32_t count) override {
      written_ = true;
      return rtl::TMemoryStream::Write(buffer, count);
    }
    void SetSize(int64_t size) override {
      // Resizing counts as writing, so cutting a value down to nothing is stored too.
      written_ = true;
      rtl::TMemoryStream::SetSize(size);
    }

   private:
    MemDataSet* ds_;
    TField* field_;
    TBlobStreamMode mode_;
    bool written_ = false;
  };

  void StoreBlob(TField* field, std::string bytes) {
    char* buffer = StateBuffer();
    const Column& c = columns_[static_cast<size_t>(field->FieldNo() - 1)];
    // A changed value gets a new pool entry and the old one stays. The stored row keeps its old
    // handle until the post, so a cancelled edit still finds the previous contents.
    pool_.push_back(std::move(bytes));
    int32_t handle = static_cast<int32_t>(pool_.size());
    buffer[c.offset] = 1;
    std::memcpy(buffer + c.offset + 1, &handle, 4);
    if (auto* blob = dynamic_cast<TBlobField*>(field)) blob->SetModified(true);
    DataEvent(deFieldChange, field);
  }

  static int ColumnDataSize(TFieldType type, int size) {
    switch (type) {
      case ftString:
      case ftFixedChar:
      case ftGuid:
        // One byte more than the size leaves room for a terminating zero.
        return size + 1;
      case ftWideString:
        return (size + 1) * 2;
      case ftSmallint:
      case ftWord:
      case ftBoolean:
        return 2;
      case ftLargeint:
      case ftFloat:
      case ftCurrency:
      case ftDateTime:
        return 8;
      case ftTimeStamp:
        return 16;
      case ftBytes:
        return size;
      case ftVarBytes:
        return size + 2;
      default:  // integer, autoinc, date, time; BLOB pool handles
        return 4;
    }
  }

  int BufferBytes() const { return recordSize_ + 9 + CalcFieldsSize(); }

  // Null means the state has no record to work on; FetchFieldData then reports no value and
  // PutFieldData raises an error.
  char* StateBuffer() {
    switch (State()) {
      case dsBrowse:
      case dsEdit:
      case dsInsert:
        return ActiveBuffer();
      case dsCalcFields:
        return CalcBuffer();
      case dsFilter:
        return filterBuffer_.data();
      case dsSetKey:
        return key_.data();
      default:
        return nullptr;
    }
  }

  void CloseKey(bool commit) {
    // Sent while the state is still dsSetKey, so field writes made in answer to it still reach
    // key_ before it is kept or put back.
    DataEvent(deCheckBrowseMode);
    if (commit)
      keyModified_ = Modified();
    else
      key_ = savedKey_;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
  }

  // Reads fields of a buffer that is not the active record.
  rtl::Variant ReadThrough(const char* buffer, const std::function<rtl::Variant()>& read) {
    // Copies BufferBytes bytes, so the caller's buffer must be a complete record with its
    // calculated area. In dsFilter state field reads come from this copy, and the state is
    // restored on both ways out.
    std::memcpy(filterBuffer_.data(), buffer, static_cast<size_t>(BufferBytes()));
    TDataSetState saved = SetTempState(dsFilter);
    try {
      auto result = read();
      RestoreState(saved);
      return result;
    } catch (...) {
      RestoreState(saved);
      throw;
    }
  }

  bool Accept(int row) {
    if (!Filtered() || !OnFilterRecord()) return true;
    std::memcpy(filterBuffer_.data(), rows_[static_cast<size_t>(row)].data.data(),
                static_cast<size_t>(recordSize_));
    TDataSetState saved = SetTempState(dsFilter);
    bool accept = true;
    try {
      OnFilterRecord()(this, accept);
    } catch (const std::exception& e) {
      // An exception in the handler is reported, not passed on; the row then counts as accepted
      // unless the handler had already set accept to false.
      ReportException(e);
    }
    RestoreState(saved);
    return accept;
  }

  int FindRow(std::string_view keyFields, const rtl::Variant& keyValues, TLocateOptions options) {
    std::vector<std::string> names = SplitFieldNames(keyFields);
    for (int i = 0; i < RowCount(); ++i) {
      if (!Accept(i)) continue;
      bool all = true;
      for (size_t k = 0; k < names.size() && all; ++k) {
        // One key field takes keyValues as it is; several take its elements in the order of the
        // names.
        rtl::Variant want = names.size() == 1 ? keyValues : keyValues[static_cast<int>(k)];
        rtl::Variant have = Decode(rows_[static_cast<size_t>(i)].data.data(), ColumnOf(names[k]));
        if (have.VarType() == rtl::varString) {
          std::string a = have.AsString(), b = want.AsString();
          if (options.Contains(loCaseInsensitive)) {
            a = rtl::AnsiUpperCase(a);
            b = rtl::AnsiUpperCase(b);
          }
          // A partial key compares only the length of the wanted text: "Smi" matches "Smith", and
          // an empty text matches any string. The option has no effect on other types.
          all = options.Contains(loPartialKey) ? a.compare(0, b.size(), b) == 0 : a == b;
        } else {
          all = rtl::VarCompareValue(have, want) == rtl::TVariantRelationship::vrEqual;
        }
      }
      if (all) return i;
    }
    return -1;
  }

  const Column& ColumnOf(std::string_view name) const {
    for (const Column& c : columns_)
      if (rtl::SameText(c.name, name)) return c;
    DatabaseErrorFmt(msg::FieldNotFound, {name}, this);
  }

  bool Less(const Row& a, const Row& b) const {
    const Column& c = ColumnOf(orderBy_);
    // True only for strictly less, as stable_sort requires; equal values must give false.
    return rtl::VarCompareValue(Decode(a.data.data(), c), Decode(b.data.data(), c)) ==
           rtl::TVariantRelationship::vrLessThan;
  }

  int IndexOfId(int64_t id) const {
    auto it = positions_.find(id);
    return it == positions_.end() ? -1 : it->second;
  }

  void Reorder() {
    // The stable sort keeps rows with equal values in their present order. The map is rebuilt in
    // either case, which also drops the ids of deleted rows.
    if (!orderBy_.empty())
      std::stable_sort(rows_.begin(), rows_.end(),
                       [&](const Row& a, const Row& b) { return Less(a, b); });
    positions_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) positions_[rows_[i].id] = static_cast<int>(i);
  }

  void Encode(char* record, const Column& c, const rtl::Variant& v) {
    char* p = record + c.offset + 1;
    record[c.offset] = rtl::VarIsClear(v) ? 0 : 1;
    if (rtl::VarIsClear(v)) return;
    // Copies exactly as many bytes as the value's type has, so the casts below must agree with
    // ColumnDataSize. memcpy is used because the null bytes leave values at unaligned addresses.
    auto put = [&](auto value) { std::memcpy(p, &value, sizeof value); };
    switch (c.type) {
      case ftString:
      case ftFixedChar:
      case ftGuid: {
        std::string s = v.AsString();
        // Text longer than the column is cut to its size, which keeps the last byte of the slot as
        // the terminator.
        std::memcpy(p, s.data(), std::min(s.size(), static_cast<size_t>(c.size)));
        break;
      }
      case ftSmallint:
        put(static_cast<int16_t>(v.AsInteger()));
        break;
      case ftWord:
        put(static_cast<uint16_t>(v.AsInteger()));
        break;
      case ftBoolean:
        put(static_cast<int16_t>(v.AsBoolean() ? 1 : 0));
        break;
      case ftLargeint:
        put(v.AsInt64());
        break;
      case ftFloat:
        put(v.AsDouble());
        break;
      case ftCurrency:
        // Currency comes as a count of ten-thousandths and is stored as a plain double: 125000
        // becomes 12.5. Decode scales it back.
        put(static_cast<double>(v.AsCurrency()) / 10000.0);
        break;
      case ftDate:
        put(static_cast<int32_t>(rtl::Trunc(v.AsDateTime()) + rtl::DateDelta));
        break;
      case ftDateTime:
        // Date-times are kept as milliseconds, so half a day adds half of MSecsPerDay; ftDate
        // above keeps whole days only.
        put((v.AsDateTime() + rtl::DateDelta) * rtl::MSecsPerDay);
        break;
      case ftMemo:
      case ftBlob:
      case ftGraphic:
        pool_.push_back(v.AsString());
        put(static_cast<int32_t>(pool_.size()));
        break;
      default:
        put(v.AsInteger());
        break;
    }
  }

  rtl::Variant Decode(const char* record, const Column& c) const {
    const char* p = record + c.offset + 1;
    if (!record[c.offset]) return rtl::Null();
    auto get = [&](auto value) {
      std::memcpy(&value, p, sizeof value);
      return value;
    };
    switch (c.type) {
      case ftString:
      case ftFixedChar:
      case ftGuid:
        // Reads up to the first zero byte, and never past the column's size.
        return rtl::Variant(std::string(p, ::strnlen(p, static_cast<size_t>(c.size))));
      case ftSmallint:
        return rtl::Variant(get(int16_t{}));
      case ftWord:
        return rtl::Variant(get(uint16_t{}));
      case ftBoolean:
        return rtl::Variant(get(int16_t{}) != 0);
      case ftLargeint:
        return rtl::Variant(get(int64_t{}));
      case ftFloat:
        return rtl::Variant(get(double{}));
      case ftCurrency:
        return rtl::Variant::FromCurrency(rtl::Currency::FromDouble(get(double{})).Scaled());
      case ftDate:
        return rtl::Variant::FromDateTime(get(int32_t{}) - rtl::DateDelta);
      case ftDateTime:
        return rtl::Variant::FromDateTime(get(double{}) / rtl::MSecsPerDay - rtl::DateDelta);
      case ftMemo:
      case ftBlob:
      case ftGraphic: {
        int32_t handle = get(int32_t{});
        return handle > 0 ? rtl::Variant(pool_[static_cast<size_t>(handle - 1)]) : rtl::Null();
      }
      default:
        return rtl::Variant(get(int32_t{}));
    }
  }

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  // Row id to index in rows_; it must be brought up to date whenever rows are added, removed or
  // moved.
  std::unordered_map<int64_t, int> positions_;
  std::vector<std::string> pool_;
  // Shared by Accept and ReadThrough, so its contents last only until the next call of either.
  std::vector<char> filterBuffer_;
  std::vector<char> key_, savedKey_;
  bool keyModified_ = false;
  std::string orderBy_;
  int recordSize_ = 0;
  // Runs from -1 (before the first row) to RowCount (after the last).
  int pos_ = -1;
  // Ids are handed out once and not reused after a delete, so an old bookmark cannot point to a
  // newer row.
  int64_t nextId_ = 1;
  bool cursorOpen_ = false;
  bool readOnly_ = false;
};

}  // namespace dbtest
