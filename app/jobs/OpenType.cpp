/*
 * Runs the modal window that lists the items of one policy, claim or warranty and lets the user
 * add, remove, value or print them. ShowCoveredItems sets the list type and entry number, then
 * FormShow locates the entry, adapts the layout to its type and loads the rows into Entry, the
 * state shared by the buttons, the totals and the drawing. The handlers work on DataMod's shared
 * cursors, with Lists on the entry itself and Lists20 for lookups beside it. An open claim keeps
 * Lists in a pending edit meanwhile, which FormClose cancels if it is still there.
 */
#include "app/jobs/OpenType.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "app/items/EditorListSync.h"
#include "app/jobs/ItemClaimValue.h"
#include "app/jobs/SelectItems.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;
namespace items = schema::items;

constexpr TColor kMessageInfo = clTeal;
constexpr TColor kMessageError = clMaroon;
// Thirteen rows of 16 pixels, each with its grid line, fill the grid's height of 13 * 17 + 4. A
// shorter list is padded with blank rows, which must be kept from being selected, drawn or indexed
// as items.
constexpr int kMinRows = 13;
constexpr const char* kAmountMask = "###,###,##0.00";

// The first line of each type's transfer list.
const char* FirstTransferLine(TListType letter) {
  // This line is index 0 of the transfer box and stands for no target; cbxTransferChange turns it
  // into entry number 0.
  switch (letter) {
    case TListType::Claim:
      return "*NO CLAIM";
    case TListType::Warranty:
      return "*NOT COVERED BY WARRANTY";
    default:
      return "*NOT COVERED BY INSURANCE";
  }
}

// A date of the header; none for an entry without one (not 12/30/1899).
std::string DateText(rtl::TDateTime date) {
  if (date == 0) return "";
  std::string text = " ";
  text += DateToUserText(DayFirstOption, DashDatesOption, date);
  return text;
}

}  // namespace

// Compares in upper case with the given name trimmed, so " Lamp " matches an editor on "LAMP". An
// editor in View mode locks its item too; one in Add mode does not.
bool LockedByItemEditor(std::string_view name) {
  return ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode != TEditorMode::Add &&
         rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) == rtl::AnsiUpperCase(Trim(name));
}

// Lays the window out for a policy; OpenClaim and OpenWarranty rename, move, show and hide
// controls from there. The list type and entry number are set after construction, so nothing here
// may depend on them.
TfrmOpenType::TfrmOpenType(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(TPosition::poScreenCenter);
  // Lets FormKeyDown see the keys before the focused control does; the Ctrl shortcuts depend on
  // it.
  SetKeyPreview(true);
  SetClientWidth(640);
  SetClientHeight(450);
  Entry.View = this;

  auto label = [this](const char* caption, int left, int top) {
    return parts::Label(this, this, caption, left, top);
  };
  auto edit = [this](int left, int top, int width) {
    auto* e = parts::Put<TEdit>(this, this, left, top, width, 21);
    e->SetReadOnly(true);
    e->SetTabStop(false);
    e->SetColor(clBtnFace);
    return e;
  };
  xlabel1 = label("Insurance Company", 8, 8);
  xEdit1 = edit(136, 5, 248);
  PolicyHyphen = label("-", 294, 8);
  PolicyHyphen->SetVisible(false);
  xEdit2 = edit(304, 5, 120);
  xEdit2->SetVisible(false);
  xlabel2 = label("Policy Description", 8, 32);
  xDBEdit1 = edit(136, 29, 248);
  xlabel3 = label("Policy Number", 8, 56);
  xDBEdit2 = edit(136, 53, 160);
  xlabel4 = label("Coverage", 8, 80);
  xDBEdit3 = edit(136, 77, 110);
  xLabel6 = label("Starts", 392, 8);
  xLabel7 = label("Ends", 392, 32);
  xLabel8 = label("Paid", 392, 56);
  xLabel8->SetVisible(false);
  xEdit3 = edit(436, 5, 90);
  xEdit4 = edit(436, 29, 90);
  xEdit5 = edit(436, 53, 90);
  xEdit5->SetVisible(false);
  lblClosed = label("Closed", 392, 80);
  lblClosed->SetVisible(false);
  xEdit6 = edit(436, 77, 90);
  xEdit6->SetVisible(false);
  xEdit7 = edit(324, 56, 122);
  xEdit7->SetVisible(false);
  xEdit7->Font()->SetStyle({fsBold});
  xEdit7->Font()->SetColor(clWhite);
  xLabel99 = label("", 8, 104);
  xLabel99->SetVisible(false);

  lblItem = label("Item", 10, 122);
  lblDescription = label("Description", 157, 122);
  lblReplace = label("Replace", 460, 122);
  lblRepair = label("Repair", 0, 122);
  lblRepair->SetVisible(false);
  ItemGrid = parts::Put<TStringGrid>(this, this, 8, 138, 532, 13 * 17 + 4);
  ItemGrid->SetFixedRows(0);
  ItemGrid->SetFixedCols(0);
  ItemGrid->SetColCount(3);
  ItemGrid->SetRowCount(kMinRows);
  ItemGrid->SetDefaultRowHeight(16);
  ItemGrid->SetScrollBars(ssVertical);
  ItemGrid->SetOptions({goVertLine, goHorzLine, goRowSelect});
  // The grid holds no cell texts: ItemGridDrawCell paints each cell from Entry's rows, so a change
  // of rows needs an Invalidate to show.
  ItemGrid->SetDefaultDrawing(false);
  ItemGrid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    ItemGridDrawCell(col, row, rect, state);
  };
  ItemGrid->OnSelectCell = [this](TObject*, int, int row, bool& can) {
    // Refuses the padding rows below the last item, so that the buttons, which act on the current
    // row, meet an item there.
    can = row <= Entry.Grid.LastItemRow();
  };

  auto panel = [this](int left, int top, int width) {
    auto* p = parts::Put<TPanel>(this, this, left, top, width, 21);
    p->SetBevelOuter(bvLowered);
    p->SetAlignment(taRightJustify);
    p->Font()->SetStyle({fsBold});
    return p;
  };
  // 138 + 221 + 10 = 369. The message line at 369 + 58 = 427 is 23 high and ends at 450, the
  // client height, so a taller grid needs a taller window.
  const int totalsTop = 138 + 13 * 17 + 10;
  lblTotalItems = label("Total Items", 8, totalsTop + 3);
  pnlItems = panel(76, totalsTop, 70);
  lblReplacement = label("Total", 160, totalsTop + 3);
  pnlReplacement = panel(196, totalsTop, 120);
  lblDifference = label("Difference in Coverage", 330, totalsTop + 3);
  pnlDifference = panel(460, totalsTop, 80);
  lblOverride = label("To Policy", 8, totalsTop + 32);
  cbxTransfer = parts::Put<TComboBox>(this, this, 76, totalsTop + 29, 240, 21);
  cbxTransfer->SetStyle(csDropDownList);
  cbxTransfer->OnChange = [this](TObject*) { cbxTransferChange(); };
  txtMessage = parts::Put<TEdit>(this, this, 8, totalsTop + 58, 532, 23);
  txtMessage->SetReadOnly(true);
  txtMessage->SetTabStop(false);
  txtMessage->Font()->SetStyle({fsBold});
  SetMessageInfo();

  auto button = [this](TBitBtnKind kind, const char* caption, int top,
                       void (TfrmOpenType::*click)()) {
    TBitBtn* b = parts::Button(this, this, kind, caption, 552, top, 80, 25);
    // Close passes null because its modal result ends ShowModal by itself, and Help because its
    // handler is set separately below.
    if (click) b->OnClick = [this, click](TObject*) { (this->*click)(); };
    return b;
  };
  cmdCancel = button(bkCustom, " &Close", 138, nullptr);
  cmdCancel->SetModalResult(mrCancel);
  // Makes Esc press this button.
  cmdCancel->SetCancel(true);
  cmdAddItems = button(bkCustom, "&Add Items", 170, &TfrmOpenType::cmdAddItemsClick);
  cmdCost = button(bkCustom, "Claim &Value", 202, &TfrmOpenType::cmdCostClick);
  cmdCost->SetVisible(false);
  cmdPrint = button(bkCustom, "&Print", 234, &TfrmOpenType::cmdPrintClick);
  cmdRemoveOne = button(bkCustom, "Remove &One", 266, &TfrmOpenType::cmdRemoveOneClick);
  cmdRemoveItems = button(bkCustom, "&Remove Items", 298, &TfrmOpenType::cmdRemoveItemsClick);
  cmdRemoveAll = button(bkCustom, "Re&move All", 330, &TfrmOpenType::cmdRemoveAllClick);
  cmdHelp = button(bkCustom, "&Help", 362, nullptr);
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  bluHelpMark = parts::Put<TSpeedButton>(this, this, 606, 398, 26, 22);
  bluHelpMark->SetCaption("?");
  bluHelpMark->SetHint("Help");
  bluHelpMark->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

