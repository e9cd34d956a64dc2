// Covers: app/lists/ListingLayout
// The list browser's arithmetic: the row height by font size, the view
// columns that fit a grid width (the name column taking the rest), the
// button strip narrowing from Delete to New as it shrinks, the views F12
// steps through and the two characters of a type in SC1020.
#include <gtest/gtest.h>

#include <string>

#include "app/lists/ListingLayout.h"

namespace app {
namespace {

TEST(ListingLayoutTest, RowHeightAndVisibleRowsFollowTheFontSize) {
  const std::pair<int, int> heights[] = {{6, 17}, {8, 17}, {9, 20}, {10, 21}, {14, 25}, {18, 29}};
  for (auto [size, height] : heights) EXPECT_EQ(ListingRowHeight(size), height) << size;
  // (client - panel - 34) / (row height + 1), never below 0.
  EXPECT_EQ(ListingVisibleRows(315, 31, 17), 13);
  EXPECT_EQ(ListingVisibleRows(40, 31, 17), 0);
}

TEST(ListingLayoutTest, ViewColumnsAppearAsTheGridWidens) {
  const TUnitWidths u = UnitWidths(200);
  EXPECT_EQ(u.M, 126);
  EXPECT_EQ(u.N, 92);
  EXPECT_EQ(u.S, 60);
  EXPECT_EQ(u.D, 84);
  struct Case {
    TListType letter;
    char view;
    int width;
    int shown;
    std::string headers;
  };
  const int f2 = 200 + 92 + 126 + 10, f3 = f2 + 126 + 5;
  const Case cases[] = {
      {TListType::Category, '1', f2 - 1, 1, "Items"},
      {TListType::Category, '1', f2, 2, "Items|Value"},
      {TListType::Category, '1', f3 - 1, 2, "Items|Value"},
      {TListType::Category, '1', 2000, 4, "Items|Value|Paid|Replace"},
      {TListType::Box, '2', 3 * 200 + 10, 2, "Place|Room"},
      {TListType::Box, '2', 2000, 3, "Place|Room|Zone"},
      {TListType::Claim, '2', 2000, 3, "Status|Event|Filed"},
      {TListType::Claim, '3', 2000, 3, "Claimed|Paid|Rec'd"},
      {TListType::Place, '2', 2000, 2, "Boxes|Rooms"},
      {TListType::Room, '2', 2000, 1, "Boxes"},
      {TListType::Policy, '2', 2000, 4, "Starts|Ends|Coverage|Difference"},
      {TListType::Warranty, '2', 2000, 2, "Starts|Ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, ToChar(c.letter)) + c.view + " " + std::to_string(c.width));
    const TColumnLayout layout = ListingColumns(c.letter, c.view, c.width, u);
    EXPECT_EQ(layout.Shown, c.shown);
    std::string headers;
    int used = 0;
    for (int i = 0; i < 4; ++i) {
      if (layout.Headers[i]) headers += std::string(headers.empty() ? "" : "|") + layout.Headers[i];
      used += layout.Widths[i + 1];
    }
    EXPECT_EQ(headers, c.headers);
    EXPECT_EQ(layout.Widths[0], c.width - used - 4) << "the name column takes the rest";
  }
  // Descriptions, and the types without views: one wide column 1.
  for (auto [letter, view] : {std::pair{TListType::Box, '0'}, {TListType::Zone, '1'}}) {
    const TColumnLayout layout = ListingColumns(letter, view, 600, u);
    EXPECT_EQ(layout.Widths[0], 200);
    EXPECT_EQ(layout.Widths[1], 600 - 200 - 4);
  }
}

TEST(ListingLayoutTest, AStripOfEightButtonsNarrowsDeleteFirstAndNewLast) {
  const std::array<int32_t, 5> t = ButtonThresholds(8);
  EXPECT_EQ(t[0], 7 * 78 + 28 + 6);
  auto narrow = [](int n, int width) {
    const TNarrowButtons b = NarrowButtons(n, width);
    std::string s;
    for (bool on : {b.New, b.Items, b.BoxOrRooms, b.Edit, b.Delete}) s += on ? 'n' : 'w';
    return s;  // New Items Box Edit Delete
  };
  EXPECT_EQ(narrow(8, t[0]), "wwwww");
  EXPECT_EQ(narrow(8, t[0] - 1), "wwwwn");
  EXPECT_EQ(narrow(8, t[1] - 1), "wwwnn");
  EXPECT_EQ(narrow(8, t[2] - 1), "wwnnn");
  EXPECT_EQ(narrow(8, t[3] - 1), "wnnnn");
  EXPECT_EQ(narrow(8, t[4] - 1), "nnnnn");
  const std::array<int32_t, 5> t7 = ButtonThresholds(7);
  EXPECT_EQ(narrow(7, t7[2] - 1), "wnwnn");
  EXPECT_EQ(narrow(7, t7[3] - 1), "nnwnn");
  // Six buttons: New stays wide.
  EXPECT_EQ(narrow(6, 10), "wwwnn");
}

TEST(ListingLayoutTest, F12StepsThroughTheViewsOfEachType) {
  auto cycle = [](TListType letter) {
    std::string views = "0";
    for (char v = NextView(letter, '0'); v != '0'; v = NextView(letter, v)) views += v;
    return views;
  };
  EXPECT_EQ(cycle(TListType::Category), "01");
  EXPECT_EQ(cycle(TListType::Claim), "0123");
  EXPECT_EQ(cycle(TListType::Box), "012");
}

TEST(ListingLayoutTest, EachTypeKeepsItsViewAndZeroFlagAtItsPlaceInTheRecord) {
  const std::string delivered = "0000000000FFFFFFFFFF";
  const TListTypeRow& claims = *ListTypeOf(TListType::Claim);
  const TListTypeRow& zones = *ListTypeOf(TListType::Zone);
  std::string record = WithViewSettings(delivered, claims, '3', true);
  EXPECT_EQ(record, "0030000000FFTFFFFFFF");
  record = WithViewSettings(record, zones, '0', true);
  EXPECT_EQ(record, "0030000000FFTFFFFFFT");
  EXPECT_EQ(StoredView(record, claims), '3');
  EXPECT_TRUE(StoredDisplayZero(record, claims));
  // Short, missing or unknown characters read as the defaults; a short
  // record is padded before it is written.
  EXPECT_EQ(StoredView("", claims), '0');
  EXPECT_FALSE(StoredDisplayZero("003", claims));
  EXPECT_EQ(StoredView("0900000000", claims), '0');
  EXPECT_EQ(StoredView("03", *ListTypeOf(TListType::Category)), '0');
  EXPECT_EQ(WithViewSettings("", claims, '1', false), "0010000000FFFFFFFFFF");
}

}  // namespace
}  // namespace app
