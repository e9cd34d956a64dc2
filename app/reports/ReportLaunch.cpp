// View Onscreen and Print Report of the item reports' options: the run
// of a report from its plan (ReportPlan.h). Whatever way a run ends (a
// refusal, an empty table, a failure while previewing or printing), the
// cursors it changed are given back (RestoreReportCursors) and the screen
// cursor is the normal one.
#include "app/main/BusyCursor.h"
#include "app/reports/ReportOptions.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainState.h"
#include "app/reports/EntryLines.h"
#include "app/reports/ItemLines.h"
#include "app/reports/ReportPlan.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/ReportWork.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/report/Report.h"
#include "platform/ui/Forms.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"

namespace app {

namespace {

using enum TItemReport;

}  // namespace

void TfrmReportItems::ViewPrintHandler(ui::TObject* sender) {
  // 1. The hourglass until the report shows, the normal cursor on every
  // way out.
  TBusyCursor hourglass(true);
  const TReportChoices choices = Choices();
  const TItemReport type = choices.ReportType;
  // 2. A type this form does not know.
  const int n = static_cast<int>(type);
  if (n < 1 || n > 18) {
    Warn("The report selected is not currently available at this time.");
    return;
  }
  // 3. The same beneficiary twice.
  if (type == Beneficiaries && choices.NineIndex >= 2 && choices.TenIndex >= 2 &&
      choices.NineIndex == choices.TenIndex) {
    Warn("The primary and contingent beneficiary cannot be the same entity.");
    return;
  }
  // 4. The run begins: the templates' set-up is due.
  ReportUnit.Choices = choices;
  ReportUnit.ReportSetupPending = true;
  // 5. No status to list.
  if (IsType(type, {AllItems, Categories, Locations, LocationsUnboxed, LocationsBoxed}) &&
      choices.NoStatusChecked()) {
    Warn("You must select at least one status value.", "Normally you would select the OWN status.");
    ckbOwn->SetFocus();
    return;
  }
  // 6. The cursors given back at the end.
  const TReportCursors saved = SaveReportCursors();
  zdb::TZDBOnExit restore([&] { RestoreReportCursors(saved); });
  TDataMod& dm = *DataMod;

  // 7. Fill, choose the template and the data set.
  const TItemReportPlan plan = PlanItemReport(choices);
  if (plan.PicturesFirst && !dm.Images->Active())
    TDataMod::OpenOnFirstUse(*dm.Images, schema::images::PrimaryIndex);
  switch (plan.Filler) {
    case TReportFiller::ItemLines:
      FillReportLines(choices);
      break;
    case TReportFiller::LocationLines:
      FillLocationLinesFromItems(choices);
      break;
    case TReportFiller::EntryLines:
      FillEntryLines(choices);
      break;
  }
  auto bind = [&] {
    report::TReport* report = CreateReportForm(plan.Template);
    SetActiveReport(report);
    // One template prints several types: its preview, print job and PDF
    // are named by the type chosen, as the form heads it.
    report->SetReportTitle(ReportTitle->Caption());
    report->SetDataSet(plan.PrintsItems ? static_cast<db::TDataSet*>(dm.Items)
                                        : static_cast<db::TDataSet*>(dm.Reports));
    // The templates find each line's item on "ByItemAll" (a report of
    // Items itself stands on it already, under its range).
    if (dm.Items->IndexName() != schema::items::ByItemAllIndex)
      dm.Items->SetIndexName(schema::items::ByItemAllIndex);
  };
  // The value history's template is made only once it has lines.
  if (type != ValueHistory) bind();

  // 8. Nothing to print.
  if (plan.Check != TEmptyCheck::None && dm.Reports->IsEmpty()) {
    Warn(plan.Check == TEmptyCheck::CheckedForThis
             ? "There are no records to print for this report."
             : "There are no records to print for the report selected.");
    ui::TWinControl* focus = type == ClosedClaims ? cbxPrintOrder : cbxItemBook;
    if (focus->CanFocus()) focus->SetFocus();
    return;
  }
  if (type == ValueHistory) bind();
  // 9. The pictures of the detail levels with images.
  if (type != ValueHistory && WithPicture(choices.DetailLevel()) && !dm.Images->Active())
    TDataMod::OpenOnFirstUse(*dm.Images, schema::images::PrimaryIndex);
  // 10. The focus for the next run.
  ui::TWinControl* next = type == ClosedClaims ? cbxPrintOrder : cbxItemBook;
  if (next->CanFocus()) next->SetFocus();

  // 11. Show or print; 12. whatever happens, the cursors come back.
  SetReportDateTime();
  ui::Screen->SetCursor(StartUp.NormalCursor);
  try {
    if (sender == bbtnPrint)
      ActiveReport->Print();
    else
      ActiveReport->Preview();
  } catch (...) {
    ui::Application->ProcessMessages();
    throw;
  }
  ui::Application->ProcessMessages();
}

}  // namespace app
