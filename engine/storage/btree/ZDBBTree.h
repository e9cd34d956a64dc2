// B+-tree nodes on "TableIndex" pages (type 12) and the controllers that
// carry the tree algorithms.
//
// Node layout, at offset 0 of the page's data area (after the 40-byte page
// header), little-endian:
//
//   offset  size  field         meaning
//   0       1     IsRoot        1 on the tree's root page
//   1       1     IsLeaf        1 on leaves, 0 on inner pages
//   2       4     PrevPageNo    Int32, left neighbour on the same level, -1 none
//   6       4     NextPageNo    Int32, right neighbour on the same level, -1 none
//   10      1     RootMark      1 from InitRoot, 0 from InitHeader; copied into
//                               split-off pages; never read
//   11      1     HasRecordRef  0; when 1 each entry carries 6 more bytes
//   12      2     KeySize       UInt16, bytes of a key
//   14      2     EntryCount    UInt16
//   16      2     ExtraSize     UInt16, 0; bytes reserved after the header
//   18      ExtraSize            reserved
//   18 + ExtraSize               EntryCount entries of EntrySize bytes, in
//                                key order
//
// An entry is its key followed by its value: on a leaf the tree's ValueSize
// bytes (a record id, or a UInt16 counter in page indexes), on an inner page
// the child's page number (Int32); + 6 bytes when HasRecordRef is 1.
//
// Invariants: leaf entries ordered by key, equal keys by value; inner entry
// i points to child i, and its key (i >= 1) is not greater than any key of
// child i's subtree and not less than any key of child i - 1's (the key of
// entry 0 is never compared); each level is a doubly linked list across
// parents; the root keeps its page number for the life of the tree.
//
// Every node read is checked before use (key size against the tree's key,
// entry count within the page, child page numbers): a damaged node raises
// 20028 instead of reading out of bounds, and a descent deeper than 32
// levels raises 20051. Walks that may try several children (searches, the
// integrity check, freeing) enter each page at most once, so that inner
// pages sharing children cannot make them exponential.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "engine/foundation/ZDBKeyPath.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBScanCondition.h"
#include "engine/storage/btree/ZDBKeyRef.h"
#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

class TZDBBTreePage;

inline constexpr int32_t kBTreeNodeHeaderSize = 18;

// Which of several equal entries FindInPage stops on.
enum class TZDBFindMode : uint8_t { First, Last, Any };
// What FindInPage found at its position.
enum class TZDBFindOutcome : uint8_t {
  Found,     // an equal entry
  NotFound,  // the insertion point
  Empty,     // the page has no entries (position 0)
};
// Whether FreePages frees the root page too (dropping a tree) or keeps it
// for the tree to start again from (emptying it).
enum class TZDBRootPage : uint8_t { Free, Keep };

struct TZDBFindResult {
  int32_t Position = 0;
  TZDBFindOutcome Outcome = TZDBFindOutcome::Empty;
  bool Found() const { return Outcome == TZDBFindOutcome::Found; }
  // The entry of an inner page whose child a key belongs to: the one before
  // the insertion point, or the equal one.
  int32_t ChildEntry() const {
    return Outcome == TZDBFindOutcome::NotFound ? Position - 1 : Position;
  }
};

// The pages one walk over a tree (a search, a check, freeing) has entered.
// In a sound tree every page but the root has one parent, so that no walk
// enters a page twice; the inner pages of a damaged file that share
// children would make a walk that tries several children take exponential
// time. A page entered again raises 20051 when it lies on the walk's path (a
// cycle), else 20028.
// A search of a tree for an entry whose key stands in relation Kind to Key
// (skNone or no key: any entry): the first such entry in key order, or the
// last one when not Forward.
struct TZDBKeySearch {
  TZDBScanKind Kind = skEqual;
  const uint8_t* Key = nullptr;
  bool Forward = true;
  // When given, remembers the leaf the entry was found in.
  TZDBPageHint* FoundLeaf = nullptr;
};

class TZDBBTreeVisits {
 public:
  void Enter(const TZDBBTreePage& page, const TZDBKeyPath* path);

