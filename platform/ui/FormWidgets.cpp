/*
 * Connects forms to Qt: creates their window, MDI frame and client area widgets, and turns what
 * the user does there into calls on the form. A key press runs through the application's event
 * filter, is translated to a virtual key and a character, goes to Access::KeyDown, and what the
 * form leaves over is sent to the active control's widget. Menu bars are rebuilt from the form's
 * items, and RenderForm draws a form into an image with the painters that MDI child frames use.
 * Menu handlers and the key path hold an Alive() token and test it before using a pointer again.
 */
#include "platform/ui/private/FormWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <memory>
#include <vector>

#include "platform/rtl/Cp1252.h"
#include "platform/ui/Menus.h"
#include "platform/ui/private/TestHooks.h"

namespace ui::detail {

namespace {

// ---- A top-level form's window.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form) : form_(form) {
    RegisterWidget(this, form);
    // Closing must not destroy the widget, because the form behind it still refers to it.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Spontaneous events come from the window system. A resize made by the program itself is not
    // reported back, which would otherwise feed the form's own change to it as a user action.
    if (!e->spontaneous()) return;
    // The window's height includes the menu bar, while the form is told the height without it: a
    // window 420 high with a 20 pixel menu reports 400.
    int menu = form_->FrameMetrics().Menu;
    Barrier([&] { Access::UserResized(form_, width(), height() - menu); });
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (e->spontaneous()) Barrier([&] { Access::UserMoved(form_, x(), y()); });
  }
  void closeEvent(QCloseEvent* e) override {
    // Qt would hide the window if the event stayed accepted. Ignoring it leaves the outcome to the
    // form's Close().
    e->ignore();
    if (e->spontaneous()) Barrier([&] { form_->Close(); });
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    // Offscreen, the model alone decides which form is active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !TestMode())
      Barrier([&] { Access::UserActivate(form_); });
    // The desktop minimising or restoring the main window minimises or
    // restores the application.
    if (e->type() == QEvent::WindowStateChange && e->spontaneous() && !TestMode() && Application &&
        Application->MainForm() == form_) {
      // ActivationChange above also arrives when a window loses activation, hence its
      // isActiveWindow() test. Here both directions matter, so the new state is read and passed
      // on.
      const bool minimized = isMinimized();
      Barrier([&] { Access::MainFormMinimized(minimized); });
    }
  }

 private:
  TForm* form_;
};

// ---- The client area of a form: its colour, and the queued OnPaint.
class FormClient : public Peer<QWidget> {
 public:
  FormClient(TForm* form, QWidget* parent) : Peer<QWidget>(form, parent), form_(form) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    PaintScope scope;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(form_->Color()));
    FormPaintCounted(form_, false);
    // The form's OnPaint is for the form's own area, as on the desktop the
    // forms were made for: a windowed control repaints itself (the toolkit
    // then paints the area behind it too) without a paint of the form.
    TForm::Peer& peer = Access::FormPeer(form_);
    // The request is cleared before the paint is queued, so an invalidation that comes later
    // counts as a new request. A paint is queued when one was asked for, or when the exposed
    // region touches the form's own area.
    const bool asked = peer.invalidated;
    peer.invalidated = false;
    if (asked || ReachesOwnArea(e->region())) Access::QueuePaint(form_);
  }

 private:
  // The region shows some of the client area outside its windows: the
  // windowed controls and the MDI frame's client area. A graphic control
  // (a label, a speed button, an image) is part of the form's own area.
  bool ReachesOwnArea(QRegion region) const {
    // Takes the geometry of each visible child window away from a copy of the region; what is left
    // belongs to the form. Graphic controls are skipped, so their area still counts. A region
    // lying wholly inside a panel ends empty and gives false, while one that sticks out by a
    // single pixel row gives true.
    for (QObject* o : children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || !w->isVisible()) continue;
      TControl* c = ControlOf(w);
      if (c && !dynamic_cast<TWinControl*>(c)) continue;
      region -= w->geometry();
      if (region.isEmpty()) return false;
    }
    return !region.isEmpty();
  }

  TForm* form_;
};

