#include "engine/storage/ZDBDiskPageManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/storage/ZDBDatabaseFile.h"
#include "engine/storage/ZDBFreeSpaceManager.h"
#include "engine/storage/ZDBPageCipher.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"

namespace zdb {

namespace {

constexpr const char* kNotOpened = "Error - database file is not opened.";
constexpr uint8_t kAccessRead = 0;
constexpr uint8_t kAccessReadWrite = 1;
constexpr uint8_t kShareNone = 0;
constexpr uint8_t kShareReadWrite = 1;

[[noreturn]] void RaiseInvalidFormat() {
  throw EZDBException(20237, "Invalid database format");
}

// Sizes a file header may give without sending the arithmetic of pages and
// maps out of range.
bool ValidGeometry(int32_t pageSize, int32_t pagesPerExtent) {
  if (pageSize < kMinPageSize || pageSize > kMaxPageSize || pagesPerExtent < 1) return false;
  int64_t eamCoverage = static_cast<int64_t>(pageSize - kPageHeaderSize) * 4 * pagesPerExtent;
  return eamCoverage <= std::numeric_limits<int32_t>::max();
}

}  // namespace

TZDBDiskPageManager::TZDBDiskPageManager() : DatabaseFile(std::make_unique<TZDBDatabaseFile>()) {}

TZDBDiskPageManager::~TZDBDiskPageManager() {
  try {
    CloseDatabase();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zdb: closing the database file failed: %s\n", e.what());
  }
}

void TZDBDiskPageManager::SetPageSize(int32_t pageSize) {
  SetPageGeometry(pageSize, kPageHeaderSize);
  writeBuffer_.reset(new uint8_t[static_cast<size_t>(pageSize)]);
}

bool TZDBDiskPageManager::IsOpen() const {
  return DatabaseFile->IsOpen();
}

void TZDBDiskPageManager::CheckOpen(int32_t nativeError) const {
  if (!DatabaseFile->IsOpen()) throw EZDBException(nativeError, kNotOpened);
}

bool TZDBDiskPageManager::IsWritable() const {
  return DatabaseFile->IsOpen() && DatabaseFile->AccessMode() == kAccessReadWrite;
}

bool TZDBDiskPageManager::IsMapPage(int32_t pageNo) const {
  return FreeSpaceManager && FreeSpaceManager->IsMapPage(pageNo);
}

// ---------------------------------------------------------------------------
// Creating, opening, closing

void TZDBDiskPageManager::CreateDatabase(const std::string& fileName, const TZDBPassword& password,
                                         int16_t pageSize, uint16_t pagesPerExtent) {
  if (DatabaseFile->IsOpen()) {
    throw EZDBException::CreateFmt(10461, "Error - database file %s is in use.", fileName);
  }
  if (!ValidGeometry(pageSize, pagesPerExtent)) RaiseInvalidFormat();
  const bool encrypted = !password.Password.empty();
  // An algorithm without a cipher would store the pages plain.
  if (encrypted && password.CryptoAlgorithm > kLastCryptoAlgorithm) {
    throw EZDBException::CreateFmt(30433, "Unknown encryption algorithm: %d",
                                   password.CryptoAlgorithm);
  }

  SetPageSize(pageSize);
  Password = password;
  pageKeys_.Clear();
  Header = TZDBDatabaseFileHeader();
  EncryptionHeader = TZDBDatabaseEncryptionHeader();
  LockHeader = TZDBDatabaseLockHeader();
  HeaderOffset = 0;
  EncryptionHeaderOffset = TZDBDatabaseFileHeader::kSize;
  LockHeaderOffset = EncryptionHeaderOffset + TZDBDatabaseEncryptionHeader::kSize;
  NextObjectIDOffset = LockHeaderOffset + TZDBDatabaseLockHeader::kSize;
  FirstPageOffset = NextObjectIDOffset + 4;
  SetMultiUser(false);

  Header.Encrypted = encrypted ? 0xFF : 0;
  Header.PageSize = pageSize;
  Header.PagesPerExtent = pagesPerExtent;
  if (encrypted) {
    EncryptionHeader.CryptoAlgorithm = password.CryptoAlgorithm;
    for (uint8_t& b : EncryptionHeader.CheckBlock) b = static_cast<uint8_t>(Random(255));
    EncryptionHeader.CheckCRC =
        UpdateCRC32(0, EncryptionHeader.CheckBlock, TZDBDatabaseEncryptionHeader::kCheckBlockSize);
    // A check block that could not be enciphered would make the file
    // unopenable with any password: refuse before the file exists.
    if (!EncryptPageData(password.CryptoAlgorithm, EncryptionHeader.CheckBlock,
                         TZDBDatabaseEncryptionHeader::kCheckBlockSize, password.Password)) {
      throw EZDBException::CreateFmt(30435, "Cannot encipher with encryption algorithm: %d",
                                     password.CryptoAlgorithm);
    }
  }

  DatabaseFile->CreateFile(fileName);
  WriteHeader(true);
  WriteEncryptionHeader();
  WriteLockHeader();
  WriteInitialNextObjectID();
  FreeSpaceManager = std::make_unique<TZDBDatabaseFreeSpaceManager>(this);
}

void TZDBDiskPageManager::WriteInitialNextObjectID() {
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockNextObjectID,
                         &TZDBDiskPageManager::UnlockNextObjectID, lockRetry_);
  if (!lock.Held() || !IsWritable()) return;
  uint8_t bytes[4] = {0, 0, 0, 0};
  DatabaseFile->WriteBuffer(bytes, 30406, NextObjectIDOffset, 4);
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
  if (!probe.Open(fileName, os::faReadWrite, multiUser ? os::fsReadWrite : os::fsWrite,
                  os::TFileDisposition::OpenExisting)) {
    return true;
  }
  probe.Close();
  return false;
}

