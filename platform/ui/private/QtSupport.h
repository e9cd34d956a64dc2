// Private to the forms layer: the bridge between the model classes and the
// toolkit's widgets.
#pragma once

#ifndef TALLYO_UI_PRIVATE
#error "platform/ui/private holds headers of the forms layer alone"
#endif

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/private/TestHooks.h"

class QMenu;

namespace ui {

class TEdit;
class TMemo;
class TComboBox;
class TButton;
class TSpeedButton;
class TCustomGrid;
struct TButtonFace;

struct TBitmap::Data {
  QImage image;
};

namespace detail {

QString ToQ(std::string_view cp1252);
std::string FromQ(const QString& text);
QColor ToQColor(TColor color);
QFont ToQFont(const TFont& font);
Qt::CursorShape ToQCursor(TCursor cursor);
TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
TMouseButton ButtonOf(Qt::MouseButton button);

// Runs a handler that the toolkit triggered; an exception goes to
// TApplication::HandleException and never crosses the toolkit.
// Inside a toolkit paint event the report waits for the message loop.
void ReportException(const std::exception* e);
void ReportException(const std::exception* e, const std::string& message);
template <class F>
void Barrier(F&& f) noexcept {
  try {
    f();
  } catch (const ETerminate&) {
    if (Application) Application->TerminateBy(std::current_exception());
  } catch (const std::exception& e) {
    ReportException(&e);
  } catch (...) {
    ReportException(nullptr);
  }
}

// A menu command runs from inside the toolkit's menu, whose key or mouse
// handler is on the stack until the command returns, after any modal loop
// it runs. Menus a menu bar drops meanwhile are deleted only once the
// outermost command has returned; deleted under the handler, they would be
// written to after their end.
class MenuCommandScope {
 public:
  MenuCommandScope();
  ~MenuCommandScope();
  MenuCommandScope(const MenuCommandScope&) = delete;
  MenuCommandScope& operator=(const MenuCommandScope&) = delete;
};
// Deletes the menus a menu bar dropped: at the loop's next turn, or, while a
// menu command runs, once it has returned.
void RetireMenus(const std::vector<QMenu*>& menus);

// Marks the time spent inside a toolkit paint event; a modal dialog asked
// for then is refused.
class PaintScope {
 public:
  PaintScope();
  ~PaintScope();
  static bool Active();
};
void CheckNotPainting(const char* what);

// Ends the modal state of a window the layer made modal: hides it while it
// is still modal (the toolkit unblocks the other windows only then), then
// clears its modality.
void EndModality(QWidget* window);

// Asks the window system to give a top-level window the keyboard, and
// keeps the toolkit's widgets in step with it.
void ActivateWindow(QWidget* window);

// Held while a window of the toolkit's own (a message box, a file dialog)
// runs modally above the forms: once it has closed, the form the layer
// holds as active asks for the keyboard again. A window manager gives it
// back by itself; without one, the keyboard would stay with no window.
class ToolkitModal {
 public:
  ToolkitModal() = default;
  ~ToolkitModal();
  ToolkitModal(const ToolkitModal&) = delete;
  ToolkitModal& operator=(const ToolkitModal&) = delete;
};

// While the layer waits for the window system (a window just shown is put
// on the screen before it is painted), no handler of the forms runs: the
// layer's queued calls are held until the wait ends, timer ticks are
// dropped, and neither input nor watched files are read.
class HandlerHold {
 public:
  HandlerHold();
  ~HandlerHold();
  HandlerHold(const HandlerHold&) = delete;
  HandlerHold& operator=(const HandlerHold&) = delete;
  static bool Active();
};
// Runs `f` once control returns to the message loop (queued; held while a
// HandlerHold is active).
void PostToLoop(std::function<void()> f);

// On the offscreen platform (outside the test mode) nobody can see or
// answer a modal window: true there. Such a window is answered as Enter
// would answer it on a desktop, and TellUnseenModal writes its caption,
// its text and that answer on the standard error, so that whoever started
// the program sees what it asked and what it was told (empty `answer`: it
// waits, having no button to answer with).
bool UnseenModal();
void TellUnseenModal(const std::string& caption, const std::string& text,
                     const std::string& answer);
// The captions of the visible labels inside a control, in their order,
// joined by " / " (what a message window says).
std::string LabelTexts(TWinControl* parent);

// Paints a widget at once, on the screen: a window shown a moment ago is
// first put on the screen (waiting, within a limit, for the window system
// to expose it), then the widget is drawn and handed to the display.
void PaintNow(QWidget* widget);

// The control a widget belongs to (the widget or its nearest registered parent).
void RegisterWidget(QWidget* widget, TControl* control);
TControl* ControlOf(const QObject* object);

// Access to the protected parts of the model classes for the bridge.
struct Access {
  static QWidget* Widget(const TControl* c) { return c->widget_; }
  static QWidget* ClientWidget(const TWinControl* c) { return c->ClientWidget(); }
  static void MouseDown(TControl* c, TMouseButton b, TShiftState s, int x, int y) {
    c->UserMouseDown(b, s, x, y);
  }
  static void MouseUp(TControl* c, TMouseButton b, TShiftState s, int x, int y) {
    c->UserMouseUp(b, s, x, y);
  }
  static void MouseMove(TControl* c, TShiftState s, int x, int y) { c->UserMouseMove(s, x, y); }
  static void DblClick(TControl* c) { c->UserDblClick(); }
  static void UserClick(TControl* c) { c->UserClick(); }
  static void UserFocus(TForm* f, TWinControl* c) { f->UserFocus(c); }
  static void UserActivate(TForm* f) { f->UserActivate(); }
  static void UserResized(TForm* f, int w, int h) { f->UserResized(w, h); }
  static void UserMoved(TForm* f, int l, int t) { f->UserMoved(l, t); }
  static void MainFormMinimized(bool minimized) {
    if (Application) Application->MainFormMinimized(minimized);
  }
  static void QueuePaint(TForm* f) { f->QueuePaint(); }
  static QPainter*& Painter(TCanvas& canvas) { return canvas.painter_; }
  static TBitmap::Data* Data(const TBitmap& b) { return b.data_.get(); }
  static void SetImage(TBitmap& b, QImage image);
  static void ActivateTopLevel(TForm* form);
  static void Deactivated(TForm* form);
  static void MenuChanged(TForm* form);
  static void MenuBarAccel(TForm* form, char ch);
  static void RestackMdi(TForm* frame);
  static TForm::Peer& FormPeer(TForm* form) { return *form->peer_; }
  static KeyOutcome KeyDown(TForm* f, uint16_t key, TShiftState shift, char ch) {
    return f->DispatchKeyDown(key, shift, ch);
  }
  static void KeyUp(TForm* f, uint16_t key, TShiftState shift) { f->DispatchKeyUp(key, shift); }
  static TWinControl* Active(const TForm* f) { return f->activeControl_; }
  static void EditEdited(TEdit* e, std::string text);
  static void MemoEdited(TMemo* m, std::string text);
  static void ComboEdited(TComboBox* c, std::string text);
  static void PaintButtonContent(TButton* b, QPainter& p, const QRect& r);
  static const TButtonFace& SpeedFace(TSpeedButton* b);
  static void PaintGrid(TCustomGrid* g, QPainter& p);
  static void UserScrollVert(TCustomGrid* g, int value, bool dragging);
  // Takes back an end of the program; true when it had ended.
  static bool ResetTerminated() {
    if (!Application) return false;
    const bool ended = Application->terminated_;
    Application->terminated_ = false;
    Application->abortReason_ = nullptr;
    return ended;
  }
};

// Draws the caption text of a control with its accelerator underlined.
void DrawCaption(QPainter& p, const QRect& rect, int flags, std::string_view caption);

// Draws a rectangle's outline in two colours: the top and left edges in
// `topLeft`, then the bottom and right edges (and the two corners they
// share with the others) in `bottomRight`. Raised and sunken edges of
// panels, bars and buttons.
void DrawEdges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

// A widget of the layer: forwards mouse input and focus to its control.
template <class Base>
class Peer : public Base {
 public:
  explicit Peer(TControl* control, QWidget* parent = nullptr) : Base(parent), control_(control) {
    RegisterWidget(this, control);
  }
  TControl* Control() const { return control_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton && PopupFor(e)) return;
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    Barrier([&] {
      Access::MouseDown(control_, ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), x,
                        y);
    });
    Base::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    Barrier([&] {
      Access::MouseUp(control_, ButtonOf(e->button()), ShiftOf(e->modifiers(), e->buttons()), x, y);
    });
    Base::mouseReleaseEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    Barrier([&] { Access::MouseMove(control_, ShiftOf(e->modifiers(), e->buttons()), x, y); });
    Base::mouseMoveEvent(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) Barrier([&] { Access::DblClick(control_); });
    Base::mouseDoubleClickEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    // In test mode the model's focus is never handed to the toolkit, so the
    // focus the toolkit gives on its own (the first widget of a window as
    // it is activated) must not move the model's.
    if (TestMode()) return;
    if (auto* wc = dynamic_cast<TWinControl*>(control_)) {
      if (TForm* form = wc->ParentForm(); form && form != wc)
        Barrier([&] { Access::UserFocus(form, wc); });
    }
  }
  bool PopupFor(QMouseEvent* e);

  TControl* control_;
};

bool ShowPopupFor(TControl* control, QPoint globalPos);

template <class Base>
bool Peer<Base>::PopupFor(QMouseEvent* e) {
  return ShowPopupFor(control_, e->globalPosition().toPoint());
}

}  // namespace detail
}  // namespace ui
