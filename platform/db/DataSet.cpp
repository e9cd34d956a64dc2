#include "platform/db/DataSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/db/DataSource.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Numbers.h"

namespace db {

TDataSet::TDataSet(rtl::TComponent* owner)
    : rtl::TComponent(owner), fields_(this), fieldDefs_(this) {}

TDataSet::~TDataSet() {
  if (active_) {
    // The storage steps are the descendant's and it is gone: its destructor
    // should have closed the dataset. Nothing more can be released here.
    std::fprintf(stderr, "dataset %s destroyed while open\n", Name().c_str());
  }
  while (TDataSource* s = dataSources_.Last()) s->SetDataSet(nullptr);
  // Default fields are owned (and destroyed) as components; persistent ones
  // belong to their owners. Neither may reach back into this dataset.
  for (TField* f : fields_) f->dataSet_ = nullptr;
  fields_.Clear();
}

// ---- Checks

void TDataSet::CheckActive() const {
  if (!active_) DatabaseError(msg::DataSetClosed, this);
}

void TDataSet::CheckInactive() const {
  if (active_) DatabaseError(msg::DataSetOpen, this);
}

// ---- Opening and closing

void TDataSet::OpenTableCursor(bool infoQuery) {
  if (infoQuery)
    LoadFieldDefs();
  else
    OpenData();
}

void TDataSet::SetActive(bool value) {
  if (value == active_) return;
  if (value) {
    BeforeOpen(this);
    try {
      OpenTableCursor(false);
      active_ = true;
      AllocateBuffers(1);
      UpdateBufferCount();
      ClearBuffers();
      MoveToFirst();
      GetNextRecords();
    } catch (...) {
      DisposeBuffers();
      active_ = false;
      state_ = dsInactive;
      try {
        CloseTableCursor();
      } catch (...) {
        // The open's own failure is the one to report.
      }
      throw;
    }
    bof_ = true;
    eof_ = recordCount_ == 0;
    SetState(dsBrowse);
    AfterOpen(this);
    if (recordCount_ > 0) DoAfterScroll();
  } else {
    BeforeClose(this);
    SetState(dsInactive);
    try {
      FreeFieldBuffers();
      DisposeBuffers();
      active_ = false;
      CloseTableCursor();
    } catch (...) {
      active_ = false;
      bof_ = eof_ = true;
      throw;
    }
    bof_ = eof_ = true;
    AfterClose(this);
  }
}

void TDataSet::ReadFieldDefs() {
  if (HasCursor()) {
    LoadFieldDefs();
    return;
  }
  OpenTableCursor(true);
  try {
    CloseTableCursor();
  } catch (...) {
    // The definitions are read; closing the look is not the reader's concern.
  }
}

// ---- Fields

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDef* def = fieldDefs_[i];
    TField* field = def->CreateField(this);
    if (!field) DatabaseErrorFmt(msg::FieldUnknownType, {def->Name()}, this);
    field->SetDataSet(this);
  }
  defaultFields_ = true;
}

void TDataSet::DestroyFields() {
  std::vector<TField*> owned;
  for (TField* f : fields_)
    if (f->Owner() == this) owned.push_back(f);
  for (TField* f : owned) delete f;
  defaultFields_ = false;
}

void TDataSet::BindFields(bool binding) {
  calcFieldsSize_ = 0;
  lookupFields_.clear();
  for (TField* f : fields_) {
    f->directSize_ = 0;
    if (!binding) {
      f->fieldNo_ = 0;
      f->offset_ = 0;
      continue;
    }
    if (f->FieldKind() != fkData) {
      f->fieldNo_ = -1;
      f->offset_ = calcFieldsSize_;
      calcFieldsSize_ += 1 + f->DataSize();
      if (f->FieldKind() == fkLookup) lookupFields_.push_back(f);
      continue;
    }
    int i = fieldDefs_.IndexOf(f->FieldName());
    if (i < 0) DatabaseErrorFmt(msg::FieldNotFound, {f->DisplayName()}, this);
    const TFieldDef* def = fieldDefs_[i];
    if (FieldTypeFamily(f->DataType()) != FieldTypeFamily(def->DataType()))
      DatabaseErrorFmt(
          msg::FieldTypeMismatch,
          {f->DisplayName(), FieldTypeName(f->DataType()), FieldTypeName(def->DataType())}, this);
    f->fieldNo_ = def->FieldNo();
    // The record layout is the storage's: a field reads as many bytes as the
    // column holds.
    if (f->DataType() != ftGuid && def->Size() > 0) f->size_ = def->Size();
  }
}

