/*
 * Converts text between code page 1252, UTF-8 and UTF-16, and maps letter case for 1252 bytes and
 * single UTF-16 units. Both directions rest on the one table kHigh: bytes are looked up in it on
 * the way out and searched for in it on the way in. The UTF-8 readers share DecodeUtf8, and each
 * treats its zero result in its own way: as a question mark, as a fault to report, or as a
 * possible cut at the end. The only state is a pair of 1252 case tables, built on first use and
 * constant afterwards.
 */
#include "platform/rtl/Cp1252.h"

#include <array>

namespace rtl {
namespace {

// 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Both tables start as the identity, so a byte without a case partner maps to itself. A pair sets
// just two entries: upper at the small letter and lower at the capital.
struct CaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [&](int lo, int up) {
      upper[lo] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(lo);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    // The small letters lie 32 above their capitals here. 0xF7 is the division sign and 0xD7 the
    // multiplication sign, so they must not become a pair. 0xFF lies outside the run because 32
    // below it is 0xDF, the sharp s; its capital is 0x9F.
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) pair(c, c - 32);
    pair(0x9A, 0x8A);  // s caron
    pair(0x9C, 0x8C);  // oe
    pair(0x9E, 0x8E);  // z caron
    pair(0xFF, 0x9F);  // y diaeresis
  }
};

const CaseTables& Tables() {
  // A local static is built on the first call, so the tables are ready even when another static's
  // initializer asks for them.
  static const CaseTables tables;
  return tables;
}

// Greek capitals with tonos or dialytika and their small letters.
constexpr char16_t kGreekAccented[][2] = {{0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE},
                                          {0x038A, 0x03AF}, {0x038C, 0x03CC}, {0x038E, 0x03CD},
                                          {0x038F, 0x03CE}, {0x03AA, 0x03CA}, {0x03AB, 0x03CB}};

// There is no four-byte form: the caller passes values from Cp1252ToUnicode, which fit in 16 bits.
// Byte 0xE9 is U+00E9 and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The code point of the UTF-8 sequence at s[i] and its length, or 0 when
// the bytes there are not UTF-8: a bad lead or continuation byte, a sequence
// cut by the end, an overlong form (which could smuggle in a NUL or an ASCII
// character), a surrogate or a value beyond U+10FFFF.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  // The high bits of the lead byte give the length. A continuation byte (10xxxxxx) matches none of
  // the patterns and gives 0, so decoding never starts in the middle of a character.
  const size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // kMin holds the smallest value that needs each length, indexed by that length. 0xC0 0x80
  // decodes to 0, which is below 0x80 for two bytes, and is refused.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char c) {
  return c >= 0x80 && c <= 0x9F ? kHigh[c - 0x80] : static_cast<char16_t>(c);
}

// The code points 0x80 to 0x9F are not passed straight through, because most of those bytes stand
// for other characters. U+0081 finds itself in kHigh and gives 0x81, while U+0080 is not there and
// gives a question mark. A caller that must tell a real question mark from a failure has to
// compare cp as well.
unsigned char UnicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

namespace {

// The bytes from i on below 0x80: the same in UTF-8 and in 1252.
size_t AsciiRun(std::string_view s, size_t i) {
  size_t end = i;
  while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80) ++end;
  return end - i;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  // The extra quarter is only a first guess for accented text; the string still grows when more
  // bytes are needed.
  out.reserve(s.size() + s.size() / 4);
  size_t i = 0;
  while (i < s.size()) {
    if (const size_t run = AsciiRun(s, i); run > 0) {
      out.append(s, i, run);
      i += run;
      continue;
    }
    AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(s[i++])));
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // A script or a name is mostly ASCII: it is copied a run at a time.
    if (const size_t run = AsciiRun(s, i); run > 0) {
      out.append(s, i, run);
      i += run;
      continue;
    }
    char32_t cp = 0;
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) {
      // Only one byte is passed, so decoding can pick up again at the next lead byte. 0xE2 0x82
      // followed by A gives two question marks and then A; skipping the announced three bytes
      // would swallow the A.
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(UnicodeToCp1252(cp)));
    i += len;
  }
  return out;
}

Utf8Fault Utf8ToCp1252Exact(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // ASCII is the same in both, a run at a time.
    size_t ascii = i;
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
    out.append(s.data() + i, ascii - i);
    i = ascii;
    if (i == s.size()) break;
    char32_t cp = 0;
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) return Utf8Fault::NotUtf8;
    const unsigned char b = UnicodeToCp1252(cp);
    // UnicodeToCp1252 answers with a question mark for a missing character, so the code point
    // tells that apart from a question mark in the text.
    if (b == '?' && cp != U'?') return Utf8Fault::Not1252;
    out.push_back(static_cast<char>(b));
    i += len;
  }
  return Utf8Fault::None;
}

