// The list browser's own commands, installed on the port of
// ListingCommands.h below the list editors' New, Edit and View
// (ListEditors.h), which hand every other command down to them.
//
// Delete removes the selected entry through its letter's record service
// (ListEntryRecord.h): its snapshots, pictures, row, per-book copies and the
// System counters go in one transaction, so a failure leaves the file as it
// was and the grid keeps the row. Before it asks, the letter's in-use
// routine (ListChecks.h; zones, conditions and claims here) may refuse:
//
//   reason      box                     second line
//   Totals      message box "TYPE NAME is in use."       "Delete is not allowed."
//               (boxes: warning box "... is not empty.", help 607)
//   Referenced  warning box "TYPE NAME is in use."        "Delete is not allowed."
//               (policies "... has claims."; entities a message box
//               "TYPE NAME is in use. Delete not allowed.")
//   ItemLinks   warning box "TYPE NAME is in use."        "Delete is not allowed."
//
// TYPE is the letter's label ("Box", "Category", ...), NAME the name in
// upper case. The "*" rows ("*unassigned", "*not covered") are never
// deleted.
//
// Items opens the selected entry's window of the job port (JobPort.h):
// categories and boxes CategoryItems, places and rooms RoomItems, policies,
// claims and warranties CoveredItems ("*not covered" has none), and reads
// the grid's figures again after it. Box opens the box's item list (kind
// 6), Rooms the rooms window of the selected place. The colour (TfrmColor)
// is stored in the type's colour field of System; the rooms window's place
// (TfrmSelectPlace) in SC1100.
//
// Print hands the window's type, its selected entry and (rooms) the place
// it shows to the main window's list report menu.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "app/datamodel/Codes.h"
#include "app/lists/ListChecks.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// EntryUse with the browser's own tests of zones (a box in it), claims
// (their totals) and conditions, which have no routine of their own; an
// item's cross reference refuses them all.
TEntryUse BrowserEntryUse(TListType letter, const zdb::TZDBTable& row);

// Installs the browser's commands under the ones installed (the list
// editors' go on top again by InstallListEditors).
void InstallBrowserCommands();

}  // namespace app
