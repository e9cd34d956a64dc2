/*
 * Implements a B+ tree index on database pages, with fixed-size entries that hold record values in
 * leaves and child page numbers in inner pages. A page hands its work to a leaf or node
 * controller; searches and changes recurse from the root to a leaf and note the way in a
 * TZDBKeyPath, which splits and merges follow back up to the parents. The root keeps its page
 * number throughout. Entry 0 of an inner page has no dependable key, so inner searches start at
 * entry 1. Structural changes must keep sibling links, separators and path in step.
 */
#include "engine/storage/btree/ZDBBTree.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBValueOrder.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

namespace {

// The value of an inner entry is the child's page number, stored as a 32-bit integer.
constexpr int32_t kChildValueSize = 4;
// Smallest number of entries a page of either kind must hold.
constexpr int32_t kMinEntriesPerPage = 3;

// A zero-filled scratch block for one key or value, on the stack when small.
class Scratch {
 public:
  // Up to 256 bytes data_ points into the object itself, so a Scratch must not be copied or moved.
  // Larger sizes live on the heap.
  explicit Scratch(int32_t size) {
    if (size > kInline) {
      heap_.assign(static_cast<size_t>(size), 0);
      data_ = heap_.data();
    } else {
      std::memset(inline_, 0, sizeof(inline_));
      data_ = inline_;
    }
  }
  uint8_t* data() { return data_; }

 private:
  static constexpr int32_t kInline = 256;
  uint8_t inline_[kInline];
  std::vector<uint8_t> heap_;
  uint8_t* data_;
};

[[noreturn]] void TooDeep() {
  throw EZDBException(ecKeyPathInvalid, "Invalid index key path");
}

}  // namespace

// ---- TZDBBTreeVisits ----

void TZDBBTreeVisits::Enter(const TZDBBTreePage& page, const TZDBKeyPath* path) {
  // The first kInline page numbers go to a small array and later ones to more_, so short walks
  // need no allocation. A page met a second time means damage: on the path it is a cycle,
  // elsewhere two entries lead to it. Without this check a walk could repeat pages or free one
  // twice.
  const int32_t pageNo = page.GetPageNo();
  const int32_t inlined = std::min(count_, kInline);
  bool fresh = std::find(inline_, inline_ + inlined, pageNo) == inline_ + inlined;
  if (fresh && count_ >= kInline) fresh = more_.insert(pageNo).second;
  if (fresh) {
    if (count_ < kInline) inline_[count_] = pageNo;
    ++count_;
    return;
  }
  if (path != nullptr && path->ContainsPage(pageNo)) TooDeep();
  page.IntegrityError(-1);
}

// ---- TZDBBTreePage ----

TZDBBTreePage::TZDBBTreePage(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef)
    : PageManager(pageManager), KeyRef(keyRef), leaf_(this), node_(this) {}

// The header starts zeroed with both links at -1, so kind, key size and flags are still to be set.
// Split and SplitRoot get them by copying a header with CopyEntriesFrom. If the setup raises, the
// page is closed first.
void TZDBBTreePage::NewPage(int32_t sessionID) {
  ClosePage();
  Hold(PageManager->AddNewPage(sessionID, ptTableIndex));
  RunUndoingOnFailure(
      [&] {
        InitHeader();
        MarkModified();
      },
      [&] { ClosePage(); });
}

// CheckNode runs on each open, so code working on an open page can rely on the key size and on the
// entries lying inside the page. A page that fails is closed before the error leaves.
void TZDBBTreePage::OpenPage(int32_t sessionID, int32_t pageNo) {
  ClosePage();
  if (pageNo < 0) {
    throw EZDBException::CreateFmt(ecBTreeIntegrity, "Index integrity error. PageNo=%d EntryNo=%d",
                                   pageNo, -1);
  }
  Hold(PageManager->GetPage(sessionID, pageNo, TZDBCacheCheck::Validate, ptTableIndex));
  // A step of every search: the guard's cost would show.
  RunUndoingOnFailure([&] { CheckNode(); }, [&] { ClosePage(); });
}

// On false the hint gave no page and this object is closed, so the page has to be opened by
// number. A borrowed page may be read only until another page is opened, which the node
// controller's FindByCondition takes care of.
bool TZDBBTreePage::OpenHinted(const TZDBPageHint& hint, int32_t sessionID, int32_t pageNo,
                               bool borrow) {
  ClosePage();
  TZDBPageRef page = borrow ? PageManager->BorrowHintedPage(hint, sessionID, pageNo)
                            : PageManager->UseHintedPage(hint, sessionID, pageNo);
  if (!page) return false;
  Hold(std::move(page));
  RunUndoingOnFailure([&] { CheckNode(); }, [&] { ClosePage(); });
  return true;
}

void TZDBBTreePage::ClosePage() noexcept {
  Drop();
}

void TZDBBTreePage::FreePage(int32_t sessionID, int32_t pageNo) {
  PageManager->RemovePage(sessionID, pageNo);
}

void TZDBBTreePage::SetEntryKey(int32_t i, const uint8_t* key) {
  std::memcpy(EntryKey(i), key, KeySize());
}

void TZDBBTreePage::SetEntryValue(int32_t i, const uint8_t* value) {
  std::memcpy(EntryValue(i), value, static_cast<size_t>(GetValueSize()));
}

void TZDBBTreePage::InitHeader() {
  std::memset(Data(), 0, kBTreeNodeHeaderSize);
  SetPrevPageNo(-1);
  SetNextPageNo(-1);
}

// A new tree is one empty page that is root and leaf at once. The key size must fit the 16-bit
// header field, and three entries must fit the page: a 20-byte key with a 6-byte value makes
// 26-byte entries, so 78 bytes are needed besides the header.
void TZDBBTreePage::InitRoot() {
  // A tree needs room for a few entries of either kind per page.
  const int32_t keySize = KeyRef->KeySize;
  const int32_t largest = keySize + std::max<int32_t>(KeyRef->ValueSize, kChildValueSize);
  if (keySize <= 0 || keySize > 0xFFFF ||
      kBTreeNodeHeaderSize + kMinEntriesPerPage * largest > DataSize()) {
    IntegrityError(-1);
  }
  InitHeader();
  SetIsRoot(1);
  SetIsLeaf(1);
  SetRootMark(1);
  SetKeySize(static_cast<uint16_t>(keySize));
}

// Gives the buffer room for one entry past the page, so that an insertion into a full page can be
// done first and split afterwards. The surplus entry lasts only until the split or its undoing.
void TZDBBTreePage::ReserveExtraEntry() {
  SetBufferSize(GetPageSize() + GetEntrySize());
}

void TZDBBTreePage::IntegrityError(int32_t entryNo) const {
  throw EZDBException::CreateFmt(ecBTreeIntegrity, "Index integrity error. PageNo=%d EntryNo=%d",
                                 Page() != nullptr ? Page()->PageNo() : -1, entryNo);
}

// Computed in 64 bits, so that a damaged entry count cannot wrap and pass. Sizes alone are checked
// here; key order is the business of CheckIntegrity.
void TZDBBTreePage::CheckNode() const {
  if (KeySize() != KeyRef->KeySize) IntegrityError(-1);
  const int64_t used =
      static_cast<int64_t>(GetHeaderSize()) + static_cast<int64_t>(EntryCount()) * GetEntrySize();
  if (used > DataSize()) IntegrityError(EntryCount());
}

