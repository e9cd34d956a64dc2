// The item editor's field handlers (EditorFieldHandlers.h).
//
// The shared controls change their meaning by page, so every handler asks
// which page is shown first. The Enter key's moves are one table, kMoves:
// from a control of a page to the first of up to three controls that takes
// input (shown, enabled, not a read-only edit).
#include "app/items/EditorFieldHandlers.h"

#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/ValueTypes.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/items/PageLayouts.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Numbers.h"
#include "schema/ItemsFields.h"

namespace app {

using namespace ui;
using layout::Ref;
using layout::TControlRef;

namespace {

namespace items = schema::items;
using F = TEditItem;

bool Viewing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::View;
}
bool Adding() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Add;
}

zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}
bool RowOpen() {
  const db::TDataSetState state = Row().State();
  return state == db::dsEdit || state == db::dsInsert;
}

void Focus(TWinControl* control) {
  if (control && control->CanFocus()) control->SetFocus();
}

// Whether the control takes the focus and, for an edit, typing.
bool TakesInput(TControl* control) {
  auto* win = dynamic_cast<TWinControl*>(control);
  if (!win || !win->CanFocus()) return false;
  if (auto* edit = dynamic_cast<TEdit*>(win)) return !edit->ReadOnly();
  return true;
}

bool ReadOnlyEdit(const TEdit* edit) {
  return edit->ReadOnly();
}

// The value types whose change is a percentage (of the base or the current
// value, up or down, and the declining balances).
bool PercentType(int type) {
  return type == 1 || type == 2 || type == 4 || type == 5 || type == 8 || type == 9;
}

// A date text as the editor shows it: "/" or "-" by the date option.
std::string ShownDate(const std::string& text) {
  const std::string slashed = DashesToSlashes(text);
  return DashDatesOption ? SlashesToDashes(slashed) : slashed;
}

// ---- Exclusive acquisition (page 3)

// The benefactor chosen or an acquired date given: no merchant, no
// purchase date.
void ClearPurchase(F& e) {
  e.combobox1->SetItemIndex(0);
  e.RememberSelection(e.combobox1);
  e.edtField1->SetText("");
}
// A merchant chosen or a purchase date given: no benefactor, no acquired
// date.
void ClearGift(F& e) {
  e.combobox3->SetItemIndex(0);
  e.RememberSelection(e.combobox3);
  e.edtField3->SetText("");
}

void MerchantChosen(F& e) {
  ClearGift(e);
  if (RowOpen() && rowfields::Money(Row(), items::PaidAmount) == rtl::Currency())
    rowfields::SetMoney(Row(), items::PaidAmount, CurrentItem.PaidAmount.New);
  if (e.edtField1->Text().empty()) e.edtField1->SetText(ShownDate(CurrentItem.PurchaseDate.New));
}

void BenefactorChosen(F& e) {
  ClearPurchase(e);
  if (e.edtField3->Text().empty()) e.edtField3->SetText(ShownDate(CurrentItem.AcquiredDate.New));
}

// ---- The location (page 2)

void PlaceChange(F& e) {
  if (e.cbxBox->ItemIndex() > 0) {
    e.ShowError(" Box selected, change not allowed.");
    e.combobox1->SetItemIndex(e.SelectionMemory[e.combobox1]);
    Focus(e.cmdCancel);
    return;
  }
  const std::string room = e.combobox2->Text();
  e.FillRoomList(e.combobox1->ItemIndex() > 0 ? e.combobox1->Text() : std::string());
  const int line = e.combobox2->Items()->IndexOf(room);
  e.combobox2->SetItemIndex(line > 0 ? line : 0);
  if (e.combobox2->ItemIndex() == 0) {
    e.combobox3->Items()->BeginUpdate();
    e.combobox3->Clear();
    e.combobox3->Items()->Add(std::string(NoSelectionText));
    e.combobox3->Items()->EndUpdate();
    e.combobox3->SetItemIndex(0);
  }
  e.RememberSelection(e.combobox1);
  e.RememberSelection(e.combobox2);
  e.RememberSelection(e.combobox3);
}

