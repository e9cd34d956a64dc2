#include "engine/storage/page/ZDBDiskPageManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/catalog/ZDBFreeSpaceManager.h"
#include "engine/storage/page/ZDBDatabaseFile.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"

namespace zdb {

namespace {

constexpr const char* kNotOpened = "Error - database file is not opened.";

[[noreturn]] void RaiseInvalidFormat() {
  throw EZDBException(ecDatabaseFormatInvalid, "Invalid database format");
}

// Sizes a file header may give without sending the arithmetic of pages and
// maps out of range.
bool ValidGeometry(int32_t pageSize, int32_t pagesPerExtent) {
  if (pageSize < kMinPageSize || pageSize > kMaxPageSize || pagesPerExtent < 1) return false;
  int64_t eamCoverage = static_cast<int64_t>(pageSize - kPageHeaderSize) * 4 * pagesPerExtent;
  return eamCoverage <= std::numeric_limits<int32_t>::max();
}

}  // namespace

TZDBDiskPageManager::TZDBDiskPageManager() : file_(std::make_unique<TZDBDatabaseFile>()) {}

TZDBDiskPageManager::~TZDBDiskPageManager() {
  try {
    CloseDatabase();
  } catch (...) {
    ReportError("closing the database file failed: %s", CurrentExceptionText());
  }
}

void TZDBDiskPageManager::SetPageSize(int32_t pageSize) {
  SetPageGeometry(pageSize, kPageHeaderSize);
  writeBuffer_.reset(new uint8_t[static_cast<size_t>(pageSize)]);
}

bool TZDBDiskPageManager::IsOpen() const {
  return file_->IsOpen();
}

void TZDBDiskPageManager::CheckOpen(int32_t nativeError) const {
  if (!file_->IsOpen()) throw EZDBException(nativeError, kNotOpened);
}

bool TZDBDiskPageManager::IsWritable() const {
  return file_->IsOpen() && file_->AccessMode() == os::TFileAccess::ReadWrite;
}

bool TZDBDiskPageManager::IsMapPage(int32_t pageNo) const {
  return freeSpace_ && freeSpace_->IsMapPage(pageNo);
}

void TZDBDiskPageManager::PlaceHeader(int64_t headerOffset) {
  headerOffset_ = headerOffset;
  encryptionHeaderOffset_ = headerOffset + TZDBDatabaseFileHeader::kSize;
  lockHeaderOffset_ = encryptionHeaderOffset_ + TZDBDatabaseEncryptionHeader::kSize;
  nextObjectIDOffset_ = lockHeaderOffset_ + TZDBDatabaseLockHeader::kSize;
  firstPageOffset_ = nextObjectIDOffset_ + 4;
}

// ---------------------------------------------------------------------------
// Creating, opening, closing

void TZDBDiskPageManager::CreateDatabase(const std::string& fileName, const TZDBPassword& password,
                                         int16_t pageSize, uint16_t pagesPerExtent) {
  if (file_->IsOpen()) {
    throw EZDBException::CreateFmt(ecPageManagerCreateInUse, "Error - database file %s is in use.",
                                   fileName);
  }
  if (!ValidGeometry(pageSize, pagesPerExtent)) RaiseInvalidFormat();
  const bool encrypted = !password.Password.empty();
  // An algorithm without a cipher would store the pages plain.
  if (encrypted && password.CryptoAlgorithm > kLastCryptoAlgorithm) {
    throw EZDBException::CreateFmt(ecPageManagerCipherUnknown, "Unknown encryption algorithm: %d",
                                   password.CryptoAlgorithm);
  }

  SetPageSize(pageSize);
  password_ = password;
  pageKeys_.Clear();
  header_ = TZDBDatabaseFileHeader();
  encryptionHeader_ = TZDBDatabaseEncryptionHeader();
  lockHeader_ = TZDBDatabaseLockHeader();
  PlaceHeader(0);
  SetMultiUser(false);

  header_.Encrypted = encrypted ? 0xFF : 0;
  header_.PageSize = pageSize;
  header_.PagesPerExtent = pagesPerExtent;
  if (encrypted) {
    encryptionHeader_.CryptoAlgorithm = password.CryptoAlgorithm;
    for (uint8_t& b : encryptionHeader_.CheckBlock) b = static_cast<uint8_t>(Random(255));
    encryptionHeader_.CheckCRC =
        UpdateCRC32(0, encryptionHeader_.CheckBlock, TZDBDatabaseEncryptionHeader::kCheckBlockSize);
    // A check block that could not be enciphered would make the file
    // unopenable with any password: refuse before the file exists.
    if (!EncryptPageData(password.CryptoAlgorithm, encryptionHeader_.CheckBlock,
                         TZDBDatabaseEncryptionHeader::kCheckBlockSize, password.Password)) {
      throw EZDBException::CreateFmt(ecPageManagerCipherCheckBlock,
                                     "Cannot encipher with encryption algorithm: %d",
                                     password.CryptoAlgorithm);
    }
  }

  file_->CreateFile(fileName);
  // Created exclusively: no other handle writes the file.
  file_->SetMappedReads(true);
  WriteHeader();
  WriteEncryptionHeader();
  WriteLockHeader();
  WriteInitialNextObjectID();
  freeSpace_ = std::make_unique<TZDBDatabaseFreeSpaceManager>(this);
}

void TZDBDiskPageManager::WriteInitialNextObjectID() {
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockNextObjectID,
                         &TZDBDiskPageManager::UnlockNextObjectID, lockRetry_);
  if (!lock.Held() || !IsWritable()) return;
  uint8_t bytes[4] = {0, 0, 0, 0};
  file_->WriteBuffer(bytes, ecPageManagerObjectIDInit, nextObjectIDOffset_, 4);
}

