/*
 * Implements the base of the controls: parent links, bounds, inherited looks, mouse clicks, child
 * layout, focus and caption accelerators. A control's fields hold its state and the toolkit
 * widget, once attached, is a copy, so setters store first, then update the widget, then call a
 * change hook. Those hooks carry a change through the tree: bounds go up to the parent, which
 * realigns its children, while font, colour and hint settings go down to children that still
 * follow their parent. Leaving a parent goes through SetParent, which also runs on destruction and
 * keeps the child lists, the form and the layout in step.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/private/QtSupport.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // A font change made directly on this control ends its link to the parent's font.
  // ParentFontChanged raises applyingFont_ around its assignment, so an inherited change arrives
  // here too but leaves the link in place.
  font_.SetOnChange([this] {
    if (!applyingFont_) parentFont_ = false;
    FontChanged();
  });
}

TControl::~TControl() {
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  // Leaving the parent first takes the control out of its lists and detaches the widget from the
  // parent's widget, which would otherwise delete its children with itself. widget_ is cleared
  // before the delete, so a call that comes in meanwhile finds no widget.
  SetParent(nullptr);
  if (widget_) {
    QWidget* w = widget_;
    widget_ = nullptr;
    delete w;
  }
}

void TControl::AttachWidget(QWidget* widget) {
  widget_ = widget;
  widget_->setAutoFillBackground(false);
  // State set before the widget existed is held only in the fields, so all of it is copied over
  // here. Qt hides a widget when it gets a new parent, which is why visibility comes after
  // setParent.
  SyncGeometry();
  widget_->setEnabled(enabled_);
  widget_->setFont(detail::ToQFont(font_));
  widget_->setCursor(detail::ToQCursor(cursor_));
  if (parent_) {
    widget_->setParent(parent_->ClientWidget());
    widget_->setVisible(visible_);
  }
}

TForm* TControl::ParentForm() const {
  // Climbs to the topmost control. A form without a parent returns itself; a tree whose root is
  // not a form gives null.
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  if (parent_) {
    TWinControl* old = parent_;
    // The form must be told while parent_ is still set, because ParentForm finds it by climbing
    // that link. The old parent realigns last, once this control is out of its list, so the others
    // take up the freed space.
    if (TForm* f = ParentForm()) f->ControlRemoved(this);
    old->ChildRemoved(this);
    parent_ = nullptr;
    if (widget_) {
      widget_->hide();
      widget_->setParent(nullptr);
    }
    if (align_ != alNone) old->Realign();
  }
  if (parent) {
    parent_ = parent;
    parent->ChildAdded(this);
    if (widget_) {
      widget_->setParent(parent->ClientWidget());
      SyncGeometry();
      widget_->setVisible(visible_);
    }
    if (parentFont_) ParentFontChanged(*parent->Font());
    if (parentColor_) ParentColorValue(parent->Color());
    ApplyHint();
    if (align_ != alNone || true) parent->Realign();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  bool moved = left != left_ || top != top_;
  bool resized = width != width_ || height != height_;
  // Returning when nothing changes lets repeated layout settle instead of calling the parent again
  // and again. Negative sizes have already become 0 by here.
  if (!moved && !resized) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  SyncGeometry();
  BoundsChanged(moved, resized);
}

void TControl::SyncGeometry() {
  if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::BoundsChanged(bool, bool) {
  if (!parent_) return;
  // An aligned control does not keep bounds given to it from outside: its parent lays it out
  // again. When the parent's own layout is what moved it, aligning_ is set there and this call
  // returns at once.
  if (align_ != alNone) parent_->Realign();
  parent_->ChildBoundsChanged(this);
}

TPoint TControl::ClientToScreen(TPoint p) const {
  // Climbs to the root, adding each control's position; a form also adds its frame, since its
  // children are placed from the client area. For a button at (10, 20) on an ordinary form at
  // (100, 50) with border 4, caption 19 and no menu, client point (1, 1) becomes (115, 94).
  const TControl* c = this;
  while (c) {
    if (auto* f = dynamic_cast<const TForm*>(c)) {
      TFrameMetrics m = f->FrameMetrics();
      p.X += m.Border;
      p.Y += m.Border + m.Caption + m.Menu;
      if (f->FormStyle() == fsMDIChild) {
        if (TForm* frame = Application ? Application->MainForm() : nullptr) {
          TRect area = frame->MDIClientRect();
          p.X += area.Left;
          p.Y += area.Top;
          c = frame;
          p.X += c->Left();
          p.Y += c->Top();
          TFrameMetrics fm = frame->FrameMetrics();
          p.X += fm.Border;
          p.Y += fm.Border + fm.Caption + fm.Menu;
          return p;
        }
      }
    }
    p.X += c->left_;
    p.Y += c->top_;
    c = c->parent_;
  }
  return p;
}

TPoint TControl::ScreenToClient(TPoint p) const {
  // The conversion only shifts points, so the screen position of the client origin is enough to
  // undo it.
  TPoint origin = ClientToScreen({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
}

void TControl::VisibleChanged() {
  if (widget_ && parent_) widget_->setVisible(visible_);
  if (parent_) {
    if (!visible_)
      if (TForm* f = ParentForm()) f->ControlHiddenOrDisabled(this);
    // Layout skips hidden controls, so the siblings fill the space of one that hides and give it
    // back when it shows.
    if (align_ != alNone) parent_->Realign();
  }
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
}

void TControl::EnabledChanged() {
  if (widget_) widget_->setEnabled(enabled_);
  if (!enabled_)
    if (TForm* f = ParentForm()) f->ControlHiddenOrDisabled(this);
}

bool TControl::EffectivelyEnabled() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetColor(TColor color) {
  // Setting a colour ends the link to the parent's even if the colour is the same, so this comes
  // before the early return. ParentColorValue leaves the link alone.
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::SetParentColor(bool on) {
  parentColor_ = on;
  if (on && parent_) ParentColorValue(parent_->Color());
}

void TControl::ParentColorValue(TColor color) {
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::ColorChanged() {
  if (widget_) widget_->update();
}

void TControl::SetParentFont(bool on) {
  parentFont_ = on;
  if (on && parent_) ParentFontChanged(*parent_->Font());
}

void TControl::ParentFontChanged(const TFont& font) {
  if (font_.SameAs(font)) return;
  applyingFont_ = true;
  font_.Assign(font);
  applyingFont_ = false;
}

void TControl::FontChanged() {
  if (widget_) {
    widget_->setFont(detail::ToQFont(font_));
    widget_->update();
  }
}

void TControl::SetText(AnsiString text) {
  if (text == text_) return;
  text_ = std::move(text);
  SyncText();
  TextChanged();
}

void TControl::SetHint(AnsiString hint) {
  hint_ = std::move(hint);
  ApplyHint();
}

bool TControl::ShowHint() const {
  // Climbs as long as each control defers to its parent, and takes the setting of the first that
  // does not, or of the root.
  const TControl* c = this;
  while (c->parentShowHint_ && c->parent_) c = c->parent_;
  return c->showHint_;
}

void TControl::SetShowHint(bool on) {
  showHint_ = on;
  parentShowHint_ = false;
  ApplyHint();
}

void TControl::SetParentShowHint(bool on) {
  parentShowHint_ = on;
  ApplyHint();
}

void TControl::ApplyHint() {
  if (widget_) widget_->setToolTip(ShowHint() ? ToQ(hint_) : QString());
  // Children may take their ShowHint from this control, so the tooltips of the whole subtree are
  // worked out again.
  if (auto* wc = dynamic_cast<TWinControl*>(this))
    for (int i = 0; i < wc->ControlCount(); ++i) wc->Controls(i)->ApplyHint();
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (widget_) widget_->setCursor(detail::ToQCursor(cursor));
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->Realign();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  // The menu is asked to report its destruction, and Notification then clears popupMenu_, so no
  // dangling pointer stays behind. The old menu is released first, which also keeps setting the
  // same menu twice from registering twice.
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::BringToFront() {
  if (!parent_) {
    if (widget_ && widget_->parentWidget()) widget_->raise();
    return;
  }
  // The list order is the stacking order, with the last on top. ChildAdded with null adds nothing
  // and only restacks the widgets; a graphic control therefore still stays below the windowed
  // ones.
  auto& v = parent_->controls_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.push_back(this);
  parent_->ChildAdded(nullptr);
}

void TControl::SendToBack() {
  if (!parent_) {
    if (widget_ && widget_->parentWidget()) widget_->lower();
    return;
  }
  auto& v = parent_->controls_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.insert(v.begin(), this);
  parent_->ChildAdded(nullptr);
}

void TControl::Invalidate() {
  if (widget_) widget_->update();
}

void TControl::Repaint() {
  if (widget_) detail::PaintNow(widget_);
}

void TControl::Update() {
  if (widget_) detail::PaintNow(widget_);
}

void TControl::Click() {
  OnClick(this);
}

void TControl::UserMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The second press of a double click carries ssDouble and does not arm a click, so its release
  // does not fire another one.
  mousePressedInside_ = button == mbLeft && !shift.Contains(ssDouble);
  OnMouseDown(this, button, shift, x, y);
}

void TControl::UserMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The click is decided before the flag is reset, and needs the release inside the control: at
  // width 75, x from 0 to 74 counts. OnMouseUp fires before the click, and the enabled state is
  // tested after it because that handler may have disabled the control.
  bool click = mousePressedInside_ && button == mbLeft && x >= 0 && y >= 0 && x < width_ &&
               y < height_ && ClickOnMouseUp();
  mousePressedInside_ = false;
  OnMouseUp(this, button, shift, x, y);
  if (click && EffectivelyEnabled()) UserClick();
}

void TControl::UserMouseMove(TShiftState shift, int x, int y) {
  OnMouseMove(this, shift, x, y);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children go while this object is still a window control, because each one calls back into
  // ChildRemoved and Realign as it leaves.
  DestroyChildren();
}

void TWinControl::DestroyChildren() {
  // Each delete shortens controls_, so the loop takes the last child anew every time instead of
  // iterating over the list.
  while (!controls_.empty()) {
    TControl* c = controls_.back();
    c->RunBeforeDestruction();
    delete c;  // leaves controls_ through SetParent(nullptr)
  }
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return controls_[static_cast<size_t>(index)];
}

bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::ChildAdded(TControl* control) {
  if (control) {
    controls_.push_back(control);
    if (auto* wc = dynamic_cast<TWinControl*>(control)) tabList_.push_back(wc);
  }
  // Windowed controls stay above the graphic ones, as on the desktop the
  // forms were drawn for.
  for (TControl* c : controls_)
    if (!dynamic_cast<TWinControl*>(c) && c->widget_) c->widget_->raise();
  for (TControl* c : controls_)
    if (dynamic_cast<TWinControl*>(c) && c->widget_) c->widget_->raise();
}

void TWinControl::ChildRemoved(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
}

namespace {

// Windowed controls as they are laid out: in rows from the top, a row
// being the controls beside the first one of it (either's middle within
// the other's height), and left to right in a row; the hidden ones (which
// a window may keep anywhere for another of its pages) after them.
std::vector<TWinControl*> InReadingOrder(std::vector<TWinControl*> v) {
  // Hidden controls move to the back in their existing order, since their positions say nothing
  // about the visible layout.
  std::stable_partition(v.begin(), v.end(), [](TWinControl* c) { return c->Visible(); });
  const auto hidden =
      std::find_if(v.begin(), v.end(), [](TWinControl* c) { return !c->Visible(); });
  std::stable_sort(v.begin(), hidden, [](TWinControl* a, TWinControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  // A height of 0 counts as 1, so a flat control can still share a row with another at the same
  // top.
  auto beside = [](const TWinControl* a, const TWinControl* b) {
    const int middleA = a->Top() + a->Height() / 2, middleB = b->Top() + b->Height() / 2;
    return (middleB >= a->Top() && middleB < a->Top() + std::max(1, a->Height())) ||
           (middleA >= b->Top() && middleA < b->Top() + std::max(1, b->Height()));
  };
  std::vector<TWinControl*> out;
  out.reserve(v.size());
  const size_t shown = static_cast<size_t>(hidden - v.begin());
  // Each row is measured against its first control, not the previous one, so a staircase of
  // controls does not run together into one row. With A at top 10, left 100 and B at top 14, left
  // 10, both 20 high, B's middle is 24, within 10 to 29; they form one row and come out as B, A.
  for (size_t first = 0; first < shown;) {
    size_t end = first + 1;
    while (end < shown && beside(v[first], v[end])) ++end;
    std::stable_sort(v.begin() + static_cast<std::ptrdiff_t>(first),
                     v.begin() + static_cast<std::ptrdiff_t>(end),
                     [](TWinControl* a, TWinControl* b) { return a->Left() < b->Left(); });
    out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(first),
               v.begin() + static_cast<std::ptrdiff_t>(end));
    first = end;
  }
  out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(shown), v.end());
  return out;
}

}  // namespace

std::vector<TWinControl*> TWinControl::TabOrderList() const {
  // Until some child gets an explicit tab order, the order is worked out from the positions on
  // each call, so moving a control changes it.
  return tabOrderSet_ ? tabList_ : InReadingOrder(tabList_);
}

int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  const std::vector<TWinControl*> v = parent_->TabOrderList();
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  auto& v = parent_->tabList_;
  // The first explicit order freezes the current reading order for all siblings, and only then is
  // this control moved within it. From A, B, C, giving C order 0 yields C, A, B. The clamp comes
  // after the removal, so a number too large means last.
  if (!parent_->tabOrderSet_) {
    v = InReadingOrder(v);
    parent_->tabOrderSet_ = true;
  }
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  order = std::clamp(order, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + order, this);
}

bool IsEditingKey(uint16_t key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl), sh = shift.Contains(ssShift);
  if (shift.Contains(ssAlt)) return false;
  switch (key) {
    case 'A':
    case 'C':
    case 'X':
    case 'V':
    case 'Z':
      return ctrl && !sh;
    // Exactly one of Ctrl and Shift is accepted here, which covers Ctrl+Insert to copy and
    // Shift+Insert to paste. Home and End pass with or without Shift, and Alt rules out every key.
    case VK_INSERT:
      return ctrl != sh;
    case VK_DELETE:
      return sh && !ctrl;
    case VK_HOME:
    case VK_END:
      return !ctrl;
    default:
      return false;
  }
}

bool TWinControl::Focused() const {
  TForm* f = ParentForm();
  return f && f != this && f->ActiveControl() == this;
}

bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent()) {
    if (!c->Enabled()) return false;
    // A form that is not visible does not block the focus, so a control can be made active before
    // its form is shown; a hidden panel in between does.
    if (!c->Visible() && !dynamic_cast<const TForm*>(c)) return false;
  }
  return true;
}

void TWinControl::SetFocus() {
  TForm* f = ParentForm();
  // For a form itself, focusing means showing it, and a control outside a form is left as it is.
  // Otherwise a control that cannot take the focus raises EInvalidOperation.
  if (!f || f == this) {
    if (f) f->Show();
    return;
  }
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  f->SetActiveControl(this);
}

bool TWinControl::DefaultKeyDown(uint16_t&, TShiftState) {
  return false;
}
bool TWinControl::DefaultKeyPress(char&) {
  return false;
}

void TWinControl::Realign() {
  // Placing a child calls back here through its BoundsChanged; the flag stops layout from
  // re-entering itself.
  if (aligning_) return;
  AlignControls();
}

void TWinControl::AlignControls() {
  aligning_ = true;
  // r is the space still free, and each placed control cuts its strip from it. In a 300 by 200
  // area with a top bar of 20 and a bottom bar of 19, a left panel 50 wide gets height 161 and an
  // alClient control gets 250 by 161. alClient cuts nothing off, so several such controls share
  // one rectangle.
  TRect r = AlignRect();
  auto place = [&](TAlign kind) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == kind && c->Visible()) list.push_back(c);
    // Controls of one alignment keep their order along the edge.
    std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
      switch (kind) {
        case alTop:
          return a->Top() < b->Top();
        case alBottom:
          // For the bottom and right edges the control reaching furthest out comes first and so
          // keeps its place at the edge.
          return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft:
          return a->Left() < b->Left();
        case alRight:
          return a->Left() + a->Width() > b->Left() + b->Width();
        default:
          return false;
      }
    });
    for (TControl* c : list) {
      int w = std::max(0, r.Width()), h = std::max(0, r.Height());
      switch (kind) {
        case alTop:
          c->SetBounds(r.Left, r.Top, w, c->Height());
          r.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(r.Left, r.Bottom - c->Height(), w, c->Height());
          r.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(r.Left, r.Top, c->Width(), h);
          r.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), h);
          r.Right -= c->Width();
          break;
        case alClient:
          c->SetBounds(r.Left, r.Top, w, h);
          break;
        default:
          break;
      }
    }
  };
  place(alTop);
  place(alBottom);
  place(alLeft);
  place(alRight);
  place(alClient);
  aligning_ = false;
}

void TWinControl::BoundsChanged(bool moved, bool resized) {
  // The parent may lay this control out again first; only then, and only on a change of size, are
  // its own children aligned and Resize called.
  TControl::BoundsChanged(moved, resized);
  if (resized) {
    Realign();
    Resize();
  }
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Each child that follows passes the font on through its own FontChanged. The cascade ends at a
  // control with a font of its own, or one that already has the same font.
  for (TControl* c : controls_)
    if (c->ParentFont()) c->ParentFontChanged(font_);
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : controls_)
    if (c->ParentColor()) c->ParentColorValue(color_);
}

void TWinControl::VisibleChanged() {
  TControl::VisibleChanged();
}
void TWinControl::EnabledChanged() {
  TControl::EnabledChanged();
}

// ---- Accelerators

static char AccelOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A doubled ampersand stands for a literal one and is skipped as a pair: "Save && E&xit"
      // gives 'x'. An ampersand at the very end marks nothing, and 0 means no accelerator.
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      return caption[i + 1];
    }
  }
  return 0;
}

bool IsAccel(char ch, std::string_view caption) {
  char a = AccelOf(caption);
  if (!a || !ch) return false;
  // The casts keep characters above 127 from turning negative where char is signed; comparing in
  // upper case makes the match ignore case.
  return rtl::AnsiUpperChar(static_cast<unsigned char>(a)) ==
         rtl::AnsiUpperChar(static_cast<unsigned char>(ch));
}

AnsiString StripHotkey(std::string_view caption) {
  AnsiString r;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // A pair becomes one ampersand and a single one is dropped, even at the end, so "Save &&
      // E&xit" becomes "Save & Exit".
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        r += '&';
        ++i;
      }
      continue;
    }
    r += caption[i];
  }
  return r;
}

}  // namespace ui
