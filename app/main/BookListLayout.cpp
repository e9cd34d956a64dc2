/*
 * Pure arithmetic and text building for the book list: the caller passes in measured widths,
 * heights and amounts, and gets back strings, positions and row numbers. Nothing here keeps state
 * between calls. The grid layout settles the narrow columns first, gives the description what
 * remains, and then centres the headings from the finished widths.
 */
#include "app/main/BookListLayout.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

// The blanks before the totals line's value, by the grid font size and the
// amount: a base, replaced by each row whose threshold the amount exceeds.
struct TPadRow {
  int64_t Above;  // in cents
  // sizes 9, 10, 12, 14, any other
  std::array<int, 5> Blanks;
};
// The base serves amounts up to 9.99, negative ones included.
constexpr std::array<int, 5> kPadBase = {29, 27, 28, 27, 27};
// Thresholds must stay in ascending order, because the last row exceeded wins.
constexpr TPadRow kPadRows[] = {
    {999, {27, 25, 26, 24, 25}},      {9999, {25, 23, 24, 22, 23}},
    {99999, {21, 21, 20, 19, 20}},    {999999, {19, 19, 18, 17, 18}},
    {9999999, {17, 17, 16, 15, 16}},  {99999999, {13, 14, 12, 11, 13}},
    {999999999, {11, 13, 10, 9, 11}}, {9999999999, {9, 11, 8, 7, 9}},
    {99999999999, {5, 8, 5, 4, 6}},   {999999999999, {3, 6, 3, 2, 4}},
    {9999999999999, {1, 5, 0, 0, 2}},
};
constexpr int64_t kLargestShown = 99999999999999;  // 999,999,999,999.99 in cents

int SizeColumn(int fontSize) {
  switch (fontSize) {
    case 9:
      return 0;
    case 10:
      return 1;
    case 12:
      return 2;
    case 14:
      return 3;
    default:
      return 4;
  }
}

// Above `cents` cents, exactly.
bool Above(rtl::Currency amount, int64_t cents) {
  // Currency is scaled by 10,000, so a cent is 100 units: 999 cents become 99,900.
  return amount > rtl::Currency::FromScaled(cents * 100);
}

}  // namespace

std::string FormatBookListValue(rtl::Currency amount, int fontSize) {
  if (Above(amount, kLargestShown)) return "*SIZE ERROR";
  const int column = SizeColumn(fontSize);
  int blanks = kPadBase[column];
  // For 123.45 at size 9 the amount exceeds 999 and 9999 cents but not 99999, so 25 blanks go in
  // front.
  for (const TPadRow& row : kPadRows)
    if (Above(amount, row.Above)) blanks = row.Blanks[column];
  return std::string(blanks, ' ') + rtl::FormatCurr("###,###,###,##0.00", amount);
}

std::string RightAlignText(std::string_view text, int32_t width) {
  // The signed length keeps a width of -1 below it; an unsigned comparison would turn -1 into a
  // huge width.
  const int64_t length = static_cast<int64_t>(text.size());
  if (length >= width) return std::string(text);
  // "12" in width 8 gets 2 x (8 - 2 - 1) = 10 blanks; seven characters get none.
  return std::string(static_cast<size_t>(2 * (width - length - 1)), ' ') + std::string(text);
}

int32_t BookListPadWidth(int gridWidth, int countColumnWidth) {
  if (gridWidth < 540) return 7;
  return countColumnWidth < 56 ? 8 : 9;
}

int BookListRowHeight(int fontSize) {
  return fontSize <= 8 ? 17 : fontSize + 11;
}

TBookListGrid BookListGridLayout(const TBookListMeasures& m) {
  TBookListGrid g;
  int* w = g.ColWidths;
  w[0] = m.NameWidth + 12;
  w[2] = std::max(m.MaxValueWidth + 12, 48);
  w[3] = m.MaxCountWidth + 12 > 41 ? m.MaxCountWidth + 12 : 42;
  const int pitch = m.RowHeight + 1;
  // With a client height of 400, a panel of 40 and a row height of 20, 298 / 21 gives 14 whole
  // rows and a grid height of 14 x 21 + 4 = 298.
  g.RowsThatFit = (m.ClientHeight - m.ButtonPanelHeight - 62) / pitch;
  w[1] = m.GridWidth - w[0] - w[2] - w[3] - 7;
  // More books than rows that fit bring a vertical scroll bar, whose room comes out of the
  // description.
  if (g.RowsThatFit < m.BookCount) w[1] -= 16;
  g.RowCount = std::max(g.RowsThatFit, m.BookCount);
  g.GridHeight = g.RowsThatFit * pitch + 4;
  const int* h = m.HeadingWidths;
  g.HeadingLefts[0] = w[0] / 2 - h[0] / 2 - 12;
  g.HeadingLefts[1] = w[0] + w[1] / 2 - h[1] / 2 - 11;
  g.HeadingLefts[2] = w[0] + w[1] + w[2] / 2 - h[2] / 2 + 2;
  g.HeadingLefts[3] = w[0] + w[1] + w[2] + w[3] / 2 - h[3] / 2 + 3;
  return g;
}

TBookListTotals BookListTotalsLayout(int gridFontSize, int clientHeight, int valueColumnsEnd,
                                     int valueTextWidth, int itemsTextWidth, int valueLabelWidth) {
  TBookListTotals t;
  t.FontSize = BookListTotalsFontSize(gridFontSize);
  t.ItemsTop = clientHeight - 35;
  t.ValueTop = clientHeight - (t.FontSize > 8 ? 18 : 20);
  t.ValueLeft = valueColumnsEnd - valueTextWidth - 1;
  // Both texts end at the same right edge.
  t.ItemsLeft = t.ValueLeft + valueTextWidth - itemsTextWidth;
  t.LabelLeft = t.ValueLeft - valueLabelWidth - 56;
  return t;
}

int32_t BookListJumpRow(const std::vector<std::string>& names, char ch) {
  if (names.empty()) return -1;
  const unsigned char wanted =
      static_cast<unsigned char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  // Only the typed letter is raised to upper case; the names are compared as they stand.
  for (size_t row = 0; row < names.size(); ++row)
    if (!names[row].empty() && static_cast<unsigned char>(names[row][0]) >= wanted)
      return static_cast<int32_t>(row);
  return static_cast<int32_t>(names.size()) - 1;
}

int BookListTopRowFor(int current, int topRow, int visibleRows) {
  if (current < topRow) return current;
  // Row 12 with top row 0 and 10 visible rows gives top row 3.
  if (visibleRows > 0 && current > topRow + visibleRows - 1)
    return std::max(0, current - visibleRows + 1);
  return topRow;
}

}  // namespace app
