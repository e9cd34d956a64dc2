#include "app/main/NotBuilt.h"

#include <cctype>
#include <string>

#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"

namespace app {

void ShowNotBuilt(const char* entry) {
  NoteMissingService(entry);
  if (RestoringWindows) return;
  std::string line = entry;
  if (!line.empty()) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  ShowMsgBox(line + " is not built yet.", "This part of Tallyo comes in a later version.",
             msgkind::Information, msgbuttons::Ok);
}

}  // namespace app
