// A list of pages indexed by page number, in least-recently-used order.
//
// The page cache looks a page up on every access, so the index is an
// open-addressing hash table (no allocation per page, no scan) and the
// recency order is an intrusive doubly-linked list through the pages
// themselves: Add and Touch make a page the most recent, FindOldest and
// Oldest/Newer walk from the least recent. Ascending page-number order, which
// only a commit needs, is produced on demand by SortedPages.
//
// A page is in at most one list at a time; the list does not own its pages.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/page/ZDBPage.h"

namespace zdb {

class TZDBSortedPageList {
 public:
  TZDBSortedPageList() = default;
  TZDBSortedPageList(const TZDBSortedPageList&) = delete;
  TZDBSortedPageList& operator=(const TZDBSortedPageList&) = delete;

  // Adds a page whose number is not in the list yet, as the most recent.
  void Add(TZDBPage* page);
  // Removes the page of that number (the page itself is not freed). Raises
  // 20165 on an empty list and 20166 when the number is not in the list.
  void Delete(int32_t pageNo);
  // The page of that number, or nullptr.
  TZDBPage* Find(int32_t pageNo) const;
  // Makes a page of the list the most recent; 20167 when it is not in it.
  void Touch(TZDBPage* page);
  // Touch for a page its owner knows to be in this list: no look-up.
  void TouchListed(TZDBPage* page);
  // TouchListed for the reads of cached pages: a page still in the newer
  // half of the order (fewer links since it was made the most recent than
  // half the pages) stays where it is. The least recent pages are still
  // the ones no read reached since they went to the older half, and a walk
  // over many cached pages relinks (and touches two neighbours of) a page
  // at about every second read instead of at every one.
  void TouchRead(TZDBPage* page) {
    if (links_ - page->linkedAt_ < static_cast<uint32_t>(count_ / 2)) return;
    TouchListed(page);
  }

  // Empties the list (the pages are not freed).
  void Clear();

  // The least recently used page (nullptr when empty), and the walk from it
  // towards the most recent.
  TZDBPage* FindOldest() const { return oldest_; }
  static TZDBPage* Newer(const TZDBPage* page) { return page->lruNext_; }

  int32_t Count() const { return count_; }
  // The pages in ascending page-number order.
  std::vector<TZDBPage*> SortedPages() const;

 private:
  struct Slot {
    int32_t key;
    TZDBPage* page;  // nullptr = empty slot
  };

  size_t IndexOf(int32_t pageNo) const;  // slot of the key, or npos
  void Grow();
  void Unlink(TZDBPage* page);
  void LinkNewest(TZDBPage* page);

  std::vector<Slot> slots_;  // size is 0 or a power of two
  uint32_t shift_ = 32;      // 32 - log2(slots_.size())
  int32_t count_ = 0;
  TZDBPage* oldest_ = nullptr;
  TZDBPage* newest_ = nullptr;
  // Pages made the most recent so far (wrapping).
  uint32_t links_ = 0;
};

}  // namespace zdb