void TDataSet::SetDirectPlace(TField* field, int offset, int nullBit, int size) {
  if (field->dataSet_ != this || field->FieldKind() != fkData || field->FieldNo() <= 0) return;
  if (IsDateType(field->DataType())) return;
  if (size != 2 && size != 4 && size != 8) return;
  field->directOffset_ = offset;
  field->directNullBit_ = nullBit;
  field->directSize_ = static_cast<uint8_t>(size);
}

rtl::Variant TDataSet::FieldValues(std::string_view fieldNames) const {
  std::vector<std::string> names = SplitFieldNames(fieldNames);
  if (names.size() == 1) return FieldByName(names[0])->AsVariant();
  std::vector<rtl::Variant> values;
  values.reserve(names.size());
  for (const auto& name : names) values.push_back(FieldByName(name)->AsVariant());
  return rtl::VarArrayOf(std::move(values));
}

bool TDataSet::GetConvertedFieldData(TField* field, void* buffer) {
  alignas(8) unsigned char native[64];
  if (!FetchFieldData(field, native)) return false;
  ConvertFieldData(field, native, buffer, false);
  return true;
}

void TDataSet::SetFieldData(TField* field, const void* buffer, bool nativeFormat) {
  bool keyOrFilter = state_ == dsSetKey || state_ == dsFilter;
  if (field->ReadOnly() && field->FieldKind() == fkData && !keyOrFilter)
    DatabaseErrorFmt(msg::FieldReadOnly, {field->DisplayName()}, this);
  switch (state_) {
    case dsEdit:
    case dsInsert:
    case dsSetKey:
    case dsFilter:
    case dsNewValue:
    case dsInternalCalc:
      break;
    case dsCalcFields:
      // A calculation fills calculated fields; the record itself is read-only.
      if (field->FieldKind() == fkData) DatabaseError(msg::NotEditing, this);
      break;
    default:
      DatabaseError(msg::NotEditing, this);
  }
  if (nativeFormat || !buffer || !IsDateType(field->DataType())) {
    PutFieldData(field, buffer);
    return;
  }
  alignas(8) unsigned char native[64];
  ConvertFieldData(field, buffer, native, true);
  PutFieldData(field, native);
}

rtl::TDateTime NativeDateTimeToDateTime(double ms) {
  constexpr double kDay = rtl::MSecsPerDay;
  // Whole milliseconds, as stored, below 2^53: the days and the rest in
  // whole numbers. The quotient in doubles is then never rounded across a
  // whole day (it is 1 / 86,400,000 or more away from one, its rounding
  // error below half of that), so this is the general form's value
  // without its division and floor.
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (ms > -kExact && ms < kExact) {
    const auto whole = static_cast<int64_t>(ms);
    if (static_cast<double>(whole) == ms) {
      int64_t days = whole / rtl::MSecsPerDay;
      int64_t rest = whole % rtl::MSecsPerDay;
      if (rest < 0) {
        rest += rtl::MSecsPerDay;
        --days;
      }
      return (static_cast<double>(days) - rtl::DateDelta) + static_cast<double>(rest) / kDay;
    }
  }
  const double days = std::floor(ms / kDay);
  return (days - rtl::DateDelta) + (ms - days * kDay) / kDay;
}

