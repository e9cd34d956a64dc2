// BLOB pages: where the values of a disk table's BLOB, MEMO and WIDEMEMO
// fields are stored, outside the records.
//
// A record stores a 6-byte reference per BLOB field, little-endian:
//
//   offset  size  field
//   0       4     PageNo  Int32   0 or -1: no stored value
//   4       2     ID      Int16   -1: a large value whose first page is PageNo
//                                 255: a small value with ID 255 or a large
//                                      value (files written elsewhere; this
//                                      engine never hands out 255)
//                                 other: a small value with that ID on PageNo
//
// The stored bytes of a value are the form the compressed BLOB stream
// produces (ZDBCompressedBLOBStream.h); its block count and uncompressed size
// are stored beside them. A value of DataSize stored bytes is small when
// DataSize + 24 < D (D = PageSize - 40, the data area), else large: with
// 4096-byte pages values of up to 4031 bytes are small.
//
// Small values share "TableBlob" pages (type 11). Data area:
//
//   offset  size  content
//   0       2     Count: entries on the page (UInt16)
//   2       ...   Count entries back to back, in the order they were added:
//
//     offset in entry  size      field
//     0                2         ID                Int16, 0 .. $FFFE
//     2                4         BlockCount        Int32
//     6                8         DataSize          Int64
//     14               8         UncompressedSize  Int64
//     22               DataSize  the stored bytes
//
// Deleting an entry moves the entries behind it down; the bytes left free at
// the end are zeroed.
//
// A large value has pages of its own, all "TableBlob". Its first page's data
// area:
//
//   offset  size  content
//   0       22    header: 2 reserved bytes (0), BlockCount Int32 at 2,
//                 DataSize Int64 at 6, UncompressedSize Int64 at 14
//   22      10    page-list locator: FirstListPage Int32 at 0, ListOffset
//                 UInt16 at 4, PageCount Int32 at 6
//   32      ...   the first D - 32 stored bytes
//
// The value continues at offset 0 of further pages, each filled before the
// next is taken (the data pages are not chained). The page list holds
// PageCount Int32 page numbers: every page holding value bytes, in value
// order, the first page included. It starts at ListOffset of FirstListPage
// and continues at offset 0 of the pages chained by the page header's
// NextPageNo, whole entries only on each page. FirstListPage is the last data
// page when at least one byte is left on it, else a page of its own.
#pragma once

#include <cstdint>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/record/ZDBBlobInfo.h"

namespace zdb {

class TZDBPage;

struct TZDBBlobReference {
  static constexpr int32_t kSize = 6;
  // ID of a large value.
  static constexpr int16_t kLargeID = -1;
  // The ID whose form (small or large) must be found out by looking.
  static constexpr int16_t kAmbiguousID = 255;

  int32_t PageNo = -1;
  int16_t ID = -1;

  bool HasValue() const { return PageNo != 0 && PageNo != -1; }
  bool operator==(const TZDBBlobReference&) const = default;

  static TZDBBlobReference Decode(const uint8_t* p) { return {LoadI32(p), LoadI16(p + 4)}; }
  void Encode(uint8_t* p) const {
    StoreI32(p, PageNo);
    StoreI16(p + 4, ID);
  }
};

// Whether a value of dataSize stored bytes is stored small on pages whose
// data area has pageDataSize bytes.
inline bool IsSmallBlobSize(int64_t dataSize, int32_t pageDataSize) {
  return dataSize + 24 < pageDataSize;
}

// A view of one small-BLOB page for one operation; owns nothing. Entries are
// checked as they are walked: an entry that would reach past the data area
// (a damaged page) raises 20291.
class TZDBSmallBlobPage {
 public:
  static constexpr int32_t kEntryHeaderSize = 22;

  explicit TZDBSmallBlobPage(TZDBPage* page);

  uint16_t GetBlobCount() const { return LoadU16(data_); }
  void SetBlobCount(uint16_t count) { StoreU16(data_, count); }
  // Offset in the data area of the index-th entry / of its stored bytes.
  int32_t GetEntry(int32_t index) const;
  int32_t GetEntryData(int32_t index) const { return GetEntry(index) + kEntryHeaderSize; }
  // Offset just behind the last entry.
  int32_t EntriesEnd() const;
  // The offset of the entry with that ID, or -1.
  int32_t FindEntry(int16_t id) const;

  // The ID for a new entry: from Count upwards (wrapping to 0 after $FFFE),
  // the first that no entry has; never 255 and never $FFFF (20172).
  int16_t NewBlobID() const;
  // Appends an entry with a new ID holding info.DataSize bytes of data and
  // marks the page changed; the caller has made sure it fits. Its ID.
  int16_t AddBlob(const TZDBBLOBInfo& info, const uint8_t* data);
  // Removes the entry with that ID (20171 when none) and marks the page
  // changed; the bytes it took (22 + DataSize).
  int32_t DeleteBlob(int16_t id);
  // The entry with that ID: False when none; else its description and the
  // address of its stored bytes on the page.
  bool ReadBlob(int16_t id, TZDBBLOBInfo& info, const uint8_t*& data) const;

 private:
  // The entry at offset: its DataSize, checked to stay inside the page.
  int32_t EntryDataSize(int32_t offset) const;

  TZDBPage* page_;
  uint8_t* data_;
  int32_t dataSize_;
};

// The first page of a large value.
struct TZDBLargeBlobHeader {
  static constexpr int32_t kSize = 22;
  int32_t BlockCount = 0;
  int64_t DataSize = 0;
  int64_t UncompressedSize = 0;

  static TZDBLargeBlobHeader Decode(const uint8_t* p);
  void Encode(uint8_t* p) const;
};

struct TZDBBlobPageListLocator {
  static constexpr int32_t kOffset = 22;
  static constexpr int32_t kSize = 10;
  int32_t FirstListPage = -1;
  uint16_t ListOffset = 0;
  int32_t PageCount = 0;

  static TZDBBlobPageListLocator Decode(const uint8_t* p) {
    return {LoadI32(p), LoadU16(p + 4), LoadI32(p + 6)};
  }
  void Encode(uint8_t* p) const {
    StoreI32(p, FirstListPage);
    StoreU16(p + 4, ListOffset);
    StoreI32(p + 6, PageCount);
  }
};

// Offset in the first page's data area where a large value's bytes begin.
inline constexpr int32_t kLargeBlobDataOffset = 32;

}  // namespace zdb
