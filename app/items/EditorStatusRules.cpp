// The change handler of the shared drop-down combobox2: the status on page
// 1, where an item that leaves the user's hands has its location set aside
// (and put back when it comes back) and the status date follows the
// status; the room on page 2, which a box's location overrides; the update
// type on page 5; the claim on page 7, which makes the item's status
// "C" and its amount the replacement or the repair cost (the claim action
// of the two radio buttons), and whose clearing gives the item back the
// status it had. The policy of page 7 decides which claims are offered.
//
//   active:  CLAIM, OWN, SELL
//   parted:  GIFT, LOST, SOLD, STOLEN, RECYCLE, TRASH, DELETE
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

bool IsActive(const std::string& word) {
  return word == "CLAIM" || word == "OWN" || word == "SELL";
}
bool IsParted(const std::string& word) {
  for (const char* parted : {"GIFT", "LOST", "SOLD", "STOLEN", "RECYCLE", "TRASH", "DELETE"})
    if (word == parted) return true;
  return false;
}

std::string TodayText() {
  return DateToUserText(EditorState.EditorDayFirst, EditorState.EditorDashDates, rtl::Date());
}

bool Named(const std::string& text) {
  return !text.empty() && text != NoSelectionText;
}

void SetFocusTo(TWinControl* control) {
  if (control && control->CanFocus()) control->SetFocus();
}

}  // namespace

void TEditItem::combobox2Change() {
  if (ShowingPage) return;
  ClearMessage();
  if (RefuseInViewMode(combobox2, true)) return;
  switch (ItemEditorPage) {
    case TEditorPage::Item:
      return StatusChange();
    case TEditorPage::Locate:
      return RoomChange();
    case TEditorPage::Value:
      return UpdateTypeChange();
    case TEditorPage::Insure:
      return ClaimChange();
    default:
      return;
  }
}

void TEditItem::StatusChange() {
  TCurrentItem& item = CurrentItem;
  const std::string w = rtl::AnsiUpperCase(combobox2->Text());
  const std::string p = StatusWord;
  // The location goes aside while the item is parted with, and comes back.
  TSavedLocation& saved = SavedLocation;
  if (IsActive(w) && IsParted(p)) {
    item.Box.New = saved.Box;
    item.Place.New = saved.Place;
    item.Room.New = saved.Room;
    item.Zone.New = saved.Zone;
    // Nothing set aside (the item came parted): no location.
    auto name = [](const std::string& text) {
      return text.empty() ? std::string(NoSelectionText) : text;
    };
    item.BoxName.New = name(saved.BoxName);
    item.PlaceName.New = name(saved.PlaceName);
    item.RoomName.New = name(saved.RoomName);
    item.ZoneName.New = name(saved.ZoneName);
  } else if (IsParted(w) && IsActive(p)) {
    saved = {item.Box.New,     item.Place.New,     item.Room.New,     item.Zone.New,
             item.BoxName.New, item.PlaceName.New, item.RoomName.New, item.ZoneName.New};
    item.Box.New = item.Place.New = item.Room.New = item.Zone.New = 0;
    for (TTextPair* name : {&item.BoxName, &item.PlaceName, &item.RoomName, &item.ZoneName})
      name->New = std::string(NoSelectionText);
  }
  const std::string ownDate =
      item.AcquiredDate.New.empty() ? item.PurchaseDate.New : item.AcquiredDate.New;
  if (ItemEditorShown.ItemEditorMode == TEditorMode::Edit) {
    if (w != "DELETE")
      for (int page = 2; page <= 8; ++page) PageButton(page)->SetEnabled(true);
    if (w == "OWN") {
      combobox2->SetTabStop(true);
      edtField3->SetText(ownDate);
    } else if (w != "DELETE") {
      combobox2->SetTabStop(w != "CLAIM");
      if (EditorState.StatusWordRecorded)
        edtField3->SetText(TodayText());
      else if (w == EditorState.StatusWordAtLoad)
        edtField3->SetText(item.StatusChangeDate.Old);
      else if (p == "OWN" || p == "DELETE" || p == EditorState.StatusWordAtLoad)
        edtField3->SetText(TodayText());
    } else {
      combobox2->SetTabStop(true);
      edtField3->SetText(TodayText());
      // An item marked for deletion shows its item page only.
      for (int page = 2; page <= 8; ++page) PageButton(page)->SetEnabled(false);
    }
    EditorState.StatusWordRecorded = false;
  } else if (ItemEditorShown.ItemEditorMode == TEditorMode::Add) {
    combobox2->SetTabStop(w != "CLAIM");
    if (w == "OWN")
      edtField3->SetText(item.PurchaseDate.New);
    else if (w == "CLAIM" || edtField3->Text().empty())
      edtField3->SetText(TodayText());
  }
  edtField3->SetReadOnly(true);
  edtField3->SetTabStop(false);
  StatusWord = w;
  RememberSelection(combobox2);
}

void TEditItem::RoomChange() {
  if (cbxBox->ItemIndex() > 0) {
    // A boxed item is where its box is.
    ShowError(" Box selected, change not allowed.");
    combobox2->SetItemIndex(SelectionMemory[combobox2]);
    if (cmdCancel->CanFocus()) cmdCancel->SetFocus();
    return;
  }
  combobox3->Items()->BeginUpdate();
  combobox3->Clear();
  TNameCache* zones = NameCache(TNameCacheKind::Zone);
  if (combobox2->ItemIndex() > 0 && zones)
    combobox3->Items()->Assign(zones->Lines());
  else
    combobox3->Items()->Add(std::string(NoSelectionText));
  combobox3->Items()->EndUpdate();
  combobox3->SetItemIndex(0);
  RememberSelection(combobox2);
}