// ---- The message line.

void TfrmOpenType::SetMessageInfo() {
  txtMessage->SetColor(kMessageInfo);
  txtMessage->Font()->SetColor(clWhite);
}
void TfrmOpenType::SetMessageError() {
  txtMessage->SetColor(kMessageError);
  txtMessage->Font()->SetColor(clWhite);
}
void TfrmOpenType::ClearMessage() {
  txtMessage->SetText("");
  SetMessageInfo();
}
// Changes the text and not the colour: call SetMessageError or SetMessageInfo first when the
// colour must change.
void TfrmOpenType::Say(const std::string& text) {
  txtMessage->SetText(text);
}

void TfrmOpenType::ShowTransferMessage() {
  // Index 0 is the "no target" line and -1 an empty box; neither names an entry.
  const bool chosen = cbxTransfer->ItemIndex() > 0;
  const std::string name =
      chosen ? rtl::AnsiUpperCase(cbxTransfer->Items()->Strings(cbxTransfer->ItemIndex())) : "";
  switch (ListLetter) {
    case TListType::Claim:
      Say(chosen ? " Removed items will be transferred to claim: " + name
                 : " Removed items will not be filed on any claim.");
      break;
    case TListType::Warranty:
      Say(chosen ? " Removed items will be transferred to warranty: " + name
                 : " Removed items will not be covered by a warranty.");
      break;
    default:
      Say(chosen ? " Removed items will be transferred to insurance policy: " + name
                 : " Removed items will be set to uninsured.");
      break;
  }
}

// ---- Opening.

void ShowCoveredItems(const TCoveredItemsRequest& request) {
  // MainForm is the owner, but the unique_ptr deletes the window when this function ends. Both
  // fields must be set before ShowModal, because FormShow reads them.
  auto window = std::make_unique<TfrmOpenType>(MainForm);
  window->ListLetter = request.ListLetter;
  window->EntryNo = request.EntryNo;
  window->ShowModal();
}

