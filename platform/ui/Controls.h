// Controls: the visible components of a form.
//
// Every control keeps its state (geometry, text, colour, font, visible,
// enabled) in plain members and answers reads from them; the toolkit widget
// behind it only draws that state. Setters change the model first and then
// the widget, with the widget's own signals blocked, so that an event fires
// only where these classes fire it.
//
// Geometry is in pixels relative to the parent's client area. A windowed
// control (TWinControl) can hold other controls, take the focus and receive
// keys; the form dispatches keys (Forms.h).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

class QWidget;

namespace ui {

class TForm;
class TPopupMenu;
class TWinControl;

using TKeyEvent = TEvent<TObject*, uint16_t&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;

namespace detail {
struct Access;
}

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  // The form this control is on (a form answers itself), or null.
  TForm* ParentForm() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  // The area inside the control's own frame, at (0, 0).
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  void SetClientWidth(int v) { SetWidth(v + width_ - ClientWidth()); }
  void SetClientHeight(int v) { SetHeight(v + height_ - ClientHeight()); }
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so are all parents up to a visible form.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // Enabled, and so are all parents.
  bool EffectivelyEnabled() const;

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  TFont* Font() { return &font_; }
  const TFont* Font() const { return &font_; }
  void SetFont(const TFont& font) { font_.Assign(font); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool on);

  // The control's text: the caption of labels and buttons, the text of edits.
  const AnsiString& Caption() const { return text_; }
  void SetCaption(AnsiString caption) { SetText(std::move(caption)); }
  const AnsiString& Text() const { return text_; }
  virtual void SetText(AnsiString text);

  const AnsiString& Hint() const { return hint_; }
  void SetHint(AnsiString hint);
  bool ShowHint() const;
  void SetShowHint(bool on);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool on);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);

  virtual void BringToFront();
  void SendToBack();
  // Asks for a redraw later (Invalidate), now (Repaint, Refresh), or of what
  // is pending (Update).
  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }

  // Runs the click handler (a code click, or the end of a user click).
  virtual void Click();
  // Fires the accelerator of this control when `ch` is its accelerator
  // letter; true when it did.
  virtual bool DialogChar(char /*ch*/) { return false; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  friend struct detail::Access;
  friend class TWinControl;

  // Gives the control its widget (once, from the most derived constructor)
  // and brings the widget up to the model.
  void AttachWidget(QWidget* widget);
  QWidget* Widget() const { return widget_; }

  // Hooks for the control kinds.
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void ColorChanged();
  virtual void EnabledChanged();
  virtual void VisibleChanged();
  virtual void BoundsChanged(bool moved, bool resized);
  // Pushes the geometry to the widget.
  virtual void SyncGeometry();
  virtual void SyncText() {}
  void Notification(TComponent* component, TOperation operation) override;

  // User input arriving from the widget (through the exception barrier).
  virtual void UserMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void UserMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void UserMouseMove(TShiftState shift, int x, int y);
  virtual void UserClick() { Click(); }
  virtual void UserDblClick() { OnDblClick(this); }
  // Whether a mouse press and release on the control makes a click.
  virtual bool ClickOnMouseUp() const { return true; }

  void ParentFontChanged(const TFont& font);
  void ParentColorValue(TColor color);
  void ApplyHint();
  void SetTextSilently(AnsiString text) { text_ = std::move(text); }

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  AnsiString text_;
  AnsiString hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  TAlign align_ = alNone;
  int helpContext_ = 0;
  TPopupMenu* popupMenu_ = nullptr;
  QWidget* widget_ = nullptr;
  bool mousePressedInside_ = false;
  bool applyingFont_ = false;
};

// What a focused control takes from the keyboard before the form's dialog
// keys and accelerators see it.
struct TKeyWants {
  bool Chars = false;   // plain characters, as text (accelerators need Alt)
  bool Arrows = false;  // arrow keys (else they move the focus)
  bool Return = false;  // Enter (else it presses the default button)
  bool Tab = false;     // Tab (else it moves the focus)
  bool Escape = false;  // Esc (else it presses the Cancel button)
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  bool ContainsControl(const TControl* control) const;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on) { tabStop_ = on; }
  // The place in the parent's tab order. A parent orders its windowed
  // children as they are laid out, row by row from the top and left to
  // right in a row, until the program sets a place (SetTabOrder on any of
  // them): from then on the order is the program's, starting from the one
  // the layout gave.
  int TabOrder() const;
  void SetTabOrder(int order);
  // The windowed children in tab order.
  std::vector<TWinControl*> TabOrderList() const;

  // True when the control is focused in its form.
  bool Focused() const;
  bool CanFocus() const;
  // Makes the control the focused control of its form; raises
  // EInvalidOperation when it is hidden or disabled.
  virtual void SetFocus();

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnResize;

  // What the control takes from the keyboard.
  virtual TKeyWants KeyWants() const { return {}; }
  // The control's own handling of a key and of a character, after the
  // handlers; true when it used them.
  virtual bool DefaultKeyDown(uint16_t& key, TShiftState shift);
  virtual bool DefaultKeyPress(char& key);
  // True when the toolkit widget does the control's own key handling
  // (text editors); the form then hands it the key.
  virtual bool ToolkitKeys() const { return false; }
  // True for a text field (an edit, a memo, a combo box's edit): the
  // standard editing keys (IsEditingKey) are its own, before any menu's
  // shortcut.
  virtual bool EditsText() const { return false; }
  // False for containers (panels, group boxes), which focus moves through.
  virtual bool Focusable() const { return true; }

  // Lays out the aligned children again.
  void Realign();

 protected:
  friend struct detail::Access;
  friend class TControl;
  friend class TForm;

  // The widget children are placed in (the control's own by default).
  virtual QWidget* ClientWidget() const { return Widget(); }
  // The area the aligned children share.
  virtual TRect AlignRect() const { return ClientRect(); }
  virtual void AlignControls();
  // A child moved or changed size (scroll boxes follow their content).
  virtual void ChildBoundsChanged(TControl* /*child*/) {}
  void BoundsChanged(bool moved, bool resized) override;
  void FontChanged() override;
  void ColorChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  virtual void Resize() { OnResize(this); }
  virtual void DoEnter() { OnEnter(this); }
  virtual void DoExit() { OnExit(this); }
  void DestroyChildren();
  void ChildAdded(TControl* control);
  void ChildRemoved(TControl* control);

  std::vector<TControl*> controls_;    // z-order, last on top
  std::vector<TWinControl*> tabList_;  // made in this order; the tab order once set
  bool tabOrderSet_ = false;           // the program set the children's tab order
  bool tabStop_ = false;
  bool aligning_ = false;
};

// The standard editing keys of a text field: Ctrl with A, C, X, V or Z,
// Shift+Insert, Ctrl+Insert, Shift+Delete, and Home and End (with Shift
// too).
bool IsEditingKey(uint16_t key, TShiftState shift);

// True for letters, digits and the characters that accelerate: `ch` equals,
// ignoring case, the character after a single '&' in `caption`.
bool IsAccel(char ch, std::string_view caption);
// The caption without its accelerator marks ("&&" stays one '&').
AnsiString StripHotkey(std::string_view caption);

// Makes a control owned by `owner` (which frees it) and placed on `parent`:
// the step by which a form builds each of its controls.
template <class T>
T* Put(TWinControl* parent, TComponent* owner) {
  auto* control = new T(owner);
  control->SetParent(parent);
  return control;
}

}  // namespace ui
