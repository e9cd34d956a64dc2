// The Help menu's about box, the install warning shown at start while its
// option is on, and the hidden menu item's uninstall topic.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

// The program that the about box's System Info button starts (found on the
// search path); when it does not start, the box says so and stays open.
inline constexpr const char* kSystemInfoProgram = "hardinfo";

class TAboutBox : public ui::TForm {
 public:
  explicit TAboutBox(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TImage* Image1;  // a click opens the credits window
  ui::TLabel* lblProduct;
  ui::TLabel* lblDescription;
  ui::TLabel* lblVersion;  // set by the caller
  ui::TButton* cmdOK;
  ui::TButton* cmdHelp;
  ui::TButton* cmdSystemInfo;

  // Set by the caller: whether Arial is installed, and the font the version
  // label and the buttons take when it is not.
  bool HasArial = true;
  AnsiString SubstituteFontName = "MS Sans Serif";

 private:
  void FormShow();
  void ShowCredits();
};

class TfrmInstallWarning : public ui::TForm {
 public:
  explicit TfrmInstallWarning(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TLabel* lblHeading;
  ui::TBitBtn* cmdOK;
  ui::TCheckBox* ckbNotAgain;

  // The user asked not to see the warning again (read after it closes).
  bool NotAgain = false;
};

// The hidden Help menu item "&Uninstall Instructions": the help topic
// "uninstall".
void OpenUninstallTopic();

}  // namespace app
