/*
 * Turns a result code of the engine cursor into an exception. The code selects a fixed text, or
 * for one code the text supplied by the caller, and the constructor builds the final message from
 * both. Code and text stay readable on the exception, so a handler need not parse the message.
 */
#include "engine/dataset/ZDBEngineError.h"

#include "engine/storage/cursor/ZDBCursor.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

// For any code but rcPrepareFailed the given text is dropped, even when the code has no fixed
// text.
std::string ChooseText(int32_t code, std::string_view text) {
  if (code == rcPrepareFailed) return std::string(text);
  return std::string(EngineResultText(code));
}

}  // namespace

std::string_view EngineResultText(int32_t code) {
  switch (code) {
    case rcInsertRefused:
      return "Error adding record";
    case rcUpdateRefused:
      return "Error updating record";
    case rcDeleteRefused:
      return "Error deleting record";
    case rcChangedForEdit:
      return "Error updating record - record was modified by other process";
    case rcChangedForDelete:
      return "Error deleting record - record was modified by other process";
    case rcVanishedForEdit:
      return "Error updating record - record was deleted by other process";
    case rcVanishedForDelete:
      return "Error deleting record - record was deleted by other process";
    case rcEditTemporary:
      return "Cannot update record in temporary mode";
    case rcDeleteTemporary:
      return "Cannot delete record in temporary mode";
    case rcCancelTemporary:
      return "Cannot cancel operation in temporary mode";
    case rcRecordLocked:
      return "Record is locked";
    case rcTableLocked:
      return "Table is locked";
    default:
      return {};
  }
}

EZDBEngineError::EZDBEngineError(int32_t code, std::string_view text)
    : db::EDatabaseError(std::string()), errorCode_(code), errorText_(ChooseText(code, text)) {
  // Set in the body because the message needs errorText_, which does not exist yet when the base
  // class is constructed.
  SetMessage(rtl::Format("Engine Error # %d %s", {code, errorText_}));
}

void RaiseEngineError(int32_t code, std::string_view text) {
  throw EZDBEngineError(code, text);
}

}  // namespace zdb
