/*
 * Keeps a per-page counter in a small B+-tree and uses it to pick pages with free room, walk pages
 * in number order and convert between record numbers and page positions. The base class owns the
 * tree and the counter arithmetic; the record and BLOB classes supply the test for room and the
 * limit behind it. An insert typically goes through FindPageWithRoom and then AddToPage, which
 * reuses the leaf the search remembered instead of descending from the root again. Three memories
 * (the place with room, the last neighbour, the failed search) only save work: each is checked
 * before use, and code that swaps the tree or removes entries must forget them first.
 */
#include "engine/storage/btree/ZDBPageIndex.h"

#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/btree/ZDBBTreeWalk.h"

namespace zdb {

namespace {

// Error codes handed to BTreeStep by both MoveNext and MovePrior: an empty path and a missing page
// are told apart in each direction.
constexpr TZDBPathStepCodes kStepCodes{ecPageIndexStepNextEmpty, ecPageIndexStepNextNoPage,
                                       ecPageIndexStepPriorEmpty, ecPageIndexStepPriorNoPage};
// Largest value the two-byte counter can store; results are compared with it before they are
// narrowed to uint16_t.
constexpr int32_t kMaxCounter = 0xFFFF;

[[noreturn]] void PageIsFull() {
  throw EZDBException(ecPageIndexPageFull, "Cannot add data item to page. Page is full");
}

[[noreturn]] void PageIsEmpty() {
  throw EZDBException(ecPageIndexPageEmpty, "Index error: page is empty");
}

}  // namespace

// ---- the tree ----

void TZDBBTreePageIndex::CreateTree(int32_t sessionID) {
  // Places remembered in an earlier tree must go before RootPageNo changes.
  ForgetFound();
  TZDBBTreePage root(PageManager, &KeyRef);
  root.NewPage(sessionID);
  root.InitRoot();
  root.MarkModified();
  RootPageNo = root.GetPageNo();
}

void TZDBBTreePageIndex::DropTree(int32_t sessionID) {
  ForgetFound();
  // Dropping an index without a tree is a no-op, whereas ClearTree raises in the same state.
  if (RootPageNo == -1) return;
  {
    TZDBBTreePage root(PageManager, &KeyRef);
    root.OpenPage(sessionID, RootPageNo);
    root.FreePages(sessionID, TZDBRootPage::Free);
  }
  RootPageNo = -1;
}

void TZDBBTreePageIndex::ClearTree(int32_t sessionID) {
  ForgetFound();
  if (RootPageNo == -1) throw EZDBException(ecPageIndexNoRoot, "Index error: invalid page number");
  TZDBBTreePage root(PageManager, &KeyRef);
  root.OpenPage(sessionID, RootPageNo);
  // Keeping the root means RootPageNo does not change, so the number the owner has stored stays
  // valid after a clear.
  root.FreePages(sessionID, TZDBRootPage::Keep);
  root.InitRoot();
  root.MarkModified();
}

void TZDBBTreePageIndex::SaveToStream(rtl::TStream& stream) const {
  WriteI32(stream, RootPageNo, ecPageIndexWriteRoot);
}

void TZDBBTreePageIndex::LoadFromStream(rtl::TStream& stream) {
  // Forgotten before the read: if the stream raises, RootPageNo keeps its old value and only the
  // remembered places are lost.
  ForgetFound();
  RootPageNo = ReadI32(stream, ecPageIndexReadRoot);
}

// ---- paths ----

bool TZDBBTreePageIndex::GoFirst(int32_t sessionID, TZDBKeyPath& path) {
  if (RootPageNo == -1)
    throw EZDBException(ecPageIndexFirstNoRoot, "Index error: invalid page number");
  // The flag selects the edge: true descends to the first entry, false (in GoLast) to the last.
  // FindPageWithRoom relies on a False result to recognise a tree without entries.
  return BTreeGoEdge(PageManager, &KeyRef, sessionID, RootPageNo, true, path);
}

bool TZDBBTreePageIndex::GoLast(int32_t sessionID, TZDBKeyPath& path) {
  if (RootPageNo == -1)
    throw EZDBException(ecPageIndexLastNoRoot, "Index error: invalid page number");
  return BTreeGoEdge(PageManager, &KeyRef, sessionID, RootPageNo, false, path);
}

bool TZDBBTreePageIndex::MoveNext(int32_t sessionID, TZDBKeyPath& path) {
  // Stepping starts from the path alone, so RootPageNo is not checked here as it is in GoFirst and
  // GoLast.
  return BTreeStep(PageManager, &KeyRef, sessionID, path, true, kStepCodes);
}

bool TZDBBTreePageIndex::MovePrior(int32_t sessionID, TZDBKeyPath& path) {
  return BTreeStep(PageManager, &KeyRef, sessionID, path, false, kStepCodes);
}

bool TZDBBTreePageIndex::FindPage(int32_t sessionID, int32_t pageNo, TZDBKeyPath& path) {
  if (RootPageNo == -1) throw EZDBException(ecPageIndexNoRoot, "Index error: invalid page number");
  uint8_t key[4];
  // The page number is put into its stored four-byte form because the tree search compares key
  // bytes through KeyRef.
  StoreI32(key, pageNo);
  path.Clear();
  TZDBBTreePage root(PageManager, &KeyRef);
  root.OpenPage(sessionID, RootPageNo);
  return root.FindByCondition(sessionID, {skEqual, key, true}, path);
}

uint16_t TZDBBTreePageIndex::GetValueAt(int32_t sessionID, const TZDBKeyPath& path) {
  TZDBBTreePage leaf(PageManager, &KeyRef);
  // OpenPathLeaf opens the leaf into the given page object and returns the entry's index in it;
  // the error code passed in tells which caller had the bad path.
  const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecPageIndexGetValuePosition,
                                     "Index error: invalid position");
  return LoadU16(leaf.EntryValue(entry));
}

