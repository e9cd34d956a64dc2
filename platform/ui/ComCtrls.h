// Status bar, progress bar, gauge and month calendar.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/ui/Controls.h"

namespace ui {

// A bar along the bottom of a form showing one line of text.
class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner);
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool on);
  const AnsiString& SimpleText() const { return simpleText_; }
  void SetSimpleText(AnsiString text);
  bool Focusable() const override { return false; }

 private:
  bool simplePanel_ = true;
  AnsiString simpleText_;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  void SetMin(int v) { SetRange(v, max_); }
  void SetMax(int v) { SetRange(min_, v); }
  int Position() const { return position_; }
  // Kept within Min..Max.
  void SetPosition(int v);
  int Step() const { return step_; }
  void SetStep(int v) { step_ = v; }
  void StepIt() { StepBy(step_); }
  void StepBy(int delta);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool on);
  bool Focusable() const override { return false; }

 private:
  int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
  bool smooth_ = false;
};

enum class TGaugeKind { gkHorizontalBar, gkVerticalBar, gkText };
using enum TGaugeKind;

// A bar filled to the share of its progress, with the percentage written
// across it.
class TGauge : public TControl {
 public:
  explicit TGauge(TComponent* owner);
  TGaugeKind Kind() const { return kind_; }
  void SetKind(TGaugeKind k);
  int MinValue() const { return minValue_; }
  void SetMinValue(int v);
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int v);
  int Progress() const { return progress_; }
  // Kept within MinValue..MaxValue.
  void SetProgress(int v);
  void AddProgress(int delta) { SetProgress(progress_ + delta); }
  // Whole percent done (0 when the range is empty).
  int PercentDone() const;
  bool ShowText() const { return showText_; }
  void SetShowText(bool on);
  TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor c);
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor c);

 private:
  TGaugeKind kind_ = gkHorizontalBar;
  int minValue_ = 0, maxValue_ = 100, progress_ = 0;
  bool showText_ = true;
  TColor foreColor_ = clBlack;
  TColor backColor_ = clWhite;
};

// A month calendar. Date set from code fires nothing; a user's choice
// (click or keys) sets it and fires OnClick. MinDate and MaxDate of 0 leave
// that end open.
class TMonthCalendar : public TWinControl {
 public:
  explicit TMonthCalendar(TComponent* owner);
  rtl::TDateTime Date() const { return date_; }
  void SetDate(rtl::TDateTime date);
  rtl::TDateTime MinDate() const { return minDate_; }
  void SetMinDate(rtl::TDateTime date);
  rtl::TDateTime MaxDate() const { return maxDate_; }
  void SetMaxDate(rtl::TDateTime date);
  bool ShowToday() const { return showToday_; }
  void SetShowToday(bool on) { showToday_ = on; }

  TKeyWants KeyWants() const override { return {false, true, false, false, false}; }
  bool ToolkitKeys() const override { return true; }
  // A user's choice of a day.
  void UserSelect(rtl::TDateTime date);

 private:
  void SyncDate();
  rtl::TDateTime date_ = 0;
  rtl::TDateTime minDate_ = 0;
  rtl::TDateTime maxDate_ = 0;
  bool showToday_ = true;
};

}  // namespace ui
