// The item editor's pages: laying a page out from its table, the state of
// its controls in each mode, the focus after a layout and after a refusal,
// leaving a page, and the switch between pages with its validation.
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/ValueTypes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/items/ItemValidation.h"
#include "app/items/PageLayouts.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/rtl/DateText.h"
#include "platform/ui/Dialogs.h"
#include "schema/ItemsFields.h"

namespace app {

using namespace ui;
using layout::kKeep;
using layout::PageLayout;
using layout::TButtonRole;
using layout::TFieldRow;
using layout::TPageLayout;

namespace {

// Shared by every locked field through Shade, so one change here restyles them all.
constexpr TColor kLockedColor = clGray;

// Read afresh on each call, so captions and states follow the editor's mode at the moment a page
// is laid out.
bool Viewing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::View;
}

// The caption as the mode shows it: view mode without accelerators.
std::string ModeCaption(const char* caption) {
  // The captions in the tables carry "&" accelerators: "Heigh&t" comes back as "Height" in view
  // mode and unchanged in the other modes.
  return Viewing() ? StripHotkey(caption) : std::string(caption);
}

// A null control, or one that cannot take the focus now, is skipped and the focus stays where it
// was. Callers can therefore name a control without first checking whether the page has hidden or
// disabled it.
void Focus(TWinControl* control) {
  if (control && control->CanFocus()) control->SetFocus();
}

// kKeep in any of the four values leaves that measure as it is. Labels and side buttons use it for
// width and height, so they move without being resized.
void Place(TControl* c, int left, int top, int width, int height) {
  c->SetBounds(left == kKeep ? c->Left() : left, top == kKeep ? c->Top() : top,
               width == kKeep ? c->Width() : width, height == kKeep ? c->Height() : height);
}

// An edit (plain, data-aware or memo) or a drop-down, as the mode states
// treat them.
void SetReadOnly(TControl* c, bool on) {
  // The data-aware edit is tried first because it also converts to TEdit, and a TEdit test ahead
  // of it would catch it. Controls of other kinds, drop-downs among them, are left alone.
  if (auto* db = dynamic_cast<TDBEdit*>(c))
    db->SetReadOnly(on);
  else if (auto* memo = dynamic_cast<TDBMemo*>(c))
    memo->SetReadOnly(on);
  else if (auto* edit = dynamic_cast<TEdit*>(c))
    edit->SetReadOnly(on);
}
// Data-aware edits count too, since they convert to TEdit. Drop-downs and check boxes do not,
// which is how ApplyModeToRows tells the rows apart.
bool IsEdit(const TControl* c) {
  return dynamic_cast<const TEdit*>(c) || dynamic_cast<const TMemo*>(c);
}

// Read-only fields stand out grey with white text, editable ones white
// with black text.
void Shade(TControl* c, bool locked) {
  // Sets the colours only. Read-only state and tab stop are separate calls, so whoever locks a
  // field has to set all three.
  c->SetColor(locked ? kLockedColor : clWindow);
  c->Font()->SetColor(locked ? clWhite : clBlack);
}

// The statuses under which the item is no longer at its place.
bool IsPartedWord(const std::string& word) {
  // The match is exact, including case: "SOLD" counts, "Sold" does not.
  for (const char* parted : {"DELETE", "GIFT", "LOST", "RECYCLE", "SOLD", "STOLEN", "TRASH"})
    if (word == parted) return true;
  return false;
}

// Goes by the claim's name, where both an empty name and the no-selection text mean no claim. The
// Amounts page and the focus rules go by the number in Claim.New instead.
bool OnAClaim() {
  return CurrentItem.ClaimName.New != NoSelectionText && !CurrentItem.ClaimName.New.empty();
}

// "dd mmmm yyyy" with the editor's day-first option, else "mmmm dd, yyyy".
std::string LongDate(rtl::TDateTime date) {
  // The fifth of March 2024 reads "05 March 2024" with the option on and "March 05, 2024" with it
  // off.
  return rtl::FormatDateTime(EditorState.EditorDayFirst ? "dd mmmm yyyy" : "mmmm dd, yyyy", date);
}

}  // namespace

