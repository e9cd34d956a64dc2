// The copies a restore keeps of what it replaced: beside the live file or
// folder, under its name, a word that says why and the time, so that a
// later restore never writes over one and the user can take any back.
//
//   zddata001.dbo.before-restore-20250614-103000
//   Images.before-restore-20250614-103000
//
// A second copy within the same second gets "-2", "-3" and so on after
// the time. Only the newest few are kept: the older ones are removed.
//
// Threads: the GUI thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"

namespace app {

// What a restore keeps: the inventory it replaced and the pictures it
// replaced with it, kept together and removed together.
inline constexpr std::string_view kBeforeRestore = "before-restore";
inline constexpr size_t kKeptRestores = 3;

// The time stamp of a copy kept at `when`: "YYYYMMDD-HHMMSS".
std::string KeepStamp(rtl::TDateTime when);

// `path` + "." + why + "-" + stamp, with the first "-N" that names nothing
// yet when that is taken.
std::string KeptName(const std::string& path, std::string_view why, const std::string& stamp);

// The copies of `path` kept for `why`, oldest first (as the stamps sort).
std::vector<std::string> KeptCopies(const std::string& path, std::string_view why);

// The kept copies of `path` beyond the newest `keep` removed, and with
// them the copies of `companion` kept before the oldest that stays (files
// and folders alike).
void RemoveOlderCopies(const std::string& path, const std::string& companion, std::string_view why,
                       size_t keep);

}  // namespace app
