// The report options' reactions to the user's choices: the lists' change
// handlers, the status boxes and their buttons, and the Home buttons.
#include <string>

#include "app/datamodel/TextTools.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportWork.h"

namespace app {

namespace {

using ControlList = std::initializer_list<ui::TControl*>;

using enum TItemReport;

// For these types the available print orders depend on the chosen place, room and zone, so the
// location handlers ask this before they change cbxPrintOrder.
bool IsLocationType(TItemReport type) {
  return IsType(type, {Locations, LocationsUnboxed, LocationsBoxed});
}

// The index of the entry whose trimmed text is `text`; -1 when none.
int IndexOfText(ui::TComboBox* list, const std::string& text) {
  for (int i = 0; i < list->Items()->Count(); ++i) {
    const std::string& item = (*list->Items())[i];
    // Entries are padded with blanks in front, so "PLACE" has to match twenty blanks and "PLACE".
    // Trailing blanks are not removed, and an entry of blanks only matches nothing.
    size_t from = item.find_first_not_of(' ');
    if (from != std::string::npos && item.compare(from, std::string::npos, text) == 0) return i;
  }
  return -1;
}

// A Home button's list back to its first entry; false when it stood there.
bool Home(ui::TComboBox* list, int& remembered) {
  // The remembered index is set along with the list, so the list's change handler would take entry
  // 0 as already dealt with. The caller must therefore apply that handler's effects itself when
  // this returns true.
  if (list->ItemIndex() == 0) return false;
  list->SetItemIndex(0);
  remembered = 0;
  return true;
}

}  // namespace

// ---- Lists shared by the handlers.

void TfrmReportItems::SetZoneList(const std::string& only) {
  // Leaves a single entry, such as "ALL ZONES". cbxRoomChange recognises such a short list by its
  // count and loads the zones again.
  cbxZone->Clear();
  cbxZone->Items()->Add(Blanks(15) + only);
  cbxZone->SetItemIndex(0);
}

void TfrmReportItems::LoadZonesFromSaved() {
  // cbxSaveZones is only read here, so the zones can be restored as often as SetZoneList has cut
  // the list down.
  cbxZone->Clear();
  for (int i = 0; i < cbxSaveZones->Items()->Count(); ++i)
    cbxZone->Items()->Add((*cbxSaveZones->Items())[i]);
  cbxZone->SetItemIndex(0);
}

void TfrmReportItems::PutPlaceOrderFirst() {
  InsertOrder(0, Blanks(20) + "PLACE");
}

void TfrmReportItems::InsertOrder(int at, const std::string& entry) {
  // The chosen order stays chosen.
  const std::string chosen = ChosenText(cbxPrintOrder);
  // An insertion shifts the entries behind it, so the choice is found again by its text and not by
  // its index. With ROOM and ZONE listed and ZONE chosen at 1, putting PLACE at 0 moves the
  // selection to 2. If nothing was chosen, the first entry is.
  cbxPrintOrder->Items()->Insert(at, entry);
  const int index = IndexOfText(cbxPrintOrder, chosen);
  cbxPrintOrder->SetItemIndex(chosen.empty() || index < 0 ? 0 : index);
}

void TfrmReportItems::RemovePlaceOrder() {
  const int place = IndexOfText(cbxPrintOrder, "PLACE");
  if (place < 0) return;
  const int chosen = cbxPrintOrder->ItemIndex();
  cbxPrintOrder->Items()->Delete(place);
  // Entries behind PLACE move up by one: with PLACE, ROOM and ZONE and the choice at 2, ZONE stays
  // chosen at 1. If PLACE itself was chosen, the first remaining entry takes over.
  cbxPrintOrder->SetItemIndex(chosen > place ? chosen - 1 : 0);
}

// ---- The lists.

void TfrmReportItems::cbxItemBookChange() {
  const int index = cbxItemBook->ItemIndex();
  // The handlers ignore changes made while the form fills its lists, and a repeated choice of the
  // same entry. The remembered index must therefore be kept up to date wherever code moves a list.
  if (ReportFormFilling || index == LastBookChoice) return;
  const TItemReport type = Request.ReportType;
  const int n = static_cast<int>(type);
  // The range tests use the numeric values of TItemReport, so inserting or reordering enumerators
  // changes which reports they cover. The same goes for HomeClick.
  if ((n >= 4 && n <= 11) || IsType(type, {ValueHistory, LocationsUnboxed, LocationsBoxed, Owners}))
    ckbGrandTotals->SetVisible(index == 0 || index == 1);
  if (type == ItemsInBoxes)
    ckbGrandTotals->SetVisible(index == 0 || index == 1 || cbxPrintOrder->ItemIndex() <= 1);
  // Comes after the tests above because its rule for a report type replaces the visibility they
  // set.
  ApplyBookChoice();
  LastBookChoice = index;
  ShowReportDescription();
}

// Works only from what the lists show now and remembers nothing, so cbxPrintOrderChange and
// HomeClick can call it too.
void TfrmReportItems::ApplyBookChoice() {
  const int book = cbxItemBook->ItemIndex();
  switch (Request.ReportType) {
    case AllItems:
    case AllItemsUnboxed:
      ckbGrandTotals->SetVisible(book == 0);
      SetPrintOptionsActive(book == 0);
      break;
    case BoxesByLocation: {
      // A particular box: no location to choose, nothing to total.
      const bool all = book == 0;
      gbxLocation->Font()->SetColor(all ? ui::clTeal : ui::clGray);
      for (ui::TControl* c : ControlList{lblPlace, cbxPlace, lblRoom, cbxRoom, lblZone, cbxZone,
                                         btnHomePlace, btnHomeRoom, btnHomeZone})
        c->SetVisible(all);
      ckbGrandTotals->SetVisible(all);
      ckbNewPage->SetVisible(all);
      SetPrintOptionsActive(all);
      break;
    }
    case Categories: {
      // For this report the print order list also picks the category, with entry 0 for all of
      // them. One category in one book leaves nothing to total or separate, so all three boxes go.
      // One category across all books keeps the grand totals only, and all categories keep all
      // three.
      const bool oneEntry = cbxPrintOrder->ItemIndex() >= 1;
      if (book != 0 && oneEntry) {
        for (ui::TCheckBox* box : {ckbGrandTotals, ckbUnassigned, ckbNewPage})
          box->SetVisible(false);
        SetPrintOptionsActive(false);
      } else if (oneEntry) {
        ckbGrandTotals->SetVisible(true);
        ckbUnassigned->SetVisible(false);
        ckbNewPage->SetVisible(false);
        SetPrintOptionsActive(true);
      } else {
        for (ui::TCheckBox* box : {ckbGrandTotals, ckbUnassigned, ckbNewPage})
          box->SetVisible(true);
        SetPrintOptionsActive(true);
      }
      break;
    }
    default:
      break;
  }
}

void TfrmReportItems::cbxPrintOrderChange() {
  const int index = cbxPrintOrder->ItemIndex();
  if (ReportFormFilling || index == LastOrderChoice) return;
  switch (Request.ReportType) {
    case Categories:
      ApplyBookChoice();
      break;
    case ClosedClaims:
      ckbGrandTotals->SetVisible(index == 0);
      ckbNewPage->SetVisible(index == 0);
      break;
    case ItemsInBoxes: {
      const int book = cbxItemBook->ItemIndex();
      ckbNewPage->SetVisible(index == 0);
      // The same condition as in cbxItemBookChange, since the book and the order decide this
      // together; the two places must stay alike.
      ckbGrandTotals->SetVisible(book == 0 || book == 1 || index <= 1);
      break;
    }
    default:
      break;
  }
  LastOrderChoice = index;
  ShowReportDescription();
}

void TfrmReportItems::cbxDetailLevelChange() {
  const int index = cbxDetailLevel->ItemIndex();
  if (ReportFormFilling || index == LastDetailChoice) return;
  LastDetailChoice = index;
  ShowReportDescription();
}

void TfrmReportItems::cbxTenChange() {
  const int index = cbxTen->ItemIndex();
  if (ReportFormFilling || index == LastTenChoice) return;
  LastTenChoice = index;
  ShowReportDescription();
}

void TfrmReportItems::cbxNineChange() {
  const int index = cbxNine->ItemIndex();
  if (ReportFormFilling || index == LastNineChoice) return;
  // This choice fixes two other lists as well. Leaving it only makes them usable again; their
  // entries stay where they were put.
  if (index == 1) {
    // UNASSIGNED ONLY: no contingent to choose, listed by the primary.
    cbxTen->SetItemIndex(1);
    cbxTen->SetEnabled(false);
    ckbNewPage->SetVisible(false);
    cbxPrintOrder->SetItemIndex(0);
    cbxPrintOrder->SetEnabled(false);
  } else {
    cbxTen->SetEnabled(true);
    cbxPrintOrder->SetEnabled(true);
    ckbNewPage->SetVisible(true);
  }
  LastNineChoice = index;
  // The code above may have moved these two lists, so their remembered indexes must follow. If
  // cbxTen went from 0 to 1 here and LastTenChoice stayed 0, the user's later return to 0 would
  // look like no change and be ignored.
  LastTenChoice = cbxTen->ItemIndex();
  LastOrderChoice = cbxPrintOrder->ItemIndex();
  ShowReportDescription();
}

void TfrmReportItems::cbxPlaceChange() {
  const int index = cbxPlace->ItemIndex();
  if (ReportFormFilling || index == LastPlaceChoice) return;
  const bool location = IsLocationType(Request.ReportType);
  // Entry 0 is all places and entry 1 the items without one; neither leaves a room or zone to
  // choose, so both lists shrink to one entry. From entry 2 on, the place's own rooms are loaded,
  // while the zones wait until cbxRoomChange sees a named room.
  if (index == 0) {
    cbxRoom->Clear();
    cbxRoom->Items()->Add(Blanks(15) + "ALL ROOMS");
    cbxRoom->SetItemIndex(0);
    SetZoneList("ALL ZONES");
  } else if (index == 1) {
    cbxRoom->Clear();
    cbxRoom->Items()->Add(Blanks(15) + "UNASSIGNED");
    cbxRoom->SetItemIndex(0);
    SetZoneList("UNASSIGNED");
  } else {
    FillRoomChoices(ChosenText(cbxPlace));
    SetZoneList("ALL ZONES");
  }
  if (location) {
    if (cbxPrintOrder->Items()->Count() < 3) PutPlaceOrderFirst();
    ckbNewPage->SetVisible(index == 0);
    ckbUnassigned->SetVisible(index == 0);
  }
  // Changing the place can move the room, zone and order lists too, so all four indexes are
  // remembered.
  LastPlaceChoice = index;
  LastRoomChoice = cbxRoom->ItemIndex();
  LastZoneChoice = cbxZone->ItemIndex();
  LastOrderChoice = cbxPrintOrder->ItemIndex();
  ShowReportDescription();
}

void TfrmReportItems::cbxRoomChange() {
  const int index = cbxRoom->ItemIndex();
  if (ReportFormFilling || index == LastRoomChoice) return;
  const std::string room = ChosenText(cbxRoom);
  const bool location = IsLocationType(Request.ReportType);
  // Text and index are tested together, so a room that happens to bear one of these names further
  // down the list counts as a named room. UNASSIGNED is accepted at 0 as well, where
  // cbxPlaceChange puts it when it is the only entry.
  if (room == "ALL ROOMS" && index == 0) {
    SetZoneList("ALL ZONES");
    if (location) {
      if (IndexOfText(cbxPrintOrder, "PLACE") < 0) PutPlaceOrderFirst();
      ckbUnassigned->SetVisible(true);
    }
  } else if (room == "UNASSIGNED" && index <= 1) {
    SetZoneList("UNASSIGNED");
  } else {
    // Fewer than three entries means SetZoneList may have cut the list down. A longer list is kept
    // and only goes back to its first entry.
    if (cbxZone->Items()->Count() < 3) LoadZonesFromSaved();
    cbxZone->SetItemIndex(0);
    // Within a named room the place is fixed, so ordering by it would sort nothing.
    if (location) RemovePlaceOrder();
  }
  LastRoomChoice = index;
  LastZoneChoice = cbxZone->ItemIndex();
  LastOrderChoice = cbxPrintOrder->ItemIndex();
  ShowReportDescription();
}

void TfrmReportItems::cbxZoneChange() {
  const int index = cbxZone->ItemIndex();
  if (ReportFormFilling || index == LastZoneChoice) return;
  if (IsLocationType(Request.ReportType)) {
    const std::string zone = ChosenText(cbxZone);
    // Both branches rebuild the order list from scratch. One zone leaves ZONE as the only order;
    // going back to all zones offers the three again with index 2, so ZONE stays chosen.
    if (zone == "ALL ZONES" && index == 0) {
      cbxPrintOrder->Clear();
      for (const std::string& s : {Blanks(20) + "PLACE", Blanks(21) + "ROOM", Blanks(21) + "ZONE"})
        cbxPrintOrder->Items()->Add(s);
      cbxPrintOrder->SetItemIndex(2);
      ckbUnassigned->SetVisible(true);
    } else {
      cbxPrintOrder->Clear();
      cbxPrintOrder->Items()->Add(Blanks(21) + "ZONE");
      cbxPrintOrder->SetItemIndex(0);
      ckbUnassigned->SetVisible(false);
    }
    LastOrderChoice = cbxPrintOrder->ItemIndex();
  }
  LastZoneChoice = index;
  ShowReportDescription();
}

// ---- The status boxes.

void TfrmReportItems::StatusClick() {
  // The form's own start state (OWN, SELL, grand totals) is no user's
  // click.
  if (StatusBulkChange || ReportFormFilling || !shown_) return;
  ShowReportDescription();
}

void TfrmReportItems::SelectAllStatuses(bool on) {
  // Changing a box in code can reach StatusClick just as a user's click does. The flag silences
  // it, so the description is refreshed once at the end and not for every box.
  StatusBulkChange = true;
  for (ui::TCheckBox* box : StatusBoxes()) box->SetChecked(on);
  StatusBulkChange = false;
  ShowReportDescription();
}

// ---- The Home buttons, in the order their effects happen.

void TfrmReportItems::HomeClick(int row) {
  const TItemReport type = Request.ReportType;
  const int n = static_cast<int>(type);
  bool acted = false;
  // Notes in acted that some list moved and passes the result on, so a condition can apply the
  // follow-up effects. The description is then refreshed once, and not at all if every list
  // already stood at its first entry.
  auto applied = [&](bool done) {
    acted = acted || done;
    return done;
  };
  // The row is the button's position, and which list stands there depends on the report type: row
  // 2, for instance, is the detail level for AllItems but the print order for the types numbered 3
  // to 10.
  switch (row) {
    case 1:
      if (type == ValueHistory) {
        if (applied(Home(cbxItemBook, LastBookChoice))) ckbGrandTotals->SetVisible(true);
      } else if (type == ClosedClaims) {
        if (applied(Home(cbxPrintOrder, LastOrderChoice))) {
          ckbGrandTotals->SetVisible(true);
          ckbNewPage->SetVisible(true);
        }
      } else {
        // Read before Home sets the list to 0. For the location types the totals are already
        // showing at entry 1, so only a return from entry 2 or later has to bring them back.
        const int before = cbxItemBook->ItemIndex();
        if (applied(Home(cbxItemBook, LastBookChoice))) {
          if (IsType(type, {Locations, LocationsUnboxed})) {
            if (before >= 2) ckbGrandTotals->SetVisible(true);
          } else {
            ApplyBookChoice();
          }
          if ((n >= 5 && n <= 11) || type == Owners) ckbGrandTotals->SetVisible(true);
        }
      }
      break;
    case 2:
      if (IsType(type, {AllItems, BoxesByLocation, Locations}) || (n >= 11 && n <= 17))
        applied(Home(cbxDetailLevel, LastDetailChoice));
      if ((n >= 3 && n <= 10) || IsType(type, {LocationsUnboxed, LocationsBoxed, Owners}))
        if (applied(Home(cbxPrintOrder, LastOrderChoice))) ApplyBookChoice();
      break;
    case 3:
      if ((n >= 3 && n <= 10) || IsType(type, {LocationsUnboxed, LocationsBoxed, Owners}))
        applied(Home(cbxDetailLevel, LastDetailChoice));
      if (IsType(type, {Locations, Beneficiaries, ValueHistory, LocationsUnboxed, LocationsBoxed}))
        applied(Home(cbxPrintOrder, LastOrderChoice));
      // Stands in for cbxPrintOrderChange, which shows the new-page box for this type at order 0.
      if (type == ItemsInBoxes && applied(Home(cbxPrintOrder, LastOrderChoice)))
        ckbNewPage->SetVisible(true);
      break;
    case 4:
      if (IsType(type, {AllItems, AllItemsUnboxed})) applied(Home(cbxPrintOrder, LastOrderChoice));
      // Going back to the first entry may leave UNASSIGNED ONLY, so the controls cbxNineChange
      // disables for it are released here in the same way.
      if (type == Beneficiaries && applied(Home(cbxNine, LastNineChoice))) {
        cbxTen->SetEnabled(true);
        cbxPrintOrder->SetEnabled(true);
        ckbNewPage->SetVisible(true);
      }
      break;
    case 5:
      // While cbxNine is at 1, cbxTen is held at its entry 1 and disabled, so the button must not
      // move it.
      if (type == Beneficiaries && cbxNine->ItemIndex() != 1) applied(Home(cbxTen, LastTenChoice));
      break;
    default:
      break;
  }
  if (acted) ShowReportDescription();
}

void TfrmReportItems::btnHomePlaceClick() {
  if (cbxPlace->ItemIndex() == 0) return;
  // LastPlaceChoice is left alone, so the handler sees a change and resets the rooms, zones and
  // orders. Using Home here would set the remembered index first and make the handler return at
  // once. The room button works the same way.
  cbxPlace->SetItemIndex(0);
  cbxPlaceChange();
}

void TfrmReportItems::btnHomeRoomClick() {
  if (cbxRoom->ItemIndex() == 0) return;
  cbxRoom->SetItemIndex(0);
  cbxRoomChange();
}

void TfrmReportItems::btnHomeZoneClick() {
  if (cbxZone->ItemIndex() == 0) return;
  cbxZone->SetItemIndex(0);
  if (IsLocationType(Request.ReportType)) {
    // Unlike cbxZoneChange, this does not rebuild the list: if ZONE is the only order, ROOM goes
    // in front of it and InsertOrder keeps ZONE chosen, now at index 1.
    if (cbxPrintOrder->Items()->Count() < 2) {
      InsertOrder(0, Blanks(21) + "ROOM");
      LastOrderChoice = cbxPrintOrder->ItemIndex();
    }
    ckbUnassigned->SetVisible(true);
  }
  // Set by hand because this button does not go through cbxZoneChange.
  LastZoneChoice = 0;
  ShowReportDescription();
}

}  // namespace app