bool IsUtf8(std::string_view s, bool allowCutEnd) {
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(s, i, cp);
    if (len == 0) {
      // A sample cut in the middle of a sequence: the lead byte's length runs past the end.
      const unsigned char c = static_cast<unsigned char>(s[i]);
      const size_t want = (c & 0xE0) == 0xC0   ? 2
                          : (c & 0xF0) == 0xE0 ? 3
                          : (c & 0xF8) == 0xF0 ? 4
                                               : 0;
      // Only a sequence whose announced length passes the end counts as cut. With allowCutEnd,
      // 0xE2 0x82 at the end is accepted, but 0xE2 0x41 is not, since the loop below still checks
      // the bytes that are there.
      if (!allowCutEnd || want == 0 || i + want <= s.size()) return false;
      for (size_t k = i + 1; k < s.size(); ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
      return true;
    }
    i += len;
  }
  return true;
}

std::u16string Cp1252ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (unsigned char c : s) out.push_back(Cp1252ToUnicode(c));
  return out;
}

std::string Utf16ToCp1252(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
      ++i;  // a pair outside the Basic Multilingual Plane: never in 1252
    // A lone surrogate is replaced by U+FFFD, which has no 1252 byte, so it becomes one question
    // mark. A full pair also gives just one, because its second unit was stepped over above.
    out.push_back(static_cast<char>(UnicodeToCp1252(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c)));
  }
  return out;
}

unsigned char AnsiUpperChar(unsigned char c) {
  return Tables().upper[c];
}
unsigned char AnsiLowerChar(unsigned char c) {
  return Tables().lower[c];
}

std::string AnsiUpperCase(std::string_view s) {
  const auto& t = Tables().upper;
  std::string out(s);
  for (char& c : out) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
  return out;
}

bool AnsiSameUpperCase(std::string_view a, std::string_view b) {
  // The mapping is byte for byte, so texts of different lengths cannot have equal upper cases.
  if (a.size() != b.size()) return false;
  const auto& t = Tables().upper;
  for (size_t i = 0; i < a.size(); ++i)
    if (t[static_cast<unsigned char>(a[i])] != t[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

std::string AnsiLowerCase(std::string_view s) {
  const auto& t = Tables().lower;
  std::string out(s);
  for (char& c : out) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
  return out;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

char16_t WideUpperChar(char16_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  if (c == 0x00B5 || c == 0x00DF) return c;  // micro sign, sharp s: no single-unit upper case
  // towupper in the "C" locale knows only ASCII; use the fixed Unicode ranges.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x0178;
  if (c >= 0x0100 && c <= 0x017F) {
    // Latin Extended-A: pairs, even/odd, with two shifted runs.
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
      return (c & 1) == 0 ? static_cast<char16_t>(c - 1) : c;
    if (c == 0x0131) return 'I';
    if (c == 0x017F) return 'S';
    // These have no partner in the block; without this line the odd 0x0149 would be turned into
    // 0x0148.
    if (c == 0x0138 || c == 0x0149) return c;
    return (c & 1) == 1 ? static_cast<char16_t>(c - 1) : c;
  }
  if (c == 0x0192) return 0x0191;
  // Final sigma shares its capital with the ordinary sigma; subtracting 32 would give 0x03A2,
  // which is no letter. Lowering that capital gives 0x03C3, so a final sigma does not survive the
  // round trip.
  if (c >= 0x03B1 && c <= 0x03C9) return c == 0x03C2 ? 0x03A3 : static_cast<char16_t>(c - 32);
  for (const auto& g : kGreekAccented)
    if (g[1] == c) return g[0];
  if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 32);
  // This second Cyrillic run lies 80 above its capitals, not 32: 0x0451 goes to 0x0401.
  if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 80);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 32);
  return c;
}

char16_t WideLowerChar(char16_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  // This must precede the Latin Extended-A block, whose rule for even values would turn 0x0178
  // into 0x0179.
  if (c == 0x0178) return 0xFF;
  if (c >= 0x0100 && c <= 0x017F) {
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E))
      return (c & 1) == 1 ? static_cast<char16_t>(c + 1) : c;
    if (c == 0x0130) return 'i';
    // 0x0138 is even but not a capital, and the pair rule below would move it to 0x0139.
    if (c == 0x0138 || c == 0x0149 || c == 0x017F || c == 0x0131) return c;
    return (c & 1) == 0 ? static_cast<char16_t>(c + 1) : c;
  }
  if (c == 0x0191) return 0x0192;
  if (c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) return static_cast<char16_t>(c + 32);
  for (const auto& g : kGreekAccented)
    if (g[0] == c) return g[1];
  if (c >= 0x0410 && c <= 0x042F) return static_cast<char16_t>(c + 32);
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 80);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 32);
  return c;
}

std::u16string WideUpperCase(std::u16string_view s) {
  std::u16string out(s);
  // Each unit maps to exactly one unit, so the length never changes and surrogate pairs stay
  // whole.
  for (char16_t& c : out) c = WideUpperChar(c);
  return out;
}

std::u16string WideLowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = WideLowerChar(c);
  return out;
}

}  // namespace rtl
