// What the program says to its user through its own message windows: the
// message box, the warning box and the serious-error box, called by the
// data services and the windows alike. The windows themselves are in
// app/datamodel/forms/MessageBoxes.h; this header keeps the data services
// free of the forms layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Icons (Kind) of the message and warning boxes; any other value shows none.
namespace msgkind {
inline constexpr uint8_t Information = 0;
inline constexpr uint8_t Question = 1;
inline constexpr uint8_t Warning = 2;
}  // namespace msgkind

// Button sets of ShowMsgBox, and its answers.
namespace msgbuttons {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t OkCancel = 1;
inline constexpr int32_t OkCancelDefaultCancel = 257;
inline constexpr int32_t YesNo = 4;
inline constexpr int32_t YesNoDefaultNo = 260;
}  // namespace msgbuttons
namespace msganswer {
inline constexpr int32_t Ok = 1;
inline constexpr int32_t Cancel = 2;
inline constexpr int32_t Yes = 6;
inline constexpr int32_t No = 7;
}  // namespace msganswer

// Shows the message box with the icon of `kind`, the two lines and the
// button set; beeps when BeepOnMessages (once here and once as the box
// shows). Returns the answer (msganswer).
int32_t ShowMsgBox(const std::string& line1, const std::string& line2, uint8_t kind,
                   int32_t buttons);

// Shows the warning box with the two lines, each at its left offset (0:
// 68) unless both are short enough to be centred, and the icon of `kind`;
// beeps when BeepOnMessages. A help context other than 0 is the box's
// topic while it shows (its own comes back after).
void ShowWarningBox(const std::string& line1, const std::string& line2, int32_t left1,
                    int32_t left2, uint8_t kind, int32_t helpContext = 0);

// While one lives, ShowMsgBox and ShowWarningBox show nothing: each keeps
// its lines as one text (the first line's leading blanks dropped) and
// ShowMsgBox answers what lets nothing go ahead (OK, No or Cancel). For a
// job that runs the item editor's checks on many rows and reports every
// refusal in its own summary. The serious-error box is never kept. Nests:
// the innermost one keeps.
class TMessagesKept {
 public:
  TMessagesKept();
  ~TMessagesKept();
  TMessagesKept(const TMessagesKept&) = delete;
  TMessagesKept& operator=(const TMessagesKept&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  std::vector<std::string>* outer_;
};

// Shows the serious-error box for the inconsistency `errorId` (four
// digits) with its two lines, writes them to the standard error too, asks
// the program to end and raises ESeriousError (forms/MessageBoxes.h).
[[noreturn]] void ShowAbortBox(const std::string& errorId, const std::string& line1,
                               const std::string& line2);
// The same with a third line, below the two, that says what caused it (a
// full disk, WriteFailure.h).
[[noreturn]] void ShowAbortBox(const std::string& errorId, const std::string& line1,
                               const std::string& line2, const std::string& cause);

// The message box with the warning icon, the two lines and OK: the
// program's warnings.
void Warn(const std::string& line1, const std::string& line2 = "");
// The message box with the information icon, the two lines and OK.
void Inform(const std::string& line1, const std::string& line2 = "");
// The message beep, when BeepOnMessages (the bookset's option).
void BeepForMessage();

// Puts the screen's cursor back to the normal arrow (before a box that ends
// the program, say).
void ShowNormalCursor();

// The beep that goes with a message.
void MessageSound();

}  // namespace app
