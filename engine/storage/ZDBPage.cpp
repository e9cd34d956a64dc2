/*
 * Manages the memory of one page and reads and writes its header fields in place. The buffer is
 * either owned, and freed here, or borrowed from the caller, and OwnsBuffer tells which.
 * AllocateBuffer, BorrowBuffer, SetBufferSize and FreeBuffer move a page between these states, and
 * Recycle readies a page object for reuse with its buffer. The header accessors work directly on
 * the buffer, so one must be present before they are called.
 */
#include "engine/storage/ZDBPage.h"

#include <cstring>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/storage/ZDBPageManager.h"

namespace zdb {

namespace {

// Indexed by page type number: a new type needs its name at the matching position, and
// kLastPageType must name the last entry.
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
    throw EZDBException::CreateFmt(30382, "Unknown Page Type: (%d)", pageType);
  }
  return kPageTypeNames[pageType];
}

void CheckPageType(int32_t found, int32_t expected, int32_t nativeError) {
  if (found == expected) return;
  // A type number outside the table raises 30382 while it is being named.
  throw EZDBException::CreateFmt(nativeError, "Wrong page type. Found '%s', but expecting: '%s'",
                                 PageTypeName(found), PageTypeName(expected));
}

// Writes only the fields listed, leaving other header bytes as they were. -1 stands for no next
// page and no table.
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

// Copies the fields as stored, without checking the signature.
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

TZDBPage::TZDBPage(TZDBPageManager* manager) : Manager(manager) {}

TZDBPage::~TZDBPage() {
  if (OwnsBuffer) ZDBMemoryManager->ReleaseMem(Buffer);
}

// An owned buffer is cleared and reused; a borrowed one is let go without being freed.
void TZDBPage::AllocateBuffer() {
  if (Buffer != nullptr && OwnsBuffer) {
    std::memset(Buffer, 0, Manager->PageSize);
  } else {
    Buffer = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(Manager->PageSize));
    OwnsBuffer = true;
  }
  InitHeader();
}

// On False nothing has changed. On True the old bytes are still in the buffer; AllocateBuffer or a
// read must replace them. A resized buffer is refused because reuse assumes exactly PageSize
// bytes.
bool TZDBPage::Recycle() {
  if (!OwnsBuffer || Buffer == nullptr || resized_) return false;
  PageNo = -1;
  Dirty = false;
  UseCount = 0;
  List = nullptr;
  // The engine's own session, kEngineSessionID.
  SessionID = -2;
  IsRead = false;
  Encrypt = true;
  SessionValidity.clear();
  lruPrev_ = lruNext_ = nullptr;
  return true;
}

void TZDBPage::FreeBuffer() {
  if (OwnsBuffer) ZDBMemoryManager->FreeAndNillMem(Buffer);
  Buffer = nullptr;
  // With no buffer left, the page returns to its owning state.
  OwnsBuffer = true;
  resized_ = false;
}

void TZDBPage::InitHeader() {
  // Storages with a smaller header, or none, have no room for these fields, and writing them would
  // overwrite page data.
  if (Manager->PageHeaderSize >= kPageHeaderSize) TZDBPageHeader::Init(Buffer);
}

// The caller keeps ownership, so the memory must outlive its use here.
void TZDBPage::BorrowBuffer(uint8_t* buffer) {
  if (OwnsBuffer && Buffer != nullptr) ZDBMemoryManager->FreeAndNillMem(Buffer);
  Buffer = buffer;
  OwnsBuffer = false;
  resized_ = false;
}

// Points into the buffer, so it must be fetched again after any call that replaces or resizes it.
uint8_t* TZDBPage::GetData() const {
  return Buffer + Manager->PageHeaderSize;
}
// Follows the manager's page size, even after SetBufferSize has enlarged the buffer.
int32_t TZDBPage::GetDataSize() const {
  return Manager->PageSize - Manager->PageHeaderSize;
}
int32_t TZDBPage::GetPageSize() const {
  return Manager->PageSize;
}
int32_t TZDBPage::GetHeaderSize() const {
  return Manager->PageHeaderSize;
}

// Only grows a page. A borrowed buffer cannot be reallocated, so its PageSize bytes are copied
// into an owned one and the caller's memory stays untouched.
void TZDBPage::SetBufferSize(int32_t newSize) {
  if (Buffer == nullptr) throw EZDBException(20038, "Invalid page buffer. Buffer is Nil");
  if (newSize < Manager->PageSize) throw EZDBException(20039, "Invalid page modification");
  if (OwnsBuffer) {
    ZDBMemoryManager->ReallocMem(Buffer, false, newSize);
  } else {
    auto* owned = static_cast<uint8_t*>(ZDBMemoryManager->GetMem(newSize));
    std::memcpy(owned, Buffer, Manager->PageSize);
    Buffer = owned;
    OwnsBuffer = true;
  }
  // Going back to exactly PageSize makes the page fit for Recycle again.
  resized_ = newSize != Manager->PageSize;
}

void TZDBPage::RefreshIfChanged() {
  if (!Manager->MultiUser || Manager->PageHeaderSize < kPageHeaderSize || Buffer == nullptr) return;
  int32_t stored = Manager->ReadStoredModificationID(PageNo);
  // A differing stored number means that the cached copy is out of date. kFreedModificationID
  // never causes a read; it is only copied into the header.
  if (stored != kFreedModificationID && stored != ModificationID()) {
    Manager->ReadPage(this);
  } else {
    SetModificationID(stored);
  }
}

int32_t TZDBPage::ModificationID() const {
  return LoadI32(Buffer + TZDBPageHeader::kModificationID);
}
// Like the other setters, changes the buffer only and does not mark the page Dirty.
void TZDBPage::SetModificationID(int32_t value) {
  StoreI32(Buffer + TZDBPageHeader::kModificationID, value);
}
int16_t TZDBPage::PageType() const {
  return LoadI16(Buffer + TZDBPageHeader::kPageType);
}
void TZDBPage::SetPageType(int16_t value) {
  StoreI16(Buffer + TZDBPageHeader::kPageType, value);
}
int32_t TZDBPage::NextPageNo() const {
  return LoadI32(Buffer + TZDBPageHeader::kNextPageNo);
}
void TZDBPage::SetNextPageNo(int32_t value) {
  StoreI32(Buffer + TZDBPageHeader::kNextPageNo, value);
}
uint32_t TZDBPage::CRC32() const {
  return LoadU32(Buffer + TZDBPageHeader::kCRC32);
}
void TZDBPage::SetCRC32(uint32_t value) {
  StoreU32(Buffer + TZDBPageHeader::kCRC32, value);
}
uint8_t TZDBPage::CryptoAlgorithm() const {
  return Buffer[TZDBPageHeader::kCryptoAlgorithm];
}
void TZDBPage::SetCryptoAlgorithm(uint8_t value) {
  Buffer[TZDBPageHeader::kCryptoAlgorithm] = value;
}
int32_t TZDBPage::TableID() const {
  return LoadI32(Buffer + TZDBPageHeader::kTableID);
}
void TZDBPage::SetTableID(int32_t value) {
  StoreI32(Buffer + TZDBPageHeader::kTableID, value);
}

}  // namespace zdb
