#include "app/main/ReportPort.h"

#include "app/main/MainServices.h"

namespace app {

TReportPort::~TReportPort() = default;

void TReportPort::ReportMenu(const TReportMenuRequest&) {
  NoteMissingService("the report menu");
}
void TReportPort::ReportItems(const TReportItemsRequest&) {
  NoteMissingService("the item reports");
}

}  // namespace app
