/*
 * Shows the books of the current bookset in a child window, with a grid, two totals and the
 * commands on the selected book. RebuildBookList reads the Books table into the grid and the sums
 * into BookListState; LayoutGrid then measures the texts, sets the columns and the row count and
 * ends in ShowTotals, so a rebuild that changes the number of rows is followed by a layout. The
 * commands find their book by the name in the grid's current row, and the dialogs work on the
 * Books cursor that this lookup leaves behind. The cursor is shared and a rebuild moves it, so
 * fields of a row are read before rebuilding. ItemListHandOver carries the selected book to the
 * item list, and the picture window follows the selection when it is open.
 */
#include "app/main/BookList.h"

#include <algorithm>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BookDialogs.h"
#include "app/main/BookListLayout.h"
#include "app/main/BooksetRow.h"
#include "app/main/BusyCursor.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ToolGlyphs.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

// Shared by the window's methods and kept outside the form, so its values outlive a closed window
// until FormShow or ResetBookListState sets them anew.
TBookListState BookListState;

void ResetBookListState() {
  BookListState = TBookListState{};
}

namespace {

// Used by the rebuild and by UpdateBookRow, so a row updated alone looks like its neighbours.
constexpr const char* kValueMask = "#,###,###,##0.00";

// Set by the constructor and cleared in OnDestroy; the form's owner, not this pointer, owns the
// window.
TBookList* liveBookList = nullptr;

// Reads from the row the Books cursor is on at the moment of the call, so the caller must have
// positioned it.
db::TField* BookField(const schema::FieldSpec& field) {
  return rowfields::Field(*DataMod->Books, field);
}

// The screen cursor as the hourglass while a command runs; the cursor it
// had (or the normal one) afterwards.
using TBusy = TBusyCursor;

}  // namespace

// The flag decides, not the pointer alone: FormClose clears BookListOpen while the form still
// exists, and from then on callers get null instead of a window about to be freed.
TBookList* OpenBookList() {
  return OpenWindows.BookListOpen ? liveBookList : nullptr;
}

// Keeps the row number, not the book: if a book was added above the selected one, the selection
// ends up on another book. The number is checked against the grid again after the rebuild.
void RebuildOpenBookList() {
  TBookList* list = OpenBookList();
  if (!list) return;
  TStringGrid* grid = list->BookListGrid;
  const int row = grid->Row();
  list->RebuildBookList();
  if (row >= 0 && row < grid->RowCount()) grid->SetRow(row);
}

TForm* NewBookList(TComponent* owner) {
  return Create<TBookList>(owner);
}

// ---- Construction

