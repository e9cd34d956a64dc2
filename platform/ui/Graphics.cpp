/*
 * Puts a small drawing layer on top of Qt: colours become plain RGB, fonts tell their owner about
 * real changes, picture files become 32-bit images, and a canvas paints through a QPainter that it
 * only borrows. A bitmap holds its image behind a shared pointer, so copying is cheap and SetPixel
 * must part the copies before it writes. Loading runs from the file's bytes through a decoder to a
 * new image, which replaces the old one only on success. While no painter is attached the canvas
 * paints nothing, but it can still measure text.
 */
#include "platform/ui/Graphics.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/rtl/Cp1252.h"
#include "platform/ui/Jpeg.h"
#include "platform/ui/private/QtSupport.h"

namespace ui {

using detail::ToQ;
using detail::ToQColor;

// The fixed palette behind the system colours: the classic grey desktop the
// forms were designed on.
TColor ColorToRGB(TColor color) {
  // Non-negative values are colours already, with red in the low byte, so only the top byte is cut
  // off.
  if (color >= 0) return color & 0xFFFFFF;
  static const TColor kSystem[] = {
      RGB(212, 208, 200),  // scroll bar
      RGB(58, 110, 165),   // background
      RGB(10, 36, 106),    // active caption
      RGB(128, 128, 128),  // inactive caption
      RGB(212, 208, 200),  // menu
      RGB(255, 255, 255),  // window
      RGB(0, 0, 0),        // window frame
      RGB(0, 0, 0),        // menu text
      RGB(0, 0, 0),        // window text
      RGB(255, 255, 255),  // caption text
      RGB(212, 208, 200),  // active border
      RGB(212, 208, 200),  // inactive border
      RGB(128, 128, 128),  // application work space
      RGB(10, 36, 106),    // highlight
      RGB(255, 255, 255),  // highlight text
      RGB(212, 208, 200),  // button face
      RGB(128, 128, 128),  // button shadow
      RGB(128, 128, 128),  // grey text
      RGB(0, 0, 0),        // button text
      RGB(212, 208, 200),  // inactive caption text
      RGB(255, 255, 255),  // button highlight
      RGB(64, 64, 64),     // 3D dark shadow
      RGB(212, 208, 200),  // 3D light
      RGB(0, 0, 0),        // info text
      RGB(255, 255, 225),  // info background
  };
  // A negative value counts as a system colour only if its top byte is 0x80. The low byte is the
  // table index and the two bytes between are ignored: 0x8000000F gives index 15, button face.
  // Another top byte, or an index of 25 or more, ends in black.
  unsigned index = static_cast<unsigned>(color) & 0xFF;
  if ((static_cast<unsigned>(color) & 0xFF000000u) == 0x80000000u && index < std::size(kSystem))
    return kSystem[index];
  return 0;
}

// Adding 36, half the divisor, rounds to the nearest pixel: 8 points give (768 + 36) / 72 = 11.
int PointsToPixels(int points) {
  return (points * 96 + 36) / 72;
}

// ---- TFont

void TFont::SetName(AnsiString name) {
  if (name == name_) return;
  name_ = std::move(name);
  Changed();
}

void TFont::SetSize(int size) {
  if (size == size_) return;
  size_ = size;
  Changed();
}

// The sign is dropped, so -11 and 11 both give (792 + 48) / 96 = 8 points, which undoes Height().
// A height that rounds to the present size notifies nobody, because SetSize does the storing.
void TFont::SetHeight(int height) {
  int pixels = height < 0 ? -height : height;
  SetSize((pixels * 72 + 48) / 96);
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

// Copies the attributes in one go, so the owner hears of one change and not of several. The
// callback is not copied; each font keeps its own.
void TFont::Assign(const TFont& other) {
  if (SameAs(other)) return;
  CopyFrom(other);
  Changed();
}

// ---- TBitmap

TBitmap::TBitmap() : data_(std::make_shared<Data>()) {}
TBitmap::~TBitmap() = default;
TBitmap::TBitmap(const TBitmap& other)
    : data_(other.data_),
      transparent_(other.transparent_),
      transparentColor_(other.transparentColor_) {}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  data_ = other.data_;
  transparent_ = other.transparent_;
  transparentColor_ = other.transparentColor_;
  return *this;
}

int TBitmap::Width() const {
  return data_->image.width();
}
int TBitmap::Height() const {
  return data_->image.height();
}
bool TBitmap::Empty() const {
  return data_->image.isNull();
}

// Makes a new image and leaves the shared one alone, so copies of this bitmap keep their pixels.
// Nothing of the old picture is carried over, and a width or height of zero or less leaves the
// bitmap empty.
void TBitmap::SetSize(int width, int height) {
  auto d = std::make_shared<Data>();
  if (width > 0 && height > 0) {
    d->image = QImage(width, height, QImage::Format_RGB32);
    d->image.fill(Qt::white);
  }
  data_ = std::move(d);
}

void TBitmap::Clear() {
  data_ = std::make_shared<Data>();
}

static std::vector<char> ReadPictureFile(const AnsiString& fileName) {
  // Pictures beyond this size are not read at all.
  constexpr std::streamoff kMaxFile = 256LL * 1024 * 1024;
  std::string path = rtl::Cp1252ToUtf8(fileName);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName + "\"");
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure. Both checks come before the buffer is allocated, so an oversized
  // file costs no memory; exactly 256 MiB still passes.
  std::streamoff size = in.tellg();
  if (size < 0) throw EInOutError("I/O error reading \"" + fileName + "\"");
  if (size > kMaxFile) throw EOutOfResources("Out of system resources");
  in.seekg(0, std::ios::beg);
  std::vector<char> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(bytes.data(), size))
    throw EInOutError("I/O error reading \"" + fileName + "\"");
  return bytes;
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
  std::vector<char> bytes = ReadPictureFile(fileName);
  LoadFromMemory(bytes.data(), bytes.size());
}

