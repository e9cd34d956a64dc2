/*
 * Runs a long job from within its window's own first activation and shows how far it has come. The
 * constructor copies the journal and wires three handlers: creation fits the layout to the mode,
 * showing sets the texts, and activation calls the job, which blocks until it is done. The job is
 * given the window and calls back into the progress methods, which change the controls at once but
 * leave the painting to the pacer until Flush.
 */
#include "app/jobs/Recovery.h"

#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/jobs/DeleteBook.h"
#include "app/jobs/FullRecovery.h"

namespace app {

using namespace ui;

namespace {

TLabel* ArialLabel(TForm* form, const AnsiString& caption, int left, int top, int size,
                   TFontStyles style) {
  TLabel* label = parts::Label(form, form, caption, left, top);
  // Captions carry entry names, and without this an ampersand in one would be taken as an
  // accelerator mark.
  label->SetShowAccelChar(false);
  TFont font;
  font.SetName("Arial");
  font.SetSize(size);
  font.SetStyle(style);
  label->SetFont(font);
  return label;
}

bool RestorePointMode(int32_t mode) {
  return mode == 5 || mode == 10005;
}

}  // namespace

TfrmRecovery::TfrmRecovery(TComponent* owner) : TForm(owner), Journal(DataMod->Journal) {
  SetName("frmRecovery");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetPosition(poDesktopCenter);
  SetClientWidth(359);
  SetClientHeight(111);
  SetCursor(crHourGlass);
  Label1 = ArialLabel(this, "Full data recovery in process - please wait...", 61, 16, 9, {fsBold});
  Label1->Hide();
  Label2 = ArialLabel(this, "Label2", 32, 38, 8, {});
  ProgressBar = parts::Put<TProgressBar>(this, this, 16, 70, 329, 19);
  ProgressBar->SetRange(0, 100);
  ProgressBar->SetStep(1);
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnActivate = [this](TObject*) { FormActivate(); };
}

void TfrmRecovery::CentreLabel1() {
  Label1->SetLeft(static_cast<int>(Width() / 2.0 - Label1->Width() / 2.0));
}

void TfrmRecovery::FormCreate() {
  const int32_t mode = Journal.ProcessMode;
  if (RestorePointMode(mode)) {
    // The bar starts at top 70, so this outer height leaves it out of view.
    SetHeight(76);
    Label2->Hide();
    Label1->SetCaption(mode == 5 ? "Restoring dataset restore point - please wait..."
                                 : "Creating dataset restore point - please wait...");
  }
  CentreLabel1();
}

void TfrmRecovery::FormShow() {
  Label2->SetCaption("");
  const int32_t mode = Journal.ProcessMode;
  if (mode == 10002 || mode == 2) {
    SetCaption(" Closing Claim: " + ListEntryName(TListType::Claim, Journal.ClaimToClose));
    Label1->SetCaption("Claim closing in progress...");
    CentreLabel1();
    Label2->SetCaption("");
  }
  SetCursor(crHourGlass);
}

void TfrmRecovery::FormActivate() {
  // A later activation (a message box of the job closing) starts nothing.
  if (activated_) return;
  activated_ = true;
  Repaint();
  // Set ahead of the job so that a deletion can still turn it false; modes that run nothing here
  // also answer true.
  JobDone = true;
  const int32_t mode = Journal.ProcessMode;
  if (mode == 0) {
    SetCaption("Full Data Recovery for Tallyo");
    Label1->Show();
    // The job holds the GUI thread, so Label1 would stay unpainted without this.
    Repaint();
    RunFullRecovery(*this);
  } else if (mode == 1 || mode == 10001) {
    DeleteItemBook(*this);
  }
  Flush();
}

void TfrmRecovery::AdvanceProgressTo(int32_t target) {
  while (ProgressBar->Position() < 100 && ProgressBar->Position() < target) ProgressBar->StepIt();
  RepaintWhenDue();
}

void TfrmRecovery::StepProgress() {
  // At 100 no step is taken, as a Windows progress bar stepped past its maximum starts again from
  // the bottom.
  if (ProgressBar->Position() < 100) ProgressBar->StepIt();
  RepaintWhenDue();
}

void TfrmRecovery::StepProgressBy(int32_t steps) {
  for (int32_t i = 0; i < steps; ++i)
    if (ProgressBar->Position() < 100) ProgressBar->StepIt();
  RepaintWhenDue();
}

void TfrmRecovery::ShowWork(const std::string& text) {
  Label2->SetCaption(text);
  RepaintWhenDue();
}

void TfrmRecovery::Flush() {
  pacer_.Painted();
  Repaint();
}

void TfrmRecovery::RepaintWhenDue() {
  if (pacer_.Due()) Repaint();
}

bool RunRecoveryWindow(TComponent* owner) {
  std::unique_ptr<TfrmRecovery> window(Create<TfrmRecovery>(owner));
  window->Show();
  // Show has run the job by the time it returns, so JobDone is final here; it is read before the
  // pointer frees the window.
  return window->JobDone;
}

}  // namespace app
