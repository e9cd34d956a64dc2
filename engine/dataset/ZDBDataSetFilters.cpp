// Filters and searches of the dataset: the cursor's filter from Filter and
// FilterOptions, the OnFilterRecord handler as the cursor's record filter,
// FindFirst / FindNext and their kin, Locate and Lookup.
#include "engine/dataset/ZDBDataSet.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Errors.h"

namespace zdb {

// The cursor takes a plain function with a data pointer; data is the dataset that
// InstallRecordFilter registered, so the dataset must outlive the registration.
bool TZDBDataSet::FilterThunk(void* data, const uint8_t* buffer) {
  return static_cast<TZDBDataSet*>(data)->EvaluateFilterRecord(buffer);
}

void TZDBDataSet::ApplyFilter() {
  if (!Filter().empty()) {
    const db::TFilterOptions options = FilterOptions();
    // The option is stated negatively, the cursor's argument positively, hence the negation.
    cursor_->SetFilter(Filter(), options.Contains(db::foCaseInsensitive),
                       !options.Contains(db::foNoPartialCompare));
  } else {
    cursor_->ClearFilter();
  }
  InstallRecordFilter();
  // The set of visible records has changed, so the position the base remembers for the cursor no
  // longer holds.
  CursorPosChanged();
}

// The cursor calls the handler only while it filters (Filtered, or a
// filtered search): a cursor with a record filter builds its record bitmap
// from every record it reads through it.
void TZDBDataSet::InstallRecordFilter() {
  const bool filtering = OnFilterRecord() && (Filtered() || findingFiltered_);
  cursor_->SetRecordFilter(filtering ? TZDBRecordFilterEvent{&FilterThunk, this}
                                     : TZDBRecordFilterEvent{});
}

// FindFilteredRecord clears findingFiltered_ before calling this; otherwise InstallRecordFilter
// would register the handler again.
void TZDBDataSet::RemoveFilter() {
  cursor_->ClearFilter();
  InstallRecordFilter();
  cursor_->ResetRecordBitmap();
  CursorPosChanged();
}

bool TZDBDataSet::EvaluateFilterRecord(const uint8_t* buffer) {
  if (!(Filtered() || findingFiltered_) || !OnFilterRecord()) return true;
  // In dsFilter the fields read from filterBuffer_, so the handler sees the record under test.
  // State and buffer are both saved, which lets calls nest.
  const db::TDataSetState saved = SetTempState(db::dsFilter);
  const uint8_t* savedBuffer = filterBuffer_;
  filterBuffer_ = buffer;
  bool accept = true;
  try {
    OnFilterRecord()(this, accept);
  } catch (const std::exception& e) {
    // The exception is reported and goes no further, so the restore below still runs; accept keeps
    // the value it had.
    ReportException(e);
  }
  filterBuffer_ = savedBuffer;
  RestoreState(saved);
  return accept;
}

void TZDBDataSet::SetFiltered(bool value) {
  if (!Active()) {
    db::TDataSet::SetFiltered(value);
    return;
  }
  CheckBrowseMode();
  if (!cursor_) throw EZDBException(ecGuardFiltered, "Nil pointer occured");
  // Must be read before the base stores the new value. The base in turn must be set before
  // ApplyFilter, as InstallRecordFilter asks Filtered().
  const bool changed = value != Filtered();
  db::TDataSet::SetFiltered(value);
  if (changed) {
    if (value)
      ApplyFilter();
    else
      RemoveFilter();
  }
  First();
}

// A closed dataset just stores text and options. An open one leaves edit mode first and, when
// filtered, applies the new filter and starts at the first record.
void TZDBDataSet::ChangeFilterText(std::string text, db::TFilterOptions options) {
  if (Active()) {
    CheckBrowseMode();
    if (!cursor_) throw EZDBException(ecGuardFilterText, "Nil pointer occured");
  }
  db::TDataSet::SetFilter(std::move(text));
  db::TDataSet::SetFilterOptions(options);
  if (Active() && Filtered()) {
    ApplyFilter();
    First();
  }
}

void TZDBDataSet::SetFilter(std::string text) {
  ChangeFilterText(std::move(text), FilterOptions());
}

void TZDBDataSet::SetFilterOptions(db::TFilterOptions options) {
  ChangeFilterText(Filter(), options);
}

void TZDBDataSet::SetOnFilterRecord(db::TFilterRecordEvent handler) {
  if (!Active()) {
    db::TDataSet::SetOnFilterRecord(std::move(handler));
    return;
  }
  if (!cursor_) throw EZDBException(ecGuardFilterHandler, "Nil pointer occured");
  CheckBrowseMode();
  // Compares whether there is a handler, not which one. Replacing one handler by another counts as
  // unchanged and relies on the bitmap reset below.
  const bool changed = static_cast<bool>(handler) != static_cast<bool>(OnFilterRecord());
  db::TDataSet::SetOnFilterRecord(std::move(handler));
  if (changed) {
    if (Filtered())
      ApplyFilter();
    else
      RemoveFilter();
    InstallRecordFilter();
  }
  // Another handler answers differently: what the cursor kept of the last
  // one's answers goes.
  cursor_->ResetRecordBitmap();
  CursorPosChanged();
  if (Filtered()) First();
}

void TZDBDataSet::RefreshCursor() {
  // The bitmap keeps the handler's earlier answers; dropping it makes the cursor ask again.
  if (cursor_ && Filtered() && OnFilterRecord()) cursor_->ResetRecordBitmap();
}

bool TZDBDataSet::FindFilteredRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  if (!cursor_) throw EZDBException(ecGuardFindFiltered, "Nil pointer occured");
  UpdateCursorPos();
  // On an unfiltered dataset the filter is switched on for this search alone.
  const bool temporary = !Filtered();
  if (temporary) {
    findingFiltered_ = true;
    ApplyFilter();
  }
  bool found = false;
  {
    // Runs at the end of this block, also after an exception, so the resync below already works
    // with the dataset's normal filter.
    TZDBOnExit undo([&] {
      if (!temporary) return;
      findingFiltered_ = false;
      RemoveFilter();
    });
    if (restart) {
      if (goForward)
        MoveToFirst();
      else
        MoveToLast();
    }
    cursor_->SetRecordBuffer(reinterpret_cast<uint8_t*>(TempBuffer()));
    found = cursor_->GetRecord(goForward ? grmNext : grmPrior) == grrFound;
    CursorPosChanged();
  }
  if (found) {
    Resync({db::rmExact, db::rmCenter});
    DoAfterScroll();
  }
  return found;
}

