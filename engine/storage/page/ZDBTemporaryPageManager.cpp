/*
 * Hands out, reads, writes and frees fixed-size pages that live in memory at first and in a
 * temporary file later. AllocatePage picks the home, and from then on the page number alone tells
 * the other operations where to go. One bit array and two counters cover both homes: a bit per
 * number in use, the count in use, and a high mark that does not fall when pages are freed. Reads,
 * writes and frees check the bit before they touch a page.
 */
#include "engine/storage/page/ZDBTemporaryPageManager.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/page/ZDBPage.h"

namespace zdb {

// With 40,960,000 bytes available and units of 4096, the tenth is 4,096,000 and the result 1000. A
// unit size of 0 or less gives 0 instead of a division by zero.
int32_t TemporaryMemoryLimit(int64_t availableMemory, int64_t unitSize) {
  if (availableMemory < 0) availableMemory = ZDBMemoryManager->GetAvailableMemory();
  if (unitSize <= 0) return 0;
  // Worked out in 64 bits: a large machine's figure does not fit an Int32
  // before it is divided down and clamped.
  return static_cast<int32_t>(std::clamp<int64_t>(availableMemory / 10 / unitSize, 0, INT32_MAX));
}

TZDBTemporaryPageManager::TZDBTemporaryPageManager(bool disableTempFiles, int64_t availableMemory)
    : disableTempFiles_(disableTempFiles),
      memoryPageLimit_(TemporaryMemoryLimit(availableMemory, kPageSize)) {
  SetPageGeometry(kPageSize, 0);
}

TZDBTemporaryPageManager::~TZDBTemporaryPageManager() {
  // Cached pages may borrow the memory pages' blocks: they go first.
  FreeAllPages();
}

int64_t TZDBTemporaryPageManager::FileSize() const {
  return file_ ? file_->Size() : 0;
}

// The file is made on first use, so a manager that stays below its limit has none.
TZDBFileStream& TZDBTemporaryPageManager::File() {
  if (!file_) file_ = std::make_unique<TZDBFileStream>(TZDBFileStream::Temporary{});
  return *file_;
}

// The range is tested before the bit, so GetBit is not asked for a number outside the array. The
// caller passes the code, which keeps a refused write apart from a refused read or free.
void TZDBTemporaryPageManager::RequireAllocated(int32_t pageNo, int32_t code) const {
  if (pageNo < 0 || pageNo >= bits_.BitCount() || !bits_.GetBit(pageNo)) {
    throw EZDBException(code, "Page allocation not released");
  }
}

// pageNo must not be in use, or it would be counted twice. A number below the high mark, handed
// out again, raises only the count in use.
void TZDBTemporaryPageManager::TakeNumber(int32_t pageNo) {
  if (pageNo >= pageCountHigh_) pageCountHigh_ = pageNo + 1;
  if (bits_.BitCount() < pageCountHigh_) bits_.SetSize(pageCountHigh_);
  bits_.SetBit(pageNo, true);
  ++allocatedCount_;
  pageCount_ = allocatedCount_;
}

void TZDBTemporaryPageManager::AllocatePage(TZDBPage* page) {
  AssertInSection();
  if (!disableTempFiles_ && pageCountHigh_ >= memoryPageLimit_) {
    if (pageCountHigh_ == INT32_MAX)
      throw EZDBException(ecPageAllocationExhausted, "Page allocation not released");
    const int32_t pageNo = pageCountHigh_;
    TZDBFileStream& file = File();
    const int64_t needed = (int64_t{pageNo} + 1) * kPageSize;
    if (file.Size() < needed) {
      // If page 1000 is the first file page, 4,100,096 bytes are needed and 6,150,144 are set, so
      // pages up to 1500 fit before the file grows again.
      file.SetSize(needed * 3 / 2);
      if (file.Size() < needed)
        throw EZDBException(ecTemporaryFileWrite, "Error writing to stream");
    }
    page->SetPageNo(pageNo);
    page->AllocateBuffer();
    // Taken last: when growing the file throws, no bit or counter has changed.
    TakeNumber(pageNo);
    return;
  }
  memoryPages_.AllocatePage(page);
  TakeNumber(page->PageNo());
}

void TZDBTemporaryPageManager::FreePage(int32_t pageNo) {
  AssertInSection();
  RequireAllocated(pageNo, ecTemporaryPageNotAllocated);
  if (IsMemoryPage(pageNo)) memoryPages_.FreePage(pageNo);
  bits_.SetBit(pageNo, false);
  --allocatedCount_;
  pageCount_ = allocatedCount_;
}

bool TZDBTemporaryPageManager::ReadPage(TZDBPage* page) {
  AssertInSection();
  const int32_t pageNo = page->PageNo();
  RequireAllocated(pageNo, ecTemporaryPageNotAllocated);
  if (IsMemoryPage(pageNo)) return memoryPages_.ReadPage(page);
  if (!file_) throw EZDBException(ecTemporaryPageNoFile, "Invalid pointer");
  page->ReserveBuffer();
  file_->SetPosition(int64_t{pageNo} * kPageSize);
  const int32_t read = std::max(file_->Read(page->GetBuffer(), kPageSize), 0);
  if (read == kPageSize) return true;
  // As any storage does on a failed read: no bytes of the page.
  std::memset(page->GetBuffer(), 0, kPageSize);
  return false;
}

void TZDBTemporaryPageManager::WritePage(TZDBPage* page) {
  AssertInSection();
  const int32_t pageNo = page->PageNo();
  RequireAllocated(pageNo, ecTemporaryPageWriteNotAllocated);
  if (IsMemoryPage(pageNo)) {
    memoryPages_.WritePage(page);
    return;
  }
  TZDBFileStream& file = File();
  SeekStreamChecked(file, ecTemporaryFileWrite, int64_t{pageNo} * kPageSize);
  WriteStreamChecked(page->GetBuffer(), kPageSize, file, ecTemporaryFileWrite);
}

}  // namespace zdb
