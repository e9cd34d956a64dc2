// The mover of items between categories (mode 'C'), item books ('B') and
// boxes ('X'): the user picks a From and a To choice, selects lines of the
// From choice's items and moves them with Apply (the dialog stays) or OK
// (it closes). The lines are moved from the last selected to the first,
// each item on its own (ItemMoves.h), so an item already moved stays moved
// when a later one fails; the item an open item editor holds (unless it is
// adding) is refused with a box and the others go on.
//
//   mode  From / To                        lines
//   'C'   the categories ("*UNASSIGNED"    the From category's items in the
//         first)                           book of the book choice, or in
//                                          all books ("*ALL BOOKS")
//   'B'   the item books                   the From book's items
//   'X'   "*ITEMS NOT IN BOXES", then the  the From box's items in all
//         boxes                            books, or the unboxed items
//
// A line is the item's name as typed padded to 24 characters, then its
// description padded to 64, cut to 88; its first 24 characters, trimmed
// and upper-cased, are the item's key.
//
// The caller sets Request, shows the window modally and frees it.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/main/JobPort.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmCategoryItems : public ui::TForm {
 public:
  explicit TfrmCategoryItems(ui::TComponent* owner);

  // The caller's fields (PresetTarget is kept and not used).
  TCategoryItemsRequest Request;

  TMoveMode MoveMode() const { return Request.MoveMode; }

  // ---- Controls.
  ui::TLabel *Label1, *Label2, *lblBook, *lblItem, *lblItemDesc;
  ui::TComboBox *cbxFrom, *cbxTo, *cbxBook;
  ui::TEdit *Edit2, *Edit3, *Edit4;
  ui::TListBox* ItemListBox1;
  ui::TEdit* txtMessage;
  ui::TBitBtn *cmdOK, *cmdCancel, *cmdApply, *cmdPrint, *cmdHelp, *cmdSelectAll, *cmdClearAll;
  ui::TSpeedButton *sbtnHelp, *btnHome1, *btnHome2, *btnHome3;

  // ---- State.
  // One line per item of ItemListBox1, in its order.
  std::vector<std::string> ItemLines;
  // The descriptions of the book choices (cbxBook in mode 'C', else cbxFrom
  // and cbxTo) and of the category or box choices.
  std::vector<std::string> BookDescriptions;
  std::vector<std::string> EntryDescriptions;
  int32_t SourceCategoryNo = 0;
  int32_t SourceBoxNo = 0;
  int32_t FromBookNo = 0;
  int32_t ToBookNo = 0;
  bool ItemsMoved = false;

  // ---- Handlers.
  void FormShow();
  void FormClose();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void cbxFromChange();
  void cbxToChange();
  void cbxBookChange();
  void btnHome1Click();
  void btnHome2Click();
  void btnHome3Click();
  void ItemListBox1DrawItem(int index, const ui::TRect& rect, ui::TOwnerDrawState state);
  void cmdSelectAllClick();
  void cmdClearAllClick();
  void cmdApplyClick();
  void cmdOKClick();
  void cmdPrintClick();
  void sbtnHelpClick();

  // ---- Loaders.
  void LoadBookLists();
  void LoadCategoryLists();
  void LoadBoxLists();
  void LoadCategoryItems();
  void LoadBookItems();
  void LoadBoxItems();

  // The item's key of line `index`.
  std::string KeyOfLine(int index) const;

 private:
  void ClearMessage();
  void SayError(const std::string& line);
  void StartItemList();
  void AddItemLine();
  void EndItemList();
  // "category", "book" or "box".
  std::string Noun() const;
  // The same choice in From and To: told; true when they are the same.
  bool SameChoice();
  // The selected lines moved from the last to the first; `fromOk` refuses
  // the editor's item with OK's warning box instead of Apply's message box.
  void MoveSelected(bool fromOk);
  void MoveLine(const std::string& key);
  // The item lists of both books of a book move repaint.
  void RefreshBookLists();
  void ReloadItems();
};

// The mover for the request, shown modally and freed.
void RunCategoryItems(const TCategoryItemsRequest& request);

}  // namespace app
