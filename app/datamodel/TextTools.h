// Small routines on amounts, number texts, names and fixed-width texts that
// the windows share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"

namespace app {

// Without the blanks and control characters (every byte up to " ") at
// either end, as the run-time library trims.
std::string_view Trim(std::string_view text);
// Without the spaces (" " only) at either end; tabs and other control
// characters stay. (The import's TrimBlanks takes tabs too.)
std::string_view TrimSpaces(std::string_view text);
// Without the spaces (" " only) at its end.
std::string_view TrimSpacesRight(std::string_view text);
// The first `length` characters (the whole text when shorter) without the
// blanks at their end: how a caption's beginning is compared.
std::string TrimmedHead(std::string_view text, size_t length);

// The text followed by blanks up to `width` characters; a longer text
// stays whole.
std::string PadRight(std::string_view text, size_t width);
// The text filled with blanks, or cut, to exactly `width` characters: a
// field of a fixed-width line or record.
std::string FixedWidth(std::string_view text, size_t width);
// `count` blanks; none for a count below 1.
std::string Blanks(int32_t count);

// "A" to "Z" and "a" to "z" only (no accented letter).
bool IsAsciiLetter(char c);
// IsAsciiLetter, or "0" to "9".
bool IsAsciiLetterOrDigit(char c);

// The amount rounded to whole cents, halves away from zero.
rtl::Currency RoundToCents(rtl::Currency amount);

// A count for display: the trimmed digits with "," between groups of three
// from the right; a leading "-" stays in front. Fewer than 4 digits come
// back unchanged (trimmed), more than 10 give "Digits exceeds maximum".
std::string AddThousandsCommas(std::string_view digits);

std::string StripCommas(std::string_view text);
bool HasDecimalPoint(std::string_view text);

// True when the number of the text, written back in its shortest form, has
// more than maxIntegerDigits digits before its decimal point or more than
// maxDecimals after it; false for an empty text. A text that is no number
// raises rtl::EConvertError.
bool ExceedsPercentDigits(int32_t maxIntegerDigits, int32_t maxDecimals, std::string_view text);

// '1' empty, '2' shorter than minLen, '3' longer than maxLen, '4' holds a
// blank while blanks are not allowed, '0' acceptable (tested in this order).
char CheckTextLength(int32_t minLen, int32_t maxLen, bool allowBlanks, std::string_view text);
// Not empty, at least minLen characters, and no blank unless allowed; the
// second argument is not used.
bool IsTextAcceptable(int32_t minLen, int32_t unused, bool allowBlanks, std::string_view text);

// True when the text is not empty and holds only "z" and blanks: a name
// that would sort with the closing key "zzzzzzzzzzzzzzzzzzzzzzzz".
bool IsOnlyZs(std::string_view text);

// The character of the key codes of "A" to "Z", "a" to "z" and "0" to "9";
// a blank for any other key.
char KeyToSearchChar(int16_t key);

}  // namespace app