// Replaces the header too, so the leaf flag, root flag and sibling links come from source, and
// callers must then set those that differ. The room is checked against this page, because source
// may hold one entry too many.
void TZDBBTreePage::CopyEntriesFrom(const TZDBBTreePage& source, int32_t first, int32_t count) {
  const int32_t headerSize = source.GetHeaderSize();
  const int32_t entrySize = source.GetEntrySize();
  if (first < 0 || count < 0 || first + count > source.EntryCount() ||
      static_cast<int64_t>(headerSize) + static_cast<int64_t>(count) * entrySize > DataSize()) {
    source.IntegrityError(first);
  }
  std::memcpy(Data(), source.Data(), static_cast<size_t>(headerSize));
  std::memcpy(Data() + headerSize, source.EntryKey(first),
              static_cast<size_t>(count) * static_cast<size_t>(entrySize));
  SetEntryCount(count);
}

// Everything is checked before a byte moves, so a refusal leaves this page unchanged. The header
// keeps its own links and flags; only the count changes.
void TZDBBTreePage::AppendEntries(const TZDBBTreePage& source, int32_t first, int32_t count) {
  const int32_t n = EntryCount();
  const int32_t entrySize = GetEntrySize();
  if (entrySize != source.GetEntrySize() || first < 0 || count < 0 ||
      first + count > source.EntryCount() ||
      static_cast<int64_t>(GetHeaderSize()) + static_cast<int64_t>(n + count) * entrySize >
          DataSize()) {
    IntegrityError(n);
  }
  std::memcpy(EntryKey(n), source.EntryKey(first),
              static_cast<size_t>(count) * static_cast<size_t>(entrySize));
  SetEntryCount(n + count);
}

void TZDBBTreePage::PrependEntries(const TZDBBTreePage& source, int32_t first, int32_t count) {
  const int32_t n = EntryCount();
  const int32_t entrySize = GetEntrySize();
  if (entrySize != source.GetEntrySize() || first < 0 || count < 0 ||
      first + count > source.EntryCount() ||
      static_cast<int64_t>(GetHeaderSize()) + static_cast<int64_t>(n + count) * entrySize >
          DataSize()) {
    IntegrityError(0);
  }
  // The regions overlap, hence memmove. With 4 own entries and 3 incoming ones, entry 0 moves to 3
  // and the page ends with 7.
  std::memmove(EntryKey(count), EntryKey(0), static_cast<size_t>(n) * entrySize);
  std::memcpy(EntryKey(0), source.EntryKey(first),
              static_cast<size_t>(count) * static_cast<size_t>(entrySize));
  SetEntryCount(n + count);
}

void TZDBBTreePage::InsertChild(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                int32_t childPageNo) {
  if (IsLeaf()) throw EZDBException(ecBTreeLeafHasNoChild, "Internal index error");
  node_.InsertChild(sessionID, key, path, childPageNo);
}

void TZDBBTreePage::RemoveChildEntry(int32_t sessionID, TZDBKeyPath& path, bool mergedLeft,
                                     const uint8_t* firstKey) {
  if (IsLeaf()) throw EZDBException(ecBTreeInternal, "Internal index error");
  node_.RemoveChildEntry(sessionID, path, mergedLeft, firstKey);
}

// ---- shared controller operations ----

TZDBFindResult TZDBBTreePageController::FindInPage(TZDBKeyCompareMode compare, int32_t sessionID,
                                                   TZDBFindMode mode, int32_t start,
                                                   const uint8_t* value, const uint8_t* key) {
  // Chooses a comparison for the kind of key and hands it to SearchEntries. The branches must
  // order keys alike, or entries would be looked for in places where they were not inserted. A
  // comparison is negative when key sorts before the entry. On an empty page position 0 is the
  // insertion point.
  const int32_t n = page_->EntryCount();
  if (n == 0) return {0, TZDBFindOutcome::Empty};
  TZDBBTreeKeyRef& keyRef = *page_->KeyRef;
  // Entries are fixed-size: address them from the first one.
  const uint8_t* first = page_->EntryKey(0);
  const int64_t entrySize = page_->GetEntrySize();
  const int32_t keySize = page_->KeySize();
  if (keyRef.Int32KeyDirection != 0 && keyRef.ColumnCount >= 1) {
    // One Int32 column: compared inline, as CompareKeys would.
    const int8_t direction = keyRef.Int32KeyDirection;
    return SearchEntries(sessionID, mode, start, value, key, [&](int32_t i) {
      return CompareInt32Key(key, first + i * entrySize, direction);
    });
  }
  // Record ids of leaf entries serve the full comparison of cut columns;
  // inner entries carry page numbers instead.
  const bool leaf = page_->IsLeaf() != 0;
  TZDBKeyComparison how;
  how.Mode = compare;
  how.SessionID = sessionID;
  if (keyRef.TextKeyLength > 0 && keyRef.ColumnCount >= 1) {
    // One text column: decided where the texts first differ, most of the
    // time, as CompareKeys would decide it.
    const auto length = static_cast<size_t>(keyRef.TextKeyLength);
    const int8_t direction = keyRef.TextKeyDirection;
    return SearchEntries(sessionID, mode, start, value, key, [&](int32_t i) {
      const uint8_t* entry = first + i * entrySize;
      // The quick comparison applies only when the leading byte of both keys is 0, and only its
      // answers -1 and 1 are taken; anything else goes to CompareKeys. A descending column turns
      // the answer round, so -1 with direction -1 becomes 1.
      if ((key[0] | entry[0]) == 0) {
        const int32_t r = QuickTextOrder(key + 1, entry + 1, length);
        if (r == -1 || r == 1) return direction < 0 ? -r : r;
      }
      how.RecordID2 = leaf ? entry + keySize : nullptr;
      return keyRef.CompareKeys(key, entry, how);
    });
  }
  return SearchEntries(sessionID, mode, start, value, key, [&](int32_t i) {
    const uint8_t* entry = first + i * entrySize;
    how.RecordID2 = leaf ? entry + keySize : nullptr;
    return keyRef.CompareKeys(key, entry, how);
  });
}

template <class CompareAt>
TZDBFindResult TZDBBTreePageController::SearchEntries(int32_t sessionID, TZDBFindMode mode,
                                                      int32_t start, const uint8_t* value,
                                                      const uint8_t* key, CompareAt compareAt) {
  // A binary search from start to the last entry; inner pages pass 1 to leave out entry 0. A
  // value, if given, breaks ties between equal keys. Without a match lo is the insertion point: in
  // 10, 20, 20, 20, 30 the key 25 ends with lo at 4.
  const int32_t n = page_->EntryCount();
  int32_t lo = start;
  int32_t hi = n - 1;
  int32_t mid = 0;
  bool found = false;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    int32_t c = compareAt(mid);
    if (c == 0 && value != nullptr) c = CompareWithEntry(sessionID, key, value, mid);
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      found = true;
      break;
    }
  }
  if (!found) return {lo, TZDBFindOutcome::NotFound};
  int32_t pos = mid;
  // Widens by key alone, whatever the value. In 10, 20, 20, 20, 30 the search for 20 stops at 2;
  // First walks back to 1 and Last forward to 3. First does not go below start, which keeps entry
  // 0 of inner pages out.
  if (mode == TZDBFindMode::First) {
    while (pos - 1 >= start && compareAt(pos - 1) == 0) --pos;
  } else if (mode == TZDBFindMode::Last) {
    while (pos + 1 <= n - 1 && compareAt(pos + 1) == 0) ++pos;
  }
  return {pos, TZDBFindOutcome::Found};
}

