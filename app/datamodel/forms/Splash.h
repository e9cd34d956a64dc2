// The splash window shown while the program starts, and the credits window
// (the same picture with the program's credits) that Ctrl+S and the about
// box open.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// Borderless and on top, centred on the screen, with the hourglass while it
// shows; the creator sets lblVersion and lblPgmLoad.
class TIntroBox : public ui::TForm {
 public:
  explicit TIntroBox(ui::TComponent* owner);
  ~TIntroBox() override;

  ui::TImage* Image1;
  ui::TLabel* lblTitle;
  ui::TLabel* lblSubtitle;
  ui::TLabel* lblMotto;
  ui::TLabel* lblVersion;  // right-aligned at x = 392 as the window shows
  ui::TLabel* lblPgmLoad;  // hidden until the creator shows it

 private:
  void FormShow();
  bool cursorTaken_ = false;
  ui::TCursor savedCursor_ = ui::crDefault;
};

// The credits window: closes at any click, mouse press or key.
class TIntroClick : public ui::TForm {
 public:
  explicit TIntroClick(ui::TComponent* owner);

  ui::TImage* Image1;
  ui::TLabel* lblTitle;
  ui::TLabel* lblSubtitle;
  ui::TLabel* lblCredits;
  ui::TLabel* lblVersion;  // aqua, right-aligned at x = 392
  ui::TLabel* lblWinOS;    // silver, right-aligned at the top right

  // Ends lblVersion at x = 392 (and lblWinOS at the right edge).
  void AlignLabels();
};

// Shows the credits window modally with the first 13 characters of the
// version text and the name of the system's version code
// (WindowsVersionName), and frees it.
void ShowCreditsWindow(const std::string& versionText, uint8_t windowsVersionCode);

}  // namespace app
