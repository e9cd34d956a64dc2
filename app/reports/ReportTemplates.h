// The item report templates, each made once per run of the program by its
// key and kept until the program ends: TReportItems12 (simple listing),
// TReportItems14 (grouped simple listing), TReportItems16 (item detail),
// TReportItems18 (grouped item detail) and TReportItems24 (value history);
// and the two reports of prepared lines, TfrmReportItems40 (RP0400) and
// TfrmReportItems36 (RP0500), made and kept the same way; and the
// templates of the report menu of item books and list types (BOOK1, BOOK3,
// LIST1, LIST2, LIST4).
// Each is a form that is never shown, holding one report (QuickRep); every
// run first puts back the template's start state and then adapts it to
// the choices of the run (ReportUnit, ReportWork.h).
//
// Threads: the GUI thread only.
#pragma once

#include <string_view>

namespace report {
class TReport;
}

namespace app {

// The report of the template of that key ("Items12", "Items14",
// "Items16", "Items18", "Items24", in any case), made through the
// application at the first call of the run and kept; null for any other
// key.
report::TReport* CreateReportForm(std::string_view key);
// Whether the template of that key was made in this run.
bool ReportFormCreated(std::string_view key);

// The report of prepared lines of that id ("RP0400" the automatic value
// changes, "RP0500" the detail of a single item): its form made at the
// first call of the run and kept, the report bound to Reports on
// "idxPrimaryKey" and its set-up due for the coming run; null for any
// other id.
report::TReport* PreparedReport(std::string_view id);

// The report of the report menu's template of that key ("Book1", "Book3",
// "List1", "List2", "List4", in any case): BOOK1 and the LIST templates
// are made at the first call of the run and kept; every call for BOOK3
// frees the one made before and makes a new one. Null for any other key.
report::TReport* CreateMenuReportForm(std::string_view key);
// Whether the menu's template of that key was made in this run.
bool MenuReportFormCreated(std::string_view key);

// Frees the templates and prepared reports made so far (the program's
// end, a test's end).
void FreeReportTemplates();

}  // namespace app