// ---- The MDI frame's client area.
class MdiArea : public QWidget {
 public:
  MdiArea(TForm* frame, QWidget* parent) : QWidget(parent) { RegisterWidget(this, frame); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clAppWorkSpace));
  }
};

// Title bar buttons of an MDI child: close, maximise/restore, minimise.
enum class TitleButton { None, Close, Maximize, Minimize };

// Draws the bar from left to right as a gradient, then the caption, then the buttons. The bottom
// pixel row of the bar is left unpainted, so it keeps the colour laid down by PaintFrameBorder.
void PaintTitleBar(QPainter& p, const QRect& bar, TForm* form, bool active) {
  QColor c1 = active ? ToQColor(clActiveCaption) : ToQColor(clInactiveCaption);
  QColor c2 = active ? QColor(166, 202, 240) : QColor(192, 192, 192);
  QLinearGradient g(bar.topLeft(), bar.topRight());
  g.setColorAt(0, c1);
  g.setColorAt(1, c2);
  p.fillRect(bar.adjusted(0, 0, 0, -1), g);
  QFont f = ToQFont(TFont());
  f.setBold(true);
  p.setFont(f);
  p.setPen(active ? QColor(Qt::white) : ToQColor(clInactiveCaptionText));
  TBorderIcons icons = form->BorderIcons();
  bool dialog = form->BorderStyle() == bsDialog || form->BorderStyle() == bsToolWindow ||
                form->BorderStyle() == bsSizeToolWin;
  bool minMax = !dialog && (icons.Contains(biMinimize) || icons.Contains(biMaximize));
  // No system menu means no buttons. Otherwise there is the close button alone, or all three as
  // soon as either the minimise or the maximise icon is set on a form that is not a dialog or tool
  // window.
  int buttons = !icons.Contains(biSystemMenu) ? 0 : minMax ? 3 : 1;
  // Keeps the caption clear of the buttons: three of them take 3 * 16 + 6 = 54 pixels from the
  // right. A longer caption is cut with an ellipsis.
  QRect text = bar.adjusted(4, 0, -(buttons * 16 + 6), -1);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(f).elidedText(ToQ(form->Caption()), Qt::ElideRight, text.width()));
  // Buttons, drawn as small raised boxes with their glyphs.
  auto button = [&](int index, TitleButton kind) {
    // Buttons are counted from the right, each 16 wide, with a gap of 2 pixels after the close
    // button. With bar.right() at 195, close starts at x = 177 and maximise at 159.
    QRect b(bar.right() - 2 - 16 * (index + 1) - (index > 0 ? 2 : 0), bar.top() + 2, 16, 14);
    p.fillRect(b, ToQColor(clBtnFace));
    DrawEdges(p, b, Qt::white, ToQColor(cl3DDkShadow));
    p.setPen(QPen(Qt::black, 1));
    QRect g = b.adjusted(4, 3, -5, -4);
    switch (kind) {
      case TitleButton::Close:
        p.drawLine(g.topLeft(), g.bottomRight());
        p.drawLine(g.topRight(), g.bottomLeft());
        p.drawLine(g.topLeft() + QPoint(1, 0), g.bottomRight() + QPoint(0, 0));
        break;
      case TitleButton::Maximize:
        p.drawRect(g);
        p.drawLine(g.topLeft() + QPoint(0, 1), g.topRight() + QPoint(0, 1));
        break;
      case TitleButton::Minimize:
        p.fillRect(QRect(g.left(), g.bottom() - 1, 6, 2), Qt::black);
        break;
      default:
        break;
    }
  };
  if (buttons > 0) button(0, TitleButton::Close);
  if (buttons > 1) {
    button(1, TitleButton::Maximize);
    button(2, TitleButton::Minimize);
  }
}

