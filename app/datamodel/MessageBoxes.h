// The program's own message windows: the two-line message box that most
// messages and questions use, the warning box, and the serious-error box
// that ends the program after a data inconsistency.
//
// The message box and the warning box are made once and kept for the run
// (CreateMessageWindows; made on first use otherwise); their texts and
// settings stay as the last caller left them. The serious-error box is made
// for each use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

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

// Shows the image of `kind` and hides the other two (all three for an
// unknown kind).
void ShowKindIcon(ui::TImage* info, ui::TImage* question, ui::TImage* warning, uint8_t kind);

class TfrmMsgBoxDX : public ui::TForm {
 public:
  explicit TfrmMsgBoxDX(ui::TComponent* owner);

  ui::TImage* imgInfo;
  ui::TImage* imgQuestion;
  ui::TImage* imgWarning;
  ui::TLabel* Line1;
  ui::TLabel* Line2;
  ui::TBitBtn* BitBtn1;  // OK or Yes
  ui::TBitBtn* BitBtn2;  // Cancel or No

  int32_t Buttons = msgbuttons::Ok;  // set by the caller
  int32_t Answer = -1;               // the result, -1 until closed

  // Hides the icons, then shows the one of `kind`.
  void ShowIcon(uint8_t kind);

 private:
  void FormShow();
  void FormClose();
};

// Shows the message box with the icon of `kind`, the two lines and the
// button set; beeps when BeepOnMessages (once here and once as the box
// shows). Returns the answer (msganswer).
int32_t ShowMsgBox(const AnsiString& line1, const AnsiString& line2, uint8_t kind, int32_t buttons);

class TfrmWarning : public ui::TForm {
 public:
  explicit TfrmWarning(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TImage* imgWarning;
  ui::TImage* imgInfo;
  ui::TImage* imgQuestion;
  ui::TLabel* lblWarning;
  ui::TLabel* lblWarning2;
  ui::TBitBtn* bbtnOkay;

 private:
  friend void ShowWarningBox(const AnsiString&, const AnsiString&, int32_t, int32_t, uint8_t);
  void FormShow();
  int32_t left1_ = 68, left2_ = 68;
};

// Shows the warning box with the two lines, each at its left offset (0:
// 68) unless both are short enough to be centred, and the icon of `kind`;
// beeps when BeepOnMessages.
void ShowWarningBox(const AnsiString& line1, const AnsiString& line2, int32_t left1, int32_t left2,
                    uint8_t kind);

// The shared message windows: made at start, kept for the run.
void CreateMessageWindows();
void FreeMessageWindows();
TfrmMsgBoxDX* MsgBoxWindow();
TfrmWarning* WarningWindow();

class TfrmAbortBox : public ui::TForm {
 public:
  explicit TfrmAbortBox(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TImage* imgStop;
  ui::TLabel* lblSeriousError;
  ui::TLabel* lblErrorID;
  ui::TLabel* lblErrorMsg1;
  ui::TLabel* lblErrorMsg2;
  ui::TBitBtn* cmdAbort;
  ui::TBitBtn* cmdHelp;

 private:
  void FormShow();
};

// What ShowAbortBox raises after its box has closed: it ends the program
// (ui::ETerminate) and is no database error, so that no handler of row
// writes takes it; only the message loop's barrier, or the program's main,
// catches it. A caller's remaining steps never run.
class ESeriousError : public ui::ETerminate {
 public:
  ESeriousError(std::string errorId, std::string line1, std::string line2);
  const std::string& ErrorId() const { return errorId_; }
  const std::string& Line1() const { return line1_; }
  const std::string& Line2() const { return line2_; }

 private:
  std::string errorId_, line1_, line2_;
};

// Shows the serious-error box for the inconsistency `errorId` (four
// digits) with its two lines, writes them to the standard error too, asks
// the program to end and raises ESeriousError.
[[noreturn]] void ShowAbortBox(const AnsiString& errorId, const AnsiString& line1,
                               const AnsiString& line2);

}  // namespace app
