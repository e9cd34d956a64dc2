// What the printed reports give the main window (its port TReportPort,
// app/main/ReportPort.h): the options of the item reports, which the main
// menu's report commands open (caller 0) and the item jobs' windows with
// their own caller numbers; the print box of the item list and the item
// editor; the two reports of prepared lines that RunReportById previews
// (the value run's changes, a single item's detail). The program installs
// it before it starts, and so does every test that starts the program as
// it runs.
#pragma once

namespace app {

// Installs the reports' port; the report menu keeps the port's default
// until it is built.
void AddReportServices();

}  // namespace app
