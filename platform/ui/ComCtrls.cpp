/*
 * Draws and drives a status bar, a progress bar, a gauge and a month calendar. Each control keeps
 * its values in its own fields and attaches a widget in its constructor. The three painted widgets
 * read those values back whenever they paint, so a setter stores the value and then invalidates.
 * The calendar has state of its own to keep in step: changes from code go down through SyncDate
 * with signals blocked, and a user's choice comes up through UserSelect, which ends in Click.
 */
#include "platform/ui/ComCtrls.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextCharFormat>
#include <QTimer>
#include <cmath>

#include "platform/ui/private/QtSupport.h"

namespace ui {

using detail::Barrier;
using detail::Peer;
using detail::ToQ;
using detail::ToQColor;

namespace {

void Sunken(QPainter& p, const QRect& r) {
  detail::DrawEdges(p, r, ToQColor(clBtnShadow), Qt::white);
}

}  // namespace

// ---- TStatusBar

namespace {
class StatusBarWidget : public Peer<QWidget> {
 public:
  explicit StatusBarWidget(TStatusBar* bar) : Peer<QWidget>(bar), bar_(bar) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(bar_->Color()));
    QRect panel = rect().adjusted(0, 2, -1, -1);
    Sunken(p, panel);
    p.setFont(detail::ToQFont(*bar_->Font()));
    p.setPen(ToQColor(bar_->Font()->Color()));
    p.drawText(panel.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
               ToQ(bar_->SimpleText()));
  }

 private:
  TStatusBar* bar_;
};
}  // namespace

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  width_ = 200;
  height_ = 19;
  align_ = alBottom;
  // Size and alignment are set before this call because AttachWidget copies the control's geometry
  // to the new widget.
  AttachWidget(new StatusBarWidget(this));
}

void TStatusBar::SetSimplePanel(bool on) {
  simplePanel_ = on;
  Invalidate();
}

void TStatusBar::SetSimpleText(AnsiString text) {
  simpleText_ = std::move(text);
  Invalidate();
}

// ---- TProgressBar

namespace {
class ProgressWidget : public Peer<QWidget> {
 public:
  explicit ProgressWidget(TProgressBar* bar) : Peer<QWidget>(bar), bar_(bar) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clBtnFace));
    Sunken(p, rect().adjusted(0, 0, -1, -1));
    QRect inner = rect().adjusted(2, 2, -2, -2);
    int range = bar_->Max() - bar_->Min();
    // An empty range leaves just the empty frame and keeps the division below from dividing by
    // zero.
    if (range <= 0 || inner.width() <= 0) return;
    // The 64-bit product keeps a wide bar times a large position from overflowing. At the default
    // width of 150 the inner width is 146, so position 50 of 0..100 fills 146 * 50 / 100 = 73
    // pixels.
    int filled = static_cast<int>(static_cast<int64_t>(inner.width()) *
                                  (bar_->Position() - bar_->Min()) / range);
    QColor c = ToQColor(clHighlight);
    if (bar_->Smooth()) {
      p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), c);
      return;
    }
    // Blocks, as the classic bar draws them.
    int block = std::max(6, inner.height() * 2 / 3);
    // The last block is cut off at the filled width. With an inner height of 12 a block is 8 wide
    // and starts every 10 pixels; 73 filled pixels give seven whole blocks and one of 3 pixels.
    for (int x = 0; x < filled; x += block + 2)
      p.fillRect(QRect(inner.left() + x, inner.top(), std::min(block, filled - x), inner.height()),
                 c);
  }

 private:
  TProgressBar* bar_;
};
}  // namespace

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  width_ = 150;
  height_ = 16;
  AttachWidget(new ProgressWidget(this));
}

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum is raised to it, so SetMin(120) on 0..100 gives 120..120. The
  // clamp on the next line needs min_ <= max_, as std::clamp is undefined otherwise.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Invalidate();
}

void TProgressBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  Invalidate();
}

void TProgressBar::StepBy(int delta) {
  // Stepping past the end starts again from the beginning, as the bar does.
  int v = position_ + delta;
  // The overshoot is carried over from the minimum: in 0..100, position 95 plus 10 makes 105 and
  // lands on 5. The divisor is at least 1 so an empty range does not divide by zero. A negative
  // step does not wrap; SetPosition stops it at the minimum.
  if (v > max_) v = min_ + (v - max_) % std::max(1, max_ - min_);
  SetPosition(v);
}

void TProgressBar::SetSmooth(bool on) {
  smooth_ = on;
  Invalidate();
}

// ---- TGauge

namespace {
class GaugeWidget : public Peer<QWidget> {
 public:
  explicit GaugeWidget(TGauge* gauge) : Peer<QWidget>(gauge), gauge_(gauge) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    QRect r = rect();
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
    QColor fore = ToQColor(gauge_->ForeColor()), back = ToQColor(gauge_->BackColor());
    p.fillRect(r, back);
    int percent = gauge_->PercentDone();
    // The horizontal bar grows from the left and the vertical one from the bottom. QRect::bottom()
    // is the last row inside, hence the + 1: with rows 1 to 98, 25 percent is 24 rows, so the top
    // becomes 99 - 24 = 75. At 0 percent, and for gkText, the rectangle is empty and nothing is
    // filled.
    QRect filled = r;
    if (gauge_->Kind() == gkHorizontalBar)
      filled.setWidth(r.width() * percent / 100);
    else if (gauge_->Kind() == gkVerticalBar)
      filled.setTop(r.bottom() + 1 - r.height() * percent / 100);
    else
      filled = QRect();
    if (!filled.isEmpty()) p.fillRect(filled, fore);
    if (!gauge_->ShowText()) return;
    QString text = QString::number(percent) + "%";
    p.setFont(detail::ToQFont(*gauge_->Font()));
    // The text reads in the back colour over the filled part.
    p.setPen(fore);
    // The same text is drawn twice at the same place under complementary clips, so a digit that
    // straddles the edge of the bar changes colour exactly there.
    p.setClipRegion(QRegion(r).subtracted(filled));
    p.drawText(r, Qt::AlignCenter, text);
    p.setPen(back);
    p.setClipRect(filled);
    p.drawText(r, Qt::AlignCenter, text);
  }

