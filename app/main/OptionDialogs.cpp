/*
 * Builds the options hub and the dialogs that each edit one group of settings. TOptionDialog holds
 * the common course: a derived constructor places its controls and links them for the Enter key,
 * showing the form runs LoadControls, and OK runs ReadControls, Changed, CopyToMemory and
 * WriteBooksetRow in that order. A derived class fills in those steps and passes the store routine
 * for its group. The settings in memory are shared with the rest of the program, so the controls'
 * values are copied there only once ReadControls has accepted them.
 */
#include "app/main/OptionDialogs.h"

#include <array>
#include <cstdio>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/EntryDefaults.h"
#include "app/main/ListFonts.h"
#include "platform/rtl/Numbers.h"
#include "platform/ui/Dialogs.h"

namespace app {

using namespace ui;

namespace {

// A control of a kind with its name and caption.
template <class T>
T* Named(TForm* form, TWinControl* parent, const char* name, const AnsiString& caption, int left,
         int top, int width, int height) {
  T* control = parts::Put<T>(form, parent, left, top, width, height);
  // The caption follows the name, so the caption given here is the one that stays even if naming a
  // control also sets its text.
  control->SetName(name);
  control->SetCaption(caption);
  return control;
}

TCheckBox* Check(TForm* form, TWinControl* parent, const char* name, const AnsiString& caption,
                 int left, int top, int width) {
  return Named<TCheckBox>(form, parent, name, caption, left, top, width, 17);
}

TRadioButton* Radio(TForm* form, TWinControl* parent, const char* name, const AnsiString& caption,
                    int left, int top, int width) {
  return Named<TRadioButton>(form, parent, name, caption, left, top, width, 17);
}

TGroupBox* Frame(TForm* form, const char* name, const AnsiString& caption, int left, int top,
                 int width, int height) {
  return Named<TGroupBox>(form, form, name, caption, left, top, width, height);
}

// A label whose "&" is a character of the text.
TLabel* PlainLabel(TForm* form, TWinControl* parent, const AnsiString& caption, int left, int top) {
  TLabel* label = parts::Label(form, parent, caption, left, top);
  label->SetShowAccelChar(false);
  return label;
}

// Each pair holds a pointer to the live option, so the comparison is with the setting as it stands
// now, not with a copy taken when the dialog opened.
bool DiffersFromBoxes(const std::vector<std::pair<TCheckBox*, bool*>>& boxes) {
  for (auto [box, option] : boxes)
    if (box->Checked() != *option) return true;
  return false;
}

void CopyBoxes(const std::vector<std::pair<TCheckBox*, bool*>>& boxes) {
  for (auto [box, option] : boxes) *option = box->Checked();
}

void ShowBoxes(const std::vector<std::pair<TCheckBox*, bool*>>& boxes) {
  for (auto [box, option] : boxes) box->SetChecked(*option);
}

// Shows a modal dialog made with `owner` and frees it, an exception too.
template <class T>
void RunDialog(TComponent* owner) {
  // A new dialog is made for every showing, so ticks and texts left by a cancelled one never come
  // back.
  std::unique_ptr<T> dialog(Create<T>(owner));
  dialog->ShowModal();
}

}  // namespace

// ---- TOptionDialog

TOptionDialog::TOptionDialog(TComponent* owner, const AnsiString& caption, int helpContext,
                             int left, int top, AnsiString failureMessage, TSettingsStore store)
    : TForm(owner),
      left_(left),
      top_(top),
      failureMessage_(std::move(failureMessage)),
      store_(store) {
  SetCaption(caption);
  SetHelpContext(helpContext);
  SetBorderStyle(bsDialog);
  // A negative left means centred on the desktop. Other dialogs are put at left and top by
  // FormShow.
  SetPosition(left < 0 ? poDesktopCenter : poDesigned);
  // With key preview the form's OnKeyPress sees Enter before the focused control does; without it
  // the chain below would not work.
  SetKeyPreview(true);
  // The three buttons start at 0, 0 and get their real places from LayOut, so each derived
  // constructor has to call it.
  cmdOk = parts::Button(this, this, bkOK, "O&K", 0, 0);
  cmdOk->SetModalResult(mrNone);  // OK closes only when it has written
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 0, 0);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 0, 0);
  cmdOk->SetName("cmdOk");
  cmdCancel->SetName("cmdCancel");
  cmdHelp->SetName("cmdHelp");
  cmdOk->OnClick = [this](TObject*) { OkClick(); };
  // Loading waits for the showing because the derived class's controls do not exist yet while this
  // constructor runs.
  OnShow = [this](TObject*) { FormShow(); };
  OnKeyPress = [this](TObject*, char& key) {
    // The setting is read at each key press. With it off, or with the focus on a control that
    // starts no link, the key passes on unchanged; cmdOk is such a control, so Enter on it still
    // reaches the button.
    if (key != '\r' || !Settings.EnterMovesFocus) return;
    for (auto& [from, next] : chain_)
      if (from == ActiveControl()) {
        // The key is used up even when the next control cannot take the focus; the focus then
        // stays where it is.
        key = 0;
        if (TWinControl* to = next(); to && to->CanFocus()) to->SetFocus();
        return;
      }
  };
}