void TZDBBTreePageIndex::SetValueAt(int32_t sessionID, const TZDBKeyPath& path, uint16_t value) {
  TZDBBTreePage leaf(PageManager, &KeyRef);
  const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecPageIndexSetValuePosition,
                                     "Index error: invalid position");
  // The new counter may be lower than the old one, so a page remembered as having no room could
  // have some again.
  ForgetNoRoom();
  StoreU16(leaf.EntryValue(entry), value);
  leaf.MarkModified();
}

int32_t TZDBBTreePageIndex::GetKeyAt(int32_t sessionID, const TZDBKeyPath& path) {
  TZDBBTreePage leaf(PageManager, &KeyRef);
  const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecPageIndexGetKeyPosition,
                                     "Index error: invalid position");
  return LoadI32(leaf.EntryKey(entry));
}

bool TZDBBTreePageIndex::Holds(const RoomFound& found, int32_t sessionID) {
  // Same test as OpenFound but without opening the page. The root comparison rejects a place found
  // in another tree, and LeafPageNo is -1 until something has been found.
  return found.LeafPageNo >= 0 && found.RootPageNo == RootPageNo && RootPageNo != -1 &&
         PageManager->HintedPage(found.Leaf, sessionID, found.LeafPageNo) != nullptr;
}

bool TZDBBTreePageIndex::OpenFound(const RoomFound& found, int32_t sessionID, TZDBBTreePage& page) {
  return found.LeafPageNo >= 0 && found.RootPageNo == RootPageNo && RootPageNo != -1 &&
         page.OpenHinted(found.Leaf, sessionID, found.LeafPageNo);
}

void TZDBBTreePageIndex::ForgetFound() {
  // Resetting to the defaults sets LeafPageNo to -1, which makes both Holds and OpenFound answer
  // False.
  roomFound_ = {};
  neighbourFound_ = {};
  ForgetNoRoom();
}

