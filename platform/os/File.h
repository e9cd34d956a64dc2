// Files with handle-owned byte-range locks and share modes.
//
// Locks are open-file-description locks, so they belong to one TFile (one
// open of the file), never to the process: a second TFile on the same file in
// the same process conflicts with the first exactly as another process does,
// and closing one TFile never drops the locks of another. A registry of the
// ranges each TFile holds adds what the kernel's locks lack:
//   - locking a range that overlaps one this handle holds fails (the kernel
//     would merge them silently, and a later unlock would split the held
//     range);
//   - an unlock must name exactly a range this handle holds;
// so a lock-and-release probe of a held byte fails at the lock and never
// releases the holder's lock.
//
// Share modes are emulated with shared locks on four sentinel bytes that no
// file ever reaches:
//
//   kShareLockBase + 0   held by every handle with read access
//   kShareLockBase + 1   held by every handle with write access
//   kShareLockBase + 2   held by every handle that denies reading to others
//   kShareLockBase + 3   held by every handle that denies writing to others
//
// An open first takes its own sentinel locks, then tests the opposite bytes
// for locks of other handles (reading needs no "deny read" holder, denying
// writes needs no "write access" holder, and so on) and fails with EBUSY on a
// conflict. Taking before testing means two racing openers cannot both miss
// each other. Only programs that open files through this layer take part.
//
// Failures return false and leave the error number (errno values) in
// LastError(). A lock held by another handle gives EAGAIN, a range this
// handle already holds EAGAIN too, an unlock of a range not held EINVAL:
// none of them is a lost-connection error (IsNetworkError).
//
// Writes loop until every byte is written; a write that stops early (a full
// disk) fails with the bytes written so far in `done`. Reads loop until the
// count or the end of the file; stopping at the end is success.
//
// Mapped reads (SetMappedReads): reads are copied out of a shared read-only
// mapping of the file instead of costing a system call each. The mapping is
// made at the first read, reserves more address space than the file holds
// (so that growth needs no new mapping) and serves only the bytes this
// handle knows the file to hold; a read past them goes through the system
// call, which also learns the new size. Writes through the handle are seen
// by the mapping at once (one page cache). A file cut shorter by another
// handle while it is mapped would end the process (SIGBUS) at the next read
// of the cut part: only a handle whose owner is the file's only writer may
// map it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace os {

// The one numbering of access and share modes in the system: what a handle
// does with the file, and what other handles may do while it is open.
enum class TFileAccess : uint8_t { Read = 1, Write = 2, ReadWrite = 3 };
enum class TFileShare : uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

constexpr bool Reads(TFileAccess access) {
  return (static_cast<uint8_t>(access) & 1) != 0;
}
constexpr bool Writes(TFileAccess access) {
  return (static_cast<uint8_t>(access) & 2) != 0;
}
constexpr bool LetsRead(TFileShare share) {
  return (static_cast<uint8_t>(share) & 1) != 0;
}
constexpr bool LetsWrite(TFileShare share) {
  return (static_cast<uint8_t>(share) & 2) != 0;
}
enum class TFileDisposition { OpenExisting, CreateAlways };

class TFile {
 public:
  // First of the four sentinel bytes of the share modes.
  static constexpr int64_t kShareLockBase = INT64_C(0x7FFFFFFFFFFFFFF0);

  TFile() = default;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile();  // closes without reporting

  // Opens (or, CreateAlways, creates or empties) path. An existing file is
  // emptied only once the share modes allow this open.
  bool Open(const std::string& path, TFileAccess access, TFileShare share,
            TFileDisposition disposition);
  // A new file in folder, readable and writable by the owner alone and
  // removed from the folder at once: it vanishes when the handle closes.
  bool OpenTemporary(const std::string& folder);
  // Closes the handle (when there is one) and opens the same path again with
  // the same modes; the locks of the old handle are gone.
  bool Reopen();
  // Removes the file's name from its folder while it stays open (it then
  // lives as a temporary file until the handle closes).
  bool RemoveName();
  // Flushes a file written since its last flush (not a temporary one), then
  // closes; the handle is closed even when that fails.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  // False when the handle no longer works (a lost network connection).
  bool IsAlive();

  // The position that Read and Write use; any position >= 0 may be set.
  bool Seek(int64_t position);
  int64_t Position() const { return position_; }