// Draws two nested one-pixel edges, light at the top and left and dark at the bottom and right,
// for a raised look. It first fills the whole rectangle, so it has to run before the title bar and
// the content are painted. A border of 0 or less draws nothing.
void PaintFrameBorder(QPainter& p, const QRect& r, int border) {
  if (border <= 0) return;
  p.fillRect(r, ToQColor(clBtnFace));
  p.setPen(ToQColor(cl3DLight));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(Qt::white);
  p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
  p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
  p.setPen(ToQColor(cl3DDkShadow));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
  p.setPen(ToQColor(clBtnShadow));
  p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
  p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
}

// ---- An MDI child's frame: border and title bar, moved and sized by mouse.
class MdiChildFrame : public QWidget {
 public:
  explicit MdiChildFrame(TForm* form) : form_(form) {
    RegisterWidget(this, form);
    // Without tracking, Qt sends move events only while a button is held, and the resize cursors
    // over the edges would not appear.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    PaintScope scope;
    QPainter p(this);
    TFrameMetrics m = form_->FrameMetrics();
    bool active = form_->Active();
    PaintFrameBorder(p, rect(), m.Border);
    if (form_->WindowState() == wsMinimized) {
      PaintTitleBar(p, QRect(m.Border, m.Border, width() - 2 * m.Border, m.Caption), form_, active);
      return;
    }
    if (m.Caption > 0)
      PaintTitleBar(p, QRect(m.Border, m.Border, width() - 2 * m.Border, m.Caption), form_, active);
  }

  // Finds the title bar button under a point in frame coordinates, or None outside the caption's
  // rows. Press and release both ask it, and a button acts when the two answers agree.
  TitleButton HitButton(QPoint pos) const {
    TFrameMetrics m = form_->FrameMetrics();
    if (pos.y() < m.Border || pos.y() >= m.Border + m.Caption) return TitleButton::None;
    int right = width() - m.Border - 2;
    // Counts 16 pixel steps from the right. In a frame 300 wide with a border of 4, right is 294:
    // x = 290 gives 0 (close), x = 270 gives 24 / 16 = 1 (maximise) and x = 255 gives 2
    // (minimise).
    int i = (right - pos.x()) / 16;
    // Needed because integer division rounds towards zero: a point up to 15 pixels beyond the
    // right end would also give 0 and count as the close button.
    if (pos.x() > right) return TitleButton::None;
    if (i == 0) return TitleButton::Close;
    if (form_->BorderStyle() == bsDialog) return TitleButton::None;
    if (i == 1) return TitleButton::Maximize;
    if (i == 2) return TitleButton::Minimize;
    return TitleButton::None;
  }

  // Returns the edges under the point as bits: 1 left, 2 right, 4 top, 8 bottom. Corners combine
  // two, so the top-left is 5 and the bottom-right is 10. A minimised or maximised child has no
  // edges to drag, so it gives 0.
  int Edges(QPoint pos) const {
    TFrameMetrics m = form_->FrameMetrics();
    if (form_->BorderStyle() != bsSizeable && form_->BorderStyle() != bsNone) return 0;
    if (form_->WindowState() != wsNormal) return 0;
    int e = 0;
    if (pos.x() < m.Border) e |= 1;
    if (pos.x() >= width() - m.Border) e |= 2;
    if (pos.y() < m.Border) e |= 4;
    if (pos.y() >= height() - m.Border) e |= 8;
    return e;
  }

