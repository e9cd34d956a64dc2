// The version code of the system the program runs on, which window layouts
// and progress texts consult: 0 unknown, 1 3.x, 2 95, 3 98, 4 98 SE, 5 ME,
// 7 2000, 8 XP, 9 Vista, 10 7. This program runs on a current desktop, which
// answers as the newest code; LegacyWindows (the older systems, which get
// the splash window's progress texts) is then false.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// Who may change what: DetectWindowsVersion only (at the start).
extern uint8_t WindowsVersionCode;
// True until DetectWindowsVersion has run.
extern bool LegacyWindows;

// Sets WindowsVersionCode and LegacyWindows; answers the code.
uint8_t DetectWindowsVersion();

// The name the credits window shows for a code: "3x", "95", "98", "98SE",
// "ME", "2000", "XP", "Vista", "7"; empty for 0 and unknown codes.
std::string_view WindowsVersionName(uint8_t code);

}  // namespace app
