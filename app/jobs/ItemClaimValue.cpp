/*
 * Shows an item's replacement and repair cost, lets the user choose and edit one, and stores the
 * choice. The caller sets BooksetNo, ItemName and, if wanted, BeforeCommit before the window is
 * shown; FormShow then finds the item and keeps its old amounts, and ChooseRepair opens one edit
 * and locks the other. cmdOKClick measures the change against those old amounts and, within one
 * transaction, writes the item, posts the differences through the shared ItemDelta and calls
 * BeforeCommit. Result is filled last, for the caller to read after the window closes.
 */
#include "app/jobs/ItemClaimValue.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/forms/FormParts.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ItemsFields.h"

namespace app {

using namespace ui;

namespace {

namespace items = schema::items;
constexpr const char* kAmountMask = "###,###,##0.00";

// The amount typed into an edit; 0 when it is not a number.
rtl::Currency TypedAmount(const TEdit* edit) {
  // The commas of kAmountMask must go before the conversion: "1,250.00" is read as 1250.00.
  rtl::Currency value;
  if (!rtl::TryStrToCurr(Trim(StripCommas(edit->Text())), value)) return {};
  return value;
}

}  // namespace

TfrmItemValue::TfrmItemValue(TComponent* owner) : TForm(owner) {
  SetCaption("Claim Value Of Item");
  SetHelpContext(800);
  SetBorderStyle(bsDialog);
  SetClientWidth(380);
  SetClientHeight(200);
  auto edit = [this](TWinControl* parent, int left, int top, int width) {
    auto* e = parts::Put<TEdit>(this, parent, left, top, width, 21);
    return e;
  };
  DBItem = edit(this, 12, 10, 170);
  DBDescription = edit(this, 12, 36, 356);
  for (TEdit* e : {DBItem, DBDescription}) {
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetColor(clBtnFace);
  }
  GroupBox1 = parts::Put<TGroupBox>(this, this, 12, 66, 260, 86);
  GroupBox1->SetCaption(" Claim Value ");
  rbtnReplace = parts::Put<TRadioButton>(this, GroupBox1, 10, 22, 150, 17);
  rbtnReplace->SetCaption(" Use Replacement C&ost");
  rbtnRepair = parts::Put<TRadioButton>(this, GroupBox1, 10, 52, 150, 17);
  rbtnRepair->SetCaption(" Use Repair Co&st");
  DBReplace = edit(GroupBox1, 164, 20, 86);
  DBRepair = edit(GroupBox1, 164, 50, 86);
  for (TEdit* e : {DBReplace, DBRepair}) e->SetMaxLength(10);
  rbtnReplace->OnClick = [this](TObject*) { ChooseRepair(false); };
  rbtnRepair->OnClick = [this](TObject*) { ChooseRepair(true); };
  cmdOK = parts::Button(this, this, bkCustom, "O&K", 288, 72);
  cmdOK->SetDefault(true);
  cmdOK->OnClick = [this](TObject*) { cmdOKClick(); };
  cmdCancel = parts::Button(this, this, bkCustom, "&Cancel", 288, 104);
  cmdCancel->SetModalResult(mrCancel);
  cmdCancel->SetCancel(true);
  cmdHelp = parts::Button(this, this, bkCustom, "&Help", 288, 136);
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmItemValue::FormShow() {
  SetLeft(309);
  SetTop(254);
  zdb::TZDBTable& it = *DataMod->Items;
  TDataMod::OpenOnFirstUse(it, items::PrimaryIndex.Name);
  it.SetIndexName(items::ByItemAllIndex);
  const std::string key = rtl::AnsiUpperCase(ItemName);
  // OK edits the record this lookup makes current without looking it up again, so Items must stay
  // on it while the window is open.
  if (!it.LocateKey({BooksetNo, key})) ShowAbortBox("0044", "ITEM " + key + " NOT FOUND!", "");
  // Cleared on each show, so a Cancel leaves Changed false even when the form is used again.
  Result = {};
  oldReplacement_ = rowfields::Money(it, items::ReplacementValue);
  oldRepair_ = rowfields::Money(it, items::RepairCost);
  oldUseRepair_ = rowfields::Flag(it, items::ClaimRepair);
  // What the claim counts now: with replacement 500, repair 100 and the flag set, 100.
  oldClaimAmount_ = oldUseRepair_ ? oldRepair_ : oldReplacement_;
  DBItem->SetText(rowfields::Text(it, items::ItemName));
  DBDescription->SetText(rowfields::Text(it, items::Description));
  DBReplace->SetText(rtl::FormatCurr(kAmountMask, oldReplacement_));
  DBRepair->SetText(rtl::FormatCurr(kAmountMask, oldRepair_));
  (oldUseRepair_ ? rbtnRepair : rbtnReplace)->SetChecked(true);
  ChooseRepair(oldUseRepair_);
}

void TfrmItemValue::ChooseRepair(bool repair) {
  TEdit* editable = repair ? DBRepair : DBReplace;
  TEdit* locked = repair ? DBReplace : DBRepair;
  editable->SetReadOnly(false);
  editable->SetColor(clWindow);
  editable->Font()->SetColor(clBlack);
  editable->SetTabStop(true);
  locked->SetReadOnly(true);
  locked->SetColor(clGray);
  locked->Font()->SetColor(clWhite);
  locked->SetTabStop(false);
  if (Showing() && editable->CanFocus()) editable->SetFocus();
}

void TfrmItemValue::cmdOKClick() {
  TakeToday();
  const bool repair = rbtnRepair->Checked();
  const rtl::Currency amount = TypedAmount(repair ? DBRepair : DBReplace);
  const rtl::Currency old = repair ? oldRepair_ : oldReplacement_;
  // With nothing changed the window closes with mrOk, but Result.Changed stays false and no totals
  // are posted. This comes before the check for zero, so a stored amount of 0 left as it is
  // passes.
  if (repair == oldUseRepair_ && amount == old) {
    SetModalResult(mrOk);
    return;
  }
  // Text that is no number arrives here as 0 and is refused the same way.
  if (amount <= rtl::Currency()) {
    Inform(repair ? "Repair cost must be greater than zero."
                  : "Replacement cost must be greater than zero.",
           "");
    TEdit* edit = repair ? DBRepair : DBReplace;
    if (edit->CanFocus()) edit->SetFocus();
    return;
  }
  TItemValueResult result;
  result.Changed = true;
  result.UseRepair = repair;
  rtl::Currency repairDelta;
  // ClaimAmountDelta is taken from the amount counted before, whichever cost that was. Going from
  // replacement 500 to repair 120, with 100 stored as the repair cost, gives repairDelta 20,
  // ClaimAmountDelta -380 and ReplacementDelta 0.
  if (repair) {
    repairDelta = amount - oldRepair_;
    result.ClaimAmountDelta = amount - oldClaimAmount_;
  } else {
    result.ReplacementDelta = amount - oldReplacement_;
    result.ClaimAmountDelta = amount - oldClaimAmount_;
  }
  result.NewClaimAmount = amount;
  {
    TRollUpTransaction transaction;
    zdb::TZDBTable& it = *DataMod->Items;
    it.Edit();
    rowfields::SetFlag(it, items::ClaimRepair, repair);
    // The cost not chosen keeps its stored amount (one typed before a
    // switch is dropped).
    rowfields::SetMoney(it, items::ReplacementValue, repair ? oldReplacement_ : amount);
    rowfields::SetMoney(it, items::RepairCost, repair ? amount : oldRepair_);
    // The delta belongs to the shared data module, so what an earlier posting left in it is
    // cleared before it is filled.
    ClearItemDelta();
    TItemDelta& d = DataMod->ItemDelta;
    d.Book = rowfields::Int(it, items::Book);
    d.ItemName = rowfields::Text(it, items::ItemName);
    d.Status = ItemStatusOf(rowfields::Text(it, items::Status));
    d.Replacement = result.ReplacementDelta;
    d.Repair = repairDelta;
    d.ClaimAmount = result.ClaimAmountDelta;
    // The claim's own totals are the caller's to correct in BeforeCommit; posting them here too
    // would count the change twice.
    d.KeepClaimTotals = true;
    SetItemDeltaEntries(it, d);
    d.Condition = 0;  // a condition counts items only, and none moves here
    // An item without a place counts in its book's unassigned place, whose
    // totals follow its amounts as every other entry's do.
    d.CountUnassignedPlace = true;
    d.Backdate = false;
    d.Month = 0;
    d.Year = 0;
    PostItemDelta(Today.Year, Today.Month, Today.Day);
    it.Post();
    if (BeforeCommit) BeforeCommit(result);
    transaction.Commit();
  }
  // Set only after Commit, so that an exception on the way leaves Result as FormShow cleared it.
  Result = result;
  SetModalResult(mrOk);
}

}  // namespace app
