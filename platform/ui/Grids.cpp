/*
 * Implements a scrolling cell grid on a Qt widget, and a variant that stores text for its cells.
 * Setters that affect geometry end in LayoutChanged, which measures again, pulls the scroll
 * position into range, places the scroll bars and asks for a repaint. Mouse, wheel and keyboard
 * input becomes a target cell that goes through FocusCell, where a handler may refuse it before
 * the grid scrolls to show it. Painting, hit testing and cell rectangles share one cached set of
 * metrics and the same rules for hidden cells and grid lines, so a change to one of them must be
 * made in the others too.
 */
#include "platform/ui/Grids.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/private/QtSupport.h"

namespace ui {

using detail::Barrier;
using detail::ToQColor;

namespace {

// The thickness of a scroll bar in pixels. ComputeMetrics reserves this much, PlaceBars fills it
// and Paint colours the corner with it, so the three must agree.
constexpr int kScrollBar = 16;
// Cells returns a reference, so a cell without stored text needs a string that outlives the call.
const AnsiString kEmpty;

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) throw EInvalidGridOperation("Grid index out of range");
}

}  // namespace

namespace {

// The Qt side of the grid: it turns widget events into grid calls and owns the two scroll bars as
// child widgets. Bar values count from the first scrollable row or column, not from index 0, and
// mouse positions are passed on relative to the area inside the border.
class GridWidget : public detail::Peer<QWidget> {
 public:
  explicit GridWidget(TCustomGrid* grid) : Peer<QWidget>(grid), grid_(grid) {
    setFocusPolicy(Qt::StrongFocus);
    // OnMouseMove follows the pointer, not only a drag: a double click's
    // handler reads where the pointer went.
    setMouseTracking(true);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_->hide();
    hbar_->hide();
    // The bars must not take the keyboard focus, or a click on one would stop the arrow keys from
    // reaching the grid.
    vbar_->setFocusPolicy(Qt::NoFocus);
    hbar_->setFocusPolicy(Qt::NoFocus);
    QObject::connect(vbar_, &QScrollBar::valueChanged, [this](int v) {
      const bool dragging = vbar_->isSliderDown();
      Barrier([&] { detail::Access::UserScrollVert(grid_, v, dragging); });
    });
    // Letting go of the thumb need not change the value, so the final position is sent once more
    // with dragging off. For the plain grid this repeat has no effect, since SetTopRow ignores a
    // row that is already on top.
    QObject::connect(vbar_, &QScrollBar::sliderReleased, [this] {
      const int v = vbar_->value();
      Barrier([&] { detail::Access::UserScrollVert(grid_, v, false); });
    });
    // With 2 fixed columns a bar value of 3 makes column 5 the leftmost scrolled one.
    QObject::connect(hbar_, &QScrollBar::valueChanged,
                     [grid](int v) { Barrier([&] { grid->SetLeftCol(grid->FixedCols() + v); }); });
  }

  // Updates the vertical bar without a new layout, and does nothing while the bar is hidden.
  // Signals are blocked because a changed range or value would otherwise come back as if the user
  // had scrolled.
  void SetVertBar(int max, int value, int page) {
    if (!vbar_->isVisible()) return;
    QSignalBlocker block(vbar_);
    vbar_->setRange(0, std::max(0, max));
    vbar_->setPageStep(std::max(1, page));
    // Not while the user drags the thumb: it stays where the pointer is.
    if (!vbar_->isSliderDown()) vbar_->setValue(value);
  }

