// The pages a report generates: display items in whole 1/96 inch on a
// Letter page, everything the preview, the printer and PDF files draw.
//
//   page:  816 x 1056 (8.5 x 11 inches)
//   body:  720 x 960 at (48, 48): half-inch margins on all four sides
//
// Items are kept in painting order (a band's background, then its
// controls in creation order, then its frame lines). Text items carry the
// name of the control that printed them, so that tests read pages by
// control name. Strings are code page 1252.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

namespace report {

using ui::AnsiString;

inline constexpr int kPageWidth = 816;
inline constexpr int kPageHeight = 1056;
inline constexpr int kMargin = 48;
inline constexpr int kBodyWidth = kPageWidth - 2 * kMargin;    // 720
inline constexpr int kBodyHeight = kPageHeight - 2 * kMargin;  // 960

enum class TItemKind { ikText, ikRect, ikLine, ikImage };
using enum TItemKind;

// The font of a text item: the stored name ("Arial"), size in points,
// bold and italic (underline and strike-out drawn as lines), colour.
struct TItemFont {
  AnsiString Name;
  int Size = 8;
  ui::TFontStyles Style;
  ui::TColor Color = ui::clBlack;
};

struct TDisplayItem {
  TItemKind Kind = ikText;
  // Text: the line's box (left, top, measured width, line height).
  // Rect and line: the area filled. Image: where the picture is drawn.
  ui::TRect Box;
  ui::TColor Color = ui::clBlack;  // rect and line
  AnsiString Text;
  TItemFont Font;
  // Image: index into the page's pictures, and the area it is clipped to.
  int Picture = -1;
  ui::TRect Clip;
  // The control (or band, for backgrounds and frames) that printed it.
  std::string Control;
};

struct TPage {
  int Number = 0;  // from 1
  std::vector<TDisplayItem> Items;
  std::vector<ui::TBitmap> Pictures;  // copies share the pixels
};

// One band's turn during generation, in order: the band's name, the page
// it fell on, whether it printed (its BeforePrint let it).
struct TBandTurn {
  std::string Band;
  int Page = 0;
  bool Printed = false;
};

struct TPageList {
  std::vector<TPage> Pages;
  std::vector<TBandTurn> Turns;

  int Count() const { return static_cast<int>(Pages.size()); }
  // The texts a control printed, in order, on every page (page 0) or one.
  std::vector<const TDisplayItem*> TextsOf(const std::string& control, int page = 0) const;
  // The first text a control printed (page 0: any page); "" when none.
  AnsiString TextOf(const std::string& control, int page = 0) const;
};

}  // namespace report