void TDataSet::ConvertFieldData(TField* field, const void* source, void* dest, bool toNative) {
  constexpr double kDay = rtl::MSecsPerDay;
  rtl::TDateTime value = 0;
  if (!toNative) {
    switch (field->DataType()) {
      case ftDate: {
        int32_t days;
        std::memcpy(&days, source, 4);
        value = days - rtl::DateDelta;
        break;
      }
      case ftTime: {
        int32_t ms;
        std::memcpy(&ms, source, 4);
        value = ms / kDay;
        break;
      }
      case ftDateTime: {
        // x / 86,400,000 - 693594, computed on the whole days and the
        // milliseconds apart so that no precision is lost.
        double ms;
        std::memcpy(&ms, source, 8);
        value = NativeDateTimeToDateTime(ms);
        break;
      }
      case ftTimeStamp: {
        TSQLTimeStamp stamp;
        std::memcpy(&stamp, source, sizeof stamp);
        value = SQLTimeStampToDateTime(stamp);
        break;
      }
      default:
        std::memcpy(dest, source, static_cast<size_t>(field->DataSize()));
        return;
    }
    std::memcpy(dest, &value, sizeof value);
    return;
  }
  if (!IsDateType(field->DataType())) {
    std::memcpy(dest, source, static_cast<size_t>(field->DataSize()));
    return;
  }
  std::memcpy(&value, source, sizeof value);
  switch (field->DataType()) {
    case ftDate: {
      int32_t days = static_cast<int32_t>(rtl::Trunc(value) + rtl::DateDelta);
      std::memcpy(dest, &days, 4);
      break;
    }
    case ftTime: {
      // A time that rounds up to midnight stays in its day.
      int64_t ms =
          std::min<int64_t>(rtl::Round(std::abs(rtl::Frac(value)) * kDay), rtl::MSecsPerDay - 1);
      int32_t stored = static_cast<int32_t>(ms);
      std::memcpy(dest, &stored, 4);
      break;
    }
    case ftDateTime: {
      // (T + 693594) x 86,400,000, the same way.
      double days = std::floor(value);
      double ms = (days + rtl::DateDelta) * kDay + (value - days) * kDay;
      std::memcpy(dest, &ms, 8);
      break;
    }
    default: {
      TSQLTimeStamp stamp = DateTimeToSQLTimeStamp(value);
      std::memcpy(dest, &stamp, sizeof stamp);
      break;
    }
  }
}

void TDataSet::CalculateFields(char* buffer) {
  if (calcFieldsSize_ == 0) return;
  TDataSetState saved = SetTempState(dsCalcFields);
  char* savedBuffer = calcBuffer_;
  calcBuffer_ = buffer;
  try {
    for (TField* f : lookupFields_) {
      if (!f->LookupDataSet() || !f->LookupDataSet()->Active()) continue;
      f->SetAsVariant(f->LookupDataSet()->Lookup(f->LookupKeyFields(), FieldValues(f->KeyFields()),
                                                 f->LookupResultField()));
    }
    OnCalcFields(this);
  } catch (...) {
    calcBuffer_ = savedBuffer;
    RestoreState(saved);
    throw;
  }
  calcBuffer_ = savedBuffer;
  RestoreState(saved);
}

void TDataSet::FreeFieldBuffers() {
  for (TField* f : fields_) {
    if (!f->IsBlob()) continue;
    auto* blob = static_cast<TBlobField*>(f);
    if (blob->Modified()) {
      blob->SetModified(false);
      ReleaseBlob(blob);
    }
  }
}

void TDataSet::CheckRequiredFields() {
  for (TField* f : fields_)
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull())
      DatabaseErrorFmt(msg::FieldRequired, {f->DisplayName()}, this);
}

// ---- Steps with a base behaviour

void TDataSet::MoveToBufferRecord(char* buffer) {
  // Called for each record a window fetches past one that the cursor left:
  // bookmarks are a few bytes, kept on the stack.
  alignas(8) uint8_t small[32];
  if (bookmarkSize_ <= static_cast<int>(sizeof small)) {
    ReadBookmark(buffer, small);
    MoveToBookmark(small);
    return;
  }
  std::vector<uint8_t> bookmark(static_cast<size_t>(bookmarkSize_));
  ReadBookmark(buffer, bookmark.data());
  MoveToBookmark(bookmark.data());
}

void TDataSet::InitNewRecord(char* buffer) {
  ClearRecordBuffer(buffer);
  ZeroCalcFields(buffer);
  WriteBookmarkFlag(buffer, bfInserted);
}

void TDataSet::PostRecordChange() {
  CheckRequiredFields();
}

