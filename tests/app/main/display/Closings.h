// The ways a user closes a window in the real-display tests, each with its
// name for the test's messages and the user's act for it.
#pragma once

#include <ostream>
#include <string>

#include "platform/ui/display/DisplayTesting.h"

namespace apptest {

enum class Close { Ok, Cancel, Escape, CloseBox };

inline std::string Named(Close c) {
  switch (c) {
    case Close::Ok:
      return "OK";
    case Close::Cancel:
      return "Cancel";
    case Close::Escape:
      return "Escape";
    case Close::CloseBox:
      return "close box";
  }
  return "?";
}

inline void PrintTo(Close c, std::ostream* os) {
  *os << Named(c);
}

// Closes the window that holds the application's modal: a click on its
// button with the caption `ok` or `cancel`, Escape, or its close box.
inline void CloseModal(ui::display::TUser& user, Close c, const std::string& ok = "OK",
                       const std::string& cancel = "Cancel") {
  switch (c) {
    case Close::Ok:
      user.ClickModalButton(ok);
      break;
    case Close::Cancel:
      user.ClickModalButton(cancel);
      break;
    case Close::Escape:
      user.Key("Escape");
      break;
    case Close::CloseBox:
      user.CloseModalBox();
      break;
  }
}

}  // namespace apptest
