// The long-job window: a creator puts the job's selector into the job
// journal in memory, DataMod->Journal.ProcessMode (and, for a book
// deletion, the book into Journal.JobBook), creates the window, shows it
// and frees it. The window keeps a copy of the journal, made with it, and
// hands it to the job, which runs inside the window's first activation, on
// the GUI thread; the window keeps the user informed through two labels
// and a progress bar it repaints itself. Jobs by ProcessMode:
//   0            the full data recovery (FullRecovery.h)
//   1, 10001     deleting the item book Journal.JobBook (DeleteBook.h;
//                1 resumed at start, 10001 started by the user)
//   2, 10002     claim closing: the window's texts only (the closing runs
//                without it)
//   5, 10005     the value-run restore point: the window's texts only
//   other        nothing: the window is shown and freed at once
//
// Layout (client 359 x 111, no border icons, centred on the desktop):
//   Label1       Arial bold 9, top 16, hidden until a job shows it,
//                centred on the window
//   Label2       Arial 8, left 32, top 38: the step or row worked on
//   ProgressBar  left 16, top 70, 329 x 19, 0 to 100 by 1
// The window repaints when a job asks, but at most every 50 ms in between,
// so that a job that names each of thousands of rows does not spend its
// time painting; the last text and position are always painted when a
// step ends (Flush).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/DataModRecords.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PaintPacer.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmRecovery : public ui::TForm {
 public:
  explicit TfrmRecovery(ui::TComponent* owner);

  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TProgressBar* ProgressBar;

  // The job journal as the window was made with it: the job it runs and
  // that job's parameters (DataModRecords.h).
  const TJobJournal Journal;

  // The bookset that the full recovery rebuilds (SC1360 of the first
  // System row).
  int32_t BooksetToRecover = 0;
  // The job's answer: true once the activation starts a job, false when a
  // book deletion did not complete. The book list reads it.
  bool JobDone = false;

  // Moves the bar forward by single steps to `target` (0 to 100); nothing
  // when it stands at 100 or beyond target - 1.
  void AdvanceProgressTo(int32_t target);
  // One step of the bar (never past 100), and `steps` steps.
  void StepProgress();
  void StepProgressBy(int32_t steps);
  // Label2 shows the text; the window repaints when it is due.
  void ShowWork(const std::string& text);
  // Repaints now.
  void Flush();
  // Label1 centred on the window.
  void CentreLabel1();

 private:
  void FormCreate();
  void FormShow();
  void FormActivate();
  void RepaintWhenDue();

  bool activated_ = false;
  ui::TPaintPacer pacer_;
};

// Makes the window for the job of DataMod->Journal.ProcessMode, shows it (the job
// runs as it shows) and frees it, also when the job raised; answers the
// window's JobDone. The start-up calls it with ProcessMode 0 after an
// unclean end, the first paint with the kind of an unfinished job of the
// journal, the book list with 10001.
bool RunRecoveryWindow(ui::TComponent* owner = nullptr);

}  // namespace app
