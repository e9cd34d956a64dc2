/*
 * Lets the user pick items to add to, or remove from, one policy, claim or warranty. Showing the
 * form sets its texts for the kind of entry, fills the book choice and scans the Items table for
 * the items that qualify. OK and Apply then hand each selected line to the add or remove routine,
 * together with the entry held by the covered window. SelectLines and the list box hold the same
 * lines at the same indexes, and loading, drawing and deleting all rely on that.
 */
#include "app/jobs/SelectItems.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "app/jobs/CoveredItems.h"
#include "app/jobs/OpenType.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace books = schema::books;
namespace items = schema::items;
namespace lists = schema::lists;

// Stands at index 0 of the book choice; LoadSelectItems recognises it by that index, not by its
// text.
constexpr const char* kAllBooks = "*All Books";

// The trimmed name of a line in upper case.
std::string LineKey(const std::string& line) {
  // The first 24 characters of a line are the padded name, so "Lamp" followed by 20 blanks and a
  // description gives "LAMP".
  return rtl::AnsiUpperCase(Trim(line.substr(0, 24)));
}

}  // namespace

// The covered window is kept by reference and must outlive this dialog. The layout follows
// covered_.AddMode, while the other methods read this form's own AddMode, so the two have to agree
// by the time the form is shown.
TfrmSelectItems::TfrmSelectItems(TComponent* owner, TfrmOpenType& covered)
    : TForm(owner), covered_(covered) {
  SetBorderStyle(bsDialog);
  SetKeyPreview(true);
  SetClientWidth(560);
  SetClientHeight(440);
  txtStatus = parts::Put<TEdit>(this, this, 8, 6, 150, 21);
  txtStatus->SetReadOnly(true);
  txtStatus->SetTabStop(false);
  txtStatus->SetText("  *REMOVE ITEMS");
  txtStatus->SetColor(clMaroon);
  txtStatus->Font()->SetColor(clWhite);
  txtStatus->Font()->SetStyle({fsBold});
  lblDescription = parts::Label(this, this, "Policy Description", 168, 9);
  edtDescription = parts::Put<TEdit>(this, this, 280, 6, 272, 21);
  edtDescription->SetReadOnly(true);
  edtDescription->SetTabStop(false);
  lblTransfer = parts::Label(this, this, "To Policy", 8, 37);
  cbxTransfer = parts::Put<TComboBox>(this, this, 76, 34, 240, 21);
  cbxTransfer->SetStyle(csDropDownList);
  cbxTransfer->OnChange = [this](TObject*) { cbxTransferChange(); };
  lblBook = parts::Label(this, this, "Item Book", 8, 66);
  cbxBook = parts::Put<TComboBox>(this, this, 76, 63, 240, 21);
  cbxBook->SetStyle(csDropDownList);
  cbxBook->OnChange = [this](TObject*) { LoadSelectItems(); };
  lblItem = parts::Label(this, this, "Item", 10, 96);
  lblItemDesc = parts::Label(this, this, "Description", 184, 96);
  // 15 rows of 15 pixels plus 4 make a height of 229, so the list ends at 341. The item height set
  // below has to stay 15 for the rows to fit.
  ItemListBox = parts::Put<TListBox>(this, this, 8, 112, 452, 15 * 15 + 4);
  ItemListBox->SetStyle(lbOwnerDrawFixed);
  ItemListBox->SetItemHeight(15);
  ItemListBox->SetMultiSelect(true);
  ItemListBox->SetExtendedSelect(true);
  ItemListBox->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    ItemListBoxDrawItem(index, rect, state);
  };
  // Covers exactly the same rectangle as the list box; ShowNothingToAdd makes one of the two
  // visible and hides the other.
  pnlNoItems = parts::Put<TPanel>(this, this, 8, 112, 452, 15 * 15 + 4);
  pnlNoItems->SetBevelOuter(bvLowered);
  pnlNoItems->SetColor(clWindow);
  pnlNoItems->SetCaption("");
  pnlNoItems->SetVisible(false);
  lblNoItems = parts::Label(this, pnlNoItems, "", 16, 16);
  lblNoItems->SetWidth(452 - 32);
  lblNoItems->SetAutoSize(false);
  lblNoItems->SetHeight(15 * 15 + 4 - 32);
  lblNoItems->SetWordWrap(true);
  lblNoItems->SetAlignment(taCenter);
  lblNoItems->Font()->SetStyle({fsBold});
  ItemListBox->OnClick = [this](TObject*) {
    if (!AddMode) covered_.ClearMessage();
    ShowSelectedCount();
  };
  auto button = [this](const char* caption, int top) {
    return parts::Button(this, this, bkCustom, caption, 472, top, 80, 25);
  };
  cmdOk = button("O&K", 112);
  cmdOk->OnClick = [this](TObject*) { cmdOkClick(); };
  cmdCancel = button("&Cancel", 143);
  // Closes through the modal result alone, without ApplySelection; lines already handled by Apply
  // are not brought back here.
  cmdCancel->SetModalResult(mrCancel);
  cmdApply = button("&Apply", 174);
  cmdApply->OnClick = [this](TObject*) { cmdApplyClick(); };
  cmdHelp = button("&Help", 205);
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  // 112 + 225 + 12 gives 349, which leaves 8 pixels below the end of the list at 341.
  const int bottom = 112 + 15 * 15 + 12;
  pnlItems = parts::Put<TPanel>(this, this, 8, bottom, 70, 25);
  pnlItems->SetAlignment(taRightJustify);
  pnlItems->SetBevelOuter(bvLowered);
  pnlItems->SetCaption("0  ");
  cmdSelectAll = parts::Button(this, this, bkCustom, "&Select All", 90, bottom, 90, 25);
  cmdSelectAll->OnClick = [this](TObject*) { cmdSelectAllClick(); };
  cmdClearAll = parts::Button(this, this, bkCustom, "Clea&r All", 190, bottom, 90, 25);
  cmdClearAll->OnClick = [this](TObject*) { cmdClearAllClick(); };
  txtMessage = parts::Put<TEdit>(this, this, 8, bottom + 34, 544, 23);
  txtMessage->SetReadOnly(true);
  txtMessage->SetTabStop(false);
  txtMessage->SetColor(clTeal);
  txtMessage->Font()->SetColor(clWhite);
  txtMessage->Font()->SetStyle({fsBold});

  // Adding needs no transfer list nor message line: the gap closes.
  if (covered_.AddMode) {
    for (TControl* c : std::initializer_list<TControl*>{lblTransfer, cbxTransfer, txtMessage})
      c->SetVisible(false);
    lblBook->SetTop(34);
    cbxBook->SetTop(31);
    lblItem->SetTop(66);
    lblItemDesc->SetTop(66);
    // The list and the four buttons at its right all move up by 30 pixels, the list from 112 to
    // 82, which keeps them aligned.
    for (TControl* c : std::initializer_list<TControl*>{ItemListBox, pnlNoItems, cmdOk})
      c->SetTop(82);
    cmdCancel->SetTop(113);
    cmdApply->SetTop(144);
    cmdHelp->SetTop(175);
    for (TControl* c : std::initializer_list<TControl*>{pnlItems, cmdSelectAll, cmdClearAll})
      c->SetTop(336);
    SetHeight(401);
  }
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