// Shifts entry i and those behind it up by one and fills the gap. i may equal the entry count,
// which appends. A null key leaves zero bytes, as SplitRoot wants for entry 0. The caller must
// then test IsOverflow and either split the page or mark it modified.
void TZDBBTreePageController::InsertEntryAt(const uint8_t* key, const uint8_t* value, int32_t i) {
  const int32_t n = page_->EntryCount();
  const int32_t entrySize = page_->GetEntrySize();
  if (i < 0 || i > n) page_->IntegrityError(i);
  if (!HasRoomForOne()) {
    // One entry beyond the page, for the split that follows at once; more
    // would mean the page was never split.
    if (static_cast<int64_t>(page_->GetHeaderSize()) + static_cast<int64_t>(n) * entrySize >
        page_->DataSize()) {
      page_->IntegrityError(i);
    }
    page_->ReserveExtraEntry();
  }
  uint8_t* at = page_->EntryKey(i);
  std::memmove(at + entrySize, at, static_cast<size_t>(n - i) * entrySize);
  std::memset(at, 0, static_cast<size_t>(entrySize));
  if (key != nullptr) std::memcpy(at, key, page_->KeySize());
  if (value != nullptr) {
    std::memcpy(at + page_->KeySize(), value, static_cast<size_t>(page_->GetValueSize()));
  }
  page_->SetEntryCount(n + 1);
}

// The freed last place is zeroed, so no old bytes remain behind the used entries. Marking the page
// modified and rebalancing are left to the caller.
void TZDBBTreePageController::DeleteEntryAt(int32_t i) {
  const int32_t n = page_->EntryCount();
  if (n < 1) throw EZDBException(ecBTreePageEmpty, "Index error: page is empty");
  if (i < 0 || i >= n) page_->IntegrityError(i);
  const int32_t entrySize = page_->GetEntrySize();
  uint8_t* at = page_->EntryKey(i);
  std::memmove(at, at + entrySize, static_cast<size_t>(n - 1 - i) * entrySize);
  std::memset(page_->EntryKey(n - 1), 0, static_cast<size_t>(entrySize));
  page_->SetEntryCount(n - 1);
}

bool TZDBBTreePageController::HasRoomForOne() const {
  return page_->DataSize() >=
         (page_->EntryCount() + 1) * page_->GetEntrySize() + page_->GetHeaderSize();
}

bool TZDBBTreePageController::IsOverflow() const {
  return page_->EntryCount() * page_->GetEntrySize() + page_->GetHeaderSize() > page_->DataSize();
}

// The limit is half of the entry area. With DataSize 1000, a header of 40 and 48-byte entries it
// is 480, so 9 entries (432 bytes) underflow and 10 (480) do not.
bool TZDBBTreePageController::IsUnderflow() const {
  return page_->EntryCount() * page_->GetEntrySize() <
         (page_->DataSize() - page_->GetHeaderSize()) / 2;
}

// The comparison is strict, so a merge that would fill the page to the last byte is refused: with
// DataSize 1000, a header of 40 and 48-byte entries, 19 entries (952) fit and 20 (exactly 1000) do
// not.
bool TZDBBTreePageController::CanMergeWith(const TZDBBTreePage& sibling) const {
  return (page_->EntryCount() + sibling.EntryCount()) * page_->GetEntrySize() +
             page_->GetHeaderSize() <
         sibling.DataSize();
}

// Reads the first or last entry of the whole subtree from a leaf, because inner keys are only
// separators. It answers false when a page on the way is empty, and key and value are then
// untouched.
bool TZDBBTreePageController::GetEdge(int32_t sessionID, bool first, uint8_t* key, uint8_t* value) {
  // Down the first or last children to a leaf, one page open at a time.
  TZDBBTreePage walker(page_->PageManager, page_->KeyRef);
  const TZDBBTreePage* current = page_;
  for (int32_t depth = 0;; ++depth) {
    // Bounds the descent, since damaged child numbers could otherwise lead round in a circle.
    if (depth > TZDBKeyPath::kMaxLevels) TooDeep();
    const int32_t n = current->EntryCount();
    if (n == 0) return false;
    const int32_t i = first ? 0 : n - 1;
    if (current->IsLeaf()) {
      std::memcpy(key, current->EntryKey(i), current->KeySize());
      if (value != nullptr) {
        std::memcpy(value, current->EntryValue(i), current->GetValueSize());
      }
      return true;
    }
    const int32_t child = LoadI32(current->EntryValue(i));
    if (child < 0) current->IntegrityError(i);
    walker.OpenPage(sessionID, child);
    current = &walker;
  }
}

// Answers the position of the entry, or -1. Without a key the page is scanned for the value;
// without a value the first entry with the key is taken.
int32_t TZDBBTreePageController::FindExactEntry(int32_t sessionID, const uint8_t* key,
                                                const uint8_t* value) {
  const int32_t n = page_->EntryCount();
  const int32_t valueSize = page_->GetValueSize();
  if (key == nullptr) {
    if (value == nullptr) return -1;
    for (int32_t i = 0; i < n; ++i) {
      if (CompareEntryValues(page_->EntryValue(i), value, valueSize) == 0) return i;
    }
    return -1;
  }
  const TZDBFindResult first =
      FindInPage(TZDBKeyCompareMode::FullValues, sessionID, TZDBFindMode::First, 0, value, key);
  if (!first.Found()) return -1;
  int32_t i = first.Position;
  if (value == nullptr) return i;
  TZDBBTreeKeyRef& keyRef = *page_->KeyRef;
  // The search gave the first entry with an equal key, but the wanted value may stand further on.
  // The scan ends at the first key whose kept bytes differ.
  while (i < n) {
    if (CompareEntryValues(page_->EntryValue(i), value, valueSize) == 0) return i;
    ++i;
    if (i < n && keyRef.CompareKeys(key, page_->EntryKey(i), kKeptBytesOnly) != 0) {
      return -1;
    }
  }
  return -1;
}

// Moves the upper half of an overflowing page to a new right neighbour and enters that page in the
// parent, which may split in turn. With 5 entries half is 2: entries 0 and 1 stay, 2 to 4 move,
// and the key of entry 2 becomes the separator. The path must stand at this page's level on entry
// and does so again afterwards.
void TZDBBTreePageController::Split(int32_t sessionID, TZDBKeyPath& path) {
  if (page_->IsRoot()) {
    SplitRoot(sessionID);
    return;
  }
  TZDBPageManager* pm = page_->PageManager;
  TZDBBTreeKeyRef* keyRef = page_->KeyRef;
  const int32_t n = page_->EntryCount();
  const int32_t half = n / 2;
  const int32_t entrySize = page_->GetEntrySize();

  // Everything that can fail comes before the first change, or is undone:
  // a split that fails (a full disk) leaves the tree as it was.
  TZDBBTreePage right(pm, keyRef);
  right.NewPage(sessionID);
  const int32_t oldNext = page_->NextPageNo();
  TZDBBTreePage next(pm, keyRef);
  // Opened before any existing page changes, because opening can fail; then only the new page has
  // to be given back.
  if (oldNext != -1) {
    TZDBOnFailure giveBack([&] { GiveBackNewPage(sessionID, right); });
    next.OpenPage(sessionID, oldNext);
  }
  right.CopyEntriesFrom(*page_, half, n - half);
  right.SetNextPageNo(oldNext);
  right.SetPrevPageNo(page_->GetPageNo());
  if (oldNext != -1) {
    next.SetPrevPageNo(right.GetPageNo());
    next.MarkModified();
  }
  page_->SetNextPageNo(right.GetPageNo());
  std::memset(page_->EntryKey(half), 0, static_cast<size_t>(n - half) * entrySize);
  page_->SetEntryCount(half);
  page_->MarkModified();
  right.MarkModified();

  // Makes the parent current, since InsertChild reads there which entry this page hangs under.
  path.LevelUp();
  {
    TZDBOnFailure join([&] {
      // The parent is as it was: the halves join again.
      path.LevelDown();
      // The right page still holds the moved entries, so they are copied back before
      // GiveBackNewPage closes and frees it.
      std::memcpy(page_->EntryKey(half), right.EntryKey(0),
                  static_cast<size_t>(n - half) * entrySize);
      page_->SetEntryCount(n);
      page_->SetNextPageNo(oldNext);
      if (oldNext != -1) next.SetPrevPageNo(page_->GetPageNo());
      GiveBackNewPage(sessionID, right);
    });
    TZDBBTreePage parent(pm, keyRef);
    parent.OpenPage(sessionID, path.CurrentPageNo());
    parent.InsertChild(sessionID, right.EntryKey(0), path, right.GetPageNo());
  }
  path.LevelDown();
}

