/*
 * Draws and runs two kinds of glyph button: one with preset kinds that supply caption, picture and
 * modal result, and one that can stay down as part of a group. Both paint through PaintFace, which
 * picks the glyph, greys it if needed and places it with the caption. The speed button splits its
 * state: the lasting down state lives in the control, while the momentary press lives in its
 * widget, set by the mouse handlers and read when painting.
 */
#include "platform/ui/Buttons.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <array>

#include "platform/ui/Forms.h"
#include "platform/ui/private/QtSupport.h"

namespace ui {

using detail::Barrier;
using detail::ToQ;
using detail::ToQColor;

namespace {

// The standard glyphs of the button kinds, drawn by the layer itself.
QImage DrawStandardGlyph(TBitBtnKind kind) {
  QImage img(18, 18, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Also clears the brush, so that shapes drawn after a filled one are outlines again.
  auto pen = [&](QColor c, double w) {
    QPen pn(c, w);
    pn.setCapStyle(Qt::RoundCap);
    pn.setJoinStyle(Qt::RoundJoin);
    p.setPen(pn);
    p.setBrush(Qt::NoBrush);
  };
  const QColor green(0, 128, 0), red(192, 0, 0), blue(0, 0, 160);
  switch (kind) {
    case bkOK:
    case bkYes:
      pen(green, 2.6);
      p.drawPolyline(QPolygonF({QPointF(3.5, 9.5), QPointF(7.5, 13.5), QPointF(14.5, 4.5)}));
      break;
    case bkAll:
      pen(green, 2.0);
      p.drawPolyline(QPolygonF({QPointF(1.5, 9.5), QPointF(4.5, 12.5), QPointF(10, 5)}));
      p.drawPolyline(QPolygonF({QPointF(7.5, 9.5), QPointF(10.5, 12.5), QPointF(16, 5)}));
      break;
    case bkCancel:
      pen(red, 2.6);
      p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
      p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
      break;
    case bkNo:
      pen(red, 2.2);
      p.drawEllipse(QRectF(3, 3, 12, 12));
      p.drawLine(QPointF(5, 13), QPointF(13, 5));
      break;
    case bkAbort:
      p.setPen(Qt::NoPen);
      p.setBrush(red);
      p.drawEllipse(QRectF(2, 2, 14, 14));
      pen(Qt::white, 2.0);
      p.drawLine(QPointF(6, 6), QPointF(12, 12));
      p.drawLine(QPointF(12, 6), QPointF(6, 12));
      break;
    case bkHelp: {
      QFont f("Liberation Serif");
      f.setPixelSize(16);
      f.setBold(true);
      p.setFont(f);
      p.setPen(blue);
      p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, "?");
      break;
    }
    case bkClose: {
      // A door standing open, with an arrow leaving through it.
      p.setPen(QPen(QColor(96, 64, 0), 1.2));
      p.setBrush(QColor(240, 224, 160));
      p.drawRect(QRectF(2.5, 1.5, 9, 15));
      p.setBrush(QColor(160, 112, 32));
      p.drawPolygon(QPolygonF(
          {QPointF(2.5, 1.5), QPointF(7.5, 3.5), QPointF(7.5, 16.5), QPointF(2.5, 16.5)}));
      pen(green, 2.0);
      p.drawLine(QPointF(9, 9), QPointF(16, 9));
      p.drawPolyline(QPolygonF({QPointF(13, 6), QPointF(16, 9), QPointF(13, 12)}));
      break;
    }
    case bkRetry: {
      pen(green, 2.2);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
      // starts at 60 and spans 270 degrees, ending at 330, which leaves a quarter open on the
      // right.
      p.drawArc(QRectF(3.5, 3.5, 11, 11), 60 * 16, 270 * 16);
      p.drawPolyline(QPolygonF({QPointF(9.5, 1.5), QPointF(12.5, 4.5), QPointF(9.5, 7)}));
      break;
    }
    case bkIgnore:
      pen(QColor(64, 64, 64), 2.0);
      p.drawLine(QPointF(3, 9), QPointF(14, 9));
      p.drawPolyline(QPolygonF({QPointF(10, 5), QPointF(14, 9), QPointF(10, 13)}));
      break;
    default:
      break;
  }
  return img;
}

// Draws each picture on first use and keeps it for the life of the program. The kind's value is
// the index, so it must stay below 11. bkCustom keeps a null image, which PaintFace takes as no
// glyph.
const QImage& StandardGlyph(TBitBtnKind kind) {
  static std::array<QImage, 11> cache;
  QImage& img = cache[static_cast<size_t>(kind)];
  if (img.isNull() && kind != bkCustom) img = DrawStandardGlyph(kind);
  return img;
}

// The part of a glyph image to show: the first of its NumGlyphs sections,
// or the second (disabled) one; the bottom-left colour is transparent.
QImage GlyphImage(const TButtonFace& face, bool enabled) {
  const TBitmap& g = face.glyph;
  if (g.Empty()) return {};
  const QImage& src = detail::Access::Data(g)->image;
  // At least 1, so the division below cannot be by zero.
  int n = std::max(1, face.numGlyphs);
  int w = src.width() / n;
  // A 36-pixel-wide image with two sections gives w = 18; a disabled button copies from x = 18, an
  // enabled one from 0.
  int section = !enabled && n >= 2 ? 1 : 0;
  QImage img = src.copy(section * w, 0, w, src.height()).convertToFormat(QImage::Format_ARGB32);
  // The key colour comes from the whole image, so the first section's corner decides for the
  // second one too. Alpha is masked off and only the colour is compared.
  QRgb key = src.pixel(0, src.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return img;
}

QImage Greyed(const QImage& img) {
  QImage g = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < g.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(g.scanLine(y));
    for (int x = 0; x < g.width(); ++x) {
      int a = qAlpha(line[x]);
      // Transparent pixels are left alone, and the others keep their alpha, so soft edges stay
      // soft.
      if (!a) continue;
      // Squeezes brightness into the range 128 to 213: black becomes 128 and white 213, which
      // gives a pale, low-contrast picture.
      int v = 128 + qGray(line[x]) / 3;
      line[x] = qRgba(v, v, v, a);
    }
  }
  return g;
}

// Lays out glyph and caption inside `r` as the desktop's buttons do.
void PaintFace(QPainter& p, const QRect& r, const TButtonFace& face, const QImage& standard,
               const AnsiString& caption, const TFont& font, bool enabled) {
  QImage glyph = GlyphImage(face, enabled);
  if (glyph.isNull()) glyph = standard;
  // An image with its own disabled section is shown as supplied; a single-section or standard
  // glyph is greyed here.
  if (!enabled && !glyph.isNull() && (face.glyph.Empty() || face.numGlyphs < 2))
    glyph = Greyed(glyph);
  QFont qf = detail::ToQFont(font);
  QFontMetrics fm(qf);
  // Measured without the hotkey marker, so that it does not widen the text; DrawCaption below gets
  // the full caption.
  QString text = ToQ(StripHotkey(caption));
  QSize ts = text.isEmpty() ? QSize(0, 0) : QSize(fm.horizontalAdvance(text), fm.height());
  QSize gs = glyph.isNull() ? QSize(0, 0) : glyph.size();
  bool horizontal = face.layout == blGlyphLeft || face.layout == blGlyphRight;
  // The gap counts only when both parts exist, so a lone glyph or caption is centred exactly.
  int spacing = (gs.isEmpty() || ts.isEmpty()) ? 0 : face.spacing;
  QPoint gp, tp;
  if (horizontal) {
    int total = gs.width() + spacing + ts.width();
    // A negative margin centres glyph and caption as one block. In a rectangle 75 wide starting at
    // 0, an 18-pixel glyph, spacing 4 and 30-pixel text total 52, so the glyph starts at 11 and
    // the text at 33. Otherwise the margin is taken from 2 pixels outside `r`, which for a raised
    // speed button is the widget's edge.
    int start = face.margin < 0 ? r.left() + (r.width() - total) / 2 : r.left() + face.margin - 2;
    bool left = face.layout == blGlyphLeft;
    gp = QPoint(left ? start : start + ts.width() + spacing,
                r.top() + (r.height() - gs.height()) / 2);
    tp = QPoint(left ? start + gs.width() + spacing : start,
                r.top() + (r.height() - ts.height()) / 2);
  } else {
    int total = gs.height() + spacing + ts.height();
    int start = face.margin < 0 ? r.top() + (r.height() - total) / 2 : r.top() + face.margin - 2;
    bool top = face.layout == blGlyphTop;
    gp = QPoint(r.left() + (r.width() - gs.width()) / 2,
                top ? start : start + ts.height() + spacing);
    tp = QPoint(r.left() + (r.width() - ts.width()) / 2,
                top ? start + gs.height() + spacing : start);
  }
  if (!glyph.isNull()) p.drawImage(gp, glyph);
  if (!text.isEmpty()) {
    p.setFont(qf);
    QRect tr(tp, ts);
    if (!enabled) {
      // Disabled text is drawn twice, first in white one pixel down and to the right and then in
      // grey on top, for an engraved look.
      p.setPen(Qt::white);
      detail::DrawCaption(p, tr.translated(1, 1), Qt::AlignCenter, caption);
      p.setPen(ToQColor(clGrayText));
    } else {
      p.setPen(ToQColor(font.Color()));
    }
    // Two extra pixels on each side give the text some slack; as it is centred, it does not move.
    detail::DrawCaption(p, tr.adjusted(-2, 0, 2, 0), Qt::AlignCenter, caption);
  }
}

// What choosing a kind presets on the button.
struct KindInfo {
  const char* caption;
  TModalResult result;
  bool isDefault;
  bool isCancel;
};

// Close and Help carry mrNone because TBitBtn::Click acts on those kinds itself.
KindInfo InfoOf(TBitBtnKind kind) {
  switch (kind) {
    case bkOK:
      return {"OK", mrOk, true, false};
    case bkCancel:
      return {"Cancel", mrCancel, false, true};
    case bkHelp:
      return {"&Help", mrNone, false, false};
    case bkYes:
      return {"&Yes", mrYes, true, false};
    case bkNo:
      return {"&No", mrNo, false, true};
    case bkClose:
      return {"&Close", mrNone, false, false};
    case bkAbort:
      return {"Abort", mrAbort, false, true};
    case bkRetry:
      return {"&Retry", mrRetry, false, false};
    case bkIgnore:
      return {"&Ignore", mrIgnore, false, false};
    case bkAll:
      return {"&All", mrAll, true, false};
    default:
      return {"", mrNone, false, false};
  }
}

}  // namespace

// ---- TBitBtn

TBitBtn::TBitBtn(TComponent* owner) : TGlyphButton(owner) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
  // Setting the same kind again does nothing, so a caption or modal result changed since then is
  // kept.
  if (kind == kind_) return;
  kind_ = kind;
  // Switching to bkCustom leaves the caption, result and flags of the previous kind in place.
  if (kind != bkCustom) {
    KindInfo info = InfoOf(kind);
    SetCaption(info.caption);
    SetModalResult(info.result);
    SetDefault(info.isDefault);
    SetCancel(info.isCancel);
  }
  Invalidate();
}