bool TZDBBTreePageIndex::NeighbourFromLast(int32_t sessionID, int32_t pageNo, bool next,
                                           int32_t& neighbourPageNo) {
  RoomFound& found = neighbourFound_;
  // Only a walk that continues from the page returned last can use the shortcut; any other pageNo
  // goes back to the caller's search from the root.
  if (found.PageNo != pageNo || !Holds(found, sessionID)) return false;
  TZDBBTreePage leaf(PageManager, &KeyRef);
  leaf.OpenPage(sessionID, found.LeafPageNo);
  const int32_t n = leaf.EntryCount();
  // With leaf keys 10, 14, 20 and found.Entry at 1 (page 14), next gives entry 2 (page 20) and
  // prior gives entry 0 (page 10). From page 20, next gives index 3, which is past the end, so the
  // answer is False even if a right sibling exists.
  const int32_t at = found.Entry + (next ? 1 : -1);
  // Entries of a leaf are in key order: the one beside pageNo's own is its
  // neighbour.
  if (!leaf.IsLeaf() || found.Entry >= n || at < 0 || at >= n ||
      LoadI32(leaf.EntryKey(found.Entry)) != pageNo) {
    return false;
  }
  neighbourPageNo = LoadI32(leaf.EntryKey(at));
  // The memory moves along with the walk, so the following call can step again from here. Leaf and
  // its hint stay as they are because the leaf is the same.
  found.PageNo = neighbourPageNo;
  found.Entry = at;
  return true;
}

int32_t TZDBBTreePageIndex::KeyAtAsNeighbour(int32_t sessionID, const TZDBKeyPath& path) {
  TZDBBTreePage leaf(PageManager, &KeyRef);
  const int32_t entry = OpenPathLeaf(leaf, sessionID, path, ecPageIndexGetKeyPosition,
                                     "Index error: invalid position");
  const int32_t pageNo = LoadI32(leaf.EntryKey(entry));
  // The hint is filled in after this assignment, not before, since the assignment resets it to
  // empty.
  neighbourFound_ = {RootPageNo, pageNo, leaf.GetPageNo(), entry, {}};
  PageManager->RememberPage(neighbourFound_.Leaf, leaf.Page(), sessionID);
  return pageNo;
}

int32_t TZDBBTreePageIndex::OpenEntry(int32_t sessionID, int32_t pageNo, TZDBBTreePage& page) {
  const RoomFound& found = roomFound_;
  // The hint only vouches for the page, not for its contents: an insert may have shifted entries
  // or split the leaf. The index is therefore checked against the current count and the key is
  // compared before the place is used.
  if (found.PageNo == pageNo && OpenFound(found, sessionID, page)) {
    if (page.IsLeaf() && found.Entry < page.EntryCount() &&
        LoadI32(page.EntryKey(found.Entry)) == pageNo) {
      return found.Entry;
    }
    // The same page object is opened again by OpenPathLeaf below, so the wrong leaf has to be
    // released first.
    page.ClosePage();
  }
  TZDBKeyPath path;
  if (!FindPage(sessionID, pageNo, path)) return -1;
  return OpenPathLeaf(page, sessionID, path, ecPageIndexGetValuePosition,
                      "Index error: invalid position");
}

// All whole-index scans run through here. A False from visit ends the loop over the leaf and is
// passed on to end the walk over the leaves too. A tree without entries calls visit not once,
// while a missing tree raises.
template <class Visit>
void TZDBBTreePageIndex::ForEachEntry(int32_t sessionID, Visit visit) {
  if (RootPageNo == -1)
    throw EZDBException(ecPageIndexFirstNoRoot, "Index error: invalid page number");
  BTreeForEachLeaf(PageManager, &KeyRef, sessionID, RootPageNo, [&](TZDBBTreePage& leaf) {
    const int32_t n = leaf.EntryCount();
    for (int32_t i = 0; i < n; ++i) {
      if (!visit(LoadI32(leaf.EntryKey(i)), LoadU16(leaf.EntryValue(i)))) return false;
    }
    return true;
  });
}

// ---- room and counters ----

bool TZDBBTreePageIndex::NoRoomHolds(int32_t sessionID, int32_t amount) const {
  // RoomLimit is part of the match because the limit can change between searches: RecordsPerPage
  // is a public field, and raising it would give room to pages that had none.
  const NoRoom& seen = noRoom_;
  return seen.Valid && seen.SessionID == sessionID && seen.Amount == amount &&
         seen.RoomLimit == RoomLimit() && seen.RootPageNo == RootPageNo &&
         seen.Epoch == PageManager->ChangeEpoch() && !PageManager->IsMultiUser();
}