TBookList::TBookList(TComponent* owner) : TForm(owner) {
  SetName("BookList");
  SetFormStyle(fsMDIChild);
  SetCaption("Item Books");
  SetKeyPreview(true);
  SetHelpContext(130);
  SetConstraints({0, 214, 0, 0});
  SetShowHint(true);
  SetBounds(0, 0, BookListState.BookListMinWidth, 280);

  pnlButtons = new TPanel(this);
  pnlButtons->SetParent(this);
  pnlButtons->SetAlign(alTop);
  pnlButtons->SetHeight(31);
  pnlButtons->SetColor(clTeal);
  pnlButtons->SetBevelOuter(bvNone);
  auto command = [this](const char* caption, const char* hint, int left) {
    auto* b = parts::Put<TSpeedButton>(this, pnlButtons, left, 3, 72, 25);
    b->SetCaption(caption);
    b->SetHint(hint);
    return b;
  };
  sbtnNew = command("&New", "New Item Book [Alt+N]", 3);
  sbtnOpen = command("&Open", "Open Item Book [Alt+O]", 76);
  sbtnEdit = command("Edi&t", "Edit Item Book [Alt+T]", 149);
  sbtnNotes = command("Note&s", "Item Book Notes [Alt+S]", 222);
  sbtnDelete = command("&Delete", "Delete Item Book [Alt+D]", 295);
  sbtnClose = command("&Close", "Close Window [Alt+C]", 395);
  sbtnNew->OnClick = [this](TObject*) { sbtnNewClick(); };
  sbtnOpen->OnClick = [this](TObject*) { sbtnOpenClick(); };
  sbtnEdit->OnClick = [this](TObject*) { sbtnEditClick(); };
  sbtnNotes->OnClick = [this](TObject*) { sbtnNotesClick(); };
  sbtnDelete->OnClick = [this](TObject*) { sbtnDeleteClick(); };
  sbtnClose->OnClick = [this](TObject*) { sbtnCloseClick(); };

  pnlGrid = parts::Put<TPanel>(this, this, 0, 31, 480, 20);
  pnlGrid->SetColor(clTeal);
  pnlGrid->SetBevelOuter(bvNone);
  auto heading = [this](const char* caption) {
    TLabel* label = parts::Label(this, pnlGrid, caption, 0, 3);
    label->Font()->SetColor(clWhite);
    label->Font()->SetStyle({fsBold});
    label->SetTransparent(true);
    return label;
  };
  lblBooks = heading("Book");
  lblDescription = heading("Description");
  lblValue = heading("Value");
  lblItems = heading("Items");

  // Column 4 has no width and holds the plain item count; column 3 is the visible one and gets its
  // text from column 4, padded or not. The columns before them are name, description and value.
  BookListGrid = parts::Put<TStringGrid>(this, this, 2, 51, 476, 150);
  BookListGrid->SetColCount(5);
  BookListGrid->SetFixedRows(0);
  BookListGrid->SetFixedCols(0);
  BookListGrid->SetRowCount(1);
  BookListGrid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
  BookListGrid->SetScrollBars(ssVertical);
  BookListGrid->SetColor(clSilver);
  // With default drawing off, GridDrawCell must paint the background as well as the text of each
  // cell.
  BookListGrid->SetDefaultDrawing(false);
  BookListGrid->SetColWidths(4, 0);
  BookListGrid->OnSelectCell = [this](TObject*, int, int row, bool& can) {
    GridSelectCell(row, can);
  };
  BookListGrid->OnDblClick = [this](TObject*) { GridDblClick(); };
  BookListGrid->OnKeyPress = [this](TObject*, char& key) { GridKeyPress(key); };
  // A double-click event brings no position, so the last mouse height is kept here for
  // GridDblClick to tell whether the click hit a book.
  BookListGrid->OnMouseMove = [](TObject*, TShiftState, int, int y) {
    BookListState.LastGridMouseY = y;
  };
  BookListGrid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    GridDrawCell(col, row, rect, state);
  };

  auto total = [this](const char* caption) {
    TLabel* label = parts::Label(this, this, caption, 0, 0);
    label->SetShowAccelChar(false);
    return label;
  };
  lblTotalItems = total("Total Items");
  txtTotalItems = total("0");
  lblTotalValue = total("Total Value");
  txtTotalValue = total("0.00");
  for (TLabel* label : {txtTotalItems, txtTotalValue}) label->Font()->SetStyle({fsBold});

  auto small = [this](const char* name, const char* hint, int left) {
    auto* b = parts::Put<TSpeedButton>(this, this, left, 0, 25, 25);
    b->SetName(name);
    b->SetHint(hint);
    b->SetFlat(true);
    // The component name is also the key of the picture, so renaming a button here changes which
    // glyph is looked up.
    b->SetGlyph(ToolGlyph(name));
    return b;
  };
  sbtnReset = small("sbtnReset", "Small Window (F5) ", 4);
  sbtnBooks = small("sbtnBookList", "Move Items Between Books ", 30);
  sbtnPrint = small("sbtnPrint", "Print List ", 56);
  sbtnReset->OnClick = [this](TObject*) { sbtnResetClick(); };
  sbtnBooks->OnClick = [this](TObject*) { sbtnBooksClick(); };
  sbtnPrint->OnClick = [this](TObject*) { sbtnPrintClick(); };
  sbtnHelp = parts::Button(this, this, TBitBtnKind::bkCustom, "?", 0, 0, 25, 25);
  sbtnHelp->SetHint("Help [F1] ");
  sbtnHelp->SetTabStop(false);
  sbtnHelp->OnClick = [this](TObject*) { sbtnHelpClick(); };

  PopupMenu1 = new TPopupMenu(this);
  auto popup = [this](const char* caption, std::function<void()> click) {
    auto* item = new TMenuItem(PopupMenu1);
    item->SetCaption(caption);
    // An entry given an empty function gets no handler at all; calling an empty std::function
    // would throw. The separator uses this.
    if (click) item->OnClick = [click = std::move(click)](TObject*) { click(); };
    PopupMenu1->Items()->Add(item);
  };
  popup("&New", [this] { sbtnNewClick(); });
  popup("&Open", [this] { sbtnOpenClick(); });
  popup("Edi&t", [this] { sbtnEditClick(); });
  popup("Note&s", [this] { sbtnNotesClick(); });
  popup("&Delete", [this] { sbtnDeleteClick(); });
  popup("&Print", {});
  popup("-", {});
  popup("&Close", [this] { sbtnCloseClick(); });
  BookListGrid->SetPopupMenu(PopupMenu1);

  OnShow = [this](TObject*) { FormShow(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnPaint = [this](TObject*) { FormPaint(); };
  OnResize = [this](TObject*) { FormResize(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnDestroy = [this](TObject*) {
    // Only the window that is still registered clears the pointer, so an older list destroyed late
    // does not wipe out a newer one.
    if (liveBookList == this) liveBookList = nullptr;
  };
  liveBookList = this;
}

// ---- The grid and its totals

int TBookList::GridFontSize() const {
  return BookListGrid->Font()->Size();
}

void TBookList::ClearGrid() {
  BookListGrid->ClearCells();
}

// Walks the name index from the bookset's first row until the bookset number changes, so the grid
// is in name order. It leaves the Books cursor past the last book read, the name index active and
// the handed-over selection on the first book, whatever row the grid shows as selected; callers
// that want another book must set it afterwards.
void TBookList::RebuildBookList() {
  TBookListState& s = BookListState;
  ItemListHandOver.SelectedBookName.clear();
  ItemListHandOver.SelectedBookKey.clear();
  s.BookListCount = 0;
  s.BookListTotalValue = rtl::Currency();
  s.BookListTotalItems = 0;
  // Clearing empties the cells but the rows stay. The loop below only adds rows, and it is
  // LayoutGrid that cuts the surplus after a deletion.
  ClearGrid();
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::ByNameIndex);
  int32_t padWidth = 0;
  // The key holds only the leading part of the index, the bookset, whereas LocateCurrentBook adds
  // the upper-case name.
  if (books.LocateKey({CurrentBookset})) {
    const int gridWidth = BookListGrid->Width();
    const int countWidth = BookListGrid->ColWidths(3);
    for (; !books.Eof() && BookField(schema::books::Bookset)->AsInteger() == CurrentBookset;
         books.Next()) {
      // Book numbers up to 24 never appear in the list and are not counted in the totals; the
      // first number shown is 25.
      if (BookField(schema::books::Book)->AsInteger() <= 24) continue;
      const int row = s.BookListCount;
      ++s.BookListCount;
      if (BookListGrid->RowCount() < s.BookListCount) BookListGrid->SetRowCount(s.BookListCount);
      const rtl::Currency value = BookField(schema::books::CurrentValue)->AsCurrency();
      const int32_t items = BookField(schema::books::ItemCount)->AsInteger();
      BookListGrid->SetCells(0, row, BookField(schema::books::Name)->AsString());
      BookListGrid->SetCells(1, row, BookField(schema::books::Description)->AsString());
      BookListGrid->SetCells(2, row, rtl::FormatCurr(kValueMask, value));
      s.BookListTotalValue += value;  // checked
      // A sum that does not fit raises an exception instead of showing a wrapped total.
      if (__builtin_add_overflow(s.BookListTotalItems, items, &s.BookListTotalItems))
        throw rtl::EIntOverflow("Integer overflow");
      BookListGrid->SetCells(4, row, AddThousandsCommas(std::to_string(items)));
      // The result is the same for each row; computing it inside the loop leaves the width at 0
      // when there is no book.
      padWidth = BookListPadWidth(gridWidth, countWidth);
      // AddBook sets NewBookName before it rebuilds, and this is where the new book's row is
      // found. With an empty name the row number stays untouched.
      if (!s.NewBookName.empty() && s.NewBookName == BookListGrid->Cells(0, row))
        s.NewBookRow = row;
    }
  }
  s.BookListCountWidth = padWidth;
  if (s.BookListCount > 0) {
    ItemListHandOver.SelectedBookName = BookListGrid->Cells(0, 0);
    ItemListHandOver.SelectedBookKey = rtl::AnsiUpperCase(ItemListHandOver.SelectedBookName);
  }
  // Runs over all grid rows, not just the books, so rows without a book get an empty count.
  for (int row = 0; row < BookListGrid->RowCount(); ++row)
    BookListGrid->SetCells(3, row, BookListGrid->Cells(4, row));
  ShowTotals();
}

// Shows the sums as they stand in BookListState and computes none itself. Texts and font sizes are
// set before the layout reads the label widths, and the column widths must already be final
// because the position depends on where the value column ends.
void TBookList::ShowTotals() {
  const TBookListState& s = BookListState;
  const std::string value = FormatBookListValue(s.BookListTotalValue, GridFontSize());
  // Cuts the leading blanks: with two blanks in front, the text starts at index 2. For a text of
  // blanks only, the search returns npos, which the minimum turns into the text's length, so the
  // caption becomes empty instead of substr throwing.
  txtTotalValue->SetCaption(value.substr(std::min(value.size(), value.find_first_not_of(' '))));
  txtTotalItems->SetCaption(AddThousandsCommas(std::to_string(s.BookListTotalItems)));
  const int size = BookListTotalsFontSize(GridFontSize());
  for (TLabel* label : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
    label->Font()->SetSize(size);
  const int columnsEnd = BookListGrid->Left() + BookListGrid->ColWidths(0) +
                         BookListGrid->ColWidths(1) + BookListGrid->ColWidths(2);
  const TBookListTotals t =
      BookListTotalsLayout(GridFontSize(), ClientHeight(), columnsEnd, txtTotalValue->Width(),
                           txtTotalItems->Width(), lblTotalValue->Width());
  txtTotalValue->SetTop(t.ValueTop);
  lblTotalValue->SetTop(t.ValueTop);
  txtTotalItems->SetTop(t.ItemsTop);
  lblTotalItems->SetTop(t.ItemsTop);
  txtTotalValue->SetLeft(t.ValueLeft);
  txtTotalItems->SetLeft(t.ItemsLeft);
  lblTotalValue->SetLeft(t.LabelLeft);
  lblTotalItems->SetLeft(t.LabelLeft);
}

// Fits rows, columns and headings to the window and the list font. It reads the grid's width, so
// FormResize sets that first.
void TBookList::LayoutGrid() {
  TStringGrid& grid = *BookListGrid;
  const int size = GridFontSize();
  const int rowHeight = BookListRowHeight(size);
  grid.SetDefaultRowHeight(rowHeight);
  TCanvas& canvas = *grid.Canvas();
  // The canvas must carry the grid's font before measuring, or the widths below would belong to
  // whatever font was used last.
  canvas.Font()->Assign(*grid.Font());
  TBookListMeasures m;
  m.ClientWidth = ClientWidth();
  m.ClientHeight = ClientHeight();
  m.ButtonPanelHeight = pnlButtons->Height();
  m.GridWidth = grid.Width();
  m.RowHeight = rowHeight;
  m.BookCount = BookListState.BookListCount;
  // The name column is sized from a sample of twelve capitals, the same length AddBook cuts a name
  // to, and not from the names in the list.
  m.NameWidth = canvas.TextWidth("ABCDEFGHIJKL");
  for (int row = 0; row < grid.RowCount(); ++row) {
    m.MaxValueWidth = std::max(m.MaxValueWidth, canvas.TextWidth(grid.Cells(2, row)));
    m.MaxCountWidth = std::max(m.MaxCountWidth, canvas.TextWidth(grid.Cells(3, row)));
  }
  TLabel* headings[] = {lblBooks, lblDescription, lblValue, lblItems};
  for (int i = 0; i < 4; ++i) m.HeadingWidths[i] = headings[i]->Width();
  const TBookListGrid g = BookListGridLayout(m);
  for (int col = 0; col < 4; ++col) grid.SetColWidths(col, g.ColWidths[col]);
  grid.SetColWidths(4, 0);
  // The grid keeps one row even without books. Its name cell is empty, which GridSelectCell uses
  // to refuse it.
  grid.SetRowCount(std::max(1, g.RowCount));
  grid.SetHeight(g.GridHeight);
  for (int i = 0; i < 4; ++i) headings[i]->SetLeft(grid.Left() + g.HeadingLefts[i]);
  for (TLabel* label : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
    label->Font()->SetName(grid.Font()->Name());
  // Comes after the column widths, because ShowTotals adds up columns 0 to 2 to place the totals.
  ShowTotals();
  BookListState.BookListVisibleRows = g.RowsThatFit;
  const int top = BookListTopRowFor(grid.Row(), grid.TopRow(), g.RowsThatFit);
  // The layout also runs on each paint, so the top row is only set when it really changes.
  if (top != grid.TopRow()) grid.SetTopRow(top);
}

void TBookList::GridDrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TCanvas& canvas = *BookListGrid->Canvas();
  const bool selected = state.Contains(gdSelected);
  canvas.Brush()->Color = selected ? clHighlight : clBtnFace;
  canvas.Brush()->Style = bsSolid;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  // Fills before the test for an empty text, so blank cells are painted over too.
  canvas.FillRect(rect);
  const AnsiString& text = BookListGrid->Cells(col, row);
  if (text.empty()) return;
  const int top = rect.Top + 2;
  if (col <= 1)
    canvas.TextOut(rect.Left + 2, top, text);
  else
    canvas.TextOut(rect.Right - 5 - canvas.TextWidth(text), top, text);
}

// Updates one row in place without reading the table. A change of items only decides whether the
// count is rewritten; the new count is bookItems itself, not a sum with the delta. The totals
// shown come from BookListState, which this method does not change, so they must be up to date
// before the call. A name not in the list changes nothing.
void TBookList::UpdateBookRow(const std::string& bookName, int32_t itemsDelta, int32_t bookItems,
                              rtl::Currency bookValue) {
  TStringGrid& grid = *BookListGrid;
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (grid.Cells(0, row) != bookName) continue;
    if (itemsDelta != 0) {
      grid.SetCells(4, row, AddThousandsCommas(std::to_string(bookItems)));
      grid.SetCells(3, row, RightAlignText(grid.Cells(4, row), BookListState.BookListCountWidth));
    }
    grid.SetCells(2, row, rtl::FormatCurr(kValueMask, bookValue));
    ShowTotals();
    return;
  }
}

// ---- Selection and type-ahead

void TBookList::GridSelectCell(int row, bool& canSelect) {
  // A row without a name is the blank one of an empty list and cannot be selected. For the others
  // the hand-over is filled before the pictures are synchronised, since SyncBookPictures takes its
  // book from the key set here.
  const AnsiString& name = BookListGrid->Cells(0, row);
  if (name.empty()) {
    canSelect = false;
    return;
  }
  ItemListHandOver.SelectedBookName = name;
  ItemListHandOver.SelectedBookKey = rtl::AnsiUpperCase(name);
  if (PictureWindow.ImageWindowOpen) SyncBookPictures();
}

// A row outside the grid is ignored, so callers may pass the -1 that stands for no row.
void TBookList::SelectRow(int row) {
  if (row >= 0 && row < BookListGrid->RowCount()) BookListGrid->SetRow(row);
}

void TBookList::JumpToLetter(char ch) {
  std::vector<std::string> names;
  // Only rows that hold a book take part, so the blank row of an empty list is left out. A
  // negative answer means no match and keeps the selection.
  for (int row = 0; row < BookListState.BookListCount; ++row)
    names.push_back(BookListGrid->Cells(0, row));
  const int32_t row = BookListJumpRow(names, ch);
  if (row >= 0) SelectRow(row);
}

void TBookList::FocusGrid() {
  // A hidden or disabled window cannot take the focus, so the request is dropped then.
  if (BookListGrid->CanFocus()) BookListGrid->SetFocus();
}

// ---- The window

void TBookList::FormShow() {
  // The order matters: the minimum width and the fonts come before the rebuild, the placement
  // comes last, and the control record is read while the Books cursor is still on it.
  TBookListState& s = BookListState;
  std::unique_ptr<TBusy> busy;
  // While all windows are being reloaded no hourglass is set here. Otherwise it lasts until the
  // method ends, because the pointer holds it.
  if (!OpenWindows.WindowsReloading) busy = std::make_unique<TBusy>();
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  s.BookListMinWidth = WindowsVersionCode == 9 || WindowsVersionCode == 10 ? 487 : 480;
  TSizeConstraints limits = Constraints();
  limits.MinWidth = s.BookListMinWidth;
  SetConstraints(limits);
  zdb::TZDBTable& books = *DataMod->Books;
  // The control record has the key 0, 0 in the primary index; RebuildBookList switches to the name
  // index later.
  books.SetIndexName(schema::books::PrimaryIndex);
  if (!books.LocateKey({0, 0})) {
    BeepForMessage();
    ShowAbortBox("0183", "BOOK CONTROL RECORD NOT FOUND.", "");
  }
  // Must be read before RebuildBookList, which moves the cursor away from the control record.
  s.NotesWindowPlacement = {BookField(schema::books::NotesHeight)->AsInteger(),
                            BookField(schema::books::NotesLeft)->AsInteger(),
                            BookField(schema::books::NotesTop)->AsInteger(),
                            BookField(schema::books::NotesWidth)->AsInteger()};
  if (!ListFontInstalled[0]) {
    for (TSpeedButton* b : {sbtnNew, sbtnOpen, sbtnEdit, sbtnNotes, sbtnDelete, sbtnClose}) {
      b->Font()->SetName("MS Sans Serif");
      b->Font()->SetSize(8);
    }
    for (TLabel* label : {lblBooks, lblDescription, lblValue, lblItems, lblTotalItems,
                          txtTotalItems, lblTotalValue, txtTotalValue})
      label->Font()->SetName("MS Sans Serif");
  }
  BookListGrid->SetFont(Settings.ListFont);
  BookListGrid->SetColWidths(4, 0);
  // Cleared so that the rebuild below does not look for a book added in an earlier window.
  s.NewBookName.clear();
  s.NewBookRow = -1;
  // One grid line is added to the row height because the grid draws it between rows; GridDblClick
  // multiplies this pitch by the number of books. It depends on the font set just above.
  s.BookListRowPitch = BookListRowHeight(GridFontSize()) + BookListGrid->GridLineWidth();
  s.BookListTotalValue = rtl::Currency();
  s.BookListTotalItems = 0;
  RebuildBookList();
  if (FindBooksetRecord(CurrentBookset, ""))
    Settings.BooksetTitle =
        rowfields::Field(*DataMod->System, schema::system::BooksetTitle)->AsString();

  // The placement: the layout runs once, with the final width, even when
  // the stored size is the size the window has.
  const int mainWidth = MainForm ? MainForm->Width() : Screen->Width();
  const int mainTop = MainForm ? MainForm->Top() : 0;
  // The default placement: centred in the main window and 150 pixels below its top. With a main
  // width of 1024 and a minimum of 480 the left edge is 272.
  int height = 280, width = s.BookListMinWidth;
  int left = (mainWidth - width) / 2, top = mainTop + 150;
  bool stored = false;
  if (FindBooksetRecord(CurrentBookset, "")) {
    db::TField* h = rowfields::Field(*DataMod->System, schema::system::BookListHeight);
    // A stored height of -1 means that no placement was saved, and the defaults above stay.
    if (h->AsInteger() != -1) {
      stored = true;
      height = h->AsInteger();
      left = rowfields::Field(*DataMod->System, schema::system::BookListLeft)->AsInteger();
      top = rowfields::Field(*DataMod->System, schema::system::BookListTop)->AsInteger();
      width = rowfields::Field(*DataMod->System, schema::system::BookListWidth)->AsInteger();
    }
  }
  s.BookListResizeEnabled = false;
  {
    // Switches the layout back on when the block is left, also by an exception; otherwise
    // FormResize would stay without effect.
    zdb::TZDBOnExit enabled([] { BookListState.BookListResizeEnabled = true; });
    // If the window already has the target size, placing it would change nothing, so its height is
    // first taken away. The width of 1 below is held at the minimum by the constraints, and the
    // real width follows once resizing is enabled.
    if (Height() == height && Width() == width) SetHeight(0);
    if (stored)
      PlaceInFrame(this, height, left, top, 1);
    else
      SetBounds(left, top, 1, height);
  }
  if (stored)
    PlaceInFrame(this, height, left, top, width);
  else
    SetBounds(left, top, width, height);
  // The layout of the final size, also when no size change reached the
  // window (a width the constraints had already given it).
  FormResize();
}

void TBookList::FormActivate() {
  // While the windows are closing, no layout or picture work is started. Otherwise the font is
  // taken from the settings again, so a change made elsewhere shows on return to the list.
  if (OpenWindows.WindowsClosing) return;
  BookListGrid->SetFont(Settings.ListFont);
  LayoutGrid();
  if (PictureWindow.ImageWindowOpen) SyncBookPictures();
}

void TBookList::FormPaint() {
  if (OpenWindows.WindowsClosing) return;
  // Fetching the font and laying out on each paint means a repaint is enough to show changed
  // settings.
  BookListGrid->SetFont(Settings.ListFont);
  LayoutGrid();
}

void TBookList::FormResize() {
  // Does nothing while FormShow is moving the window, or the grid would be laid out for a passing
  // width.
  if (!BookListState.BookListResizeEnabled) return;
  const int cw = ClientWidth(), ch = ClientHeight();
  // Leaves the same margin on both sides: with a left edge of 2, a client width of 480 gives a
  // grid of 476. The button panel and the Close button below take their measure from this new
  // width, and LayoutGrid needs it too, so it comes first.
  BookListGrid->SetWidth(std::max(0, cw - 2 * BookListGrid->Left()));
  pnlGrid->SetWidth(cw);
  sbtnHelp->SetBounds(cw - 30, ch - 30, 25, 25);
  for (TSpeedButton* b : {sbtnReset, sbtnBooks, sbtnPrint}) b->SetTop(ch - 30);
  pnlButtons->SetWidth(BookListGrid->Width());
  sbtnClose->SetLeft(BookListGrid->Width() - 79);
  LayoutGrid();
}

void TBookList::FormClose(TCloseAction& action) {
  // Saved first, while the window still has its size and position. Clearing the flag then hides
  // the window from OpenBookList, and caFree destroys it afterwards.
  SaveWindowPlacement();
  OpenWindows.BookListOpen = false;
  action = caFree;
}

void TBookList::SaveWindowPlacement() {
  SaveWindowGeometry(Height(), Left(), Top(), 'B', Width());
}

// ---- Keys

void TBookList::FormKeyDown(uint16_t& key, TShiftState shift) {
  // The form sees keys before the grid does. Setting a key to 0 consumes it; a key left alone goes
  // on to the focused control. The tests run from special to general, so a new shortcut must stand
  // above the lines that swallow the remaining function keys and the modified keys.
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  const bool plain = !ctrl && !alt && !shift.Contains(ssShift);
  auto consume = [&] { key = 0; };
  if (alt && (key == 'P' || key == 112)) {
    // Taken before the command runs. Without books the command only warns, and the key is passed
    // on.
    const bool any = BookListState.BookListCount > 0;
    sbtnPrintClick();
    if (any) consume();
    return;
  }
  if (key == VK_F1 && plain) {
    sbtnHelpClick();
    return consume();
  }
  if (key == VK_F11 && ctrl) {
    if (MainForm) MainForm->DeletionTotals1Click();
    return consume();
  }
  if (key == VK_F12 && plain) {
    ItemListHandOver.ItemToRefind = {};
    if (MainForm) MainForm->ItemsAllClick();
    return consume();
  }
  if (key == VK_F12 && ctrl) {
    // A Yes only sets the flag; nothing is recovered now. The key is consumed whatever the answer.
    if (MessageDlg("Force Full Data Recovery upon restart?", mtConfirmation, mbYesNo) == mrYes)
      StartUp.ForceFullRecovery = true;
    return consume();
  }
  if (key == VK_ESCAPE && plain) {
    Close();
    return consume();
  }
  if (key == VK_DELETE && plain) {
    sbtnDeleteClick();
    return consume();
  }
  // Is -1 for an empty list, and the moves below are then skipped.
  const int last = BookListState.BookListCount - 1;
  if ((key == VK_HOME || key == VK_END) && plain) {
    if (last >= 0) SelectRow(key == VK_HOME ? 0 : last);
    FocusGrid();
    return consume();
  }
  // Only Ctrl is tested, so Shift may be held as well. Page Up and Page Down jump to the first and
  // last book here, while without Ctrl they are left to the grid.
  if (ctrl && (key == VK_HOME || key == VK_PRIOR || key == VK_END || key == VK_NEXT)) {
    if (last >= 0) SelectRow(key == VK_HOME || key == VK_PRIOR ? 0 : last);
    return consume();
  }
  if (key == VK_F5 && plain) {
    sbtnResetClick();
    return consume();
  }
  if (key >= VK_F2 && key <= VK_F10 && plain) return consume();
  // Whatever is still unhandled and comes with Ctrl, Alt or Shift stops here, so only plain keys
  // reach the type-ahead.
  if (!plain) return consume();
  const char ch = KeyToSearchChar(static_cast<int16_t>(key));
  if (ch == ' ') return;  // arrows and page keys: the grid's own
  // Raises a small letter to its capital: 'm' is 12 places after 'a' and becomes 'M'. Other
  // characters stay as they are.
  const char upper = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
  JumpToLetter(upper);
  consume();
}

void TBookList::GridKeyPress(char& key) {
  // Enter opens the selected book's items. The name and the refresh flag must be set before
  // ShowItems, because they are how the item list learns what to show.
  if (key != '\r' || BookListState.BookListCount <= 0) return;
  TBusy busy(true);
  ItemListHandOver.SelectedBookName = BookListGrid->Cells(0, BookListGrid->Row());
  ItemListHandOver.ItemListRefresh = true;
  if (MainForm) MainForm->ShowItems();
}

void TBookList::GridDblClick() {
  const TBookListState& s = BookListState;
  // With no books every click lies below the last one: the empty list is
  // told first.
  if (s.BookListCount <= 0) {
    ShowWarningBox("I'm sorry, but there are no Item", "Books. You will need to create one.", 0, 0,
                   msgkind::Information);
    FocusGrid();
    return;
  }
  // Clicks below the last book are ignored: with 5 books and a pitch of 18 the rows end at 90, so
  // a double-click at 120 opens nothing.
  if (s.BookListCount * s.BookListRowPitch < s.LastGridMouseY) return;
  if (MainForm) MainForm->ShowItems();
}

// ---- Commands

void TBookList::sbtnNewClick() {
  if (!FindBooksetRecord(CurrentBookset, "")) {
    Warn("ERROR: System Control not found [65]");
  } else if (BookListState.BookListCount < Settings.MaxBookNumber - 25) {
    AddBook();
  } else {
    Warn("Number of Item Books at maximum of 5000.", "No more books can be added.");
  }
  FocusGrid();
}

void TBookList::AddBook() {
  TBookListState& s = BookListState;
  // Cleared first, so that a cancelled dialog is not mistaken for the success of an earlier one.
  NewBookAdded = false;
  {
    std::unique_ptr<TNewBook> dialog(Create<TNewBook>(this));
    dialog->ShowModal();
  }
  if (!NewBookAdded) return;
  // Relies on the dialog leaving the Books cursor on the new row, and must come before the
  // rebuild, which moves it.
  s.NewBookName = BookField(schema::books::Name)->AsString().substr(0, 12);
  RebuildBookList();
  // The rebuild has put the first book into the hand-over, so the new one is set again. The name
  // is then cleared, or later rebuilds would keep matching it.
  ItemListHandOver.SelectedBookName = s.NewBookName;
  s.NewBookName.clear();
  LayoutGrid();
  // Last, because LayoutGrid sets the final row count against which SelectRow checks.
  SelectRow(s.NewBookRow);
}

void TBookList::sbtnOpenClick() {
  ItemListHandOver.SelectedBookName = BookListGrid->Cells(0, BookListGrid->Row());
  ItemListHandOver.SelectedBookKey = rtl::AnsiUpperCase(ItemListHandOver.SelectedBookName);
  // An empty list offers to create a book instead of opening one.
  if (BookListState.BookListCount <= 0) {
    sbtnNewClick();
    return;
  }
  TBusy busy;
  ItemListHandOver.ItemListRefresh = true;
  if (MainForm) MainForm->ShowItems();
}

// Finds the book by its upper-case name within the bookset and leaves the Books cursor on it,
// which the dialogs and the field reads after them need. The name is filled in even when the book
// is not found.
bool TBookList::LocateCurrentBook(std::string& name) {
  name = BookListGrid->Cells(0, BookListGrid->Row());
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::ByNameIndex);
  return books.LocateKey({CurrentBookset, rtl::AnsiUpperCase(name)});
}

// Returns true only with the cursor on the selected book. An empty list leads to the New command
// and then false, so the caller opens no dialog for a book just created.
bool TBookList::BookForDialog(std::string& name) {
  if (BookListState.BookListCount <= 0) {
    sbtnNewClick();
    return false;
  }
  return LocateCurrentBook(name);
}

void TBookList::sbtnEditClick() {
  std::string name;
  if (BookForDialog(name)) {
    {
      std::unique_ptr<TEditBook> dialog(Create<TEditBook>(this));
      dialog->SetCaption("Edit Book: " + name);
      dialog->ShowModal();
    }
    // The row keeps its place even when the name changed.
    for (int row = 0; row < BookListGrid->RowCount(); ++row) {
      // Searches for the name from before the dialog, since the grid still shows it; the Books
      // cursor already has the new one. After a cancelled edit the same texts are simply written
      // back.
      if (BookListGrid->Cells(0, row) != name) continue;
      BookListGrid->SetCells(0, row, BookField(schema::books::Name)->AsString());
      BookListGrid->SetCells(1, row, BookField(schema::books::Description)->AsString());
      // The hand-over names the selected book, so it changes only if the edited row is still the
      // current one.
      if (row == BookListGrid->Row()) {
        ItemListHandOver.SelectedBookName = BookListGrid->Cells(0, row);
        ItemListHandOver.SelectedBookKey = rtl::AnsiUpperCase(ItemListHandOver.SelectedBookName);
      }
      break;
    }
  }
  FocusGrid();
}

void TBookList::sbtnNotesClick() {
  std::string name;
  if (BookForDialog(name)) {
    std::unique_ptr<TBookMemo> dialog(Create<TBookMemo>(this));
    dialog->SetCaption("Notes: " + name);
    dialog->ShowModal();
  }
  // The notes are not shown in the grid, so no row needs refreshing.
  FocusGrid();
}

void TBookList::sbtnDeleteClick() {
  // All refusals come before the first write, so a refused deletion leaves the book and the System
  // record unchanged.
  if (BookListState.BookListCount <= 0) {
    Warn("There are no item books to delete.");
    return;
  }
  std::string name;
  const std::string key = rtl::AnsiUpperCase(BookListGrid->Cells(0, BookListGrid->Row()));
  if (!LocateCurrentBook(name)) {
    Warn("ERROR: Item book " + key + " not found [66]");
    return;
  }
  // Kept as a number because the cursor does not stay on this row. The claim check below moves
  // only the list table, so the two amount checks can still read the Books row.
  const int32_t book = BookField(schema::books::Book)->AsInteger();
  if (BookHasClaimActivity(book)) {
    Warn("Insurance claims exist - delete not allowed");
    return;
  }
  // Any amount other than zero stops the deletion, a negative one included.
  if (BookField(schema::books::ClaimAmount)->AsCurrency() != rtl::Currency()) {
    Warn("Item Book has a total claim amount greater than ZERO.",
         "Deletion of " + key + " not allowed.");
    return;
  }
  if (BookField(schema::books::ClaimItems)->AsInteger() != 0) {
    Warn("Total claim items for Item Book is not equal to zero.",
         "Book " + key + " cannot be deleted.");
    return;
  }
  if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.CurrentBookNo == book) {
    BeepForMessage();
    Warn("Item " + rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) + " is displayed in " +
             "the ITEM DETAIL window.",
         "Deletion of Item Book NOT ALLOWED while ITEM DETAIL window is displayed.");
    return;
  }
  // Remembered now, since the rebuild after the deletion no longer knows which row was selected.
  const int remembered = BookListGrid->Row();
  std::string typed;
  {
    std::unique_ptr<TDeleteBook> dialog(Create<TDeleteBook>(this));
    dialog->SetCaption("Delete Book: " + name);
    dialog->ShowModal();
    // Read while the dialog still exists; it is destroyed at the end of this block. The comparison
    // below is exact, so small letters do not confirm.
    typed = dialog->txtDelete->Text().substr(0, 6);
  }
  if (typed != "DELETE") {
    BeepForMessage();
    MessageDlg("Book was not deleted.", mtInformation, {mbOK});
    return;
  }
  // The item list is closed before the job starts, so it does not stay open on rows that are being
  // deleted.
  if (MainForm) MainForm->CloseBookItemList();
  // The edit below writes to the row the System cursor is on, so the record is located again after
  // the dialogs.
  if (!FindBooksetRecord(CurrentBookset, "")) {
    BeepForMessage();
    ShowAbortBox("0055", "BOOKSET " + std::to_string(CurrentBookset) + " NOT FOUND.", "");
  }
  // The job is posted to the System record before it runs, with the book it concerns. The counters
  // and names are reset so that nothing of an earlier job remains in them.
  PostRowEdit(*DataMod->System, [&] {
    zdb::TZDBTable& system = *DataMod->System;
    rowfields::Field(system, schema::system::JobKind)->SetAsInteger(1);
    rowfields::Field(system, schema::system::JobState)->SetAsString("1");
    rowfields::Field(system, schema::system::JobBook)->SetAsInteger(book);
    for (const schema::IntField* field :
         {&schema::system::JobNumber, &schema::system::JobEntry, &schema::system::JobCount})
      rowfields::Field(system, *field)->SetAsInteger(0);
    rowfields::Field(system, schema::system::JobOldName)->Clear();
    rowfields::Field(system, schema::system::JobNewName)->Clear();
  });
  DataMod->Journal.ProcessMode = 10001;
  DataMod->Journal.JobBook = book;
  // The casts give both branches the same pointer type; without a main form the list itself is the
  // owner.
  const bool deleted = JobPort().RunRecoveryWindow(MainForm ? static_cast<TComponent*>(MainForm)
                                                            : static_cast<TComponent*>(this));
  if (deleted) {
    RebuildBookList();
    LayoutGrid();
    int row = remembered;
    // Deleting the last of 5 books, row 4, leaves 4 books, so the selection goes to row 3.
    // Deleting row 2 keeps row 2, which now holds the following book.
    if (remembered > 0 && remembered >= BookListState.BookListCount) row = remembered - 1;
    if (BookListState.BookListCount > 0) {
      SelectRow(std::min(row, BookListState.BookListCount - 1));
      // Set here because the rebuild handed over the first book, not the one now selected. With no
      // book left, the rebuild has already emptied the hand-over.
      ItemListHandOver.SelectedBookName = BookListGrid->Cells(0, BookListGrid->Row());
      ItemListHandOver.SelectedBookKey = rtl::AnsiUpperCase(ItemListHandOver.SelectedBookName);
    }
    if (MainForm) MainForm->RefreshBoxAndAllItemLists();
  }
  if (Settings.BeepOnDeletions) MessageBeep(0);
  FocusGrid();
}

