// The record storage of a disk table: records in the fixed slots of its
// "TableRecord" pages (ZDBRecordPage.h draws a page), found through the
// table's record page index (ZDBPageIndex.h: one entry per page that holds a
// record, with the page's record count).
//
// Stored state besides the pages, kept by the owner (the disk table data):
//
//   table metadata     Int32  root page number of the record page index
//   most-updated block offset  size  content
//                      0       4     ChangeCounter (Int32)
//                      4       4     RecordCount, low 32 bits (Int32; read
//                                    back sign-extended)
//
// Invariants: every page of the table that holds a record has exactly one
// index entry, whose count is the number of set bits of the page's bitmap;
// a page whose last record goes is removed (freed when the session's changes
// are applied) together with its entry; RecordCount is the sum of the
// counts. Storage order is page-number order, then slot order.
//
// An insert looks for room on the last and the first leaf of the index only
// (FindPageWithRoom), so a new page may be taken while pages listed between
// still have free slots: inserts stay O(log n) however large the table.
// Every change updates the index before the page, so that an operation that
// fails leaves the two in agreement.
//
// Records cross in the cursors' memory layout and are converted straight
// between the page's slot and the caller's buffer by the field manager.
// Every call comes from the table data with the database's section held.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/storage/btree/ZDBPageIndex.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/record/ZDBRecordManager.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBBaseFieldManager;
class TZDBDiskPageManager;
class TZDBPage;
class TZDBSmallRecordPage;
struct TZDBTableSalvage;

class TZDBDiskRecordManager : public TZDBBaseRecordManager {
 public:
  // tableID: the owning table's object id, which its record pages carry.
  TZDBDiskRecordManager(TZDBDiskPageManager* pageManager, int32_t tableID,
                        const TZDBBaseFieldManager* fieldManager);

  // Record sizes of the table; RecordCount and ChangeCounter become 0.
  // Raises 20174 when not even one record fits a page.
  void SetRecordLayout(int32_t recordBufferSize, int32_t recordSize, int32_t fieldCount);
  int32_t RecordsPerPage() const { return recordsPerPage_; }
  int32_t RecordSize() const { return recordSize_; }

  // The index's empty root, made under the engine's session.
  void CreateStorage();
  // Removes every record and frees the index.
  void DropStorage(int32_t sessionID);
  // The root page number of the index (the table metadata).
  void SaveToStream(rtl::TStream& stream) const;
  void LoadFromStream(rtl::TStream& stream);
  // The 8-byte counter block at buffer + offset; offset moves past it.
  // Loading a block that does not fit size raises 20164.
  void SaveCounters(uint8_t* buffer, int32_t& offset) const;
  void LoadCounters(const uint8_t* buffer, int32_t size, int32_t& offset);

