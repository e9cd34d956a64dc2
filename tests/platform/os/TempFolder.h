// Test helper: a fresh folder of its own below the temporary folder,
// removed with everything in it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/os/File.h"

namespace os::test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "tallyo-test") {
    std::string pattern = os::TempFolder() + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() { Remove(); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Removes the folder and its content now (nothing when already gone);
  // false when that failed.
  bool Remove() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    return !ec;
  }

 private:
  std::string path_;
};

}  // namespace os::test
