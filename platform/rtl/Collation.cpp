#include "platform/rtl/Collation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/rtl/Cp1252.h"

// Weights
// -------
// Every character maps to 0 to 3 collation elements (0: ignorable). An
// element holds
//   primary  the base character's rank (level 1); ranks of the tables below
//            are small numbers, other code points rank 0x10000 + the code
//            point of their lower-case form;
//   dia      the diacritic marks, oldest first, 5 bits each (level 2);
//   kase     0 lower case or caseless, 1 upper case (level 3).
// The ranks and diacritic numbers are stored order: never renumber them.

namespace rtl {
namespace {

struct Elem {
  uint32_t primary;
  uint16_t dia;
  uint8_t kase;
};

struct CharInfo {
  Elem e[3];
  uint8_t count;  // elements; 0 for an ignorable character
  bool mark;      // a combining mark: adds markDia to the element before it
  uint16_t markDia;
};

// Diacritic numbers, in their sort order.
enum Dia : uint16_t {
  kNone = 0,
  kAcute,
  kGrave,
  kBreve,
  kCircumflex,
  kCaron,
  kRing,
  kDiaeresis,
  kDoubleAcute,
  kTilde,
  kDot,
  kMiddleDot,
  kStroke,
  kHook,
  kCedilla,
  kCommaBelow,
  kOgonek,
  kMacron,
  kVariant,  // a letter form of its own that sorts with a base (eth, dotless i, superscripts)
};

uint16_t AddDia(uint16_t dia, uint16_t mark) {
  // Room for three marks; further ones are dropped.
  return dia < (1u << 10) ? static_cast<uint16_t>((dia << 5) | mark) : dia;
}

constexpr uint32_t kMarkRank = 1;  // a combining mark with no character before it
constexpr uint32_t kFallbackBase = 0x10000;

// Level-1 order of punctuation, symbols, digits and letters; a character's
// rank is its position here (plus 2). Characters not listed take their rank
// from a base character (tables below) or from their code point.
constexpr char16_t kOrder[] = {
    // Hyphens and the apostrophe (the string sort does not ignore them).
    0x0027, 0x002D, 0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015,
    // Blanks.
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020,
    // Punctuation and symbols.
    0x0021, 0x00A1, 0x0022, 0x201C, 0x201D, 0x201E, 0x201F, 0x00AB, 0x00BB, 0x0023, 0x0024, 0x0025,
    0x2030, 0x2031, 0x0026, 0x0028, 0x0029, 0x002A, 0x002C, 0x201A, 0x002E, 0x2026, 0x002F, 0x003A,
    0x003B, 0x003F, 0x00BF, 0x0040, 0x005B, 0x005C, 0x005D, 0x005E, 0x02C6, 0x005F, 0x0060, 0x2018,
    0x2019, 0x201B, 0x2039, 0x203A, 0x007B, 0x007C, 0x00A6, 0x007D, 0x007E, 0x02DC, 0x00B4, 0x00A8,
    0x00AF, 0x00B8, 0x02C7, 0x02D8, 0x02D9, 0x02DA, 0x02DB, 0x02DD, 0x2020, 0x2021, 0x2022, 0x00B7,
    0x00A7, 0x00B6, 0x00A9, 0x00AE, 0x2122, 0x00B0, 0x2032, 0x2033,
    // Mathematical signs.
    0x002B, 0x00B1, 0x2212, 0x003C, 0x003D, 0x003E, 0x00AC, 0x00D7, 0x00F7,
    // Currency signs.
    0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x20AC,
    // Digits.
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    // Letters.
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's',
    't', 'u', 'v', 'w', 'x', 'y', 'z', 0x00FE /* thorn */};

// Characters that sort as a base character with a diacritic. The case comes
// from the base; the lower-case partner of an upper-case entry (by the wide
// case mapping) is added with the lower-case base.
struct Derived {
  char16_t cp;
  char16_t base;
  uint16_t dia;
};

constexpr uint16_t Two(Dia a, Dia b) {
  return static_cast<uint16_t>((a << 5) | b);
}

constexpr Derived kDerived[] = {
    // Blanks.
    {0x00A0, ' ', kVariant},
    {0x2000, ' ', kVariant},
    {0x2001, ' ', kVariant},
    {0x2002, ' ', kVariant},
    {0x2003, ' ', kVariant},
    {0x2004, ' ', kVariant},
    {0x2005, ' ', kVariant},
    {0x2006, ' ', kVariant},
    {0x2007, ' ', kVariant},
    {0x2008, ' ', kVariant},
    {0x2009, ' ', kVariant},
    {0x200A, ' ', kVariant},
    {0x202F, ' ', kVariant},
    {0x205F, ' ', kVariant},
    // Superscript digits and ordinal indicators.
    {0x00B9, '1', kVariant},
    {0x00B2, '2', kVariant},
    {0x00B3, '3', kVariant},
    {0x2070, '0', kVariant},
    {0x2074, '4', kVariant},
    {0x2075, '5', kVariant},
    {0x2076, '6', kVariant},
    {0x2077, '7', kVariant},
    {0x2078, '8', kVariant},
    {0x2079, '9', kVariant},
    {0x00AA, 'a', kVariant},
    {0x00BA, 'o', kVariant},
    {0x00B5, 0x03BC, kVariant},  // micro sign: Greek mu
    // Latin-1.
    {0x00C0, 'A', kGrave},
    {0x00C1, 'A', kAcute},
    {0x00C2, 'A', kCircumflex},
    {0x00C3, 'A', kTilde},
    {0x00C4, 'A', kDiaeresis},
    {0x00C5, 'A', kRing},
    {0x00C7, 'C', kCedilla},
    {0x00C8, 'E', kGrave},
    {0x00C9, 'E', kAcute},
    {0x00CA, 'E', kCircumflex},
    {0x00CB, 'E', kDiaeresis},
    {0x00CC, 'I', kGrave},
    {0x00CD, 'I', kAcute},
    {0x00CE, 'I', kCircumflex},
    {0x00CF, 'I', kDiaeresis},
    {0x00D0, 'D', kVariant},
    {0x00D1, 'N', kTilde},
    {0x00D2, 'O', kGrave},
    {0x00D3, 'O', kAcute},
    {0x00D4, 'O', kCircumflex},
    {0x00D5, 'O', kTilde},
    {0x00D6, 'O', kDiaeresis},
    {0x00D8, 'O', kStroke},
    {0x00D9, 'U', kGrave},
    {0x00DA, 'U', kAcute},
    {0x00DB, 'U', kCircumflex},
    {0x00DC, 'U', kDiaeresis},
    {0x00DD, 'Y', kAcute},
    // Latin Extended-A (upper-case forms; the lower-case ones follow).
    {0x0100, 'A', kMacron},
    {0x0102, 'A', kBreve},
    {0x0104, 'A', kOgonek},
    {0x0106, 'C', kAcute},
    {0x0108, 'C', kCircumflex},
    {0x010A, 'C', kDot},
    {0x010C, 'C', kCaron},
    {0x010E, 'D', kCaron},
    {0x0110, 'D', kStroke},
    {0x0112, 'E', kMacron},
    {0x0114, 'E', kBreve},
    {0x0116, 'E', kDot},
    {0x0118, 'E', kOgonek},
    {0x011A, 'E', kCaron},
    {0x011C, 'G', kCircumflex},
    {0x011E, 'G', kBreve},
    {0x0120, 'G', kDot},
    {0x0122, 'G', kCedilla},
    {0x0124, 'H', kCircumflex},
    {0x0126, 'H', kStroke},
    {0x0128, 'I', kTilde},
    {0x012A, 'I', kMacron},
    {0x012C, 'I', kBreve},
    {0x012E, 'I', kOgonek},
    {0x0130, 'I', kDot},
    {0x0131, 'i', kVariant},
    {0x0134, 'J', kCircumflex},
    {0x0136, 'K', kCedilla},
    {0x0138, 'k', kVariant},
    {0x0139, 'L', kAcute},
    {0x013B, 'L', kCedilla},
    {0x013D, 'L', kCaron},
    {0x013F, 'L', kMiddleDot},
    {0x0141, 'L', kStroke},
    {0x0143, 'N', kAcute},
    {0x0145, 'N', kCedilla},
    {0x0147, 'N', kCaron},
    {0x0149, 'n', kVariant},
    {0x014A, 'N', kVariant},
    {0x014C, 'O', kMacron},
    {0x014E, 'O', kBreve},
    {0x0150, 'O', kDoubleAcute},
    {0x0154, 'R', kAcute},
    {0x0156, 'R', kCedilla},
    {0x0158, 'R', kCaron},
    {0x015A, 'S', kAcute},
    {0x015C, 'S', kCircumflex},
    {0x015E, 'S', kCedilla},
    {0x0160, 'S', kCaron},
    {0x0162, 'T', kCedilla},
    {0x0164, 'T', kCaron},
    {0x0166, 'T', kStroke},
    {0x0168, 'U', kTilde},
    {0x016A, 'U', kMacron},
    {0x016C, 'U', kBreve},
    {0x016E, 'U', kRing},
    {0x0170, 'U', kDoubleAcute},
    {0x0172, 'U', kOgonek},
    {0x0174, 'W', kCircumflex},
    {0x0176, 'Y', kCircumflex},
    {0x0178, 'Y', kDiaeresis},
    {0x0179, 'Z', kAcute},
    {0x017B, 'Z', kDot},
    {0x017D, 'Z', kCaron},
    {0x017F, 's', kVariant},
    // Latin Extended-B (both cases listed: the wide case mapping lacks them).
    {0x0191, 'F', kHook},
    {0x0192, 'f', kHook},
    {0x01CD, 'A', kCaron},
    {0x01CE, 'a', kCaron},
    {0x01CF, 'I', kCaron},
    {0x01D0, 'i', kCaron},
    {0x01D1, 'O', kCaron},
    {0x01D2, 'o', kCaron},
    {0x01D3, 'U', kCaron},
    {0x01D4, 'u', kCaron},
    {0x01D5, 'U', Two(kDiaeresis, kMacron)},
    {0x01D6, 'u', Two(kDiaeresis, kMacron)},
    {0x01D7, 'U', Two(kDiaeresis, kAcute)},
    {0x01D8, 'u', Two(kDiaeresis, kAcute)},
    {0x01D9, 'U', Two(kDiaeresis, kCaron)},
    {0x01DA, 'u', Two(kDiaeresis, kCaron)},
    {0x01DB, 'U', Two(kDiaeresis, kGrave)},
    {0x01DC, 'u', Two(kDiaeresis, kGrave)},
    {0x01E6, 'G', kCaron},
    {0x01E7, 'g', kCaron},
    {0x01E8, 'K', kCaron},
    {0x01E9, 'k', kCaron},
    {0x01EA, 'O', kOgonek},
    {0x01EB, 'o', kOgonek},
    {0x0218, 'S', kCommaBelow},
    {0x0219, 's', kCommaBelow},
    {0x021A, 'T', kCommaBelow},
    {0x021B, 't', kCommaBelow},
    // Greek with tonos and dialytika, final sigma.
    {0x0386, 0x0391, kAcute},
    {0x0388, 0x0395, kAcute},
    {0x0389, 0x0397, kAcute},
    {0x038A, 0x0399, kAcute},
    {0x038C, 0x039F, kAcute},
    {0x038E, 0x03A5, kAcute},
    {0x038F, 0x03A9, kAcute},
    {0x03AA, 0x0399, kDiaeresis},
    {0x03AB, 0x03A5, kDiaeresis},
    {0x03AC, 0x03B1, kAcute},
    {0x03AD, 0x03B5, kAcute},
    {0x03AE, 0x03B7, kAcute},
    {0x03AF, 0x03B9, kAcute},
    {0x03CC, 0x03BF, kAcute},
    {0x03CD, 0x03C5, kAcute},
    {0x03CE, 0x03C9, kAcute},
    {0x03CA, 0x03B9, kDiaeresis},
    {0x03CB, 0x03C5, kDiaeresis},
    {0x0390, 0x03B9, Two(kDiaeresis, kAcute)},
    {0x03B0, 0x03C5, Two(kDiaeresis, kAcute)},
    {0x03C2, 0x03C3, kVariant},
    // Cyrillic letters that sort with a base letter.
    {0x0400, 0x0415, kGrave},
    {0x0401, 0x0415, kDiaeresis},
    {0x0403, 0x0413, kAcute},
    {0x0407, 0x0406, kDiaeresis},
    {0x040C, 0x041A, kAcute},
    {0x040D, 0x0418, kGrave},
    {0x040E, 0x0423, kBreve},
};

// Characters that sort as two or three characters; the diacritic goes to
// the first element.
struct Expansion {
  char16_t cp;
  char16_t parts[3];
  uint16_t dia;
};

constexpr Expansion kExpansions[] = {
    {0x00C6, {'A', 'E', 0}, kNone},      {0x00E6, {'a', 'e', 0}, kNone},
    {0x0152, {'O', 'E', 0}, kNone},      {0x0153, {'o', 'e', 0}, kNone},
    {0x0132, {'I', 'J', 0}, kNone},      {0x0133, {'i', 'j', 0}, kNone},
    {0x00DF, {'s', 's', 0}, kNone},      {0x1E9E, {'S', 'S', 0}, kNone},
    {0x00BC, {'1', '/', '4'}, kVariant}, {0x00BD, {'1', '/', '2'}, kVariant},
    {0x00BE, {'3', '/', '4'}, kVariant},
};

// Combining marks with a diacritic of their own; the others of the block
// count as kVariant.
struct Mark {
  char16_t cp;
  uint16_t dia;
};

constexpr Mark kMarks[] = {
    {0x0300, kGrave},      {0x0301, kAcute},   {0x0302, kCircumflex},  {0x0303, kTilde},
    {0x0304, kMacron},     {0x0306, kBreve},   {0x0307, kDot},         {0x0308, kDiaeresis},
    {0x0309, kHook},       {0x030A, kRing},    {0x030B, kDoubleAcute}, {0x030C, kCaron},
    {0x0326, kCommaBelow}, {0x0327, kCedilla}, {0x0328, kOgonek},      {0x0335, kStroke},
    {0x0336, kStroke},     {0x0337, kStroke},  {0x0338, kStroke},
};

bool IsIgnorable(char32_t c) {
  return c <= 0x08 || (c >= 0x0E && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) || c == 0x00AD ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF;
}

CharInfo Fallback(char16_t c) {
  CharInfo ci{};
  if (IsIgnorable(c)) return ci;
  char16_t lower = WideLowerChar(c);
  ci.count = 1;
  ci.e[0] = {kFallbackBase + lower, kNone, static_cast<uint8_t>(lower != c)};
  return ci;
}

// Dense tables for the blocks that hold every listed character; other code
// points take the fallback.
constexpr char32_t kLowEnd = 0x0500;  // Latin, marks, Greek, Cyrillic
constexpr char32_t kHighBegin = 0x2000,
                   kHighEnd = 0x2300;  // punctuation, currency, letterlike, math

struct Tables {
  std::vector<CharInfo> low = std::vector<CharInfo>(kLowEnd);
  std::vector<CharInfo> high = std::vector<CharInfo>(kHighEnd - kHighBegin);
  std::array<CharInfo, 256> ansi{};
  // The base rank of a 1252 character of one element, 0 for any other
  // (ignorable, a mark, an expansion).
  std::array<uint32_t, 256> ansiSingle{};

