// Main menus, popup menus and their items.
//
// A shortcut fires its item from the keyboard even while the item is hidden
// (forms keep commands reachable by key that way); a disabled item does not
// fire. A form's menu bar merges the active MDI child's items by group
// index: the child's items of a group replace the frame's items of that
// group, other groups are placed in ascending order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Classes.h"

namespace ui {

class TMenu;
class TForm;
class TControl;

// A key with its shift keys, packed as the forms store shortcuts.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(uint16_t key, TShiftState shift);
// "Ctrl+N", "F5", "Shift+Del"; empty for 0.
AnsiString ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const AnsiString& Caption() const { return caption_; }
  void SetCaption(AnsiString caption);
  bool IsLine() const { return caption_ == "-"; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  // Checking one radio item of a group unchecks the others.
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool on) { radioItem_ = on; }
  uint8_t GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(uint8_t index);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context) { helpContext_ = context; }
  const AnsiString& Hint() const { return hint_; }
  void SetHint(AnsiString hint) { hint_ = std::move(hint); }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int IndexOf(const TMenuItem* item) const;
  // The menu the item belongs to, or null.
  TMenu* Menu() const;

  // Runs OnClick when the item (and every parent item) is enabled.
  virtual void Click();
  // The enabled item in this subtree (this one included) with the shortcut.
  TMenuItem* FindShortCut(TShortCut shortCut);

  TNotifyEvent OnClick;

 private:
  friend class TMenu;
  void Changed();
  AnsiString caption_;
  TShortCut shortCut_ = 0;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  bool radioItem_ = false;
  uint8_t groupIndex_ = 0;
  int helpContext_ = 0;
  AnsiString hint_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on the root item only
  std::vector<TMenuItem*> items_;
};

// A new item at the end of `parent`'s: its caption, what a click runs (none
// for a submenu) and its shortcut (0 for none).
TMenuItem* AddMenuItem(TMenuItem* parent, const AnsiString& caption,
                       std::function<void()> click = {}, TShortCut shortCut = 0);

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  // The invisible root whose children are the menu's top items.
  TMenuItem* Items() const { return items_; }
  // Fires the item with this key and shift state; true when one fired.
  bool IsShortCut(uint16_t key, TShiftState shift);

 protected:
  friend class TMenuItem;
  virtual void MenuChanged() {}

 private:
  TMenuItem* items_;
};

class TMainMenu : public TMenu {
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  // The forms showing this menu (the owner form and, for an MDI child's
  // menu, the frame it is merged into) are told of every change.
  void AddClient(TForm* form);
  void RemoveClient(TForm* form);

 protected:
  void MenuChanged() override;

 private:
  std::vector<TForm*> clients_;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
  // Shows the menu at a screen position (in test mode it is only recorded).
  void Popup(int x, int y);
  TControl* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TControl* control) { popupComponent_ = control; }
  TNotifyEvent OnPopup;

 private:
  TControl* popupComponent_ = nullptr;
};

}  // namespace ui
