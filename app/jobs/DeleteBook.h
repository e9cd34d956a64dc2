// Deleting an item book: the recovery window's Journal.JobBook of CurrentBookset with its items,
// their value history and pictures, the book's own list-entry copies, the
// items' cross references, the book's snapshots and pictures, and at last
// the book row, every deleted item taken out of the stored totals on the
// way. It runs in the recovery window, in ProcessMode 10001 when the user
// confirmed the deletion in the book list, and in ProcessMode 1 when the
// job journal shows an unfinished deletion at the next start; it writes
// SC0095 "2" when it has completed.
//
// What each list entry loses is added up over the book's items and written
// once per entry, with the entry's snapshot of this month (the stored
// result of taking the items out one by one). Rows are written in batches
// (JobWrites.h): an interrupted deletion leaves its journal at "1" and the
// open flag set, so the next start rebuilds the totals from the rows that
// survived and then runs the deletion again, which finishes it.
//
// Outcomes (TfrmRecovery::JobDone false unless the book went):
//   - the book missing: at a resumed start (1) the deletion had finished
//     and SC0095 becomes "2"; started by the user (10001) the message
//     "ERROR: Item book not found [100]";
//   - an item of the book on a claim: nothing is deleted, SC0095 becomes
//     "2" and the serious error "0054" ends the program (the book list
//     refuses such books; a journal left at "1" would stop every start);
//   - amounts left on the book row once its items are gone (its totals
//     did not match them): "Book cannot be deleted, amounts exist.", the
//     book stays and the journal stays at "1";
//   - an entry an item refers to missing ("0192") or the bookset's row
//     missing ("0191"): serious errors.
//
// Threads: the GUI thread only.
#pragma once

namespace app {

class TfrmRecovery;

void DeleteItemBook(TfrmRecovery& window);

}  // namespace app
