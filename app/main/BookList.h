// The book list: the child window "Item Books" that lists the item books of
// the current bookset with each book's value and item count, the bookset's
// totals under them, and the commands that make, open, edit, annotate and
// delete a book.
//
// The grid has five columns: the name as typed, the description, the value
// ("#,###,###,##0.00"), the count as shown and, never visible, the count
// with thousands commas; rows from 0, blank ones past the last book (a
// blank row cannot be selected). One book list exists at a time
// (BookListOpen); the totals roll-up finds its rows by the name in column
// 0 (UpdateBookRow) and keeps the running totals of TBookListState.
//
// Deleting a book writes the job journal, then runs the deletion job in the
// recovery window through the main window's port of the item jobs.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/main/BooksetSettings.h"
#include "app/main/ChildWindows.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// What the book list keeps for the whole run: its running totals (which
// the roll-ups keep in step whether or not it is open; valid while it is),
// the layout it measured, the book it just added and its one-shot key
// guard.
struct TBookListState {
  int32_t BookListCount = 0;
  rtl::Currency BookListTotalValue;
  int32_t BookListTotalItems = 0;
  // The pad width of a rewritten count; -1 until the first rebuild.
  int32_t BookListCountWidth = -1;
  // The name of the book just added (at most 12 characters) and its row
  // after the rebuild (-1 when not found).
  std::string NewBookName;
  int32_t NewBookRow = -1;
  // 487 on the last two desktops, else 480: the minimum and default width.
  int32_t BookListMinWidth = 480;
  int32_t BookListRowPitch = 0;
  int32_t BookListVisibleRows = -1;
  bool BookListResizeEnabled = true;
  int32_t LastGridMouseY = 0;
  // The book notes window's placement (the Books control record's).
  TWindowPlacement NotesWindowPlacement;
};
extern TBookListState BookListState;
// Back to the start of a run.
void ResetBookListState();

class TBookList : public ui::TForm, public TBookListWindow {
 public:
  explicit TBookList(ui::TComponent* owner);

  ui::TPanel* pnlButtons;
  ui::TSpeedButton* sbtnNew;
  ui::TSpeedButton* sbtnOpen;
  ui::TSpeedButton* sbtnEdit;
  ui::TSpeedButton* sbtnNotes;
  ui::TSpeedButton* sbtnDelete;
  ui::TSpeedButton* sbtnClose;
  ui::TPanel* pnlGrid;
  ui::TLabel* lblBooks;
  ui::TLabel* lblDescription;
  ui::TLabel* lblValue;
  ui::TLabel* lblItems;
  ui::TStringGrid* BookListGrid;
  ui::TLabel* lblTotalItems;
  ui::TLabel* txtTotalItems;
  ui::TLabel* lblTotalValue;
  ui::TLabel* txtTotalValue;
  ui::TSpeedButton* sbtnReset;
  ui::TSpeedButton* sbtnBooks;
  ui::TSpeedButton* sbtnPrint;
  ui::TBitBtn* sbtnHelp;
  ui::TPopupMenu* PopupMenu1;

  // Refills the grid and the totals from Books.
  void RebuildBookList();
  void ShowTotals();
  void SaveWindowPlacement();
  void ClearGrid();
  void LayoutGrid();
  void AddBook();
  void JumpToLetter(char ch);
  void ShowBookPictures() override;
  void SyncBookPictures();
  // The totals roll-up: the row of the book named `bookName` (as typed)
  // takes the book's new count (when itemsDelta is not 0) and value, and
  // the totals line shows the running totals again.
  void UpdateBookRow(const std::string& bookName, int32_t itemsDelta, int32_t bookItems,
                     rtl::Currency bookValue);

  // The commands.
  void sbtnNewClick();
  void sbtnOpenClick();
  void sbtnEditClick();
  void sbtnNotesClick();
  void sbtnDeleteClick();
  void sbtnCloseClick();
  void sbtnBooksClick();
  void sbtnPrintClick();
  void sbtnResetClick();
  void sbtnHelpClick();

 private:
  void FormShow();
  void FormActivate();
  void FormPaint();
  void FormResize();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void FormClose(ui::TCloseAction& action);
  void GridSelectCell(int row, bool& canSelect);
  void GridDblClick();
  void GridKeyPress(char& key);
  void GridDrawCell(int col, int row, const ui::TRect& rect, ui::TGridDrawState state);
  void FocusGrid();
  // The grid's font size as the layout and the totals read it.
  int GridFontSize() const;
  // Selects a row from code (OnSelectCell decides).
  void SelectRow(int row);
  // The book of the current row by name; false (nothing changed) when it
  // is not there.
  bool LocateCurrentBook(std::string& name);
  // Edit's and Notes' start: the guard, New when no book is listed, the
  // book of the current row; false when the command goes no further.
  bool BookForDialog(std::string& name);
};

// The book list made for the main window (the window port's maker).
ui::TForm* NewBookList(ui::TComponent* owner);
// The open book list, or null.
TBookList* OpenBookList();
// The open book list filled again from Books, its selected row kept: for
// the jobs that change books' totals around the roll-ups' row updates (a
// removal by status, a claim's closing); nothing when it is closed.
void RebuildOpenBookList();

// True when a per-book claim entry of the book has items or an amount.
bool BookHasClaimActivity(int32_t bookNo);

}  // namespace app