int TDataSet::CompareBookmarkOrder(const void* a, const void* b) {
  if (!a && !b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  return 0;
}

bool TDataSet::LocateRecord(std::string_view, const rtl::Variant&, TLocateOptions) {
  return false;
}

rtl::Variant TDataSet::LookupValues(std::string_view, const rtl::Variant&, std::string_view) {
  return rtl::Null();
}

std::unique_ptr<rtl::TStream> TDataSet::OpenBlobStream(TField*, TBlobStreamMode) {
  return nullptr;
}

void TDataSet::DetailLinkFields(std::vector<TField*>& masterFields,
                                std::vector<TField*>& detailFields) {
  masterFields.clear();
  detailFields.clear();
}

// ---- The record window

char* TDataSet::WindowBuffer(int index) const {
  return buffers_[static_cast<size_t>(index)];
}

void TDataSet::AllocateBuffers(int count) {
  buffers_.reserve(static_cast<size_t>(count) + 1);
  while (static_cast<int>(buffers_.size()) < count + 1) buffers_.push_back(NewRecordBuffer());
  bufferCount_ = count;
}

void TDataSet::DisposeBuffers() {
  for (char*& b : buffers_) DisposeRecordBuffer(b);
  buffers_.clear();
  bufferCount_ = 0;
  ClearBuffers();
}

void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
}

void TDataSet::UpdateBufferCount() {
  int needed = 1;
  dataSources_.ForEach([&](TDataSource* s) {
    s->links_.ForEach([&](TDataLink* link) { needed = std::max(needed, link->BufferCount()); });
  });
  if (active_) SetBufferCount(needed);
}

void TDataSet::SetBufferCount(int count) {
  if (count == bufferCount_) return;
  if (count > bufferCount_) {
    char* spare = buffers_.back();
    buffers_.pop_back();
    while (static_cast<int>(buffers_.size()) < count) buffers_.push_back(NewRecordBuffer());
    buffers_.push_back(spare);
    bufferCount_ = count;
    // A record being edited is not a place the cursor can read from: the
    // window fills at the next reread.
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey && recordCount_ > 0) {
      GetNextRecords();
      GetPriorRecords();
    }
  } else {
    // Keep the active record: drop records in front of it first.
    int drop = std::max(0, activeRecord_ - (count - 1));
    std::rotate(buffers_.begin(), buffers_.begin() + drop, buffers_.begin() + bufferCount_);
    recordCount_ = std::clamp(recordCount_ - drop, 0, count);
    activeRecord_ -= drop;
    currentRecord_ -= drop;
    if (currentRecord_ < 0 || currentRecord_ >= count) currentRecord_ = -1;
    // The spare becomes the last buffer of the new window's list.
    std::swap(buffers_[static_cast<size_t>(count)], buffers_.back());
    while (static_cast<int>(buffers_.size()) > count + 1) {
      DisposeRecordBuffer(buffers_.back());
      buffers_.pop_back();
    }
    bufferCount_ = count;
  }
  DataEvent(deDataSetChange);
}

bool TDataSet::GetNextRecord() {
  if (recordCount_ > 0 && currentRecord_ != recordCount_ - 1) {
    MoveToBufferRecord(buffers_[static_cast<size_t>(recordCount_ - 1)]);
    currentRecord_ = recordCount_ - 1;
  }
  bool full = recordCount_ == bufferCount_;
  char* target = buffers_[static_cast<size_t>(full ? bufferCount_ : recordCount_)];
  if (CountedFetch(target, gmNext, true) != grOK) {
    currentRecord_ = -1;
    return false;
  }
  if (full) {
    // The first record leaves; the new one comes in at the end. A window
    // of one (no control shows more) swaps, at every step of a walk.
    if (bufferCount_ == 1) {
      std::swap(buffers_[0], buffers_[1]);
    } else {
      std::rotate(buffers_.begin(), buffers_.begin() + 1, buffers_.begin() + bufferCount_ + 1);
    }
    --activeRecord_;
    ++scrollShift_;
  } else {
    ++recordCount_;
  }
  currentRecord_ = recordCount_ - 1;
  return true;
}

bool TDataSet::GetPriorRecord() {
  if (recordCount_ > 0 && currentRecord_ != 0) {
    MoveToBufferRecord(buffers_[0]);
    currentRecord_ = 0;
  }
  bool full = recordCount_ == bufferCount_;
  int slot = full ? bufferCount_ : recordCount_;
  if (CountedFetch(buffers_[static_cast<size_t>(slot)], gmPrior, true) != grOK) {
    currentRecord_ = -1;
    return false;
  }
  // The new record comes in at the front; when the window is full the last
  // one leaves.
  std::rotate(buffers_.begin(), buffers_.begin() + slot, buffers_.begin() + slot + 1);
  bool hadRecords = recordCount_ > 0;
  if (!full) ++recordCount_;
  // The active record keeps pointing at its record, which may just have left
  // a full window (the caller then steps onto the new one).
  if (hadRecords) {
    ++activeRecord_;
    --scrollShift_;
  }
  currentRecord_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && GetNextRecord()) ++n;
  return n;
}

