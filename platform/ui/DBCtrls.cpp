/*
 * Binds edits, memos and a grid to a dataset through data links. For an edit or memo, the link
 * finds the field and calls back to show its value, and typed text is marked modified and written
 * to the field when the link asks or the focus leaves. The grid shows a window of records: its
 * link reports dataset changes, which set the row count, current row and scroll bar, while keys,
 * clicks and scrolling move the dataset. Since each side can trigger the other, the grid uses the
 * flags syncing_ and inLayout_ to stop the loop.
 */
#include "platform/ui/DBCtrls.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ui {

// ---- TFieldDataLink

TFieldDataLink::~TFieldDataLink() {
  SetField(nullptr);
}

void TFieldDataLink::SetFieldName(AnsiString name) {
  if (name == fieldName_) return;
  fieldName_ = std::move(name);
  UpdateField();
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && field_ && field_->CanModify();
}

// Only drops the pointer: the field is already being destroyed, so nothing is unregistered on it.
// The owning control calls this from its Notification, which it gets because SetField registered
// it with the field.
void TFieldDataLink::FieldFreed(TComponent* component) {
  if (component == field_) field_ = nullptr;
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  OnActiveChange(this);
}

// Looks the field up again by name whenever the name or the active state changes. With no active
// dataset or an empty name the field becomes null, and the control is still told to refresh, so it
// goes blank.
void TFieldDataLink::UpdateField() {
  db::TField* field = nullptr;
  if (Active() && !fieldName_.empty()) field = DataSet()->FieldByName(fieldName_);
  SetField(field);
  RecordChanged(nullptr);
}

// Keeps the control registered for free notification with the current field only, so the old
// registration is removed before the new one is made.
void TFieldDataLink::SetField(db::TField* field) {
  if (field == field_) return;
  if (field_) field_->RemoveFreeNotification(control_);
  field_ = field;
  if (field_) field_->FreeNotification(control_);
}

// A null `field` means that any field may have changed. The modified mark is cleared after the
// handler, so a mark set while the handler replaces the text does not count as a user's edit.
void TFieldDataLink::RecordChanged(db::TField* field) {
  if (field && field != field_) return;
  OnDataChange(this);
  modified_ = false;
}

// Writes only pending text. When the handler throws, the mark stays set, so the next attempt
// writes the text again.
void TFieldDataLink::UpdateData() {
  if (!modified_) return;
  if (field_) OnUpdateData(this);
  modified_ = false;
}

// ---- The edit and the memo

template <class Base>
TFieldControl<Base>::TFieldControl(TComponent* owner)
    : Base(owner), link_(std::make_unique<TFieldDataLink>(this)) {
  link_->OnDataChange = [this](TObject*) { DataChange(); };
  link_->OnUpdateData = [this](TObject*) { UpdateData(); };
}

template <class Base>
TFieldControl<Base>::~TFieldControl() = default;

template <class Base>
void TFieldControl<Base>::SetReadOnly(bool on) {
  link_->SetReadOnly(on);
  Base::SetReadOnly(on);
}

// The text shows the edit text while the control has the focus and the
// field can be written, else the display text; a BLOB field (a memo) always
// its whole value. A control hidden or disabled with the focus has lost it
// though it was never exited: it is no longer its form's active control.
template <class Base>
void TFieldControl<Base>::DataChange() {
  db::TField* f = link_->Field();
  AnsiString text;
  if (f && f->IsBlob())
    text = f->AsString();
  else if (f)
    text = focused_ && this->Focused() && link_->CanModify() ? f->Text() : f->DisplayText();
  this->SetText(std::move(text));
}

template <class Base>
void TFieldControl<Base>::UpdateData() {
  // The link calls this only when it has a field, so no null test is needed here.
  db::TField* f = link_->Field();
  if (f->IsBlob())
    f->SetAsString(this->Text());
  else
    f->SetText(this->Text());
}

template <class Base>
void TFieldControl<Base>::Change() {
  // Marked before the base runs, so that code called from there already finds the text pending.
  link_->MarkModified();
  Base::Change();
}

template <class Base>
void TFieldControl<Base>::UserEdited(AnsiString text) {
  // Typing needs a field that can be written and the dataset in edit state;
  // otherwise the control keeps showing the field.
  if (!link_->CanModify() || !link_->Edit()) {
    this->SyncText();
    return;
  }
  Base::UserEdited(std::move(text));
}