// The order matters: the transfer choice is filled and set before ShowTransferMessage reads it,
// and the book choice before LoadSelectItems reads its index.
void TfrmSelectItems::FormShow() {
  TBusyCursor busy;
  SetLeft(232);
  SetTop(185);
  TDataMod::OpenOnFirstUse(*DataMod->Items, items::PrimaryIndex.Name);
  // Copied entry for entry, so an index means the same target here and in the covered window.
  // TransferIndex and FormClose depend on this.
  cbxTransfer->Items()->Assign(*covered_.cbxTransfer->Items());
  cbxTransfer->SetItemIndex(TransferIndex);
  // A letter that is neither Claim nor Warranty counts as a policy, as in the default branches of
  // the switches below.
  const char* kind = ListLetter == TListType::Claim      ? "Claim"
                     : ListLetter == TListType::Warranty ? "Warranty"
                                                         : "Policy";
  if (AddMode) {
    SetCaption(std::string("Add Items to ") + kind + ": " + EntryName);
    SetHelpContext(ListLetter == TListType::Claim      ? 802
                   : ListLetter == TListType::Warranty ? 808
                                                       : 804);
    txtStatus->SetText("     *ADD ITEMS");
    txtStatus->SetColor(clNavy);
  } else {
    SetCaption(std::string("Remove Items from ") + kind + ": " + EntryName);
    SetHelpContext(ListLetter == TListType::Claim      ? 803
                   : ListLetter == TListType::Warranty ? 809
                                                       : 805);
  }
  if (ListLetter == TListType::Claim) {
    lblDescription->SetCaption("Claim Description");
    lblTransfer->SetCaption("To Claim");
  } else if (ListLetter == TListType::Warranty) {
    lblDescription->SetCaption("Description");
    lblTransfer->SetCaption("To Warranty");
  }
  edtDescription->SetText(EntryDescription);
  ShowTransferMessage(true);
  LoadSelectBooks();
  cbxBook->SetItemIndex(0);
  LoadSelectItems();
  // Has to follow ShowTransferMessage, whose text it replaces when the scan found nothing.
  if (!AddMode && SelectLines.empty()) txtMessage->SetText(" There are no items to remove.");
}

