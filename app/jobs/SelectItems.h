// Selecting the items to attach to the entry of the covered-items window
// (add mode) or to detach from it (remove mode), from one item book or all
// of them. The candidates:
//
//   letter  add mode                                  remove mode
//   "I"     no policy (IT0290 0)                      IT0290 the entry
//   "L"     on no claim, on the claim's policy, and   IT0460 the entry
//           bought (else acquired) not after the
//           claim's event (no date at all counts)
//   "W"     no warranty (IT0480 0)                    IT0480 the entry
//
// Apply and OK work the selected lines from the last to the first, each
// through AddItemToPolicy or RemoveOneItem; a line whose item is attached
// or detached goes, a refused one (held by the item editor, filed on a
// claim, not found) stays selected. In remove mode the transfer list
// decides where removed items go, and the covered-items window keeps the
// choice.
//
// Layout: txtStatus and the caption on top, edtDescription, the transfer
// list (remove mode), the book list cbxBook, ItemListBox (15-pixel lines,
// name at the left, description 174 pixels further, a silver line at 168)
// with O&K, &Cancel, &Apply, &Help to its right, pnlItems, "&Select All"
// and "Clea&r All" below; the message line (remove mode) at the bottom.
// When nothing can be added, the list's place says why (no item of the
// book choice without a policy or warranty; for a claim, none on the
// claim's policy, or none of them bought on or before its event date).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/datamodel/Codes.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmOpenType;

class TfrmSelectItems : public ui::TForm {
 public:
  TfrmSelectItems(ui::TComponent* owner, TfrmOpenType& covered);

  // The caller's fields.
  std::string EntryName;
  std::string EntryDescription;
  int32_t EntryNo = 0;
  TListType ListLetter = TListType::Policy;
  bool AddMode = true;
  int32_t ClaimPolicyNo = 0;
  rtl::TDateTime EventDate = 0;
  int32_t TransferIndex = 0;

  // One 78-character line per listed item: the name padded to 24, the
  // description padded to 54.
  std::vector<std::string> SelectLines;

  ui::TEdit *txtStatus, *edtDescription, *txtMessage;
  ui::TLabel *lblDescription, *lblTransfer, *lblBook, *lblItem, *lblItemDesc;
  ui::TComboBox *cbxTransfer, *cbxBook;
  ui::TListBox* ItemListBox;
  // In the list's place when nothing can be added: why not.
  ui::TPanel* pnlNoItems;
  ui::TLabel* lblNoItems;
  ui::TPanel* pnlItems;
  ui::TBitBtn *cmdOk, *cmdCancel, *cmdApply, *cmdHelp, *cmdSelectAll, *cmdClearAll;

  void LoadSelectItems();
  void cmdApplyClick();
  void cmdOkClick();
  void cmdSelectAllClick();
  void cmdClearAllClick();
  void cbxTransferChange();

 private:
  void FormShow();
  void FormClose();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void LoadSelectBooks();
  std::string NothingToAddReason(bool allBooks, int32_t boughtLater) const;
  void ShowNothingToAdd(const std::string& reason);
  void ItemListBoxDrawItem(int index, const ui::TRect& rect, ui::TOwnerDrawState state);
  void ShowSelectedCount();
  // The transfer message: `opening` the one the window opens with.
  void ShowTransferMessage(bool opening);
  // Works the selected lines; answers whether a removal was tried.
  bool ApplySelection();
  void AddSelectedLine(int index, const std::string& name);
  void RemoveSelectedLine(int index, const std::string& name);
  void DeleteLine(int index);

  TfrmOpenType& covered_;
};

}  // namespace app
