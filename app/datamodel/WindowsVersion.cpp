/*
 * Holds the system's version code in two globals, which read as unknown and legacy until
 * DetectWindowsVersion sets them from a fixed code, and maps codes to display names.
 */
#include "app/datamodel/WindowsVersion.h"

#include "app/datamodel/StateReset.h"

namespace app {

uint8_t WindowsVersionCode = 0;
bool LegacyWindows = true;

namespace {
const TStateReset kWindowsVersionReset([] {
  WindowsVersionCode = 0;
  LegacyWindows = true;
});
}  // namespace

uint8_t DetectWindowsVersion() {
  WindowsVersionCode = 10;
  // Code 10 lies inside both bounds, so this gives false.
  LegacyWindows = WindowsVersionCode < 7 || WindowsVersionCode > 10;
  return WindowsVersionCode;
}

std::string_view WindowsVersionName(uint8_t code) {
  switch (code) {
    case 1:
      return "3x";
    case 2:
      return "95";
    case 3:
      return "98";
    case 4:
      return "98SE";
    case 5:
      return "ME";
    case 7:
      return "2000";
    case 8:
      return "XP";
    case 9:
      return "Vista";
    case 10:
      return "7";
    default:
      return "";
  }
}

}  // namespace app