// Runs while another error is on its way and so must not raise one itself. The number is read
// first, as ClosePage lets go of the page it comes from.
void TZDBBTreePageController::GiveBackNewPage(int32_t sessionID, TZDBBTreePage& page) noexcept {
  const int32_t pageNo = page.GetPageNo();
  page.ClosePage();
  try {
    page.FreePage(sessionID, pageNo);
  } catch (...) {
    // The page stays allocated and unlinked: lost, never shared.
  }
}

// pos is where InsertEntryAt just put the new entry. When the split fails, the page ends up with
// its former entries and the error goes on to the caller.
void TZDBBTreePageController::SplitOrTakeBack(int32_t sessionID, TZDBKeyPath& path, int32_t pos) {
  // Split leaves the page as it was with the new entry: take it out again.
  TZDBOnFailure takeBack([&] { DeleteEntryAt(pos); });
  Split(sessionID, path);
}

// Makes the tree one level higher while the root keeps its page number: the entries go to two new
// pages and the root is refilled with two entries pointing to them. Both pages are allocated
// before the root changes, so a full disk leaves the tree as it was.
void TZDBBTreePageController::SplitRoot(int32_t sessionID) {
  TZDBPageManager* pm = page_->PageManager;
  TZDBBTreeKeyRef* keyRef = page_->KeyRef;
  const int32_t n = page_->EntryCount();
  const int32_t half = n / 2;
  const int32_t entrySize = page_->GetEntrySize();

  TZDBBTreePage left(pm, keyRef);
  TZDBBTreePage right(pm, keyRef);
  left.NewPage(sessionID);
  {
    TZDBOnFailure giveBack([&] { GiveBackNewPage(sessionID, left); });
    right.NewPage(sessionID);
  }
  // The halves take over the root's header, so they are leaves if the root was one and their outer
  // links are -1 like the root's. The root flag and the links between them are then set by hand.
  left.CopyEntriesFrom(*page_, 0, half);
  right.CopyEntriesFrom(*page_, half, n - half);
  left.SetIsRoot(0);
  right.SetIsRoot(0);
  left.SetNextPageNo(right.GetPageNo());
  right.SetPrevPageNo(left.GetPageNo());
  left.MarkModified();
  right.MarkModified();

  // The root becomes an inner page over the two halves and keeps its number.
  std::memset(page_->EntryKey(0), 0, static_cast<size_t>(n) * entrySize);
  page_->SetIsLeaf(0);
  page_->SetEntryCount(0);
  uint8_t child[kChildValueSize];
  // Fetched after SetIsLeaf(0), because from there on the page holds child numbers and needs the
  // node's handling.
  TZDBBTreePageController& node = page_->Controller();
  StoreI32(child, left.GetPageNo());
  // The left half gets no key. Inner searches start at entry 1, so what sorts before the right
  // half's first key falls to entry 0.
  node.InsertEntryAt(nullptr, child, 0);
  StoreI32(child, right.GetPageNo());
  node.InsertEntryAt(right.EntryKey(0), child, 1);
  page_->MarkModified();
}

// The left neighbour is tried before the right one. Links join the whole level, so a neighbour may
// hang under another parent; RemoveChildEntry corrects the separators for that case.
bool TZDBBTreePageController::TryMerge(int32_t sessionID, TZDBKeyPath& path) {
  if (page_->IsRoot()) return false;
  const int32_t prev = page_->PrevPageNo();
  if (prev != -1 && MergeWith(sessionID, prev, path)) return true;
  const int32_t next = page_->NextPageNo();
  return next != -1 && MergeWith(sessionID, next, path);
}

bool TZDBBTreePageController::MergeWith(int32_t sessionID, int32_t siblingPageNo,
                                        TZDBKeyPath& path) {
  // Moves this page's entries into the sibling, takes the page out of the chain and out of its
  // parent, and frees it. When the entries do not fit it answers false with nothing changed. After
  // true the page must not be used any more.
  TZDBPageManager* pm = page_->PageManager;
  TZDBBTreeKeyRef* keyRef = page_->KeyRef;
  TZDBBTreePage sibling(pm, keyRef);
  sibling.OpenPage(sessionID, siblingPageNo);
  if (sibling.IsLeaf() != page_->IsLeaf()) sibling.IntegrityError(-1);
  // A neighbour that is the page itself or does not link back belongs to a
  // damaged level: merging would drop the page's entries from the tree.
  const int32_t ownPageNo = page_->GetPageNo();
  const bool intoLeft = siblingPageNo == page_->PrevPageNo();
  if (siblingPageNo == ownPageNo ||
      (intoLeft ? sibling.NextPageNo() : sibling.PrevPageNo()) != ownPageNo) {
    page_->IntegrityError(-1);
  }
  if (!CanMergeWith(sibling)) return false;

  const int32_t n = page_->EntryCount();
  // RemoveChildEntry can climb further and move the path, so the level is kept here and put back
  // at the end.
  const int32_t level = path.Level;
  const bool inner = page_->IsLeaf() == 0;
  if (intoLeft) {
    if (page_->NextPageNo() != -1) {
      TZDBBTreePage next(pm, keyRef);
      next.OpenPage(sessionID, page_->NextPageNo());
      next.SetPrevPageNo(page_->PrevPageNo());
      next.MarkModified();
    }
    path.LevelUp();
    TZDBBTreePage parent(pm, keyRef);
    parent.OpenPage(sessionID, path.CurrentPageNo());
    if (inner && n > 0) {
      // Entry 0 is about to become an ordinary entry: give it a real key.
      Scratch first(keyRef->KeySize);
      if (GetFirstKey(sessionID, first.data())) page_->SetEntryKey(0, first.data());
    }
    sibling.AppendEntries(*page_, 0, n);
    sibling.SetNextPageNo(page_->NextPageNo());
    sibling.MarkModified();
    // The entries went to the left, where the neighbour's separator already lies below them. True
    // tells the parent that only the loss of a first child can matter to the separators above.
    parent.RemoveChildEntry(sessionID, path, true, nullptr);
  } else {
    if (page_->PrevPageNo() != -1) {
      TZDBBTreePage prev(pm, keyRef);
      prev.OpenPage(sessionID, page_->PrevPageNo());
      prev.SetNextPageNo(page_->NextPageNo());
      prev.MarkModified();
    }
    path.LevelUp();
    TZDBBTreePage parent(pm, keyRef);
    parent.OpenPage(sessionID, path.CurrentPageNo());
    Scratch siblingFirst(keyRef->KeySize);
    // The sibling's entry 0 moves to position n and is searched like any other from then on, so it
    // needs the real first key of its subtree.
    if (inner && sibling.EntryCount() > 0 && sibling.GetFirstKey(sessionID, siblingFirst.data())) {
      sibling.SetEntryKey(0, siblingFirst.data());
    }
    // The separator of the sibling must now cover the entries it receives.
    Scratch ownFirst(keyRef->KeySize);
    const bool haveFirst = n > 0 && GetFirstKey(sessionID, ownFirst.data());
    sibling.PrependEntries(*page_, 0, n);
    sibling.SetPrevPageNo(page_->PrevPageNo());
    sibling.MarkModified();
    // An empty page moved nothing, and the null key then leaves the sibling's separator as it is.
    parent.RemoveChildEntry(sessionID, path, false, haveFirst ? ownFirst.data() : nullptr);
  }
  path.Level = level;
  // Freed last, when neither the links nor the parent lead to the page.
  page_->FreePage(sessionID, page_->GetPageNo());
  return true;
}

