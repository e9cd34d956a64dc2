/*
 * Turns a report and the rows of its data set into pages of display items. Run sorts the bands by
 * type, opens the first page, walks the rows and ends with the summaries. Each band passes through
 * Turn, which raises its events, breaks the page when needed, prints it and then gives its
 * children their turns. While a band prints, its controls append items through a TBandCanvas,
 * which shifts band coordinates to page coordinates. The position y_, fresh_ and placed_ describe
 * the current page and start anew with it. The collected lists are not emptied, so one generator
 * serves one run.
 */
#include "platform/report/Generator.h"

#include <algorithm>

#include "platform/rtl/Cp1252.h"

namespace report::detail {

namespace {

ui::TRect Moved(const ui::TRect& r, int dx, int dy) {
  return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Rectangles that do not meet give an empty one, not a negative size: a right edge of 10 against a
// left edge of 20 yields Left 20 and Right 20.
ui::TRect Intersect(const ui::TRect& a, const ui::TRect& b) {
  ui::TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
              std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// As a picture's clip this also marks "no clip of its own", which NewPageWithClosingLines tests
// for when it moves items.
const ui::TRect kPageRect{0, 0, kPageWidth, kPageHeight};

}  // namespace

// ---- TBandCanvas

void TBandCanvas::AddText(int x, int y, int width, int height, AnsiString text,
                          const ui::TFont& font, const std::string& control) {
  TDisplayItem& item = page->Items.emplace_back();
  item.Kind = ikText;
  item.Box = ui::Bounds(left + x, top + y, width, height);
  item.Text = std::move(text);
  item.Font.Name = font.Name();
  item.Font.Size = font.Size();
  item.Font.Style = font.Style();
  item.Font.Color = ui::ColorToRGB(font.Color());
  item.Control = control;
}

void TBandCanvas::AddRect(TItemKind kind, const ui::TRect& bandRect, ui::TColor color,
                          const std::string& control, bool wholeOnPage) {
  ui::TRect r = Moved(bandRect, left, top);
  // With top 100 and visibleHeight 50, a band rectangle from 0 to 80 ends up from 100 to 150 on
  // the page.
  r = Intersect(r, wholeOnPage ? kPageRect : ui::TRect{0, top, kPageWidth, top + visibleHeight});
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TDisplayItem& item = page->Items.emplace_back();
  item.Kind = kind;
  item.Box = r;
  item.Color = ui::ColorToRGB(color);
  item.Control = control;
}

void TBandCanvas::AddPicture(const ui::TRect& dest, const ui::TRect* clip,
                             const ui::TBitmap& bitmap, const std::string& control) {
  TDisplayItem& item = page->Items.emplace_back();
  item.Kind = ikImage;
  item.Box = Moved(dest, left, top);
  item.Clip = clip ? Intersect(Moved(*clip, left, top), kPageRect) : kPageRect;
  // Taken before the bitmap is appended below, so it is the index the bitmap will get.
  item.Picture = static_cast<int>(page->Pictures.size());
  item.Control = control;
  page->Pictures.push_back(bitmap);
}

void TBandCanvas::AddFrame(const TFrame& frame, const ui::TRect& box, const std::string& control,
                           bool wholeOnPage) {
  // A width of zero or less still draws one unit. With width 2 and a box bottom of 40, the bottom
  // line covers 38 to 40.
  int w = std::max(1, frame.Width);
  auto line = [&](const ui::TRect& r) { AddRect(ikLine, r, frame.Color, control, wholeOnPage); };
  if (frame.DrawTop) line({box.Left, box.Top, box.Right, box.Top + w});
  if (frame.DrawBottom) line({box.Left, box.Bottom - w, box.Right, box.Bottom});
  if (frame.DrawLeft) line({box.Left, box.Top, box.Left + w, box.Bottom});
  if (frame.DrawRight) line({box.Right - w, box.Top, box.Right, box.Bottom});
}

// ---- TGenerator

TGenerator::TGenerator(TReport& report) : report_(report) {}

std::shared_ptr<TPageList> TGenerator::Run() {
  pages_ = std::make_shared<TPageList>();
  report_.pageNumber_ = 0;
  bool printReport = true;
  report_.BeforePrint(&report_, printReport);
  // A refused report returns a list without pages, and its data set is neither opened nor moved.
  if (!printReport) return pages_;

  // Read after BeforePrint, so a data set chosen in that event is the one used.
  dataSet_ = report_.DataSet();
  bool hasRows = false;
  if (dataSet_) {
    if (!dataSet_->Active()) dataSet_->Open();
    dataSet_->First();
    hasRows = !dataSet_->Eof();
  }
  CollectBands();
  // Needs the collected lists, since it prints the page and column headers at once.
  NewPage();
  if (hasRows) {
    onRow_ = true;
    RunRows();
    onRow_ = false;
  } else {
    TurnAll(details_);  // stands for no row: it feeds no count or sum
  }
  TurnAll(summaries_);
  return pages_;
}

void TGenerator::CollectBands() {
  for (TReportBand* band : report_.bands_) {
    switch (band->BandType()) {
      case rbPageHeader:
        pageHeaders_.push_back(band);
        break;
      case rbColumnHeader:
        columnHeaders_.push_back(band);
        break;
      case rbGroupHeader:
        // A band of this type that is not a TReportGroup has no expression and takes no turn.
        if (auto* group = dynamic_cast<TReportGroup*>(band)) groups_.push_back({group, {}, {}, {}});
        break;
      case rbDetail:
        details_.push_back(band);
        break;
      case rbSummary:
        summaries_.push_back(band);
        break;
      case rbGroupFooter:
      case rbChild:
        break;  // they print with their group or parent
    }
    // Expressions are gathered from bands of every type, footers and children included, so that
    // each detail row reaches them wherever they print.
    for (TReportControl* control : band->controls_)
      if (auto* expression = dynamic_cast<TReportExpr*>(control)) {
        expression->Bind(dataSet_);
        expression->Reset();
        expressions_.push_back(expression);
      }
  }
  for (Group& group : groups_) BindGroup(group);
}

// Splits at "+", trims spaces and drops the text up to the last dot: "Reports.RT0010 + RT0020"
// gives the fields RT0010 and RT0020. An empty expression leaves the key empty, so the header
// prints on the first row only. An empty part, as in "A++B", throws.
void TGenerator::BindGroup(Group& group) {
  if (!dataSet_) return;
  std::string_view text = group.band->Expression();
  while (!text.empty()) {
    size_t plus = text.find('+');
    std::string_view part = text.substr(0, plus);
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (size_t dot = part.rfind('.'); dot != std::string_view::npos) part.remove_prefix(dot + 1);
    if (part.empty())
      throw EReportError(group.band->Name() + ": bad group expression \"" +
                         group.band->Expression() + "\"");
    db::TField* field = dataSet_->FindField(part);
    // The first unknown name is kept rather than raised here. The null stored beside it is not
    // read, because KeyOf raises the error first.
    if (!field && group.missing.empty()) group.missing = part;
    group.fields.push_back(field);
  }
}

void TGenerator::KeyOf(const Group& group, std::string& key) const {
  // Raises the data set's own error for the field it lacks.
  if (!group.missing.empty()) dataSet_->FieldByName(group.missing);
  key.clear();
  for (const db::TField* field : group.fields) key += field->AsString();
}

// Prints headers from the outside in, then the details, then looks one row ahead for the outermost
// group whose key changes. With two groups and a change in the inner one only, ended is 1: its
// footer prints, then its header for the new row. A change in the outer one gives 0, which closes
// both from the inside out and reopens both.
void TGenerator::RunRows() {
  size_t from = 0;  // the outermost group whose header is due
  for (;;) {
    for (size_t i = from; i < groups_.size(); ++i) {
      Group& group = groups_[i];
      if (!group.band->Enabled()) continue;
      KeyOf(group, group.key);
      Turn(group.band);
    }
    TurnAll(details_);

    dataSet_->Next();
    bool atEnd = dataSet_->Eof();
    // Stays 0 at the end of the data, so every enabled group gets its footer.
    size_t ended = 0;
    if (!atEnd) {
      ended = groups_.size();
      for (size_t i = 0; i < groups_.size(); ++i) {
        if (!groups_[i].band->Enabled()) continue;
        KeyOf(groups_[i], scratchKey_);
        if (scratchKey_ != groups_[i].key) {
          ended = i;
          break;
        }
      }
      if (ended == groups_.size()) {
        // Past the last group, so the next pass prints no header.
        from = ended;
        continue;
      }
      // The footers print on the last row of the groups they close.
      dataSet_->Prior();
    }
    // The test uses i before it is lowered: with three groups and ended 1, the body runs for 2 and
    // then 1.
    for (size_t i = groups_.size(); i-- > ended;) {
      Group& group = groups_[i];
      if (group.band->Enabled() && group.band->FooterBand()) Turn(group.band->FooterBand());
    }
    if (atEnd) return;
    // Returns to the row that Prior stepped back from.
    dataSet_->Next();
    from = ended;
  }
}

void TGenerator::NewPage() {
  // The entries index the items of the page being left and mean nothing on the next one.
  placed_.clear();
  TPage& page = pages_->Pages.emplace_back();
  page.Number = ++report_.pageNumber_;
  // Adding a page may move the others in memory, so page_ must be set again each time.
  page_ = &page;
  y_ = 0;
  // Stops Turn from breaking the page for a header band, which would call NewPage again from
  // within itself.
  inHeaders_ = true;
  TurnAll(pageHeaders_);
  TurnAll(columnHeaders_);
  inHeaders_ = false;
  // Lets a band taller than the body print here, cut, instead of asking for new pages without end.
  fresh_ = true;
}

void TGenerator::TurnAll(const std::vector<TReportBand*>& bands) {
  for (TReportBand* band : bands) Turn(band);
}

// Adds up the kept children at all depths: a kept child of 20 with a kept child of 10 gives 30. A
// child that is not kept leaves out its own children too.
int TGenerator::KeptHeight(const TReportBand* band) const {
  int height = 0;
  for (const TReportChildBand* child : band->children_)
    if (child->Enabled() && child->KeepWithParent()) height += child->Height() + KeptHeight(child);
  return height;
}

void TGenerator::Turn(TReportBand* band) {
  if (!band->Enabled()) return;
  bool print = true;
  band->BeforePrint(band, print);
  if (print) {
    // Measured after BeforePrint, so a height set in that event counts.
    const int need = band->Height() + KeptHeight(band);
    if (!inHeaders_ && !fresh_ && band->ForceNewPage()) {
      NewPage();
    } else if (!inHeaders_ && !fresh_ && y_ + need > kBodyHeight) {
      const TBandType type = band->BandType();
      if (type == rbGroupFooter || type == rbSummary)
        NewPageWithClosingLines(need);
      else
        NewPage();
    }
    // Comes after any page break, so headers of a new page still show the totals without this row,
    // and before printing, so the band's own controls include it.
    if (band->BandType() == rbDetail && onRow_) FeedExpressions();
    PrintBand(band);
  }
  // PrintBand has noted the present size of Turns as this entry's index, so no other turn may be
  // recorded in between.
  pages_->Turns.push_back({band->Name(), report_.pageNumber_, print});
  band->AfterPrint(band, print);
  // Reset follows AfterPrint, so that event still finds the old value, and happens even when the
  // band did not print.
  for (TReportControl* control : band->controls_)
    if (auto* expression = dynamic_cast<TReportExpr*>(control);
        expression && expression->ResetAfterPrint())
      expression->Reset();
  for (size_t i = 0; i < band->children_.size(); ++i) Turn(band->children_[i]);
}

// Keeps a footer or summary from standing alone on a new page by bringing the last detail along.
// Without a detail on this page, moving stays empty and only the page changes.
void TGenerator::NewPageWithClosingLines(int need) {
  // The closing lines: from the last detail band, with the group headers
  // right before it; the bands printed after it are footers.
  size_t from = placed_.size();
  for (size_t i = placed_.size(); i-- > 0;)
    if (placed_[i].type == rbDetail) {
      from = i;
      break;
    }
  while (from > 0 && from < placed_.size() && placed_[from - 1].type == rbGroupHeader) --from;
  const size_t beforeIndex = pages_->Pages.size() - 1;
  // Copied, and the height below computed, before NewPage clears placed_ and resets y_.
  const std::vector<Placed> moving(
      placed_.begin() + static_cast<std::ptrdiff_t>(std::min(from, placed_.size())), placed_.end());
  const int movingHeight = moving.empty() ? 0 : y_ - moving.front().y;
  NewPage();
  // The page left behind keeps a band; the lines and the totals fit here.
  if (moving.empty() || from == 0 || y_ + movingHeight + need > kBodyHeight) return;
  TPage& before = pages_->Pages[beforeIndex];  // the new page may have moved it
  // Shift from the old place to the new: lines that began at 600 and now go to 80 move by -520.
  const int dy = y_ - moving.front().y;
  const size_t firstItem = moving.front().item, firstPicture = moving.front().picture;
  const size_t itemBase = page_->Items.size(), pictureBase = page_->Pictures.size();
  // Items are appended in printing order, so all from firstItem on belong to the moving bands.
  for (size_t i = firstItem; i < before.Items.size(); ++i) {
    TDisplayItem item = std::move(before.Items[i]);
    item.Box = Moved(item.Box, 0, dy);
    if (item.Kind == ikImage) {
      // A clip of the page stays the page's.
      const ui::TRect& c = item.Clip;
      const bool page = c.Left == kPageRect.Left && c.Top == kPageRect.Top &&
                        c.Right == kPageRect.Right && c.Bottom == kPageRect.Bottom;
      if (!page) item.Clip = Intersect(Moved(item.Clip, 0, dy), kPageRect);
      // Rebases the index: picture 3, with firstPicture 2 and one picture already on the new page,
      // becomes 2.
      item.Picture += static_cast<int>(pictureBase) - static_cast<int>(firstPicture);
    }
    page_->Items.push_back(std::move(item));
  }
  for (size_t i = firstPicture; i < before.Pictures.size(); ++i)
    page_->Pictures.push_back(before.Pictures[i]);
  before.Items.erase(before.Items.begin() + static_cast<std::ptrdiff_t>(firstItem),
                     before.Items.end());
  before.Pictures.erase(before.Pictures.begin() + static_cast<std::ptrdiff_t>(firstPicture),
                        before.Pictures.end());
  for (const Placed& p : moving) {
    // These turns were recorded with the old page number.
    pages_->Turns[p.turn].Page = report_.pageNumber_;
    placed_.push_back({p.type, p.y + dy, itemBase + (p.item - firstItem),
                       pictureBase + (p.picture - firstPicture), p.turn});
  }
  y_ += movingHeight;
  fresh_ = false;
}

void TGenerator::FeedExpressions() {
  ++detailCount_;
  for (TReportExpr* expression : expressions_) expression->Take();
}

void TGenerator::PrintBand(TReportBand* band) {
  int height = band->Height();
  // A band without height prints none of its controls and leaves the page as fresh as it was.
  if (height == 0) return;
  // Noted before anything is drawn, so the sizes are the indices of the band's first item and
  // picture.
  if (!inHeaders_)
    placed_.push_back(
        {band->BandType(), y_, page_->Items.size(), page_->Pictures.size(), pages_->Turns.size()});
  TBandCanvas canvas;
  canvas.page = page_;
  canvas.band = band;
  canvas.left = kMargin;
  canvas.top = kMargin + y_;
  // With 30 left on the body, a band 50 high shows 30.
  canvas.visibleHeight = std::max(0, std::min(height, kBodyHeight - y_));
  canvas.pageNumber = report_.pageNumber_;
  canvas.detailCount = detailCount_;
  // Drawn first so that it lies beneath the controls; the frame comes last, on top.
  if (ui::ColorToRGB(band->Color()) != ui::clWhite)
    canvas.AddRect(ikRect, ui::Bounds(0, 0, kBodyWidth, height), band->Color(), band->Name());
  for (size_t i = 0; i < band->controls_.size(); ++i) {
    TReportControl* control = band->controls_[i];
    if (control->Enabled()) control->Print(canvas);
  }
  canvas.AddFrame(band->frame_, ui::Bounds(0, 0, kBodyWidth, height), band->Name());
  // Adds the full height even when the band was cut, so the next band with a height finds no room
  // and starts a new page.
  y_ += height;
  if (!inHeaders_) fresh_ = false;
}

}  // namespace report::detail