void TfrmOpenType::FormShow() {
  TBusyCursor busy;
  // The cursors are shared with the rest of the program and may stand on another index, so each is
  // put back on the primary one.
  for (zdb::TZDBTable* t :
       {DataMod->Cross, DataMod->Items, DataMod->Lists20, DataMod->Lists30, DataMod->Snapshot}) {
    TDataMod::OpenOnFirstUse(*t, schema::kPrimaryIndexName);
    t->SetIndexName(std::string(schema::kPrimaryIndexName));
  }
  // Must come before the openings: ShowPeriod and LoadTransferTargets compare end dates with
  // Today.
  TakeToday();
  Entry = TCoveredEntry{};
  // The fresh TCoveredEntry has dropped the View set in the constructor, so it is set again.
  Entry.View = this;
  Entry.ListLetter = ListLetter;
  Entry.EntryNo = EntryNo;
  // Leaves Lists on the entry's row, from which the three openings read without a lookup of their
  // own.
  if (!LocateCoveredEntry(Entry))
    ShowAbortBox("0028", "ENTRY " + std::to_string(EntryNo) + " NOT FOUND.", "");
  cbxTransfer->SetItemIndex(cbxTransfer->Items()->Count() > 0 ? 0 : -1);
  // Shown before the opening, so that the opening's own message, such as an expired policy or a
  // filed claim, replaces it and stays.
  ShowTransferMessage();
  bool opened = true;
  switch (ListLetter) {
    case TListType::Claim:
      opened = OpenClaim();
      break;
    case TListType::Warranty:
      opened = OpenWarranty();
      break;
    default:
      opened = OpenPolicy();
      break;
  }
  if (!opened) return;
  FillGrid();
  if (Entry.Grid.Rows().empty()) {
    // Add Items is left out: an empty list is when adding is wanted, and the opening has already
    // decided whether it is allowed.
    for (TBitBtn* b : {cmdCost, cmdRemoveOne, cmdRemoveItems, cmdRemoveAll}) b->SetEnabled(false);
  }
  if (ItemGrid->CanFocus()) ItemGrid->SetFocus();
}

void TfrmOpenType::FillGrid() {
  // True for a claim with status Closed alone; claims that are filed, paid or closing still load
  // as covered items.
  if (closedClaim_)
    LoadClosedClaimItems(Entry);
  else
    LoadCoveredItems(Entry);
  RowsChanged(Entry.Grid.Rows().empty() ? -1 : 0);
}

// Used for policies and warranties; a claim has no period, so expired_ is not set for it. Lists
// must stand on the entry.
void TfrmOpenType::ShowPeriod(const schema::DateField& end, const char* expiredText) {
  xLabel6->SetCaption("Starts");
  xLabel7->SetCaption("Ends");
  ItemGrid->SetColCount(3);
  // 147 + 275 + 90 = 512 of the grid's 532 pixels, which leaves room for the scroll bar.
  for (int c = 0; const int w : {147, 275, 90}) ItemGrid->SetColWidths(c++, w);
  // Whole days are compared: an entry that ends today still takes items, and from tomorrow on it
  // counts as expired.
  expired_ = rtl::DateOf(Today.DateTime) > rtl::DateOf(rowfields::Date(*DataMod->Lists, end));
  if (!expired_) return;
  SetMessageError();
  Say(expiredText);
  cmdAddItems->SetEnabled(false);
}

void TfrmOpenType::ShowProvider(const char* notFound, const char* warning,
                                const char* notSpecified) {
  // A number of 0 or less means that no provider was chosen and is shown without a warning. A
  // positive number without an entity row warns, but the window opens all the same.
  const int32_t provider = rowfields::Int(*DataMod->Lists, lists::Provider);
  if (provider <= 0) {
    xEdit1->SetText(notSpecified);
    return;
  }
  // The lookup goes through Lists20, because Lists has to stay on the entry: the caller goes on
  // reading from it.
  zdb::TZDBTable& l20 = *DataMod->Lists20;
  l20.SetIndexName(lists::PrimaryIndex);
  if (l20.LocateKey({CurrentBookset, 0, ToText(TListType::Entity), 0, provider})) {
    xEdit1->SetText(rowfields::Text(l20, lists::Description));
  } else {
    xEdit1->SetText(notFound);
    Warn(warning, "");
  }
}

bool TfrmOpenType::OpenPolicy() {
  zdb::TZDBTable& l = *DataMod->Lists;
  // A policy's window does not offer the transfer choice, though LoadTransferTargets below fills
  // the box all the same.
  lblOverride->SetVisible(false);
  cbxTransfer->SetVisible(false);
  SetHelpContext(652);
  lblOverride->SetCaption("To Policy");
  Entry.PolicyName = rowfields::Text(l, lists::Name);
  LoadTransferTargets();
  SetCaption("Items Covered By Policy: " + rowfields::Text(l, lists::UpperName));
  // The count stored in the policy's row, not a count of the rows loaded later.
  Entry.CoveredPolicyCount = rowfields::Int(l, lists::ItemCount);
  ShowPeriod(lists::PolicyEnd, " This policy has expired - no more items may be added.");
  ShowProvider("     *** INSURANCE COMPANY NOT FOUND ***",
               "ERROR: Insurance Company not found [123]",
               "     *** INSURANCE COMPANY NOT SPECIFIED ***");
  xDBEdit1->SetText(rowfields::Text(l, lists::Description));
  xDBEdit2->SetText(rowfields::Text(l, lists::PolicyNumber));
  xEdit3->SetText(DateText(rowfields::Date(l, lists::PolicyStart)));
  xEdit4->SetText(DateText(rowfields::Date(l, lists::PolicyEnd)));
  Entry.CoverageAmount = rowfields::Money(l, lists::Coverage);
  xDBEdit3->SetText(rtl::FormatCurr(kAmountMask, Entry.CoverageAmount));
  return true;
}

