// The window of the items a policy (I), claim (L) or warranty (W) covers,
// opened from the list browser's Items on the entry's bookset-level row.
// It lists the items in name order with their amounts (claims: the
// replacement cost in column 2 or the repair cost in column 3), the total
// against the coverage, and lets the user attach items (TfrmSelectItems),
// detach one, a selection or all of them (handing them to another entry of
// the type chosen in the transfer list, for warranties here, for policies
// and claims in the selection window), change the claim value of an item
// of an open claim (TfrmItemValue) and print the list.
//
// Layout (client coordinates; a claim widens the window by 70):
//   header     provider or policy, description, number, coverage; the
//              period or the claim's event, filed, paid and closed dates;
//              a claim's status box
//   grid       ItemGrid, 16-pixel rows, at least 13
//   totals     pnlItems, pnlReplacement, pnlDifference
//   transfer   lblOverride, cbxTransfer (warranties)
//   message    txtMessage
//   buttons    to the right: Close, Add Items, Claim Value (claims),
//              Print, Remove One, Remove Items, Remove All, Help and
//              the help mark
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/jobs/CoveredItems.h"
#include "app/main/JobPort.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "schema/Field.h"

namespace app {

class TfrmOpenType : public ui::TForm, public TCoveredView {
 public:
  explicit TfrmOpenType(ui::TComponent* owner);

  // The caller's fields.
  TListType ListLetter = TListType::Policy;
  int32_t EntryNo = 0;
  // Set by the window: the selection window adds (true) or removes.
  bool AddMode = false;

  TCoveredEntry Entry;

  ui::TLabel *xlabel1, *xlabel2, *xlabel3, *xlabel4, *PolicyHyphen;
  ui::TEdit *xEdit1, *xEdit2, *xDBEdit1, *xDBEdit2, *xDBEdit3;
  ui::TLabel *xLabel6, *xLabel7, *xLabel8, *lblClosed, *xLabel99;
  ui::TEdit *xEdit3, *xEdit4, *xEdit5, *xEdit6, *xEdit7;
  ui::TLabel *lblItem, *lblDescription, *lblReplace, *lblRepair;
  ui::TStringGrid* ItemGrid;
  ui::TLabel *lblTotalItems, *lblReplacement, *lblDifference;
  ui::TPanel *pnlItems, *pnlReplacement, *pnlDifference;
  ui::TLabel* lblOverride;
  ui::TComboBox* cbxTransfer;
  ui::TEdit* txtMessage;
  ui::TBitBtn *cmdCancel, *cmdAddItems, *cmdCost, *cmdPrint, *cmdRemoveOne, *cmdRemoveItems,
      *cmdRemoveAll, *cmdHelp;
  ui::TSpeedButton* bluHelpMark;  // the small "?" below Help

  void SetMessageInfo();
  void SetMessageError();
  void ClearMessage();
  void Say(const std::string& text);
  void ShowTransferMessage();
  // The coverage and the total shown again.
  void ShowTotalsOfItems();
  // The policy or warranty shown has ended before today.
  bool Expired() const { return expired_; }
  // Add Items comes back unless the policy or warranty has expired.
  void EnableAddUnlessExpired();

  void cmdRemoveOneClick();
  void cmdRemoveAllClick();
  void cmdAddItemsClick();
  void cmdRemoveItemsClick();
  void cmdCostClick();
  void cmdPrintClick();
  void cbxTransferChange();

  // TCoveredView.
  void RowsChanged(int32_t select) override;
  void RemoveButtonsEnabled(bool enabled) override;

 private:
  void FormShow();
  void FormClose();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void ItemGridDrawCell(int col, int row, const ui::TRect& rect, ui::TGridDrawState state);
  bool OpenPolicy();
  bool OpenClaim();
  bool OpenWarranty();
  void LayOutClaim();
  void LayOutWarranty();
  // The period's labels and grid of a policy or warranty; an entry whose
  // end (date part) lies before today takes no more items.
  void ShowPeriod(const schema::DateField& end, const char* expiredText);
  void ShowProvider(const char* notFound, const char* warning, const char* notSpecified);
  void LoadTransferTargets();
  // The trimmed name of the selected row; empty for a blank row.
  std::string SelectedName() const;
  void FillGrid();
  // The claim item refuses removal from a policy (box shown).
  bool RefusedOnClaim(const std::string& key, int32_t claim, bool warningBox);

  bool expired_ = false;
  bool closedClaim_ = false;
};

// The window made for the request, shown modally and freed.
void ShowCoveredItems(const TCoveredItemsRequest& request);

// Whether the open item editor holds the item (any mode but adding): the
// jobs leave such an item alone.
bool LockedByItemEditor(std::string_view name);

}  // namespace app