// ---- Laying a page out

void TEditItem::LayOutPage(TEditorPage page) {
  // Works in layers: the table's rows and extras first, then the page's own rules, then the state
  // for the mode, and the focus last. Nothing here hides the controls of the page before, so
  // LeaveItemPage must have run for it.
  const TPageLayout& p = PageLayout(PageNumber(page));
  ShowingPage = true;
  SetHelpContext(p.helpContext);
  groupbox1->SetBounds(p.groupLeft, p.groupTop, p.groupWidth, p.groupHeight);
  groupbox1->SetCaption(Viewing() ? p.viewGroupCaption : p.groupCaption);

  for (const TFieldRow& row : p.rows) {
    TControl* control = row.control(*this);
    // The same drop-downs serve several pages, so lines from an earlier page must go. Lists have
    // to be filled after this point, as LayOutPageSpecials does for the value types.
    if (auto* combo = dynamic_cast<TComboBox*>(control)) combo->Clear();
    Place(control, row.left, row.top, row.width, row.height);
    // A row without a label, such as a check box, carries the caption on the control itself.
    if (!row.label && row.caption) control->SetCaption(ModeCaption(row.caption));
    // A negative length means the table sets no limit, and the control keeps the one it has.
    if (row.maxLength >= 0) {
      if (auto* edit = dynamic_cast<TEdit*>(control)) edit->SetMaxLength(row.maxLength);
      if (auto* memo = dynamic_cast<TMemo*>(control)) memo->SetMaxLength(row.maxLength);
    }
    // Null when the control is not a windowed one. The label below then simply gets no control to
    // pass the focus to.
    auto* win = dynamic_cast<TWinControl*>(control);
    // Binding the edit to another column is what lets one data-aware control serve different
    // fields on different pages.
    if (row.field) {
      if (auto* db = dynamic_cast<TDBEdit*>(control))
        db->SetDataField(std::string(row.field->Name));
      if (auto* db = dynamic_cast<TDBMemo*>(control))
        db->SetDataField(std::string(row.field->Name));
    }
    if (row.label) {
      auto* label = static_cast<TLabel*>(row.label(*this));
      Place(label, row.labelLeft, row.labelTop, kKeep, kKeep);
      label->SetCaption(ModeCaption(row.caption));
      label->SetFocusControl(win);
      label->Show();
    }
    for (const layout::TSideButton& side : row.side) {
      // The row has a fixed set of button places, and unused ones are empty.
      if (!side.button) continue;
      TControl* button = side.button(*this);
      Place(button, side.left, side.top, kKeep, kKeep);
      button->SetHint(side.hint);
      button->SetShowHint(true);
      button->Show();
    }
    control->Show();
  }
  for (const layout::TExtra& extra : p.extras) {
    TControl* control = extra.control(*this);
    Place(control, extra.left, extra.top, extra.width, extra.height);
    if (extra.caption) control->SetCaption(extra.caption);
    if (extra.hint) {
      control->SetHint(extra.hint);
      control->SetShowHint(true);
    }
    control->Show();
  }
  // Must follow the rows and extras, because it replaces captions, column bindings and visibility
  // that they have just set.
  LayOutPageSpecials(page);
  // Marks the open page. LeaveItemPage turns the same button black again.
  PageButton(PageNumber(page))->Font()->SetColor(clBlue);

  // Set before the calls below, since the mode states and the focus rules read ItemEditorPage and
  // take no page argument.
  ItemEditorPage = page;
  ShowItemEditorPage();
  // Raised again after the page's show, so that it is up while states and focus are set whatever
  // that call did with it.
  ShowingPage = true;
  if (Viewing())
    ApplyPageViewState();
  else
    ApplyPageEditState();
  // Comes after the mode state because the choice depends on it: on Amounts, for instance,
  // combobox3 gets the focus only if it is still enabled.
  FocusAfterLayout();
  LastLaidOutPage = page;
  ShowingPage = false;
}