bool TfrmOpenType::OpenClaim() {
  zdb::TZDBTable& l = *DataMod->Lists;
  lblOverride->SetVisible(false);
  cbxTransfer->SetVisible(false);
  SetHelpContext(632);
  xLabel99->SetCaption(
      "*If Difference in Coverage is negative then there is not enough insurance to cover all "
      "the items on this claim.");
  xLabel99->SetVisible(true);
  SetCaption("Items Filed On Claim: " + rowfields::Text(l, lists::UpperName));
  Entry.ClaimName = rowfields::Text(l, lists::Name);
  lblOverride->SetCaption("To Claim");
  Entry.CoveredClaimCount = rowfields::Int(l, lists::ItemCount);
  // Makes room for the policy number beside the name: 136 + 154 = 290, with the hyphen at 294 and
  // the second field at 304.
  xEdit1->SetWidth(154);
  PolicyHyphen->SetVisible(true);
  xEdit2->SetVisible(true);
  cmdCost->SetCaption("Claim &Value");
  cmdCost->SetVisible(true);
  cmdCost->SetEnabled(true);
  xlabel1->SetCaption("Policy && Number");
  xlabel2->SetCaption("Claim Description");
  xlabel3->SetCaption("Claim Number");
  xDBEdit1->SetText(rowfields::Text(l, lists::Description));
  xDBEdit2->SetText(rowfields::Text(l, lists::ClaimNumber));
  xLabel6->SetCaption("Event");
  xLabel7->SetCaption("Filed");
  xLabel8->SetCaption("Paid");
  xLabel8->SetVisible(true);
  xEdit5->SetVisible(true);
  for (TEdit* e : {xEdit3, xEdit4, xEdit5, xEdit6}) e->SetText("");
  const TClaimStatus status = ClaimStatusOf(rowfields::Text(l, lists::Status));
  // The status characters rise with the claim's stage, and each stage shows one date more. At '3'
  // the event, filed and paid dates appear, but not the closing date.
  const char s = ToChar(status);
  auto date = [&](TEdit* e, const schema::DateField& field) {
    const rtl::TDateTime d = rowfields::Date(l, field);
    if (d != 0) e->SetText(DateText(d));
  };
  date(xEdit3, lists::ClaimEventDate);
  if (s > '1') date(xEdit4, lists::ClaimFiled);
  if (s > '2') date(xEdit5, lists::RefundDate);
  if (s > '3') date(xEdit6, lists::PolicyEnd);

  const int32_t policy = rowfields::Int(l, lists::ClaimPolicy);
  // Lists must remain on the claim for the edit further down, so the policy is read through
  // Lists20.
  zdb::TZDBTable& l20 = *DataMod->Lists20;
  l20.SetIndexName(lists::PrimaryIndex);
  if (!l20.LocateKey({CurrentBookset, 0, ToText(TListType::Policy), 0, policy})) {
    // FormShow's busy cursor is still on, so the normal one is brought back before the box waits
    // for the user.
    ShowNormalCursor();
    ShowAbortBox("0028", "INSURANCE POLICY FOR CLAIM NOT FOUND.",
                 "POLICY RECORD = " + std::to_string(policy) + ".");
  }
  Entry.PolicyName = rowfields::Text(l20, lists::Name);
  // Needed before LoadTransferTargets, which offers just the claims on this same policy.
  Entry.ClaimPolicyNo = rowfields::Int(l20, lists::Entry);
  Entry.CoverageAmount = rowfields::Money(l20, lists::Coverage);
  Entry.CoveredPolicyCount = rowfields::Int(l20, lists::ItemCount);
  xEdit1->SetText(Entry.PolicyName);
  xEdit2->SetText(rowfields::Text(l20, lists::PolicyNumber));
  xEdit7->SetVisible(true);

  if (status != TClaimStatus::Open) {
    const char* box = "";
    const char* word = "";
    switch (status) {
      case TClaimStatus::Filed:
        box = "             FILED";
        word = "has been filed";
        break;
      case TClaimStatus::Paid:
        box = "              PAID";
        word = "has been paid";
        break;
      case TClaimStatus::Closing:
        box = "             CLOSING";
        word = "is closing";
        break;
      default:
        box = "           CLOSED";
        word = "has been closed";
        lblClosed->SetVisible(true);
        xEdit6->SetVisible(true);
        break;
    }
    // Decides in FillGrid which loader fills the rows, and in cmdPrintClick which report is
    // printed.
    closedClaim_ = status == TClaimStatus::Closed;
    xEdit7->SetColor(clMaroon);
    xEdit7->SetText(box);
    Say(std::string(" This claim ") + word + " - no changes are allowed.");
    // Print, Help and Close stay usable on a claim that takes no more changes.
    for (TBitBtn* b : {cmdAddItems, cmdCost, cmdRemoveOne, cmdRemoveItems, cmdRemoveAll})
      b->SetEnabled(false);
  } else {
    xEdit7->SetColor(clTeal);
    xEdit7->SetText("           OPEN");
    // A claim can hold only items of its policy. With 5 items on the policy and 5 on the claim
    // nothing is left to add; with 0 and 0 the second message explains why.
    if (Entry.CoveredClaimCount >= Entry.CoveredPolicyCount) {
      cmdAddItems->SetEnabled(false);
      if (Entry.CoveredClaimCount > 0) Say(" All covered items are filed on this claim.");
      if (Entry.CoveredPolicyCount < 1)
        Say(" There are no items covered by the insurance policy, which means there are no "
            "items that can be added to this claim.");
    } else if (Entry.CoveredClaimCount > 0) {
      Say(" Removed items will not be filed on any claim.");
    }
  }
  LoadTransferTargets();
  // The coverage shows in the claim's pending edit; a later add or remove
  // stores it with the claim's totals, the close cancels it otherwise.
  if (status == TClaimStatus::Open) {
    l.Edit();
    rowfields::SetMoney(l, lists::BorrowerValue, Entry.CoverageAmount);
  }
  xDBEdit3->SetText(rtl::FormatCurr(kAmountMask, Entry.CoverageAmount));
  LayOutClaim();
  return true;
}

