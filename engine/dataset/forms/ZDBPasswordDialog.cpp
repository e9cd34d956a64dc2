/*
 * Builds a small modal password prompt and runs it for one database. AskDatabasePassword creates
 * the dialog, points it at the database and shows it; the OK button's click handler passes the
 * typed text to SetPassword, and the modal result tells the caller which button ended the dialog.
 * Cancel has no handler, so it touches nothing in the database.
 */
#include "engine/dataset/forms/ZDBPasswordDialog.h"

#include <memory>
#include <string>

#include "engine/dataset/ZDBDatabase.h"
#include "platform/ui/StdCtrls.h"

namespace zdb {

using namespace ui;

TZDBPassDialog::TZDBPassDialog(TComponent* owner) : TForm(owner) {
  SetName("ZDBPassDialog");
  SetCaption("Database authentication");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // Wide enough for the window manager's title bar to show the whole
  // caption beside its buttons.
  SetClientWidth(300);
  SetClientHeight(118);

  lbName = Put<TLabel>(this, this);
  lbName->SetAutoSize(false);
  lbName->SetAlignment(taCenter);
  lbName->SetBounds(12, 8, 276, 13);

  Label1 = Put<TLabel>(this, this);
  Label1->SetBounds(12, 30, 60, 13);
  Label1->SetCaption("Password:");

  Pass = Put<TEdit>(this, this);
  Pass->SetBounds(12, 46, 276, 21);
  Pass->SetPasswordChar('*');
  Label1->SetFocusControl(Pass);

  cbOk = Put<TButton>(this, this);
  cbOk->SetBounds(70, 82, 75, 25);
  cbOk->SetCaption("OK");
  cbOk->SetDefault(true);
  cbOk->SetModalResult(mrOk);
  cbOk->OnClick.Bind(this, &TZDBPassDialog::cbOkClick);

  cbCancel = Put<TButton>(this, this);
  cbCancel->SetBounds(155, 82, 75, 25);
  cbCancel->SetCaption("Cancel");
  cbCancel->SetCancel(true);
  cbCancel->SetModalResult(mrCancel);
}

void TZDBPassDialog::cbOkClick(TObject*) {
  // Database is null until AskDatabasePassword sets it; a click without one drops the text.
  if (Database) Database->SetPassword(Pass->Text());
}

bool AskDatabasePassword(TZDBDatabase& database, std::string_view nameText) {
  auto free = [](TZDBPassDialog* d) { TComponent::Free(d); };
  // Application owns the dialog, so without this deleter it would stay until Application goes; the
  // deleter frees it on each way out, also when ShowModal throws.
  std::unique_ptr<TZDBPassDialog, decltype(free)> dialog(ui::Create<TZDBPassDialog>(Application),
                                                         free);
  dialog->Pass->SetText({});
  dialog->Database = &database;
  dialog->lbName->SetCaption(std::string(nameText));
  const bool ok = dialog->ShowModal() == mrOk;
  // The typed text does not stay in the edit once the answer is taken.
  dialog->Pass->SetText({});
  return ok;
}

}  // namespace zdb