void TEditItem::LayOutPageSpecials(TEditorPage page) {
  const TCurrentItem& item = CurrentItem;
  switch (page) {
    case TEditorPage::Item:
      DateBtn1->Hide();
      break;
    case TEditorPage::Locate:
    case TEditorPage::Docs: {
      // The dates added and changed, in small plain type; without a later
      // change the creation pair moves to the middle.
      TLabel* const line[4] = {page == TEditorPage::Locate ? lblMadeBy : Label4,
                               page == TEditorPage::Locate ? lblModelNo : Label5,
                               page == TEditorPage::Locate ? lblColor : Label6,
                               page == TEditorPage::Locate ? lblCondition : Label7};
      // LeaveItemPage sets these labels back to bold, size 9, for the pages that use them next.
      for (TLabel* label : line) {
        label->Font()->SetStyle({});
        label->Font()->SetSize(8);
        label->Font()->SetColor(clBlack);
        label->SetFocusControl(nullptr);
      }
      line[1]->SetCaption(LongDate(item.CreatedAt));
      line[3]->SetCaption(LongDate(item.LastChangedAt));
      const bool changedLater = item.LastChangedAt >= item.CreatedAt;
      line[2]->SetVisible(changedLater);
      line[3]->SetVisible(changedLater);
      if (!changedLater) {
        line[0]->SetLeft(page == TEditorPage::Locate ? 194 : 182);
        line[1]->SetLeft(page == TEditorPage::Locate ? 243 : 229);
      }
      break;
    }
    case TEditorPage::Amounts:
      // Only an item with a sold date gets this wording; otherwise the table's caption stands.
      if (!item.SoldDate.New.empty()) Label8->SetCaption(ModeCaption("&Sold Amount"));
      break;
    case TEditorPage::Value: {
      const TValueType type = ValueTypeOf(item.ValueType.New);
      const int typeLine = ToNumber(type);
      combobox1->Items()->BeginUpdate();
      // The first twelve lines are always offered, the thirteenth only with the MACRS setting. The
      // list order must match the numbers of TValueType, as the selection below uses the type's
      // number as its index.
      for (int line = 0; line < 12; ++line) combobox1->Items()->Add(layout::kValueTypeLines[line]);
      if (Settings.MacrsEnabled) combobox1->Items()->Add(layout::kValueTypeLines[12]);
      combobox1->Items()->EndUpdate();
      combobox1->SetItemIndex(typeLine >= 0 && typeLine < combobox1->Items()->Count() ? typeLine
                                                                                      : 0);
      Label9->SetCaption(ModeCaption(!IsBusinessType(type) ? "Ch&g" : "  &On"));
      if (type == TValueType::NoChanges || ChangesFromCurrentValue(type)) {
        // These types change from the current value: the base field shows it.
        Label4->SetCaption("Current Value");
      }
      // Replaces the column the table bound, because which field holds the base value depends on
      // the value type.
      DBEdit3->SetDataField(std::string(BaseFieldOf(type).Name));
      // The fixed amount stands where the base value stands.
      const bool fixed = ChangesByFixedAmount(type);
      // The row loop has shown both pairs, so exactly one of them must be hidden here or they
      // would overlap.
      Label6->SetVisible(fixed);
      DBEdit5->SetVisible(fixed);
      Label4->SetVisible(!fixed);
      DBEdit3->SetVisible(!fixed);
      sbtnCurrVal->SetVisible(TakesCurrentValueAsBase(type));
      sbtnValuesGrid->Hide();
      edtField1->SetReadOnly(true);
      Shade(edtField1, true);
      edtField1->SetTabStop(false);
      break;
    }
    case TEditorPage::Estate:
    case TEditorPage::Insure:
      // Blank until something fills them in. The navy is undone by LeaveItemPage for both pages.
      for (TLabel* label : {Label6, Label7}) {
        label->Font()->SetColor(clNavy);
        label->SetCaption("");
      }
      break;
    default:
      break;
  }
}

