// Opening a database file of untrusted bytes, reading its pages and, when
// the open found it sound, allocating, changing, freeing and committing: every
// failure must be an engine error, never a crash, a hang or a runaway file.
//
// Input: the whole file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    zdb::EngineStartup();
    std::string dir = os::TempFolder() + "/zdb-open-fuzz-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    return dir + "/fuzz.dbo";
  }();
  return path;
}

// Lock retries must not sleep for real.
rtl::TManualClock& Clock() {
  static rtl::TManualClock clock;
  static rtl::TScopedClock scoped(clock);
  return clock;
}

void ReadPages(zdb::TZDBDiskPageManager& m) {
  int32_t total = m.GetHeader().TotalPageCount;
  for (int32_t p = 0; p < total && p < 64; ++p) {
    try {
      m.GetPage(0, p, zdb::TZDBCacheCheck::Validate, zdb::kAnyPageType).Reset();
    } catch (const zdb::EZDBException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = FilePath();
  Clock();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  bool needsRepair = false;
  try {
    zdb::TZDBDiskPageManager m;
    needsRepair = m.OpenDatabase(path, {}, {.ReadOnly = true}).NeedsRepair;
    m.GetNextObjectID();
    ReadPages(m);
    m.CloseDatabase();
  } catch (const zdb::EZDBException&) {
    return 0;
  }
  if (needsRepair) return 0;

  try {
    zdb::TZDBDiskPageManager m;
    m.OpenDatabase(path, {}, {.Exclusive = true});
    // Growth steps of a whole extent of very large pages would only test
    // the disk.
    if (int64_t{m.PageSize()} * m.GetHeader().PagesPerExtent > (1 << 20)) return 0;
    ReadPages(m);
    int32_t first = -1;
    for (int i = 0; i < 3; ++i) {
      zdb::TZDBPageRef page(m.AddNewPage(0, zdb::ptTableRecord));
      page->GetData()[0] = static_cast<uint8_t>(i);
      if (first < 0) first = page->PageNo();
    }
    m.ApplyChanges(0);
    m.RemovePage(0, first);
    m.AddNewPage(1, zdb::ptTableBlob).Reset();
    m.ApplyChanges(0);
    m.CancelChanges(1);
    m.CloseDatabase();
  } catch (const zdb::EZDBException&) {
  }
  return 0;
}