void BoxChange(F& e) {
  if (Viewing()) return;
  TCurrentItem& item = CurrentItem;
  item.BoxName.New = e.cbxBox->Text();
  if (e.cbxBox->ItemIndex() <= 0) {
    if (!item.BoxAssigned) return;
    item.BoxAssigned = false;
    e.SyncLocationWithBox();
    e.txtMessage->SetText(" Location displayed is for the item.");
    Focus(e.cbxBox);
  } else {
    // A copy: the lookup moves the list (and its text) to the separator first.
    const std::string box = e.cbxBox->Text();
    e.FindEditorBox(0, box, true);
    e.SyncLocationWithBox();
    e.txtMessage->SetText(" Location displayed is for the box.");
    item.BoxAssigned = true;
  }
  e.RememberShownSelections();
}

// ---- The value type (page 5)

void ValueTypeChange(F& e) {
  const int type = e.combobox1->ItemIndex() < 0 ? 0 : e.combobox1->ItemIndex();
  e.ResetValuesGrid();
  e.edtField1->SetText("");
  if (IsBusinessType(ValueTypeOf(type)))
    e.ShowBusinessTypeFields();
  else
    e.ShowStandardTypeFields();
  if (type == 0) {
    // "No Changes": the grid shows what the item has been worth.
    e.ShowValueHistory(0);
    e.sbtnValuesGrid->Hide();
    e.txtMessage->SetText(" GRID SHOWS: Current Value Only (no changes will be made)");
    e.txtMessage->Font()->SetStyle({});
  } else {
    e.sbtnValuesGrid->Show();
  }
  e.ScheduleSnapshot.Type = type;
  e.RememberSelection(e.combobox1);
}

// The amount typed into a field of page 5 ("0.00" when empty, a "$" and
// commas dropped); false when it reads as none.
bool TypedAmount(const TEdit* edit, rtl::Currency& amount) {
  const std::string text = MoneyTextToNumberText(edit->Text());
  return rtl::TryStrToCurr(text.empty() ? std::string_view("0.00") : text, amount);
}

// A change of a Value page input while the grid shows a projection: the
// percent, years and end date always; the amounts only when they differ
// from what the projection was made from; the start date for a type.
void ValueInputChange(F& e, TWinControl* input) {
  if (e.ItemEditorPage != TEditorPage::Value || e.ShowingPage || Viewing()) return;
  const int type = e.combobox1->ItemIndex();
  const F::TScheduleSnapshot& snap = e.ScheduleSnapshot;
  rtl::Currency amount;
  bool changed = true;
  if (input == e.DBEdit3) {
    const TValueType t = ValueTypeOf(type < 0 ? 0 : type);
    if (ChangesFromBaseValue(t))
      changed = !TypedAmount(e.DBEdit3, amount) || amount != snap.BaseAmount;
    else if (IsBusinessType(t))
      changed = !TypedAmount(e.DBEdit3, amount) || amount != snap.BaseValue;
    else
      changed = false;
  } else if (input == e.DBEdit4) {
    changed = !TypedAmount(e.DBEdit4, amount) || amount != snap.Final;
  } else if (input == e.DBEdit5) {
    changed = !TypedAmount(e.DBEdit5, amount) || amount != snap.Fixed;
  } else if (input == e.edtField2) {
    changed = type > 0;
  }
  if (changed) e.InvalidateValuesGrid();
}

// Entering a Value page input: "No Changes" sends the focus to the grid;
// the current value's field of types 2 and 5 to the start date; an amount
// of a type empties the grid.
void ValueInputEnter(F& e, TWinControl* input) {
  if (e.ItemEditorPage != TEditorPage::Value || e.ShowingPage) return;
  if (Viewing()) {
    if (input != e.combobox2 && input != e.edtField2 && input != e.edtField3) Focus(e.cmdCancel);
    return;
  }
  if (input == e.combobox2) e.ClearMessage();
  const int type = e.combobox1->ItemIndex();
  if (type <= 0) return Focus(e.ValuesGrid);
  if (input == e.DBEdit3 && (type == 2 || type == 5)) return Focus(e.edtField2);
  if (input == e.DBEdit3 || input == e.DBEdit4 || input == e.DBEdit5) e.ResetValuesGrid();
}

// ---- The drop-downs' changes