// Index 0 or below means that no target is chosen and gives the sentence about items left without
// an entry. The opening text joins the name with a blank and later ones with a colon: "to warranty
// HOME" when the form opens, "to warranty: HOME" after a change.
void TfrmSelectItems::ShowTransferMessage(bool opening) {
  const int index = cbxTransfer->ItemIndex();
  const bool chosen = index > 0;
  const std::string name = chosen ? rtl::AnsiUpperCase(cbxTransfer->Items()->Strings(index)) : "";
  const char* sep = opening ? " " : ": ";
  switch (ListLetter) {
    case TListType::Claim:
      txtMessage->SetText(chosen
                              ? std::string(opening ? " Removed items will be transferred to claim"
                                                    : " Removed items will be transferred to "
                                                      "insurance claim") +
                                    sep + name
                              : " Removed items will not be filed on any claim.");
      break;
    case TListType::Warranty:
      txtMessage->SetText(chosen ? std::string(" Removed items will be transferred to warranty") +
                                       sep + name
                                 : " Removed items will not be covered by a warranty.");
      break;
    default:
      txtMessage->SetText(
          chosen
              ? std::string(" Removed items will be transferred to insurance policy") + sep + name
              : " Removed items will be set to uninsured.");
      break;
  }
}

void TfrmSelectItems::LoadSelectBooks() {
  cbxBook->Items()->Clear();
  cbxBook->Items()->Add(kAllBooks);
  zdb::TZDBTable& b = *DataMod->Books;
  b.SetIndexName(books::ByNameIndex);
  // Only the first key field is given, so the cursor lands on the bookset's first book by name. If
  // the bookset has no books it may land on another bookset's row, which the check in the loop
  // catches.
  b.LocateNearestKey({CurrentBookset});
  for (; !b.IsEmpty() && !b.Eof(); b.Next()) {
    if (rowfields::Int(b, books::Bookset) != CurrentBookset) break;
    // Books numbered up to 24 are not offered; LoadSelectItems leaves out their items by the same
    // limit.
    if (rowfields::Int(b, books::Book) > 24) cbxBook->Items()->Add(rowfields::Text(b, books::Name));
  }
  b.SetIndexName(books::PrimaryIndex);
}

