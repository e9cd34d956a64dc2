// The checked-in advance tables agree with the installed Liberation Sans
// faces. Run with TALLYO_PRINT_FACE_TABLES=1 to print the tables of the
// installed faces as the source of FaceTables.cpp.
#include <gtest/gtest.h>

#include <QFont>
#include <QRawFont>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/report/TextMetrics.h"
#include "platform/rtl/Cp1252.h"

using report::TFaceTable;

namespace {

// Metrics of one face in design units, with advances indexed by Windows-1252 byte. An advance
// stays 0 for bytes below 0x20, for 0x7F and for characters without exactly one real glyph.
struct InstalledFace {
  std::string family;
  std::string style;
  int unitsPerEm = 0;
  int ascent = 0;
  int descent = 0;
  int advance[256] = {};
};

// Bit 0 of the index asks for bold and bit 1 for italic, so 0 to 3 give regular, bold, italic and
// bold italic, the order of the test's style names.
InstalledFace ReadInstalledFace(int index) {
  QFont font("Liberation Sans");
  font.setBold((index & 1) != 0);
  font.setItalic((index & 2) != 0);
  QRawFont raw = QRawFont::fromFont(font);
  InstalledFace face;
  face.family = raw.familyName().toStdString();
  face.style = raw.styleName().toStdString();
  face.unitsPerEm = static_cast<int>(raw.unitsPerEm());
  // At a pixel size of one em, design metrics come out in design units.
  raw.setPixelSize(raw.unitsPerEm());
  face.ascent = static_cast<int>(std::lround(raw.ascent()));
  face.descent = static_cast<int>(std::lround(raw.descent()));
  for (int c = 0x20; c < 256; ++c) {
    if (c == 0x7F) continue;
    QString s(QChar(rtl::Cp1252ToUnicode(static_cast<unsigned char>(c))));
    QList<quint32> glyphs = raw.glyphIndexesForString(s);
    // Glyph 0 is the font's missing-glyph box; its width must not pass for the character's
    // advance.
    if (glyphs.size() != 1 || glyphs[0] == 0) continue;
    QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    face.advance[c] = static_cast<int>(std::lround(advances[0].x()));
  }
  return face;
}

void PrintSource(const InstalledFace (&faces)[4]) {
  std::printf("const TFaceTable kFaceTables[4] = {\n");
  for (const InstalledFace& f : faces) {
    std::printf("    {\"%s\", %d, %d, %d,\n     {", f.style.c_str(), f.unitsPerEm, f.ascent,
                f.descent);
    // Sixteen advances go on a row: c = 16, 32 and so on start a new line.
    for (int c = 0; c < 256; ++c)
      std::printf("%s%d,", c == 0 ? "" : (c % 16 == 0 ? "\n      " : " "), f.advance[c]);
    std::printf("}},\n");
  }
  std::printf("};\n");
}

TEST(FaceTables, AgreeWithTheInstalledFonts) {
  InstalledFace faces[4];
  for (int i = 0; i < 4; ++i) faces[i] = ReadInstalledFace(i);
  // Printing comes before the checks, so the source is written even when the tables disagree.
  if (std::getenv("TALLYO_PRINT_FACE_TABLES")) PrintSource(faces);
  const char* styles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(styles[i]);
    const InstalledFace& installed = faces[i];
    const TFaceTable& table = report::FaceTable(i);
    // Qt may substitute another family for a missing one; stopping here avoids comparing the table
    // with a foreign font.
    ASSERT_EQ(installed.family, "Liberation Sans") << "fonts-liberation2 is not installed";
    EXPECT_EQ(installed.style, styles[i]);
    EXPECT_EQ(std::string(table.StyleName), styles[i]);
    EXPECT_EQ(table.UnitsPerEm, installed.unitsPerEm);
    EXPECT_EQ(table.Ascent, installed.ascent);
    EXPECT_EQ(table.Descent, installed.descent);
    int differing = 0;
    // Each mismatch is counted but only the first five are reported: eight wrong bytes give five
    // messages, and the check below then shows 8.
    for (int c = 0; c < 256; ++c)
      if (table.Advance[c] != installed.advance[c] && ++differing <= 5)
        ADD_FAILURE() << "byte " << c << ": table " << table.Advance[c] << ", installed "
                      << installed.advance[c];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
