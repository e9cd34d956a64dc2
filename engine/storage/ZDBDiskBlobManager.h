// BLOB storage of a disk table: the values of its BLOB, MEMO and WIDEMEMO
// fields on "TableBlob" pages (ZDBBlobPage.h draws them), and the cache of
// values that record buffers hold in memory (ZDBBlobCache.h).
//
// A BLOB field takes 6 bytes in a stored record (its TZDBBlobReference) and
// 10 in a record buffer:
//
//   offset  size  content
//   0       6     the reference (PageNo Int32, ID Int16)
//   6       4     handle of the field's cache entry (UInt32), 0 = none; a
//                 handle that names no entry of this table counts as none
//
// Whether the field has a value at all is its bit in the record's null
// bitmap. A value written with no bytes makes the field NULL.
//
// Small values share pages listed in the table's BLOB page index (used bytes
// per page); a page is in the index exactly while it holds an entry. Large
// values have pages of their own, never in the index.
//
// Stored values change only inside the session's page changes: a value
// written for a record that is then not posted is never stored. Writing
// stores the new value before it frees the old one, and a write that fails
// part-way gives every page it took back in the same session, so that no
// page is ever both referenced and free, whether the session then commits
// or rolls back.
//
// Every call comes from the table data with the table's lock held.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/ZDBBlobCache.h"
#include "engine/storage/ZDBBlobPage.h"
#include "engine/storage/ZDBPageIndex.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBCompressedBLOBStream;
class TZDBPageManager;
class TZDBPage;

class TZDBDiskBlobManager {
 public:
  explicit TZDBDiskBlobManager(TZDBPageManager* pageManager);
  TZDBDiskBlobManager(const TZDBDiskBlobManager&) = delete;
  TZDBDiskBlobManager& operator=(const TZDBDiskBlobManager&) = delete;
  // Reports cache entries left (20150) on the standard error stream; call
  // CheckCacheReleased first to have it raised.
  ~TZDBDiskBlobManager();

  // Raises 20150 when cache entries are left.
  void CheckCacheReleased() const;

  // The page index's empty root, made under the engine's session.
  void CreateStorage();
  // The root page number of the page index (Int32).
  void SaveToStream(rtl::TStream& stream);
  void LoadFromStream(rtl::TStream& stream);

  // Whether a value of size stored bytes is stored small.
  bool IsSmallBlobSize(int64_t size) const;

  // ---- stored values ----
  // Reads the value ref names into entry (its description and a new Data
  // block). An ID that is not on its small page leaves entry as it was.
  void ReadBlobValue(int32_t sessionID, TZDBBlobCacheEntry& entry, const TZDBBlobReference& ref);
  // Stores entry's value; its reference.
  void WriteBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);
  // Frees the value ref names; ref becomes (-1, -1).
  void FreeBlobValue(int32_t sessionID, TZDBBlobReference& ref);
  // Stores entry's value in place of the one ref names (none when the entry
  // is empty) and frees the old one; ref becomes the new reference. On a
  // failure the old value and ref stay, and the pages of the new value are
  // given back.
  void ReplaceBlobValue(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);

  // ---- streams ----
  // Writes the entry's stored bytes to stream; 20161 for no entry.
  static void WriteEntryToStream(const TZDBBlobCacheEntry* entry, rtl::TStream& stream);
  // The value a compressed BLOB stream holds, with inner its stored form
  // (read from its beginning), becomes the entry's, marked modified.
  static void FillEntryFromStream(TZDBBlobCacheEntry& entry, const TZDBCompressedBLOBStream& blob,
                                  rtl::TStream& inner);

  void ReadSmallBlob(int32_t sessionID, TZDBBlobCacheEntry& entry, const TZDBBlobReference& ref);
  void ReadLargeBlob(int32_t sessionID, TZDBBlobCacheEntry& entry, const TZDBBlobReference& ref);
  void WriteSmallBlob(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);
  void WriteLargeBlob(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);
  void FreeSmallBlob(int32_t sessionID, const TZDBBlobReference& ref);
  void FreeLargeBlob(int32_t sessionID, const TZDBBlobReference& ref);
  // Whether page ref.PageNo holds the header of a large value whose size
  // fits its page count; False on any error.
  bool LooksLikeLargeBlob(int32_t sessionID, const TZDBBlobReference& ref);

  TZDBBTreeBlobPageIndex PageIndex;
  TZDBPageManager* PageManager;
  TZDBBlobCache Cache;

 private:
  struct LargeValue {
    TZDBLargeBlobHeader Header;
    TZDBBlobPageListLocator Locator;
  };
  // The header and locator of the large value whose first page is pageNo,
  // checked against each other (20291).
  LargeValue ReadLargeHeader(int32_t sessionID, int32_t pageNo);
  // The value's data pages into pageList_ and, when listPages is given, the
  // pages holding the list.
  void ReadPageList(int32_t sessionID, const LargeValue& value, std::vector<int32_t>* listPages);
  // Writes pageList_ from offset of page `start` on, taking new pages as
  // needed (their numbers go to listPages_); where the list begins.
  TZDBBlobPageListLocator WritePageList(int32_t sessionID, TZDBPage* start, int32_t offset);
  // Data pages a large value of dataSize bytes takes.
  int64_t LargePageCount(int64_t dataSize) const;
  // ID 255 is either form: the likelier one first, the other when it raises.
  template <class Small, class Large>
  void DispatchAmbiguous(int32_t sessionID, const TZDBBlobReference& ref, Small small, Large large);
  // Gives the pages in pageList_ and listPages_ (taken by a write that
  // failed) back in the session.
  void GiveBack(int32_t sessionID) noexcept;

  // The data pages and the list's own pages of the large value being read,
  // written or freed, and a sorted copy for the check before freeing (kept
  // to save allocations per value).
  std::vector<int32_t> pageList_;
  std::vector<int32_t> listPages_;
  std::vector<int32_t> sorted_;
};

}  // namespace zdb
