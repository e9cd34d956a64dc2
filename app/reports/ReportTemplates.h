// The item report templates, each made once per run of the program by its
// key and kept until the program ends: TReportItems12 (simple listing),
// TReportItems14 (grouped simple listing), TReportItems16 (item detail),
// TReportItems18 (grouped item detail) and TReportItems24 (value history).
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
// key, and for the templates this build does not hold yet.
report::TReport* CreateReportForm(std::string_view key);
// Whether the template of that key was made in this run.
bool ReportFormCreated(std::string_view key);
// Frees the templates made so far (the program's end, a test's end).
void FreeReportTemplates();

}  // namespace app
