// The expression layer's services to storage, which sits below it and
// reaches expressions only through the seams it declares: the evaluator
// (ZDBExpressionSeam.h: filters, Locate conditions, SQL conditions and
// field defaults made, bound to cursors and evaluated) and the scan planner
// (ZDBScanPlannerSeam.h: the comparisons of a filter driving index scans).
//
// The engine's start-up installs both once, before any table is opened,
// and its shut-down removes them.
#pragma once

namespace zdb {

// Installs the evaluator and the planner; a second call does nothing.
void InstallExpressionServices();
// Removes them where they are still the installed ones.
void RemoveExpressionServices();

}  // namespace zdb
