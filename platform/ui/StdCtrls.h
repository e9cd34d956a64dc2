// The standard controls: label, edit, memo, combo box, list box, check box,
// radio button, group box and button.
//
// Which setters fire events (the forms' guards depend on exactly this):
//   TEdit/TMemo::SetText (a different text)  -> OnChange
//   TMemo::Lines() changes                   -> OnChange
//   TCheckBox::SetChecked (a change)         -> OnClick
//   TRadioButton::SetChecked(true) (a change)-> OnClick (the siblings it
//                                               unchecks fire nothing)
//   TComboBox/TListBox::SetItemIndex         -> nothing
//   TComboBox::SetText                       -> nothing
// A user's choice in a combo box fires OnClick, then OnChange; typing in its
// edit fires OnChange.
//
// The data-aware edit and memo of the dataset layer derive from TEdit and
// TMemo: Change() is where they follow the user's typing and DoExit() where
// they write their field back.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Controls.h"

class QPainter;
class QRect;

namespace ui {

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  // With AutoSize the label takes the size of its text after every change
  // of caption or font.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool on);
  // The control that its accelerator focuses.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control);
  // Width and height of the caption in the label's font.
  int TextWidth() const;
  int TextHeight() const;
  bool DialogChar(char ch) override;

 protected:
  void TextChanged() override;
  void FontChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  void AdjustSize();

 private:
  friend struct detail::Access;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = false;
  bool showAccelChar_ = true;
  TWinControl* focusControl_ = nullptr;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);

  int MaxLength() const { return maxLength_; }  // 0: no limit
  void SetMaxLength(int n);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  // Selection, 0-based character positions.
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  AnsiString SelText() const;
  void SetSelText(std::string_view text);
  void SelectAll();
  void Clear() { SetText({}); }
  // Empties the edit, overwriting the model's copy of the text first: a
  // password edit's text (which also overwrites each earlier version as it
  // is typed over) is not left in freed memory. Fires OnChange.
  void WipeText();
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }

  TNotifyEvent OnChange;

  TKeyWants KeyWants() const override { return {true, true, false, false, false}; }
  bool ToolkitKeys() const override { return true; }
  bool EditsText() const override { return true; }

 protected:
  friend struct detail::Access;
  void TextChanged() override;
  void SyncText() override;
  void ColorChanged() override;
  void FontChanged() override;
  void DoEnter() override;
  // Fires OnChange; the data-aware edit extends it.
  virtual void Change() { OnChange(this); }
  // The user changed the text in the widget.
  virtual void UserEdited(AnsiString text);

 private:
  int maxLength_ = 0;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  bool autoSelect_ = true;
  TBorderStyle borderStyle_ = bsSingle;
  bool modified_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
};

class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* owner);
  ~TMemo() override;

  // The lines; changing them changes the text (each line then ends with
  // CR LF) and fires OnChange.
  TStrings* Lines() { return lines_.get(); }
  void SetText(AnsiString text) override;
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool on) { wantReturns_ = on; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool on) { wantTabs_ = on; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n; }
  void Clear() { SetText({}); }
  // The line at the top of the visible part (0 the first). Lines appended
  // through Lines() scroll the last of them into view, as an edit control
  // does when text is added at its caret; a new text shows from the top.
  int FirstVisibleLine() const;

  TNotifyEvent OnChange;

  TKeyWants KeyWants() const override { return {true, true, wantReturns_, wantTabs_, false}; }
  bool ToolkitKeys() const override { return true; }
  bool EditsText() const override { return true; }

 protected:
  friend struct detail::Access;
  class MemoLines;
  void TextChanged() override;
  void SyncText() override;
  void ColorChanged() override;
  virtual void Change() { OnChange(this); }
  virtual void UserEdited(AnsiString text);
  void LinesChanged();

 private:
  // Refills the lines from the text without reporting back to the text.
  void ReloadLines();

  std::unique_ptr<TStrings> lines_;
  TScrollStyle scrollBars_ = ssNone;
  bool readOnly_ = false;
  bool wordWrap_ = true;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  int maxLength_ = 0;
  bool syncingLines_ = false;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };
using enum TComboBoxStyle;

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  TStrings* Items() { return items_.get(); }
  int ItemIndex() const { return itemIndex_; }
  // Selects an item (-1: none) and shows its text; fires nothing.
  void SetItemIndex(int index);
  // A drop-down list selects the item of that text (ignoring case), or none.
  void SetText(AnsiString text) override;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n);
  bool DroppedDown() const;
  void SetDroppedDown(bool on);
  void Clear();

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;

  TKeyWants KeyWants() const override { return {true, true, DroppedDown(), false, DroppedDown()}; }
  bool ToolkitKeys() const override { return true; }
  bool EditsText() const override { return style_ == csDropDown; }

  // What a user's choice of an item does: select it, then OnClick and
  // OnChange. The toolkit and the tests' Choose() come here.
  void UserChoose(int index);

 protected:
  friend struct detail::Access;
  class ComboItems;
  void SyncText() override;
  void ColorChanged() override;
  void FontChanged() override;
  // The edit's text comes selected, as an edit's does: what is typed then
  // takes its place.
  void DoEnter() override;
  virtual void Change() { OnChange(this); }
  virtual void UserEdited(AnsiString text);
  void ItemsChanged();
  void ItemRemoving(int index);
  void ItemInserted(int index);

 private:
  TComboBoxStyle style_ = csDropDown;
  std::unique_ptr<TStrings> items_;
  int itemIndex_ = -1;
  int maxLength_ = 0;
  int dropDownCount_ = 8;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed };
using enum TListBoxStyle;
enum TOwnerDrawStateItem { odSelected, odFocused, odDisabled };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
using TDrawItemEvent = TEvent<TWinControl*, int, TRect, TOwnerDrawState>;

class TCanvas;

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  ~TListBox() override;

  TStrings* Items() { return items_.get(); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int index);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool on);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool on) { extendedSelect_ = on; }
  bool Selected(int index) const;
  void SetSelected(int index, bool on);
  int SelCount() const;
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  int ItemHeight() const;
  void SetItemHeight(int h);
  TCanvas* Canvas() { return canvas_.get(); }
  TRect ItemRect(int index) const;
  int ItemAtPos(TPoint p, bool existing) const;
  // Rows that fit in the client area.
  int VisibleItemCount() const;
  void Clear() { items_->Clear(); }

  TDrawItemEvent OnDrawItem;

  TKeyWants KeyWants() const override { return {true, true, false, false, false}; }
  bool DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  bool DefaultKeyPress(char& key) override;
  TRect ClientRect() const override;

  // A user's click on an item.
  void UserSelect(int index, TShiftState shift);

 protected:
  friend struct detail::Access;
  class ListItems;
  void ItemsChanged();
  void ItemRemoving(int index);
  void ItemInserted(int index);
  void MakeVisible(int index);
  void MoveTo(int index, TShiftState shift);
  void UserDblClick() override;
  bool ClickOnMouseUp() const override { return false; }

 private:
  std::unique_ptr<TStrings> items_;
  std::vector<bool> selected_;
  std::unique_ptr<TCanvas> canvas_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
  int anchor_ = -1;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 13;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
using enum TCheckBoxState;

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);

  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  // A change fires OnClick.
  void SetState(TCheckBoxState state);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  // What a user's click does: the next state, then OnClick.
  void Toggle();

  TKeyWants KeyWants() const override { return {}; }
  bool DefaultKeyPress(char& key) override;
  bool DialogChar(char ch) override;

 protected:
  void UserClick() override;
  void TextChanged() override;

 private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return checked_; }
  // Checking unchecks the radio buttons of the same parent and fires OnClick.
  void SetChecked(bool on);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);

  bool DefaultKeyPress(char& key) override;
  bool DialogChar(char ch) override;

 protected:
  void UserClick() override;
  void TextChanged() override;

 private:
  bool checked_ = false;
  TAlignment alignment_ = taRightJustify;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(TComponent* owner);
  TRect AlignRect() const override;
  bool DialogChar(char ch) override;

 protected:
  void TextChanged() override;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  // The button that Enter presses (unless another button has the focus).
  bool Default() const { return default_; }
  void SetDefault(bool on);
  // The button that Esc presses.
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  // Sets the form's modal result (when the button has one), then OnClick.
  void Click() override;

  bool DefaultKeyPress(char& key) override;
  bool DialogChar(char ch) override;

 protected:
  friend struct detail::Access;
  void TextChanged() override;
  // Draws the caption (and glyph) inside the button's bevel.
  virtual void PaintContent(QPainter& p, const QRect& rect);
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

}  // namespace ui
