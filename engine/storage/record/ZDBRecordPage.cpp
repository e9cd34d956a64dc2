/*
 * Finds, takes and frees the record slots of one page through its presence bitmap. Nothing is
 * cached: counts, neighbours and positions are worked out from the bits on each call, mostly a
 * byte at a time. The methods that change a slot also mark the page dirty, since setting a bit
 * does not do so by itself. Searches and counts are cut off at recordsPerPage_, because the last
 * bitmap byte can have bits that belong to no slot.
 */
#include "engine/storage/record/ZDBRecordPage.h"

#include <bit>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBPage.h"

namespace zdb {

int32_t RecordsPerPage(int32_t pageDataSize, int32_t recordSize) {
  // (D - 1) / (R + 1/8) without floating point: every slot costs R bytes and
  // one bit.
  if (recordSize <= 0 || pageDataSize <= 1) return 0;
  // For D = 4056 and R = 100 this is 32440 / 801 = 40. The - 1 leaves room for rounding the bitmap
  // up to whole bytes, and the 64-bit casts keep the factor 8 from overflowing.
  return static_cast<int32_t>(8 * (static_cast<int64_t>(pageDataSize) - 1) /
                              (8 * static_cast<int64_t>(recordSize) + 1));
}

// Neither checks the slot's range nor marks the page changed; both are left to the calling method.
void TZDBSmallRecordPage::SetUsed(int32_t slot, bool used) {
  const auto mask = static_cast<uint8_t>(1u << (slot & 7));
  if (used) {
    bitmap_[slot >> 3] |= mask;
  } else {
    bitmap_[slot >> 3] &= static_cast<uint8_t>(~mask);
  }
}

void TZDBSmallRecordPage::RaiseBadShape() {
  throw EZDBException(ecRecordPageCount, "Invalid number of records on page");
}

int32_t TZDBSmallRecordPage::PriorUsed(int32_t to) const {
  if (to > recordsPerPage_) to = recordsPerPage_;
  if (to <= 0) return -1;
  const int32_t last = to - 1;
  for (int32_t byte = last >> 3; byte >= 0; --byte) {
    uint32_t bits = bitmap_[byte];
    // Hides the slots at or above `to` in the starting byte. For to = 11, last is 10 and the mask
    // is 0xFF >> 5 = 0x07, which leaves slots 8 to 10.
    if (byte == last >> 3) bits &= 0xFFu >> (7 - (last & 7));
    if (bits != 0) return byte * 8 + 31 - std::countl_zero(bits);
  }
  return -1;
}

// Counts in three steps. For to = 77 there are 9 full bytes: eight as one 64-bit word, one singly,
// then the low 5 bits of the tenth.
int64_t TZDBSmallRecordPage::CountBelow(int32_t to) const {
  if (to > recordsPerPage_) to = recordsPerPage_;
  if (to <= 0) return 0;
  const int32_t fullBytes = to >> 3;
  int64_t count = 0;
  int32_t byte = 0;
  for (; byte + 8 <= fullBytes; byte += 8) count += std::popcount(LoadU64(bitmap_ + byte));
  for (; byte < fullBytes; ++byte) count += std::popcount(static_cast<uint32_t>(bitmap_[byte]));
  // Without a partial byte nothing more may be read: when `to` is the page's slot count and a
  // multiple of 8, bitmap_[fullBytes] is already the first record's data.
  if (to & 7) count += std::popcount(bitmap_[fullBytes] & ((1u << (to & 7)) - 1));
  return count;
}

bool TZDBSmallRecordPage::FindFreeSlot(int32_t& slot) const {
  for (int32_t byte = 0; byte < bitmapSize_; ++byte) {
    const uint32_t free = ~static_cast<uint32_t>(bitmap_[byte]) & 0xFFu;
    if (free == 0) continue;
    const int32_t candidate = byte * 8 + std::countr_zero(free);
    // Unused bits of the last byte look free. With 42 slots, all taken, the candidate is 42; slots
    // are tried in ascending order, so no valid one can follow.
    if (candidate >= recordsPerPage_) return false;
    slot = candidate;
    return true;
  }
  return false;
}

int64_t TZDBSmallRecordPage::GetRecordCount() const {
  return CountBelow(recordsPerPage_);
}

// A full page raises before anything changes. On return the slot already counts as used but still
// holds its old bytes, so the caller must fill it before the record is read.
int32_t TZDBSmallRecordPage::TakeFreeSlot(TZDBRecordID& recordID) {
  int32_t slot = 0;
  if (!FindFreeSlot(slot))
    throw EZDBException(ecRecordPageFull, "Cannot add record to page. Page is full");
  SetUsed(slot, true);
  page_->SetDirty(true);
  recordID = IDOf(slot);
  return slot;
}

void TZDBSmallRecordPage::AddRecord(const uint8_t* stored, TZDBRecordID& recordID) {
  const int32_t slot = TakeFreeSlot(recordID);
  std::memcpy(SlotData(slot), stored, static_cast<size_t>(recordSize_));
}

// Looks at recordID.Slot only, as do DeleteRecord and ReadRecord: the view must already be on the
// page that PageNo names.
bool TZDBSmallRecordPage::UpdateRecord(const uint8_t* stored, const TZDBRecordID& recordID) {
  if (!IsSlotUsed(recordID.Slot)) return false;
  std::memcpy(SlotData(recordID.Slot), stored, static_cast<size_t>(recordSize_));
  page_->SetDirty(true);
  return true;
}

bool TZDBSmallRecordPage::DeleteRecord(const TZDBRecordID& recordID) {
  if (!IsSlotUsed(recordID.Slot)) return false;
  SetUsed(recordID.Slot, false);
  page_->SetDirty(true);
  return true;
}

bool TZDBSmallRecordPage::ReadRecord(const TZDBRecordID& recordID, uint8_t* stored) const {
  if (!IsSlotUsed(recordID.Slot)) return false;
  std::memcpy(stored, SlotData(recordID.Slot), static_cast<size_t>(recordSize_));
  return true;
}

void TZDBSmallRecordPage::GetFirstRecordID(TZDBRecordID& recordID) const {
  const int32_t slot = NextUsed(0);
  if (slot < 0) {
    throw EZDBException::CreateFmt(ecRecordPageFirstNotFound,
                                   "Record not found. PageNo=%d, PageRecordCount=%d",
                                   page_->PageNo(), GetRecordCount());
  }
  recordID = IDOf(slot);
}

void TZDBSmallRecordPage::GetLastRecordID(TZDBRecordID& recordID) const {
  const int32_t slot = PriorUsed(recordsPerPage_);
  if (slot < 0) throw EZDBException(ecRecordPageLastNotFound, "Record not found");
  recordID = IDOf(slot);
}

bool TZDBSmallRecordPage::GetPriorRecordID(TZDBRecordID& recordID) const {
  // The bound is exclusive, so the start slot itself is not returned and need not be in use: a
  // walk can go on from a record just deleted.
  const int32_t slot = PriorUsed(recordID.Slot);
  if (slot < 0) return false;
  recordID = IDOf(slot);
  return true;
}

void TZDBSmallRecordPage::GetRecordIDByIndex(int64_t index, TZDBRecordID& recordID) const {
  if (index >= 0) {
    int64_t left = index;
    for (int32_t byte = 0; byte < bitmapSize_; ++byte) {
      uint32_t bits = bitmap_[byte];
      const int32_t inByte = std::popcount(bits);
      // Skips whole bytes by their count. For index 5 with 3 used slots in byte 0, left becomes 2;
      // if byte 1 is 0x5A (bits 1, 3, 4, 6), dropping two bits leaves bit 4, slot 12.
      if (left >= inByte) {
        left -= inByte;
        continue;
      }
      while (left-- > 0) bits &= bits - 1;  // drop the lower used slots
      const int32_t slot = byte * 8 + std::countr_zero(bits);
      // Bits past the last slot are counted too but come after all real ones, so landing on one
      // means the index is too large.
      if (slot >= recordsPerPage_) break;
      recordID = IDOf(slot);
      return;
    }
  }
  throw EZDBException(ecRecordReadFirst, "Record not found");
}

// For a slot in use, this is the index with which GetRecordIDByIndex finds it again.
int64_t TZDBSmallRecordPage::CountRecordsBefore(const TZDBRecordID& recordID) const {
  return CountBelow(recordID.Slot);
}

}  // namespace zdb
