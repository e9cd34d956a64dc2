// TfrmExportItems ("Export Items"), File > Export Items...: the items of
// one item book or of all of them, of the statuses ticked, as a CSV file
// for a spreadsheet (ItemExport.h).
//
// The user picks the book ("All Books" first), ticks statuses (all ticked
// at the start; F5 ticks all, F6 clears all) and names the file, typed or
// chosen with Browse (a save dialog in the documents folder). Export adds
// ".csv" to a name without an extension, asks before replacing a file,
// writes (a progress bar when more than 1,000 items are to be written),
// says how many items the file holds and closes; a failure is shown and the
// dialog stays, the old file as it was.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/jobs/ItemExport.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

inline constexpr int kExportItemsHelp = 195;
// More items than this are written with a progress bar.
inline constexpr int32_t kExportProgressFrom = 1000;

// Shows the dialog modally and frees it (the job port's entry).
void ShowExportItems(ui::TComponent* owner);

class TfrmExportItems : public ui::TForm {
 public:
  explicit TfrmExportItems(ui::TComponent* owner);

  ui::TLabel* lblBook;
  ui::TComboBox* cbxBook;
  ui::TGroupBox* gbxStatus;
  std::array<ui::TCheckBox*, kExportStatusCount> StatusBoxes{};
  ui::TBitBtn* bbtnSelectAll;
  ui::TBitBtn* bbtnClearAll;
  ui::TLabel* lblFile;
  ui::TEdit* txtFile;
  ui::TBitBtn* bbtnBrowse;
  ui::TProgressBar* Progress;
  ui::TBitBtn* bbtnExport;
  ui::TBitBtn* bbtnCancel;
  ui::TBitBtn* bbtnHelp;

  // The handlers, public for the tests' clicks.
  void BrowseClick();
  void ExportClick();
  void SelectAllStatuses(bool on);

 private:
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);

  std::vector<TExportBook> books_;
};

}  // namespace app