void Combobox1Change(F& e) {
  if (e.ShowingPage) return;
  e.combobox1Click();
  if (e.RefuseInViewMode(e.combobox1, true)) return;
  switch (e.ItemEditorPage) {
    case TEditorPage::Locate:
      PlaceChange(e);
      break;
    case TEditorPage::Amounts:
      if (e.combobox1->ItemIndex() > 0) MerchantChosen(e);
      e.RememberSelection(e.combobox1);
      break;
    case TEditorPage::Value:
      ValueTypeChange(e);
      break;
    case TEditorPage::Insure:
      e.PolicyChange();
      break;
    default:
      e.RememberSelection(e.combobox1);
      break;
  }
}

void Combobox3Change(F& e) {
  if (e.ShowingPage) return;
  e.ClearMessage();
  if (e.RefuseInViewMode(e.combobox3, true)) return;
  switch (e.ItemEditorPage) {
    case TEditorPage::Locate:
      if (e.cbxBox->ItemIndex() > 0) {
        e.ShowError(" Box selected, change not allowed.");
        e.combobox3->SetItemIndex(e.SelectionMemory[e.combobox3]);
        return;
      }
      break;
    case TEditorPage::Amounts:
      if (e.combobox3->ItemIndex() > 0) BenefactorChosen(e);
      break;
    case TEditorPage::Insure:
      ShowWarrantyDates(e);
      break;
    default:
      break;
  }
  e.RememberSelection(e.combobox3);
}

// ---- Keys

// The keys an amount, size or count edit refuses.
bool RefusedByFilter(F& e, TWinControl* control, char key) {
  TDBEdit* const amounts[] = {e.DBEdit1, e.DBEdit2, e.DBEdit3, e.DBEdit4, e.DBEdit5};
  for (TDBEdit* amount : amounts) {
    if (control != amount) continue;
    if (key == '+' || key == '-' || key == 'E' || key == 'e') return true;
    const TEditorPage page = e.ItemEditorPage;
    if (key == '.' && (page == TEditorPage::Amounts || page == TEditorPage::Value ||
                       page == TEditorPage::Insure)) {
      // One decimal point; one typed over a selection that holds it is the
      // same point again.
      const std::string text = amount->Text();
      return text.find('.') != std::string::npos &&
             amount->SelText().find('.') == std::string::npos;
    }
    return false;
  }
  TDBEdit* const sizes[] = {e.DBHeightFeet, e.DBHeightInches, e.DBLengthFeet, e.DBLengthInches,
                            e.DBWidthFeet,  e.DBWidthInches,  e.DBPounds,     e.DBOunces};
  for (TDBEdit* size : sizes)
    if (control == size) return key == '+' || key == '-';
  if (control == e.DBQuantity) return key == '.' || key == '-' || key == '+';
  return false;
}

// Typing into page 3's dates: an acquired date drops the purchase; a
// purchase date is refused while the item came as a gift, and takes only a
// date's characters otherwise.
bool RefusedByAcquisition(F& e, TWinControl* control, char key) {
  if (e.ItemEditorPage != TEditorPage::Amounts || Viewing()) return false;
  if (control == e.edtField3 && !ReadOnlyEdit(e.edtField3)) {
    ClearPurchase(e);
    return false;
  }
  if (control != e.edtField1 || ReadOnlyEdit(e.edtField1)) return false;
  if (e.combobox3->ItemIndex() > 0 || !e.edtField3->Text().empty()) {
    e.ShowError(
        " Purchase date cannot be entered if the Benefactor or Received Date is already "
        "specified.");
    return true;
  }
  if (key == 8) return false;
  return !IsDateKeyAllowed(e.edtField1->Text(), key);
}

// One move of the Enter key: on `page`, from `from` to the first of `to`
// that takes input; with `whileReadOnly`, only while `from` is read-only
// (an editable one keeps the focus).
struct TEnterMove {
  TEditorPage page;
  TControlRef from;
  TControlRef to[3];
  bool whileReadOnly = false;
};

template <auto Member>
constexpr TControlRef R = &Ref<Member>;

