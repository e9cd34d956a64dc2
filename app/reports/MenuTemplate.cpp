/*
 * Builds the page header shared by the menu's templates, manages their picture controls and works
 * out a book's year-end date. Header texts are read from MenuUnit while printing, so a template
 * can be built before the run's values are known. For pictures, Create must come first because the
 * other methods use its controls without a check; Apply then places and enables them, and Load
 * fills them.
 */
#include "app/reports/MenuTemplate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/reports/MenuUnit.h"
#include "app/reports/ReportPicture.h"
#include "platform/rtl/DateText.h"

namespace app {

TMenuTemplate::TMenuTemplate(ui::TComponent* owner, const std::string& name, int headerHeight,
                             const std::string& pagePrefix)
    : TTemplateForm(owner, name) {
  PageHeaderBand1 = NewBand(report::rbPageHeader, "PageHeaderBand1", headerHeight);
  MyDate = NewLabel(PageHeaderBand1, "MyDate", 0, 2, "myDate");
  // The text is fetched at print time, so the caption given above is only a placeholder.
  MyDate->OnPrint = [](ui::TObject*, ui::AnsiString& value) { value = MenuUnit.DateText; };
  MyTime = NewLabel(PageHeaderBand1, "MyTime", 0, 16, "myTime");
  MyTime->OnPrint = [](ui::TObject*, ui::AnsiString& value) { value = MenuUnit.TimeText; };
  QRSysData1 = new report::TReportSysData(this, PageHeaderBand1);
  QRSysData1->SetName("QRSysData1");
  QRSysData1->SetBounds(640, 2, 80, 13);
  QRSysData1->SetText(pagePrefix);
}

report::TReportLabel* TMenuTemplate::NewTitle(const std::string& name,
                                              const ui::AnsiString& caption, int top, int size) {
  // The left of 0 does not decide the position, as the title is centred on the band below.
  report::TReportLabel* title = NewLabel(PageHeaderBand1, name, 0, top, caption, true);
  title->Font()->SetSize(size);
  title->SetAlignment(ui::taCenter);
  title->SetAlignToBand(true);
  return title;
}

report::TReportLabel* TMenuTemplate::NewLevelLabel(const std::string& name,
                                                   const ui::AnsiString& caption) {
  return NewLabel(PageHeaderBand1, name, 640, 16, caption);
}

// ---- TMenuPictures

void TMenuPictures::Create(ui::TComponent* owner, report::TReportBand* band) {
  for (size_t i = 0; i < images_.size(); ++i) {
    auto* image = new report::TReportImage(owner, band);
    image->SetName("QRImage" + std::to_string(i + 1));
    image->SetCenter(true);
    image->SetEnabled(false);
    images_[i] = image;
  }
}

// Apply enables controls but disables none. Going from four pictures to two without this call
// would leave the third and fourth enabled with their old content.
void TMenuPictures::Clear() {
  for (report::TReportImage* image : images_) {
    image->SetEnabled(false);
    image->Picture()->Clear();
  }
}

void TMenuPictures::SetStretch(bool on) {
  for (report::TReportImage* image : images_) image->SetStretch(on);
}

void TMenuPictures::Apply(const TPictureLayouts& layouts, int count) {
  if (count < 2 || count > 8) count = 1;
  // Layouts are stored from index 0, so a count of 4 uses row 3 and its first four spots.
  const auto& spots = layouts[static_cast<size_t>(count - 1)];
  for (int i = 0; i < count; ++i) {
    const TPictureSpot& s = spots[static_cast<size_t>(i)];
    report::TReportImage* image = images_[static_cast<size_t>(i)];
    image->SetBounds(s.Left, s.Top, s.Width, s.Height);
    image->SetEnabled(true);
  }
}

void TMenuPictures::Load(int count) {
  // Keeps the loop inside the array: 0 becomes 1 and 12 becomes 8.
  count = std::clamp(count, 1, static_cast<int>(images_.size()));
  std::vector<ui::TPicture*> pictures;
  for (int i = 0; i < count; ++i) pictures.push_back(images_[static_cast<size_t>(i)]->Picture());
  LoadPictureChain(MenuUnit.PictureFolder, pictures);
}

std::string YearEndText(int month, rtl::TDateTime today, bool dayFirst) {
  if (month < 1 || month > 12) month = 12;
  // Dropping the time of day keeps the last day itself current: at three in the afternoon of 30
  // June, a June year-end is still today's date and not next year's.
  const rtl::TDateTime day = std::floor(today);
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(day, y, m, d);
  const int year = y;
  rtl::TDateTime end = rtl::EncodeDate(year, month, rtl::DaysInAMonth(year, month));
  // The length of the month is taken again for the new year, so a February year-end passed in a
  // 28-day year gives the 29th if the next is a leap year.
  if (end < day) end = rtl::EncodeDate(year + 1, month, rtl::DaysInAMonth(year + 1, month));
  return rtl::FormatDateTime(dayFirst ? "dd mmmm yyyy" : "mmmm dd, yyyy", end);
}

}  // namespace app
