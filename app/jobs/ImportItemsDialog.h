// TfrmImportItems ("Import Items"), File > Import Items...: a spreadsheet's
// CSV file as items of a book (ItemImport.h), shown before anything is
// written.
//
// The command first asks for the file (an open dialog in the documents
// folder); the window then shows how the file was read (its encoding and
// separator, which the user may change, and the dates it takes), each of
// the file's columns with the item column it fills (the user picks another
// or "(left out)" for the line chosen; the matches the user changed are
// kept for the next import, ImportMatches.h), what to do with an item name
// taken already (refuse the row, or add a suffix the user types), the first
// 20 rows as they would be stored, every refused and every renamed row with
// its line, and the entries the file names that do not exist, with a box to
// create them. Import adds the
// rows that pass to the chosen book; then the summary box says how many
// were imported and refused, and its "Save refused rows..." writes the
// refused ones with their reasons as CSV. Cancel writes nothing.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "app/jobs/ItemExport.h"
#include "app/jobs/ItemImport.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

namespace app {

inline constexpr int kImportItemsHelp = 196;
inline constexpr int kImportPreviewRows = 20;

// The file asked for, the window shown modally and freed (the job port's entry).
void ShowImportItems(ui::TComponent* owner);

class TfrmImportItems : public ui::TForm {
 public:
  TfrmImportItems(ui::TComponent* owner, std::string path);

  ui::TLabel* lblFile;
  ui::TLabel* lblBook;
  ui::TComboBox* cbxBook;
  ui::TLabel* lblSeparator;
  ui::TComboBox* cbxSeparator;
  ui::TLabel* lblRead;
  ui::TLabel* lblColumns;
  ui::TListBox* lstColumns;
  ui::TLabel* lblMatch;
  ui::TComboBox* cbxMatch;  // the chosen line's column
  ui::TLabel* lblPreview;
  ui::TStringGrid* grdPreview;
  ui::TLabel* lblRefused;
  ui::TMemo* memRefused;
  ui::TCheckBox* ckbCreate;
  ui::TLabel* lblTaken;
  ui::TComboBox* cbxTaken;  // "Refuse the row", "Add a suffix"
  ui::TLabel* lblSuffix;
  ui::TEdit* edtSuffix;
  ui::TProgressBar* Progress;
  ui::TBitBtn* bbtnImport;
  ui::TBitBtn* bbtnCancel;
  ui::TBitBtn* bbtnHelp;

  TImportPlan Plan;
  TImportSummary Summary;
  bool Imported = false;

  // The handlers, public for the tests' clicks.
  void SeparatorChange();
  void BookChange();
  void ColumnClick();
  void MatchChange();
  // The choice for taken names (and the suffix typed) applied to the rows.
  void NameChoiceChange();
  void ImportClick();

  int32_t BookNo() const;

 private:
  void ShowPlan();
  std::string ChosenSuffix() const;
  std::string path_;
  std::vector<TExportBook> books_;
  TImportMatches own_;           // remembered from earlier imports
  std::vector<size_t> changed_;  // the columns whose match the user changed
};

// The summary after an import: the counts, and the refused rows saved on
// request.
class TfrmImportSummary : public ui::TForm {
 public:
  TfrmImportSummary(ui::TComponent* owner, const TImportPlan& plan, const TImportSummary& summary);
  ui::TLabel* lblImported;
  ui::TLabel* lblRefused;
  ui::TBitBtn* bbtnSave;
  ui::TBitBtn* bbtnOk;
  void SaveClick();

 private:
  const TImportPlan& plan_;
  const TImportSummary& summary_;
};

}  // namespace app
