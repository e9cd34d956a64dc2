// Fonts, brushes, pens, bitmaps, pictures and the canvas that owner-drawn
// controls paint on.
//
// Font names are the ones the forms store ("Arial", "MS Sans Serif"); the
// layer maps them to installed fonts (FontMap.h). Sizes are points at 96
// pixels per inch, as the forms were laid out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/ui/Types.h"

class QPainter;

namespace ui {

namespace detail {
struct Access;
}

// A picture file that cannot be read as a picture, or has an unknown format.
class EInvalidGraphic : public rtl::Exception {
 public:
  using Exception::Exception;
};
// A file that cannot be opened.
class EFOpenError : public rtl::EStreamError {
 public:
  using EStreamError::EStreamError;
};
// A read that failed after the file was opened.
class EInOutError : public rtl::Exception {
 public:
  using Exception::Exception;
};
// Not enough memory for a picture.
class EOutOfResources : public rtl::EOutOfMemory {
 public:
  using EOutOfMemory::EOutOfMemory;
};
// A request the layer cannot carry out in the current state (focusing a
// hidden control, showing a visible form modally).
class EInvalidOperation : public rtl::Exception {
 public:
  using Exception::Exception;
};

// Pixels for a size in points (96 pixels per inch, rounded).
int PointsToPixels(int points);

class TFont {
 public:
  TFont() = default;
  TFont(const TFont& other) { CopyFrom(other); }
  TFont& operator=(const TFont& other) {
    Assign(other);
    return *this;
  }

  const AnsiString& Name() const { return name_; }
  void SetName(AnsiString name);
  int Size() const { return size_; }
  void SetSize(int size);
  // Negative: the character height in pixels, as the forms store it.
  int Height() const { return -PointsToPixels(size_); }
  void SetHeight(int height);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);

  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const {
    return name_ == other.name_ && size_ == other.size_ && color_ == other.color_ &&
           style_ == other.style_;
  }
  // Called after every change; the owner of the font sets it.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  void CopyFrom(const TFont& other) {
    name_ = other.name_;
    size_ = other.size_;
    color_ = other.color_;
    style_ = other.style_;
  }
  void Changed() {
    if (onChange_) onChange_();
  }
  AnsiString name_ = "MS Sans Serif";
  int size_ = 8;
  TColor color_ = clWindowText;
  TFontStyles style_;
  std::function<void()> onChange_;
};

enum class TBrushStyle { bsSolid, bsClear };
using enum TBrushStyle;
enum class TPenStyle { psSolid, psDash, psDot, psClear };
using enum TPenStyle;

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

// An image in memory. Copies share the pixels until one is changed.
class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);

  int Width() const;
  int Height() const;
  bool Empty() const;
  void SetSize(int width, int height);  // filled with white
  // Reads a bitmap or icon file; raises EFOpenError or EInvalidGraphic.
  void LoadFromFile(const AnsiString& fileName);
  // A picture in memory (bitmap, icon, PNG); raises EInvalidGraphic.
  void LoadFromMemory(const void* data, size_t size);
  void Clear();

  // Drawn with this colour left out.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; }
  TColor TransparentColor() const;  // the set colour, or the bottom-left pixel
  void SetTransparentColor(TColor color) { transparentColor_ = color; }

  // The colour of one pixel (clNone outside).
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // The pixels for drawing the picture elsewhere (the report layer): rows
  // top first, BytesPerLine() apart, each pixel 0xAARRGGBB (alpha 0xFF in
  // pictures without transparency); null when empty.
  const uint32_t* Bits() const;
  int BytesPerLine() const;

 private:
  friend struct detail::Access;
  struct Data;
  std::shared_ptr<Data> data_;
  bool transparent_ = false;
  TColor transparentColor_ = clDefault;
};

// A picture of any supported kind, loaded from a file by its extension:
// .jpg/.jpeg through the layer's JPEG decoder, .bmp and .ico through the
// toolkit. Failures raise EFOpenError (cannot open), EInOutError (read
// failed), EOutOfResources (too large) or EInvalidGraphic (anything else).
class TPicture {
 public:
  void LoadFromFile(const AnsiString& fileName);
  void Assign(const TBitmap& bitmap);
  void Clear() { bitmap_.Clear(); }
  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  bool Empty() const { return bitmap_.Empty(); }
  const TBitmap& Bitmap() const { return bitmap_; }
  TBitmap& Bitmap() { return bitmap_; }
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  TBitmap bitmap_;
  std::function<void()> onChange_;
};

// What owner-draw handlers paint with. Valid for drawing only inside the
// handler that received it; measuring works at any time.
class TCanvas {
 public:
  TCanvas();
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont* Font() { return &font_; }
  TBrush* Brush() { return &brush_; }
  TPen* Pen() { return &pen_; }

  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  void Rectangle(const TRect& rect);
  // Text with its top-left corner at (x, y); with a solid brush the text's
  // background is filled with the brush colour.
  void TextOut(int x, int y, std::string_view text);
  // As TextOut, clipped to `rect`, which is filled first with a solid brush.
  void TextRect(const TRect& rect, int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  // Draws a bitmap; a transparent bitmap leaves out its transparent colour.
  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& rect, const TBitmap& bitmap);
  bool Drawing() const { return painter_ != nullptr; }

 private:
  friend struct detail::Access;
  TFont font_;
  TBrush brush_;
  TPen pen_;
  TPoint penPos_;
  QPainter* painter_ = nullptr;
};

}  // namespace ui
