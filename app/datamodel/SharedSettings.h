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

namespace app {

inline constexpr const char* ProgramVersionText = "Version 1.08";
inline constexpr const char* ProgramBuildText = "0003";

// The bookset in force: every look-up and roll-up works in it (loaded with
// the bookset's settings).
extern int32_t CurrentBookset;

// Line 0 of every drop-down list of list entries, and the name an item
// holds for an unassigned entry: choosing it means no entry.
inline constexpr std::string_view SeparatorText = "       --------------------";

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