  void mousePressEvent(QMouseEvent* e) override {
    // Any mouse button activates the child, before the left button is singled out for pressing
    // buttons and dragging.
    Barrier([&] { Access::UserActivate(form_); });
    if (e->button() != Qt::LeftButton) return;
    pressButton_ = HitButton(e->position().toPoint());
    if (pressButton_ != TitleButton::None) return;
    // The title bar moves the child and its edges size it; a press that
    // reaches the frame from the client area (one no control took) does
    // neither.
    dragEdges_ = Edges(e->position().toPoint());
    const TFrameMetrics m = form_->FrameMetrics();
    const int y = static_cast<int>(e->position().y());
    if (dragEdges_ == 0 && (y < m.Border || y >= m.Border + m.Caption)) return;
    dragging_ = true;
    // Global coordinates are used because the frame moves under the mouse during a drag, which
    // would shift local positions. Each move is measured from this start and applied to
    // startBounds_, so rounding or clamping in one step does not build up in the next.
    dragStart_ = e->globalPosition().toPoint();
    startBounds_ = form_->BoundsRect();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    // A drag lasts while the button is held: its release may have reached
    // another widget, or been handled while the press still ran (an
    // activation that handles the waiting messages).
    if (dragging_ && !(e->buttons() & Qt::LeftButton)) dragging_ = false;
    if (!dragging_) {
      int edges = Edges(e->position().toPoint());
      // 5 and 10 are the top-left and bottom-right corners, 6 and 9 the top-right and bottom-left.
      // Corners are tested first, since the single-edge masks below would match them too.
      if (edges == 5 || edges == 10)
        setCursor(Qt::SizeFDiagCursor);
      else if (edges == 6 || edges == 9)
        setCursor(Qt::SizeBDiagCursor);
      else if (edges & 3)
        setCursor(Qt::SizeHorCursor);
      else if (edges & 12)
        setCursor(Qt::SizeVerCursor);
      else
        unsetCursor();
      return;
    }
    if (form_->WindowState() != wsNormal) return;
    QPoint d = e->globalPosition().toPoint() - dragStart_;
    TRect r = startBounds_;
    // No edge means the title bar was pressed: the size stays and the position follows the mouse.
    // A press at (100, 100) moved to (110, 95) shifts the child by (10, -5) from where it started.
    if (dragEdges_ == 0) {
      r = Bounds(r.Left + d.x(), r.Top + d.y(), r.Width(), r.Height());
    } else {
      if (dragEdges_ & 1) r.Left += d.x();
      if (dragEdges_ & 2) r.Right += d.x();
      if (dragEdges_ & 4) r.Top += d.y();
      if (dragEdges_ & 8) r.Bottom += d.y();
      if (r.Width() < 100) r.Right = r.Left + 100;
      if (r.Height() < 40) r.Bottom = r.Top + 40;
    }
    Barrier([&] { form_->SetBounds(r.Left, r.Top, r.Width(), r.Height()); });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    dragging_ = false;
    TitleButton hit = HitButton(e->position().toPoint());
    if (hit != pressButton_ || hit == TitleButton::None) return;
    // Cleared before the form runs any code; the switch works on the local copy in hit.
    pressButton_ = TitleButton::None;
    Barrier([&] {
      switch (hit) {
        case TitleButton::Close:
          form_->Close();
          break;
        case TitleButton::Maximize:
          form_->SetWindowState(form_->WindowState() == wsMaximized ? wsNormal : wsMaximized);
          break;
        case TitleButton::Minimize:
          form_->SetWindowState(form_->WindowState() == wsMinimized ? wsNormal : wsMinimized);
          break;
        default:
          break;
      }
    });
  }

  void mouseDoubleClickEvent(QMouseEvent* e) override {
    TFrameMetrics m = form_->FrameMetrics();
    int y = static_cast<int>(e->position().y());
    if (y >= m.Border && y < m.Border + m.Caption &&
        HitButton(e->position().toPoint()) == TitleButton::None)
      Barrier([&] {
        // Any state other than normal goes back to normal, so a double click restores a minimised
        // child as well as a maximised one.
        form_->SetWindowState(form_->WindowState() == wsNormal ? wsMaximized : wsNormal);
      });
  }

 private:
  TForm* form_;
  bool dragging_ = false;
  int dragEdges_ = 0;
  QPoint dragStart_;
  TRect startBounds_;
  TitleButton pressButton_ = TitleButton::None;
};

// ---- Keys

struct KeyPair {
  int qt;
  uint16_t vk;
};

// Keys without a numeric rule. Several Qt keys may share one virtual key, as Return and Enter do.
// Letters, digits and function keys are computed in VirtualKeyOf and do not belong here.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
};

