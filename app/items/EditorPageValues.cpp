// The values of the item editor's pages: ShowPageValues and StorePageValues
// hand the page shown to its own pair, each page's part of showing the New
// values of CurrentItem in the shared controls (the drop-downs filled from
// the name caches, the entity rule that puts back an entry gone from its
// cache, the status offered on page 1) and of storing what the controls
// hold back into the New values (the sold rule of page 3, the claim of page
// 7). The Value page's pair (page 5) is EditorValuePage.cpp's, with the
// rest of that page.
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/items/EditItem.h"
#include "app/items/EditorFieldHandlers.h"
#include "app/items/EditorState.h"
#include "app/items/EditorValues.h"
#include "app/items/ItemRecord.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace items = schema::items;

zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}

bool Viewing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::View;
}
bool Editing() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Edit;
}
bool Adding() {
  return ItemEditorShown.ItemEditorMode == TEditorMode::Add;
}

// An empty name counts as no entry here, as does the separator text.
bool IsSeparator(const std::string& text) {
  return text.empty() || text == NoSelectionText;
}

// Today as the editor writes dates, in its day order and separator, ready to go into a date edit
// or a New date text.
std::string Today() {
  return DateToUserText(EditorState.EditorDayFirst, EditorState.EditorDashDates, rtl::Date());
}

// A date text with '/' for every '-', and shown with the separator of the
// date option.
std::string Slashed(std::string text) {
  for (char& c : text)
    if (c == '-') c = '/';
  return text;
}
// Expects slashes, so a text is passed through Slashed first. With the dash option on, "3-4/2020"
// becomes "3/4/2020" and is shown as "3-4-2020"; with it off, the slashes stay.
std::string Shown(const std::string& slashed) {
  std::string text = slashed;
  if (DashDatesOption)
    for (char& c : text)
      if (c == '/') c = '-';
  return text;
}

// The line of the list that reads `name`, case ignored; -1 for none.
int LineOf(TComboBox* list, const std::string& name) {
  const std::string upper = rtl::AnsiUpperCase(name);
  for (int line = 0; line < list->Items()->Count(); ++line)
    if (rtl::AnsiUpperCase((*list->Items())[line]) == upper) return line;
  return -1;
}

// A drop-down of a name cache, the separator selected.
void FillFromCache(TComboBox* list, TNameCacheKind cache) {
  list->Items()->BeginUpdate();
  list->Clear();
  // The cache's lines are taken as they are, so they must already begin with the separator; it is
  // added here only when there is no cache of that kind.
  if (TNameCache* names = NameCache(cache))
    list->Items()->Assign(names->Lines());
  else
    list->Items()->Add(std::string(NoSelectionText));
  list->Items()->EndUpdate();
  list->SetItemIndex(0);
}

// Selects the New name of a reference in its list (found above line 0, or
// at 0 or above when `fromZero`). An entity list in change mode puts the
// item's old entry back when its cache no longer holds it: in name order,
// or at the end, and selected. Answers whether the old entry was put back.
bool SelectName(TComboBox* list, const TTextPair& name, const TIntPair& number, bool entity,
                bool fromZero = false) {
  const int line = LineOf(list, name.New);
  if (line > 0 || (fromZero && line == 0)) {
    list->SetItemIndex(line);
    return false;
  }
  // The old entry is put back only for an entity list in change mode, and only if the item really
  // had one: a number above 0 and a name that is neither empty nor the separator.
  if (!entity || !Editing() || number.Old <= 0 || name.Old.empty() || IsSeparator(name.Old))
    return false;
  const std::string upper = rtl::AnsiUpperCase(name.Old);
  rtl::TStrings& lines = *list->Items();
  int at = lines.Count();
  if (lines.Count() > 1 && upper <= rtl::AnsiUpperCase(lines[lines.Count() - 1])) {
    for (int i = 1; i < lines.Count(); ++i)
      if (rtl::AnsiUpperCase(lines[i]) > upper) {
        at = i;
        break;
      }
  }
  lines.Insert(at, name.Old);
  list->SetItemIndex(at);
  // The insurance page uses this answer to report that the item's policy has expired.
  return true;
}