  void EmptyTable(int32_t sessionID) override;
  bool InsertRecord(int32_t sessionID, const uint8_t* buffer, TZDBRecordID& recordID) override;
  bool UpdateRecord(int32_t sessionID, const uint8_t* buffer,
                    const TZDBRecordID& recordID) override;
  bool DeleteRecord(int32_t sessionID, const TZDBRecordID& recordID) override;
  // Storage order. A start record whose page no longer belongs to the
  // table ends a forward step (after the last) and sends a backward step to
  // the last record; one whose page belongs to the table but lost its index
  // entry (its last record was deleted) continues with the nearest page.
  void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) override;
  // Holds each page while `each` runs over its records.
  void ReadRecords(int32_t sessionID, TZDBRecordRequest& request,
                   const TRecordVisitor& each) override;
  // A step forward to the next record of the page read last, into buffer:
  // false (nothing read, id as it was) when the page is not at hand or has
  // no record after id; ReadRecord then takes every rule of the step.
  bool StepOnReadPage(int32_t sessionID, TZDBRecordID& id, uint8_t* buffer);
  // Fetches the page header and the record's slot into the processor's
  // cache when the page is cached.
  void PrefetchRecord(const TZDBRecordID& recordID) override;
  int32_t CompareRecordIDs(const TZDBRecordID& id1, const TZDBRecordID& id2) override;
  int64_t GetApproxRecNo(int32_t sessionID, const TZDBRecordID& recordID) override;

  // The record at 1-based storage position recNo; 20113 past the last.
  void GotoPhysicalRecNo(int32_t sessionID, TZDBRecordID& recordID, int64_t recNo);
  // The 1-based storage position of a record; 20114 when its page has no
  // index entry.
  int64_t GetPhysicalRecNo(int32_t sessionID, const TZDBRecordID& recordID);
  // One more than the highest record number a record page of the table can
  // give (1 without pages).
  int64_t GetRecordNoLimit(int32_t sessionID);

  // Repair: a new index and RecordCount from every page of the file that
  // is a record page of this table and allocated in the free-space map,
  // read as stored (past the cache's checks). A page the table's old index
  // lists or that names the table, and that cannot be taken whole, goes
  // into salvage with its reason; of a damaged page with a sound slot
  // directory the records that read back are kept, the page mended to hold
  // just them (ZDBRecordSalvage.h). salvage.StoredCount is the caller's.
  void RebuildPageIndex(int32_t sessionID, TZDBTableSalvage& salvage);
  // Raises 20292 when the index's counts do not add up to RecordCount (low
  // 32 bits compared, all a stored count keeps); else RecordCount takes the
  // whole sum.
  void CheckRecordCount(int32_t sessionID);
  // Whether page is a record page of this table: any page in repair mode
  // and in files older than the page-owner mark.
  bool IsPageOfTable(const TZDBPage& page) const;

  TZDBBTreeRecordPageIndex PageIndex;

 private:
  // RebuildPageIndex of a page of the table that is torn or fails its
  // check sum: held bytes of it are stored, listed the records the old
  // index gave it (-1: none).
  void SalvagePage(int32_t sessionID, TZDBPage& stored, int32_t held, int32_t listed,
                   TZDBTableSalvage& salvage);
  // The page of a record id, of any type.
  TZDBPageRef GetAnyPage(int32_t sessionID, int32_t pageNo);
  TZDBPageRef GetRecordPage(int32_t sessionID, int32_t pageNo);
  // Copies slot id.Slot of view into request.Buffer (when there is one);
  // raises code when the slot is not in use. The request now names it.
  void Deliver(const TZDBSmallRecordPage& view, const TZDBRecordID& id, TZDBRecordRequest& request,
               int32_t code) const;
  // Deliver for a slot known to be in use.
  void DeliverUsed(const TZDBSmallRecordPage& view, const TZDBRecordID& id,
                   TZDBRecordRequest& request) const;
  // The first (last) record of the table from the index: BOF + grmNext,
  // EOF + grmPrior.
  void ReadEdge(int32_t sessionID, bool first, TZDBRecordRequest& request);
  // grmNext (next) or grmPrior from request.RecordID.
  void ReadStep(int32_t sessionID, bool next, TZDBRecordRequest& request);
  // The first or last record of a page; 20143 / 20144 on an empty one.
  static TZDBRecordID EdgeOf(const TZDBSmallRecordPage& view, bool first);
  void ReadCurrent(int32_t sessionID, TZDBRecordRequest& request);
  // The page read last when pageNo is still it, else pageNo's page when it
  // is cached, remembered as read last; nullptr otherwise (and in a
  // multi-user database), with *listed as CachedPage tells it. Without a
  // use: for reading at once.
  TZDBPage* CachedReadPage(int32_t sessionID, int32_t pageNo, bool* listed = nullptr);

  TZDBDiskPageManager* pageManager_;
  const TZDBBaseFieldManager* fieldManager_;
  int32_t tableID_;
  int32_t recordsPerPage_ = 0;
  int32_t recordSize_ = 0;
  // The index's pages, kept to save an allocation per EmptyTable.
  std::vector<int32_t> pages_;
  // The page read last by ReadCurrent or ReadStep.
  TZDBPageHint readHint_;
  // ReadCurrent's view of a page read in place from the file's mapping
  // (TZDBDiskPageManager::StoredPageInPlace): it borrows those bytes for one
  // read and is in no list.
  TZDBPage inPlace_;
};

}  // namespace zdb
