// The appreciation and depreciation run and its window ("Appreciation/
// Depreciation"): every owned item of the bookset that is not on hold and
// has a value type is brought to the value its schedule gives for today
// (ComputeItemValue in its run mode, which writes the value history, the
// report lines and the totals of each change it applies).
//
// Before it touches a row, the run copies the database file to its restore
// point ("zdRestorePoint.dbo" in the database's folder; both paths come from
// the database component's file name) and journals itself (SC0090 5, SC0095 "1"); it
// writes SC0095 "2" when it has gone through every item, also when it
// found none. A run that stopped in between is redone at the next start
// (ResumeRun): the restore point is copied back over the database and the
// run starts again, so that a run is done once or not at all. Both copies
// are written beside their target, synced and renamed over it
// (os::CopyFileOver): a full disk or a crash leaves the target as it was.
//
// The window runs the run in its first activation, on the GUI thread,
// repainting its counts and its progress at most every 50 ms; then only
// OK (which offers the report of the changes once per program run), Print
// Report and Help act. Its frame has no close box: it closes with OK.
//
// Layout (client 372 x 176, centred on the desktop):
//   Panel1          8, 8, 356 x 126, lowered: the four panels
//     Label1        " Items Read:"      pnlRead     right-aligned count
//     Label2        " Items Changed:"   pnlChanged  right-aligned count
//     pnlStatus     the status line
//     pnlNextDate   the run date, then the next run date; ProgressBar
//                   (0 to 100, smooth) along its foot while the copy of a
//                   large file and the run go
//   cmdOk "O&k", bbtnPrintReport " &Print Report", cmdHelp   below it
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "app/main/JobPort.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PaintPacer.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmValueUpdateAuto : public ui::TForm {
 public:
  explicit TfrmValueUpdateAuto(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TPanel* pnlRead;
  ui::TPanel* pnlChanged;
  ui::TPanel* pnlStatus;
  ui::TPanel* pnlNextDate;
  ui::TProgressBar* ProgressBar;
  ui::TBitBtn* cmdOk;
  ui::TBitBtn* cmdHelp;
  ui::TBitBtn* bbtnPrintReport;

  // The caller's fields (JobPort.h): RunMode 0 prints the report; with
  // ResumeRun the interrupted run is redone from the restore point.
  TValueRunRequest Request;

  // The counts the run reached.
  int32_t ItemsRead() const { return itemsRead_; }
  int32_t ItemsChanged() const { return itemsChanged_; }

  void cmdOkClick();
  void bbtnPrintReportClick();

 private:
  void FormCreate();
  void FormActivateNew();
  // The run itself; false when it stopped before its end.
  bool RunUpdate();
  bool CreateRestorePoint();
  // The restore point's copy moving the bar and painting the window.
  os::TCopyProgress CopyProgress();
  bool RecoverRestorePoint();
  void ShowProgress(int32_t position);
  void PaintWhenDue();
  void Flush();

  bool notStarted_ = true;
  bool finished_ = false;  // the run has ended: the window may close
  int32_t itemsRead_ = 0;
  int32_t itemsChanged_ = 0;
  ui::TPaintPacer pacer_;
};

// The window made, shown modally and freed (also when the run raised).
void RunValueUpdateAuto(ui::TComponent* owner, const TValueRunRequest& request);

// Where the run's bar stands after `itemsRead` items read of an items table
// of `rows` rows, from `from`: 90 / rows a row, the sum truncated (91 rows
// or more), else whole steps of 90 / rows (100 for fewer than 2 rows);
// never past 100.
int32_t ValueRunProgress(int32_t rows, int32_t itemsRead, int32_t from);

// Where the bar stands after `copied` bytes of a restore point's copy of
// `size`: its first tenth, truncated (10 for an empty file).
int32_t RestorePointProgress(int64_t copied, int64_t size);

// Whether the report of the value changes was printed in this program run
// (OK then no longer offers it).
extern bool ValueReportPrinted;

}  // namespace app
