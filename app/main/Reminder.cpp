/*
 * Lays out the backup reminder as a fixed dialog, with a bold text above a row of three buttons;
 * the constructor attaches no handlers.
 */
#include "app/main/Reminder.h"

#include "app/datamodel/forms/FormParts.h"

namespace app {

using namespace ui;

namespace {

constexpr const char* kText =
    "The database has not been backed up recently. It is highly recommended  that you perform a "
    "backup now. Frequent backups help to prevent significant loss of your data.";

}  // namespace

TfrmReminder::TfrmReminder(TComponent* owner) : TForm(owner) {
  SetCaption("Backup Reminder");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(345);
  SetClientHeight(125);
  TFont font;
  font.SetName("Arial");
  font.SetSize(8);
  font.SetStyle({fsBold});
  lblText = parts::Label(this, this, kText, 16, 8);
  lblText->SetShowAccelChar(false);
  // With automatic sizing off, the label keeps the 313 by 76 bounds set below and the text wraps
  // inside them.
  lblText->SetFont(font);
  lblText->SetAutoSize(false);
  lblText->SetWordWrap(true);
  lblText->SetBounds(16, 8, 313, 76);
  // Buttons 95 wide start every 109, leaving gaps of 14; the last ends at 329, level with the
  // text.
  cmdBackup = parts::Button(this, this, bkOK, "&Backup", 16, 92, 95);
  cmdExit = parts::Button(this, this, bkCancel, "E&xit", 125, 92, 95);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 234, 92, 95);
}

}  // namespace app