int32_t TZDBBTreePageIndex::FindRoomInLeaf(int32_t sessionID, int32_t amount, TZDBBTreePage& leaf,
                                           bool fromEnd, const PageRange (&known)[2]) {
  const int32_t n = leaf.EntryCount();
  const auto keyAt = [&](int32_t i) { return LoadI32(leaf.EntryKey(i)); };
  // The first entry whose page number is above pageNo (above: False) or
  // not below it (True); a leaf's entries are in page order.
  const auto firstFrom = [&](int32_t pageNo, bool atOrAbove) {
    // Binary search for the boundary; the result is n when no entry qualifies, which ends a
    // forward scan.
    int32_t low = 0;
    int32_t high = n;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      const int32_t key = keyAt(middle);
      if (atOrAbove ? key < pageNo : key <= pageNo) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  };
  int32_t i = fromEnd ? n - 1 : 0;
  while (fromEnd ? i >= 0 : i < n) {
    const int32_t pageNo = keyAt(i);
    const PageRange* seen = known[0].Holds(pageNo)   ? &known[0]
                            : known[1].Holds(pageNo) ? &known[1]
                                                     : nullptr;
    if (seen != nullptr) {
      // Past the whole range at once: every entry in it had no room.
      i = fromEnd ? firstFrom(seen->Low, true) - 1 : firstFrom(seen->High, false);
      continue;
    }
    // The deferral is asked about only for pages that do have room. A deferred page counts as
    // having none, which is why the remembered result is tied to ChangeEpoch.
    if (HasRoom(LoadU16(leaf.EntryValue(i)), amount) && !PageManager->IsDeferred(sessionID, pageNo))
      return i;
    i += fromEnd ? -1 : 1;
  }
  return -1;
}

bool TZDBBTreePageIndex::FindPageWithRoom(int32_t sessionID, int32_t amount, int32_t& pageNo) {
  // What the last search that found nothing saw needs no second look; what
  // this one sees is added as it goes (the first leaf may be the last one).
  PageRange known[2];
  // When the memory does not hold, both ranges stay empty (Low above High) and every entry is
  // examined.
  if (NoRoomHolds(sessionID, amount)) {
    known[0] = noRoom_.Last;
    known[1] = noRoom_.First;
  }
  PageRange spans[2];
  // The last leaf from its end, then the first leaf from its start.
  for (const bool last : {true, false}) {
    TZDBBTreePage leaf(PageManager, &KeyRef);
    // The last leaf is mostly the one that had room last time (records go
    // to the newest pages): taken again through its hint, without a walk
    // from the root, while it is a leaf with entries and no right neighbour.
    bool open = false;
    if (last && OpenFound(roomFound_, sessionID, leaf)) {
      open = leaf.IsLeaf() && leaf.NextPageNo() < 0 && leaf.EntryCount() > 0;
      // OpenFound left the page open, so it must be closed before the same object is opened
      // through the path.
      if (!open) leaf.ClosePage();
    }
    if (!open) {
      TZDBKeyPath path;
      // An empty tree ends the search without recording anything in noRoom_; a missing tree raises
      // inside GoLast.
      if (!(last ? GoLast(sessionID, path) : GoFirst(sessionID, path))) return false;
      leaf.OpenPage(sessionID, path.Levels[path.Depth - 1].PageNo);
    }
    const int32_t i = FindRoomInLeaf(sessionID, amount, leaf, last, known);
    if (i >= 0) {
      // The page found lies outside what is remembered, and its counter
      // only goes up from here: what is remembered still holds.
      pageNo = LoadI32(leaf.EntryKey(i));
      // The place is recorded for the AddToPage call that normally follows, and for the next
      // search of the last leaf. The hint is set afterwards because this assignment clears it.
      roomFound_ = {RootPageNo, pageNo, leaf.GetPageNo(), i, {}};
      PageManager->RememberPage(roomFound_.Leaf, leaf.Page(), sessionID);
      return true;
    }
    // A leaf holds every entry from its first page number to its last.
    const int32_t n = leaf.EntryCount();
    PageRange& span = spans[last ? 0 : 1];
    if (n > 0) span = {LoadI32(leaf.EntryKey(0)), LoadI32(leaf.EntryKey(n - 1))};
    // In a tree with a single leaf holding pages 5 to 9, this makes the second pass jump from page
    // 5 straight past 9, so no entry is examined twice. For a larger tree the range simply matches
    // nothing in the first leaf.
    if (last) known[0] = span;
  }
  // Reached only after both leaves failed. Amount, limit, root and epoch are stored with the two
  // ranges so that NoRoomHolds can tell whether the result still applies.
  noRoom_ = {true,     sessionID, amount, RoomLimit(), RootPageNo, PageManager->ChangeEpoch(),
             spans[0], spans[1]};
  return false;
}

