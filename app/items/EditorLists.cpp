// The item editor's list routines: the room, box and claim drop-downs
// filled and selected from the list table (the data module's second cursor
// Lists20, whose index they set themselves) and a warranty's dates. The
// Value page's routines are EditorValuePage.cpp's.
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/items/EditItem.h"
#include "app/items/EditorValues.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;
namespace lists = schema::lists;

namespace {

// The helpers below and the fill routines share this one cursor and set its index and position as
// they need. Nothing may count on its row or index after calling another of them.
zdb::TZDBTable& Lists20() {
  return *DataMod->Lists20;
}

std::string Letter(TListType type) {
  return std::string(1, ToChar(type));
}

// Lists20 on the bookset-wide row of an entry found by its name on
// "ByName" (the place of a room as its sub-key).
bool LocateByName(TListType type, int32_t subKey, const std::string& name) {
  // The index is chosen before the key is given, since the parts of the key follow the columns of
  // the index. The name goes in upper case, so a find ignores case. After true the cursor stands
  // on the entry's row, and callers read their fields from there.
  zdb::TZDBTable& list = Lists20();
  list.SetIndexName(schema::lists::ByNameIndex);
  return list.LocateKey({CurrentBookset, 0, Letter(type), subKey, rtl::AnsiUpperCase(name)});
}
bool LocateByNumber(TListType type, int32_t subKey, int32_t number) {
  zdb::TZDBTable& list = Lists20();
  list.SetIndexName(schema::lists::PrimaryIndex);
  return list.LocateKey({CurrentBookset, 0, Letter(type), subKey, number});
}

// Selects the line of that text when the list holds it, else leaves the
// selection as it is.
void SelectWhenListed(TComboBox* list, const std::string& text) {
  const int line = list->Items()->IndexOf(text);
  if (line >= 0) list->SetItemIndex(line);
}

// Only the separator text itself counts here; an empty name does not.
bool IsSeparator(const std::string& text) {
  return text == NoSelectionText;
}

}  // namespace

void TEditItem::FillRoomList(const std::string& placeName) {
  TComboBox* rooms = combobox2;
  rooms->Items()->BeginUpdate();
  rooms->Clear();
  rooms->Items()->Add(std::string(NoSelectionText));
  const int32_t place = placeName.empty() ? 0 : ListEntryNumber(TListType::Place, placeName);
  if (place > 0) {
    // A room's sub-key is its place: the rooms of one place stand together
    // on "ByName", in name order.
    zdb::TZDBTable& list = Lists20();
    list.SetIndexName(schema::lists::ByNameIndex);
    list.LocateNearestKey({CurrentBookset, 0, Letter(TListType::Room), place});
    // The nearest key may land on a row past the wanted ones when the place has no room, so each
    // row is checked against bookset, book, letter and place before it is used, and the first that
    // differs ends the walk.
    for (; !list.Eof(); list.Next()) {
      if (rowfields::Int(list, lists::Bookset) != CurrentBookset ||
          rowfields::Int(list, lists::Book) != 0 ||
          rowfields::Text(list, lists::ListType) != Letter(TListType::Room) ||
          rowfields::Int(list, lists::Parent) != place)
        break;
      if (rowfields::Int(list, lists::RoomPlace) == place)
        rooms->Items()->Add(rowfields::Text(list, lists::Name));
    }
  }
  rooms->Items()->EndUpdate();
  rooms->SetItemIndex(0);
}

void TEditItem::SelectBoxEntry(const std::string& boxName) {
  cbxBox->SetItemIndex(0);
  if (cbxBox->Items()->Count() > 1 && !boxName.empty()) SelectWhenListed(cbxBox, boxName);
}

// Looks the box up by name or by number and sets BoxAssigned to whether its row was found.
// SyncLocationWithBox reads that flag, so this runs before it when a page is shown.
void TEditItem::FindEditorBox(int32_t boxNo, const std::string& boxName, bool byName) {
  CurrentItem.BoxAssigned = false;
  cbxBox->SetItemIndex(0);
  if (byName ? IsSeparator(boxName) : boxNo <= 0) return;
  const bool found =
      byName ? LocateByName(TListType::Box, 0, boxName) : LocateByNumber(TListType::Box, 0, boxNo);
  if (!found) return;
  SelectBoxEntry(CurrentItem.BoxName.New);
  CurrentItem.BoxAssigned = true;
}

