/*
 * Puts forms, the application object and the screen on top of Qt. A form keeps its own bounds,
 * visibility, window state and focus and pushes them to its widgets, mainly through SyncGeometry,
 * while user input comes back through the User and Dispatch methods. Screen lists the forms with
 * the last activated one first, and an MDI frame lists its children with the active one first;
 * activation and menus are worked out from these two lists. Handlers may free, hide or refocus a
 * form, so much of the code tests its state again after calling them. Queued paints, menu bar
 * rebuilds and the freeing of released forms wait for the message loop.
 */
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/private/FormWidgets.h"
#include "platform/ui/private/TestHooks.h"

namespace ui {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Frame metrics of the desktop the forms were laid out on.
constexpr int kCaption = 19;
constexpr int kToolCaption = 15;
constexpr int kSizeBorder = 4;
constexpr int kFixedBorder = 3;
constexpr int kMenuBar = 19;
constexpr int kIconWidth = 160;

// Runs `f` once control returns to the message loop, unless `alive` expired.
template <class F>
void Post(std::weak_ptr<void> alive, F f) {
  // Callers capture a raw form pointer in `f`, so `alive` has to be the token of that same form. A
  // form destroyed between posting and running then just drops the call.
  detail::PostToLoop([alive = std::move(alive), f = std::move(f)]() mutable {
    if (!alive.expired()) detail::Barrier(f);
  });
}

// Looks at every form Screen knows, so a form that is itself modal makes this true for its own key
// handling too. MenuKey allows for that.
bool AnyModalShowing() {
  if (!Screen) return false;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Modal()) return true;
  return false;
}

// Walks the tree depth first and calls `f` for a parent before its children. Nothing stops the
// walk early, so a caller that wants only the first match has to ignore the later ones itself.
template <class T, class F>
void ForEachControl(TWinControl* parent, F&& f) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* t = dynamic_cast<T*>(c)) f(t);
    if (auto* wc = dynamic_cast<TWinControl*>(c)) ForEachControl<T>(wc, f);
  }
}

// Returns the first usable default button (or cancel button, when wantDefault is false) in control
// order, not tab order. Hidden or disabled buttons are passed over, so a later one can stand in
// for them; null means there is none.
TButton* FindButton(TForm* form, bool wantDefault) {
  TButton* found = nullptr;
  ForEachControl<TButton>(form, [&](TButton* b) {
    if (found) return;
    if ((wantDefault ? b->Default() : b->Cancel()) && b->Showing() && b->EffectivelyEnabled())
      found = b;
  });
  return found;
}

void CollectTabStops(TWinControl* parent, std::vector<TWinControl*>& out) {
  // Children in tab order; a container's own children follow it.
  for (TWinControl* wc : parent->TabOrderList()) {
    // Skipping a hidden or disabled container also skips everything inside it, even children that
    // are themselves visible and enabled.
    if (!wc->Visible() || !wc->Enabled()) continue;
    if (wc->Focusable() && wc->TabStop()) out.push_back(wc);
    CollectTabStops(wc, out);
  }
}

// A form's tab stops in the order Tab visits them: its fields first, then
// its buttons, each in tab order.
std::vector<TWinControl*> TabStops(TForm* form) {
  std::vector<TWinControl*> list;
  CollectTabStops(form, list);
  // The partition must be stable, or the tab order within the fields and within the buttons would
  // be lost. For example Edit1, OK, Edit2, Cancel becomes Edit1, Edit2, OK, Cancel.
  std::stable_partition(list.begin(), list.end(),
                        [](TWinControl* c) { return dynamic_cast<TButton*>(c) == nullptr; });
  return list;
}

}  // namespace

// ---- TForm: construction

TForm::TForm(TComponent* owner) : TWinControl(owner), peer_(std::make_unique<Peer>()) {
  visible_ = false;
  color_ = clBtnFace;
  parentFont_ = false;
  width_ = 320;
  height_ = 240;
  BuildPeer();
  // New forms join at the end of the list, behind every form that has been activated, because
  // ActivateTopLevel moves a form to the front.
  if (Screen) Screen->forms_.push_back(this);
}

// The order matters here: modality ends while the window still exists, the form then leaves its
// frame, its children, the screen, the application and its menu, and only after that are controls
// and components destroyed. Each of those would otherwise keep a pointer to a form that is half
// gone.
TForm::~TForm() {
  // A form freed while modal leaves the toolkit's list of modal windows as
  // it is hidden, before its window goes.
  if (modal_ && peer_->outer && !detail::TestMode()) detail::EndModality(peer_->outer);
  // The controls and components go first, while the form is whole.
  modal_ = false;
  exitModalLoop_ = nullptr;
  if (TForm* frame = MdiFrame()) frame->MdiRemove(this);
  // Children that outlive their frame keep their own widgets.
  for (TForm* child : std::vector<TForm*>(mdiChildren_)) {
    // Marked as released, such a child is no longer painted, brought to front or chosen as the
    // next active form, although the object itself lives on.
    child->released_ = true;
    if (QWidget* outer = child->peer_->outer) {
      outer->hide();
      outer->setParent(nullptr);
    }
  }
  mdiChildren_.clear();
  if (Screen) {
    auto& v = Screen->forms_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (Screen->activeForm_ == this) {
      Screen->activeForm_ = nullptr;
      // A window freed while active (a splash is never hidden) hands over as
      // a hidden one does, once it is gone: the window manager may already
      // have given the keyboard to the window below, and then nothing tells
      // the toolkit again.
      if (!detail::TestMode())
        for (TForm* f : v)
          if (f->Visible() && !f->Released() && f->FormStyle() != fsMDIChild) {
            // The conditions are tested again when the posted call runs, since another form may
            // have become active or this one may have been hidden by then.
            Post(f->Alive(), [f] {
              if (Screen && !Screen->activeForm_ && f->Visible() && !f->Released())
                detail::Access::ActivateTopLevel(f);
            });
            break;
          }
    }
  }
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
  if (menu_) menu_->RemoveClient(this);
  menu_ = nullptr;
  DestroyChildren();
  DestroyComponents();
}

// The flag is set before the handler runs, so OnCreate is raised once even if this is called
// again, and a handler that shows the form passes CheckCreated.
void TForm::AfterConstruction() {
  if (created_) return;
  created_ = true;
  OnCreate(this);
}

void TForm::BeforeDestruction() {
  OnDestroy(this);
}

// SetVisible and ShowModal call this, so a form whose OnCreate would silently never have run fails
// as soon as it is shown.
void TForm::CheckCreated() const {
  if (!created_ && OnCreate)
    throw EInvalidOperation("Form \"" + text_ +
                            "\" has an OnCreate handler but was not made with ui::Create");
}

// Makes the outer window, or replaces it when the form changes between top-level window and MDI
// child. If the kind already fits, nothing is rebuilt. The client widget is made once and moves
// from one outer widget to the next, so the controls on it survive the change.
void TForm::BuildPeer() {
  bool child = formStyle_ == fsMDIChild;
  if (peer_->outer && peer_->mdiChildFrame == child) return;
  QWidget* old = peer_->outer;
  QWidget* outer = child ? detail::NewMdiChildFrame(this) : detail::NewFormWindow(this);
  if (!peer_->client) peer_->client = detail::NewFormClient(this, outer);
  // The client has to move to the new window before `old` is deleted below, because Qt deletes a
  // widget's children along with it.
  peer_->client->setParent(outer);
  peer_->client->show();
  // The menu bar belongs to the old window and only top-level windows get one, so it is dropped
  // here and the pointer cleared before that window goes.
  if (peer_->menuBar) {
    delete peer_->menuBar;
    peer_->menuBar = nullptr;
  }
  if (!child) {
    peer_->menuBar = new QMenuBar(outer);
    peer_->menuBar->setNativeMenuBar(false);
    peer_->menuBar->hide();
  }
  peer_->mdiChildFrame = child;
  peer_->outer = outer;
  widget_ = nullptr;
  AttachWidget(outer);
  outer->setVisible(false);
  delete old;
  TextChanged();
  MenuChanged();
}

