/*
 * Draws the display items of a page on a QPainter, and wraps that drawing for PNG pictures and PDF
 * files. Render walks the items in stored order, so later ones cover earlier ones, and hands each
 * to a text, fill or picture step. Coordinates are in 1/96 inch: SavePng scales its painter, while
 * WritePdf sets its device to that unit. Text is placed from the advance tables, with raw font
 * faces kept in a cache shared by all callers behind a mutex.
 */
#include "platform/report/Painter.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>

#include <cmath>
#include <map>
#include <mutex>

#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/rtl/Cp1252.h"

namespace report {

namespace {

QString FileNameToQ(const std::string& cp1252) {
  return QString::fromStdString(rtl::Cp1252ToUtf8(cp1252));
}

QString TextToQ(std::string_view cp1252) {
  std::u16string u = rtl::Cp1252ToUtf16(cp1252);
  // This QString constructor copies the characters, so the local buffer may go. DrawText pairs
  // bytes with glyphs by index and so relies on one UTF-16 unit for each byte.
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

QColor ToQColor(ui::TColor rgb) {
  // Red is in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QRectF ToQRect(const ui::TRect& r) {
  return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

// The installed face of a style at an em size; invalid when Liberation Sans
// is missing.
QRawFont Face(int faceIndex, int em) {
  static std::mutex mutex;
  static std::map<std::pair<int, int>, QRawFont> cache;
  std::lock_guard<std::mutex> lock(mutex);
  // The entry is added invalid and filled only when the face is found, so a missing font is looked
  // up once for each style and size.
  auto [it, added] = cache.try_emplace({faceIndex, em});
  if (added) {
    QFont font(QStringLiteral("Liberation Sans"));
    // Bit 0 is bold and bit 1 italic, so index 3 is bold italic.
    font.setBold((faceIndex & 1) != 0);
    font.setItalic((faceIndex & 2) != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    QRawFont raw = QRawFont::fromFont(font);
    // Qt substitutes another family when the one asked for is missing. The name check rejects it,
    // as its glyphs need not fit the advance tables.
    if (raw.isValid() && raw.familyName() == QLatin1String("Liberation Sans")) {
      raw.setPixelSize(em);
      it->second = raw;
    }
  }
  return it->second;
}

void DrawText(const TDisplayItem& item, QPainter& painter) {
  const TFaceTable& table = FaceFor(item.Font.Style);
  int em = EmSize(item.Font.Size);
  if (em <= 0 || item.Text.empty()) return;
  double scale = static_cast<double>(em) / table.UnitsPerEm;
  // Qt places glyphs on the baseline while the box starts at the top of the line, so the ascent is
  // added.
  double baseline = item.Box.Top + table.Ascent * scale;
  QColor color = ToQColor(item.Font.Color);
  QRawFont raw = Face(FaceIndex(item.Font.Style), em);
  if (raw.isValid()) {
    QList<quint32> indexes = raw.glyphIndexesForString(TextToQ(item.Text));
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(indexes.size());
    positions.reserve(indexes.size());
    // Advances are summed in whole design units and scaled only for each position, so rounding
    // does not build up along the line.
    int64_t units = 0;
    for (size_t i = 0; i < item.Text.size() && i < static_cast<size_t>(indexes.size()); ++i) {
      unsigned char c = static_cast<unsigned char>(item.Text[i]);
      // Glyph 0 stands for a character the face lacks. It is not drawn, but its advance still
      // counts, so the characters after it keep their places.
      if (table.Advance[c] != 0 && indexes[static_cast<qsizetype>(i)] != 0) {
        glyphs.push_back(indexes[static_cast<qsizetype>(i)]);
        positions.push_back(QPointF(item.Box.Left + units * scale, baseline));
      }
      units += table.Advance[c];
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(0, 0), run);
  } else {
    // Without the raw face Qt spaces the characters itself, and the text may end elsewhere than
    // measured; the lines below still follow the box.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(em);
    font.setBold(item.Font.Style.Contains(ui::fsBold));
    font.setItalic(item.Font.Style.Contains(ui::fsItalic));
    font.setKerning(false);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(item.Box.Left, baseline), TextToQ(item.Text));
  }
  double thickness = std::max(1.0, em / 14.0);
  if (item.Font.Style.Contains(ui::fsUnderline))
    painter.fillRect(QRectF(item.Box.Left, baseline + em * 0.1, item.Box.Width(), thickness),
                     color);
  if (item.Font.Style.Contains(ui::fsStrikeOut))
    painter.fillRect(QRectF(item.Box.Left, baseline - em * 0.3, item.Box.Width(), thickness),
                     color);
}

void DrawPicture(const TDisplayItem& item, const TPage& page, QPainter& painter) {
  if (item.Picture < 0 || item.Picture >= static_cast<int>(page.Pictures.size())) return;
  const ui::TBitmap& bitmap = page.Pictures[static_cast<size_t>(item.Picture)];
  if (bitmap.Empty() || item.Box.Width() <= 0 || item.Box.Height() <= 0) return;
  // Shares the bitmap's pixels; a scaled copy replaces it when smaller.
  QImage image(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
               bitmap.BytesPerLine(), QImage::Format_ARGB32);
  // The limit is 200 pixels per inch of the drawn size: a box 96 units wide takes at most 200
  // pixels across.
  int maxWidth = static_cast<int>(std::ceil(item.Box.Width() * 200.0 / 96.0));
  int maxHeight = static_cast<int>(std::ceil(item.Box.Height() * 200.0 / 96.0));
  // Each side is limited on its own and never enlarged. The aspect ratio can be ignored because
  // drawImage stretches the result to the box anyway.
  if (image.width() > maxWidth || image.height() > maxHeight)
    image = image.scaled(std::min(image.width(), maxWidth), std::min(image.height(), maxHeight),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter.save();
  // Intersecting keeps a clip the painter already has, and the restore below frees the next item
  // from this one.
  painter.setClipRect(ToQRect(item.Clip), Qt::IntersectClip);
  painter.drawImage(ToQRect(item.Box), image);
  painter.restore();
}

}  // namespace

void Render(const TPage& page, QPainter& painter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const TDisplayItem& item : page.Items) {
    switch (item.Kind) {
      case ikText:
        DrawText(item, painter);
        break;
      case ikRect:
      case ikLine:
        painter.fillRect(ToQRect(item.Box), ToQColor(item.Color));
        break;
      case ikImage:
        DrawPicture(item, page, painter);
        break;
    }
  }
  painter.restore();
}

bool SavePng(const TPage& page, const std::string& fileName, double zoom) {
  if (zoom <= 0) return false;
  // Rounding up keeps the last partial pixel: a zoom of 0.33 gives 269.28, so 270 pixels across.
  QImage image(static_cast<int>(std::ceil(kPageWidth * zoom)),
               static_cast<int>(std::ceil(kPageHeight * zoom)), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    Render(page, painter);
  }
  return image.save(FileNameToQ(fileName), "PNG");
}

void WritePdf(const TPageList& pages, const std::string& fileName, const AnsiString& title) {
  QFile file(FileNameToQ(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError("Cannot create file \"" + fileName + "\"");
  bool written = false;
  {
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 96 dots per inch and without margins, one painter unit is one page unit from the sheet's
    // corner, so no scaling is needed.
    writer.setResolution(96);
    writer.setCreator(QStringLiteral("Tallyo"));
    writer.setTitle(TextToQ(title));
    QPainter painter;
    if (painter.begin(&writer)) {
      for (size_t i = 0; i < pages.Pages.size(); ++i) {
        if (i > 0) writer.newPage();
        Render(pages.Pages[i], painter);
      }
      written = painter.end();
    }
  }
  // The writer does not report a failed write (a full disk): the file does.
  written = written && file.flush() && file.error() == QFileDevice::NoError &&
            (!QFileInfo(file).isFile() || ::fsync(file.handle()) == 0);
  file.close();
  // The error is read again after the close, since closing can fail too.
  if (written && file.error() == QFileDevice::NoError) return;
  // A partial file is no PDF; a device (never a regular file) stays.
  if (QFileInfo(file).isFile()) file.remove();
  throw rtl::EWriteError("Cannot write file \"" + fileName + "\"");
}

}  // namespace report