// Takes out of the policy list the policies whose end date has passed (a
// policy without an end date stays).
void DropExpiredPolicies(TComboBox* list) {
  zdb::TZDBTable& lists = *DataMod->Lists20;
  // The keys below are given in the column order of "ByName", so the table has to be open on that
  // index.
  TDataMod::OpenOnFirstUse(lists, schema::lists::ByNameIndex);
  const rtl::TDateTime today = rtl::Date();
  // Runs from the last line up, so that a deletion does not shift lines still to be visited, and
  // stops at 1 to keep the separator. A name without a row in the table stays listed.
  for (int line = list->Items()->Count() - 1; line >= 1; --line) {
    const std::string name = rtl::AnsiUpperCase((*list->Items())[line]);
    if (!lists.LocateKey({CurrentBookset, 0, "I", 0, name})) continue;
    if (IsPolicyExpired(rowfields::Date(lists, schema::lists::PolicyEnd), today))
      list->Items()->Delete(line);
  }
}

// A list with nothing selected reads as the separator text, so both forms of "no entry" are stored
// alike.
std::string ListText(const TComboBox* list) {
  return list->ItemIndex() < 0 ? std::string(NoSelectionText) : list->Text();
}

// The status code of a page-1 status line.
std::string CodeOfLine(const std::string& line) {
  // Knows "Sold" and "Claim" as well, because page 1 shows each of them as its only line and
  // stores it back through here. A line not in the table gives "0".
  static constexpr std::pair<const char*, const char*> kCodes[] = {
      {"Delete", "9"}, {"Gift", "2"}, {"Own", "1"},    {"Lost", "3"},  {"Recycle", "4"},
      {"Sell", "5"},   {"Sold", "6"}, {"Stolen", "7"}, {"Trash", "8"}, {"Claim", "C"}};
  for (auto [text, code] : kCodes)
    if (line == text) return code;
  return "0";
}

// The page-1 status line of a status code ("Own" for any other).
std::string LineOfCode(const std::string& code) {
  // Sold and claim have no line here; ShowItemPageValues deals with both before it asks. For the
  // other statuses this undoes CodeOfLine: "Recycle" is stored as "4", and "4" is shown as
  // "Recycle".
  static constexpr std::pair<const char*, const char*> kLines[] = {
      {"2", "Gift"},   {"3", "Lost"},  {"4", "Recycle"}, {"5", "Sell"},
      {"7", "Stolen"}, {"8", "Trash"}, {"9", "Delete"}};
  for (auto [c, line] : kLines)
    if (code == c) return line;
  return "Own";
}

// An empty amount or size edit writes 0 into its field.
void ZeroWhenEmpty(TDBEdit* edit, const schema::MoneyField& field) {
  // Writes into the current row, so callers first check that it is in edit or insert state.
  if (edit->Text().empty()) rowfields::SetMoney(Row(), field, rtl::Currency());
}
void ZeroWhenEmpty(TDBEdit* edit, const schema::IntField& field) {
  if (edit->Text().empty()) rowfields::SetInt(Row(), field, 0);
}

}  // namespace

// ---- Showing: each page's own part

void TEditItem::ShowPageValues() {
  switch (ItemEditorPage) {
    case TEditorPage::Item:
      return ShowItemPageValues();
    case TEditorPage::Locate:
      return ShowLocationPageValues();
    case TEditorPage::Amounts:
      return ShowAmountsPageValues();
    case TEditorPage::Value:
      return ShowValuePageValues();
    case TEditorPage::Estate:
      return ShowEstatePageValues();
    case TEditorPage::Insure:
      return ShowInsurancePageValues();
    case TEditorPage::Docs:
      return ShowDocumentsPageValues();
    default:
      // Page 4: the memo is bound to the notes.
      return;
  }
}

