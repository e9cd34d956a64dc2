/*
 * Keeps menus as trees of items independent of the toolkit, and builds Qt menus from them. A
 * change to an item climbs to the tree's root and from there to the owning menu, which for a main
 * menu passes it on to its client forms. Menu clicks and shortcut keys both end in the item's
 * Click, which checks the enabled state up the tree before it runs the handler. Qt menus retired
 * while a command runs are kept until the outermost command ends.
 */
#include "platform/ui/Menus.h"

#include <utility>

#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <utility>

#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/private/QtSupport.h"
#include "platform/ui/private/TestHooks.h"

namespace ui {

// The key takes the low byte and the shift keys the top bits: 'N' (0x4E) with ssCtrl gives 0x404E.
// Mouse buttons in the state are ignored.
TShortCut ShortCut(uint16_t key, TShiftState shift) {
  TShortCut s = key & 0xFF;
  if (shift.Contains(ssShift)) s |= scShift;
  if (shift.Contains(ssCtrl)) s |= scCtrl;
  if (shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

static const char* KeyName(uint16_t key) {
  switch (key) {
    case VK_BACK:
      return "BkSp";
    case VK_TAB:
      return "Tab";
    case VK_RETURN:
      return "Enter";
    case VK_ESCAPE:
      return "Esc";
    case VK_SPACE:
      return "Space";
    case VK_PRIOR:
      return "PgUp";
    case VK_NEXT:
      return "PgDn";
    case VK_END:
      return "End";
    case VK_HOME:
      return "Home";
    case VK_LEFT:
      return "Left";
    case VK_UP:
      return "Up";
    case VK_RIGHT:
      return "Right";
    case VK_DOWN:
      return "Down";
    case VK_INSERT:
      return "Ins";
    case VK_DELETE:
      return "Del";
    default:
      return nullptr;
  }
}

// Prefixes come in the fixed order Shift, Ctrl, Alt, so 0x6000 | VK_DELETE reads "Shift+Ctrl+Del".
// A key without a name is written as its number after "#".
AnsiString ShortCutToText(TShortCut shortCut) {
  if (!shortCut) return {};
  AnsiString r;
  if (shortCut & scShift) r += "Shift+";
  if (shortCut & scCtrl) r += "Ctrl+";
  if (shortCut & scAlt) r += "Alt+";
  uint16_t key = shortCut & 0xFF;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    r += static_cast<char>(key);
  else if (key >= VK_F1 && key <= VK_F12)
    r += rtl::Format("F%d", key - VK_F1 + 1);
  else if (const char* name = KeyName(key))
    r += name;
  else
    r += rtl::Format("#%d", key);
  return r;
}

// ---- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Children are detached here, not deleted; with no parent left, their own destructors will not
  // reach back into this item.
  for (TMenuItem* child : items_) child->parent_ = nullptr;
  items_.clear();
  if (parent_) parent_->Remove(this);
}

void TMenuItem::SetCaption(AnsiString caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  if (shortCut == shortCut_) return;
  shortCut_ = shortCut;
  Changed();
}

void TMenuItem::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  // Siblings are unchecked directly rather than through SetChecked, so the whole switch sends one
  // change notice.
  if (on && radioItem_ && parent_)
    for (TMenuItem* sibling : parent_->items_)
      if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
        sibling->checked_ = false;
  Changed();
}

void TMenuItem::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Changed();
}

void TMenuItem::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  Changed();
}

void TMenuItem::SetGroupIndex(uint8_t index) {
  if (index == groupIndex_) return;
  groupIndex_ = index;
  Changed();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return items_[static_cast<size_t>(index)];
}

TMenuItem* AddMenuItem(TMenuItem* parent, const AnsiString& caption, std::function<void()> click,
                       TShortCut shortCut) {
  // The parent is also the owner. Until Add links the item it has no menu, so setting its caption
  // and shortcut notifies nobody.
  auto* item = new TMenuItem(parent);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  if (click) item->OnClick = [click = std::move(click)](TObject*) { click(); };
  parent->Add(item);
  return item;
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_) item->parent_->Remove(item);
  // Clamped after the removal, which may have shortened this very list: moving the first of three
  // items to index 3 leaves two, so it goes in at 2.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Changed();
}

// Unlinks without deleting; an item that is not a direct child is ignored.
void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  Changed();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenu* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

void TMenuItem::Click() {
  for (const TMenuItem* i = this; i; i = i->parent_)
    if (!i->enabled_) return;
  // Checked before the handler runs, so OnClick already sees the new choice.
  if (radioItem_ && !checked_) SetChecked(true);
  OnClick(this);
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
  // A disabled item hides its whole subtree from the search, in line with Click, which refuses
  // items below a disabled parent.
  if (!enabled_) return nullptr;
  if (shortCut_ == shortCut && !IsLine()) return this;
  for (TMenuItem* child : items_)
    if (TMenuItem* found = child->FindShortCut(shortCut)) return found;
  return nullptr;
}

