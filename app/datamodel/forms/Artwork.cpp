/*
 * Paints pictures pixel by pixel from distance formulas. Each picture function sizes a bitmap,
 * wraps it in a Painter and lays shapes from back to front. A shape hands Cover a bounding box, a
 * colour function and a coverage function, and Cover blends the colour over what is already there,
 * so the order of calls decides what hides what. The bitmap must have its size before anything is
 * drawn, since Bounds clips to it.
 */
#include "app/datamodel/forms/Artwork.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

namespace {

struct Point {
  double x, y;
};

struct Rgb {
  int r, g, b;
};

// One colour all over a shape.
struct Flat {
  Rgb colour;
  Rgb operator()(double, double) const { return colour; }
};

// Draws anti-aliased shapes into a bitmap by their distance fields: a pixel
// takes a shape's colour in proportion to how much of it the shape covers.
class Painter {
 public:
  explicit Painter(ui::TBitmap& bitmap) : b_(bitmap) {}

  // A polyline of round-capped strokes.
  void Stroke(const std::vector<Point>& points, double width, Rgb colour) {
    double half = width / 2;
    Cover(Bounds(points, half + 1), Flat{colour}, [&](double x, double y) {
      // With fewer than two points the distance stays this large and nothing is drawn.
      double d = 1e9;
      for (size_t i = 1; i < points.size(); ++i)
        d = std::min(d, SegmentDistance({x, y}, points[i - 1], points[i]));
      // Half coverage falls exactly on the edge. For a width of 4, a pixel centre 1.5 from the
      // line gets 2 - 1.5 + 0.5 = 1, one at 2 gets 0.5 and one at 2.5 gets 0.
      return half - d + 0.5;
    });
  }

  // A rectangle with corners rounded by `radius`, shaded from `top` to
  // `bottom`.
  void Rectangle(double l, double t, double r, double b, Rgb top, Rgb bottom, double radius = 0) {
    // The centres of the corner arcs; the margin of radius + 1 passed to Bounds restores the full
    // outline plus a pixel for the soft edge.
    std::vector<Point> inner = {{l + radius, t + radius},
                                {r - radius, t + radius},
                                {r - radius, b - radius},
                                {l + radius, b - radius}};
    auto shade = [&](double, double y) {
      // The divisor is at least 1, so a rectangle without height does not divide by zero; the
      // clamp keeps edge pixels within the two colours.
      double f = std::clamp((y - t) / std::max(1.0, b - t), 0.0, 1.0);
      return Rgb{Mix(top.r, bottom.r, f), Mix(top.g, bottom.g, f), Mix(top.b, bottom.b, f)};
    };
    double cx = (l + r) / 2, cy = (t + b) / 2;
    double hx = (r - l) / 2 - radius, hy = (b - t) / 2 - radius;
    Cover(Bounds(inner, radius + 1), shade, [&](double x, double y) {
      // The rounded box's signed distance, negative inside.
      double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
      // The first term is the distance outside the inner box, rounded at its corners, and the
      // second is the negative depth inside it. Taking off the radius moves the zero line out to
      // the rounded edge.
      double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) +
                 std::min(std::max(qx, qy), 0.0) - radius;
      return 0.5 - d;
    });
  }

 private:
  static int Mix(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

  static double SegmentDistance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // Clamping to the segment's ends is what makes the caps round. A segment of no length keeps t
    // at 0 and becomes a dot around its point.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
  }

  struct Box {
    int l, t, r, b;
  };
  Box Bounds(const std::vector<Point>& points, double margin) const {
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (Point p : points) {
      l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    }
    // Both ends are inclusive and clipped to the bitmap, so Cover reads and writes only pixels
    // that exist.
    return {std::max(0, int(l - margin)), std::max(0, int(t - margin)),
            std::min(b_.Width() - 1, int(r + margin) + 1),
            std::min(b_.Height() - 1, int(b + margin) + 1)};
  }

  // `coverage` gives, at a pixel's centre, how far inside the shape it is
  // (1 and above: wholly inside; 0 and below: outside).
  template <class C, class F>
  void Cover(Box box, C colourAt, F coverage) {
    for (int y = box.t; y <= box.b; ++y)
      for (int x = box.l; x <= box.r; ++x) {
        double a = std::clamp(coverage(x + 0.5, y + 0.5), 0.0, 1.0);
        if (a <= 0) continue;
        Rgb colour = colourAt(x + 0.5, y + 0.5);
        ui::TColor old = b_.Pixel(x, y);
        // Red sits in the lowest byte and blue in the third. Blending then works per channel: 100
        // under a 200 at coverage 0.25 becomes 125.
        int r = old & 0xFF, g = (old >> 8) & 0xFF, bl = (old >> 16) & 0xFF;
        b_.SetPixel(x, y, ui::RGB(Mix(r, colour.r, a), Mix(g, colour.g, a), Mix(bl, colour.b, a)));
      }
  }

