// The windows of the data model (the value run) that the main window
// opens and that are not built yet. Tests
// install stubs for them as for the ports above the main window
// (MainServices.h). Whoever builds one of these windows has the main window
// call it by name and takes its entry out of here.
#pragma once

#include <cstdint>

#include "app/main/MainServices.h"
#include "platform/rtl/DateTime.h"

namespace app {

// The caller's fields of the value-run window started at the first paint.
struct TValueRunRequest {
  int32_t RunMode = 0;
  rtl::TDateTime LastRunDate = 0;
  bool ResumeRun = false;
};

class TUnbuiltWindows {
 public:
  virtual ~TUnbuiltWindows();

  // The value-run window of the start, shown modally and freed.
  virtual void RunValueUpdateAuto(const TValueRunRequest& request);
  // The value run of the menu.
  virtual void RunValueChanges();
};

inline TUnbuiltWindows& UnbuiltWindows() {
  return TPortSlot<TUnbuiltWindows>::Get();
}

}  // namespace app
