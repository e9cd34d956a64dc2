/*
 * Maps a modal result code to its constant's name as text. The pointer is to a string literal, so
 * it needs no freeing; an unlisted value gives "?".
 */
#include "platform/ui/Classes.h"

namespace ui {

const char* ModalResultName(TModalResult r) {
  switch (r) {
    case mrNone:
      return "mrNone";
    case mrOk:
      return "mrOk";
    case mrCancel:
      return "mrCancel";
    case mrAbort:
      return "mrAbort";
    case mrRetry:
      return "mrRetry";
    case mrIgnore:
      return "mrIgnore";
    case mrYes:
      return "mrYes";
    case mrNo:
      return "mrNo";
    case mrAll:
      return "mrAll";
    case mrClose:
      return "mrClose";
  }
  return "?";
}

}  // namespace ui
