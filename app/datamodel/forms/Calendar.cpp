/*
 * Shows a borderless month calendar as a modal window and turns the chosen day back into the
 * user's date text. PickDateFromCalendar fills the form's fields before ShowModal, because
 * FormShow takes position, date and button visibility from them, and reads the result before the
 * form is destroyed. Accept marks the pick as accepted; closing in another way returns the text as
 * it came.
 */
#include "app/datamodel/forms/Calendar.h"

#include <memory>

#include "app/datamodel/forms/FormParts.h"
#include "platform/rtl/FormatSettings.h"

namespace app {

using namespace ui;

namespace {
// The calendar keeps clear of a task bar of this height.
constexpr int kTaskBar = 28;
}  // namespace

TFrmCalendar::TFrmCalendar(TComponent* owner) : TForm(owner) {
  // These settings are shared, so the change outlasts the form.
  rtl::FormatSettings().TwoDigitYearCenturyWindow = 30;
  SetBorderStyle(bsNone);
  SetHelpContext(700);
  SetKeyPreview(true);
  SetClientWidth(191);
  SetClientHeight(180);
  MonthCalendar1 = parts::Put<TMonthCalendar>(this, this, 0, 0, 191, 154);
  MonthCalendar1->SetMinDate(rtl::EncodeDate(1900, 1, 1));
  MonthCalendar1->SetMaxDate(rtl::EncodeDate(2030, 12, 31));
  MonthCalendar1->SetShowToday(false);
  btnAccept = parts::Put<TButton>(this, this, 3, 156, 64, 22);
  btnAccept->SetCaption("Accept:");
  btnAccept->SetTabStop(false);
  bbtnHelp = parts::Button(this, this, bkCustom, "?", 141, 156, 22, 22);
  bbtnExit = parts::Button(this, this, bkCustom, "X", 166, 156, 22, 22);
  bbtnExit->SetModalResult(mrCancel);
  bbtnExit->SetCancel(true);

  btnAccept->OnClick = [this](TObject*) { Accept(); };
  bbtnHelp->OnClick = [](TObject*) { Application->HelpContext(700); };
  // A click beside the calendar takes its date without accepting it.
  OnClick = [this](TObject*) {
    SelectedDate = MonthCalendar1->Date();
    Close();
  };
  // Key preview brings keys here before the focused control; zeroing the key keeps that control
  // from handling it as well.
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_RETURN) {
      key = 0;
      Accept();
    } else if (key == VK_ESCAPE) {
      key = 0;
      Close();
    }
  };
  OnShow = [this](TObject*) { FormShow(); };
}

void TFrmCalendar::FormShow() {
  SetLeft(FormLeft);
  SetTop(FormTop);
  if (HasDate) MonthCalendar1->SetDate(SelectedDate);
  // The wanted position is set first, then pulled back from the right and bottom edges. On a
  // screen 1080 high, a window 180 high starts no lower than 1080 - 180 - 28 = 872.
  if (Left() + Width() > Screen->Width()) SetLeft(Screen->Width() - Width());
  if (Top() + Height() > Screen->Height() - kTaskBar)
    SetTop(Screen->Height() - Height() - kTaskBar);
  btnAccept->SetVisible(ShowAccept);
  SetActiveControl(MonthCalendar1);
}

void TFrmCalendar::Accept() {
  Accepted = true;
  SelectedDate = MonthCalendar1->Date();
  // Setting the modal result is what ends ShowModal.
  SetModalResult(mrOk);
}

TCalendarPick PickDateFromCalendar(const std::string& text, int left, int top, bool offerAccept,
                                   bool dayFirst, bool dash) {
  std::unique_ptr<TFrmCalendar> calendar(Create<TFrmCalendar>(nullptr));
  calendar->FormLeft = left < 0 ? 0 : left;
  calendar->FormTop = top;
  calendar->SelectedDate =
      IsValidDateText(dayFirst, text) ? UserTextToDate(dayFirst, text) : rtl::Now();
  calendar->HasDate = true;
  calendar->ShowAccept = offerAccept;
  calendar->ShowModal();
  // Taken before the window goes.
  TCalendarPick pick{calendar->Accepted, text};
  // A click beside the calendar changes SelectedDate but not Accepted, so the text stays untouched
  // then.
  if (pick.Accepted) pick.Text = DateToUserText(dayFirst, dash, calendar->SelectedDate);
  return pick;
}

TCalendarPlace CalendarPlaceBelow(const TControl& button) {
  TCalendarPlace place{button.Left(), button.Top()};
  // Adding every parent's offset turns the button's position into screen coordinates: 200 in a
  // panel at 10 on a form at 100 gives 310, then 209 after the shift left.
  for (const TControl* c = button.Parent(); c; c = c->Parent()) {
    place.Left += c->Left();
    place.Top += c->Top();
  }
  place.Left -= 101;
  place.Top += 36;
  return place;
}

}  // namespace app
