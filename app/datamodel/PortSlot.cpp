/*
 * Keeps two process-wide records for the ports: the entries already told missing, so that each is
 * told once until ResetPorts, and the functions that empty the slots, which ResetPorts runs before
 * forgetting those entries.
 */
#include "app/datamodel/PortSlot.h"

#include <set>
#include <string>
#include <vector>

#include "app/datamodel/ErrorSink.h"

namespace app {

namespace {

std::set<std::string>& Noted() {
  static std::set<std::string> noted;
  return noted;
}

std::vector<void (*)()>& Slots() {
  static std::vector<void (*)()> slots;
  return slots;
}

}  // namespace

void NoteMissingService(const char* entry) {
  if (Noted().insert(entry).second) ReportTold(std::string(entry) + " is not part of this build");
}

namespace detail {
void RememberPortSlot(void (*empty)()) {
  Slots().push_back(empty);
}
}  // namespace detail

void ResetPorts() {
  for (void (*empty)() : Slots()) empty();
  Noted().clear();
}

}  // namespace app