constexpr TEnterMove kMoves[] = {
    {TEditorPage::Item, R<&F::edtField1>, {R<&F::combobox1>}},
    {TEditorPage::Item, R<&F::combobox1>, {R<&F::edtField2>}},
    {TEditorPage::Item, R<&F::edtField2>, {R<&F::combobox2>}},
    {TEditorPage::Item, R<&F::combobox2>, {R<&F::CheckBox1>}},
    {TEditorPage::Item, R<&F::edtField3>, {R<&F::CheckBox1>}},
    {TEditorPage::Item, R<&F::CheckBox1>, {R<&F::cbxMadeBy>}},
    {TEditorPage::Item, R<&F::cbxMadeBy>, {R<&F::edtModelNo>}},
    {TEditorPage::Item, R<&F::edtModelNo>, {R<&F::edtSerialno>}},
    {TEditorPage::Item, R<&F::edtSerialno>, {R<&F::DBQuantity>}},
    {TEditorPage::Item, R<&F::DBQuantity>, {R<&F::edtColor>}},
    {TEditorPage::Item, R<&F::edtColor>, {R<&F::cbxCondition>}},
    {TEditorPage::Item, R<&F::cbxCondition>, {R<&F::cmdOkay>}},
    {TEditorPage::Locate, R<&F::combobox1>, {R<&F::combobox2>}},
    {TEditorPage::Locate, R<&F::combobox2>, {R<&F::combobox3>}},
    {TEditorPage::Locate, R<&F::combobox3>, {R<&F::cbxBox>}},
    {TEditorPage::Locate, R<&F::cbxBox>, {R<&F::DBHeightFeet>}},
    {TEditorPage::Locate, R<&F::DBHeightFeet>, {R<&F::DBHeightInches>}},
    {TEditorPage::Locate, R<&F::DBHeightInches>, {R<&F::DBLengthFeet>}},
    {TEditorPage::Locate, R<&F::DBLengthFeet>, {R<&F::DBLengthInches>}},
    {TEditorPage::Locate, R<&F::DBLengthInches>, {R<&F::DBWidthFeet>}},
    {TEditorPage::Locate, R<&F::DBWidthFeet>, {R<&F::DBWidthInches>}},
    {TEditorPage::Locate, R<&F::DBWidthInches>, {R<&F::DBPounds>}},
    {TEditorPage::Locate, R<&F::DBPounds>, {R<&F::DBOunces>}},
    {TEditorPage::Locate, R<&F::DBOunces>, {R<&F::cmdOkay>}},
    // Page 3: benefactor and acquired, merchant and purchased, buyer and
    // sold, then the amounts.
    {TEditorPage::Amounts, R<&F::combobox3>, {R<&F::edtField3>, R<&F::combobox2>}},
    {TEditorPage::Amounts, R<&F::edtField3>, {R<&F::combobox2>}, true},
    {TEditorPage::Amounts, R<&F::combobox1>, {R<&F::edtField1>, R<&F::combobox2>}},
    {TEditorPage::Amounts, R<&F::edtField1>, {R<&F::combobox2>}},
    {TEditorPage::Amounts, R<&F::combobox2>, {R<&F::edtField2>}},
    {TEditorPage::Amounts, R<&F::edtField2>, {R<&F::DBEdit3>}, true},
    {TEditorPage::Amounts, R<&F::DBEdit3>, {R<&F::DBEdit4>}},
    {TEditorPage::Amounts, R<&F::DBEdit4>, {R<&F::DBEdit2>, R<&F::DBEdit1>, R<&F::cmdOkay>}},
    {TEditorPage::Amounts, R<&F::DBEdit2>, {R<&F::DBEdit1>, R<&F::cmdOkay>}},
    {TEditorPage::Amounts, R<&F::DBEdit1>, {R<&F::cmdOkay>}},
    // Page 5: the value type and the final value move by type (below).
    {TEditorPage::Value, R<&F::DBEdit1>, {R<&F::combobox2>}},
    {TEditorPage::Value, R<&F::combobox2>, {R<&F::DBEdit2>}},
    {TEditorPage::Value, R<&F::DBEdit2>, {R<&F::DBEdit4>}},
    {TEditorPage::Value, R<&F::DBEdit3>, {R<&F::edtField2>}},
    {TEditorPage::Value, R<&F::DBEdit5>, {R<&F::edtField2>}},
    {TEditorPage::Value, R<&F::edtField2>, {R<&F::edtField3>}},
    {TEditorPage::Value, R<&F::edtField3>, {R<&F::ValuesGrid>}},
    {TEditorPage::Estate, R<&F::combobox2>, {R<&F::combobox3>}},
    {TEditorPage::Estate, R<&F::combobox3>, {R<&F::combobox1>}},
    {TEditorPage::Estate, R<&F::combobox1>, {R<&F::edtField1>}},
    {TEditorPage::Estate, R<&F::edtField1>, {R<&F::edtField2>}},
    {TEditorPage::Estate, R<&F::edtField2>, {R<&F::cmdOkay>}},
    {TEditorPage::Insure, R<&F::combobox1>, {R<&F::combobox2>}},
    {TEditorPage::Insure, R<&F::combobox2>, {R<&F::DBEdit1>, R<&F::combobox3>}},
    {TEditorPage::Insure, R<&F::DBEdit1>, {R<&F::combobox3>}},
    {TEditorPage::Insure, R<&F::combobox3>, {R<&F::cmdOkay>}},
    {TEditorPage::Docs, R<&F::CheckBox1>, {R<&F::ckbCancelledCheck>}},
    {TEditorPage::Docs, R<&F::ckbCancelledCheck>, {R<&F::ckbCardReceipt>}},
    {TEditorPage::Docs, R<&F::ckbCardReceipt>, {R<&F::ckbStatement>}},
    {TEditorPage::Docs, R<&F::ckbStatement>, {R<&F::CheckBox2>}},
    {TEditorPage::Docs, R<&F::CheckBox2>, {R<&F::CheckBox3>}},
    {TEditorPage::Docs, R<&F::CheckBox3>, {R<&F::CheckBox4>}},
    {TEditorPage::Docs, R<&F::CheckBox4>, {R<&F::edtField1>}},
    {TEditorPage::Docs, R<&F::edtField1>, {R<&F::combobox1>}},
    {TEditorPage::Docs, R<&F::combobox1>, {R<&F::combobox2>}},
    {TEditorPage::Docs, R<&F::combobox2>, {R<&F::cmdOkay>}},
};

