// The item editor's Value page as the shell of the value projection
// (ComputeValueProjection, app/datamodel/ValueProjection.h): Calc [F9] reads
// the schedule from the page and the item, the item's value history from
// Values, and shows what the projection gives (the grid, "Ends", the
// message line, a refusal's box and field); Current Value [F3] puts the
// item's current value into the base value; Print asks the print box for
// the item. The projection writes nothing: the stored value is the value
// calculation's, when the item is saved.
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/ValueProjection.h"
#include "app/datamodel/ValueTypes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Dialogs.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ValuesFields.h"

namespace app {

using namespace ui;

namespace {

namespace items = schema::items;

constexpr int kPercentHelp = 836;
constexpr int kLimitHelp = 837;

zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}

void Focus(TWinControl* control) {
  if (control && control->CanFocus()) control->SetFocus();
}

// The item's purchase date, else its acquired date; 0 when it has neither
// (an item being added).
struct TAcquisition {
  int32_t Day = 0;
  bool IsPurchase = false;
  std::string Text;
};
TAcquisition ItemAcquisitionDate() {
  const TCurrentItem& item = CurrentItem;
  for (bool purchase : {true, false}) {
    const std::string& text = purchase ? item.PurchaseDate.New : item.AcquiredDate.New;
    if (!text.empty() && IsValidDateText(DayFirstOption, text))
      return {static_cast<int32_t>(UserTextToDate(DayFirstOption, text)), purchase, text};
  }
  return {};
}

// The year-end month of the item's book; a month outside 1 to 12 counts
// as 12.
int32_t BookYearEndMonth(int32_t book) {
  zdb::TZDBTable& books = *DataMod->Books;
  TDataMod::OpenOnFirstUse(books, schema::books::PrimaryIndex);
  if (!books.LocateKey({CurrentBookset, book}))
    ShowAbortBox("0125", "ITEM BOOK " + std::to_string(book) + " NOT FOUND",
                 "Bookset = " + std::to_string(CurrentBookset) + ".");
  const int32_t month = rowfields::Int(books, schema::books::YearEndMonth);
  return month >= 1 && month <= 12 ? month : 12;
}

// The item's first value and its recorded changes, twelve slots a Values
// record; a missing first record is a serious error, a missing later one
// ends the history with a box.
TValueHistoryRows ReadValueHistory(const TAcquisition& acquired) {
  TValueHistoryRows history;
  zdb::TZDBTable& row = Row();
  history.FirstDay = acquired.Day;
  // The value the item was entered with; while it is being added, the one
  // its save will store (the row holds none yet).
  history.FirstValue = ItemEditorShown.ItemEditorMode == TEditorMode::Add
                           ? CurrentItem.CurrentValue.New
                           : rowfields::Money(row, items::ComputedValue);
  if (!rowfields::Flag(row, items::ChangeApplied)) return history;
  const std::string key = rowfields::Text(row, items::UpperName);
  zdb::TZDBTable& values = *DataMod->Values;
  TDataMod::OpenOnFirstUse(values, schema::values::PrimaryIndex);
  if (!values.LocateKey({CurrentBookset, key, 1}))
    ShowAbortBox("0143", "HISTORICAL VALUE ENTRIES NOT FOUND.", "ITEM: " + key);
  const int32_t count = rowfields::Int(values, schema::values::RowCount);
  for (int32_t record = 1;; ++record) {
    for (const schema::values::SlotFields& slot : schema::values::Slots) {
      if (!rowfields::Flag(values, slot.InUse)) continue;
      history.Slots.push_back({static_cast<int32_t>(rowfields::Date(values, slot.ChangeDate)),
                               rowfields::Money(values, slot.ValueBefore),
                               rowfields::Money(values, slot.ValueAfter)});
    }
    if (record >= count) break;
    if (!values.LocateKey({CurrentBookset, key, record + 1})) {
      ShowMsgBox("Value History record not found.",
                 "Record key: " + std::to_string(CurrentBookset) + " " + key + " " +
                     std::to_string(record + 1) + ".",
                 msgkind::Warning, msgbuttons::Ok);
      break;
    }
  }
  return history;
}

// A grid amount: "#######0.00", or "** TOO BIG **" outside what it prints.
std::string GridAmount(rtl::Currency value) {
  if (value > rtl::Currency::FromScaled(999999999900) ||
      value < rtl::Currency::FromScaled(-99999999900))
    return "** TOO BIG **";
  return rtl::FormatCurr("#######0.00", value);
}

// The row's date, zero-padded, in the user's order and separator.
std::string GridDate(const TGridRow& row) {
  if (row.Year == 0) return "";
  return FormatDateByFlags(DayFirstOption, DashDatesOption,
                           rtl::EncodeDate(row.Year, row.Month, row.Day));
}

}  // namespace

