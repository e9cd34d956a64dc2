// Preview, printing and PDF export of a report, and the output sink.
#include "platform/report/Output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <cstdlib>

#include "platform/report/Painter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/Testing.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Testing.h"

namespace report {

namespace {

// The environment variable is read on the first call only, and a folder given to SetOutputSink
// later replaces it for the rest of the run. SendToSink takes an empty folder to mean that there
// is no sink.
std::string& Sink() {
  static std::string folder = [] {
    const char* env = std::getenv("TALLYO_REPORT_SINK");
    return std::string(env ? rtl::Utf8ToCp1252(env) : "");
  }();
  return folder;
}

// "Printing page n of m" with a bar, shown while pages go to the printer.
// The job runs inside one event: the window is repainted explicitly.
class TPrintProgress : public ui::TForm {
 public:
  explicit TPrintProgress(int pageCount) : TForm(nullptr), pageCount_(pageCount) {
    SetCaption("Printing");
    SetBorderStyle(ui::bsDialog);
    SetBorderIcons({});
    SetPosition(ui::poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(72);
    label_ = ui::Put<ui::TLabel>(this, this);
    label_->SetBounds(12, 12, 276, 13);
    bar_ = ui::Put<ui::TProgressBar>(this, this);
    bar_->SetBounds(12, 36, 276, 18);
    // A report without pages still gets the range 0 to 1, so the bar's range is not empty.
    bar_->SetRange(0, std::max(1, pageCount));
    Show();
  }
  void Step(int page) {
    label_->SetCaption("Printing page " + rtl::IntToStr(page) + " of " + rtl::IntToStr(pageCount_));
    bar_->SetPosition(page);
    Repaint();
  }

 private:
  int pageCount_;
  ui::TLabel* label_;
  ui::TProgressBar* bar_;
};

// Lets a unique_ptr own a form: it is released through TComponent::Free, also when printing or the
// modal loop throws.
struct FormDeleter {
  void operator()(ui::TForm* form) const { ui::TComponent::Free(form); }
};

void PrintOnPrinter(const TPageList& pages, const AnsiString& title, TPrintProgress& progress) {
  const ui::TPrinterSettings& settings = ui::PrinterSettings();
  QPrinter printer(QPrinter::HighResolution);
  if (!settings.PrinterName.empty())
    printer.setPrinterName(QString::fromStdString(rtl::Cp1252ToUtf8(settings.PrinterName)));
  if (!printer.isValid()) throw rtl::Exception("Printer selected is not valid");
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setPageOrientation(QPageLayout::Portrait);
  // Items are placed from the corner of the sheet and already include the margins, so the origin
  // must be the paper's corner and not that of the printable area.
  printer.setFullPage(true);
  printer.setCopyCount(std::max(1, settings.Copies));
  printer.setDocName(QString::fromStdString(rtl::Cp1252ToUtf8(title.empty() ? "Report" : title)));
  QPainter painter;
  if (!painter.begin(&printer)) throw rtl::Exception("Printing failed");
  // Items are in 1/96 inch. At 600 dots per inch the scale is 6.25, and the page width of 816
  // covers 5100 dots.
  double scale = printer.resolution() / 96.0;
  painter.scale(scale, scale);
  for (size_t i = 0; i < pages.Pages.size(); ++i) {
    progress.Step(static_cast<int>(i) + 1);
    // The printer begins on its first page, so a new one is asked for only between pages; doing it
    // for the first too would put out a blank sheet.
    if (i > 0) printer.newPage();
    Render(pages.Pages[i], painter);
  }
  if (!painter.end()) throw rtl::Exception("Printing failed");
}

}  // namespace

void SetOutputSink(const std::string& folder) {
  Sink() = folder;
}

const std::string& OutputSink() {
  return Sink();
}

namespace detail {

// False leaves the pages to the caller, which then shows or prints them. WritePdf throws when it
// fails, so true means that the file was written.
bool SendToSink(const TPageList& pages, const AnsiString& title) {
  if (Sink().empty()) return false;
  WritePdf(pages, testing::detail::NextSinkFile(Sink()), title);
  return true;
}

// The sink is tried first, before a progress window exists. Test mode comes next: it steps the
// window through the pages and records the list without touching a printer.
void PrintPages(const std::shared_ptr<const TPageList>& pages, const AnsiString& title) {
  if (SendToSink(*pages, title)) return;
  std::unique_ptr<TPrintProgress, FormDeleter> progress(new TPrintProgress(pages->Count()));
  if (ui::testing::Enabled()) {
    for (int page = 1; page <= pages->Count(); ++page) progress->Step(page);
    testing::detail::AddPrinted(pages);
    return;
  }
  PrintOnPrinter(*pages, title, *progress);
}

}  // namespace detail

void TReport::Preview() {
  // The form shares this list, so the pages stay alive while it prints or saves them.
  std::shared_ptr<const TPageList> pages = Prepare();
  if (detail::SendToSink(*pages, title_)) return;
  std::unique_ptr<TPreviewForm, FormDeleter> form(new TPreviewForm(pages, title_));
  form->ShowModal();
}

void TReport::Print() {
  detail::PrintPages(Prepare(), title_);
}

void TReport::ExportToPdf(const AnsiString& fileName) {
  // The sink is not consulted here: an export goes to the file the caller named.
  WritePdf(*Prepare(), fileName, title_);
}

}  // namespace report