void TZDBDiskPageManager::OpenDatabase(const std::string& fileName, const TZDBPassword& password,
                                       bool& readOnly, bool& needsRepair, bool exclusive,
                                       bool& multiUser) {
  if (DatabaseFile->IsOpen()) {
    throw EZDBException::CreateFmt(10462, "Error - database file %s is in use.", fileName);
  }
  needsRepair = false;
  Password = password;
  pageKeys_.Clear();
  if (!readOnly && os::FileExists(fileName)) readOnly = IsReadOnlyFile(fileName, multiUser);
  Exclusive = exclusive;

  uint8_t access = kAccessRead;
  uint8_t share = kShareReadWrite;
  if (!readOnly) {
    access = kAccessReadWrite;
    if (exclusive) {
      share = kShareNone;
      multiUser = false;
    }
  }
  DatabaseFile->OpenFile(fileName, access, share);
  SetMultiUser(multiUser);

  try {
    // The header's place is not known yet: the write lock falls on its
    // default position.
    HeaderOffset = 0;
    EncryptionHeaderOffset = TZDBDatabaseFileHeader::kSize;
    LockHeaderOffset = EncryptionHeaderOffset + TZDBDatabaseEncryptionHeader::kSize;
    {
      TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite,
                             &TZDBDiskPageManager::UnlockWrite, lockRetry_);
      if (!lock.Held()) throw EZDBException(20230, "Database is locked");
      int64_t offset = 0;
      if (DatabaseFile->FindHeaderOffset(offset)) HeaderOffset = offset;
      ReadHeader();
      needsRepair = Header.State != kStateConsistent || Header.Version < kOldFormatVersion;
      lock.Release();
    }

    if (!Header.HasSignature()) {
      std::string expected(kDatabaseSignature, sizeof kDatabaseSignature);
      throw EZDBException::CreateFmt(10470,
                                     "Invalid file format. Found signature: '%s', expected: '%s'",
                                     Header.SignatureText(), expected);
    }
    // Every figure the rest of the engine computes with is checked here, so
    // that a damaged header gives an error instead of wild offsets.
    const bool countsValid = Header.TotalPageCount >= 0 && Header.LastUsedPageNo >= -1 &&
                             Header.LastUsedPageNo < Header.TotalPageCount;
    const bool empty = Header.TotalPageCount == 0 && Header.LastUsedPageNo == -1;
    if (Header.HeaderSize != TZDBDatabaseFileHeader::kSize ||
        !ValidGeometry(Header.PageSize, Header.PagesPerExtent) || !(countsValid || empty)) {
      RaiseInvalidFormat();
    }
    SetPageSize(Header.PageSize);

    EncryptionHeaderOffset = HeaderOffset + Header.HeaderSize;
    LockHeaderOffset = EncryptionHeaderOffset + TZDBDatabaseEncryptionHeader::kSize;
    ReadEncryptionHeader();

    if (IsEncrypted()) {
      Password.CryptoAlgorithm = EncryptionHeader.CryptoAlgorithm;
      uint8_t check[TZDBDatabaseEncryptionHeader::kCheckBlockSize];
      std::memcpy(check, EncryptionHeader.CheckBlock, sizeof check);
      DecryptPageData(Password.CryptoAlgorithm, check, sizeof check, Password.Password);
      bool matches = UpdateCRC32(0, check, sizeof check) == EncryptionHeader.CheckCRC;
      WipeBytes(check, sizeof check);
      if (!matches) throw EZDBException(30445, "Cannot open database - incorrect password");
    }

    if (EncryptionHeaderOffset + EncryptionHeader.Size != LockHeaderOffset) RaiseInvalidFormat();
    ReadLockHeader();
    if (LockHeader.Size < TZDBDatabaseLockHeader::kSize) RaiseInvalidFormat();
    NextObjectIDOffset = LockHeaderOffset + LockHeader.Size;
    FirstPageOffset = NextObjectIDOffset + 4;
    // A file shorter than the pages its header counts was cut or damaged:
    // its free-space maps cannot be trusted to describe it.
    if (DatabaseFile->GetSize() <
        FirstPageOffset + static_cast<int64_t>(Header.TotalPageCount) * PageSize()) {
      needsRepair = true;
    }

    FreeSpaceManager = std::make_unique<TZDBDatabaseFreeSpaceManager>(this);
  } catch (...) {
    // A refused open leaves the object closed and reusable, and keeps
    // neither the password it was given nor keys made from it.
    Password.Password.clear();
    pageKeys_.Clear();
    FreeSpaceManager.reset();
    WriteLockCount = 0;
    try {
      DatabaseFile->CloseFile();
    } catch (...) {
    }
    throw;
  }
}