// Moves are relative to the constructor's positions, so this must run once per window: a second
// call would widen and shift everything again. The window and grid grow by 70 to make room for the
// repair column.
void TfrmOpenType::LayOutClaim() {
  SetClientWidth(ClientWidth() + 70);
  ItemGrid->SetWidth(ItemGrid->Width() + 70);
  txtMessage->SetWidth(txtMessage->Width() + 70);
  for (TControl* c : std::initializer_list<TControl*>{
           cmdCancel, cmdAddItems, cmdCost, cmdPrint, cmdRemoveOne, cmdRemoveItems, cmdRemoveAll,
           cmdHelp, bluHelpMark, xLabel6, xLabel7, xLabel8, xEdit3, xEdit4, xEdit5, lblClosed,
           xEdit6})
    c->SetLeft(c->Left() + 70);
  ItemGrid->SetColCount(4);
  // 147 + 254 + 90 + 90 = 581 of the widened grid's 602 pixels, again with room for the scroll
  // bar. The fourth column holds repair amounts.
  for (int c = 0; const int w : {147, 254, 90, 90}) ItemGrid->SetColWidths(c++, w);
  lblReplace->SetLeft(lblReplace->Left() - 24);
  // Placed from the label just moved: 460 - 24 = 436, then 436 + 94 = 530.
  lblRepair->SetLeft(lblReplace->Left() + 94);
  lblRepair->SetVisible(true);
  lblOverride->SetLeft(lblOverride->Left() + 10);
  cbxTransfer->SetLeft(cbxTransfer->Left() + 10);
  for (TControl* c :
       std::initializer_list<TControl*>{lblTotalItems, pnlItems, lblReplacement, pnlReplacement})
    c->SetLeft(c->Left() + 46);
  pnlReplacement->SetWidth(pnlReplacement->Width() + 35);
  // Each position builds on the one before, so the order counts. The total panel ends at 242 + 155
  // = 397, the label goes to 405 and the difference panel to 535; its width of 75 brings it to the
  // grid's right edge at 610.
  lblDifference->SetLeft(pnlReplacement->Left() + pnlReplacement->Width() + 8);
  pnlDifference->SetLeft(lblDifference->Left() + 130);
  pnlDifference->SetWidth(ItemGrid->Left() + ItemGrid->Width() - pnlDifference->Left());
}

bool TfrmOpenType::OpenWarranty() {
  zdb::TZDBTable& l = *DataMod->Lists;
  SetHelpContext(682);
  lblOverride->SetCaption("To Warranty");
  xLabel99->SetVisible(false);
  xlabel1->SetCaption("Warranty Provider");
  xlabel2->SetCaption("Warranty Description");
  xlabel3->SetCaption("Warranty Contract No.");
  // A warranty has no coverage: there is no difference to show.
  lblDifference->SetVisible(false);
  pnlDifference->SetVisible(false);
  xlabel4->SetVisible(false);
  xDBEdit3->SetVisible(false);
  // Shifts from the constructor's positions as LayOutClaim does, so it too may run just once per
  // window.
  LayOutWarranty();
  Entry.WarrantyName = rowfields::Text(l, lists::Name);
  LoadTransferTargets();
  xDBEdit1->SetText(rowfields::Text(l, lists::Description));
  xDBEdit2->SetText(rowfields::Text(l, lists::ClaimNumber));
  SetCaption("Items Covered By Warranty: " + rowfields::Text(l, lists::UpperName));
  // A warranty's row uses fields named for claims: ClaimEventDate is its end, ClaimFiled its start
  // and ClaimNumber its contract number. LoadTransferTargets tests the same end date.
  ShowPeriod(lists::ClaimEventDate, " This warranty has expired - no more items may be added.");
  ShowProvider("     *** WARRANTY PROVIDER NOT FOUND ***",
               "ERROR: Insurance Provider not found [137]",
               "     *** WARRANTY PROVIDER NOT SPECIFIED ***");
  xEdit3->SetText(DateText(rowfields::Date(l, lists::ClaimFiled)));
  xEdit4->SetText(DateText(rowfields::Date(l, lists::ClaimEventDate)));
  return true;
}

void TfrmOpenType::LayOutWarranty() {
  for (TControl* c : std::initializer_list<TControl*>{xEdit3, xEdit4, xEdit5})
    c->SetLeft(c->Left() + 12);
  for (TControl* c : std::initializer_list<TControl*>{xLabel6, xLabel7, xLabel8})
    c->SetLeft(c->Left() + 16);
  for (TControl* c : std::initializer_list<TControl*>{xEdit1, xDBEdit1, xDBEdit2})
    c->SetLeft(c->Left() + 20);
}

