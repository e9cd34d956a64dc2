/*
 * Passes a dataset's events through a data source to its links, and gives each link its own slice
 * of the dataset's record window. An event enters at NotifyLinks, reaches the link's DataEvent and
 * ends in a call such as RecordChanged or DataSetScrolled. Source and link each keep the last
 * state they saw and act only when it differs. Attaching, detaching or resizing a link makes the
 * dataset work out its buffer count again. The master link turns changes of its linked fields into
 * OnMasterChange for the detail side.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

namespace db {

// ---- TDataSource

TDataSource::TDataSource(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TDataSource::~TDataSource() {
  // Detaching the dataset first turns the links inactive while they are still attached. Each
  // SetDataSource(nullptr) below then removes its link from links_, which is what ends the loop.
  SetDataSet(nullptr);
  while (TDataLink* link = links_.Last()) link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // Checked before anything changes, so a refused dataset leaves the source as it was.
  if (IsLinkedTo(dataSet)) DatabaseError(msg::CircularDataLink, this);
  TDataSet* old = dataSet_;
  if (old) old->RemoveDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->AddDataSource(this);
  UpdateState();
  if (old) old->UpdateBufferCount();
  if (dataSet_) dataSet_->UpdateBufferCount();
}

void TDataSource::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  UpdateState();
}

void TDataSource::UpdateState() {
  TDataSetState state = (enabled_ && dataSet_) ? dataSet_->State() : dsInactive;
  if (state == state_) return;
  state_ = state;
  links_.ForEach([](TDataLink* link) { link->UpdateState(); });
}

void TDataSource::NotifyLinks(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  // Also silences a disabled source, since UpdateState gives it dsInactive whatever the dataset's
  // state.
  if (state_ == dsInactive) return;
  links_.ForEach([&](TDataLink* link) { link->DataEvent(event, info); });
}

void TDataSource::Edit() {
  if (autoEdit_ && state_ == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
  // Walks the dataset's chain of masters looking for this source.
  for (int depth = 0; dataSet && depth < 64; ++depth) {
    const TDataSource* master = dataSet->GetMasterSource();
    if (!master) return false;
    if (master == this) return true;
    dataSet = master->DataSet();
  }
  return false;
}

void TDataSource::AddLink(TDataLink* link) {
  links_.Add(link);
  if (dataSet_) dataSet_->UpdateBufferCount();
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.Remove(link);
  if (dataSet_) dataSet_->UpdateBufferCount();
}

// ---- TDataLink

TDataLink::~TDataLink() {
  if (dataSource_) dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  if (source && DetailDataSet() && DetailDataSet()->IsLinkedTo(source))
    DatabaseError(msg::CircularDataLink, DetailDataSet());
  if (dataSource_) dataSource_->RemoveLink(this);
  dataSource_ = source;
  if (dataSource_) dataSource_->AddLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const {
  return dataSource_ ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  UpdateState();
}

void TDataLink::SetBufferCount(int count) {
  count = std::max(1, count);
  if (count == bufferCount_) return;
  bufferCount_ = count;
  if (TDataSet* ds = DataSet()) ds->UpdateBufferCount();
  if (active_) UpdateRange();
}

int TDataLink::RecordCount() const {
  if (!active_) return 0;
  // With 10 records in the window, firstRecord_ 7 and bufferCount_ 5, the link has 3 records.
  return std::clamp(DataSet()->recordCount_ - firstRecord_, 0, bufferCount_);
}

int TDataLink::ActiveRecord() const {
  return active_ ? DataSet()->activeRecord_ - firstRecord_ : 0;
}

void TDataLink::SetActiveRecord(int index) {
  // Moves the dataset's active record directly: no event is sent, and index must lie within
  // RecordCount.
  if (active_) DataSet()->activeRecord_ = firstRecord_ + index;
}

int TDataLink::MoveBy(int distance) {
  return DataSet()->MoveBy(distance);
}

bool TDataLink::Edit() {
  if (!readOnly_ && dataSource_) dataSource_->Edit();
  // The dataset's state change comes back through UpdateState and sets editing_, so this answers
  // whether editing really began or was already on.
  return editing_;
}

void TDataLink::UpdateRecord() {
  // While set, DataEvent drops field and record changes, so values written by UpdateData do not
  // come back to this link. It must be cleared on an exception too, or the link would stay deaf to
  // them.
  updating_ = true;
  try {
    UpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

void TDataLink::UpdateState() {
  TDataSetState state = dataSource_ ? dataSource_->State() : dsInactive;
  bool active = state != dsInactive;
  if (active != active_) {
    active_ = active;
    if (active_) {
      firstRecord_ = 0;
      UpdateRange();
    }
    ActiveChanged();
  }
  bool editing =
      active_ && !readOnly_ && (state == dsEdit || state == dsInsert || state == dsSetKey);
  if (editing != editing_) {
    editing_ = editing;
    EditingChanged();
  }
}

// Shifts the slice no further than needed. With 10 records, bufferCount_ 5 and firstRecord_ 4,
// active record 9 lies just past the slice (4 to 8), so firstRecord_ becomes 5.
void TDataLink::UpdateRange() {
  const TDataSet* ds = DataSet();
  int active = ds->activeRecord_;
  // As many records as the window holds, with the active one among them.
  firstRecord_ = std::min(firstRecord_, std::max(0, ds->recordCount_ - bufferCount_));
  if (active < firstRecord_)
    firstRecord_ = active;
  else if (active >= firstRecord_ + bufferCount_)
    firstRecord_ = active - bufferCount_ + 1;
  firstRecord_ = std::max(0, firstRecord_);
}

void TDataLink::DataEvent(TDataEvent event, intptr_t info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!active_) return;
  switch (event) {
    case deFieldChange:
    case deRecordChange:
      if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange: {
      int oldFirst = firstRecord_;
      // Follows the records to their new indexes. From firstRecord_ 3 and info 1 it becomes 2; if
      // UpdateRange keeps that, DataSetScrolled gets 2 - 3 + 1 = 0, as the same rows are still
      // shown. If the slice is pushed back to 3, it gets 1.
      if (event == deDataSetScroll) firstRecord_ -= static_cast<int>(info);
      UpdateRange();
      if (event == deDataSetScroll)
        DataSetScrolled(firstRecord_ - oldFirst + static_cast<int>(info));
      else if (event == deLayoutChange)
        LayoutChanged();
      else
        DataSetChanged();
      break;
    }
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    default:
      break;
  }
}

// ---- TMasterDataLink

void TMasterDataLink::SetFieldNames(std::string names) {
  if (names == fieldNames_) return;
  fieldNames_ = std::move(names);
  ActiveChanged();
}

void TMasterDataLink::ActiveChanged() {
  fields_.clear();
  if (Active() && DataSet()) {
    try {
      for (const std::string& name : SplitFieldNames(fieldNames_))
        fields_.push_back(DataSet()->FieldByName(name));
    } catch (...) {
      // An unknown name leaves no half-filled list behind, and neither master event fires.
      fields_.clear();
      throw;
    }
  }
  if (Active() && !fields_.empty())
    OnMasterChange(this);
  else
    OnMasterDisable(this);
}

void TMasterDataLink::CheckBrowseMode() {
  if (detail_->Active()) detail_->CheckBrowseMode();
}

void TMasterDataLink::RecordChanged(TField* field) {
  if (fields_.empty() || !detail_->Active() || DataSource()->State() == dsSetKey) return;
  // A null field means the whole record changed, so it always counts; a single field counts only
  // when it is one of the linked ones.
  if (field && std::find(fields_.begin(), fields_.end(), field) == fields_.end()) return;
  OnMasterChange(this);
}

}  // namespace db