  // Takes cw and ch as the client size without the bars, so each bar starts where the client area
  // ends. A grid 320 wide with a border of 2 and a vertical bar has cw = 300; the bar covers 302
  // to 318, up to the right border.
  void PlaceBars(int border, int cw, int ch, bool v, bool h, int vmax, int vvalue, int vpage,
                 int hmax, int hvalue, int hpage) {
    // Without the blockers setValue would call SetTopRow or SetLeftCol, which lead back through
    // LayoutChanged into this method.
    QSignalBlocker bv(vbar_), bh(hbar_);
    vbar_->setVisible(v);
    hbar_->setVisible(h);
    if (v) {
      vbar_->setGeometry(border + cw, border, kScrollBar, ch);
      vbar_->setRange(0, std::max(0, vmax));
      vbar_->setPageStep(std::max(1, vpage));
      vbar_->setValue(vvalue);
    }
    if (h) {
      hbar_->setGeometry(border, border + ch, cw, kScrollBar);
      hbar_->setRange(0, std::max(0, hmax));
      hbar_->setPageStep(std::max(1, hpage));
      hbar_->setValue(hvalue);
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    detail::Access::PaintGrid(grid_, p);
  }
  // Must match the border in ComputeMetrics: the mouse handlers subtract it to reach the
  // coordinates that MouseToCell expects.
  int Border() const { return grid_->BorderStyle() == bsSingle ? 2 : 0; }
  void mousePressEvent(QMouseEvent* e) override {
    int x = static_cast<int>(e->position().x()) - Border();
    int y = static_cast<int>(e->position().y()) - Border();
    // A right click that opens a popup menu ends here and does not reach MouseDown.
    if (e->button() == Qt::RightButton && PopupFor(e)) return;
    Barrier([&] {
      // The current cell moves before MouseDown is raised, so a handler already sees the clicked
      // cell as current. A click beside the cells gives -1, -1; UserSelectCell then only takes the
      // focus.
      if (e->button() == Qt::LeftButton) {
        int c, r;
        grid_->MouseToCell(x, y, c, r);
        grid_->UserSelectCell(c, r);
      }
      detail::Access::MouseDown(grid_, detail::ButtonOf(e->button()),
                                detail::ShiftOf(e->modifiers(), e->buttons()), x, y);
    });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    int x = static_cast<int>(e->position().x()) - Border();
    int y = static_cast<int>(e->position().y()) - Border();
    Barrier([&] {
      detail::Access::MouseUp(grid_, detail::ButtonOf(e->button()),
                              detail::ShiftOf(e->modifiers(), e->buttons()), x, y);
    });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    int x = static_cast<int>(e->position().x()) - Border();
    int y = static_cast<int>(e->position().y()) - Border();
    Barrier([&] {
      detail::Access::MouseMove(grid_, detail::ShiftOf(e->modifiers(), e->buttons()), x, y);
    });
  }
  void wheelEvent(QWheelEvent* e) override {
    // The wheel moves the current row, as the keyboard's arrows do.
    int steps = e->angleDelta().y() / 120;
    Barrier([&] {
      for (int i = 0; i < std::abs(steps); ++i) {
        uint16_t key = steps > 0 ? VK_UP : VK_DOWN;
        grid_->DefaultKeyDown(key, {});
      }
    });
  }

 private:
  TCustomGrid* grid_;
  QScrollBar* vbar_;
  QScrollBar* hbar_;
};

}  // namespace

namespace detail {
void Access::PaintGrid(TCustomGrid* g, QPainter& p) {
  g->Paint(p);
}
void Access::UserScrollVert(TCustomGrid* g, int value, bool dragging) {
  g->UserScrollVert(value, dragging);
}
}  // namespace detail

// Ignores the dragging flag, so the rows scroll along while the thumb is still held. With 1 fixed
// row a value of 4 puts row 5 on top.
void TCustomGrid::UserScrollVert(int value, bool) {
  SetTopRow(FixedRows() + value);
}

void TCustomGrid::SetVertBar(int max, int value, int page) {
  static_cast<GridWidget*>(widget_)->SetVertBar(max, value, page);
}

// ---- Construction and properties

TCustomGrid::TCustomGrid(TComponent* owner)
    : TWinControl(owner), canvas_(std::make_unique<TCanvas>()) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 320;
  height_ = 120;
  // The size arrays must have one entry per column and row before anything measures, as they are
  // indexed without a check from here on.
  colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
  rowHeights_.assign(static_cast<size_t>(rowCount_), defaultRowHeight_);
  canvas_->Font()->Assign(font_);
  // LayoutChanged casts widget_ to GridWidget and places its bars, so the widget has to be
  // attached first.
  AttachWidget(new GridWidget(this));
  LayoutChanged();
}

TCustomGrid::~TCustomGrid() = default;

// Keeps the widths of the remaining columns and gives new ones the default. The count is at least
// 1 and the fixed columns are cut so that one scrollable column remains: going from 5 columns to
// 2, with 2 fixed and column 4 current, leaves 1 fixed and column 1 current. The current cell
// moves without asking SelectCell.
void TCustomGrid::SetColCount(int n) {
  if (n < 1) n = 1;
  if (n == colCount_) return;
  int old = colCount_;
  colCount_ = n;
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  if (fixedCols_ >= n) fixedCols_ = n - 1;
  if (col_ >= n) col_ = n - 1;
  if (col_ < fixedCols_) col_ = fixedCols_;
  // An override sees the new count here but must not rely on Measure, whose cache is dropped only
  // by the LayoutChanged that follows.
  SizeChanged(old, rowCount_);
  LayoutChanged();
}

