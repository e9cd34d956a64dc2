// The one routine that tells the user that a command's window is not built
// yet. Whoever builds such a window has its command call the window, and
// that command stops calling this.
#pragma once

namespace app {

// What the ports' defaults of the entries that a user's command reaches
// call: the information box "<Entry> is not built yet." / "This part of
// Tallyo comes in a later version.", and once per entry the line on the
// standard error (NoteMissingService). Windows reopened from the
// window-state file at the start (RestoringWindows) get the line only.
// `entry` names the window as the line does: "the book list".
void ShowNotBuilt(const char* entry);

}  // namespace app
