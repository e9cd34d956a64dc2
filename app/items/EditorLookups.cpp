/*
 * Links the item editor with the list editors in both directions. Outwards, a button press is
 * matched with the page shown in a table, turned into a request and opened through ListLookups; if
 * the request adds an entry, the name that comes back is chosen in the drop-down. Inwards, an
 * installed host gives the list routines the page and its drop-downs, and carries claim changes
 * into the controls and CurrentItem. Attaching creates the host and sets the button handlers, and
 * detaching removes the host, which has to happen before the editor is destroyed because the host
 * only refers to it.
 */
#include "app/items/EditorLookups.h"

#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/items/EditItem.h"
#include "app/items/EditorListSync.h"
#include "app/items/ListLookupPort.h"
#include "app/main/MainState.h"
#include "platform/ui/Graphics.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

using ui::TComboBox;

namespace {

// The editor's side of EditorListSync.h.
class TEditItemListHost : public TEditorListHost {
 public:
  explicit TEditItemListHost(TEditItem& editor) : editor_(editor) {}
  TEditItem& Editor() const { return editor_; }

  TEditorPage ShownPage() const override { return editor_.ItemEditorPage; }

  TComboBox* Combo(TEditorCombo which) const override {
    switch (which) {
      case TEditorCombo::Combo1:
        return editor_.combobox1;
      case TEditorCombo::Combo2:
        return editor_.combobox2;
      case TEditorCombo::Combo3:
        return editor_.combobox3;
      case TEditorCombo::MadeBy:
        return editor_.cbxMadeBy;
      case TEditorCombo::Condition:
        return editor_.cbxCondition;
      case TEditorCombo::Box:
        return editor_.cbxBox;
    }
    return nullptr;
  }

  void RememberSelection(TComboBox* combo) override { editor_.RememberSelection(combo); }

  // Both branches also mark the claim open in CurrentItem, not just in the controls, because the
  // pages decide from that status whether to lock when they are shown again.
  void ClaimReopened() override {
    auto editable = [](ui::TEdit* edit) {
      edit->SetReadOnly(false);
      edit->SetColor(ui::clWindow);
      edit->Font()->SetColor(ui::clBlack);
      edit->SetTabStop(true);
    };
    if (editor_.ItemEditorPage == TEditorPage::Amounts) {
      // The replacement value the filed or paid claim had locked.
      if (!editor_.DBEdit2->ReadOnly()) return;
      // Reached only if the edit was read-only, so an edit that was never locked gets neither the
      // message nor the status change.
      editable(editor_.DBEdit2);
      editor_.txtMessage->SetText(" Claim has been reopened.");
      MarkClaimOpen();
    } else if (editor_.ItemEditorPage == TEditorPage::Insure) {
      // Undoes the lock of the insurance page: the two value choices, the policy and claim lists
      // that were disabled for a claim no longer open, and the amount edit.
      for (ui::TWinControl* control : std::initializer_list<ui::TWinControl*>{
               editor_.RadioButton1, editor_.RadioButton2, editor_.combobox1, editor_.combobox2})
        control->SetEnabled(true);
      editable(editor_.DBEdit1);
      MarkClaimOpen();
    }
  }

  void ShowClaimValue(bool useRepair, rtl::Currency amount) override {
    TCurrentItem& item = CurrentItem;
    if (editor_.ItemEditorPage == TEditorPage::Amounts) {
      // The amounts page has an edit for the replacement value but none for a repair cost, so a
      // repair choice changes nothing there.
      if (useRepair) return;
      item.ReplacementValue.New = amount;
      SetItemsField(schema::items::ReplacementValue, amount);
      return;
    }
    if (editor_.ItemEditorPage != TEditorPage::Insure) return;
    // The flag is up while the radio buttons change, so that these changes are not taken for the
    // user's. A return added between here and the line that lowers it would leave the page's
    // events suppressed.
    editor_.SuppressInsureEvents = true;
    item.ClaimRepair.New = useRepair;
    editor_.RadioButton2->SetChecked(useRepair);
    editor_.RadioButton1->SetChecked(!useRepair);
    if (useRepair)
      item.RepairCost.New = amount;
    else
      item.ReplacementValue.New = amount;
    // One edit serves both amounts: it is bound to the repair cost or to the replacement value, in
    // step with the checked radio button.
    editor_.DBEdit1->SetDataField(std::string(useRepair ? schema::items::RepairCost.Name
                                                        : schema::items::ReplacementValue.Name));
    editor_.SuppressInsureEvents = false;
  }

 private:
  static void MarkClaimOpen() { CurrentItem.ClaimStatus = ToText(TClaimStatus::Open); }
  // The editor's row takes the amount while it is being edited; the row of
  // a viewed item is not written.
  static void SetItemsField(const schema::MoneyField& field, rtl::Currency amount) {
    zdb::TZDBTable& row = *DataMod->Items20;
    if (row.State() == db::dsEdit || row.State() == db::dsInsert)
      rowfields::SetMoney(row, field, amount);
  }