  // Every listed character must lie in a dense block.
  CharInfo& At(char32_t c) {
    if (c < kLowEnd) return low[c];
    if (c < kHighBegin || c >= kHighEnd)
      throw std::logic_error("collation table entry outside its blocks");
    return high[c - kHighBegin];
  }

  Tables() {
    for (char32_t c = 0; c < kLowEnd; ++c) low[c] = Fallback(static_cast<char16_t>(c));
    for (char32_t c = kHighBegin; c < kHighEnd; ++c) At(c) = Fallback(static_cast<char16_t>(c));
    // Ranks of the ordered characters; upper-case Latin letters follow their
    // lower-case ones.
    uint32_t rank = 2;
    for (char16_t c : kOrder) {
      CharInfo& ci = At(c);
      ci = CharInfo{};
      ci.count = 1;
      ci.e[0] = {rank, kNone, 0};
      const char16_t upper = WideUpperChar(c);
      if (upper != c) {
        At(upper) = ci;
        At(upper).e[0].kase = 1;
      }
      ++rank;
    }
    for (const Derived& d : kDerived) {
      Elem base = At(d.base).e[0];
      CharInfo& ci = At(d.cp);
      ci = CharInfo{};
      ci.count = 1;
      ci.e[0] = {base.primary, d.dia, base.kase};
      char16_t lower = WideLowerChar(d.cp);
      if (lower != d.cp && lower >= 0xC0 && d.cp >= 0xC0) {
        CharInfo& lc = At(lower);
        lc = ci;
        lc.e[0].kase = 0;
      }
    }
    for (const Expansion& x : kExpansions) {
      CharInfo ci{};
      for (char16_t p : x.parts) {
        if (p == 0) break;
        ci.e[ci.count++] = At(p).e[0];
      }
      ci.e[0].dia = x.dia;
      if (x.cp < kLowEnd || (x.cp >= kHighBegin && x.cp < kHighEnd)) At(x.cp) = ci;
    }
    for (char32_t c = 0x0300; c < 0x0370; ++c) {
      CharInfo& ci = At(c);
      ci = CharInfo{};
      ci.mark = true;
      ci.markDia = kVariant;
    }
    for (const Mark& m : kMarks) At(m.cp).markDia = m.dia;
    for (int b = 0; b < 256; ++b) ansi[b] = Lookup(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    for (int b = 0; b < 256; ++b)
      ansiSingle[b] = ansi[b].count == 1 && !ansi[b].mark ? ansi[b].e[0].primary : 0;
  }

  // The weights of a UTF-16 code unit; `scratch` holds those computed on the fly.
  const CharInfo& Lookup(char16_t c, CharInfo& scratch) const {
    if (c < kLowEnd) return low[c];
    if (c >= kHighBegin && c < kHighEnd) return high[c - kHighBegin];
    if (c == 0x1E9E) {  // capital sharp s
      scratch = CharInfo{};
      scratch.count = 2;
      scratch.e[0] = scratch.e[1] = {low['S'].e[0].primary, kNone, 1};
      return scratch;
    }
    scratch = Fallback(c);
    return scratch;
  }
  CharInfo Lookup(char16_t c) const {
    CharInfo scratch;
    return Lookup(c, scratch);
  }
};

// Combining marks are the block U+0300 to U+036F.
inline bool IsMark(char16_t c) {
  return c >= 0x0300 && c < 0x0370;
}

const Tables& T() {
  static const Tables tables;
  return tables;
}

// Elements of a 1252 string, one table look-up per byte.
class AnsiElems {
 public:
  AnsiElems(const CharInfo* table, const unsigned char* p, const unsigned char* end)
      : table_(table), p_(p), end_(end) {}