QWidget* TForm::ClientWidget() const {
  return peer_->client;
}

// ---- Geometry

TFrameMetrics TForm::FrameMetrics() const {
  TFrameMetrics m;
  TBorderStyle bs = borderStyle_;
  // MDI children always have a title bar to be moved by.
  if (formStyle_ == fsMDIChild && bs == bsNone) bs = bsSizeable;
  switch (bs) {
    case bsNone:
      break;
    case bsSingle:
    case bsDialog:
      m.Border = kFixedBorder;
      m.Caption = kCaption;
      break;
    case bsSizeable:
      m.Border = kSizeBorder;
      m.Caption = kCaption;
      break;
    case bsToolWindow:
      m.Border = kFixedBorder;
      m.Caption = kToolCaption;
      break;
    case bsSizeToolWin:
      m.Border = kSizeBorder;
      m.Caption = kToolCaption;
      break;
  }
  if (formStyle_ != fsMDIChild) {
    for (TMenuItem* item : MergedMenuItems())
      if (item->Visible()) {
        m.Menu = kMenuBar;
        break;
      }
  }
  return m;
}

// The client area is the outer size less the frame, never below zero. A sizeable 320 by 240 form
// without a menu has 320 - 8 = 312 by 240 - 8 - 19 = 213; a menu bar brings the height down to
// 194.
TRect TForm::ClientRect() const {
  TFrameMetrics m = FrameMetrics();
  return Rect(0, 0, std::max(0, width_ - 2 * m.Border),
              std::max(0, height_ - 2 * m.Border - m.Caption - m.Menu));
}

// A limit of zero or less means no limit. The maximum is applied last, so it wins where the two
// conflict: a minimum of 300 with a maximum of 200 gives 200.
void TForm::ApplyConstraints(int& width, int& height) const {
  const auto& c = constraints_;
  if (c.MinWidth > 0) width = std::max(width, c.MinWidth);
  if (c.MinHeight > 0) height = std::max(height, c.MinHeight);
  if (c.MaxWidth > 0) width = std::min(width, c.MaxWidth);
  if (c.MaxHeight > 0) height = std::min(height, c.MaxHeight);
}

void TForm::SetConstraints(TSizeConstraints c) {
  constraints_ = c;
  // Setting the current bounds again runs them through the new limits, so a form that is now too
  // large or too small changes size at once.
  SetBounds(left_, top_, width_, height_);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  ApplyConstraints(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

// Pushes the form's bounds to its widgets. An MDI child's outer widget covers the whole form with
// frame and title, so the client is set inside it. A top-level widget holds only menu bar and
// client, as the window system adds the frame: a 320 by 240 sizeable form without a menu makes a
// widget of 312 by 213.
void TForm::SyncGeometry() {
  Peer& p = *peer_;
  if (!p.outer) return;
  TFrameMetrics m = FrameMetrics();
  TRect client = ClientRect();
  if (p.mdiChildFrame) {
    if (windowState_ == wsMinimized) {
      // The icon: a title bar only, placed by ArrangeIcons.
      p.client->hide();
    } else {
      p.outer->setGeometry(left_, top_, width_, height_);
      p.client->setGeometry(m.Border, m.Border + m.Caption, client.Width(), client.Height());
      p.client->show();
    }
    return;
  }
  // A frame without a sizing border keeps its size: the window system
  // then offers no sizing edge or handle and no maximising for it.
  const QSize size(client.Width(), client.Height() + m.Menu);
  if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin || borderStyle_ == bsNone) {
    if (p.outer->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
      // A former setFixedSize left equal minimum and maximum sizes behind. Both have to be lifted
      // before the resize, or Qt would hold the window at its old size.
      p.outer->setMinimumSize(0, 0);
      p.outer->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    p.outer->resize(size);
  } else {
    p.outer->setFixedSize(size);
  }
  p.outer->move(left_, top_);
  if (p.menuBar) {
    p.menuBar->setGeometry(0, 0, client.Width(), m.Menu);
    p.menuBar->setVisible(m.Menu > 0);
  }
  p.client->setGeometry(0, m.Menu, client.Width(), client.Height());
  // The area for MDI children depends on the client size just set, and the maximised children in
  // it have to be fitted again.
  if (p.mdiArea) AlignControls();
}

void TForm::BoundsChanged(bool moved, bool resized) {
  TWinControl::BoundsChanged(moved, resized);
  if (resized) Invalidate();
}

TRect TForm::AlignRect() const {
  return ClientRect();
}

void TForm::AlignControls() {
  TWinControl::AlignControls();
  if (!peer_->mdiArea) return;
  TRect area = MDIClientRect();
  peer_->mdiArea->setGeometry(area.Left, area.Top, area.Width(), area.Height());
  // The MDI area shares the client with the frame's toolbars and other controls, so it goes to the
  // bottom of the stack and does not cover them.
  peer_->mdiArea->lower();
  // Setting the same state again is deliberate: for an MDI child SetWindowState does not return
  // early, and it recomputes the maximised bounds from the new area.
  for (TForm* child : mdiChildren_)
    if (child->windowState_ == wsMaximized) child->SetWindowState(wsMaximized);
}

// The part of the client left free by visible aligned controls. With a 30 high toolbar at the top
// and a 20 high status bar at the bottom, a 600 high client leaves 30 to 580. Controls with any
// other alignment take nothing away.
TRect TForm::MDIClientRect() const {
  TRect r = ClientRect();
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    switch (c->Align()) {
      case alTop:
        r.Top = std::max(r.Top, c->Top() + c->Height());
        break;
      case alBottom:
        r.Bottom = std::min(r.Bottom, c->Top());
        break;
      case alLeft:
        r.Left = std::max(r.Left, c->Left() + c->Width());
        break;
      case alRight:
        r.Right = std::min(r.Right, c->Left());
        break;
      default:
        break;
    }
  }
  // Controls that overlap in a small frame could turn the rectangle inside out. It is cut to an
  // empty one, so width and height are never negative.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// Allowed only while the form is hidden, because the outer window may have to be replaced. The MDI
// area is made or deleted first, then BuildPeer settles the window, and flags and geometry are
// applied to whichever window results.
void TForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  if (visible_) throw EInvalidOperation("Cannot change the style of a visible form");
  TFormStyle old = formStyle_;
  formStyle_ = style;
  if (style == fsMDIForm && !peer_->mdiArea) {
    peer_->mdiArea = detail::NewMdiArea(this, peer_->client);
    peer_->mdiArea->show();
  } else if (old == fsMDIForm && peer_->mdiArea) {
    delete peer_->mdiArea;
    peer_->mdiArea = nullptr;
  }
  if (style == fsMDIChild) {
    visible_ = false;
    borderIcons_ = {biSystemMenu, biMinimize, biMaximize};
  }
  BuildPeer();
  ApplyWindowFlags();
  SyncGeometry();
}

void TForm::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  ApplyWindowFlags();
  // The client area keeps its place; the outer size follows the frame.
  SyncGeometry();
  Realign();
  if (peer_->outer) peer_->outer->update();
}

