#include "engine/storage/page/ZDBPageList.h"

#include <algorithm>
#include <bit>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"

namespace zdb {

namespace {

constexpr size_t npos = static_cast<size_t>(-1);
constexpr size_t kMinSlots = 16;

// Fibonacci hashing: page numbers are dense, the multiplication spreads them.
inline size_t HashSlot(int32_t key, uint32_t shift) {
  return static_cast<size_t>((static_cast<uint32_t>(key) * 2654435769u) >> shift);
}

}  // namespace

size_t TZDBSortedPageList::IndexOf(int32_t pageNo) const {
  if (count_ == 0) return npos;
  const size_t mask = slots_.size() - 1;
  for (size_t i = HashSlot(pageNo, shift_);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.page == nullptr) return npos;
    if (s.key == pageNo) return i;
  }
}

TZDBPage* TZDBSortedPageList::Find(int32_t pageNo) const {
  size_t i = IndexOf(pageNo);
  return i == npos ? nullptr : slots_[i].page;
}

void TZDBSortedPageList::Grow() {
  size_t newSize = slots_.empty() ? kMinSlots : slots_.size() * 2;
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(newSize, Slot{0, nullptr});
  shift_ = 32 - static_cast<uint32_t>(std::countr_zero(newSize));
  const size_t mask = newSize - 1;
  for (const Slot& s : old) {
    if (s.page == nullptr) continue;
    size_t i = HashSlot(s.key, shift_);
    while (slots_[i].page != nullptr) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void TZDBSortedPageList::Add(TZDBPage* page) {
  // Load factor at most one half keeps probe sequences short.
  if (static_cast<size_t>(count_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t i = HashSlot(page->pageNo_, shift_);
  while (slots_[i].page != nullptr) i = (i + 1) & mask;
  slots_[i] = Slot{page->pageNo_, page};
  ++count_;
  LinkNewest(page);
}

void TZDBSortedPageList::Delete(int32_t pageNo) {
  if (count_ == 0)
    throw EZDBException(ecPageListDeleteEmpty, "TSortedPageList.Delete - no elements in array!");
  size_t i = IndexOf(pageNo);
  if (i == npos) {
    throw EZDBException::CreateFmt(
        ecPageListDeleteNotFound,
        "TSortedPageList.Delete - element not found, key = %d, itemCount = %d", pageNo, count_);
  }
  Unlink(slots_[i].page);
  // Backward-shift deletion: move later members of the probe run into the
  // hole so that no tombstones are needed.
  const size_t mask = slots_.size() - 1;
  size_t hole = i;
  for (size_t j = (i + 1) & mask; slots_[j].page != nullptr; j = (j + 1) & mask) {
    size_t home = HashSlot(slots_[j].key, shift_);
    // The member at j may fill the hole when its home is not in (hole, j].
    bool between = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (!between) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = Slot{0, nullptr};
  --count_;
}

void TZDBSortedPageList::Touch(TZDBPage* page) {
  size_t i = IndexOf(page->pageNo_);
  if (i == npos || slots_[i].page != page)
    throw EZDBException(ecPageListPageNotFound, "Page not found");
  TouchListed(page);
}

void TZDBSortedPageList::TouchListed(TZDBPage* page) {
  if (newest_ == page) return;
  Unlink(page);
  LinkNewest(page);
}

void TZDBSortedPageList::Clear() {
  for (TZDBPage* p = oldest_; p != nullptr;) {
    TZDBPage* next = p->lruNext_;
    p->lruPrev_ = p->lruNext_ = nullptr;
    p = next;
  }
  oldest_ = newest_ = nullptr;
  // A list that once held a large batch gives its storage back, so that
  // clearing it after every later small commit stays cheap (a commit of a
  // few pages clears a few slots, not those of the batch).
  if (slots_.size() > kMinSlots * 4 && static_cast<size_t>(count_) * 8 < slots_.size()) {
    std::vector<Slot>().swap(slots_);
    shift_ = 32;
  } else {
    std::fill(slots_.begin(), slots_.end(), Slot{0, nullptr});
  }
  count_ = 0;
}

std::vector<TZDBPage*> TZDBSortedPageList::SortedPages() const {
  std::vector<TZDBPage*> pages;
  pages.reserve(static_cast<size_t>(count_));
  for (TZDBPage* p = oldest_; p != nullptr; p = p->lruNext_) pages.push_back(p);
  std::sort(pages.begin(), pages.end(),
            [](const TZDBPage* a, const TZDBPage* b) { return a->pageNo_ < b->pageNo_; });
  return pages;
}

void TZDBSortedPageList::Unlink(TZDBPage* page) {
  if (page->lruPrev_)
    page->lruPrev_->lruNext_ = page->lruNext_;
  else
    oldest_ = page->lruNext_;
  if (page->lruNext_)
    page->lruNext_->lruPrev_ = page->lruPrev_;
  else
    newest_ = page->lruPrev_;
  page->lruPrev_ = page->lruNext_ = nullptr;
}

void TZDBSortedPageList::LinkNewest(TZDBPage* page) {
  page->linkedAt_ = ++links_;
  page->lruNext_ = nullptr;
  page->lruPrev_ = newest_;
  if (newest_)
    newest_->lruNext_ = page;
  else
    oldest_ = page;
  newest_ = page;
}

}  // namespace zdb