void TZDBDiskPageManager::CloseDatabase() {
  pageKeys_.Clear();
  FreeSpaceManager.reset();
  DropSharedCache();
  if (!DatabaseFile->IsOpen()) return;
  WriteLockCount = 0;
  DatabaseFile->CloseFile();  // syncs a file written since its last flush
}

void TZDBDiskPageManager::FlushFileBuffers() {
  DatabaseFile->FlushFileBuffers();
}

// ---------------------------------------------------------------------------
// Header areas

void TZDBDiskPageManager::ReadHeader() {
  CheckOpen(10459);
  uint8_t bytes[TZDBDatabaseFileHeader::kSize] = {};
  DatabaseFile->ReadBufferChecked(bytes, 10464, HeaderOffset, sizeof bytes);
  Header.Decode(bytes);
}

void TZDBDiskPageManager::WriteHeader(bool) {
  CheckOpen(10460);
  uint8_t bytes[TZDBDatabaseFileHeader::kSize];
  Header.Encode(bytes);
  DatabaseFile->WriteBuffer(bytes, 10462, HeaderOffset, sizeof bytes);
}

void TZDBDiskPageManager::ReadEncryptionHeader() {
  CheckOpen(30436);
  uint8_t bytes[TZDBDatabaseEncryptionHeader::kSize] = {};
  DatabaseFile->ReadBufferChecked(bytes, 30439, EncryptionHeaderOffset, sizeof bytes);
  EncryptionHeader.Decode(bytes);
}

void TZDBDiskPageManager::WriteEncryptionHeader() {
  CheckOpen(30437);
  uint8_t bytes[TZDBDatabaseEncryptionHeader::kSize];
  EncryptionHeader.Encode(bytes);
  DatabaseFile->WriteBuffer(bytes, 30438, EncryptionHeaderOffset, sizeof bytes);
}

void TZDBDiskPageManager::ReadLockHeader() {
  CheckOpen(30441);
  uint8_t bytes[2] = {};
  DatabaseFile->ReadBufferChecked(bytes, 30442, LockHeaderOffset, sizeof bytes);
  LockHeader.Size = LoadI16(bytes);
}