// Sizes the client area and centres the row of three buttons in it. With a client width of 330 and
// buttons 75 wide, left is (330 - 225 - 24) / 2 = 40, and the buttons stand at 40, 127 and 214.
// The sum assumes three buttons as wide as cmdOk.
void TOptionDialog::LayOut(int clientWidth, int clientHeight, int buttonTop) {
  SetClientWidth(clientWidth);
  SetClientHeight(clientHeight);
  constexpr int kGap = 12;
  const int left = (clientWidth - 3 * cmdOk->Width() - 2 * kGap) / 2;
  int x = left;
  for (TBitBtn* b : {cmdOk, cmdCancel, cmdHelp}) {
    b->SetLeft(x);
    b->SetTop(buttonTop);
    x += b->Width() + kGap;
  }
}

// The target is a function, asked when Enter is pressed, so it can depend on what is ticked or
// enabled at that moment. The key handler takes the first link found for a control, so a second
// link from the same control would have no effect.
void TOptionDialog::ChainEnter(TWinControl* from, std::function<TWinControl*()> next) {
  chain_.emplace_back(from, std::move(next));
}

// Links neighbours only: A, B, C gives A to B and B to C. The last control gets no link, which
// lets a caller add one for it with a function. A list of fewer than two controls adds nothing.
void TOptionDialog::ChainEnter(std::initializer_list<TWinControl*> chain) {
  const std::vector<TWinControl*> controls(chain);
  for (size_t i = 0; i + 1 < controls.size(); ++i) {
    TWinControl* next = controls[i + 1];
    ChainEnter(controls[i], [next] { return next; });
  }
}

void TOptionDialog::FormShow() {
  if (left_ >= 0) {
    SetLeft(left_);
    SetTop(top_);
  }
  // The default button answers Enter from other controls, which would close the dialog where the
  // user expects the focus to move, so OK is the default only while Enter does not move it.
  cmdOk->SetDefault(!Settings.EnterMovesFocus);
  LoadControls();
}

