// A page manager over a map of stored pages, for the tests of the page cache:
// it records every storage call so that a test can see what was read,
// written and freed, and in which order.
//
// Pages carry the 40-byte page header by default; with headerSize 0 they are
// the header-less pages of the in-memory engines (no type, no modification
// id: the data area is the whole page).
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb::test {

class MemoryStoragePageManager : public TZDBPageManager {
 public:
  explicit MemoryStoragePageManager(uint16_t pageSize = 128, int32_t cacheCapacity = 1000,
                                    int32_t headerSize = kPageHeaderSize) {
    SetPageGeometry(pageSize, headerSize);
    SetCacheCapacity(cacheCapacity);
  }

  void AllocatePage(TZDBPage* page) override {
    if (failAllocationIn > 0 && --failAllocationIn == 0) throw EZDBException(1, "no room");
    int32_t no = 0;
    while (used.count(no)) ++no;
    used[no] = true;
    page->SetPageNo(no);
    page->AllocateBuffer();
    log.push_back("alloc " + std::to_string(no));
  }
  void FreePage(int32_t pageNo) override {
    used.erase(pageNo);
    log.push_back("free " + std::to_string(pageNo));
  }
  bool ReadPage(TZDBPage* page) override {
    ++reads;
    page->ReserveBuffer();
    auto it = stored.find(page->PageNo());
    if (it == stored.end() || failReadOf == page->PageNo()) {
      // As a file does on a failed read: no bytes of the page, and (with a
      // header) the mark of an unreadable page.
      std::memset(page->GetBuffer(), 0, PageSize());
      if (PageHeaderSize() > 0) page->SetModificationID(kFreedModificationID);
      return false;
    }
    std::memcpy(page->GetBuffer(), it->second.data(), PageSize());
    return true;
  }
  void WritePage(TZDBPage* page) override {
    if (failWriteOf == page->PageNo()) throw EZDBException(1, "write failed");
    stored[page->PageNo()].assign(page->GetBuffer(), page->GetBuffer() + PageSize());
    log.push_back("write " + std::to_string(page->PageNo()));
  }

  // Forgets every cached page: the next reads see the stored bytes.
  void ForgetCache() { DropSharedCache(); }

  // The points between the groups of a commit, in the log.
  void OrderingPoint(int32_t nativeError) override {
    log.push_back("sync " + std::to_string(nativeError));
  }

  // Other processes may write the storage: cached pages are checked against
  // the stored ModificationID before use.
  void ShareWithOtherProcesses() { SetMultiUser(true); }
  int32_t ReadStoredModificationID(int32_t pageNo) override {
    auto it = stored.find(pageNo);
    if (it == stored.end() || PageHeaderSize() == 0) return kFreedModificationID;
    return TZDBPageHeader::Decode(it->second.data()).ModificationID;
  }

  // Puts a page into storage directly: type (with a header) and first data
  // byte.
  void Store(int32_t pageNo, int16_t type, uint8_t firstByte) {
    std::vector<uint8_t> bytes(PageSize(), 0);
    if (PageHeaderSize() > 0) {
      TZDBPageHeader::Init(bytes.data());
      bytes[TZDBPageHeader::kPageType] = static_cast<uint8_t>(type);
    }
    bytes[PageHeaderSize()] = firstByte;
    stored[pageNo] = bytes;
    used[pageNo] = true;
  }
  uint8_t StoredByte(int32_t pageNo) { return stored.at(pageNo)[PageHeaderSize()]; }

  std::map<int32_t, std::vector<uint8_t>> stored;
  std::map<int32_t, bool> used;
  std::vector<std::string> log;
  int reads = 0;
  // The nth allocation from now fails (0: none).
  int failAllocationIn = 0;
  int32_t failWriteOf = -100;
  int32_t failReadOf = -100;
};

}  // namespace zdb::test