// Where Enter goes on page 5 from the value type and the final value;
// false when the table decides.
bool ValuePageMove(F& e, TWinControl* control, TWinControl*& to, bool& consumed) {
  if (e.ItemEditorPage != TEditorPage::Value) return false;
  const int type = e.combobox1->ItemIndex();
  if (control == e.combobox1) {
    if (type <= 0) {
      to = e.ValuesGrid;
      consumed = false;
    } else if (type == 3 || type == 6 || type == 7 || type == 10 || type == 11) {
      to = e.combobox2;
    } else if (type != 12) {
      to = e.DBEdit1;
    }
    return true;
  }
  if (control == e.DBEdit4) {
    to = type == 3 || type == 6 ? static_cast<TWinControl*>(e.DBEdit5) : e.DBEdit3;
    return true;
  }
  return false;
}

// The controls whose Enter is used up on every page, moved or not: the
// amounts only where they are amounts.
bool EnterUsedUp(F& e, TWinControl* control) {
  for (TWinControl* c :
       std::initializer_list<TWinControl*>{e.edtField1, e.edtField2, e.edtField3, e.combobox1,
                                           e.combobox2, e.combobox3, e.CheckBox1})
    if (c == control) return true;
  const TEditorPage page = e.ItemEditorPage;
  if (page != TEditorPage::Amounts && page != TEditorPage::Value && page != TEditorPage::Insure)
    return false;
  for (TWinControl* c :
       std::initializer_list<TWinControl*>{e.DBEdit1, e.DBEdit2, e.DBEdit3, e.DBEdit4, e.DBEdit5})
    if (c == control) return true;
  return false;
}

void EnterKey(F& e, TWinControl* control, char& key) {
  if (EnterUsedUp(e, control)) key = 0;
  if (!Settings.EnterMovesFocus) return;
  TWinControl* to = nullptr;
  bool consumed = true;
  if (!ValuePageMove(e, control, to, consumed)) {
    for (const TEnterMove& move : kMoves) {
      if (move.page != e.ItemEditorPage || move.from(e) != control) continue;
      if (move.whileReadOnly && TakesInput(control)) break;
      for (TControlRef candidate : move.to)
        if (candidate && TakesInput(candidate(e))) {
          to = static_cast<TWinControl*>(candidate(e));
          break;
        }
      break;
    }
  }
  if (!to && !consumed) return;
  if (consumed) key = 0;
  Focus(to);
}