bool TZDBDiskPageManager::IsReadOnlyFile(const std::string& fileName, bool& multiUser) {
  struct stat st;
  if (::stat(fileName.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    multiUser = false;
    return true;
  }
  // A probe that changes nothing: an open for writing is refused on a
  // read-only mount, without permission, for an immutable file and while
  // another open's share mode forbids it. (Writing a byte back, as a probe
  // might elsewhere, would only add a sync here: a file that opens for
  // writing on this system also takes writes.)
  os::TFile probe;
  if (!probe.Open(fileName, os::TFileAccess::ReadWrite,
                  multiUser ? os::TFileShare::ReadWrite : os::TFileShare::Write,
                  os::TFileDisposition::OpenExisting)) {
    return true;
  }
  probe.Close();
  return false;
}

TZDBOpenResult TZDBDiskPageManager::OpenDatabase(const std::string& fileName,
                                                 const TZDBPassword& password,
                                                 const TZDBOpenMode& mode) {
  if (file_->IsOpen()) {
    throw EZDBException::CreateFmt(ecPageManagerHeaderWrite, "Error - database file %s is in use.",
                                   fileName);
  }
  TZDBOpenResult result{mode.ReadOnly, mode.MultiUser, false};
  password_ = password;
  pageKeys_.Clear();
  if (!result.ReadOnly && os::FileExists(fileName)) {
    result.ReadOnly = IsReadOnlyFile(fileName, result.MultiUser);
  }
  exclusive_ = mode.Exclusive;

  os::TFileAccess access = os::TFileAccess::Read;
  os::TFileShare share = os::TFileShare::ReadWrite;
  if (!result.ReadOnly) {
    access = os::TFileAccess::ReadWrite;
    if (mode.Exclusive) {
      share = os::TFileShare::None;
      result.MultiUser = false;
    }
  }
  file_->OpenFile(fileName, access, share);
  SetMultiUser(result.MultiUser);
  // A single-user writer is the file's only writer: its reads may come from
  // a mapping. Other processes may cut a shared or read-only file.
  file_->SetMappedReads(!result.MultiUser && !result.ReadOnly);

  {
    // A refused open leaves the object closed and reusable, and keeps
    // neither the password it was given nor keys made from it.
    TZDBOnFailure reset([&] {
      password_.Password.clear();
      pageKeys_.Clear();
      freeSpace_.reset();
      writeLockCount_ = 0;
      file_->CloseFile();
    });
    // The header's place is not known yet: the write lock falls on its
    // default position.
    PlaceHeader(0);
    {
      TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite,
                             &TZDBDiskPageManager::UnlockWrite, lockRetry_);
      if (!lock.Held()) throw EZDBException(ecPageManagerOpenLocked, "Database is locked");
      int64_t offset = 0;
      if (file_->FindHeaderOffset(offset)) headerOffset_ = offset;
      ReadHeader();
      lock.Release();
    }

    if (!header_.HasSignature()) {
      std::string expected(kDatabaseSignature, sizeof kDatabaseSignature);
      throw EZDBException::CreateFmt(ecPageManagerSignature,
                                     "Invalid file format. Found signature: '%s', expected: '%s'",
                                     header_.SignatureText(), expected);
    }
    // Every figure the rest of the engine computes offsets with is checked
    // here, so that a damaged header gives an error instead of wild offsets.
    if (header_.HeaderSize != TZDBDatabaseFileHeader::kSize ||
        !ValidGeometry(header_.PageSize, header_.PagesPerExtent)) {
      RaiseInvalidFormat();
    }
    SetPageSize(header_.PageSize);
    PlaceHeader(headerOffset_);
    ReadEncryptionHeader();

    if (IsEncrypted()) {
      password_.CryptoAlgorithm = encryptionHeader_.CryptoAlgorithm;
      uint8_t check[TZDBDatabaseEncryptionHeader::kCheckBlockSize];
      std::memcpy(check, encryptionHeader_.CheckBlock, sizeof check);
      DecryptPageData(password_.CryptoAlgorithm, check, sizeof check, password_.Password);
      bool matches = UpdateCRC32(0, check, sizeof check) == encryptionHeader_.CheckCRC;
      WipeBytes(check, sizeof check);
      if (!matches)
        throw EZDBException(ecPageManagerIncorrectPassword,
                            "Cannot open database - incorrect password");
    }

    if (encryptionHeaderOffset_ + encryptionHeader_.Size != lockHeaderOffset_) {
      RaiseInvalidFormat();
    }
    ReadLockHeader();
    if (lockHeader_.Size < TZDBDatabaseLockHeader::kSize) RaiseInvalidFormat();
    nextObjectIDOffset_ = lockHeaderOffset_ + lockHeader_.Size;
    firstPageOffset_ = nextObjectIDOffset_ + 4;

    // Reported, not refused, so that the repair can be offered: the repair
    // mark of an interrupted commit, an old format, counts that no file can
    // have (a crash between two header writes left them so), and a file
    // shorter than the pages its header counts (its free-space maps cannot
    // be trusted to describe it). Allocation and release refuse to work
    // with impossible counts (20237).
    openedInCommit_ = header_.State != kStateConsistent && header_.State != kStateDamaged;
    openedSize_ = file_->GetSize();
    result.NeedsRepair =
        header_.State != kStateConsistent || header_.Version < kOldFormatVersion ||
        !header_.HasPossibleCounts() ||
        file_->GetSize() <
            firstPageOffset_ + static_cast<int64_t>(header_.TotalPageCount) * PageSize();
    // A file that asks for repair was left in the middle of a change: pages
    // written only in part are expected there, and its repair (or an open
    // the user keeps without one) reads what is left of them, as the
    // repair mode does.
    refuseDamaged_ = !result.NeedsRepair;

    freeSpace_ = std::make_unique<TZDBDatabaseFreeSpaceManager>(this);
  }
  return result;
}

