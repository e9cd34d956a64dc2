/*
 * Gives panels, bevels, scroll boxes, images and timers their behaviour on top of Qt objects. Each
 * visual control makes its Peer widget in the constructor and hands it to AttachWidget; the
 * painting widgets point back to their control and read its properties afresh at every paint. A
 * setter that affects only the looks therefore just stores the value and calls Invalidate, while
 * the panel's border and bevel setters also call Realign. The scroll box sizes a separate content
 * widget through UpdateExtent whenever a child or its own size changes. The timer has no widget,
 * and in test mode no QTimer either.
 */
#include "platform/ui/ExtCtrls.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "platform/ui/private/QtSupport.h"
#include "platform/ui/private/TestHooks.h"

namespace ui {

using detail::Barrier;
using detail::Peer;
using detail::ToQ;
using detail::ToQColor;

namespace {

// Draws a one-pixel-per-step bevel: highlight top-left, shadow bottom-right
// (the other way round when lowered).
void DrawBevel(QPainter& p, QRect r, bool raised, int width) {
  QColor light = Qt::white, dark = ToQColor(clBtnShadow);
  if (!raised) std::swap(light, dark);
  // Each pass draws a one-pixel frame and moves inwards, so width 2 gives two nested frames. The
  // rectangle is a copy; callers shrink their own afterwards.
  for (int i = 0; i < width; ++i) {
    detail::DrawEdges(p, r, light, dark);
    r.adjust(1, 1, -1, -1);
  }
}

}  // namespace

// ---- TPanel

namespace {
// Paints from the outside in: single border, outer bevel, border width, inner bevel, then the
// caption in what is left. TPanel::AlignRect adds up the same insets, so a change to one must be
// made in the other or aligned children will cover the frame.
class PanelWidget : public Peer<QWidget> {
 public:
  explicit PanelWidget(TPanel* panel) : Peer<QWidget>(panel), panel_(panel) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(panel_->Color()));
    QRect r = rect();
    if (panel_->BorderStyle() == bsSingle) {
      p.setPen(ToQColor(cl3DDkShadow));
      // A one-pixel outline reaches one pixel beyond the size given to drawRect, so the rectangle
      // is made smaller to keep its right and bottom edges visible.
      p.drawRect(r.adjusted(0, 0, -1, -1));
      r.adjust(1, 1, -1, -1);
    }
    int bw = panel_->BevelWidth();
    if (panel_->BevelOuter() != bvNone) {
      DrawBevel(p, r, panel_->BevelOuter() == bvRaised, bw);
      r.adjust(bw, bw, -bw, -bw);
    }
    r.adjust(panel_->BorderWidth(), panel_->BorderWidth(), -panel_->BorderWidth(),
             -panel_->BorderWidth());
    if (panel_->BevelInner() != bvNone) {
      DrawBevel(p, r, panel_->BevelInner() == bvRaised, bw);
      r.adjust(bw, bw, -bw, -bw);
    }
    if (panel_->Caption().empty()) return;
    int flags = Qt::AlignVCenter;
    switch (panel_->Alignment()) {
      case taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
      case taRightJustify:
        flags |= Qt::AlignRight;
        break;
      default:
        flags |= Qt::AlignHCenter;
        break;
    }
    p.setFont(detail::ToQFont(*panel_->Font()));
    // The grey depends on EffectivelyEnabled rather than on the font, whose own colour stays
    // untouched and returns when the panel is enabled.
    p.setPen(panel_->EffectivelyEnabled() ? ToQColor(panel_->Font()->Color())
                                          : ToQColor(clGrayText));
    detail::DrawCaption(p, r, flags, panel_->Caption());
  }

 private:
  TPanel* panel_;
};
}  // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  width_ = 185;
  height_ = 41;
  AttachWidget(new PanelWidget(this));
}

void TPanel::SetBevelOuter(TBevelCut b) {
  bevelOuter_ = b;
  Realign();
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut b) {
  bevelInner_ = b;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int w) {
  // A bevel is turned off with bvNone, not by its width: 0 or less becomes 1.
  bevelWidth_ = std::max(1, w);
  Realign();
  Invalidate();
}

void TPanel::SetBorderWidth(int w) {
  borderWidth_ = std::max(0, w);
  Realign();
  Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle s) {
  borderStyle_ = s;
  Realign();
  Invalidate();
}

// Moves only the caption, so the children need no new layout.
void TPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

// The area left for aligned children. With border width 3, a single border and both bevels of
// width 2 the inset is 3 + 1 + 2 + 2 = 8 on each side.
TRect TPanel::AlignRect() const {
  int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
  if (bevelOuter_ != bvNone) inset += bevelWidth_;
  if (bevelInner_ != bvNone) inset += bevelWidth_;
  // The far edges never fall before the near ones: with inset 8 and width 10 the right edge is 8,
  // not 2, which makes the area empty instead of inverted.
  return Rect(inset, inset, std::max(inset, width_ - inset), std::max(inset, height_ - inset));
}