void FieldKeyPress(F& e, TWinControl* control, char& key) {
  if (key == '\r') return EnterKey(e, control, key);
  if (RefusedByFilter(e, control, key) || RefusedByAcquisition(e, control, key)) key = 0;
}

// ---- Entering and leaving the amounts

// The current value from the paid amount ('P') or the replacement value
// ('R') by the bookset's percent, for a new item whose current value is 0.
void DefaultCurrentValue(bool fromPaid, bool fromReplacement) {
  if (!Adding() || !RowOpen()) return;
  zdb::TZDBTable& row = Row();
  if (rowfields::Money(row, items::CurrentValue) != rtl::Currency()) return;
  const char basis = Settings.CurrentValueBasis;
  const bool paid = fromPaid && basis == 'P' && Settings.PaidPercent > 0;
  const bool replacement = fromReplacement && basis == 'R' && Settings.ReplacementPercent > 0;
  if (!paid && !replacement) return;
  const rtl::Currency amount =
      rowfields::Money(row, paid ? items::PaidAmount : items::ReplacementValue);
  if (amount <= rtl::Currency()) return;
  const double percent = paid ? Settings.PaidPercent : Settings.ReplacementPercent;
  rowfields::SetMoney(row, items::CurrentValue,
                      rtl::Currency::FromDouble(amount.ToDouble() * percent / 100));
}

void DBEdit1Enter(F& e) {
  if (Viewing()) return Focus(e.cmdCancel);
  if (e.ShowingPage) return;
  if (e.ItemEditorPage == TEditorPage::Amounts) {
    if (e.DBEdit1->ReadOnly()) return Focus(e.cmdOkay);
    DefaultCurrentValue(true, true);
  } else if (e.ItemEditorPage == TEditorPage::Value && e.combobox1->ItemIndex() <= 0) {
    Focus(e.ValuesGrid);
  }
}

// An amount left empty: 0 in its field.
void ZeroWhenLeftEmpty(TDBEdit* edit) {
  if (!edit->Text().empty() || !RowOpen() || !edit->Field()) return;
  edit->Field()->SetAsCurrency(rtl::Currency());
  if (edit->Text().empty()) edit->SetText("$0.00");
}

void PercentRefused(F& e, const char* box) {
  ShowWarningBox(box, "", 0, 0, msgkind::Warning);
  e.ShowError(
      " Percent cannot be zero, and cannot have more than 3 whole digits and 3 decimal digits.");
  e.ResetValuesGrid();
  Focus(e.DBEdit1);
}

void PercentExit(F& e) {
  if (e.DBEdit1->Text().empty() && RowOpen()) {
    e.DBEdit1->SetText("0");
    rowfields::SetFloat(Row(), items::PercentChange, 0);
  }
  const std::string text = e.DBEdit1->Text();
  if (PercentType(e.combobox1->ItemIndex()) && rtl::StrToFloatDef(text, -1) == 0)
    return PercentRefused(e, "Percent is required for value type selected.");
  if (e.PercentEntryExceeds(text))
    PercentRefused(e, "Percent can have no more than 3 whole digits and 3 decimal digits.");
}

void AmountExit(F& e, TDBEdit* edit) {
  if (Viewing() || e.ShowingPage) return;
  const TEditorPage page = e.ItemEditorPage;
  if (page == TEditorPage::Amounts) {
    ZeroWhenLeftEmpty(edit);
    if (edit == e.DBEdit3) DefaultCurrentValue(true, false);
    if (edit == e.DBEdit2) DefaultCurrentValue(false, true);
  } else if (page == TEditorPage::Value) {
    if (edit == e.DBEdit1) return PercentExit(e);
    if (edit == e.DBEdit3 || edit == e.DBEdit4 || edit == e.DBEdit5) ZeroWhenLeftEmpty(edit);
  }
}

// ---- The calendar

// The date field a calendar button serves on the page shown; null where it
// serves none.
TEdit* CalendarField(F& e, const TSpeedButton* button) {
  switch (e.ItemEditorPage) {
    case TEditorPage::Amounts:
      return button == e.DateBtn1 ? e.edtField3 : button == e.DateBtn2 ? e.edtField1 : e.edtField2;
    case TEditorPage::Value:
      return button == e.DateBtn1 ? e.edtField2 : button == e.DateBtn2 ? e.edtField3 : nullptr;
    case TEditorPage::Estate:
      return button == e.DateBtn1 ? e.edtField1 : button == e.DateBtn2 ? e.edtField2 : nullptr;
    default:
      return nullptr;
  }
}