void TZDBDiskPageManager::CloseDatabase() {
  try {
    ReleaseReservedPages();
  } catch (const EZDBException&) {
    // The pages stay marked used, unwritten, as a process killed in a
    // transaction leaves them; the close goes on.
  }
  reserved_.clear();
  pageKeys_.Clear();
  verified_.Clear();
  refuseDamaged_ = true;
  freeSpace_.reset();
  DropSharedCache();
  if (!file_->IsOpen()) return;
  writeLockCount_ = 0;
  file_->CloseFile();  // syncs a file written since its last flush
}

void TZDBDiskPageManager::FlushFileBuffers() {
  file_->FlushFileBuffers();
}

int32_t TZDBDiskPageManager::FilePageCount() {
  const int64_t pages = (file_->GetSize() - firstPageOffset_) / PageSize();
  return static_cast<int32_t>(std::clamp<int64_t>(pages, 0, std::numeric_limits<int32_t>::max()));
}

bool TZDBDiskPageManager::FileEndsInsidePage() {
  const int64_t bytes = file_->GetSize() - firstPageOffset_;
  return bytes > 0 && bytes % PageSize() != 0;
}

void TZDBDiskPageManager::SyncOrderingPoint(int32_t nativeError) {
  if (commitSyncs_) file_->SyncData(nativeError);
}

// ---------------------------------------------------------------------------
// Header areas

void TZDBDiskPageManager::ReadHeader() {
  CheckOpen(ecPageManagerHeaderReadClosed);
  uint8_t bytes[TZDBDatabaseFileHeader::kSize] = {};
  file_->ReadBufferChecked(bytes, ecPageManagerHeaderRead, headerOffset_, sizeof bytes);
  header_.Decode(bytes);
}

void TZDBDiskPageManager::WriteHeader() {
  CheckOpen(ecPageManagerHeaderWriteClosed);
  uint8_t bytes[TZDBDatabaseFileHeader::kSize];
  header_.Encode(bytes);
  file_->WriteBuffer(bytes, ecPageManagerHeaderWrite, headerOffset_, sizeof bytes);
}

void TZDBDiskPageManager::StoreCounters(int32_t lastUsedPageNo, int32_t totalPageCount,
                                        bool endUnsafeChange) {
  const bool counts =
      header_.LastUsedPageNo != lastUsedPageNo || header_.TotalPageCount != totalPageCount;
  if (!counts && !endUnsafeChange) return;
  header_.LastUsedPageNo = lastUsedPageNo;
  header_.TotalPageCount = totalPageCount;
  EndUnsafeChange(endUnsafeChange);
}

bool TZDBDiskPageManager::BeginUnsafeChange() {
  // A mark found stays: a change cut short before this one left it. The
  // mark of a page found damaged comes back at the change's end, so that
  // the repair still takes the file for one no change was cut short in.
  const bool set = header_.State == kStateConsistent || header_.State == kStateDamaged;
  if (set) stateAfterChange_ = header_.State;
  header_.State = kStateCommitting;
  WriteHeader();
  return set;
}

void TZDBDiskPageManager::EndUnsafeChange(bool setByThisChange) {
  if (setByThisChange) header_.State = stateAfterChange_;
  WriteHeader();
}

void TZDBDiskPageManager::MarkForRepair() noexcept {
  try {
    header_.State = kStateCommitting;
    WriteHeader();
  } catch (...) {
    // The failure that made the mark necessary is the one to report.
  }
}

