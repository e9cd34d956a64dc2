// The windows the roll-ups tell of their changes (app/datamodel's
// TRollUpWindows), as the main window answers them: the book list keeps
// its running totals and rewrites the changed book's row, the browsers'
// refresh marks are MainState's, and the repaints are the main window's.
// The main window installs it when it is made and takes it out when it
// goes.
//
// Threads: the GUI thread only.
#pragma once

#include "app/datamodel/RollUpWindows.h"

namespace app {

class TMainForm;

class TMainRollUpWindows : public TRollUpWindows {
 public:
  explicit TMainRollUpWindows(TMainForm& main) : main_(main) {}

  void BookTotalsChanged(const std::string& bookName, int32_t itemsDelta, rtl::Currency valueDelta,
                         int32_t bookItems, rtl::Currency bookValue) override;
  bool ListWindowOpen(TListType letter) const override;
  void SetListWindowRefresh(TListType letter) override;
  void RefreshListWindows(const TListRefresh& refresh) override;
  void RefreshItemLists() override;

 private:
  TMainForm& main_;
};

}  // namespace app