// ReadControls must run first: it parses the texts into members that Changed and CopyToMemory then
// use. When it returns false the dialog stays open with nothing copied. When nothing differs the
// dialog closes as accepted without touching the database.
void TOptionDialog::OkClick() {
  if (!ReadControls()) return;
  if (!Changed()) {
    SetModalResult(mrOk);
    return;
  }
  // WriteBooksetRow is handed only the store routine and no values, so the new settings have to be
  // in memory before the call.
  CopyToMemory();
  if (!WriteBooksetRow(store_)) {
    ShowMsgBox(failureMessage_, "", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  SetModalResult(mrOk);
}

// ---- Backup options

TfrmBackupOptionsZDB::TfrmBackupOptionsZDB(TComponent* owner)
    : TOptionDialog(owner, "Backup Options", 301, -1, -1, "Update of Backup Options FAILED",
                    StoreBackupOptions) {
  gbxReminder = Frame(this, "gbxReminder", " Reminder ", 12, 8, 306, 94);
  ckbReminderOn = Check(this, gbxReminder, "ckbReminderOn", "  &Backup Reminder On", 14, 20, 200);
  lblStart = parts::Label(this, gbxReminder, "&Start Reminder", 14, 48);
  cbxDays = parts::Put<TComboBox>(this, gbxReminder, 102, 44, 46, 21);
  cbxDays->SetName("cbxDays");
  cbxDays->SetMaxLength(2);
  for (int day = 1; day <= 14; ++day) {
    // Two digits and the closing zero take three characters, so four are enough for 01 to 14.
    char text[4];
    std::snprintf(text, sizeof text, "%02d", day);
    cbxDays->Items()->Add(text);
  }
  lblStart->SetFocusControl(cbxDays);
  lblDays = PlainLabel(this, gbxReminder, "Days From Last Backup", 156, 48);
  lblNote = PlainLabel(this, gbxReminder, "(reminds you to backup upon exiting program.)", 14, 72);
  ckbDescriptions =
      Check(this, this, "ckbDescriptions", " &Enable Backup Descriptions", 26, 112, 220);
  LayOut(330, 178, 142);

  // The day list can be used only while the reminder is on; LoadControls sets the same state for
  // the first showing.
  ckbReminderOn->OnClick = [this](TObject*) { cbxDays->SetEnabled(ckbReminderOn->Checked()); };
  // With the reminder off cbxDays is disabled and could not take the focus, so Enter goes to OK
  // instead.
  ChainEnter(ckbReminderOn, [this]() -> TWinControl* {
    return ckbReminderOn->Checked() ? static_cast<TWinControl*>(cbxDays) : cmdOk;
  });
  ChainEnter({cbxDays, ckbDescriptions, cmdOk});
}

void TfrmBackupOptionsZDB::LoadControls() {
  // Without the first list font the dialog falls back to MS Sans Serif. The frame and the note get
  // a copy of their own font with only the name changed, so their size and style stay.
  if (!ListFontInstalled[0]) {
    for (TControl* c : std::initializer_list<TControl*>{gbxReminder, lblNote}) {
      TFont font(*c->Font());
      font.SetName("MS Sans Serif");
      c->SetFont(font);
    }
    // These controls take a whole new font at size 8, not a renamed copy, so nothing of their
    // earlier font remains.
    TFont small;
    small.SetName("MS Sans Serif");
    small.SetSize(8);
    for (TControl* c : std::initializer_list<TControl*>{
             lblStart, lblDays, ckbReminderOn, ckbDescriptions, cbxDays, cmdOk, cmdCancel, cmdHelp})
      c->SetFont(small);
  }
  // The range is enforced on the setting itself, before it is used as an index: 20 becomes 14,
  // while 0 or less becomes 3, not 1. Because the setting is corrected here, Changed later
  // compares with the corrected number, and merely opening the dialog does not count as an edit.
  if (Settings.BackupReminderDays > 14) Settings.BackupReminderDays = 14;
  if (Settings.BackupReminderDays < 1) Settings.BackupReminderDays = 3;
  // The items run from "01" to "14", so day 3 is at index 2.
  cbxDays->SetItemIndex(Settings.BackupReminderDays - 1);
  ckbReminderOn->SetChecked(Settings.BackupReminderOn);
  cbxDays->SetEnabled(Settings.BackupReminderOn);
  ckbDescriptions->SetChecked(Settings.BackupDescriptionsOn);
}

bool TfrmBackupOptionsZDB::ReadControls() {
  // Taken from the text, not from the item index, so "05" gives 5 with no offset to add.
  days_ = rtl::StrToInt(cbxDays->Text());
  return true;
}

// Compares days_, not the combo box, and so relies on ReadControls having run just before.
bool TfrmBackupOptionsZDB::Changed() const {
  return ckbReminderOn->Checked() != Settings.BackupReminderOn ||
         days_ != Settings.BackupReminderDays ||
         ckbDescriptions->Checked() != Settings.BackupDescriptionsOn;
}

void TfrmBackupOptionsZDB::CopyToMemory() {
  Settings.BackupReminderOn = ckbReminderOn->Checked();
  Settings.BackupReminderDays = days_;
  Settings.BackupDescriptionsOn = ckbDescriptions->Checked();
}

// ---- Confirm options

TfrmConfirmOptions::TfrmConfirmOptions(TComponent* owner)
    : TOptionDialog(owner, "Confirm Options", 302, 367, 287,
                    "Update of Confirmation Options FAILED", StoreConfirmOptions) {
  gbxConfirm = Frame(this, "gbxConfirm", " Confirm ", 12, 8, 134, 112);
  ckbConfirmAdds = Check(this, gbxConfirm, "ckbConfirmAdds", " &Additions", 14, 20, 110);
  ckbConfirmChanges = Check(this, gbxConfirm, "ckbConfirmChanges", " Change&s", 14, 42, 110);
  ckbConfirmDeletes = Check(this, gbxConfirm, "ckbConfirmDeletes", " &Deletions", 14, 64, 110);
  ckbNameChanges = Check(this, gbxConfirm, "ckbNameChanges", " &Name Changes", 14, 86, 110);
  gbxBeep = Frame(this, "gbxBeep", " Beep ", 158, 8, 134, 112);
  ckbBeepAdds = Check(this, gbxBeep, "ckbBeepAdds", " Addi&tions", 14, 20, 110);
  ckbBeepChanges = Check(this, gbxBeep, "ckbBeepChanges", " Chang&es", 14, 42, 110);
  ckbBeepDeletes = Check(this, gbxBeep, "ckbBeepDeletes", " De&letions", 14, 64, 110);
  ckbBeepMessages = Check(this, gbxBeep, "ckbBeepMessages", " &Messages", 14, 86, 110);
  LayOut(304, 168, 132);
  // Enter runs down the Confirm column, then down the Beep column, and ends on OK.
  ChainEnter({ckbConfirmAdds, ckbConfirmChanges, ckbConfirmDeletes, ckbNameChanges, ckbBeepAdds,
              ckbBeepChanges, ckbBeepDeletes, ckbBeepMessages, cmdOk});
}

// The one table that ties each box to its option. Loading, comparing and copying all go through
// it, so a new option needs one new pair here besides its control. BeepOnMessages stands outside
// Settings but is handled like the others.
std::vector<std::pair<TCheckBox*, bool*>> TfrmConfirmOptions::Boxes() const {
  return {{ckbConfirmAdds, &Settings.ConfirmAdditions},
          {ckbConfirmChanges, &Settings.ConfirmChanges},
          {ckbConfirmDeletes, &Settings.ConfirmDeletions},
          {ckbNameChanges, &Settings.ConfirmNameChanges},
          {ckbBeepAdds, &Settings.BeepOnAdditions},
          {ckbBeepChanges, &Settings.BeepOnChanges},
          {ckbBeepDeletes, &Settings.BeepOnDeletions},
          {ckbBeepMessages, &BeepOnMessages}};
}

void TfrmConfirmOptions::LoadControls() {
  ShowBoxes(Boxes());
}

bool TfrmConfirmOptions::Changed() const {
  return DiffersFromBoxes(Boxes());
}

void TfrmConfirmOptions::CopyToMemory() {
  CopyBoxes(Boxes());
}

// ---- Current value options

TfrmCurrentValue::TfrmCurrentValue(TComponent* owner)
    : TOptionDialog(owner, "Current Value Options", 303, 354, 227,
                    "Update of Current Value Options has FAILED", StoreCurrentValueOptions) {
  gbxPercentage = Frame(this, "gbxPercentage", " Percentage ", 12, 8, 406, 106);
  TLabel* paid = parts::Label(this, gbxPercentage, "&Set current value", 14, 24);
  edtPaidRate = parts::Put<TEdit>(this, gbxPercentage, 118, 20, 60, 21);
  edtPaidRate->SetName("edtPaidRate");
  paid->SetFocusControl(edtPaidRate);
  PlainLabel(this, gbxPercentage, "% of amount paid.", 184, 24);
  TLabel* replace = parts::Label(this, gbxPercentage, "Set current &value", 14, 52);
  edtReplaceRate = parts::Put<TEdit>(this, gbxPercentage, 118, 48, 60, 21);
  edtReplaceRate->SetName("edtReplaceRate");
  replace->SetFocusControl(edtReplaceRate);
  PlainLabel(this, gbxPercentage, "% of replacement cost.", 184, 52);
  PlainLabel(this, gbxPercentage,
             "NOTE:  Maximum rate is 999.999. Only 3 digits on either side of the", 14, 76);
  PlainLabel(this, gbxPercentage, "decimal point are allowed.", 14, 90);
  gbxCalculation = Frame(this, "gbxCalculation", " Calculation ", 12, 120, 406, 88);
  rbnNone = Radio(this, gbxCalculation, "rbnNone", " &No calculation takes place.", 14, 20, 380);
  rbnPaid = Radio(this, gbxCalculation, "rbnPaid", " Calculation based on &amount paid for item.",
                  14, 42, 380);
  rbnReplace = Radio(this, gbxCalculation, "rbnReplace", " Calculation based on &replacement cost.",
                     14, 64, 380);
  LayOut(430, 254, 218);

  // The lambda takes edit by value because the loop variable is gone by the time a key arrives.
  for (TEdit* edit : {edtPaidRate, edtReplaceRate})
    edit->OnKeyPress = [this, edit](TObject*, char& key) { RateKeyFilter(edit, key); };
  ChainEnter({edtPaidRate, edtReplaceRate});
  // Enter goes to the radio button that is selected at that moment, so the user lands on the
  // current choice and not on a fixed one.
  ChainEnter(edtReplaceRate, [this]() -> TWinControl* {
    return rbnPaid->Checked() ? rbnPaid : rbnReplace->Checked() ? rbnReplace : rbnNone;
  });
  // Each radio button gets its own link to OK, since any of the three can be the one that has the
  // focus.
  for (TRadioButton* basis : {rbnNone, rbnPaid, rbnReplace}) ChainEnter({basis, cmdOk});
}

// Refuses a key by setting it to 0, judging by the text as it stands before the key. A digit
// passes while there are fewer than three characters and no point, or at most two digits after the
// point: "99" takes a 9, "999" takes only the point, "999.99" takes one last digit, and "999.999"
// takes nothing more.
void TfrmCurrentValue::RateKeyFilter(TEdit* edit, char& key) {
  if (key == '\b') return;
  const bool digit = key >= '0' && key <= '9';
  if (!digit && key != '.') {
    key = 0;
    return;
  }
  const AnsiString& text = edit->Text();
  // A fully selected text is replaced by the key, so its length and its point do not count. The
  // test for a selection above 0 keeps an empty text, where both lengths are 0, under the rules
  // below.
  if (edit->SelLength() > 0 && edit->SelLength() == static_cast<int>(text.size())) return;
  const size_t point = text.find('.');
  // Seven characters are the most, as in 999.999, so a key passes only while there are six or
  // fewer. A zero may not open an empty field.
  bool pass = text.size() <= 6 && !(key == '0' && text.empty());
  if (key == '.')
    pass = pass && point == std::string::npos;
  else
    pass = pass && (point == std::string::npos ? text.size() < 3 : text.size() - point - 1 <= 2);
  if (!pass) key = 0;
}

void TfrmCurrentValue::LoadControls() {
  edtPaidRate->SetText(rtl::FloatToStr(Settings.PaidPercent));
  // Any basis other than 'P' or 'R' shows as no calculation, and ReadControls turns that choice
  // into 'N'.
  edtReplaceRate->SetText(rtl::FloatToStr(Settings.ReplacementPercent));
  (Settings.CurrentValueBasis == 'P'   ? rbnPaid
   : Settings.CurrentValueBasis == 'R' ? rbnReplace
                                       : rbnNone)
      ->SetChecked(true);
}

// Parses both rates and works out the basis, leaving the settings alone. A refusal beeps, shows
// the reason, puts the focus on the field at fault and returns false, which makes OkClick stop
// with the dialog still open.
bool TfrmCurrentValue::ReadControls() {
  auto rate = [](TEdit* edit) {
    // An empty field counts as zero, so it is accepted unless the calculation chosen depends on
    // that rate.
    return rtl::StrToFloat(edit->Text().empty() ? std::string("0.0") : edit->Text());
  };
  paid_ = rate(edtPaidRate);
  replacement_ = rate(edtReplaceRate);
  auto refuse = [](const char* text, TEdit* edit) {
    BeepForMessage();
    MessageDlg(text, mtWarning, {mbOK});
    edit->SetFocus();
    return false;
  };
  // Only the rate that the chosen basis uses must differ from zero; with no calculation chosen
  // both may be zero.
  if (rbnPaid->Checked() && paid_ == 0)
    return refuse("Percentage of amount paid cannot be zero when amount paid is selected.",
                  edtPaidRate);
  if (rbnReplace->Checked() && replacement_ == 0)
    return refuse(
        "Percentage of replacement cost cannot be zero when replacement cost is selected.",
        edtReplaceRate);
  basis_ = rbnPaid->Checked() ? 'P' : rbnReplace->Checked() ? 'R' : 'N';
  return true;
}

// Works on the values ReadControls stored, so a rate typed in another form, such as "50.0" for 50,
// is no change.
bool TfrmCurrentValue::Changed() const {
  return basis_ != Settings.CurrentValueBasis || paid_ != Settings.PaidPercent ||
         replacement_ != Settings.ReplacementPercent;
}

void TfrmCurrentValue::CopyToMemory() {
  Settings.CurrentValueBasis = basis_;
  Settings.PaidPercent = paid_;
  Settings.ReplacementPercent = replacement_;
}

// ---- Date options

TfrmDateOptions::TfrmDateOptions(TComponent* owner)
    : TOptionDialog(owner, "Date Options", 304, 322, 288, "Update of Date Options has FAILED",
                    StoreDateOptions) {
  PlainLabel(this, this, "Dates will be displayed in the format selected, but editing will allow",
             14, 10);
  PlainLabel(this, this, "the use of both the '/' or '-' characters as valid separators. ", 14, 26);
  gbxFormats = Frame(this, "gbxFormats", " Date formats ", 12, 50, 356, 118);
  PlainLabel(this, gbxFormats, "(mm - month,  dd - day,  yyyy - 4 digit year)", 14, 18);
  rbnMonthSlash = Radio(this, gbxFormats, "rbnMonthSlash", " &1 - mm/dd/yyyy", 26, 38, 200);
  rbnMonthDash = Radio(this, gbxFormats, "rbnMonthDash", " &2 - mm-dd-yyyy", 26, 56, 200);
  rbnDaySlash = Radio(this, gbxFormats, "rbnDaySlash", " &3 - dd/mm/yyyy", 26, 74, 200);
  rbnDayDash = Radio(this, gbxFormats, "rbnDayDash", " &4 - dd-mm-yyyy", 26, 92, 200);
  LayOut(380, 214, 178);
}

// Two flags pick one of four formats: day first without dashes selects rbnDaySlash, dd/mm/yyyy,
// and neither flag selects rbnMonthSlash, mm/dd/yyyy.
void TfrmDateOptions::LoadControls() {
  (DayFirstOption ? (DashDatesOption ? rbnDayDash : rbnDaySlash)
                  : (DashDatesOption ? rbnMonthDash : rbnMonthSlash))
      ->SetChecked(true);
  // The dialog opens with the focus on OK and sets up no Enter chain, so Enter goes to that button
  // at once.
  SetActiveControl(cmdOk);
}

bool TfrmDateOptions::Changed() const {
  return DayFirst() != DayFirstOption || Dash() != DashDatesOption;
}

void TfrmDateOptions::CopyToMemory() {
  // The date options are kept in two variables of their own, not in Settings.
  DayFirstOption = DayFirst();
  DashDatesOption = Dash();
}

// ---- General options

TfrmGeneralOptions::TfrmGeneralOptions(TComponent* owner)
    : TOptionDialog(owner, "General Options", 306, 278, 273, "Update of General Options has FAILED",
                    StoreGeneralOptions) {
  // Replaces the bsDialog style set by the base constructor, because a window with a dialog border
  // shows no minimize button.
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu, biMinimize});
  ckbDeleteGuard =
      Check(this, this, "ckbDeleteGuard", " &Activate DELETE GUARD For Items", 14, 12, 262);
  ckbMainWindow =
      Check(this, this, "ckbMainWindow", " Remember &Main Window Location and Size", 14, 34, 262);
  ckbCategory = Check(this, this, "ckbCategory", " &Require Category for Items", 14, 56, 262);
  ckbGrayedOut =
      Check(this, this, "ckbGrayedOut", " Show Empty &Grid Area As Grayed Out", 14, 78, 262);
  ckbEnterAsTab =
      Check(this, this, "ckbEnterAsTab", " Use &Enter Key to Move Between Fields", 14, 100, 262);
  ckbMACRS = Check(this, this, "ckbMACRS", " Enable MACR&S Depreciation ", 14, 122, 262);
  // The user cannot change this box, but it is loaded and copied like the rest, so a save writes
  // the stored value back as it was.
  ckbMACRS->SetEnabled(false);
  ckbClassicEnabled =
      Check(this, this, "ckbClassicEnabled", " Windows Classic Enabled", 14, 144, 262);
  ckbClassicEnabled->SetEnabled(false);
  ckbBenefactorRequired =
      Check(this, this, "ckbBenefactorRequired", " &Benefactor Required", 292, 12, 168);
  ckbMerchantRequired =
      Check(this, this, "ckbMerchantRequired", " Merc&hant Required", 292, 34, 168);
  ckbBuyerRequired = Check(this, this, "ckbBuyerRequired", " B&uyer Required", 292, 56, 168);
  gbxNegative = Frame(this, "gbxNegative", " &Negative Sign ", 290, 84, 168, 76);
  rbnMinus = Radio(this, gbxNegative, "rbnMinus", "  -454.34", 14, 22, 140);
  rbnParans = Radio(this, gbxNegative, "rbnParans", "  (454.34)", 14, 46, 140);
  TLabel* years = parts::Label(this, this, "&Value Grid Maximum in Years", 14, 182);
  edtValueGridMax = parts::Put<TEdit>(this, this, 168, 178, 34, 21);
  edtValueGridMax->SetName("edtValueGridMax");
  years->SetFocusControl(edtValueGridMax);
  PlainLabel(this, this, "(Not valid for list type windows)", 210, 182);
  LayOut(470, 254, 218);

  // Lets through only backspace and digits, and at most two digits, so the field can hold no more
  // than 99.
  edtValueGridMax->OnKeyPress = [this](TObject*, char& key) {
    if (key == '\b') return;
    if (key < '0' || key > '9') {
      key = 0;
      return;
    }
    const int length = static_cast<int>(edtValueGridMax->Text().size());
    // When the whole text is selected the digit replaces it, so a full field such as "25" can be
    // typed over without clearing it first.
    if (length > 0 && edtValueGridMax->SelLength() == length) return;
    if (length >= 2) key = 0;
  };
  ChainEnter({ckbDeleteGuard, ckbMainWindow, ckbCategory, ckbGrayedOut, ckbEnterAsTab});
  // A disabled box cannot take the focus, so the chain passes over it. With ckbMACRS and
  // ckbClassicEnabled both disabled, Enter on ckbEnterAsTab goes straight to
  // ckbBenefactorRequired; if either is enabled later, the chain includes it with no change here.
  auto afterMacrs = [this]() -> TWinControl* {
    return ckbClassicEnabled->Enabled() ? static_cast<TWinControl*>(ckbClassicEnabled)
                                        : ckbBenefactorRequired;
  };
  // The list above ends with ckbEnterAsTab and so gives it no link; this call supplies the one
  // that depends on the disabled boxes.
  ChainEnter(ckbEnterAsTab, [this, afterMacrs]() -> TWinControl* {
    return ckbMACRS->Enabled() ? ckbMACRS : afterMacrs();
  });
  ChainEnter(ckbMACRS, afterMacrs);
  ChainEnter({ckbClassicEnabled, ckbBenefactorRequired, ckbMerchantRequired, ckbBuyerRequired,
              rbnMinus, cmdOk});
  // The list above reaches OK through rbnMinus only, so rbnParans needs a link of its own.
  ChainEnter({rbnParans, cmdOk});
}

