// The string grid: geometry, scrolling into view, keys, the select-cell
// veto, owner drawing and its cell store.
#include <gtest/gtest.h>

#include <cctype>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Testing.h"

using namespace ui;
using ui::testing::Keys;

namespace {

// A list like the book list: no fixed rows, row selection, rows of 18
// pixels plus a line, four visible columns and a hidden one.
class ListForm : public TForm {
 public:
  ListForm() : TForm(nullptr) {
    // Without a frame the grid's coordinates can be worked out from the form's origin alone.
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 400, 300);
    grid = new TStringGrid(this);
    grid->SetParent(this);
    grid->SetColCount(5);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetOptions({goVertLine, goHorzLine, goRowSelect});
    grid->SetScrollBars(ssVertical);
    grid->SetDefaultRowHeight(18);
    // Rows 20 to 29 get no text below, which gives the tests blank rows that the handler refuses.
    grid->SetRowCount(30);
    // Ten rows of 18 plus a 1-pixel line, and a border of 2 at the top and bottom: 194 pixels.
    grid->SetBounds(0, 0, 300, 10 * 19 + 4);
    grid->SetColWidths(0, 90);
    grid->SetColWidths(1, 100);
    grid->SetColWidths(2, 50);
    grid->SetColWidths(3, 0);
    grid->SetColWidths(4, 40);
    for (int r = 0; r < 20; ++r) grid->SetCells(0, r, "Book " + std::to_string(r));
    grid->OnSelectCell = [this](TObject*, int, int r, bool& can) {
      can = !grid->Cells(0, r).empty();  // blank rows cannot be selected
    };
  }
  TStringGrid* grid;
};

TEST(GridGeometry, RowsLinesBorderAndHiddenColumns) {
  ListForm f;
  TStringGrid* g = f.grid;
  EXPECT_EQ(g->VisibleRowCount(), 10) << "ten rows of 18 + 1 fit in 10 x 19 + 4";
  EXPECT_EQ(g->ClientWidth(), 300 - 4 - 16) << "border and the vertical scroll bar";
  EXPECT_EQ(g->CellRect(0, 0), Rect(0, 0, 90, 18));
  // Column 1 starts after column 0 and its line, 90 + 1 = 91, and is 100 wide. Row 1 starts at 18
  // + 1 = 19. The line itself is not part of the cell.
  EXPECT_EQ(g->CellRect(1, 1), Rect(91, 19, 191, 37));
  EXPECT_EQ(g->CellRect(3, 0), TRect{}) << "a width of 0 hides the column";
  // The sum is 243: the hidden column 3 adds neither a width nor a line.
  EXPECT_EQ(g->CellRect(4, 0).Left, 90 + 1 + 100 + 1 + 50 + 1) << "and its grid line";
  int c, r;
  // Column 1 spans 91 to 191 and row 2 starts at 2 * 19 = 38, so the point lies in cell 1, 2. A
  // point below the grid gives row -1 and does not snap to the last row.
  g->MouseToCell(95, 40, c, r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 2);
  g->MouseToCell(95, 5000, c, r);
  EXPECT_EQ(r, -1);
}

TEST(GridGeometry, TheCurrentRowIsScrolledIntoView) {
  ListForm f;
  TStringGrid* g = f.grid;
  // Moving down scrolls just far enough: 15 - 10 + 1 = 6. Moving up to row 2 makes that row the
  // top one.
  g->SetRow(15);
  EXPECT_EQ(g->TopRow(), 6) << "row 15 is the last of the ten visible rows";
  g->SetRow(2);
  EXPECT_EQ(g->TopRow(), 2);
  // Held at 30 - 10 = 20, so no empty space shows under the last row.
  g->SetTopRow(100);
  EXPECT_EQ(g->TopRow(), 20) << "the top row stops where the last row is at the bottom";
  EXPECT_EQ(g->Row(), 2) << "scrolling leaves the current row";
}

TEST(GridGeometry, RowCountAndFixedRowsStayConsistent) {
  TForm form(nullptr);
  auto* g = new TStringGrid(&form);
  g->SetParent(&form);
  EXPECT_THROW(g->SetFixedRows(5), EInvalidGridOperation);
  // Shrinking to one row gives up the fixed row instead of throwing, so the current row 0 remains
  // valid.
  g->SetRowCount(1);
  EXPECT_EQ(g->FixedRows(), 0);
  EXPECT_EQ(g->Row(), 0);
  EXPECT_THROW(g->SetColWidths(9, 10), EInvalidGridOperation);
  EXPECT_THROW(g->SetRow(3), EInvalidGridOperation);
}