// Shifted symbols of a US keyboard: the key they are typed with.
struct ShiftedPair {
  int qt;
  uint16_t vk;
  char ch;
};
constexpr ShiftedPair kShifted[] = {
    {Qt::Key_Exclam, '1', '!'},
    {Qt::Key_At, '2', '@'},
    {Qt::Key_NumberSign, '3', '#'},
    {Qt::Key_Dollar, '4', '$'},
    {Qt::Key_Percent, '5', '%'},
    {Qt::Key_AsciiCircum, '6', '^'},
    {Qt::Key_Ampersand, '7', '&'},
    {Qt::Key_Asterisk, '8', '*'},
    {Qt::Key_ParenLeft, '9', '('},
    {Qt::Key_ParenRight, '0', ')'},
    {Qt::Key_Colon, VK_OEM_1, ':'},
    {Qt::Key_Plus, VK_OEM_PLUS, '+'},
    {Qt::Key_Less, VK_OEM_COMMA, '<'},
    {Qt::Key_Underscore, VK_OEM_MINUS, '_'},
    {Qt::Key_Greater, VK_OEM_PERIOD, '>'},
    {Qt::Key_Question, VK_OEM_2, '?'},
    {Qt::Key_AsciiTilde, VK_OEM_3, '~'},
    {Qt::Key_BraceLeft, VK_OEM_4, '{'},
    {Qt::Key_Bar, VK_OEM_5, '|'},
    {Qt::Key_BraceRight, VK_OEM_6, '}'},
    {Qt::Key_QuoteDbl, VK_OEM_7, '"'},
};

// Characters typed without Shift, as pairs of virtual key and character. The key codes are above
// 127 and turn negative where char is signed, so a reader has to cast the first element to uint8_t
// before comparing.
constexpr char kUnshifted[][2] = {
    {(char)VK_OEM_1, ';'},     {(char)VK_OEM_PLUS, '='},   {(char)VK_OEM_COMMA, ','},
    {(char)VK_OEM_MINUS, '-'}, {(char)VK_OEM_PERIOD, '.'}, {(char)VK_OEM_2, '/'},
    {(char)VK_OEM_3, '`'},     {(char)VK_OEM_4, '['},      {(char)VK_OEM_5, '\\'},
    {(char)VK_OEM_6, ']'},     {(char)VK_OEM_7, '\''}};

}  // namespace

// Returns 0 for a key it does not know. The modifiers are also an output: Shift is added when the
// Qt key implies it, so Key_Exclam gives '1' with Shift, and Backtab gives VK_TAB with Shift.
uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers& modifiers) {
  // Qt's codes for A to Z and 0 to 9 equal the virtual key codes, so the value passes through
  // unchanged.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<uint16_t>(qtKey);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return static_cast<uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
  if (qtKey == Qt::Key_Backtab) modifiers |= Qt::ShiftModifier;
  for (const auto& k : kKeys)
    if (k.qt == qtKey) return k.vk;
  for (const auto& k : kShifted)
    if (k.qt == qtKey) {
      modifiers |= Qt::ShiftModifier;
      return k.vk;
    }
  return 0;
}

// The way back from a virtual key, used when a handler has replaced the key. Where two Qt keys
// share a code, the plain one is chosen: VK_TAB gives Key_Tab and VK_RETURN gives Key_Return. An
// unlisted code gives Key_unknown.
int QtKeyOf(uint16_t vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
  for (const auto& k : kKeys)
    if (k.vk == vk && k.qt != Qt::Key_Backtab && k.qt != Qt::Key_Enter) return k.qt;
  return Qt::Key_unknown;
}

char CharOfKey(uint16_t vk, TShiftState shift, const QString& text) {
  bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  // Control with a letter gives its control character: Ctrl+C is 'C' - 'A' + 1 = 3. Control with
  // another key gives none. When Alt is held as well, this rule does not apply.
  if (ctrl && !alt) return vk >= 'A' && vk <= 'Z' ? static_cast<char>(vk - 'A' + 1) : 0;
  switch (vk) {
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return '\t';
    default:
      break;
  }
  if (alt) {
    // Adding 32 turns an upper-case ASCII letter into lower case, so Alt+F gives 'f' and
    // Alt+Shift+F gives 'F'. The event's text is not consulted for letters and digits held with
    // Alt.
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(shift.Contains(ssShift) ? vk : vk + 32);
    if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
  }
  if (text.isEmpty()) return 0;
  // Only the first UTF-16 unit of the text counts. Control characters and DEL are dropped here,
  // since the ones that matter were handled above by key. An "é" becomes the single byte 233.
  char32_t u = text.at(0).unicode();
  if (u < 32 || u == 127) return 0;
  return static_cast<char>(rtl::UnicodeToCp1252(u));
}