// ---- TBevel

namespace {
class BevelWidget : public Peer<QWidget> {
 public:
  explicit BevelWidget(TBevel* bevel) : Peer<QWidget>(bevel), bevel_(bevel) {
    // Mouse events pass through to whatever lies beneath, so a bevel drawn around other controls
    // does not take their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    QColor c1 = ToQColor(clBtnShadow), c2 = Qt::white;
    if (bevel_->Style() == bsRaised) std::swap(c1, c2);
    // These are the last column and row, not the size: a width of 50 gives w = 49.
    int w = width() - 1, h = height() - 1;
    auto line = [&](QColor c, int x1, int y1, int x2, int y2) {
      p.setPen(c);
      p.drawLine(x1, y1, x2, y2);
    };
    switch (bevel_->Shape()) {
      case bsBox:
        detail::DrawEdges(p, rect(), c1, c2);
        break;
      // Two outlines one pixel apart form a groove or a ridge. At width 50 the first spans columns
      // 0 to 48 and the second 1 to 49.
      case bsFrame:
        p.setPen(c1);
        p.drawRect(0, 0, w - 1, h - 1);
        p.setPen(c2);
        p.drawRect(1, 1, w - 1, h - 1);
        break;
      case bsTopLine:
        line(c1, 0, 0, w, 0);
        line(c2, 0, 1, w, 1);
        break;
      // Uses the last two rows, h - 1 and h, so the line stays at the lower edge whatever the
      // height.
      case bsBottomLine:
        line(c1, 0, h - 1, w, h - 1);
        line(c2, 0, h, w, h);
        break;
      case bsLeftLine:
        line(c1, 0, 0, 0, h);
        line(c2, 1, 0, 1, h);
        break;
      case bsRightLine:
        line(c1, w - 1, 0, w - 1, h);
        line(c2, w, 0, w, h);
        break;
      case bsSpacer:
        break;
    }
  }

 private:
  TBevel* bevel_;
};
}  // namespace

TBevel::TBevel(TComponent* owner) : TControl(owner) {
  parentColor_ = true;
  width_ = 50;
  height_ = 50;
  AttachWidget(new BevelWidget(this));
}

void TBevel::SetShape(TBevelShape s) {
  shape_ = s;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle s) {
  style_ = s;
  Invalidate();
}

// ---- TScrollBox

namespace {
class ScrollBoxWidget : public Peer<QScrollArea> {
 public:
  explicit ScrollBoxWidget(TScrollBox* box) : Peer<QScrollArea>(box) {
    // The scroll area must not resize its content, because UpdateExtent decides that size.
    setWidgetResizable(false);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(2);
  }
};

// The surface that scrolls. It covers the view, so the box's colour has to be painted here.
class ScrollContent : public Peer<QWidget> {
 public:
  explicit ScrollContent(TScrollBox* box) : Peer<QWidget>(box), box_(box) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(box_->Color()));
  }

 private:
  TScrollBox* box_;
};
}  // namespace

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  width_ = 185;
  height_ = 41;
  auto* w = new ScrollBoxWidget(this);
  content_ = new ScrollContent(this);
  // The scroll area takes ownership of the content widget; content_ is only a pointer for later
  // resizing and repainting.
  w->setWidget(content_);
  AttachWidget(w);
  UpdateExtent();
}

// Takes off the border but not the scroll bars: a bordered box 185 wide gives 181. UpdateExtent
// allows for the bars itself.
TRect TScrollBox::ClientRect() const {
  int b = borderStyle_ == bsSingle ? 2 : 0;
  return Rect(0, 0, std::max(0, width_ - 2 * b), std::max(0, height_ - 2 * b));
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
  borderStyle_ = s;
  static_cast<QScrollArea*>(widget_)->setFrameShape(s == bsSingle ? QFrame::StyledPanel
                                                                  : QFrame::NoFrame);
  Realign();
  UpdateExtent();
}

void TScrollBox::UpdateExtent() {
  // The content is as large as its farthest child, and at least as large
  // as the part of the box the scroll bars leave.
  TRect c = ClientRect();
  int w = 0, h = 0;
  for (TControl* child : controls_) {
    // Aligned children take their place from the box, so only visible, freely placed ones can
    // enlarge the content.
    if (!child->Visible() || child->Align() != alNone) continue;
    w = std::max(w, child->Left() + child->Width());
    h = std::max(h, child->Top() + child->Height());
  }
  constexpr int kBar = 16;
  bool vbar = h > c.Height(), hbar = w > c.Width();
  // One bar takes room from the other direction and may make the second necessary. In a client
  // area of 181 by 100, children reaching 170 by 150 need the vertical bar; that leaves 165
  // columns, so the horizontal one is needed too.
  if (vbar && !hbar) hbar = w > c.Width() - kBar;
  if (hbar && !vbar) vbar = h > c.Height() - kBar;
  content_->resize(std::max(w, c.Width() - (vbar ? kBar : 0)),
                   std::max(h, c.Height() - (hbar ? kBar : 0)));
}