// The status list takes one of three forms, tested in this order: a claim shows "Claim" alone, a
// sold date shows "Sold" alone, and otherwise the list of statuses is offered. A claimed item that
// also has a sold date therefore shows "Claim".
void TEditItem::ShowItemPageValues() {
  TCurrentItem& item = CurrentItem;
  edtField1->SetText(item.ItemName.New);
  combobox2->Clear();
  const std::string today = Today();
  auto alone = [&](const char* line, int choice) {
    // Compares with the previous StatusChoice, so it must come before the assignment below. When
    // adding, an item that has just become sold (choice 4 before, 6 now) gets today's date; the
    // next time the page is shown the choice is already 6 and the stored change date appears.
    edtField3->SetText(Adding() && StatusChoice != choice ? today : item.StatusChangeDate.New);
    StatusChoice = choice;
    combobox2->Items()->Add(line);
    combobox2->SetItemIndex(0);
  };
  if (!IsSeparator(item.ClaimName.New)) {
    alone("Claim", 0);
  } else if (!item.SoldDate.New.empty()) {
    alone("Sold", 6);
  } else {
    FillStatusList();
    for (const std::string& line : StatusChoices) combobox2->Items()->Add(line);
    // StatusChoice has a numbering of its own that differs from the status codes: code "4"
    // (Recycle) is choice 8, and code "8" (Trash) is choice 9. A code not listed leaves choice 4,
    // the owned item.
    static constexpr std::pair<const char*, int> kChoices[] = {
        {"2", 2}, {"3", 3}, {"4", 8}, {"5", 5}, {"7", 7}, {"8", 9}, {"9", 1}};
    StatusChoice = 4;
    for (auto [code, choice] : kChoices)
      if (item.Status.New == code) StatusChoice = choice;
    // The date beside the status depends on the choice: an owned item shows when it was acquired,
    // or else purchased; a deletion shows today; the rest show the stored change date.
    if (StatusChoice == 4)
      edtField3->SetText(item.AcquiredDate.New.empty() ? item.PurchaseDate.New
                                                       : item.AcquiredDate.New);
    else if (StatusChoice == 1)
      edtField3->SetText(today);
    else
      edtField3->SetText(item.StatusChangeDate.New);
    std::string line = LineOfCode(item.Status.New);
    // A viewed item marked for deletion reads as owned.
    if (line == "Delete" && Viewing()) line = "Own";
    const int at = LineOf(combobox2, line);
    // A status that the list does not offer falls back to "Own" rather than leaving the list
    // without a selection.
    combobox2->SetItemIndex(at >= 0 ? at : LineOf(combobox2, "Own"));
  }
  // Records the status word once, the first time page 1 is shown while the pending flag is up;
  // later changes by the user do not alter it. StoreAmountsPageValues compares it with "SOLD" to
  // tell an item that was already sold from one sold in this session.
  if (EditorState.StatusWordPending) {
    EditorState.StatusWordAtLoad = rtl::AnsiUpperCase(combobox2->Text());
    EditorState.StatusWordRecorded = true;
    EditorState.StatusWordPending = false;
  }
  StatusWord = rtl::AnsiUpperCase(combobox2->Text());
  StatusDateText = edtField3->Text();
  FillFromCache(combobox1, TNameCacheKind::Category);
  if (combobox1->Items()->Count() >= 2)
    SelectName(combobox1, item.CategoryName, item.Category, false);
  edtField2->SetText(item.Description.New);
  // The check box is set by code here, and the flag keeps that from being handled as a click.
  SuppressCheckBoxEvents = true;
  CheckBox1->SetChecked(item.Hold.New);
  SuppressCheckBoxEvents = false;
  FillFromCache(cbxMadeBy, TNameCacheKind::Manufacturer);
  SelectName(cbxMadeBy, item.MadeByName, item.MadeBy, true);
  FillFromCache(cbxCondition, TNameCacheKind::Condition);
  SelectName(cbxCondition, item.ConditionName, item.Condition, false);
  edtColor->SetText(item.Color.New);
  edtModelNo->SetText(item.ModelNumber.New);
  edtSerialno->SetText(item.SerialNumber.New);
}

