// Small helpers of the storage tests.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/foundation/ErrorCode.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb::test {

// The native code of the EZDBException that f raises (its text in *message),
// 0 when f returns normally. Other exceptions pass.
inline int32_t NativeErrorOf(const std::function<void()>& f, std::string* message = nullptr) {
  return zdb::testing::ErrorCodeOf(f, message);
}

// A folder of its own for one test, removed with everything in it.
using os::test::TempFolder;

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Overwrites bytes of an existing file in place (no truncation, which some
// file systems answer with a sync).
inline void PatchFile(const std::string& path, size_t offset, const std::vector<uint8_t>& bytes) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zdb::test
