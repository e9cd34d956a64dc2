// The change handler of the shared drop-down combobox2: the status on page
// 1, where an item that leaves the user's hands has its location set aside
// (and put back when it comes back) and the status date follows the
// status; the room on page 2, which a box's location overrides.
//
//   active:  CLAIM, OWN, SELL
//   parted:  GIFT, LOST, SOLD, STOLEN, RECYCLE, TRASH, DELETE
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/SharedSettings.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"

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

}  // namespace

void TEditItem::combobox2Change() {
  if (ShowingPage) return;
  ClearMessage();
  if (RefuseInViewMode(combobox2, true)) return;
  if (ItemEditorPage == 1) return StatusChange();
  if (ItemEditorPage == 2) return RoomChange();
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
  if (ItemEditorMode == TEditorMode::Edit) {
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
  } else if (ItemEditorMode == TEditorMode::Add) {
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
  TNameCache* zones = NameCache('Z');
  if (combobox2->ItemIndex() > 0 && zones)
    combobox3->Items()->Assign(zones->Lines());
  else
    combobox3->Items()->Add(std::string(NoSelectionText));
  combobox3->Items()->EndUpdate();
  combobox3->SetItemIndex(0);
  RememberSelection(combobox2);
}

}  // namespace app
