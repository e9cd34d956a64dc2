// The item editor's no-selection buttons: the small button beside a
// drop-down sets the list back to its separator line, that is to no entry.
// ComboNone1, ComboNone2 and comboNone3 serve combobox1 to combobox3 of the
// page shown, comboNone4 serves combobox4 and cmdConditionNone the
// condition list of page 1. Only the lists change (the item's values follow
// when the page is stored), except where a list carries more: the place's
// rooms and zones on page 2, the value type on page 5, the policy's claim
// and the claim's amount on page 7.
//
// A boxed item (a box chosen on page 2) is where its box is: its place,
// room and zone cannot be cleared. View mode changes nothing, but the
// condition button resets its list there too (nothing is stored in view
// mode).
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/items/EditItem.h"
#include "app/main/MainState.h"

namespace app {

using namespace ui;

namespace {

bool Viewing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::View;
}

// The list to its separator line; false when it showed it already.
bool ToSeparator(TComboBox* list) {
  if (list->ItemIndex() == 0) return false;
  list->SetItemIndex(0);
  return true;
}

// The list reduced to its separator line (when it held more).
void CutToSeparator(TComboBox* list) {
  if (list->Items()->Count() == 1 && list->ItemIndex() == 0) return;
  list->Items()->BeginUpdate();
  list->Clear();
  list->Items()->Add(std::string(NoSelectionText));
  list->Items()->EndUpdate();
  list->SetItemIndex(0);
}

// ---- Refusals

// In view mode: the refusal on the bar and the focus on Close; false in
// the other modes.
bool RefuseWhileViewing(TEditItem& e) {
  if (!Viewing()) return false;
  e.ShowError(kViewModeRefusal);
  if (e.cmdCancel->CanFocus()) e.cmdCancel->SetFocus();
  return true;
}

// On page 2 with a box chosen: the refusal that names the box; false
// otherwise.
bool RefuseForBox(TEditItem& e, const char* what) {
  if (e.ItemEditorPage != TEditorPage::Locate || e.cbxBox->ItemIndex() <= 0) return false;
  e.ShowError(std::string(" Cannot change ") + what + " - item stored in box " +
              std::string(Trim(e.cbxBox->Text())) + ".");
  return true;
}

// ---- Page 7: the claim gone, its amount locked on the replacement value.

void LockClaimActions(TEditItem& e) {
  CurrentItem.ClaimRepair.New = false;
  e.SuppressInsureEvents = true;
  e.LockClaimAmount();
  e.RadioButton1->SetChecked(true);
  e.RadioButton2->SetChecked(false);
  e.RadioButton1->SetEnabled(false);
  e.RadioButton2->SetEnabled(false);
  e.RadioMemory[0] = true;
  e.RadioMemory[1] = false;
  e.SuppressInsureEvents = false;
}

void LeaveLockedAmount(TEditItem& e) {
  if (e.DBEdit1->Focused() && e.combobox3->CanFocus()) e.combobox3->SetFocus();
}

}  // namespace

// ---- The buttons

void TEditItem::ComboNone1Click() {
  ClearMessage();
  if (RefuseWhileViewing(*this)) return;
  // The Value page's "No Changes" applies whatever the type shows (F2
  // comes here too).
  if (ItemEditorPage != TEditorPage::Value && combobox1->ItemIndex() == 0) return;
  switch (ItemEditorPage) {
    case TEditorPage::Locate:
      if (RefuseForBox(*this, "PLACE")) return;
      combobox1->SetItemIndex(0);
      FillRoomList("");
      CutToSeparator(combobox3);
      break;
    case TEditorPage::Value:
      // "No Changes" is the value type's line 0: the type's change locks
      // the value fields, empties the grid and says what it shows.
      combobox1->SetItemIndex(0);
      if (combobox1->OnChange) combobox1->OnChange(combobox1);
      break;
    case TEditorPage::Insure:
      combobox1->SetItemIndex(0);
      PolicyChange();
      CutToSeparator(combobox2);
      LockClaimActions(*this);
      LeaveLockedAmount(*this);
      break;
    case TEditorPage::Item:
    case TEditorPage::Amounts:
    case TEditorPage::Estate:
    case TEditorPage::Docs:
      combobox1->SetItemIndex(0);
      break;
    default:
      break;
  }
}

void TEditItem::ComboNone2Click() {
  ClearMessage();
  if (RefuseWhileViewing(*this)) return;
  switch (ItemEditorPage) {
    case TEditorPage::Locate:
      if (RefuseForBox(*this, "ROOM")) return;
      if (combobox2->Items()->Count() > 1) {
        combobox2->SetItemIndex(0);
        CutToSeparator(combobox3);
      }
      break;
    case TEditorPage::Amounts:
    case TEditorPage::Estate:
    case TEditorPage::Docs:
      ToSeparator(combobox2);
      break;
    case TEditorPage::Insure:
      if (combobox2->ItemIndex() <= 0) break;
      combobox2->SetItemIndex(0);
      ClaimChange();
      LockClaimActions(*this);
      LeaveLockedAmount(*this);
      break;
    default:
      break;
  }
}

void TEditItem::ComboNone3Click() {
  ClearMessage();
  if (RefuseWhileViewing(*this)) return;
  if (RefuseForBox(*this, "ZONE")) return;
  if (ItemEditorPage == TEditorPage::Insure) {
    Label6->SetCaption("");
    Label7->SetCaption("");
  }
  ToSeparator(combobox3);
}

void TEditItem::ComboNone4Click() {
  ClearMessage();
  if (Viewing()) return;
  ToSeparator(combobox4);
}

void TEditItem::cmdConditionNoneClick() {
  ClearMessage();
  ToSeparator(cbxCondition);
}

}  // namespace app