 private:
  // Most walks enter a handful of pages: those stay in a small array.
  static constexpr int32_t kInline = 24;
  int32_t inline_[kInline];
  int32_t count_ = 0;
  std::unordered_set<int32_t> more_;
};

// The algorithms of one page kind, over the page they are made with.
class TZDBBTreePageController {
 public:
  explicit TZDBBTreePageController(TZDBBTreePage* page) : page_(page) {}
  TZDBBTreePageController(const TZDBBTreePageController&) = delete;
  TZDBBTreePageController& operator=(const TZDBBTreePageController&) = delete;
  virtual ~TZDBBTreePageController() = default;

  // Orders entries of equal keys by value.
  virtual int32_t CompareWithEntry(int32_t sessionID, const uint8_t* key, const uint8_t* value,
                                   int32_t entryNo) = 0;
  virtual void Insert(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                      const uint8_t* value) = 0;
  virtual bool Delete(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                      const uint8_t* value) = 0;
  virtual void FreePages(int32_t sessionID, TZDBRootPage root, int32_t depth,
                         TZDBBTreeVisits& visits) = 0;
  virtual void CheckIntegrity(int32_t sessionID, TZDBKeyPath& path, TZDBBTreeVisits& visits) = 0;
  virtual bool FindEntry(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
                         const uint8_t* value, TZDBBTreeVisits& visits) = 0;
  virtual bool GoFirst(int32_t sessionID, TZDBKeyPath& path) = 0;
  virtual bool GoLast(int32_t sessionID, TZDBKeyPath& path) = 0;
  virtual bool FindByCondition(int32_t sessionID, const TZDBKeySearch& search, TZDBKeyPath& path,
                               TZDBBTreeVisits& visits) = 0;
  // The first / last key (and value) of the page's subtree; False when the
  // subtree holds no entry.
  bool GetFirstKey(int32_t sessionID, uint8_t* key) {
    return GetEdge(sessionID, true, key, nullptr);
  }
  bool GetLastKey(int32_t sessionID, uint8_t* key) {
    return GetEdge(sessionID, false, key, nullptr);
  }
  bool GetFirstEntry(int32_t sessionID, uint8_t* key, uint8_t* value) {
    return GetEdge(sessionID, true, key, value);
  }
  bool GetLastEntry(int32_t sessionID, uint8_t* key, uint8_t* value) {
    return GetEdge(sessionID, false, key, value);
  }

  // Binary search over entries start .. EntryCount - 1 for key (and, among
  // equal keys, value when given).
  TZDBFindResult FindInPage(TZDBKeyCompareMode compare, int32_t sessionID, TZDBFindMode mode,
                            int32_t start, const uint8_t* value, const uint8_t* key);
  // Inserts at i (key nullptr: a zero key); the buffer grows by one entry
  // first when the page is full, for the split that follows.
  void InsertEntryAt(const uint8_t* key, const uint8_t* value, int32_t i);
  // 20025 on an empty page.
  void DeleteEntryAt(int32_t i);
  bool HasRoomForOne() const;
  bool IsOverflow() const;
  bool IsUnderflow() const;
  bool CanMergeWith(const TZDBBTreePage& sibling) const;

 protected:
  bool GetEdge(int32_t sessionID, bool first, uint8_t* key, uint8_t* value);
  // FindInPage's search with compareAt(i), the sign of key against entry i.
  template <class CompareAt>
  TZDBFindResult SearchEntries(int32_t sessionID, TZDBFindMode mode, int32_t start,
                               const uint8_t* value, const uint8_t* key, CompareAt compareAt);
  // Splits an overflowing page: a root into two children, any other page
  // into itself and a new right neighbour registered with its parent. A
  // split that fails (no page to be had) leaves the tree as it was.
  void Split(int32_t sessionID, TZDBKeyPath& path);
  void SplitRoot(int32_t sessionID);
  // Split, or on failure the new entry at pos taken out again.
  void SplitOrTakeBack(int32_t sessionID, TZDBKeyPath& path, int32_t pos);
  static void GiveBackNewPage(int32_t sessionID, TZDBBTreePage& page) noexcept;
  // Merges an under-filled page into a neighbour when one has room; True
  // when it did (the page is then freed).
  bool TryMerge(int32_t sessionID, TZDBKeyPath& path);
  bool MergeWith(int32_t sessionID, int32_t siblingPageNo, TZDBKeyPath& path);
  // Unlinks an empty non-root page from its level and its parent.
  void RemoveEmptyPage(int32_t sessionID, TZDBKeyPath& path);
  // After a delete: merge when under-filled, and never leave an empty
  // non-root page behind.
  void Rebalance(int32_t sessionID, TZDBKeyPath& path);
  // The leaf entry equal to key and value (value alone when key is
  // nullptr), or -1.
  int32_t FindExactEntry(int32_t sessionID, const uint8_t* key, const uint8_t* value);

