// The page manager of temporary tables and of the temporary indexes of
// every table: pages of 4096 bytes without a header, kept in memory (a
// TZDBMemoryPageManager) up to a tenth of the memory available when the
// manager is made, and beyond that in a temporary file.
//
// Page numbers below MemoryPageLimit are memory pages; a number handed out
// once the page count has reached the limit is a file page, at offset
// pageNo x 4096 of the file:
//
//   offset            size   content
//   n x 4096          4096   page n (n >= MemoryPageLimit); the numbers
//                            below the limit leave their room unused
//
// The page count never goes down, so once it has reached the limit every
// new page is a file page, even when memory pages were freed; file space is
// not reused. The file grows by half again when it must grow. It has no
// name from the moment it is made, so nothing is left behind when the
// process ends, however it ends.
//
// With DisableTempFiles every page stays in memory at any count.
//
// Not thread-safe: the owner's database section is held by every caller.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/ZDBContainers.h"
#include "engine/storage/page/ZDBMemoryPageManager.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

class TZDBFileStream;

class TZDBTemporaryPageManager : public TZDBPageManager {
 public:
  static constexpr int32_t kPageSize = TZDBMemoryPageManager::kPageSize;

  // availableMemory: the figure the memory limit is taken from; -1 asks the
  // memory manager (tests give a small one).
  explicit TZDBTemporaryPageManager(bool disableTempFiles, int64_t availableMemory = -1);
  ~TZDBTemporaryPageManager() override;

  void AllocatePage(TZDBPage* page) override;
  // 10396 for a page not in use.
  void FreePage(int32_t pageNo) override;
  // 10396 for a page not in use; 30482 for a file page without a file.
  bool ReadPage(TZDBPage* page) override;
  // 10397 for a page not in use; a failed file write raises 10125.
  void WritePage(TZDBPage* page) override;

  bool DisableTempFiles() const { return disableTempFiles_; }
  int32_t MemoryPageLimit() const { return memoryPageLimit_; }
  // One more than the highest page number handed out.
  int32_t PageCountHigh() const { return pageCountHigh_; }
  int32_t AllocatedCount() const { return allocatedCount_; }
  bool HasFile() const { return file_ != nullptr; }
  // Bytes of the page file (0 without one).
  int64_t FileSize() const;

 private:
  bool IsMemoryPage(int32_t pageNo) const { return disableTempFiles_ || pageNo < memoryPageLimit_; }
  void RequireAllocated(int32_t pageNo, int32_t code) const;
  TZDBFileStream& File();
  // Marks pageNo in use and counts it.
  void TakeNumber(int32_t pageNo);

  bool disableTempFiles_;
  int32_t memoryPageLimit_;
  int32_t pageCountHigh_ = 0;
  int32_t allocatedCount_ = 0;
  TZDBBitsArray bits_;
  TZDBMemoryPageManager memoryPages_;
  std::unique_ptr<TZDBFileStream> file_;
};

// A tenth of availableMemory (the memory manager's figure when it is -1) in
// units of unitSize bytes, clamped to what an Int32 count holds.
int32_t TemporaryMemoryLimit(int64_t availableMemory, int64_t unitSize);

}  // namespace zdb
