// The items a policy (I), claim (L) or warranty (W) covers: the state the
// covered-items window keeps for its entry, its sorted rows with their
// total, and the two routines that attach one item to the entry and detach
// one from it.
//
// Attaching (AddItemToPolicy) and detaching (RemoveOneItem) change, in one
// transaction per item:
//   Items     the link (IT0290, IT0460 or IT0480); a claim also sets the
//             status "C"/"CLAIM"/today, and a claim item leaving every
//             claim goes back to "1" with its purchase (else acquired) date
//   Lists     the entry's count, value, paid, replacement (SR0140, SR0150,
//             SR0265, SR0270); claims also the claim amount SR0285 and the
//             volume and weight pairs; policies and warranties their
//             snapshot of this month; the not-covered policy (number 0) and
//             the transfer target the other way round; the copies of these
//             entries in the item's book, where the file keeps them, alike
//   Cross     the item's link to the entry (to the target on a transfer);
//             each deleted link counts in SC1760
//   System,   an item joining the claims moves its value and count from the
//   Books     totals of the status it had to the claim totals (SC2170 to
//             SC2180, BK0710 to BK0720); one leaving them goes to status "1"
// The rows of the grid, the open list browser and the item editor follow
// once the item's rows are on the file; a database error or a serious
// error leaves the file, the rows and the counts as they were.
//
// Threads: the GUI thread only; the routines use the data module's cursors
// (Items, Lists standing on the entry, Lists20, Cross, System, Books,
// Snapshot).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Currency.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// Set by every attach, detach and claim value change; the program never
// clears it while it runs (the covered-items window refreshes the list and
// item windows on every later close).
extern bool CoveredItemsChanged;

// Where a row's amount stands: replacement (column 2) or repair (column 3,
// claims only).
enum class TAmountKind : char { Replace = 'A', Repair = 'B' };

// One line of the covered-items grid.
struct TCoveredRow {
  std::string Name;  // as typed
  std::string Description;
  std::string Key;  // Name in upper case: the order of the rows
  bool HasAmount = false;
  TAmountKind Kind = TAmountKind::Replace;
  rtl::Currency Amount;
};

// The grid's rows in ascending order of their upper-case names, and the
// sum of their amounts.
class TCoveredRows {
 public:
  // Inserts the row before the first one whose name is not smaller;
  // answers its index. Its amount joins the total.
  int32_t InsertItemRow(std::string_view name, std::string_view description, bool hasAmount,
                        rtl::Currency amount, TAmountKind kind);
  // Many rows at once (the opening): appended, then put in order.
  void Append(TCoveredRow row);
  void Sort();
  // Removes the row of that name (case ignored) and takes its amount off
  // the total; answers its former index, -1 when there is none.
  int32_t DeleteItemRow(std::string_view name);
  // The row of that name (case ignored); -1 when none.
  int32_t Find(std::string_view name) const;
  void Clear();

  const std::vector<TCoveredRow>& Rows() const { return rows_; }
  std::vector<TCoveredRow>& MutableRows() { return rows_; }
  int32_t LastItemRow() const { return static_cast<int32_t>(rows_.size()) - 1; }
  rtl::Currency CoveredTotal;

 private:
  std::vector<TCoveredRow> rows_;
};

// What the window shows of the routines' work.
class TCoveredView {
 public:
  virtual ~TCoveredView() = default;
  // The rows changed; `select` is the row to select (-1: keep).
  virtual void RowsChanged(int32_t /*select*/) {}
  // The grid became empty (false) or holds rows again (true): the remove
  // buttons follow.
  virtual void RemoveButtonsEnabled(bool /*enabled*/) {}
  // A row refused by the routines (not found) is told; the view shows it.
};

// The window's state of its entry (one window exists at a time).
struct TCoveredEntry {
  TListType ListLetter = TListType::Policy;
  int32_t EntryNo = 0;
  std::string PolicyName;    // of the policy shown, or the claim's policy
  std::string ClaimName;     // of the claim shown
  std::string WarrantyName;  // of the warranty shown
  int32_t ClaimPolicyNo = 0;
  rtl::Currency CoverageAmount;
  int32_t CoveredPolicyCount = 0;
  int32_t CoveredClaimCount = 0;
  // The entry of the same type that removed items go to; 0 none (for a
  // policy: the not-covered entry).
  int32_t TransferTarget = 0;
  TCoveredRows Grid;
  TCoveredView* View = nullptr;

  // The name as typed of the entry shown.
  const std::string& EntryName() const;
};

// Attaches the named item (any case) to the entry shown. Failures are
// shown; nothing is changed for an item that is not found.
void AddItemToPolicy(TCoveredEntry& entry, std::string_view name);

// Detaches the named item, handing it to the transfer target where there
// is one. Refused with a box (nothing changed): an item that is not found,
// a claim's item on no claim, a policy's item filed on a claim. Answers
// whether it was detached.
bool RemoveOneItem(TCoveredEntry& entry, std::string_view name);

// The item row in edit, off its claim for good, is owned again: status "1"
// without a status word, its status date the purchase date (else the
// acquired date). RemoveOneItem without a target and the claim's closing
// of a repaired item.
void MarkOwnedAgain(zdb::TZDBTable& item);

// Positions the data module's Lists cursor on the entry's bookset-level
// row (kept where it stands when it is there already, also in edit);
// false when there is no such row.
bool LocateCoveredEntry(const TCoveredEntry& entry);

// Finds the item on the data module's Items by (bookset, upper-case name)
// on "ByItemAll".
bool LocateCoveredItem(std::string_view name);

// Fills the rows from the entry's cross references: each item with its
// replacement cost, or for a claim item on the repair its repair cost; a
// link without its item gives an "*ERROR" row without an amount.
void LoadCoveredItems(TCoveredEntry& entry);
// Fills the rows of a closed claim from its History rows.
void LoadClosedClaimItems(TCoveredEntry& entry);

}  // namespace app