void TCustomGrid::SetRowCount(int n) {
  if (n < 1) n = 1;
  if (n == rowCount_) return;
  int old = rowCount_;
  rowCount_ = n;
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  if (fixedRows_ >= n) fixedRows_ = n - 1;
  if (row_ >= n) row_ = n - 1;
  if (row_ < fixedRows_) row_ = fixedRows_;
  SizeChanged(colCount_, old);
  LayoutChanged();
}

void TCustomGrid::SetFixedCols(int n) {
  if (n < 0) n = 0;
  if (n >= colCount_)
    throw EInvalidGridOperation("Fixed column count must be less than column count");
  // The current cell and the scroll position go back to the first
  // scrollable column.
  fixedCols_ = n;
  col_ = n;
  // LayoutChanged compares with the value written here, so it raises OnTopLeftChanged only if its
  // clamp moves the column again.
  leftCol_ = n;
  LayoutChanged();
}

void TCustomGrid::SetFixedRows(int n) {
  if (n < 0) n = 0;
  if (n >= rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
  fixedRows_ = n;
  row_ = n;
  topRow_ = n;
  LayoutChanged();
}

// Each setter changes only what differs, and lays out and repaints only
// then: a paint handler that sets what the grid already has (the book
// list's sets its row height at every paint) must not make it paint again.

void TCustomGrid::SetDefaultColWidth(int w) {
  w = std::max(0, w);
  // An equal default is not enough to stop here, because SetColWidths may have changed single
  // columns that this call has to reset.
  if (w == defaultColWidth_ &&
      std::all_of(colWidths_.begin(), colWidths_.end(), [w](int c) { return c == w; }))
    return;
  defaultColWidth_ = w;
  std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
  LayoutChanged();
}

void TCustomGrid::SetDefaultRowHeight(int h) {
  h = std::max(0, h);
  if (h == defaultRowHeight_ &&
      std::all_of(rowHeights_.begin(), rowHeights_.end(), [h](int r) { return r == h; }))
    return;
  defaultRowHeight_ = h;
  std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
  LayoutChanged();
}

int TCustomGrid::ColWidths(int col) const {
  CheckIndex(col, colCount_);
  return colWidths_[static_cast<size_t>(col)];
}

// A width of 0, which negative values become, hides the column: measuring, hit testing and
// painting all skip it together with its grid line.
void TCustomGrid::SetColWidths(int col, int width) {
  CheckIndex(col, colCount_);
  width = std::max(0, width);
  if (colWidths_[static_cast<size_t>(col)] == width) return;
  colWidths_[static_cast<size_t>(col)] = width;
  LayoutChanged();
}

int TCustomGrid::RowHeights(int row) const {
  CheckIndex(row, rowCount_);
  return rowHeights_[static_cast<size_t>(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
  CheckIndex(row, rowCount_);
  height = std::max(0, height);
  if (rowHeights_[static_cast<size_t>(row)] == height) return;
  rowHeights_[static_cast<size_t>(row)] = height;
  LayoutChanged();
}

void TCustomGrid::SetGridLineWidth(int w) {
  w = std::max(0, w);
  if (w == gridLineWidth_) return;
  gridLineWidth_ = w;
  LayoutChanged();
}

void TCustomGrid::SetOptions(TGridOptions options) {
  if (options == options_) return;
  options_ = options;
  LayoutChanged();
}

void TCustomGrid::SetScrollBars(TScrollStyle s) {
  if (s == scrollBars_) return;
  scrollBars_ = s;
  LayoutChanged();
}

void TCustomGrid::SetBorderStyle(TBorderStyle s) {
  // Styles other than bsNone all become bsSingle, so the border is either 0 or 2 pixels.
  s = s == bsNone ? bsNone : bsSingle;
  if (s == borderStyle_) return;
  borderStyle_ = s;
  LayoutChanged();
}

void TCustomGrid::SetDefaultDrawing(bool on) {
  if (on == defaultDrawing_) return;
  defaultDrawing_ = on;
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor c) {
  if (c == fixedColor_) return;
  fixedColor_ = c;
  Invalidate();
}

// The canvas has its own copy of the font. Refreshing it here makes text measured outside painting
// match what Paint will draw.
void TCustomGrid::FontChanged() {
  TWinControl::FontChanged();
  canvas_->Font()->Assign(font_);
}

void TCustomGrid::ColorChanged() {
  TWinControl::ColorChanged();
  Invalidate();
}

void TCustomGrid::BoundsChanged(bool moved, bool resized) {
  TWinControl::BoundsChanged(moved, resized);
  // The metrics depend on the size but not on the position, so a mere move needs no layout.
  if (resized) LayoutChanged();
}

void TCustomGrid::SizeChanged(int, int) {}

// ---- Geometry

int TCustomGrid::ColLine(int col) const {
  bool fixed = col < fixedCols_;
  return options_.Contains(fixed ? goFixedVertLine : goVertLine) ? gridLineWidth_ : 0;
}

int TCustomGrid::RowLine(int row) const {
  bool fixed = row < fixedRows_;
  return options_.Contains(fixed ? goFixedHorzLine : goHorzLine) ? gridLineWidth_ : 0;
}

// Measures on first use and then returns the cache. The reference leads to that cache, so its
// contents change when LayoutChanged measures again.
const TCustomGrid::Metrics& TCustomGrid::Measure() const {
  if (!metricsValid_) {
    metrics_ = ComputeMetrics();
    metricsValid_ = true;
  }
  return metrics_;
}

TCustomGrid::Metrics TCustomGrid::ComputeMetrics() const {
  Metrics m;
  m.border = borderStyle_ == bsSingle ? 2 : 0;
  for (int c = 0; c < fixedCols_; ++c)
    if (colWidths_[static_cast<size_t>(c)] > 0)
      m.fixedWidth += colWidths_[static_cast<size_t>(c)] + ColLine(c);
  for (int r = 0; r < fixedRows_; ++r)
    if (rowHeights_[static_cast<size_t>(r)] > 0)
      m.fixedHeight += rowHeights_[static_cast<size_t>(r)] + RowLine(r);
  int totalW = m.fixedWidth, totalH = m.fixedHeight;
  for (int c = fixedCols_; c < colCount_; ++c)
    if (colWidths_[static_cast<size_t>(c)] > 0)
      totalW += colWidths_[static_cast<size_t>(c)] + ColLine(c);
  for (int r = fixedRows_; r < rowCount_; ++r)
    if (rowHeights_[static_cast<size_t>(r)] > 0)
      totalH += rowHeights_[static_cast<size_t>(r)] + RowLine(r);
  bool canV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  bool canH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  int w = std::max(0, width_ - 2 * m.border), h = std::max(0, height_ - 2 * m.border);
  // A scroll bar shows when the content does not fit; one bar may make the
  // other necessary.
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass lets one bar's loss of space bring in the other. With 100 by 100 pixels,
    // content 90 wide and 120 high, and both bars allowed, pass one shows only the vertical bar;
    // pass two has 84 pixels of width left, so the horizontal bar appears as well.
    int cw = w - (m.vbar ? kScrollBar : 0), ch = h - (m.hbar ? kScrollBar : 0);
    m.vbar = canV && (totalH > ch || KeepsVertBar());
    m.hbar = canH && totalW > cw;
  }
  m.width = std::max(0, w - (m.vbar ? kScrollBar : 0));
  m.height = std::max(0, h - (m.hbar ? kScrollBar : 0));
  return m;
}

TRect TCustomGrid::ClientRect() const {
  const Metrics& m = Measure();
  return Rect(0, 0, m.width, m.height);
}

// Finds the furthest useful scroll position by adding up rows from the last one upwards until the
// next no longer fits. With 50 pixels free, rows of 20 and lines of 1, two rows need 41 and a
// third would need 62, so the last two rows fill the view. Hidden rows are passed over.
int TCustomGrid::MaxTopRow(const Metrics& m) const {
  int avail = m.height - m.fixedHeight;
  int top = rowCount_ - 1;
  int used = 0;
  for (int r = rowCount_ - 1; r >= fixedRows_; --r) {
    int h = rowHeights_[static_cast<size_t>(r)];
    if (h == 0) {
      top = r;
      continue;
    }
    // The test on used accepts the first row even if it is taller than the space, so the last row
    // can still be reached.
    if (used + h > avail && used > 0) break;
    used += h + RowLine(r);
    top = r;
  }
  return std::max(fixedRows_, top);
}

int TCustomGrid::MaxLeftCol(const Metrics& m) const {
  int avail = m.width - m.fixedWidth;
  int left = colCount_ - 1;
  int used = 0;
  for (int c = colCount_ - 1; c >= fixedCols_; --c) {
    int w = colWidths_[static_cast<size_t>(c)];
    if (w == 0) {
      left = c;
      continue;
    }
    if (used + w > avail && used > 0) break;
    used += w + ColLine(c);
    left = c;
  }
  return std::max(fixedCols_, left);
}

// Counts scrollable rows that show whole, from topRow_ down. A row cut off at the bottom, hidden
// rows and fixed rows do not count, so the result can be 0.
int TCustomGrid::VisibleRowCount() const {
  const Metrics& m = Measure();
  int y = m.fixedHeight, n = 0;
  for (int r = topRow_; r < rowCount_; ++r) {
    int h = rowHeights_[static_cast<size_t>(r)];
    if (h == 0) continue;
    if (y + h > m.height) break;
    y += h + RowLine(r);
    ++n;
  }
  return n;
}

int TCustomGrid::VisibleColCount() const {
  const Metrics& m = Measure();
  int x = m.fixedWidth, n = 0;
  for (int c = leftCol_; c < colCount_; ++c) {
    int w = colWidths_[static_cast<size_t>(c)];
    if (w == 0) continue;
    if (x + w > m.width) break;
    x += w + ColLine(c);
    ++n;
  }
  return n;
}

// Gives the cell's place in client coordinates, without its grid line and cut off at the right and
// bottom edges. The rectangle is empty for a cell that is out of range, hidden or scrolled away.
TRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
  const Metrics& m = Measure();
  auto position = [](int index, int fixed, int first, const std::vector<int>& sizes, auto lineOf,
                     int& start) {
    int pos = 0;
    if (index < fixed) {
      for (int i = 0; i < index; ++i)
        if (sizes[static_cast<size_t>(i)] > 0) pos += sizes[static_cast<size_t>(i)] + lineOf(i);
      start = pos;
      return true;
    }
    // Rows and columns between the fixed ones and the first scrolled one are out of view. From
    // there on, positions start after the fixed part: with 1 fixed row, rows of 20, lines of 1 and
    // topRow_ 5, row 6 starts at 21 + 21 = 42.
    if (index < first) return false;
    for (int i = 0; i < fixed; ++i)
      if (sizes[static_cast<size_t>(i)] > 0) pos += sizes[static_cast<size_t>(i)] + lineOf(i);
    for (int i = first; i < index; ++i)
      if (sizes[static_cast<size_t>(i)] > 0) pos += sizes[static_cast<size_t>(i)] + lineOf(i);
    start = pos;
    return true;
  };
  int x = 0, y = 0;
  if (!position(
          col, fixedCols_, leftCol_, colWidths_, [this](int c) { return ColLine(c); }, x) ||
      !position(
          row, fixedRows_, topRow_, rowHeights_, [this](int r) { return RowLine(r); }, y))
    return {};
  int w = colWidths_[static_cast<size_t>(col)], h = rowHeights_[static_cast<size_t>(row)];
  if (w == 0 || h == 0 || x >= m.width || y >= m.height) return {};
  return Rect(x, y, std::min(x + w, m.width), std::min(y + h, m.height));
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  TGridCoord c = MouseCoord(x, y);
  col = c.X;
  row = c.Y;
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  const Metrics& m = Measure();
  TGridCoord result{-1, -1};
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return result;
  auto find = [](int p, int fixed, int first, int count, const std::vector<int>& sizes,
                 auto lineOf) {
    int pos = 0;
    for (int i = 0; i < count; ++i) {
      // After the fixed part the search jumps to the first scrolled index. With 1 fixed row,
      // topRow_ 5, rows of 20 and lines of 1, y = 45 passes row 0 (up to 21) and row 5 (up to 42)
      // and lands in row 6.
      if (i == fixed) i = std::max(i, first);
      if (i >= count) break;
      int s = sizes[static_cast<size_t>(i)];
      if (s == 0) continue;
      // A grid line belongs to the cell before it, so a click on the line still finds a cell.
      int end = pos + s + lineOf(i);
      if (p < end) return i;
      pos = end;
    }
    return -1;
  };
  result.X =
      find(x, fixedCols_, leftCol_, colCount_, colWidths_, [this](int c) { return ColLine(c); });
  result.Y =
      find(y, fixedRows_, topRow_, rowCount_, rowHeights_, [this](int r) { return RowLine(r); });
  if (result.X < 0 || result.Y < 0) result = {-1, -1};
  return result;
}

// With row selection the range covers the scrollable columns only; fixed cells are never part of
// it.
TGridRect TCustomGrid::Selection() const {
  if (options_.Contains(goRowSelect)) return {fixedCols_, row_, colCount_ - 1, row_};
  return {col_, row_, col_, row_};
}

// Has to run after any change to sizes, counts, options, border or scroll position, since this is
// where the cached metrics are dropped. The clamps matter when rows or columns shrink or the grid
// grows, which can leave the old position past the last useful one. The event comes last, when its
// handler finds the new layout complete.
void TCustomGrid::LayoutChanged() {
  metricsValid_ = false;
  const Metrics& m = Measure();
  int maxTop = MaxTopRow(m), maxLeft = MaxLeftCol(m);
  int oldTop = topRow_, oldLeft = leftCol_;
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, maxTop));
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, maxLeft));
  static_cast<GridWidget*>(widget_)->PlaceBars(
      m.border, m.width, m.height, m.vbar, m.hbar, maxTop - fixedRows_, topRow_ - fixedRows_,
      VisibleRowCount(), maxLeft - fixedCols_, leftCol_ - fixedCols_, VisibleColCount());
  Invalidate();
  if (topRow_ != oldTop || leftCol_ != oldLeft) OnTopLeftChanged(this);
}

