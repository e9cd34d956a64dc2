// The item lists: one child window class for the items of a book ("Item
// List: " + book), of a box across all books ("Items In Box: " + box) and
// of the whole bookset ("ALL ITEMS"). Each reads Items through a cursor of
// its own and shows one key range of one of its indexes, so that a view is
// a range, never a query, and the grid reads only the rows it shows:
//
//   view  window               index        range
//   -1    a book, at creation
//   0     a book, all items    idxPrimaryKey (bookset, book, *)
//   1     a book by box        ByBox         (bookset, book, box, *)
//   2     a book by category   ByCategory    (bookset, book, category, *)
//   3     a book by place      ByPlace       (bookset, book, place, *)
//   4     a book by room       ByRoom        (bookset, book, place, room, *)
//   6     a box, all books     ByBoxAll      (bookset, box, *)
//   7     all items            ByItemAll     (bookset, *), the control row
//                                            (book 0) filtered out
//   9     while a box or all-items window is set up
//
// The counts under the grid come from the stored totals (the book's row,
// the box's entry, the bookset's System row), never from counting rows. A
// repaint with ItemListRefresh set reloads the range and finds the item of
// ItemToRefind again with LocateNearestKey. Placement, view and column
// mode are kept per window kind (the book's row, the box's entry, the
// System row) and written when the window closes.
//
// Adding, editing and viewing an item go to the item editor through the
// main window's port; a deletion is done here, in one transaction with its
// roll-ups. Find, Print and Move go to the ports of the item search, the
// reports and the movers.
//
// Keys: a letter or digit typed in the grid jumps to the first item at or
// after it; the buttons' accelerators take Alt.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/main/ChildWindows.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace zdb {
class TZDBTable;
}
namespace schema {
struct FieldSpec;
}

namespace app {

struct TItemListCascade;

// Where the next never-placed item list goes (ItemListLayout.h).
TItemListCascade& ItemListCascade();
// The resize handler of the item lists lays out only while set.
extern bool ItemListResizeEnabled;
// A grouped view found nothing to show (the window falls back to all
// items).
extern bool ViewFallback;
// The upper-case name of the item selected in the active item list; empty
// for none.
extern std::string ItemListSelectedName;
// Back to the start of a run.
void ResetItemListState();

class TItemList : public ui::TForm, public TItemListWindow {
 public:
  explicit TItemList(ui::TComponent* owner);
  ~TItemList() override;

  ui::TPanel* ButtonPanel;
  ui::TButton* cmdNew;
  ui::TButton* cmdEdit;
  ui::TButton* cmdFind;
  ui::TButton* cmdDelete;
  ui::TButton* cmdPrint;
  ui::TButton* cmdClose;
  ui::TButton* cmdAdd;
  ui::TButton* cmdOut;
  ui::TButton* cmdBlank;
  ui::TLabel* lblSelect;
  ui::TComboBox* cbxSelect;
  ui::TLabel* lblRoom;
  ui::TComboBox* cbxRoom;
  ui::TDBGrid* ItemsGrid;
  ui::TEdit* txtEmptyMsg;
  ui::TPanel* BottomPanel;
  ui::TSpeedButton* sbtnViewMode;
  ui::TSpeedButton* sbtnView;
  ui::TSpeedButton* sbtnReset;
  ui::TSpeedButton* sbtnAllColumns;
  ui::TBitBtn* cmdHelp;
  ui::TLabel* lblTotalItems;
  ui::TLabel* txtTotalItems;
  ui::TLabel* lblTotalValue;
  ui::TLabel* txtTotalValue;
  ui::TLabel* lblFontTest;
  zdb::TZDBTable* ItemTable;
  db::TDataSource* dsItemTable;
  ui::TMainMenu* MainMenu1;
  ui::TPopupMenu* PopupMenu1;
  // The menu items the window switches.
  ui::TMenuItem* ViewItems[5];       // all, by box, category, place, room
  ui::TMenuItem* PopupViewItems[5];  // the same in the popup
  ui::TMenuItem* ModeItems[3];       // descriptions, locations, amounts
  ui::TMenuItem* PopupModeItems[3];
  ui::TMenuItem* N2;  // the popup's separator of the view items
  ui::TMenuItem* N5;  // the View menu's separator before the view items
  ui::TMenuItem* N6;  // and after them
  ui::TMenuItem* EditItem1;
  ui::TMenuItem* ViewItem1;