// Rebuilds SelectLines and the list box from one pass over Items. Runs when the form is shown and
// whenever another book is chosen, so any earlier selection is lost.
void TfrmSelectItems::LoadSelectItems() {
  TBusyCursor busy;
  ItemListBox->Clear();
  SelectLines.clear();
  zdb::TZDBTable& it = *DataMod->Items;
  const int choice = cbxBook->ItemIndex();
  // An index of -1, nothing chosen, also counts as all books.
  const bool allBooks = choice <= 0;
  int32_t book = 0;
  if (allBooks) {
    it.SetIndexName(items::ByItemAllIndex);
    it.LocateNearestKey({CurrentBookset, std::string("25")});
  } else {
    book = BookNumberOf(Trim(cbxBook->Items()->Strings(choice)));
    it.SetIndexName(items::PrimaryIndex);
    if (book < 0 || !it.LocateKey({CurrentBookset, book})) {
      ShowSelectedCount();
      return;
    }
  }
  // The fields are looked up once before the loop and then read on each row the cursor reaches.
  db::TField* bookset = rowfields::Field(it, items::Bookset);
  db::TField* itemBook = rowfields::Field(it, items::Book);
  db::TField* name = rowfields::Field(it, items::ItemName);
  db::TField* description = rowfields::Field(it, items::Description);
  db::TField* policy = rowfields::Field(it, items::Policy);
  db::TField* claim = rowfields::Field(it, items::Claim);
  db::TField* warranty = rowfields::Field(it, items::Warranty);
  db::TField* purchased = rowfields::Field(it, items::PurchaseDate);
  db::TField* acquired = rowfields::Field(it, items::AcquiredDate);
  // The time of day is cut off here and from the item's date below, so the two are compared as
  // whole days.
  const rtl::TDateTime eventDay = rtl::DateOf(EventDate);
  std::vector<std::string> lines;
  // Items of the claim's policy without a claim, bought after its event.
  int32_t boughtLater = 0;
  for (; !it.IsEmpty() && !it.Eof(); it.Next()) {
    // The index in use keeps the rows of a bookset together, and the primary index those of a
    // book, so the first foreign row ends the scan.
    if (bookset->AsInteger() != CurrentBookset) break;
    if (!allBooks && itemBook->AsInteger() != book) break;
    if (itemBook->AsInteger() <= 24) continue;
    bool qualifies = false;
    switch (ListLetter) {
      case TListType::Claim:
        if (AddMode) {
          // The purchase date counts, or the acquired date if there is none. With an event on 10
          // June, an item bought that afternoon has the same day and qualifies, while one bought
          // on 11 June does not and is counted in boughtLater. If both dates are 0, the day is 0
          // and the item passes for an event date from 0 on.
          const rtl::TDateTime bought = purchased->AsDateTime();
          const rtl::TDateTime day = rtl::DateOf(bought > 0 ? bought : acquired->AsDateTime());
          const bool onPolicy = claim->AsInteger() == 0 && policy->AsInteger() == ClaimPolicyNo;
          qualifies = onPolicy && eventDay >= day;
          if (onPolicy && !qualifies) ++boughtLater;
        } else {
          qualifies = claim->AsInteger() == EntryNo;
        }
        break;
      case TListType::Warranty:
        // Number 0 means no warranty: adding lists items that have none, removing lists those of
        // this entry. The policy case below works the same way.
        qualifies = warranty->AsInteger() == (AddMode ? 0 : EntryNo);
        break;
      default:
        qualifies = policy->AsInteger() == (AddMode ? 0 : EntryNo);
        break;
    }
    // Name and description are padded to 24 and 54 characters. LineKey, the drawing and the add
    // and remove steps all cut the line at 24 again, so the width must change in all of them
    // together.
    if (qualifies)
      lines.push_back(PadRight(name->AsString(), 24) + PadRight(description->AsString(), 54));
  }
  it.SetIndexName(items::PrimaryIndex);
  // Copied before the loop below moves the strings out of lines. Afterwards only lines.empty() is
  // asked, which moving the strings does not change.
  SelectLines = lines;
  for (std::string& line : lines) ItemListBox->Items()->Add(std::move(line));
  // When removing, or when lines were found, the reason is empty and the list box is shown again.
  ShowNothingToAdd(lines.empty() && AddMode ? NothingToAddReason(allBooks, boughtLater) : "");
  ShowSelectedCount();
}

// Words the text shown in place of an empty list when adding. For a claim there are two cases: if
// at least one item was on the policy and free of claims but bought too late, the event date is
// given as the reason; with boughtLater at 0, no free item is on the policy at all and the user is
// sent to the policy first.
std::string TfrmSelectItems::NothingToAddReason(bool allBooks, int32_t boughtLater) const {
  const std::string where = allBooks ? std::string("No item")
                                     : "No item of the book " + std::string(Trim(cbxBook->Text()));
  switch (ListLetter) {
    case TListType::Claim: {
      const std::string policy = ListEntryName(TListType::Policy, ClaimPolicyNo);
      if (boughtLater > 0)
        return where + " covered by the policy " + policy + " was bought on or before the " +
               "claim's event date, " + DateToUserText(DayFirstOption, DashDatesOption, EventDate) +
               ". A claim can hold only items owned when it happened: an item's purchase date " +
               "(or its acquired date) on its Amounts page says when.";
      return where + " without a claim is covered by the policy " + policy +
             ". A claim holds items of its policy: add them to the policy first (its Items in " +
             "the Policies list).";
    }
    case TListType::Warranty:
      return where + " is without a warranty.";
    default:
      return where + " is without a policy.";
  }
}