void TEditItem::AddValuesGridRow(const TGridRow& row) {
  TStringGrid& grid = *ValuesGrid;
  const int at = ValuesGridNextRow;
  if (at > 8 && at >= grid.RowCount()) {
    // Beyond the eighth row the grid grows a row at a time, its amounts
    // narrower for the scroll bar.
    grid.SetRowCount(at + 1);
    grid.SetColWidths(1, 81);
    grid.SetColWidths(2, 81);
  }
  grid.SetCells(0, at, GridDate(row));
  grid.SetCells(1, at,
                at == 1      ? "First Value   "
                : row.IsBase ? "Base Value  "
                             : GridAmount(row.Change));
  grid.SetCells(2, at, GridAmount(row.Value));
  ++ValuesGridNextRow;
}

void TEditItem::ValuesGridDrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TCanvas& canvas = *ValuesGrid->Canvas();
  const bool selected = state.Contains(gdSelected);
  canvas.Brush()->Color = selected ? clHighlight : row == 0 ? clYellow : clWhite;
  canvas.Brush()->Style = bsSolid;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  canvas.FillRect(rect);
  const std::string text = ValuesGrid->Cells(col, row);
  if (text.empty()) return;
  const int top = rect.Top + 2;
  if (col == 0 || row == 0)
    canvas.TextOut(rect.Left + 2, top, text);
  else
    canvas.TextOut(rect.Right - 4 - canvas.TextWidth(text), top, text);
}

void TEditItem::RunValueProjection() {
  ClearMessage();
  TakeToday();
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  const TValueType type = ValueTypeOf(combobox1->ItemIndex() < 0 ? 0 : combobox1->ItemIndex());
  const bool business = IsBusinessType(type);

  TProjectionRequest r;
  r.Type = type;
  r.PercentText = DBEdit1->Text();
  r.PercentTextRefused = CheckPercentEntry(r.PercentText).Exceeds;
  r.Percent = rowfields::Float(row, items::PercentChange);
  r.Years = rowfields::Int(row, items::ChangeInYears);
  r.Base = rowfields::Money(row, business ? items::BaseValue : items::StandardWorkAmount);
  r.Final = rowfields::Money(row, items::FinalValue);
  r.Fixed = rowfields::Money(row, items::FixedAmount);
  r.Current = rowfields::Money(row, items::CurrentValue);
  r.ItemCurrentValue = item.CurrentValue.New;
  r.DerivedWorkAmount = item.DerivedWorkAmount.New;
  r.Rhythm = combobox2->ItemIndex() == 1 ? 1 : 0;
  r.StartText = edtField2->Text();
  r.EndText = edtField3->Text();
  r.DayFirst = DayFirstOption;
  r.Dash = DashDatesOption;
  r.Today = Today.DayNumber;
  const TAcquisition acquired = ItemAcquisitionDate();
  r.AcquisitionDay = acquired.Day;
  r.AcquisitionIsPurchase = acquired.IsPurchase;
  r.AcquisitionText = acquired.Text;
  // A standard schedule counts as changed in add mode, or when what it
  // reads differs from the item as it was loaded.
  r.Changed = ItemEditorShown.ItemEditorMode == TEditorMode::Add ||
              r.Current != item.CurrentValue.Old || ToNumber(type) != item.ValueType.Old ||
              (!ChangesByFixedAmount(type) && r.Percent != item.PercentChange.Old) ||
              r.Rhythm != item.UpdateTypeITX.Old || r.StartText != item.StandardStartDate.Old ||
              (ChangesFromBaseValue(type) && r.Base != item.StandardWorkAmount.Old) ||
              (ChangesByFixedAmount(type) && r.Fixed != item.FixedAmount.Old);
  r.YearEndMonth =
      business && r.Rhythm == 1 ? BookYearEndMonth(rowfields::Int(row, items::Book)) : 12;
  r.MaxItemValue = ValueSettings.MaxItemValue;
  r.GridMaxYears = Settings.ValueGridMaxYears;

  ResetValuesGrid();
  TakeScheduleSnapshot();
  ValuesGridNextRow = 1;
  const TValueHistoryRows history = ReadValueHistory(acquired);
  const TValueProjection out = ComputeValueProjection(r, history);
  ProjectedValueToday = out.ValueToday;

  switch (out.Outcome) {
    case TProjectionOutcome::NoChanges:
      edtField1->SetText("");
      sbtnValuesGrid->Hide();
      for (const TGridRow& shown : out.Rows) AddValuesGridRow(shown);
      txtMessage->SetText(out.Message);
      txtMessage->Font()->SetStyle({});
      return;
    case TProjectionOutcome::PercentRefused:
      MessageDlg("Percent is invalid. Please press the HELP button for more info.", mtWarning,
                 {mbOK, mbHelp}, kPercentHelp);
      ShowError(out.Message);
      ResetValuesGrid();
      Focus(DBEdit1);
      return;
    case TProjectionOutcome::ScheduleRefused:
      // The box says why as well, in the words of the message line.
      if (!out.Box.empty())
        ShowMsgBox(out.Box, std::string(Trim(out.Message)), msgkind::Warning, msgbuttons::Ok);
      ShowError(out.Message);
      Focus(cmdCancel);
      item.ItemMessage = out.Message;
      item.ItemErrorField = out.ErrorField;
      FocusErrorField();
      return;
    case TProjectionOutcome::Projected:
      break;
  }
  const TCursor before = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  if (edtField2->Text() != out.StartText) edtField2->SetText(out.StartText);
  if (edtField3->Text() != out.EndText) edtField3->SetText(out.EndText);
  for (const TGridRow& shown : out.Rows) AddValuesGridRow(shown);
  edtField1->SetText(out.EndsText);
  if (!out.ExceededOn.empty()) {
    MessageDlg("This item will exceed the maximum value limit on " + out.ExceededOn +
                   ". Please press the HELP button for more info.",
               mtWarning, {mbOK, mbHelp}, kLimitHelp);
    ShowError(out.Message);
  } else {
    txtMessage->SetText(out.Message);
    txtMessage->Font()->SetStyle({});
  }
  Screen->SetCursor(before);
  sbtnValuesGrid->Hide();
  ValuesGrid->SetRow(1);
  Focus(ValuesGrid);
}