  bool Next(Elem& out) {
    if (cur_ != nullptr && idx_ < cur_->count) {
      out = cur_->e[idx_++];
      return true;
    }
    while (p_ < end_) {
      const CharInfo& ci = table_[*p_++];
      if (ci.count != 0) {
        cur_ = &ci;
        idx_ = 1;
        out = ci.e[0];
        return true;
      }
    }
    return false;
  }

 private:
  const CharInfo* table_;
  const unsigned char* p_;
  const unsigned char* end_;
  const CharInfo* cur_ = nullptr;
  int idx_ = 0;
};

// Elements of a UTF-16 string; combining marks join the element before them.
class WideElems {
 public:
  WideElems(const Tables& t, const char16_t* p, const char16_t* end) : t_(t), p_(p), end_(end) {}

  bool Next(Elem& out) {
    if (idx_ < n_) {
      out = buf_[idx_++];
      return true;
    }
    while (p_ < end_) {
      const CharInfo& ci = t_.Lookup(*p_++, scratch_);
      if (ci.mark) {
        buf_[0] = {kMarkRank, ci.markDia, 0};
        n_ = 1;
      } else if (ci.count == 0) {
        continue;
      } else {
        n_ = ci.count;
        for (int i = 0; i < n_; ++i) buf_[i] = ci.e[i];
      }
      while (p_ < end_ && IsMark(*p_)) {
        buf_[n_ - 1].dia = AddDia(buf_[n_ - 1].dia, t_.low[*p_].markDia);
        ++p_;
      }
      idx_ = 1;
      out = buf_[0];
      return true;
    }
    return false;
  }

