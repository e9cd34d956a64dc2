#include "app/main/ReportPort.h"

#include "app/main/MainServices.h"
#include "app/main/NotBuilt.h"

namespace app {

TReportPort::~TReportPort() = default;

void TReportPort::ReportMenu(const TReportMenuRequest&) {
  ShowNotBuilt("the report menu");
}
void TReportPort::ReportItems(const TReportItemsRequest&) {
  ShowNotBuilt("the item reports");
}

void TReportPort::PrintBox(const TPrintBoxRequest&) {
  ShowNotBuilt("the print box");
}

}  // namespace app
