// The report menu's change handlers, home buttons and description.
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/main/NameCaches.h"
#include "app/reports/MenuUnit.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportOptions.h"
#include "platform/report/Report.h"
#include "platform/rtl/Cp1252.h"

namespace app {

namespace {

// This is 2, so a test of `< kOne` covers both the simple and the detail listing of all entries.
constexpr int kOne = static_cast<int>(TMenuDetail::One);

}  // namespace

// Rebuilds the lists below a newly chosen type and restores the detail level and selection last
// remembered for it. All indexes are set while MenuFilling is true, so a change handler entered
// meanwhile returns at its first line. The template is chosen only after both indexes stand.
void TfrmReportMenu::cbxListTypeChange() {
  if (MenuFilling) return;
  SetListHelpContext();
  const int index = TypeIndex();
  if (cbxListType->ItemIndex() == LastListTypeIndex) return;
  // LastListTypeIndex can be negative before a first type is taken; the clamp to 0 then compares
  // with the first table row, Boxes, instead of reading before the array.
  const TListType before =
      kMenuListTypes[static_cast<size_t>(std::max(0, LastListTypeIndex))].Letter;
  ShowMenuHeading(index);
  MenuFilling = true;
  ShowLocationOfType();
  MenuUnit.ListLetter = Letter();
  lblSelection->SetCaption(std::string(Type().Singular) + " (&J)");
  // The detail choices depend only on whether the type is limited to the simple listing. Going
  // from Boxes to Zones refills them, from Zones to Conditions does not.
  if (SimpleListingOnly(before) != SimpleListingOnly(Letter())) FillDetailChoices();
  LastListTypeIndex = index;
  // Rooms belong to a place, so a chosen place narrows the entries to its number; 0 is passed for
  // the other types and for rooms of all places.
  FillEntryChoices(Letter() == TListType::Room && cbxPlacesRM->ItemIndex() > 0
                       ? ListEntryNumber(TListType::Place, ChosenText(cbxPlacesRM))
                       : 0);
  if (SimpleListingOnly(Letter())) DetailIndexByType[index] = 0;
  cbxDetail->SetItemIndex(DetailIndexByType[index]);
  // The refilled list may be shorter than when the index was remembered: a remembered 5 in a list
  // of 3 lines falls back to 0, the line for all.
  if (SelectionIndexByType[index] >= cbxSelection->Items()->Count())
    SelectionIndexByType[index] = 0;
  cbxSelection->SetItemIndex(SelectionIndexByType[index]);
  MenuFilling = false;
  UseTemplateOfLevel();
  const bool none = NothingToPrint();
  if (none) NoteNothingToPrint();
  bbtnView->SetEnabled(!none);
  bbtnPrint->SetEnabled(!none);
  // The location lists filter only a run over all boxes, as SetRunValues ignores them for one box,
  // so they are hidden when a single box is chosen.
  if (Letter() == TListType::Box &&
      (DetailIndexByType[index] == kOne || cbxSelection->ItemIndex() > 0))
    HideBoxLocation();
  ShowImageOptions(cbxDetail->ItemIndex());
}

// Keeps the detail level and the selection in step from the detail side; cbxSelectionChange does
// the same from the other side. DetailIndexByType holds the last accepted level, which a refused
// choice goes back to.
void TfrmReportMenu::cbxDetailChange() {
  if (MenuFilling) return;
  const int type = TypeIndex();
  int detail = std::max(0, cbxDetail->ItemIndex());
  if (detail == kOne && cbxSelection->Items()->Count() < 2) {
    if (!BookMode() && Letter() == TListType::Room && cbxPlacesRM->ItemIndex() <= 0)
      Warn("Change Location to a specific place to print detail for a specific room.");
    else if (!BookMode() && Letter() == TListType::Room)
      Warn("There are no rooms defined for place selected.",
           "Place must have rooms defined to print Detail For One.");
    else
      Warn("There are no individual selections to print.",
           "DETAIL FOR ONE not valid at this time.");
    cbxDetail->SetItemIndex(DetailIndexByType[type]);
    return;
  }
  // The activation's call describes the choices even when nothing changed.
  const bool changed = detail != DetailIndexByType[type];
  DetailIndexByType[type] = detail;
  MenuFilling = true;
  if (detail < kOne && cbxSelection->ItemIndex() > 0) cbxSelection->SetItemIndex(0);
  if (detail == kOne && cbxSelection->ItemIndex() <= 0) cbxSelection->SetItemIndex(1);
  SelectionIndexByType[type] = cbxSelection->ItemIndex();
  MenuFilling = false;
  UseTemplateOfLevel();
  if (!BookMode()) {
    if (changed && NothingToPrint()) NoteNothingToPrint();
    if (Letter() == TListType::Box) {
      if (detail < kOne && cbxSelection->ItemIndex() <= 0)
        ShowBoxLocation();
      else
        HideBoxLocation();
    }
  }
  ShowImageOptions(detail);
}

// Choosing an entry raises level 0 or 1 to 2, and going back to all lowers 2 to 1, while a level
// of 0 or 1 stays as it is. The early return on an unchanged index keeps a repeated call from
// choosing the template again.
void TfrmReportMenu::cbxSelectionChange() {
  if (MenuFilling) return;
  const int type = TypeIndex();
  const int selection = std::max(0, cbxSelection->ItemIndex());
  if (selection == SelectionIndexByType[type]) return;
  SelectionIndexByType[type] = selection;
  MenuFilling = true;
  if (selection > 0 && DetailIndexByType[type] < kOne) DetailIndexByType[type] = kOne;
  if (selection == 0 && DetailIndexByType[type] == kOne) DetailIndexByType[type] = 1;
  cbxDetail->SetItemIndex(DetailIndexByType[type]);
  MenuFilling = false;
  UseTemplateOfLevel();
  if (!BookMode()) {
    if (selection > 0)
      HideBoxLocation();
    else if (Letter() == TListType::Box)
      ShowBoxLocation();
  }
  ShowImageOptions(DetailIndexByType[type]);
}

// Refills the rooms for the chosen place, or for all places at index 0 or below. The old selection
// index would point into another place's rooms, so the new one is stored at once.
void TfrmReportMenu::cbxPlacesRMChange() {
  if (MenuFilling) return;
  const int index = cbxPlacesRM->ItemIndex();
  if (index == LastRoomPlaceIndex) return;
  LastRoomPlaceIndex = index;
  const int type = TypeIndex();
  const std::string place = ChosenText(cbxPlacesRM);
  MenuFilling = true;
  FillEntryChoices(index <= 0 ? 0 : ListEntryNumber(TListType::Place, place));
  SelectionIndexByType[type] = cbxSelection->ItemIndex();
  // The refilled selection stands at "all".
  if (DetailIndexByType[type] == kOne) {
    // With the selection back at all, detail for one has no entry to print; the level drops from 2
    // to 1 and needs its own template.
    DetailIndexByType[type] = 1;
    cbxDetail->SetItemIndex(1);
    UseTemplateOfLevel();
  }
  MenuFilling = false;
  Description->Lines()->Clear();
  const int detail = DetailIndexByType[type];
  if (index <= 0)
    Description->Lines()->Add(detail != 0 ? "Print detail listing of all rooms for all places."
                                          : "Print simple listing of all rooms for all places.");
  else
    Description->Lines()->Add(std::string("Print") + (detail == 0 ? " simple " : " detail ") +
                              " listing of all rooms for " + place + ".");
}

// The box lists narrow from place to room to zone. For all places or no assigned place, rooms and
// zones shrink to one matching line; a real place, index 2 or more, loads its rooms and leaves the
// zones at all until a room is chosen.
void TfrmReportMenu::cbxPlacesBXChange() {
  if (MenuFilling) return;
  const int index = cbxPlacesBX->ItemIndex();
  if (index <= 0) {
    SetRoomsOnly("ALL ROOMS");
    SetZonesOnly("ALL ZONES");
  } else if (index == 1) {
    SetRoomsOnly("UNASSIGNED");
    SetZonesOnly("UNASSIGNED");
  } else {
    FillMenuRoomChoices(ChosenText(cbxPlacesBX));
    SetZonesOnly("ALL ZONES");
  }
  FillEntryChoices(0);
  DescribeMenuReport();
}

void TfrmReportMenu::cbxRoomsChange() {
  if (MenuFilling) return;
  const int index = cbxRooms->ItemIndex();
  if (index <= 0)
    SetZonesOnly("ALL ZONES");
  else if (index == 1)
    SetZonesOnly("UNASSIGNED");
  else if (cbxZones->Items()->Count() < 2)
    LoadZonesFromSaved();
  FillEntryChoices(0);
  DescribeMenuReport();
}

void TfrmReportMenu::cbxZonesChange() {
  if (MenuFilling) return;
  FillEntryChoices(0);
  DescribeMenuReport();
}

// In book mode this button resets the selection, otherwise the list type. The handler is called
// directly after the index is set; should it already have run for that index, its own comparison
// with the remembered index ends the second call.
void TfrmReportMenu::btnHome1Click() {
  if (BookMode()) {
    if (cbxSelection->ItemIndex() <= 0) return;
    cbxSelection->SetItemIndex(0);
    cbxSelectionChange();
    return;
  }
  if (cbxListType->ItemIndex() <= 0) return;
  cbxListType->SetItemIndex(0);
  cbxListTypeChange();
}

void TfrmReportMenu::btnHome2Click() {
  if (cbxDetail->ItemIndex() <= 0) return;
  cbxDetail->SetItemIndex(0);
  // The handler also moves a single selection back to all, since level 0 is a listing.
  cbxDetailChange();
}

void TfrmReportMenu::btnHome3Click() {
  if (BookMode() || cbxSelection->ItemIndex() <= 0) return;
  cbxSelection->SetItemIndex(0);
  cbxSelectionChange();
}

// Goes down from place to room to zone and stops at the first level that is not a real entry.
// Place "Attic", room "Loft" and zone index 1 give " in place: ATTIC, in room: LOFT, but have not
// been assigned to any zone."
std::string TfrmReportMenu::BoxEnding() const {
  const int place = cbxPlacesBX->ItemIndex();
  if (place <= 0) return " in ALL PLACES. Includes boxes without an assigned location.";
  if (place == 1) return " without an assigned location.";
  const std::string p = " in place: " + rtl::AnsiUpperCase(ChosenText(cbxPlacesBX));
  const int room = cbxRooms->ItemIndex();
  if (room <= 0)
    return p + ", in ALL ROOMS. Includes those BOXES that are " + "not assigned to any room.";
  if (room == 1) return p + ", but have not been assigned to any room.";
  const std::string r = p + ", in room: " + rtl::AnsiUpperCase(ChosenText(cbxRooms));
  const int zone = cbxZones->ItemIndex();
  if (zone <= 0)
    return r + ", in ALL ZONES. This includes those BOXES that " + " are not assigned to any zone.";
  if (zone == 1) return r + ", but have not been assigned to any zone.";
  return r + ", in the zone: " + rtl::AnsiUpperCase(ChosenText(cbxZones)) + ".";
}

// Replaces the description with one sentence built from the current choices. The ending is worked
// out first because both listing levels share it; detail for one names its entry and does not use
// it.
void TfrmReportMenu::DescribeMenuReport() {
  Description->Lines()->Clear();
  if (BookMode()) {
    if (cbxSelection->ItemIndex() > 0)
      Description->Lines()->Add("Print detail for " + ChosenText(cbxSelection) + ".");
    else
      Description->Lines()->Add(DetailIndexByType[0] == 0
                                    ? "Prints a simple list of your Item Books."
                                    : "Prints a detailed list of your Item Books.");
    return;
  }
  const TListType letter = Letter();
  std::string ending = ".";
  if (letter == TListType::Room)
    ending = cbxPlacesRM->ItemIndex() <= 0 ? " for ALL PLACES."
                                           : " for PLACE: " + ChosenText(cbxPlacesRM) + ".";
  else if (letter == TListType::Box)
    ending = BoxEnding();
  const std::string plural = rtl::AnsiUpperCase(Type().Plural);
  std::string line;
  // An index of -1, nothing chosen, is described as the simple listing.
  switch (static_cast<TMenuDetail>(std::max(0, cbxDetail->ItemIndex()))) {
    case TMenuDetail::Simple:
      line = "Print simple listing of ALL " + plural + ending;
      if (SimpleListingOnly(letter))
        line += std::string(" Only simple listing is available ") + "for " + Type().Plural + ".";
      break;
    case TMenuDetail::Listing:
      line = "Print detail listing of ALL " + plural + ending;
      break;
    case TMenuDetail::One:
      line = "Print detail for " + rtl::AnsiUpperCase(Type().Singular) + ": " +
             ChosenText(cbxSelection);
      // A room is named together with its place: room "Loft" in "Attic" reads "Print detail for
      // ROOM: Loft at Attic."
      if (letter == TListType::Room) line += " at " + ChosenText(cbxPlacesRM);
      line += ".";
      break;
  }
  Description->Lines()->Add(line);
}

}  // namespace app