void TEditItem::ShowLocationPageValues() {
  TCurrentItem& item = CurrentItem;
  FillFromCache(combobox1, TNameCacheKind::Place);
  FillFromCache(combobox3, TNameCacheKind::Zone);
  FillFromCache(cbxBox, TNameCacheKind::Box);
  // Comes after the box list is filled, because it selects a line in it, and before
  // SyncLocationWithBox, which reads the BoxAssigned it sets. The search goes by name, so the
  // number passed plays no part.
  FindEditorBox(item.Box.New, item.BoxName.New, true);
  SyncLocationWithBox();
  // Without a box and without a room there is no zone to choose, so the zone list is cut to its
  // separator. A boxed item keeps its full list even when its box has no room.
  if (cbxBox->ItemIndex() <= 0 && combobox2->ItemIndex() <= 0) {
    combobox3->Clear();
    combobox3->Items()->Add(std::string(NoSelectionText));
    combobox3->SetItemIndex(0);
  }
}

void TEditItem::ShowAmountsPageValues() {
  TCurrentItem& item = CurrentItem;
  // The purchase date is changed to slashes in CurrentItem itself; the other two dates are
  // converted for display only.
  item.PurchaseDate.New = Slashed(item.PurchaseDate.New);
  edtField1->SetText(Shown(item.PurchaseDate.New));
  edtField2->SetText(Shown(Slashed(item.SoldDate.New)));
  edtField3->SetText(Shown(Slashed(item.AcquiredDate.New)));
  FillFromCache(combobox3, TNameCacheKind::Benefactor);
  SelectName(combobox3, item.BenefactorName, item.Benefactor, true);
  FillFromCache(combobox1, TNameCacheKind::Merchant);
  SelectName(combobox1, item.MerchantName, item.Merchant, true);
  FillFromCache(combobox2, TNameCacheKind::Buyer);
  SelectName(combobox2, item.BuyerName, item.Buyer, true);
  // Writing a field needs a row in edit or insert state. A row that is only being read keeps its
  // empty amounts.
  if (Row().State() == db::dsEdit || Row().State() == db::dsInsert) {
    ZeroWhenEmpty(DBEdit1, items::CurrentValue);
    ZeroWhenEmpty(DBEdit3, items::PaidAmount);
    ZeroWhenEmpty(DBEdit4, items::SoldAmount);
    ZeroWhenEmpty(DBEdit2, items::ReplacementValue);
  }
}

