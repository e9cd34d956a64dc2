/*
 * Prepares the Reports table and the run-wide state in ReportUnit for a report run, and puts the
 * shared cursors back afterwards. OpenEmptyReports leaves the table open without rows, and
 * ClearReportLine gives an inserted row its neutral values. Dates are formatted by the flags in
 * ReportUnit.Choices, so the choices have to be in place before SetReportDateTime is called.
 */
#include "app/reports/ReportWork.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateText.h"
#include "schema/ListsFields.h"
#include "schema/ReportsFields.h"

namespace app {

TReportUnit ReportUnit;

namespace {
// Stands after ReportUnit so that the object is constructed before its reset is registered.
const TStateReset kReportUnitReset([] { ReportUnit.Reset(); });
}  // namespace

void TReportUnit::Reset() {
  *this = TReportUnit();
}

void OpenEmptyReports() {
  zdb::TZDBTable& reports = *DataMod->Reports;
  if (reports.Active()) reports.Close();
  reports.EmptyTable();
  reports.SetIndexName(schema::reports::PrimaryIndex);
  reports.Open();
}

// Neither inserts nor posts: the caller has the row open for writing already.
void ClearReportLine() {
  using namespace schema::reports;
  zdb::TZDBTable& reports = *DataMod->Reports;
  for (const schema::TextField& f :
       {Group1, Group2, Group3, Group4, Group5, Text1, Text2, Text3, Text4, Text5})
    rowfields::SetText(reports, f, "");
  for (const schema::IntField& f : {Number1, Number2, Number3, Number4, Number5, Integer1, Integer2,
                                    Integer3, Integer4, Integer5})
    rowfields::SetInt(reports, f, -1);
  for (const schema::MoneyField& f : {Amount1, Amount2, Amount3, Amount4, Amount5})
    rowfields::SetMoney(reports, f, rtl::Currency());
  for (const schema::DateField& f : {Date1, Date2, Date3, Date4, Date5})
    rowfields::SetDate(reports, f, 0);
  for (const schema::FlagField& f : {Flag1, Flag2, Flag3, Flag4, Flag5})
    rowfields::SetFlag(reports, f, false);
}

void SetReportDateTime() {
  // One reading serves both texts, so a run started at midnight cannot pair one day's date with
  // the next day's time.
  const rtl::TDateTime now = rtl::CurrentClock().Now();
  ReportUnit.ReportDateText = FormatReportDate(now);
  ReportUnit.ReportTimeText = rtl::FormatDateTime("hh:mm am/pm", now);
}

std::string FormatReportDate(rtl::TDateTime date) {
  return FormatDateByFlags(ReportUnit.Choices.DayFirst, ReportUnit.Choices.DashDates, date);
}

std::string FormatReportDateIfAny(rtl::TDateTime date) {
  return date > 0 ? FormatReportDate(date) : std::string();
}

TReportCursors SaveReportCursors() {
  return {DataMod->Items->IndexName(), DataMod->Lists40->IndexName()};
}

void RestoreReportCursors(const TReportCursors& saved) {
  TDataMod& dm = *DataMod;
  // The range goes while the index it was set under is still selected.
  if (dm.Items->Active()) dm.Items->CancelKeyRange();
  dm.Items->SetIndexName(saved.ItemsIndex);
  dm.Lists40->SetIndexName(saved.Lists40Index);
  // Lists goes back to its primary index by name: an empty name would mean
  // the storage order.
  dm.Lists->SetIndexName(schema::lists::PrimaryIndex);
  dm.Books->SetFiltered(false);
}

}  // namespace app
