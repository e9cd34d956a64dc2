// The page manager of a database file.
//
// Owns the file (TZDBDatabaseFile), its header, encryption and lock blocks
// (ZDBDatabaseHeader.h draws the layout), maps page numbers to offsets,
// reads and writes whole pages, hands allocation and release to the
// free-space manager, hands out object ids and offers the byte locks that
// processes use to exclude each other.
//
// The CRC of a page's data area is kept in its header on every page written
// through the cache (in an encrypted database of the plain data, enciphered
// afterwards). Every page read from the disk is checked against it before
// anyone sees its bytes (ReadPage, and the read in place of
// StoredPageInPlace): a page without the page signature, or whose data does
// not match a kept CRC, is a damaged file (EZDBDamagedPage: ecPageDamaged,
// in an encrypted database 30446), never wrong data, and the file is marked
// for repair where it can be written. A CRC of 0 is "not kept": every page
// of a plain file written before CRCs were kept on all pages (the first
// write since then keeps it), the pages of direct files and the map pages,
// which are written in part, in place; map pages are not checked at all
// (the free-space manager reads pages a growth cut short never wrote, and
// mends what it finds). A page that passed is not hashed again until this
// manager writes it (verified_): in single-user use nothing else writes the
// file. Under repair (the free-space manager's repair mode), and in a file
// that asked for repair when it was opened (a change cut short, whose pages
// may be stored in part) until its user goes on without the repair
// (SetRefuseDamaged), a page that fails is handed on, and the repair
// judges it (IsPageIntact).
// A freed page gets the freed ModificationID and its CRC inverted, so that
// a later write of it torn before its header is whole does not pass for a
// page over the old data.
//
// There is no journal: pages are written in place. A commit (ApplyChanges)
// takes the write lock and then, with an ordering point (a sync of the
// file's data, below) between the steps:
//   1. stores State 1 (the repair mark);             ordering point
//   2. writes the body: the session's changed pages but its links and its
//      deferred pages, in ascending page number;     ordering point *
//   3. writes the links: the pages that make the body reachable (the first
//      page of a chain, the system directory's entry of the table list, a
//      record page naming a BLOB value the commit stored; ZDBPageManager.h,
//      ZDBInternalFile.h, ZDBCatalog.h, ZDBDiskTableData.h);
//                                                    ordering point *
//   4. frees the pages the session removed, but the deferred ones;
//                                                    ordering point +
//   5. writes or frees the deferred pages: those that lose what records
//      stored before the commit name until steps 2 to 4 are stored (a
//      shared BLOB page losing a value, the pages of a value let go;
//      ZDBSmallBlobValues.h, ZDBLargeBlobValues.h), and gives back the
//      pages left in the reserve (below: never stored on, they need no
//      order);                                        ordering point
//   6. stores ChangeCounter + 1 and State 2 (not waited for).
// The points marked * are taken only when the commit has links, the one
// marked + only when it has deferred pages, and a point only between two
// steps that both store something. So a commit of row changes that changes
// no BLOB value has the two points it always had; one that stores BLOB
// values has the points around its links (one more, two when it also frees
// pages: the records after their values), and one that lets go of stored
// values the point before its deferred pages (the old values after the
// records that named them). Whatever a crash or a power cut
// keeps of the writes of one step, the steps before it are stored whole: a
// link is never stored before what it points at, a page is never freed
// while a stored link may still point at it, and a stored record never
// names a BLOB value the file no longer holds. Writes within one step may
// be merged or reordered freely. A crash or a failed write in between
// leaves State 1 (the repair mark), and the next OpenDatabase reports that
// the database needs repair; a later commit keeps that mark (it stores State
// 1 again), and so does an allocation or release whose map pages could not
// all be stored. A growth of the file stores the mark before its map pages
// and clears it with its counts. This class alone writes the mark
// (BeginUnsafeChange, EndUnsafeChange, MarkForRepair). An open also reports
// the need for repair when the header's counts are impossible (a page in use
// at or beyond the page count) or the file is shorter than they say.
//
// A commit is ordered for a power cut too, not only for a process that
// dies: the system may store pending writes in any order, so each ordering
// point syncs the file's data: the mark is on the disk before any page of
// the commit, and every page before the mark that calls them consistent.
// The State 2 mark itself is not waited for: lost, it leaves State 1 and a
// repair, never a damaged file marked consistent. SetCommitSyncs(false)
// drops every sync
// (bulk loads, comparisons with engines run without sync); a killed process
// still leaves a sound file, a power cut may not. FlushFileBuffers (a commit
// with flush) and a clean CloseDatabase make everything durable.
//
// New pages come from a reserve (AllocatePage): runs taken from the
// free-space maps under one write lock and marked used there before any is
// handed out, so that no other open of the file can take them. The end of
// the transaction (commit, rollback) and the close give back what is left;
// a process that dies in between leaves those pages marked used and never
// written, as it leaves the pages its transaction had taken (the open and
// the checks of the file see no damage in such pages, a repair's copy does
// not keep them).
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

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "engine/storage/page/ZDBPageManager.h"
#include "engine/storage/page/ZDBPagesCacheValidity.h"
#include "platform/os/File.h"

