/*
 * Draws the tool buttons' pictures pixel by pixel on a small square canvas. ToolGlyph looks a
 * button name up in a fixed table, makes a fresh canvas, hands it to the matching drawing function
 * and moves the finished bitmap out to the caller. The drawing functions keep no state of their
 * own, so a picture depends only on the order of its calls: a later shape paints over an earlier
 * one. Pixels that no shape touches keep the transparent colour.
 */
#include "app/main/ToolGlyphs.h"

#include <cmath>
#include <cstdlib>

namespace app {

using ui::TColor;

namespace {

// Coordinates run from 0 to 19 in both directions; the clipping in Fill and Dot relies on this
// size.
constexpr int kSize = 20;
// The corner pixel's colour is the transparent one.
constexpr TColor kClear = ui::RGB(255, 0, 255);

constexpr TColor kInk = ui::RGB(40, 40, 48);
constexpr TColor kPaper = ui::RGB(250, 250, 244);
constexpr TColor kTeal = ui::RGB(16, 120, 132);
constexpr TColor kNavy = ui::RGB(28, 58, 120);
constexpr TColor kRed = ui::RGB(176, 40, 40);
constexpr TColor kGold = ui::RGB(214, 168, 52);
constexpr TColor kGreen = ui::RGB(44, 138, 72);
constexpr TColor kBrown = ui::RGB(150, 100, 52);
constexpr TColor kTan = ui::RGB(214, 176, 120);
constexpr TColor kGrey = ui::RGB(128, 132, 140);
constexpr TColor kSky = ui::RGB(120, 176, 224);

// The canvas of one picture. Rectangles leave out their right column and bottom row, while lines
// include both end points, so a line along the last column of a box that ends at r runs at r - 1.
class Glyph {
 public:
  // The whole square starts in the transparent colour, so a picture has to paint only its visible
  // parts.
  Glyph() {
    b_.SetSize(kSize, kSize);
    Fill(0, 0, kSize, kSize, kClear);
    b_.SetTransparent(true);
    b_.SetTransparentColor(kClear);
  }
  // Moves the bitmap out, so the glyph must not be drawn on afterwards.
  ui::TBitmap Take() { return std::move(b_); }

  // Clips to the canvas before it paints, and paints nothing when r <= l or b <= t. Fill(4, 9, 10,
  // 10) colours x 4 to 9 of row 9.
  void Fill(int l, int t, int r, int b, TColor c) {
    for (int y = std::max(0, t); y < std::min(kSize, b); ++y)
      for (int x = std::max(0, l); x < std::min(kSize, r); ++x) b_.SetPixel(x, y, c);
  }
  // A filled box with a frame of `ink`.
  void Box(int l, int t, int r, int b, TColor fill, TColor ink = kInk) {
    // The frame is what the smaller inner fill leaves uncovered, one pixel on each side. A 3 x 3
    // box keeps a single pixel of its fill colour.
    Fill(l, t, r, b, ink);
    Fill(l + 1, t + 1, r - 1, b - 1, fill);
  }
  // Bresenham's line in whole numbers, for every direction. From (7, 9) to (9, 12) it sets (7, 9),
  // (8, 10), (8, 11) and (9, 12).
  void Line(int x0, int y0, int x1, int y1, TColor c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
      Dot(x0, y0, c);
      if (x0 == x1 && y0 == y1) return;
      // Both tests use the error from before the step; a diagonal move is the case where both of
      // them hold.
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // Measures from the middle of each pixel, hence the 0.5. A whole-number centre lies on the
  // border between two pixels: with centre (10, 8) and radius 2.5, row 7 gets x 8 to 11.
  void Disc(double cx, double cy, double r, TColor c) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r) Dot(x, y, c);
  }
  // The width is taken inwards from r, so a ring with a disc's own centre and radius outlines it
  // without making it larger.
  void Ring(double cx, double cy, double r, double width, TColor c) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r && d >= r - width) Dot(x, y, c);
      }
  }
  // Drops points outside the canvas, so lines, discs and rings may run over its edge.
  void Dot(int x, int y, TColor c) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) b_.SetPixel(x, y, c);
  }

 private:
  ui::TBitmap b_;
};

void Books(Glyph& g) {
  g.Box(2, 3, 7, 18, kRed);
  g.Box(7, 5, 12, 18, kNavy);
  g.Box(12, 2, 17, 18, kGreen);
  for (int x : {4, 9, 14}) g.Line(x, 7, x, 9, kGold);
}

void Diskette(Glyph& g) {
  g.Box(2, 2, 18, 18, kNavy);
  g.Box(5, 2, 15, 8, kGrey);
  g.Fill(11, 3, 13, 7, kNavy);
  g.Box(4, 10, 16, 18, kPaper);
  g.Line(6, 13, 13, 13, kGrey);
  g.Line(6, 15, 13, 15, kGrey);
}

void Printer(Glyph& g) {
  g.Box(5, 2, 15, 8, kPaper);
  g.Box(2, 7, 18, 14, kGrey);
  g.Box(5, 12, 15, 18, kPaper);
  g.Line(7, 15, 12, 15, kGrey);
  g.Dot(15, 9, kGreen);
}