void TZDBBTreePageIndex::AddToPage(int32_t sessionID, int32_t amount, int32_t pageNo) {
  if (RootPageNo == -1)
    throw EZDBException(ecPageIndexAddNoRoot, "Index error: invalid page number");
  // A negative amount lowers a counter and may create room; a positive one cannot, so the
  // remembered failure survives ordinary inserts.
  if (amount < 0) ForgetNoRoom();
  {
    TZDBBTreePage leaf(PageManager, &KeyRef);
    const int32_t entry = OpenEntry(sessionID, pageNo, leaf);
    if (entry >= 0) {
      const int32_t value = LoadU16(leaf.EntryValue(entry));
      if (!HasRoom(value, amount)) PageIsFull();
      // Widened to 64 bits so that a large amount cannot overflow before the range checks. A
      // counter of 65000 plus 600 gives 65600 and raises page full; 10 plus -11 gives -1 and
      // raises page empty.
      const int64_t sum = static_cast<int64_t>(value) + amount;
      if (sum > kMaxCounter) PageIsFull();
      if (sum < 0) PageIsEmpty();
      StoreU16(leaf.EntryValue(entry), static_cast<uint16_t>(sum));
      leaf.MarkModified();
      return;
    }
  }
  // From here pageNo has no entry, so amount itself becomes the counter and must fit its range.
  if (amount > kMaxCounter) PageIsFull();
  if (amount < 0) PageIsEmpty();
  // A new entry among the entries seen may have room; one outside them is
  // looked at by the next search anyway.
  if (noRoom_.Last.Holds(pageNo) || noRoom_.First.Holds(pageNo)) ForgetNoRoom();
  uint8_t key[4];
  uint8_t value[2];
  StoreI32(key, pageNo);
  StoreU16(value, static_cast<uint16_t>(amount));
  TZDBBTreePage root(PageManager, &KeyRef);
  root.OpenPage(sessionID, RootPageNo);
  TZDBKeyPath path;
  // The insert may move entries within or between leaves. The remembered places are kept all the
  // same, because OpenEntry and NeighbourFromLast compare the key before trusting an index.
  root.Insert(sessionID, key, path, value);
}

void TZDBBTreePageIndex::ChangePageValue(int32_t sessionID, int32_t amount, int32_t pageNo,
                                         int32_t newValue) {
  if (RootPageNo == -1) throw EZDBException(ecPageIndexChangeNoRoot, "Invalid page number");
  // Both ways of changing the counter can lower it. The remembered leaf is kept for now, since
  // OpenEntry below can still use it.
  ForgetNoRoom();
  uint8_t value[2];
  int64_t result;
  {
    TZDBBTreePage leaf(PageManager, &KeyRef);
    const int32_t entry = OpenEntry(sessionID, pageNo, leaf);
    if (entry < 0) throw EZDBException(ecPageIndexChangePageNotFound, "Invalid page number");
    const int32_t current = LoadU16(leaf.EntryValue(entry));
    // A newValue of 0 or more replaces the counter and amount is ignored. Otherwise amount is
    // taken off: 100 less 30 stores 70, 100 less 100 removes the entry, and 100 less 101 raises.
    if (newValue >= 0) {
      result = newValue;
    } else {
      // Taking more than the page holds would wrap the counter.
      result = static_cast<int64_t>(current) - amount;
      if (current == 0 || result < 0) PageIsEmpty();
    }
    if (result > kMaxCounter) PageIsFull();
    if (result != 0) {
      StoreU16(leaf.EntryValue(entry), static_cast<uint16_t>(result));
      leaf.MarkModified();
      return;
    }
    // Delete takes the value along with the key, so the stored bytes are copied while the leaf is
    // still open.
    std::memcpy(value, leaf.EntryValue(entry), sizeof value);
  }
  uint8_t key[4];
  StoreI32(key, pageNo);
  // Needed only on this branch: overwriting a counter leaves the entries in place, while removing
  // one can shift indexes or free the leaf.
  ForgetFound();
  TZDBBTreePage root(PageManager, &KeyRef);
  root.OpenPage(sessionID, RootPageNo);
  TZDBKeyPath path;
  if (!root.Delete(sessionID, key, path, value))
    throw EZDBException(ecPageIndexChangePageNotFound, "Invalid page number");
}

