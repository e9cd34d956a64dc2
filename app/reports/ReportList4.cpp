/*
 * Lays out a printed list of rooms grouped by place and fills its bands while it prints. The rows
 * of Reports drive the run and supply the place and room numbers; the names, dates and amounts are
 * read from Lists40 by those numbers. Both the group header and the detail band move the one
 * cursor of Lists40, so each positions it again before reading. ItemsInRooms links the bands: the
 * detail adds to it, the footer shows it and then clears it. MenuUnit supplies the title, the
 * bookset and the SetupPending flag, which must be set before printing starts.
 */
#include "app/reports/ReportList4.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/reports/ItemTemplates.h"
#include "app/reports/MenuUnit.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

namespace ls = schema::lists;
namespace rt = schema::reports;
using report::TReportLabel;

zdb::TZDBTable& Lists40() {
  return *DataMod->Lists40;
}

// Reads the Reports row the run stands on, so the result is good only for the line being printed.
int32_t LineInt(const schema::IntField& field) {
  return rowfields::Int(*DataMod->Reports, field);
}

}  // namespace

TReportList4::TReportList4(ui::TComponent* owner)
    : TMenuTemplate(owner, "ReportList4", 33, "Page  ") {
  using namespace report;
  zdb::TZDBTable* rooms = DataMod->Lists40;
  QuickRep->SetDataSet(DataMod->Reports);
  QuickRep->SetReportTitle("List of Rooms");
  QRTitle1 = NewTitle("QRTitle1", "myTitle", 0, 12);
  // The title is read when it prints, not here, so the menu can set ListTitle after this form has
  // been built.
  QRTitle1->OnPrint = [](ui::TObject*, ui::AnsiString& v) { v = MenuUnit.ListTitle; };
  NewLevelLabel("ReportType", "Simple Listing");
  // Runs for every page header, but clears the sum only on the first one after a set-up. Later
  // pages must keep it, because the rooms of one place may run over several pages. A run broken
  // off before its footer would otherwise leave its sum to the next.
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) {
    if (!MenuUnit.SetupPending) return;
    ItemsInRooms = 0;
    MenuUnit.SetupPending = false;
  };

  QRGroup1 = new TReportGroup(this, QuickRep);
  QRGroup1->SetName("QRGroup1");
  QRGroup1->SetHeight(40);
  QRGroup1->SetExpression("Reports." + std::string(rt::Group1.Name));
  QRGroup1->SetForceNewPage(true);
  QRGroup1->SetColor(ui::RGB(223, 223, 223));
  QRGroup1->BeforePrint = [this](ui::TObject*, bool&) { QRGroup1BeforePrint(); };
  // Makes a bold caption and an empty value label beside it, and returns the value label, which
  // QRGroup1BeforePrint fills.
  auto field = [&](const char* caption, const std::string& name, int left, int valueLeft, int top) {
    NewLabel(QRGroup1, "lbl" + name, left, top, caption, true);
    return NewLabel(QRGroup1, name, valueLeft, top, "");
  };
  PlaceName = field("PLACE:", "PlaceName", 4, 84, 4);
  PlaceName->Font()->SetStyle({ui::fsBold});
  PlaceDesc = field("DESCRIPTION:", "PlaceDesc", 4, 84, 21);
  CreateDate = field("CREATED:", "CreateDate", 330, 410, 4);
  auto amount = [&](const char* caption, const std::string& name, int left, int right, int top) {
    NewLabel(QRGroup1, "lbl" + name, left, top, caption, true);
    return NewAmount(QRGroup1, name, right, top);
  };
  PlaceValue = amount("TOTAL VALUE:", "PlaceValue", 330, 520, 21);
  PlaceItems = amount("TOTAL ITEMS:", "PlaceItems", 560, 714, 4);
  TotalRooms = amount("TOTAL ROOMS:", "TotalRooms", 560, 714, 21);

  QRChildBand1 = NewChild(QRGroup1, "QRChildBand1", 23);
  NewLabel(QRChildBand1, "colRoom", 32, 6, "ROOM", true);
  NewLabel(QRChildBand1, "colDescription", 168, 6, "DESCRIPTION", true);
  NewLabel(QRChildBand1, "colCreated", 428, 6, "CREATED", true);
  NewLabel(QRChildBand1, "colItems", 524, 6, " ITEMS", true);
  NewLabel(QRChildBand1, "colValue", 628, 6, "VALUE", true);

  DetailBand1 = NewBand(rbDetail, "DetailBand1", 20);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool& p) { DetailBand1BeforePrint(p); };
  // These fields are bound to Lists40, not to the report's own data set. They show whatever row
  // the cursor is on, which is why DetailBand1BeforePrint must find the room first.
  NewDBText(DetailBand1, rooms, ls::Name, 24, 3);
  NewDBText(DetailBand1, rooms, ls::Description, 168, 3);
  RoomCreated = NewLabel(DetailBand1, "RoomCreated", 428, 3, "");
  RoomCreated->OnPrint = [](ui::TObject*, ui::AnsiString& v) {
    v = FormatMenuDate(rowfields::Date(Lists40(), ls::CreatedAt));
  };
  TReportDBText* items = NewDBText(DetailBand1, rooms, ls::ItemCount, 0, 3);
  items->SetAlignment(ui::taRightJustify);
  // The left of 0 is provisional. The column ends at 569, the right edge also given to QRLabel4,
  // so the footer's sum stands under the figures it adds up.
  EndAt(items, 569);
  TReportDBText* value = NewDBText(DetailBand1, rooms, ls::CurrentValue, 0, 3);
  value->SetMask("#,##0.00");
  value->SetAlignment(ui::taRightJustify);
  EndAt(value, 683);

  GroupFooter1 = NewBand(rbGroupFooter, "GroupFooter1", 61);
  QRGroup1->SetFooterBand(GroupFooter1);
  GroupFooter1->Frame()->DrawTop = true;
  NewLabel(GroupFooter1, "lblRoomCount", 24, 4, "Total rooms for place:", true);
  RoomCount = NewExpr(GroupFooter1, "RoomCount", "COUNT", "#,##0", 200, 4);
  RoomCount->SetResetAfterPrint(true);
  NewLabel(GroupFooter1, "lblItemsInRooms", 330, 4, "Total Items in Rooms:", true);
  QRLabel4 = NewAmount(GroupFooter1, "QRLabel4", 569, 4);
  NewLabel(GroupFooter1, "lblNote1", 24, 24,
           "*Total Items for each room includes total items and boxes, but does not include the "
           "items stored in the boxes. Total items for the place may not be ");
  NewLabel(GroupFooter1, "lblNote2", 24, 38,
           "equal to the total items in all of its rooms, as there may be items assigned to a "
           "place that have not been assigned to any room.");
  GroupFooter1->BeforePrint = [this](ui::TObject*, bool&) {
    QRLabel4->SetCaption(CountText(ItemsInRooms));
  };
  // Cleared after printing, since BeforePrint still needs the sum. Rooms with 5, 0 and 7 items
  // print 12, and the next place starts again at 0.
  GroupFooter1->AfterPrint = [this](ui::TObject*, bool) { ItemsInRooms = 0; };
}