// ---- The current cell

bool TCustomGrid::SelectCell(int col, int row) {
  bool canSelect = true;
  OnSelectCell(this, col, row, canSelect);
  return canSelect;
}

// The way in for every move of the current cell that a handler may refuse. An index out of range
// throws, and a refusal leaves everything as it was. While SelectCell runs, col_ and row_ still
// hold the old cell, so a handler can compare the two.
bool TCustomGrid::FocusCell(int col, int row) {
  CheckIndex(col, colCount_);
  CheckIndex(row, rowCount_);
  if (!SelectCell(col, row)) return false;
  col_ = col;
  row_ = row;
  ClampInView();
  Invalidate();
  return true;
}

void TCustomGrid::ClampInView() {
  const Metrics& m = Measure();
  int top = topRow_, left = leftCol_;
  if (row_ >= fixedRows_) {
    if (row_ < top) {
      top = row_;
    } else {
      // Scroll down until the current row shows whole.
      int y = m.fixedHeight;
      for (int r = top; r <= row_; ++r) y += rowHeights_[static_cast<size_t>(r)] + RowLine(r);
      // y is the lower edge of the current row with its line. With a fixed height of 21, rows of
      // 20, lines of 1 and a client height of 100, moving to row 5 with top 1 starts at 126;
      // dropping rows 1 and 2 brings it to 84, so top becomes 3. The test top < row_ stops at the
      // current row if that alone is too tall.
      while (top < row_ && y - RowLine(row_) > m.height) {
        y -= rowHeights_[static_cast<size_t>(top)] + RowLine(top);
        ++top;
      }
    }
  }
  // With row selection the whole row is current, so moving between rows leaves the horizontal
  // position alone.
  if (col_ >= fixedCols_ && !options_.Contains(goRowSelect)) {
    if (col_ < left) {
      left = col_;
    } else {
      int x = m.fixedWidth;
      for (int c = left; c <= col_; ++c) x += colWidths_[static_cast<size_t>(c)] + ColLine(c);
      while (left < col_ && x - ColLine(col_) > m.width) {
        x -= colWidths_[static_cast<size_t>(left)] + ColLine(left);
        ++left;
      }
    }
  }
  if (top != topRow_ || left != leftCol_) {
    topRow_ = top;
    leftCol_ = left;
    LayoutChanged();
    // LayoutChanged cannot see this move, because the new position was stored before the call, so
    // the event is raised here.
    OnTopLeftChanged(this);
  }
}