// ---- The state of a page in each mode

void TEditItem::ApplyModeToRows(bool viewing) {
  // Works on the page in ItemEditorPage and can run again without a new layout: it changes
  // captions, read-only state, tab stops and buttons, but no positions.
  const TPageLayout& p = PageLayout(PageNumber(ItemEditorPage));
  groupbox1->SetCaption(viewing ? p.viewGroupCaption : p.groupCaption);
  for (const TFieldRow& row : p.rows) {
    TControl* control = row.control(*this);
    if (IsEdit(control)) {
      SetReadOnly(control, viewing);
      static_cast<TWinControl*>(control)->SetTabStop(!viewing);
    } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
      // Drop-downs only leave the tab order in view mode; they are not disabled here.
      combo->SetTabStop(!viewing);
    }
    if (row.caption) {
      TControl* captioned = row.label ? row.label(*this) : control;
      // Captions the pages set by rule keep their words; only the
      // accelerators follow the mode.
      const std::string words = StripHotkey(captioned->Caption());
      // With "&Cost" in the table, a label reading "Cost" becomes "&Cost" in edit mode, while one
      // that a rule has set to "Current Value" does not match and is left alone.
      if (words == StripHotkey(row.caption))
        captioned->SetCaption(viewing ? words : std::string(row.caption));
    }
    // Look-up buttons stay usable while viewing; the others take part in editing and are hidden.
    for (const layout::TSideButton& side : row.side)
      if (side.button && side.role != TButtonRole::LookUp) side.button(*this)->SetVisible(!viewing);
  }
  if (ItemEditorPage != TEditorPage::Locate) return;
  // Page 2's size and weight stand in group boxes of their own.
  for (TDBEdit* edit : {DBHeightFeet, DBHeightInches, DBLengthFeet, DBLengthInches, DBWidthFeet,
                        DBWidthInches, DBPounds, DBOunces}) {
    edit->SetReadOnly(viewing);
    edit->SetTabStop(!viewing);
  }
  const std::pair<TLabel*, const char*> captions[] = {
      {lblHeight, "Heigh&t"}, {lblLength, "Le&ngth"}, {lblWidth, "Wi&dth"}, {lblOunces, "&oz."}};
  for (auto [label, caption] : captions)
    label->SetCaption(viewing ? StripHotkey(caption) : std::string(caption));
}

// The status date of page 1 and the end year of page 5 are shown, never
// typed.
void TEditItem::LockShownOnlyFields() {
  // Has to run after ApplyModeToRows, which in edit mode makes every edit of the page writable and
  // puts it in the tab order. Pages other than these two have nothing to lock.
  TEdit* shownOnly = ItemEditorPage == TEditorPage::Item    ? edtField3
                     : ItemEditorPage == TEditorPage::Value ? edtField1
                                                            : nullptr;
  if (!shownOnly) return;
  shownOnly->SetReadOnly(true);
  shownOnly->SetTabStop(false);
  Shade(shownOnly, true);
}

void TEditItem::ApplyPageViewState() {
  ApplyModeToRows(true);
  LockShownOnlyFields();
  // In view mode Enter closes the editor, so the default moves from the OK button to the cancel
  // button. ApplyPageEditState makes the opposite change.
  cmdOkay->SetDefault(false);
  cmdCancel->SetDefault(true);
}

