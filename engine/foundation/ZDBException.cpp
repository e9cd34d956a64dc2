#include "engine/foundation/ZDBException.h"

namespace zdb {

namespace {
constexpr std::string_view kNativeErrorText = " - Native error: ";
}

EZDBException::EZDBException(int32_t nativeError, std::string_view msg)
    : rtl::Exception(std::string(msg) + std::string(kNativeErrorText) +
                     rtl::Format("%.5d", nativeError)),
      nativeError_(nativeError) {}

EZDBException EZDBException::CreateFmtV(int32_t nativeError, std::string_view fmt,
                                        std::span<const rtl::FormatArg> args) {
  std::string text;
  try {
    text = rtl::FormatV(fmt, args);
  } catch (const std::exception&) {
    text = std::string(fmt) + " Arguments are invalid!";
  }
  text += kNativeErrorText;
  text += rtl::Format("%5d", nativeError);
  return EZDBException(Formatted{}, nativeError, std::move(text));
}

}  // namespace zdb