void TCustomGrid::SetCol(int col) {
  if (col == col_) return;
  FocusCell(col, row_);
}

void TCustomGrid::SetRow(int row) {
  if (row == row_) return;
  FocusCell(col_, row);
}

// Scrolls without moving the current cell, which may end up out of view. A row out of range is
// clamped and does not throw, so the scroll bar handler can pass its value on directly.
void TCustomGrid::SetTopRow(int row) {
  const Metrics& m = Measure();
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, MaxTopRow(m)));
  if (row == topRow_) return;
  topRow_ = row;
  LayoutChanged();
  OnTopLeftChanged(this);
}

void TCustomGrid::SetLeftCol(int col) {
  const Metrics& m = Measure();
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, MaxLeftCol(m)));
  if (col == leftCol_) return;
  leftCol_ = col;
  LayoutChanged();
  OnTopLeftChanged(this);
}

// The focus is taken first, so a click on a fixed cell or beside the cells still activates the
// grid. With row selection the clicked column is ignored, and a click on the cell that is already
// current does not ask SelectCell again.
void TCustomGrid::UserSelectCell(int col, int row) {
  if (CanFocus() && !Focused())
    if (TForm* f = ParentForm()) f->SetActiveControl(this);
  if (col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_) return;
  if (options_.Contains(goRowSelect)) col = col_;
  if (col == col_ && row == row_) return;
  FocusCell(col, row);
}