  // Not owned; the editor must outlive the host.
  TEditItem& editor_;
};

// Owns the installed host. There is one at a time, for the editor attached last.
std::unique_ptr<TEditItemListHost> attached;

// What one button does on one page: the drop-down it serves, the list it opens and the notice when
// nothing is chosen.
struct TLookUp {
  TLookUpButton button;
  TEditorPage page;
  TEditorCombo combo;
  TListType letter;
  const char* notice;
  // An entity's role: the box a new one starts with.
  const schema::FlagField* role = nullptr;
};

// Each pair of button and page stands here once. A pair that is absent, such as Look3 on the
// documents page, makes the button do nothing. The role is given for the entity rows and stays
// null for the other lists.
constexpr TLookUp kLookUps[] = {
    {TLookUpButton::Look1, TEditorPage::Locate, TEditorCombo::Combo1, TListType::Place,
     " No Place specified."},
    {TLookUpButton::Look1, TEditorPage::Amounts, TEditorCombo::Combo1, TListType::Entity,
     " No Merchant specified.", &schema::lists::IsMerchant},
    {TLookUpButton::Look1, TEditorPage::Estate, TEditorCombo::Combo1, TListType::Entity,
     " No Borrower specified.", &schema::lists::IsBorrower},
    {TLookUpButton::Look1, TEditorPage::Insure, TEditorCombo::Combo1, TListType::Policy,
     " No Insurance Policy specified."},
    {TLookUpButton::Look1, TEditorPage::Docs, TEditorCombo::Combo1, TListType::Box,
     " No Box specified."},
    {TLookUpButton::Look2, TEditorPage::Locate, TEditorCombo::Combo2, TListType::Room,
     " No Room specified."},
    {TLookUpButton::Look2, TEditorPage::Amounts, TEditorCombo::Combo2, TListType::Entity,
     " No Buyer specified.", &schema::lists::IsBuyer},
    {TLookUpButton::Look2, TEditorPage::Estate, TEditorCombo::Combo2, TListType::Entity,
     " No beneficiary specified.", &schema::lists::IsBeneficiary},
    {TLookUpButton::Look2, TEditorPage::Insure, TEditorCombo::Combo2, TListType::Claim,
     " No insurance claim specified."},
    {TLookUpButton::Look2, TEditorPage::Docs, TEditorCombo::Combo2, TListType::Entity,
     " No Owner specified.", &schema::lists::IsOwner},
    {TLookUpButton::Look3, TEditorPage::Amounts, TEditorCombo::Combo3, TListType::Entity,
     " No Benefactor specified.", &schema::lists::IsBenefactor},
    {TLookUpButton::Look3, TEditorPage::Estate, TEditorCombo::Combo3, TListType::Entity,
     " Beneficiary 2 not specified.", &schema::lists::IsBeneficiary},
    {TLookUpButton::Look3, TEditorPage::Insure, TEditorCombo::Combo3, TListType::Warranty,
     " No Warranty specified."},
    {TLookUpButton::BoxInfo, TEditorPage::Locate, TEditorCombo::Box, TListType::Box,
     " No Box specified."},
    {TLookUpButton::MadeByInfo, TEditorPage::Item, TEditorCombo::MadeBy, TListType::Entity,
     " No Manufacturer specified.", &schema::lists::IsMadeBy},
};

}  // namespace

void EditorLookUpClick(TEditItem& editor, TLookUpButton button) {
  const TLookUp* lookUp = nullptr;
  for (const TLookUp& l : kLookUps)
    if (l.button == button && l.page == editor.ItemEditorPage) lookUp = &l;
  if (!lookUp) return;
  editor.ClearMessage();
  // A local host, not installed, used just to turn the table's drop-down name into the control.
  TEditItemListHost host(editor);
  TComboBox* list = host.Combo(lookUp->combo);
  TListLookupRequest request;
  request.Letter = lookUp->letter;
  // A drop-down with no entry yet (its separator line alone): outside View
  // the button adds one in the list's editor, and the drop-down chooses it.
  request.Add = list->Items()->Count() <= 1 && ItemEditorShown.ItemEditorMode != TEditorMode::View;
  // Null for lists that are not entities.
  request.Role = lookUp->role;
  if (lookUp->letter == TListType::Room) {
    // A room needs its place chosen too.
    TComboBox* places = editor.combobox1;
    // Without a place the notice appears even when a room could be added, because a new room needs
    // the place it belongs to. With a place chosen and no room listed yet, the press goes on to
    // add one outside View and shows the notice in View.
    if (places->ItemIndex() <= 0 || (!request.Add && list->ItemIndex() <= 0)) {
      editor.ShowError(lookUp->notice);
      return;
    }
    request.PlaceName = places->Text();
    request.PlaceNo = ListEntryNumber(TListType::Place, request.PlaceName);
  } else if (!request.Add && list->ItemIndex() <= 0) {
    editor.ShowError(lookUp->notice);
    return;
  }
  if (!request.Add) {
    request.Name = list->Text();
    ListLookups().Open(request);
    return;
  }
  const std::string added = ListLookups().Open(request);
  const int line = added.empty() ? -1 : list->Items()->IndexOf(added);
  if (line > 0) list->UserChoose(line);
}

void AttachEditorLookups(TEditItem& editor) {
  attached = std::make_unique<TEditItemListHost>(editor);
  SetEditorListHost(attached.get());
  const std::pair<ui::TSpeedButton*, TLookUpButton> buttons[] = {
      {editor.sbtnLook1, TLookUpButton::Look1},
      {editor.sbtnLook2, TLookUpButton::Look2},
      {editor.sbtnLook3, TLookUpButton::Look3},
      {editor.sbtnBoxInfo, TLookUpButton::BoxInfo},
      {editor.sbtnMadeByInfo, TLookUpButton::MadeByInfo}};
  // The handler keeps a reference to the editor and its own copy of the button's identity, since
  // the loop variable is gone by the time of a press.
  for (auto [b, which] : buttons)
    b->OnClick = [&editor, which = which](ui::TObject*) { EditorLookUpClick(editor, which); };
}

// Acts only for the editor that is attached now, so an editor closing late does not remove the
// host of another one that attached after it.
void DetachEditorLookups(TEditItem& editor) {
  if (attached && &attached->Editor() == &editor) {
    // Uninstalled before it is destroyed, so that the list routines do not keep a pointer to a
    // deleted host.
    SetEditorListHost(nullptr);
    attached.reset();
  }
}

}  // namespace app
