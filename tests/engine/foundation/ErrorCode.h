// Test helper: the native code of the engine exception a call raises.
#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/ZDBException.h"

namespace zdb::testing {

// Runs f and returns the native code of the EZDBException it raises (0 when
// it raises none); the message goes to *message when asked for.
template <class F>
int32_t ErrorCodeOf(F&& f, std::string* message = nullptr) {
  try {
    f();
  } catch (const EZDBException& e) {
    if (message) *message = e.Message();
    return e.NativeError();
  }
  return 0;
}

}  // namespace zdb::testing
