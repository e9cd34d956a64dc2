// A page manager over a map of stored pages, for the tests of the page cache:
// it records every storage call so that a test can see what was read,
// written and freed, and in which order.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/storage/ZDBPageManager.h"

namespace zdb::test {

class MemoryStoragePageManager : public TZDBPageManager {
 public:
  explicit MemoryStoragePageManager(uint16_t pageSize = 128, int32_t cacheCapacity = 1000) {
    PageSize = pageSize;
    PageHeaderSize = kPageHeaderSize;
    PageDataSize = static_cast<uint16_t>(pageSize - kPageHeaderSize);
    CacheCapacity = cacheCapacity;
  }

  void AllocatePage(TZDBPage* page) override {
    int32_t no = 0;
    while (used.count(no)) ++no;
    used[no] = true;
    page->PageNo = no;
    page->AllocateBuffer();
    log.push_back("alloc " + std::to_string(no));
  }
  void FreePage(int32_t pageNo) override {
    used.erase(pageNo);
    log.push_back("free " + std::to_string(pageNo));
  }
  bool ReadPage(TZDBPage* page) override {
    ++reads;
    if (!page->Buffer) page->AllocateBuffer();
    auto it = stored.find(page->PageNo);
    if (it == stored.end()) return false;
    std::memcpy(page->Buffer, it->second.data(), PageSize);
    page->IsRead = true;
    return true;
  }
  void WritePage(TZDBPage* page) override {
    if (failWriteOf == page->PageNo) throw EZDBException(1, "write failed");
    stored[page->PageNo].assign(page->Buffer, page->Buffer + PageSize);
    log.push_back("write " + std::to_string(page->PageNo));
  }

  // Puts a page into storage directly: type and first data byte.
  void Store(int32_t pageNo, int16_t type, uint8_t firstByte) {
    std::vector<uint8_t> bytes(PageSize, 0);
    TZDBPageHeader::Init(bytes.data());
    bytes[TZDBPageHeader::kPageType] = static_cast<uint8_t>(type);
    bytes[kPageHeaderSize] = firstByte;
    stored[pageNo] = bytes;
    used[pageNo] = true;
  }
  uint8_t StoredByte(int32_t pageNo) { return stored.at(pageNo)[kPageHeaderSize]; }

  std::map<int32_t, std::vector<uint8_t>> stored;
  std::map<int32_t, bool> used;
  std::vector<std::string> log;
  int reads = 0;
  int32_t failWriteOf = -100;
};

}  // namespace zdb::test
