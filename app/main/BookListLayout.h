// The texts and geometry of the book list, apart from the window: the
// value of its totals line, the padding of a rewritten count, the row
// height and column widths of its grid, the places of its headings and
// totals, and the row its type-ahead jumps to. The window measures its
// texts in the grid font and applies what these routines answer; the
// totals roll-up uses the texts too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Currency.h"

namespace app {

// The totals line's value: blanks, then the amount as
// "###,###,###,##0.00", so that the amount ends under the value column in
// the grid font's size (8 to 14). An amount above 999,999,999,999.99 gives
// "*SIZE ERROR".
std::string FormatBookListValue(rtl::Currency amount, int fontSize);

// `text` with 2 x (width - length - 1) blanks in front when it is shorter
// than `width`; unchanged otherwise (a width of -1 or 0 never pads).
std::string RightAlignText(std::string_view text, int32_t width);

// The pad width of the count of a row: 7 in a grid narrower than 540
// pixels, else 8 while the count column is narrower than 56, else 9.
int32_t BookListPadWidth(int gridWidth, int countColumnWidth);

// The grid's row height for a font size: 17 for size 8 (and below), size +
// 11 from 9 on.
int BookListRowHeight(int fontSize);

// What the layout of the grid needs that the window measures in the grid
// font.
struct TBookListMeasures {
  int ClientWidth = 0;
  int ClientHeight = 0;
  int ButtonPanelHeight = 0;
  int GridWidth = 0;
  int RowHeight = 0;
  int32_t BookCount = 0;
  int NameWidth = 0;      // the text width of "ABCDEFGHIJKL"
  int MaxValueWidth = 0;  // the widest text of the value column
  int MaxCountWidth = 0;  // the widest text of the count column
  // The headings' own widths: Book, Description, Value, Items.
  int HeadingWidths[4] = {};
};

struct TBookListGrid {
  int ColWidths[4] = {};  // column 4 is never shown
  int RowsThatFit = 0;
  int RowCount = 0;
  int GridHeight = 0;
  int HeadingLefts[4] = {};
};

TBookListGrid BookListGridLayout(const TBookListMeasures& m);

// The totals line under the grid: the labels' font size, their tops and
// lefts. `valueColumnsEnd` is the summed width of columns 0 to 2.
struct TBookListTotals {
  int FontSize = 9;
  int ItemsTop = 0;  // "Total Items" and its count
  int ValueTop = 0;  // "Total Value" and its amount
  int ValueLeft = 0;
  int ItemsLeft = 0;
  int LabelLeft = 0;  // both captions
};
TBookListTotals BookListTotalsLayout(int gridFontSize, int clientHeight, int valueColumnsEnd,
                                     int valueTextWidth, int itemsTextWidth, int valueLabelWidth);

// The font size of the totals' labels for a grid font size.
inline int BookListTotalsFontSize(int gridFontSize) {
  return gridFontSize < 9 ? 8 : 9;
}

// Type-ahead: the first of the listed names whose first character's code
// is at least that of `ch` in upper case; the last when none is; -1 when
// none is listed.
int32_t BookListJumpRow(const std::vector<std::string>& names, char ch);

// The row to keep in view: the top row that shows `current` (the top row
// unchanged when it already does).
int BookListTopRowFor(int current, int topRow, int visibleRows);

}  // namespace app