void Options(Glyph& g) {
  g.Box(3, 2, 17, 18, kPaper);
  for (int y : {5, 9, 13}) {
    g.Box(5, y, 8, y + 3, kPaper);
    g.Line(6, y + 1, 7, y + 2, kGreen);
    g.Line(9, y + 1, 15, y + 1, kGrey);
  }
}

void Picture(Glyph& g) {
  g.Box(1, 3, 19, 17, kSky);
  g.Fill(2, 11, 18, 16, kGreen);
  g.Line(2, 12, 7, 7, kInk);
  g.Line(7, 7, 12, 12, kInk);
  g.Disc(14.5, 7.5, 2, kGold);
}

void Box(Glyph& g) {
  g.Box(2, 6, 18, 18, kTan, kBrown);
  g.Box(1, 3, 19, 7, kTan, kBrown);
  g.Fill(8, 3, 12, 11, kPaper);
}

void Category(Glyph& g) {
  g.Box(2, 5, 18, 17, kGold, kBrown);
  g.Box(2, 3, 9, 6, kGold, kBrown);
  g.Line(3, 8, 16, 8, kBrown);
}

void Condition(Glyph& g) {
  // A star: condition of an item.
  const int xs[] = {10, 12, 18, 13, 15, 10, 5, 7, 2, 8};
  const int ys[] = {2, 8, 8, 12, 18, 14, 18, 12, 8, 8};
  // The ten points alternate between the star's tips and its notches, and the remainder joins the
  // last one back to the first.
  for (int i = 0; i < 10; ++i) g.Line(xs[i], ys[i], xs[(i + 1) % 10], ys[(i + 1) % 10], kBrown);
  g.Fill(8, 9, 13, 13, kGold);
  g.Fill(9, 6, 12, 9, kGold);
}

void Claim(Glyph& g) {
  g.Box(3, 1, 15, 19, kPaper);
  g.Line(5, 4, 12, 4, kGrey);
  g.Line(5, 6, 12, 6, kGrey);
  g.Disc(14, 14, 4.5, kGreen);
  g.Line(14, 11, 14, 17, kPaper);
  g.Line(12, 12, 15, 12, kPaper);
  g.Line(13, 14, 15, 14, kPaper);
  g.Line(12, 16, 15, 16, kPaper);
}

void Entity(Glyph& g) {
  g.Disc(10, 6, 3.6, kTan);
  g.Ring(10, 6, 3.6, 1, kInk);
  g.Disc(10, 17, 6.5, kTeal);
  // The disc above reaches past the lower edge. Painting rows 18 and 19 in the transparent colour
  // cuts it off straight.
  g.Fill(0, 18, kSize, kSize, kClear);
}

void Shield(Glyph& g) {
  for (int y = 2; y < 18; ++y) {
    // Full width down to row 10, then one pixel less on each side per row: half is 6 at row 11 and
    // 0 at row 17, where the fill is empty and only the two edge dots remain.
    int half = y < 11 ? 7 : 7 - (y - 10);
    g.Fill(10 - half, y, 10 + half, y + 1, y == 2 ? kInk : kNavy);
    g.Dot(10 - half, y, kInk);
    g.Dot(10 + half - 1, y, kInk);
  }
  g.Line(7, 9, 9, 12, kPaper);
  g.Line(9, 12, 13, 6, kPaper);
}

void Place(Glyph& g) {
  g.Line(1, 10, 10, 2, kRed);
  g.Line(10, 2, 19, 10, kRed);
  g.Line(2, 10, 10, 3, kRed);
  g.Line(10, 3, 18, 10, kRed);
  g.Box(4, 10, 16, 18, kTan);
  g.Box(8, 12, 12, 18, kBrown);
}

void Room(Glyph& g) {
  g.Box(3, 2, 17, 18, kPaper);
  g.Box(6, 5, 14, 18, kBrown);
  g.Dot(12, 12, kGold);
}

void Warranty(Glyph& g) {
  g.Box(2, 2, 18, 14, kPaper);
  g.Line(4, 5, 15, 5, kGrey);
  g.Line(4, 8, 12, 8, kGrey);
  g.Disc(14, 13, 3.5, kGold);
  g.Line(12, 15, 11, 19, kRed);
  g.Line(16, 15, 17, 19, kRed);
}

void Zone(Glyph& g) {
  g.Disc(10, 8, 6, kRed);
  for (int y = 12; y < 19; ++y) {
    // Narrows to a point: half is 3 at row 12 (x 7 to 13) and 0 at row 18 (x 10 alone).
    int half = std::max(0, (19 - y) / 2);
    g.Fill(10 - half, y, 10 + half + 1, y + 1, kRed);
  }
  // Comes last, since it makes the light middle by painting over the red.
  g.Disc(10, 8, 2.5, kPaper);
}

void Exit(Glyph& g) {
  g.Box(2, 2, 12, 18, kBrown);
  g.Dot(10, 10, kGold);
  g.Line(11, 10, 18, 10, kGreen);
  g.Line(15, 7, 18, 10, kGreen);
  g.Line(15, 13, 18, 10, kGreen);
  g.Line(11, 11, 17, 11, kGreen);
}

