#include "app/main/Reminder.h"

#include "app/datamodel/forms/FormParts.h"

namespace app {

using namespace ui;

namespace {

const char* const kLines[5] = {"The database has not been backed up ",
                               "recently. It is highly recommended  that",
                               "you perform a backup now.", "Frequent backups help to prevent",
                               "significant loss of your data."};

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
  for (int i = 0; i < 5; ++i) {
    Lines[i] = parts::Label(this, this, kLines[i], 16, 8 + 15 * i);
    Lines[i]->SetShowAccelChar(false);
    Lines[i]->SetFont(font);
  }
  cmdBackup = parts::Button(this, this, bkOK, "&Backup", 16, 92, 95);
  cmdExit = parts::Button(this, this, bkCancel, "E&xit", 125, 92, 95);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 234, 92, 95);
}

}  // namespace app
