/*
 * Implements a page held in memory: its buffer, header fields and per-session stamps. The buffer
 * is either owned, and freed by the page, or borrowed, and merely forgotten; methods that replace
 * it keep the ownership and resize flags in step with the pointer. Header fields are read and
 * written directly in the buffer, so one must be in place first. Header setters do not mark the
 * page dirty, which is left to the caller.
 */
#include "engine/storage/page/ZDBPage.h"

#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

namespace {

// Indexed by page type, so the order must follow TZDBPageType; a new type needs an entry here and
// a new kLastPageType.
constexpr const char* kPageTypeNames[] = {
    "Unknown Page",
    "Empty Page",
    "EAM Page",
    "PFS Page",
    "FileSystemDirectory Page",
    "ActiveSessionList Page",
    "TableList Page",
    "TableLocks Page",
    "TableMetaData Page",
    "TableMostUpdated Page",
    "TableRecord Page",
    "TableBlob Page",
    "TableIndex Page",
};
constexpr int32_t kLastPageType = ptTableIndex;

}  // namespace

std::string PageTypeName(int32_t pageType) {
  if (pageType < 0 || pageType > kLastPageType) {
    throw EZDBException::CreateFmt(ecPageTypeUnknown, "Unknown Page Type: (%d)", pageType);
  }
  return kPageTypeNames[pageType];
}

void CheckPageType(int32_t found, int32_t expected, int32_t nativeError) {
  if (found == expected) return;
  // A type number outside the table raises 30382 while it is being named.
  throw EZDBException::CreateFmt(nativeError, "Wrong page type. Found '%s', but expecting: '%s'",
                                 PageTypeName(found), PageTypeName(expected));
}

// Expects a zeroed buffer: the reserved bytes at 18, 19, 21 and 30 to 39 are not written here.
void TZDBPageHeader::Init(uint8_t* buffer) {
  std::memcpy(buffer + kSignature, kPageSignature, 4);
  StoreI32(buffer + kModificationID, 0);
  StoreI16(buffer + kPageType, ptUnknown);
  StoreI32(buffer + kNextPageNo, -1);
  StoreU32(buffer + kCRC32, 0);
  buffer[kCryptoAlgorithm] = 0;
  StoreI32(buffer + kTableID, -1);
  StoreI32(buffer + kReserved26, -1);
}

TZDBPageHeader TZDBPageHeader::Decode(const uint8_t* buffer) {
  TZDBPageHeader h;
  std::memcpy(h.Signature, buffer + kSignature, 4);
  h.ModificationID = LoadI32(buffer + kModificationID);
  h.PageType = LoadI16(buffer + kPageType);
  h.NextPageNo = LoadI32(buffer + kNextPageNo);
  h.CRC32 = LoadU32(buffer + kCRC32);
  h.CryptoAlgorithm = buffer[kCryptoAlgorithm];
  h.TableID = LoadI32(buffer + kTableID);
  return h;
}

TZDBPage::TZDBPage(TZDBPageManager* manager) : manager_(manager) {}

TZDBPage::~TZDBPage() {
  if (ownsBuffer_) ZDBMemoryManager->ReleaseMem(buffer_);
}

void TZDBPage::AllocateBuffer() {
  ReserveBuffer();
  std::memset(buffer_, 0, manager_->PageSize());
  InitHeader();
}

// An owned buffer is kept even when it was enlarged; a borrowed one is left to its owner and
// replaced by a new block.
void TZDBPage::ReserveBuffer() {
  if (buffer_ != nullptr && ownsBuffer_) return;
  buffer_ = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(manager_->PageSize()));
  ownsBuffer_ = true;
  resized_ = false;
}

// Refuses a page whose buffer is missing, borrowed or resized, since a recycled page must bring an
// owned block of exactly PageSize bytes. The bytes in it are not cleared.
bool TZDBPage::Recycle() {
  if (!ownsBuffer_ || buffer_ == nullptr || resized_) return false;
  pageNo_ = -1;
  dirty_ = false;
  useCount_ = 0;
  list_ = nullptr;
  sessionID_ = -2;
  isRead_ = false;
  unreadable_ = false;
  encrypt_ = true;
  isNew_ = false;
  sessionValidity_.clear();
  lruPrev_ = lruNext_ = nullptr;
  return true;
}

void TZDBPage::FreeBuffer() {
  if (ownsBuffer_) ZDBMemoryManager->FreeAndNillMem(buffer_);
  buffer_ = nullptr;
  // Owning a null buffer is the state after construction; ReserveBuffer then allocates a new
  // block.
  ownsBuffer_ = true;
  resized_ = false;
}

void TZDBPage::InitHeader() {
  if (manager_->PageHeaderSize() >= kPageHeaderSize) TZDBPageHeader::Init(buffer_);
}