// Gives the text a US keyboard would produce for a virtual key, or an empty string if it has none.
// With Shift, '1' gives "!" and 'A' gives "A"; without it they give "1" and "a". Unlike CharOfKey,
// any Alt combination gives no text.
QString TextOfKey(uint16_t vk, TShiftState shift) {
  bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), sh = shift.Contains(ssShift);
  if (ctrl && !alt) return vk >= 'A' && vk <= 'Z' ? QString(QChar(vk - 'A' + 1)) : QString();
  if (alt) return {};
  switch (vk) {
    case VK_RETURN:
      return "\r";
    case VK_ESCAPE:
      return "\x1b";
    case VK_BACK:
      return "\b";
    case VK_TAB:
      return "\t";
    case VK_SPACE:
      return " ";
    default:
      break;
  }
  if (vk >= 'A' && vk <= 'Z') return QString(QChar(sh ? vk : vk + 32));
  if (vk >= '0' && vk <= '9') {
    if (!sh) return QString(QChar(vk));
    for (const auto& k : kShifted)
      if (k.vk == vk) return QString(QChar(k.ch));
  }
  if (sh)
    for (const auto& k : kShifted)
      if (k.vk == vk) return QString(QChar(k.ch));
  for (const auto& k : kUnshifted)
    if (static_cast<uint8_t>(k[0]) == vk) return QString(QChar(k[1]));
  return {};
}

