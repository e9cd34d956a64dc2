// What the engine asks of the user while it connects and repairs, and its
// progress window.
//
// The engine shows nothing itself: the forms layer installs its dialogs
// here when the program starts (engine/dataset/forms). Until then, and in
// a program or test without forms, the default answers every question as
// SilentMode would: no password, no repair, no notice, and a progress
// window that never appears and is never aborted. Tests install their own
// to answer for the user.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace zdb {

class TZDBDatabase;

// The progress window of a long operation (a repair, a table copy). It
// appears only when asked to (ShowNow), or half a second after
// ShowMessageText when the progress is then at most 50, so that a short
// operation never shows a window.
class TZDBWaitProgress {
 public:
  virtual ~TZDBWaitProgress() = default;
  // Starts (again) with this message: Aborted cleared, the half-second
  // wait begun.
  virtual void ShowMessageText(std::string_view text) = 0;
  virtual void ShowNow() = 0;
  // Moves the bar (0 to 100) and lets the window's buttons work.
  virtual void SetProgress(int32_t percent) = 0;
  // The user pressed Abort.
  virtual bool Aborted() const = 0;
  // Hides the window for good.
  virtual void FinishWait() = 0;
};

class TZDBPrompts {
 public:
  virtual ~TZDBPrompts() = default;
  // Asks for the password of `database`; True when the user gave one,
  // which is then the database's Password.
  virtual bool AskDatabasePassword(TZDBDatabase& database, std::string_view nameText);
  // Tells the user that an old-format file is converted now; True when told.
  virtual bool NoticeOldFormat();
  // Asks whether a file that was not closed correctly is repaired.
  virtual bool AskRepair();
  // Asks whether a file found damaged in this run (damage: what was found,
  // the damaged-page error's text) is repaired; the default asks AskRepair.
  virtual bool AskRepairDamaged(std::string_view damage);
  // Shows the problems a repair met, as a warning.
  virtual void ShowRepairLog(std::string_view log);
  // Tells that a repair lost nothing (one line).
  virtual void ShowRepairNotice(std::string_view text);
  // A new progress window (never null).
  virtual std::unique_ptr<TZDBWaitProgress> MakeWaitWindow();
};

// The prompts installed; the silent default when none is.
TZDBPrompts& Prompts();
// Installs prompts (nullptr: the silent default again); answers the ones
// installed before. The object must outlive its use.
TZDBPrompts* SetPrompts(TZDBPrompts* prompts);

}  // namespace zdb