int TDataSet::GetPriorRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && GetPriorRecord()) ++n;
  return n;
}

void TDataSet::Resync(TResyncMode mode) {
  if (buffers_.empty()) return;
  char* spare = buffers_.back();
  if (mode.Contains(rmExact)) {
    CursorPosChanged();
    if (CountedFetch(spare, gmCurrent, true) != grOK) DatabaseError(msg::RecordNotFound, this);
  } else if (CountedFetch(spare, gmCurrent, false) != grOK &&
             CountedFetch(spare, gmNext, false) != grOK &&
             CountedFetch(spare, gmPrior, false) != grOK) {
    EmptyWindow();
    return;
  }
  FillWindowFromSpare(mode);
}

void TDataSet::EmptyWindow() {
  // The cursor may stand on a record outside the view (one a post took out
  // of it): a later reread starts from the first record instead.
  MoveToFirst();
  CursorPosChanged();
  ClearBuffers();
  bof_ = eof_ = true;
  DataEvent(deDataSetChange);
}

TBookmark TDataSet::BookmarkOf(const char* buffer) {
  TBookmark bookmark(static_cast<size_t>(std::max(bookmarkSize_, 0)));
  if (!bookmark.empty()) ReadBookmark(buffer, bookmark.data());
  return bookmark;
}

TDataSet::TPlaceBeside TDataSet::PlaceBesideActive() {
  TPlaceBeside beside;
  char* spare = TempBuffer();
  if (!spare || bookmarkSize_ <= 0) return beside;
  beside.known = true;
  // The neighbours of `anchor` in the order and the view as they are now.
  const auto near = [&](const TBookmark& anchor, TGetMode mode) {
    MoveToBookmark(anchor.data());
    CursorPosChanged();
    return CountedFetch(spare, mode, false) == grOK ? BookmarkOf(spare) : TBookmark();
  };
  if (state_ == dsEdit) {
    const TBookmark self = BookmarkOf(ActiveBuffer());
    beside.after = near(self, gmNext);
    beside.before = near(self, gmPrior);
  } else if (!insertedAt_.empty()) {
    beside.after = insertedAt_;
    beside.before = near(insertedAt_, gmPrior);
  }
  return beside;
}

void TDataSet::ResyncAfterPost(const TPlaceBeside& beside) {
  if (!beside.known || buffers_.empty()) {
    Resync({});
    return;
  }
  char* spare = buffers_.back();
  if (CountedFetch(spare, gmCurrent, false) == grOK) {
    FillWindowFromSpare({});
    return;
  }
  for (const TBookmark* place : {&beside.after, &beside.before}) {
    if (place->empty()) continue;
    MoveToBookmark(place->data());
    CursorPosChanged();
    if (CountedFetch(spare, gmCurrent, false) == grOK) {
      FillWindowFromSpare({});
      return;
    }
  }
  EmptyWindow();
}

void TDataSet::FillWindowFromSpare(TResyncMode mode) {
  int wantBefore =
      mode.Contains(rmCenter) ? (bufferCount_ - 1) / 2 : std::min(activeRecord_, bufferCount_ - 1);
  std::swap(buffers_[0], buffers_.back());
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = eof_ = false;
  while (activeRecord_ < wantBefore && GetPriorRecord()) {
  }
  // Records after it, then (near the end of the data) more before it, so
  // that the window is full whenever there are records enough.
  GetNextRecords();
  GetPriorRecords();
  DataEvent(deDataSetChange);
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0 && currentRecord_ != activeRecord_ && state_ != dsInsert) {
    MoveToBufferRecord(ActiveBuffer());
    currentRecord_ = activeRecord_;
  }
}

void TDataSet::InsertActiveBuffer() {
  // The spare becomes the active record's buffer; the records from there on
  // move down, and the last one leaves a full window.
  int at = recordCount_ == 0 ? 0 : activeRecord_;
  std::rotate(buffers_.begin() + at, buffers_.begin() + bufferCount_,
              buffers_.begin() + bufferCount_ + 1);
  if (recordCount_ < bufferCount_) ++recordCount_;
  if (currentRecord_ >= at) ++currentRecord_;
  if (currentRecord_ >= recordCount_) currentRecord_ = -1;
  activeRecord_ = at;
}