// Fills the transfer box with the entries that could take over removed items. For a claim,
// Entry.ClaimPolicyNo must be set already.
void TfrmOpenType::LoadTransferTargets() {
  cbxTransfer->Items()->Clear();
  cbxTransfer->Items()->Add(FirstTransferLine(ListLetter));
  cbxTransfer->SetItemIndex(0);
  zdb::TZDBTable& l20 = *DataMod->Lists20;
  l20.SetIndexName(lists::ByNameIndex);
  const std::string letter = ToText(ListLetter);
  // The key has no name part, so the cursor lands on the first row of this list type. Rows of one
  // type lie together in name order, and the first row of another bookset, book or type ends the
  // loop.
  l20.LocateNearestKey({CurrentBookset, 0, letter});
  const rtl::TDateTime today = rtl::DateOf(Today.DateTime);
  for (; !l20.IsEmpty() && !l20.Eof(); l20.Next()) {
    if (rowfields::Int(l20, lists::Bookset) != CurrentBookset ||
        rowfields::Int(l20, lists::Book) > 0 || rowfields::Text(l20, lists::ListType) != letter)
      break;
    const int32_t number = rowfields::Int(l20, lists::Entry);
    bool qualifies = false;
    switch (ListLetter) {
      case TListType::Claim:
        // Items can move to another open claim on the same policy; the claim being shown is no
        // target for itself.
        qualifies = rowfields::Int(l20, lists::ClaimPolicy) == Entry.ClaimPolicyNo &&
                    ClaimStatusOf(rowfields::Text(l20, lists::Status)) == TClaimStatus::Open &&
                    number != EntryNo;
        break;
      case TListType::Warranty:
        // A target must still be running: one that ends today qualifies, one that ended yesterday
        // does not. The policies below follow the same rule with their own end date.
        qualifies = number > 0 &&
                    rtl::DateOf(rowfields::Date(l20, lists::ClaimEventDate)) >= today &&
                    number != EntryNo;
        break;
      default:
        qualifies = number > 0 && rtl::DateOf(rowfields::Date(l20, lists::PolicyEnd)) >= today &&
                    number != EntryNo;
        break;
    }
    // The box keeps names without numbers; cbxTransferChange looks the number up again from the
    // chosen name.
    if (qualifies) cbxTransfer->Items()->Add(rowfields::Text(l20, lists::Name));
  }
  l20.SetIndexName(lists::PrimaryIndex);
  // Matches the box, which has just been put back on its first line.
  Entry.TransferTarget = 0;
}

// ---- The grid.

void TfrmOpenType::RowsChanged(int32_t select) {
  const int32_t items = static_cast<int32_t>(Entry.Grid.Rows().size());
  // 5 items give 13 rows, 40 items give 40.
  ItemGrid->SetRowCount(std::max(kMinRows, items));
  if (select >= 0 && select < items) ItemGrid->SetRow(select);
  ItemGrid->Invalidate();
  pnlItems->SetCaption(AddThousandsCommas(std::to_string(items)) + "  ");
  ShowTotalsOfItems();
}

void TfrmOpenType::RemoveButtonsEnabled(bool enabled) {
  for (TBitBtn* b : {cmdRemoveOne, cmdRemoveItems, cmdRemoveAll}) b->SetEnabled(enabled);
  // A claim's items have their claim value: it comes and goes with them.
  if (ListLetter == TListType::Claim) cmdCost->SetEnabled(enabled);
}

// Shows the totals without adding up the rows: whoever changes an amount must bring CoveredTotal
// up to date first.
void TfrmOpenType::ShowTotalsOfItems() {
  // A policy's own coverage (SR0285), a claim's that of its policy (shown
  // in SR0470).
  const rtl::Currency coverage = Entry.CoverageAmount;
  const rtl::Currency total = Entry.Grid.CoveredTotal;
  // The part after the semicolon formats negative amounts, so -250 shows as -250.00 with the first
  // mask and as (250.00) with the second.
  const char* mask =
      Settings.NegativeWithMinus ? "###,###,###,##0.00" : "###,###,###,##0.00;(###,###,###,##0.00)";
  auto show = [&](TPanel* p, rtl::Currency amount) {
    p->SetCaption(rtl::FormatCurr(mask, amount) + "  ");
    p->Font()->SetColor(amount < rtl::Currency() ? clMaroon : clBlack);
  };
  show(pnlReplacement, total);
  if (ListLetter == TListType::Warranty) {
    pnlDifference->SetCaption("");
  } else {
    // Coverage of 1,000 against items worth 1,250 gives -250, shown in maroon: the items are
    // underinsured.
    show(pnlDifference, coverage - total);
  }
}

void TfrmOpenType::ItemGridDrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TCanvas& canvas = *ItemGrid->Canvas();
  // The current row can be a padding row when the list is empty; it is then drawn plain, not
  // highlighted.
  const bool selected = state.Contains(gdSelected) && row <= Entry.Grid.LastItemRow();
  canvas.Brush()->Color = selected ? clHighlight : clWhite;
  canvas.Brush()->Style = bsSolid;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  // Filled before the row is tested, so that padding rows come out blank instead of keeping old
  // pixels.
  canvas.FillRect(rect);
  if (row < 0 || row > Entry.Grid.LastItemRow()) return;
  const TCoveredRow& r = Entry.Grid.Rows()[static_cast<size_t>(row)];
  std::string text;
  if (col == 0) text = r.Name;
  if (col == 1) text = r.Description;
  // An amount goes into one column by its kind, Replace in column 2 or Repair in column 3; the
  // other stays blank.
  const bool amountHere = r.HasAmount && ((col == 2 && r.Kind == TAmountKind::Replace) ||
                                          (col == 3 && r.Kind == TAmountKind::Repair));
  if (amountHere) text = rtl::FormatCurr(kAmountMask, r.Amount);
  if (text.empty()) return;
  const int top = rect.Top + 2;
  // Names and descriptions start at the left. Amounts end 5 pixels before the right edge, so that
  // their decimals line up.
  if (col <= 1)
    canvas.TextOut(rect.Left + 2, top, text);
  else
    canvas.TextOut(rect.Right - 5 - canvas.TextWidth(text), top, text);
}

// Empty when the current row is not an item; the button handlers take that as nothing to do.
std::string TfrmOpenType::SelectedName() const {
  const int row = ItemGrid->Row();
  if (row < 0 || row > Entry.Grid.LastItemRow()) return {};
  return std::string(Trim(Entry.Grid.Rows()[static_cast<size_t>(row)].Name));
}