void TBitmap::LoadFromMemory(const void* data, size_t size) {
  QImage image;
  // Qt recognises the format from the data. A failure throws before SetImage, so the bitmap keeps
  // its former picture.
  if (!image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size)) ||
      image.isNull())
    throw EInvalidGraphic("Bitmap image is not valid");
  // ARGB32 keeps the picture's alpha and gives Bits() the 32-bit pixels it relies on.
  detail::Access::SetImage(*this, image.convertToFormat(QImage::Format_ARGB32));
}

TColor TBitmap::TransparentColor() const {
  // clDefault means that no colour was set. The bottom-left pixel is then read at each call, so
  // the result follows changes to that pixel.
  if (transparentColor_ != clDefault) return transparentColor_;
  if (Empty()) return clNone;
  return Pixel(0, Height() - 1);
}

TColor TBitmap::Pixel(int x, int y) const {
  const QImage& img = data_->image;
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return clNone;
  QRgb c = img.pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  // Without a Data of its own, this bitmap's write would show in the others that share it. The
  // copied QImage still shares its buffer until setPixel detaches it.
  if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
  data_->image.setPixel(x, y, ToQColor(color).rgb());
}

// The pointer leads into the image itself, so it must not be used after the bitmap is changed or
// destroyed.
const uint32_t* TBitmap::Bits() const {
  const QImage& img = data_->image;
  if (img.isNull()) return nullptr;
  // Every image of the layer is 32 bits a pixel (RGB32 or ARGB32).
  return reinterpret_cast<const uint32_t*>(img.constBits());
}

int TBitmap::BytesPerLine() const {
  return static_cast<int>(data_->image.bytesPerLine());
}

// ---- TPicture

static std::string LowerExtension(const AnsiString& fileName) {
  size_t dot = fileName.find_last_of('.');
  size_t slash = fileName.find_last_of("/\\");
  // A dot before the last slash belongs to a folder, so "scans.old/page" has no extension. The dot
  // is kept in the result: "Page.JPG" gives ".jpg".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return rtl::AnsiLowerCase(fileName.substr(dot));
}

// The extension alone picks the decoder. The bitmap is built in a local variable and assigned
// last, so a throw leaves the present picture in place and onChange_ uncalled. The new bitmap also
// brings default transparency settings with it.
void TPicture::LoadFromFile(const AnsiString& fileName) {
  std::string ext = LowerExtension(fileName);
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe" || ext == ".jfif") {
    std::vector<char> bytes = ReadPictureFile(fileName);
    DecodedImage decoded;
    JpegResult r =
        DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoded);
    if (r.error == JpegError::TooLarge) throw EOutOfResources("Out of system resources");
    if (r.error != JpegError::None) throw EInvalidGraphic("JPEG error: " + r.message);
    QImage image(decoded.width, decoded.height, QImage::Format_RGB32);
    for (int y = 0; y < decoded.height; ++y) {
      // Decoded rows are packed at three bytes a pixel: with a width of 100, row 2 starts at byte
      // 600. Widening to size_t first keeps the product from overflowing an int.
      const uint8_t* s = decoded.rgb.data() + static_cast<size_t>(y) * decoded.width * 3;
      auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < decoded.width; ++x, s += 3) d[x] = qRgb(s[0], s[1], s[2]);
    }
    TBitmap b;
    detail::Access::SetImage(b, std::move(image));
    bitmap_ = b;
  } else if (ext == ".bmp" || ext == ".ico" || ext == ".dib") {
    TBitmap b;
    b.LoadFromFile(fileName);
    bitmap_ = b;
  } else if (ext == ".emf" || ext == ".wmf") {
    throw EInvalidGraphic("Metafile pictures are not supported");
  } else {
    throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
  }
  if (onChange_) onChange_();
}