void TMenuItem::Changed() {
  if (TMenu* m = Menu()) m->MenuChanged();
}

// ---- TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
  // Lets Menu() find this menu from any depth by climbing to the root.
  items_->menu_ = this;
}

TMenu::~TMenu() {
  delete items_;
}

bool TMenu::IsShortCut(uint16_t key, TShiftState shift) {
  TShortCut sc = ShortCut(key, shift);
  // Without a key the value could be 0, which would match items that have no shortcut.
  if ((sc & 0xFF) == 0) return false;
  TMenuItem* item = nullptr;
  for (TMenuItem* top : items_->items_)
    if ((item = top->FindShortCut(sc))) break;
  if (!item) return false;
  item->Click();
  return true;
}

void TMainMenu::AddClient(TForm* form) {
  if (std::find(clients_.begin(), clients_.end(), form) == clients_.end()) clients_.push_back(form);
}

void TMainMenu::RemoveClient(TForm* form) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), form), clients_.end());
}

void TMainMenu::MenuChanged() {
  for (TForm* f : clients_) detail::MenuChangedFor(f);
}

// ---- Popup menus

static void BuildQMenu(QMenu* menu, TMenuItem* parent);

void TPopupMenu::Popup(int x, int y) {
  // Runs before the Qt menu is built, so the handler can still change the items shown.
  OnPopup(this);
  if (detail::TestMode()) {
    detail::RecordPopup(this);
    return;
  }
  QMenu menu;
  BuildQMenu(&menu, Items());
  if (!menu.isEmpty()) menu.exec(QPoint(x, y));
}

static void BuildQMenu(QMenu* menu, TMenuItem* parent) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu->addSeparator();
      continue;
    }
    QString text = detail::ToQ(item->Caption());
    // Qt shows the text after the tab in the shortcut column; it is display only and binds no key.
    if (item->ShortCut()) text += "\t" + detail::ToQ(ShortCutToText(item->ShortCut()));
    if (item->Count() > 0) {
      QMenu* sub = menu->addMenu(text);
      sub->setEnabled(item->Enabled());
      BuildQMenu(sub, item);
      continue;
    }
    QAction* a = menu->addAction(text);
    a->setEnabled(item->Enabled());
    a->setCheckable(item->Checked() || item->RadioItem());
    a->setChecked(item->Checked());
    // The item may be deleted between building the menu and the click; the weak pointer tells the
    // handler so.
    std::weak_ptr<void> alive = item->Alive();
    QObject::connect(a, &QAction::triggered, [item, alive] {
      // Opened before the click, so a handler that leads to this menu being retired does not
      // destroy it while its signal is still running.
      detail::MenuCommandScope command;
      if (!alive.expired()) detail::Barrier([&] { item->Click(); });
    });
  }
}

namespace detail {

namespace {
int& CommandDepth() {
  static int depth = 0;
  return depth;
}
// QPointer turns null when a menu is destroyed earlier by other means, such as with its parent.
std::vector<QPointer<QMenu>>& Retired() {
  static std::vector<QPointer<QMenu>> menus;
  return menus;
}
void DeleteRetired() {
  for (const QPointer<QMenu>& menu : Retired())
    if (menu) menu->deleteLater();
  Retired().clear();
}
}  // namespace

MenuCommandScope::MenuCommandScope() {
  ++CommandDepth();
}

MenuCommandScope::~MenuCommandScope() {
  // Commands can nest, for instance when a handler opens another menu: the depth goes 1, 2, 1, 0
  // and deletion waits for the 0.
  if (--CommandDepth() == 0) DeleteRetired();
}

void RetireMenus(const std::vector<QMenu*>& menus) {
  Retired().insert(Retired().end(), menus.begin(), menus.end());
  // Outside a command nothing would come later to empty the list, so it is done at once.
  if (CommandDepth() == 0) DeleteRetired();
}

void BuildMenu(QMenu* menu, TMenuItem* parent) {
  BuildQMenu(menu, parent);
}

bool ShowPopupFor(TControl* control, QPoint globalPos) {
  for (TControl* c = control; c; c = c->Parent()) {
    if (TPopupMenu* m = c->PopupMenu()) {
      // The control first asked about is recorded, even when the menu belongs to one of its
      // parents.
      m->SetPopupComponent(control);
      Barrier([&] { m->Popup(globalPos.x(), globalPos.y()); });
      return true;
    }
  }
  return false;
}
}  // namespace detail

}  // namespace ui