// ---- Keys

TKeyWants TCustomGrid::KeyWants() const {
  TKeyWants w;
  w.Arrows = true;
  w.Chars = options_.Contains(goEditing);
  // Must agree with the VK_TAB case of DefaultKeyDown, which refuses the key without goTabs.
  w.Tab = options_.Contains(goTabs);
  return w;
}

// Works out a target cell, clamps it to the scrollable area and moves there in one step, so
// SelectCell is asked once per key. Returns true if the key belongs to the grid, even when nothing
// moves, as at an edge or with Ctrl+Up.
bool TCustomGrid::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  bool rowSelect = options_.Contains(goRowSelect);
  bool ctrl = shift.Contains(ssCtrl);
  int page = std::max(1, VisibleRowCount());
  int lastRow = rowCount_ - 1, lastCol = colCount_ - 1;
  int col = col_, row = row_;
  switch (key) {
    case VK_UP:
      row = ctrl ? row : row - 1;
      break;
    case VK_DOWN:
      row = ctrl ? row : row + 1;
      break;
    case VK_PRIOR:
      row -= page;
      break;
    case VK_NEXT:
      row += page;
      break;
    case VK_HOME:
      // Home goes to the first column, or to the first row with row selection; Ctrl does both. End
      // mirrors this.
      if (ctrl || rowSelect) row = fixedRows_;
      if (ctrl || !rowSelect) col = fixedCols_;
      break;
    case VK_END:
      if (ctrl || rowSelect) row = lastRow;
      if (ctrl || !rowSelect) col = lastCol;
      break;
    case VK_LEFT:
      // The column means little when whole rows are selected, so Left and Right scroll sideways.
      // SetLeftCol clamps, so stepping past either end does no harm.
      if (rowSelect) {
        SetLeftCol(leftCol_ - 1);
        return true;
      }
      --col;
      break;
    case VK_RIGHT:
      if (rowSelect) {
        SetLeftCol(leftCol_ + 1);
        return true;
      }
      ++col;
      break;
    case VK_TAB:
      if (!options_.Contains(goTabs)) return false;
      col += shift.Contains(ssShift) ? -1 : 1;
      break;
    default:
      return false;
  }
  // Page Down from row 8 of 10 with 4 rows visible aims at 12 and ends at row 9. Fixed rows and
  // columns cannot be reached by key.
  row = std::clamp(row, fixedRows_, std::max(fixedRows_, lastRow));
  col = std::clamp(col, fixedCols_, std::max(fixedCols_, lastCol));
  if (row != row_ || col != col_) FocusCell(col, row);
  return true;
}