// Searches with the cursor and leaves the record in the temporary buffer. It neither scrolls nor
// raises events, so LocateRecord and LookupValues can share it.
bool TZDBDataSet::LocateOnCursor(std::string_view keyFields, const rtl::Variant& keyValues,
                                 db::TLocateOptions options) {
  if (!cursor_)
    throw EZDBException(ecDataSetLocateClosed, "Cannot perform LOCATE on a closed dataset");
  CheckBrowseMode();
  const db::TDataSetState saved = SetTempState(db::dsFilter);
  TZDBOnExit back([&] { RestoreState(saved); });
  // Needed along with dsFilter: field reads during the search take the record the cursor loads
  // into this same buffer.
  filterBuffer_ = reinterpret_cast<uint8_t*>(TempBuffer());
  cursor_->SetRecordBuffer(reinterpret_cast<uint8_t*>(TempBuffer()));
  CursorPosChanged();
  return cursor_->Locate(keyFields, keyValues, options.Contains(db::loCaseInsensitive),
                         options.Contains(db::loPartialKey));
}

bool TZDBDataSet::LocateRecord(std::string_view keyFields, const rtl::Variant& keyValues,
                               db::TLocateOptions options) {
  // Announced before the outcome is known; the event after scrolling follows just when a record is
  // found.
  DoBeforeScroll();
  const bool found = LocateOnCursor(keyFields, keyValues, options);
  if (found) {
    Resync({db::rmExact, db::rmCenter});
    DoAfterScroll();
  }
  return found;
}

rtl::Variant TZDBDataSet::LookupValues(std::string_view keyFields, const rtl::Variant& keyValues,
                                       std::string_view resultFields) {
  rtl::Variant result = rtl::Null();
  if (!LocateOnCursor(keyFields, keyValues, {})) return result;
  // The cursor read the record into the temporary buffer.
  char* temp = TempBuffer();
  ZeroCalcFields(temp);
  CalculateFields(temp);
  // In dsCalcFields fields read from the calculation buffer. Pointing it at the found record lets
  // FieldValues read that record while the active one stays in place.
  char* savedCalc = SetCalcBuffer(temp);
  const db::TDataSetState saved = SetTempState(db::dsCalcFields);
  TZDBOnExit back([&] {
    RestoreState(saved);
    SetCalcBuffer(savedCalc);
  });
  result = FieldValues(resultFields);
  return result;
}

}  // namespace zdb