 private:
  const Tables& t_;
  const char16_t* p_;
  const char16_t* end_;
  Elem buf_[3]{};
  CharInfo scratch_{};
  int n_ = 0;
  int idx_ = 0;
};

// Level 1 decides at the first differing element; levels 2 and 3 are only
// consulted when level 1 ties, at their own first difference.
template <class Elems>
int CompareElems(Elems a, Elems b, bool ignoreCase) {
  int dia = 0;
  int kase = 0;
  Elem x, y;
  for (;;) {
    const bool hx = a.Next(x);
    const bool hy = b.Next(y);
    if (!hx || !hy) {
      if (hx) return 1;
      if (hy) return -1;
      break;
    }
    if (x.primary != y.primary) return x.primary < y.primary ? -1 : 1;
    if (dia == 0 && x.dia != y.dia) dia = x.dia < y.dia ? -1 : 1;
    if (kase == 0 && x.kase != y.kase) kase = x.kase < y.kase ? -1 : 1;
  }
  if (dia != 0) return dia;
  return ignoreCase ? 0 : kase;
}

// Level 1 only, and only as far as the prefix reaches.
template <class Elems>
int CompareBasePrefixElems(Elems prefix, Elems s) {
  Elem x, y;
  while (prefix.Next(x)) {
    if (!s.Next(y)) return 1;
    if (x.primary != y.primary) return x.primary < y.primary ? -1 : 1;
  }
  return 0;
}

size_t Clamp(int32_t len, size_t size) {
  return len < 0 || static_cast<size_t>(len) > size ? size : static_cast<size_t>(len);
}

// Length of the common prefix, eight bytes at a time.
size_t CommonPrefix(const unsigned char* a, const unsigned char* b, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

int CompareAnsiDifference(unsigned char a, unsigned char b) {
  const uint32_t* single = T().ansiSingle.data();
  const uint32_t x = single[a];
  const uint32_t y = single[b];
  // Level 1 decides at its first difference, and the elements before it
  // are the equal bytes' own.
  if (x == 0 || y == 0 || x == y) return 0;
  return x < y ? -1 : 1;
}

int CompareStringAnsi(std::string_view s1, std::string_view s2, uint32_t flags, int32_t len1,
                      int32_t len2) {
  const size_t n1 = Clamp(len1, s1.size());
  const size_t n2 = Clamp(len2, s2.size());
  const auto* a = reinterpret_cast<const unsigned char*>(s1.data());
  const auto* b = reinterpret_cast<const unsigned char*>(s2.data());
  // Equal bytes give equal elements on every level: start at the first
  // difference (a 1252 character is never modified by the one after it).
  const size_t common = CommonPrefix(a, b, std::min(n1, n2));
  if (common == n1 && common == n2) return 0;
  if (common < n1 && common < n2)
    if (const int r = CompareAnsiDifference(a[common], b[common]); r != 0) return r;
  const CharInfo* table = T().ansi.data();
  return CompareElems(AnsiElems(table, a + common, a + n1), AnsiElems(table, b + common, b + n2),
                      (flags & kCompareIgnoreCase) != 0);
}

int CompareStringWide(std::u16string_view s1, std::u16string_view s2, uint32_t flags, int32_t len1,
                      int32_t len2) {
  const size_t n1 = Clamp(len1, s1.size());
  const size_t n2 = Clamp(len2, s2.size());
  const size_t n = std::min(n1, n2);
  size_t common = 0;
  while (common < n && s1[common] == s2[common]) ++common;
  if (common == n1 && common == n2) return 0;
  const Tables& t = T();
  // A combining mark at the difference changes the character before it:
  // step back to that character.
  while (common > 0 && ((common < n1 && IsMark(s1[common])) || (common < n2 && IsMark(s2[common]))))
    --common;
  return CompareElems(WideElems(t, s1.data() + common, s1.data() + n1),
                      WideElems(t, s2.data() + common, s2.data() + n2),
                      (flags & kCompareIgnoreCase) != 0);
}

int CompareBasePrefixAnsi(std::string_view prefix, std::string_view s) {
  const auto* a = reinterpret_cast<const unsigned char*>(prefix.data());
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const size_t common = CommonPrefix(a, b, std::min(prefix.size(), s.size()));
  if (common == prefix.size()) return 0;
  const CharInfo* table = T().ansi.data();
  return CompareBasePrefixElems(AnsiElems(table, a + common, a + prefix.size()),
                                AnsiElems(table, b + common, b + s.size()));
}

int CompareBasePrefixWide(std::u16string_view prefix, std::u16string_view s) {
  const Tables& t = T();
  return CompareBasePrefixElems(WideElems(t, prefix.data(), prefix.data() + prefix.size()),
                                WideElems(t, s.data(), s.data() + s.size()));
}

int AnsiCompareStr(std::string_view s1, std::string_view s2) {
  return Sign(CompareStringAnsi(s1, s2));
}

int AnsiCompareText(std::string_view s1, std::string_view s2) {
  return Sign(CompareStringAnsi(s1, s2, kCompareIgnoreCase));
}

bool AnsiSameStr(std::string_view s1, std::string_view s2) {
  return AnsiCompareStr(s1, s2) == 0;
}

bool AnsiSameText(std::string_view s1, std::string_view s2) {
  return AnsiCompareText(s1, s2) == 0;
}

int CompareStr(std::string_view s1, std::string_view s2) {
  const size_t n = std::min(s1.size(), s2.size());
  for (size_t i = 0; i < n; ++i) {
    const int a = static_cast<unsigned char>(s1[i]);
    const int b = static_cast<unsigned char>(s2[i]);
    if (a != b) return a - b;
  }
  return static_cast<int>(s1.size()) - static_cast<int>(s2.size());
}

int CompareText(std::string_view s1, std::string_view s2) {
  const size_t n = std::min(s1.size(), s2.size());
  for (size_t i = 0; i < n; ++i) {
    int a = static_cast<unsigned char>(s1[i]);
    int b = static_cast<unsigned char>(s2[i]);
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return a - b;
  }
  return static_cast<int>(s1.size()) - static_cast<int>(s2.size());
}

bool SameText(std::string_view s1, std::string_view s2) {
  return s1.size() == s2.size() && CompareText(s1, s2) == 0;
}

}  // namespace rtl