void TForm::ApplyWindowFlags() {
  if (!peer_->outer || peer_->mdiChildFrame) return;
  Qt::WindowFlags flags = Qt::Window;
  if (borderStyle_ == bsNone) {
    flags = Qt::Window | Qt::FramelessWindowHint;
  } else if (borderStyle_ == bsDialog || borderStyle_ == bsToolWindow ||
             borderStyle_ == bsSizeToolWin) {
    // A dialog's or a tool window's frame has no minimise and maximise
    // buttons (they would take the title's room), and a close box only
    // with the system menu, as the title bar the layer draws itself.
    flags = (borderStyle_ == bsDialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
            Qt::WindowTitleHint;
    if (borderIcons_.Contains(biSystemMenu))
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // Qt hides a window when its flags change, so a window that was on the screen has to be shown
  // again afterwards.
  bool shown = peer_->outer->isVisible();
  peer_->outer->setWindowFlags(flags);
  if (shown) peer_->outer->show();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyWindowFlags();
  if (peer_->outer) peer_->outer->update();
}

void TForm::TextChanged() {
  if (peer_->outer) {
    peer_->outer->setWindowTitle(detail::ToQ(text_));
    peer_->outer->update();
  }
}

void TForm::ColorChanged() {
  TWinControl::ColorChanged();
  if (peer_->client) peer_->client->update();
}

void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) menu_->RemoveClient(this);
  menu_ = menu;
  if (menu_) menu_->AddClient(this);
  // A child's menu is displayed in the frame's bar, so the frame has to take note as well as the
  // form itself.
  if (TForm* frame = MdiFrame()) frame->MenuChanged();
  MenuChanged();
}

// Builds the top-level items of the menu bar. Each GroupIndex in the active child's menu replaces
// the frame's items of that group, or is inserted where it fits by number. With frame groups 0, 1
// and 9 and child items in groups 1 and 3, the result is frame 0, child 1, child 3, frame 9. An
// MDI child itself gets an empty list.
std::vector<TMenuItem*> TForm::MergedMenuItems() const {
  std::vector<TMenuItem*> items;
  if (formStyle_ == fsMDIChild) return items;
  if (menu_)
    for (int i = 0; i < menu_->Items()->Count(); ++i) items.push_back(menu_->Items()->Items(i));
  TForm* child = ActiveMDIChild();
  if (!child || !child->menu_) return items;
  TMenuItem* root = child->menu_->Items();
  std::vector<uint8_t> groups;
  for (int i = 0; i < root->Count(); ++i)
    if (std::find(groups.begin(), groups.end(), root->Items(i)->GroupIndex()) == groups.end())
      groups.push_back(root->Items(i)->GroupIndex());
  for (uint8_t g : groups) {
    items.erase(std::remove_if(items.begin(), items.end(),
                               [g](TMenuItem* it) { return it->GroupIndex() == g; }),
                items.end());
    // New items go before the first item of a higher group, which relies on the frame's own items
    // standing in ascending group order.
    auto pos = std::find_if(items.begin(), items.end(),
                            [g](TMenuItem* it) { return it->GroupIndex() > g; });
    std::vector<TMenuItem*> mine;
    for (int i = 0; i < root->Count(); ++i)
      if (root->Items(i)->GroupIndex() == g) mine.push_back(root->Items(i));
    items.insert(pos, mine.begin(), mine.end());
  }
  return items;
}

void TForm::SetWindowMenu(TMenuItem* item) {
  windowMenu_ = item;
  MenuChanged();
}

// Lists at most nine children, starting from the front of the list, so the active child comes
// first and the oldest ones are left out.
std::vector<TForm*> TForm::WindowMenuChildren() const {
  constexpr size_t kListed = 9;
  std::vector<TForm*> listed;
  for (TForm* child : mdiChildren_) {
    if (listed.size() == kListed) break;
    listed.push_back(child);
  }
  return listed;
}

// Reacts to a change in the menu, its items or the active child. A child passes the call to its
// frame, and only while it is the active one. The bar's contents are rebuilt later, but a change
// in its height is applied at once, so the layout is right straight away.
void TForm::MenuChanged() {
  if (Destroying() || !peer_->outer) return;
  if (formStyle_ == fsMDIChild) {
    if (TForm* frame = MdiFrame(); frame && frame->ActiveMDIChild() == this) frame->MenuChanged();
    return;
  }
  // The menu bar is rebuilt once control returns to the loop.
  int before = peer_->menuBar && peer_->menuBar->isVisible() ? kMenuBar : 0;
  // Several changes before the loop runs again lead to one rebuild. The flag is cleared before
  // rebuilding, so a change made after that point posts a new one.
  if (!peer_->menuDirty) {
    peer_->menuDirty = true;
    Post(Alive(), [this] {
      peer_->menuDirty = false;
      if (peer_->menuBar) detail::RebuildMenuBar(this, peer_->menuBar);
    });
  }
  if (FrameMetrics().Menu != before) {
    // The menu bar takes its height from the client area, as on the desktop.
    SyncGeometry();
    Realign();
  }
}

namespace detail {
std::string LabelTexts(TWinControl* parent) {
  std::string text;
  ForEachControl<TLabel>(parent, [&](TLabel* label) {
    if (!label->Visible() || label->Caption().empty()) return;
    if (!text.empty()) text += " / ";
    text += label->Caption();
  });
  return text;
}

void MenuChangedFor(TForm* form) {
  Access::MenuChanged(form);
}
}  // namespace detail

// ---- Showing

void TForm::ApplyPosition() {
  if (formStyle_ == fsMDIChild) return;
  int w = width_, h = height_;
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds((Screen->Width() - w) / 2, (Screen->Height() - h) / 2, w, h);
      break;
    // Centres over the main form: with main at Left 100 and 600 wide, a 320 wide form goes to 100
    // + (600 - 320) / 2 = 240. The main form itself, or any form when there is no main form, is
    // centred on the screen.
    case poMainFormCenter:
      if (TForm* main = Application->MainForm(); main && main != this)
        SetBounds(main->Left() + (main->Width() - w) / 2, main->Top() + (main->Height() - h) / 2, w,
                  h);
      else
        SetBounds((Screen->Width() - w) / 2, (Screen->Height() - h) / 2, w, h);
      break;
    default:
      break;
  }
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::BringToFront() {
  if (!visible_ || released_) return;
  if (formStyle_ == fsMDIChild) {
    if (TForm* frame = MdiFrame()) frame->MdiActivate(this);
  } else {
    if (peer_->outer && !detail::TestMode()) peer_->outer->raise();
    detail::Access::ActivateTopLevel(this);
  }
}

// The frame is always the application's main form, and only if that has the style fsMDIForm. The
// result is null for every form that is not an MDI child.
TForm* TForm::MdiFrame() const {
  if (formStyle_ != fsMDIChild || !Application) return nullptr;
  TForm* main = Application->MainForm();
  return main && main->formStyle_ == fsMDIForm ? main : nullptr;
}

void TForm::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (formStyle_ == fsMDIChild && !visible)
    throw EInvalidOperation("Cannot hide an MDI Child Form");
  Peer& p = *peer_;
  if (visible) {
    CheckCreated();
    TForm* frame = nullptr;
    if (formStyle_ == fsMDIChild) {
      frame = MdiFrame();
      if (!frame) throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
      p.outer->setParent(frame->peer_->mdiArea);
    }
    // Set before DoShow so that OnShow sees a visible form, and so that a control it makes active
    // gets its enter events at once. OnShow may also hide the form again, hence the test after
    // DoShow.
    visible_ = true;
    if (!shownOnce_ || position_ == poScreenCenter || position_ == poDesktopCenter ||
        position_ == poMainFormCenter)
      ApplyPosition();
    shownOnce_ = true;
    DoShow();
    if (!visible_) return;  // hidden again by OnShow
    SyncGeometry();
    if (frame) {
      p.outer->show();
      frame->MdiAdd(this);
    } else if (windowState_ == wsMaximized && !detail::TestMode()) {
      p.outer->showMaximized();
    } else if (windowState_ == wsMinimized && !detail::TestMode()) {
      p.outer->showMinimized();
    } else {
      p.outer->show();
    }
    // A control chosen while the form was hidden has had no enter events, and gets them now. One
    // that OnShow already focused equals entered_ and is not entered twice.
    if (!activeControl_)
      FocusFirst();
    else if (entered_ != activeControl_)
      FocusChanged(entered_, activeControl_);
    QueuePaint();
  } else {
    visible_ = false;
    DoHide();
    p.outer->hide();
    // Comes last, since it hands activation to another form and this one must already count as
    // hidden.
    detail::Access::Deactivated(this);
  }
}