  TZDBBTreePage* page_;
};

class TZDBBTreeLeafController : public TZDBBTreePageController {
 public:
  using TZDBBTreePageController::TZDBBTreePageController;

  int32_t CompareWithEntry(int32_t sessionID, const uint8_t* key, const uint8_t* value,
                           int32_t entryNo) override;
  void Insert(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
              const uint8_t* value) override;
  bool Delete(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
              const uint8_t* value) override;
  void FreePages(int32_t sessionID, TZDBRootPage root, int32_t depth,
                 TZDBBTreeVisits& visits) override;
  void CheckIntegrity(int32_t sessionID, TZDBKeyPath& path, TZDBBTreeVisits& visits) override;
  bool FindEntry(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, const uint8_t* value,
                 TZDBBTreeVisits& visits) override;
  bool GoFirst(int32_t sessionID, TZDBKeyPath& path) override;
  bool GoLast(int32_t sessionID, TZDBKeyPath& path) override;
  bool FindByCondition(int32_t sessionID, const TZDBKeySearch& search, TZDBKeyPath& path,
                       TZDBBTreeVisits& visits) override;
};

class TZDBBTreeNodeController : public TZDBBTreePageController {
 public:
  using TZDBBTreePageController::TZDBBTreePageController;

  // Equal keys are placed by the first entry of the child's subtree, so
  // that duplicates find their record id's place.
  int32_t CompareWithEntry(int32_t sessionID, const uint8_t* key, const uint8_t* value,
                           int32_t entryNo) override;
  void Insert(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
              const uint8_t* value) override;
  bool Delete(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path,
              const uint8_t* value) override;
  void FreePages(int32_t sessionID, TZDBRootPage root, int32_t depth,
                 TZDBBTreeVisits& visits) override;
  void CheckIntegrity(int32_t sessionID, TZDBKeyPath& path, TZDBBTreeVisits& visits) override;
  bool FindEntry(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, const uint8_t* value,
                 TZDBBTreeVisits& visits) override;
  bool GoFirst(int32_t sessionID, TZDBKeyPath& path) override;
  bool GoLast(int32_t sessionID, TZDBKeyPath& path) override;
  bool FindByCondition(int32_t sessionID, const TZDBKeySearch& search, TZDBKeyPath& path,
                       TZDBBTreeVisits& visits) override;

  // Registers a new child after the path's entry at the current level.
  void InsertChild(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, int32_t childPageNo);
  // Removes the path's entry at the current level after its child was
  // merged away (mergedLeft: into its left neighbour) and repairs the
  // separators above. firstKey is the first key of the entries that went to
  // the right neighbour (mergedLeft False).
  void RemoveChildEntry(int32_t sessionID, TZDBKeyPath& path, bool mergedLeft,
                        const uint8_t* firstKey);

 private:
  // The child page of entry i; 20028 for a number that cannot be a page.
  int32_t ChildAt(int32_t i) const;
  // The children Low .. High that may hold entries for kind and key.
  struct ChildSpan {
    int32_t Low;
    int32_t High;
  };
  ChildSpan ChildRange(int32_t sessionID, TZDBScanKind kind, const uint8_t* key);
  // Sets the key of entry i of the page at the path's level to key.
  void SetKeyAtLevel(int32_t sessionID, const TZDBKeyPathLevel& level, const uint8_t* key);
  // While the root is an inner page with one entry, its child takes its
  // place; an inner root left without entries becomes an empty leaf.
  void CollapseRoot(int32_t sessionID);
};

