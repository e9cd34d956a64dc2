// The saves of the item editor's item: adding it, changing it, deleting it,
// each with everything it carries along (its value by its value type, its
// value history, the bookset's and its book's totals with their snapshots,
// the totals and links of every list entry it refers to, and on a rename
// its pictures, links and value history), then the item lists repainted.
//
// Each runs in one transaction: the item's rows, its history and its
// roll-ups reach the file together or not at all, at one commit. A rename
// writes the job journal (kind 4, the old and new names) first and clears
// it after the roll-ups, inside the same transaction: the transaction makes
// the rename whole, and the journal is what a file written without it (the
// test switch below) would need for the full recovery to finish the rename.
//
// The editor's state these read and set: CurrentItem (New values stored
// from its pages and validated; Old as loaded), Items20 (insert state for
// an addition, edit state on the item for a change or deletion),
// CurrentBookNo and CurrentBookName, CurrentItemName, EditorState.
//
// Failures. A database error rolls the transaction back, tells the user
// ("Add of X FAILED!", "Change of item X FAILED!") and sets ItemMessage;
// an addition's insert is cancelled, a change's edit stays open with what
// the user entered, and a rename cut short is finished through the job
// port. A deletion's error travels on to the caller, rolled back. A serious
// inconsistency (a missing book "0139"/"0141", bookset row "0055", a value
// type the calculation refuses, a roll-up's own) shows the serious-error
// box, which raises: the transaction rolls back, the pending edits are
// cancelled and nothing after it runs.
//
// Threads: the GUI thread only.
#pragma once

namespace app {

struct TSavedItem;

// Writes the item being added (Items20 in insert state): on success
// Items20 is in insert state again for the next item and Items stands on
// the new row (not while a TItemListRepaintsHeld lives).
void AddItem();

// Saves the item being changed (Items20 in edit state on it): on success
// Items20 is in edit state on it again with CurrentItem reloaded.
void ChangeItem();

// Deletes the item Items20 stands on and takes it out of every total.
void DeleteItem();

// What the item lists re-find after the item in the editor was saved or
// the editor closed: its New name, category, place and room, its box
// before and after; mode 'A' an addition, 'E' a change.
TSavedItem SavedItem(char mode);

// While one lives, a save leaves the item lists as they are and an addition
// leaves Items where the save's checks put it: a job of many saves (the
// import) repaints the lists once at its end and reads nothing of Items
// after an addition. Scopes nest.
class TItemListRepaintsHeld {
 public:
  TItemListRepaintsHeld();
  ~TItemListRepaintsHeld();
  TItemListRepaintsHeld(const TItemListRepaintsHeld&) = delete;
  TItemListRepaintsHeld& operator=(const TItemListRepaintsHeld&) = delete;
};

// Test switch: false runs each save without its transaction, every row
// write committing on its own (the crash sweep of a rename uses it).
void SetItemSavesInOneTransaction(bool on);

}  // namespace app
