// View Onscreen and Print Report of the report menu: the validation of
// the choices, the work rows of the rooms, and the run. Whatever way a run
// ends, Lists40 gets back the index it had before.
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/TextTools.h"
#include "app/main/BusyCursor.h"
#include "app/reports/MenuUnit.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportWork.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/report/Report.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Forms.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"
#include "schema/Schema.h"

namespace app {

namespace {

namespace ls = schema::lists;
namespace rt = schema::reports;

// Closes the key range over a place's rooms in FillRoomLines: the low end leaves the name unset,
// the high end carries this text.
constexpr std::string_view kNameEnd = "zzzzzzzzzzzzzzzzzzzzzzzz";

// One work row of a room: its place and its own name as typed and their
// numbers.
void AddRoomLine(const std::string& place, const std::string& room, int32_t placeNo,
                 int32_t roomNo) {
  // Reports must be open before this is called; both callers run OpenEmptyReports first, so the
  // table holds rows of the current run only.
  zdb::TZDBTable& reports = *DataMod->Reports;
  reports.Insert();
  rowfields::SetText(reports, rt::Group1, place);
  rowfields::SetText(reports, rt::Group2, room);
  for (const schema::TextField& f : {rt::Group3, rt::Group4, rt::Group5})
    rowfields::SetText(reports, f, "");
  rowfields::Field(reports, rt::WrittenAt)->SetAsDateTime(rtl::CurrentClock().Now());
  rowfields::Field(reports, rt::LineDate)->SetAsDateTime(0);
  rowfields::SetInt(reports, rt::Number1, placeNo);
  rowfields::SetInt(reports, rt::Number2, roomNo);
  rowfields::SetInt(reports, rt::Number3, -1);
  rowfields::SetInt(reports, rt::Number4, -1);
  reports.Post();
}

}  // namespace

// Copies the menu's choices into MenuUnit before validation. It must come before SetMenuDateTime,
// which formats with the DayFirst and DashDates set here.
void TfrmReportMenu::SetRunValues() {
  MenuUnit.BooksetNo = Request.BooksetNo;
  MenuUnit.DayFirst = Request.DayFirst;
  MenuUnit.DashDates = Request.DashDates;
  MenuUnit.ListLetter = Letter();
  MenuUnit.ListTypeText = BookMode() ? std::string() : ChosenText(cbxListType);
  TBoxFilter& b = MenuUnit.Boxes;
  // Starting from an empty filter drops the location of an earlier run. Its place index of 0 lets
  // BoxPassesFilter accept every box, which the early return below relies on.
  b = TBoxFilter();
  // The filter is the one of all boxes: one box prints whatever its place.
  if (Letter() != TListType::Box || cbxSelection->ItemIndex() > 0) return;
  // A list with nothing chosen reports -1, which counts as all.
  b.PlaceIndex = std::max(0, cbxPlacesBX->ItemIndex());
  b.RoomIndex = std::max(0, cbxRooms->ItemIndex());
  b.ZoneIndex = std::max(0, cbxZones->ItemIndex());
  b.Place = rtl::AnsiUpperCase(ChosenText(cbxPlacesBX));
  b.Room = rtl::AnsiUpperCase(ChosenText(cbxRooms));
  b.Zone = rtl::AnsiUpperCase(ChosenText(cbxZones));
  // Indexes 0 and 1 are the fixed lines for all and unassigned, so only 2 and above have an entry
  // number to look up. The place comes first because the room is searched under its number: place
  // index 3 with room index 1 sets PlaceNo and leaves RoomNo at 0.
  if (b.PlaceIndex > 1) {
    b.PlaceNo = ListEntryNumber(TListType::Place, ChosenText(cbxPlacesBX));
    if (b.RoomIndex > 1) b.RoomNo = RoomNumberOf(b.PlaceNo, ChosenText(cbxRooms));
    if (b.ZoneIndex > 1) b.ZoneNo = ListEntryNumber(TListType::Zone, ChosenText(cbxZones));
  }
}

// Looks up the bookset and the trimmed, upper-cased name in the name index, and leaves Books on
// that index afterwards.
bool TfrmReportMenu::FindSelectedBook(const std::string& text) {
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::ByNameIndex);
  return books.LocateKey({Request.BooksetNo, rtl::AnsiUpperCase(std::string(Trim(text)))});
}

