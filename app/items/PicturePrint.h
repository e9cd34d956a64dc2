// Printing the picture shown: a small set-up dialog asks whether the
// picture is photograph-like (printed in the upper part of the page) or a
// document (over the whole page), and whether it is fitted to its area or
// enlarged by a whole multiplier; a report of one band holds the picture
// and goes to the report layer's preview. A file that cannot be read at
// print time prints the page with "IMAGE NOT FOUND".
//
// Threads: the GUI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/report/Report.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Types.h"

namespace app {

class TfrmPrintImageSetup : public ui::TForm {
 public:
  explicit TfrmPrintImageSetup(ui::TComponent* owner);

  ui::TGroupBox* gbxType;
  ui::TRadioButton* rbtnPicture;
  ui::TRadioButton* rbtnDocument;
  ui::TCheckBox* ckbAutoAdjust;
  ui::TLabel* Label1;
  ui::TComboBox* cbxMult;
  ui::TBitBtn* bbtnOk;
  ui::TBitBtn* bbtnCancel;
  ui::TBitBtn* bbtnHelp;

  // The multiplier read from the box when the dialog closes (a text that
  // is not a whole number from 1 to 9 prints with 1).
  int Multiplier = 0;
};

// Where the picture goes on the band (720 x 960 units): its area by type
// (document: the whole band; picture: 717 x 538 at (2, 200)), stretched to
// it with Auto Adjust or when the enlarged picture does not fit, else the
// enlarged size centred on the band, or the natural size centred in the
// area for a multiplier below 2.
struct TPrintPlacement {
  ui::TRect Area;
  bool Stretch = false;
};
TPrintPlacement PlacePrintedPicture(bool pictureType, bool autoAdjust, int multiplier, int width,
                                    int height);

// The report of one page for `file` (the caller previews or prepares it).
std::unique_ptr<report::TReport> NewPicturePrint(const std::string& file, bool pictureType,
                                                 bool autoAdjust, int multiplier);

// The picture window's Print: the set-up dialog, then the preview.
void RunPicturePrint(const std::string& file);

}  // namespace app
