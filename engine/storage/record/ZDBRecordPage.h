// Record pages: the fixed-size slots that hold a disk table's records.
//
// A "TableRecord" page (type 10), little-endian, PageSize bytes:
//
//   offset            size        content
//   0                 40          page header (ZDBPage.h); TableID (Int32 at
//                                 header offset 22) = object id of the
//                                 owning table, set when the page is added
//   40                B           presence bitmap, B = ceil(n / 8): slot i is
//                                 in use when bit i mod 8 (least significant
//                                 first) of byte i div 8 is 1
//   40 + B            n x R       slots 0 .. n - 1, R (the stored record
//                                 size) bytes each: the record's stored form
//   40 + B + n x R    rest        unused
//
// n = RecordsPerPage = floor(8 (D - 1) / (8 R + 1)), D = PageSize - 40: the
// most slots whose bitmap and records fit the data area
// (n (R + 1/8) <= D - 1 gives B + n R <= D). A 4096-byte page with 100-byte
// records holds 40 (bitmap 5 bytes).
//
// A record is identified by its TZDBRecordID (page number, slot), which never
// changes while the record exists: deleting a record clears its bit only (its
// bytes stay), and a freed slot is taken again by the next insert on the
// page, lowest slot first.
//
// Bits of the bitmap beyond slot n - 1 (only a damaged page has them) are
// ignored, and a slot number of n or more is never in use, so that no
// operation reads or writes outside the page.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/record/ZDBRecordID.h"

namespace zdb {

// Slots of one record page for records of recordSize stored bytes on pages
// whose data area has pageDataSize bytes; 0 when not even one fits.
int32_t RecordsPerPage(int32_t pageDataSize, int32_t recordSize);

// Record numbers of a disk table: record id (page, slot) <-> page x
// RecordsPerPage + slot. 64-bit throughout (a file of a few GB already has
// numbers beyond 32 bits).
inline int64_t RecordIDToRecNo(const TZDBRecordID& id, int32_t recordsPerPage) {
  return static_cast<int64_t>(id.PageNo) * recordsPerPage + id.Slot;
}
inline TZDBRecordID RecNoToRecordID(int64_t recNo, int32_t recordsPerPage) {
  return {static_cast<int32_t>(recNo / recordsPerPage),
          static_cast<uint16_t>(recNo % recordsPerPage)};
}
// One more than the highest record number a table whose last record page is
// lastPageNo can have; 1 for a table without record pages (lastPageNo < 0).
inline int64_t RecordNoLimit(int32_t lastPageNo, int32_t recordsPerPage) {
  if (lastPageNo < 0) return 1;
  return (static_cast<int64_t>(lastPageNo) + 1) * recordsPerPage;
}

// A view of one record page for one operation; owns nothing.
class TZDBSmallRecordPage {
 public:
  // Raises 20140 when the page's data area cannot hold the bitmap and
  // recordsPerPage slots of recordSize bytes.
  // A view is made at every step of a walk: inline.
  TZDBSmallRecordPage(TZDBPage* page, int32_t recordsPerPage, int32_t recordSize)
      : page_(page),
        recordsPerPage_(recordsPerPage),
        recordSize_(recordSize),
        bitmapSize_((recordsPerPage + 7) / 8) {
    if (recordsPerPage <= 0 || recordSize <= 0 ||
        static_cast<int64_t>(bitmapSize_) + static_cast<int64_t>(recordsPerPage) * recordSize >
            page->GetDataSize()) {
      RaiseBadShape();
    }
    bitmap_ = page->GetData();
    slots_ = bitmap_ + bitmapSize_;
  }

  TZDBPage* Page() const { return page_; }
  int32_t BitmapSize() const { return bitmapSize_; }

  // The lowest free slot; False when all are in use.
  bool FindFreeSlot(int32_t& slot) const;
  // Slots in use.
  int64_t GetRecordCount() const;
  bool IsSlotUsed(int32_t slot) const {
    if (slot < 0 || slot >= recordsPerPage_) return false;
    return (bitmap_[slot >> 3] >> (slot & 7)) & 1;
  }
  // The stored bytes of a slot (slot < RecordsPerPage).
  uint8_t* SlotData(int32_t slot) const {
    return slots_ + static_cast<int64_t>(slot) * recordSize_;
  }

  // Takes the lowest free slot (20141 when none), copies recordSize bytes of
  // stored into it and marks the page changed.
  void AddRecord(const uint8_t* stored, TZDBRecordID& recordID);
  // Takes the lowest free slot (20141 when none) and marks the page
  // changed; the caller writes the record into SlotData.
  int32_t TakeFreeSlot(TZDBRecordID& recordID);
  // False when the slot is not in use; else copies stored into it and marks
  // the page changed.
  bool UpdateRecord(const uint8_t* stored, const TZDBRecordID& recordID);
  // False when the slot is not in use; else frees it and marks the page
  // changed (its bytes stay).
  bool DeleteRecord(const TZDBRecordID& recordID);
  // False when the slot is not in use; else copies it into stored.
  bool ReadRecord(const TZDBRecordID& recordID, uint8_t* stored) const;

  // The lowest used slot; 20143 on a page without records.
  void GetFirstRecordID(TZDBRecordID& recordID) const;
  // The highest used slot; 20144 on a page without records.
  void GetLastRecordID(TZDBRecordID& recordID) const;
  // The lowest used slot above recordID.Slot (recordID takes the page's
  // number); False when none.
  bool GetNextRecordID(TZDBRecordID& recordID) const {
    const int32_t slot = NextUsed(static_cast<int32_t>(recordID.Slot) + 1);
    if (slot < 0) return false;
    recordID = IDOf(slot);
    return true;
  }
  // The highest used slot below recordID.Slot; False when none.
  bool GetPriorRecordID(TZDBRecordID& recordID) const;
  // The index-th used slot (0-based) in slot order; 20146 when there is none.
  void GetRecordIDByIndex(int64_t index, TZDBRecordID& recordID) const;
  // Used slots below recordID.Slot.
  int64_t CountRecordsBefore(const TZDBRecordID& recordID) const;

 private:
  [[noreturn, gnu::cold]] static void RaiseBadShape();
  // The first used slot at or above `from`, or -1.
  int32_t NextUsed(int32_t from) const {
    if (from < 0) from = 0;
    for (int32_t byte = from >> 3; byte < bitmapSize_; ++byte) {
      uint32_t bits = bitmap_[byte];
      if (byte == from >> 3) bits &= 0xFFu << (from & 7);
      if (bits == 0) continue;
      const int32_t slot = byte * 8 + std::countr_zero(bits);
      return slot < recordsPerPage_ ? slot : -1;
    }
    return -1;
  }
  // The last used slot below `to`, or -1.
  int32_t PriorUsed(int32_t to) const;
  // Used slots below `to` (to <= n).
  int64_t CountBelow(int32_t to) const;
  void SetUsed(int32_t slot, bool used);
  TZDBRecordID IDOf(int32_t slot) const { return {page_->PageNo(), static_cast<uint16_t>(slot)}; }

  TZDBPage* page_;
  uint8_t* bitmap_;
  uint8_t* slots_;
  int32_t recordsPerPage_;
  int32_t recordSize_;
  int32_t bitmapSize_;
};

}  // namespace zdb