// An empty reason shows the list box, any other text shows the panel, so they are never visible
// together.
void TfrmSelectItems::ShowNothingToAdd(const std::string& reason) {
  lblNoItems->SetCaption(reason);
  pnlNoItems->SetVisible(!reason.empty());
  ItemListBox->SetVisible(reason.empty());
}

// The background is painted before the index is checked. DeleteLine shortens SelectLines before
// the list box, so a row drawn in between can have an index past the end; it is then left blank.
void TfrmSelectItems::ItemListBoxDrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  TCanvas& canvas = *ItemListBox->Canvas();
  const bool selected = state.Contains(odSelected);
  canvas.Brush()->Color = selected ? (AddMode ? clHighlight : clMaroon) : clWindow;
  canvas.Brush()->Style = bsSolid;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  canvas.FillRect(rect);
  if (index < 0 || index >= static_cast<int>(SelectLines.size())) return;
  const std::string& line = SelectLines[static_cast<size_t>(index)];
  canvas.TextOut(rect.Left, rect.Top, line.substr(0, 24));
  canvas.TextOut(rect.Left + 174, rect.Top, line.size() > 24 ? line.substr(24) : "");
  // The column line is drawn over the full height of the list with each row, left of the
  // descriptions that start at 174. The pen's colour is put back afterwards because the canvas is
  // shared by all rows.
  const TColor pen = canvas.Pen()->Color;
  canvas.Pen()->Color = clSilver;
  canvas.MoveTo(168, 0);
  canvas.LineTo(168, ItemListBox->Height());
  canvas.Pen()->Color = pen;
}

// The caption is right-aligned, and the two blanks keep the number off the panel's edge.
void TfrmSelectItems::ShowSelectedCount() {
  pnlItems->SetCaption(std::to_string(ItemListBox->SelCount()) + "  ");
}

void TfrmSelectItems::cmdSelectAllClick() {
  if (!AddMode) covered_.ClearMessage();
  TBusyCursor busy;
  for (int i = 0; i < ItemListBox->Items()->Count(); ++i) ItemListBox->SetSelected(i, true);
  ShowSelectedCount();
}

void TfrmSelectItems::cmdClearAllClick() {
  if (!AddMode) covered_.ClearMessage();
  for (int i = 0; i < ItemListBox->Items()->Count(); ++i) ItemListBox->SetSelected(i, false);
  ShowSelectedCount();
}

// Stores the chosen target's number in the covered window's entry, the one RemoveSelectedLine
// passes to RemoveOneItem. 0 stands for no transfer.
void TfrmSelectItems::cbxTransferChange() {
  const int index = cbxTransfer->ItemIndex();
  covered_.Entry.TransferTarget =
      index > 0 ? ListEntryNumber(ListLetter, Trim(cbxTransfer->Items()->Strings(index))) : 0;
  ShowTransferMessage(false);
}

// Deletes the line from both lists, which keeps their indexes in step. The index is not checked,
// so it must be that of an existing line.
void TfrmSelectItems::DeleteLine(int index) {
  SelectLines.erase(SelectLines.begin() + index);
  ItemListBox->Items()->Delete(index);
}