TEST(GridCells, OutsideReadsEmptyAndShrinkingDropsCells) {
  TForm form(nullptr);
  auto* g = new TStringGrid(&form);
  g->SetParent(&form);
  g->SetRowCount(3);
  EXPECT_EQ(g->Cells(2, 99), "");
  // Writing past the row count is allowed and the text appears once the grid grows. Shrinking to 2
  // rows then discards it for good. A negative index throws on writing.
  g->SetCells(1, 5, "kept");  // beyond the row count
  g->SetRowCount(6);
  EXPECT_EQ(g->Cells(1, 5), "kept");
  g->SetRowCount(2);
  g->SetRowCount(6);
  EXPECT_EQ(g->Cells(1, 5), "");
  EXPECT_THROW(g->SetCells(-1, 0, "x"), EInvalidGridOperation);
}

TEST(GridKeys, ArrowsAndPagesMoveThroughTheVeto) {
  ListForm f;
  f.Show();
  f.grid->SetFocus();
  Keys(&f).Press(VK_DOWN).Press(VK_DOWN);
  EXPECT_EQ(f.grid->Row(), 2);
  // A page is the ten visible rows: 2 + 10 = 12.
  Keys(&f).Press(VK_NEXT);
  EXPECT_EQ(f.grid->Row(), 12);
  // End aims at row 29, which is blank. The move is refused as a whole, and no nearer row is
  // tried.
  Keys(&f).Press(VK_END);
  EXPECT_EQ(f.grid->Row(), 12) << "the last row is blank: the veto keeps the row";
  Keys(&f).Press(VK_HOME);
  EXPECT_EQ(f.grid->Row(), 0);
  EXPECT_EQ(f.grid->TopRow(), 0);
  Keys(&f).Press(VK_UP);
  EXPECT_EQ(f.grid->Row(), 0);
}

TEST(GridMouse, ClickSelectsAndDoubleClickFires) {
  ListForm f;
  f.Show();
  std::vector<std::string> log;
  f.grid->OnClick = [&](TObject*) { log.push_back("click " + std::to_string(f.grid->Row())); };
  f.grid->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
  ui::testing::ClickCell(f.grid, 1, 4);
  // The refused click still fires OnClick, with the row unchanged, so "click 4" is logged twice.
  // The double click logs its own first click before "dblclick".
  ui::testing::ClickCell(f.grid, 1, 25);  // a blank row: refused
  ui::testing::DblClickCell(f.grid, 0, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"click 4", "click 4", "click 3", "dblclick"}));
  EXPECT_EQ(f.ActiveControl(), f.grid);
}

// A letter typed into a grid that is not editing reaches the form first
// (it previews keys) and then the grid: a letter is a letter, and the
// buttons' accelerators take Alt, also from the grid.
TEST(GridKeys, ALetterReachesTheFormAndTheGridAndAltFiresTheButtonAccelerator) {
  ListForm f;
  auto* create = new TSpeedButton(&f);
  create->SetParent(&f);
  create->SetBounds(310, 0, 60, 22);
  create->SetCaption("&New");
  std::vector<std::string> log;
  bool guard = false;
  f.SetKeyPreview(true);
  // The form sees the key code, so a typed "n" arrives here as 'N'.
  f.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    log.push_back("form key " + std::string(1, static_cast<char>(key)));
    if (key == 'N') guard = true;
    // Clearing the key here does not stop the letter from reaching the grid's OnKeyPress, nor
    // Alt+N from reaching the button.
    key = 0;
  };
  create->OnClick = [&](TObject*) {
    log.push_back(guard ? "New guarded" : "New");
    guard = false;
  };
  f.grid->OnKeyPress = [&](TObject*, char&) { log.push_back("grid press"); };
  f.Show();
  f.grid->SetFocus();
  // One letter matches the button's accelerator and the other does not; without Alt both must
  // behave the same.
  for (const char* letter : {"n", "q"}) {
    SCOPED_TRACE(letter);
    log.clear();
    Keys(&f).Type(letter);
    const std::string key(1, static_cast<char>(std::toupper(letter[0])));
    EXPECT_EQ(log, (std::vector<std::string>{"form key " + key, "grid press"}));
  }
  log.clear();
  // Typing "n" set the guard and no click cleared it, so it is reset to prove that Alt+N sets it
  // again before the button runs.
  guard = false;
  Keys(&f).Press('N', ssAlt);
  EXPECT_EQ(log, (std::vector<std::string>{"form key N", "New guarded"}));
}