void TZDBDiskPageManager::ReadEncryptionHeader() {
  CheckOpen(ecPageManagerCipherHeaderReadClosed);
  uint8_t bytes[TZDBDatabaseEncryptionHeader::kSize] = {};
  file_->ReadBufferChecked(bytes, ecPageManagerCipherHeaderRead, encryptionHeaderOffset_,
                           sizeof bytes);
  encryptionHeader_.Decode(bytes);
}

void TZDBDiskPageManager::WriteEncryptionHeader() {
  CheckOpen(ecPageManagerCipherHeaderWriteClosed);
  uint8_t bytes[TZDBDatabaseEncryptionHeader::kSize];
  encryptionHeader_.Encode(bytes);
  file_->WriteBuffer(bytes, ecPageManagerCipherHeaderWrite, encryptionHeaderOffset_, sizeof bytes);
}

void TZDBDiskPageManager::ReadLockHeader() {
  CheckOpen(ecPageManagerLockHeaderReadClosed);
  uint8_t bytes[2] = {};
  file_->ReadBufferChecked(bytes, ecPageManagerLockHeaderRead, lockHeaderOffset_, sizeof bytes);
  lockHeader_.Size = LoadI16(bytes);
}

void TZDBDiskPageManager::WriteLockHeader() {
  CheckOpen(ecPageManagerLockHeaderWriteClosed);
  uint8_t bytes[TZDBDatabaseLockHeader::kSize] = {};
  StoreI16(bytes, lockHeader_.Size);
  file_->WriteBuffer(bytes, ecPageManagerLockHeaderWrite, lockHeaderOffset_, sizeof bytes);
}

// ---------------------------------------------------------------------------
// Pages

int64_t TZDBDiskPageManager::GetPageOffset(int32_t pageNo) const {
  // Every negative number is refused, not only -1: a damaged page link must
  // not turn into an offset inside the header area.
  if (pageNo < 0)
    throw EZDBException::CreateFmt(ecPageManagerPageNumber, "Invalid PageNo = %d", pageNo);
  return firstPageOffset_ + static_cast<int64_t>(pageNo) * PageSize();
}

bool TZDBDiskPageManager::IsPlainPage(const TZDBPage& page) const {
  // The pages of direct internal files are written plain (their Encrypt flag
  // is cleared) and must be read back the same way.
  int16_t type = page.PageType();
  return IsMapPage(page.PageNo()) || type == ptActiveSessionList || type == ptTableLocks;
}

bool TZDBDiskPageManager::ReadPage(TZDBPage* page) {
  const int64_t offset = GetPageOffset(page->PageNo());
  const int32_t pageSize = PageSize();
  // Every byte is read or zeroed below: no need to clear it first.
  page->ReserveBuffer();
  uint8_t* buffer = page->GetBuffer();
  // A read that ends early (past the end of the file) leaves zeros, never
  // bytes of an earlier use of the buffer.
  int32_t done = 0;
  if (!file_->ReadBuffer(buffer, offset, pageSize, done)) {
    std::memset(buffer, 0, pageSize);
    page->SetModificationID(kFreedModificationID);
    return false;
  }
  if (done < pageSize) std::memset(buffer + done, 0, pageSize - done);
  if (!IsEncrypted()) {
    CheckStoredPage(page->PageNo(), buffer);
  } else if (IsPlainPage(*page)) {
    page->SetEncrypt(false);
  } else {
    DecryptPageData(page->CryptoAlgorithm(), page->GetData(), PageDataSize(), password_.Password);
    if (UpdateCRC32(0, page->GetData(), PageDataSize()) != page->CRC32()) {
      RaiseDamaged(page->PageNo(),
                   EZDBException::CreateFmt(
                       ecPageManagerPageChecksum,
                       "Decrypt page error. Check CRC failed. PageNo: %d. FileName='%s'",
                       page->PageNo(), file_->FileName()));
    }
  }
  return true;
}

const uint8_t* TZDBDiskPageManager::StoredPageInPlace(int32_t pageNo) {
  AssertInSection();
  if (IsEncrypted() || IsMultiUser() || file_ == nullptr) return nullptr;
  CheckPageToRead(pageNo);
  // A page past the file's own count is no page of the file (a cursor may
  // still name one a rolled-back transaction took): the copying read tells
  // it as none, and the mapping is never read past the file's end.
  if (pageNo >= header_.TotalPageCount) return nullptr;
  const uint8_t* bytes = file_->MappedBytes(GetPageOffset(pageNo), PageSize());
  if (bytes != nullptr) CheckStoredPage(pageNo, bytes);
  return bytes;
}

bool TZDBDiskPageManager::IsStoredPageSound(const uint8_t* bytes) const {
  // A freed page keeps its old bytes under the freed mark and an inverted
  // CRC: it is no data, and its readers take it for none. A page taken in a
  // transaction that was rolled back before the page reached the file is
  // freed so too, over the zeros of a page never written, without a
  // signature.
  if (LoadI32(bytes + TZDBPageHeader::kModificationID) == kFreedModificationID) return true;
  if (std::memcmp(bytes + TZDBPageHeader::kSignature, kPageSignature, sizeof kPageSignature) != 0)
    return false;
  const uint32_t kept = LoadU32(bytes + TZDBPageHeader::kCRC32);
  return kept == 0 || UpdateCRC32(0, bytes + PageHeaderSize(), PageDataSize()) == kept;
}