void TZDBDiskPageManager::WriteLockHeader() {
  CheckOpen(30443);
  uint8_t bytes[TZDBDatabaseLockHeader::kSize] = {};
  StoreI16(bytes, LockHeader.Size);
  DatabaseFile->WriteBuffer(bytes, 30444, LockHeaderOffset, sizeof bytes);
}

// ---------------------------------------------------------------------------
// Pages

int64_t TZDBDiskPageManager::GetPageOffset(int32_t pageNo) const {
  // Every negative number is refused, not only -1: a damaged page link must
  // not turn into an offset inside the header area.
  if (pageNo < 0) throw EZDBException::CreateFmt(10471, "Invalid PageNo = %d", pageNo);
  return FirstPageOffset + static_cast<int64_t>(pageNo) * PageSize();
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
  if (!DatabaseFile->ReadBuffer(buffer, offset, pageSize, done)) {
    std::memset(buffer, 0, pageSize);
    page->SetModificationID(kFreedModificationID);
    return false;
  }
  if (done < pageSize) std::memset(buffer + done, 0, pageSize - done);
  if (IsEncrypted()) {
    if (IsPlainPage(*page)) {
      page->SetEncrypt(false);
    } else {
      DecryptPageData(page->CryptoAlgorithm(), page->GetData(), PageDataSize(), Password.Password);
      if (UpdateCRC32(0, page->GetData(), PageDataSize()) != page->CRC32()) {
        throw EZDBException::CreateFmt(30446, "Decrypt page error. Check CRC failed. PageNo: %d",
                                       page->PageNo());
      }
    }
  }
  return true;
}

void TZDBDiskPageManager::WritePage(TZDBPage* page) {
  int64_t next = static_cast<int64_t>(page->ModificationID()) + 1;
  if (next >= 0x7FFFFFFD) next = 0;
  page->SetModificationID(static_cast<int32_t>(next));

  const uint8_t* stored = page->GetBuffer();
  if (IsEncrypted() && page->Encrypt() && !IsMapPage(page->PageNo())) {
    page->SetCryptoAlgorithm(Password.CryptoAlgorithm);
    page->SetCRC32(UpdateCRC32(0, page->GetData(), PageDataSize()));
    // Enciphered in a copy: the page keeps its plain bytes whatever happens.
    // A page that cannot be enciphered is never written in the clear (the
    // commit made its key before it wrote anything, so this does not fail).
    std::memcpy(writeBuffer_.get(), page->GetBuffer(), PageSize());
    if (!EncryptPageData(Password.CryptoAlgorithm, writeBuffer_.get() + PageHeaderSize(),
                         PageDataSize(), Password.Password)) {
      throw EZDBException::CreateFmt(30455, "Cannot encipher page. PageNo: %d", page->PageNo());
    }
    stored = writeBuffer_.get();
  }
  DatabaseFile->WriteBuffer(stored, 10469, GetPageOffset(page->PageNo()), PageSize());
}

void TZDBDiskPageManager::ReadFromPage(void* buffer, int32_t pageNo, uint16_t count,
                                       uint16_t offset) {
  if (offset + count > PageSize()) {
    throw EZDBException::CreateFmt(10476, "Error - invalid page offset = %d, page size = %d",
                                   offset + count, static_cast<int32_t>(PageSize()));
  }
  DatabaseFile->ReadBufferChecked(buffer, 10474, GetPageOffset(pageNo) + offset, count);
}

void TZDBDiskPageManager::WriteToPage(const void* buffer, int32_t pageNo, uint16_t count,
                                      uint16_t offset) {
  if (offset + count > PageSize()) {
    throw EZDBException::CreateFmt(10477, "Error - invalid page offset = %d, page size = %d",
                                   offset + count, static_cast<int32_t>(PageSize()));
  }
  DatabaseFile->WriteBuffer(buffer, 10475, GetPageOffset(pageNo) + offset, count);
}

int32_t TZDBDiskPageManager::ReadStoredModificationID(int32_t pageNo) {
  if (!IsMultiUser()) return kFreedModificationID;
  try {
    uint8_t bytes[4] = {};
    DatabaseFile->ReadBufferChecked(bytes, 20197,
                                    GetPageOffset(pageNo) + TZDBPageHeader::kModificationID, 4);
    return LoadI32(bytes);
  } catch (...) {
    return kFreedModificationID;
  }
}