// An MDI child's states are carried out here by changing its bounds, while a top-level form leaves
// them to the window system unless in test mode. normalBounds_ is saved only on leaving wsNormal,
// so going from maximised to minimised does not overwrite the bounds to come back to.
void TForm::SetWindowState(TWindowState state) {
  TWindowState old = windowState_;
  if (formStyle_ == fsMDIChild) {
    TForm* frame = MdiFrame();
    if (old == wsNormal && state != wsNormal) normalBounds_ = BoundsRect();
    windowState_ = state;
    if (state == wsMaximized && frame) {
      TRect area = frame->MDIClientRect();
      TFrameMetrics m = FrameMetrics();
      // Places the frame and title just outside the area so that the client fills it. For a
      // sizeable child in an 800 by 600 area this gives position (-4, -23) and size 808 by 627, of
      // which 800 by 600 is client.
      SetBounds(-m.Border, -(m.Border + m.Caption), area.Width() + 2 * m.Border,
                area.Height() + 2 * m.Border + m.Caption);
    } else if (state != wsMaximized && old == wsMaximized) {
      TRect r = normalBounds_;
      SetBounds(r.Left, r.Top, r.Width(), r.Height());
    }
    SyncGeometry();
    if (frame) {
      if (state == wsMinimized) frame->ArrangeIcons();
      frame->MenuChanged();
      if (frame->peer_->outer) frame->peer_->outer->update();
    }
    if (peer_->outer) peer_->outer->update();
    return;
  }
  if (old == state) return;
  if (old == wsNormal) normalBounds_ = BoundsRect();
  windowState_ = state;
  // Offscreen the model places a maximised form on the whole screen; on a
  // desktop the window manager does and its resize reaches the model.
  bool test = detail::TestMode();
  if (state == wsMaximized && test) SetBounds(0, 0, Screen->Width(), Screen->Height());
  if (state == wsNormal && old == wsMaximized && test) {
    TRect r = normalBounds_;
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
  // A hidden form only records its state; SetVisible reads it when the form is shown.
  if (!visible_ || !peer_->outer || test) return;
  if (state == wsMaximized)
    peer_->outer->showMaximized();
  else if (state == wsMinimized)
    peer_->outer->showMinimized();
  else
    peer_->outer->showNormal();
}

// ---- Modal forms

TModalResult TForm::ShowModal() {
  if (visible_ || modal_ || !enabled_)
    throw EInvalidOperation("Cannot make a visible window modal");
  if (formStyle_ == fsMDIChild) throw EInvalidOperation("Cannot make an MDI child form modal");
  detail::CheckNotPainting("ShowModal");
  CheckCreated();
  TForm* previous = Screen ? Screen->ActiveForm() : nullptr;
  std::weak_ptr<void> previousAlive = previous ? previous->Alive() : std::weak_ptr<void>();
  modal_ = true;
  modalResult_ = mrNone;
  bool testMode = detail::TestMode();
  if (!testMode) peer_->outer->setWindowModality(Qt::ApplicationModal);
  std::weak_ptr<void> alive = Alive();
  // Undoes the modal state on both the normal and the exception path. The form may have been
  // destroyed by then, so nothing of it is touched unless it is still alive.
  auto finish = [&] {
    if (alive.expired()) return;
    modal_ = false;
    exitModalLoop_ = nullptr;
    if (visible_) {
      // The flag is cleared directly instead of through SetVisible, which would hand activation on
      // right away. That choice is made further down, where the form that was active before comes
      // first.
      visible_ = false;
      peer_->outer->hide();
      detail::Barrier([&] { DoHide(); });
    }
    // Only now: the toolkit takes a window off its list of modal windows
    // (and gives the windows below it their input back) when it is hidden
    // while still modal. Cleared first, the hidden window would stay the
    // application's modal window and block every other one for good.
    if (!testMode) detail::EndModality(peer_->outer);
    if (Screen && Screen->activeForm_ == this) {
      if (previous && !previousAlive.expired() && previous->Visible() && !previous->Released()) {
        Screen->activeForm_ = nullptr;
        detail::Access::ActivateTopLevel(previous);
      } else {
        // The form before it has gone (or left the screen meanwhile): the
        // most recent form still on the screen takes over, as when any
        // active form is hidden.
        detail::Access::Deactivated(this);
      }
    }
  };
  TModalResult result = mrCancel;
  try {
    Show();
    if (testMode)
      result = RunScriptedModal();
    else if (AnswerUnseen())
      result = alive.expired() ? mrCancel : modalResult_;
    else
      result = RunModalLoop();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // The program ended inside this modal form: its caller must not go on.
  if (Application) Application->RaiseIfAborted();
  return result;
}

// Returns true when the form has been answered or has gone, and false when ShowModal should go on
// to wait in RunModalLoop. The button is pressed only if no result was set while showing. False
// also covers a click that set no result and a close that was refused.
bool TForm::AnswerUnseen() {
  // (A result set while showing ends the modal without an answer.)
  if (!detail::UnseenModal() || modalResult_ != mrNone) return false;
  // The button Enter would press, else the one Escape would.
  TButton* button = dynamic_cast<TButton*>(ActiveControl());
  if (!button || !button->Showing() || !button->EffectivelyEnabled())
    button = FindButton(this, true);
  if (!button) button = FindButton(this, false);
  detail::TellUnseenModal(text_, detail::LabelTexts(this),
                          button ? StripHotkey(button->Caption()) : AnsiString());
  if (!button) return false;
  // At once, as the test mode answers: a click needs nothing of the message
  // loop. A form that refuses the answer waits.
  std::weak_ptr<void> alive = Alive();
  detail::Barrier([&] { button->Click(); });
  if (alive.expired()) return true;
  if (Application->Terminated() || modalResult_ == mrNone) return false;
  detail::Barrier([&] { CloseModal(); });
  return alive.expired() || modalResult_ != mrNone;
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Setting a result ends only the inner event loop. RunModalLoop then asks CloseModal, which may
  // still refuse and reset the result.
  if (result != mrNone && exitModalLoop_) exitModalLoop_();
}

// Asks a modal form whether it may close. Refusal, by CloseQuery or by the action caNone, is
// reported by setting modalResult_ back to mrNone, and callers have to test for that. The form is
// not hidden here; ShowModal does that afterwards.
void TForm::CloseModal() {
  bool canClose = CloseQuery();
  if (!canClose) {
    modalResult_ = mrNone;
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone)
    modalResult_ = mrNone;
  else if (action == caFree)
    Release();
}

// Alternates between waiting for a result and asking CloseModal to accept it. A refused close
// leaves mrNone, so the next round waits again. A result already set while showing skips the wait,
// and termination gives mrCancel without asking the form.
TModalResult TForm::RunModalLoop() {
  std::weak_ptr<void> alive = Alive();
  for (;;) {
    if (modalResult_ == mrNone && !Application->Terminated()) {
      QEventLoop loop;
      exitModalLoop_ = [&loop] { loop.exit(); };
      loop.exec(QEventLoop::DialogExec);
      // `this` may be gone once the loop returns, so this test precedes every access to a member.
      // If the form lives, exitModalLoop_ is cleared while `loop` still exists, because it holds a
      // reference to it.
      if (alive.expired()) return mrCancel;
      exitModalLoop_ = nullptr;
    }
    if (Application->Terminated()) {
      modalResult_ = mrCancel;
      break;
    }
    if (modalResult_ != mrNone) {
      detail::Barrier([&] { CloseModal(); });
      if (modalResult_ != mrNone) break;
    }
  }
  return modalResult_;
}

TModalResult TForm::RunScriptedModal() {
  std::weak_ptr<void> alive = Alive();
  Application->ProcessMessages();  // the first paint, before the user acts
  for (int round = 0; !alive.expired(); ++round) {
    if (Application->Terminated()) {
      modalResult_ = mrCancel;
      break;
    }
    if (modalResult_ == mrNone) {
      TModalResult answer = mrNone;
      if (!detail::ScriptFormModal(this, answer)) {
        modalResult_ = mrCancel;
        CloseModal();
        // CloseModal sets mrNone when the form refuses. The result is put back to mrCancel so that
        // the form ends all the same.
        modalResult_ = mrCancel;
        break;
      }
      if (alive.expired()) return mrCancel;
      if (Application->Terminated()) {
        // The user's actions ended the program (an ETerminate, say).
        modalResult_ = mrCancel;
        break;
      }
      if (answer != mrNone) modalResult_ = answer;
      if (modalResult_ == mrNone) {
        detail::Fail("The script left the modal form \"" + text_ + "\" open");
        modalResult_ = mrCancel;
      }
    }
    CloseModal();
    if (modalResult_ != mrNone) break;
    // Rounds count from 0, so the form may refuse 102 times before the test is failed. This keeps
    // a form that never agrees from looping forever.
    if (round > 100) {
      detail::Fail("The modal form \"" + text_ + "\" refuses to close");
      modalResult_ = mrCancel;
      break;
    }
  }
  return modalResult_;
}

// ---- Closing

bool TForm::CloseQuery() {
  if (formStyle_ == fsMDIForm)
    for (TForm* child : std::vector<TForm*>(mdiChildren_))
      if (!child->CloseQuery()) return false;
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close() {
  if (modal_) {
    // A modal form is only given a result here. The modal loop runs CloseQuery and DoClose itself,
    // so doing it here as well would ask the user twice.
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  // A child with the minimise icon shrinks to its title bar by default, and one without it stays
  // as it is. OnClose can still choose caFree to get rid of it.
  if (formStyle_ == fsMDIChild) action = borderIcons_.Contains(biMinimize) ? caMinimize : caNone;
  DoClose(action);
  if (action == caNone) return;
  // For the main form any action but caNone ends the application, so caHide or caMinimize is not
  // carried out there.
  if (Application && this == Application->MainForm()) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

// Frees the form later, from the message loop, so a handler of the form itself can call it and
// still return into a living object. The form leaves its frame and, unless modal, the screen at
// once. A modal form stays up until ShowModal hides it. Further calls do nothing.
void TForm::Release() {
  if (released_) return;
  released_ = true;
  if (TForm* frame = MdiFrame()) frame->MdiRemove(this);
  if (!modal_ && peer_->outer) peer_->outer->hide();
  if (!modal_) {
    visible_ = false;
    detail::Access::Deactivated(this);
  }
  Post(Alive(), [this] { TComponent::Free(this); });
}

// ---- Painting

void TForm::QueuePaint() {
  if (paintQueued_ || peer_->suppressPaintQueue > 0) return;
  paintQueued_ = true;
  Post(Alive(), [this] { RunQueuedPaint(); });
}

void TForm::RunQueuedPaint() {
  if (!paintQueued_) return;
  // Cleared before Paint so that a request made by the paint handler queues another paint. If
  // Repaint has cleared it already, the posted call finds nothing to do.
  paintQueued_ = false;
  if (!visible_ || released_) return;
  detail::FormPaintCounted(this, true);
  Paint();
}

void TForm::Invalidate() {
  peer_->invalidated = true;
  if (peer_->client) peer_->client->update();
  if (peer_->outer) peer_->outer->update();
}

void TForm::Repaint() {
  detail::CheckNotPainting("Repaint");
  paintQueued_ = false;
  if (!visible_ || released_) return;
  detail::FormPaintCounted(this, true);
  detail::Barrier([&] { Paint(); });
  PaintWindowNow();
}

void TForm::Update() {
  if (paintQueued_) detail::Barrier([&] { RunQueuedPaint(); });
  PaintWindowNow();
}

void TForm::PaintWindowNow() {
  if (!peer_->outer || !peer_->outer->isVisible()) return;
  // A counter and not a flag, so that a nested call does not lift the suppression for the outer
  // one when it returns.
  ++peer_->suppressPaintQueue;
  detail::PaintNow(peer_->outer);
  --peer_->suppressPaintQueue;
  detail::FormPaintedNow(this);
}

// ---- Focus

bool TForm::Active() const {
  if (formStyle_ == fsMDIChild) {
    TForm* frame = MdiFrame();
    return frame && frame->ActiveMDIChild() == this;
  }
  return Screen && Screen->ActiveForm() == this;
}

// Null is allowed and leaves the form without a focused control. On a hidden form the choice is
// only remembered, so the control need not be focusable yet; on a visible form it must be, and
// enter and exit events follow at once.
void TForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  if (control && (control == this || !ContainsControl(control)))
    throw EInvalidOperation("Invalid ActiveControl: the control is not on this form");
  if (control && visible_ && !control->CanFocus())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // Must be set before FocusChanged, which compares activeControl_ with its target to notice a
  // handler that has moved the focus.
  activeControl_ = control;
  if (visible_) FocusChanged(entered_, control);
}

// Moving from Edit1 on PanelA to Edit2 on PanelB exits Edit1 and PanelA, then enters PanelB and
// Edit2. A container holding both gets neither event.
void TForm::FocusChanged(TWinControl* from, TWinControl* to) {
  // Exits from the old control up to the common parent, then enters down to
  // the new one; a handler that moves the focus again ends this round.
  std::vector<TWinControl*> exits, enters;
  for (TWinControl* c = from; c && c != this; c = c->Parent())
    if (!to || !c->ContainsControl(to)) exits.push_back(c);
  for (TWinControl* c = to; c && c != this; c = c->Parent())
    if (!from || !c->ContainsControl(from)) enters.insert(enters.begin(), c);
  TWinControl* target = to;
  // Empty while the handlers run, so a focus change made inside one of them starts from nothing
  // and does not repeat the exits.
  entered_ = nullptr;
  for (TWinControl* c : exits) {
    c->DoExit();
    if (activeControl_ != target) return;
  }
  for (TWinControl* c : enters) {
    c->DoEnter();
    if (activeControl_ != target) return;
  }
  entered_ = to;
  if (to && !detail::TestMode()) {
    if (QWidget* w = detail::Access::Widget(to)) {
      // Qt reports the focus change back, and the flag makes UserFocus ignore it as not coming
      // from the user.
      peer_->settingFocus = true;
      w->setFocus(Qt::OtherFocusReason);
      peer_->settingFocus = false;
    }
  }
}

void TForm::FocusFirst() {
  for (TWinControl* c : TabStops(this))
    if (c->CanFocus()) {
      SetActiveControl(c);
      return;
    }
}

// Goes round the tab stops once from `current` and focuses the next one that can take it. If
// `current` is not in the list, the search starts at the first stop, or at the last one going
// backwards. Returns false when no other control can take the focus.
bool TForm::SelectNext(TWinControl* current, bool forward) {
  const std::vector<TWinControl*> list = TabStops(this);
  if (list.empty()) return false;
  int n = static_cast<int>(list.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<size_t>(i)] == current) at = i;
  for (int step = 1; step <= n; ++step) {
    // Adding n before the second remainder keeps the index positive: with 4 stops, one step back
    // from 0 gives (-1 + 4) % 4 = 3.
    int i =
        at < 0 ? (forward ? step - 1 : n - step) : ((at + (forward ? step : -step)) % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c != current && c->CanFocus()) {
      SetActiveControl(c);
      return true;
    }
  }
  return false;
}

// Drops the focus pointers when the control, or a container around the focused one, goes away. No
// exit events are sent, since the control may be in the middle of destruction.
void TForm::ControlRemoved(TControl* control) {
  if (activeControl_ && (control == activeControl_ ||
                         (dynamic_cast<TWinControl*>(control) &&
                          static_cast<TWinControl*>(control)->ContainsControl(activeControl_))))
    activeControl_ = nullptr;
  if (entered_ &&
      (control == entered_ || (dynamic_cast<TWinControl*>(control) &&
                               static_cast<TWinControl*>(control)->ContainsControl(entered_))))
    entered_ = nullptr;
}

void TForm::ControlHiddenOrDisabled(TControl* control) {
  // Hiding or disabling the form itself keeps its active control, so the focus can return there
  // when the form is shown again.
  if (control == this) return;
  ControlRemoved(control);
}

void TForm::UserFocus(TWinControl* control) {
  if (peer_->settingFocus) return;
  if (formStyle_ == fsMDIChild && !Active()) UserActivate();
  if (control == activeControl_ || !control->CanFocus()) return;
  SetActiveControl(control);
}

// ---- Keys

detail::KeyOutcome TForm::DispatchKeyDown(uint16_t key, TShiftState shift, char ch) {
  detail::KeyOutcome out;
  TWinControl* control = activeControl_;
  TWinControl* target = control ? control : this;
  std::weak_ptr<void> formAlive = Alive(), targetAlive = target->Alive();
  // A window that takes no keys at all (a splash: nothing to focus, no
  // menu, no key handler) hands none on to another window's menus.
  if (!control && TakesNoKeys()) return out;

  // 1. Menu shortcuts.
  if (MenuKey(control, key, shift)) return out;
  if (formAlive.expired()) return out;
  // 2. Dialog keys.
  if (DialogKey(control, key, shift)) return out;
  if (formAlive.expired() || targetAlive.expired()) return out;

  // 3. Key-down handlers, the form first when it previews keys.
  uint16_t k = key;
  if (keyPreview_ && target != this) OnKeyDown(this, k, shift);
  if (formAlive.expired() || targetAlive.expired()) return out;
  // A handler sets `k` to 0 to swallow the key, which skips the later key-down steps. The
  // character handlers still run if `ch` is set.
  if (k != 0) target->OnKeyDown(target, k, shift);
  if (formAlive.expired() || targetAlive.expired()) return out;
  if (k != 0) {
    if (k == VK_F1 && !shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
      HelpKey(target);
    } else if (target->ToolkitKeys()) {
      out.key = true;
      out.vk = k;
    } else {
      target->DefaultKeyDown(k, shift);
    }
  }
  if (!ch || formAlive.expired() || targetAlive.expired()) return out;
  // A text field's editing key (Ctrl+C gives character 3) is no typed
  // character: the handlers see it, and the field does its editing
  // whatever they let through.
  const bool editing = out.key && target->EditsText() && IsEditingKey(key, shift);

  // 4. Accelerators.
  bool alt = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
  if (alt) {
    if (!DialogCharAll(ch)) detail::Access::MenuBarAccel(this, ch);
    return out;
  }

  // 5. Character handlers.
  char c = ch;
  if (keyPreview_ && target != this) OnKeyPress(this, c);
  if (formAlive.expired() || targetAlive.expired()) return out;
  if (c != 0) target->OnKeyPress(target, c);
  if (formAlive.expired() || targetAlive.expired()) return out;

  // 6. The control's own handling.
  if (editing) c = ch;
  if (c != 0) {
    if (target->ToolkitKeys()) {
      out.chr = true;
      out.ch = c;
    } else {
      target->DefaultKeyPress(c);
    }
  }
  return out;
}

void TForm::DispatchKeyUp(uint16_t key, TShiftState shift) {
  TWinControl* target = activeControl_ ? activeControl_ : this;
  std::weak_ptr<void> formAlive = Alive(), targetAlive = target->Alive();
  uint16_t k = key;
  if (keyPreview_ && target != this) OnKeyUp(this, k, shift);
  if (formAlive.expired() || targetAlive.expired()) return;
  if (k != 0) target->OnKeyUp(target, k, shift);
}

// Offers the key to one menu after another: the active MDI child's, this form's own, the main
// form's, then the popup menus from the focused control outwards. The first that accepts it wins.
// Shift, Ctrl and Alt pressed alone are no shortcuts.
bool TForm::MenuKey(TWinControl* control, uint16_t key, TShiftState shift) {
  if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == 0) return false;
  // A text field's own editing keys come before the menus' shortcuts.
  if (control && control->EditsText() && IsEditingKey(key, shift)) return false;
  TForm* child = formStyle_ == fsMDIChild  ? this
                 : formStyle_ == fsMDIForm ? ActiveMDIChild()
                                           : nullptr;
  if (child && child->menu_ && child->menu_->IsShortCut(key, shift)) return true;
  TForm* main = Application ? Application->MainForm() : nullptr;
  if (formStyle_ != fsMDIChild && menu_ && this != main && menu_->IsShortCut(key, shift))
    return true;
  // The main window's menu acts only for a main window on the screen.
  if (main && main->menu_ && main->visible_ && (!AnyModalShowing() || (this == main && !modal_)) &&
      main->menu_->IsShortCut(key, shift))
    return true;
  for (TControl* c = control; c; c = c->Parent())
    if (TPopupMenu* m = c->PopupMenu(); m && m->IsShortCut(key, shift)) return true;
  return false;
}

bool TForm::TakesNoKeys() {
  return formStyle_ == fsNormal || formStyle_ == fsStayOnTop
             ? !menu_ && !keyPreview_ && !OnKeyDown && !OnKeyUp && !OnKeyPress &&
                   TabStops(this).empty()
             : false;
}

// Handles Tab, arrows, Enter and Escape as dialog navigation, unless the focused control wants
// them for itself or a modifier rules them out. True means the key is used up, even when
// SelectNext found nowhere to go.
bool TForm::DialogKey(TWinControl* control, uint16_t key, TShiftState shift) {
  TKeyWants wants = control ? control->KeyWants() : TKeyWants{};
  bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
  switch (key) {
    case VK_TAB:
      if (!plain || wants.Tab) return false;
      SelectNext(control, !shift.Contains(ssShift));
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (!control || wants.Arrows || !plain) return false;
      SelectNext(control, key == VK_RIGHT || key == VK_DOWN);
      return true;
    case VK_RETURN: {
      if (!shift.Empty() || wants.Return) return false;
      // A focused button takes Enter ahead of the default button. If it cannot be clicked, the key
      // is passed on and no other button is tried.
      TButton* button = dynamic_cast<TButton*>(control);
      if (!button) button = FindButton(this, true);
      if (!button || !button->Showing() || !button->EffectivelyEnabled()) return false;
      button->Click();
      return true;
    }
    case VK_ESCAPE: {
      if (!shift.Empty() || wants.Escape) return false;
      TButton* button = FindButton(this, false);
      if (!button) return false;
      button->Click();
      return true;
    }
    default:
      return false;
  }
}

static bool DialogCharIn(TWinControl* parent, char ch) {
  // Graphic controls first, then windowed ones, each in their order.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      auto* wc = dynamic_cast<TWinControl*>(c);
      // True for a control of the wrong kind for this pass: pass 0 skips windowed controls, pass 1
      // skips the rest.
      if ((pass == 0) == (wc != nullptr)) continue;
      if (!c->Visible()) continue;
      if (c->DialogChar(ch)) return true;
      if (wc && DialogCharIn(wc, ch)) return true;
    }
  }
  return false;
}

