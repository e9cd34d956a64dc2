// The part of the grouped item report templates that the listing
// (TReportItems14) and the detail (TReportItems18) share: the page header
// with its four title lines, the book band and the three group headings
// with their footers (the footers' contents are each template's), and how
// the headings are set up for a run and filled as they print
// (GroupedHeadings.h says what they hold).
//
// Page header (positions in 1/96 inch):
//   MyDate, MyTime at 2 on the first and second line; MyInfo at (2, 34)
//   QRTitle1 (12 point bold, top 2), QRTitle2 (22), QRTitle3 (37),
//   QRTitle4 (53), centred and bold; QRSysData1 "Page  " at 640, ReportType
//   at 640 on the second line
// Group 2 heading (up to 59 high): QRLabel10 the caption (bold italic) at
//   14, QRLabel11 the group's name (bold); a box's: lblBoxDesc its
//   description at (52, 20), QRLabel12 "Location >" at 336 with lblPlace,
//   lblRoom, lblZone at 424 and BoxPlace, BoxRoom, BoxZone at 469 on the
//   lines at 3, 21 and 39, QRBoxEmptyMsg "<> THIS BOX IS EMPTY <>"; a
//   claim's state after lblPlace "Claim Status:" at 584; a provider or
//   policy after QRLabel12 at 300 (QRBoxEmptyMsg holds it)
// Group 3 heading (18): lblRoomRoom "ROOM:" (or "CONTINGENT:") at 24,
//   RoomRoom; type 11 also the primary caption at 420 and its name
// Group 4 heading (18): lblZoneZone "ZONE:" at 34, ZoneZone at 86
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "app/reports/GroupedHeadings.h"
#include "app/reports/ItemTemplates.h"

namespace app {

class TGroupedTemplate : public TItemTemplate {
 public:
  report::TReportLabel* MyInfo;
  report::TReportLabel* QRTitle4;
  report::TReportGroup* QRBookGroup;
  report::TReportBand* QRBookFooter;
  report::TReportGroup* QRGroup2Header;
  report::TReportBand* QRGroup2Footer;
  report::TReportLabel *QRLabel10, *QRLabel11, *lblBoxDesc, *QRLabel12, *lblPlace, *lblRoom,
      *lblZone, *BoxPlace, *BoxRoom, *BoxZone, *QRBoxEmptyMsg;
  report::TReportGroup* QRGroup3Header;
  report::TReportBand* QRGroup3Footer;
  report::TReportLabel *lblRoomRoom, *RoomRoom;
  // The type 11 room heading's primary caption and name (the listing's
  // QRLabel4A and QRLabel4B, the detail's lblRoomPlace and RoomPlace).
  report::TReportLabel *RoomPrimaryCaption, *RoomPrimary;
  report::TReportGroup* QRGroup4Header;
  report::TReportBand* QRGroup4Footer;
  report::TReportLabel *lblZoneZone, *ZoneZone;

 protected:
  TGroupedTemplate(ui::TComponent* owner, const std::string& name, TGroupedKind kind);

  // The headings' start state: every heading band and footer on, the book
  // band and footer on, nothing forced to a new page, no lines, the
  // designed heights, places and captions, every optional label off.
  void ResetHeadings();
  // The run's titles, page header height, bands and captions, from the
  // choices and the line the report stands on (its first).
  void ApplyHeadings();
  const TGroupedBands& Bands() const { return bands_; }
  const TGroupedTitles& Titles() const { return titles_; }

  // The headings' contents, from the line being printed.
  void FillGroup2Heading();
  void FillGroup3Heading();
  void FillGroup4Heading();

  // The key and the name as typed of the line's item.
  std::string LineItemKey() const;
  std::string LineItemName() const;
  // The report type of the run.
  static TItemReport Type() { return Choices().ReportType; }
  // The line is the one of an empty box.
  bool EmptyBoxLine() const;

 private:
  void QRTitle2Print(ui::AnsiString& value);
  void ShowProviderLabels();
  void FillBoxHeading();
  // A value label `gap` to the right of the end of its caption.
  static void After(report::TReportLabel* value, const report::TReportLabel* caption, int gap);

  TGroupedKind kind_;
  TGroupedBands bands_;
  TGroupedTitles titles_;
};

}  // namespace app
