#include "app/datamodel/forms/Calendar.h"

#include "app/datamodel/forms/FormParts.h"
#include "platform/rtl/FormatSettings.h"

namespace app {

using namespace ui;

namespace {
// The calendar keeps clear of a task bar of this height.
constexpr int kTaskBar = 28;
}  // namespace

TFrmCalendar::TFrmCalendar(TComponent* owner) : TForm(owner) {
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
  if (Left() + Width() > Screen->Width()) SetLeft(Screen->Width() - Width());
  if (Top() + Height() > Screen->Height() - kTaskBar)
    SetTop(Screen->Height() - Height() - kTaskBar);
  btnAccept->SetVisible(ShowAccept);
  SetActiveControl(MonthCalendar1);
}

void TFrmCalendar::Accept() {
  Accepted = true;
  SelectedDate = MonthCalendar1->Date();
  SetModalResult(mrOk);
}

}  // namespace app
