#include "engine/foundation/ZDBStartup.h"

#include "engine/foundation/ZDBMemory.h"

namespace zdb {

namespace {
bool started = false;
}

void FoundationStartup() {
  if (started) return;
  ZDBMemoryManager = new TZDBMemoryManager();
  started = true;
}

void FoundationShutdown() {
  if (!started) return;
  delete ZDBMemoryManager;
  ZDBMemoryManager = nullptr;
  started = false;
}

}  // namespace zdb