// Close and Help replace the ordinary click: when they find a form to close or a help context to
// show, they return before TButton::Click. When they find none, the button acts like any other.
void TBitBtn::Click() {
  if (kind_ == bkClose) {
    if (TForm* f = ParentForm()) {
      f->Close();
      return;
    }
  } else if (kind_ == bkHelp) {
    // Starts at the button and climbs through its parents, so the nearest control with a nonzero
    // help context wins.
    for (TControl* c = this; c; c = c->Parent())
      if (c->HelpContext()) {
        Application->HelpContext(c->HelpContext());
        return;
      }
  }
  TButton::Click();
}

void TBitBtn::PaintContent(QPainter& p, const QRect& rect) {
  // The standard picture is offered only when the button has no glyph of its own.
  PaintFace(p, rect, face_, face_.glyph.Empty() ? StandardGlyph(kind_) : QImage(), Caption(),
            *Font(), EffectivelyEnabled());
}

// ---- TSpeedButton

namespace {
// The Qt side of a speed button. It keeps only the momentary press; everything else it paints is
// read from the control each time.
class SpeedButtonWidget : public detail::Peer<QWidget> {
 public:
  explicit SpeedButtonWidget(TSpeedButton* b) : Peer<QWidget>(b), button_(b) {
    // Clicking must not take the keyboard focus from the control being worked in.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
  }
  bool pressed = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    bool down = button_->Down() || pressed;
    bool enabled = button_->EffectivelyEnabled();
    p.fillRect(rect(), ToQColor(button_->Color()));
    if (button_->Down() && !pressed) {
      // A button held down by its group shows a lighter face.
      p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(236, 234, 230));
    }
    bool hover = underMouse() && enabled;
    // A flat button gets a frame only while it is down or under the mouse.
    if (!button_->Flat() || down || hover) {
      QStyleOptionButton o;
      o.initFrom(this);
      o.rect = rect();
      o.state &= ~QStyle::State_HasFocus;
      o.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
      // Only a hovered flat button gets here, and it has a thin edge instead of the full bevel.
      if (button_->Flat() && !down) {
        detail::DrawEdges(p, rect(), Qt::white, ToQColor(clBtnShadow));
      } else {
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p, this);
        // The bevel has covered the light face filled in earlier, so it is filled again inside the
        // border.
        if (button_->Down() && !pressed)
          p.fillRect(rect().adjusted(2, 2, -2, -2), QColor(236, 234, 230));
      }
    }
    QRect content = rect().adjusted(2, 2, -2, -2);
    // Moving the content by one pixel makes the button look pushed in.
    if (down) content.translate(1, 1);
    PaintFace(p, content, detail::Access::SpeedFace(button_), QImage(), button_->Caption(),
              *button_->Font(), enabled);
  }
  void enterEvent(QEnterEvent* e) override {
    // Hovering changes the frame, so entering and leaving must both repaint.
    update();
    Peer<QWidget>::enterEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    update();
    Peer<QWidget>::leaveEvent(e);
  }

 private:
  TSpeedButton* button_;
};
}  // namespace

