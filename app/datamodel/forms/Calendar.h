// The pop-up calendar: a borderless month calendar placed where the caller
// says, kept on screen. Creating it sets the two-digit-year window of date
// texts to 30 for the rest of the run.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

namespace app {

class TFrmCalendar : public ui::TForm {
 public:
  explicit TFrmCalendar(ui::TComponent* owner);

  ui::TMonthCalendar* MonthCalendar1;
  ui::TButton* btnAccept;
  ui::TBitBtn* bbtnExit;
  ui::TBitBtn* bbtnHelp;

  // Set by the caller: where the calendar goes, whether it shows a date and
  // whether accepting is offered.
  int32_t FormLeft = 0;
  int32_t FormTop = 0;
  bool HasDate = false;
  bool ShowAccept = false;
  rtl::TDateTime SelectedDate = 0;  // in and out
  bool Accepted = false;            // out: the user accepted a date

 private:
  void FormShow();
  void Accept();
};

}  // namespace app
