// A report: bands with printable controls that print the rows of one data
// set on Letter pages, previewed, printed or written to a PDF file.
//
// Prepare() generates the pages (PageList.h) without drawing anything;
// Preview(), Print() and ExportToPdf() generate and then draw them. An
// exception raised by a handler ends the generation and leaves these calls
// before anything is shown, printed or written.
//
// Generation, exactly in this order:
//  1. BeforePrint of the report (printReport false: no pages at all). Then
//     the data set is taken (opened if closed) and put on its first row,
//     and page 1 starts: the page headers' turns, then the column
//     headers', on the first row, before any group or detail band.
//  2. Per row: the headers of the outermost group whose key changed and
//     of every group inside it (on the first row, of all groups), then the
//     detail bands. After Next, when a key changes or the rows end, the
//     data set steps back to the ended group's last row while the footers
//     of the ended groups print, innermost first; after the last row the
//     summary follows.
//  3. No data set or an empty one: the detail bands once, then the
//     summary; no group bands. That detail stands for no row: it feeds no
//     count or sum, so the totals are zero.
//  4. A band's turn (enabled bands only; a disabled band's children get
//     none): its BeforePrint; when it prints, it begins a new page if it
//     forces one (ForceNewPage, also when set in its own BeforePrint) or
//     does not fit (body y + its height + the heights of the enabled
//     children kept with it > 960), unless the page is fresh: nothing of
//     non-zero height printed since its headers. A band that ends exactly
//     at 960 fits; one taller than a fresh page is cut at the page's end.
//     A detail band then feeds the counts and sums; its background,
//     controls (creation order) and frame lines print. AfterPrint(printed)
//     follows even a suppressed band, resetting expressions restart, then
//     the children take their turns, even after a suppressed parent.
//     Zero-height bands print nothing, but their ForceNewPage counts.
//  5. A new page: the page and column headers' turns on the current row
//     (for a footer: its group's last row), then the band.
//  6. Totals stay with the lines they close: when a group footer or the
//     summary does not fit (not forced), the last detail band of the page,
//     with the group headers right before it and the footers after it,
//     moves to the new page with it, as printed, when all of them fit
//     there and the page left behind keeps a band below its headers.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/report/Bands.h"
#include "platform/report/PageList.h"
#include "platform/report/Printables.h"

namespace report {

using TReportBeforePrintEvent = ui::TEvent<ui::TObject*, bool&>;

// A report that cannot generate: a bad expression, a field that is not
// numeric for a sum, a generation started inside another.
class EReportError : public rtl::Exception {
 public:
  using Exception::Exception;
};
// A file that cannot be written.
class EFCreateError : public rtl::EStreamError {
 public:
  using EStreamError::EStreamError;
};

class TReport : public ui::TComponent {
 public:
  explicit TReport(ui::TComponent* owner);
  ~TReport() override;

  // The rows to print (read after the report's BeforePrint); null: none.
  db::TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(db::TDataSet* dataSet);
  // The page being generated, from 1 (after a generation: its last page).
  int PageNumber() const { return pageNumber_; }
  // The title of print jobs and PDF files.
  const AnsiString& ReportTitle() const { return title_; }
  void SetReportTitle(AnsiString title) { title_ = std::move(title); }

  int BandCount() const { return static_cast<int>(bands_.size()); }
  TReportBand* Bands(int index) const;

  // Generates the pages.
  std::shared_ptr<const TPageList> Prepare();
  // Generates the pages and shows them in the modal preview, from which
  // the user prints those pages or saves them as PDF.
  void Preview();
  // Generates the pages and prints them on the printer of the printer
  // set-up (ui::PrinterSettings), with a progress window.
  void Print();
  // Generates the pages and writes them as a PDF file.
  void ExportToPdf(const AnsiString& fileName);

  TReportBeforePrintEvent BeforePrint;

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  friend class TReportBand;
  friend class detail::TGenerator;

  db::TDataSet* dataSet_ = nullptr;
  AnsiString title_;
  int pageNumber_ = 0;
  bool generating_ = false;
  std::vector<TReportBand*> bands_;  // creation order; children and footers too
};

// Where Preview() and Print() send their pages: an empty folder (the
// start, unless the environment variable TALLYO_REPORT_SINK names one)
// means the screen and the printer; a folder means numbered PDF files in
// it ("report-001.pdf", ...), for checking a program's reports without a
// display or printer.
void SetOutputSink(const std::string& folder);
const std::string& OutputSink();

}  // namespace report