// The small window: a large frame with a small window in its corner.
void SmallWindow(Glyph& g) {
  g.Box(1, 3, 19, 17, kPaper, kGrey);
  g.Box(3, 8, 11, 15, kPaper, kNavy);
  g.Fill(4, 9, 10, 10, kNavy);
}

// All columns: a sheet of five columns.
void AllColumns(Glyph& g) {
  g.Box(1, 4, 19, 16, kPaper, kInk);
  // Covers the frame's top row as well, so the header band reaches the sheet's outer edges.
  g.Fill(1, 4, 19, 7, kTeal);
  for (int x : {5, 9, 12, 15}) g.Line(x, 7, x, 15, kGrey);
}

// The next column mode: a sheet and a turning arrow.
void ViewMode(Glyph& g) {
  g.Box(1, 4, 13, 16, kPaper, kInk);
  for (int x : {5, 9}) g.Line(x, 5, x, 15, kGrey);
  g.Line(15, 6, 15, 14, kGreen);
  g.Line(13, 12, 15, 14, kGreen);
  g.Line(17, 12, 15, 14, kGreen);
  g.Line(14, 6, 18, 6, kGreen);
}

// View the item: a magnifier over a sheet.
void ViewItem(Glyph& g) {
  g.Box(2, 2, 13, 17, kPaper, kGrey);
  for (int y : {5, 8, 11}) g.Line(4, y, 10, y, kGrey);
  g.Disc(12, 10, 4, kNavy);
  // The smaller disc leaves a rim of the navy one showing around the glass.
  g.Disc(12, 10, 2.6, kSky);
  g.Line(15, 13, 18, 17, kInk);
  g.Line(15, 14, 17, 17, kInk);
}

// The small buttons beside the item editor's fields (drawn in the middle
// of the glyph, which their 21 x 21 buttons show whole).

// No selection: a red cross.
void NoSelection(Glyph& g) {
  // Each stroke is drawn twice, the second time shifted by one pixel, to make it thicker.
  for (int d = 0; d < 2; ++d) {
    g.Line(6 + d, 6, 13, 13 - d, kRed);
    g.Line(13 - d, 6, 6, 13 - d, kRed);
  }
}

// Look up the entry: a small magnifier.
void LookUp(Glyph& g) {
  // A ring without a disc under it leaves the glass transparent.
  g.Ring(9, 9, 4.5, 1.5, kNavy);
  g.Line(12, 12, 15, 15, kInk);
  g.Line(12, 13, 14, 15, kInk);
}

// A calendar sheet with its red top.
void Calendar(Glyph& g) {
  g.Box(4, 4, 16, 16, kPaper, kInk);
  g.Fill(5, 5, 15, 8, kRed);
  for (int y : {10, 13})
    for (int x : {7, 10, 13}) g.Dot(x, y, kInk);
}

// Calculate the values: a small grid with a green tick.
void Calc(Glyph& g) {
  g.Box(4, 4, 16, 16, kPaper, kGrey);
  g.Line(4, 8, 15, 8, kGrey);
  g.Line(10, 4, 10, 15, kGrey);
  g.Line(7, 12, 9, 14, kGreen);
  g.Line(9, 14, 14, 9, kGreen);
}

// The current value: a coin.
void CurrentValue(Glyph& g) {
  g.Disc(10, 10, 5.5, kGold);
  g.Ring(10, 10, 5.5, 1, kBrown);
  g.Line(10, 7, 10, 13, kBrown);
}

}  // namespace

ui::TBitmap ToolGlyph(std::string_view buttonName) {
  struct Entry {
    std::string_view name;
    void (*draw)(Glyph&);
  };
  // The match is exact, including upper and lower case. A new picture needs its drawing function
  // and a row here.
  static constexpr Entry kGlyphs[] = {
      {"sbtnBookList", Books},
      {"sbtnSave", Diskette},
      {"sbtnPrint", Printer},
      {"sbtnOptions", Options},
      {"sbtnImages", Picture},
      {"sbtnBox", Box},
      {"sbtnCategory", Category},
      {"sbtnCondition", Condition},
      {"sbtnClaim", Claim},
      {"sbtnEntity", Entity},
      {"sbtnInsurance", Shield},
      {"sbtnPlace", Place},
      {"sbtnRoom", Room},
      {"sbtnWarranty", Warranty},
      {"sbtnZone", Zone},
      {"sbtnExit", Exit},
      {"sbtnReset", SmallWindow},
      {"sbtnAllColumns", AllColumns},
      {"sbtnViewMode", ViewMode},
      {"sbtnView", ViewItem},
      {"sbtnNoSelection", NoSelection},
      {"sbtnLookUp", LookUp},
      {"sbtnCalendar", Calendar},
      {"sbtnCalc", Calc},
      {"sbtnCurrentValue", CurrentValue},
  };
  for (const Entry& e : kGlyphs) {
    if (e.name != buttonName) continue;
    // A new canvas for each call, so nothing is left over from an earlier picture.
    Glyph g;
    e.draw(g);
    return g.Take();
  }
  return {};
}

}  // namespace app
