// The few run-wide settings and facts that the shared windows of the data
// model read. Who may change what: the main window fills them, the bookset
// and the beep option when it loads the bookset's settings (the confirm
// options dialog the beep too), the installed list fonts when it is
// created; the rest of the program reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"

namespace app {

inline constexpr const char* ProgramVersionText = "Version 1.08";
inline constexpr const char* ProgramBuildText = "0003";

// The bookset in force: every look-up and roll-up works in it (loaded with
// the bookset's settings).
extern int32_t CurrentBookset;

// Line 0 of every drop-down list of list entries, and the name an item
// holds for an unassigned entry: choosing it means no entry.
inline constexpr std::string_view SeparatorText = "       --------------------";

// What the value calculation reads of the bookset's settings and limits:
// the largest value an item may reach (SetValueLimits sets the fixed one)
// and the day through which the last value run computed (SC2005, loaded
// with the bookset's settings and set again at the end of each run). Who
// may change what: the main window's settings load and limits, and the
// value run; the calculation reads. Reset puts the start's values back.
struct TValueSettings {
  rtl::Currency MaxItemValue = rtl::Currency::FromScaled(9999999900);  // 999,999.99
  int32_t LastRunThroughDate = 0;                                      // whole day number

  void Reset() { *this = TValueSettings{}; }
};
extern TValueSettings ValueSettings;

// Beep when a message is shown (the fourth beep flag of the bookset).
extern bool BeepOnMessages;

// The fonts of the list windows, in this order everywhere.
inline constexpr std::array<const char*, 7> ListFontNames = {
    "Arial",         "Comic Sans MS", "Courier",        "Courier New",
    "MS Sans Serif", "MS Serif",      "Times New Roman"};
// Which of them are installed screen fonts (exact name); entry 0 is Arial,
// which the serious-error box and the about box fall back from.
extern std::array<bool, 7> ListFontInstalled;
// Sets ListFontInstalled from the installed screen fonts.
void DetectListFonts();

}  // namespace app