// A removal leaves a policy's item that can be added again, but an expired policy or warranty
// stays shut.
void TfrmOpenType::EnableAddUnlessExpired() {
  if (!expired_) cmdAddItems->SetEnabled(true);
}

// ---- The buttons.

void TfrmOpenType::cmdRemoveOneClick() {
  ClearMessage();
  const std::string name = SelectedName();
  if (name.empty()) return;
  const std::string key = rtl::AnsiUpperCase(name);
  // An item open in the editor is refused before anything is looked up or written, so the removal
  // cannot change a row the editor is showing.
  if (LockedByItemEditor(name)) {
    BeepForMessage();
    ShowWarningBox(key + " cannot be removed.", "Locked by ITEM DETAIL window.", 0, 0,
                   msgkind::Warning);
    return;
  }
  if (!LocateCoveredItem(key)) {
    BeepForMessage();
    Warn("ERROR: " + key + " not found [124]", "");
    return;
  }
  // Add Items opens again only when the removal was done.
  if (RemoveOneItem(Entry, name)) EnableAddUnlessExpired();
}

// Tells why an item of a policy stays: it is on a claim. The answer is true even when that claim's
// row is missing, so a broken reference does not free the item. warningBox picks the form of the
// message.
bool TfrmOpenType::RefusedOnClaim(const std::string& key, int32_t claim, bool warningBox) {
  zdb::TZDBTable& l20 = *DataMod->Lists20;
  l20.SetIndexName(lists::PrimaryIndex);
  if (l20.LocateKey({CurrentBookset, 0, ToText(TListType::Claim), 0, claim})) {
    BeepForMessage();
    const std::string claimName = rowfields::Text(l20, lists::UpperName);
    if (warningBox)
      ShowWarningBox(key + " cannot be removed.", "Item is filed on claim " + claimName + ".", 0, 0,
                     msgkind::Warning);
    else
      Warn("Item " + key + " cannot be removed. Item is filed on claim " + claimName + ".", "");
  } else {
    Warn("ERROR: Claim not found for " + key + (warningBox ? "[127]" : "[130]"), "");
  }
  return true;
}

void TfrmOpenType::cmdRemoveAllClick() {
  ClearMessage();
  if (Entry.Grid.Rows().empty()) return;
  TBusyCursor busy;
  // From the last row up: each removal takes its own row away, a refused
  // row stays above the ones still to do.
  for (int32_t row = Entry.Grid.LastItemRow(); row >= 0; --row) {
    // Keeps the index inside the rows if the grid has shrunk by more than the one row this loop
    // counts.
    if (row > Entry.Grid.LastItemRow()) continue;
    const std::string name(Trim(Entry.Grid.Rows()[static_cast<size_t>(row)].Name));
    if (name.empty()) {
      Warn("Item not found in grid row[76]", "");
      // A row without a name ends the whole run, while the refusals below skip their own item and
      // go on.
      break;
    }
    const std::string key = rtl::AnsiUpperCase(name);
    if (LockedByItemEditor(name)) {
      BeepForMessage();
      Warn(key + " cannot be removed. Item locked by EDIT ITEM window.", "");
      continue;
    }
    if (!LocateCoveredItem(key)) {
      BeepForMessage();
      Warn("ERROR: Item " + key + " not found [124]", "");
      continue;
    }
    if (ListLetter == TListType::Policy) {
      // LocateCoveredItem has just put Items on this item's row, so this is its own claim number.
      const int32_t claim = rowfields::Int(*DataMod->Items, items::Claim);
      if (claim > 0) {
        RefusedOnClaim(key, claim, true);
        continue;
      }
    }
    RemoveOneItem(Entry, name);
  }
  EnableAddUnlessExpired();
}

void TfrmOpenType::cmdAddItemsClick() {
  ClearMessage();
  AddMode = true;
  {
    auto select = std::make_unique<TfrmSelectItems>(this, *this);
    select->EntryName = Entry.EntryName();
    select->EntryDescription = rowfields::Text(*DataMod->Lists, lists::Description);
    select->EntryNo = EntryNo;
    select->ListLetter = ListLetter;
    select->AddMode = true;
    select->ClaimPolicyNo = rowfields::Int(*DataMod->Lists, lists::ClaimPolicy);
    // For a claim this is the day of the event; in a warranty's row the same field holds the end
    // date.
    select->EventDate = rtl::DateOf(rowfields::Date(*DataMod->Lists, lists::ClaimEventDate));
    select->ShowModal();
  }
  // The selection window may have filed the last free items. Once the claim holds as many as its
  // policy covers, there is nothing more to add.
  if (ListLetter == TListType::Claim && Entry.CoveredClaimCount >= Entry.CoveredPolicyCount)
    cmdAddItems->SetEnabled(false);
}

void TfrmOpenType::cmdRemoveItemsClick() {
  ClearMessage();
  AddMode = false;
  {
    auto select = std::make_unique<TfrmSelectItems>(this, *this);
    select->EntryName = Entry.EntryName();
    select->EntryDescription = rowfields::Text(*DataMod->Lists, lists::Description);
    select->EntryNo = EntryNo;
    select->ListLetter = ListLetter;
    select->AddMode = false;
    // Hands over the line chosen in the transfer box; 0 stands for no transfer.
    select->TransferIndex = cbxTransfer->ItemIndex();
    select->ShowModal();
  }
  // ClearMessage emptied the line at the start, so the transfer note is put back for the next
  // removal.
  ShowTransferMessage();
}