void TZDBDiskPageManager::CheckStoredPage(int32_t pageNo, const uint8_t* bytes) {
  // The map pages are the free-space manager's own: it reads pages that
  // are not written yet (a growth cut short) and mends what it finds.
  if (IsMapPage(pageNo) || verified_.Has(pageNo)) return;
  // Past the file's own count: no page of the file, whatever its bytes.
  if (pageNo >= header_.TotalPageCount) return;
  if (IsStoredPageSound(bytes)) {
    verified_.Add(pageNo);
    return;
  }
  // A repair reads what is left of a damaged page and judges it itself
  // (IsPageIntact).
  if (!refuseDamaged_ || (freeSpace_ && freeSpace_->RepairMode())) return;
  RaiseDamaged(pageNo, EZDBException::CreateFmt(
                           ecPageDamaged,
                           "Database file '%s' is damaged: page %d does not match its check sum",
                           file_->FileName(), pageNo));
}

void TZDBDiskPageManager::RaiseDamaged(int32_t pageNo, EZDBException error) {
  EZDBDamagedPage damaged(std::move(error), file_->FileName(), pageNo);
  MarkDamaged();
  NoteDamagedPage(damaged);
  throw damaged;
}

void TZDBDiskPageManager::MarkDamaged() noexcept {
  // The next open asks for a repair. Under the write lock, with the header
  // read afresh: another process may have moved its counts. One attempt:
  // a read does not wait for another process's commit to mark the file.
  if (!IsWritable()) return;
  try {
    TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite,
                           &TZDBDiskPageManager::UnlockWrite);
    if (!lock.Held()) return;
    ReadHeader();
    if (header_.State != kStateConsistent) return;
    header_.State = kStateDamaged;
    WriteHeader();
  } catch (...) {
    // The damage is the failure to report.
  }
}

const uint8_t* TZDBDiskPageManager::StoredPageIfKnown(int32_t pageNo) const {
  if (file_ == nullptr || pageNo < 0) return nullptr;
  return file_->MappedBytesKnown(firstPageOffset_ + static_cast<int64_t>(pageNo) * PageSize(),
                                 PageSize());
}

const uint8_t* TZDBDiskPageManager::PrepareWrite(TZDBPage* page, uint8_t* cipherBuffer) {
  int64_t next = static_cast<int64_t>(page->ModificationID()) + 1;
  if (next >= kModificationIDWrap) next = 0;
  page->SetModificationID(static_cast<int32_t>(next));

  verified_.Remove(page->PageNo());
  if (!page->Encrypt() || IsMapPage(page->PageNo())) {
    // Map pages and the pages of direct files keep no CRC: their bytes are
    // also written in part, in place.
    return page->GetBuffer();
  }
  if (!IsEncrypted()) {
    page->SetCRC32(UpdateCRC32(0, page->GetData(), PageDataSize()));
    return page->GetBuffer();
  }
  page->SetCryptoAlgorithm(password_.CryptoAlgorithm);
  page->SetCRC32(UpdateCRC32(0, page->GetData(), PageDataSize()));
  // Enciphered in a copy: the page keeps its plain bytes whatever happens.
  // A page that cannot be enciphered is never written in the clear (the
  // commit made its key before it wrote anything, so this does not fail).
  std::memcpy(cipherBuffer, page->GetBuffer(), PageSize());
  if (!EncryptPageData(password_.CryptoAlgorithm, cipherBuffer + PageHeaderSize(), PageDataSize(),
                       password_.Password)) {
    throw EZDBException::CreateFmt(ecPageManagerPageEncipher, "Cannot encipher page. PageNo: %d",
                                   page->PageNo());
  }
  return cipherBuffer;
}

void TZDBDiskPageManager::WritePage(TZDBPage* page) {
  const uint8_t* stored = PrepareWrite(page, writeBuffer_.get());
  file_->WriteBuffer(stored, ecPageManagerPageWrite, GetPageOffset(page->PageNo()), PageSize());
}

void TZDBDiskPageManager::WritePages(TZDBPage* const* pages, int32_t count) {
  if (count <= 1 || IsEncrypted()) {
    // Enciphered pages go through the one cipher buffer, one at a time.
    TZDBPageManager::WritePages(pages, count);
    return;
  }
  writePieces_.clear();
  for (int32_t i = 0; i < count; ++i) {
    // Plain: the page's own bytes are stored, the cipher buffer unused.
    writePieces_.push_back({PrepareWrite(pages[i], writeBuffer_.get()), PageSize()});
  }
  file_->WritePieces(writePieces_.data(), count, ecPageManagerPageWrite,
                     GetPageOffset(pages[0]->PageNo()));
}

