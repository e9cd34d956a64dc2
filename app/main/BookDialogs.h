// The four dialogs of the book list, each on one item book: TNewBook makes a
// book with its System counters and its three per-book list entries,
// TEditBook changes its name, description and year end (and prints it),
// TBookMemo edits its notes, TDeleteBook asks for "DELETE" before the book
// list starts the deletion. Except TNewBook, each expects the data
// module's Books cursor on the book's row.
//
// A new book posts its counters first (the count up, the next number
// consumed), then its Books row, then its list entries; a row that fails
// puts the count back, and the number stays consumed.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// Set when TNewBook added a book (read by the book list).
extern bool NewBookAdded;
// The book's name when TEditBook opened, and its upper-case copy.
extern std::string EditedBookName;
extern std::string EditedBookKey;

// The name rules of a new book (not empty, a letter first, at least 4
// characters) and of an edited one (the first two); each tells its own
// refusal.
bool ValidateBookName(const std::string& name);
bool ValidateEditedBookName(const std::string& name);

class TNewBook : public ui::TForm {
 public:
  explicit TNewBook(ui::TComponent* owner);

  ui::TLabel* lblLine1;
  ui::TLabel* lblLine2;
  ui::TGroupBox* gbxBook;
  ui::TLabel* lblName;
  ui::TEdit* txtBook;
  ui::TLabel* lblDescription;
  ui::TEdit* txtDescription;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

 private:
  void cmdOKClick();
};

class TEditBook : public ui::TForm {
 public:
  explicit TEditBook(ui::TComponent* owner);

  ui::TGroupBox* gbxBook;
  ui::TLabel* lblName;
  ui::TEdit* txtName;
  ui::TLabel* lblDescription;
  ui::TEdit* txtDescription;
  ui::TLabel* lblCreated;
  ui::TLabel* txtCreationDate;
  ui::TLabel* lblMonth;
  ui::TComboBox* cbxMonth;
  ui::TLabel* lblImages;
  ui::TComboBox* cbxImageOverride;
  ui::TLabel* lblBookLocked;
  ui::TGroupBox* gbxAmounts;
  ui::TDBEdit* txtValue;
  ui::TDBEdit* txtReplacement;
  ui::TDBEdit* txtPaid;
  ui::TLabel* txtVolume;
  ui::TLabel* txtWeight;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;
  ui::TBitBtn* bbtnPrint;

  // The book is in use (its item list or the item editor is open on it):
  // nothing can be changed.
  bool Locked() const { return locked_; }

 private:
  void FormShow();
  void cmdOKClick();
  void bbtnPrintClick();
  void Refuse(const std::string& line, bool nameBack);
  bool locked_ = false;
};

class TBookMemo : public ui::TForm {
 public:
  explicit TBookMemo(ui::TComponent* owner);

  ui::TMemo* Memo1;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

  // Stores the window's placement in the Books control record when it
  // changed.
  void SaveWindowPlacement();

 private:
  void FormShow();
};

class TDeleteBook : public ui::TForm {
 public:
  explicit TDeleteBook(ui::TComponent* owner);

  ui::TLabel* lblWarning1;
  ui::TLabel* lblWarning2;
  ui::TLabel* lblConfirm;
  ui::TEdit* txtDelete;
  ui::TGroupBox* gbxSuggestion;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;
};

}  // namespace app
