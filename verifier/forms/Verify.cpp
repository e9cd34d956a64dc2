/*
 * Builds the verifier's window and carries the tests' output to it. A test button or Run All goes
 * through Busy, which gets the Verifier from Tests and runs it under the hourglass. What the tests
 * report goes to WindowLog, which holds lines and the latest status until Flush moves them into
 * the controls. The Verifier is made at first use, because VerifyDM is set only after the window
 * exists.
 */
#include "verifier/forms/Verify.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/ui/PaintPacer.h"

namespace verifier {

using namespace ui;

// RunVerifyProgram sets both globals and deletes the data module; the window's destructor resets
// frmVerify.
TVerifyDM* VerifyDM = nullptr;
TfrmVerify* frmVerify = nullptr;

// The tests write into the memo and the status line. Lines reach the memo
// when the log is repainted and when the handler ends: the memo shows the
// same log, and a run that writes thousands of lines gives the memo one
// change per repaint rather than one per line. The status line, which a
// test sets per row, reaches its edit and the screen at most every 50 ms,
// and with its last text whenever the log is repainted (each step's end)
// and when the handler ends.
class TfrmVerify::WindowLog final : public VerifyLogSink {
 public:
  explicit WindowLog(TfrmVerify& form) : form_(form) {}
  // Held lines are dropped too, or those written before the clear would appear at the next Flush.
  void ClearLog() override {
    pending_.clear();
    form_.Memo1->Clear();
  }
  void Append(const std::string& line) override { pending_.push_back(line); }
  // Flush comes first so that the repaint already shows the held lines.
  void RepaintLog() override {
    Flush();
    form_.Memo1->Repaint();
    form_.txtStatus->Repaint();
  }
  // Only stores the text. Of several calls between two showings, only the last one's text reaches
  // the edit.
  void SetStatus(const std::string& text) override {
    status_ = text;
    statusShown_ = false;
  }
  // When the pacer is not due, the text stays marked as not shown, and a later due call or Flush
  // shows it.
  void RepaintStatus() override {
    if (!pacer_.Due()) return;
    ShowStatus();
    form_.txtStatus->Repaint();
  }
  // The status is brought up to date even when no lines are held, so the early return must stay
  // below ShowStatus.
  void Flush() {
    ShowStatus();
    pacer_.Painted();
    if (pending_.empty()) return;
    form_.Memo1->Lines()->AddStrings(pending_);
    pending_.clear();
  }

 private:
  void ShowStatus() {
    if (statusShown_) return;
    form_.txtStatus->SetText(status_);
    statusShown_ = true;
  }