void TBookList::sbtnCloseClick() {
  Close();
}

void TBookList::sbtnBooksClick() {
  // Items cannot be moved while one of them is open in the item editor, whichever book it belongs
  // to.
  if (ItemEditorShown.ItemEditorOpen) {
    Warn("Please close the ITEM DETAIL window before calling this function.");
    return;
  }
  if (BookListState.BookListCount <= 0) {
    Warn("There are no Item Books.");
    return;
  }
  if (MainForm) MainForm->MoveItemsBetweenBooks(BookListGrid->Cells(0, BookListGrid->Row()));
}

void TBookList::sbtnPrintClick() {
  if (BookListState.BookListCount <= 0) {
    Warn("There are no Item Books to print.");
    return;
  }
  if (MainForm) MainForm->ItemBooks1Click();
}

void TBookList::sbtnResetClick() {
  const TBookListState& s = BookListState;
  // The same default place and size that FormShow uses when nothing is stored; a change to one
  // belongs in the other too.
  const int mainWidth = MainForm ? MainForm->Width() : Screen->Width();
  const int mainTop = MainForm ? MainForm->Top() : 0;
  SetBounds((mainWidth - s.BookListMinWidth) / 2, mainTop + 150, s.BookListMinWidth, 280);
  FocusGrid();
}