// Handles the selected lines one by one; a refused line stays in the list and the loop goes on.
// Returns true once a removal has been tried, even if it was refused, and false when adding or
// when nothing was selected.
bool TfrmSelectItems::ApplySelection() {
  if (!AddMode) covered_.ClearMessage();
  if (SelectLines.empty()) return false;
  TBusyCursor busy;
  const char* suffix = AddMode ? " cannot be added." : " cannot be removed.";
  bool removing = false;
  for (int i = static_cast<int>(SelectLines.size()) - 1; i >= 0; --i) {
    if (!ItemListBox->Selected(i)) continue;
    const std::string key = LineKey(SelectLines[static_cast<size_t>(i)]);
    if (LockedByItemEditor(key)) {
      BeepForMessage();
      ShowNormalCursor();
      ShowWarningBox(key + suffix, "Locked by ITEM DETAIL window.", 0, 0, msgkind::Warning);
      // The warning box needed the normal cursor; the remaining lines are worked on under the
      // hourglass again.
      ui::Screen->SetCursor(crHourGlass);
      continue;
    }
    if (AddMode) {
      AddSelectedLine(i, key);
    } else {
      removing = true;
      RemoveSelectedLine(i, key);
    }
  }
  // Done once after the whole pass rather than after each item.
  if (removing) covered_.EnableAddUnlessExpired();
  return removing;
}

// The upper-case name serves the lookup and the messages, while AddItemToPolicy gets the name as
// the line spells it. It is called for claims and warranties too, with covered_.Entry as the entry
// concerned. An item that is not found keeps its line.
void TfrmSelectItems::AddSelectedLine(int index, const std::string& name) {
  if (!LocateCoveredItem(name)) {
    ShowNormalCursor();
    Warn("ERROR: Item " + name + " not found [128]", "");
    return;
  }
  AddItemToPolicy(covered_.Entry, Trim(SelectLines[static_cast<size_t>(index)].substr(0, 24)));
  DeleteLine(index);
}

// LocateCoveredItem has to succeed first, since the claim number is then read from the current row
// of Items.
void TfrmSelectItems::RemoveSelectedLine(int index, const std::string& name) {
  if (!LocateCoveredItem(name)) {
    ShowNormalCursor();
    Warn("ERROR: Item " + name + "not found [128]", "");
    return;
  }
  const int32_t claim = rowfields::Int(*DataMod->Items, items::Claim);
  // An item filed on a claim may not leave its policy, because a claim holds items of its own
  // policy. The lookup on Lists20 serves only to name the claim in the message; the item is
  // refused whether or not that row is found.
  if (ListLetter == TListType::Policy && claim != 0) {
    zdb::TZDBTable& l20 = *DataMod->Lists20;
    l20.SetIndexName(lists::PrimaryIndex);
    ShowNormalCursor();
    if (l20.LocateKey({CurrentBookset, 0, ToText(TListType::Claim), 0, claim})) {
      BeepForMessage();
      Warn("Item " + name + " cannot be removed. Item is filed on claim " +
               rowfields::Text(l20, lists::UpperName) + ".",
           "");
    } else {
      Warn("ERROR: Claim not found for " + name + "[130]", "");
    }
    return;
  }
  // The line goes only when RemoveOneItem reports success, so an item that was not removed can
  // still be selected.
  if (RemoveOneItem(covered_.Entry, Trim(SelectLines[static_cast<size_t>(index)].substr(0, 24))))
    DeleteLine(index);
}

// The form stays open, so the count is refreshed for the lines that are left.
void TfrmSelectItems::cmdApplyClick() {
  ApplySelection();
  ShowSelectedCount();
}

void TfrmSelectItems::cmdOkClick() {
  ApplySelection();
  SetModalResult(mrOk);
}

// The form gets keys before the focused control because KeyPreview is set. Setting key to 0 uses
// the key up, so that the control does not handle it as well.
void TfrmSelectItems::FormKeyDown(uint16_t& key, TShiftState shift) {
  if (!AddMode) covered_.ClearMessage();
  if (key == VK_ESCAPE) {
    key = 0;
    SetModalResult(mrCancel);
  } else if (key == 'S' && shift.Contains(ssCtrl)) {
    key = 0;
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
    // The list box is hidden while ShowNothingToAdd displays a reason, and a hidden control cannot
    // take the focus.
    if (ItemListBox->CanFocus()) ItemListBox->SetFocus();
  }
}

// Hands the transfer choice back to the covered window, however the dialog was closed. The plain
// index is enough because FormShow copied the entries from that same choice.
void TfrmSelectItems::FormClose() {
  if (!AddMode) covered_.cbxTransfer->SetItemIndex(cbxTransfer->ItemIndex());
}

}  // namespace app
