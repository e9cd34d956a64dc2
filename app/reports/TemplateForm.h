// What every report template form is built of: a form that is never shown,
// holding one report (QuickRep), and the builders that put its bands and
// controls in place, each owned by the form and named.
//
// Positions are 1/96 inch from a band's left edge; bands are 720 wide;
// text is Arial 8 point unless a control says more.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "platform/report/Report.h"
#include "platform/ui/Forms.h"
#include "schema/Field.h"

namespace app {

class TTemplateForm : public ui::TForm {
 public:
  report::TReport* QuickRep;

 protected:
  TTemplateForm(ui::TComponent* owner, const std::string& name);

  report::TReportBand* NewBand(report::TBandType type, const std::string& name, int height);
  // A group header on a field of the lines, with its footer.
  report::TReportGroup* NewGroup(const std::string& name, const schema::FieldSpec& field,
                                 int height, const std::string& footerName, int footerHeight);
  // A child band kept with its parent.
  report::TReportChildBand* NewChild(report::TReportBand* parent, const std::string& name,
                                     int height);
  report::TReportLabel* NewLabel(report::TReportBand* band, const std::string& name, int left,
                                 int top, const ui::AnsiString& caption, bool bold = false);
  // A right-aligned label whose text ends at `right`.
  report::TReportLabel* NewAmount(report::TReportBand* band, const std::string& name, int right,
                                  int top);
  // A text of a field of a data set, left-aligned at `left`, named after
  // the field.
  report::TReportDBText* NewDBText(report::TReportBand* band, db::TDataSet* dataSet,
                                   const schema::FieldSpec& field, int left, int top);
  // A count or sum (TReportExpr), right-aligned, its text ending at `right`.
  report::TReportExpr* NewExpr(report::TReportBand* band, const std::string& name,
                               const std::string& expression, const std::string& mask, int right,
                               int top);
  // Moves a right-aligned control so that its text ends at `right`.
  static void EndAt(report::TReportText* text, int right);
  // Where a left-aligned, auto-sized label's text ends.
  static int EndOf(const report::TReportLabel* label) { return label->Left() + label->Width(); }
  // Makes a label left-aligned and auto-sized at `left`.
  static void PlaceLeft(report::TReportLabel* label, int left);
};

}  // namespace app