// ---- Drawing

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint(QPainter& p) {
  const Metrics& m = Measure();
  QRect outer(0, 0, width_, height_);
  p.fillRect(outer, ToQColor(color_));
  if (m.border) {
    QStyleOptionFrame frame;
    frame.initFrom(widget_);
    frame.rect = outer;
    frame.lineWidth = 2;
    frame.state |= QStyle::State_Sunken;
    widget_->style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, widget_);
  }
  // With both bars shown, neither covers the square where they meet.
  if (m.vbar && m.hbar)
    p.fillRect(QRect(m.border + m.width, m.border + m.height, kScrollBar, kScrollBar),
               ToQColor(clBtnFace));
  p.save();
  // From here on the cells use the client coordinates of CellRect and the mouse events, with the
  // clip keeping them off the border and the bars.
  p.translate(m.border, m.border);
  p.setClipRect(QRect(0, 0, m.width, m.height));
  TCanvas& canvas = *canvas_;
  // The canvas can draw only while it holds this painter. It has to be cleared again below,
  // because the painter ends with the paint event and the canvas lives on.
  detail::Access::Painter(canvas) = &p;
  bool rowSelect = options_.Contains(goRowSelect);
  bool focused = Focused();
  QColor fixedLine = ToQColor(clBtnShadow), cellLine = ToQColor(clSilver);
  std::vector<int> rows, cols;
  for (int r = 0; r < fixedRows_; ++r) rows.push_back(r);
  for (int r = topRow_; r < rowCount_; ++r) rows.push_back(r);
  for (int c = 0; c < fixedCols_; ++c) cols.push_back(c);
  for (int c = leftCol_; c < colCount_; ++c) cols.push_back(c);
  int y = 0;
  for (int r : rows) {
    int h = rowHeights_[static_cast<size_t>(r)];
    if (h == 0) continue;
    if (y >= m.height) break;
    int x = 0;
    for (int c : cols) {
      int w = colWidths_[static_cast<size_t>(c)];
      if (w == 0) continue;
      if (x >= m.width) break;
      bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state;
      bool highlight = false;
      if (fixed) {
        state << gdFixed;
      } else if (r == row_ && (rowSelect || c == col_)) {
        // In the selection; the focused cell itself is highlighted only with
        // row selection or when asked for.
        state << gdSelected;
        if (c == col_ && focused) state << gdFocused;
        // A focused single cell keeps its ordinary colours and is marked by the focus rectangle
        // further down. Without the focus the current cell is highlighted, as is the whole row
        // with row selection.
        highlight =
            !state.Contains(gdFocused) || rowSelect || options_.Contains(goDrawFocusSelected);
      }
      TRect rect = Rect(x, y, x + w, y + h);
      // Font and brush are set anew for each cell, since a draw handler may have changed them for
      // the one before.
      canvas.Font()->Assign(font_);
      canvas.Brush()->Style = bsSolid;
      canvas.Brush()->Color = fixed ? fixedColor_ : color_;
      if (highlight) {
        canvas.Brush()->Color = clHighlight;
        canvas.Font()->SetColor(clHighlightText);
      }
      if (defaultDrawing_) canvas.FillRect(rect);
      p.save();
      // The clip keeps a handler from painting over neighbouring cells, and the restore undoes
      // what it did to the painter's state.
      p.setClipRect(QRect(x, y, w, h), Qt::IntersectClip);
      Barrier([&] { DrawCell(c, r, rect, state); });
      p.restore();
      // Fixed cells get a raised edge, drawn after the handler so that it stays on top. In a cell
      // 20 wide the white line ends at x + 18, leaving the last column to the shadow.
      if (defaultDrawing_ && fixed) {
        p.setPen(Qt::white);
        p.drawLine(x, y, x + w - 2, y);
        p.drawLine(x, y, x, y + h - 2);
        p.setPen(ToQColor(clBtnShadow));
        p.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
        p.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
      }
      if (defaultDrawing_ && state.Contains(gdFocused) && !rowSelect) {
        QStyleOptionFocusRect f;
        f.initFrom(widget_);
        f.rect = QRect(x, y, w, h);
        widget_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, widget_);
      }
      int vl = ColLine(c), hl = RowLine(r);
      // Each strip is lengthened by the other's thickness, so the crossing of two lines leaves no
      // gap. Lines are drawn even when default drawing is off.
      if (vl) p.fillRect(QRect(x + w, y, vl, h + hl), fixed ? fixedLine : cellLine);
      if (hl) p.fillRect(QRect(x, y + h, w + vl, hl), fixed ? fixedLine : cellLine);
      x += w + vl;
    }
    y += h + RowLine(r);
  }
  detail::Access::Painter(canvas) = nullptr;
  p.restore();
}

