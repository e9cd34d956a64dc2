// Free space of a database file: which page a new page gets, how released
// pages return, how the file grows and shrinks.
//
// Two kinds of map pages live in the file, with the normal page header, never
// enciphered (D = PageSize - 40 data bytes, E = PagesPerExtent):
//
//   PFS page k  at page k * 8D; one bit per page for pages k*8D .. (k+1)*8D - 1
//               (itself included): bit p mod 8D, byte = offset div 8, least
//               significant bit first; 1 = in use.
//   EAM page k  at page k * 4DE, one page further when that is a PFS page; two
//               bits per extent of E pages for extents k*4D .. (k+1)*4D - 1:
//               extent x at shift 2 * (x mod 4) of byte (x mod 4D) div 4.
//               3 = every page in use, 1 = has free pages, 0 = never computed.
//               The search reads only the high bit.
//
// With 4096-byte pages and 8 pages per extent, page 0 is the first PFS page,
// page 1 the first EAM page and page 2 the first page given to data.
//
// Map pages are read and written directly, outside every session's pages:
// an allocation or release reaches the file at once, under the database
// write lock, and a rollback does not undo it (the rollback frees the pages
// instead). The counters are re-read from the header at each allocation and
// release, so several processes share one free space.
//
// A page is marked used here before anything is stored on it. The page
// manager takes the pages of a transaction in runs (its reserve), ahead of
// their use, and gives back those left unused at the transaction's end: a
// page marked used may so hold nothing yet, and one that a process killed
// in a transaction leaves marked used (zeros, or a freed page's bytes) is
// named by nothing stored, like every page such a transaction took.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zdb {

class TZDBDiskPageManager;
class TZDBPage;

class TZDBDatabaseFreeSpaceManager {
 public:
  // Takes the extent size and the counters from the page manager's header.
  explicit TZDBDatabaseFreeSpaceManager(TZDBDiskPageManager* pageManager);
  ~TZDBDatabaseFreeSpaceManager();
  TZDBDatabaseFreeSpaceManager(const TZDBDatabaseFreeSpaceManager&) = delete;
  TZDBDatabaseFreeSpaceManager& operator=(const TZDBDatabaseFreeSpaceManager&) = delete;

  // The lowest free page, or a page of newly grown file space; marked used.
  int32_t AllocatePage();
  // count such pages under one write lock, appended to pageNos; after a
  // failure pageNos holds those already marked used.
  void AllocatePages(int32_t count, std::vector<int32_t>& pageNos);
  // The same for at most count pages: the first as AllocatePage gives it,
  // then those the file holds free, without growing it for them.
  void AllocateFreePages(int32_t count, std::vector<int32_t>& pageNos);
  // Marks the page free and shrinks the file when its free tail is large.
  void FreePage(int32_t pageNo);
  // The same for several pages under one write lock.
  void FreePages(const std::vector<int32_t>& pageNos);

  // Whether the map marks the page as in use; False for a page beyond the
  // file. 20239 when the write lock cannot be had.
  bool IsPageUsed(int32_t pageNo);

  bool IsMapPage(int32_t pageNo) const;
  // Raises 30434 for a map page.
  void CheckNotMapPage(int32_t pageNo) const;
  // Pages the file grows or shrinks by.
  int32_t GrowthSize() const;

  // The repair flag of the open database: set and read through the disk
  // database data, read by the record pages' ownership test.
  bool RepairMode() const { return repairMode_; }
  void SetRepairMode(bool value) { repairMode_ = value; }

 private:
  class MapPages;

  // Counters from the stored header (20237 for counts no file can have,
  // unless in repair mode);
  // back into it, in one header write, when changed. endGrowth: the write
  // also clears the repair mark that the growth stored.
  void LoadCounters(MapPages& maps);
  void SaveCounters(bool endGrowth);
  // Counters for a header whose counts no file can have (repair mode):
  // the file's length, cut before map pages it does not hold, and the
  // last page the PFS marks used.
  void MendCounters(MapPages& maps);

  // Takes count pages, passing each to take; growOnlyForFirst: stops
  // instead at the first page that would grow the file, but the first.
  template <class Take>
  void AllocateRun(int32_t count, bool growOnlyForFirst, Take&& take);
  template <class Pages>
  void FreeRun(const Pages& pageNos);
  int32_t FindFreePage(MapPages& maps);
  int32_t SearchEAMPage(MapPages& maps, int32_t eamIndex);
  int32_t ExtendAndAllocate(MapPages& maps);
  int32_t FindLastUsedPage(MapPages& maps);
  void ShrinkIfWorthwhile(MapPages& maps);
  void MarkUsed(MapPages& maps, int32_t pageNo, bool used);
  // The byte and bit of a page in its PFS page (30430 beyond the file).
  struct PFSBit {
    int32_t pfsPageNo;
    uint8_t& byte;
    uint8_t mask;
  };
  PFSBit FindPFSBit(MapPages& maps, int32_t pageNo);
  void MarkPFS(MapPages& maps, int32_t pageNo, bool used);
  // Marks a new map page in use in its PFS page.
  void MarkMapPage(MapPages& maps, int32_t pageNo);
  void MarkEAM(MapPages& maps, int32_t pageNo);

  int32_t PFSPageNo(int32_t index) const { return index * pfsCoverage_; }
  int32_t EAMPageNo(int32_t index) const;
  int32_t LastPFSIndex() const;
  int32_t LastEAMIndex() const;

  TZDBDiskPageManager* pageManager_;
  int32_t pagesPerExtent_;
  int32_t pfsCoverage_;
  int32_t extentsPerEAM_;
  int32_t eamCoverage_;
  int32_t lastUsedPageNo_;
  int32_t totalPageCount_;
  bool repairMode_ = false;
};

}  // namespace zdb