void TEditItem::ShowEstatePageValues() {
  TCurrentItem& item = CurrentItem;
  FillFromCache(combobox1, TNameCacheKind::Borrower);
  // The edits and labels are shared with other pages or hold the previous item's dates, so they
  // are emptied first and filled only if a borrower is selected.
  for (TEdit* e : {edtField1, edtField2}) e->SetText("");
  Label6->SetCaption("");
  Label7->SetCaption("");
  // With fromZero the separator counts as found, so a borrower the user has cleared stays cleared
  // and the old one is not put back.
  SelectName(combobox1, item.BorrowerName, item.Borrower, true, true);
  if (combobox1->ItemIndex() > 0) {
    // View mode shows the dates in long form in the labels, read from the row; the other modes put
    // the New texts into the edits. The 4th of March 2021 reads "04 March 2021" with the day first
    // and "March 04, 2021" otherwise.
    if (Viewing()) {
      auto longDate = [](rtl::TDateTime d) {
        return rtl::FormatDateTime(EditorState.EditorDayFirst ? "dd mmmm yyyy" : "mmmm dd, yyyy",
                                   d);
      };
      const rtl::TDateTime borrowed = rowfields::Date(Row(), items::BorrowedDate);
      const rtl::TDateTime returned = rowfields::Date(Row(), items::ReturnedDate);
      // A date whose whole part is 0 means no date and leaves the caption empty.
      if (static_cast<int32_t>(borrowed) != 0) Label6->SetCaption(longDate(borrowed));
      if (static_cast<int32_t>(returned) != 0) Label7->SetCaption(longDate(returned));
    } else {
      edtField1->SetText(item.BorrowedDate.New);
      edtField2->SetText(item.ReturnedDate.New);
    }
  }
  FillFromCache(combobox2, TNameCacheKind::Beneficiary);
  SelectName(combobox2, item.BeneficiaryName, item.Beneficiary, true, true);
  FillFromCache(combobox3, TNameCacheKind::Beneficiary);
  SelectName(combobox3, item.Beneficiary2Name, item.Beneficiary2, true);
}

void TEditItem::ShowInsurancePageValues() {
  TCurrentItem& item = CurrentItem;
  // Enabled before anything else, because FillClaimList and the lock further down disable the two
  // lists for a claim that is no longer open, and a lock left from another item would otherwise
  // remain.
  combobox1->SetEnabled(true);
  combobox2->SetEnabled(true);
  FillFromCache(combobox1, TNameCacheKind::Policy);
  // Expired policies go out before the selection, so that an item in change mode whose own policy
  // has expired gets it put back by SelectName, whose answer then brings up the message.
  DropExpiredPolicies(combobox1);
  if (SelectName(combobox1, item.PolicyName, item.Policy, true)) {
    SetMessageError();
    txtMessage->SetText(" Insurance Policy has expired... ");
  }
  // Reads the policy selected in combobox1, so it has to follow the selection above.
  FillClaimList();
  const int claimLine = LineOf(combobox2, item.ClaimName.New);
  if (claimLine > 0) combobox2->SetItemIndex(claimLine);
  SuppressInsureEvents = true;
  const bool onClaim = !IsSeparator(item.ClaimName.New);
  RadioButton1->SetVisible(onClaim);
  RadioButton2->SetVisible(onClaim);
  if (onClaim) {
    RadioButton2->SetChecked(item.ClaimRepair.New);
    RadioButton1->SetChecked(!item.ClaimRepair.New);
    DBEdit1->SetDataField(
        std::string(item.ClaimRepair.New ? items::RepairCost.Name : items::ReplacementValue.Name));
    // The amount can be changed only outside View and only while the claim is open.
    const bool locked = Viewing() || ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open;
    RadioButton1->SetEnabled(!locked);
    RadioButton2->SetEnabled(!locked);
    // The unlocked captions carry an access key, marked by &; the locked ones leave it out, as
    // there is nothing to type into.
    Label8->SetCaption(locked ? (item.ClaimRepair.New ? "Repair Cost" : "Replacement Cost")
                              : (item.ClaimRepair.New ? "Repair C&ost" : "Replacement C&ost"));
    DBEdit1->SetReadOnly(locked);
    DBEdit1->SetTabStop(!locked);
    DBEdit1->SetColor(locked ? clGray : clWindow);
    DBEdit1->Font()->SetColor(locked ? clWhite : clBlack);
    // View mode leaves the two lists enabled; only a claim no longer open in the other modes
    // disables them.
    if (locked && !Viewing()) {
      combobox1->SetEnabled(false);
      combobox2->SetEnabled(false);
    }
  } else {
    Label8->SetCaption("Replacement Cost");
    // Without a claim the edit still shows the replacement value, but read-only.
    DBEdit1->SetDataField(std::string(items::ReplacementValue.Name));
    DBEdit1->SetReadOnly(true);
    DBEdit1->SetTabStop(false);
    DBEdit1->SetColor(clGray);
    DBEdit1->Font()->SetColor(clWhite);
  }
  SuppressInsureEvents = false;
  FillFromCache(combobox3, TNameCacheKind::Warranty);
  SelectName(combobox3, item.WarrantyName, item.Warranty, false);
  // Follows the selection of the warranty, whose dates it shows.
  ShowWarrantyDates(*this);
  // Given only when the message bar is empty, so it does not replace the notice about an expired
  // policy set above.
  if (item.Claim.New > 0 && ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open &&
      txtMessage->Text().empty())
    txtMessage->SetText(" Claim selected for item has been filed and  cannot be changed.");
}

