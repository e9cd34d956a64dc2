// What the main window reaches of the printed reports (app/reports): the
// report menu and the report options of the item reports, each shown
// modally and freed. Installed by app/reports; until then its defaults
// leave these out (MainServices.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/main/MainServices.h"

namespace app {

// The caller's fields of the report menu.
// The report menu's two kinds.
enum class TReportKind : int32_t {
  None = 0,
  ItemBooks = 1,
  ListTypes = 2,
};

struct TReportMenuRequest {
  TReportKind ReportKind = TReportKind::None;
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool SingleBook = false;
  int32_t MaxEntries = 0;
  bool DayFirst = false;
  bool DashDates = false;
  std::string BookName;
  int32_t BookNo = 0;
  TListType ListLetter = TListType::Unset;
  std::string PresetName1;
  std::string PresetName2;
  std::string PresetName3;
};

// The caller's fields of the report options of the item reports.
struct TReportItemsRequest {
  int32_t ReportType = 0;  // 1 to 18
  int32_t CallerId = 0;
  int32_t BooksetNo = 0;
  int32_t MinBookNo = 25;
  bool DayFirst = false;
  bool DashDates = false;
  std::string PresetPlace;
  std::string PresetRoom;
  std::string PresetZone;
  int32_t BookChoice = -1;
  std::string PresetBook;
  std::string PresetEntry;
  std::string StatusFlags;
};

class TReportPort {
 public:
  virtual ~TReportPort();

  virtual void ReportMenu(const TReportMenuRequest& request);
  virtual void ReportItems(const TReportItemsRequest& request);
};

inline TReportPort& ReportPort() {
  return TPortSlot<TReportPort>::Get();
}

}  // namespace app