// The labels that answer `ch`, in the order DialogCharIn asks them.
static void LabelsWithAccel(TWinControl* parent, char ch, std::vector<TLabel*>& out) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      auto* wc = dynamic_cast<TWinControl*>(c);
      if ((pass == 0) == (wc != nullptr) || !c->Visible()) continue;
      auto* label = dynamic_cast<TLabel*>(c);
      if (label && label->FocusControl() && label->ShowAccelChar() && label->EffectivelyEnabled() &&
          IsAccel(ch, label->Caption()) && label->FocusControl()->CanFocus())
        out.push_back(label);
      if (wc) LabelsWithAccel(wc, ch, out);
    }
  }
}

bool TForm::DialogCharAll(char ch) {
  // Labels that share a letter take the focus in turn: each press goes to
  // the next field with that letter after the focused one, in the order
  // Tab visits them, and from the last back to the first.
  std::vector<TLabel*> labels;
  LabelsWithAccel(this, ch, labels);
  // With labels on stops 2, 5 and 7 and the focus on 5, the next is 7; from 7 it goes back to 2.
  // `place` gives the list's size for a control that is no tab stop, so such a focus also leads to
  // the first label. A button sharing the letter is not asked in this case.
  if (labels.size() > 1) {
    const std::vector<TWinControl*> stops = TabStops(this);
    auto place = [&](TWinControl* c) {
      return std::find(stops.begin(), stops.end(), c) - stops.begin();
    };
    std::stable_sort(labels.begin(), labels.end(), [&](TLabel* a, TLabel* b) {
      return place(a->FocusControl()) < place(b->FocusControl());
    });
    const auto focused = place(ActiveControl());
    TLabel* next = labels.front();
    for (TLabel* l : labels)
      if (place(l->FocusControl()) > focused) {
        next = l;
        break;
      }
    next->FocusControl()->SetFocus();
    return true;
  }
  return DialogCharIn(this, ch);
}