void TEditItem::UpdateTypeChange() {
  InvalidateValuesGrid();
  // The standard and the business types keep their own rhythm.
  const int32_t rhythm = combobox2->ItemIndex() < 0 ? 0 : combobox2->ItemIndex();
  if (combobox1->ItemIndex() > 6)
    ScheduleSnapshot.BusinessRhythm = rhythm;
  else
    ScheduleSnapshot.StandardRhythm = rhythm;
}

// ---- Page 7: the claim, the policy and the claim action

void TEditItem::LockClaimAmount() {
  DBEdit1->SetDataField(std::string(schema::items::ReplacementValue.Name));
  DBEdit1->SetColor(clGray);
  DBEdit1->Font()->SetColor(clWhite);
  DBEdit1->SetReadOnly(true);
  DBEdit1->SetTabStop(false);
}

void TEditItem::ShowClaimAction(bool repair) {
  SuppressInsureEvents = true;
  RadioButton1->SetChecked(!repair);
  RadioButton2->SetChecked(repair);
  SuppressInsureEvents = false;
  RadioMemory[0] = !repair;
  RadioMemory[1] = repair;
  DBEdit1->SetDataField(
      std::string(repair ? schema::items::RepairCost.Name : schema::items::ReplacementValue.Name));
  Label8->SetCaption(repair ? "Repair C&ost" : "Replacement C&ost");
}

void TEditItem::ClaimChange() {
  TCurrentItem& item = CurrentItem;
  if (combobox2->ItemIndex() > 0) {
    zdb::TZDBTable& lists = *DataMod->Lists20;
    TDataMod::OpenOnFirstUse(lists, schema::lists::ByNameIndex);
    lists.SetIndexName(schema::lists::ByNameIndex);
    if (!lists.LocateKey({CurrentBookset, 0, "L", 0, rtl::AnsiUpperCase(combobox2->Text())})) {
      item.ClaimDate = 0;
      item.ClaimStatus.clear();
      RememberSelection(combobox2);
      return;
    }
    if (!(ItemEditorShown.ItemEditorMode == TEditorMode::Edit &&
          EditorState.StatusWordAtLoad == "CLAIM"))
      item.StatusChangeDate.New = TodayText();
    item.ClaimDate = rowfields::Date(lists, schema::lists::ClaimEventDate);
    item.ClaimStatus = rowfields::Text(lists, schema::lists::Status).substr(0, 1);
    item.Status.New = ToText(TItemStatus::Claim);
    for (TRadioButton* action : {RadioButton1, RadioButton2}) {
      action->Show();
      action->SetEnabled(true);
    }
    DBEdit1->SetReadOnly(false);
    DBEdit1->SetColor(clWindow);
    DBEdit1->Font()->SetColor(clBlack);
    DBEdit1->SetTabStop(true);
    ShowClaimAction(item.ClaimRepair.New);
    RememberSelection(combobox2);
    SetFocusTo(DBEdit1);
    return;
  }
  // No claim: the item has the status it had before the claim was chosen.
  item.ClaimDate = 0;
  item.ClaimStatus.clear();
  item.ClaimRepair.New = false;
  item.ClaimName.New = std::string(NoSelectionText);
  item.Claim.New = 0;
  SuppressInsureEvents = true;
  LockClaimAmount();
  RadioButton1->Hide();
  RadioButton2->Hide();
  Label8->SetCaption("Replacement");
  if (StatusWord != "CLAIM") {
    item.Status.New = StatusWordToCode(StatusWord);
    item.StatusChangeDate.New = StatusDateText;
  } else if (ItemStatusOf(item.Status.Old) != TItemStatus::Claim) {
    item.Status.New = item.Status.Old;
    item.StatusChangeDate.New = item.StatusChangeDate.Old;
    StatusWord = StatusCodeToWord(item.Status.Old);
    StatusDateText = item.StatusChangeDate.Old;
  } else {
    item.Status.New = ToText(TItemStatus::Own);
    item.StatusChangeDate.New =
        Named(item.BenefactorName.New) ? item.AcquiredDate.New : item.PurchaseDate.New;
    StatusWord = "OWN";
    StatusDateText = item.StatusChangeDate.New;
  }
  SuppressInsureEvents = false;
  RememberSelection(combobox2);
}

void TEditItem::PolicyChange() {
  if (combobox1->ItemIndex() > 0)
    FillClaimList();
  else
    ClearClaimList();
  combobox2->SetItemIndex(0);
  ClaimChange();
  CurrentItem.ClaimRepair.New = false;
  SuppressInsureEvents = true;
  RadioButton1->SetChecked(true);
  RadioButton2->SetChecked(false);
  RadioButton1->SetEnabled(false);
  RadioButton2->SetEnabled(false);
  SuppressInsureEvents = false;
  RadioMemory[0] = true;
  RadioMemory[1] = false;
  RememberSelection(combobox1);
}

void TEditItem::ClaimActionClick(bool repair) {
  if (SuppressInsureEvents) return;
  ClearMessage();
  if (RefuseClaimActionInViewMode() || ItemEditorPage != TEditorPage::Insure) return;
  // A click on the action already chosen only goes on to the amount.
  if (RadioMemory[repair ? 1 : 0]) {
    SetFocusTo(DBEdit1);
    return;
  }
  ShowClaimAction(repair);
  CurrentItem.ClaimRepair.New = repair;
  SetFocusTo(DBEdit1);
}

}  // namespace app
