/*
 * Builds the preview window and shows one page at a time as a picture. Buttons and keys go through
 * ShowPage, which limits the index, has RenderPage draw the page and then updates the label and
 * buttons. RenderPage asks ChosenZoom for the scale, draws through the shared Render and passes
 * the result to the image control; a new zoom choice runs it again, as does a resize while the
 * page is fitted to the window. Printing and saving use the page list the form holds.
 */
#include "platform/report/Preview.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/os/File.h"
#include "platform/report/Output.h"
#include "platform/report/Painter.h"
#include "platform/report/Testing.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"
#include "platform/ui/Dialogs.h"

namespace report {

namespace {

// Zoom choices; the first two fit the page to the window.
constexpr const char* kZoomNames[] = {"Whole Page", "Page Width", "50%", "75%",
                                      "100%",       "150%",       "200%"};
// Runs parallel to kZoomNames. The two zeros are not used, as ChosenZoom works out the fits
// itself, and the resize handler also counts on the fits being the first two entries.
constexpr double kZoomFactors[] = {0, 0, 0.5, 0.75, 1.0, 1.5, 2.0};
constexpr int kPageGap = 16;  // grey space around the page
constexpr int kScrollBarRoom = 20;

}  // namespace

// The list must not be null, because Pages() dereferences it without a check.
TPreviewForm::TPreviewForm(std::shared_ptr<const TPageList> pages, AnsiString title)
    : TForm(nullptr), pages_(std::move(pages)), title_(std::move(title)) {
  // Reads the member, since the parameter has been moved from by now.
  SetCaption(title_.empty() ? "Print Preview" : "Print Preview - " + title_);
  SetBorderStyle(ui::bsSizeable);
  SetPosition(ui::poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(880);
  // A screen 768 high gives 688 and one 1080 high gives 1000; without a screen object the height
  // is 700.
  SetClientHeight(std::clamp(ui::Screen ? ui::Screen->Height() - 80 : 700, 400, 1000));

  pnlTools = ui::Put<ui::TPanel>(this, this);
  pnlTools->SetAlign(ui::alTop);
  pnlTools->SetHeight(34);
  struct ButtonPlace {
    ui::TButton** button;
    const char* caption;
    int left, width;
  };
  // The table holds the addresses of the button members. The loop fills them in, so handlers can
  // be attached only after it.
  const ButtonPlace places[] = {
      {&btnFirst, "&First", 6, 60},   {&btnPrior, "&Prior", 70, 60},
      {&btnNext, "&Next", 134, 60},   {&btnLast, "&Last", 198, 60},
      {&btnPrint, "P&rint", 560, 84}, {&btnSavePdf, "Save as P&DF", 648, 110},
      {&btnClose, "&Close", 762, 84},
  };
  for (const ButtonPlace& p : places) {
    *p.button = ui::Put<ui::TButton>(pnlTools, this);
    (*p.button)->SetBounds(p.left, 5, p.width, 24);
    (*p.button)->SetCaption(p.caption);
  }
  // The handlers may pass an index outside the pages, as ShowPage limits it.
  btnFirst->OnClick = [this](ui::TObject*) { ShowPage(0); };
  btnPrior->OnClick = [this](ui::TObject*) { ShowPage(pageIndex_ - 1); };
  btnNext->OnClick = [this](ui::TObject*) { ShowPage(pageIndex_ + 1); };
  btnLast->OnClick = [this](ui::TObject*) { ShowPage(Pages().Count() - 1); };
  btnPrint->OnClick.Bind(this, &TPreviewForm::PrintClick);
  btnSavePdf->OnClick.Bind(this, &TPreviewForm::SavePdfClick);
  btnClose->SetCancel(true);
  btnClose->SetModalResult(ui::mrCancel);

  lblPage = ui::Put<ui::TLabel>(pnlTools, this);
  lblPage->SetBounds(272, 10, 100, 13);
  cbxZoom = ui::Put<ui::TComboBox>(pnlTools, this);
  cbxZoom->SetStyle(ui::csDropDownList);
  cbxZoom->SetBounds(380, 6, 110, 21);
  for (const char* name : kZoomNames) cbxZoom->Items()->Add(name);
  // The choice is made before OnChange is attached, as RenderPage needs the scroll box and image
  // that are created further down.
  cbxZoom->SetItemIndex(1);
  cbxZoom->OnChange = [this](ui::TObject*) { RenderPage(); };

  sbxPage = ui::Put<ui::TScrollBox>(this, this);
  sbxPage->SetAlign(ui::alClient);
  sbxPage->SetBorderStyle(ui::bsNone);
  sbxPage->SetColor(ui::clAppWorkSpace);
  imgPage = ui::Put<ui::TImage>(sbxPage, this);

  OnKeyDown.Bind(this, &TPreviewForm::FormKeyDown);
  OnResize = [this](ui::TObject*) {
    // Only the two fits depend on the window's size.
    if (cbxZoom->ItemIndex() < 2) RenderPage();
  };
  // Comes last because it uses the label, the buttons, the zoom box and the image.
  ShowPage(0);
}

void TPreviewForm::ShowPage(int index) {
  int count = Pages().Count();
  // With three pages, -1 becomes 0 and 3 becomes 2. With none, the inner max keeps the upper limit
  // at 0, since clamp needs a range that is not reversed.
  pageIndex_ = std::clamp(index, 0, std::max(0, count - 1));
  RenderPage();
  lblPage->SetCaption(count == 0 ? "No pages"
                                 : "Page " + rtl::IntToStr(pageIndex_ + 1) + " of " +
                                       rtl::IntToStr(count));
  btnFirst->SetEnabled(pageIndex_ > 0);
  btnPrior->SetEnabled(pageIndex_ > 0);
  btnNext->SetEnabled(pageIndex_ + 1 < count);
  btnLast->SetEnabled(pageIndex_ + 1 < count);
  btnPrint->SetEnabled(count > 0);
  btnSavePdf->SetEnabled(count > 0);
}

double TPreviewForm::ChosenZoom() const {
  // No choice, -1, counts as Whole Page.
  int index = std::clamp(cbxZoom->ItemIndex(), 0, static_cast<int>(std::size(kZoomNames)) - 1);
  // Room for a scroll bar is always set aside: a client width of 880 leaves 828, a zoom of about
  // 1.015. The floor of 100 keeps the zoom above zero in a tiny window.
  double width = std::max(100, sbxPage->ClientWidth() - 2 * kPageGap - kScrollBarRoom);
  double height = std::max(100, sbxPage->ClientHeight() - 2 * kPageGap);
  // The smaller ratio lets both sides fit.
  if (index == 0) return std::min(width / kPageWidth, height / kPageHeight);
  if (index == 1) return width / kPageWidth;
  return kZoomFactors[index];
}

void TPreviewForm::RenderPage() {
  zoom_ = ChosenZoom();
  int width = static_cast<int>(std::lround(kPageWidth * zoom_));
  int height = static_cast<int>(std::lround(kPageHeight * zoom_));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.save();
    // Scales by the rounded pixel size and not by zoom_, so the page fills the image exactly.
    painter.scale(static_cast<double>(width) / kPageWidth,
                  static_cast<double>(height) / kPageHeight);
    if (pageIndex_ < Pages().Count())
      Render(Pages().Pages[static_cast<size_t>(pageIndex_)], painter);
    // Back to pixels, so that the border is one pixel wide at each zoom. The size is less 1
    // because the outline takes one pixel more than the rectangle given.
    painter.restore();
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(0, 0, width - 1, height - 1);
  }
  // The forms layer takes pictures as files in memory.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  ui::TBitmap bitmap;
  bitmap.LoadFromMemory(bytes.constData(), static_cast<size_t>(bytes.size()));
  imgPage->Picture()->Assign(bitmap);
  // Centres a page narrower than the window: with a client width of 880 and a page of 408, left is
  // 226. A wider page starts at the gap.
  int left = std::max(kPageGap, (sbxPage->ClientWidth() - kScrollBarRoom - width) / 2);
  imgPage->SetBounds(left, kPageGap, width, height);
}

void TPreviewForm::FormKeyDown(ui::TObject*, uint16_t& key, ui::TShiftState shift) {
  if (key == ui::VK_NEXT) {
    ShowPage(pageIndex_ + 1);
  } else if (key == ui::VK_PRIOR) {
    ShowPage(pageIndex_ - 1);
  } else if (key == ui::VK_HOME && shift.Contains(ui::ssCtrl)) {
    ShowPage(0);
  } else if (key == ui::VK_END && shift.Contains(ui::ssCtrl)) {
    ShowPage(Pages().Count() - 1);
  } else {
    // Other keys, among them Home and End without Ctrl, pass on unchanged.
    return;
  }
  // A zero key marks it as used, so the focused control does not act on it as well.
  key = 0;
}

void TPreviewForm::PrintClick(ui::TObject*) {
  detail::PrintPages(pages_, title_);
}

void TPreviewForm::SavePdfClick(ui::TObject*) {
  // The folder of the last PDF saved in this run, else the user's
  // documents: never the program's data folder, the current one.
  std::string& last = testing::detail::LastPdfFolder();
  ui::TSaveDialog dialog(nullptr);
  dialog.InitialDir = last.empty() ? rtl::Utf8ToCp1252(os::DocumentsFolder()) : last;
  dialog.Title = "Save as PDF";
  dialog.Filter = "PDF files (*.pdf)|*.pdf";
  dialog.DefaultExt = "pdf";
  dialog.FileName = (title_.empty() ? "Report" : title_) + ".pdf";
  dialog.Options = {ui::ofOverwritePrompt, ui::ofHideReadOnly};
  if (!dialog.Execute()) return;
  const size_t slash = dialog.FileName.find_last_of('/');
  // "/home/x.pdf" gives "/home"; for "/x.pdf" the minimum of 1 keeps the root "/". The folder is
  // stored before the write, so it is kept even if that throws.
  if (slash != std::string::npos) last = dialog.FileName.substr(0, std::max<size_t>(slash, 1));
  WritePdf(*pages_, dialog.FileName, title_);
}

}  // namespace report