// Joins the two neighbours to each other and takes the page out of its parent. The parent is
// treated as after a merge to the left, because no right neighbour received entries whose
// separator would have to be lowered.
void TZDBBTreePageController::RemoveEmptyPage(int32_t sessionID, TZDBKeyPath& path) {
  TZDBPageManager* pm = page_->PageManager;
  TZDBBTreeKeyRef* keyRef = page_->KeyRef;
  const int32_t prev = page_->PrevPageNo();
  const int32_t next = page_->NextPageNo();
  if (prev != -1) {
    TZDBBTreePage p(pm, keyRef);
    p.OpenPage(sessionID, prev);
    p.SetNextPageNo(next);
    p.MarkModified();
  }
  if (next != -1) {
    TZDBBTreePage p(pm, keyRef);
    p.OpenPage(sessionID, next);
    p.SetPrevPageNo(prev);
    p.MarkModified();
  }
  const int32_t level = path.Level;
  path.LevelUp();
  {
    TZDBBTreePage parent(pm, keyRef);
    parent.OpenPage(sessionID, path.CurrentPageNo());
    parent.RemoveChildEntry(sessionID, path, true, nullptr);
  }
  path.Level = level;
  page_->FreePage(sessionID, page_->GetPageNo());
}

// Entries are not borrowed from neighbours: a page that underflows while both neighbours are too
// full stays as it is, unless it is empty. The root may hold any number of entries and is left
// alone.
void TZDBBTreePageController::Rebalance(int32_t sessionID, TZDBKeyPath& path) {
  if (page_->IsRoot()) return;
  if (IsUnderflow() && TryMerge(sessionID, path)) return;
  // Both neighbours may be too full to take even nothing; an empty page
  // must still leave its level.
  if (page_->EntryCount() == 0) RemoveEmptyPage(sessionID, path);
}

// ---- leaf controller ----

int32_t TZDBBTreeLeafController::CompareWithEntry(int32_t, const uint8_t*, const uint8_t* value,
                                                  int32_t entryNo) {
  return CompareEntryValues(value, page_->EntryValue(entryNo), page_->KeyRef->ValueSize);
}

// The search includes the value, so entries with equal keys stay in value order; an equal key and
// value does not stop the insertion. The leaf is pushed on the path only when no split was needed,
// so after a split the path does not show the new entry.
void TZDBBTreeLeafController::Insert(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                     const uint8_t* value) {
  const int32_t pos =
      FindInPage(TZDBKeyCompareMode::FullValues, sessionID, TZDBFindMode::Any, 0, value, key)
          .Position;
  InsertEntryAt(key, value, pos);
  if (IsOverflow()) {
    SplitOrTakeBack(sessionID, path, pos);
  } else {
    page_->MarkModified();
    path.Push(page_->GetPageNo(), pos, page_->EntryCount());
  }
}

// Rebalance may merge this page away and free it, so the page must not be read after it. False
// means that no such entry was here and nothing changed.
bool TZDBBTreeLeafController::Delete(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                     const uint8_t* value) {
  const int32_t i = FindExactEntry(sessionID, key, value);
  if (i < 0) return false;
  DeleteEntryAt(i);
  page_->MarkModified();
  Rebalance(sessionID, path);
  return true;
}

// A kept root is left as it is, contents included.
void TZDBBTreeLeafController::FreePages(int32_t sessionID, TZDBRootPage root, int32_t,
                                        TZDBBTreeVisits&) {
  if (page_->IsRoot() && root == TZDBRootPage::Keep) return;
  page_->FreePage(sessionID, page_->GetPageNo());
}

// Keys must not descend from one entry to the next. With full keys equal ones also need strictly
// rising values, so one key with the value 7 twice is an error. With cut keys equal kept bytes do
// not settle the order, and only a descending pair is reported.
void TZDBBTreeLeafController::CheckIntegrity(int32_t, TZDBKeyPath&, TZDBBTreeVisits&) {
  TZDBBTreeKeyRef& keyRef = *page_->KeyRef;
  const bool fullKeys = keyRef.KeySize == keyRef.FullKeySize;
  const int32_t n = page_->EntryCount();
  for (int32_t i = 0; i + 1 < n; ++i) {
    const int32_t c =
        keyRef.CompareKeys(page_->EntryKey(i), page_->EntryKey(i + 1), kKeptBytesOnly);
    if (c > 0 || (fullKeys && c == 0 &&
                  CompareEntryValues(page_->EntryValue(i), page_->EntryValue(i + 1),
                                     page_->GetValueSize()) >= 0)) {
      page_->IntegrityError(i);
    }
  }
}

bool TZDBBTreeLeafController::FindEntry(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                        const uint8_t* value, TZDBBTreeVisits&) {
  const int32_t i = FindExactEntry(sessionID, key, value);
  if (i < 0) return false;
  path.Push(page_->GetPageNo(), i, page_->EntryCount());
  return true;
}

bool TZDBBTreeLeafController::GoFirst(int32_t, TZDBKeyPath& path) {
  if (page_->EntryCount() == 0) return false;
  path.Push(page_->GetPageNo(), 0, page_->EntryCount());
  return true;
}

bool TZDBBTreeLeafController::GoLast(int32_t, TZDBKeyPath& path) {
  const int32_t n = page_->EntryCount();
  if (n == 0) return false;
  path.Push(page_->GetPageNo(), n - 1, n);
  return true;
}

