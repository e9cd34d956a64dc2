// Pages of 4096 bytes (with the page header) kept in memory by number, for
// the benchmarks of the trees: what they measure is the trees and the page
// cache, not a disk. The cache holds every page.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/storage/page/ZDBPageManager.h"

namespace zdb::bench {

class MemoryPages : public TZDBPageManager {
 public:
  MemoryPages() {
    SetPageGeometry(4096, kPageHeaderSize);
    SetCacheCapacity(100000);
  }
  void AllocatePage(TZDBPage* page) override {
    page->SetPageNo(static_cast<int32_t>(stored_.size()));
    stored_.emplace_back(PageSize(), 0);
    page->AllocateBuffer();
  }
  void FreePage(int32_t) override {}
  bool ReadPage(TZDBPage* page) override {
    page->ReserveBuffer();
    std::memcpy(page->GetBuffer(), stored_.at(page->PageNo()).data(), PageSize());
    return true;
  }
  void WritePage(TZDBPage* page) override {
    std::memcpy(stored_.at(page->PageNo()).data(), page->GetBuffer(), PageSize());
  }

 private:
  std::vector<std::vector<uint8_t>> stored_;
};

}  // namespace zdb::bench
