// The engine's exception: a message and a native error code.
//
// The code tells where it was raised (ZDBErrorCodes.h names every code and
// says how they are shared). The text always ends with " - Native error: "
// and that code, so that a message that reaches the user leads to where it
// came from.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace zdb {

class EZDBException : public rtl::Exception {
 public:
  // The message as given; the code is written with at least five digits,
  // zero-padded ("00042").
  EZDBException(int32_t nativeError, std::string_view msg);

  // The message formatted from fmt and args; the code is written in a field
  // of five, padded with blanks ("   42"). When the arguments do not fit the
  // format, fmt + " Arguments are invalid!" stands for the text.
  template <class... A>
  static EZDBException CreateFmt(int32_t nativeError, std::string_view fmt, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return CreateFmtV(nativeError, fmt, {});
    } else {
      const rtl::FormatArg list[] = {rtl::FormatArg(args)...};
      return CreateFmtV(nativeError, fmt, std::span<const rtl::FormatArg>(list, sizeof...(A)));
    }
  }
  static EZDBException CreateFmtV(int32_t nativeError, std::string_view fmt,
                                  std::span<const rtl::FormatArg> args);

  int32_t NativeError() const noexcept { return nativeError_; }

 private:
  struct Formatted {};
  EZDBException(Formatted, int32_t nativeError, std::string message)
      : rtl::Exception(std::move(message)), nativeError_(nativeError) {}

  int32_t nativeError_;
};

// A write, growth, sync or close of a file that the system refused (a full
// disk, a failing device): never a sign of a damaged file, so a copy or a
// repair that meets one ends with it instead of skipping a row or a table.
// The message names the file and the system's cause.
class EZDBWriteError : public EZDBException {
 public:
  explicit EZDBWriteError(EZDBException e) : EZDBException(std::move(e)) {}
};

}  // namespace zdb
