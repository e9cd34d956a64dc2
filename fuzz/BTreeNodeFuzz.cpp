// B-tree operations on untrusted node pages: whatever the nodes hold, a
// search, an insert, a delete or an integrity check ends with an
// EZDBException or a result, never with an out-of-bounds access or a
// descent that does not end.
//
// Input: byte 0 gives the page count (1 to 8); then the data areas of the
// pages in turn (216 bytes each, zero-padded when the input ends); the
// bytes left over are operations, three each: kind, then a 16-bit key.
// Page 0 is the root; the key is a page number, as in the page indexes.
#include <cstdint>
#include <cstring>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zdb::EngineStartup();
  return 0;
}

namespace {

constexpr uint16_t kPageSize = 256;
constexpr int32_t kDataSize = kPageSize - zdb::kPageHeaderSize;
constexpr int32_t kSession = 0;

void Run(zdb::test::MemoryStoragePageManager& pages, zdb::TZDBPageKeyRef& keyRef, uint8_t kind,
         int32_t key) {
  uint8_t k[4];
  uint8_t value[2] = {1, 0};
  zdb::StoreI32(k, key);
  zdb::TZDBBTreePage root(&pages, &keyRef);
  root.OpenPage(kSession, 0);
  zdb::TZDBKeyPath path;
  switch (kind % 6) {
    case 0:
      root.Insert(kSession, k, path, value);
      break;
    case 1:
      root.Delete(kSession, k, path, value);
      break;
    case 2:
      root.FindEntry(kSession, k, path, value);
      break;
    case 3:
      root.FindByCondition(kSession,
                           {.Kind = static_cast<zdb::TZDBScanKind>((kind >> 4) % 6),
                            .Key = k,
                            .Forward = (kind & 8) != 0},
                           path);
      break;
    case 4:
      root.CheckIntegrity(kSession, path);
      break;
    default:
      root.GetLastKey(kSession, k);
      root.GoFirst(kSession, path);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t count = 1 + data[0] % 8;
  size_t at = 1;
  zdb::test::MemoryStoragePageManager pages(kPageSize);
  for (int32_t p = 0; p < count; ++p) {
    pages.Store(p, zdb::ptTableIndex, 0);
    std::vector<uint8_t>& bytes = pages.stored[p];
    const size_t n = std::min<size_t>(kDataSize, size > at ? size - at : 0);
    if (n > 0) std::memcpy(bytes.data() + zdb::kPageHeaderSize, data + at, n);
    at += kDataSize;
  }
  zdb::TZDBPageKeyRef keyRef;
  for (; at + 3 <= size; at += 3) {
    try {
      Run(pages, keyRef, data[at], static_cast<int16_t>(data[at + 1] | (data[at + 2] << 8)));
    } catch (const zdb::EZDBException&) {
      // A damaged node refuses; the session's pages are dropped as a
      // rollback would.
      pages.CancelChanges(kSession);
    }
  }
  pages.CancelChanges(kSession);
  return 0;
}
