#include "engine/dataset/ZDBEngineStartup.h"

#include "engine/foundation/ZDBStartup.h"
#include "engine/storage/ZDBOpenDatabases.h"

namespace zdb {

namespace {
bool started = false;
}

void ZDBMainInitialization() {}

void ZDBMainFinalization() {
  OpenDatabases().Clear();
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
