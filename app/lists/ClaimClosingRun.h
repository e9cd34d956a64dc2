// The claim editor's closing run, once it has written the claim as closing
// ("4") together with the job journal of a claim closing: the closing job
// of the item jobs (the job port's CloseClaim), then the claim closed ("5"
// with its closing time) and the journal finished in one transaction, and
// the windows that show the items or their entries told.
//
// A job that did not reach its end (not run, or stopped) leaves the claim
// at "4" and the journal running, so that the next start resumes it; the
// claim is never marked closed over items that were not settled.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

namespace app {

// The journal of a fresh closing of the claim (SC0090 2, SC0095 "1",
// SC0096 "1", SC0114 "C", SC0120 the claim, the rest 0 or empty); "0060"
// when the System row is missing. The claim's record service writes it in
// the transaction that sets the claim closing ("4"), before
// RunClaimClosing.
void WriteClaimClosingJournal(int32_t claimNo);

// The bookset's claim row closed: SR0070 "5", SR0300 now ("0063" when it
// is missing).
void MarkClaimClosed(int32_t claimNo);

// Answers whether the claim was closed. A missing System row is the
// serious error "0060" before the job, "0068" after it.
bool RunClaimClosing(int32_t claimNo, int32_t claimItemCount);

}  // namespace app
