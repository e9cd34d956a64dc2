/*
 * Reads and edits the packed entries of a small-BLOB page in place, and converts the header of a
 * large value to and from its bytes. Entries have no offset table, so a lookup walks from the
 * first one, and EntryDataSize checks each step before the walk relies on it. The view takes the
 * page's data address once, when it is made, so that address must stay good while the view is in
 * use.
 */
#include "engine/storage/record/ZDBBlobPage.h"

#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBPage.h"

namespace zdb {

namespace {

constexpr int32_t kCountSize = 2;

[[noreturn]] void RaiseDamagedPage() {
  throw EZDBException(ecBlobValueDamaged, "Cannot read BLOB field value");
}

}  // namespace

TZDBSmallBlobPage::TZDBSmallBlobPage(TZDBPage* page)
    : page_(page), data_(page->GetData()), dataSize_(page->GetDataSize()) {}

// The header must lie inside the data area before its size field is read. The size is compared
// with the room left, not added to the offset, so a huge stored value cannot overflow the test,
// and the result fits an Int32.
int32_t TZDBSmallBlobPage::EntryDataSize(int32_t offset) const {
  if (offset + kEntryHeaderSize > dataSize_) RaiseDamagedPage();
  const auto size = static_cast<int64_t>(LoadU64(data_ + offset + 6));
  if (size < 0 || size > dataSize_ - offset - kEntryHeaderSize) RaiseDamagedPage();
  return static_cast<int32_t>(size);
}

// With entries of 10 and 5 stored bytes, index 0 gives 2, index 1 gives 34 and index 2 gives 61.
// An index equal to the count is allowed and gives the end of the entries.
int32_t TZDBSmallBlobPage::GetEntry(int32_t index) const {
  int32_t offset = kCountSize;
  for (int32_t i = 0; i < index; ++i) offset += kEntryHeaderSize + EntryDataSize(offset);
  return offset;
}

int32_t TZDBSmallBlobPage::EntriesEnd() const {
  return GetEntry(GetBlobCount());
}

int32_t TZDBSmallBlobPage::FindEntry(int16_t id) const {
  const int32_t count = GetBlobCount();
  int32_t offset = kCountSize;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t size = EntryDataSize(offset);
    if (LoadI16(data_ + offset) == id) return offset;
    offset += kEntryHeaderSize + size;
  }
  return -1;
}

// Starting at the count usually hits a free ID at once. After a deletion it may not: with IDs 0
// and 2 left, the count 2 is taken and 3 is returned.
int16_t TZDBSmallBlobPage::NewBlobID() const {
  // 255 is skipped: a reference with that ID is read by guessing its form.
  auto next = [](uint16_t id) -> uint16_t {
    id = id >= 0xFFFE ? 0 : static_cast<uint16_t>(id + 1);
    return id == static_cast<uint16_t>(TZDBBlobReference::kAmbiguousID) ? id + 1 : id;
  };
  uint16_t candidate = GetBlobCount();
  if (candidate == 0xFFFF) candidate = 0;
  if (candidate == static_cast<uint16_t>(TZDBBlobReference::kAmbiguousID)) ++candidate;
  // A page holds far fewer entries than there are IDs, so a free one is
  // found within Count + 2 candidates; the bound only guards a damaged page.
  for (int32_t tries = 0; tries < 0xFFFF; ++tries) {
    if (FindEntry(static_cast<int16_t>(candidate)) < 0) return static_cast<int16_t>(candidate);
    candidate = next(candidate);
  }
  throw EZDBException(ecBlobPageNoFreeID, "Invalid blob field ID");
}

int16_t TZDBSmallBlobPage::AddBlob(const TZDBBLOBInfo& info, const uint8_t* data) {
  const int16_t id = NewBlobID();
  const int32_t offset = EntriesEnd();
  if (info.DataSize < 0 || offset + kEntryHeaderSize + info.DataSize > dataSize_) {
    RaiseDamagedPage();  // the caller checked the room against the page index
  }
  uint8_t* entry = data_ + offset;
  StoreI16(entry, id);
  StoreI32(entry + 2, info.BlockCount);
  StoreU64(entry + 6, static_cast<uint64_t>(info.DataSize));
  StoreU64(entry + 14, static_cast<uint64_t>(info.UncompressedSize));
  if (info.DataSize > 0) {
    std::memcpy(entry + kEntryHeaderSize, data, static_cast<size_t>(info.DataSize));
  }
  // Raised only after EntriesEnd has used the old count to place the new entry.
  SetBlobCount(static_cast<uint16_t>(GetBlobCount() + 1));
  page_->SetDirty(true);
  return id;
}

int32_t TZDBSmallBlobPage::DeleteBlob(int16_t id) {
  const int32_t offset = FindEntry(id);
  if (offset < 0) throw EZDBException(ecBlobFieldNotFound, "Cannot find blob field");
  const int32_t freed = kEntryHeaderSize + EntryDataSize(offset);
  // The end and the freed size are worked out before the move, which overwrites the sizes they are
  // read from. Deleting the first of two entries, at 2 (32 bytes) and 34 (27 bytes), moves 27
  // bytes down to 2 and zeroes 29 to 60.
  const int32_t end = EntriesEnd();
  std::memmove(data_ + offset, data_ + offset + freed, static_cast<size_t>(end - offset - freed));
  std::memset(data_ + end - freed, 0, static_cast<size_t>(freed));
  SetBlobCount(static_cast<uint16_t>(GetBlobCount() - 1));
  page_->SetDirty(true);
  return freed;
}

// The address handed out points into the page, so it is good only as long as the entry stays where
// it is; a later DeleteBlob may move it. When the ID is not found, info and data are left as they
// were.
bool TZDBSmallBlobPage::ReadBlob(int16_t id, TZDBBLOBInfo& info, const uint8_t*& data) const {
  const int32_t offset = FindEntry(id);
  if (offset < 0) return false;
  const uint8_t* entry = data_ + offset;
  info.BlockCount = LoadI32(entry + 2);
  info.DataSize = EntryDataSize(offset);
  info.UncompressedSize = static_cast<int64_t>(LoadU64(entry + 14));
  data = entry + kEntryHeaderSize;
  return true;
}

TZDBLargeBlobHeader TZDBLargeBlobHeader::Decode(const uint8_t* p) {
  return {LoadI32(p + 2), static_cast<int64_t>(LoadU64(p + 6)),
          static_cast<int64_t>(LoadU64(p + 14))};
}

void TZDBLargeBlobHeader::Encode(uint8_t* p) const {
  // A small page keeps its count in these two bytes, so the first page of a large value reads as
  // one with no entries.
  StoreU16(p, 0);
  StoreI32(p + 2, BlockCount);
  StoreU64(p + 6, static_cast<uint64_t>(DataSize));
  StoreU64(p + 14, static_cast<uint64_t>(UncompressedSize));
}

}  // namespace zdb