template <class Base>
void TFieldControl<Base>::DoEnter() {
  // Set before the link is reset, because DataChange reads it to choose the edit text over the
  // display text.
  focused_ = true;
  link_->Reset();
  Base::DoEnter();
}

template <class Base>
void TFieldControl<Base>::DoExit() {
  try {
    link_->UpdateRecord();
  } catch (...) {
    // The text stays for correcting, and so does the focus.
    if constexpr (requires(Base & b) { b.SelectAll(); }) this->SelectAll();
    // The exception is passed on with focused_ still true and the base DoExit not run, so the
    // control still counts as entered.
    this->SetFocus();
    throw;
  }
  focused_ = false;
  link_->Reset();
  Base::DoExit();
}

template <class Base>
void TFieldControl<Base>::Notification(TComponent* component, TOperation operation) {
  Base::Notification(component, operation);
  if (operation == opRemove) link_->FieldFreed(component);
}

// The member bodies exist only in this source file, so each base class that TFieldControl is used
// with needs a line here.
template class TFieldControl<TEdit>;
template class TFieldControl<TMemo>;

// ---- Columns

class TDBGrid::GridLink : public db::TDataLink {
 public:
  explicit GridLink(TDBGrid* grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override { grid_->LinkChanged(); }
  void DataSetChanged() override { grid_->LinkChanged(); }
  void DataSetScrolled(int) override { grid_->LinkChanged(); }
  void LayoutChanged() override { grid_->LinkChanged(); }
  // A changed value or edit state leaves the row count and the position alone, so a repaint is
  // enough; the events above need a full LinkChanged.
  void RecordChanged(db::TField*) override { grid_->Invalidate(); }
  void EditingChanged() override { grid_->Invalidate(); }

 private:
  TDBGrid* grid_;
};

void TColumnTitle::SetCaption(AnsiString caption) {
  caption_ = std::move(caption);
  grid_->Invalidate();
}

void TColumnTitle::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  grid_->Invalidate();
}

void TColumn::SetFieldName(AnsiString name) {
  fieldName_ = std::move(name);
  grid_->Invalidate();
}

// Looked up on each call rather than stored, so a column holds no pointer to a field that may be
// gone. Null when the dataset is missing or inactive or the name is empty.
db::TField* TColumn::Field() const {
  db::TDataSet* ds = grid_->link_->DataSet();
  if (!ds || !grid_->link_->Active() || fieldName_.empty()) return nullptr;
  return ds->FindField(fieldName_);
}

void TColumn::SetWidth(int width) {
  width_ = width;
  grid_->ColumnsChanged();
}

// An alignment set by the program wins, even if it is left; otherwise the field decides, and
// without a field the text goes left.
TAlignment TColumn::Alignment() const {
  if (alignmentSet_) return alignment_;
  db::TField* f = Field();
  return f ? f->Alignment() : taLeftJustify;
}

void TColumn::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  alignmentSet_ = true;
  grid_->Invalidate();
}

int TColumn::Index() const {
  return grid_->columns_.IndexOf(this);
}

TColumn* TDBGridColumns::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return items_[static_cast<size_t>(index)].get();
}

TColumn* TDBGridColumns::Add() {
  items_.push_back(std::unique_ptr<TColumn>(new TColumn(grid_)));
  grid_->ColumnsChanged();
  return items_.back().get();
}

void TDBGridColumns::Delete(int index) {
  // Called for its range check: it throws before erase could get a bad position.
  Items(index);
  items_.erase(items_.begin() + index);
  grid_->ColumnsChanged();
}

void TDBGridColumns::Clear() {
  items_.clear();
  grid_->ColumnsChanged();
}

int TDBGridColumns::IndexOf(const TColumn* column) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == column) return static_cast<int>(i);
  return -1;
}

// ---- TDBGrid

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomGrid(owner), link_(std::make_unique<GridLink>(this)), columns_(this) {
  // Without fixed columns a grid column number is also the index in columns_, which the drawing
  // and click code relies on.
  SetFixedCols(0);
  SetOptions(options_);
  FontChanged();
  ColumnsChanged();
  LinkChanged();
}

TDBGrid::~TDBGrid() {
  // The link goes first, while the grid it points to still has its other members. LayoutChanged
  // tests link_ for null.
  link_.reset();
}

TDataSource* TDBGrid::DataSource() const {
  return link_->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  UpdateBufferCount();
  LinkChanged();
}

