#include "app/items/EditorListSync.h"

#include <string>
#include <utility>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/StdCtrls.h"
#include "schema/ListsFields.h"

namespace app {

using ui::TComboBox;

TEditorListHost::~TEditorListHost() = default;

namespace {

TEditorListHost* host = nullptr;

// The lines a renamed entry was selected on (the drop-down's, and the
// contingent beneficiaries'); -1 for none. They live for one rename.
int renamePosition[2] = {-1, -1};

// The drop-downs serving a kind on the page shown: [0] and, for B, [1];
// none when the page does not show the kind.
struct TLists {
  TComboBox* list[2] = {nullptr, nullptr};
  // Only the first slot is tested: after a true result list[0] may be used unchecked, while
  // list[1] still needs its own null test.
  explicit operator bool() const { return list[0] != nullptr; }
};

TLists ListsOf(TNameCacheKind kind) {
  TLists lists;
  if (!host || !ItemEditorShown.ItemEditorOpen) return lists;
  const TEditorPage page = host->ShownPage();
  // Combo is asked only once the page matches, because the same slot means another field on each
  // page: Combo1 is the category on Item but the place on Locate.
  auto on = [&](TEditorPage wanted, TEditorCombo which) {
    if (page == wanted) lists.list[0] = host->Combo(which);
  };
  switch (kind) {
    case TNameCacheKind::Manufacturer:
      on(TEditorPage::Item, TEditorCombo::MadeBy);
      break;
    case TNameCacheKind::Category:
      on(TEditorPage::Item, TEditorCombo::Combo1);
      break;
    case TNameCacheKind::Condition:
      on(TEditorPage::Item, TEditorCombo::Condition);
      break;
    case TNameCacheKind::Place:
      on(TEditorPage::Locate, TEditorCombo::Combo1);
      break;
    case TNameCacheKind::Room:
      on(TEditorPage::Locate, TEditorCombo::Combo2);
      break;
    case TNameCacheKind::Zone:
      on(TEditorPage::Locate, TEditorCombo::Combo3);
      break;
    case TNameCacheKind::Box:
      // One page is shown at a time, so at most one of these two calls fills the slot.
      on(TEditorPage::Locate, TEditorCombo::Box);
      on(TEditorPage::Docs, TEditorCombo::Combo1);
      break;
    case TNameCacheKind::Benefactor:
      on(TEditorPage::Amounts, TEditorCombo::Combo3);
      break;
    case TNameCacheKind::Merchant:
      on(TEditorPage::Amounts, TEditorCombo::Combo1);
      break;
    case TNameCacheKind::Buyer:
      on(TEditorPage::Amounts, TEditorCombo::Combo2);
      break;
    case TNameCacheKind::Borrower:
      on(TEditorPage::Estate, TEditorCombo::Combo1);
      break;
    case TNameCacheKind::Beneficiary:
      if (page == TEditorPage::Estate) {
        lists.list[0] = host->Combo(TEditorCombo::Combo2);
        lists.list[1] = host->Combo(TEditorCombo::Combo3);
      }
      break;
    case TNameCacheKind::Policy:
      on(TEditorPage::Insure, TEditorCombo::Combo1);
      break;
    case TNameCacheKind::Claim:
      on(TEditorPage::Insure, TEditorCombo::Combo2);
      break;
    case TNameCacheKind::Warranty:
      on(TEditorPage::Insure, TEditorCombo::Combo3);
      break;
    case TNameCacheKind::Owner:
      on(TEditorPage::Docs, TEditorCombo::Combo2);
      break;
    default:
      break;
  }
  return lists;
}

// Byte order of upper-case texts: a sorts after b.
bool SortsAfter(const std::string& a, const std::string& b) {
  return std::string_view(a).compare(b) > 0;  // std::string compares bytes unsigned
}

// The first line from 1 on whose upper-case text sorts after the name;
// Count() for none.
int InsertionLine(const TComboBox& list, const std::string& upper) {
  // The const_cast serves reading only. With the lines none, ADAMS, CLARK the name BAKER gives 2
  // and DEAN gives 3, the count, which means append. An equal name does not stop the scan, so a
  // new entry lands after its equals.
  const rtl::TStrings& items = *const_cast<TComboBox&>(list).Items();
  for (int line = 1; line < items.Count(); ++line)
    if (SortsAfter(rtl::AnsiUpperCase(items[line]), upper)) return line;
  return items.Count();
}

int FindLine(const TComboBox& list, const std::string& upper) {
  const rtl::TStrings& items = *const_cast<TComboBox&>(list).Items();
  for (int line = 1; line < items.Count(); ++line)
    if (rtl::AnsiUpperCase(items[line]) == upper) return line;
  return -1;
}

// Lists20 on the bookset-wide entry of that name; false when there is none.
bool LocateEntry(TListType letter, int32_t subKey, const std::string& upper) {
  // Lists20 is shared through DataMod: its index and current row are changed here and not put
  // back. Callers use this, reading fields of the row found right after a true result.
  zdb::TZDBTable& list = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(list, schema::lists::ByNameIndex);
  list.SetIndexName(schema::lists::ByNameIndex);
  return list.LocateKey({CurrentBookset, 0, ToText(letter), subKey, upper});
}

// The name as the item record holds an unassigned entry.
const std::string& NoneText() {
  static const std::string text(SeparatorText);
  return text;
}

}  // namespace

// Hands back the previous host so the caller can restore it; null detaches. The pointer is not
// owned, so a host has to be taken out before it is destroyed.
TEditorListHost* SetEditorListHost(TEditorListHost* newHost) {
  return std::exchange(host, newHost);
}

TEditorListHost* EditorListHost() {
  return host;
}

void RemoveEditorListEntry(std::string_view name, TNameCacheKind kind) {
  const TLists lists = ListsOf(kind);
  if (!lists) return;
  const std::string upper = rtl::AnsiUpperCase(name);
  for (int i = 0; i < 2; ++i) {
    TComboBox* list = lists.list[i];
    if (!list) continue;
    const int line = FindLine(*list, upper);
    if (line < 0) continue;
    if (list->ItemIndex() == line) {
      // Noted before the index changes, since RenameEditorListEntry needs to know that this list
      // had the old name selected. After a plain removal the note stays behind, and the next
      // rename clears it first.
      renamePosition[i] = line;
      list->SetItemIndex(0);
    }
    list->Items()->Delete(line);
  }
}

// Inserts the name at its sorted place in the lists of its kind. For rooms and claims the entry
// must already be stored in Lists20 under this name, as its parent is checked there; other kinds
// are inserted without a lookup.
void AddEditorListEntry(std::string_view name, TNameCacheKind kind) {
  const TLists lists = ListsOf(kind);
  if (!lists) return;
  const std::string upper = rtl::AnsiUpperCase(name);
  if (kind == TNameCacheKind::Room) {
    // A room of the place chosen on page 2 only.
    TComboBox* places = host->Combo(TEditorCombo::Combo1);
    // Index 0 is the "none" line and -1 no selection; either way there is no place whose rooms
    // could be listed.
    if (!places || places->ItemIndex() <= 0) return;
    const int32_t place = ListEntryNumber(TListType::Place, places->Text());
    // The place's number is part of the key, so a room of the same name under another place does
    // not match.
    if (place <= 0 || !LocateEntry(TListType::Room, place, upper)) return;
  } else if (kind == TNameCacheKind::Claim) {
    // A claim of the policy chosen on page 7 only.
    TComboBox* policies = host->Combo(TEditorCombo::Combo1);
    if (!policies || policies->ItemIndex() <= 0) return;
    const int32_t policy = ListEntryNumber(TListType::Policy, policies->Text());
    // The policy's number is fetched beforehand, so Lists20 still stands on the claim's row when
    // ClaimPolicy is read. Testing policy above zero keeps a failed lookup's 0 from matching a
    // claim whose own field holds 0.
    if (!LocateEntry(TListType::Claim, 0, upper) ||
        rowfields::Int(*DataMod->Lists20, schema::lists::ClaimPolicy) != policy || policy <= 0)
      return;
  }
  const int line = InsertionLine(*lists.list[0], upper);
  for (int i = 0; i < 2; ++i) {
    TComboBox* list = lists.list[i];
    if (!list) continue;
    // The line is worked out on the first list and used for both; the minimum keeps it within the
    // other list's count.
    const int at = std::min(line, list->Items()->Count());
    list->Items()->Insert(at, std::string(name));
    // A position of 0 or more means the old name was selected in this list, so the selection is to
    // follow the new name's line.
    if (renamePosition[i] >= 0) renamePosition[i] = at;
  }
}

void RenameEditorListEntry(std::string_view oldName, std::string_view newName,
                           TNameCacheKind kind) {
  renamePosition[0] = renamePosition[1] = -1;
  const TLists lists = ListsOf(kind);
  if (!lists) return;
  RemoveEditorListEntry(oldName, kind);
  AddEditorListEntry(newName, kind);
  for (int i = 0; i < 2; ++i)
    if (lists.list[i] && renamePosition[i] >= 0) lists.list[i]->SetItemIndex(renamePosition[i]);
  renamePosition[0] = renamePosition[1] = -1;
}

namespace {

// The claim drop-down of page 7: a name at its sorted place (not again
// after an equal last line), or out of it.
void InsertClaimChoice(TComboBox& claims, std::string_view name) {
  if (name.empty()) return;
  rtl::TStrings& items = *claims.Items();
  const std::string upper = rtl::AnsiUpperCase(name);
  if (items.Count() >= 2 && !SortsAfter(upper, rtl::AnsiUpperCase(items[items.Count() - 1]))) {
    if (rtl::AnsiUpperCase(items[items.Count() - 1]) == upper) return;
    items.Insert(InsertionLine(claims, upper), std::string(name));
    return;
  }
  items.Add(std::string(name));
}

void RemoveClaimChoice(TComboBox& claims, std::string_view name) {
  if (name.empty()) return;
  rtl::TStrings& items = *claims.Items();
  const std::string upper = rtl::AnsiUpperCase(name);
  for (int line = 1; line < items.Count(); ++line) {
    const std::string text = rtl::AnsiUpperCase(items[line]);
    if (text == upper) {
      if (claims.ItemIndex() == line) claims.SetItemIndex(0);
      items.Delete(line);
      return;
    }
    // The lines are in ascending byte order, so the first one sorting after the name ends the
    // search.
    if (SortsAfter(text, upper)) return;
  }
}

bool OnPage(TEditorPage page) {
  return host && ItemEditorShown.ItemEditorOpen && host->ShownPage() == page;
}

}  // namespace

// Applies a claim's change of status while the item is being edited, not viewed. On Amounts only
// the reopening of the item's own claim matters; on Insure the claim list is changed only if the
// drop-down shows the claim's policy, because it lists that policy's claims.
void SyncEditorClaimStatus(TClaimStatusAction action, std::string_view claimName,
                           std::string_view policyName) {
  if (!host || !ItemEditorShown.ItemEditorOpen ||
      ItemEditorShown.ItemEditorMode == TEditorMode::View)
    return;
  const bool itemsClaim = rtl::AnsiSameUpperCase(CurrentItem.ClaimName.New, claimName);
  if (OnPage(TEditorPage::Amounts)) {
    if (action == TClaimStatusAction::Reopened && itemsClaim) host->ClaimReopened();
    return;
  }
  if (!OnPage(TEditorPage::Insure)) return;
  TComboBox* policies = host->Combo(TEditorCombo::Combo1);
  TComboBox* claims = host->Combo(TEditorCombo::Combo2);
  if (!policies || !claims || !rtl::AnsiSameUpperCase(TrimSpaces(policies->Text()), policyName))
    return;
  switch (action) {
    case TClaimStatusAction::Added:
      InsertClaimChoice(*claims, claimName);
      break;
    case TClaimStatusAction::Reopened:
      // Another claim becomes choosable again. The item's own claim is not inserted; the host is
      // told instead, and only while the drop-down still shows that claim.
      if (!itemsClaim)
        InsertClaimChoice(*claims, claimName);
      else if (rtl::AnsiSameUpperCase(claims->Text(), claimName))
        host->ClaimReopened();
      break;
    default:
      RemoveClaimChoice(*claims, claimName);
      break;
  }
}

bool EditorShowsClaim(std::string_view claimName) {
  if (!OnPage(TEditorPage::Insure)) return false;
  TComboBox* claims = host->Combo(TEditorCombo::Combo2);
  return claims && rtl::AnsiSameUpperCase(claims->Text(), claimName);
}

namespace {

// A view-mode sync of the drop-down on its page for the viewed item: the
// line of the name selected (or line 0 for none) and what the record holds.
void SyncViewedChoice(TEditorPage page, TEditorCombo which, std::string_view itemName,
                      std::string_view name, TTextPair& recordName) {
  if (ItemEditorShown.ItemEditorMode != TEditorMode::View || !OnPage(page)) return;
  // The change may concern any item, so it is dropped unless it names the one on view.
  if (!rtl::AnsiSameUpperCase(itemName, ItemEditorShown.CurrentItemName)) return;
  TComboBox* list = host->Combo(which);
  if (!list) return;
  if (name.empty()) {
    list->SetItemIndex(0);
    // Called after the index is set, so the host sees the new choice and not the old one.
    host->RememberSelection(list);
    recordName.New = NoneText();
    return;
  }
  if (list->Items()->Count() <= 1) return;
  const int line = FindLine(*list, rtl::AnsiUpperCase(name));
  // Without a matching line both the selection and the record stay as they were, so the two do not
  // drift apart.
  if (line <= 0) return;
  list->SetItemIndex(line);
  host->RememberSelection(list);
  recordName.New = std::string(name);
}

}  // namespace

void SyncEditorPolicy(std::string_view policyName, std::string_view itemName) {
  SyncViewedChoice(TEditorPage::Insure, TEditorCombo::Combo1, itemName, policyName,
                   CurrentItem.PolicyName);
}

// The drop-down must already show the claim's policy, so when both change SyncEditorPolicy has to
// run first. The policy names are compared with case here, after trimming the shown text.
void SyncEditorClaim(std::string_view itemName, std::string_view claimName,
                     std::string_view policyName) {
  if (!OnPage(TEditorPage::Insure)) return;
  TComboBox* policies = host->Combo(TEditorCombo::Combo1);
  if (!policies || TrimSpaces(policies->Text()) != policyName) return;
  SyncViewedChoice(TEditorPage::Insure, TEditorCombo::Combo2, itemName, claimName,
                   CurrentItem.ClaimName);
}

void SyncEditorWarranty(std::string_view itemName, std::string_view warrantyName) {
  SyncViewedChoice(TEditorPage::Insure, TEditorCombo::Combo3, itemName, warrantyName,
                   CurrentItem.WarrantyName);
}

void SyncEditorCategory(std::string_view itemName, std::string_view categoryName) {
  SyncViewedChoice(TEditorPage::Item, TEditorCombo::Combo1, itemName, categoryName,
                   CurrentItem.CategoryName);
}

// Passes the amount on only in view mode and only on the two pages named below, so figures being
// edited are not overwritten.
void SyncEditorClaimValue(bool useRepair, rtl::Currency amount) {
  if (!host || !ItemEditorShown.ItemEditorOpen ||
      ItemEditorShown.ItemEditorMode != TEditorMode::View)
    return;
  const TEditorPage page = host->ShownPage();
  if (page != TEditorPage::Amounts && page != TEditorPage::Insure) return;
  host->ShowClaimValue(useRepair, amount);
}

}  // namespace app
