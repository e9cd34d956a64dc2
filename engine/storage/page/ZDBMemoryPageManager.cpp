/*
 * Keeps in-memory pages as separate 4096-byte blocks and lends them to page objects, so a page
 * normally edits the stored bytes themselves. The allocation bits, the block table indexed by page
 * number and the search hint must stay in step. Allocation picks a number from the bits, makes its
 * block if needed and lends it; writing copies only when the page has moved to a buffer of its
 * own. Loading reads a complete replacement before the current pages are given up.
 */
#include "engine/storage/page/ZDBMemoryPageManager.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/page/ZDBPage.h"
#include "platform/rtl/Stream.h"

namespace zdb {

namespace {

[[noreturn]] void RaiseNotAllocated(int32_t code) {
  throw EZDBException(code, "Page allocation not released");
}

void WriteU16(rtl::TStream& stream, uint16_t value, int32_t code) {
  uint8_t bytes[2];
  StoreU16(bytes, value);
  WriteStreamChecked(bytes, 2, stream, code);
}

uint16_t ReadU16(rtl::TStream& stream, int32_t code) {
  uint8_t bytes[2];
  ReadStreamChecked(bytes, 2, stream, code);
  return LoadU16(bytes);
}

[[noreturn]] void RaiseBadStream(int32_t code) {
  throw EZDBException(code, "Error reading from stream");
}

}  // namespace

TZDBMemoryPageManager::TZDBMemoryPageManager() {
  SetPageGeometry(kPageSize, 0);
}

TZDBMemoryPageManager::~TZDBMemoryPageManager() {
  // Cached pages borrow the blocks: they go first.
  FreeAllPages();
  FreeBuffers();
}

void TZDBMemoryPageManager::FreeBuffers() noexcept {
  for (uint8_t*& block : buffers_) ZDBMemoryManager->ReleaseMem(block);
  buffers_.clear();
}

// The range test comes first, so GetBit is asked only about numbers the bits cover; -1, a page not
// yet numbered, gives false.
bool TZDBMemoryPageManager::IsAllocated(int32_t pageNo) const {
  return pageNo >= 0 && pageNo < capacity_ && bits_.GetBit(pageNo);
}

void TZDBMemoryPageManager::RequireAllocated(int32_t pageNo, int32_t code) const {
  if (!IsAllocated(pageNo)) RaiseNotAllocated(code);
}

uint8_t* TZDBMemoryPageManager::PageBuffer(int32_t pageNo) const {
  RequireAllocated(pageNo, ecMemoryPageNotAllocated);
  return buffers_[static_cast<size_t>(pageNo)];
}

// The table grows by at least kGrowth slots, but only the number asked for gets a block: with an
// empty table, page 0 gives 50 slots and one block.
void TZDBMemoryPageManager::EnsureBuffer(int32_t pageNo) {
  const auto at = static_cast<size_t>(pageNo);
  if (at >= buffers_.size()) buffers_.resize(std::max(at + 1, buffers_.size() + kGrowth), nullptr);
  if (buffers_[at] == nullptr) {
    buffers_[at] = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(kPageSize));
  }
}

void TZDBMemoryPageManager::AllocatePage(TZDBPage* page) {
  AssertInSection();
  // The lowest clear bit at or above the hint; Capacity when every number
  // is in use.
  int32_t pageNo = capacity_;
  const uint8_t* data = bits_.Data();
  // Every number below the hint is in use, so the scan can start at the hint's whole byte. Hint 10
  // starts at byte 1; if that byte is 0x07, countr_one gives 3 and the number is 8 + 3 = 11.
  for (int32_t byte = firstFreeHint_ >> 3; byte * 8 < capacity_; ++byte) {
    if (data[byte] == 0xFF) continue;
    const int32_t found = byte * 8 + std::countr_one(static_cast<unsigned>(data[byte]));
    // The last byte can reach past the capacity: with 50 numbers, byte 6 covers 48 to 55, so a
    // full store finds 50 here and must grow instead.
    if (found < capacity_) pageNo = found;
    break;
  }
  if (pageNo >= capacity_) {
    // Clamped: the page numbers of a page manager are Int32.
    if (capacity_ > INT32_MAX - kGrowth)
      throw EZDBException(ecPageAllocationExhausted, "Page allocation not released");
    bits_.SetSize(capacity_ + kGrowth);
    capacity_ += kGrowth;
  }
  if (bits_.GetBit(pageNo)) RaiseNotAllocated(ecPageAllocationExhausted);
  // Made before the bit is set: if the memory request throws, the number is still free and the
  // counts are unchanged.
  EnsureBuffer(pageNo);
  bits_.SetBit(pageNo, true);
  ++allocatedCount_;
  pageCount_ = allocatedCount_;
  firstFreeHint_ = pageNo + 1;
  if (pageNo > maxPageNo_) maxPageNo_ = pageNo;
  page->SetPageNo(pageNo);
  page->BorrowBuffer(buffers_[static_cast<size_t>(pageNo)]);
}

void TZDBMemoryPageManager::FreePage(int32_t pageNo) {
  AssertInSection();
  RequireAllocated(pageNo, ecMemoryPageNotAllocated);
  bits_.SetBit(pageNo, false);
  --allocatedCount_;
  pageCount_ = allocatedCount_;
  // Keeps the rule that no free number lies below the hint. maxPageNo_ stays, as it records the
  // highest number handed out, not the highest in use.
  if (pageNo < firstFreeHint_) firstFreeHint_ = pageNo;
}

