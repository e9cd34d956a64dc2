// The one routine that tells the user that a command's window is not built
// yet. Whoever builds such a window has its command call the window, and
// that command stops calling this.
#pragma once

#include <string>

#include "app/datamodel/Codes.h"

namespace app {

// What the ports' defaults of the entries that a user's command reaches
// call: the information box "<Entry> is not built yet." / "This part of
// Tallyo comes in a later version.", and once per entry the line on the
// standard error (NoteMissingService). Windows reopened from the
// window-state file at the start (RestoringWindows) get the line only.
// `entry` is a singular noun phrase for the window the user asked for, as
// the line starts it: "the book list", "the room editor", "printing an
// item".
void ShowNotBuilt(const std::string& entry);

// The editor of one list type, as ShowNotBuilt names it: "the room
// editor", "the policy editor", ...
std::string ListEditorName(TListType letter);

}  // namespace app
