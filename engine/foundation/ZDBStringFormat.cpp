/*
 * Converts byte strings to text codings and back, choosing the coding by number from a
 * process-wide registry. EncodeToStringFormat and DecodeFromStringFormat look the format up, let
 * it check the input and then call its conversion, so formats must be installed before any
 * non-empty value is converted with a number other than 0. Each coding reads its digits from an
 * alphabet string whose separators follow the digits, and the base 64, UU and XX codings share the
 * same packing of three bytes into four digits. The registry holds plain pointers under a mutex,
 * while the format objects themselves keep no state between calls.
 */
#include "engine/foundation/ZDBStringFormat.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/rtl/Format.h"

namespace zdb {

namespace {

// Digits first, separators after them (the text ends at the table's end).
constexpr std::string_view kHexAlphabet = "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+\"'\t\n\r";
// Differs from the upper-case table in which letter case sits at indexes 10 to 15; both cases
// appear in both tables, so either form of text passes the check.
constexpr std::string_view kHexLowerAlphabet =
    "0123456789abcdefX$ ABCDEFhHx()[]{},;:-_/\\*+\"'\t\n\r";
constexpr std::string_view kMime64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= $()[]{},;:-_\\*\"'\t\n\r";
// A zero is written as a backtick; the space stands behind the 64 digits and therefore counts as a
// separator.
constexpr std::string_view kUUAlphabet =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ \t\n\r";
constexpr std::string_view kXXAlphabet =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz \"()[]'\t\n\r";

constexpr int kMime64Digits = 64;  // then "=" at 64
constexpr int kUUDigits = 64;
// A multiple of three, so only the last line can end in a partly filled group, and below 64, so
// that a line's length fits in one digit. A full line is 15 groups, or 60 digits.
constexpr int kUULineBytes = 45;

// An empty value passes, since no character fails the test.
bool AllInAlphabet(std::string_view value, std::string_view alphabet) {
  return std::all_of(value.begin(), value.end(),
                     [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

// Index of c among the first `digits` characters of alphabet, or -1.
int DigitOf(std::string_view alphabet, int digits, char c) {
  // The search is cut to the digits because a hit among the separators behind them would return an
  // index too large for six bits.
  size_t i = alphabet.substr(0, static_cast<size_t>(digits)).find(c);
  return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

// Accepts both cases whatever the format's alphabet, so decoding does not depend on the case used
// for encoding.
int HexNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Three bytes (zero-padded) to four digits.
void EncodeGroup(std::string_view alphabet, const uint8_t* b, std::string& out) {
  // For example, the bytes 77, 97, 110 become the digits 19, 22, 5, 46, which is "TWFu" in the
  // base 64 alphabet.
  out += alphabet[b[0] >> 2];
  out += alphabet[((b[0] & 0x03) << 4) | (b[1] >> 4)];
  out += alphabet[((b[1] & 0x0F) << 2) | (b[2] >> 6)];
  out += alphabet[b[2] & 0x3F];
}

// Inverse of EncodeGroup. The four values must lie in 0 to 63, so callers have to sort out -1 and
// the pad index 64 beforehand.
void DecodeGroup(const int* d, uint8_t* b) {
  b[0] = static_cast<uint8_t>((d[0] << 2) | (d[1] >> 4));
  b[1] = static_cast<uint8_t>(((d[1] & 0x0F) << 4) | (d[2] >> 2));
  b[2] = static_cast<uint8_t>(((d[2] & 0x03) << 6) | d[3]);
}

[[noreturn]] void RaiseInvalidText(const TStringFormat& format) {
  throw EStringFormat(rtl::Format("Input is not an valid %s Format.", format.DisplayName()));
}

struct Registry {
  std::mutex lock;
  std::vector<const TStringFormat*> formats;
};

// Built on first use, so it is ready even when called during the initialisation of another file's
// statics.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

// ---------------------------------------------------------------------------
// Copy

std::string TStringFormat::TextToBinary(std::string_view text) const {
  return std::string(text);
}

std::string TStringFormat::BinaryToText(std::string_view bytes) const {
  return std::string(bytes);
}

std::string TStringFormat::DisplayName() const {
  return "copy Input to Output";
}

int32_t TStringFormat::FormatNumber() const {
  return 1;
}

bool TStringFormat::IsValidInput(std::string_view, bool) const {
  return true;
}

// ---------------------------------------------------------------------------
// Hexadecimal

std::string TStringFormat_HEX::TextToBinary(std::string_view text) const {
  // Pairs up nibbles and skips characters that are neither digits nor the first prefix mark. A
  // single digit left at the end yields no byte.
  std::string out;
  out.reserve(text.size() / 2);
  bool restarted = false;
  int high = -1;
  for (char c : text) {
    int nibble = HexNibble(c);
    if (nibble >= 0) {
      if (high < 0) {
        high = nibble;
      } else {
        out += static_cast<char>((high << 4) | nibble);
        high = -1;
      }
    } else if ((c == '$' || c == 'X' || c == 'x') && !restarted) {
      // The first "$" or "X" discards everything read so far, which removes the 0 of a "0x"
      // prefix: "0x41" first keeps 0 as the high nibble, drops it at "x", then yields the byte
      // 0x41. Later marks are skipped like separators.
      restarted = true;
      out.clear();
      high = -1;
    }
  }
  return out;
}

std::string TStringFormat_HEX::BinaryToText(std::string_view bytes) const {
  std::string_view digits = Alphabet();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

std::string TStringFormat_HEX::DisplayName() const {
  return "Hexadecimal";
}

int32_t TStringFormat_HEX::FormatNumber() const {
  return 16;
}

bool TStringFormat_HEX::IsValidInput(std::string_view value, bool isText) const {
  // Any bytes can be encoded, so only text is checked.
  return !isText || AllInAlphabet(value, Alphabet());
}

std::string_view TStringFormat_HEX::Alphabet() const {
  return kHexAlphabet;
}

std::string TStringFormat_HEXL::DisplayName() const {
  return "Hexadecimal lowercase";
}

int32_t TStringFormat_HEXL::FormatNumber() const {
  return 1016;
}

std::string_view TStringFormat_HEXL::Alphabet() const {
  return kHexLowerAlphabet;
}

// ---------------------------------------------------------------------------
// MIME base 64

std::string TStringFormat_MIME64::TextToBinary(std::string_view text) const {
  std::string_view alphabet = Alphabet();
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  int d[4];
  int n = 0;
  int pads = 0;
  auto flush = [&] {
    uint8_t b[3];
    DecodeGroup(d, b);
    // Each pad takes one byte off the group: "QUI=" gives the digits 16, 20, 8 and a zero with one
    // pad, hence the two bytes 65 and 66. The lower bound of 0 covers a group of four pads, where
    // 3 - 4 would turn into a huge size_t.
    out.append(reinterpret_cast<const char*>(b), static_cast<size_t>(std::max(0, 3 - pads)));
    n = 0;
    pads = 0;
  };
  for (char c : text) {
    // One more than the digit count, so that "=" is found as index 64 and not skipped as a
    // separator.
    int digit = DigitOf(alphabet, kMime64Digits + 1, c);
    if (digit < 0) continue;  // a separator
    if (digit == kMime64Digits) {
      d[n++] = 0;
      ++pads;
    } else {
      d[n++] = digit;
    }
    if (n == 4) flush();
  }
  // Text without its closing pads is filled up as if they were there, so "QUI" decodes like
  // "QUI=". A single leftover digit gets three pads and adds no byte.
  if (n > 0) {
    while (n < 4) {
      d[n++] = 0;
      ++pads;
    }
    flush();
  }
  return out;
}

std::string TStringFormat_MIME64::BinaryToText(std::string_view bytes) const {
  std::string_view alphabet = Alphabet();
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  for (; left >= 3; left -= 3, p += 3) EncodeGroup(alphabet, p, out);
  if (left > 0) {
    uint8_t last[3] = {p[0], left > 1 ? p[1] : uint8_t{0}, 0};
    EncodeGroup(alphabet, last, out);
    // The zero bytes added to fill the group produced digits that carry no data; one is
    // overwritten for two leftover bytes and two for one, as in "AB" becoming "QUI=".
    out.replace(out.size() - (3 - left), 3 - left, 3 - left, '=');
  }
  return out;
}

std::string TStringFormat_MIME64::DisplayName() const {
  return "MIME Base 64";
}

int32_t TStringFormat_MIME64::FormatNumber() const {
  return 4196;
}

std::string_view TStringFormat_MIME64::Alphabet() const {
  return kMime64Alphabet;
}

// ---------------------------------------------------------------------------
// UU and XX coding

std::string TStringFormat_UU::TextToBinary(std::string_view text) const {
  // The text is a run of lines, each a length digit followed by the groups for that many bytes.
  // Line breaks are skipped as separators, so only the length digits tell where a line ends. The
  // alphabet comes from the virtual Alphabet(), which lets the same loop serve XX.
  std::string_view alphabet = Alphabet();
  std::string out;
  size_t pos = 0;
  // The next digit, or -1 at the end of the text.
  auto next = [&]() -> int {
    while (pos < text.size()) {
      int digit = DigitOf(alphabet, kUUDigits, text[pos++]);
      if (digit >= 0) return digit;
    }
    return -1;
  };
  for (int len = next(); len >= 0; len = next()) {
    // The encoder never writes a longer line. A length of 0 is accepted and adds nothing.
    if (len > kUULineBytes) RaiseInvalidText(*this);
    for (int done = 0; done < len; done += 3) {
      int d[4];
      for (int& digit : d) {
        digit = next();
        if (digit < 0) RaiseInvalidText(*this);  // the line ends early
      }
      uint8_t b[3];
      DecodeGroup(d, b);
      // The last group of a line may hold fill bytes: with a length of 5 the first group gives 3
      // bytes and the second only 2.
      out.append(reinterpret_cast<const char*>(b), static_cast<size_t>(std::min(3, len - done)));
    }
  }
  return out;
}

std::string TStringFormat_UU::BinaryToText(std::string_view bytes) const {
  std::string_view alphabet = Alphabet();
  std::string out;
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / kUULineBytes + 8);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    size_t line = std::min<size_t>(left, kUULineBytes);
    // No line breaks are written. 50 bytes become "M" (45) with 60 digits, then "%" (5) with 8
    // digits, 70 characters in all.
    out += alphabet[line];
    for (size_t i = 0; i < line; i += 3) {
      // The bounds tests supply zeros for the missing bytes and keep the last group from reading
      // past the end of the input.
      uint8_t group[3] = {p[i], i + 1 < line ? p[i + 1] : uint8_t{0},
                          i + 2 < line ? p[i + 2] : uint8_t{0}};
      EncodeGroup(alphabet, group, out);
    }
    p += line;
    left -= line;
  }
  return out;
}

std::string TStringFormat_UU::DisplayName() const {
  return "UU Coding";
}

int32_t TStringFormat_UU::FormatNumber() const {
  return 21845;
}

bool TStringFormat_UU::IsValidInput(std::string_view value, bool isText) const {
  return !isText || AllInAlphabet(value, Alphabet());
}

std::string_view TStringFormat_UU::Alphabet() const {
  return kUUAlphabet;
}

std::string TStringFormat_XX::DisplayName() const {
  return "XX Coding";
}

int32_t TStringFormat_XX::FormatNumber() const {
  return 22616;
}

std::string_view TStringFormat_XX::Alphabet() const {
  return kXXAlphabet;
}

// ---------------------------------------------------------------------------
// The formats and the registry

const TStringFormat& CopyStringFormat() {
  // A function-local static lives until the program ends, so the registry can keep its address.
  static const TStringFormat format;
  return format;
}
const TStringFormat_HEX& HexStringFormat() {
  static const TStringFormat_HEX format;
  return format;
}
const TStringFormat_HEXL& HexLowerStringFormat() {
  static const TStringFormat_HEXL format;
  return format;
}
const TStringFormat_MIME64& Mime64StringFormat() {
  static const TStringFormat_MIME64 format;
  return format;
}
const TStringFormat_UU& UUStringFormat() {
  static const TStringFormat_UU format;
  return format;
}
const TStringFormat_XX& XXStringFormat() {
  static const TStringFormat_XX format;
  return format;
}

// Stores the pointers without taking ownership, so each format must outlive its entry. A format
// whose number is already present replaces the older one in place, which keeps numbers unique.
// FormatNumber() is called while the mutex is held and must not call back into the registry, as
// the mutex is not recursive.
void InstallStringFormats(std::span<const TStringFormat* const> formats) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const TStringFormat* format : formats) {
    // The number -1 is reserved: FindStringFormat takes it as a request for the default, so such
    // an entry could never be found.
    if (format == nullptr || format->FormatNumber() == -1) continue;
    auto same = std::find_if(
        registry.formats.begin(), registry.formats.end(),
        [&](const TStringFormat* f) { return f->FormatNumber() == format->FormatNumber(); });
    if (same != registry.formats.end()) {
      *same = format;
    } else {
      registry.formats.push_back(format);
    }
  }
}

// Can be called repeatedly, since equal numbers are replaced and not added twice.
void InstallDefaultStringFormats() {
  const TStringFormat* formats[] = {&CopyStringFormat(),     &HexStringFormat(),
                                    &HexLowerStringFormat(), &Mime64StringFormat(),
                                    &UUStringFormat(),       &XXStringFormat()};
  InstallStringFormats(formats);
}

void ClearStringFormats() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.formats.clear();
}

// Returns nullptr for an unknown number. The pointer is used after the lock is released, which
// works because clearing or replacing an entry does not destroy the format.
const TStringFormat* FindStringFormat(int32_t formatNo) {
  if (formatNo == -1) formatNo = kDefaultFormatNumber;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  for (const TStringFormat* format : registry.formats) {
    if (format->FormatNumber() == formatNo) return format;
  }
  return nullptr;
}

namespace {

const TStringFormat& FormatOrRaise(int32_t formatNo) {
  const TStringFormat* format = FindStringFormat(formatNo);
  if (format == nullptr) {
    throw EStringFormat(rtl::Format("String Format \"%d\" not exists.", formatNo));
  }
  return *format;
}

}  // namespace

std::string EncodeToStringFormat(std::string_view value, int32_t formatNo) {
  // Number 0 gives an empty result, not a copy; copying is number 1. This test comes before the
  // lookup, so an empty value raises nothing even with an unknown number.
  if (formatNo == 0 || value.empty()) return {};
  const TStringFormat& format = FormatOrRaise(formatNo);
  if (!format.IsValidInput(value, false)) {
    throw EStringFormat(
        rtl::Format("Input can not be convert to %s Format.", format.DisplayName()));
  }
  return format.BinaryToText(value);
}

std::string DecodeFromStringFormat(std::string_view value, int32_t formatNo) {
  if (formatNo == 0 || value.empty()) return {};
  const TStringFormat& format = FormatOrRaise(formatNo);
  // The check must come first, because the decoders silently skip characters they do not know.
  if (!format.IsValidInput(value, true)) RaiseInvalidText(format);
  return format.TextToBinary(value);
}

}  // namespace zdb