void TEditItem::ShowDocumentsPageValues() {
  TCurrentItem& item = CurrentItem;
  FillFromCache(combobox1, TNameCacheKind::Box);
  // CheckBox1 means the appraisal here but the hold mark on page 1. StoreDocumentsPageValues must
  // read the boxes by the same assignment as is used here.
  SuppressCheckBoxEvents = true;
  CheckBox1->SetChecked(item.Appraisal.New);
  ckbCancelledCheck->SetChecked(item.CancelledCheck.New);
  ckbCardReceipt->SetChecked(item.CardReceipt.New);
  ckbStatement->SetChecked(item.Statement.New);
  CheckBox2->SetChecked(item.OriginalReceipt.New);
  CheckBox3->SetChecked(item.OwnersManual.New);
  CheckBox4->SetChecked(item.Photograph.New);
  SuppressCheckBoxEvents = false;
  edtField1->SetText(item.Location.New);
  SelectName(combobox1, item.DocumentBoxName, item.DocumentBox, false);
  FillFromCache(combobox2, TNameCacheKind::Owner);
  SelectName(combobox2, item.OwnerName, item.Owner, true);
  if (item.Claim.New > 0 && ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open &&
      txtMessage->Text().empty())
    txtMessage->SetText(" Claim has been filed for this item.");
}

// ---- Storing: each page's own part

void TEditItem::StorePageValues() {
  // Must run while ItemEditorPage still names the page whose controls are filled. The pages share
  // their controls, so under another number combobox1 could be stored as a merchant when it holds
  // a place.
  switch (ItemEditorPage) {
    case TEditorPage::Item:
      return StoreItemPageValues();
    case TEditorPage::Locate:
      return StoreLocationPageValues();
    case TEditorPage::Amounts:
      return StoreAmountsPageValues();
    case TEditorPage::Notes:
      return StoreNotesPageValues();
    case TEditorPage::Value:
      return StoreValuePageValues();
    case TEditorPage::Estate:
      return StoreEstatePageValues();
    case TEditorPage::Insure:
      return StoreInsurancePageValues();
    case TEditorPage::Docs:
      return StoreDocumentsPageValues();
    default:
      return;
  }
}

void TEditItem::StoreItemPageValues() {
  TCurrentItem& item = CurrentItem;
  item.ItemName.New = parts::TrimText(edtField1);
  item.Description.New = parts::TrimText(edtField2);
  item.ModelNumber.New = parts::TrimText(edtModelNo);
  item.SerialNumber.New = parts::TrimText(edtSerialno);
  item.Color.New = parts::TrimText(edtColor);
  item.CategoryName.New = ListText(combobox1);
  item.MadeByName.New = ListText(cbxMadeBy);
  item.ConditionName.New = ListText(cbxCondition);
  item.Hold.New = CheckBox1->Checked();
  item.Status.New = CodeOfLine(combobox2->Text());
  // For a deletion the page shows today's date merely as a display, so the stored change date is
  // left as it was.
  if (ItemStatusOf(item.Status.New) != TItemStatus::Delete)
    item.StatusChangeDate.New = edtField3->Text();
}