// Searches Lists by bookset, book 0, type, parent and upper-cased name. It sets no index itself,
// so Lists must already be on one with that field order, such as ByNameIndex. The parent is the
// place number for a room and 0 for other types. A room also becomes the single row of Reports,
// which its report prints from.
bool TfrmReportMenu::FindSelectedEntry() {
  zdb::TZDBTable& lists = *DataMod->Lists;
  const TListType letter = Letter();
  const bool rooms = letter == TListType::Room;
  const std::string place = ChosenText(cbxPlacesRM);
  const int32_t placeNo = rooms ? ListEntryNumber(TListType::Place, place) : 0;
  if (!lists.LocateKey({Request.BooksetNo, 0, ToText(letter), placeNo,
                        rtl::AnsiUpperCase(ChosenText(cbxSelection))}))
    return false;
  if (rooms) {
    // The number is read while Lists still stands on the room just found.
    const int32_t roomNo = rowfields::Int(lists, ls::Entry);
    OpenEmptyReports();
    AddRoomLine(place, ChosenText(cbxSelection), placeNo, roomNo);
  }
  return true;
}

// Writes one Reports row per room, place by place: Lists walks the places while Lists40 walks the
// rooms of the current one, so the inner range never moves the outer position. A place without
// rooms adds nothing, and an empty result is reported by ValidateMenuRequest.
void TfrmReportMenu::FillRoomLines() {
  TDataMod& dm = *DataMod;
  OpenEmptyReports();
  zdb::TZDBTable& lists = *dm.Lists;
  zdb::TZDBTable& lists40 = *dm.Lists40;
  const std::string placeType = ToText(TListType::Place);
  const std::string roomType = ToText(TListType::Room);
  const bool onePlace = cbxPlacesRM->ItemIndex() > 0;
  const std::string name = rtl::AnsiUpperCase(ChosenText(cbxPlacesRM));
  lists.CancelKeyRange();
  lists.SetIndexName(ls::ByNameIndex);
  // Fills the key for either end of the range. With one place both ends get parent 0 and the same
  // name, so only that place is left; otherwise the parent runs from 0 to 99999 and the name stays
  // unset.
  auto placeKey = [&](int32_t parent) {
    rowfields::SetInt(lists, ls::Bookset, Request.BooksetNo);
    rowfields::SetInt(lists, ls::Book, 0);
    rowfields::SetText(lists, ls::ListType, placeType);
    rowfields::SetInt(lists, ls::Parent, parent);
    if (onePlace) rowfields::SetText(lists, ls::UpperName, name);
  };
  lists.BeginRangeLow();
  placeKey(0);
  lists.BeginRangeHigh();
  placeKey(onePlace ? 0 : 99999);
  lists.ApplyKeyRange();
  // The index name must be read before it is changed below, as the exit guard puts this one back.
  // The guard also lifts both ranges, so later reads of Lists see more than the places.
  const std::string lists40Index = lists40.IndexName();
  zdb::TZDBOnExit back([&] {
    lists.CancelKeyRange();
    lists40.CancelKeyRange();
    lists40.SetIndexName(lists40Index);
  });
  lists40.SetIndexName(ls::ByNameIndex);
  for (lists.First(); !lists.Eof(); lists.Next()) {
    // The first row of another bookset, book or type ends the walk.
    if (rowfields::Int(lists, ls::Bookset) != Request.BooksetNo ||
        rowfields::Int(lists, ls::Book) != 0 || rowfields::Text(lists, ls::ListType) != placeType)
      break;
    const int32_t placeNo = rowfields::Int(lists, ls::Entry);
    const std::string placeName = rowfields::Text(lists, ls::Name);
    // Rooms carry their place's number as parent, so both ends fix it and only the name is left
    // open.
    auto roomKey = [&](bool high) {
      rowfields::SetInt(lists40, ls::Bookset, Request.BooksetNo);
      rowfields::SetInt(lists40, ls::Book, 0);
      rowfields::SetText(lists40, ls::ListType, roomType);
      rowfields::SetInt(lists40, ls::Parent, placeNo);
      if (high) rowfields::SetText(lists40, ls::UpperName, std::string(kNameEnd));
    };
    lists40.BeginRangeLow();
    roomKey(false);
    lists40.BeginRangeHigh();
    roomKey(true);
    lists40.ApplyKeyRange();
    for (lists40.First(); !lists40.Eof(); lists40.Next()) {
      if (rowfields::Int(lists40, ls::Bookset) != Request.BooksetNo ||
          rowfields::Int(lists40, ls::Book) != 0 ||
          rowfields::Text(lists40, ls::ListType) != roomType ||
          rowfields::Int(lists40, ls::Parent) != placeNo)
        break;
      AddRoomLine(placeName, rowfields::Text(lists40, ls::Name), placeNo,
                  rowfields::Int(lists40, ls::Entry));
    }
    if (onePlace) break;
  }
}

