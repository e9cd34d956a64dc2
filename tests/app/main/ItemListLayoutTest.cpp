// The item list grid's layout as tables: the columns of each mode at the
// widths where one more fits, the scroll bar's allowance, the rows and the
// selector row of each view, the cascade of never-placed windows and the
// move back inside the main window.
#include "app/main/ItemListLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

std::string Titles(const std::vector<TItemListColumn>& columns) {
  std::string text;
  for (const TItemListColumn& c : columns) {
    if (!text.empty()) text += " ";
    text += std::string(c.Title) + ":" + std::to_string(c.Width);
  }
  return text;
}

TEST(ItemListColumns, EachModeAddsAColumnAtItsThreshold) {
  // U = 100: V = 212, P = 72, S = 28; one row in view (no scroll bar), a
  // current desktop (slack = columns + 4).
  struct Case {
    char mode;
    int grid;
    const char* expected;
  } cases[] = {
      // Descriptions: three from 2U + V + 6, four from 2U + V + P + 7.
      {'0', 417, "Item:100 Description:311"},
      {'0', 418, "Item:100 Category:100 Description:211"},
      {'0', 490, "Item:100 Category:100 Description:283"},
      {'0', 491, "Item:100 Category:100 Description:211 Value:72"},
      // Locations: three from 3U + 7, four from 4U + 8, five from 5U + 9.
      {'1', 306, "Item:200 Box:100"},
      {'1', 307, "Item:100 Box:100 Place:100"},
      {'1', 407, "Item:200 Box:100 Place:100"},
      {'1', 408, "Item:100 Box:100 Place:100 Room:100"},
      {'1', 509, "Item:100 Box:100 Place:100 Room:100 Zone:100"},
      // Amounts (F = S + U + 2P = 272): four from F + 6, five from F + P +
      // 7, six from F + 2P + 8.
      {'2', 277, "Item:170 Status:28 Value:72"},
      {'2', 278, "Item:98 Status:28 Value:72 Paid:72"},
      {'2', 351, "Item:98 Status:28 Value:72 Paid:72 Replace:72"},
      {'2', 424, "Item:98 Status:28 Value:72 Paid:72 Replace:72 Repair:72"},
      // Any other mode lays out as descriptions.
      {'F', 417, "Item:100 Description:311"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.mode) + " at " + std::to_string(c.grid));
    EXPECT_EQ(Titles(ItemListColumns(c.mode, c.grid, 100, 1, false)), c.expected);
  }
}

TEST(ItemListColumns, FieldsFollowTheTitles) {
  const std::vector<TItemListColumn> amounts = ItemListColumns('2', 1000, 100, 1, false);
  std::vector<std::string> fields;
  for (const TItemListColumn& c : amounts) fields.emplace_back(c.Field);
  EXPECT_EQ(fields,
            (std::vector<std::string>{"IT0030", "IT0066", "IT0140", "IT0150", "IT0160", "IT0530"}));
  const std::vector<TItemListColumn> places = ItemListColumns('1', 1000, 100, 1, false);
  fields.clear();
  for (const TItemListColumn& c : places) fields.emplace_back(c.Field);
  EXPECT_EQ(fields, (std::vector<std::string>{"IT0030", "IT0084", "IT0130", "IT0120", "IT0094"}));
  // Two description columns show the description, three the category first.
  EXPECT_EQ(ItemListColumns('0', 417, 100, 1, false)[1].Field, "IT0040");
  EXPECT_EQ(ItemListColumns('0', 418, 100, 1, false)[1].Field, "IT0074");
}

TEST(ItemListColumns, TheScrollBarAndTheOldDesktopsTakeTheirPixels) {
  // Two rows in view leave 16 pixels to the scroll bar: 3U + 7 + 16 is
  // needed for the place column.
  EXPECT_EQ(Titles(ItemListColumns('1', 322, 100, 2, false)), "Item:200 Box:100");
  EXPECT_EQ(Titles(ItemListColumns('1', 323, 100, 2, false)), "Item:100 Box:100 Place:100");
  // One row or none: the whole width.
  EXPECT_EQ(Titles(ItemListColumns('1', 307, 100, 0, false)), "Item:100 Box:100 Place:100");
  // The old desktops leave one pixel less of slack.
  EXPECT_EQ(Titles(ItemListColumns('1', 307, 100, 1, true)), "Item:101 Box:100 Place:100");
}

TEST(ItemListColumns, FractionsOfTheUnitDropTheirFraction) {
  // U = 187: 0.72U = 134.64, 0.28U = 52.36, 2.12838U = 398.007.
  EXPECT_EQ(ItemListColumns('2', 2000, 187, 1, false)[2].Width, 134);
  EXPECT_EQ(ItemListColumns('2', 2000, 187, 1, false)[1].Width, 52);
  // Four description columns from 2U + V + P + 7 = 913.
  EXPECT_EQ(ItemListColumns('0', 912, 187, 1, false).size(), 3u);
  EXPECT_EQ(ItemListColumns('0', 913, 187, 1, false).size(), 4u);
  // U = 25: 0.72U is exactly 18 (no double below it).
  EXPECT_EQ(ItemListColumns('2', 2000, 25, 1, false)[2].Width, 18);
}

TEST(ItemListColumns, TheModesCycle) {
  EXPECT_EQ(NextColumnMode('0'), '1');
  EXPECT_EQ(NextColumnMode('1'), '2');
  EXPECT_EQ(NextColumnMode('2'), '0');
  EXPECT_EQ(NextColumnMode('F'), '0');
}