TEST(GridDrawing, OwnerDrawGetsTheStateAndItsPaintShows) {
  ListForm f;
  f.Show();
  f.grid->SetRow(2);
  std::set<std::string> seen;
  f.grid->SetDefaultDrawing(false);
  f.grid->OnDrawCell = [&](TObject*, int c, int r, TRect rect, TGridDrawState state) {
    TCanvas* cv = f.grid->Canvas();
    // A set, because a cell may be drawn more than once before the image is taken.
    if (c == 0 && r <= 2)
      seen.insert(std::to_string(r) + (state.Contains(gdSelected) ? " selected" : ""));
    cv->Brush()->Color = state.Contains(gdSelected) ? clHighlight : clTeal;
    cv->FillRect(rect);
    cv->Font()->SetColor(clWhite);
    cv->TextOut(rect.Left + 2, rect.Top + 2, f.grid->Cells(c, r));
  };
  ui::testing::Image img = ui::testing::GrabImage(&f);
  EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2 selected"}));
  // The grid starts at the form's client origin, inside its 2-pixel border.
  TRect cell = f.grid->CellRect(1, 0);
  // Column 1 holds no text, so this pixel shows the plain fill. The cell ends at 191, 18, so the
  // point read is 190, 17.
  EXPECT_EQ(img.Pixel(2 + cell.Right - 3, 2 + cell.Bottom - 3), ColorToRGB(clTeal));
  TRect selected = f.grid->CellRect(1, 2);
  // Column 1 counts as selected because goRowSelect marks the whole row.
  EXPECT_EQ(img.Pixel(2 + selected.Right - 3, 2 + selected.Bottom - 3), ColorToRGB(clHighlight));
  EXPECT_GT(f.grid->Canvas()->TextWidth("ABCDEFGHIJKL"), 40);
}

}  // namespace

namespace {

TEST(GridDrawing, AnErrorWhileDrawingIsReportedAfterThePaint) {
  ListForm f;
  f.Show();
  int draws = 0;
  f.grid->OnDrawCell = [&](TObject*, int c, int r, TRect, TGridDrawState) {
    // The count goes up only for cell 0, 0, and only its first drawing throws, so later paints
    // raise no second message for the script to answer.
    if (c == 0 && r == 0 && draws++ == 0) throw std::runtime_error("cannot draw");
  };
  ui::testing::ModalScript script;
  script.Message("cannot draw", mrOk);
  ui::testing::GrabImage(&f);
  // The message waits until the paint is over, so it is the Idle call that uses up the
  // expectation.
  ui::testing::Idle();
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(f.Visible());
}

}  // namespace

namespace {

// A grid that counts the redraws it asks for.
class CountingGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  // Counts the request and passes it on, so the grid still redraws as usual.
  void Invalidate() override {
    ++invalidations;
    TStringGrid::Invalidate();
  }
  int invalidations = 0;
};

// A setter given the value the grid already has asks for no redraw: a
// paint handler that lays its grid out again would otherwise repaint for
// ever. Each setter given a new value does (the count works).
TEST(GridGeometry, ASetterThatChangesNothingAsksForNoRedraw) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* grid = new CountingGrid(&form);
  grid->SetParent(&form);
  grid->SetRowCount(10);
  form.Show();
  struct Case {
    const char* name;
    // Both functions read the grid when they are called, so "same" uses whatever value the earlier
    // cases left behind.
    std::function<void()> same, changed;
  };
  const std::vector<Case> cases = {
      {"row height", [&] { grid->SetDefaultRowHeight(grid->DefaultRowHeight()); },
       [&] { grid->SetDefaultRowHeight(grid->DefaultRowHeight() + 1); }},
      {"column width", [&] { grid->SetDefaultColWidth(grid->DefaultColWidth()); },
       [&] { grid->SetDefaultColWidth(grid->DefaultColWidth() + 1); }},
      {"one column's width", [&] { grid->SetColWidths(1, grid->ColWidths(1)); },
       [&] { grid->SetColWidths(1, grid->ColWidths(1) + 3); }},
      {"line width", [&] { grid->SetGridLineWidth(grid->GridLineWidth()); },
       [&] { grid->SetGridLineWidth(grid->GridLineWidth() + 1); }},
      {"options", [&] { grid->SetOptions(grid->Options()); },
       [&] {
         TGridOptions o = grid->Options();
         // Flips one option, so the new set differs from the old whichever way it started.
         grid->SetOptions(o.Contains(goRowSelect) ? o >> goRowSelect : o << goRowSelect);
       }},
      {"scroll bars", [&] { grid->SetScrollBars(grid->ScrollBars()); },
       [&] { grid->SetScrollBars(grid->ScrollBars() == ssNone ? ssBoth : ssNone); }},
      {"border", [&] { grid->SetBorderStyle(grid->BorderStyle()); },
       [&] { grid->SetBorderStyle(grid->BorderStyle() == bsNone ? bsSingle : bsNone); }},
      {"default drawing", [&] { grid->SetDefaultDrawing(grid->DefaultDrawing()); },
       [&] { grid->SetDefaultDrawing(!grid->DefaultDrawing()); }},
      {"fixed colour", [&] { grid->SetFixedColor(grid->FixedColor()); },
       [&] { grid->SetFixedColor(grid->FixedColor() == clTeal ? clNavy : clTeal); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case's change added to the count.
    grid->invalidations = 0;
    c.same();
    EXPECT_EQ(grid->invalidations, 0);
    c.changed();
    // A setter may ask for more than one redraw, so the check is for at least one.
    EXPECT_GT(grid->invalidations, 0);
  }
}

}  // namespace
