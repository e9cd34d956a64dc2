// EZDBEngineError: a record operation of the engine cursor (begin edit,
// post, delete, cancel) that did not succeed, as the dataset layer raises
// it from the cursor's result code.
//
// It descends from the dataset base's EDatabaseError, so that a handler
// around a row write that catches database errors catches engine record
// failures too. Its message is "Engine Error # ", the code with its sign,
// one blank and the code's text: "Engine Error # -12 Record is locked". A
// code without a text of its own (rcPrepareFailed, -8) carries the
// message the cursor left with it; an unknown code has an empty text, so
// its message ends with the blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/Errors.h"

namespace zdb {

class EZDBEngineError : public db::EDatabaseError {
 public:
  // For code -8 the text is `text`; for the others the code's fixed text.
  EZDBEngineError(int32_t code, std::string_view text);

  int32_t ErrorCode() const noexcept { return errorCode_; }
  const std::string& ErrorText() const noexcept { return errorText_; }

 private:
  int32_t errorCode_;
  std::string errorText_;
};

// The fixed text of a result code (TZDBResultCode); empty for 0, -8 and
// codes outside the table.
std::string_view EngineResultText(int32_t code);

[[noreturn]] void RaiseEngineError(int32_t code, std::string_view text);
// Nothing for 0 (rcOK); RaiseEngineError otherwise. `text` is the cursor's
// message, which only -8 uses.
inline void RaiseEngineResult(int32_t code, std::string_view text) {
  if (code != 0) RaiseEngineError(code, text);
}

}  // namespace zdb
