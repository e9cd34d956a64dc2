#include "engine/dataset/ZDBEngineStartup.h"

#include <memory>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDatabaseRepair.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/dataset/ZDBWideTextBlocks.h"
#include "engine/foundation/ZDBStartup.h"
#include "engine/sql/ZDBExprServices.h"
#include "engine/storage/table/ZDBOpenDatabases.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"

namespace zdb {

namespace {
bool started = false;
}

void ZDBMainInitialization() {
  {
    auto hold = OpenDatabases().Hold();
    OpenDatabases().SetExpressionServices(&ExpressionServices());
    OpenDatabases().Add(std::make_unique<TZDBProcessDatabaseData>(TZDBTableKind::Memory));
    OpenDatabases().Add(std::make_unique<TZDBProcessDatabaseData>(TZDBTableKind::Temporary));
  }
  CreateSessions();
  InstallDatabaseRepair();
}

void ZDBMainFinalization() {
  // The sessions first: stopping them disconnects every database component
  // still connected, which lets go of the files, before the list of open
  // databases is emptied.
  FreeSessions();
  TZDBDatabase::SetRepairRoutine(nullptr);
  FreeWideTextBlocks();
  OpenDatabases().Clear();
  OpenDatabases().SetExpressionServices(nullptr);
}

void EngineStartup() {
  if (started) return;
  FoundationStartup();
  ZDBMainInitialization();
  started = true;
}

void EngineShutdown() {
  if (!started) return;
  ZDBMainFinalization();
  FoundationShutdown();
  started = false;
}

}  // namespace zdb