namespace zdb {

class TZDBDatabaseFile;
class TZDBDatabaseFreeSpaceManager;

inline constexpr int32_t kLockTries = 4500;
// The largest run of pages a transaction takes into the reserve at once.
inline constexpr int32_t kMaxReserveRun = 32;
inline constexpr uint32_t kLockSleepMs = 20;
// Page sizes a database may have.
inline constexpr int32_t kMinPageSize = 512;
inline constexpr int32_t kMaxPageSize = 32767;

// How a database file is to be opened.
struct TZDBOpenMode {
  bool ReadOnly = false;
  bool Exclusive = false;
  bool MultiUser = false;
};

// What an open settled on: a read-only file opens read-only and single-user,
// an exclusive open single-user; and whether the file asks for repair.
struct TZDBOpenResult {
  bool ReadOnly = false;
  bool MultiUser = false;
  bool NeedsRepair = false;
};

class TZDBDiskPageManager : public TZDBPageManager {
 public:
  TZDBDiskPageManager();
  ~TZDBDiskPageManager() override;

  int32_t GetPageCount() override;
  bool IsCachedPageValid(int32_t sessionID, const TZDBPage& page) override;
  void RememberPageValidity(int32_t sessionID, TZDBPage& page) override;
  // Hands out the lowest page of the reserve. An empty reserve first takes
  // a run from the free-space maps under one write lock: 1 page, then 2, 4
  // ... up to kMaxReserveRun as the transaction goes on taking pages, and
  // never more than the file holds free unless its first page needs a
  // growth (so the file grows exactly when one page at a time would grow
  // it, and pages come in the same order).
  void AllocatePage(TZDBPage* page) override;
  // Makes the reserve hold at least count pages, taking those it lacks
  // under one write lock and one read and write of the maps and the
  // header. After a failure every page of the reserve is given back.
  void ReservePages(int32_t count) override;
  // Gives every page of the reserve back to the maps (none was ever stored
  // on) and starts the runs from 1 page again. Called at the end of every
  // transaction (ApplyChanges, CancelChanges) and by CloseDatabase.
  void ReleaseReservedPages() override;
  // Pages the reserve holds (tests).
  const std::vector<int32_t>& ReservedPages() const { return reserved_; }
  void FreePage(int32_t pageNo) override;
  bool ReadPage(TZDBPage* page) override;
  // The stored bytes of a page that no list holds (neither a session's
  // changes nor the shared cache: CachedPage has just answered so, under the
  // same hold of the section), in place in the file's mapping, which is what
  // GetPage(sessionID, pageNo, Validate, any type) would read from the file:
  // a plain file mapped for reads (single user, writable), whose stored
  // bytes are the page as read. Else nullptr. Refuses what GetPage refuses
  // (CheckPageToRead). Nothing is cached: for reading at once, under the
  // section, by a reader that writes nothing into the bytes (the mapping is
  // read-only).
  const uint8_t* StoredPageInPlace(int32_t pageNo);
  const uint8_t* StoredPageIfKnown(int32_t pageNo) const override;
  void WritePage(TZDBPage* page) override;
  // A run of a plain file in one vectored write (enciphered pages one by
  // one).
  void WritePages(TZDBPage* const* pages, int32_t count) override;
  void RemovePage(int32_t sessionID, int32_t pageNo) override;
  // Refuses the free-space map pages (30434): they are read and written by
  // the free-space manager alone, never through the cache.
  void CheckPageToRead(int32_t pageNo) override;
  void ApplyChanges(int32_t sessionID) override;
  int32_t ReadStoredModificationID(int32_t pageNo) override;
  // The page's data area matches the CRC stored in its header, or none is
  // kept (0: a page written before CRCs were kept in plain files, a page of
  // a direct file, a map page). A page written only in part (a torn write
  // at a power cut) or damaged otherwise fails.
  bool IsPageIntact(const TZDBPage& page) const override;
  // For the repair, which must see a damaged page as it is: fills the
  // buffer of `page` (a page object of this manager in no list, numbered)
  // with the stored bytes, past the cache and unchecked, an encrypted
  // page's data area deciphered. Answers how many bytes of the page the
  // file held when it was opened: PageSize, fewer for the page it ended
  // inside (the rest zero), 0 for a page past its end or a read that fails.
  int32_t ReadStoredPage(TZDBPage& page);
  // Whether a whole page as ReadStoredPage gives it matches the CRC in its
  // header, where the file keeps one (as IsPageIntact; in an encrypted file
  // every page but the plain ones).
  bool StoredPageIntact(const TZDBPage& page) const;

