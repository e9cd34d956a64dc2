/*
 * Maps the choices of a run to a plan without touching a table or a form. The plan starts from its
 * default members (entry walk, checked work table), the detail level sets the usual template, and
 * the switch then overrides only what a report type does differently.
 */
#include "app/reports/ReportPlan.h"

namespace app {

namespace {

using enum TItemReport;

// Relies on the order of TDetailLevel: a level added after LightDetail counts as detailed.
bool Detailed(TDetailLevel level) {
  return static_cast<int>(level) >= static_cast<int>(TDetailLevel::LightDetail);
}

}  // namespace

bool WithPicture(TDetailLevel level) {
  return level == TDetailLevel::LightDetailImage || level == TDetailLevel::HeavyDetailImage;
}

TItemReportPlan PlanItemReport(const TReportChoices& c) {
  TItemReportPlan plan;
  const TItemReport type = c.ReportType;
  const bool detailed = Detailed(c.DetailLevel());
  plan.Template = detailed ? "Items18" : "Items14";
  switch (type) {
    case AllItems:
    case AllItemsUnboxed:
      plan.Filler = TReportFiller::ItemLines;
      plan.Template = detailed ? "Items16" : "Items12";
      plan.PrintsItems = c.Consolidated() && c.Order() == TPrintOrder::Item;
      // When the template prints Items itself, an empty work table must not stop the run.
      plan.Check = plan.PrintsItems ? TEmptyCheck::None : TEmptyCheck::Checked;
      plan.PicturesFirst = WithPicture(c.DetailLevel());
      break;
    case ValueHistory:
      plan.Filler = TReportFiller::ItemLines;
      plan.Check = TEmptyCheck::CheckedForThis;
      plan.Template = "Items24";
      break;
    case ItemsInBoxes:
      plan.Check = TEmptyCheck::CheckedForThis;
      break;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed:
      if (c.Place == TLocationChoice::Unassigned ||
          (c.Place == TLocationChoice::All && c.Unassigned))
        plan.Filler = TReportFiller::LocationLines;
      break;
    case Beneficiaries:
      if (c.NineIndex == 1) plan.Filler = TReportFiller::ItemLines;
      break;
    default:
      break;
  }
  return plan;
}

}  // namespace app
