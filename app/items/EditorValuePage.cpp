// The item editor's Value page (page 5): its pair of showing and storing
// (the dates and rhythm of the item's kind of value type; the value type's
// unused fields emptied and the current value put back as it was entered or
// calculated), the shading of its fields by value type, the emptying of its
// grid, its percent check and the switching of its change handlers.
#include <initializer_list>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/ValueTypes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/main/MainState.h"
#include "platform/rtl/DateTime.h"
#include "schema/ItemsFields.h"

namespace app {

using namespace ui;

namespace {

namespace items = schema::items;

zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}

// The rhythm of the value changes: by month or year for the standard value
// types, from the start date or the year end for the business types.
constexpr const char* kStandardRhythms[] = {"Monthly", "Yearly"};
constexpr const char* kBusinessRhythms[] = {"Start Date", "Year End"};

}  // namespace

void TEditItem::ShowValuePageValues() {
  TCurrentItem& item = CurrentItem;
  SavedPercent = 0;
  const bool business = IsBusinessType(ValueTypeOf(item.ValueType.New));
  // The snapshot of the schedule as stored; the rhythm of the other kind
  // of type starts from its first choice (yearly for the standard types).
  TScheduleSnapshot& snap = ScheduleSnapshot;
  snap = {};
  snap.Type = item.ValueType.New;
  snap.Percent = item.PercentChange.New;
  snap.Years = item.ChangeInYears.New;
  snap.BaseValue = item.BaseValue.New;
  snap.BaseAmount = item.StandardWorkAmount.New;
  snap.Final = item.FinalValue.New;
  snap.Fixed = item.FixedAmount.New;
  snap.StandardStart = item.StandardStartDate.New;
  snap.StandardEnd = item.StandardEndDate.New;
  snap.BusinessStart = item.BusinessStartDate.New;
  snap.BusinessEnd = item.BusinessEndDate.New;
  snap.StandardRhythm = business ? 1 : item.UpdateTypeITX.New;
  snap.BusinessRhythm = business ? item.UpdateTypeSVC.New : 0;
  // The fields page 5 shares show the item's own schedule (its store
  // writes them back): the dates and the rhythm of its kind of value
  // type; the end of a projection only once one has been made.
  edtField1->SetText("");
  edtField2->SetText(business ? snap.BusinessStart : snap.StandardStart);
  edtField3->SetText(business ? snap.BusinessEnd : snap.StandardEnd);
  combobox2->Items()->BeginUpdate();
  combobox2->Clear();
  for (const char* line : business ? kBusinessRhythms : kStandardRhythms)
    combobox2->Items()->Add(line);
  combobox2->Items()->EndUpdate();
  const int rhythm = business ? snap.BusinessRhythm : snap.StandardRhythm;
  combobox2->SetItemIndex(rhythm == 1 ? 1 : 0);
}

void TEditItem::TakeScheduleSnapshot() {
  zdb::TZDBTable& row = Row();
  TScheduleSnapshot& snap = ScheduleSnapshot;
  const int type = combobox1->ItemIndex() < 0 ? 0 : combobox1->ItemIndex();
  snap.Type = type;
  snap.Percent = rowfields::Float(row, items::PercentChange);
  snap.Years = rowfields::Int(row, items::ChangeInYears);
  snap.BaseValue = rowfields::Money(row, items::BaseValue);
  snap.BaseAmount = rowfields::Money(row, items::StandardWorkAmount);
  snap.Final = rowfields::Money(row, items::FinalValue);
  snap.Fixed = rowfields::Money(row, items::FixedAmount);
  const int32_t rhythm = combobox2->ItemIndex() == 1 ? 1 : 0;
  if (IsBusinessType(ValueTypeOf(type))) {
    snap.BusinessStart = edtField2->Text();
    snap.BusinessEnd = edtField3->Text();
    snap.BusinessRhythm = rhythm;
  } else {
    snap.StandardStart = edtField2->Text();
    snap.StandardEnd = edtField3->Text();
    snap.StandardRhythm = rhythm;
  }
}

namespace {

// The types that take a percent of their own: the others show 0 (200 for
// the double declining balance), read-only.
bool KeepsPercent(int type) {
  return type != 3 && type != 6 && type != 7 && type != 10 && type != 11;
}

void OpenRow(zdb::TZDBTable& row) {
  if (row.State() != db::dsEdit && row.State() != db::dsInsert) row.Edit();
}

// The rhythm list of the kind, rebuilt only when it shows the other kind's,
// with the rhythm last chosen for that kind.
void ShowRhythms(TComboBox& list, bool business, int32_t rhythm) {
  const char* const* lines = business ? kBusinessRhythms : kStandardRhythms;
  if (list.Items()->Count() == 2 && (*list.Items())[0] == lines[0]) return;
  list.Items()->BeginUpdate();
  list.Clear();
  for (int i = 0; i < 2; ++i) list.Items()->Add(lines[i]);
  list.Items()->EndUpdate();
  list.SetItemIndex(rhythm == 1 ? 1 : 0);
}

}  // namespace