  // ---- Per-window state.
  TItemListView ViewKind = TItemListView::NewBookWindow;
  int32_t BookNo = 0;
  std::string BookName;
  std::string BoxName;
  int32_t BoxNo = 0;
  int32_t EntryNo = 0;
  int32_t RoomNo = 0;
  std::string LastChoice;
  int32_t LastRoomIndex = -1;
  int32_t RowsInView = 0;
  int32_t BookItemCount = 0;
  int32_t ItemCount = 0;
  rtl::Currency ItemValue;
  char ColumnMode = '0';
  int32_t ColumnUnit = 0;
  int32_t LastClientWidth = 0;

  std::string SelectedItemName() const override;

  void ApplyViewRange();
  void RecountView();
  void ShowTotals();
  void SetEmptyMessage();
  void ShowEmptyIfNone();
  void ShowBoxView();
  void ShowAllBooksView();
  void ViewAllItemsClick();
  void ViewByBoxClick();
  void ViewByCategoryClick();
  void ViewByPlaceClick();
  void ViewByRoomClick();
  int32_t EntryItemCount(char letter, const std::string& name);
  void FillRoomChoices(int32_t placeNo);
  void RefillBoxChoices();
  void RefillCategoryChoices();
  void RefillPlaceChoices();
  void RefillRoomChoices(int32_t placeNo);
  static void InsertChoiceSorted(ui::TComboBox* combo, const std::string& text);
  void SaveWindowPlacement();

  // The grid's layout (columns of the mode, rows of the view).
  void LayoutColumns();
  void LayoutRows();
  void SetColumnMode(char mode);
  void sbtnViewModeClick();
  void sbtnResetClick();
  void sbtnAllColumnsClick();

  // The commands that hand the current row to the item editor.
  void cmdNewClick();
  void cmdEditClick();
  void sbtnViewClick();
  void ViewItemClick();
  void cmdCloseClick();
  void cmdDeleteClick();
  void cmdFindClick();
  void cmdPrintClick();
  void cmdAddClick();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);

 private:
  void FormShow();
  void FormActivate();
  void FormPaint();
  void FormResize();
  void FormClose(ui::TCloseAction& action);
  // The jump of a typed letter or digit.
  void TypeAhead(char upper);
  // The key of the view's index before the name: (bookset, book) in
  // WholeBook, with the entry in BoxInBook, Category and Place, the place
  // and room in PlaceAndRoom, (bookset, box) in BoxInAllBooks, (bookset)
  // in AllItems; then `name`.
  std::vector<rtl::Variant> ViewKey(const std::string& name) const;
  // The deletion's writes, in one transaction.
  void DeleteCurrentItem();
  void cbxSelectClick();
  void cbxRoomClick();
  void ItemsGridColEnter();
  void BuildMenus();
  void SetModeMenus();
  void CentreEmptyMessage(bool top);
  void FocusGrid();
  // Switches to a grouped view of the letter X, C or P (BoxInBook, Category
  // or Place).
  void ViewByEntry(TItemListView view, char letter);
  // A grouped view's start (false: an empty book, told, or the view shown
  // already) and its end (the range, the layout, the selection).
  bool GroupedViewWanted(TItemListView view);
  void ShowGroupedView();
  // The items of the book of an entry: "*not assigned" for its entry 0
  // when `unassignedToo`, then the names of those above 0 with items.
  std::vector<std::string> EntryChoices(char letter, bool unassignedToo);
  // The current row's field as text.
  std::string Current(const schema::FieldSpec& field) const;
  // The current row, or none in an empty view, as where the item search
  // starts from the current position (ItemSearchContext).
  void NoteSearchStart() const;
  // Fills the editor's request from the current row and opens the editor.
  void OpenEditor(TEditorMode mode, const std::string& itemName);
  bool setCursor_ = false;  // the show set the hourglass
  uint16_t roomKey_ = 0;    // the last key pressed in the room selector
};

// The item list made for the main window (the window port's maker): the
// kind comes from ActiveItemListView (NewBookWindow, BoxInAllBooks or
// AllItems).
ui::TForm* NewItemList(ui::TComponent* owner);

}  // namespace app
