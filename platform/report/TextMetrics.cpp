/*
 * Turns font sizes and face tables into text widths, line heights and baselines. The style picks
 * one of four faces, whose design units are scaled by the em size over UnitsPerEm. Widths and
 * heights are rounded once, at the end; the baseline keeps its fraction.
 */
#include "platform/report/TextMetrics.h"

namespace report {

namespace detail {
extern const TFaceTable kFaceTables[4];
}

int FaceIndex(ui::TFontStyles style) {
  return (style.Contains(ui::fsBold) ? 1 : 0) + (style.Contains(ui::fsItalic) ? 2 : 0);
}

const TFaceTable& FaceTable(int index) {
  // The mask keeps the lookup inside the four faces: 4 wraps to 0.
  return detail::kFaceTables[index & 3];
}

const TFaceTable& FaceFor(ui::TFontStyles style) {
  return FaceTable(FaceIndex(style));
}

int EmSize(int points) {
  return points > 0 ? ui::PointsToPixels(points) : 0;
}

int64_t DesignWidth(const TFaceTable& face, std::string_view text) {
  int64_t units = 0;
  // unsigned char makes bytes from 128 up index the table's upper half instead of going negative.
  for (unsigned char c : text) units += face.Advance[c];
  return units;
}

int TextWidth(const ui::TFont& font, std::string_view text) {
  const TFaceTable& face = FaceFor(font.Style());
  int64_t scaled = DesignWidth(face, text) * EmSize(font.Size());
  // Rounded to the nearest whole unit, halves up: the widths are never negative.
  return static_cast<int>((2 * scaled + face.UnitsPerEm) / (2 * face.UnitsPerEm));
}

int LineHeight(const ui::TFont& font) {
  const TFaceTable& face = FaceFor(font.Style());
  int64_t scaled = static_cast<int64_t>(face.Ascent + face.Descent) * EmSize(font.Size());
  // Rounds up: with 2048 units per em, a scaled height of 2049 gives 2.
  return static_cast<int>((scaled + face.UnitsPerEm - 1) / face.UnitsPerEm);
}

double BaselineOffset(const ui::TFont& font) {
  const TFaceTable& face = FaceFor(font.Style());
  return static_cast<double>(face.Ascent) * EmSize(font.Size()) / face.UnitsPerEm;
}

}  // namespace report