namespace {

// ---- The application-wide key bridge: every key meant for a form goes
// through the form's dispatch; what is left over is handed to the widget.
class KeyBridge : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // The forms handle every key themselves; the toolkit's own
        // shortcuts never fire.
        if (FormFor(object)) {
          event->accept();
          return true;
        }
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // A key that Deliver() sends passes through this filter again. Letting it through here is
        // what gets it to the widget; otherwise it would go back to the form and be sent again
        // without end.
        if (delivering_) return false;
        return Key(object, static_cast<QKeyEvent*>(event));
      case QEvent::MouseButtonPress: {
        TForm* f = FormFor(object);
        if (f) MousePressTaken();
        if (f && f->FormStyle() == fsMDIChild && !f->Active())
          Barrier([&] { Access::UserActivate(f); });
        // The press is not consumed: after an inactive MDI child has been activated, the widget
        // under the mouse still receives the click.
        return false;
      }
      default:
        return false;
    }
  }

 private:
  static TForm* FormFor(QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    // Keys and clicks in popups, such as an open menu, are left to Qt, as are objects that are not
    // widgets or have no control.
    if (!w || (w->window() && w->window()->windowType() == Qt::Popup)) return nullptr;
    TControl* c = ControlOf(object);
    return c ? c->ParentForm() : nullptr;
  }

  // Returns true when the key has been dealt with and Qt must not deliver it itself. Key releases
  // go to KeyUp and end there; presses go to KeyDown first and may then be resent to a widget.
  bool Key(QObject* object, QKeyEvent* e) {
    TForm* form = FormFor(object);
    if (!form) return false;
    TControl* control = ControlOf(object);
    // The MDI frame passes keys to its active child.
    if (form->FormStyle() == fsMDIForm && control == form)
      if (TForm* child = form->ActiveMDIChild()) form = child;
    Qt::KeyboardModifiers mods = e->modifiers();
    uint16_t vk = VirtualKeyOf(e->key(), mods);
    TShiftState shift = ShiftOf(mods);
    // A key with neither a code nor a text means nothing to a form and stays with Qt. A letter
    // such as "é" may have no code, yet it goes on because of its text.
    if (vk == 0 && e->text().isEmpty()) return false;
    // Taken before any handler runs, because a key handler may destroy the form; the test after
    // KeyDown stops before touching it again.
    std::weak_ptr<void> alive = form->Alive();
    if (e->type() == QEvent::KeyRelease) {
      Barrier([&] { Access::KeyUp(form, vk, shift); });
      return true;
    }
    if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) KeyPressTaken();
    // If Qt's focus is on a control the form does not hold as its active one, the form is brought
    // into line first, so that the key reaches the control the user is in.
    if (auto* wc = dynamic_cast<TWinControl*>(control);
        wc && wc != form && wc->ParentForm() == form && Access::Active(form) != wc &&
        wc->CanFocus())
      Barrier([&] { Access::UserFocus(form, wc); });
    char ch = CharOfKey(vk, shift, e->text());
    KeyOutcome out;
    Barrier([&] { out = Access::KeyDown(form, vk, shift, ch); });
    if (alive.expired() || (!out.key && !out.chr)) return true;
    // Read again after KeyDown, since a handler may have moved the focus. The rest of the key goes
    // to the control that is active now, not to the one that first received the event.
    TWinControl* target = Access::Active(form);
    QWidget* w = target ? Access::Widget(target) : nullptr;
    if (!w) return true;
    // A widget that passes its focus on (a month calendar to its grid of
    // days) takes its keys there, as from the keyboard.
    while (w->focusProxy()) w = w->focusProxy();
    // Keys that give a character act through it; the others through the key.
    if (ch) {
      if (!out.chr) return true;
      // An unchanged character is sent with its original key and modifiers. If a handler turned
      // 'a' into 'B', the old key would contradict the text, so the event carries "B" with an
      // unknown key and no modifiers.
      int qtKey = out.ch == ch ? e->key() : Qt::Key_unknown;
      Qt::KeyboardModifiers m = out.ch == ch ? e->modifiers() : Qt::NoModifier;
      QString text = ToQ(std::string(1, out.ch));
      Deliver(w, QKeyEvent(QEvent::KeyPress, qtKey, m, text));
    } else if (out.key) {
      // Keys without a character, such as the arrows, are sent with an empty text. If a handler
      // replaced the code, the matching Qt key is looked up.
      int qtKey = out.vk == vk ? e->key() : QtKeyOf(out.vk);
      Deliver(w, QKeyEvent(QEvent::KeyPress, qtKey, e->modifiers(), QString()));
    }
    return true;
  }

  void Deliver(QWidget* w, QKeyEvent ev) {
    delivering_ = true;
    QCoreApplication::sendEvent(w, &ev);
    delivering_ = false;
  }

  bool delivering_ = false;
};

}  // namespace

void InstallKeyBridge() {
  // One bridge serves the whole application and is never deleted. Installing the same filter
  // object again does not make it run twice, as Qt only moves it to the front.
  static KeyBridge* bridge = new KeyBridge;
  qApp->installEventFilter(bridge);
}

QWidget* NewFormWindow(TForm* form) {
  return new FormWindow(form);
}
QWidget* NewMdiChildFrame(TForm* form) {
  return new MdiChildFrame(form);
}
QWidget* NewFormClient(TForm* form, QWidget* parent) {
  return new FormClient(form, parent);
}
QWidget* NewMdiArea(TForm* form, QWidget* parent) {
  return new MdiArea(form, parent);
}

// Appends a separator and one numbered entry per child, such as "&1 Caption", with the active
// child checked. With no children it adds nothing, so the menu does not end in a bare separator.
void AddWindowList(QMenu* menu, TForm* frame) {
  std::vector<TForm*> children = frame->WindowMenuChildren();
  if (children.empty()) return;
  menu->addSeparator();
  int number = 0;
  for (TForm* child : children) {
    QAction* a = menu->addAction("&" + QString::number(++number) + " " + ToQ(child->Caption()));
    a->setCheckable(true);
    a->setChecked(child == frame->ActiveMDIChild());
    std::weak_ptr<void> alive = child->Alive();
    QObject::connect(a, &QAction::triggered, [child, alive] {
      MenuCommandScope command;
      if (alive.expired()) return;
      Barrier([&] {
        // Restored first, so that choosing a minimised child shows its content and not just its
        // title bar in front.
        if (child->WindowState() == wsMinimized) child->SetWindowState(wsNormal);
        child->BringToFront();
      });
    });
  }
}

