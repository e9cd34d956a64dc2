// The logic of tallyo-verify-file FOLDER: the verifier's Run All
// (verifier/VerifyOracle.h) on the database of a data folder, its log
// lines written out, and whether it passed. A tool for developers and
// tests: it opens the file exclusively, so no program may have it open.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/rtl/Clock.h"

namespace tallyo {

// Runs Run All on <dataFolder>/dbolibrary1/zddata001.dbo and writes each
// log line, then the status line, to `out`; an error that stopped it (no
// file, a file the engine cannot open, a test that raised) goes to `err`.
// Answers 0 only when every test passed, 1 otherwise. The engine must be
// started. clock: today for the snapshot test (the process-wide clock when
// null).
int VerifyDataFolder(const std::string& dataFolder, std::ostream& out, std::ostream& err,
                     const rtl::TClock* clock = nullptr);

}  // namespace tallyo
