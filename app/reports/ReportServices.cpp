/*
 * Connects the main window's report port to the functions that show the report windows and to the
 * prepared reports, each method passing its call straight on.
 */
#include "app/reports/ReportServices.h"

#include "app/main/ReportPort.h"
#include "app/reports/PrintBox.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportTemplates.h"

namespace app {

namespace {

class TReportServices final : public TReportPort {
 public:
  void ReportMenu(const TReportMenuRequest& request) override { ShowReportMenu(request); }
  void ReportItems(const TReportItemsRequest& request) override { ShowReportItems(request); }
  void PrintBox(const TPrintBoxRequest& request) override { ShowPrintBox(request); }
  report::TReport* ValueChangesReport() override { return PreparedReport("RP0400"); }
  report::TReport* SingleItemReport() override { return PreparedReport("RP0500"); }
};

}  // namespace

void AddReportServices() {
  // Static, so that the address given to the port stays valid after this call; a repeated call
  // installs the same object.
  static TReportServices services;
  InstallPort<TReportPort>(&services);
}

}  // namespace app
