/*
 * Defines the run-wide settings with their starting values, a reset that restores them, and the
 * font detection that fills ListFontInstalled. A setting added here needs its line in the reset
 * too.
 */
#include "app/datamodel/SharedSettings.h"

#include "app/datamodel/StateReset.h"
#include "platform/ui/Forms.h"

namespace app {

int32_t CurrentBookset = 0;
bool BeepOnMessages = false;
TValueSettings ValueSettings;
std::array<bool, 7> ListFontInstalled = {};

namespace {
const TStateReset kSharedSettingsReset([] {
  CurrentBookset = 0;
  BeepOnMessages = false;
  ValueSettings.Reset();
  ListFontInstalled = {};
});
}  // namespace

void DetectListFonts() {
  std::vector<std::string> installed = ui::Screen->Fonts();
  for (size_t i = 0; i < ListFontNames.size(); ++i) {
    // Cleared first, so a repeated call drops a font since removed.
    ListFontInstalled[i] = false;
    for (const std::string& name : installed)
      if (name == ListFontNames[i]) ListFontInstalled[i] = true;
  }
}

}  // namespace app
