// The id of a stored record: 6 packed bytes, PageNo (Int32) then Slot
// (UInt16), little-endian. Its meaning belongs to the table's record
// manager; index entries, record locks and cursors keep it as opaque bytes.
#pragma once

#include <cstdint>

#include "engine/foundation/ZDBLittleEndian.h"

namespace zdb {

struct TZDBRecordID {
  static constexpr int32_t kSize = 6;
  int32_t PageNo = 0;
  uint16_t Slot = 0;

  bool operator==(const TZDBRecordID&) const = default;

  static TZDBRecordID Decode(const uint8_t* p) { return {LoadI32(p), LoadU16(p + 4)}; }
  void Encode(uint8_t* p) const {
    StoreI32(p, PageNo);
    StoreU16(p + 4, Slot);
  }
};

}  // namespace zdb