// Labels keep their captions from one group to the next, so all six are reset first; a place
// without a row would otherwise show the figures of the place before it.
void TReportList4::QRGroup1BeforePrint() {
  PlaceName->SetCaption("*** NOT FOUND ***");
  for (TReportLabel* l : {CreateDate, PlaceDesc, PlaceItems, PlaceValue, TotalRooms})
    l->SetCaption("");
  zdb::TZDBTable& lists = Lists40();
  // The key is bookset, book 0, type, parent and entry number. A place has parent 0; a room has
  // its place as parent, so room 12 of place 3 is looked up with 3, 12.
  if (!lists.LocateKey({MenuUnit.BooksetNo, 0, ToText(TListType::Place), 0, LineInt(rt::Number1)}))
    return;
  PlaceName->SetCaption(rowfields::Text(lists, ls::Name));
  CreateDate->SetCaption(FormatMenuDate(rowfields::Date(lists, ls::CreatedAt)));
  PlaceDesc->SetCaption(rowfields::Text(lists, ls::Description));
  PlaceItems->SetCaption(CountText(rowfields::Int(lists, ls::ItemCount)));
  PlaceValue->SetCaption(AmountText(rowfields::Money(lists, ls::CurrentValue)));
  TotalRooms->SetCaption(CountText(rowfields::Int(lists, ls::RoomCount)));
}

void TReportList4::DetailBand1BeforePrint(bool& printBand) {
  zdb::TZDBTable& lists = Lists40();
  if (!lists.LocateKey({MenuUnit.BooksetNo, 0, ToText(TListType::Room), LineInt(rt::Number1),
                        LineInt(rt::Number2)})) {
    // Leaves before the addition, so a room that prints no line adds nothing to the footer's sum
    // either.
    printBand = false;
    return;
  }
  ItemsInRooms += rowfields::Int(lists, ls::ItemCount);
}

}  // namespace app