void TZDBDiskPageManager::ReadFromPage(void* buffer, int32_t pageNo, uint16_t count,
                                       uint16_t offset) {
  if (offset + count > PageSize()) {
    throw EZDBException::CreateFmt(ecPageManagerPartReadOffset,
                                   "Error - invalid page offset = %d, page size = %d",
                                   offset + count, static_cast<int32_t>(PageSize()));
  }
  file_->ReadBufferChecked(buffer, ecPageManagerPartRead, GetPageOffset(pageNo) + offset, count);
}

void TZDBDiskPageManager::WriteToPage(const void* buffer, int32_t pageNo, uint16_t count,
                                      uint16_t offset) {
  if (offset + count > PageSize()) {
    throw EZDBException::CreateFmt(ecPageManagerPartWriteOffset,
                                   "Error - invalid page offset = %d, page size = %d",
                                   offset + count, static_cast<int32_t>(PageSize()));
  }
  verified_.Remove(pageNo);
  file_->WriteBuffer(buffer, ecPageManagerPartWrite, GetPageOffset(pageNo) + offset, count);
}

int32_t TZDBDiskPageManager::ReadStoredModificationID(int32_t pageNo) {
  if (!IsMultiUser()) return kFreedModificationID;
  try {
    uint8_t bytes[4] = {};
    file_->ReadBufferChecked(bytes, ecPageManagerMarkRead,
                             GetPageOffset(pageNo) + TZDBPageHeader::kModificationID, 4);
    return LoadI32(bytes);
  } catch (...) {
    return kFreedModificationID;
  }
}

void TZDBDiskPageManager::AllocatePage(TZDBPage* page) {
  AssertInSection();
  if (reserved_.empty()) {
    // The maps hand out the lowest free pages first, ascending.
    RunUndoingOnFailure([&] { freeSpace_->AllocateFreePages(nextRun_, reserved_); },
                        [&] { ReleaseReservedPages(); });
    std::reverse(reserved_.begin(), reserved_.end());
    nextRun_ = std::min(nextRun_ * 2, kMaxReserveRun);
  }
  page->SetPageNo(reserved_.back());
  reserved_.pop_back();
  page->AllocateBuffer();
}

void TZDBDiskPageManager::ReservePages(int32_t count) {
  AssertInSection();
  const auto held = static_cast<int32_t>(reserved_.size());
  if (count <= held) return;
  RunUndoingOnFailure([&] { freeSpace_->AllocatePages(count - held, reserved_); },
                      [&] { ReleaseReservedPages(); });
  // Handed out from the back, lowest first.
  std::sort(reserved_.begin(), reserved_.end(), std::greater<>());
}

void TZDBDiskPageManager::ReleaseReservedPages() {
  nextRun_ = 1;
  if (reserved_.empty()) return;
  // Nothing was ever stored on these pages: they go back to the maps only.
  std::vector<int32_t> pages;
  pages.swap(reserved_);
  freeSpace_->FreePages(pages);
}

void TZDBDiskPageManager::FreePage(int32_t pageNo) {
  AssertInSection();
  // Refused before the mark is written: a number beyond the file (a damaged
  // link) would otherwise extend the file to reach it. The header is current
  // here: a commit has just read it, and a rollback frees only pages this
  // manager allocated.
  if (pageNo >= header_.TotalPageCount) {
    throw EZDBException::CreateFmt(ecPageNotAddressable,
                                   "Page: %d cannot be addressed. TotalPageCount=%d", pageNo,
                                   header_.TotalPageCount);
  }
  StampFreed(pageNo);
  freeSpace_->FreePage(pageNo);
}

void TZDBDiskPageManager::StampFreed(int32_t pageNo) {
  // The freed mark, and a CRC that cannot match the data left behind: a
  // later write of the page that is torn at a power cut before its CRC
  // field must not pass for a whole page over the old data. A page freed
  // before and not written since is stamped already.
  constexpr int kFrom = TZDBPageHeader::kModificationID;
  constexpr int kCount = TZDBPageHeader::kCRC32 + 4 - kFrom;
  uint8_t bytes[kCount] = {};
  file_->ReadBufferChecked(bytes, ecPageManagerMarkRead, GetPageOffset(pageNo) + kFrom, kCount);
  if (LoadI32(bytes) == kFreedModificationID) return;
  verified_.Remove(pageNo);
  StoreI32(bytes, kFreedModificationID);
  uint8_t* crc = bytes + TZDBPageHeader::kCRC32 - kFrom;
  StoreU32(crc, ~LoadU32(crc));
  file_->WriteBuffer(bytes, ecPageManagerMarkWrite, GetPageOffset(pageNo) + kFrom, kCount);
}

bool TZDBDiskPageManager::IsPageIntact(const TZDBPage& page) const {
  const uint32_t kept = page.CRC32();
  // An encrypted page was checked when it was read (30446).
  if (kept == 0 || IsEncrypted() || page.GetBuffer() == nullptr) return true;
  return UpdateCRC32(0, page.GetData(), PageDataSize()) == kept;
}