  bool Read(void* buffer, int32_t count, int32_t& done) {
    return ReadAt(buffer, count, position_, done);
  }
  bool Write(const void* buffer, int32_t count, int32_t& done) {
    return WriteAt(buffer, count, position_, done);
  }
  // Both leave the position behind the bytes moved.
  bool ReadAt(void* buffer, int32_t count, int64_t position, int32_t& done);
  bool WriteAt(const void* buffer, int32_t count, int64_t position, int32_t& done);
  // One write of several buffers to consecutive bytes from position (2 GB
  // in all): a run of adjacent pages in one system call per
  // kMaxWritePieces. Fails as WriteAt does, with the bytes written so far in
  // done; the fault injection counts it as one write, and the power-cut
  // simulation keeps its pieces apart, as the system may store any of them.
  struct TWritePiece {
    const void* data;
    int32_t count;
  };
  static constexpr int32_t kMaxWritePieces = 1024;
  bool WriteAt(const TWritePiece* pieces, int32_t pieceCount, int64_t position, int32_t& done);

  bool GetSize(int64_t& size);
  // Grows with zeros (taking the disk space at once where the file system
  // can) or cuts.
  bool SetSize(int64_t size);
  // Makes everything written so far durable, with the file's metadata.
  bool Flush();
  // Makes the data written so far durable, and the size, which reading it
  // back needs; the other metadata (times) may lag. Cheaper than Flush.
  bool DataSync();

  // Reads through a mapping (see above). A setting of the object: it holds
  // across Close, Open and Reopen, which drop the mapping itself.
  void SetMappedReads(bool on);
  bool MappedReads() const { return mappedReads_; }
  // The count bytes at position in place in the mapping, when a mapped read
  // of them would be served from it; else nullptr (no mapped reads, a closed
  // or write-only handle, bytes not known to be in the file, no mapping).
  // For reading at once: any later call on the handle may drop the mapping.
  const uint8_t* MappedBytes(int64_t position, int32_t count);
  // The same, from the mapping as it stands (nothing mapped or learnt):
  // for a prefetch.
  const uint8_t* MappedBytesKnown(int64_t position, int32_t count) const {
    if (map_ == nullptr || position < 0 || count < 0 || position + count > mappedSize_) {
      return nullptr;
    }
    return map_ + position;
  }

  // Exclusive lock of count bytes at offset, held by this handle.
  bool Lock(int64_t offset, int64_t count);
  bool Unlock(int64_t offset, int64_t count);

  int LastError() const { return error_; }
  const std::string& Path() const { return path_; }
  TFileAccess Access() const { return access_; }
  TFileShare Share() const { return share_; }

  // Tests: closes the descriptor behind the object's back, as a dropped
  // network connection kills a handle; Reopen heals it.
  void LoseHandleForTest();

 private:
  bool Fail(int error) {
    error_ = error;
    return false;
  }
  bool OpenDescriptor(TFileDisposition disposition);
  // The mapping for reads up to position + count, made or grown when
  // needed; false when those bytes are not known to be in the file (or no
  // mapping can be made).
  bool Mapped(int64_t position, int32_t count);
  void Unmap();
  bool TakeShareLocks();
  void CloseDescriptor();

  int fd_ = -1;
  std::string path_;
  TFileAccess access_ = TFileAccess::Read;
  TFileShare share_ = TFileShare::None;
  bool temporary_ = false;
  // False when the file could be opened for reading only: its byte locks
  // are then shared locks, which still conflict with every exclusive one.
  bool exclusiveLocks_ = true;
  bool dirty_ = false;
  int64_t position_ = 0;
  int error_ = 0;
  std::map<int64_t, int64_t> held_;  // offset -> count of each held range
  bool mappedReads_ = false;
  const uint8_t* map_ = nullptr;  // the mapping, or nullptr
  int64_t mapLength_ = 0;         // bytes of address space it reserves
  int64_t mappedSize_ = 0;        // bytes of it known to be in the file
};

