#include "engine/dataset/ZDBEngineStartup.h"

#include <memory>

#include "engine/foundation/ZDBStartup.h"
#include "engine/sql/ZDBExprServices.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBOpenDatabases.h"
#include "engine/storage/table/ZDBTemporaryEngine.h"

namespace zdb {

namespace {
bool started = false;
}

void ZDBMainInitialization() {
  auto hold = OpenDatabases().Hold();
  OpenDatabases().Add(std::make_unique<TZDBMemoryDatabaseData>());
  OpenDatabases().Add(std::make_unique<TZDBTemporaryDatabaseData>());
}

void ZDBMainFinalization() {
  OpenDatabases().Clear();
}

void EngineStartup() {
  if (started) return;
  FoundationStartup();
  InstallExpressionServices();
  ZDBMainInitialization();
  started = true;
}

void EngineShutdown() {
  if (!started) return;
  ZDBMainFinalization();
  RemoveExpressionServices();
  FoundationShutdown();
  started = false;
}

}  // namespace zdb
