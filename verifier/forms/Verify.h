// TfrmVerify: the verifier's window, a thin shell over the tests
// (Verifier.h). Each test button clears the log and runs its test with the
// hourglass showing; Run All runs the sequence; the log is a read-only
// memo and the status a read-only line under it. The window writes what
// the tests write and nothing else.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyDM.h"

namespace verifier {

// The data module of the program, made after the window (nullptr until
// then).
extern TVerifyDM* VerifyDM;

class TfrmVerify : public ui::TForm {
 public:
  explicit TfrmVerify(ui::TComponent* owner);
  ~TfrmVerify() override;

  ui::TMemo* Memo1;
  ui::TButton* cmdRunAll;
  ui::TEdit* txtStatus;
  ui::TButton* cmdClear;
  ui::TButton* cmdExit;
  ui::TButton* cmdBookset;
  ui::TButton* cmdBookset3;
  ui::TButton* cmdBookset2;
  ui::TButton* cmdBooks;
  ui::TButton* cmdItems;
  ui::TButton* cmdVerifyLists;
  ui::TButton* cmdZeroTypes;
  ui::TButton* cmdEntityTotals;
  ui::TButton* cmdSubjectCase;
  ui::TButton* cmdLocNames;
  ui::TButton* cmdSnapshots;
  ui::TButton* cmdVerifyRoomTotals;
  ui::TButton* cmdVerifyItemValues;
  ui::TButton* cmdVersionKey;
  // What every file of the program holds.
  ui::TButton* cmdRoomPlaces;
  ui::TButton* cmdItemStatusDates;
  ui::TButton* cmdClaimPolicies;

  // The tests' result of the last Run All (false until one ran).
  bool AllTestsPassed() const;

 private:
  class WindowLog;

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  // Runs with the hourglass showing.
  void Busy(const std::function<void(Verifier&)>& run);
  // The common run of a test button.
  void RunTest(VerifyTest test);
  void cmdRunAllClick();
  Verifier& Tests();

  std::unique_ptr<WindowLog> log_;
  std::unique_ptr<Verifier> tests_;
  TVerifyDM* testsOn_ = nullptr;
};

extern TfrmVerify* frmVerify;

}  // namespace verifier