void TEditItem::StoreLocationPageValues() {
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  const bool rowOpen = row.State() == db::dsEdit || row.State() == db::dsInsert;
  item.BoxName.New = ListText(cbxBox);
  // With a box chosen the location comes from the box, so the item's own place, room and zone
  // names are left unchanged.
  if (cbxBox->ItemIndex() <= 0) {
    item.PlaceName.New = ListText(combobox1);
    item.RoomName.New = ListText(combobox2);
    item.ZoneName.New = ListText(combobox3);
  }
  if (!rowOpen) return;
  // The size edits in the order of the size fields.
  TDBEdit* const edits[] = {DBHeightFeet, DBHeightInches, DBLengthFeet, DBLengthInches,
                            DBWidthFeet,  DBWidthInches,  DBPounds,     DBOunces};
  // Pairs the edits with the size fields by position: both must keep the same order, and there
  // must be no more size fields than the eight edits. Empty edits become 0 in the row first, so
  // that the read below gets numbers.
  for (size_t i = 0; i < ItemSizeFields().size(); ++i)
    ZeroWhenEmpty(edits[i], *ItemSizeFields()[i].Field);
  ReadItemSizes(item, row, &TIntPair::New);
  // Computed from the New sizes just read, so it has to stay after ReadItemSizes. Height, length
  // and width go in, the weight does not.
  item.CubicInches.New =
      ItemCubicInches(item.HeightFeet.New, item.HeightInches.New, item.LengthFeet.New,
                      item.LengthInches.New, item.WidthFeet.New, item.WidthInches.New);
}

