// TfrmPrintBox ("Print Item or Items"): the Print of the item list and of
// the item editor. Its caller's request (TPrintBoxRequest, kept whole in
// Request) names the item, the book and what the caller's list shows; the
// dialog offers
//   - the detail of the one item (RP0500): the request goes into the data
//     module's report fields and the one parameter row of Reports, and
//     RunReportById previews it;
//   - the items of the list's entry view (a box, a category, a
//     place, a place and room) and
//   - all items of the book, of the box (BoxInAllBooks) or of all books
//     (AllItems):
//     both handed to the report options (TfrmReportItems) with the request
//     it prepares in Options, the caller being the print dialog and every
//     status chosen.
// The detail's last options (heavy or light, with the picture or not)
// stay for the rest of the program's run (PrintBoxUnit).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "app/main/ReportPort.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The report port's entry: the dialog for the request, shown modally and
// freed.
void ShowPrintBox(const TPrintBoxRequest& request);

// The detail's last options, for the next dialog of the run.
struct TPrintBoxUnit {
  bool PrintBoxHeavyDetail = true;
  bool PrintBoxPrimaryImage = false;
};
extern TPrintBoxUnit PrintBoxUnit;

class TfrmPrintBox : public ui::TForm {
 public:
  explicit TfrmPrintBox(ui::TComponent* owner);

  // The caller's request.
  TPrintBoxRequest Request;
  // What the list reports ask of the report options.
  TReportItemsRequest Options;

  ui::TGroupBox* gbxItem;
  ui::TEdit* txtItemName;
  ui::TCheckBox* cbxPrimaryImage;
  ui::TRadioButton* rbtnHeavyDetail;
  ui::TRadioButton* rbtnLightDetail;
  ui::TBitBtn* bbtnPrintDetail;
  ui::TGroupBox* gbxList;
  ui::TLabel* lblView1;
  ui::TEdit* txtView1;
  ui::TLabel* lblView2;
  ui::TEdit* txtView2;
  ui::TBitBtn* bbtnPrintView;
  ui::TLabel* lblBook;
  ui::TEdit* txtBookName;
  ui::TBitBtn* bbtnPrintItems;
  ui::TBitBtn* bbtnClose;
  ui::TBitBtn* bbtnHelp;

  void bbtnPrintDetailClick();
  void bbtnPrintViewClick();
  void bbtnPrintItemsClick();

 private:
  void FormShow();
  void FormClose();
  // The report options for Options, modally, freed afterwards.
  void OpenReportOptions();
};

}  // namespace app