int32_t TZDBDiskPageManager::ReadStoredPage(TZDBPage& page) {
  const int32_t pageSize = PageSize();
  page.ReserveBuffer();
  page.SetEncrypt(true);
  uint8_t* buffer = page.GetBuffer();
  std::memset(buffer, 0, pageSize);
  // Only what the file held when it was opened: pages the repair's own
  // commits added since are not the file's.
  const int64_t offset = page.PageNo() < 0 ? 0 : GetPageOffset(page.PageNo());
  const int64_t stored = std::clamp<int64_t>(openedSize_ - offset, 0, pageSize);
  int32_t done = 0;
  if (page.PageNo() < 0 || stored == 0 ||
      !file_->ReadBuffer(buffer, offset, static_cast<int32_t>(stored), done))
    return 0;
  if (done == pageSize && IsEncrypted()) {
    if (IsPlainPage(page)) {
      page.SetEncrypt(false);
    } else if (!DecryptPageData(page.CryptoAlgorithm(), page.GetData(), PageDataSize(),
                                password_.Password)) {
      // Not to be read as the page: its check then fails.
      page.SetCRC32(~UpdateCRC32(0, page.GetData(), PageDataSize()));
    }
  }
  return done;
}

bool TZDBDiskPageManager::StoredPageIntact(const TZDBPage& page) const {
  if (IsEncrypted() && page.Encrypt() && !IsMapPage(page.PageNo()))
    return UpdateCRC32(0, page.GetData(), PageDataSize()) == page.CRC32();
  return IsPageIntact(page);
}

void TZDBDiskPageManager::RemovePage(int32_t sessionID, int32_t pageNo) {
  if (freeSpace_) freeSpace_->CheckNotMapPage(pageNo);
  TZDBPageManager::RemovePage(sessionID, pageNo);
}

void TZDBDiskPageManager::CheckPageToRead(int32_t pageNo) {
  if (freeSpace_) freeSpace_->CheckNotMapPage(pageNo);
}

int32_t TZDBDiskPageManager::GetPageCount() {
  AssertInSection();
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite, &TZDBDiskPageManager::UnlockWrite);
  if (!lock.Held()) throw EZDBException(ecDatabaseLocked, "Database is locked");
  ReadHeader();
  lock.Release();
  return header_.TotalPageCount;
}

bool TZDBDiskPageManager::IsCachedPageValid(int32_t sessionID, const TZDBPage& page) {
  if (!IsMultiUser()) return true;  // no other process writes the file
  return pagesCache_.IsPageValid(sessionID, page);
}

void TZDBDiskPageManager::RememberPageValidity(int32_t sessionID, TZDBPage& page) {
  if (IsMultiUser()) pagesCache_.RememberPage(sessionID, page);
}

// ---------------------------------------------------------------------------
// Commit

void TZDBDiskPageManager::ApplyChanges(int32_t sessionID) {
  AssertInSection();
  // Before the look for changes: held writes are changes too.
  WriteHeld(sessionID);
  if (!HasChanges(sessionID)) {
    ForgetCommitOrder(sessionID);
    ReleaseReservedPages();
    return;
  }
  // Refused before State 1 is stored: a commit that cannot run must not make
  // the file look interrupted.
  CheckChangesApplicable(sessionID);
  // The key is made before anything is written, so that no page of the
  // commit can fail to be enciphered (nor be written in the clear).
  if (IsEncrypted() && !pageKeys_.Prepare(password_.CryptoAlgorithm, password_.Password)) {
    throw EZDBException::CreateFmt(ecPageManagerCipherCommit,
                                   "Cannot encipher with encryption algorithm: %d",
                                   password_.CryptoAlgorithm);
  }
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite, &TZDBDiskPageManager::UnlockWrite,
                         lockRetry_);
  if (!lock.Held()) throw EZDBException(ecPageManagerCommitLocked, "Database is locked");
  ReadHeader();  // counts and counter of other processes
  // Under the write lock no other change is running: a mark found here was
  // left by one that was interrupted (a crash, a failed write, here or in
  // another process). This commit does not make that file consistent, so
  // the mark stays for the next open to report.
  const bool marked = BeginUnsafeChange();
  SyncOrderingPoint(ecCommitSyncBeforePages);
  TZDBPageManager::ApplyChanges(sessionID);
  // The transaction takes no more pages. What is left of the reserve was
  // never stored on and needs no order; given back inside the commit, a
  // failure or a crash here is one of the commit's, marked as any other.
  ReleaseReservedPages();
  SyncOrderingPoint(ecCommitSyncBeforeHeader);
  header_.ChangeCounter = static_cast<int32_t>(static_cast<uint32_t>(header_.ChangeCounter) + 1);
  EndUnsafeChange(marked);
  lock.Release();
}

// ---------------------------------------------------------------------------
// Locks and object ids

bool TZDBDiskPageManager::LockWrite() {
  if (writeLockCount_ == 0 &&
      !file_->LockByte(lockHeaderOffset_ + TZDBDatabaseLockHeader::kWriteByte, 1)) {
    return false;
  }
  ++writeLockCount_;
  return true;
}