// Makes place, room and zone follow the box when there is one, else the item's own New names, and
// then sets the group's caption and colour and the three lists' enabled state to match.
void TEditItem::SyncLocationWithBox() {
  const TCurrentItem& item = CurrentItem;
  const bool boxChosen = cbxBox->ItemIndex() > 0;
  int32_t place = 0, room = 0, zone = 0;
  if (boxChosen && LocateByName(TListType::Box, 0, cbxBox->Text())) {
    zdb::TZDBTable& box = Lists20();
    // The three numbers are copied out while the cursor is on the box's row, since FillRoomList
    // below moves the same cursor.
    place = rowfields::Int(box, lists::BoxPlace);
    room = rowfields::Int(box, lists::BoxRoom);
    zone = rowfields::Int(box, lists::BoxZone);
  }
  Lists20().SetIndexName(schema::lists::PrimaryIndex);
  // SelectWhenListed leaves the selection alone when a name is missing, so without this reset an
  // earlier item's place or zone could stay selected.
  for (TComboBox* list : {combobox1, combobox2, combobox3}) list->SetItemIndex(0);
  auto selectedPlace = [this] {
    return combobox1->ItemIndex() > 0 ? combobox1->Text() : std::string();
  };
  if (item.BoxAssigned) {
    SelectWhenListed(combobox1, ListEntryName(TListType::Place, place));
    FillRoomList(selectedPlace());
    SelectWhenListed(combobox2, RoomNameOf(place, room));
    SelectWhenListed(combobox3, ListEntryName(TListType::Zone, zone));
  } else {
    SelectWhenListed(combobox1, item.PlaceName.New);
    FillRoomList(selectedPlace());
    SelectWhenListed(combobox2, item.RoomName.New);
    SelectWhenListed(combobox3, item.ZoneName.New);
  }
  const bool viewing = ItemEditorShown.ItemEditorMode == TEditorMode::View;
  groupbox1->Font()->SetColor(boxChosen ? clMaroon : clTeal);
  groupbox1->SetCaption(boxChosen ? " Box Location " : " Item Location ");
  if (viewing) return;
  // A chosen box decides the location, so the three lists are disabled with it and enabled again
  // without it. The focus goes to a control that stays usable.
  for (TComboBox* list : {combobox1, combobox2, combobox3}) list->SetEnabled(!boxChosen);
  TWinControl* focus = boxChosen ? static_cast<TWinControl*>(cbxBox) : combobox1;
  if (focus->CanFocus()) focus->SetFocus();
}

void TEditItem::ClearClaimList() {
  combobox2->Items()->BeginUpdate();
  combobox2->Clear();
  combobox2->Items()->Add(std::string(NoSelectionText));
  combobox2->Items()->EndUpdate();
  combobox2->SetItemIndex(0);
}

// Lists the claims of the policy selected in combobox1, so the policy must be selected first. The
// separator line stays selected; the caller selects the item's claim.
void TEditItem::FillClaimList() {
  ClearClaimList();
  if (combobox1->ItemIndex() <= 0) return;
  const int32_t policy = ListEntryNumber(TListType::Policy, combobox1->Text());
  if (policy <= 0) return;
  const std::string itemClaim = rtl::AnsiUpperCase(CurrentItem.ClaimName.New);
  zdb::TZDBTable& list = Lists20();
  list.SetIndexName(schema::lists::ByNameIndex);
  // The key stops at the letter, so the walk passes the claims of every policy in the bookset and
  // the ones of other policies are skipped inside the loop.
  list.LocateNearestKey({CurrentBookset, 0, Letter(TListType::Claim)});
  combobox2->Items()->BeginUpdate();
  for (; !list.Eof(); list.Next()) {
    if (rowfields::Int(list, lists::Bookset) != CurrentBookset ||
        rowfields::Text(list, lists::ListType) != Letter(TListType::Claim))
      break;
    if (rowfields::Int(list, lists::ClaimPolicy) != policy) continue;
    // The open claims of the policy, and the item's own whatever its state.
    const bool open = rowfields::Text(list, lists::Status) == "1";
    const bool own = rowfields::Text(list, lists::UpperName) == itemClaim;
    if (!open && !own) continue;
    // In change mode an own claim that is no longer open fixes both the policy and the claim. For
    // example, a claim of status "2" is still listed, but neither list can be changed.
    if (own && !open && ItemEditorShown.ItemEditorMode == TEditorMode::Edit) {
      combobox1->SetEnabled(false);
      combobox2->SetEnabled(false);
    }
    combobox2->Items()->Add(rowfields::Text(list, lists::Name));
  }
  combobox2->Items()->EndUpdate();
}

// When the warranty is not found, both dates keep the values they had.
bool TEditItem::LoadWarrantyDates(const std::string& warrantyName) {
  if (!LocateByName(TListType::Warranty, 0, warrantyName)) return false;
  WarrantyStart = rowfields::Date(Lists20(), lists::WarrantyStart);
  WarrantyEnd = rowfields::Date(Lists20(), lists::WarrantyEnd);
  return true;
}

// Puts back names and numbers together, so that a New name and its New number go on meaning the
// same entry. The controls are not touched; the page has to be shown again for that.
void TEditItem::RevertStatusAndLocation() {
  TCurrentItem& item = CurrentItem;
  for (TTextPair* pair :
       {&item.Status, &item.BoxName, &item.PlaceName, &item.RoomName, &item.ZoneName})
    pair->New = pair->Old;
  for (TIntPair* pair : {&item.Box, &item.Place, &item.Room, &item.Zone}) pair->New = pair->Old;
}

}  // namespace app