namespace detail {
// Lets the widget above read the control's face_.
const TButtonFace& Access::SpeedFace(TSpeedButton* b) {
  return b->face_;
}
}  // namespace detail

TSpeedButton::TSpeedButton(TComponent* owner) : TGlyphButton(owner) {
  width_ = 23;
  height_ = 22;
  // The mouse handlers cast widget_ to SpeedButtonWidget without a check, so the widget attached
  // here must be of that class.
  AttachWidget(new SpeedButtonWidget(this));
}

void TSpeedButton::SetGroupIndex(int index) {
  groupIndex_ = index;
  // Only a button in a group can stay down, so leaving the group raises it.
  if (index == 0) down_ = false;
  Invalidate();
}

void TSpeedButton::SetDown(bool down) {
  if (groupIndex_ == 0) down = false;
  if (down == down_) return;
  // A button of a group stays down unless the group may be all up.
  if (down_ && !allowAllUp_) return;
  down_ = down;
  // Pressing one button releases the others of its group; raising one affects no other.
  if (down) ReleaseGroup();
  Invalidate();
}

// Raises the other down buttons with the same group index under the same parent. It writes down_
// directly because SetDown would refuse to raise a button whose group may not be all up.
void TSpeedButton::ReleaseGroup() {
  if (!parent_) return;
  for (int i = 0; i < parent_->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TSpeedButton*>(parent_->Controls(i));
        b && b != this && b->groupIndex_ == groupIndex_ && b->down_) {
      b->down_ = false;
      b->Invalidate();
    }
}

void TSpeedButton::SetFlat(bool on) {
  flat_ = on;
  Invalidate();
}

void TSpeedButton::UserClick() {
  // The state changes before Click, so a click handler sees the new Down. Clicking a button that
  // must stay down leaves it down, but Click still runs.
  if (groupIndex_ != 0) SetDown(!down_);
  Click();
}

void TSpeedButton::UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && EffectivelyEnabled()) {
    static_cast<SpeedButtonWidget*>(widget_)->pressed = true;
    widget_->update();
  }
  TControl::UserMouseDown(button, shift, x, y);
}

void TSpeedButton::UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Cleared for any mouse button and even when disabled, so a button disabled during a press does
  // not stay drawn as pressed.
  static_cast<SpeedButtonWidget*>(widget_)->pressed = false;
  widget_->update();
  TControl::UserMouseUp(button, shift, x, y);
}

bool TSpeedButton::DialogChar(char ch) {
  // A hidden or disabled button does not answer its accelerator; true is returned only once Click
  // has run.
  if (!IsAccel(ch, text_) || !EffectivelyEnabled() || !Showing()) return false;
  Click();
  return true;
}

}  // namespace ui