std::vector<std::pair<TCheckBox*, bool*>> TfrmGeneralOptions::Boxes() const {
  return {{ckbDeleteGuard, &Settings.DeleteGuardOn},
          {ckbMainWindow, &Settings.RememberMainWindow},
          {ckbCategory, &Settings.CategoryRequired},
          {ckbGrayedOut, &Settings.GridGrayedOut},
          {ckbEnterAsTab, &Settings.EnterMovesFocus},
          {ckbMACRS, &Settings.MacrsEnabled},
          {ckbClassicEnabled, &Settings.WindowsClassicOption},
          {ckbBenefactorRequired, &Settings.BenefactorRequired},
          {ckbMerchantRequired, &Settings.MerchantRequired},
          {ckbBuyerRequired, &Settings.BuyerRequired}};
}

void TfrmGeneralOptions::LoadControls() {
  // The frame is a tab stop only while Enter moves the focus.
  gbxNegative->SetTabStop(Settings.EnterMovesFocus);
  for (auto [box, option] : Boxes())
    if (box != ckbClassicEnabled) box->SetChecked(*option);
  (Settings.NegativeWithMinus ? rbnMinus : rbnParans)->SetChecked(true);
  edtValueGridMax->SetText(std::to_string(Settings.ValueGridMaxYears));
}