  TfrmVerify& form_;
  std::vector<std::string> pending_;
  std::string status_;
  // Starts true because there is no status yet: a Flush before the first SetStatus leaves the edit
  // alone.
  bool statusShown_ = true;
  TPaintPacer pacer_;
};

namespace {

// The pixel size is stored negated, so 11 becomes a height of -11.
TFont MakeFont(const char* name, int pixels, TFontStyles style = {}, TColor color = clWindowText) {
  TFont font;
  font.SetName(name);
  font.SetHeight(-pixels);
  font.SetStyle(style);
  font.SetColor(color);
  return font;
}

// The form is both owner and parent of the new control, and the callers keep a plain pointer that
// they never delete.
template <class T>
T* Put(TForm* form, int left, int top, int width, int height) {
  T* control = new T(form);
  control->SetParent(form);
  control->SetBounds(left, top, width, height);
  return control;
}

// Every button is 25 high. The wrapper drops the sender, so handlers here take no arguments.
TButton* Button(TForm* form, const char* caption, int left, int top, int width,
                std::function<void()> onClick) {
  auto* button = Put<TButton>(form, left, top, width, 25);
  button->SetCaption(caption);
  button->OnClick = [onClick = std::move(onClick)](TObject*) { onClick(); };
  return button;
}

}  // namespace

// The log is made before the controls exist. That works because WindowLog's constructor only keeps
// the form's reference and touches no control.
TfrmVerify::TfrmVerify(TComponent* owner) : TForm(owner), log_(std::make_unique<WindowLog>(*this)) {
  SetName("frmVerify");
  SetCaption("Verify Corvale Data Integrity V7");
  SetBorderStyle(TBorderStyle::bsSingle);
  SetClientWidth(771);
  SetClientHeight(435);
  SetPosition(poDesktopCenter);
  SetFont(MakeFont("MS Sans Serif", 11));

  Memo1 = Put<TMemo>(this, 18, 11, 394, 314);
  Memo1->SetReadOnly(true);
  Memo1->SetScrollBars(TScrollStyle::ssVertical);
  Memo1->SetTabStop(false);
  Memo1->SetText("Memo1");
  cmdRunAll = Button(this, "Run &All Tests At Once", 118, 333, 194, [this] { cmdRunAllClick(); });
  txtStatus = Put<TEdit>(this, 18, 365, 394, 23);
  txtStatus->SetReadOnly(true);
  txtStatus->SetTabStop(false);
  txtStatus->SetColor(clGray);
  txtStatus->SetFont(MakeFont("Arial", 12, {}, clWhite));
  cmdClear = Button(this, "&Clear Memo", 95, 396, 92, [this] { Memo1->Clear(); });
  cmdClear->SetFont(MakeFont("Arial", 12, {fsBold}));
  cmdExit = Button(this, "E&xit", 243, 396, 92, [this] { Close(); });
  cmdExit->SetFont(MakeFont("Arial", 12, {fsBold}));

  // The member pointer lets one loop create each button and store it in its own field.
  struct TestButton {
    TButton* TfrmVerify::*Member;
    const char* Caption;
    int Left, Top;
    VerifyTest Test;
  };
  const TestButton buttons[] = {
      {&TfrmVerify::cmdBookset, "&Bookset Totals with All Books", 428, 11,
       VerifyTest::BooksetWithAllBooks},
      {&TfrmVerify::cmdBookset3, "Bookset Totals with List &Types", 428, 43,
       VerifyTest::BooksetWithListTypes},
      {&TfrmVerify::cmdBookset2, "Boo&kset Totals with All Items", 428, 75,
       VerifyTest::BooksetWithAllItems},
      {&TfrmVerify::cmdBooks, "B&ook Totals with All Items", 428, 107,
       VerifyTest::BookTotalsWithAllItems},
      {&TfrmVerify::cmdItems, "Items with All &Cross References", 428, 139,
       VerifyTest::ItemsWithCrossReferences},
      {&TfrmVerify::cmdVerifyLists, "&List Types with All Items", 428, 171,
       VerifyTest::ListTypesWithAllItems},
      {&TfrmVerify::cmdZeroTypes, "&Zero List Types", 428, 203, VerifyTest::ZeroListTypes},
      {&TfrmVerify::cmdEntityTotals, "&Entity Totals", 428, 235, VerifyTest::EntityTotals},
      {&TfrmVerify::cmdSubjectCase, "&Subject Case", 428, 267, VerifyTest::SubjectCase},
      {&TfrmVerify::cmdLocNames, "Item Location &Names", 428, 299, VerifyTest::ItemLocationNames},
      {&TfrmVerify::cmdSnapshots, "&Monthly Snapshots", 428, 331, VerifyTest::MonthlySnapshots},
      {&TfrmVerify::cmdVerifyRoomTotals, "&Room Totals For Places", 428, 363,
       VerifyTest::RoomTotalsForPlaces},
      {&TfrmVerify::cmdVersionKey, "Version Lock &100", 600, 11, VerifyTest::VersionLocking},
      {&TfrmVerify::cmdRoomPlaces, "Room &Places", 600, 43, VerifyTest::RoomPlaces},
      {&TfrmVerify::cmdItemStatusDates, "Item Status &Dates", 600, 75, VerifyTest::ItemStatusDates},
      {&TfrmVerify::cmdClaimPolicies, "Claim Polic&ies", 600, 107, VerifyTest::ClaimPolicies},
  };
  for (const TestButton& b : buttons) {
    // Copied by value into the handler, because the table is gone when the constructor returns and
    // clicks come later.
    const VerifyTest test = b.Test;
    this->*b.Member = Button(this, b.Caption, b.Left, b.Top, 164, [this, test] { RunTest(test); });
  }
  // Stands outside the table because it calls ItemValues directly instead of passing a VerifyTest.
  // It does not go through Busy, so it flushes the log itself.
  cmdVerifyItemValues = Button(this, "Item &Values", 428, 395, 164, [this] {
    Tests().ItemValues();
    log_->Flush();
  });

  OnCreate = [this](TObject*) { FormCreate(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
}

TfrmVerify::~TfrmVerify() {
  // Cleared only if it still points at this window, so destroying another instance leaves the
  // global alone.
  if (frmVerify == this) frmVerify = nullptr;
}

bool TfrmVerify::AllTestsPassed() const {
  return tests_ && tests_->AllTestsPassed();
}

void TfrmVerify::FormCreate() {
  // Removes the text "Memo1" that the constructor put there.
  Memo1->Clear();
}

void TfrmVerify::FormClose(TCloseAction&) {
  // The data module can be null, since the window is created before it. Closing only disconnects
  // the database; the object itself is deleted after the message loop.
  if (VerifyDM) VerifyDM->CorvaleDB->SetConnected(false);
}

Verifier& TfrmVerify::Tests() {
  // A Verifier is bound to the data module it was built with, so it is built again when VerifyDM
  // points to a different one.
  if (!tests_ || testsOn_ != VerifyDM) {
    if (!VerifyDM) throw std::logic_error("the verifier's data module is not made");
    tests_ = std::make_unique<Verifier>(*VerifyDM, *log_);
    testsOn_ = VerifyDM;
  }
  return *tests_;
}

void TfrmVerify::Busy(const std::function<void(Verifier&)>& run) {
  // Fetched before the cursor changes: if Tests throws, there is no hourglass to undo.
  Verifier& tests = Tests();
  // The hourglass goes, and the log reaches the memo, however the run ends.
  const TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  zdb::TZDBOnExit restore([this, saved] {
    log_->Flush();
    Screen->SetCursor(saved);
  });
  run(tests);
}

void TfrmVerify::RunTest(VerifyTest test) {
  Busy([test](Verifier& tests) { tests.RunTest(test); });
}

void TfrmVerify::cmdRunAllClick() {
  Busy([](Verifier& tests) { tests.RunAll(); });
}

}  // namespace verifier