 private:
  TGauge* gauge_;
};
}  // namespace

TGauge::TGauge(TComponent* owner) : TControl(owner) {
  width_ = 100;
  height_ = 100;
  AttachWidget(new GaugeWidget(this));
}

int TGauge::PercentDone() const {
  // Widened before subtracting, so neither the range nor the product with 100 overflows an int.
  // The result is rounded down: 200 of 0..300 gives 66.
  int64_t range = static_cast<int64_t>(maxValue_) - minValue_;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<int64_t>(progress_) - minValue_) * 100 / range);
}

void TGauge::SetKind(TGaugeKind k) {
  kind_ = k;
  Invalidate();
}

void TGauge::SetMinValue(int v) {
  minValue_ = v;
  // The other limit is moved along first, so that SetProgress clamps against an ordered range.
  // SetProgress returns without repainting when the value stays the same, yet the percentage has
  // changed with the range, so Invalidate is still needed afterwards.
  if (maxValue_ < v) maxValue_ = v;
  SetProgress(progress_);
  Invalidate();
}

void TGauge::SetMaxValue(int v) {
  maxValue_ = v;
  if (minValue_ > v) minValue_ = v;
  SetProgress(progress_);
  Invalidate();
}

void TGauge::SetProgress(int v) {
  v = std::clamp(v, minValue_, maxValue_);
  if (v == progress_) return;
  progress_ = v;
  Invalidate();
}

void TGauge::SetShowText(bool on) {
  showText_ = on;
  Invalidate();
}

void TGauge::SetForeColor(TColor c) {
  foreColor_ = c;
  Invalidate();
}

void TGauge::SetBackColor(TColor c) {
  backColor_ = c;
  Invalidate();
}

// ---- TMonthCalendar

namespace {

QDate ToQDate(rtl::TDateTime d) {
  uint16_t y, m, day;
  rtl::DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}

rtl::TDateTime FromQDate(const QDate& d) {
  return rtl::EncodeDate(d.year(), d.month(), d.day());
}

class CalendarWidget : public Peer<QCalendarWidget> {
 public:
  explicit CalendarWidget(TMonthCalendar* cal) : Peer<QCalendarWidget>(cal) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setFirstDayOfWeek(Qt::Sunday);
    setGridVisible(false);
    // A month calendar is stepped by its arrows and clicks; typed text
    // does not open a date editor over its days.
    setDateEditEnabled(false);
    // Weekends look like the other days.
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    setWeekdayTextFormat(Qt::Saturday, plain);
    setWeekdayTextFormat(Qt::Sunday, plain);
    // A click selects (selectionChanged) and then reports the click; a
    // click on the day already selected only reports the click.
    QObject::connect(this, &QCalendarWidget::selectionChanged, [this, cal] {
      selected_ = true;
      QTimer::singleShot(0, this, [this] { selected_ = false; });
      Barrier([&] { cal->UserSelect(FromQDate(selectedDate())); });
    });
    QObject::connect(this, &QCalendarWidget::clicked, [this, cal](QDate d) {
      if (selected_) return;
      Barrier([&] { cal->UserSelect(FromQDate(d)); });
    });
  }

 private:
  bool selected_ = false;
};

}  // namespace

TMonthCalendar::TMonthCalendar(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 191;
  height_ = 154;
  date_ = rtl::Date();
  AttachWidget(new CalendarWidget(this));
  SyncDate();
}

void TMonthCalendar::SyncDate() {
  auto* w = static_cast<QCalendarWidget*>(widget_);
  // Without the blocker, changing the limits or the date would emit selectionChanged, and a date
  // set from code would come back through UserSelect as a user's choice. The limits go in before
  // the date, so the new date is not held to the old ones.
  QSignalBlocker block(w);
  w->setMinimumDate(minDate_ != 0 ? ToQDate(minDate_) : QDate(100, 1, 1));
  w->setMaximumDate(maxDate_ != 0 ? ToQDate(maxDate_) : QDate(9999, 12, 31));
  w->setSelectedDate(ToQDate(date_));
}

void TMonthCalendar::SetDate(rtl::TDateTime date) {
  // A date is a whole number of days with the time as its fraction, so floor drops the time:
  // 45000.75 becomes 45000.
  date = std::floor(date);
  if (minDate_ != 0 && date < minDate_) date = minDate_;
  if (maxDate_ != 0 && date > maxDate_) date = maxDate_;
  date_ = date;
  SyncDate();
}

void TMonthCalendar::SetMinDate(rtl::TDateTime date) {
  minDate_ = std::floor(date);
  // Passing the current date through SetDate again pulls it inside the new limit and hands the
  // limits to the widget, without firing OnClick.
  SetDate(date_);
}

void TMonthCalendar::SetMaxDate(rtl::TDateTime date) {
  maxDate_ = std::floor(date);
  SetDate(date_);
}

void TMonthCalendar::UserSelect(rtl::TDateTime date) {
  // The date is stored, limits applied, before Click runs, so an OnClick handler already reads the
  // new Date.
  SetDate(date);
  Click();
}

}  // namespace ui
