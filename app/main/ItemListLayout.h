// The geometry of an item list window, apart from the window: which columns
// its grid shows in each column mode and how wide they are, where the grid
// and the selector row go, where a never-placed window cascades, and the
// moves of the small-window and all-columns commands. The window measures
// its column unit U (the text width of 26 digits in the list font) and its
// sizes, asks these routines, and applies what they answer.
//
// Columns by mode (the right-most drop first when the grid is narrow):
//   '0' descriptions  Item | Category U (Description when only two fit) |
//                     Description, the rest | Value 0.72U
//   '1' locations     Item, the rest | Box U | Place U | Room U | Zone U
//   '2' amounts       Item, the rest | Status 0.28U | Value | Paid |
//                     Replace | Repair, each 0.72U
// Fractions of U are taken in whole pixels, dropping the fraction.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/datamodel/Codes.h"

namespace app {

// A column of the grid: the field it shows, its title and its width.
struct TItemListColumn {
  std::string_view Field;
  std::string_view Title;
  int Width = 0;
  bool operator==(const TItemListColumn&) const = default;
};

// The columns of `mode` ('0', '1' or '2'; any other character lays out as
// '0') for a grid `gridWidth` pixels wide. With more than one row in view
// the vertical scroll bar takes 16 pixels; outside the old desktops
// (`legacyWindows` false) each mode leaves one pixel more of slack.
std::vector<TItemListColumn> ItemListColumns(char mode, int gridWidth, int unit, int32_t rowsInView,
                                             bool legacyWindows);

// The mode after `mode` in the cycle '0' -> '1' -> '2' -> '0'; any other
// character gives '0'.
char NextColumnMode(char mode);

// Where the grid and the selector row of a view go.
struct TItemListRows {
  int GridTop = 0;
  int GridHeight = 0;
  // Rows of items the height shows (at most the rows in view).
  int Rows = 0;
  // The selectors shown (the entry views; the room selector in PlaceAndRoom
  // only).
  bool ShowSelect = false;
  bool ShowRoom = false;
  // The by-room selectors on two lines (a narrow window).
  bool TwoLines = false;
  std::string_view SelectCaption;
  int SelectLabelLeft = 0, SelectLabelTop = 0;
  int SelectLeft = 0, SelectTop = 0;
  int RoomLabelLeft = 0, RoomLabelTop = 0;
  int RoomLeft = 0, RoomTop = 0;
};

struct TItemListRowsInput {
  TItemListView ViewKind = TItemListView::WholeBook;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int ButtonPanelHeight = 0;
  int RowHeight = 0;
  int32_t RowsInView = 0;
  // The grayed-out empty-grid option: the grid is only as high as its rows.
  bool GrayedOut = false;
};

TItemListRows ItemListRowsLayout(const TItemListRowsInput& in);

// The client height at which a window shows `rows` rows of items in every
// view (the by-room selectors on two lines included).
inline constexpr int ItemListClientHeightFor(int rows, int buttonPanelHeight, int rowHeight) {
  return buttonPanelHeight + 122 + 26 + rows * rowHeight;
}
// The rows a window that was never placed opens on, as far as its main
// window's client area is high.
inline constexpr int kItemListFirstRows = 15;

// The window's size after the small-window command.
inline constexpr int kItemListSmallHeight = 243;
inline constexpr int kItemListSmallWidth = 468;
// The client width the all-columns command widens a window to, when it is
// narrower: room for five columns of the unit.
inline constexpr int AllColumnsClientWidth(int unit) {
  return 5 * unit + 33;
}

// The left of a child window moved so that it ends inside the main
// window's client width (unchanged when it already does).
int KeepInsideLeft(int left, int width, int mainClientWidth);

// Where the never-placed item list windows go: each 22 pixels right of and
// below the one before, from (5, 5); a window that would not fit the main
// window's client area starts a new column 22 pixels to the right, at the
// top.
struct TItemListCascade {
  int NextLeft = 5;
  int NextTop = 5;
  int Column = 0;
};
struct TItemListOrigin {
  int Left = 0;
  int Top = 0;
  bool operator==(const TItemListOrigin&) const = default;
};
TItemListOrigin CascadeItemList(TItemListCascade& cascade, int width, int height, int clientWidth,
                                int clientHeight);

}  // namespace app