void TEditItem::ShowValueHistory(int32_t cutoff) {
  const TValueType type = ValueTypeOf(combobox1->ItemIndex() < 0 ? 0 : combobox1->ItemIndex());
  ValuesGridNextRow = 1;
  const THistoryPart part = HistoryGridRows(ReadValueHistory(ItemAcquisitionDate()), type, cutoff);
  for (const TGridRow& shown : part.Rows) AddValuesGridRow(shown);
}

void TEditItem::sbtnCurrValClick() {
  ClearMessage();
  if (ItemEditorShown.ItemEditorMode == TEditorMode::View) return;
  const TValueType type = ValueTypeOf(combobox1->ItemIndex() < 0 ? 0 : combobox1->ItemIndex());
  if (!TakesCurrentValueAsBase(type)) return;
  const bool business = IsBusinessType(type);
  zdb::TZDBTable& row = Row();
  const rtl::Currency current = CurrentItem.CurrentValue.New;
  const schema::MoneyField base = BaseFieldOf(type);
  if (rowfields::Money(row, base) == current) {
    ShowMsgBox(business ? "Base Value is already equal to the current value."
                        : "Base Value already is equal to the current value.",
               "", msgkind::Information, msgbuttons::Ok);
    return;
  }
  // As typed into the base value's field: the row goes into edit.
  if (row.State() != db::dsEdit && row.State() != db::dsInsert) row.Edit();
  rowfields::SetMoney(row, base, current);
}

void TEditItem::cmdPrintClick() {
  if (ItemEditorShown.ItemEditorMode == TEditorMode::Add) {
    ShowMsgBox("Print button not valid in ADD mode", "", msgkind::Warning, msgbuttons::Ok);
    ShowError("Print button not valid in ADD mode.");
    return;
  }
  TPrintBoxRequest request = BooksetPrintRequest();
  request.ItemName = std::string(Trim(txtItemName->Text()));
  request.BookName = ItemEditorShown.CurrentBookName;
  request.BookNo = ItemEditorShown.CurrentBookNo;
  request.FromItemList = false;
  request.ViewKind = EditorState.ItemEditorViewKind == TItemListView::AllItems
                         ? TItemListView::AllItems
                         : TItemListView::WholeBook;
  request.EntryNo = -1;
  request.SubEntryNo = -1;
  ReportPort().PrintBox(request);
}

}  // namespace app