  void CreateDatabase(const std::string& fileName, const TZDBPassword& password, int16_t pageSize,
                      uint16_t pagesPerExtent);
  TZDBOpenResult OpenDatabase(const std::string& fileName, const TZDBPassword& password,
                              const TZDBOpenMode& mode);
  // Syncs a writable file, closes it and drops the cached pages.
  void CloseDatabase();
  bool IsOpen() const;
  // Makes every write so far durable (a commit with flush).
  void FlushFileBuffers();
  // Whether a commit syncs the file at its two ordering points (default
  // on).
  bool CommitSyncs() const { return commitSyncs_; }
  void SetCommitSyncs(bool on) { commitSyncs_ = on; }
  // With the commit syncs on, makes every write so far durable before the
  // next one (nativeError when the system cannot).
  void SyncOrderingPoint(int32_t nativeError);

  // The in-memory copy of the file header (the counts as last read or
  // written).
  const TZDBDatabaseFileHeader& GetHeader() const { return header_; }
  // The password and algorithm; after an open the file's algorithm.
  const TZDBPassword& GetPasswordRecord() const { return password_; }
  bool IsEncrypted() const { return header_.Encrypted != 0; }
  // Opened exclusively: no other open shares the file.
  bool IsExclusive() const { return exclusive_; }
  const TZDBDatabaseFile& DatabaseFile() const { return *file_; }
  // Nil while the file is closed.
  TZDBDatabaseFreeSpaceManager* FreeSpaceManager() const { return freeSpace_.get(); }
  // Which cached table pages a session may use unchecked (multi-user).
  TZDBDiskTablePagesCacheManager& PagesCacheManager() { return pagesCache_; }
  int64_t HeaderOffset() const { return headerOffset_; }
  int64_t FirstPageOffset() const { return firstPageOffset_; }
  int32_t WriteLockCount() const { return writeLockCount_; }
  // The file's header marked it, when it was opened, as left in the middle
  // of a commit (any mark but the one for a page found damaged in a file
  // that was consistent): pages that commit wrote may be torn, half new and
  // half from their earlier life.
  bool OpenedInCommit() const { return openedInCommit_; }
  // Whole pages the file holds, whatever its header counts.
  int32_t FilePageCount();
  // The file holds part of a page after its last whole one.
  bool FileEndsInsidePage();