// ---- record pages ----

bool TZDBBTreeRecordPageIndex::HasRoom(int32_t value, int32_t) {
  return value < RecordsPerPage;
}

bool TZDBBTreeRecordPageIndex::GetFirstPage(int32_t sessionID, int32_t& pageNo) {
  TZDBKeyPath path;
  // On False the output is left untouched, as in the other page getters; callers must test the
  // result before using pageNo.
  if (!GoFirst(sessionID, path)) return false;
  pageNo = GetKeyAt(sessionID, path);
  return true;
}

bool TZDBBTreeRecordPageIndex::GetLastPage(int32_t sessionID, int32_t& pageNo) {
  TZDBKeyPath path;
  if (!GoLast(sessionID, path)) return false;
  pageNo = GetKeyAt(sessionID, path);
  return true;
}

bool TZDBBTreeRecordPageIndex::GetNextPage(int32_t sessionID, int32_t pageNo, int32_t& nextPageNo) {
  TZDBKeyPath path;
  // pageNo must have an entry here, because stepping needs a path to start from. GetNeighbourPage
  // has no such requirement.
  if (!FindPage(sessionID, pageNo, path))
    throw EZDBException(ecPageIndexNextPageNotFound, "Invalid page number");
  if (!MoveNext(sessionID, path)) return false;
  nextPageNo = GetKeyAt(sessionID, path);
  return true;
}

bool TZDBBTreeRecordPageIndex::GetPriorPage(int32_t sessionID, int32_t pageNo,
                                            int32_t& priorPageNo) {
  TZDBKeyPath path;
  if (!FindPage(sessionID, pageNo, path))
    throw EZDBException(ecPageIndexPriorPageNotFound, "Invalid page number");
  if (!MovePrior(sessionID, path)) return false;
  priorPageNo = GetKeyAt(sessionID, path);
  return true;
}

bool TZDBBTreeRecordPageIndex::GetNeighbourPage(int32_t sessionID, int32_t pageNo, bool next,
                                                int32_t& neighbourPageNo) {
  if (RootPageNo == -1) throw EZDBException(ecPageIndexNoRoot, "Index error: invalid page number");
  if (NeighbourFromLast(sessionID, pageNo, next, neighbourPageNo)) return true;
  uint8_t key[4];
  StoreI32(key, pageNo);
  TZDBKeyPath path;
  TZDBBTreePage root(PageManager, &KeyRef);
  root.OpenPage(sessionID, RootPageNo);
  // An inequality search works even when pageNo has no entry: among pages 3, 8 and 12, asking from
  // 5 gives 8 for next and 3 for prior.
  if (!root.FindByCondition(sessionID, {next ? skGreater : skLess, key, next}, path)) return false;
  // The root is released before KeyAtAsNeighbour opens the leaf, which in a one-level tree is the
  // same page. That call also primes NeighbourFromLast for the next step.
  root.ClosePage();
  neighbourPageNo = KeyAtAsNeighbour(sessionID, path);
  return true;
}

