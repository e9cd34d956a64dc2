// The one collation of the system: every locale-aware string comparison of
// the engine and the application goes through it, and the order of stored
// string index keys follows it (it is part of the file format: changing a
// weight reorders existing indexes).
//
// It is the platform's "string sort" for the US English locale, fixed at
// build time: whole strings are compared level by level,
//   1. base characters: ignorable controls are skipped; then the hyphen and
//      apostrophe group, blanks, punctuation and symbols, mathematical signs,
//      currency signs, digits, letters (an accented letter has the weight of
//      its base letter; the ligatures and the sharp s count as two letters),
//      other scripts by code point;
//   2. diacritics, from the left (a plain letter before an accented one);
//   3. case, from the left (lower before upper); ignore-case drops this level.
// A string that is a prefix of the other at the first level sorts first.
// Strings that are equal on every level compare equal even when their bytes
// differ ("Strasse" and "Straße", "a" and "a" with a control byte).
//
// Code page 1252 text and UTF-16 text share the weights: a 1252 string and
// its UTF-16 form compare alike against any other string. In UTF-16 a
// combining mark adds its diacritic to the character before it.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtl {

// Flags of the comparisons.
enum CompareFlags : uint32_t {
  kCompareIgnoreCase = 1,  // drop the case level
};

// Compares two 1252 strings; <0, 0 or >0. A length of -1 means the whole
// string; any other length counts characters of that string and is clamped
// to the string's own length.
int CompareStringAnsi(std::string_view s1, std::string_view s2, uint32_t flags = 0,
                      int32_t len1 = -1, int32_t len2 = -1);

// Two 1252 strings that are equal up to a place and hold the characters a
// and b there (neither the end): -1 or 1 when those two decide the order
// alone (one element each, of different base ranks), else 0 (the rest of
// the strings decides). CompareStringAnsi answers so itself; a caller that
// finds the place on its own is spared the lengths.
int CompareAnsiDifference(unsigned char a, unsigned char b);

// The same for UTF-16 strings (lengths in code units).
int CompareStringWide(std::u16string_view s1, std::u16string_view s2, uint32_t flags = 0,
                      int32_t len1 = -1, int32_t len2 = -1);

// The base-character order of a prefix: 0 when the base characters (level
// 1) of s begin with those of prefix, whatever the accents and case;
// otherwise <0 or >0 as prefix compares with s, which level 1 then decides.
// The strings that begin with a prefix this way lie together in the order
// of CompareStringAnsi, and every string whose first characters equal the
// prefix on all levels is among them: this is the comparison that finds
// the candidates of a prefix search in a sorted index.
int CompareBasePrefixAnsi(std::string_view prefix, std::string_view s);
int CompareBasePrefixWide(std::u16string_view prefix, std::u16string_view s);

// The platform call's result codes for a comparison result.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;
constexpr int CompareStringResult(int r) {
  return r < 0 ? CSTR_LESS_THAN : r == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

// The class library's locale comparisons (-1, 0, 1), case-sensitive and not.
int AnsiCompareStr(std::string_view s1, std::string_view s2);
int AnsiCompareText(std::string_view s1, std::string_view s2);
bool AnsiSameStr(std::string_view s1, std::string_view s2);
bool AnsiSameText(std::string_view s1, std::string_view s2);

// The class library's ordinal comparisons: byte values; CompareText and
// SameText fold only a-z to A-Z. The result is the difference of the first
// differing bytes, or of the lengths.
int CompareStr(std::string_view s1, std::string_view s2);
int CompareText(std::string_view s1, std::string_view s2);
bool SameText(std::string_view s1, std::string_view s2);

}  // namespace rtl