  // Reads the stored header into the in-memory copy.
  void ReadHeader();
  // Puts the counts into the header and writes it in one write when they
  // changed (with State 2 again when endUnsafeChange).
  void StoreCounters(int32_t lastUsedPageNo, int32_t totalPageCount, bool endUnsafeChange = false);

  // The repair mark. BeginUnsafeChange stores State 1 before writes that
  // must not be seen half done (a commit, a growth of the file); the answer
  // tells whether the mark was not there already (State 2, or 3: a page
  // was found damaged), and only then does EndUnsafeChange (or
  // StoreCounters(..., true)) put back the State it found. MarkForRepair
  // stores it after a failure, reporting nothing of its own.
  bool BeginUnsafeChange();
  // Writes the header, with the State BeginUnsafeChange found again when
  // setByThisChange.
  void EndUnsafeChange(bool setByThisChange);
  void MarkForRepair() noexcept override;

  int64_t GetPageOffset(int32_t pageNo) const;
  // A byte range inside one stored page, read or written in the file
  // directly: no cache, no cipher, no CRC.
  void ReadFromPage(void* buffer, int32_t pageNo, uint16_t count, uint16_t offset);
  void WriteToPage(const void* buffer, int32_t pageNo, uint16_t count, uint16_t offset);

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
  // The count bytes from offsetInPage as one range lock (one call for many
  // bytes); the unlock must name the same range.
  bool LockPageRegion(int32_t pageNo, int32_t offsetInPage, int32_t count);
  bool UnlockPageRegion(int32_t pageNo, int32_t offsetInPage, int32_t count);
  // How the byte locks of the file are waited for.
  const TZDBRetryPolicy& LockRetry() const { return lockRetry_; }
  void SetLockRetry(const TZDBRetryPolicy& policy) { lockRetry_ = policy; }

  // The next object id of the database (tables, fields, indexes,
  // constraints).
  int32_t GetNextObjectID();

  void GrowFile(int32_t count);
  // Cuts count pages off the end of the file; the header (with the page
  // count and lastUsedPageNo) is written first, in one write.
  void ShrinkFile(int32_t count, int32_t lastUsedPageNo);
  // Cuts every free page at the end of the file (the database is open
  // exclusively).
  void TruncateFreePages();

