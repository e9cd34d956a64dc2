// Small helpers of the storage tests.
#pragma once

#include <functional>
#include <string>

#include "engine/foundation/ZDBException.h"

namespace zdb::test {

// The native code of the EZDBException that f raises (its text in *message),
// 0 when f returns normally. Other exceptions pass.
inline int32_t NativeErrorOf(const std::function<void()>& f, std::string* message = nullptr) {
  try {
    f();
  } catch (const EZDBException& e) {
    if (message) *message = e.Message();
    return e.NativeError();
  }
  return 0;
}

}  // namespace zdb::test
