// The bookset's option dialogs: backup, confirmations and beeps, current
// value, dates, general, and size and location. Each shows the in-memory
// options (BooksetSettings.h); OK writes what changed into memory first and
// then stores it into the bookset's System row through its Store function
// of BooksetSettings.h (which maps each setting to its field), and a dialog
// whose controls all equal the in-memory options closes without writing.
// A dialog keeps only its controls, its comparison and its copy to memory.
//
// With EnterMovesFocus, OK is no default button and Enter moves along each
// dialog's chain of fields.
//
// Threads: the GUI thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/main/BooksetSettings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace zdb {
class TZDBTable;
}

namespace app {

using ui::AnsiString;

// What the option dialogs share: OK, Cancel and Help, the placement, the
// Enter chain, and OK's order of work.
class TOptionDialog : public ui::TForm {
 public:
  ui::TBitBtn* cmdOk;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

 protected:
  // `left` below 0: centred on the desktop. `store` writes the dialog's
  // settings from memory into the System row (BooksetSettings.h).
  TOptionDialog(ui::TComponent* owner, const AnsiString& caption, int helpContext, int left,
                int top, AnsiString failureMessage, TSettingsStore store);

  // Sizes the dialog and puts OK, Cancel and Help in one centred row at
  // `buttonTop`.
  void LayOut(int clientWidth, int clientHeight, int buttonTop);
  // Enter in `from` moves the focus to what `next` answers.
  void ChainEnter(ui::TWinControl* from, std::function<ui::TWinControl*()> next);
  // Enter moves from each control to the one after it.
  void ChainEnter(std::initializer_list<ui::TWinControl*> chain);

  // Sets every control from the in-memory options.
  virtual void LoadControls() = 0;
  // Takes the controls' values; false refuses OK (the dialog stays open and
  // nothing is written).
  virtual bool ReadControls() { return true; }
  // Whether any value differs from its in-memory option.
  virtual bool Changed() const = 0;
  virtual void CopyToMemory() = 0;

 private:
  void FormShow();
  void OkClick();

  int left_, top_;
  AnsiString failureMessage_;
  TSettingsStore store_;
  std::vector<std::pair<ui::TWinControl*, std::function<ui::TWinControl*()>>> chain_;
};

class TfrmBackupOptionsZDB : public TOptionDialog {
 public:
  explicit TfrmBackupOptionsZDB(ui::TComponent* owner);

  ui::TGroupBox* gbxReminder;
  ui::TCheckBox* ckbReminderOn;
  ui::TLabel* lblStart;
  ui::TComboBox* cbxDays;
  ui::TLabel* lblDays;
  ui::TLabel* lblNote;
  ui::TCheckBox* ckbDescriptions;

 private:
  void LoadControls() override;
  bool ReadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;
  int32_t days_ = 0;
};

class TfrmConfirmOptions : public TOptionDialog {
 public:
  explicit TfrmConfirmOptions(ui::TComponent* owner);

  ui::TGroupBox* gbxConfirm;
  ui::TCheckBox* ckbConfirmAdds;
  ui::TCheckBox* ckbConfirmChanges;
  ui::TCheckBox* ckbConfirmDeletes;
  ui::TCheckBox* ckbNameChanges;
  ui::TGroupBox* gbxBeep;
  ui::TCheckBox* ckbBeepAdds;
  ui::TCheckBox* ckbBeepChanges;
  ui::TCheckBox* ckbBeepDeletes;
  ui::TCheckBox* ckbBeepMessages;

 private:
  void LoadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;
  // The check boxes with the options they show, in the dialog's order.
  std::vector<std::pair<ui::TCheckBox*, bool*>> Boxes() const;
};

class TfrmCurrentValue : public TOptionDialog {
 public:
  explicit TfrmCurrentValue(ui::TComponent* owner);

  ui::TGroupBox* gbxPercentage;
  ui::TEdit* edtPaidRate;
  ui::TEdit* edtReplaceRate;
  ui::TGroupBox* gbxCalculation;
  ui::TRadioButton* rbnNone;
  ui::TRadioButton* rbnPaid;
  ui::TRadioButton* rbnReplace;

 private:
  void LoadControls() override;
  bool ReadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;
  void RateKeyFilter(ui::TEdit* edit, char& key);
  char basis_ = 'N';
  double paid_ = 0, replacement_ = 0;
};

class TfrmDateOptions : public TOptionDialog {
 public:
  explicit TfrmDateOptions(ui::TComponent* owner);

  ui::TGroupBox* gbxFormats;
  ui::TRadioButton* rbnMonthSlash;
  ui::TRadioButton* rbnMonthDash;
  ui::TRadioButton* rbnDaySlash;
  ui::TRadioButton* rbnDayDash;

 private:
  void LoadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;
  bool DayFirst() const { return rbnDaySlash->Checked() || rbnDayDash->Checked(); }
  bool Dash() const { return rbnMonthDash->Checked() || rbnDayDash->Checked(); }
};

class TfrmGeneralOptions : public TOptionDialog {
 public:
  explicit TfrmGeneralOptions(ui::TComponent* owner);

  ui::TCheckBox* ckbDeleteGuard;
  ui::TCheckBox* ckbMainWindow;
  ui::TCheckBox* ckbCategory;
  ui::TCheckBox* ckbGrayedOut;
  ui::TCheckBox* ckbEnterAsTab;
  ui::TCheckBox* ckbMACRS;
  ui::TCheckBox* ckbClassicEnabled;
  ui::TCheckBox* ckbBenefactorRequired;
  ui::TCheckBox* ckbMerchantRequired;
  ui::TCheckBox* ckbBuyerRequired;
  ui::TGroupBox* gbxNegative;
  ui::TRadioButton* rbnMinus;
  ui::TRadioButton* rbnParans;
  ui::TEdit* edtValueGridMax;

 private:
  void LoadControls() override;
  bool ReadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;
  std::vector<std::pair<ui::TCheckBox*, bool*>> Boxes() const;
  int32_t years_ = 99;
};

class TfrmSizeLocOptions : public TOptionDialog {
 public:
  explicit TfrmSizeLocOptions(ui::TComponent* owner);

  ui::TGroupBox* gbxSize;
  ui::TCheckBox* ckbBoxSize;
  ui::TCheckBox* ckbItemSize;
  ui::TCheckBox* ckbRoomSize;
  ui::TGroupBox* gbxLocation;
  ui::TCheckBox* ckbBoxLocation;
  ui::TCheckBox* ckbItemLocation;
  ui::TGroupBox* gbxRestrictions;
  ui::TCheckBox* ckbBoxFull;
  ui::TCheckBox* ckbRoomFull;

 private:
  void LoadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;
  // The check boxes by their SC2350 position (1 to 7) with their options.
  std::vector<std::pair<ui::TCheckBox*, bool*>> Boxes() const;
};

// The options hub: one button per dialog, the list font command, Close and
// Help; Escape closes it.
class TfrmOptions : public ui::TForm {
 public:
  explicit TfrmOptions(ui::TComponent* owner);

  ui::TBitBtn* btnBackup;
  ui::TBitBtn* btnConfirm;
  ui::TBitBtn* btnCurrentValue;
  ui::TBitBtn* btnDateOptions;
  ui::TBitBtn* btnFonts;
  ui::TBitBtn* btnGeneral;
  ui::TBitBtn* btnGlobal;
  ui::TBitBtn* btnSize;
  ui::TBitBtn* cmdClose;
  ui::TBitBtn* cmdHelp;
};

// The main window's options command: the hub, modal, then freed.
void ShowOptions(ui::TComponent* owner);

}  // namespace app