void TEditItem::StoreAmountsPageValues() {
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  const bool rowOpen = row.State() == db::dsEdit || row.State() == db::dsInsert;
  item.BenefactorName.New = ListText(combobox3);
  item.MerchantName.New = ListText(combobox1);
  item.BuyerName.New = ListText(combobox2);
  item.AcquiredDate.New = parts::TrimText(edtField3);
  item.PurchaseDate.New = parts::TrimText(edtField1);
  item.SoldDate.New = parts::TrimText(edtField2);
  // The sold date decides the status: any text there makes the item sold, whatever page 1 had
  // chosen.
  if (!item.SoldDate.New.empty()) {
    // An item that was already sold when its status was recorded keeps its old change date in
    // change mode; one that becomes sold now gets today's.
    item.StatusChangeDate.New =
        Editing() && EditorState.StatusWordAtLoad == "SOLD" ? item.StatusChangeDate.Old : Today();
    item.Status.New = ToText(TItemStatus::Sold);
  } else if (ItemStatusOf(item.Status.New) == TItemStatus::Sold) {
    // Removing the sold date makes a sold item owned again. Any other status is left alone.
    item.Status.New = ToText(TItemStatus::Own);
  }
  if (!rowOpen) return;
  // An amount the user has emptied is turned into zero before the fields are read back.
  for (TDBEdit* edit : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
    if (edit->Text().empty()) edit->SetText("$0.00");
  ZeroWhenEmpty(DBEdit1, items::CurrentValue);
  item.CurrentValue.New = rowfields::Money(row, items::CurrentValue);
  item.PaidAmount.New = rowfields::Money(row, items::PaidAmount);
  item.ReplacementValue.New = rowfields::Money(row, items::ReplacementValue);
  item.SoldAmount.New = rowfields::Money(row, items::SoldAmount);
  EditorState.EnteredCurrentValue = item.CurrentValue.New;
  EditorState.ValueCalcCurrentValue = item.CurrentValue.New;
  // A claim for replacement follows the replacement value, which can be edited on this page too. A
  // claim for repair has its own amount and is not affected.
  if (!IsSeparator(item.ClaimName.New) && !item.ClaimRepair.New)
    item.ClaimAmount.New = item.ReplacementValue.New;
}

void TEditItem::StoreNotesPageValues() {
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  const bool rowOpen = row.State() == db::dsEdit || row.State() == db::dsInsert;
  // The memo is bound to the field, so the text is taken from the row. With the row not being
  // edited, the New notes stay as they are.
  if (rowOpen) item.Notes.New = rowfields::Text(row, items::Notes);
}

void TEditItem::StoreEstatePageValues() {
  TCurrentItem& item = CurrentItem;
  item.BorrowerName.New = ListText(combobox1);
  item.BeneficiaryName.New = ListText(combobox2);
  item.Beneficiary2Name.New = ListText(combobox3);
  // In View the page shows the dates in labels and leaves these edits empty, so storing there
  // would blank both New dates.
  item.BorrowedDate.New = parts::TrimText(edtField1);
  item.ReturnedDate.New = parts::TrimText(edtField2);
}

void TEditItem::StoreInsurancePageValues() {
  TCurrentItem& item = CurrentItem;
  zdb::TZDBTable& row = Row();
  const bool rowOpen = row.State() == db::dsEdit || row.State() == db::dsInsert;
  item.PolicyName.New = ListText(combobox1);
  item.ClaimName.New = ListText(combobox2);
  item.WarrantyName.New = ListText(combobox3);
  // Starts from zero, so an item without a claim ends with no claim amount.
  item.ClaimAmount.New = rtl::Currency();
  if (!IsSeparator(item.ClaimName.New)) {
    item.Claim.New = ListEntryNumber(TListType::Claim, std::string(Trim(item.ClaimName.New)));
    // Choosing a claim also changes the item's status, which makes page 1 show "Claim" as its only
    // line.
    item.Status.New = ToText(TItemStatus::Claim);
    item.ClaimRepair.New = RadioButton2->Checked();
    if (rowOpen) {
      item.ReplacementValue.New = rowfields::Money(row, items::ReplacementValue);
      if (item.ClaimRepair.New) item.RepairCost.New = rowfields::Money(row, items::RepairCost);
    }
    // With a replacement value of 500 and a repair cost of 120, the claim amount is 120 when
    // repair is checked and 500 otherwise. If the row is not open, the New values already held are
    // used.
    item.ClaimAmount.New = item.ClaimRepair.New ? item.RepairCost.New : item.ReplacementValue.New;
  }
}

void TEditItem::StoreDocumentsPageValues() {
  TCurrentItem& item = CurrentItem;
  item.Appraisal.New = CheckBox1->Checked();
  item.CancelledCheck.New = ckbCancelledCheck->Checked();
  item.CardReceipt.New = ckbCardReceipt->Checked();
  item.Statement.New = ckbStatement->Checked();
  item.OriginalReceipt.New = CheckBox2->Checked();
  item.OwnersManual.New = CheckBox3->Checked();
  item.Photograph.New = CheckBox4->Checked();
  item.Location.New = parts::TrimText(edtField1);
  item.DocumentBoxName.New = ListText(combobox1);
  item.OwnerName.New = ListText(combobox2);
}

// Reads the viewed item again from its row and shows it anew, but only in View and only while the
// location page is up; otherwise it does nothing.
void TEditItem::ReloadViewedItem() {
  if (!Viewing() || ItemEditorPage != TEditorPage::Locate) return;
  zdb::TZDBTable& row = Row();
  // The key of bookset, book and upper-case name belongs to the primary index, so that is selected
  // first. If the item is not found, the values and the page stay as they were.
  row.SetIndexName(schema::items::PrimaryIndex);
  if (!row.LocateKey({CurrentBookset, ItemEditorShown.CurrentBookNo,
                      rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName)}))
    return;
  // The values are loaded before the page is shown, since showing it copies them from CurrentItem
  // into the controls.
  LoadCurrentItem();
  UpdateStatusWord();
  ShowItemEditorPage();
  CurrentItem.CreatedAt = rowfields::Date(row, items::CreatedAt);
}

}  // namespace app
