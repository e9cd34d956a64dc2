// The copy of a whole database into a new file, and the repair that the
// database component's open sequence runs on a file that was not closed
// correctly or has an old format.
//
// The repair never changes the user's file: opening a table in repair mode
// writes what it mends, so the tables are read from a copy of the file
// ("<file>.repair-XXXXXX.tmp"), made while the file is held against other
// writers. The new file is written under a fresh name of the same form
// (created exclusively), closed (which syncs it) and renamed over the old
// one, and the folder synced. A failure at any step, a write that the disk
// refuses above all (EZDBWriteError: a full disk is never a damaged
// table), keeps the old file byte for byte, removes the new files and
// reaches the caller with its cause. A temporary file that a crash left
// behind is never taken for the database, and the next repair removes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/foundation/ZDBSecret.h"
#include "platform/rtl/Event.h"

namespace zdb {

// Copies every table of the disconnected database `source` into a new file
// with the settings given. In repair mode every source table is first
// opened in the engine's repair mode, problems with single tables are
// logged (a table that could not be copied also goes to skippedTables)
// and the copy goes on (the answer is True unless the user stopped it or
// the new file could not be made); otherwise the first problem raises
// (30449 for the new file, 20199 for a table) and the answer is True
// exactly when nothing was logged. A write that the disk refuses raises in
// both modes. Progress runs from table i * 100 / n to (i + 1) * 100 / n,
// then once more with 100. The new file is shrunk by its free pages at the
// end.
bool CopyDatabaseTo(TZDBDatabase& source, const std::string& newFileName, std::string& log,
                    bool repair, const TZDBSecret& password, uint8_t cryptoAlgorithm,
                    int32_t pageSize, int32_t extentPageCount, int32_t maxConnections,
                    const rtl::TNotifyEvent& before, const TZDBProgressEvent& progress,
                    const rtl::TNotifyEvent& after,
                    std::vector<std::string>* skippedTables = nullptr);
// CopyDatabaseTo in repair mode with the database's own settings, its
// repair events as the steps (or the engine's wait window, unless
// SilentMode).
bool RebuildInto(TZDBDatabase& database, const std::string& newFileName, std::string& log);
// Rebuilds the disconnected database's file in place (see the top of the
// file); log receives the problems met ("Unknown error" when a repair that
// failed logged nothing); answers the tables the repaired file lacks.
std::vector<std::string> RepairDatabaseFile(TZDBDatabase& database, std::string& log);
// Makes RepairDatabaseFile the database component's repair routine
// (engine start-up does).
void InstallDatabaseRepair();

}  // namespace zdb
