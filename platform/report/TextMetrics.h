// Text measurement of the report layer, the one measure that the generator,
// the preview, the printer and PDF files share.
//
// Report text is drawn in the four Liberation Sans faces (regular, bold,
// italic, bold italic), whose advance widths are checked in as tables
// (FaceTables.cpp) generated from the installed fonts; a test compares the
// two. Whatever font name a control stores, it is measured and drawn in
// these faces: report text is Arial, which Liberation Sans stands for.
//
// All lengths are whole 1/96 inch:
//   em          = the font size in pixels at 96 per inch, rounded as the
//                 forms layer rounds it (8 pt: 11, 12 pt: 16);
//   line height = (ascent + descent) x em / units per em, rounded up
//                 (8 pt: 13);
//   text width  = sum of the characters' advances x em / units per em,
//                 rounded once for the whole text, no kerning.
// Characters the face has no glyph for (control characters, the five
// unassigned bytes) have no width and are not drawn.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ui/Graphics.h"

namespace report {

// One face's metrics in font design units.
struct TFaceTable {
  const char* StyleName;  // "Regular", "Bold", "Italic", "Bold Italic"
  int UnitsPerEm;
  int Ascent;
  int Descent;
  uint16_t Advance[256];  // by code page 1252 byte; 0: no glyph
};

// The face that draws a font of these styles (bold and italic count).
const TFaceTable& FaceFor(ui::TFontStyles style);
// The four faces, in the order regular, bold, italic, bold italic.
const TFaceTable& FaceTable(int index);
int FaceIndex(ui::TFontStyles style);

// The em size in 1/96 inch of a font of `points`.
int EmSize(int points);
// The sum of the advances of `text` in design units of `face`.
int64_t DesignWidth(const TFaceTable& face, std::string_view text);
int TextWidth(const ui::TFont& font, std::string_view text);
int LineHeight(const ui::TFont& font);
// The distance from the top of a line to its baseline, in 1/96 inch
// (not rounded: the painter places the baseline exactly).
double BaselineOffset(const ui::TFont& font);

}  // namespace report
