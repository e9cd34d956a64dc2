// The page indexes of a table: small B+-trees over page numbers that find a
// page with free room, walk the pages in order and turn a physical record
// number into a page and an offset.
//
// Stored form: "TableIndex" pages (type 12) in the node format of
// ZDBBTree.h with the page key of ZDBKeyRef.h:
//
//   leaf entry    4 bytes  page number (Int32, signed order)
//                 2 bytes  counter (UInt16): records on a record page, bytes
//                          used on a BLOB page
//   inner entry   4 bytes  page number (the separator)
//                 4 bytes  child page number (Int32)
//
// A page has an entry while its counter is above 0. The root page number
// belongs to the owner, which stores it with the table's state and hands it
// back with SetRootPageNo.
//
// Sums over the counters (record numbers, the record count) are 64-bit;
// a counter that would leave 0 .. 65535 raises instead of wrapping.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBKeyPath.h"
#include "engine/storage/btree/ZDBKeyRef.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBBTreePage;

class TZDBBTreePageIndex {
 public:
  explicit TZDBBTreePageIndex(TZDBPageManager* pageManager) : PageManager(pageManager) {}
  TZDBBTreePageIndex(const TZDBBTreePageIndex&) = delete;
  TZDBBTreePageIndex& operator=(const TZDBBTreePageIndex&) = delete;
  virtual ~TZDBBTreePageIndex() = default;

  // Whether a page whose counter is value can take amount more.
  virtual bool HasRoom(int32_t value, int32_t amount) = 0;

  // A new empty tree; its root page number becomes RootPageNo.
  void CreateTree(int32_t sessionID);
  // Frees every page of the tree; RootPageNo becomes -1.
  void DropTree(int32_t sessionID);
  // Frees every page but the root, which becomes an empty leaf.
  void ClearTree(int32_t sessionID);
  void SetRootPageNo(int32_t pageNo) {
    ForgetFound();
    RootPageNo = pageNo;
  }
  // The root page number as the owner's state stores it: one Int32 (a
  // short stream raises 20289 / 20296).
  void SaveToStream(rtl::TStream& stream) const;
  void LoadFromStream(rtl::TStream& stream);

  // Paths over the entries (20115 / 20116 without a tree; stepping: 20099 /
  // 20101 for an empty path, 20100 / 20102 when a level link ends early).
  bool GoFirst(int32_t sessionID, TZDBKeyPath& path);
  bool GoLast(int32_t sessionID, TZDBKeyPath& path);
  bool MoveNext(int32_t sessionID, TZDBKeyPath& path);
  bool MovePrior(int32_t sessionID, TZDBKeyPath& path);
  // The path of pageNo's entry (20117 without a tree).
  bool FindPage(int32_t sessionID, int32_t pageNo, TZDBKeyPath& path);
  // The counter and the page number of the path's entry (20107, 20103 for
  // an empty or stale path); SetValueAt writes the counter (20108).
  uint16_t GetValueAt(int32_t sessionID, const TZDBKeyPath& path);
  void SetValueAt(int32_t sessionID, const TZDBKeyPath& path, uint16_t value);
  int32_t GetKeyAt(int32_t sessionID, const TZDBKeyPath& path);
  // The page after (next) or before pageNo taken from the leaf where the
  // last neighbour was found, when pageNo is that neighbour and not at the
  // leaf's end; False: search from the root (KeyAtAsNeighbour then).
  bool NeighbourFromLast(int32_t sessionID, int32_t pageNo, bool next, int32_t& neighbourPageNo);
  // GetKeyAt, remembered as the last neighbour found.
  int32_t KeyAtAsNeighbour(int32_t sessionID, const TZDBKeyPath& path);