void TEditItem::LayOutValueFields(int type) {
  const TValueType valueType = ValueTypeOf(type);
  zdb::TZDBTable& row = Row();
  const int before = ScheduleSnapshot.Type;
  if (KeepsPercent(type) && !KeepsPercent(before)) {
    OpenRow(row);
    rowfields::SetFloat(row, items::PercentChange, SavedPercent);
  }
  if (KeepsPercent(before) && !KeepsPercent(type))
    SavedPercent = rowfields::Float(row, items::PercentChange);
  if (!KeepsPercent(type)) {
    OpenRow(row);
    rowfields::SetFloat(row, items::PercentChange, type == 10 ? 200 : 0);
  }
  const auto caption = [](const char* text) {
    return ItemEditorShown.ItemEditorMode == TEditorMode::View ? StripHotkey(text)
                                                               : std::string(text);
  };
  Label9->SetCaption(caption(!IsBusinessType(valueType) ? "Ch&g" : "  &On"));
  // Types 0, 2 and 5 change from the current value, which the base
  // value's field then shows.
  const bool fromCurrent = valueType == TValueType::NoChanges || ChangesFromCurrentValue(valueType);
  Label4->SetCaption(fromCurrent ? std::string("Current Value") : caption("&Base Value"));
  DBEdit3->SetDataField(std::string(BaseFieldOf(valueType).Name));
  sbtnCurrVal->SetVisible(TakesCurrentValueAsBase(valueType));
  const bool fixed = ChangesByFixedAmount(valueType);
  Label6->SetVisible(fixed);
  DBEdit5->SetVisible(fixed);
  Label4->SetVisible(!fixed);
  DBEdit3->SetVisible(!fixed);
  const bool typed = type > 0;
  // A data-aware edit's read-only state is its own (its field link's too).
  for (TDBEdit* field : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5}) {
    field->SetReadOnly(!typed);
    field->SetTabStop(typed);
  }
  for (TEdit* field : {edtField2, edtField3}) {
    field->SetReadOnly(!typed);
    field->SetTabStop(typed);
  }
  // A type without a percent of its own shows what it uses.
  DBEdit1->SetReadOnly(!typed || !KeepsPercent(type));
  DBEdit1->SetTabStop(typed && KeepsPercent(type));
  combobox2->SetEnabled(typed);
  combobox2->SetTabStop(typed);
  ShadeValueFields();
}

void TEditItem::ShowStandardTypeFields() {
  const int type = combobox1->ItemIndex() < 0 ? 0 : combobox1->ItemIndex();
  LayOutValueFields(type);
  if (type <= 0) return;
  ShowRhythms(*combobox2, false, ScheduleSnapshot.StandardRhythm);
  const int before = ScheduleSnapshot.Type;
  if (before <= 0 || IsBusinessType(ValueTypeOf(before)))
    edtField2->SetText(CurrentItem.StandardStartDate.New);
  if (edtField2->Text().empty())
    edtField2->SetText(DateToUserText(DayFirstOption, DashDatesOption, rtl::Date() + 1));
}

void TEditItem::ShowBusinessTypeFields() {
  const int type = combobox1->ItemIndex();
  LayOutValueFields(type);
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  // A business schedule starts from the cost: the item's value when none
  // is set.
  if (rowfields::Money(row, items::BaseValue) == rtl::Currency()) {
    OpenRow(row);
    rowfields::SetMoney(row, items::BaseValue, item.CurrentValue.New);
  }
  ShowRhythms(*combobox2, true, ScheduleSnapshot.BusinessRhythm);
  if (type != ScheduleSnapshot.Type) {
    if (item.BusinessStartDate.New.empty())
      item.BusinessStartDate.New = DateToUserText(DayFirstOption, DashDatesOption, rtl::Date());
    edtField2->SetText(item.BusinessStartDate.New);
    edtField3->SetText("");
  }
}

void TEditItem::InvalidateValuesGrid() {
  ResetValuesGrid();
  sbtnValuesGrid->Show();
}

