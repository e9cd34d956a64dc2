// Keeping the open item editor's drop-downs in step with the list entries
// others change: the list editors, the list browser and the item jobs call
// these after they add, rename or delete an entry, change a claim's status
// or put the viewed item on another policy, claim, warranty or category.
//
// Each drop-down of list entries serves one name-cache kind (TNameCacheKind)
// on one page,
// and a call acts only while that page is shown (the other pages fill
// theirs from the name caches when they show):
//
//   kind  page  drop-down          kind  page  drop-down
//   A     1     cbxMadeBy          F     3     combobox3 (benefactor)
//   C     1     combobox1          M     3     combobox1 (merchant)
//   O     1     cbxCondition       Y     3     combobox2 (buyer)
//   P     2     combobox1          G     6     combobox1 (borrower)
//   R     2     combobox2 (rooms   B     6     combobox2 and combobox3
//               of the place)                  (the same names in both)
//   Z     2     combobox3          I     7     combobox1 (policy)
//   X     2     cbxBox             L     7     combobox2 (claims of the
//   X     8     combobox1                      policy)
//   N     8     combobox2          W     7     combobox3 (warranty)
//
// Line 0 of each is the separator text; the names follow in ascending
// order of their upper-case text, compared byte by byte. Other kinds, and
// names not in a list, are ignored.
//
// The editor takes part through TEditorListHost, which it installs while it
// is open (SetEditorListHost); with none installed every call does nothing.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "app/items/EditorPage.h"
#include "platform/rtl/Currency.h"

namespace ui {
class TComboBox;
}

namespace app {

// The drop-downs the editor's pages share.
enum class TEditorCombo { Combo1, Combo2, Combo3, MadeBy, Condition, Box };

// What the open item editor gives the calls below.
class TEditorListHost {
 public:
  virtual ~TEditorListHost();
  // The page shown.
  virtual TEditorPage ShownPage() const = 0;
  virtual ui::TComboBox* Combo(TEditorCombo which) const = 0;
  // The drop-down's selection becomes what the view-mode guards put back.
  virtual void RememberSelection(ui::TComboBox* combo) = 0;
  // The item's own claim was opened again: on page 3 the replacement value
  // becomes editable, on page 7 the claim's controls are unlocked (the
  // caller has checked the item and the page).
  virtual void ClaimReopened() = 0;
  // The claim value dialog chose repair (or replacement) at this amount for
  // the viewed item: the page shown reflects it without its handlers.
  virtual void ShowClaimValue(bool useRepair, rtl::Currency amount) = 0;
};

// Installs the host (nullptr when the editor closes); answers the one
// before.
TEditorListHost* SetEditorListHost(TEditorListHost* host);
TEditorListHost* EditorListHost();

void AddEditorListEntry(std::string_view name, TNameCacheKind kind);
void RemoveEditorListEntry(std::string_view name, TNameCacheKind kind);
// The old name's line goes and the new name comes at its sorted place; a
// selected line stays selected under its new name.
void RenameEditorListEntry(std::string_view oldName, std::string_view newName, TNameCacheKind kind);

// What happened to a claim, for SyncEditorClaimStatus (the characters are
// the claim's new status where it has one).
enum class TClaimStatusAction : char {
  Added = 'A',
  Deleted = 'D',
  Reopened = '1',
  Filed = '2',
  Paid = '3',
};

// A claim was added, deleted, opened again, filed or paid: the claim
// drop-down of page 7 showing that policy takes it or drops it; outside
// view mode only.
void SyncEditorClaimStatus(TClaimStatusAction action, std::string_view claimName,
                           std::string_view policyName);
// Page 7 is shown and its claim drop-down shows that claim (case ignored).
bool EditorShowsClaim(std::string_view claimName);

// The item jobs changed the viewed item (view mode only, its page only, and
// only for that item): the drop-down selects the name (empty: none) and the
// item record takes it.
void SyncEditorPolicy(std::string_view policyName, std::string_view itemName);
void SyncEditorClaim(std::string_view itemName, std::string_view claimName,
                     std::string_view policyName);
void SyncEditorWarranty(std::string_view itemName, std::string_view warrantyName);
void SyncEditorCategory(std::string_view itemName, std::string_view categoryName);
void SyncEditorClaimValue(bool useRepair, rtl::Currency amount);

}  // namespace app