bool TfrmGeneralOptions::ReadControls() {
  int32_t years = 0;
  // An empty text, one that is no number and zero all give 99, the largest value the field can
  // hold; "7" gives 7. Bad input is therefore replaced, not refused, and the method returns true
  // in each case.
  years_ = rtl::TryStrToInt(edtValueGridMax->Text(), years) && years > 0 ? years : 99;
  return true;
}

bool TfrmGeneralOptions::Changed() const {
  // The boxes and the sign are read from the controls, but the years from years_, which holds the
  // value after the replacement by 99.
  return DiffersFromBoxes(Boxes()) || rbnMinus->Checked() != Settings.NegativeWithMinus ||
         years_ != Settings.ValueGridMaxYears;
}

void TfrmGeneralOptions::CopyToMemory() {
  CopyBoxes(Boxes());
  Settings.NegativeWithMinus = rbnMinus->Checked();
  Settings.ValueGridMaxYears = years_;
}

// ---- Size and location options

TfrmSizeLocOptions::TfrmSizeLocOptions(TComponent* owner)
    : TOptionDialog(owner, "Size & Location Options", 308, 381, 270,
                    "Update of Size & Location Options FAILED", StoreSizeLocationOptions) {
  gbxSize = Frame(this, "gbxSize", " Size ", 12, 8, 276, 80);
  ckbBoxSize = Check(this, gbxSize, "ckbBoxSize", " Require &Box Size", 14, 18, 240);
  ckbItemSize = Check(this, gbxSize, "ckbItemSize", " Require &Item Size", 14, 36, 240);
  ckbRoomSize = Check(this, gbxSize, "ckbRoomSize", " Require &Room Size", 14, 54, 240);
  gbxLocation = Frame(this, "gbxLocation", " Location ", 12, 94, 276, 62);
  ckbBoxLocation =
      Check(this, gbxLocation, "ckbBoxLocation", " Require Bo&x Location", 14, 18, 240);
  ckbItemLocation =
      Check(this, gbxLocation, "ckbItemLocation", " Require Ite&m Location", 14, 36, 240);
  gbxRestrictions = Frame(this, "gbxRestrictions", " Default Restrictions ", 12, 162, 276, 62);
  ckbBoxFull =
      Check(this, gbxRestrictions, "ckbBoxFull", " Box &Full Limit Restriction On", 14, 18, 240);
  ckbRoomFull =
      Check(this, gbxRestrictions, "ckbRoomFull", " Room Full &Limit Restriction On", 14, 36, 240);
  LayOut(300, 270, 234);

  // A full limit needs the sizes it compares.
  ckbBoxFull->OnClick = [this](TObject*) {
    // Ticking the limit ticks the sizes it depends on. Clearing it changes nothing else, since a
    // size may be required for its own sake.
    if (!ckbBoxFull->Checked()) return;
    ckbBoxSize->SetChecked(true);
    ckbItemSize->SetChecked(true);
  };
  // The room limit needs the room size as well as the two sizes that the box limit needs.
  ckbRoomFull->OnClick = [this](TObject*) {
    if (!ckbRoomFull->Checked()) return;
    ckbBoxSize->SetChecked(true);
    ckbItemSize->SetChecked(true);
    ckbRoomSize->SetChecked(true);
  };
  ChainEnter({ckbBoxSize, ckbItemSize, ckbRoomSize, ckbBoxLocation, ckbItemLocation, ckbBoxFull,
              ckbRoomFull, cmdOk});
}