  // A page that has room for amount more, from the last leaf backwards,
  // then the first leaf forwards; the leaves between are not searched. A
  // page whose change the session's commit defers (it is written after the
  // pages that would name what it gained) is passed over. False: the caller
  // takes a new page. A search that finds nothing is remembered (NoRoom),
  // so that the next one for the same amount looks only at the entries it
  // has not seen.
  bool FindPageWithRoom(int32_t sessionID, int32_t amount, int32_t& pageNo);
  // Adds amount to pageNo's counter (20106 when it has no room), or gives
  // pageNo an entry with counter amount. 20118 without a tree.
  void AddToPage(int32_t sessionID, int32_t amount, int32_t pageNo);
  // Sets pageNo's counter to newValue, or (newValue < 0) takes amount off
  // it; 20112 when that would go below 0. A counter of 0 removes the entry.
  // 20110 without a tree, 20111 when pageNo has no entry.
  void ChangePageValue(int32_t sessionID, int32_t amount, int32_t pageNo, int32_t newValue);

  int32_t RootPageNo = -1;
  TZDBPageKeyRef KeyRef;
  TZDBPageManager* PageManager;

 protected:
  // What HasRoom measures a counter against (records per page, the page's
  // data area): what FindPageWithRoom remembers holds for one limit only.
  virtual int32_t RoomLimit() const = 0;

  // Calls visit(page number, counter) for every entry in order until it
  // answers False.
  template <class Visit>
  void ForEachEntry(int32_t sessionID, Visit visit);

 private:
  // The entry pageNo's leaf entry in page, or -1 (page is then closed).
  int32_t OpenEntry(int32_t sessionID, int32_t pageNo, TZDBBTreePage& page);

  // Where FindPageWithRoom found its page last: an insert counts its record
  // on that page next, and OpenEntry opens the leaf without a walk from the
  // root while the page hint holds (no page has left a list or been
  // destroyed since), the tree is the same (root) and the entry still names
  // the page. A deletion of entries, which can free leaves (a freed page
  // stays in its list until the commit), forgets it.
  struct RoomFound {
    int32_t RootPageNo = -1;
    int32_t PageNo = -1;
    int32_t LeafPageNo = -1;
    int32_t Entry = -1;
    TZDBPageHint Leaf;
  };
  bool Holds(const RoomFound& found, int32_t sessionID);
  // Opens the leaf of found in page through its hint when it holds (the page
  // GetPage would hand out, with a use, without the look-up); False (page
  // closed) when it does not.
  bool OpenFound(const RoomFound& found, int32_t sessionID, TZDBBTreePage& page);
  // Both places found are forgotten, and the search that found no room.
  void ForgetFound();
  RoomFound roomFound_;

  // Page numbers from Low to High, both included (none when Low > High).
  struct PageRange {
    int32_t Low = 1;
    int32_t High = 0;
    bool Holds(int32_t pageNo) const { return Low <= pageNo && pageNo <= High; }
  };
  // What the last search that found no room saw: every entry whose page
  // number lies in Last (the last leaf's entries) or First (the first
  // leaf's) had no room for Amount or was deferred. It stays true while
  // the session sees the same pages (the same tree and ChangeEpoch: a
  // commit or rollback clears the deferred pages and may bring back
  // counters) and this index changes no counter in the ranges other than
  // upwards: a counter set or taken off, or a new entry in a range,
  // forgets it (a new page past both ranges, the usual one, keeps it).
  // Never kept for a multi-user storage, whose pages another process may
  // change until they are read again.
  struct NoRoom {
    bool Valid = false;
    int32_t SessionID = -1;
    int32_t Amount = 0;
    int32_t RoomLimit = 0;
    int32_t RootPageNo = -1;
    uint64_t Epoch = 0;
    PageRange Last;
    PageRange First;
  };
  bool NoRoomHolds(int32_t sessionID, int32_t amount) const;
  // The entry of leaf, from its end (fromEnd) or its start, that has room
  // for amount and is not deferred, passing over the entries whose page
  // numbers lie in a range of known; -1 when there is none.
  int32_t FindRoomInLeaf(int32_t sessionID, int32_t amount, TZDBBTreePage& leaf, bool fromEnd,
                         const PageRange (&known)[2]);
  void ForgetNoRoom() { noRoom_.Valid = false; }
  NoRoom noRoom_;
  // Where GetNeighbourPage found the page last (a walk in storage order
  // asks next for the neighbour of that one, mostly the next entry of the
  // same leaf); kept and forgotten as roomFound_ is.
  RoomFound neighbourFound_;
};