// ---- Navigation

void TDataSet::First() {
  ReadFromEnd(false);
}

void TDataSet::Last() {
  ReadFromEnd(true);
}

void TDataSet::ReadFromEnd(bool last) {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  // The window ends on the last record or begins with the first; the flags
  // say so also when reading failed part of the way.
  auto settle = [&] {
    if (last) {
      eof_ = true;
      bof_ = recordCount_ == 0;
      activeRecord_ = std::max(0, recordCount_ - 1);
    } else {
      bof_ = true;
      eof_ = recordCount_ == 0;
    }
    DataEvent(deDataSetChange);
  };
  try {
    if (last) {
      MoveToLast();
      GetPriorRecords();
    } else {
      MoveToFirst();
      GetNextRecords();
    }
  } catch (...) {
    settle();
    throw;
  }
  settle();
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
  DoBeforeScroll();
  bof_ = eof_ = false;
  scrollShift_ = 0;
  int moved = 0;
  try {
    while (distance > 0) {
      if (activeRecord_ >= recordCount_ - 1 && !GetNextRecord()) {
        eof_ = true;
        break;
      }
      ++activeRecord_;
      --distance;
      ++moved;
    }
    while (distance < 0) {
      if (activeRecord_ <= 0 && !GetPriorRecord()) {
        bof_ = true;
        break;
      }
      --activeRecord_;
      ++distance;
      ++moved;
    }
  } catch (...) {
    DataEvent(deDataSetChange);
    throw;
  }
  DataEvent(deDataSetScroll, scrollShift_);
  DoAfterScroll();
  return moved;
}

int TDataSet::RecordCount() {
  return active_ ? CountRecords() : 0;
}

int TDataSet::RecNo() {
  return active_ ? CurrentRecordNumber() : -1;
}

void TDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  MoveToRecordNumber(value);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  BeforeRefresh(this);
  UpdateCursorPos();
  RefreshCursor();
  Resync({});
  AfterRefresh(this);
}

// ---- Editing

void TDataSet::RunWithErrorEvent(const TDataSetErrorEvent& handler,
                                 const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const EDatabaseError& e) {
      if (!handler) throw;
      TDataAction action = daFail;
      handler(this, e, action);
      if (action == daFail) throw;
    }
  }
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!AllowsModify()) DatabaseError(msg::DataSetReadOnly, this);
  BeforeEdit(this);
  UpdateCursorPos();
  RunWithErrorEvent(OnEditError, [this] { BeginRecordEdit(); });
  SetState(dsEdit);
  DataEvent(deRecordChange);
  AfterEdit(this);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  if (!AllowsModify()) DatabaseError(msg::DataSetReadOnly, this);
  BeforeInsert(this);
  DoBeforeScroll();
  UpdateCursorPos();
  insertedAt_.clear();
  if (recordCount_ > 0 && ReadBookmarkFlag(ActiveBuffer()) == bfCurrent)
    insertedAt_ = BookmarkOf(ActiveBuffer());
  InsertActiveBuffer();
  try {
    BeginRecordInsert();
    InitNewRecord(ActiveBuffer());
  } catch (...) {
    Resync({});
    throw;
  }
  SetState(dsInsert);
  try {
    InitNewRecordValues();
    CalculateFields(ActiveBuffer());
  } catch (...) {
    try {
      CancelRecordChange();
    } catch (...) {
      // The new record's own failure is the one to report.
    }
    SetState(dsBrowse);
    Resync({});
    throw;
  }
  modified_ = false;
  DataEvent(deDataSetChange);
  AfterInsert(this);
  DoAfterScroll();
}

void TDataSet::Post() {
  UpdateRecord();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  BeforePost(this);
  // Where to stand when the post takes the record out of the view.
  const TPlaceBeside beside = ViewMayHideRecords() ? PlaceBesideActive() : TPlaceBeside{};
  RunWithErrorEvent(OnPostError, [this] { PostRecordChange(); });
  FreeFieldBuffers();
  SetState(dsBrowse);
  ResyncAfterPost(beside);
  AfterPost(this);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  BeforeCancel(this);
  UpdateCursorPos();
  CancelRecordChange();
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  AfterCancel(this);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) DatabaseError(msg::DataSetEmpty, this);
  DataEvent(deCheckBrowseMode);
  if (state_ == dsEdit) {
    // The record goes as it is stored: the edit's values are dropped
    // first, and the record read again.
    UpdateCursorPos();
    CancelRecordChange();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync({});
    if (recordCount_ == 0) DatabaseError(msg::DataSetEmpty, this);
  }
  BeforeDelete(this);
  DoBeforeScroll();
  UpdateCursorPos();
  RunWithErrorEvent(OnDeleteError, [this] { DeleteCurrentRecord(); });
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync({});
  AfterDelete(this);
  DoAfterScroll();
}