bool TZDBMemoryPageManager::ReadPage(TZDBPage* page) {
  AssertInSection();
  RequireAllocated(page->PageNo(), ecMemoryPageNotAllocated);
  page->BorrowBuffer(buffers_[static_cast<size_t>(page->PageNo())]);
  return true;
}

void TZDBMemoryPageManager::WritePage(TZDBPage* page) {
  AssertInSection();
  RequireAllocated(page->PageNo(), ecMemoryPageWriteNotAllocated);
  uint8_t* block = buffers_[static_cast<size_t>(page->PageNo())];
  // A page still on the manager's block has already changed the stored bytes. Otherwise the copy
  // must come before BorrowBuffer, which frees the page's own buffer.
  if (page->GetBuffer() == block) return;
  std::memcpy(block, page->GetBuffer(), kPageSize);
  page->BorrowBuffer(block);
}

void TZDBMemoryPageManager::SaveToStream(rtl::TStream& stream) {
  AssertInSection();
  WriteI32(stream, capacity_, ecMemoryPagesWriteCapacity);
  WriteI32(stream, MaxPageNo(), ecMemoryPagesWriteMaxPageNo);
  WriteI32(stream, kGrowth, ecMemoryPagesWriteGrowth);
  WriteU16(stream, kPageSize, ecMemoryPagesWritePageSize);
  WriteU16(stream, 0, ecMemoryPagesWriteHeaderSize);
  WriteI32(stream, allocatedCount_, ecMemoryPagesWriteAllocated);
  bits_.SaveToStream(stream);
  static const uint8_t kZeros[kPageSize] = {};
  // Numbers without a block are written as zeros, so a page's place in the stream follows from its
  // number alone.
  for (int32_t pageNo = 0; pageNo < capacity_; ++pageNo) {
    const uint8_t* block = static_cast<size_t>(pageNo) < buffers_.size()
                               ? buffers_[static_cast<size_t>(pageNo)]
                               : nullptr;
    WriteStreamChecked(block ? block : kZeros, kPageSize, stream, ecMemoryPagesWritePage);
  }
}

void TZDBMemoryPageManager::LoadFromStream(rtl::TStream& stream) {
  AssertInSection();
  const int32_t capacity = ReadI32(stream, ecMemoryPagesReadCapacity);
  const int32_t maxPageNo = ReadI32(stream, ecMemoryPagesReadMaxPageNo);
  const int32_t growth = ReadI32(stream, ecMemoryPagesReadGrowth);
  const uint16_t pageSize = ReadU16(stream, ecMemoryPagesReadPageSize);
  const uint16_t headerSize = ReadU16(stream, ecMemoryPagesReadHeaderSize);
  const int32_t allocated = ReadI32(stream, ecMemoryPagesReadAllocated);
  // Every number is checked before anything is allocated for it.
  if (capacity < 0 || capacity > INT32_MAX - kGrowth) RaiseBadStream(ecMemoryPagesReadCapacity);
  // An empty store saves 0 as its highest number, so the upper bound applies only when there is a
  // capacity.
  if (maxPageNo < 0 || (capacity > 0 && maxPageNo >= capacity))
    RaiseBadStream(ecMemoryPagesReadMaxPageNo);
  if (growth <= 0) RaiseBadStream(ecMemoryPagesReadGrowth);
  if (pageSize != kPageSize) RaiseBadStream(ecMemoryPagesReadPageSize);
  if (headerSize != 0) RaiseBadStream(ecMemoryPagesReadHeaderSize);
  if (allocated < 0 || allocated > capacity) RaiseBadStream(ecMemoryPagesReadAllocated);

  TZDBBitsArray bits;
  bits.LoadFromStream(stream);
  if (bits.BitCount() != capacity || bits.SetCount() != allocated)
    RaiseBadStream(ecMemoryPagesReadAllocated);
  // Multiplied in 64 bits, because 524288 pages of 4096 bytes already exceed an int32_t. No block
  // is requested for a capacity the stream cannot fill.
  if (int64_t{capacity} * kPageSize > stream.Size() - stream.Position())
    RaiseBadStream(ecMemoryPagesReadPages);

  std::vector<uint8_t*> buffers(static_cast<size_t>(capacity), nullptr);
  {
    // Until every block is read, the new ones belong to this local table; a short read frees them
    // and leaves the manager as it was.
    TZDBOnFailure release([&] {
      for (uint8_t*& block : buffers) ZDBMemoryManager->ReleaseMem(block);
    });
    for (uint8_t*& block : buffers) {
      block = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(kPageSize));
      ReadStreamChecked(block, kPageSize, stream, ecMemoryPagesReadPages);
    }
  }

  // The cached pages borrow the old blocks.
  DropSharedCache();
  FreeBuffers();
  buffers_ = std::move(buffers);
  // Sized to 0 first to drop the old bits: the loop copies only set bits and relies on the rest
  // being clear.
  bits_.SetSize(0);
  bits_.SetSize(capacity);
  for (int32_t pageNo = 0; pageNo < capacity; ++pageNo) {
    if (bits.GetBit(pageNo)) bits_.SetBit(pageNo, true);
  }
  capacity_ = capacity;
  maxPageNo_ = capacity > 0 ? maxPageNo : -1;
  allocatedCount_ = allocated;
  pageCount_ = allocated;
  firstFreeHint_ = 0;
}

}  // namespace zdb
