// Grids: the drawing grid and the string grid.
//
// Row, Col and TopRow are model state. Setting Row or Col from code asks
// OnSelectCell first (a veto leaves the current cell where it is) and then
// scrolls the new cell into view; a user's click or key does the same. A
// column width of 0 hides the column and its grid line. Owner drawing gets
// a canvas whose brush and font are already set for the cell's state.
//
// The data-aware grid of the dataset layer derives from TCustomGrid and
// draws its cells from the dataset through DrawCell.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

class QPainter;

namespace ui {

class EInvalidGridOperation : public rtl::Exception {
 public:
  using Exception::Exception;
};

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = TSet<TGridOption>;
enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

struct TGridCoord {
  int X = 0;
  int Y = 0;
  bool operator==(const TGridCoord&) const = default;
};
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
};

using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
using TDrawCellEvent = TEvent<TObject*, int, int, TRect, TGridDrawState>;

class TCustomGrid : public TWinControl {
 public:
  explicit TCustomGrid(TComponent* owner);
  ~TCustomGrid() override;

  int ColCount() const { return colCount_; }
  void SetColCount(int n);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int n);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int n);
  int DefaultColWidth() const { return defaultColWidth_; }
  // Resets every column to this width.
  void SetDefaultColWidth(int w);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  // Resets every row to this height.
  void SetDefaultRowHeight(int h);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int w);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool on);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor c);

  int Col() const { return col_; }
  void SetCol(int col);
  int Row() const { return row_; }
  void SetRow(int row);
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  int LeftCol() const { return leftCol_; }
  void SetLeftCol(int col);
  // Scrollable rows and columns that show whole.
  int VisibleRowCount() const;
  int VisibleColCount() const;
  TGridRect Selection() const;
  // The cell's rectangle in client coordinates; empty when not in view.
  TRect CellRect(int col, int row) const;
  void MouseToCell(int x, int y, int& col, int& row) const;
  TGridCoord MouseCoord(int x, int y) const;
  TCanvas* Canvas() { return canvas_.get(); }
  TRect ClientRect() const override;

  TSelectCellEvent OnSelectCell;
  TDrawCellEvent OnDrawCell;
  TNotifyEvent OnTopLeftChanged;

  TKeyWants KeyWants() const override;
  bool DefaultKeyDown(uint16_t& key, TShiftState shift) override;

  // A user's press on a cell: selects it (unless vetoed or fixed).
  void UserSelectCell(int col, int row);

 protected:
  friend struct detail::Access;
  virtual bool SelectCell(int col, int row);
  // Draws one cell; the canvas is set for the cell's state (and filled when
  // DefaultDrawing). The base runs OnDrawCell.
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  virtual void SizeChanged(int oldColCount, int oldRowCount);
  void FontChanged() override;
  void ColorChanged() override;
  void BoundsChanged(bool moved, bool resized) override;
  // Moves the current cell there after OnSelectCell; true when it moved.
  bool FocusCell(int col, int row);
  void ClampInView();
  virtual void LayoutChanged();
  void Paint(QPainter& p);
  // The vertical scroll bar shows whenever the scroll bars allow it, not
  // only when the rows do not fit (a data grid's stands for its records).
  virtual bool KeepsVertBar() const { return false; }
  // The user moved the vertical bar to `value` (0: the first scrollable
  // row), still dragging its thumb or not; the grid scrolls its rows.
  virtual void UserScrollVert(int value, bool dragging);
  // Sets the vertical bar's range (0 to `max`), position and page, when it
  // shows.
  void SetVertBar(int max, int value, int page);

  // The client area and which scroll bars show, for the current size.
  struct Metrics {
    int border = 0;
    int width = 0, height = 0;
    bool vbar = false, hbar = false;
    int fixedWidth = 0, fixedHeight = 0;
  };
  // Cached until the next change of layout.
  const Metrics& Measure() const;
  Metrics ComputeMetrics() const;
  int MaxTopRow(const Metrics& m) const;
  int MaxLeftCol(const Metrics& m) const;
  int ColLine(int col) const;
  int RowLine(int row) const;

 private:
  int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
  std::vector<int> colWidths_, rowHeights_;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle scrollBars_ = ssBoth;
  TBorderStyle borderStyle_ = bsSingle;
  bool defaultDrawing_ = true;
  TColor fixedColor_ = clBtnFace;
  int col_ = 1, row_ = 1, topRow_ = 1, leftCol_ = 1;
  std::unique_ptr<TCanvas> canvas_;
  mutable Metrics metrics_;
  mutable bool metricsValid_ = false;
};

class TDrawGrid : public TCustomGrid {
 public:
  explicit TDrawGrid(TComponent* owner) : TCustomGrid(owner) {}
};

class TStringGrid : public TCustomGrid {
 public:
  explicit TStringGrid(TComponent* owner) : TCustomGrid(owner) {}

  // Cells outside the grid read as empty; writing one beyond the row or
  // column count keeps the text for when the grid grows that far.
  const AnsiString& Cells(int col, int row) const;
  void SetCells(int col, int row, AnsiString text);
  // Empties every cell.
  void ClearCells();

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  void SizeChanged(int oldColCount, int oldRowCount) override;

 private:
  std::vector<std::vector<AnsiString>> rows_;
};

}  // namespace ui