// The Value page's start when its field is empty or no date.
rtl::TDateTime DefaultValueStart() {
  const TCurrentItem& item = CurrentItem;
  const bool dayFirst = EditorState.EditorDayFirst;
  for (const std::string& text : {item.PurchaseDate.New, item.AcquiredDate.New})
    if (IsValidDateText(dayFirst, text)) return EditorDateTextToDate(text);
  return rtl::Date();
}

void DateBtnClick(F& e, TSpeedButton* button) {
  e.ClearMessage();
  TEdit* field = CalendarField(e, button);
  if (!field) return;
  const bool dayFirst = EditorState.EditorDayFirst;
  std::string text = field->Text();
  if (e.ItemEditorPage == TEditorPage::Value && field == e.edtField3 && text.empty()) {
    const int32_t years = RowOpen() ? rowfields::Int(Row(), items::ChangeInYears) : 0;
    text = ProjectedEndDateText(e.edtField2->Text(), DefaultValueStart(), years);
  }
  int mainLeft = 0, mainTop = 0, mainFrame = 0;
  if (MainForm) {
    mainLeft = MainForm->Left();
    mainTop = MainForm->Top();
    mainFrame = MainForm->Height() - MainForm->ClientHeight();
  }
  const int left =
      mainLeft + e.Left() + e.Panel1->Left() + e.groupbox1->Left() + button->Left() - 101;
  const int top = mainFrame + mainTop + e.Top() + (e.Height() - e.ClientHeight()) +
                  e.Panel1->Top() + e.groupbox1->Top() + button->Top() + 57;
  const TCalendarPick pick =
      PickDateFromCalendar(text, left, top, !Viewing(), dayFirst, EditorState.EditorDashDates);
  if (!pick.Accepted || Viewing()) return;
  field->SetText(pick.Text);
  Focus(field);
  if (e.ItemEditorPage != TEditorPage::Amounts) return;
  if (field == e.edtField3) ClearPurchase(e);
  if (field == e.edtField1) ClearGift(e);
}

}  // namespace

// ---- Public

void ShowWarrantyDates(TEditItem& e) {
  TLabel* start = e.Label6;
  TLabel* end = e.Label7;
  start->SetCaption("");
  end->SetCaption("");
  start->SetAlignment(taLeftJustify);
  end->SetAlignment(taLeftJustify);
  const bool found = e.combobox3->ItemIndex() > 0 && e.LoadWarrantyDates(e.combobox3->Text());
  start->SetVisible(found);
  end->SetVisible(found);
  if (!found) return;
  const bool dayFirst = EditorState.EditorDayFirst;
  const char* format = dayFirst ? "dd mmmm yyyy" : "mmmm dd, yyyy";
  start->SetCaption(rtl::FormatDateTime(format, e.WarrantyStart));
  end->SetCaption(rtl::FormatDateTime(format, e.WarrantyEnd));
  if (!dayFirst) return;
  // Day first, the days stand at the right, one under the other.
  TLabel* narrow = start->Width() < end->Width() ? start : end;
  const TLabel* wide = narrow == start ? end : start;
  narrow->SetAutoSize(false);
  narrow->SetWidth(wide->Width());
  narrow->SetAlignment(taRightJustify);
}

std::string ProjectedEndDateText(std::string_view startText, rtl::TDateTime defaultStart,
                                 int32_t years) {
  const rtl::TDateTime start = IsValidDateText(EditorState.EditorDayFirst, startText)
                                   ? EditorDateTextToDate(startText)
                                   : defaultStart;
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(start, year, month, day);
  const int endYear = year + years;
  if (month == 2 && day == 29 && !rtl::IsLeapYear(endYear)) day = 28;
  rtl::TDateTime end = 0;
  if (!rtl::TryEncodeDate(endYear, month, day, end)) return {};
  return FormatDateByFlags(EditorState.EditorDayFirst, EditorState.EditorDashDates, end);
}

