// TfrmReportItems36: "Detail For A Single Item" (RP0500), one item's
// fields in light or heavy detail, its picture when asked for, and its
// notes below. It prints the one parameter row of Reports that the print
// box writes (RT0030 the item's key, RT0310 the book's name, RT0330 the
// item's name as typed); the request is the data module's report fields:
// the bookset, the variant (1 light, 2 heavy), the picture, the date flags.
//
// Bands (positions in 1/96 inch):
//   PageHeaderBand1  63: MyDate, MyTime; QRTitle1 (14 point bold),
//                    QRTitle2 the item's key (11 point); QRSysData1,
//                    ReportType the layout's name
//   DetailBand1      the item's fields (DetailFields.h), the picture
//                    QRImage1 and QRNoImage "No Image Exists"; kept with
//   ChildBand1       654: "Notes:" and the item's notes (IT9010)
// Layouts: light without picture 92 high (the detail template's level 3),
// light with picture 177 (level 4), heavy without 192 (the design, level
// 5), heavy with picture 243 (level 6): 63 + 243 + 654 fill a page.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/reports/DetailFields.h"
#include "app/reports/ItemTemplates.h"

namespace app {

class TfrmReportItems36 : public TItemTemplate {
 public:
  explicit TfrmReportItems36(ui::TComponent* owner);

  // The set-up of the coming run is due (RunReportById sets it).
  bool SetupPending = false;

  report::TReportBand* DetailBand1;
  std::unique_ptr<TDetailFields> Fields;
  report::TReportImage* QRImage1;
  report::TReportLabel* QRNoImage;
  report::TReportChildBand* ChildBand1;
  report::TReportLabel* lblNotes;
  report::TReportDBMemo* QRNotes;

 private:
  void QuickRep1BeforePrint();
  void PageHeaderBand1BeforePrint();
  void DetailBand1BeforePrint();
  void ShowPicture(const std::string& itemKey);

  int32_t bookset_ = 0;
  int32_t variant_ = 2;
  bool withPicture_ = false;
  bool dayFirst_ = false, dashDates_ = false;
  std::string pictureFolder_;
};

}  // namespace app