// One page of a tree with its two controllers. A wrapper holds at most one
// page at a time (through its page reference) and releases it when closed
// or destroyed.
class TZDBBTreePage : public TZDBPageController {
 public:
  TZDBBTreePage(TZDBPageManager* pageManager, TZDBBTreeKeyRef* keyRef);
  TZDBBTreePage(const TZDBBTreePage&) = delete;
  TZDBBTreePage& operator=(const TZDBBTreePage&) = delete;

  // Takes a new page of type 12 with InitHeader applied.
  void NewPage(int32_t sessionID);
  // Takes page pageNo (type 12) and checks its node header.
  void OpenPage(int32_t sessionID, int32_t pageNo);
  // Takes page pageNo through hint when it holds and checks its node header;
  // False, with no page open, when it does not. borrow: without a use
  // (TZDBPageManager::BorrowHintedPage, on its terms), else with one.
  bool OpenHinted(const TZDBPageHint& hint, int32_t sessionID, int32_t pageNo, bool borrow = false);
  // Releases the page.
  void ClosePage() noexcept;
  bool IsOpen() const { return Page() != nullptr; }
  // Gives a page back to the page manager when the session's changes are
  // applied.
  void FreePage(int32_t sessionID, int32_t pageNo);
  void MarkModified() { SetDirty(true); }

  // The node: the page's data area, and its size.
  uint8_t* Data() const { return Page()->GetBuffer() + PageManager->PageHeaderSize(); }
  int32_t DataSize() const { return PageManager->PageDataSize(); }

  // Node header.
  uint8_t IsRoot() const { return Data()[0]; }
  void SetIsRoot(uint8_t v) { Data()[0] = v; }
  uint8_t IsLeaf() const { return Data()[1]; }
  void SetIsLeaf(uint8_t v) { Data()[1] = v; }
  int32_t PrevPageNo() const { return LoadI32(Data() + 2); }
  void SetPrevPageNo(int32_t v) { StoreI32(Data() + 2, v); }
  int32_t NextPageNo() const { return LoadI32(Data() + 6); }
  void SetNextPageNo(int32_t v) { StoreI32(Data() + 6, v); }
  uint8_t RootMark() const { return Data()[10]; }
  void SetRootMark(uint8_t v) { Data()[10] = v; }
  uint8_t HasRecordRef() const { return Data()[11]; }
  void SetHasRecordRef(uint8_t v) { Data()[11] = v; }
  uint16_t KeySize() const { return LoadU16(Data() + 12); }
  void SetKeySize(uint16_t v) { StoreU16(Data() + 12, v); }
  int32_t EntryCount() const { return LoadU16(Data() + 14); }
  void SetEntryCount(int32_t v) { StoreU16(Data() + 14, static_cast<uint16_t>(v)); }
  uint16_t ExtraSize() const { return LoadU16(Data() + 16); }
  void SetExtraSize(uint16_t v) { StoreU16(Data() + 16, v); }

  int32_t GetHeaderSize() const { return kBTreeNodeHeaderSize + ExtraSize(); }
  int32_t GetValueSize() const { return IsLeaf() ? KeyRef->ValueSize : 4; }
  int32_t GetEntrySize() const { return KeySize() + GetValueSize() + (HasRecordRef() ? 6 : 0); }
  uint8_t* EntryKey(int32_t i) const {
    return Data() + GetHeaderSize() + static_cast<int64_t>(i) * GetEntrySize();
  }
  uint8_t* EntryValue(int32_t i) const { return EntryKey(i) + KeySize(); }
  // The value of entry i of a leaf node whose data area (Data()) is data,
  // read without holding its page; nullptr when the node is no leaf or has
  // no entry i.
  static const uint8_t* LeafValueAt(const uint8_t* data, int32_t i, int32_t valueSize) {
    if (data[1] == 0) return nullptr;
    const int32_t count = LoadU16(data + 14);
    if (i < 0 || i >= count) return nullptr;
    const int32_t keySize = LoadU16(data + 12);
    const int32_t entrySize = keySize + valueSize + (data[11] ? 6 : 0);
    return data + kBTreeNodeHeaderSize + LoadU16(data + 16) + static_cast<int64_t>(i) * entrySize +
           keySize;
  }
  void SetEntryKey(int32_t i, const uint8_t* key);
  void SetEntryValue(int32_t i, const uint8_t* value);