void TZDBBTreeRecordPageIndex::GetPages(int32_t sessionID, std::vector<int32_t>& pages) {
  pages.clear();
  ForEachEntry(sessionID, [&](int32_t page, uint16_t) {
    pages.push_back(page);
    return true;
  });
}

void TZDBBTreeRecordPageIndex::GetEntries(int32_t sessionID,
                                          std::vector<std::pair<int32_t, int32_t>>& entries) {
  // Cleared first and filled during the walk, so an exception leaves the entries read up to that
  // point.
  entries.clear();
  ForEachEntry(sessionID, [&](int32_t page, uint16_t count) {
    entries.emplace_back(page, count);
    return true;
  });
}

void TZDBBTreeRecordPageIndex::RecNoToPage(int32_t sessionID, int32_t& pageNo, int32_t& offset,
                                           int64_t recNo) {
  bool found = false;
  if (recNo >= 0) {
    int64_t before = 0;
    ForEachEntry(sessionID, [&](int32_t page, uint16_t count) {
      // With counts 10, 4 and 7, recNo 12 passes the first page (before becomes 10) and stops at
      // the second, since 14 is above 12, with offset 2. recNo 21 equals the total and matches no
      // page. A page with count 0 is passed over.
      if (before + count > recNo) {
        pageNo = page;
        offset = static_cast<int32_t>(recNo - before);
        found = true;
        return false;
      }
      before += count;
      return true;
    });
  }
  // A negative recNo and one past the last record both end here, with pageNo and offset unchanged.
  if (!found)
    throw EZDBException(ecPageIndexRecNoBeyondCount, "Cannot set RecNo greater than RecordCount");
}

void TZDBBTreeRecordPageIndex::PageToRecNo(int32_t sessionID, int32_t pageNo, int64_t& recNo,
                                           int32_t offset) {
  bool found = false;
  int64_t before = 0;
  ForEachEntry(sessionID, [&](int32_t page, uint16_t count) {
    // Entries come in ascending page order, so the first number at or above pageNo settles the
    // matter: equal means found, greater means pageNo has no entry.
    if (page >= pageNo) {
      found = page == pageNo;
      return false;
    }
    before += count;
    return true;
  });
  if (!found) throw EZDBException(ecPageIndexPageToRecNo, "Invalid page number");
  // The inverse of RecNoToPage: with counts 10 and 4 on the first two pages, offset 2 on the
  // second gives 12. The offset is added as given, without comparing it with the page's count.
  recNo = before + offset;
}

int64_t TZDBBTreeRecordPageIndex::CheckRecordCount(int32_t sessionID, int64_t expectedCount) {
  int64_t sum = 0;
  ForEachEntry(sessionID, [&](int32_t, uint16_t count) {
    sum += count;
    return true;
  });
  // The most-updated state stores the count's low 32 bits only.
  if (static_cast<uint32_t>(sum) != static_cast<uint32_t>(expectedCount)) {
    throw EZDBException::CreateFmt(ecPageIndexRecordCount,
                                   "Invalid table RecordPageIndex or MostUpdated. "
                                   "RecordPageIndex.RecordCount=%d, MostUpdated.RecordCount=%d",
                                   sum, expectedCount);
  }
  // The full 64-bit sum is returned, not the truncated form used for the comparison: a sum of
  // 4294967301 matches an expected count of 5 and is still returned whole.
  return sum;
}

// ---- BLOB pages ----

bool TZDBBTreeBlobPageIndex::HasRoom(int32_t value, int32_t amount) {
  // Computed in 64 bits so that value plus amount cannot overflow. The bound is strict: with a
  // data size of 4096, a page at 4000 has room for 93 more bytes but not for 94.
  return static_cast<int64_t>(value) + amount < PageManager->PageDataSize() - 2;
}

int32_t TZDBBTreeBlobPageIndex::GetUsedSize(int32_t sessionID, int32_t pageNo) {
  TZDBKeyPath path;
  // -1 cannot be confused with a stored size, because counters are unsigned 16-bit values. A
  // missing tree raises in FindPage instead.
  if (!FindPage(sessionID, pageNo, path)) return -1;
  return GetValueAt(sessionID, path);
}

}  // namespace zdb
