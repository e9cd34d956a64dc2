// What the program does with the jobs when it starts and when it ends, for
// the crash harness: the child that runs a job starts and ends this way,
// and the parent restarts a file a child left this way.
//
// The start, after the data module has opened the file:
//   1. the full recovery when the open flag SC1090 of the first System row
//      is set (the last run did not end through the main window's close);
//   2. the bookset to recover SC1360 := the row's SC0000, the open flag set;
//   3. as the main window's first paint: an interrupted rename finished
//      when the journal holds kind 4 with both names; a job the journal
//      shows running (SC0095 "1", kind neither 2 nor 5) run in the recovery
//      window with ProcessMode := its kind and the job mirrors loaded.
// The end: the open flag cleared, the tables closed.
//
// The program's own start-up (app/main: TProgramRun::Start and the first
// paint) takes this sequence's place here once it calls the jobs through
// its entries; until then this is the one the sweeps use.
#pragma once

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/ItemRename.h"
#include "app/jobs/Recovery.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/db/Field.h"

namespace app::test {

// The data module's commits stop waiting for the disk: what a test reads
// back is what the system was given, synced or not (a killed process loses
// nothing it wrote; the engine's power-cut sweeps cover the syncs).
inline void CommitWithoutSyncs(TDataMod& dataMod) {
  if (auto* data =
          dynamic_cast<zdb::TZDBDiskDatabaseData*>(dataMod.CorvaleDB->Handle()->DatabaseData()))
    data->SetCommitSyncs(false);
}

inline void StartLikeTheProgram(TDataMod& dm) {
  zdb::TZDBTable& system = *dm.System;
  system.SetIndexName("idxPrimaryKey");
  if (!system.LocateKey({0})) return;
  if (system.FieldByName("SC1090")->AsBoolean()) {
    dm.ProcessMode = 0;
    RunRecoveryWindow();
  }
  system.SetIndexName("idxPrimaryKey");
  if (!system.LocateKey({0})) return;
  system.Edit();
  system.FieldByName("SC1360")->SetAsInteger(system.FieldByName("SC0000")->AsInteger());
  system.FieldByName("SC1090")->SetAsBoolean(true);
  system.Post();

  // The first paint.
  CurrentBookset = 0;
  if (!FindBooksetRecord(CurrentBookset, "")) return;
  auto text = [&](const char* field) { return system.FieldByName(field)->AsString(); };
  auto number = [&](const char* field) { return system.FieldByName(field)->AsInteger(); };
  auto letter = [&](const char* field) {
    const std::string t = text(field);
    return t.empty() ? '\0' : t[0];
  };
  const int32_t kind = number("SC0090");
  if (kind == 4 && !text("SC0140").empty() && !text("SC0150").empty()) {
    FinishItemRename();
    return;
  }
  if (text("SC0095") != "1" || kind == 2 || kind == 5) return;
  dm.ProcessMode = kind;
  dm.JobStep = letter("SC0095");
  dm.JobPhase = letter("SC0096");
  dm.JobBook = number("SC0100");
  dm.JobNumber = number("SC0110");
  dm.JobListLetter = letter("SC0114");
  dm.ClaimToClose = number("SC0120");
  dm.JobCount = number("SC0130");
  dm.JobText1 = text("SC0140");
  dm.JobText2 = text("SC0150");
  RunRecoveryWindow();
}

inline void EndLikeTheProgram(TDataMod& dm) {
  zdb::TZDBTable& system = *dm.System;
  system.SetIndexName("idxPrimaryKey");
  if (system.LocateKey({0})) {
    system.Edit();
    system.FieldByName("SC1090")->SetAsBoolean(false);
    system.Post();
  }
  dm.CloseTables();
}

// The book list's Delete, after the user confirmed: the journal of the
// bookset, then the deletion in the recovery window; answers JobDone.
inline void WriteDeletionJournal(TDataMod& dm, int32_t book) {
  FindBooksetRecord(CurrentBookset, "");
  zdb::TZDBTable& system = *dm.System;
  system.Edit();
  system.FieldByName("SC0090")->SetAsInteger(1);
  system.FieldByName("SC0095")->SetAsString("1");
  system.FieldByName("SC0100")->SetAsInteger(book);
  for (const char* field : {"SC0110", "SC0120", "SC0130"})
    system.FieldByName(field)->SetAsInteger(0);
  system.FieldByName("SC0140")->Clear();
  system.FieldByName("SC0150")->Clear();
  system.Post();
}
inline bool DeleteBookAsTheBookList(TDataMod& dm, int32_t book) {
  dm.ProcessMode = 10001;
  dm.JobBook = book;
  return RunRecoveryWindow();
}

}  // namespace app::test
