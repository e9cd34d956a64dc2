// The copy of a whole database into a new file, and the repair that the
// database component's open sequence runs on a file that was not closed
// correctly or has an old format.
//
// The repair never changes the user's file: opening a table in repair mode
// writes what it mends, so the tables are read from a copy of the file
// ("<file>.repair-XXXXXX.tmp"), made while the file is held against other
// writers. The new file is written under a fresh name of the same form
// (created exclusively) and closed (which syncs it). What the rebuild found
// (ZDBRepairReport.h) then goes to the database's OnRepairCheck, which may
// refuse it: the new files go and the file stays as it was. Otherwise the
// file as it is gets a second name beside it,
// "<file>.damaged-YYYYMMDD-HHMMSS" (os::KeepFileAs: a hard link, or a
// copy), which stays until the user removes it; the whole log is written
// beside it ("<kept>.txt"); and only then is the new file renamed over the
// old name and the folder synced. A failure at any step, a write that the
// disk refuses above all (EZDBWriteError: a full disk is never a damaged
// table), keeps the old file byte for byte, removes the new files and
// reaches the caller with its cause; a kill at any moment leaves the old
// file or the new one under the file's name. A temporary file that a crash
// left behind is never taken for the database, and the next repair removes
// it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBRepairReport.h"
#include "engine/foundation/ZDBSecret.h"
#include "platform/rtl/Event.h"

namespace zdb {

// Copies every table of the disconnected database `source` into a new file
// with the settings given. In repair mode every source table is first
// opened in the engine's repair mode, problems with single tables are
// logged and the copy goes on (the answer is True unless the user stopped it or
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
                    const rtl::TNotifyEvent& after);
// CopyDatabaseTo in repair mode with the database's own settings, its
// repair events as the steps (or the engine's wait window, unless
// SilentMode).
bool RebuildInto(TZDBDatabase& database, const std::string& newFileName, std::string& log);
// Rebuilds the disconnected database's file in place (see the top of the
// file) and answers what it did; a repair that ends without a result (the
// user stopped it, the new file could not be made) leaves the file as it
// was, answers a report that is not Replaced and puts its problems into
// log ("Unknown error" when it logged nothing). A refusal of
// OnRepairCheck raises 20238 with its text.
TZDBRepairReport RepairDatabaseFile(TZDBDatabase& database, std::string& log);
// Makes RepairDatabaseFile the database component's repair routine
// (engine start-up does).
void InstallDatabaseRepair();

}  // namespace zdb
