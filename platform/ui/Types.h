// Basic types of the forms layer: strings, geometry, colours, key codes,
// shift states and the enumerations that forms and controls share.
//
// Strings are code page 1252 byte strings, as everywhere in the system; the
// layer converts them only where they reach the toolkit. Key codes are the
// virtual-key codes of the desktop the forms were designed on, so that key
// tables translate without change.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

namespace ui {

using AnsiString = std::string;  // code page 1252

// The comparison is the default one, member by member, so two points are equal when both
// coordinates are.
struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// Left and Top lie inside, Right and Bottom one past the last column and row. {10, 20, 110, 50} is
// 100 wide and 30 high, and its last pixel is 109, 49.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // The difference is not clamped: a rectangle with Right left of Left gives a negative width, so
  // callers that test for emptiness compare with <= 0.
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // Half open, like the rectangle itself: {0, 0, 10, 10} contains 9, 9 but not 10, 10. An empty
  // rectangle contains no point, and two that share an edge never both contain one.
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}
// Takes a size where Rect takes the far corner: Bounds(10, 20, 100, 30) equals Rect(10, 20, 110,
// 50).
inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

using rtl::TSet;

// ---- Colours: 0x00BBGGRR, or a system colour (0x80000000 | index).
using TColor = int32_t;
// Red goes into the low byte: RGB(255, 128, 0) is 0x0080FF. The parts are not masked, so each must
// be 0 to 255, or it spills into its neighbour. The pixels of testing::Image have red and blue the
// other way round.
inline constexpr TColor RGB(int r, int g, int b) {
  return (b << 16) | (g << 8) | r;
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// clNone and clDefault lie above 0xFFFFFF and have the top bit clear, so they equal neither an RGB
// value nor a SystemColor.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The top bit marks a system colour, which makes the signed TColor negative: SystemColor(15) is
// 0x8000000F. Such a value must go through ColorToRGB before its bytes are read as red, green and
// blue.
inline constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | index);
}
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

// The RGB value of a colour (system colours resolved to the layer's fixed
// palette, so that drawings look the same on every machine).
TColor ColorToRGB(TColor color);

