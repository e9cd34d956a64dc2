// TZDBPassDialog: asks for the password of an encrypted database while it
// is being connected. OK gives the typed text to the database as its
// Password; Cancel leaves the Password as it was. The typed text is shown
// only as "*" and never reaches a caption.
#pragma once

#include <string_view>

#include "platform/ui/Forms.h"

namespace ui {
class TButton;
class TEdit;
class TLabel;
}  // namespace ui

namespace zdb {

class TZDBDatabase;

class TZDBPassDialog : public ui::TForm {
 public:
  explicit TZDBPassDialog(ui::TComponent* owner);

  ui::TLabel* Label1;
  ui::TLabel* lbName;
  ui::TEdit* Pass;
  ui::TButton* cbOk;
  ui::TButton* cbCancel;

  // The database the dialog asks for.
  TZDBDatabase* Database = nullptr;

 private:
  void cbOkClick(ui::TObject* sender);
};

// Shows the dialog modally for `database`, with `nameText` above the edit;
// True when it was closed with OK (the database's Password is then the
// typed text).
bool AskDatabasePassword(TZDBDatabase& database, std::string_view nameText);

}  // namespace zdb
