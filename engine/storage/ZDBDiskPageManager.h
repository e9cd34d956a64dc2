// The page manager of a database file.
//
// Owns the file (TZDBDatabaseFile), its header, encryption and lock blocks
// (ZDBDatabaseHeader.h draws the layout), maps page numbers to offsets,
// reads and writes whole pages (enciphered with a CRC in an encrypted
// database), hands allocation and release to the free-space manager, hands
// out object ids and offers the byte locks that processes use to exclude
// each other.
//
// There is no journal. A commit (ApplyChanges) takes the write lock, stores
// State 1, writes the session's pages, frees the pages it removed, then
// stores ChangeCounter + 1 and State 2. A crash or a failed write in between
// leaves State 1, and the next OpenDatabase reports that the database needs
// repair; a later commit keeps that mark (it stores State 1 again), and so
// does an allocation or release whose map pages could not all be stored. A commit
// does not sync the file; FlushFileBuffers (a commit with flush) and a clean
// CloseDatabase do.
//
// Locks (one byte each, held by this open of the file):
//   lock header + 4   database write lock: commits, allocation and release,
//                     reading the header counts (nested by WriteLockCount)
//   lock header + 3   all-tables lock
//   NextObjectID + 0  object-id lock
// Each is taken through the lock retry policy (4,500 tries, 20 ms apart, and
// the process-wide sleeper unless set otherwise), except the single attempt
// of GetPageCount; the free-space manager, the sessions file and the
// all-tables lock of the database data wait the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/storage/ZDBDatabaseHeader.h"
#include "engine/storage/ZDBPageCipher.h"
#include "engine/storage/ZDBPageManager.h"
#include "engine/storage/ZDBPagesCacheValidity.h"

namespace zdb {

class TZDBDatabaseFile;
class TZDBDatabaseFreeSpaceManager;

inline constexpr int32_t kLockTries = 4500;
inline constexpr uint32_t kLockSleepMs = 20;
// Page sizes a database may have.
inline constexpr int32_t kMinPageSize = 512;
inline constexpr int32_t kMaxPageSize = 32767;

class TZDBDiskPageManager : public TZDBPageManager {
 public:
  TZDBDiskPageManager();
  ~TZDBDiskPageManager() override;

  int32_t GetPageCount() override;
  bool IsCachedPageValid(int32_t sessionID, const TZDBPage& page) override;
  void RememberPageValidity(int32_t sessionID, TZDBPage& page) override;
  void AllocatePage(TZDBPage* page) override;
  void FreePage(int32_t pageNo) override;
  bool ReadPage(TZDBPage* page) override;
  void WritePage(TZDBPage* page) override;
  void RemovePage(int32_t sessionID, int32_t pageNo) override;
  TZDBPageRef GetPage(int32_t sessionID, int32_t pageNo, TZDBCacheCheck check,
                      int16_t expectedType) override;
  void ApplyChanges(int32_t sessionID) override;
  int32_t ReadStoredModificationID(int32_t pageNo) override;

  void CreateDatabase(const std::string& fileName, const TZDBPassword& password, int16_t pageSize,
                      uint16_t pagesPerExtent);
  void OpenDatabase(const std::string& fileName, const TZDBPassword& password, bool& readOnly,
                    bool& needsRepair, bool exclusive, bool& multiUser);
  // Syncs a writable file, closes it and drops the cached pages.
  void CloseDatabase();
  bool IsOpen() const;
  // Makes every write so far durable (a commit with flush).
  void FlushFileBuffers();

  TZDBDatabaseFileHeader* GetHeader() { return &Header; }
  TZDBPassword* GetPasswordRecord() { return &Password; }
  bool IsEncrypted() const { return Header.Encrypted != 0; }
  // Opened exclusively: no other open shares the file.
  bool IsExclusive() const { return Exclusive; }

  void ReadHeader();
  void WriteHeader(bool checkExternal);
  void ReadEncryptionHeader();
  void WriteEncryptionHeader();
  void ReadLockHeader();
  void WriteLockHeader();

  int64_t GetPageOffset(int32_t pageNo) const;
  // A byte range inside one stored page, read or written in the file
  // directly: no cache, no cipher, no CRC.
  void ReadFromPage(void* buffer, int32_t pageNo, uint16_t count, uint16_t offset);
  void WriteToPage(const void* buffer, int32_t pageNo, uint16_t count, uint16_t offset);
  void WriteStoredModificationID(int32_t pageNo, int32_t value);

  bool LockWrite();
  bool UnlockWrite();
  bool LockAllTables();
  bool UnlockAllTables();
  bool LockNextObjectID();
  bool UnlockNextObjectID();
  bool LockPageByte(int32_t pageNo, int32_t offsetInPage);
  bool UnlockPageByte(int32_t pageNo, int32_t offsetInPage);
  bool IsPageByteLocked(int32_t pageNo, int32_t offsetInPage);
  bool IsPageRegionLocked(int32_t pageNo, int32_t offsetInPage, int32_t count);

  // The next object id of the database (tables, fields, indexes,
  // constraints). The arguments are not used.
  int32_t GetNextObjectID(int32_t tries = 5, int32_t sleepMs = 100);

  void GrowFile(int32_t count);
  void ShrinkFile(int32_t count);
  // Cuts every free page at the end of the file (the database is open
  // exclusively).
  void TruncateFreePages();

  // In place with the database's key of that algorithm (made from password
  // on first use, kept until the database closes); False on any failure.
  // An algorithm above 7 leaves the bytes and answers True.
  bool EncryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);
  bool DecryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);
  // Replaces the engine's cipher (tests).
  void SetPageCipher(const TZDBPageCipher& cipher) { pageKeys_.SetCipher(cipher); }

  // How the byte locks of the file are waited for.
  const TZDBRetryPolicy& LockRetry() const { return lockRetry_; }
  void SetLockRetry(const TZDBRetryPolicy& policy) { lockRetry_ = policy; }

  bool IsMapPage(int32_t pageNo) const;

  std::unique_ptr<TZDBDatabaseFreeSpaceManager> FreeSpaceManager;
  std::unique_ptr<TZDBDatabaseFile> DatabaseFile;
  TZDBDatabaseFileHeader Header;
  TZDBDatabaseEncryptionHeader EncryptionHeader;
  TZDBPassword Password;
  TZDBDatabaseLockHeader LockHeader;
  int32_t WriteLockCount = 0;
  bool Exclusive = false;
  TZDBDiskTablePagesCacheManager PagesCacheManager;
  int64_t HeaderOffset = 0;
  int64_t EncryptionHeaderOffset = TZDBDatabaseFileHeader::kSize;
  int64_t LockHeaderOffset = EncryptionHeaderOffset + TZDBDatabaseEncryptionHeader::kSize;
  int64_t NextObjectIDOffset = LockHeaderOffset + TZDBDatabaseLockHeader::kSize;
  int64_t FirstPageOffset = NextObjectIDOffset + 4;

 private:
  void CheckOpen(int32_t nativeError) const;
  bool IsWritable() const;
  void SetPageSize(int32_t pageSize);
  // Stored plain even in an encrypted database.
  bool IsPlainPage(const TZDBPage& page) const;
  void WriteInitialNextObjectID();
  bool IsReadOnlyFile(const std::string& fileName, bool& multiUser);

  TZDBPageKeys pageKeys_;
  TZDBRetryPolicy lockRetry_{kLockTries, kLockSleepMs, true};
  // A page's bytes as stored, for enciphering without touching the page.
  std::unique_ptr<uint8_t[]> writeBuffer_;
};

}  // namespace zdb