void TEditItem::ApplyPageEditState() {
  // Opens the whole page first; the cases below then lock what this item's data does not allow to
  // be changed.
  ApplyModeToRows(false);
  LockShownOnlyFields();
  cmdCancel->SetDefault(false);
  // When Enter is set to move between fields, the OK button must not be the default, or Enter
  // would press it.
  cmdOkay->SetDefault(!Settings.EnterMovesFocus);
  const TCurrentItem& item = CurrentItem;
  switch (ItemEditorPage) {
    case TEditorPage::Item:
      // On a claim the list drops out of the tab order but stays enabled.
      combobox2->SetTabStop(!OnAClaim());
      break;
    case TEditorPage::Amounts: {
      const bool valueType = ValueTypeOf(item.ValueType.New) > TValueType::NoChanges;
      const bool claim = item.Claim.New > 0;
      // Applied again after a move: what the last item locked opens first.
      for (TComboBox* list : {combobox3, combobox1}) list->SetEnabled(true);
      for (TEdit* edit :
           {edtField3, edtField1, static_cast<TEdit*>(DBEdit1), static_cast<TEdit*>(DBEdit2),
            static_cast<TEdit*>(DBEdit3), static_cast<TEdit*>(DBEdit4)})
        Shade(edit, false);
      // Either reason alone locks the lists and dates. The value type also locks DBEdit1, and a
      // claim may also lock DBEdit2.
      if (!valueType && !claim) break;
      // The acquisition follows the value type or the claim: locked.
      for (TComboBox* list : {combobox3, combobox1}) {
        list->SetEnabled(false);
        list->SetTabStop(false);
      }
      // Hidden after ApplyModeToRows, which shows the side buttons again in edit mode.
      for (TControl* hidden : {comboNone3, ComboNone1, DateBtn1, DateBtn2}) hidden->Hide();
      for (TEdit* date : {edtField3, edtField1}) {
        date->SetReadOnly(true);
        date->SetTabStop(false);
        Shade(date, true);
      }
      // Accelerators are left out because these captions now belong to locked fields.
      Label9->SetCaption("Benefactor");
      Label10->SetCaption("Acquired");
      label1->SetCaption("Merchant");
      label3->SetCaption("Purchased");
      if (valueType) {
        DBEdit1->SetReadOnly(true);
        DBEdit1->SetTabStop(false);
        Shade(DBEdit1, true);
        Label5->SetCaption("Current Value");
      }
      // All four conditions are needed: a claim, an existing item being edited, a claim no longer
      // open, and no repair. A closed claim settled by repair therefore leaves DBEdit2 writable.
      if (claim && ItemEditorShown.ItemEditorMode == TEditorMode::Edit &&
          ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open && !item.ClaimRepair.New) {
        DBEdit2->SetReadOnly(true);
        DBEdit2->SetTabStop(false);
        Shade(DBEdit2, true);
        Label6->SetCaption("Replacement");
      }
      txtMessage->SetText(
          " Certain values are locked because the item is on  a claim or has a value type "
          "selected.");
      // Stays raised on return, so the focus move that ends the layout happens with the message
      // held.
      MessageHeld = true;
      break;
    }
    case TEditorPage::Notes:
      // Overrides the default set above, so that Enter stays with the memo, which has the focus on
      // this page.
      cmdOkay->SetDefault(false);
      break;
    case TEditorPage::Value: {
      combobox1->SetEnabled(true);
      const bool typed = ValueTypeOf(item.ValueType.New) > TValueType::NoChanges;
      // The base value can be typed only once a value type is chosen.
      DBEdit3->SetReadOnly(!typed);
      if (!typed) {
        // Without a value type only the type list is of use, so Tab skips the rest. LeaveItemPage
        // restores the tab stops and the list.
        for (TWinControl* input : std::initializer_list<TWinControl*>{
                 DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, edtField2, edtField3, combobox2})
          input->SetTabStop(false);
        combobox2->SetEnabled(false);
      }
      break;
    }
    case TEditorPage::Insure:
      // The claim's amount is typed only for an open claim: without one it
      // shows the replacement cost, read-only, as the page's show set it.
      if (!OnAClaim() || ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open) {
        DBEdit1->SetReadOnly(true);
        DBEdit1->SetTabStop(false);
        Shade(DBEdit1, true);
      }
      break;
    default:
      break;
  }
}

// ---- Focus

