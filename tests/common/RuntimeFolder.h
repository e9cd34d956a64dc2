// Test helper: the user's run-time folder ($XDG_RUNTIME_DIR, where the
// program keeps its single-instance lock) for a test program started
// without one: a fresh folder of the program's own below the temporary
// folder (mode 0700), removed with everything in it when the program ends,
// so that two runs on one machine never share it. With XDG_RUNTIME_DIR set
// it does nothing.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tallyo::test {

class TRuntimeFolder {
 public:
  TRuntimeFolder() {
    if (std::getenv("XDG_RUNTIME_DIR")) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tallyo-runtime-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  }
  ~TRuntimeFolder() {
    if (folder_.empty()) return;
    unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TRuntimeFolder(const TRuntimeFolder&) = delete;
  TRuntimeFolder& operator=(const TRuntimeFolder&) = delete;

 private:
  std::string folder_;  // empty: the environment's own
};

}  // namespace tallyo::test