void TDataSet::UpdateRecord() {
  if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
    DatabaseError(msg::NotEditing, this);
  DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  switch (state_) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

// ---- State and notices

void TDataSet::SetState(TDataSetState value) {
  if (state_ == value) return;
  state_ = value;
  modified_ = false;
  DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState value) {
  TDataSetState old = state_;
  state_ = value;
  return old;
}

void TDataSet::HandleDataEvent(TDataEvent event, intptr_t info) {
  bool recalculated = false;
  if (event == deFieldChange) {
    auto* field = reinterpret_cast<TField*>(info);
    if (field->FieldKind() == fkData) {
      modified_ = true;
      if (autoCalcFields_ && calcFieldsSize_ > 0 && (state_ == dsEdit || state_ == dsInsert)) {
        CalculateFields(ActiveBuffer());
        recalculated = true;
      }
    }
  }
  if (disableCount_ > 0) {
    if (event == deUpdateState)
      stateChangedWhileDisabled_ = true;
    else if (event != deUpdateRecord && event != deCheckBrowseMode)
      changedWhileDisabled_ = true;
    return;
  }
  NotifyDataSources(event, info);
  // The controls of the fields computed again show their new values.
  if (recalculated)
    for (int i = 0; i < fields_.Count(); ++i)
      if (TField* calculated = fields_[i]; calculated->FieldKind() == fkCalculated)
        NotifyDataSources(deFieldChange, reinterpret_cast<intptr_t>(calculated));
}

void TDataSet::NotifyDataSources(TDataEvent event, intptr_t info) {
  if (dataSources_.Empty()) return;
  dataSources_.ForEach([&](TDataSource* s) { s->NotifyLinks(event, info); });
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  bool stateChanged = std::exchange(stateChangedWhileDisabled_, false);
  bool changed = std::exchange(changedWhileDisabled_, false);
  if (stateChanged) NotifyDataSources(deUpdateState, 0);
  if (stateChanged || changed) NotifyDataSources(deDataSetChange, 0);
}

void TDataSet::AddDataSource(TDataSource* source) {
  dataSources_.Add(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  dataSources_.Remove(source);
}

bool TDataSet::IsLinkedTo(const TDataSource* source) const {
  // Follows the chain of masters; a chain that loops (it cannot be made
  // through the checked setters) ends the walk.
  for (int depth = 0; source && depth < 64; ++depth) {
    TDataSet* ds = source->DataSet();
    if (!ds) return false;
    if (ds == this) return true;
    source = ds->GetMasterSource();
  }
  return false;
}

// ---- Bookmarks and searches

TBookmark TDataSet::GetBookmark() {
  TBookmark bookmark;
  if (!active_ || recordCount_ == 0 || bookmarkSize_ <= 0) return bookmark;
  if (ReadBookmarkFlag(ActiveBuffer()) != bfCurrent) return bookmark;
  bookmark.resize(static_cast<size_t>(bookmarkSize_));
  ReadBookmark(ActiveBuffer(), bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  MoveToBookmark(bookmark.data());
  Resync({rmExact, rmCenter});
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
  return active_ && !bookmark.empty() && IsBookmarkValid(bookmark.data());
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  return CompareBookmarkOrder(a.empty() ? nullptr : a.data(), b.empty() ? nullptr : b.data());
}

bool TDataSet::Locate(std::string_view keyFields, const rtl::Variant& keyValues,
                      TLocateOptions options) {
  return LocateRecord(keyFields, keyValues, options);
}

rtl::Variant TDataSet::Lookup(std::string_view keyFields, const rtl::Variant& keyValues,
                              std::string_view resultFields) {
  return LookupValues(keyFields, keyValues, resultFields);
}

std::unique_ptr<rtl::TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  return OpenBlobStream(field, mode);
}

}  // namespace db