// ---- Keys.
inline constexpr uint16_t VK_LBUTTON = 0x01;
inline constexpr uint16_t VK_BACK = 0x08;
inline constexpr uint16_t VK_TAB = 0x09;
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_SHIFT = 0x10;
inline constexpr uint16_t VK_CONTROL = 0x11;
inline constexpr uint16_t VK_MENU = 0x12;  // Alt
inline constexpr uint16_t VK_PAUSE = 0x13;
inline constexpr uint16_t VK_CAPITAL = 0x14;
inline constexpr uint16_t VK_ESCAPE = 0x1B;
inline constexpr uint16_t VK_SPACE = 0x20;
inline constexpr uint16_t VK_PRIOR = 0x21;  // Page Up
inline constexpr uint16_t VK_NEXT = 0x22;   // Page Down
inline constexpr uint16_t VK_END = 0x23;
inline constexpr uint16_t VK_HOME = 0x24;
inline constexpr uint16_t VK_LEFT = 0x25;
inline constexpr uint16_t VK_UP = 0x26;
inline constexpr uint16_t VK_RIGHT = 0x27;
inline constexpr uint16_t VK_DOWN = 0x28;
inline constexpr uint16_t VK_INSERT = 0x2D;
inline constexpr uint16_t VK_DELETE = 0x2E;
inline constexpr uint16_t VK_HELP = 0x2F;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A.
inline constexpr uint16_t VK_NUMPAD0 = 0x60;
// The keypad's digits 1 to 9 take the codes between VK_NUMPAD0 and this one, 0x61 to 0x69.
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
// The keypad's decimal key; the full stop of the main keyboard is VK_OEM_PERIOD, so code that
// accepts either must test both.
inline constexpr uint16_t VK_DECIMAL = 0x6E;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
// The function keys are consecutive, so Fn is VK_F1 + n - 1: F5 is 0x70 + 4 = 0x74.
inline constexpr uint16_t VK_F1 = 0x70;
inline constexpr uint16_t VK_F2 = 0x71;
inline constexpr uint16_t VK_F3 = 0x72;
inline constexpr uint16_t VK_F4 = 0x73;
inline constexpr uint16_t VK_F5 = 0x74;
inline constexpr uint16_t VK_F6 = 0x75;
inline constexpr uint16_t VK_F7 = 0x76;
inline constexpr uint16_t VK_F8 = 0x77;
inline constexpr uint16_t VK_F9 = 0x78;
inline constexpr uint16_t VK_F10 = 0x79;
inline constexpr uint16_t VK_F11 = 0x7A;
inline constexpr uint16_t VK_F12 = 0x7B;
// The VK_OEM codes name keys, not characters: the notes give the plain and the shifted character
// on a US keyboard, and other layouts put other characters there.
inline constexpr uint16_t VK_OEM_1 = 0xBA;       // ;:
inline constexpr uint16_t VK_OEM_PLUS = 0xBB;    // =+
inline constexpr uint16_t VK_OEM_COMMA = 0xBC;   // ,<
inline constexpr uint16_t VK_OEM_MINUS = 0xBD;   // -_
inline constexpr uint16_t VK_OEM_PERIOD = 0xBE;  // .>
inline constexpr uint16_t VK_OEM_2 = 0xBF;       // /?
inline constexpr uint16_t VK_OEM_3 = 0xC0;       // `~
inline constexpr uint16_t VK_OEM_4 = 0xDB;       // [{
inline constexpr uint16_t VK_OEM_5 = 0xDC;       // \|
inline constexpr uint16_t VK_OEM_6 = 0xDD;       // ]}
inline constexpr uint16_t VK_OEM_7 = 0xDE;       // '"

// One set holds held keys, mouse buttons and the double-click mark together: a click with Ctrl
// held can be ssCtrl with ssLeft. Compare single items rather than the whole set where the others
// do not matter.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

// ---- Results and enumerations shared by forms and controls.
enum class TModalResult {
  // Zero, so a value-initialised result means that no answer has been given.
  None = 0,
  Ok = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7,
  All = 8,
  // The values are not contiguous: 9 and 10 are left out, so a table indexed by result needs room
  // for 12 entries.
  Close = 11
};
inline constexpr TModalResult mrNone = TModalResult::None;
inline constexpr TModalResult mrOk = TModalResult::Ok;
inline constexpr TModalResult mrCancel = TModalResult::Cancel;
inline constexpr TModalResult mrAbort = TModalResult::Abort;
inline constexpr TModalResult mrRetry = TModalResult::Retry;
inline constexpr TModalResult mrIgnore = TModalResult::Ignore;
inline constexpr TModalResult mrYes = TModalResult::Yes;
inline constexpr TModalResult mrNo = TModalResult::No;
inline constexpr TModalResult mrAll = TModalResult::All;
inline constexpr TModalResult mrClose = TModalResult::Close;
const char* ModalResultName(TModalResult r);

// Scoped, so it does not convert to an integer by itself, while the using line lets forms write
// alTop without the type's name.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;
using rtl::TAlignment;
using enum rtl::TAlignment;
enum class TTextLayout { tlTop, tlCenter, tlBottom };
using enum TTextLayout;

enum class TCursor {
  crDefault,
  crArrow,
  crHourGlass,
  crHandPoint,
  crIBeam,
  crCross,
  crSizeAll,
  crNo,
  crAppStart
};
using enum TCursor;

// Unscoped, as items of the set TFontStyles; the empty set is the plain font.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// These names share the prefix ss with TShiftStateItem, and both sets are visible in namespace ui:
// a name added to one must not exist in the other.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TBorderStyle;

}  // namespace ui
