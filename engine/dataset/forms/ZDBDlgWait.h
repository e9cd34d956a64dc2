// TfrmWait: the engine's progress window, with an Abort button, for long
// operations (repairs, table copies).
//
// It appears half a second after ShowMessageText, and then only when the
// progress is still at most 50, so that a short operation never shows it
// (a repair shows it at once instead). While shown it stays on top and
// disables the program's other windows; hiding it enables them again and
// activates the window that was active. Background Mode hides it and
// minimises the application; when the application is restored it starts
// over with the same message (Aborted cleared, half a second later).
// FinishWait hides it for good and frees it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Forms.h"

namespace ui {
class TButton;
class TLabel;
class TProgressBar;
class TTimer;
}  // namespace ui

namespace zdb {

class TfrmWait : public ui::TForm {
 public:
  explicit TfrmWait(ui::TComponent* owner);

  ui::TLabel* lMessage;
  ui::TProgressBar* pb;
  ui::TButton* btnCancel;
  ui::TButton* btnBgMode;
  ui::TTimer* ShowTimer;

  // Starts (again) with this message.
  void ShowMessageText(const ui::AnsiString& text);
  // Hides the window for good, restores the application and frees the
  // window (once control returns to the message loop).
  void FinishWait();

  bool Aborted() const { return aborted_; }
  bool Finished() const { return finished_; }
  // Shown, with the other windows disabled.
  bool Hooked() const { return hooked_; }

 private:
  void FormShow(ui::TObject* sender);
  void FormHide(ui::TObject* sender);
  void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  void btnCancelClick(ui::TObject* sender);
  void btnBgModeClick(ui::TObject* sender);
  void ShowFormOnTimer(ui::TObject* sender);
  void RestoreFromBackground(ui::TObject* sender);

  // A window this one disabled, and whether it still exists.
  struct Disabled {
    ui::TForm* form;
    std::weak_ptr<void> alive;
  };

  bool aborted_ = false;
  bool finished_ = false;
  bool hooked_ = false;
  Disabled previousActive_{nullptr, {}};
  std::vector<Disabled> disabled_;
  ui::TNotifyEvent savedRestore_;
};

}  // namespace zdb