// Translates the data grid's options to those of the base grid; the lines of the fixed cells are
// always on. LinkChanged follows to apply the title rows and the current record again.
void TDBGrid::SetOptions(TDBGridOptions options) {
  options_ = options;
  TGridOptions grid{goFixedVertLine, goFixedHorzLine};
  if (options.Contains(dgColLines)) grid << goVertLine;
  if (options.Contains(dgRowLines)) grid << goHorzLine;
  if (options.Contains(dgRowSelect)) grid << goRowSelect;
  if (options.Contains(dgTabs)) grid << goTabs;
  if (options.Contains(dgColumnResize)) grid << goColSizing;
  TCustomGrid::SetOptions(grid);
  LinkChanged();
}

int TDBGrid::VisibleDataRows() const {
  const Metrics& m = Measure();
  int line = options_.Contains(dgRowLines) ? GridLineWidth() : 0;
  int pitch = DefaultRowHeight() + line;
  int avail = m.height - TitleRows() * pitch;
  return std::max(1, (avail + line) / std::max(1, pitch));
}

void TDBGrid::UpdateBufferCount() {
  link_->SetBufferCount(VisibleDataRows());
}

// Brings the grid's rows in line with the link's window of records. One title row, 5 buffered
// records and active record 2 give 6 rows with row 3 current; without records one blank data row
// remains. While syncing_ is set, SelectCell accepts the row without moving the dataset. The flag
// must also be cleared on an exception, or the grid would ignore all later changes.
void TDBGrid::LinkChanged() {
  if (syncing_) return;
  syncing_ = true;
  int titles = TitleRows();
  int records = link_->Active() ? link_->RecordCount() : 0;
  try {
    SetRowCount(titles + std::max(1, records));
    if (FixedRows() != titles) SetFixedRows(titles);
    if (records > 0) SetRow(titles + link_->ActiveRecord());
    UpdateRecordBar();
  } catch (...) {
    syncing_ = false;
    throw;
  }
  syncing_ = false;
  Invalidate();
}

// Without a record number (a new record, a dataset that cannot tell) the
// bar has three places, as the desktop's data grid shows such a dataset:
// the first record, one in between, the last.
void TDBGrid::UpdateRecordBar() {
  db::TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  const int count = ds && !ds->IsEmpty() ? ds->RecordCount() : 0;
  // A negative count is taken as unknown, and so as possibly many.
  const bool many = count > 1 || count < 0;
  if (many != manyRecords_) {
    manyRecords_ = many;
    // Calls the base directly, since this class's own LayoutChanged would come back to
    // UpdateRecordBar.
    TCustomGrid::LayoutChanged();
  }
  if (!many) return;
  const int at = ds->RecNo();
  // The bar counts from 0 and records from 1: record 10 of 50 is place 9 in a range up to 49.
  if (count > 0 && at >= 1) return SetVertBar(count - 1, at - 1, VisibleDataRows());
  SetVertBar(2, ds->Bof() ? 0 : ds->Eof() ? 2 : 1, 1);
}

// Moves the dataset only once a drag has ended.
void TDBGrid::UserScrollVert(int value, bool dragging) {
  db::TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
  if (!ds || ds->IsEmpty() || dragging) return;
  const int count = ds->RecordCount(), at = ds->RecNo();
  if (count > 0 && at >= 1) {
    // A step or a page record by record (the list follows each), further
    // straight to the record.
    const int delta = value + 1 - at;
    // At record 10 with 10 visible rows, value 12 gives a delta of 3 and steps there; value 30
    // gives 21 and jumps to record 31.
    if (std::abs(delta) <= VisibleDataRows())
      ds->MoveBy(delta);
    else
      ds->SetRecNo(value + 1);
  } else if (value == 0) {
    ds->First();
  } else if (value == 2) {
    ds->Last();
  }
  // Puts the bar where the dataset really ended up, for instance when the middle of the three
  // places was chosen and nothing moved.
  UpdateRecordBar();
}

void TDBGrid::ColumnsChanged() {
  // The grid keeps one column even when none is defined; DrawCell finds no TColumn for it and
  // draws no text.
  SetColCount(std::max(1, columns_.Count()));
  for (int i = 0; i < columns_.Count(); ++i) SetColWidths(i, columns_[i]->Width());
  Invalidate();
}