void TEditItem::FocusAfterLayout() {
  // Tested before the mode, so the notes get the focus in view mode too, where they can still be
  // scrolled.
  if (ItemEditorPage == TEditorPage::Notes) {
    Focus(DBMemo1);
    return;
  }
  if (Viewing()) {
    FocusClose();
    return;
  }
  const TCurrentItem& item = CurrentItem;
  switch (ItemEditorPage) {
    case TEditorPage::Item:
      Focus(combobox2);
      break;
    case TEditorPage::Locate:
      // With an item that is gone there is no place to choose, so the focus goes straight to OK.
      if (IsPartedWord(StatusWord))
        Focus(cmdOkay);
      else
        Focus(cbxBox->ItemIndex() > 0 ? static_cast<TWinControl*>(cbxBox) : combobox1);
      break;
    case TEditorPage::Amounts:
      // combobox3 is disabled when a value type or claim locks the acquisition; combobox2 is then
      // the list that takes over.
      Focus(combobox3->Enabled() ? combobox3 : combobox2);
      break;
    case TEditorPage::Value:
      Focus(combobox1);
      break;
    case TEditorPage::Estate:
      Focus(combobox2);
      break;
    case TEditorPage::Insure:
      Focus(item.Claim.New > 0 && ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open
                ? combobox3
                : combobox1);
      break;
    case TEditorPage::Docs:
      Focus(CheckBox1);
      break;
    default:
      break;
  }
}

void TEditItem::FocusErrorField() {
  // The control each page numbers, from 1.
  const auto number = [this](TEditorPage page) -> std::vector<TWinControl*> {
    // The position in each list is the field number, so inserting or reordering entries changes
    // which control a number means. SetNavigationFocus relies on these numbers as well. The Item
    // page reaches combobox2 by both 4 and 12.
    switch (page) {
      case TEditorPage::Item:
        return {edtField1,  combobox1,   edtField2,  combobox2, edtField3,    cbxMadeBy,
                edtModelNo, edtSerialno, DBQuantity, edtColor,  cbxCondition, combobox2};
      case TEditorPage::Locate:
        return {combobox1,    combobox2,      combobox3,    cbxBox,
                DBHeightFeet, DBHeightInches, DBLengthFeet, DBLengthInches,
                DBWidthFeet,  DBWidthInches,  DBPounds,     DBOunces};
      case TEditorPage::Amounts:
        return {DBEdit3,   DBEdit4,   DBEdit2,   DBEdit1,   combobox1,
                edtField1, combobox2, edtField2, combobox3, edtField3};
      case TEditorPage::Value:
        return {combobox1, DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, edtField2, edtField3};
      case TEditorPage::Estate:
        return {combobox1, edtField1, edtField2, combobox2, combobox3};
      case TEditorPage::Insure:
        return {combobox1, combobox2, combobox3, DBEdit1};
      case TEditorPage::Docs:
        return {CheckBox1, ckbCancelledCheck, ckbCardReceipt, ckbStatement, CheckBox2,
                CheckBox3, CheckBox4,         edtField1,      combobox1};
      default:
        return {};
    }
  };
  const int field = CurrentItem.ItemErrorField;
  if (ItemEditorPage == TEditorPage::Notes) {
    Focus(DBMemo1);
    return;
  }
  // On the Item page zero means no particular field, and the focus goes to OK. On other numbered
  // pages zero moves nothing.
  if (ItemEditorPage == TEditorPage::Item && field == 0) {
    Focus(cmdOkay);
    return;
  }
  const std::vector<TWinControl*> controls = number(ItemEditorPage);
  // Numbers start at 1: on Locate, 4 picks controls[3], which is cbxBox. A number outside the list
  // leaves the focus where it is.
  if (field >= 1 && field <= static_cast<int>(controls.size())) Focus(controls[field - 1]);
}

void TEditItem::ShowPageError() {
  SetMessageError();
  BeepForMessage();
  const std::string& text = CurrentItem.ItemMessage;
  // The message is shown with a leading space, added only if the text does not bring one.
  txtMessage->SetText(!text.empty() && text[0] == ' ' ? text : " " + text);
  // Held just for the focus move and released straight after, so the next action can replace the
  // message.
  MessageHeld = true;
  FocusErrorField();
  MessageHeld = false;
}

