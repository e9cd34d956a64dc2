// The preview: a modal form that shows a report's generated pages, with
// page buttons, a zoom choice, Print (the pages shown, not generated
// again) and Save as PDF.
//
// Keys: Page Down and Page Up turn pages, Ctrl+Home and Ctrl+End go to the
// first and last page, Esc closes.
#pragma once

#include <memory>

#include "platform/report/PageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace report {

class TPreviewForm : public ui::TForm {
 public:
  TPreviewForm(std::shared_ptr<const TPageList> pages, AnsiString title);

  const TPageList& Pages() const { return *pages_; }
  // The page shown, from 0.
  int PageIndex() const { return pageIndex_; }
  void ShowPage(int index);
  // Pixels of the shown page per 1/96 inch.
  double Zoom() const { return zoom_; }

  ui::TPanel* pnlTools;
  ui::TButton* btnFirst;
  ui::TButton* btnPrior;
  ui::TButton* btnNext;
  ui::TButton* btnLast;
  ui::TLabel* lblPage;
  ui::TComboBox* cbxZoom;
  ui::TButton* btnPrint;
  ui::TButton* btnSavePdf;
  ui::TButton* btnClose;
  ui::TScrollBox* sbxPage;
  ui::TImage* imgPage;

 private:
  void RenderPage();
  double ChosenZoom() const;
  void FormKeyDown(ui::TObject* sender, uint16_t& key, ui::TShiftState shift);
  void PrintClick(ui::TObject* sender);
  void SavePdfClick(ui::TObject* sender);

  std::shared_ptr<const TPageList> pages_;
  AnsiString title_;
  int pageIndex_ = 0;
  double zoom_ = 1.0;
};

}  // namespace report