void TForm::HelpKey(TWinControl* control) {
  int context = 0;
  // Takes the first nonzero help context on the way from the control up through its parents, so a
  // panel or the form can answer for everything on it.
  for (TControl* c = control; c && !context; c = c->Parent()) context = c->HelpContext();
  if (context && Application) Application->HelpContext(context);
}

// ---- Activation

namespace detail {

// Makes a form the active one and moves it to the front of Screen's list, which is how the most
// recent form is found later. activeForm_ changes before the handlers run, and if the old form's
// Deactivate activates yet another form, this call stops there.
void Access::ActivateTopLevel(TForm* form) {
  if (!Screen || Screen->activeForm_ == form) return;
  TForm* old = Screen->activeForm_;
  auto& v = Screen->forms_;
  v.erase(std::remove(v.begin(), v.end(), form), v.end());
  v.insert(v.begin(), form);
  Screen->activeForm_ = form;
  if (old) old->Deactivate();
  if (Screen->activeForm_ != form) return;
  form->Activate();
  if (!TestMode() && form->peer_->outer) ActivateWindow(form->peer_->outer);
}

ToolkitModal::~ToolkitModal() {
  // Once a toolkit dialog such as the message box in ShowException is finished, the window of the
  // active form gets the activation back.
  TForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (TestMode() || !form || !form->Visible() || form->Released()) return;
  if (QWidget* outer = Access::FormPeer(form).outer) ActivateWindow(outer);
}

void Access::Deactivated(TForm* form) {
  if (!Screen || Screen->activeForm_ != form) return;
  // Has to be cleared first so that ActivateTopLevel does not send a Deactivate to the form that
  // has just left. If no other form qualifies, it stays null.
  Screen->activeForm_ = nullptr;
  // The most recently active form still on screen takes over.
  for (TForm* f : Screen->forms_)
    if (f != form && f->Visible() && !f->Released() && f->FormStyle() != fsMDIChild) {
      ActivateTopLevel(f);
      return;
    }
}

void Access::MenuChanged(TForm* form) {
  form->MenuChanged();
}

void Access::MenuBarAccel(TForm* form, char ch) {
  TForm* bar = form->formStyle_ == fsMDIChild ? form->MdiFrame() : form;
  if (!bar || TestMode() || !bar->peer_->menuBar) return;
  for (QAction* a : bar->peer_->menuBar->actions()) {
    if (a->isVisible() && a->isEnabled() && IsAccel(ch, FromQ(a->text()))) {
      bar->peer_->menuBar->setActiveAction(a);
      return;
    }
  }
}

}  // namespace detail