void TScrollBox::ChildBoundsChanged(TControl*) {
  UpdateExtent();
}

// A mere move leaves the client area as it was, so only a resize calls for a new extent.
void TScrollBox::BoundsChanged(bool moved, bool resized) {
  TWinControl::BoundsChanged(moved, resized);
  if (resized) UpdateExtent();
}

void TScrollBox::ColorChanged() {
  TWinControl::ColorChanged();
  // The background belongs to the content widget, which needs its own repaint.
  content_->update();
}

int TScrollBox::HorzPosition() const {
  return static_cast<QScrollArea*>(widget_)->horizontalScrollBar()->value();
}

// Qt limits the value to the bar's range, so a position past the end stops at the end.
void TScrollBox::SetHorzPosition(int x) {
  static_cast<QScrollArea*>(widget_)->horizontalScrollBar()->setValue(x);
}

int TScrollBox::VertPosition() const {
  return static_cast<QScrollArea*>(widget_)->verticalScrollBar()->value();
}

void TScrollBox::SetVertPosition(int y) {
  static_cast<QScrollArea*>(widget_)->verticalScrollBar()->setValue(y);
}

// ---- TImage

namespace {
class ImageWidget : public Peer<QWidget> {
 public:
  explicit ImageWidget(TImage* image) : Peer<QWidget>(image), image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    TPicture* pic = image_->Picture();
    if (!image_->Transparent() && image_->Color() != clNone && pic->Empty()) return;
    if (pic->Empty()) return;
    const QImage& img = detail::Access::Data(pic->Bitmap())->image;
    QRect target(0, 0, img.width(), img.height());
    // Stretch alone fills the control and may distort the picture; with Proportional it grows or
    // shrinks in its own ratio, so 200 by 100 in a 105-pixel square becomes 105 by 52.
    // Proportional without Stretch only shrinks a picture that is too large.
    if (image_->Stretch()) {
      target = rect();
      if (image_->Proportional()) {
        QSize s = img.size().scaled(size(), Qt::KeepAspectRatio);
        target = QRect(0, 0, s.width(), s.height());
      }
    } else if (image_->Proportional() && (img.width() > width() || img.height() > height())) {
      QSize s = img.size().scaled(size(), Qt::KeepAspectRatio);
      target = QRect(0, 0, s.width(), s.height());
    }
    // Also holds for a picture larger than the control, which then loses about the same on
    // opposite sides.
    if (image_->Center()) target.moveCenter(rect().center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
  }

 private:
  TImage* image_;
};
}  // namespace

TImage::TImage(TComponent* owner) : TControl(owner) {
  width_ = 105;
  height_ = 105;
  parentColor_ = true;
  // Changes made directly to the picture reach the control through this hook, which refits and
  // repaints it.
  picture_.SetOnChange([this] { PictureChanged(); });
  AttachWidget(new ImageWidget(this));
}

void TImage::PictureChanged() {
  // An empty picture leaves the bounds alone, so clearing it does not collapse the control to
  // nothing.
  if (autoSize_ && !picture_.Empty()) SetBounds(left_, top_, picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::SetStretch(bool on) {
  stretch_ = on;
  Invalidate();
}

void TImage::SetCenter(bool on) {
  center_ = on;
  Invalidate();
}

void TImage::SetProportional(bool on) {
  proportional_ = on;
  Invalidate();
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  // Fits the control at once when switched on; switching off keeps the present size.
  PictureChanged();
}

void TImage::SetTransparent(bool on) {
  transparent_ = on;
  Invalidate();
}

// ---- TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
  // Applies the initial settings, so a timer enabled by default runs without a setter being
  // called.
  Update();
}

TTimer::~TTimer() {
  delete timer_;
}

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Update();
}

void TTimer::SetInterval(int ms) {
  // Setting the same interval again returns early, since Update would restart the wait from the
  // beginning.
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::Update() {
  // The properties are still stored in test mode, but no ticks come from Qt.
  if (detail::TestMode()) return;
  if (!timer_) {
    timer_ = new QTimer();
    // The handler holds a weak token and tests it before touching the component, so a tick that
    // finds the component gone does nothing.
    std::weak_ptr<void> alive = Alive();
    QObject::connect(timer_, &QTimer::timeout, [this, alive] {
      // A tick while the layer holds the handlers is dropped, as ticks
      // are when the program is busy.
      if (!alive.expired() && Active() && !detail::HandlerHold::Active())
        Barrier([&] { OnTimer(this); });
    });
  }
  // Starting a running QTimer restarts it with the new interval. An interval of 0 or less stops
  // it, because Qt would fire a zero timer on every pass of the event loop.
  if (enabled_ && interval_ > 0)
    timer_->start(interval_);
  else
    timer_->stop();
}

}  // namespace ui
