/*
 * Notes port entries that nobody answers, once each, and takes every port out again for a fresh
 * start.
 */
#include "app/main/MainServices.h"

#include <set>
#include <string>

#include "app/datamodel/ErrorSink.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/JobPort.h"
#include "app/main/ListPort.h"
#include "app/main/ListWindows.h"
#include "app/main/ReportPort.h"
#include "app/main/UnbuiltWindows.h"

namespace app {

namespace {

std::set<std::string>& Noted() {
  static std::set<std::string> noted;
  return noted;
}

}  // namespace

void NoteMissingService(const char* entry) {
  // insert reports true only for a name not yet in the set, so repeats stay silent until
  // ResetMainServices clears it.
  if (Noted().insert(entry).second) ReportTold(std::string(entry) + " is not part of this build");
}

void ResetMainServices() {
  InstallPort<TItemEditorPort>(nullptr);
  InstallPort<TListPort>(nullptr);
  InstallPort<TJobPort>(nullptr);
  InstallPort<TReportPort>(nullptr);
  InstallPort<TUnbuiltWindows>(nullptr);
  InstallPort<TListWindowMakers>(nullptr);
  Noted().clear();
}

}  // namespace app