// A new layout can change how many records fit, so the link's buffer and the bar are adjusted.
// inLayout_ stops a layout change caused by that work from starting it again.
void TDBGrid::LayoutChanged() {
  TCustomGrid::LayoutChanged();
  if (inLayout_ || !link_) return;
  inLayout_ = true;
  try {
    UpdateBufferCount();
    UpdateRecordBar();
  } catch (...) {
    inLayout_ = false;
    throw;
  }
  inLayout_ = false;
}

void TDBGrid::FontChanged() {
  TCustomGrid::FontChanged();
  // Rows take the font's height and a margin; with the grid line this comes
  // within a pixel of the row pitch the list windows compute for their fonts.
  SetDefaultRowHeight(Canvas()->TextHeight("Wg") + 5);
}

namespace {

void DrawAligned(TCanvas* canvas, const TRect& rect, const AnsiString& text, TAlignment alignment) {
  if (text.empty()) return;
  int x = rect.Left + 2;
  if (alignment != taLeftJustify) {
    int width = canvas->TextWidth(text);
    // Both sides keep a margin of 2 pixels; centred text 40 wide in a cell 100 wide starts 30 from
    // the left.
    x = alignment == taRightJustify ? rect.Right - 2 - width
                                    : rect.Left + (rect.Width() - width) / 2;
  }
  canvas->TextRect(rect, x, rect.Top + 2, text);
}

}  // namespace

void TDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TColumn* column = col < columns_.Count() ? columns_[col] : nullptr;
  if (DefaultDrawing() && column) {
    if (row < TitleRows()) {
      DrawAligned(Canvas(), rect, column->Title()->Caption(), column->Title()->Alignment());
    } else if (link_->Active() && row - TitleRows() < link_->RecordCount()) {
      // Read the row's record through the window: no fetch.
      int saved = link_->ActiveRecord();
      // The active record is switched only while the field is read. It is put back before drawing
      // and also on an exception, or painting would leave the link on another record.
      link_->SetActiveRecord(row - TitleRows());
      AnsiString text;
      TAlignment alignment = column->Alignment();
      try {
        if (db::TField* f = column->Field()) text = f->DisplayText();
      } catch (...) {
        link_->SetActiveRecord(saved);
        throw;
      }
      link_->SetActiveRecord(saved);
      DrawAligned(Canvas(), rect, text, alignment);
    }
  }
  TCustomGrid::DrawCell(col, row, rect, state);
}

// Selecting a data row moves the dataset by the distance from the active record: with one title
// row and active record 2, row 5 moves it by 2. The row is accepted only if it then holds the
// active record, so a move that stops short or shifts the window refuses it, and so does a title
// row while the link is active.
bool TDBGrid::SelectCell(int col, int row) {
  if (syncing_) return true;
  bool columnChanges = col != Col();
  if (row >= TitleRows() && link_->Active()) {
    int delta = (row - TitleRows()) - link_->ActiveRecord();
    if (delta != 0) link_->MoveBy(delta);
  }
  if (columnChanges) OnColEnter(this);
  return !link_->Active() || row == TitleRows() + link_->ActiveRecord();
}

// With an active dataset the vertical keys move the dataset, and the current row follows through
// the link. Home and End do so only with Ctrl or row selection; otherwise they go to the base
// grid, like the remaining keys.
bool TDBGrid::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  if (link_->Active()) {
    db::TDataSet* ds = link_->DataSet();
    bool whole = shift.Contains(ssCtrl) || options_.Contains(dgRowSelect);
    switch (key) {
      case VK_UP:
        ds->Prior();
        return true;
      case VK_DOWN:
        ds->Next();
        return true;
      case VK_PRIOR:
        ds->MoveBy(-VisibleDataRows());
        return true;
      case VK_NEXT:
        ds->MoveBy(VisibleDataRows());
        return true;
      case VK_HOME:
        if (whole) {
          ds->First();
          return true;
        }
        break;
      case VK_END:
        if (whole) {
          ds->Last();
          return true;
        }
        break;
      default:
        break;
    }
  }
  return TCustomGrid::DefaultKeyDown(key, shift);
}

void TDBGrid::UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomGrid::UserMouseUp(button, shift, x, y);
  if (button != mbLeft || !link_->Active()) return;
  int col, row;
  MouseToCell(x, y, col, row);
  // Title cells and the placeholder column of a grid without columns fire no cell click.
  if (row >= TitleRows() && col >= 0 && col < columns_.Count()) OnCellClick(columns_[col]);
}

}  // namespace ui
