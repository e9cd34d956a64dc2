// The book list's texts and geometry as tables: the totals line's padding
// by font size and amount up to "*SIZE ERROR", the padding of a rewritten
// count, the grid's columns and rows, the totals line's places and the
// type-ahead's row.
#include "app/main/BookListLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

rtl::Currency Cents(int64_t cents) {
  return rtl::Currency::FromScaled(cents * 100);
}

size_t Blanks(const std::string& text) {
  return text.find_first_not_of(' ');
}

TEST(FormatBookListValue, PadsByFontSizeAndAmount) {
  struct Case {
    int64_t cents;
    int size;
    size_t blanks;
    const char* amount;
  } cases[] = {
      {0, 9, 29, "0.00"},
      {0, 12, 28, "0.00"},
      {0, 8, 27, "0.00"},
      {0, 10, 27, "0.00"},
      {-5000, 9, 29, "-50.00"},  // nothing above a threshold: the base
      {999, 9, 29, "9.99"},      // not above 9.99
      {1000, 9, 27, "10.00"},
      {1000, 10, 25, "10.00"},
      {1000, 14, 24, "10.00"},
      {1000, 11, 25, "10.00"},  // other sizes
      {123456, 10, 21, "1,234.56"},
      {12345678, 12, 16, "123,456.78"},
      {99999999999, 9, 9, "999,999,999.99"},
      {100000000000, 9, 5, "1,000,000,000.00"},
      {9999999999999, 14, 2, "99,999,999,999.99"},
      {10000000000000, 14, 0, "100,000,000,000.00"},
      {10000000000000, 10, 5, "100,000,000,000.00"},
      {10000000000000, 8, 2, "100,000,000,000.00"},
      // The largest amount that shows.
      {99999999999999, 9, 1, "999,999,999,999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cents) + " at size " + std::to_string(c.size));
    const std::string text = FormatBookListValue(Cents(c.cents), c.size);
    EXPECT_EQ(Blanks(text), c.blanks);
    EXPECT_EQ(text.substr(Blanks(text)), c.amount);
  }
}

TEST(FormatBookListValue, ABillionTimesAThousandIsASizeError) {
  for (int size : {8, 9, 10, 12, 14}) {
    EXPECT_EQ(FormatBookListValue(Cents(100000000000000), size), "*SIZE ERROR");
    // One ten-thousandth above the largest shown is above it too.
    EXPECT_EQ(FormatBookListValue(Cents(99999999999999) + rtl::Currency::FromScaled(1), size),
              "*SIZE ERROR");
  }
}

TEST(RightAlignText, PadsTwoBlanksPerMissingCharacterLessOne) {
  EXPECT_EQ(RightAlignText("12", 7), std::string(8, ' ') + "12");
  EXPECT_EQ(RightAlignText("1,234", 7), "  1,234");
  EXPECT_EQ(RightAlignText("123456", 7), "123456");  // 2 x 0
  EXPECT_EQ(RightAlignText("1234567", 7), "1234567");
  EXPECT_EQ(RightAlignText("12345678", 7), "12345678");
  EXPECT_EQ(RightAlignText("5", 0), "5");
  EXPECT_EQ(RightAlignText("5", -1), "5");
  EXPECT_EQ(RightAlignText("", 1), "");
}

TEST(BookListGrid, PadWidthAndRowHeight) {
  EXPECT_EQ(BookListPadWidth(539, 100), 7);
  EXPECT_EQ(BookListPadWidth(540, 55), 8);
  EXPECT_EQ(BookListPadWidth(540, 56), 9);
  EXPECT_EQ(BookListRowHeight(8), 17);
  EXPECT_EQ(BookListRowHeight(9), 20);
  EXPECT_EQ(BookListRowHeight(14), 25);
  EXPECT_EQ(BookListRowHeight(7), 17);
}

TEST(BookListGrid, ColumnsRowsAndHeadings) {
  TBookListMeasures m;
  m.ClientWidth = 480;
  m.ClientHeight = 300;
  m.ButtonPanelHeight = 30;
  m.GridWidth = 470;
  m.RowHeight = 20;  // pitch 21
  m.NameWidth = 100;
  m.MaxValueWidth = 30;  // below the least: 48
  m.MaxCountWidth = 20;  // 32 is not above 41: 42
  m.HeadingWidths[0] = 30;
  m.HeadingWidths[1] = 70;
  m.HeadingWidths[2] = 34;
  m.HeadingWidths[3] = 32;
  m.BookCount = 3;
  TBookListGrid g = BookListGridLayout(m);
  EXPECT_EQ(g.ColWidths[0], 112);
  EXPECT_EQ(g.ColWidths[2], 48);
  EXPECT_EQ(g.ColWidths[3], 42);
  EXPECT_EQ(g.RowsThatFit, 9);  // (300 - 30 - 62) / 21
  EXPECT_EQ(g.ColWidths[1], 470 - 112 - 48 - 42 - 7);
  EXPECT_EQ(g.RowCount, 9);
  EXPECT_EQ(g.GridHeight, 9 * 21 + 4);
  EXPECT_EQ(g.HeadingLefts[0], 56 - 15 - 12);
  EXPECT_EQ(g.HeadingLefts[1], 112 + 130 - 35 - 11);
  EXPECT_EQ(g.HeadingLefts[2], 112 + 261 + 24 - 17 + 2);
  EXPECT_EQ(g.HeadingLefts[3], 112 + 261 + 48 + 21 - 16 + 3);

  // More books than fit: the description gives the scroll bar 16 pixels
  // and the grid holds every book.
  m.BookCount = 12;
  m.MaxValueWidth = 80;
  m.MaxCountWidth = 45;
  g = BookListGridLayout(m);
  EXPECT_EQ(g.ColWidths[2], 92);
  EXPECT_EQ(g.ColWidths[3], 57);
  EXPECT_EQ(g.ColWidths[1], 470 - 112 - 92 - 57 - 7 - 16);
  EXPECT_EQ(g.RowCount, 12);
  EXPECT_EQ(g.GridHeight, 9 * 21 + 4);
}

TEST(BookListGrid, TheTotalsLineEndsUnderTheValueColumn) {
  const TBookListTotals t = BookListTotalsLayout(10, 300, 400, 80, 30, 60);
  EXPECT_EQ(t.FontSize, 9);
  EXPECT_EQ(t.ItemsTop, 265);
  EXPECT_EQ(t.ValueTop, 282);
  EXPECT_EQ(t.ValueLeft, 319);
  EXPECT_EQ(t.ItemsLeft + 30, t.ValueLeft + 80);  // right-aligned with it
  EXPECT_EQ(t.LabelLeft, 319 - 60 - 56);
  const TBookListTotals small = BookListTotalsLayout(8, 300, 400, 80, 30, 60);
  EXPECT_EQ(small.FontSize, 8);
  EXPECT_EQ(small.ValueTop, 280);
}

TEST(BookListGrid, TypeAheadAndTheRowKeptInView) {
  const std::vector<std::string> names = {"Attic", "Cellar", "Nook", "Shed", "attic room"};
  EXPECT_EQ(BookListJumpRow(names, 'n'), 2);
  EXPECT_EQ(BookListJumpRow(names, 'N'), 2);
  EXPECT_EQ(BookListJumpRow(names, 'B'), 1);
  EXPECT_EQ(BookListJumpRow(names, '1'), 0);
  // "attic room" begins with a code above every capital.
  EXPECT_EQ(BookListJumpRow(names, 'T'), 4);
  EXPECT_EQ(BookListJumpRow({"Attic", "Cellar"}, 'Z'), 1);
  EXPECT_EQ(BookListJumpRow({}, 'A'), -1);

  EXPECT_EQ(BookListTopRowFor(2, 5, 4), 2);  // above: becomes the top
  EXPECT_EQ(BookListTopRowFor(6, 5, 4), 5);  // in view
  EXPECT_EQ(BookListTopRowFor(9, 5, 4), 6);  // below: the last visible
  EXPECT_EQ(BookListTopRowFor(1, 0, 4), 0);
}

}  // namespace
}  // namespace app
