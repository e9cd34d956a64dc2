/*
 * Builds exception texts that end in the native error code, and keeps a process-wide list of
 * damaged files. Each of the three damage functions first brings the file name to one form and
 * then takes the mutex, so that plain string comparison finds the file. The first message noted
 * for a file stays until that file is forgotten.
 */
#include "engine/foundation/ZDBException.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace zdb {

namespace {
constexpr std::string_view kNativeErrorText = " - Native error: ";

std::mutex gDamageMutex;
// File name and message, a handful at most.
std::vector<std::pair<std::string, std::string>> gDamageSeen;

// One name for a file however it was given (relative or not).
std::string SameFileName(std::string_view fileName) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(fileName), error);
  if (error) return std::string(fileName);
  // Works on the text alone, so "/db/x/../a.dat" and "/db/a.dat" match even when the file is gone;
  // symbolic links are not resolved and count as separate names.
  return path.lexically_normal().string();
}
}  // namespace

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
  // The tag picks the constructor that takes the text as it is; the public one would append the
  // code a second time.
  return EZDBException(Formatted{}, nativeError, std::move(text));
}

std::string DamagedPageSeen(std::string_view fileName) {
  const std::string name = SameFileName(fileName);
  std::lock_guard<std::mutex> lock(gDamageMutex);
  for (const auto& [file, message] : gDamageSeen)
    if (file == name) return message;
  return {};
}

void NoteDamagedPage(const EZDBDamagedPage& damage) {
  std::string name = SameFileName(damage.FileName());
  std::lock_guard<std::mutex> lock(gDamageMutex);
  for (const auto& seen : gDamageSeen)
    if (seen.first == name) return;
  gDamageSeen.emplace_back(std::move(name), damage.Message());
}

void ForgetDamagedPages(std::string_view fileName) {
  const std::string name = SameFileName(fileName);
  std::lock_guard<std::mutex> lock(gDamageMutex);
  std::erase_if(gDamageSeen, [&](const auto& seen) { return seen.first == name; });
}

}  // namespace zdb