bool TZDBBTreeLeafController::FindByCondition(int32_t sessionID, const TZDBKeySearch& search,
                                              TZDBKeyPath& path, TZDBBTreeVisits&) {
  // Finds where a scan begins in this leaf: the lowest matching entry going forward, the highest
  // going backward. On false nothing was pushed, and the node controller goes on to the next child
  // of its range. Without a key every entry matches.
  const bool forward = search.Forward;
  const TZDBScanKind kind = search.Kind;
  const uint8_t* key = search.Key;
  const int32_t n = page_->EntryCount();
  if (n == 0) return false;
  int32_t entry = -1;
  TZDBFindResult found;
  auto find = [&](TZDBFindMode mode) {
    found = FindInPage(TZDBKeyCompareMode::FullValues, sessionID, mode, 0, nullptr, key);
    return found.Position;
  };
  if (kind == skNone || key == nullptr) {
    entry = forward ? 0 : n - 1;
  } else {
    switch (kind) {
      case skEqual: {
        const int32_t pos = find(forward ? TZDBFindMode::First : TZDBFindMode::Last);
        if (found.Found()) entry = pos;
        break;
      }
      case skLess: {
        // Entries before the first equal one (or the insertion point) are less.
        const int32_t last = find(TZDBFindMode::First) - 1;
        if (last >= 0) entry = forward ? 0 : last;
        break;
      }
      case skGreater: {
        // In 10, 20, 20, 30 the key 20 gives Last at 2, so the first greater entry is 3. Key 25 is
        // not found and its insertion point 3 is already the answer. Key 30 leads to 4, past the
        // end, so this leaf has no match.
        int32_t first = find(TZDBFindMode::Last);
        if (found.Found()) ++first;
        if (first < n) entry = forward ? first : n - 1;
        break;
      }
      case skLessOrEqual: {
        // In 10, 20, 20, 30 the key 20 gives 2, which still matches. For 25 the insertion point is
        // 3, and the last match is the entry before it, 2.
        int32_t last = find(TZDBFindMode::Last);
        if (!found.Found()) --last;
        if (last >= 0) entry = forward ? 0 : last;
        break;
      }
      case skGreaterOrEqual: {
        // Serves for found and missing keys alike: in 10, 20, 20, 30 the key 20 gives 1, 25 gives
        // 3, and 35 gives 4, which is no entry.
        const int32_t first = find(TZDBFindMode::First);
        if (first < n) entry = forward ? first : n - 1;
        break;
      }
      default:
        entry = forward ? 0 : n - 1;
        break;
    }
  }
  if (entry < 0) return false;
  path.Push(page_->GetPageNo(), entry, n);
  if (search.FoundLeaf != nullptr) {
    page_->PageManager->RememberPage(*search.FoundLeaf, page_->Page(), sessionID);
  }
  return true;
}

// ---- node controller ----

int32_t TZDBBTreeNodeController::ChildAt(int32_t i) const {
  // Refuses a negative number and the page's own number, so that a descent cannot step straight
  // back into the page it is leaving.
  if (i < 0 || i >= page_->EntryCount()) page_->IntegrityError(i);
  const int32_t child = LoadI32(page_->EntryValue(i));
  if (child < 0 || child == page_->GetPageNo()) page_->IntegrityError(i);
  return child;
}

// Separators carry no value, so a tie on the key is settled by the first entry of the child's
// subtree. That opens pages down to a leaf, and SearchEntries asks for it only when keys are equal
// and a value is given.
int32_t TZDBBTreeNodeController::CompareWithEntry(int32_t sessionID, const uint8_t* key,
                                                  const uint8_t* value, int32_t entryNo) {
  TZDBBTreeKeyRef& keyRef = *page_->KeyRef;
  TZDBBTreePage child(page_->PageManager, &keyRef);
  child.OpenPage(sessionID, ChildAt(entryNo));
  Scratch firstKey(keyRef.KeySize);
  Scratch firstValue(keyRef.ValueSize);
  // An empty subtree offers nothing to compare with and counts as equal, which ends the search at
  // this entry.
  if (!child.GetFirstEntry(sessionID, firstKey.data(), firstValue.data())) return 0;
  const int32_t c = keyRef.CompareKeys(
      key, firstKey.data(), {TZDBKeyCompareMode::FullValues, sessionID, value, firstValue.data()});
  if (c != 0) return c;
  return CompareEntryValues(value, firstValue.data(), keyRef.ValueSize);
}

// A key below all separators goes to child 0, and no separator has to change, since entry 0 sets
// no lower bound. The entry is pushed before the descent because a split further down reads it to
// find its place in this page.
void TZDBBTreeNodeController::Insert(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                     const uint8_t* value) {
  const int32_t n = page_->EntryCount();
  if (n == 0) page_->IntegrityError(0);
  const int32_t entry =
      FindInPage(TZDBKeyCompareMode::KeptBytes, sessionID, TZDBFindMode::Any, 1, value, key)
          .ChildEntry();
  const int32_t childPageNo = ChildAt(entry);
  path.Push(page_->GetPageNo(), entry, n);
  TZDBBTreePage child(page_->PageManager, page_->KeyRef);
  child.OpenPage(sessionID, childPageNo);
  child.Insert(sessionID, key, path, value);
}

// Chooses the child as Insert does and looks in that one alone. A null key is refused, as no child
// can be chosen without it.
bool TZDBBTreeNodeController::Delete(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                     const uint8_t* value) {
  if (key == nullptr) throw EZDBException(ecBTreeInternal, "Internal index error");
  const int32_t n = page_->EntryCount();
  if (n == 0) page_->IntegrityError(0);
  const int32_t entry =
      FindInPage(TZDBKeyCompareMode::KeptBytes, sessionID, TZDBFindMode::Any, 1, value, key)
          .ChildEntry();
  const int32_t childPageNo = ChildAt(entry);
  path.Push(page_->GetPageNo(), entry, n);
  TZDBBTreePage child(page_->PageManager, page_->KeyRef);
  child.OpenPage(sessionID, childPageNo);
  return child.Delete(sessionID, key, path, value);
}

// Children are freed before the page that holds their numbers. visits stops at a page that two
// entries lead to before it is freed twice, and depth bounds the recursion. Entries with child
// number -1 are passed over.
void TZDBBTreeNodeController::FreePages(int32_t sessionID, TZDBRootPage root, int32_t depth,
                                        TZDBBTreeVisits& visits) {
  if (depth > TZDBKeyPath::kMaxLevels) TooDeep();
  const int32_t n = page_->EntryCount();
  for (int32_t i = 0; i < n; ++i) {
    if (LoadI32(page_->EntryValue(i)) == -1) continue;
    TZDBBTreePage child(page_->PageManager, page_->KeyRef);
    child.OpenPage(sessionID, ChildAt(i));
    visits.Enter(child, nullptr);
    child.Controller().FreePages(sessionID, root, depth + 1, visits);
  }
  if (page_->IsRoot() && root == TZDBRootPage::Keep) return;
  page_->FreePage(sessionID, page_->GetPageNo());
}