  ui::TBitmap& b_;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kCard{238, 243, 247};
constexpr Rgb kTick{34, 139, 84};
constexpr Rgb kLine{120, 135, 150};
constexpr Rgb kTileTop{18, 112, 128};
constexpr Rgb kTileBottom{12, 52, 96};

// The emblem in a square of `size` at (x, y): a house outline whose body
// holds a card with three ticked lines.
void DrawEmblem(Painter& p, double x, double y, double size) {
  // Emblem coordinates run from 0 to 100 across the square: with x 24 and size 130, u = 50 lands
  // at 89. Stroke widths scale by s in the same way.
  auto at = [&](double u, double v) { return Point{x + u * size / 100, y + v * size / 100}; };
  double s = size / 100;
  p.Stroke({at(12, 47), at(50, 14), at(88, 47)}, 7 * s, kWhite);
  p.Stroke({at(22, 40), at(22, 86), at(78, 86), at(78, 40)}, 7 * s, kWhite);
  p.Rectangle(x + 32 * s, y + 50 * s, x + 68 * s, y + 79 * s, kCard, kCard, 2 * s);
  for (double v : {57.0, 64.5, 72.0}) {
    p.Stroke({at(35.5, v), at(37.5, v + 2), at(41, v - 2)}, 1.8 * s, kTick);
    p.Stroke({at(45, v), at(64, v)}, 1.8 * s, kLine);
  }
}

// A square bitmap filled with a colour.
ui::TBitmap SquareOf(int size, ui::TColor colour) {
  ui::TBitmap b;
  b.SetSize(size, size);
  Painter p(b);
  // A system colour is resolved to real channel values before it is split into bytes.
  const ui::TColor c = ui::ColorToRGB(colour);
  const Rgb rgb{c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
  // Without a radius the outermost pixel centres lie 0.5 inside the edge and get coverage 1, so
  // the fill reaches the border at full strength.
  p.Rectangle(0, 0, size, size, rgb, rgb);
  return b;
}

}  // namespace

ui::TBitmap SplashPicture() {
  ui::TBitmap b;
  b.SetSize(400, 235);
  Painter p(b);
  p.Rectangle(0, 0, 400, 235, {20, 104, 124}, {10, 36, 78});
  p.Stroke({{20, 200}, {380, 200}}, 1.2, {214, 178, 92});
  DrawEmblem(p, 24, 40, 130);
  return b;
}

ui::TBitmap EmblemPicture(int size, ui::TColor background) {
  ui::TBitmap b = SquareOf(size, background);
  Painter p(b);
  // The tile goes over the background square, which stays visible outside its rounded corners.
  p.Rectangle(0, 0, size, size, kTileTop, kTileBottom, size * 0.16);
  DrawEmblem(p, size * 0.06, size * 0.04, size * 0.88);
  return b;
}

ui::TBitmap LockPicture(int size, ui::TColor background, bool withKey) {
  ui::TBitmap b = SquareOf(size, background);
  Painter p(b);
  const double s = size / 100.0;
  auto at = [&](double u, double v) { return Point{u * s, v * s}; };
  constexpr Rgb kShackle{110, 118, 128};
  constexpr Rgb kBodyTop{236, 190, 74};
  constexpr Rgb kBodyBottom{176, 124, 28};
  constexpr Rgb kKeyhole{70, 48, 12};
  // The shackle: closed into the body, or lifted and turned aside.
  const double lift = withKey ? 12 : 0;
  std::vector<Point> shackle;
  for (int i = 0; i <= 16; ++i) {
    const double a = 3.14159265358979 * i / 16;
    // Seventeen points trace a half ellipse from left to right: closed, from (28, 40) over (50,
    // 16) to (72, 40); open, the same arc 10 further left and 12 higher.
    shackle.push_back(at(50 - 22 * std::cos(a) - (withKey ? 10 : 0), 40 - lift - 24 * std::sin(a)));
  }
  // The left leg goes in front of the arc's points to keep the polyline in order. Only the closed
  // shackle gets a right leg; its legs end at 50, hidden by the body, which is painted later and
  // starts at 46.
  shackle.insert(shackle.begin(), at(28 - (withKey ? 10 : 0), 50 - lift));
  if (!withKey) shackle.push_back(at(72, 50));
  p.Stroke(shackle, 9 * s, kShackle);
  p.Rectangle(18 * s, 46 * s, 82 * s, 92 * s, kBodyTop, kBodyBottom, 6 * s);
  p.Stroke({at(50, 62), at(50, 76)}, 8 * s, kKeyhole);
  if (withKey) {
    constexpr Rgb kKey{90, 96, 104};
    p.Stroke({at(62, 84), at(92, 54)}, 6 * s, kKey);
    p.Stroke({at(84, 62), at(90, 68)}, 5 * s, kKey);
    p.Stroke({at(78, 68), at(83, 73)}, 5 * s, kKey);
    // A 14 by 14 box with radius 7 is a circle: the key's bow, painted last to cover the shaft's
    // lower end.
    p.Rectangle(56 * s, 78 * s, 70 * s, 92 * s, {150, 156, 164}, kKey, 7 * s);
  }
  return b;
}

}  // namespace app