void TEditItem::SetNavigationFocus() {
  // Picks a field number for the page and lets FocusErrorField find the control. This overwrites
  // ItemErrorField, so an error number still needed must be used before this call.
  if (ItemEditorShown.ItemEditorMode != TEditorMode::Edit) return;
  const TCurrentItem& item = CurrentItem;
  int field = 1;
  switch (ItemEditorPage) {
    case TEditorPage::Locate:
      if (IsPartedWord(StatusWord)) {
        Focus(cmdOkay);
        return;
      }
      if (cbxBox->ItemIndex() > 0) field = 4;
      break;
    case TEditorPage::Amounts:
      // 7 is combobox2 and 9 is combobox3 in the Amounts list of FocusErrorField.
      field =
          ValueTypeOf(item.ValueType.New) != TValueType::NoChanges || item.Claim.New > 0 ? 7 : 9;
      break;
    case TEditorPage::Estate:
      field = 4;
      break;
    case TEditorPage::Insure:
      // Takes the first usable control: 1 is combobox1, 2 is combobox2. With both disabled it is
      // 4, the amount in DBEdit1, or 3, combobox3, when that amount is read-only.
      if (!combobox1->Enabled()) {
        field = 2;
        if (!combobox2->Enabled()) field = DBEdit1->ReadOnly() ? 3 : 4;
      }
      break;
    default:
      break;
  }
  CurrentItem.ItemErrorField = field;
  FocusErrorField();
}

// ---- Leaving a page

void TEditItem::LeaveItemPage(TEditorPage page) {
  // Hides what the page's table placed and undoes the colours, fonts and locks the page gave to
  // shared controls. A new special state added to a page needs its reset here, or it shows up on
  // the next page.
  if (page < TEditorPage::Item || page > TEditorPage::Docs) return;
  const TPageLayout& p = PageLayout(PageNumber(page));
  if (page != TEditorPage::Value) groupbox1->SetCaption("");
  for (const TFieldRow& row : p.rows) {
    row.control(*this)->Hide();
    if (row.label) {
      auto* label = static_cast<TLabel*>(row.label(*this));
      label->Hide();
      // Breaks the link to this page's control; the next layout links the labels it uses.
      label->SetFocusControl(nullptr);
    }
    for (const layout::TSideButton& side : row.side)
      if (side.button) side.button(*this)->Hide();
  }
  for (const layout::TExtra& extra : p.extras) extra.control(*this)->Hide();

  auto calendarHints = [this](const char* hint, bool shown) {
    for (TSpeedButton* button : {DateBtn1, DateBtn2, dateBtn3}) {
      button->SetHint(hint);
      button->SetShowHint(shown);
    }
  };
  // Reverses every part of a lock at once: enabled, read-only, tab stop and shading.
  auto editable = [this](std::initializer_list<TEdit*> edits) {
    for (TEdit* edit : edits) {
      edit->SetEnabled(true);
      edit->SetReadOnly(false);
      edit->SetTabStop(true);
      Shade(edit, false);
    }
  };
  auto listsEnabled = [](std::initializer_list<TComboBox*> lists) {
    for (TComboBox* list : lists) {
      list->SetEnabled(true);
      list->SetTabStop(true);
    }
  };
  auto labelFont = [](std::initializer_list<TLabel*> labels) {
    for (TLabel* label : labels) {
      label->Font()->SetStyle({fsBold});
      label->Font()->SetSize(9);
    }
  };
  // Each case resets only what its own page may have changed.
  switch (page) {
    case TEditorPage::Item:
      Shade(edtField3, false);
      Label5->Font()->SetColor(clBlack);
      break;
    case TEditorPage::Locate:
      groupbox1->Font()->SetColor(clTeal);
      listsEnabled({combobox1, combobox2, combobox3});
      labelFont({lblMadeBy, lblModelNo, lblColor, lblCondition});
      break;
    case TEditorPage::Amounts:
      listsEnabled({combobox1, combobox2, combobox3});
      editable({edtField1, edtField2, edtField3, DBEdit1, DBEdit2, DBEdit3, DBEdit4});
      calendarHints("", false);
      break;
    case TEditorPage::Value:
      ShowingPage = false;
      listsEnabled({combobox1, combobox2});
      editable({edtField1, edtField2, edtField3, DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5});
      DateBtn1->SetHint("Calendar");
      DateBtn2->SetHint("Calendar");
      break;
    case TEditorPage::Estate:
      for (TLabel* label : {Label6, Label7}) {
        label->SetAlignment(taLeftJustify);
        label->Font()->SetColor(clBlack);
      }
      calendarHints("", false);
      break;
    case TEditorPage::Insure:
      listsEnabled({combobox1, combobox2});
      editable({DBEdit1});
      Label6->Font()->SetColor(clBlack);
      Label7->Font()->SetColor(clBlack);
      break;
    case TEditorPage::Docs:
      label3->Font()->SetColor(clBlack);
      labelFont({Label4, Label5, Label6, Label7});
      break;
    default:
      break;
  }
  PageButton(PageNumber(page))->Font()->SetColor(clBlack);
}

