// TReportList4 ("LIST4"): the rooms of one place or of every place, one
// page a place, from the work rows the report menu writes (one a room:
// RT0010 the place's name, RT0020 the room's, RT0210 the place's number,
// RT0220 the room's), each room read from Lists40 by its numbers.
//
// Bands in printing order:
//   PageHeaderBand1  33: the menu's page header, the title "List of Rooms"
//                    (QRTitle1), "Page  " and the number, "Simple Listing"
//   QRGroup1         40, light grey, on RT0010, each on a new page: the
//                    place (PlaceName, CreateDate, PlaceDesc, PlaceItems,
//                    PlaceValue, TotalRooms), "*** NOT FOUND ***" when its
//                    row is gone
//   QRChildBand1     23: "ROOM", "DESCRIPTION", "CREATED", " ITEMS", "VALUE"
//   DetailBand1      20: the room's row (SR0050, SR0060, RoomCreated,
//                    SR0140, SR0150); a room whose row is gone prints no
//                    line
//   GroupFooter1     61: "Total rooms for place:" and the count of its
//                    rooms (RoomCount), "Total Items in Rooms:" (QRLabel4),
//                    the note on boxes in two lines
//
// Threads: the GUI thread only.
#pragma once

#include "app/reports/MenuTemplate.h"

namespace app {

class TReportList4 : public TMenuTemplate {
 public:
  explicit TReportList4(ui::TComponent* owner);

  report::TReportLabel* QRTitle1;
  report::TReportGroup* QRGroup1;
  report::TReportLabel* PlaceName;
  report::TReportLabel* CreateDate;
  report::TReportLabel* PlaceDesc;
  report::TReportLabel* PlaceItems;
  report::TReportLabel* PlaceValue;
  report::TReportLabel* TotalRooms;
  report::TReportChildBand* QRChildBand1;
  report::TReportBand* DetailBand1;
  report::TReportLabel* RoomCreated;
  report::TReportBand* GroupFooter1;
  report::TReportExpr* RoomCount;
  report::TReportLabel* QRLabel4;

  // The items in the rooms of the place being printed.
  int64_t ItemsInRooms = 0;

 private:
  void QRGroup1BeforePrint();
  void DetailBand1BeforePrint(bool& printBand);
};

}  // namespace app
