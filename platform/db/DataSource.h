// Data sources and data links: how data-aware controls and detail datasets
// follow a dataset.
//
// A data source stands between one dataset and any number of data links.
// The dataset tells its sources every data event (a field or record
// changed, the window was reread or scrolled, the state changed, pending
// control values are wanted, a browse check is coming) and each source
// tells its links. A link sees the window through its own BufferCount
// records (a grid asks for one per visible row; the dataset's window grows
// to the largest need) and keeps its first record so that the active
// record stays in its view.
#pragma once

#include <string>
#include <vector>

#include "platform/db/DataSet.h"

namespace db {

class TDataSource : public rtl::TComponent {
 public:
  explicit TDataSource(rtl::TComponent* owner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  // Typing in a control puts the dataset into edit state (default on).
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool on) { autoEdit_ = on; }
  // A disabled source shows its links an inactive dataset.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // The dataset's state, or dsInactive without (enabled) dataset.
  TDataSetState State() const { return state_; }
  // Edit of the dataset when AutoEdit and browsing.
  void Edit();
  // This source is in the chain of masters of `dataSet` (so that showing
  // `dataSet` here would make it follow itself).
  bool IsLinkedTo(const TDataSet* dataSet) const;

 private:
  friend class TDataSet;
  friend class TDataLink;
  void NotifyLinks(TDataEvent event, intptr_t info);
  void UpdateState();
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

  TDataSet* dataSet_ = nullptr;
  TNoticeList<TDataLink> links_;
  TDataSetState state_ = dsInactive;
  bool autoEdit_ = true;
  bool enabled_ = true;
};

class TDataLink : public rtl::TObject {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  // Raises "Circular datalinks are not allowed" when the link's detail
  // dataset would follow itself.
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);

  // Records of the window this link shows.
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int count);
  int RecordCount() const;
  // The active record as an index into the link's view.
  int ActiveRecord() const;
  // Makes record `index` of the view the dataset's active record, for
  // reading its fields (drawing a grid row); no events, no fetching. Put
  // the old value back afterwards.
  void SetActiveRecord(int index);
  int MoveBy(int distance);

  // Puts the dataset into edit state through the source's AutoEdit; answers
  // whether the link is editing.
  bool Edit();
  // Writes the control's pending value (UpdateData), with the link's own
  // field-change notices held back.
  void UpdateRecord();
  // The dataset this link feeds (detail links); null for controls.
  virtual TDataSet* DetailDataSet() const { return nullptr; }

 protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  // `field` changed, or (null) the whole record.
  virtual void RecordChanged(TField* /*field*/) {}
  virtual void UpdateData() {}

 private:
  friend class TDataSource;
  void DataEvent(TDataEvent event, intptr_t info);
  void UpdateState();
  // Keeps the active record inside [first, first + BufferCount).
  void UpdateRange();

  TDataSource* dataSource_ = nullptr;
  int firstRecord_ = 0;
  int bufferCount_ = 1;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
};

// A link that feeds a detail dataset.
class TDetailDataLink : public TDataLink {};

// The link of a detail dataset to its master: MasterFields (";"-separated
// names of the master's fields) give the values the detail follows.
// OnMasterChange runs when the master moves to another record or one of
// those fields changes, OnMasterDisable when the master closes or the link
// loses its fields.
class TMasterDataLink : public TDetailDataLink {
 public:
  explicit TMasterDataLink(TDataSet* detail) : detail_(detail) {}

  const std::string& FieldNames() const { return fieldNames_; }
  void SetFieldNames(std::string names);
  // The master's fields, while the link is active.
  const std::vector<TField*>& Fields() const { return fields_; }
  TDataSet* DetailDataSet() const override { return detail_; }

  rtl::TNotifyEvent OnMasterChange;
  rtl::TNotifyEvent OnMasterDisable;

 protected:
  void ActiveChanged() override;
  void CheckBrowseMode() override;
  void LayoutChanged() override { ActiveChanged(); }
  void RecordChanged(TField* field) override;

 private:
  TDataSet* detail_;
  std::string fieldNames_;
  std::vector<TField*> fields_;
};

}  // namespace db
