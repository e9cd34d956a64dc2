// The ways a user closes a window in the real-display tests, each with its
// name for the test's messages and the user's act for it, and the answer to
// a box that follows.
#pragma once

#include <gtest/gtest.h>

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

// Waits for the box that says `text` (a part of it), then, once it has the
// keyboard, answers its default button by a click on `button` or by Return.
inline void AnswerBox(ui::display::TUser& user, const std::string& text, bool byClick = false,
                      const std::string& button = "OK") {
  ASSERT_TRUE(user.WaitUntil([&] {
    return ui::display::ModalText().find(text) != std::string::npos;
  })) << "shows "
      << user.GuiValue<std::string>(ui::display::ModalText).value_or("");
  const std::string caption = *user.GuiValue<std::string>(ui::display::ModalCaption);
  ASSERT_TRUE(ui::display::WaitForModal(user, caption)) << "the box has not the keyboard";
  if (byClick)
    user.ClickModalButton(button);
  else
    user.Key("Return");
}

}  // namespace apptest