  // In place with the database's key of that algorithm (made from password
  // on first use, kept until the database closes); False on any failure.
  // An algorithm above 7 leaves the bytes and answers True.
  bool EncryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);
  bool DecryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);
  // Whether a page that fails the check is refused (an open sets it: not
  // in a file that asks for repair; the user may go on without one).
  void SetRefuseDamaged(bool on) { refuseDamaged_ = on; }
  // Replaces the engine's cipher (tests).
  void SetPageCipher(const TZDBPageCipher& cipher) { pageKeys_.SetCipher(cipher); }

  bool IsMapPage(int32_t pageNo) const;

 protected:
  // The ordering points of a commit: SyncOrderingPoint.
  void OrderingPoint(int32_t nativeError) override { SyncOrderingPoint(nativeError); }

 private:
  void CheckOpen(int32_t nativeError) const;
  bool IsWritable() const;
  void SetPageSize(int32_t pageSize);
  // Stored plain even in an encrypted database.
  bool IsPlainPage(const TZDBPage& page) const;
  void WriteHeader();
  void ReadEncryptionHeader();
  void WriteEncryptionHeader();
  void ReadLockHeader();
  void WriteLockHeader();
  void WriteInitialNextObjectID();
  // Marks a stored page freed (FreePage).
  void StampFreed(int32_t pageNo);
  // Counts the page's write (ModificationID + 1) and keeps its CRC; the
  // bytes to store: the page's own, or in an encrypted database their
  // enciphered copy in cipherBuffer.
  const uint8_t* PrepareWrite(TZDBPage* page, uint8_t* cipherBuffer);
  // The stored bytes of a page hold a page that matches its kept CRC (a
  // freed page passes: it is no data).
  bool IsStoredPageSound(const uint8_t* bytes) const;
  // Raises EZDBDamagedPage for a stored page that is not sound (not under
  // repair, not for a map page); hashes a page once until it is written.
  void CheckStoredPage(int32_t pageNo, const uint8_t* bytes);
  [[noreturn]] void RaiseDamaged(int32_t pageNo, EZDBException error);
  // The repair mark for a damaged file (kStateDamaged over a consistent
  // one), where it can be written.
  void MarkDamaged() noexcept;
  bool IsReadOnlyFile(const std::string& fileName, bool& multiUser);
  // The fixed area's positions for a header at headerOffset.
  void PlaceHeader(int64_t headerOffset);

  std::unique_ptr<TZDBDatabaseFile> file_;
  std::unique_ptr<TZDBDatabaseFreeSpaceManager> freeSpace_;
  TZDBDatabaseFileHeader header_;
  TZDBDatabaseEncryptionHeader encryptionHeader_;
  TZDBPassword password_;
  TZDBDatabaseLockHeader lockHeader_;
  int32_t writeLockCount_ = 0;
  bool exclusive_ = false;
  bool openedInCommit_ = false;
  int64_t openedSize_ = 0;
  // The State an unsafe change that set the mark puts back at its end.
  uint8_t stateAfterChange_ = kStateConsistent;
  TZDBDiskTablePagesCacheManager pagesCache_;
  int64_t headerOffset_ = 0;
  int64_t encryptionHeaderOffset_ = TZDBDatabaseFileHeader::kSize;
  int64_t lockHeaderOffset_ = encryptionHeaderOffset_ + TZDBDatabaseEncryptionHeader::kSize;
  int64_t nextObjectIDOffset_ = lockHeaderOffset_ + TZDBDatabaseLockHeader::kSize;
  int64_t firstPageOffset_ = nextObjectIDOffset_ + 4;
  TZDBPageKeys pageKeys_;
  TZDBRetryPolicy lockRetry_{kLockTries, kLockSleepMs, true};
  bool commitSyncs_ = true;
  // Pages taken from the maps for the allocations to come, lowest last:
  // marked used on the disk, in no session's lists, never written.
  std::vector<int32_t> reserved_;
  // Pages the next run takes when the reserve is empty.
  int32_t nextRun_ = 1;
  // A page's bytes as stored, for enciphering without touching the page.
  std::unique_ptr<uint8_t[]> writeBuffer_;
  // The pages whose stored bytes passed the check since this manager last
  // wrote them.
  class PageSet {
   public:
    bool Has(int32_t pageNo) const {
      const size_t word = static_cast<size_t>(pageNo) >> 6;
      return pageNo >= 0 && word < bits_.size() && (bits_[word] >> (pageNo & 63) & 1) != 0;
    }
    void Add(int32_t pageNo) {
      if (pageNo < 0) return;
      const size_t word = static_cast<size_t>(pageNo) >> 6;
      if (word >= bits_.size()) bits_.resize(word + 1 + word / 4);
      bits_[word] |= uint64_t{1} << (pageNo & 63);
    }
    void Remove(int32_t pageNo) {
      const size_t word = static_cast<size_t>(pageNo) >> 6;
      if (pageNo >= 0 && word < bits_.size()) bits_[word] &= ~(uint64_t{1} << (pageNo & 63));
    }
    // Forgets firstPageNo and every page after it.
    void RemoveFrom(int32_t firstPageNo) {
      const int32_t first = std::max(firstPageNo, 0);
      size_t word = static_cast<size_t>(first) >> 6;
      if (word >= bits_.size()) return;
      bits_[word] &= (uint64_t{1} << (first & 63)) - 1;
      for (++word; word < bits_.size(); ++word) bits_[word] = 0;
    }
    void Clear() { bits_.clear(); }

   private:
    std::vector<uint64_t> bits_;
  };
  PageSet verified_;
  // Whether a page that fails the check is refused: not in a file that
  // asked for repair when it was opened.
  bool refuseDamaged_ = true;
  // The pages of a run being written (kept to save an allocation each).
  std::vector<os::TFile::TWritePiece> writePieces_;
};

}  // namespace zdb
