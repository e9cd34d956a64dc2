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
#include <utility>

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

// A page read from the disk that is not what was written there (its check
// sum fails, or it holds no page at all): the file is damaged. Never wrong
// data: the read stops here. The message names the file and the page; the
// page manager has marked the file for repair where it could write it.
class EZDBDamagedPage : public EZDBException {
 public:
  EZDBDamagedPage(EZDBException e, std::string fileName, int32_t pageNo)
      : EZDBException(std::move(e)), fileName_(std::move(fileName)), pageNo_(pageNo) {}
  const std::string& FileName() const noexcept { return fileName_; }
  int32_t PageNo() const noexcept { return pageNo_; }

 private:
  std::string fileName_;
  int32_t pageNo_;
};

// The damaged pages this process has met, one message per file (the
// first): a program that meets an error can ask whether a damaged file lies
// behind it, also where a layer passed the error on as a text of its own,
// and a repair question can say what was found. Any thread.
std::string DamagedPageSeen(std::string_view fileName);
void NoteDamagedPage(const EZDBDamagedPage& damage);
// After the file was repaired or replaced.
void ForgetDamagedPages(std::string_view fileName);

}  // namespace zdb