// One entry per record page; the counter is the number of records on it.
class TZDBBTreeRecordPageIndex : public TZDBBTreePageIndex {
 public:
  using TZDBBTreePageIndex::FindPageWithRoom;
  using TZDBBTreePageIndex::TZDBBTreePageIndex;

  // One record at a time: room while the count is below RecordsPerPage.
  bool HasRoom(int32_t value, int32_t amount) override;

  bool FindPageWithRoom(int32_t sessionID, int32_t& pageNo) {
    return FindPageWithRoom(sessionID, 1, pageNo);
  }
  void AddRecords(int32_t sessionID, int32_t pageNo, int32_t count) {
    AddToPage(sessionID, count, pageNo);
  }
  // count >= 0 sets the count, a negative count takes one record off; 0
  // removes the page.
  void SetRecordCount(int32_t sessionID, int32_t pageNo, int32_t count) {
    ChangePageValue(sessionID, 1, pageNo, count);
  }

  bool GetFirstPage(int32_t sessionID, int32_t& pageNo);
  bool GetLastPage(int32_t sessionID, int32_t& pageNo);
  // The page after / before pageNo; 20104 / 20105 when pageNo has no entry.
  bool GetNextPage(int32_t sessionID, int32_t pageNo, int32_t& nextPageNo);
  bool GetPriorPage(int32_t sessionID, int32_t pageNo, int32_t& priorPageNo);
  // The nearest page after (next) or before pageNo, whether or not pageNo
  // has an entry; False when there is none.
  bool GetNeighbourPage(int32_t sessionID, int32_t pageNo, bool next, int32_t& neighbourPageNo);
  // The number of every page with an entry, in page order.
  void GetPages(int32_t sessionID, std::vector<int32_t>& pages);
  // Every entry (page number, record count) in page order. A tree that
  // cannot be walked to its end raises, the entries met before it kept.
  void GetEntries(int32_t sessionID, std::vector<std::pair<int32_t, int32_t>>& entries);

  // The page holding the record with the 0-based physical number recNo and
  // the record's place on it; 20113 past the last record.
  void RecNoToPage(int32_t sessionID, int32_t& pageNo, int32_t& offset, int64_t recNo);
  // The 0-based physical number of the record at offset on pageNo; 20114
  // when pageNo has no entry.
  void PageToRecNo(int32_t sessionID, int32_t pageNo, int64_t& recNo, int32_t offset);
  // The sum of all counts; 20292 when its low 32 bits are not those of
  // expectedCount (a stored count keeps only those).
  int64_t CheckRecordCount(int32_t sessionID, int64_t expectedCount);

  int32_t RecordsPerPage = 0;

 protected:
  int32_t RoomLimit() const override { return RecordsPerPage; }
};

// One entry per BLOB page; the counter is the number of bytes used on it.
class TZDBBTreeBlobPageIndex : public TZDBBTreePageIndex {
 public:
  using TZDBBTreePageIndex::TZDBBTreePageIndex;

  // Room while the used bytes stay below the page's data area less 2.
  bool HasRoom(int32_t value, int32_t amount) override;

  void AddUsedSize(int32_t sessionID, int32_t amount, int32_t pageNo) {
    AddToPage(sessionID, amount, pageNo);
  }
  // A page that reaches 0 leaves the index.
  void SubtractUsedSize(int32_t sessionID, int32_t amount, int32_t pageNo) {
    ChangePageValue(sessionID, amount, pageNo, -1);
  }
  // The bytes used on pageNo, or -1 when it has no entry.
  int32_t GetUsedSize(int32_t sessionID, int32_t pageNo);

 protected:
  int32_t RoomLimit() const override { return PageManager->PageDataSize(); }
};

}  // namespace zdb