void TPicture::Assign(const TBitmap& bitmap) {
  bitmap_ = bitmap;
  if (onChange_) onChange_();
}

// ---- TCanvas

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& r) {
  if (!painter_ || brush_.Style == bsClear) return;
  painter_->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(brush_.Color));
}

// Paints four one-pixel strips inside r in the brush colour, whatever the brush style. Right and
// Bottom are exclusive, so a Bottom of 10 puts the lowest strip at y = 9.
void TCanvas::FrameRect(const TRect& r) {
  if (!painter_ || r.Width() <= 0 || r.Height() <= 0) return;
  QColor c = ToQColor(brush_.Color);
  painter_->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
  painter_->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  painter_->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
  painter_->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::Rectangle(const TRect& r) {
  if (!painter_) return;
  FillRect(r);
  if (pen_.Style == psClear) return;
  painter_->save();
  QPen pen(ToQColor(pen_.Color));
  pen.setWidth(std::max(1, pen_.Width));
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  // Qt's outline reaches one pixel past the given size, so one is taken off to land it on Right -
  // 1 and Bottom - 1.
  painter_->drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  painter_->restore();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  QFont f = detail::ToQFont(font_);
  QFontMetrics fm(f);
  QString s = ToQ(text);
  int w = fm.horizontalAdvance(s);
  // The width is measured even without a painter, so the pen position still moves to the end of
  // the text.
  if (painter_) {
    if (brush_.Style == bsSolid)
      painter_->fillRect(QRect(x, y, w, fm.height()), ToQColor(brush_.Color));
    painter_->save();
    painter_->setFont(f);
    painter_->setPen(ToQColor(font_.Color()));
    // drawText wants the baseline, while y is the top of the text, hence the ascent.
    painter_->drawText(QPoint(x, y + fm.ascent()), s);
    painter_->restore();
  }
  penPos_ = {x + w, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
  if (!painter_) return;
  painter_->save();
  painter_->setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
  FillRect(r);
  TBrushStyle saved = brush_.Style;
  // The rectangle is filled already; a clear brush stops TextOut from filling behind the text
  // again.
  brush_.Style = bsClear;
  TextOut(x, y, text);
  brush_.Style = saved;
  painter_->restore();
}

int TCanvas::TextWidth(std::string_view text) const {
  return QFontMetrics(detail::ToQFont(font_)).horizontalAdvance(ToQ(text));
}

int TCanvas::TextHeight(std::string_view) const {
  return QFontMetrics(detail::ToQFont(font_)).height();
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  if (painter_ && pen_.Style != psClear) {
    painter_->save();
    QPen pen(ToQColor(pen_.Color));
    pen.setWidth(std::max(1, pen_.Width));
    if (pen_.Style == psDash) pen.setStyle(Qt::DashLine);
    if (pen_.Style == psDot) pen.setStyle(Qt::DotLine);
    // Qt's default square cap would reach past the end point by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    painter_->setPen(pen);
    // The end point itself is not drawn.
    int dx = x - penPos_.X, dy = y - penPos_.Y;
    // Each axis steps back one pixel towards the start: a line from (0, 0) to (10, 3) ends at (9,
    // 2). The pen position still becomes (10, 3), so the next line begins on the pixel left out
    // here.
    int ex = x - (dx > 0) + (dx < 0), ey = y - (dy > 0) + (dy < 0);
    painter_->drawLine(QPoint(penPos_.X, penPos_.Y), QPoint(ex, ey));
    painter_->restore();
  }
  penPos_ = {x, y};
}

static QImage MaskedImage(const TBitmap& bitmap) {
  const QImage& src = detail::Access::Data(bitmap)->image;
  if (!bitmap.Transparent()) return src;
  QImage img = src.convertToFormat(QImage::Format_ARGB32);
  TColor tc = ColorToRGB(bitmap.TransparentColor());
  // TColor keeps red in the low byte and QRgb keeps it in the third, so the channels are rebuilt:
  // 0x0000FF becomes 0xFF0000. Alpha is masked off on both sides of the comparison, and a match
  // becomes 0, fully transparent. scanLine detaches img, so the bitmap's own pixels stay as they
  // are.
  QRgb key = qRgb(tc & 0xFF, (tc >> 8) & 0xFF, (tc >> 16) & 0xFF) & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return img;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!painter_ || bitmap.Empty()) return;
  painter_->drawImage(QPoint(x, y), MaskedImage(bitmap));
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  if (!painter_ || bitmap.Empty()) return;
  painter_->save();
  painter_->setRenderHint(QPainter::SmoothPixmapTransform);
  painter_->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), MaskedImage(bitmap));
  painter_->restore();
}

}  // namespace ui