void TZDBDiskPageManager::WriteStoredModificationID(int32_t pageNo, int32_t value) {
  uint8_t bytes[4];
  StoreI32(bytes, value);
  DatabaseFile->WriteBuffer(bytes, 20198, GetPageOffset(pageNo) + TZDBPageHeader::kModificationID,
                            4);
}

void TZDBDiskPageManager::AllocatePage(TZDBPage* page) {
  AssertInSection();
  page->SetPageNo(FreeSpaceManager->AllocatePage());
  page->AllocateBuffer();
}

void TZDBDiskPageManager::FreePage(int32_t pageNo) {
  AssertInSection();
  // Refused before the mark is written: a number beyond the file (a damaged
  // link) would otherwise extend the file to reach it. The header is current
  // here: a commit has just read it, and a rollback frees only pages this
  // manager allocated.
  if (pageNo >= Header.TotalPageCount) {
    throw EZDBException::CreateFmt(30430, "Page: %d cannot be addressed. TotalPageCount=%d", pageNo,
                                   Header.TotalPageCount);
  }
  WriteStoredModificationID(pageNo, kFreedModificationID);
  FreeSpaceManager->FreePage(pageNo);
}

void TZDBDiskPageManager::RemovePage(int32_t sessionID, int32_t pageNo) {
  if (FreeSpaceManager) FreeSpaceManager->CheckNotMapPage(pageNo);
  TZDBPageManager::RemovePage(sessionID, pageNo);
}

TZDBPageRef TZDBDiskPageManager::GetPage(int32_t sessionID, int32_t pageNo, TZDBCacheCheck check,
                                         int16_t expectedType) {
  if (FreeSpaceManager) FreeSpaceManager->CheckNotMapPage(pageNo);
  return TZDBPageManager::GetPage(sessionID, pageNo, check, expectedType);
}

int32_t TZDBDiskPageManager::GetPageCount() {
  AssertInSection();
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite, &TZDBDiskPageManager::UnlockWrite);
  if (!lock.Held()) throw EZDBException(20236, "Database is locked");
  ReadHeader();
  lock.Release();
  return Header.TotalPageCount;
}

bool TZDBDiskPageManager::IsCachedPageValid(int32_t sessionID, const TZDBPage& page) {
  if (!IsMultiUser()) return true;  // no other process writes the file
  return PagesCacheManager.IsPageValid(sessionID, page);
}

void TZDBDiskPageManager::RememberPageValidity(int32_t sessionID, TZDBPage& page) {
  if (IsMultiUser()) PagesCacheManager.RememberPage(sessionID, page);
}

// ---------------------------------------------------------------------------
// Commit

void TZDBDiskPageManager::ApplyChanges(int32_t sessionID) {
  AssertInSection();
  if (!HasChanges(sessionID)) return;
  // Refused before State 1 is stored: a commit that cannot run must not make
  // the file look interrupted.
  CheckChangesApplicable(sessionID);
  // The key is made before anything is written, so that no page of the
  // commit can fail to be enciphered (nor be written in the clear).
  if (IsEncrypted() && !pageKeys_.Prepare(Password.CryptoAlgorithm, Password.Password)) {
    throw EZDBException::CreateFmt(30454, "Cannot encipher with encryption algorithm: %d",
                                   Password.CryptoAlgorithm);
  }
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockWrite, &TZDBDiskPageManager::UnlockWrite,
                         lockRetry_);
  if (!lock.Held()) throw EZDBException(20213, "Database is locked");
  ReadHeader();  // counts and counter of other processes
  // Under the write lock no other commit is running: a State other than 2
  // is left by one that was interrupted (a crash, a failed write, here or
  // in another process). This commit does not make that file consistent,
  // so the mark stays for the next open to report.
  const bool interrupted = Header.State != kStateConsistent;
  Header.State = kStateCommitting;
  WriteHeader(true);
  TZDBPageManager::ApplyChanges(sessionID);
  Header.ChangeCounter = static_cast<int32_t>(static_cast<uint32_t>(Header.ChangeCounter) + 1);
  Header.State = interrupted ? kStateCommitting : kStateConsistent;
  WriteHeader(false);
  lock.Release();
}