// Checks that the chosen report has something to print and leaves the tables ready for it. On
// false a warning has been shown and the run must stop; the picture options and the date are set
// only on success.
bool TfrmReportMenu::ValidateMenuRequest() {
  // Cleared first so that a listing or a failed search does not keep the mark of an earlier single
  // run.
  MenuUnit.SingleFound = false;
  TDataMod& dm = *DataMod;
  if (BookMode()) {
    if (cbxSelection->ItemIndex() <= 0) {
      // Moving to the first row and finding the end at once means the table shows no books.
      dm.Books->First();
      if (dm.Books->Eof()) {
        Warn("No Item Books Found.");
        return false;
      }
    } else {
      if (!FindSelectedBook(ChosenText(cbxSelection))) {
        Warn("Item Book selected was not found.");
        return false;
      }
      MenuUnit.SingleFound = true;
    }
  } else {
    const TMenuListType& type = Type();
    MenuUnit.SingularName = type.Singular;
    MenuUnit.ListTitle = std::string("List of ") + type.Plural;
    MenuUnit.ListTitleColon = MenuUnit.ListTitle + ":";
    // Lists is the usual source of the report; the room branches below switch it to Reports, where
    // the place name stands beside each room.
    if (ActiveReport) ActiveReport->SetDataSet(dm.Lists);
    const bool all = cbxSelection->ItemIndex() <= 0;
    const bool listing = cbxDetail->ItemIndex() < static_cast<int>(TMenuDetail::One);
    if (Letter() == TListType::Room && listing) {
      FillRoomLines();
      dm.Reports->First();
      if (dm.Reports->Eof()) {
        Warn("There are no rooms defined for " + ChosenText(cbxPlacesRM) + ".");
        return false;
      }
      if (ActiveReport) ActiveReport->SetDataSet(dm.Reports);
    } else if (listing || all) {
      dm.Lists->First();
      if (dm.Lists->Eof()) {
        Warn(std::string("No ") + type.Plural + " found for selection made.");
        return false;
      }
    } else {
      if (!FindSelectedEntry()) {
        Warn(ChosenText(cbxListType) + ": " + ChosenText(cbxSelection) + " NOT FOUND.");
        return false;
      }
      if (Letter() == TListType::Room && ActiveReport) ActiveReport->SetDataSet(dm.Reports);
      MenuUnit.SingleFound = true;
    }
  }
  MenuUnit.PrintImages = ckbPrintImages->Checked();
  MenuUnit.StretchImages = ckbStretchImages->Checked();
  // The item index is one less than the count: index 0 gives 1 and index 7 gives 8, while -1 for
  // nothing chosen also ends at 1.
  MenuUnit.ImageCount = std::max(1, cbxNumberOfImages->ItemIndex() + 1);
  SetMenuDateTime();
  return true;
}

// Serves both buttons, with the sender deciding between print and preview. The values are copied
// first, then validated, and only then is the index of Lists40 switched for the run.
void TfrmReportMenu::bbtnViewClick(ui::TObject* sender) {
  MenuUnit.SetupPending = true;
  SetRunValues();
  {
    TBusyCursor hourglass(true);
    if (!ValidateMenuRequest()) return;
  }
  if (!ActiveReport) return;
  zdb::TZDBTable& lists40 = *DataMod->Lists40;
  const std::string lists40Index = lists40.IndexName();
  const bool detail = cbxDetail->ItemIndex() > 0;
  // Detail levels and room reports run with Lists40 on its primary index; book reports and the
  // other simple listings leave its index alone.
  const bool keyed = !BookMode() && (detail || Letter() == TListType::Room);
  if (keyed) lists40.SetIndexName(std::string(schema::kPrimaryIndexName));
  // Declared before the run so that it acts after Print or Preview has returned or thrown.
  zdb::TZDBOnExit back([&] {
    if (keyed) lists40.SetIndexName(lists40Index);
  });
  ui::TWinControl* focus = BookMode() ? static_cast<ui::TWinControl*>(cbxDetail) : cbxListType;
  if (focus->CanFocus()) focus->SetFocus();
  try {
    if (sender == bbtnPrint)
      ActiveReport->Print();
    else
      ActiveReport->Preview();
  } catch (...) {
    // Waiting messages are handled on failure too, before the exception goes on to the caller.
    ui::Application->ProcessMessages();
    throw;
  }
  ui::Application->ProcessMessages();
}

}  // namespace app
