// Byte-string formats: printable text for bytes, and back.
//
//   number  format                  text
//   1       copy                    the bytes unchanged
//   16      hexadecimal             two upper-case digits per byte, high first
//   1016    hexadecimal lowercase   two lower-case digits per byte
//   4196    MIME base 64            RFC 2045 with "=" padding, no line breaks
//   21845   UU coding               lines of up to 45 bytes, each led by its
//                                   length character, no line breaks
//   22616   XX coding               as UU with the XX alphabet
//
// A format is a stateless object; the registry holds the installed ones by
// number (start-up installs the six above; 4196 is the default). Decoding
// accepts the characters of the format's alphabet: its digits and, after
// them, separators that are skipped. Hexadecimal text is read case-blind; an
// "$" or "X" restarts the output the first time one appears (so "$41" and
// "0x41" give one byte), and a lone last digit is dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"

namespace zdb {

class EStringFormat : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TStringFormat {
 public:
  virtual ~TStringFormat() = default;
  virtual std::string TextToBinary(std::string_view text) const;
  virtual std::string BinaryToText(std::string_view bytes) const;
  virtual std::string DisplayName() const;
  // -1: never installed.
  virtual int32_t FormatNumber() const;
  // isText: value is text of this format to be decoded; else bytes to be
  // encoded.
  virtual bool IsValidInput(std::string_view value, bool isText) const;
};

// Formats with a character table: the digits, then accepted separators.
class TStringFormat_HEX : public TStringFormat {
 public:
  std::string TextToBinary(std::string_view text) const override;
  std::string BinaryToText(std::string_view bytes) const override;
  std::string DisplayName() const override;
  int32_t FormatNumber() const override;
  bool IsValidInput(std::string_view value, bool isText) const override;
  virtual std::string_view Alphabet() const;
};

class TStringFormat_HEXL : public TStringFormat_HEX {
 public:
  std::string DisplayName() const override;
  int32_t FormatNumber() const override;
  std::string_view Alphabet() const override;
};

class TStringFormat_MIME64 : public TStringFormat_HEX {
 public:
  std::string TextToBinary(std::string_view text) const override;
  std::string BinaryToText(std::string_view bytes) const override;
  std::string DisplayName() const override;
  int32_t FormatNumber() const override;
  std::string_view Alphabet() const override;
};

class TStringFormat_UU : public TStringFormat {
 public:
  std::string TextToBinary(std::string_view text) const override;
  std::string BinaryToText(std::string_view bytes) const override;
  std::string DisplayName() const override;
  int32_t FormatNumber() const override;
  bool IsValidInput(std::string_view value, bool isText) const override;
  virtual std::string_view Alphabet() const;
};

class TStringFormat_XX : public TStringFormat_UU {
 public:
  std::string DisplayName() const override;
  int32_t FormatNumber() const override;
  std::string_view Alphabet() const override;
};

// The six formats (one object each, alive for the whole process).
const TStringFormat& CopyStringFormat();
const TStringFormat_HEX& HexStringFormat();
const TStringFormat_HEXL& HexLowerStringFormat();
const TStringFormat_MIME64& Mime64StringFormat();
const TStringFormat_UU& UUStringFormat();
const TStringFormat_XX& XXStringFormat();

inline constexpr int32_t kDefaultFormatNumber = 4196;
inline int32_t DefaultFormatNumber() {
  return kDefaultFormatNumber;
}

// Each format with a number other than -1 replaces the installed one of the
// same number, or is appended.
void InstallStringFormats(std::span<const TStringFormat* const> formats);
// Installs the six formats in their order (start-up).
void InstallDefaultStringFormats();
// Empties the registry (shut-down).
void ClearStringFormats();
// The installed format of that number (-1: the default), or nullptr.
const TStringFormat* FindStringFormat(int32_t formatNo);

// Bytes to text: empty for format 0 or empty input. Raises EStringFormat for
// an unknown format or input the format refuses.
std::string EncodeToStringFormat(std::string_view value, int32_t formatNo);
// Text to bytes, the same way.
std::string DecodeFromStringFormat(std::string_view value, int32_t formatNo);

}  // namespace zdb