// ---------------------------------------------------------------------------
// Locks and object ids

bool TZDBDiskPageManager::LockWrite() {
  if (WriteLockCount == 0 &&
      !DatabaseFile->LockByte(1, LockHeaderOffset + TZDBDatabaseLockHeader::kWriteByte)) {
    return false;
  }
  ++WriteLockCount;
  return true;
}

bool TZDBDiskPageManager::UnlockWrite() {
  if (WriteLockCount <= 0) return false;
  if (--WriteLockCount > 0) return true;
  return DatabaseFile->UnlockByte(1, LockHeaderOffset + TZDBDatabaseLockHeader::kWriteByte);
}

bool TZDBDiskPageManager::LockAllTables() {
  return DatabaseFile->LockByte(1, LockHeaderOffset + TZDBDatabaseLockHeader::kAllTablesByte);
}

bool TZDBDiskPageManager::UnlockAllTables() {
  return DatabaseFile->UnlockByte(1, LockHeaderOffset + TZDBDatabaseLockHeader::kAllTablesByte);
}

bool TZDBDiskPageManager::LockNextObjectID() {
  return DatabaseFile->LockByte(1, NextObjectIDOffset);
}

bool TZDBDiskPageManager::UnlockNextObjectID() {
  return DatabaseFile->UnlockByte(1, NextObjectIDOffset);
}

bool TZDBDiskPageManager::LockPageByte(int32_t pageNo, int32_t offsetInPage) {
  return DatabaseFile->LockByte(1, GetPageOffset(pageNo) + offsetInPage);
}

bool TZDBDiskPageManager::UnlockPageByte(int32_t pageNo, int32_t offsetInPage) {
  return DatabaseFile->UnlockByte(1, GetPageOffset(pageNo) + offsetInPage);
}

bool TZDBDiskPageManager::IsPageByteLocked(int32_t pageNo, int32_t offsetInPage) {
  return DatabaseFile->IsByteLocked(GetPageOffset(pageNo) + offsetInPage);
}

bool TZDBDiskPageManager::IsPageRegionLocked(int32_t pageNo, int32_t offsetInPage, int32_t count) {
  return DatabaseFile->IsRegionLocked(count, GetPageOffset(pageNo) + offsetInPage);
}

int32_t TZDBDiskPageManager::GetNextObjectID(int32_t, int32_t) {
  AssertInSection();
  if (!DatabaseFile->IsOpen()) throw EZDBException(30399, kNotOpened);
  TZDBByteLockGuard lock(*this, &TZDBDiskPageManager::LockNextObjectID,
                         &TZDBDiskPageManager::UnlockNextObjectID, lockRetry_);
  if (!lock.Held()) throw EZDBException(30401, "Cannot get NextObjectID. File area is Locked.");
  uint8_t bytes[4] = {};
  DatabaseFile->ReadBufferChecked(bytes, 30400, NextObjectIDOffset, 4);
  int32_t result = static_cast<int32_t>(LoadU32(bytes) + 1);
  if (IsWritable()) {
    StoreI32(bytes, result);
    DatabaseFile->WriteBuffer(bytes, 30404, NextObjectIDOffset, 4);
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
  DatabaseFile->SetSize(DatabaseFile->GetSize() + static_cast<int64_t>(count) * PageSize());
  Header.TotalPageCount += count;
}

void TZDBDiskPageManager::ShrinkFile(int32_t count) {
  if (count <= 0 || count > Header.TotalPageCount) return;
  Header.TotalPageCount -= count;
  // The header goes first: a crash between the two leaves a file longer than
  // its count (harmless), never one that ends before pages it still counts.
  WriteHeader(true);
  int64_t size = DatabaseFile->GetSize();
  int64_t newSize = size - static_cast<int64_t>(count) * PageSize();
  int64_t keep = FirstPageOffset + static_cast<int64_t>(Header.TotalPageCount) * PageSize();
  if (newSize < keep) newSize = std::min(size, keep);
  DatabaseFile->SetSize(newSize);
}

void TZDBDiskPageManager::TruncateFreePages() {
  int32_t count = Header.TotalPageCount - 1 - Header.LastUsedPageNo;
  if (count > 0) ShrinkFile(count);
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
