// TfrmImportItems ("Import Items"), File > Import Items...: a spreadsheet's
// CSV file as items of a book (ItemImport.h), shown before anything is
// written.
//
// The command first asks for the file (an open dialog in the documents
// folder); a file that cannot be imported at all (empty, not CSV, no column
// named) is refused in a box that says why ("The file cannot be
// imported."). The window then shows how the file was read (its encoding
// and separator, which the user may change, and the dates it takes), each
// of the file's columns with the item column it fills (the user picks
// another or "(left out)" for the line chosen), what to do with an item
// name taken already (refuse the row, or add a suffix the user types: the
// matches the user changed and this choice are kept for the next import,
// ImportMatches.h), the place the rooms of a file without places go under
// (a drop-down of the places; a name typed that is no place is made as a
// new one), a line above the preview when the current value will be the
// amount paid, the first 20 rows as they would be stored (names with their
// suffix), every refused and every renamed row with its line, and the
// entries the file names that do not exist, with a box to create them.
// Import adds the rows that pass to the chosen book, with a progress bar
// for a long file whose Cancel stops after the unit being written; then the
// summary box says how many were imported and refused, why an import
// stopped before its end and how many rows were left, and its "Save refused
// rows..." writes the refused ones with their reasons as CSV. Cancel before
// Import writes nothing.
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
  ui::TLabel* lblRoomPlace;
  ui::TComboBox* cbxRoomPlace;  // the place of the rooms of a file without places
  ui::TLabel* lblRoomPlaceNote;
  ui::TLabel* lblPreview;
  ui::TLabel* lblValueNote;  // what the current value will be when no column gives it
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
  // The place typed or chosen for the file's rooms applied to the rows.
  void RoomPlaceChange();
  void ImportClick();
  // Cancel while the import runs: it stops after the unit being written.
  void CancelImport();

  int32_t BookNo() const;

 private:
  void ShowPlan();
  std::string ChosenSuffix() const;
  std::string path_;
  std::vector<TExportBook> books_;
  TImportMatches own_;           // remembered from earlier imports
  std::vector<size_t> changed_;  // the columns whose match the user changed
  bool importing_ = false;
  bool cancelled_ = false;
};

// The summary after an import: the counts, and the refused rows saved on
// request.
class TfrmImportSummary : public ui::TForm {
 public:
  TfrmImportSummary(ui::TComponent* owner, const TImportPlan& plan, const TImportSummary& summary);
  ui::TLabel* lblImported;
  ui::TLabel* lblRefused;
  ui::TLabel* lblStopped;  // why the import stopped early, and the rows left; empty when it did not
  ui::TBitBtn* bbtnSave;
  ui::TBitBtn* bbtnOk;
  void SaveClick();

 private:
  const TImportPlan& plan_;
  const TImportSummary& summary_;
};

}  // namespace app
