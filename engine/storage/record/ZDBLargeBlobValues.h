// The large BLOB values of a disk table: each on "TableBlob" pages of its
// own, found by its first page, whose header and page-list locator lead to
// the page list (ZDBBlobPage.h draws them). These pages are never in the
// BLOB page index.
//
// Stored values change only inside the session's page changes. A write that
// fails gives every page it took back in the same session; a free refuses a
// page list that names a page twice before it gives anything back, so that
// no page is ever both referenced and free. A freed value's pages are freed
// last in the commit, once the records that let go of it are stored
// (DeferChange, ZDBPageManager.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/record/ZDBBlobPage.h"

namespace zdb {

class TZDBPage;
class TZDBPageManager;
struct TZDBBlobCacheEntry;

class TZDBLargeBlobValues {
 public:
  explicit TZDBLargeBlobValues(TZDBPageManager* pageManager) : pageManager_(pageManager) {}

  // Reads the value whose first page ref.PageNo is into entry (20291 for
  // a header or page list that does not fit the value).
  void Read(int32_t sessionID, TZDBBlobCacheEntry& entry, const TZDBBlobReference& ref);
  // Stores entry's value on new pages; its reference.
  void Write(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);
  // Frees every page of the value ref names (20291 as for Read, and for a
  // list that names a page twice).
  void Free(int32_t sessionID, const TZDBBlobReference& ref);
  // Whether page ref.PageNo holds the header of a large value whose size
  // fits its page count; False on any error.
  bool LooksLikeLarge(int32_t sessionID, const TZDBBlobReference& ref);

 private:
  struct Value {
    TZDBLargeBlobHeader Header;
    TZDBBlobPageListLocator Locator;
  };
  // The header and locator of the value whose first page is pageNo,
  // checked against each other (20291).
  Value ReadHeader(int32_t sessionID, int32_t pageNo);
  // The value's data pages into pageList_ and, when listPages is given, the
  // pages holding the list.
  void ReadPageList(int32_t sessionID, const Value& value, std::vector<int32_t>* listPages);
  // Writes pageList_ from offset of page `start` on, taking new pages as
  // needed (their numbers go to listPages_); where the list begins.
  TZDBBlobPageListLocator WritePageList(int32_t sessionID, TZDBPage* start, int32_t offset);
  // Data pages a value of dataSize bytes takes.
  int64_t DataPageCount(int64_t dataSize) const;
  // Gives the pages in pageList_ and listPages_ (taken by a write that
  // failed) back in the session.
  void GiveBack(int32_t sessionID) noexcept;

  TZDBPageManager* pageManager_;
  // The data pages and the list's own pages of the value being read,
  // written or freed, and a sorted copy for the check before freeing (kept
  // to save allocations per value).
  std::vector<int32_t> pageList_;
  std::vector<int32_t> listPages_;
  std::vector<int32_t> sorted_;
};

}  // namespace zdb