bool TZDBDiskPageManager::UnlockWrite() {
  if (writeLockCount_ <= 0) return false;
  if (--writeLockCount_ > 0) return true;
  return file_->UnlockByte(lockHeaderOffset_ + TZDBDatabaseLockHeader::kWriteByte, 1);
}

bool TZDBDiskPageManager::LockAllTables() {
  return file_->LockByte(lockHeaderOffset_ + TZDBDatabaseLockHeader::kAllTablesByte, 1);
}

bool TZDBDiskPageManager::UnlockAllTables() {
  return file_->UnlockByte(lockHeaderOffset_ + TZDBDatabaseLockHeader::kAllTablesByte, 1);
}

bool TZDBDiskPageManager::LockNextObjectID() {
  return file_->LockByte(nextObjectIDOffset_, 1);
}

bool TZDBDiskPageManager::UnlockNextObjectID() {
  return file_->UnlockByte(nextObjectIDOffset_, 1);
}

bool TZDBDiskPageManager::LockPageByte(int32_t pageNo, int32_t offsetInPage) {
  return file_->LockByte(GetPageOffset(pageNo) + offsetInPage, 1);
}

bool TZDBDiskPageManager::UnlockPageByte(int32_t pageNo, int32_t offsetInPage) {
  return file_->UnlockByte(GetPageOffset(pageNo) + offsetInPage, 1);
}

bool TZDBDiskPageManager::IsPageByteLocked(int32_t pageNo, int32_t offsetInPage) {
  return file_->IsByteLocked(GetPageOffset(pageNo) + offsetInPage);
}

bool TZDBDiskPageManager::IsPageRegionLocked(int32_t pageNo, int32_t offsetInPage, int32_t count) {
  return file_->IsRegionLocked(GetPageOffset(pageNo) + offsetInPage, count);
}

bool TZDBDiskPageManager::LockPageRegion(int32_t pageNo, int32_t offsetInPage, int32_t count) {
  return file_->LockByte(GetPageOffset(pageNo) + offsetInPage, count);
}

bool TZDBDiskPageManager::UnlockPageRegion(int32_t pageNo, int32_t offsetInPage, int32_t count) {
  return file_->UnlockByte(GetPageOffset(pageNo) + offsetInPage, count);
}

int32_t TZDBDiskPageManager::GetNextObjectID() {
  AssertInSection();
  if (!file_->IsOpen()) throw EZDBException(ecSessionNotConnected, kNotOpened);
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockNextObjectID,
                         &TZDBDiskPageManager::UnlockNextObjectID, lockRetry_);
  if (!lock.Held())
    throw EZDBException(ecPageManagerObjectIDLocked,
                        "Cannot get NextObjectID. File area is Locked.");
  uint8_t bytes[4] = {};
  file_->ReadBufferChecked(bytes, ecPageManagerObjectIDRead, nextObjectIDOffset_, 4);
  int32_t result = static_cast<int32_t>(LoadU32(bytes) + 1);
  if (IsWritable()) {
    StoreI32(bytes, result);
    file_->WriteBuffer(bytes, ecPageManagerObjectIDWrite, nextObjectIDOffset_, 4);
  } else {
    // Read-only sessions store nothing; a random offset makes clashes
    // between them unlikely.
    result = static_cast<int32_t>(static_cast<uint32_t>(result) + Random(10000));
  }
  lock.Release();
  return result;
}

// ---------------------------------------------------------------------------
// File size

void TZDBDiskPageManager::GrowFile(int32_t count) {
  if (count <= 0) return;
  file_->SetSize(file_->GetSize() + static_cast<int64_t>(count) * PageSize());
  header_.TotalPageCount += count;
}

void TZDBDiskPageManager::ShrinkFile(int32_t count, int32_t lastUsedPageNo) {
  if (count <= 0 || count > header_.TotalPageCount) return;
  header_.TotalPageCount -= count;
  header_.LastUsedPageNo = lastUsedPageNo;
  verified_.RemoveFrom(header_.TotalPageCount);
  // The header goes first, with both counts in one write: a crash between
  // the two leaves a file longer than its count (harmless), never one that
  // ends before pages it still counts, nor counts that disagree.
  WriteHeader();
  int64_t size = file_->GetSize();
  int64_t newSize = size - static_cast<int64_t>(count) * PageSize();
  int64_t keep = firstPageOffset_ + static_cast<int64_t>(header_.TotalPageCount) * PageSize();
  if (newSize < keep) newSize = std::min(size, keep);
  file_->SetSize(newSize);
}

void TZDBDiskPageManager::TruncateFreePages() {
  int32_t count = header_.TotalPageCount - 1 - header_.LastUsedPageNo;
  if (count > 0) ShrinkFile(count, header_.LastUsedPageNo);
}

// ---------------------------------------------------------------------------
// Cipher

bool TZDBDiskPageManager::EncryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size,
                                          std::string_view password) {
  return pageKeys_.Encrypt(algorithm, buffer, size, password);
}

bool TZDBDiskPageManager::DecryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size,
                                          std::string_view password) {
  return pageKeys_.Decrypt(algorithm, buffer, size, password);
}

}  // namespace zdb