void RebuildMenuBar(TForm* form, QMenuBar* bar) {
  // A menu of the bar that the user has open stays as it is, and the bar is
  // built again once it closes: built again under the user, it would vanish
  // and the next key would reach the window instead.
  for (QWidget* w = QApplication::activePopupWidget(); w; w = w->parentWidget()) {
    auto* open = qobject_cast<QMenu*>(w);
    if (!open || open->parentWidget() != bar) continue;
    std::weak_ptr<void> alive = form->Alive();
    QObject::connect(
        open, &QMenu::aboutToHide, bar,
        [form, alive] {
          if (!alive.expired()) MenuChangedFor(form);
        },
        Qt::SingleShotConnection);
    return;
  }
  // The menus of the last build go with it (clear() only takes them off the
  // bar, which would keep them until the window closes).
  std::vector<QMenu*> built;
  // The menus are collected before clear(), which removes the actions through which they are
  // found.
  for (QAction* a : bar->actions())
    if (QMenu* menu = a->menu()) built.push_back(menu);
  bar->clear();
  RetireMenus(built);
  for (TMenuItem* item : form->MergedMenuItems()) {
    if (!item->Visible() || item->IsLine()) continue;
    // An item with children becomes a menu and one without becomes a direct command on the bar.
    // Hidden items and separator lines are left out.
    if (item->Count() > 0) {
      QMenu* menu = bar->addMenu(ToQ(item->Caption()));
      menu->setEnabled(item->Enabled());
      BuildMenu(menu, item);
      if (item == form->WindowMenu()) AddWindowList(menu, form);
    } else {
      QAction* a = bar->addAction(ToQ(item->Caption()));
      a->setEnabled(item->Enabled());
      std::weak_ptr<void> alive = item->Alive();
      QObject::connect(a, &QAction::triggered, [item, alive] {
        MenuCommandScope command;
        if (!alive.expired()) Barrier([&] { item->Click(); });
      });
    }
  }
}

void Access::RestackMdi(TForm* frame) {
  auto& children = frame->mdiChildren_;
  // Each raise() puts a window above those raised before, so going backwards leaves the first
  // child in the list on top. The update() repaints the frames, whose title bars depend on which
  // child is active.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    QWidget* outer = (*it)->peer_->outer;
    if (outer) {
      outer->raise();
      outer->update();
    }
  }
}

QImage RenderForm(TForm* form) {
  TFrameMetrics m = form->FrameMetrics();
  // At least one pixel each way, because QImage makes a null image of a zero size and nothing
  // could be painted on it.
  QImage image(std::max(1, form->Width()), std::max(1, form->Height()), QImage::Format_RGB32);
  image.fill(ToQColor(clBtnFace));
  TForm::Peer& peer = Access::FormPeer(form);
  // The flag is cleared and the bar rebuilt at once, so that the picture shows the current menu
  // items.
  peer.menuDirty = false;
  if (peer.menuBar) RebuildMenuBar(form, peer.menuBar);
  QPainter p(&image);
  // An MDI child's outer widget paints its own border and title bar, so it is drawn at the origin.
  // Other forms have their frame drawn by hand below, always as active, and the window is placed
  // inside it: a border of 4 and a caption of 20 put it at (4, 24).
  if (peer.mdiChildFrame) {
    peer.outer->render(&p, QPoint(0, 0), QRegion(),
                       QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return image;
  }
  PaintFrameBorder(p, image.rect(), m.Border);
  if (m.Caption > 0)
    PaintTitleBar(p, QRect(m.Border, m.Border, form->Width() - 2 * m.Border, m.Caption), form,
                  true);
  peer.outer->render(&p, QPoint(m.Border, m.Border + m.Caption), QRegion(),
                     QWidget::DrawChildren | QWidget::DrawWindowBackground);
  return image;
}

}  // namespace ui::detail
