// The list browser's layout as plain arithmetic (what it shows of each
// list type is the type's row, ListTypes.h): the unit widths from the name
// column, the view columns that fit a grid width, the rows that fit a
// height, the row height of a font size, the button strip's narrowing and
// the view a press of F12 steps to. The window (Listing.h) measures and
// applies; these compute.
//
// Views: '0' descriptions, '1' amounts, '2' the type's own view, '3'
// claimed against paid (claims only). Categories have '0' and '1'; entities,
// conditions and zones have no views (column 1 is the description).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "app/lists/ListTypes.h"
#include "platform/ui/Graphics.h"
#include "schema/Field.h"

namespace app {

// Whether the type has views (X, C, L, I, P, R, W).
bool HasViews(TListType letter);
// The view after `view` for F12 and the view button.
char NextView(TListType letter, char view);

// The view and zero flag of a type in SC1020: a missing or unknown view
// reads '0', a zero flag other than "T" false.
char StoredView(std::string_view listViews, const TListTypeRow& type);
bool StoredDisplayZero(std::string_view listViews, const TListTypeRow& type);
// SC1020 with the type's two characters set (padded to 20 first: views '0',
// flags 'F').
std::string WithViewSettings(std::string_view listViews, const TListTypeRow& type, char view,
                             bool displayZero);

// The grid's row height for the list font's size (8 and below: 17).
int32_t ListingRowHeight(int32_t fontSize);
// The rows that fit the client height above the button panel.
int32_t ListingVisibleRows(int32_t clientHeight, int32_t panelHeight, int32_t rowHeight);

// The unit widths from the name column's W0 (the text width of 24 capitals
// + 4): money, count, status, date.
struct TUnitWidths {
  int32_t W0 = 0, M = 0, N = 0, S = 0, D = 0;
};
TUnitWidths UnitWidths(int32_t w0);

// The visible columns 0 to 4 of a view at a grid width, and the headers of
// columns 1 to 4 (empty: hidden).
struct TColumnLayout {
  std::array<int32_t, 5> Widths{};
  std::array<const char*, 4> Headers{};
  int32_t Shown = 1;  // view columns shown
};
TColumnLayout ListingColumns(TListType letter, char view, int32_t gridWidth,
                             const TUnitWidths& units);

// The panel widths below which the strip narrows its buttons, T1 to T5.
std::array<int32_t, 5> ButtonThresholds(int32_t buttonCount);
// Which of New, Items, Box/Rooms, Edit, Delete are narrow at a panel width.
struct TNarrowButtons {
  bool New = false, Items = false, BoxOrRooms = false, Edit = false, Delete = false;
};
TNarrowButtons NarrowButtons(int32_t buttonCount, int32_t panelWidth);

// The header panel's colour of an index 0 to 8 (others black).
ui::TColor ListingColor(int32_t index);

}  // namespace app
