// Removing the items that have left the household: the window "Remove
// Items By Status" (TfrmItemRemoval) takes every item of one item book, or
// of all of them, whose status is among the checked ones and which is not
// on hold out of every stored total, and deletes its cross references, its
// value history, its pictures and its row. Statuses "1" (own), "5" (sell),
// "9" (delete) and "C" (claim) are never removed. The counts of a run show
// in "Items Removed" (TfrmRemoveTotals).
//
// Each item goes in one transaction (its links, history, pictures, its
// share of the totals, its row, and its count in the bookset's deletion
// counters SC1760 and SC1770): a failure or a kill leaves every item either
// whole or gone, and counted when gone.
//
// Layout (client 456 x 352, centred on the screen):
//   label, cbxItemBook                    the book choice
//   the six status boxes, ckbAll          two columns
//   " Suggestion "                        two lines of advice
//   " Print First " with bbtnPrint        the listing of what goes
//   Gauge1                                the run's progress
//   cmdOkay, cmdApply, cmdCancel          along the foot
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The six statuses the window removes, in the order of its boxes: gift,
// lost, recycle, sold, stolen, trash.
inline constexpr size_t kRemovalStatuses = 6;
using TRemovalChoice = std::array<bool, kRemovalStatuses>;

// The status code of box i ("2", "3", "4", "6", "7", "8").
char RemovalStatusCode(size_t i);

// What a run removed: items, cross references, and items by status (in the
// order of the boxes).
struct TRemovalCounts {
  int32_t Items = 0;
  int32_t Links = 0;
  std::array<int32_t, kRemovalStatuses> ByStatus{};
};

// The item report's ten status flags of a choice ("FFTTFTFTTT" for all).
std::string RemovalStatusFlags(const TRemovalChoice& checked);

// Removes the items of book `bookNo` (0: every item book) of CurrentBookset
// whose status is checked and that are not on hold, each in its own
// transaction, which also counts the item and its links in the deletion
// counters of System (SC1770, SC1760); `afterRow` (may be empty) is called
// after every row walked with the counts so far.
TRemovalCounts RemoveCheckedItems(int32_t bookNo, const TRemovalChoice& checked,
                                  const std::function<void(const TRemovalCounts&)>& afterRow = {});

class TfrmRemoveTotals : public ui::TForm {
 public:
  explicit TfrmRemoveTotals(ui::TComponent* owner);

  int32_t Total = 0, Gifts = 0, Lost = 0, Recycled = 0, Sold = 0, Stolen = 0, Trashed = 0;

  ui::TPanel* pnlTotal;
  ui::TPanel* pnlGifts;
  ui::TPanel* pnlLost;
  ui::TPanel* pnlRecycle;
  ui::TPanel* pnlSold;
  ui::TPanel* pnlStolen;
  ui::TPanel* pnlTrash;
  ui::TBitBtn* cmdOkay;

 private:
  void FormShow();
};

class TfrmItemRemoval : public ui::TForm {
 public:
  explicit TfrmItemRemoval(ui::TComponent* owner);
  ~TfrmItemRemoval() override;

  ui::TLabel* lblSelect;
  ui::TComboBox* cbxItemBook;
  ui::TCheckBox* ckbGift;
  ui::TCheckBox* ckbLost;
  ui::TCheckBox* ckbRecycle;
  ui::TCheckBox* ckbSold;
  ui::TCheckBox* ckbStolen;
  ui::TCheckBox* ckbTrash;
  ui::TCheckBox* ckbAll;
  ui::TGroupBox* gbxSuggestion;
  ui::TGroupBox* gbxPrint;
  ui::TBitBtn* bbtnPrint;
  ui::TGauge* Gauge1;
  ui::TBitBtn* cmdOkay;
  ui::TBitBtn* cmdApply;
  ui::TBitBtn* cmdCancel;

  void ckbAllClick();
  void bbtnPrintClick();
  void cmdApplyClick();
  void cmdOkayClick();

  // The boxes in the order of the statuses.
  std::array<ui::TCheckBox*, kRemovalStatuses> StatusBoxes() const;

 private:
  void FormShow();
  void LoadRemovalBooks();
  TRemovalChoice Checked() const;
  bool AnyChecked() const;
  // Steps 1 to 6 of a run; `apply`: started by Apply (else by OK). False
  // when a choice was refused (the window stays open).
  bool RunRemoval(bool apply);
  // Removes and shows the counts; false when no book was chosen.
  bool RemoveItemsByStatus();
  void RefreshAfterRemoval();

  int32_t removalRowCount_ = 0;
  TRemovalCounts counts_;
  // The book index and boxes of the last run started with Apply.
  int lastBookIndex_ = -1;
  TRemovalChoice lastChecked_{};
};

// The window made, shown modally and freed.
void RunItemRemoval(ui::TComponent* owner);

}  // namespace app
