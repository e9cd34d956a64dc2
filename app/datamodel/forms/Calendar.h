// The pop-up calendar: a borderless month calendar placed where the caller
// says, kept on screen. Creating it sets the two-digit-year window of date
// texts to 30 for the rest of the run.
//
// PickDateFromCalendar is how a date box's calendar button uses it (the
// item editor's dates, the policy and warranty periods, the claim's three
// dates), and CalendarPlaceBelow where the list editors put it.
#pragma once

#include <string>

#include "app/datamodel/DateTexts.h"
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

// What the calendar gave a date box: whether a date was accepted, and the
// box's text (the date accepted in the user's format, else the text as it
// was).
struct TCalendarPick {
  bool Accepted = false;
  std::string Text;
};

// Shows the calendar modally at (left, top), a left below 0 taken as 0, on
// the date of `text` when it is one (IsValidDateText, read day first by
// dayFirst), else on now; Accept is offered when asked.
TCalendarPick PickDateFromCalendar(const std::string& text, int left, int top, bool offerAccept,
                                   bool dayFirst = DayFirstOption, bool dash = DashDatesOption);

// Where the list editors show the calendar of a button: its left on the
// screen (the form's place plus the button's offset through its parents)
// less 101, its top plus 36.
struct TCalendarPlace {
  int Left = 0;
  int Top = 0;
};
TCalendarPlace CalendarPlaceBelow(const ui::TControl& button);

}  // namespace app
