/*
 * Builds and tears down the process-wide objects, with a flag that makes repeated calls do
 * nothing.
 */
#include "engine/foundation/ZDBStartup.h"

#include "engine/foundation/ZDBBlockCiphers.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStringFormat.h"

namespace zdb {

namespace {
bool started = false;
}

void FoundationStartup() {
  if (started) return;
  InstallDefaultStringFormats();
  AddCipherClass(&TCipher_Rijndael::Class(), "", "");
  ZDBMemoryManager = new TZDBMemoryManager();
  // Set last, so a start-up that throws does not count as done.
  started = true;
}

void FoundationShutdown() {
  if (!started) return;
  delete ZDBMemoryManager;
  ZDBMemoryManager = nullptr;
  ClearCipherList();
  ClearStringFormats();
  started = false;
}

}  // namespace zdb