// Goes through the children first, checking their links and then their own contents, and compares
// the separators of this page afterwards. Each child's level is popped again when it is done,
// since a page still on the path is taken for a circular link.
void TZDBBTreeNodeController::CheckIntegrity(int32_t sessionID, TZDBKeyPath& path,
                                             TZDBBTreeVisits& visits) {
  TZDBPageManager* pm = page_->PageManager;
  TZDBBTreeKeyRef& keyRef = *page_->KeyRef;
  const int32_t pageNo = page_->GetPageNo();
  const int32_t n = page_->EntryCount();
  auto fail = [&](int32_t code, const char* text, int32_t entryNo) {
    throw EZDBException::CreateFmt(code, text, pageNo, entryNo);
  };
  for (int32_t i = 0; i < n; ++i) {
    if (path.ContainsPage(pageNo)) {
      fail(ecBTreeCheckCircularLinks, "Index integrity error. Circular links. PageNo=%d EntryNo=%d",
           i);
    }
    const int32_t childPageNo = ChildAt(i);
    path.Push(pageNo, i, n);
    TZDBBTreePage child(pm, &keyRef);
    child.OpenPage(sessionID, childPageNo);
    // Neighbouring entries of this page must also be neighbours in the chain. The outer links of
    // the first and last child are not compared, as they may lead to pages under other parents.
    if (i > 0 && child.PrevPageNo() != ChildAt(i - 1)) {
      fail(ecBTreeLeafLinkBefore, "Index integrity error. Invlaid leaf link. PageNo=%d EntryNo=%d",
           i);
    }
    if (i < n - 1 && child.NextPageNo() != ChildAt(i + 1)) {
      fail(ecBTreeLeafLinkBehind, "Index integrity error. Invlaid leaf link. PageNo=%d EntryNo=%d",
           i);
    }
    // A child on the path is a cycle, which its own check reports.
    if (!path.ContainsPage(childPageNo)) visits.Enter(child, nullptr);
    child.Controller().CheckIntegrity(sessionID, path, visits);
    child.ClosePage();
    path.Pop();
  }
  if (n < 3) return;
  const bool fullKeys = keyRef.KeySize == keyRef.FullKeySize;
  const char* text = "Index integrity error. PageNo=%d EntryNo=%d";
  Scratch edgeKey(keyRef.KeySize);
  Scratch leftKey(keyRef.KeySize);
  Scratch leftValue(keyRef.ValueSize);
  Scratch rightKey(keyRef.KeySize);
  Scratch rightValue(keyRef.ValueSize);
  auto compare = [&](const uint8_t* a, const uint8_t* b) {
    return keyRef.CompareKeys(a, b, kKeptBytesOnly);
  };
  // Takes separators in pairs i and i + 1, starting at 1 because entry 0 has no real key; with 4
  // entries i is 1 and 2. The last key of child i - 1 may equal separator i but not exceed it, and
  // the first key of child i + 1 must not lie below separator i + 1.
  for (int32_t i = 1; i <= n - 2; ++i) {
    if (compare(page_->EntryKey(i), page_->EntryKey(i + 1)) > 0)
      fail(ecBTreeCheckKeyOrder, text, i);
    TZDBBTreePage left(pm, &keyRef);
    left.OpenPage(sessionID, ChildAt(i - 1));
    const bool haveLeft = left.GetLastEntry(sessionID, leftKey.data(), leftValue.data());
    if (haveLeft && compare(leftKey.data(), page_->EntryKey(i)) > 0)
      fail(ecBTreeCheckLeftKey, text, i);
    TZDBBTreePage right(pm, &keyRef);
    right.OpenPage(sessionID, ChildAt(i + 1));
    const bool haveRight = right.GetFirstEntry(sessionID, rightKey.data(), rightValue.data());
    if (haveRight && compare(rightKey.data(), page_->EntryKey(i + 1)) < 0)
      fail(ecBTreeCheckRightKey, text, i);
    // The same key on both sides of child i is in order only if the values rise. Cut keys are left
    // out, as their kept bytes do not show the full order.
    if (fullKeys && haveLeft && haveRight && compare(leftKey.data(), rightKey.data()) == 0 &&
        CompareEntryValues(leftValue.data(), rightValue.data(), keyRef.ValueSize) >= 0) {
      fail(ecBTreeCheckSeparator, text, i);
    }
  }
  (void)edgeKey;
}

// Answers the first and last child that can hold a match. Equal keys can reach across a separator,
// because the child before it may end with the separator's own key. A range that is too wide costs
// page reads, while one that is too narrow would lose entries.
TZDBBTreeNodeController::ChildSpan TZDBBTreeNodeController::ChildRange(int32_t sessionID,
                                                                       TZDBScanKind kind,
                                                                       const uint8_t* key) {
  const int32_t n = page_->EntryCount();
  int32_t low = 0;
  int32_t high = n - 1;
  if (key == nullptr || kind == skNone) return {low, high};
  // With cut columns an inner comparison without full keys may call equal
  // what is not; the ranges then take every child such keys may reach.
  const bool cut = page_->KeyRef->KeySize != page_->KeyRef->FullKeySize;
  auto find = [&](TZDBFindMode mode) {
    return FindInPage(TZDBKeyCompareMode::KeptBytes, sessionID, mode, 1, nullptr, key);
  };
  switch (kind) {
    case skEqual: {
      const TZDBFindResult first = find(TZDBFindMode::First);
      if (first.Found()) {
        // With separators 20, 40, 40, 60 at entries 1 to 4 and key 40, First is 2 and Last is 3,
        // so children 1 to 3 remain. Key 30 is not found, its insertion point is 2, and child 1
        // alone is left.
        low = std::max(first.Position - 1, 0);
        high = find(TZDBFindMode::Last).Position;
      } else {
        low = high = first.Position - 1;
      }
      break;
    }
    case skLess: {
      const TZDBFindResult first = find(TZDBFindMode::First);
      // With separators 20, 40, 40, 60 and key 40 the smaller keys end in child 2 - 1 = 1. If
      // columns are cut, children behind an equal separator may still hold smaller full keys, and
      // the range runs on to 3.
      high = first.Position - 1;
      if (cut && first.Found()) high = find(TZDBFindMode::Last).Position;
      break;
    }
    case skGreater:
      // With full keys the children before the last equal separator hold nothing greater. With cut
      // ones they may, so the range begins one child before the first equal separator.
      low = cut ? find(TZDBFindMode::First).Position - 1 : find(TZDBFindMode::Last).ChildEntry();
      break;
    case skLessOrEqual:
      high = find(TZDBFindMode::Last).ChildEntry();
      break;
    case skGreaterOrEqual:
      // The child before the first equal separator may end with entries equal to key, so it
      // belongs to the range: for separators 20, 40, 40, 60 and key 40 that is child 1.
      low = find(TZDBFindMode::First).Position - 1;
      break;
    default:
      break;
  }
  return {std::max(low, 0), std::min(high, n - 1)};
}

// On success the path leads through this page to the leaf entry. A child without the entry is
// popped again before the next is tried. Without a key the whole range of children is searched for
// the value.
bool TZDBBTreeNodeController::FindEntry(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                        const uint8_t* value, TZDBBTreeVisits& visits) {
  const int32_t n = page_->EntryCount();
  if (n == 0) return false;
  const int32_t pageNo = page_->GetPageNo();
  auto tryChild = [&](int32_t i) {
    const int32_t childPageNo = ChildAt(i);
    path.Push(pageNo, i, n);
    TZDBBTreePage child(page_->PageManager, page_->KeyRef);
    child.OpenPage(sessionID, childPageNo);
    visits.Enter(child, &path);
    if (child.Controller().FindEntry(sessionID, key, path, value, visits)) return true;
    child.ClosePage();
    path.Pop();
    return false;
  };
  int32_t low = 0;
  int32_t high = n - 1;
  int32_t placed = -1;
  if (key != nullptr) {
    const ChildSpan range = ChildRange(sessionID, skEqual, key);
    low = range.Low;
    high = range.High;
    if (value != nullptr) {
      // The child an insertion of this entry would choose holds it in a
      // sound tree; the others of the range are the fallback.
      placed =
          FindInPage(TZDBKeyCompareMode::KeptBytes, sessionID, TZDBFindMode::Any, 1, value, key)
              .ChildEntry();
      if (tryChild(placed)) return true;
    }
  }
  for (int32_t i = low; i <= high; ++i) {
    // The child tried first must be skipped, since visits would take a second entry into it for
    // damage.
    if (i != placed && tryChild(i)) return true;
  }
  return false;
}

// Pushes entry 0 of each inner page on the way down. An empty child ends the descent with false;
// the next child is not tried.
bool TZDBBTreeNodeController::GoFirst(int32_t sessionID, TZDBKeyPath& path) {
  const int32_t n = page_->EntryCount();
  if (n == 0) return false;
  const int32_t childPageNo = ChildAt(0);
  path.Push(page_->GetPageNo(), 0, n);
  TZDBBTreePage child(page_->PageManager, page_->KeyRef);
  child.OpenPage(sessionID, childPageNo);
  return child.GoFirst(sessionID, path);
}

