// The check of a database file before a program takes it for its
// inventory (a restore's backup): whether it opens, holds every page of
// its tables whole and passes the verifier's Run All.
//
// The file itself is only read: it is opened read-only and exclusively,
// never repaired and never asked about; every table of the schema is read
// to its end (each record with its BLOB values, each index tree walked
// page by page, the stored record count held against the record pages),
// so that every page those reach is read from the disk and checked as the
// engine checks a page it reads. Run All writes the work fields of its
// zero list types test, so it runs on a copy, `workCopy`, which is
// written and removed here.
//
// Threads: the caller's; the engine must be started.
#pragma once

#include <string>

#include "platform/rtl/Clock.h"

namespace verifier {

enum class TFileVerdict {
  Sound,
  // Not a database of this program, or one that cannot be opened at all.
  Foreign,
  // A table that cannot be read to its end, or a failed test of Run All.
  Damaged,
  // The copy for Run All could not be written (a full disk): nothing is
  // known of the file.
  Unchecked,
};

struct TFileCheck {
  TFileVerdict Verdict = TFileVerdict::Sound;
  // Why, when not sound: a clause for the user ("its table zd018016
  // (Items) cannot be read: ..."), without a final stop; for an unchecked
  // file the system's reason the copy failed ("No space left on device").
  std::string Reason;
};

// clock: today for Run All's snapshot test (the process-wide clock when
// null).
TFileCheck CheckInventoryFile(const std::string& file, const std::string& workCopy,
                              const rtl::TClock* clock = nullptr);

}  // namespace verifier
