// Finishing an interrupted item rename, and the idle job journal.
//
// An item is keyed by its upper-case name, and its pictures (Images
// IM0045), cross references (Cross XR0050 and XR0060) and value history
// (Values CV0030) carry that name in their keys. A rename records itself
// in the bookset's job journal first (SC0090 4, SC0140 old name, SC0150 new
// name); when the program ended before all of those rows carry the new
// name, FinishItemRename brings them into line with whichever of the two
// names the item row has, and clears the journal.
//
// Both names existing, or neither, cannot be finished: the journal is
// cleared first, so that the next start is not stopped again, and the
// serious-error box "0057" or "0058" then ends the program.
//
// Threads: the GUI thread only.
#pragma once

namespace app {

// Works on CurrentBookset's System row ("0056" when it is missing).
void FinishItemRename();

// The journal of CurrentBookset becomes idle: SC0090 0, SC0095 "0",
// SC0100 to SC0130 0, SC0140 and SC0150 empty; SC0096 and SC0114 keep
// their values. "0187" when the row is missing.
void ClearJobJournal();

}  // namespace app