bool TZDBBTreeNodeController::GoLast(int32_t sessionID, TZDBKeyPath& path) {
  const int32_t n = page_->EntryCount();
  if (n == 0) return false;
  const int32_t childPageNo = ChildAt(n - 1);
  path.Push(page_->GetPageNo(), n - 1, n);
  TZDBBTreePage child(page_->PageManager, page_->KeyRef);
  child.OpenPage(sessionID, childPageNo);
  return child.GoLast(sessionID, path);
}

// Tries the children of the range in scan order until one has a match. The first may have none:
// for skGreaterOrEqual the range starts with a child that can hold smaller keys only.
bool TZDBBTreeNodeController::FindByCondition(int32_t sessionID, const TZDBKeySearch& search,
                                              TZDBKeyPath& path, TZDBBTreeVisits& visits) {
  const bool forward = search.Forward;
  const int32_t n = page_->EntryCount();
  if (n == 0) return false;
  const auto [low, high] = ChildRange(sessionID, search.Kind, search.Key);
  const int32_t pageNo = page_->GetPageNo();
  // A borrowed page must not be read once another page is opened (that may
  // drop it): the children's numbers are taken out first and the page is
  // closed. A range of more children than that holds is read with a use.
  constexpr int32_t kTaken = 8;
  int32_t taken[kTaken];
  const bool borrowed = page_->IsPageBorrowed();
  // Up to 8 children fit, that is high - low of at most 7. The entry count and page number were
  // read above, so nothing is needed from the page once it is closed.
  if (borrowed && high - low < kTaken) {
    for (int32_t i = low; i <= high; ++i) taken[i - low] = ChildAt(i);
    page_->ClosePage();
  } else if (borrowed) {
    page_->OpenPage(sessionID, pageNo);
  }
  const bool closed = !page_->IsOpen();
  const int32_t step = forward ? 1 : -1;
  for (int32_t i = forward ? low : high; forward ? i <= high : i >= low; i += step) {
    const int32_t childPageNo = closed ? taken[i - low] : ChildAt(i);
    path.Push(pageNo, i, n);
    TZDBBTreePage child(page_->PageManager, page_->KeyRef);
    child.OpenPage(sessionID, childPageNo);
    visits.Enter(child, &path);
    if (child.Controller().FindByCondition(sessionID, search, path, visits)) {
      return true;
    }
    child.ClosePage();
    path.Pop();
  }
  return false;
}

void TZDBBTreeNodeController::InsertChild(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                                          int32_t childPageNo) {
  const int32_t n = page_->EntryCount();
  // The new page belongs right behind the one that split: if that hangs under entry 2, the new
  // entry becomes 3. With a single entry the only place for it is the end.
  const int32_t pos = n > 1 ? path.Current().EntryNo + 1 : n;
  uint8_t child[kChildValueSize];
  StoreI32(child, childPageNo);
  InsertEntryAt(key, child, pos);
  if (IsOverflow()) {
    SplitOrTakeBack(sessionID, path, pos);
  } else {
    page_->MarkModified();
  }
}

// The entry number comes from the path, so it is checked against the page's present count before
// the key is written.
void TZDBBTreeNodeController::SetKeyAtLevel(int32_t sessionID, const TZDBKeyPathLevel& level,
                                            const uint8_t* key) {
  TZDBBTreePage target(page_->PageManager, page_->KeyRef);
  target.OpenPage(sessionID, level.PageNo);
  if (level.EntryNo < 0 || level.EntryNo >= target.EntryCount()) {
    target.IntegrityError(level.EntryNo);
  }
  target.SetEntryKey(level.EntryNo, key);
  target.MarkModified();
}

// Takes the path's current entry out of this page after its child was merged away or emptied.
// Separators are corrected first, while entry e and its neighbours are still in place. The page is
// rebalanced afterwards, which can carry the removal up to the root.
void TZDBBTreeNodeController::RemoveChildEntry(int32_t sessionID, TZDBKeyPath& path,
                                               bool mergedLeft, const uint8_t* firstKey) {
  const int32_t n = page_->EntryCount();
  const int32_t e = path.Current().EntryNo;
  if (e < 0 || e >= n) page_->IntegrityError(e);
  if (mergedLeft) {
    // The subtree lost its first child: the nearest ancestor that points
    // into it from a real separator takes the new first key.
    if (e == 0 && n > 1) {
      // Ancestors entered through entry 0 are passed over, as that entry has no separator to
      // correct. If this holds for all of them, the subtree is the leftmost one and nothing needs
      // changing.
      for (int32_t l = path.Level - 1; l >= 0; --l) {
        if (path.Levels[l].EntryNo >= 1) {
          SetKeyAtLevel(sessionID, path.Levels[l], page_->EntryKey(1));
          break;
        }
      }
    }
  } else if (firstKey != nullptr) {
    // The right neighbour received entries that start at firstKey: its
    // separator, here or in the nearest ancestor with a following entry,
    // must not lie above them.
    for (int32_t l = path.Level; l >= 0; --l) {
      const TZDBKeyPathLevel& level = path.Levels[l];
      // This page's count is read afresh; for the levels above, the one kept in the path serves.
      // With e at 1 of 3 entries the key of entry 2 is lowered here. With e at 2 of 3 the
      // neighbour hangs under another parent, and the search climbs to an ancestor with a
      // following entry.
      const int32_t count = l == path.Level ? n : level.EntryCount;
      if (level.EntryNo < count - 1) {
        if (l == path.Level) {
          page_->SetEntryKey(e + 1, firstKey);
        } else {
          TZDBKeyPathLevel following = level;
          ++following.EntryNo;
          SetKeyAtLevel(sessionID, following, firstKey);
        }
        break;
      }
    }
  }
  DeleteEntryAt(e);
  page_->MarkModified();
  if (page_->IsRoot()) {
    if (page_->EntryCount() <= 1) CollapseRoot(sessionID);
    return;
  }
  Rebalance(sessionID, path);
}

// Copies the only child's contents into the root, so the tree loses a level while the root keeps
// its page number, and repeats while one child is left. A child whose contents do not fit makes
// CopyEntriesFrom raise.
void TZDBBTreeNodeController::CollapseRoot(int32_t sessionID) {
  for (int32_t depth = 0; !page_->IsLeaf() && page_->EntryCount() == 1; ++depth) {
    if (depth > TZDBKeyPath::kMaxLevels) TooDeep();
    const int32_t childPageNo = ChildAt(0);
    TZDBBTreePage child(page_->PageManager, page_->KeyRef);
    child.OpenPage(sessionID, childPageNo);
    page_->CopyEntriesFrom(child, 0, child.EntryCount());
    // The copied header is the child's, so the root flag and the empty links must be set again.
    // Its leaf flag is kept and decides whether the loop goes on.
    page_->SetIsRoot(1);
    page_->SetPrevPageNo(-1);
    page_->SetNextPageNo(-1);
    page_->MarkModified();
    child.ClosePage();
    // Freed once its contents are in the root, by the number read before the page was closed.
    page_->FreePage(sessionID, childPageNo);
  }
  if (!page_->IsLeaf() && page_->EntryCount() == 0) {
    // Every child is gone: the tree is an empty leaf again.
    page_->SetIsLeaf(1);
    page_->MarkModified();
  }
}

}  // namespace zdb