// The pairs need not follow the order on the screen: each one stands alone, and the Enter chain is
// set separately.
std::vector<std::pair<TCheckBox*, bool*>> TfrmSizeLocOptions::Boxes() const {
  return {{ckbBoxLocation, &Settings.RequireBoxLocation},
          {ckbItemLocation, &Settings.RequireItemLocation},
          {ckbBoxSize, &Settings.RequireBoxSize},
          {ckbItemSize, &Settings.RequireItemSize},
          {ckbRoomSize, &Settings.RequireRoomSize},
          {ckbBoxFull, &Settings.BoxFullLimitOn},
          {ckbRoomFull, &Settings.RoomFullLimitOn}};
}

void TfrmSizeLocOptions::LoadControls() {
  ShowBoxes(Boxes());
}

bool TfrmSizeLocOptions::Changed() const {
  return DiffersFromBoxes(Boxes());
}

void TfrmSizeLocOptions::CopyToMemory() {
  CopyBoxes(Boxes());
}

// ---- The hub

TfrmOptions::TfrmOptions(TComponent* owner) : TForm(owner) {
  SetCaption("Options");
  SetHelpContext(300);
  SetBorderStyle(bsDialog);
  SetPosition(poDesigned);
  // The form must see Escape before the focused button does, for OnKeyDown below.
  SetKeyPreview(true);
  SetClientWidth(316);
  SetClientHeight(184);
  // Places a button on a grid of two columns and four rows: column 1, row 3 gives left 16 + 146 =
  // 162 and top 12 + 102 = 114. The last row ends at 141, just above Close and Help at 150.
  auto button = [this](const char* caption, int column, int row) {
    return parts::Button(this, this, bkCustom, caption, 16 + column * 146, 12 + row * 34, 138, 27);
  };
  btnBackup = button("&Backup Options", 0, 0);
  btnConfirm = button("Confir&m Options", 0, 1);
  btnCurrentValue = button("Current &Value", 0, 2);
  btnDateOptions = button(" &Date Options", 0, 3);
  btnFonts = button(" &Font For Lists", 1, 0);
  btnGeneral = button("General &Options", 1, 1);
  btnGlobal = button("&Entry Defaults", 1, 2);
  // The doubled "&" shows as one character; the single one marks the access key.
  btnSize = button(" &Size && Location", 1, 3);
  cmdClose = parts::Button(this, this, bkClose, " &Close", 70, 150);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 171, 150);

  // Each dialog is the hub's for one showing; the focus then comes back to
  // its button.
  auto opens = [this](TBitBtn* from, std::function<void()> open) {
    // The inner lambda copies from and open, because both are gone once the constructor returns
    // while the click handler lives as long as the button.
    from->OnClick = [this, from, open](TObject*) {
      open();
      if (from->CanFocus()) from->SetFocus();
    };
  };
  opens(btnBackup, [this] { RunDialog<TfrmBackupOptionsZDB>(this); });
  opens(btnConfirm, [this] { RunDialog<TfrmConfirmOptions>(this); });
  opens(btnCurrentValue, [this] { RunDialog<TfrmCurrentValue>(this); });
  opens(btnDateOptions, [this] { RunDialog<TfrmDateOptions>(this); });
  // The font command is called directly, with no dialog class made here; the focus still returns
  // to its button afterwards.
  opens(btnFonts, [] { ListFontCommand(); });
  opens(btnGeneral, [this] { RunDialog<TfrmGeneralOptions>(this); });
  opens(btnGlobal, [this] { RunDialog<TfrmGlobalDefaults>(this); });
  opens(btnSize, [this] { RunDialog<TfrmSizeLocOptions>(this); });
  // The hub's place is set again at each showing, so a position the user dragged it to is not
  // kept.
  OnShow = [this](TObject*) {
    SetLeft(356);
    SetTop(233);
  };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    // Escape closes the hub only with no shift state set, so Shift+Escape, for example, is left
    // alone.
    if (key == VK_ESCAPE && shift.Empty()) Close();
  };
}

// Returns only after the hub is closed, and the hub is freed by then.
void ShowOptions(TComponent* owner) {
  RunDialog<TfrmOptions>(owner);
}

}  // namespace app
