#include "app/main/BooksetRow.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "engine/foundation/ZDBScopeGuard.h"

namespace app {

bool WriteBooksetRow(const std::function<void(zdb::TZDBTable& system)>& write) {
  zdb::TZDBTable& system = *DataMod->System;
  if (!FindBooksetRecord(CurrentBookset, "")) return false;
  system.Edit();
  zdb::TZDBOnFailure cancel([&] { system.Cancel(); });
  write(system);
  system.Post();
  return true;
}

std::string WithOptionFlags(std::string_view stored, size_t width,
                            std::initializer_list<std::pair<size_t, bool>> flags) {
  std::string text(stored);
  if (text.size() < width) text.append(width - text.size(), 'F');
  for (auto [position, on] : flags)
    if (position >= 1 && position <= text.size()) text[position - 1] = on ? 'T' : 'F';
  return text;
}

}  // namespace app