TEST(ItemListRows, TheGridAndTheSelectorRowOfEachView) {
  // Client 460 x 400, buttons 30 high, rows of 20.
  struct Case {
    TItemListView view;
    int width;
    bool grayed;
    int32_t inView;
    int top, height, rows;
    const char* caption;
    bool twoLines;
  };
  using enum TItemListView;
  const Case cases[] = {
      // A = 400 - 30 - 96 = 274 shows 13 rows; the grid ends at the totals
      // panel, 400 - 66.
      {WholeBook, 460, false, 50, 30, 304, 13, "", false},
      {BoxInBook, 460, false, 50, 56, 278, 12, "Bo&x", false},  // A = 248
      {Category, 460, false, 50, 56, 278, 12, "Categ&ory", false},
      {Place, 460, false, 50, 56, 278, 12, "Pl&ace", false},
      {PlaceAndRoom, 581, false, 50, 56, 278, 12, "Pl&ace", false},
      {PlaceAndRoom, 580, false, 50, 82, 252, 11, "Pl&ace", true},  // A = 222
      {BoxInAllBooks, 460, false, 50, 30, 304, 13, "", false},
      {AllItems, 460, false, 50, 30, 304, 13, "", false},
      // Grayed out: only as high as the rows (3 items: 3 rows + 24).
      {WholeBook, 460, true, 3, 30, 84, 3, "", false},
      {WholeBook, 460, true, 0, 30, 24, 0, "", false},
      {WholeBook, 460, true, 99, 30, 284, 13, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("view " + std::to_string(static_cast<int>(c.view)) + " width " +
                 std::to_string(c.width));
    const TItemListRows r = ItemListRowsLayout({c.view, c.width, 400, 30, 20, c.inView, c.grayed});
    EXPECT_EQ(r.GridTop, c.top);
    EXPECT_EQ(r.GridHeight, c.height);
    EXPECT_EQ(r.Rows, c.rows);
    EXPECT_EQ(r.SelectCaption, c.caption);
    EXPECT_EQ(r.ShowSelect, *c.caption != 0);
    EXPECT_EQ(r.ShowRoom, c.view == PlaceAndRoom);
    EXPECT_EQ(r.TwoLines, c.twoLines);
  }
}

TEST(ItemListRows, TheSelectorsStandWhereEachViewPutsThem) {
  const TItemListRows box =
      ItemListRowsLayout({TItemListView::BoxInBook, 460, 400, 30, 20, 5, false});
  EXPECT_EQ(box.SelectLabelLeft, 14);
  EXPECT_EQ(box.SelectLeft, 51);
  EXPECT_EQ(ItemListRowsLayout({TItemListView::Category, 460, 400, 30, 20, 5, false}).SelectLeft,
            80);
  EXPECT_EQ(ItemListRowsLayout({TItemListView::Place, 460, 400, 30, 20, 5, false}).SelectLeft, 62);
  // By room on one line: the room selector beside the place.
  const TItemListRows wide =
      ItemListRowsLayout({TItemListView::PlaceAndRoom, 700, 400, 30, 20, 5, false});
  EXPECT_EQ(wide.SelectLeft, 59);
  EXPECT_EQ(wide.RoomLeft, 343);
  EXPECT_EQ(wide.RoomTop, wide.SelectTop);
  EXPECT_EQ(wide.RoomLabelLeft, 295);
  EXPECT_EQ(wide.RoomLabelTop, wide.SelectLabelTop);
  // On two lines: under it, its label 3 pixels below its top.
  const TItemListRows narrow =
      ItemListRowsLayout({TItemListView::PlaceAndRoom, 500, 400, 30, 20, 5, false});
  EXPECT_EQ(narrow.SelectLeft, 62);
  EXPECT_EQ(narrow.RoomLeft, 62);
  EXPECT_EQ(narrow.RoomTop, narrow.SelectTop + 25);
  EXPECT_EQ(narrow.RoomLabelLeft, 14);
  EXPECT_EQ(narrow.RoomLabelTop, narrow.RoomTop + 3);
  // The grid starts below the selector row.
  EXPECT_GE(narrow.GridTop, narrow.RoomTop + 21);
}

TEST(ItemListWindow, AllColumnsAndKeepingInsideTheMainWindow) {
  EXPECT_EQ(AllColumnsClientWidth(100), 533);
  struct Case {
    int left, width, client, expected;
  } cases[] = {
      {100, 400, 600, 100},  // ends inside
      {100, 500, 600, 100},  // ends at the edge
      {300, 500, 600, 96},   // 200 over: moved 204 left
      {104, 500, 600, 96},   // 4 over
      {6, 598, 600, 0},      // moved past the edge: at the edge
      {50, 700, 600, 0},     // more over than its left: to the edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepInsideLeft(c.left, c.width, c.client), c.expected) << c.left << " " << c.width;
}

TEST(ItemListWindow, NeverPlacedWindowsCascadeInColumns) {
  TItemListCascade cascade;
  // A client area of 600 x 400 takes windows of 468 x 243 at 5, 27, 49,
  // ... while they fit; the next starts a column at 22.
  std::vector<TItemListOrigin> at;
  for (int i = 0; i < 9; ++i) at.push_back(CascadeItemList(cascade, 468, 243, 600, 400));
  const std::vector<TItemListOrigin> expected = {{5, 5},     {27, 27}, {49, 49}, {71, 71}, {93, 93},
                                                 {115, 115}, {22, 5},  {44, 27}, {66, 49}};
  EXPECT_EQ(at, expected);
  // The next column starts further right.
  for (int i = 0; i < 3; ++i) CascadeItemList(cascade, 468, 243, 600, 400);
  EXPECT_EQ(CascadeItemList(cascade, 468, 243, 600, 400), (TItemListOrigin{44, 5}));
}

}  // namespace
}  // namespace app