// ---- Switching pages

void TEditItem::SwitchEditorPage(TEditorPage page) {
  ClearMessage();
  // Both the target and the current page must be real pages, so the very first layout cannot come
  // through here.
  if (page < TEditorPage::Item || page > TEditorPage::Docs || ItemEditorPage < TEditorPage::Item ||
      ItemEditorPage > TEditorPage::Docs) {
    MessageDlg("BAD EIActivePage", mtInformation, {mbOK});
    return;
  }
  // The page being left is checked, not the one being opened. Viewing changes nothing and skips
  // the checks, and the Notes and Docs pages have none.
  if (!Viewing()) {
    bool accepted = true;
    switch (ItemEditorPage) {
      case TEditorPage::Item:
        accepted = ValidateItemName();
        break;
      case TEditorPage::Locate:
        accepted = ValidateLocationPage();
        break;
      case TEditorPage::Amounts:
        accepted = ValidateAmountsPage();
        break;
      case TEditorPage::Value:
        accepted = ValidateValuePage();
        break;
      case TEditorPage::Estate:
        accepted = ValidateEstatePage();
        break;
      case TEditorPage::Insure:
        accepted = ValidateInsurancePage();
        break;
      default:
        break;
    }
    // Refusal comes before anything is hidden, so the page stays as it was, with the message shown
    // and the field at fault focused.
    if (!accepted) {
      ShowPageError();
      return;
    }
  }
  // The old page must be cleared before the new one is laid out, because both use the same
  // controls and the clearing would otherwise hide the new page.
  LeaveItemPage(ItemEditorPage);
  LayOutPage(page);
  // The Value page opens on what its schedule gives.
  if (page == TEditorPage::Value) RunValueProjection();
}

void TEditItem::PageButtonClick(TEditorPage page) {
  ClearMessage();
  // The entries are stored before the status is looked at and before the switch validates them.
  StoreItemEditorPage();
  // A pending Delete status does not survive a click on another page's button; only the Item
  // page's button leaves it in place.
  if (page != TEditorPage::Item && ItemStatusOf(CurrentItem.Status.New) == TItemStatus::Delete)
    RevertStatusAndLocation();
  // Clicking the open page's own button only beeps and shows the page's notice, with no validation
  // and no new layout.
  if (page == ItemEditorPage) {
    BeepForMessage();
    txtMessage->SetText(PageLayout(PageNumber(page)).notice);
    return;
  }
  // Only the Value page runs the projection after its layout, hence the wait cursor. The earlier
  // cursor comes back also when validation refuses the switch.
  const TCursor before = Screen->Cursor();
  if (page == TEditorPage::Value) Screen->SetCursor(crHourGlass);
  SwitchEditorPage(page);
  if (page == TEditorPage::Value) Screen->SetCursor(before);
}

}  // namespace app
