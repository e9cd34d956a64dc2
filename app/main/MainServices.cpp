#include "app/main/MainServices.h"

#include <cstdio>
#include <set>
#include <string>

namespace app {

namespace {

TMainServices& Services() {
  static TMainServices services;
  return services;
}

std::set<std::string>& Noted() {
  static std::set<std::string> noted;
  return noted;
}

}  // namespace

TMainServices& MainServices() {
  return Services();
}

void RegisterMainServices(TMainServices services) {
  Services() = std::move(services);
  Noted().clear();
}

void NoteMissingService(const char* entry) {
  if (Noted().insert(entry).second)
    std::fprintf(stderr, "Tallyo: %s is not part of this build\n", entry);
}

}  // namespace app