void AttachFieldHandlers(TEditItem& e) {
  F* self = &e;
  e.combobox1->OnChange = [self](TObject*) { Combobox1Change(*self); };
  e.combobox3->OnChange = [self](TObject*) { Combobox3Change(*self); };
  e.cbxBox->OnChange = [self](TObject*) {
    self->ClearMessage();
    if (!self->RefuseInViewMode(self->cbxBox, true)) BoxChange(*self);
  };
  e.cmdBoxNone->OnClick = [self](TObject*) {
    self->ClearMessage();
    if (self->RefuseInViewMode(self->cbxBox, true)) return;
    self->cbxBox->SetItemIndex(0);
    BoxChange(*self);
  };
  e.cbxMadeByNone->OnClick = [self](TObject*) {
    self->ClearMessage();
    self->cbxMadeBy->SetItemIndex(0);
  };

  // Every field's keys.
  for (TWinControl* c : std::initializer_list<TWinControl*>{
           e.edtField1,      e.edtField2,    e.edtField3,         e.combobox1,      e.combobox2,
           e.combobox3,      e.CheckBox1,    e.cbxMadeBy,         e.edtModelNo,     e.edtSerialno,
           e.DBQuantity,     e.edtColor,     e.cbxCondition,      e.cbxBox,         e.DBHeightFeet,
           e.DBHeightInches, e.DBLengthFeet, e.DBLengthInches,    e.DBWidthFeet,    e.DBWidthInches,
           e.DBPounds,       e.DBOunces,     e.DBEdit1,           e.DBEdit2,        e.DBEdit3,
           e.DBEdit4,        e.DBEdit5,      e.ckbCancelledCheck, e.ckbCardReceipt, e.ckbStatement,
           e.CheckBox2,      e.CheckBox3,    e.CheckBox4})
    c->OnKeyPress = [self, c](TObject*, char& key) { FieldKeyPress(*self, c, key); };

  e.DBEdit1->OnEnter = [self](TObject*) { DBEdit1Enter(*self); };
  // Page 5's inputs: the change handlers of the amounts are switched off
  // while the page writes them itself (DetachValueEditHandlers).
  TDBEdit* const valueEdits[5] = {e.DBEdit1, e.DBEdit2, e.DBEdit3, e.DBEdit4, e.DBEdit5};
  for (int i = 0; i < 5; ++i) {
    TDBEdit* edit = valueEdits[i];
    e.ValueEditChange[i] = [self, edit](TObject*) { ValueInputChange(*self, edit); };
    if (i > 0) edit->OnEnter = [self, edit](TObject*) { ValueInputEnter(*self, edit); };
  }
  e.AttachValueEditHandlers();
  for (TEdit* date : {e.edtField2, e.edtField3})
    date->OnChange = [self, date](TObject*) { ValueInputChange(*self, date); };
  for (TWinControl* c :
       std::initializer_list<TWinControl*>{e.combobox2, e.edtField1, e.edtField2, e.edtField3})
    c->OnEnter = [self, c](TObject*) { ValueInputEnter(*self, c); };
  for (TDBEdit* amount : {e.DBEdit1, e.DBEdit2, e.DBEdit3, e.DBEdit4, e.DBEdit5})
    amount->OnExit = [self, amount](TObject*) { AmountExit(*self, amount); };

  for (TSpeedButton* button : {e.DateBtn1, e.DateBtn2, e.dateBtn3})
    button->OnClick = [self, button](TObject*) { DateBtnClick(*self, button); };

  // In view mode a press on a field only moves the focus to Close.
  const TMouseEvent toClose = [self](TObject*, TMouseButton, TShiftState, int, int) {
    if (Viewing()) Focus(self->cmdCancel);
  };
  for (TControl* c : std::initializer_list<TControl*>{
           e.edtField1,    e.edtField2,      e.edtField3,   e.edtModelNo,    e.edtSerialno,
           e.edtColor,     e.DBQuantity,     e.DBEdit1,     e.DBEdit2,       e.DBEdit3,
           e.DBEdit4,      e.DBEdit5,        e.DBMemo1,     e.DBHeightFeet,  e.DBHeightInches,
           e.DBLengthFeet, e.DBLengthInches, e.DBWidthFeet, e.DBWidthInches, e.DBPounds,
           e.DBOunces})
    c->OnMouseDown = toClose;
  e.cmdItem->OnMouseUp = toClose;
}

}  // namespace app
