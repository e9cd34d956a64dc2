// Code page 1252: the 8-bit character set of every string inside the system.
//
// Conversions to and from UTF-8 and UTF-16 happen only at the edges (Qt,
// file names). Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character of
// their own in 1252 and map to the code points of the same value, so every
// byte string survives a round trip. Characters outside 1252 become '?'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// The Unicode code point of a 1252 byte.
char16_t Cp1252ToUnicode(unsigned char c);
// The 1252 byte of a code point, or '?' when there is none.
unsigned char UnicodeToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view s);
// Invalid UTF-8 sequences become '?', one per bad byte.
std::string Utf8ToCp1252(std::string_view s);
// Text from outside (a file a user brings): converts only when every
// sequence is UTF-8 and every character has a 1252 byte; otherwise says
// which fault it met first and leaves out unspecified.
enum class Utf8Fault { None, NotUtf8, Not1252 };
Utf8Fault Utf8ToCp1252Exact(std::string_view s, std::string& out);
// True when s is all UTF-8; allowCutEnd accepts a sequence that the end of
// a sample cuts short.
bool IsUtf8(std::string_view s, bool allowCutEnd = false);
std::u16string Cp1252ToUtf16(std::string_view s);
std::string Utf16ToCp1252(std::u16string_view s);

// Upper and lower case of code page 1252 as the system's character mapping
// gives them (a-z, the accented letters, S/Z caron, OE, Y diaeresis).
unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// AnsiUpperCase(a) == AnsiUpperCase(b), without making either.
bool AnsiSameUpperCase(std::string_view a, std::string_view b);

// ASCII-only case mapping: a-z and A-Z alone change.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Wide case mapping of one UTF-16 code unit (the Basic Multilingual Plane's
// simple mappings; surrogates and characters without a mapping stay).
// The collation ranks characters it does not list by WideLowerChar: a change
// here reorders stored wide index keys.
char16_t WideUpperChar(char16_t c);
char16_t WideLowerChar(char16_t c);
std::u16string WideUpperCase(std::u16string_view s);
std::u16string WideLowerCase(std::u16string_view s);

}  // namespace rtl
