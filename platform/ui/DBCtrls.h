// Data-aware controls: an edit and a memo that show and edit one field of a
// data source's current record, and a read-only grid that shows its records.
//
// The edit and the memo follow the record: a move, a reread or a change of
// the field shows the field's value (its display text; the edit text while
// the control has the focus). Typing puts the dataset into edit state
// through the data source (AutoEdit) and is refused when that cannot be
// done; the typed text reaches the field when the focus leaves the control,
// or when the dataset asks for pending values (Post, a browse check). The
// field can be rebound at any time (SetDataField).
//
// The grid asks the dataset for one record buffer per visible row and draws
// them; its current row is the dataset's current record, and selecting a
// row (click, arrow and page keys) moves the dataset. Scrolling fetches only
// the records that come into view.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

using db::TDataSource;

// The link of a control to one field.
class TFieldDataLink : public db::TDataLink {
 public:
  // `control` hears (Notification) when the bound field is freed.
  explicit TFieldDataLink(TComponent* control) : control_(control) {}
  ~TFieldDataLink() override;

  const AnsiString& FieldName() const { return fieldName_; }
  void SetFieldName(AnsiString name);
  // The dataset's field of that name while the link is active; else null.
  db::TField* Field() const { return field_; }
  // The field can be written (link, field and dataset allow it).
  bool CanModify() const;
  // The control holds a value not yet written to the field.
  bool Modified() const { return modified_; }
  void MarkModified() { modified_ = true; }
  // Shows the field's value again, dropping what the control holds.
  void Reset() { RecordChanged(nullptr); }
  // From the control's Notification: the field is going.
  void FieldFreed(TComponent* component);

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override { OnEditingChange(this); }
  void LayoutChanged() override { UpdateField(); }
  void RecordChanged(db::TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();
  void SetField(db::TField* field);

  TComponent* control_;
  db::TField* field_ = nullptr;
  AnsiString fieldName_;
  bool modified_ = false;
};

// The edit and the memo: a text control of class Base bound to a field.
template <class Base>
class TFieldControl : public Base {
 public:
  explicit TFieldControl(TComponent* owner);
  ~TFieldControl() override;

  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* source) { link_->SetDataSource(source); }
  const AnsiString& DataField() const { return link_->FieldName(); }
  void SetDataField(AnsiString name) { link_->SetFieldName(std::move(name)); }
  db::TField* Field() const { return link_->Field(); }
  // Refuses typing (the control and the link).
  bool ReadOnly() const { return link_->ReadOnly(); }
  void SetReadOnly(bool on);

 protected:
  void Change() override;
  void UserEdited(AnsiString text) override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void DataChange();
  void UpdateData();

  std::unique_ptr<TFieldDataLink> link_;
  bool focused_ = false;
};

class TDBEdit : public TFieldControl<TEdit> {
 public:
  using TFieldControl::TFieldControl;
};

class TDBMemo : public TFieldControl<TMemo> {
 public:
  using TFieldControl::TFieldControl;
};

// ---- The grid

class TDBGrid;

class TColumnTitle {
 public:
  const AnsiString& Caption() const { return caption_; }
  void SetCaption(AnsiString caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 private:
  friend class TColumn;
  explicit TColumnTitle(TDBGrid* grid) : grid_(grid) {}
  TDBGrid* grid_;
  AnsiString caption_;
  TAlignment alignment_ = taLeftJustify;
};

class TColumn {
 public:
  const AnsiString& FieldName() const { return fieldName_; }
  void SetFieldName(AnsiString name);
  // The dataset's field of that name, or null.
  db::TField* Field() const;
  int Width() const { return width_; }
  void SetWidth(int width);
  // The cells' alignment; by default the field's.
  TAlignment Alignment() const;
  void SetAlignment(TAlignment alignment);
  TColumnTitle* Title() { return &title_; }
  int Index() const;

 private:
  friend class TDBGridColumns;
  explicit TColumn(TDBGrid* grid) : grid_(grid), title_(grid) {}
  TDBGrid* grid_;
  AnsiString fieldName_;
  int width_ = 64;
  TAlignment alignment_ = taLeftJustify;
  bool alignmentSet_ = false;
  TColumnTitle title_;
};

class TDBGridColumns {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError for an index outside the list.
  TColumn* Items(int index) const;
  TColumn* operator[](int index) const { return Items(index); }
  TColumn* Add();
  void Delete(int index);
  void Clear();
  int IndexOf(const TColumn* column) const;

 private:
  friend class TDBGrid;
  explicit TDBGridColumns(TDBGrid* grid) : grid_(grid) {}
  TDBGrid* grid_;
  std::vector<std::unique_ptr<TColumn>> items_;
};

enum TDBGridOption {
  dgTitles,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgColumnResize
};
using TDBGridOptions = TSet<TDBGridOption>;
using TDBGridClickEvent = TEvent<TColumn*>;

class TDBGrid : public TCustomGrid {
 public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  TDBGridColumns* Columns() { return &columns_; }
  TDBGridOptions Options() const { return options_; }
  void SetOptions(TDBGridOptions options);
  // The grid never edits; the flag is kept for the forms that set it.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  // Rows of records the grid's height shows.
  int VisibleDataRows() const;

  // The current column changed (a click or a key to another column).
  TNotifyEvent OnColEnter;
  // A click on a cell of the records (after the record became current).
  TDBGridClickEvent OnCellClick;

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  bool SelectCell(int col, int row) override;
  bool DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void FontChanged() override;
  void LayoutChanged() override;
  void UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // The vertical bar stands for the dataset's records, shown while there
  // are two or more: its thumb at the current one, its arrows, page areas
  // and thumb moving through them.
  bool KeepsVertBar() const override { return manyRecords_; }
  void UserScrollVert(int value, bool dragging) override;

 private:
  friend class TColumn;
  friend class TColumnTitle;
  friend class TDBGridColumns;
  class GridLink;

  // Rows, the current row and the columns, from the link and the columns.
  void LinkChanged();
  void ColumnsChanged();
  void UpdateBufferCount();
  // The vertical bar from the dataset's record count and position.
  void UpdateRecordBar();
  int TitleRows() const { return options_.Contains(dgTitles) ? 1 : 0; }

  std::unique_ptr<GridLink> link_;
  TDBGridColumns columns_;
  TDBGridOptions options_{dgTitles, dgColLines, dgRowLines, dgTabs, dgColumnResize};
  bool readOnly_ = false;
  bool syncing_ = false;
  bool inLayout_ = false;
  bool manyRecords_ = false;
};

}  // namespace ui