void TBookList::sbtnHelpClick() {
  Application->HelpContext(130);
  FocusGrid();
}

// ---- Pictures

void TBookList::ShowBookPictures() {
  PictureWindow.ImageSubject.Kind = 'B';
  PictureWindow.ImageSubject.SubKey = 0;
  PictureWindow.ImageSubject.Name.clear();
  // A scope of -1 with entry 0 stands for no book; otherwise the entry is the number of the book
  // in the grid's current row.
  if (BookListState.BookListCount > 0) {
    PictureWindow.ImageSubject.Scope = 0;
    PictureWindow.ImageSubject.Entry = BookNumberOf(BookListGrid->Cells(0, BookListGrid->Row()));
  } else {
    PictureWindow.ImageSubject.Scope = -1;
    PictureWindow.ImageSubject.Entry = 0;
  }
  if (MainForm) MainForm->ShowImageWindow();
}

void TBookList::SyncBookPictures() {
  PictureWindow.RequestedImageSubject.Kind = 'B';
  PictureWindow.RequestedImageSubject.SubKey = 0;
  PictureWindow.RequestedImageSubject.Name.clear();
  if (BookListState.BookListCount > 0) {
    PictureWindow.RequestedImageSubject.Scope = 0;
    // Takes the handed-over key, not the grid's row: during GridSelectCell the grid has not moved
    // yet, and its current row would still be the previous book.
    PictureWindow.RequestedImageSubject.Entry = BookNumberOf(ItemListHandOver.SelectedBookKey);
  } else {
    PictureWindow.RequestedImageSubject.Scope = -1;
    PictureWindow.RequestedImageSubject.Entry = 0;
  }
  if (MainForm) MainForm->SyncImageWindow();
}

// Tells whether one of the book's "L" rows has an item count or a value above zero; rows with both
// at zero do not count. It moves the cursor of Lists20 and sets its index, but leaves Books alone,
// which sbtnDeleteClick depends on.
bool BookHasClaimActivity(int32_t bookNo) {
  zdb::TZDBTable& lists = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(lists, schema::lists::PrimaryIndex);
  lists.SetIndexName(schema::lists::PrimaryIndex);
  // Lands on the first row at or after the key, which may already belong to another book or type.
  // The test in the loop catches that, and as the rows are in key order the first foreign one ends
  // the search.
  lists.LocateNearestKey({CurrentBookset, bookNo, "L"});
  for (; !lists.Eof(); lists.Next()) {
    if (rowfields::Field(lists, schema::lists::Bookset)->AsInteger() != CurrentBookset ||
        rowfields::Field(lists, schema::lists::Book)->AsInteger() != bookNo ||
        rowfields::Field(lists, schema::lists::ListType)->AsString() != "L")
      return false;
    if (rowfields::Field(lists, schema::lists::ItemCount)->AsInteger() > 0 ||
        rowfields::Field(lists, schema::lists::CurrentValue)->AsCurrency() > rtl::Currency())
      return true;
  }
  return false;
}

}  // namespace app