bool FileExists(const std::string& path);
// Removes path; fails with EBUSY while a TFile has it open, as the share
// modes keep others from deleting an open file.
bool DeleteFile(const std::string& path, int* error = nullptr);
// Gives the file (or folder) at `from` the name `to` on the same file
// system, unless `to` exists already: then nothing changes and the error is
// EEXIST. No moment exists at which `to` names a half-moved file.
bool RenameNoReplace(const std::string& from, const std::string& to, int* error = nullptr);
// A new folder "prefix-XXXXXX" in parent, readable and writable by the
// owner alone; its path, or empty (error set) when it cannot be made.
std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix,
                               int* error = nullptr);
// Makes the entries of a folder (names created, renamed or removed in it)
// durable.
bool SyncFolder(const std::string& folder, int* error = nullptr);
// The folder for temporary files: $TMPDIR, else /tmp.
std::string TempFolder();
// The user's home folder: $HOME when it is an absolute path, else the
// account's; empty when neither is known.
std::string HomeFolder();
// The user's documents folder: $XDG_DOCUMENTS_DIR when it names one, else
// Documents in the home folder when there is one, else the home folder.
std::string DocumentsFolder();
// `path` is `folder` or lies below it, both with their links resolved (a
// part that does not exist yet taken as written).
bool PathInside(const std::string& folder, const std::string& path);
// The system's text for an error number.
std::string SysErrorMessage(int error);
// Errors that show a handle or its connection is broken rather than a
// refusal: a failing lock call with one of them means the file system cannot
// lock at all.
bool IsNetworkError(int error);

// Fault injection for tests of failure paths. Writes and syncs are counted
// across the process from the moment a fault is set; the nth write from then
// on (1 = the next one) misbehaves once. Reset clears every fault.
class TFileFaults {
 public:
  // The nth write stores nothing and fails with error.
  static void FailWrite(int nth, int error);
  // The nth write stores only its first `keep` bytes, then fails as on a
  // full disk (ENOSPC).
  static void ShortenWrite(int nth, int32_t keep);
  // The disk fills at the nth write (0: now), as a real one does: from then
  // until Reset a write stores only what falls within its file's size
  // (bytes written again) and fails with ENOSPC when it reaches past it,
  // and every growth of a file fails with ENOSPC; the filling write stores
  // `keep` bytes more. Shrinking still works.
  static void FillDisk(int nth, int32_t keep = 0);
  // The nth write stores its first `keep` bytes, then the process ends at
  // once with kCrashExitCode (for a forked child standing in for a crash).
  static void CrashAtWrite(int nth, int32_t keep);
  static constexpr int kCrashExitCode = 86;
  // A killed process ends a write between two pages of the system's cache
  // (4 KB of the file): the nth write stores its bytes up to the kth
  // 4 KB boundary of the file inside it (1 = the first after its start),
  // then the process ends at once with kCrashExitCode. A write with fewer
  // boundaries inside is stored whole before the process ends.
  static constexpr int64_t kCachePageSize = 4096;
  static void CrashAtCachePage(int nth, int32_t k);
  // The 4 KB boundaries of the file inside a write (where a kill may end it).
  static int32_t CachePagesInside(int64_t position, int32_t count);
  // From now on every write tells `watch` how many such boundaries it holds,
  // in the order of the writes (a sweep learns where a kill can end each);
  // an empty function stops it. Reset stops it too.
  static void WatchWrites(std::function<void(int32_t boundaries)> watch);
  // The nth sync (Flush, or the sync of a Close) from now on fails with
  // error, and so does every later one until Reset, as a disk that lost
  // written data keeps failing its syncs.
  static void FailSync(int nth, int error);
  // Every system call moves at most `bytes` bytes (0 = no limit), so that
  // the loops around partial reads and writes run.
  static void LimitTransfer(int32_t bytes);
  // Power-cut simulation. From now on the writes and size changes of every
  // file made since its last sync (Flush, DataSync, a flushing Close) are
  // kept apart as not yet durable. The nth write from now cuts the power
  // instead of writing: the changes not yet durable (that write included)
  // are taken back, a random subset of them is stored again in a random
  // order, the last one stored possibly only in part, and the process ends
  // at once with kCrashExitCode. seed fixes every draw. A file closed
  // without a sync keeps its changes.
  static void CutPowerAtWrite(int nth, uint32_t seed);
  // Write faults set that have not fired yet: a sweep that sets one at
  // every write in turn is over when its fault outlives the workload.
  static int PendingWriteFaults();
  static void Reset();
};

}  // namespace os
