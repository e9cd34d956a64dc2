// Bands: the horizontal strips a report prints, one after another down the
// page body, each with its printable controls.
//
// Which band prints when (Report.h has the whole order):
//   page header     at the top of every page, page 1 included
//   column header   under the page header, on every page
//   group header    when its group's expression changes (and on the first
//                   row); a TReportGroup, with the footer band of its group
//   detail          once per row of the report's data set (once when the
//                   report has no data set or an empty one)
//   group footer    after the last row of its group
//   summary         after the last row
//   child           right after its parent band's turn, even when the
//                   parent did not print
// Bands of one type take their turns in creation order; so do the
// controls of a band and the children of a parent.
//
// Settings may change at any time, also inside the band's own BeforePrint:
// they apply from the band's next printing on. A band is always as wide as
// the page body (720).
#pragma once

#include <vector>

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

namespace report {

using ui::AnsiString;

class TReport;
class TReportControl;
class TReportChildBand;
namespace detail {
class TGenerator;
}

enum class TBandType {
  rbPageHeader,
  rbColumnHeader,
  rbGroupHeader,
  rbDetail,
  rbGroupFooter,
  rbSummary,
  rbChild
};
using enum TBandType;

// Lines along the edges of a band or a control, drawn after its content.
struct TFrame {
  bool DrawTop = false;
  bool DrawBottom = false;
  bool DrawLeft = false;
  bool DrawRight = false;
  ui::TColor Color = ui::clBlack;
  int Width = 1;
};

// BeforePrint may set `printBand` false: the band then prints nothing this
// time (its AfterPrint and its children's turns still follow).
using TBandBeforePrintEvent = ui::TEvent<ui::TObject*, bool&>;
// `printed`: whether the band printed this turn.
using TBandAfterPrintEvent = ui::TEvent<ui::TObject*, bool>;

class TReportBand : public ui::TComponent {
 public:
  TReportBand(ui::TComponent* owner, TReport* report, TBandType type);
  ~TReportBand() override;

  TReport* Report() const { return report_; }
  TBandType BandType() const { return type_; }

  // A disabled band takes no turn at all, and its children none either.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  int Height() const { return height_; }
  void SetHeight(int height) { height_ = height < 0 ? 0 : height; }
  int Width() const;
  // The band begins a new page, unless the page holds nothing yet below
  // its headers.
  bool ForceNewPage() const { return forceNewPage_; }
  void SetForceNewPage(bool on) { forceNewPage_ = on; }
  // The background; white draws none.
  ui::TColor Color() const { return color_; }
  void SetColor(ui::TColor color) { color_ = color; }
  TFrame* Frame() { return &frame_; }
  const TFrame* Frame() const { return &frame_; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TReportControl* Controls(int index) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TReportChildBand* Children(int index) const;

  TBandBeforePrintEvent BeforePrint;
  TBandAfterPrintEvent AfterPrint;

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  friend class TReport;
  friend class TReportControl;
  friend class TReportChildBand;
  friend class detail::TGenerator;

  TReport* report_;
  TBandType type_;
  bool enabled_ = true;
  int height_ = 40;
  bool forceNewPage_ = false;
  ui::TColor color_ = ui::clWhite;
  TFrame frame_;
  std::vector<TReportControl*> controls_;
  std::vector<TReportChildBand*> children_;
};

// A group header: prints when the text of its expression changes from one
// row to the next, and on the first row. The expression names fields of
// the report's data set joined by "+" ("RT0020+RT0030"), optionally with
// the data set's name before a dot ("Reports.RT0010"); the texts of the
// fields are concatenated and compared byte for byte. Groups nest in
// creation order, the first outermost: a change of an outer group ends
// every group inside it. A disabled group header removes its group (no
// header, no footer, no break).
class TReportGroup : public TReportBand {
 public:
  TReportGroup(ui::TComponent* owner, TReport* report);
  ~TReportGroup() override;

  const AnsiString& Expression() const { return expression_; }
  void SetExpression(AnsiString expression) { expression_ = std::move(expression); }
  // The group's footer: a band of type rbGroupFooter of the same report.
  TReportBand* FooterBand() const { return footer_; }
  void SetFooterBand(TReportBand* footer);

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  AnsiString expression_;
  TReportBand* footer_ = nullptr;
};

// A band that takes its turn right after its parent's, whether the parent
// printed or not. One kept with its parent moves to a new page together
// with it: the parent's fit test counts the child's height.
class TReportChildBand : public TReportBand {
 public:
  TReportChildBand(ui::TComponent* owner, TReport* report, TReportBand* parent);
  ~TReportChildBand() override;

  TReportBand* ParentBand() const { return parent_; }
  bool KeepWithParent() const { return keepWithParent_; }
  void SetKeepWithParent(bool on) { keepWithParent_ = on; }

 protected:
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  TReportBand* parent_;
  bool keepWithParent_ = false;
};

}  // namespace report
