/*
 * Builds report templates in code. The constructor makes the report, NewBand, NewGroup and
 * NewChild hang bands on it, and the other builders put controls on a band the caller passes in.
 * The form owns all of them, so the returned pointers are not the caller's to delete. Amounts and
 * expressions share one box width, which lets their right edges line up in a column.
 */
#include "app/reports/TemplateForm.h"

namespace app {

namespace {
// The box of a right-aligned text: its text grows leftwards from its end.
constexpr int kAmountWidth = 120;
}  // namespace

// QuickRep exists once this constructor returns, so a derived constructor can call the band
// builders straight away.
TTemplateForm::TTemplateForm(ui::TComponent* owner, const std::string& name) : TForm(owner) {
  SetName(name);
  QuickRep = new report::TReport(this);
  QuickRep->SetName("QuickRep");
}

report::TReportBand* TTemplateForm::NewBand(report::TBandType type, const std::string& name,
                                            int height) {
  auto* band = new report::TReportBand(this, QuickRep, type);
  band->SetName(name);
  band->SetHeight(height);
  return band;
}

report::TReportGroup* TTemplateForm::NewGroup(const std::string& name,
                                              const schema::FieldSpec& field, int height,
                                              const std::string& footerName, int footerHeight) {
  auto* group = new report::TReportGroup(this, QuickRep);
  group->SetName(name);
  group->SetHeight(height);
  group->SetExpression(std::string(field.Name));
  // The footer is an ordinary band of type rbGroupFooter, tied to its header only by this call.
  group->SetFooterBand(NewBand(report::rbGroupFooter, footerName, footerHeight));
  return group;
}

report::TReportChildBand* TTemplateForm::NewChild(report::TReportBand* parent,
                                                  const std::string& name, int height) {
  auto* child = new report::TReportChildBand(this, QuickRep, parent);
  child->SetName(name);
  child->SetHeight(height);
  child->SetKeepWithParent(true);
  return child;
}

report::TReportLabel* TTemplateForm::NewLabel(report::TReportBand* band, const std::string& name,
                                              int left, int top, const ui::AnsiString& caption,
                                              bool bold) {
  auto* label = new report::TReportLabel(this, band);
  label->SetName(name);
  if (bold) label->Font()->SetStyle({ui::fsBold});
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

// Starts as a plain label at left 0; EndAt then sets the real left edge and width and keeps the
// top given here.
report::TReportLabel* TTemplateForm::NewAmount(report::TReportBand* band, const std::string& name,
                                               int right, int top) {
  report::TReportLabel* label = NewLabel(band, name, 0, top, "");
  label->SetAlignment(ui::taRightJustify);
  EndAt(label, right);
  return label;
}

// The field's name becomes both the control's name and the column it reads, so placing one field
// twice on a form gives two controls the same name.
report::TReportDBText* TTemplateForm::NewDBText(report::TReportBand* band, db::TDataSet* dataSet,
                                                const schema::FieldSpec& field, int left, int top) {
  auto* text = new report::TReportDBText(this, band);
  text->SetName(std::string(field.Name));
  text->SetDataSet(dataSet);
  text->SetDataField(std::string(field.Name));
  text->SetBounds(left, top, 240, 13);
  return text;
}

report::TReportExpr* TTemplateForm::NewExpr(report::TReportBand* band, const std::string& name,
                                            const std::string& expression, const std::string& mask,
                                            int right, int top) {
  auto* expr = new report::TReportExpr(this, band);
  expr->SetName(name);
  expr->SetExpression(expression);
  expr->SetMask(mask);
  expr->SetAlignment(ui::taRightJustify);
  // With right at 700 the box runs from 580 to 700, the same as a NewAmount label with that right
  // edge.
  expr->SetBounds(right - kAmountWidth, top, kAmountWidth, 13);
  return expr;
}

// Leaves the alignment alone, so the text ends at the given position only if it is already
// right-aligned. The old width is dropped for kAmountWidth.
void TTemplateForm::EndAt(report::TReportText* text, int right) {
  text->SetBounds(right - kAmountWidth, text->Top(), kAmountWidth, text->Height());
}

// Turns a NewAmount label back into one whose width follows its text, which EndOf needs to find
// where the text ends.
void TTemplateForm::PlaceLeft(report::TReportLabel* label, int left) {
  label->SetAlignment(ui::taLeftJustify);
  label->SetAutoSize(true);
  label->SetLeft(left);
}

}  // namespace app
