// What the five templates of the report menu share (BOOK1, BOOK3, LIST1,
// LIST2, LIST4): the page set-up of every report template (TemplateForm.h),
// a page header whose date and time print MenuUnit's texts, with the page
// number and the detail level at the right; the up to eight pictures of a
// book or list entry with their layouts; the year-end date of a book.
//
// Page header, by band:
//   MyDate, MyTime   left, first and second line: MenuUnit's date and time
//   the title        centred, bold (each template names and sizes its own)
//   QRSysData1       left 640, first line: the prefix and the page number
//   the level        left 640, second line ("Simple Listing", ...)
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>

#include "app/reports/TemplateForm.h"
#include "platform/rtl/DateTime.h"

namespace app {

class TMenuTemplate : public TTemplateForm {
 public:
  report::TReportBand* PageHeaderBand1;
  report::TReportLabel* MyDate;
  report::TReportLabel* MyTime;
  report::TReportSysData* QRSysData1;

 protected:
  // `pagePrefix`: the text before the page number ("Page  ").
  TMenuTemplate(ui::TComponent* owner, const std::string& name, int headerHeight,
                const std::string& pagePrefix);

  // A title of the page header, centred on the band, bold.
  report::TReportLabel* NewTitle(const std::string& name, const ui::AnsiString& caption, int top,
                                 int size);
  // The label under the page number.
  report::TReportLabel* NewLevelLabel(const std::string& name, const ui::AnsiString& caption);
};

// Where a picture prints in its band (1/96 inch).
struct TPictureSpot {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
// Per count of pictures (1 to 8), the place of each.
using TPictureLayouts = std::array<std::array<TPictureSpot, 8>, 8>;

// The eight picture controls of a band (QRImage1 to QRImage8), centred,
// disabled until a layout uses them.
class TMenuPictures {
 public:
  // Makes the controls, owned by `owner`, on the band.
  void Create(ui::TComponent* owner, report::TReportBand* band);

  report::TReportImage* operator[](int i) const { return images_[static_cast<size_t>(i)]; }
  // Every picture disabled and emptied.
  void Clear();
  void SetStretch(bool on);
  // Places and enables the pictures of the layout of `count`; any count
  // outside 2 to 8 takes the layout of one.
  void Apply(const TPictureLayouts& layouts, int count);
  // Loads the subject's pictures from the Images row found (LoadPictureChain)
  // into the first `count` controls (1 to 8).
  void Load(int count);

 private:
  std::array<report::TReportImage*, 8> images_{};
};

// The last day of the book's year-end month `month` in the year of
// `today`, or of the next year when that day is past; a month outside 1 to
// 12 counts as December. "dd mmmm yyyy" with `dayFirst`, else
// "mmmm dd, yyyy".
std::string YearEndText(int month, rtl::TDateTime today, bool dayFirst);

}  // namespace app
