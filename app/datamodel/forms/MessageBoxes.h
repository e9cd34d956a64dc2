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

#include "app/datamodel/Messages.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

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
  friend void ShowWarningBox(const AnsiString&, const AnsiString&, int32_t, int32_t, uint8_t,
                             int32_t);
  void FormShow();
  int32_t left1_ = 68, left2_ = 68;
};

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
  // What caused it, when known; hidden when empty.
  ui::TLabel* lblErrorCause;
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

}  // namespace app
