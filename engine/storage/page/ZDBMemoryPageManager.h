// The page manager of the in-memory engines: pages of 4096 bytes without a
// page header, each kept in a block of its own for the life of the manager.
//
// A page handed out (AllocatePage, ReadPage) uses the manager's block
// directly, so a change made through a page is in the manager at once and
// every session sees it: memory tables are not isolated by transactions.
// A page that had to take a larger buffer of its own (a B-tree page during a
// split) is copied back by WritePage and then uses the manager's block
// again.
//
// Page numbers are reused lowest first; a freed page keeps its block and
// its bytes, so a page allocated again comes back with its old content.
//
// Stored form (SaveToStream / LoadFromStream), little-endian:
//
//   offset  size            content
//   0       4               Capacity: Int32, page numbers the bits cover
//   4       4               MaxPageNo: Int32, highest page number handed out
//                           (0 when none was)
//   8       4               Growth: Int32, 50
//   12      2               page size: UInt16, 4096
//   14      2               header size: UInt16, 0
//   16      4               AllocatedCount: Int32, pages in use
//   20      8 + ceil(C/8)   the allocation bits (TZDBBitsArray stream form:
//                           Int32 bit count = Capacity, Int32 set count =
//                           AllocatedCount, then the bytes)
//   ...     Capacity x 4096 every page in page-number order
//
// Not thread-safe: the owner's database section is held by every caller.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

class TZDBMemoryPageManager : public TZDBPageManager {
 public:
  static constexpr int32_t kPageSize = 4096;
  // Page numbers added to Capacity (and blocks to Buffers) at a time.
  static constexpr int32_t kGrowth = 50;

  TZDBMemoryPageManager();
  ~TZDBMemoryPageManager() override;

  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) override;
  // The lowest free page number; 20037 should that page be in use.
  void AllocatePage(TZDBPage* page) override;
  // The block stays for the next page of that number. 10392 for a page
  // that is not in use.
  void FreePage(int32_t pageNo) override;
  // The page uses the manager's block; 10392 for a page not in use.
  bool ReadPage(TZDBPage* page) override;
  // Copies a page's own buffer into the manager's block; 10393 for a page
  // not in use.
  void WritePage(TZDBPage* page) override;

  int32_t Capacity() const { return capacity_; }
  int32_t MaxPageNo() const { return maxPageNo_ < 0 ? 0 : maxPageNo_; }
  int32_t AllocatedCount() const { return allocatedCount_; }
  bool IsAllocated(int32_t pageNo) const;
  // The block of an allocated page (10392 otherwise).
  uint8_t* PageBuffer(int32_t pageNo) const;

 private:
  // Raises code unless pageNo is in use.
  void RequireAllocated(int32_t pageNo, int32_t code) const;
  // Buffers holds a block for every number up to pageNo.
  void EnsureBuffer(int32_t pageNo);
  void FreeBuffers() noexcept;

  int32_t capacity_ = 0;
  // -1 until the first page is handed out.
  int32_t maxPageNo_ = -1;
  int32_t allocatedCount_ = 0;
  // Every page number below it is in use: the search for a free number
  // starts here.
  int32_t firstFreeHint_ = 0;
  TZDBBitsArray bits_;
  // Blocks of the memory manager, kPageSize bytes each, zero when made;
  // nullptr until the number is first handed out.
  std::vector<uint8_t*> buffers_;
};

}  // namespace zdb