void TZDBPage::BorrowBuffer(uint8_t* buffer) {
  if (ownsBuffer_ && buffer_ != nullptr) ZDBMemoryManager->FreeAndNillMem(buffer_);
  buffer_ = buffer;
  ownsBuffer_ = false;
  resized_ = false;
}

uint8_t* TZDBPage::GetData() const {
  return buffer_ + manager_->PageHeaderSize();
}
int32_t TZDBPage::GetDataSize() const {
  return manager_->PageDataSize();
}
int32_t TZDBPage::GetPageSize() const {
  return manager_->PageSize();
}
int32_t TZDBPage::GetHeaderSize() const {
  return manager_->PageHeaderSize();
}

void TZDBPage::SetBufferSize(int32_t newSize) {
  if (buffer_ == nullptr) throw EZDBException(ecPageNoBuffer, "Invalid page buffer. Buffer is Nil");
  if (newSize < manager_->PageSize())
    throw EZDBException(ecPageModificationInvalid, "Invalid page modification");
  if (ownsBuffer_) {
    ZDBMemoryManager->ReallocMem(buffer_, false, newSize);
  } else {
    auto* owned = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(newSize));
    // Only PageSize bytes are taken from the borrowed block. Going from 4096 to 8192, the page
    // gets an owned copy whose second half is not filled here, and later changes no longer reach
    // the lender's block.
    std::memcpy(owned, buffer_, manager_->PageSize());
    buffer_ = owned;
    ownsBuffer_ = true;
  }
  resized_ = newSize != manager_->PageSize();
}

bool TZDBPage::RefreshIfChanged() {
  if (!manager_->IsMultiUser() || manager_->PageHeaderSize() < kPageHeaderSize ||
      buffer_ == nullptr) {
    return true;
  }
  int32_t stored = manager_->ReadStoredModificationID(pageNo_);
  // With 5 in the buffer and 6 stored, the page is read again. A stored kFreedModificationID
  // causes no read; it is copied into the buffer below, so ModificationID then reports it.
  if (stored != kFreedModificationID && stored != ModificationID()) {
    isRead_ = manager_->ReadPage(this);
    return isRead_;
  }
  SetModificationID(stored);
  return true;
}

const TZDBPageStamp* TZDBPage::StampOf(int32_t sessionID) const {
  // Session -2 uses slot 0 and session 3 uses slot 5; the 64-bit sum cannot overflow for the
  // largest ids.
  const int64_t index = int64_t{sessionID} + 2;
  if (index < 0 || index >= static_cast<int64_t>(sessionValidity_.size())) return nullptr;
  // A slot created only to reach a higher session holds a default stamp, so callers must look at
  // Valid too. The pointer lasts until SetStamp enlarges the vector.
  return &sessionValidity_[static_cast<size_t>(index)];
}

void TZDBPage::SetStamp(int32_t sessionID, TZDBPageStamp stamp) {
  const int64_t index = int64_t{sessionID} + 2;
  if (index < 0) return;
  if (index >= static_cast<int64_t>(sessionValidity_.size())) {
    sessionValidity_.resize(static_cast<size_t>(index) + 1);
  }
  sessionValidity_[static_cast<size_t>(index)] = stamp;
}

void TZDBPage::SetModificationID(int32_t value) {
  StoreI32(buffer_ + TZDBPageHeader::kModificationID, value);
}
void TZDBPage::SetPageType(int16_t value) {
  StoreI16(buffer_ + TZDBPageHeader::kPageType, value);
}
int32_t TZDBPage::NextPageNo() const {
  // Offset 10 is not a multiple of 4, so the field goes through LoadI32 rather than an int32_t
  // pointer.
  return LoadI32(buffer_ + TZDBPageHeader::kNextPageNo);
}
void TZDBPage::SetNextPageNo(int32_t value) {
  StoreI32(buffer_ + TZDBPageHeader::kNextPageNo, value);
}
uint32_t TZDBPage::CRC32() const {
  return LoadU32(buffer_ + TZDBPageHeader::kCRC32);
}
void TZDBPage::SetCRC32(uint32_t value) {
  StoreU32(buffer_ + TZDBPageHeader::kCRC32, value);
}
uint8_t TZDBPage::CryptoAlgorithm() const {
  return buffer_[TZDBPageHeader::kCryptoAlgorithm];
}
void TZDBPage::SetCryptoAlgorithm(uint8_t value) {
  buffer_[TZDBPageHeader::kCryptoAlgorithm] = value;
}
void TZDBPage::SetTableID(int32_t value) {
  StoreI32(buffer_ + TZDBPageHeader::kTableID, value);
}

}  // namespace zdb
