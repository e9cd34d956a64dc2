// The item search ("Find Item"): the modal find dialog over the items'
// names and descriptions, on the find dialogs' shared design
// (app/datamodel/forms/FindDialog.h), through a cursor of its own on the
// Items table. What it searches and who shows a hit come from its opener
// (ItemSearchContext, app/main/ItemSearchContext.h):
//
//   opener                            range                       a hit is shown by
//   the main menu (global)            every item book, by name    the item list of its book
//                                     (in boxes: boxed items)     or box (mode 3)
//   an item list ("Item List:",       the list's book, its box    the list (mode 2)
//   "Items In Box:", "ALL ITEMS")     or every item
//   the item editor in edit mode      the editor's book, box or   the editor (mode 1)
//                                     every item
//   the item editor in view mode      every item book             as from the main menu
//
// "Every item" leaves out the control row of book 0. A local search from
// the current position starts on the opener's current item and tests it
// first; at either end of the range a local search asks whether to go on
// from the other end, a global one ends there (only Find Next asks). The
// dialog's place, layout and close-on-find box are the bookset's SC3450
// (left; the sign bit set centres it), SC3460 (top), SC3470 and SC3475.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/forms/FindDialog.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"

namespace db {
class TField;
}
namespace zdb {
class TZDBTable;
}

namespace app {

class TFindItem : public TFindDialog {
 public:
  explicit TFindItem(ui::TComponent* owner);
  ~TFindItem() override;

  ui::TComboBox* cbxWhat;  // the find text (the shared design's cbxFind)
  ui::TGroupBox* gbxWhere;
  ui::TRadioButton *rbtnBook, *rbtnBox;
  ui::TStatusBar* StatusBar;
  zdb::TZDBTable* ItemTable;

  // Who shows a hit: 1 the item editor, 2 the active item list, 3 the
  // item list of the found item (decided at the show).
  int32_t ItemFindMode = 0;

  void cmdFindClick() override;
  void cmdFindNextClick() override;
  void bbtnMaximumClick() override;
  void bbtnMinimumClick() override;

 protected:
  // The range walked without a range of the cursor, which would cost a
  // search of the index per row: its index from the first key on, while
  // the bookset and the bounding field hold.
  bool GoFirst() override;
  bool GoLast() override;
  bool GoNext() override;
  bool GoPrior() override;
  bool MatchesCurrent(const TFindPattern& pattern) override;
  void FoundCurrent() override {}
  void SettingChanged() override;
  void FormKeyDown(uint16_t& key, ui::TShiftState shift) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  // The range of the opener's scope, and the row where a search from the
  // current position starts.
  void ApplyRange();
  // The row of the cursor before the range (-1), in it (0) or after it.
  int Where() const;
  // The cursor stands on an item of the range.
  bool OnItem() const;
  // From the row the cursor stands on, on past the rows of no book; false
  // when it left the range.
  bool SkipTo(bool forward);
  // Searches from where Find or Find Next starts; true on a hit.
  bool SearchItems(bool fromFind, std::string_view text);
  // The hit on ItemTable becomes the found item and is shown by the
  // opener's window; Find and Find Next differ in their error's number.
  void HandOver(bool fromFind);
  // "Searching..." or " Searching boxes...".
  void ShowSearching();
  bool Global() const;
  bool OverBoxes() const;
  void BooksOrBoxes(bool inBooks);
  // The field's text, read into `buffer`.
  static std::string_view ReadText(const db::TField& field, std::string& buffer);

  bool forward_ = true;  // a global search runs forward, whatever was chosen
  bool boxesOnly_ = false;
  std::vector<rtl::Variant> lowKey_, highKey_;
  db::TField* lead_ = nullptr;  // the book or box field that bounds the range
  int32_t lowLead_ = 0, highLead_ = 0;
  db::TField *bookset_ = nullptr, *bookField_ = nullptr, *boxField_ = nullptr;
  db::TField *upperField_ = nullptr, *nameField_ = nullptr, *descriptionField_ = nullptr;
  // The texts of the row being tested (kept: the walk reads every row's).
  std::string upperText_, nameText_, descriptionText_;
};

// Shows the item search modally as ItemSearchContext's request asks and
// frees it (its three openers set the request first).
void ShowItemSearch();

// The openers of the main menu ("Find Item in Books...", "Find Item in
// Boxes...") and of an item list's Find, each setting its request.
void FindItemGlobally(bool overBoxes);
struct TItemListFind;
void FindItemInList(const TItemListFind& request);

}  // namespace app