void TfrmOpenType::cmdCostClick() {
  const std::string name = SelectedName();
  if (name.empty()) return;
  const std::string key = rtl::AnsiUpperCase(name);
  if (LockedByItemEditor(name)) {
    BeepForMessage();
    ShowWarningBox(key + " cannot be removed.", "Locked by ITEM DETAIL window.", 0, 0,
                   msgkind::Warning);
    return;
  }
  TItemValueResult result;
  {
    auto value = std::make_unique<TfrmItemValue>(this);
    value->BooksetNo = CurrentBookset;
    value->ItemName = name;
    // The claim's own totals in the same transaction as the item's.
    value->BeforeCommit = [this](const TItemValueResult& r) {
      zdb::TZDBTable& l = *DataMod->Lists;
      // Brings Lists back to the claim before the edit; if its row is gone, the totals are left
      // unwritten.
      if (!LocateCoveredEntry(Entry)) return;
      l.Edit();
      // Differences are added, not new totals set, so the figures of the claim's other items are
      // kept.
      rowfields::AddMoney(l, lists::ReplacementValue, r.ReplacementDelta);
      rowfields::AddMoney(l, lists::Coverage, r.ClaimAmountDelta);
      rowfields::SetMoney(l, lists::BorrowerValue, Entry.CoverageAmount);
      l.Post();
    };
    value->ShowModal();
    // Copied out because the window and its result are destroyed at the end of this block.
    result = value->Result;
  }
  if (!result.Changed) return;
  // Makes FormClose refresh the list windows.
  CoveredItemsChanged = true;
  const int32_t row = Entry.Grid.Find(name);
  if (row >= 0) {
    TCoveredRow& r = Entry.Grid.MutableRows()[static_cast<size_t>(row)];
    r.HasAmount = true;
    r.Kind = result.UseRepair ? TAmountKind::Repair : TAmountKind::Replace;
    r.Amount = result.NewClaimAmount;
  }
  // The coverage shows in the pending edit again, as after the opening.
  zdb::TZDBTable& l = *DataMod->Lists;
  if (LocateCoveredEntry(Entry)) {
    l.Edit();
    rowfields::SetMoney(l, lists::BorrowerValue, Entry.CoverageAmount);
  }
  // If an item's claim amount falls from 100 to 40, the delta is -60 and a total of 500 becomes
  // 440. This must come before RowsChanged, which shows the total.
  Entry.Grid.CoveredTotal += result.ClaimAmountDelta;
  RowsChanged(-1);
  if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode == TEditorMode::View &&
      rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) == key)
    SyncEditorClaimValue(result.UseRepair, result.NewClaimAmount);
}

void TfrmOpenType::cmdPrintClick() {
  if (Entry.Grid.Rows().empty()) {
    Inform("There are no items to print.", "");
    SetMessageError();
    return;
  }
  TReportItemsRequest request;
  switch (ListLetter) {
    case TListType::Claim:
      // Closed claims have a report of their own, just as FillGrid has its own loader for them.
      request.ReportType = closedClaim_ ? TItemReport::ClosedClaims : TItemReport::Claims;
      break;
    case TListType::Warranty:
      request.ReportType = TItemReport::Warranties;
      break;
    default:
      request.ReportType = TItemReport::Policies;
      break;
  }
  request.CallerId = TReportCaller::CoveredItems;
  request.BooksetNo = CurrentBookset;
  request.MinBookNo = 25;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  request.BookChoice = 1;
  request.PresetEntry = Entry.EntryName();
  request.StatusFlags = "TTTTTTTTTT";
  ReportPort().ReportItems(request);
}

void TfrmOpenType::cbxTransferChange() {
  const int index = cbxTransfer->ItemIndex();
  // The lookup needs the list type, because the name is searched among entries of that type; the
  // first line gives 0, no transfer.
  Entry.TransferTarget =
      index > 0 ? ListEntryNumber(ListLetter, Trim(cbxTransfer->Items()->Strings(index))) : 0;
  ShowTransferMessage();
}

// ---- Keys and closing.

void TfrmOpenType::FormKeyDown(uint16_t& key, TShiftState shift) {
  // Any key, not just a shortcut, wipes the last message.
  ClearMessage();
  if (!shift.Contains(ssCtrl)) return;
  if (key == VK_HOME || key == VK_PRIOR) {
    // An empty list has no row to go to; the key is still used up below.
    if (Entry.Grid.LastItemRow() >= 0) ItemGrid->SetRow(0);
  } else if (key == VK_END || key == VK_NEXT) {
    if (Entry.Grid.LastItemRow() >= 0) ItemGrid->SetRow(Entry.Grid.LastItemRow());
  } else if (key == 'S') {
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
    if (ItemGrid->CanFocus()) ItemGrid->SetFocus();
  } else {
    // Other Ctrl keys keep their value and go on to the focused control; the shortcuts above reach
    // the line that zeroes the key, which stops it there.
    return;
  }
  key = 0;
}

void TfrmOpenType::FormClose() {
  zdb::TZDBTable& l = *DataMod->Lists;
  // Drops the edit that an open claim left pending to show its coverage. Lists is shared, so it
  // must not stay in edit after the window closes.
  if (l.State() == db::dsEdit || l.State() == db::dsInsert) l.Cancel();
  if (!CoveredItemsChanged) return;
  TRollUpWindows& windows = RollUpWindows();
  // Each type is marked first and the windows are refreshed afterwards in one call.
  for (TListType letter : {TListType::Box, TListType::Category, TListType::Claim, TListType::Place,
                           TListType::Policy, TListType::Room, TListType::Warranty})
    windows.SetListWindowRefresh(letter);
  windows.RefreshListWindows({});
  windows.RefreshItemLists();
}

}  // namespace app
