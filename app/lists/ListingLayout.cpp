/*
 * Turns stored view characters, widths and counts into the browser's view, column widths and
 * button states. The functions share no state and work from their arguments alone. Unit widths
 * feed the column choice, which puts as many view columns beside the name as the grid allows;
 * button thresholds feed the narrowing decision.
 */
#include "app/lists/ListingLayout.h"

#include <string>

namespace app {

namespace {

int32_t Trunc(double x) {
  return static_cast<int32_t>(x);
}

}  // namespace

bool HasViews(TListType letter) {
  return IsOneOf(letter, "XCLIPRW");
}

char NextView(TListType letter, char view) {
  switch (view) {
    case '0':
      return '1';
    case '1':
      return letter == TListType::Category ? '0' : '2';
    case '2':
      return letter == TListType::Claim ? '3' : '0';
    default:
      return '0';
  }
}

char StoredView(std::string_view listViews, const TListTypeRow& type) {
  // ViewPosition counts from 1; a record too short to reach it reads as '0' instead of being
  // indexed past its end.
  const size_t at = static_cast<size_t>(type.ViewPosition - 1);
  if (at >= listViews.size()) return '0';
  const char view = listViews[at];
  const bool known = view == '0' || view == '1' || (view == '2' && type.OwnViewCaption[0]) ||
                     (view == '3' && type.Letter == TListType::Claim);
  return known ? view : '0';
}

bool StoredDisplayZero(std::string_view listViews, const TListTypeRow& type) {
  // The flags follow ten view characters, so position 3 has its view at index 2 and its flag at
  // index 12.
  const size_t at = static_cast<size_t>(type.ViewPosition - 1 + 10);
  return at < listViews.size() && listViews[at] == 'T';
}

std::string WithViewSettings(std::string_view listViews, const TListTypeRow& type, char view,
                             bool displayZero) {
  // Cutting and padding to 20 first gives both writes below a place to land; the other types'
  // characters stay as they were.
  std::string record(listViews.substr(0, 20));
  while (record.size() < 10) record.push_back('0');
  while (record.size() < 20) record.push_back('F');
  record[static_cast<size_t>(type.ViewPosition - 1)] = view;
  record[static_cast<size_t>(type.ViewPosition - 1 + 10)] = displayZero ? 'T' : 'F';
  return record;
}

int32_t ListingRowHeight(int32_t fontSize) {
  return fontSize <= 8 ? 17 : fontSize + 11;
}

int32_t ListingVisibleRows(int32_t clientHeight, int32_t panelHeight, int32_t rowHeight) {
  // Each row costs one extra pixel: height 400, panel 40 and rows of 17 give 326 / 18, so 18 rows.
  // Too little height gives 0.
  const int32_t rows = (clientHeight - panelHeight - 34) / (rowHeight + 1);
  return rows > 0 ? rows : 0;
}

TUnitWidths UnitWidths(int32_t w0) {
  return {w0, Trunc(0.63 * w0), Trunc(0.46 * w0), Trunc(0.30 * w0), Trunc(0.42 * w0)};
}

TColumnLayout ListingColumns(TListType letter, char view, int32_t gridWidth, const TUnitWidths& u) {
  TColumnLayout layout;
  layout.Widths[0] = u.W0;
  if (view == '0' || !HasViews(letter)) {
    layout.Widths[1] = gridWidth - u.W0 - 4;
    return layout;
  }
  // Each `from` is the grid width at which one more column fits: W0 for the name, the columns'
  // widths and 5 for each column. With W0 155, N 71 and M 97, amounts show two columns from 333,
  // three from 435, four from 537.
  struct Row {
    std::array<const char*, 4> headers;
    std::array<int32_t, 4> widths;
    std::array<int32_t, 3> from;  // F2, F3, F4 (0: never)
  };
  const int32_t W0 = u.W0, M = u.M, N = u.N, S = u.S, D = u.D;
  Row r{};
  if (view == '1') {
    r = {{"Items", "Value", "Paid", "Replace"},
         {N, M, M, M},
         {W0 + N + M + 10, W0 + N + 2 * M + 15, W0 + N + 3 * M + 20}};
  } else if (view == '3') {
    r = {{"Claimed", "Paid", "Rec'd", nullptr},
         {M, M, D, 0},
         {W0 + 2 * M + 10, W0 + 2 * M + D + 15, 0}};
  } else {
    switch (letter) {
      case TListType::Box:
        r = {{"Place", "Room", "Zone", nullptr}, {W0, W0, W0, 0}, {3 * W0 + 10, 4 * W0 + 15, 0}};
        break;
      case TListType::Claim:
        r = {{"Status", "Event", "Filed", nullptr},
             {S, D, D, 0},
             {W0 + S + D + 10, W0 + S + 2 * D + 15, 0}};
        break;
      case TListType::Place:
        r = {{"Boxes", "Rooms", nullptr, nullptr}, {N, N, 0, 0}, {W0 + 2 * N + 10, 0, 0}};
        break;
      case TListType::Room:
        r = {{"Boxes", nullptr, nullptr, nullptr}, {N, 0, 0, 0}, {0, 0, 0}};
        break;
      case TListType::Policy:
        r = {{"Starts", "Ends", "Coverage", "Difference"},
             {D, D, M, M},
             {W0 + 2 * D + 10, W0 + 2 * D + M + 15, W0 + 2 * D + 2 * M + 20}};
        break;
      case TListType::Warranty:
        r = {{"Starts", "Ends", nullptr, nullptr}, {D, D, 0, 0}, {W0 + 2 * D + 10, 0, 0}};
        break;
      default:
        layout.Widths[1] = gridWidth - u.W0 - 4;
        return layout;
    }
  }
  layout.Shown = 1;
  // The limits rise, so the last one met decides, and 0 marks no further column. The first view
  // column shows at any width.
  for (int k = 0; k < 3; ++k)
    if (r.from[k] > 0 && gridWidth >= r.from[k]) layout.Shown = k + 2;
  int32_t used = 0;
  for (int c = 0; c < layout.Shown; ++c) {
    layout.Widths[c + 1] = r.widths[c];
    layout.Headers[c] = r.headers[c];
    used += r.widths[c];
  }
  // The name takes what is left: at 450 the amounts use 71 + 97 + 97, leaving 181.
  layout.Widths[0] = gridWidth - used - 4;
  return layout;
}

std::array<int32_t, 5> ButtonThresholds(int32_t n) {
  // Entry k counts k buttons at 28 and the others at 78, plus 6: eight buttons give 580, 530, 480,
  // 430, 380.
  std::array<int32_t, 5> t{};
  for (int32_t k = 1; k <= 5; ++k) t[k - 1] = (n - k) * 78 + 28 * k + 6;
  return t;
}

// Delete gives way first, then Edit; counts other than 7 and 8 narrow nothing more. Eight buttons
// at 500 narrow just these two.
TNarrowButtons NarrowButtons(int32_t n, int32_t width) {
  const std::array<int32_t, 5> t = ButtonThresholds(n);
  TNarrowButtons b;
  b.Delete = width < t[0];
  b.Edit = width < t[1];
  if (n == 8) {
    b.BoxOrRooms = width < t[2];
    b.Items = width < t[3];
    b.New = width < t[4];
  } else if (n == 7) {
    b.Items = width < t[2];
    b.New = width < t[3];
  }
  return b;
}

ui::TColor ListingColor(int32_t index) {
  switch (index) {
    case 1:
      return ui::clMaroon;
    case 2:
      return ui::clGreen;
    case 3:
      return ui::clOlive;
    case 4:
      return ui::clNavy;
    case 5:
      return ui::clPurple;
    case 6:
      return ui::clTeal;
    case 7:
      return ui::clGray;
    case 8:
      return ui::RGB(255, 128, 64);
    default:
      return ui::clBlack;
  }
}

}  // namespace app
