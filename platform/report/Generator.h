// Private to the report layer: the generation of a report's pages (the
// order is told in Report.h) and the canvas that bands and controls print
// their display items on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/Report.h"

namespace report::detail {

// Where a band prints: its page, its top-left corner on the page and the
// height of it that lies on the page body (less than the band's height
// when a band taller than a page is cut).
struct TBandCanvas {
  TPage* page = nullptr;
  const TReportBand* band = nullptr;
  int left = 0;
  int top = 0;
  int visibleHeight = 0;
  int pageNumber = 0;
  int detailCount = 0;

  // A line of text, in band coordinates; the caller checked that it fits.
  void AddText(int x, int y, int width, int height, AnsiString text, const ui::TFont& font,
               const std::string& control);
  // A filled area, in band coordinates, cut at the band's visible height
  // or, with `wholeOnPage` (the frame of a picture, which is drawn whole),
  // only by the page.
  void AddRect(TItemKind kind, const ui::TRect& bandRect, ui::TColor color,
               const std::string& control, bool wholeOnPage = false);
  // A picture drawn into `dest`, clipped by `clip` (null: by the page).
  void AddPicture(const ui::TRect& dest, const ui::TRect* clip, const ui::TBitmap& bitmap,
                  const std::string& control);
  // Lines of a frame around a box (band coordinates), each inside the box.
  void AddFrame(const TFrame& frame, const ui::TRect& box, const std::string& control,
                bool wholeOnPage = false);
};

class TGenerator {
 public:
  explicit TGenerator(TReport& report);
  TGenerator(const TGenerator&) = delete;
  TGenerator& operator=(const TGenerator&) = delete;

  std::shared_ptr<TPageList> Run();

 private:
  struct Group {
    TReportGroup* band;
    std::vector<db::TField*> fields;
    std::string key;
    // A field the data set does not have: an error once the group is
    // enabled (a disabled group needs none of its fields).
    std::string missing;
  };

  void CollectBands();
  void BindGroup(Group& group);
  void KeyOf(const Group& group, std::string& key) const;
  void NewPage();
  // A new page for a footer or the summary of `need` height that does not
  // fit: the closing lines of this page move along when they fit there.
  void NewPageWithClosingLines(int need);
  void Turn(TReportBand* band);
  void TurnAll(const std::vector<TReportBand*>& bands);
  int KeptHeight(const TReportBand* band) const;
  void PrintBand(TReportBand* band);
  void FeedExpressions();
  void RunRows();

  TReport& report_;
  db::TDataSet* dataSet_ = nullptr;
  std::shared_ptr<TPageList> pages_;
  TPage* page_ = nullptr;
  int y_ = 0;          // body y of the next band
  bool fresh_ = true;  // nothing of non-zero height below the headers yet
  bool inHeaders_ = false;
  bool onRow_ = false;  // the detail bands print rows of the data set
  int detailCount_ = 0;
  // The bands printed below the headers of the current page, in order:
  // where each began and where its display items, pictures and turn are.
  struct Placed {
    TBandType type;
    int y;
    size_t item, picture, turn;
  };
  std::vector<Placed> placed_;
  std::vector<TReportBand*> pageHeaders_, columnHeaders_, details_, summaries_;
  std::vector<Group> groups_;
  std::vector<TReportExpr*> expressions_;
  std::string scratchKey_;
};

}  // namespace report::detail
