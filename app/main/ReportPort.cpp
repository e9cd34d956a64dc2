/*
 * Supplies the report port's default answers, which open no window and offer no report, and fills
 * requests from the shared bookset settings. RunReportById asks the port for a report, makes it
 * the data module's current one and previews it there.
 */
#include "app/main/ReportPort.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/SharedSettings.h"
#include "app/main/MainServices.h"
#include "platform/report/Report.h"
#include "platform/ui/Forms.h"

namespace app {

TReportPort::~TReportPort() = default;

void TReportPort::ReportMenu(const TReportMenuRequest&) {
  NoteMissingService("the report menu");
}
void TReportPort::ReportItems(const TReportItemsRequest&) {
  NoteMissingService("the item report window");
}

// Does nothing and, unlike the two windows above, notes no missing service.
void TReportPort::PrintBox(const TPrintBoxRequest&) {}

report::TReport* TReportPort::ValueChangesReport() {
  return nullptr;
}
report::TReport* TReportPort::SingleItemReport() {
  return nullptr;
}

// The book, view and entry fields keep their defaults for the caller to fill.
TPrintBoxRequest BooksetPrintRequest() {
  TPrintBoxRequest request;
  request.BooksetNo = CurrentBookset;
  request.MinBookNo = 25;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  return request;
}

// Copies the settings as they stand at the call, so later option changes do not reach the request.
TReportMenuRequest ListReportRequest(const TListReportHandover& handover) {
  TReportMenuRequest request;
  request.ReportKind = TReportKind::ListTypes;
  request.BooksetNo = CurrentBookset;
  request.ListLetter = handover.Letter;
  request.MinBookNo = 25;
  request.SingleBook = false;
  request.MaxEntries = 32000;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  request.BookName = handover.PlaceName;
  request.BookNo = handover.PlaceNo;
  request.PresetName1 = handover.Presets[0];
  request.PresetName2 = handover.Presets[1];
  request.PresetName3 = handover.Presets[2];
  request.Selection = handover.Entry;
  return request;
}

void RunReportById() {
  report::TReport* report = nullptr;
  if (DataMod->ReportId == "RP0400")
    report = ReportPort().ValueChangesReport();
  else if (DataMod->ReportId == "RP0500")
    report = ReportPort().SingleItemReport();
  // An unknown id or a null answer from the port ends here, leaving CurrentReport as it was.
  if (!report) return;
  DataMod->SetCurrentReport(report);
  // Without an Application the preview still runs, only without the message passes.
  if (ui::Application) ui::Application->ProcessMessages();
  DataMod->CurrentReport->Preview();
  if (ui::Application) ui::Application->ProcessMessages();
}

}  // namespace app
