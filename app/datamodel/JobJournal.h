// The start of a job in the bookset's job journal (SC0090 to SC0150 of its
// System row): a job that writes several rows marks itself running here
// first, so that the next start finds it unfinished when the program ends
// before the job writes its end ("2" in SC0095).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "engine/dataset/ZDBTable.h"

namespace app {

struct TJobJournalStart {
  int32_t Kind = 0;       // SC0090: 2 a claim closing, 5 the value run, ...
  char Phase = '0';       // SC0096: the job's first phase
  char ListLetter = '0';  // SC0114
  int32_t Entry = 0;      // SC0120: the entry the job works on (the claim)
};

// Sets the journal's fields on the System row in edit: the start's kind,
// phase, list letter and entry, SC0095 "1", SC0100, SC0110 and SC0130 0,
// SC0140 and SC0150 empty. The caller posts, with whatever else the job
// records in the same write.
void SetJobJournalStart(zdb::TZDBTable& system, const TJobJournalStart& start);

}  // namespace app