// ---- TStringGrid

const AnsiString& TStringGrid::Cells(int col, int row) const {
  // Storage covers only what was written, so a missing row or cell is normal and reads as kEmpty.
  // The reference to a stored text lasts only until the cells are next changed.
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size()) return kEmpty;
  const auto& cells = rows_[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : kEmpty;
}

// Storage grows only for text that is not empty: the first write, to column 3 of row 10, makes 11
// rows and gives row 10 four cells, while clearing an unstored cell allocates nothing. An
// unchanged text causes no repaint.
void TStringGrid::SetCells(int col, int row, AnsiString text) {
  if (col < 0 || row < 0) throw EInvalidGridOperation("Grid index out of range");
  if (static_cast<size_t>(row) >= rows_.size()) {
    if (text.empty()) return;
    rows_.resize(static_cast<size_t>(row) + 1);
  }
  auto& cells = rows_[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) {
    if (text.empty()) return;
    cells.resize(static_cast<size_t>(col) + 1);
  }
  if (cells[static_cast<size_t>(col)] == text) return;
  cells[static_cast<size_t>(col)] = std::move(text);
  Invalidate();
}

void TStringGrid::ClearCells() {
  rows_.clear();
  Invalidate();
}

// Only shrinking needs work, since Cells copes with storage smaller than the grid. Text cut off
// here does not return when the count grows again.
void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
  // Cells of rows and columns that are gone go with them.
  if (RowCount() < oldRowCount && rows_.size() > static_cast<size_t>(RowCount()))
    rows_.resize(static_cast<size_t>(RowCount()));
  if (ColCount() < oldColCount)
    for (auto& cells : rows_)
      if (cells.size() > static_cast<size_t>(ColCount()))
        cells.resize(static_cast<size_t>(ColCount()));
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing()) {
    const AnsiString& text = Cells(col, row);
    // TextRect fills the cell with the brush Paint has just set, so the highlight colour shows
    // behind the text.
    if (!text.empty()) Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, text);
  }
  // The event comes after the text, so a handler can paint over it; with default drawing off it is
  // the only thing that draws the cell's content.
  TCustomGrid::DrawCell(col, row, rect, state);
}

}  // namespace ui