  // An empty inner page; an empty leaf root.
  void InitHeader();
  void InitRoot();

  // Takes source's node header and its entries first .. first + count - 1.
  void CopyEntriesFrom(const TZDBBTreePage& source, int32_t first, int32_t count);
  void AppendEntries(const TZDBBTreePage& source, int32_t first, int32_t count);
  void PrependEntries(const TZDBBTreePage& source, int32_t first, int32_t count);

  // Dispatch to the controller of the page's kind.
  void Insert(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, const uint8_t* value) {
    Controller().Insert(sessionID, key, path, value);
  }
  bool Delete(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, const uint8_t* value) {
    return Controller().Delete(sessionID, key, path, value);
  }
  // The walks below enter each page at most once (TZDBBTreeVisits).
  bool FindEntry(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, const uint8_t* value) {
    TZDBBTreeVisits visits;
    visits.Enter(*this, nullptr);
    return Controller().FindEntry(sessionID, key, path, value, visits);
  }
  bool GoFirst(int32_t sessionID, TZDBKeyPath& path) {
    return Controller().GoFirst(sessionID, path);
  }
  bool GoLast(int32_t sessionID, TZDBKeyPath& path) { return Controller().GoLast(sessionID, path); }
  // False at once for an empty page.
  bool FindByCondition(int32_t sessionID, const TZDBKeySearch& search, TZDBKeyPath& path) {
    if (EntryCount() == 0) return false;
    TZDBBTreeVisits visits;
    visits.Enter(*this, nullptr);
    return Controller().FindByCondition(sessionID, search, path, visits);
  }
  void FreePages(int32_t sessionID, TZDBRootPage root) {
    TZDBBTreeVisits visits;
    visits.Enter(*this, nullptr);
    Controller().FreePages(sessionID, root, 0, visits);
  }
  void CheckIntegrity(int32_t sessionID, TZDBKeyPath& path) {
    TZDBBTreeVisits visits;
    visits.Enter(*this, nullptr);
    Controller().CheckIntegrity(sessionID, path, visits);
  }
  bool GetFirstKey(int32_t sessionID, uint8_t* key) {
    return Controller().GetFirstKey(sessionID, key);
  }
  bool GetLastKey(int32_t sessionID, uint8_t* key) {
    return Controller().GetLastKey(sessionID, key);
  }
  bool GetFirstEntry(int32_t sessionID, uint8_t* key, uint8_t* value) {
    return Controller().GetFirstEntry(sessionID, key, value);
  }
  bool GetLastEntry(int32_t sessionID, uint8_t* key, uint8_t* value) {
    return Controller().GetLastEntry(sessionID, key, value);
  }
  // Inner pages only: on a leaf 20020 / 20024.
  void InsertChild(int32_t sessionID, const uint8_t* key, TZDBKeyPath& path, int32_t childPageNo);
  void RemoveChildEntry(int32_t sessionID, TZDBKeyPath& path, bool mergedLeft,
                        const uint8_t* firstKey);

  TZDBBTreePageController& Controller() {
    return IsLeaf() ? static_cast<TZDBBTreePageController&>(leaf_) : node_;
  }
  // Makes room in the buffer for one entry beyond the page size.
  void ReserveExtraEntry();
  // 20028 unless the node header fits the tree and the page.
  void CheckNode() const;
  // Raises 20028 for this page and entryNo.
  [[noreturn]] void IntegrityError(int32_t entryNo) const;

  TZDBPageManager* PageManager;
  TZDBBTreeKeyRef* KeyRef;

 private:
  TZDBBTreeLeafController leaf_;
  TZDBBTreeNodeController node_;
};

}  // namespace zdb
