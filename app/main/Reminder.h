// The backup reminder shown at exit when the last backup is older than the
// option's number of days: Backup (OK) runs a backup at once, Exit (Cancel)
// ends without one. While the program has no backup, Backup is not offered.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmReminder : public ui::TForm {
 public:
  explicit TfrmReminder(ui::TComponent* owner);

  // The reminder's text, wrapped across the box.
  ui::TLabel* lblText;
  ui::TBitBtn* cmdBackup;
  ui::TBitBtn* cmdExit;
  ui::TBitBtn* cmdHelp;
};

}  // namespace app