void TForm::UserActivate() {
  if (formStyle_ == fsMDIChild) {
    if (TForm* frame = MdiFrame()) {
      frame->MdiActivate(this);
      detail::Access::ActivateTopLevel(frame);
    }
    return;
  }
  if (visible_) detail::Access::ActivateTopLevel(this);
}

void TForm::UserResized(int clientWidth, int clientHeight) {
  TFrameMetrics m = FrameMetrics();
  // The reverse of ClientRect: a client of 312 by 213 in a sizeable form without a menu becomes
  // 320 by 240. SetBounds then applies the size limits.
  SetBounds(left_, top_, clientWidth + 2 * m.Border,
            clientHeight + 2 * m.Border + m.Caption + m.Menu);
}

void TForm::UserMoved(int left, int top) {
  SetBounds(left, top, width_, height_);
}

// ---- MDI

TForm* TForm::MDIChildren(int index) const {
  if (index < 0 || index >= MDIChildCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return mdiChildren_[static_cast<size_t>(index)];
}

// Puts a child at the front of mdiChildren_, the place of the active and topmost child. A child
// already in the list is only activated, so it never appears twice.
void TForm::MdiAdd(TForm* child) {
  if (std::find(mdiChildren_.begin(), mdiChildren_.end(), child) != mdiChildren_.end()) {
    MdiActivate(child);
    return;
  }
  // A new child comes up on top, active.
  TForm* old = ActiveMDIChild();
  mdiChildren_.insert(mdiChildren_.begin(), child);
  detail::Access::RestackMdi(this);
  // Being maximised passes on to the new active child, and the old one returns to its normal
  // bounds. MdiActivate does the same.
  if (old && old->windowState_ == wsMaximized) {
    old->SetWindowState(wsNormal);
    child->SetWindowState(wsMaximized);
  }
  MenuChanged();
  if (old) old->Deactivate();
  // The old child's handler may have activated another one, so the new child is told only if it is
  // still in front.
  if (ActiveMDIChild() == child) child->Activate();
}

void TForm::MdiRemove(TForm* child) {
  auto it = std::find(mdiChildren_.begin(), mdiChildren_.end(), child);
  if (it == mdiChildren_.end()) return;
  bool wasActive = it == mdiChildren_.begin();
  mdiChildren_.erase(it);
  if (wasActive && !mdiChildren_.empty() && !Destroying()) {
    TForm* next = mdiChildren_.front();
    detail::Access::RestackMdi(this);
    next->Activate();
    next->TakeKeyboard();
  } else {
    detail::Access::RestackMdi(this);
  }
  MenuChanged();
}

void TForm::MdiActivate(TForm* child) {
  auto it = std::find(mdiChildren_.begin(), mdiChildren_.end(), child);
  if (it == mdiChildren_.end()) return;
  // An active child is only restacked and given the keyboard. No activation events are sent, as
  // nothing has changed for the program.
  if (it == mdiChildren_.begin()) {
    detail::Access::RestackMdi(this);
    child->TakeKeyboard();
    return;
  }
  TForm* old = mdiChildren_.front();
  mdiChildren_.erase(it);
  mdiChildren_.insert(mdiChildren_.begin(), child);
  detail::Access::RestackMdi(this);
  if (old->windowState_ == wsMaximized) {
    old->SetWindowState(wsNormal);
    child->SetWindowState(wsMaximized);
  }
  MenuChanged();
  old->Deactivate();
  if (ActiveMDIChild() == child) {
    child->Activate();
    child->TakeKeyboard();
  }
}

void TForm::TakeKeyboard() {
  // The window system's focus follows the active child: otherwise a child
  // brought forward by the program looks active while what is typed still
  // reaches the control of the child that had the keyboard.
  if (detail::TestMode() || !visible_ || released_) return;
  if (!activeControl_) return FocusFirst();
  if (QWidget* w = detail::Access::Widget(activeControl_)) {
    if (w->hasFocus()) return;
    peer_->settingFocus = true;
    w->setFocus(Qt::OtherFocusReason);
    peer_->settingFocus = false;
  }
}

void TForm::Next() {
  if (mdiChildren_.size() < 2) return;
  // The active child goes to the bottom; the one below it comes up.
  TForm* top = mdiChildren_.front();
  mdiChildren_.erase(mdiChildren_.begin());
  mdiChildren_.push_back(top);
  TForm* next = mdiChildren_.front();
  detail::Access::RestackMdi(this);
  MenuChanged();
  top->Deactivate();
  if (ActiveMDIChild() == next) next->Activate();
}

void TForm::Previous() {
  if (mdiChildren_.size() < 2) return;
  MdiActivate(mdiChildren_.back());
}

void TForm::Tile() {
  // Collected from back to front, so the active child gets the last cell. Minimised children are
  // left out, and maximised ones go back to normal first, since they could not keep the tiled
  // bounds.
  std::vector<TForm*> list;
  for (auto it = mdiChildren_.rbegin(); it != mdiChildren_.rend(); ++it)
    if ((*it)->windowState_ != wsMinimized) list.push_back(*it);
  if (list.empty()) return;
  for (TForm* c : list)
    if (c->windowState_ == wsMaximized) c->SetWindowState(wsNormal);
  TRect area = MDIClientRect();
  int n = static_cast<int>(list.size());
  int across = 1;
  while ((across + 1) * (across + 1) <= n) ++across;
  int down = (n + across - 1) / across;
  if (tileMode_ == tbHorizontal) std::swap(across, down);
  // tbHorizontal: windows one above the other; tbVertical: side by side.
  int cols = tileMode_ == tbHorizontal ? std::min(across, n) : std::min(down, n);
  int rows = (n + cols - 1) / cols;
  int w = area.Width() / cols, h = area.Height() / rows;
  for (int i = 0; i < n; ++i) {
    int col = i % cols, row = i / cols;
    list[static_cast<size_t>(i)]->SetBounds(col * w, row * h, w, h);
  }
}

void TForm::Cascade() {
  std::vector<TForm*> list;
  for (auto it = mdiChildren_.rbegin(); it != mdiChildren_.rend(); ++it)
    if ((*it)->windowState_ != wsMinimized) list.push_back(*it);
  TRect area = MDIClientRect();
  // Each window is 19 + 4 = 23 further right and down than the last, so the title bars stay in
  // view. After ten windows the offsets start again: the twelfth (i = 11) is placed at 23.
  int step = kCaption + kSizeBorder;
  int w = area.Width() * 3 / 4, h = area.Height() * 3 / 4;
  int i = 0;
  for (TForm* c : list) {
    if (c->windowState_ == wsMaximized) c->SetWindowState(wsNormal);
    int off = (i++ % 10) * step;
    c->SetBounds(off, off, w, h);
  }
}

void TForm::ArrangeIcons() {
  TRect area = MDIClientRect();
  int x = 0;
  int h = kCaption + 2 * kSizeBorder;
  for (auto it = mdiChildren_.rbegin(); it != mdiChildren_.rend(); ++it) {
    TForm* c = *it;
    if (c->windowState_ != wsMinimized || !c->peer_->outer) continue;
    // Only the widget moves; the child's own bounds are left alone, and SyncGeometry uses them to
    // put it back when it is restored. Icons stand side by side along the bottom edge at x = 0,
    // 160, 320.
    c->peer_->outer->setGeometry(x, area.Height() - h, kIconWidth, h);
    x += kIconWidth;
  }
}

// ---- TApplication

void TApplication::Run() {
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  // The flag is tested before each exec, because a Terminate called before the loop runs has no
  // loop to stop. If exec returns without termination it is started again, as long as there is a
  // main form.
  while (!terminated_) {
    QApplication::exec();
    if (!mainForm_) break;
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
}

void TApplication::TerminateBy(std::exception_ptr reason) {
  // The first reason is kept; later ones come from a program that is already ending.
  if (!abortReason_) abortReason_ = std::move(reason);
  Terminate();
}

void TApplication::RaiseIfAborted() const {
  if (abortReason_) std::rethrow_exception(abortReason_);
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // An exception kept by TerminateBy while events ran is thrown here, in the code that asked for
  // the messages.
  RaiseIfAborted();
}

void TApplication::Minimize() {
  minimized_ = true;
  if (mainForm_) mainForm_->SetWindowState(wsMinimized);
}

void TApplication::Restore() {
  if (!minimized_ && !Minimized()) return;
  // Cleared before the window changes, so that a report of the same restore coming back through
  // MainFormMinimized normally finds nothing left to do.
  minimized_ = false;
  if (mainForm_ && mainForm_->WindowState() == wsMinimized) mainForm_->SetWindowState(wsNormal);
  // Minimised by the desktop (the model never heard of it): the window
  // comes back all the same.
  if (mainForm_ && !detail::TestMode()) {
    QWidget* outer = mainForm_->peer_->outer;
    if (outer && outer->isMinimized())
      outer->setWindowState(outer->windowState() & ~Qt::WindowMinimized);
  }
  // A copy runs: the handler may put another in its place.
  TNotifyEvent handler = OnRestore;
  handler(this);
}

bool TApplication::Minimized() const {
  if (mainForm_ && mainForm_->WindowState() == wsMinimized) return true;
  // On a desktop the main window's state says it, however it came (the
  // desktop's own minimising and restoring reach the flag only as events,
  // which may come late).
  QWidget* outer = mainForm_ && !detail::TestMode() ? mainForm_->peer_->outer : nullptr;
  if (outer && outer->isVisible()) return outer->isMinimized();
  return minimized_;
}

void TApplication::MainFormMinimized(bool minimized) {
  if (minimized)
    minimized_ = true;
  else
    Restore();
}

void TApplication::HandleException(const std::exception& e) {
  if (OnException) {
    OnException(this, e);
    return;
  }
  ShowException(e);
}

void TApplication::ShowException(const std::exception& e) {
  std::string message = e.what();
  if (detail::TestMode()) {
    detail::MessageRequest r;
    r.kind = detail::MessageKind::Exception;
    r.caption = title_;
    r.text = message;
    r.buttons = {mrOk};
    r.defaultAnswer = mrOk;
    detail::ScriptMessage(r);
    return;
  }
  detail::ToolkitModal modal;
  QMessageBox box(QMessageBox::Critical, detail::ToQ(title_), detail::ToQ(message),
                  QMessageBox::Ok);
  box.exec();
}

// ---- TScreen

int TScreen::Width() const {
  // A nonzero size from the test hooks takes the place of the real screen. Without either, the
  // result is 0.
  if (int w = detail::ScreenWidth()) return w;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  if (int h = detail::ScreenHeight()) return h;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

TForm* TScreen::Forms(int index) const {
  if (index < 0 || index >= FormCount())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return forms_[static_cast<size_t>(index)];
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  // Qt keeps override cursors on a stack. Replacing the top entry instead of pushing another keeps
  // one entry here, however often the cursor changes.
  bool had = cursor_ != crDefault;
  cursor_ = cursor;
  if (cursor == crDefault) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  } else if (had) {
    QApplication::changeOverrideCursor(QCursor(detail::ToQCursor(cursor)));
  } else {
    QApplication::setOverrideCursor(QCursor(detail::ToQCursor(cursor)));
  }
}

// ---- Beeps

int TitleBarWidth(const std::string& caption) {
  TCanvas canvas;
  canvas.Font()->SetStyle({fsBold});
  // Multiplies before dividing to keep the integer result exact to the pixel: a bold caption 200
  // wide gives 250 + 140 = 390.
  return canvas.TextWidth(caption) * 5 / 4 + 2 * 70;
}

void Beep() {
  MessageBeep(0);
}

void MessageBeep(unsigned type) {
  if (detail::TestMode()) {
    detail::RecordBeep(type);
    return;
  }
  QApplication::beep();
}

}  // namespace ui
