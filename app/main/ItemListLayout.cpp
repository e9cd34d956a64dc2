/*
 * Computes the columns, row area and position of item list windows from plain numbers, without
 * touching a window. ItemListColumns first decides how many columns fit, then gives one of them
 * the width left over, so the widths and the slack add up to the grid's width. ItemListRowsLayout
 * divides the client height between the panels, the selector row and the grid. Results depend on
 * the arguments alone, except that CascadeItemList also advances the record its caller keeps
 * between windows.
 */
#include "app/main/ItemListLayout.h"

#include <algorithm>

#include "schema/ItemsFields.h"

namespace app {

namespace {

// Fractions of the column unit, in whole pixels (the fraction dropped):
// taken in whole numbers, so that no rounding of the factor moves a pixel.
int Part(int unit, int numerator, int denominator) {
  // The product is taken in 64 bits because the largest numerator, 212838, would overflow an int
  // from a unit of 10090 on. A unit of 130 at 72/100 gives 93, from 93.6.
  return static_cast<int>(static_cast<int64_t>(unit) * numerator / denominator);
}
int ValueWidth(int unit) {
  return Part(unit, 72, 100);
}
int StatusWidth(int unit) {
  return Part(unit, 28, 100);
}
int DescriptionMinimum(int unit) {
  return Part(unit, 212838, 100000);
}

constexpr TItemListColumn kItem{schema::items::ItemName.Name, "Item", 0};

}  // namespace

std::vector<TItemListColumn> ItemListColumns(char mode, int gridWidth, int unit, int32_t rowsInView,
                                             bool legacyWindows) {
  const int g = rowsInView > 1 ? gridWidth - 16 : gridWidth;
  const int u = unit;
  // One pixel for each column and three more, plus one outside the old desktops: five columns
  // leave 9 there, or 8 on the old ones.
  auto slack = [&](int columns) { return columns + 3 + (legacyWindows ? 0 : 1); };
  std::vector<TItemListColumn> columns;
  auto add = [&](std::string_view field, std::string_view title, int width) {
    columns.push_back({field, title, width});
  };
  if (mode == '1') {
    // Each limit leaves Item about one unit wide beside the other columns. With u = 130 and g =
    // 700 the limit for five is 659, so n is 5 and Item gets 700 - 520 - 9 = 171.
    int n = g >= 5 * u + 9 ? 5 : g >= 4 * u + 8 ? 4 : g >= 3 * u + 7 ? 3 : 2;
    add(kItem.Field, kItem.Title, g - (n - 1) * u - slack(n));
    static constexpr std::string_view kFields[] = {
        schema::items::BoxName.Name, schema::items::PlaceName.Name, schema::items::RoomName.Name,
        schema::items::ZoneName.Name};
    static constexpr std::string_view kTitles[] = {"Box", "Place", "Room", "Zone"};
    for (int i = 0; i < n - 1; ++i) add(kFields[i], kTitles[i], u);
    return columns;
  }
  if (mode == '2') {
    const int s = StatusWidth(u), p = ValueWidth(u);
    // The base f holds Item at one unit, Status and two amounts; n counts Item and Status too, so
    // n - 2 amounts are shown. With u = 130, s is 36, p is 93 and f is 352. A grid of 500 passes
    // 452 but not 546, so n is 5 and Item gets 500 - 36 - 279 - 9 = 176.
    const int f = s + u + 2 * p;
    int n = g >= f + 2 * p + 8 ? 6 : g >= f + p + 7 ? 5 : g >= f + 6 ? 4 : 3;
    add(kItem.Field, kItem.Title, g - s - (n - 2) * p - slack(n));
    add(schema::items::StatusWord.Name, "Status", s);
    static constexpr std::string_view kFields[] = {
        schema::items::CurrentValue.Name, schema::items::PaidAmount.Name,
        schema::items::ReplacementValue.Name, schema::items::RepairCost.Name};
    static constexpr std::string_view kTitles[] = {"Value", "Paid", "Replace", "Repair"};
    for (int i = 0; i < n - 2; ++i) add(kFields[i], kTitles[i], p);
    return columns;
  }
  // Here Description takes the rest. With u = 130, v is 276 and p is 93, so four columns need 636
  // and three need 542. A grid of 600 shows three, with Description at 600 - 260 - 7 = 333.
  const int v = DescriptionMinimum(u), p = ValueWidth(u);
  const int n = g >= 2 * u + v + p + 7 ? 4 : g >= 2 * u + v + 6 ? 3 : 2;
  add(kItem.Field, kItem.Title, u);
  if (n == 2) {
    add(schema::items::Description.Name, "Description", g - u - slack(n));
    return columns;
  }
  add(schema::items::CategoryName.Name, "Category", u);
  if (n == 3) {
    add(schema::items::Description.Name, "Description", g - 2 * u - slack(n));
  } else {
    add(schema::items::Description.Name, "Description", g - p - 2 * u - slack(n));
    add(schema::items::CurrentValue.Name, "Value", p);
  }
  return columns;
}

char NextColumnMode(char mode) {
  switch (mode) {
    case '0':
      return '1';
    case '1':
      return '2';
    default:
      return '0';
  }
}

TItemListRows ItemListRowsLayout(const TItemListRowsInput& in) {
  TItemListRows out;
  const int panel = in.ButtonPanelHeight;
  const bool grouped = IsEntryView(in.ViewKind);
  out.TwoLines = in.ViewKind == TItemListView::PlaceAndRoom && in.ClientWidth <= 580;
  // The height left for whole rows; a selector line costs 26, the difference between 122 and 96.
  // With a client height of 600, a panel of 40 and rows of 20, an entry view has 438 left and
  // shows 21 rows. Its grid runs from 66 for 468 pixels and ends at 534, which is 66 above the
  // bottom.
  int a = in.ClientHeight - panel - (grouped ? 122 : 96);
  if (out.TwoLines) a -= 26;
  // A row height of zero gives no rows instead of a division by zero.
  out.Rows = in.RowHeight > 0 ? a / in.RowHeight : 0;
  if (out.Rows > in.RowsInView) out.Rows = in.RowsInView;
  out.GridTop = grouped ? panel + (out.TwoLines ? 52 : 26) : panel;
  // The grid reaches the totals panel below it (66 high), whatever rows it
  // shows whole; greyed out, it is as high as its rows.
  if (in.GrayedOut)
    out.GridHeight = in.RowsInView <= 0 ? 24 : out.Rows * in.RowHeight + 24;
  else
    out.GridHeight = a + 30;

  // The selector row sits between the button panel and the grid.
  const int comboTop = panel + 2;
  const int labelTop = panel + 6;
  out.ShowSelect = grouped;
  out.SelectLabelLeft = 14;
  out.SelectLabelTop = labelTop;
  out.SelectTop = comboTop;
  switch (in.ViewKind) {
    case TItemListView::BoxInBook:
      out.SelectCaption = "Bo&x";
      out.SelectLeft = 51;
      break;
    case TItemListView::Category:
      out.SelectCaption = "Categ&ory";
      out.SelectLeft = 80;
      break;
    case TItemListView::Place:
      out.SelectCaption = "Pl&ace";
      out.SelectLeft = 62;
      break;
    case TItemListView::PlaceAndRoom:
      out.SelectCaption = "Pl&ace";
      out.ShowRoom = true;
      if (out.TwoLines) {
        out.SelectLeft = 62;
        out.RoomLeft = 62;
        out.RoomTop = comboTop + 25;
        out.RoomLabelLeft = 14;
        out.RoomLabelTop = out.RoomTop + 3;
      } else {
        out.SelectLeft = 59;
        out.RoomLeft = 343;
        out.RoomTop = comboTop;
        out.RoomLabelLeft = 295;
        out.RoomLabelTop = labelTop;
      }
      break;
    default:
      break;
  }
  return out;
}

int KeepInsideLeft(int left, int width, int mainClientWidth) {
  // Left 700 and width 400 in a client width of 1000 are 100 over, so the window moves to 596 and
  // ends at 996. When left is smaller than the excess, the window is wider than the area and
  // starts at 0.
  const int over = left + width - mainClientWidth;
  if (over <= 0) return left;
  // A window that would end 4 pixels past the left edge stops at it.
  return left >= over ? std::max(0, left - over - 4) : 0;
}

TItemListOrigin CascadeItemList(TItemListCascade& cascade, int width, int height, int clientWidth,
                                int clientHeight) {
  TItemListOrigin at{cascade.NextLeft, cascade.NextTop};
  // The next place is advanced before the fit is tested; a window that does not fit overwrites it
  // below.
  cascade.NextLeft += 22;
  cascade.NextTop += 22;
  if (clientWidth >= at.Left + width && clientHeight >= at.Top + height) return at;
  const int oldColumn = cascade.Column;
  cascade.Column += 22;
  at = {cascade.Column, 5};
  // The next window again goes 22 right of and below this one. The first overflow puts the window
  // at (22, 5) and the next place at (44, 27).
  cascade.NextLeft = oldColumn + 44;
  cascade.NextTop = 27;
  return at;
}

}  // namespace app
