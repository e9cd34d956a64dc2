// The small BLOB values of a disk table: values that share "TableBlob"
// pages (ZDBBlobPage.h draws an entry), found by the table's BLOB page
// index, which lists every page holding an entry with its used bytes. A
// page is in the index exactly while it holds an entry.
//
// Stored values change only inside the session's page changes. A write that
// fails gives back what it took (a new page, an entry on a shared page), so
// that no page is ever both referenced and free. A freed value stays on its
// page in the file until the commit has stored the records that let go of
// it: Free defers the page's change (ZDBPageManager.h), and a page so
// deferred takes no new value in the same commit.
#pragma once

#include <cstdint>

#include "engine/storage/btree/ZDBPageIndex.h"
#include "engine/storage/record/ZDBBlobPage.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBPageManager;
struct TZDBBlobCacheEntry;

class TZDBSmallBlobValues {
 public:
  explicit TZDBSmallBlobValues(TZDBPageManager* pageManager);

  // Whether a value of size stored bytes is stored small.
  bool Fits(int64_t size) const;

  // Reads the value ref names into entry (its description and a new Data
  // block). An ID that is not on the page leaves entry as it was.
  void Read(int32_t sessionID, TZDBBlobCacheEntry& entry, const TZDBBlobReference& ref);
  // Stores entry's value on a page with room (a new one when none has);
  // its reference. 20290 when the page the index chose is full.
  void Write(int32_t sessionID, const TZDBBlobCacheEntry& entry, TZDBBlobReference& ref);
  // Frees the value ref names; a page left empty leaves the index and goes
  // back to free space.
  void Free(int32_t sessionID, const TZDBBlobReference& ref);
  // The value ref names is to be freed in the session's commit: its page
  // takes no new value in that commit from now on.
  void WillFree(int32_t sessionID, const TZDBBlobReference& ref);

  // The page index: made empty under the engine's session, kept in the
  // table's state by its root page number.
  TZDBBTreeBlobPageIndex& PageIndex() { return pageIndex_; }

 private:
  TZDBPageManager* pageManager_;
  TZDBBTreeBlobPageIndex pageIndex_;
};

}  // namespace zdb