void TEditItem::StoreValuePageValues() {
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  const bool rowOpen = row.State() == db::dsEdit || row.State() == db::dsInsert;
  if (ItemEditorShown.ItemEditorMode == TEditorMode::View || !rowOpen) return;
  DetachValueEditHandlers();
  for (TDBEdit* edit : {DBEdit3, DBEdit4, DBEdit5})
    edit->SetText(MoneyTextToNumberText(edit->Text()));
  const TValueType type = ValueTypeOf(combobox1->ItemIndex() < 0 ? 0 : combobox1->ItemIndex());
  const rtl::Currency zero;
  auto clearFixed = [&] {
    item.FixedAmount.New = zero;
    rowfields::SetMoney(row, items::FixedAmount, zero);
  };
  auto clearWork = [&] {
    item.StandardWorkAmount.New = zero;
    rowfields::SetMoney(row, items::StandardWorkAmount, zero);
  };
  auto clearPercent = [&] {
    item.PercentChange.New = 0;
    rowfields::SetFloat(row, items::PercentChange, 0);
  };
  switch (type) {
    case TValueType::IncreaseByBasePercent:
    case TValueType::DecreaseByBasePercent:
      clearFixed();
      break;
    case TValueType::IncreaseByCurrentPercent:
    case TValueType::DecreaseByCurrentPercent:
      clearFixed();
      clearWork();
      break;
    case TValueType::IncreaseByFixedAmount:
    case TValueType::DecreaseByFixedAmount:
      clearPercent();
      clearWork();
      break;
    case TValueType::StraightLine:
    case TValueType::SumOfYearsDigits:
      clearPercent();
      clearWork();
      clearFixed();
      break;
    case TValueType::DecliningBalance:
    case TValueType::DecliningBalanceToStraightLine:
    case TValueType::DoubleDecliningBalance:
      clearWork();
      clearFixed();
      if (type == TValueType::DoubleDecliningBalance)
        rowfields::SetFloat(row, items::PercentChange, 200);
      break;
    default:
      break;
  }
  item.ValueType.New = ToNumber(type);
  item.PercentChange.New = rowfields::Float(row, items::PercentChange);
  item.ChangeInYears.New = static_cast<int16_t>(rowfields::Int(row, items::ChangeInYears));
  item.FinalValue.New = rowfields::Money(row, items::FinalValue);
  item.FixedAmount.New = rowfields::Money(row, items::FixedAmount);
  item.BaseValue.New = rowfields::Money(row, items::BaseValue);
  item.StandardWorkAmount.New = rowfields::Money(row, items::StandardWorkAmount);
  if (!IsBusinessType(type)) {
    item.StandardStartDate.New = edtField2->Text();
    item.StandardEndDate.New = edtField3->Text();
    rowfields::SetMoney(row, items::CurrentValue, EditorState.EnteredCurrentValue);
    item.CurrentValue.New = EditorState.EnteredCurrentValue;
  } else {
    item.BusinessStartDate.New = edtField2->Text();
    item.BusinessEndDate.New = edtField3->Text();
    if (rowfields::Money(row, items::CurrentValue) != EditorState.ValueCalcCurrentValue) {
      rowfields::SetMoney(row, items::CurrentValue, EditorState.ValueCalcCurrentValue);
      item.CurrentValue.New = EditorState.ValueCalcCurrentValue;
    }
  }
  const int16_t update =
      static_cast<int16_t>(combobox2->ItemIndex() < 0 ? 0 : combobox2->ItemIndex());
  if (IsBusinessType(type))
    item.UpdateTypeSVC.New = update;
  else
    item.UpdateTypeITX.New = update;
  AttachValueEditHandlers();
}

void TEditItem::ShadeValueFields() {
  const int type = combobox1->ItemIndex();
  auto shade = [](TControl* c, bool grey) {
    c->SetColor(grey ? clGray : clWindow);
    c->Font()->SetColor(grey ? clWhite : clBlack);
  };
  if (type <= 0) {
    for (TControl* c : std::initializer_list<TControl*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5,
                                                        edtField2, edtField3})
      shade(c, true);
    return;
  }
  shade(DBEdit1, type == 3 || type == 6 || type == 7 || type == 10 || type == 11);
  for (TControl* c :
       std::initializer_list<TControl*>{DBEdit2, DBEdit4, DBEdit5, edtField2, edtField3})
    shade(c, false);
  shade(DBEdit3, type == 2 || type == 5);
}

void TEditItem::ResetValuesGrid() {
  TStringGrid& grid = *ValuesGrid;
  grid.SetRowCount(9);
  static constexpr const char* kHeadings[3] = {"    Date", "       Change", "         Value"};
  static constexpr int kWidths[3] = {69, 89, 89};
  for (int col = 0; col < 3; ++col) {
    grid.SetCells(col, 0, kHeadings[col]);
    grid.SetColWidths(col, kWidths[col]);
    for (int row = 1; row < 9; ++row) grid.SetCells(col, row, "");
  }
  grid.SetRow(1);
}

bool TEditItem::PercentEntryExceeds(const std::string& text) {
  const TPercentCheck check = CheckPercentEntry(text);
  if (check.ReadsZero) {
    DBEdit1->SetText("0");
    zdb::TZDBTable& row = *DataMod->Items20;
    if (row.State() == db::dsEdit || row.State() == db::dsInsert)
      rowfields::Field(row, schema::items::PercentChange)->SetAsFloat(0);
  }
  return check.Exceeds;
}

void TEditItem::DetachValueEditHandlers() {
  TDBEdit* const edits[5] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5};
  for (TDBEdit* edit : edits) edit->OnChange = nullptr;
}

void TEditItem::AttachValueEditHandlers() {
  TDBEdit* const edits[5] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5};
  for (int i = 0; i < 5; ++i) edits[i]->OnChange = ValueEditChange[i];
}

}  // namespace app
