#include "platform/os/File.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

namespace os {

namespace {

// Sentinel bytes of the share modes (see the header).
enum : int64_t { kReadAccess = 0, kWriteAccess = 1, kDenyRead = 2, kDenyWrite = 3 };

bool SetLock(int fd, short type, int64_t offset, int64_t count) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = count;
  while (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// True when another open file description holds a lock that would conflict
// with an exclusive lock of the byte (locks of fd's own description never
// conflict).
bool HeldByOthers(int fd, int64_t offset, int64_t count) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = count;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Fault injection state; `armed` keeps the write path to one relaxed load
// when no test uses it.
struct Fault {
  enum Kind { kFail, kShorten, kCrash, kCrashAtCachePage } kind;
  int64_t at;  // value of writeCount at which it fires
  int error;
  int32_t keep;
};
std::atomic<bool> armed{false};
std::atomic<int64_t> writeCount{0};
std::atomic<int32_t> maxTransfer{0};
std::atomic<int64_t> syncCount{0};
// The count from which every sync fails (0: none), and with which error.
std::atomic<int64_t> failSyncFrom{0};
std::atomic<int> syncError{0};
// The write at which the disk fills (none unless diskFull), and what of
// that write is stored.
std::atomic<bool> diskFull{false};
std::atomic<int64_t> diskFullFrom{0};
std::atomic<int32_t> diskFullKeep{0};
std::mutex faultMutex;
std::vector<Fault> faults;
std::function<void(int32_t)> writeWatch;

void AddFault(Fault::Kind kind, int nth, int error, int32_t keep) {
  std::lock_guard<std::mutex> lock(faultMutex);
  faults.push_back({kind, writeCount.load() + nth, error, keep});
  armed = true;
}

// The fault for the write that has just been counted as number n, if any.
bool TakeFault(int64_t n, Fault& out) {
  std::lock_guard<std::mutex> lock(faultMutex);
  auto it = std::find_if(faults.begin(), faults.end(), [n](const Fault& f) { return f.at == n; });
  if (it == faults.end()) return false;
  out = *it;
  faults.erase(it);
  return true;
}

// fsync (fdatasync when dataOnly), or the injected failure of a sync.
int Sync(int fd, bool dataOnly = false) {
  const int64_t n = syncCount.fetch_add(1, std::memory_order_relaxed) + 1;
  const int64_t from = failSyncFrom.load(std::memory_order_relaxed);
  if (from > 0 && n >= from) {
    errno = syncError.load(std::memory_order_relaxed);
    return -1;
  }
  return dataOnly ? fdatasync(fd) : fsync(fd);
}

// Power-cut simulation (TFileFaults::CutPowerAtWrite). Every change of a
// file since its last sync is kept with what it replaced, so that the cut
// can take the file back to its durable image and then store a random part
// of the changes again.
struct PendingChange {
  int64_t offset;                 // a write: where; a size change: -1
  std::vector<uint8_t> data;      // a write: the bytes written
  int64_t sizeBefore;             // the file's size before the change
  int64_t sizeAfter;              // a size change: the new size
  std::vector<uint8_t> replaced;  // the old bytes the change overwrote or cut
};
std::atomic<bool> powerCutArmed{false};
int64_t powerCutAt = 0;  // value of writeCount at which the power goes
uint32_t powerCutSeed = 0;
std::map<int, std::vector<PendingChange>> pendingChanges;  // by descriptor

int64_t SizeOf(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

std::vector<uint8_t> ReadRange(int fd, int64_t offset, int64_t count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(count, 0)));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pread(fd, bytes.data() + done, bytes.size() - done,
                      static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

void WriteRange(int fd, int64_t offset, const uint8_t* data, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(fd, data + done, count - done,
                       static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void CutSize(int fd, int64_t size) {
  while (ftruncate(fd, size) != 0 && errno == EINTR) {
  }
}

// A write about to happen, with the bytes it will overwrite.
PendingChange WriteChange(int fd, const void* buffer, int32_t count, int64_t position) {
  const int64_t size = SizeOf(fd);
  const auto* p = static_cast<const uint8_t*>(buffer);
  return {position, std::vector<uint8_t>(p, p + count), size, 0,
          ReadRange(fd, position, std::min<int64_t>(count, size - position))};
}

void Undo(int fd, const PendingChange& c) {
  if (c.offset >= 0) {
    WriteRange(fd, c.offset, c.replaced.data(), c.replaced.size());
  } else if (c.sizeAfter < c.sizeBefore) {
    CutSize(fd, c.sizeBefore);
    WriteRange(fd, c.sizeAfter, c.replaced.data(), c.replaced.size());
  }
  CutSize(fd, c.sizeBefore);
}

// The power goes before `chosen` (a change of fd) is made: each file goes
// back to what its last sync made durable, then a random part of the later
// changes, `chosen` among them, is stored in a random order, the last write
// possibly torn.
[[noreturn]] void CutPower(int fd, PendingChange chosen) {
  for (auto& [file, changes] : pendingChanges) {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) Undo(file, *it);
  }
  pendingChanges[fd].push_back(std::move(chosen));
  std::mt19937 random(powerCutSeed);
  // How much of what was pending reaches the disk varies with the seed.
  const uint32_t keepPercent = 20 + random() % 61;
  for (auto& [file, changes] : pendingChanges) {
    std::vector<const PendingChange*> kept;
    for (const PendingChange& c : changes) {
      if (random() % 100 < keepPercent) kept.push_back(&c);
    }
    std::shuffle(kept.begin(), kept.end(), random);
    for (size_t i = 0; i < kept.size(); ++i) {
      const PendingChange& c = *kept[i];
      if (c.offset < 0) {
        CutSize(file, c.sizeAfter);
        continue;
      }
      size_t count = c.data.size();
      if (i + 1 == kept.size() && random() % 2 == 0) count = random() % (count + 1);
      WriteRange(file, c.offset, c.data.data(), count);
    }
  }
  _exit(TFileFaults::kCrashExitCode);
}

// Records a change about to be made to fd; the power goes instead when
// writeNo is the write chosen for the cut.
void RecordChange(int fd, PendingChange change, int64_t writeNo) {
  std::lock_guard<std::mutex> lock(faultMutex);
  if (writeNo != 0 && writeNo == powerCutAt) CutPower(fd, std::move(change));
  pendingChanges[fd].push_back(std::move(change));
}

void ForgetChanges(int fd) {
  if (!powerCutArmed.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(faultMutex);
  pendingChanges.erase(fd);
}

// A disk that FillDisk filled refuses every growth.
bool DiskFull() {
  if (!diskFull.load(std::memory_order_relaxed)) return false;
  return writeCount.load(std::memory_order_relaxed) >= diskFullFrom.load(std::memory_order_relaxed);
}

size_t Chunk(int64_t left) {
  int32_t limit = maxTransfer.load(std::memory_order_relaxed);
  return static_cast<size_t>(limit > 0 ? std::min<int64_t>(left, limit) : left);
}

}  // namespace

TFile::~TFile() {
  Close();
}

bool TFile::Open(const std::string& path, TFileAccess access, TFileShare share,
                 TFileDisposition disposition) {
  if (fd_ >= 0) return Fail(EBUSY);
  if (!Reads(access) && !Writes(access)) return Fail(EINVAL);
  path_ = path;
  access_ = access;
  share_ = share;
  temporary_ = false;
  return OpenDescriptor(disposition);
}

bool TFile::OpenDescriptor(TFileDisposition disposition) {
  int flags = O_CLOEXEC | (disposition == TFileDisposition::CreateAlways ? O_CREAT : 0);
  // Exclusive byte locks need a descriptor open for writing, so a read-only
  // handle is opened for writing too when the file allows it (this layer
  // still refuses its writes).
  exclusiveLocks_ = true;
  int fd = open(path_.c_str(), flags | O_RDWR, 0666);
  if (fd < 0 && !Writes(access_) && (errno == EACCES || errno == EROFS || errno == ETXTBSY)) {
    exclusiveLocks_ = false;
    fd = open(path_.c_str(), flags | O_RDONLY, 0666);
  }
  if (fd < 0) return Fail(errno);
  fd_ = fd;
  position_ = 0;
  dirty_ = false;
  held_.clear();
  if (!TakeShareLocks()) {
    int error = error_;
    CloseDescriptor();
    return Fail(error);
  }
  if (disposition == TFileDisposition::CreateAlways && ftruncate(fd_, 0) != 0) {
    int error = errno;
    CloseDescriptor();
    return Fail(error);
  }
  return true;
}

bool TFile::TakeShareLocks() {
  const int64_t base = kShareLockBase;
  struct Mark {
    bool take;
    int64_t byte;
  } marks[] = {
      {Reads(access_), kReadAccess},
      {Writes(access_), kWriteAccess},
      {!LetsRead(share_), kDenyRead},
      {!LetsWrite(share_), kDenyWrite},
  };
  for (const Mark& m : marks) {
    if (m.take && !SetLock(fd_, F_RDLCK, base + m.byte, 1)) return Fail(errno);
  }
  // Each mark conflicts with a holder of the opposite byte.
  const int64_t opposite[] = {kDenyRead, kDenyWrite, kReadAccess, kWriteAccess};
  for (int i = 0; i < 4; ++i) {
    if (marks[i].take && HeldByOthers(fd_, base + opposite[i], 1)) return Fail(EBUSY);
  }
  return true;
}

bool TFile::OpenTemporary(const std::string& folder) {
  if (fd_ >= 0) return Fail(EBUSY);
  std::string name = (folder.empty() ? std::string(".") : folder) + "/ZDBXXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno);
  unlink(name.c_str());
  fd_ = fd;
  path_ = name;
  access_ = TFileAccess::ReadWrite;
  share_ = TFileShare::None;
  temporary_ = true;
  exclusiveLocks_ = true;
  dirty_ = false;
  position_ = 0;
  held_.clear();
  return true;
}

bool TFile::Reopen() {
  if (temporary_ || path_.empty()) return Fail(ENOENT);
  CloseDescriptor();
  return OpenDescriptor(TFileDisposition::OpenExisting);
}

bool TFile::RemoveName() {
  if (fd_ < 0) return Fail(EBADF);
  if (unlink(path_.c_str()) != 0) return Fail(errno);
  temporary_ = true;
  return true;
}

void TFile::CloseDescriptor() {
  Unmap();
  if (fd_ >= 0) ForgetChanges(fd_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_.clear();
}

bool TFile::Close() {
  Unmap();
  if (fd_ < 0) return true;
  int error = 0;
  if (dirty_ && !temporary_ && Sync(fd_) != 0) error = errno;
  ForgetChanges(fd_);
  dirty_ = false;
  if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
  fd_ = -1;
  held_.clear();
  return error == 0 || Fail(error);
}

bool TFile::IsAlive() {
  struct stat st;
  return fd_ >= 0 && fstat(fd_, &st) == 0;
}

bool TFile::Seek(int64_t position) {
  if (fd_ < 0) return Fail(EBADF);
  if (position < 0) return Fail(EINVAL);
  position_ = position;
  return true;
}

void TFile::SetMappedReads(bool on) {
  mappedReads_ = on;
  if (!on) Unmap();
}

void TFile::Unmap() {
  if (map_ != nullptr) munmap(const_cast<uint8_t*>(map_), static_cast<size_t>(mapLength_));
  map_ = nullptr;
  mapLength_ = 0;
  mappedSize_ = 0;
}

bool TFile::Mapped(int64_t position, int32_t count) {
  // Tests that limit transfers want the system calls' loops to run.
  if (!mappedReads_ || maxTransfer.load(std::memory_order_relaxed) > 0) return false;
  const int64_t end = position + count;
  if (map_ != nullptr && end <= mappedSize_) return true;
  // Past the bytes known so far: the file may have grown.
  const int64_t size = SizeOf(fd_);
  if (end > size) {
    if (map_ != nullptr) mappedSize_ = std::min(size, mapLength_);
    return false;
  }
  if (size > mapLength_) {
    // Room for the file to double before the next mapping.
    constexpr int64_t kMinReserve = INT64_C(1) << 30;
    const int64_t length = std::max(kMinReserve, size * 2);
    Unmap();
    void* map = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED) return false;
    map_ = static_cast<const uint8_t*>(map);
    mapLength_ = length;
  }
  mappedSize_ = size;
  return true;
}

const uint8_t* TFile::MappedBytes(int64_t position, int32_t count) {
  if (fd_ < 0 || !Reads(access_) || count < 0 || position < 0) return nullptr;
  return Mapped(position, count) ? map_ + position : nullptr;
}

bool TFile::ReadAt(void* buffer, int32_t count, int64_t position, int32_t& done) {
  done = 0;
  if (fd_ < 0 || !Reads(access_)) return Fail(EBADF);
  if (count < 0 || position < 0) return Fail(EINVAL);
  auto* p = static_cast<uint8_t*>(buffer);
  if (Mapped(position, count)) {
    std::memcpy(p, map_ + position, static_cast<size_t>(count));
    done = count;
    position_ = position + count;
    return true;
  }
  while (done < count) {
    ssize_t n = pread(fd_, p + done, Chunk(count - done), position + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      position_ = position + done;
      return Fail(errno);
    }
    if (n == 0) break;  // end of the file
    done += static_cast<int32_t>(n);
  }
  position_ = position + done;
  return true;
}

bool TFile::WriteAt(const void* buffer, int32_t count, int64_t position, int32_t& done) {
  const TWritePiece piece{buffer, count};
  return WriteAt(&piece, count < 0 ? -1 : 1, position, done);
}

bool TFile::WriteAt(const TWritePiece* pieces, int32_t pieceCount, int64_t position,
                    int32_t& done) {
  done = 0;
  if (fd_ < 0 || !Writes(access_)) return Fail(EBADF);
  int64_t total = 0;
  for (int32_t i = 0; i < pieceCount; ++i) {
    if (pieces[i].count < 0) return Fail(EINVAL);
    total += pieces[i].count;
  }
  if (pieceCount < 0 || total > INT32_MAX || position < 0 || position > INT64_MAX - total) {
    return Fail(EINVAL);
  }
  const auto count = static_cast<int32_t>(total);
  if (count == 0) {
    position_ = position;
    return true;
  }
  int32_t limit = count;
  int faultError = 0;
  bool crash = false;
  int64_t n = writeCount.fetch_add(1, std::memory_order_relaxed) + 1;
  if (armed.load(std::memory_order_relaxed)) {
    Fault f;
    if (TakeFault(n, f)) {
      switch (f.kind) {
        case Fault::kFail:
          limit = 0, faultError = f.error;
          break;
        case Fault::kShorten:
          limit = std::min(f.keep, count), faultError = ENOSPC;
          break;
        case Fault::kCrash:
          limit = std::min(f.keep, count), crash = true;
          break;
        case Fault::kCrashAtCachePage: {
          const int64_t page = TFileFaults::kCachePageSize;
          const int64_t boundary = (position / page + f.keep) * page;
          limit = static_cast<int32_t>(std::min<int64_t>(boundary - position, count));
          crash = true;
          break;
        }
      }
    }
    if (writeWatch) writeWatch(TFileFaults::CachePagesInside(position, count));
    const int64_t full = diskFullFrom.load(std::memory_order_relaxed);
    if (diskFull.load(std::memory_order_relaxed) && n >= full) {
      // What the file holds already can be written again; the filling
      // write stores `keep` bytes more.
      const int64_t fits = std::clamp<int64_t>(SizeOf(fd_) - position, 0, count);
      const int32_t room = n == full ? std::min(diskFullKeep.load(), count) : 0;
      if (fits < count) {
        limit = std::min(limit, std::max(static_cast<int32_t>(fits), room));
        faultError = ENOSPC;
      }
    }
  }
  if (powerCutArmed.load(std::memory_order_relaxed)) {
    // Each piece on its own, as the system may store the pieces of one
    // write in any order; the power goes before the first when the write is
    // the one chosen.
    int64_t at = position;
    for (int32_t i = 0; i < pieceCount; ++i) {
      RecordChange(fd_, WriteChange(fd_, pieces[i].data, pieces[i].count, at), i == 0 ? n : 0);
      at += pieces[i].count;
    }
  }
  // The pieces still to write: `first` and the bytes of it already written.
  int32_t first = 0;
  int64_t firstDone = 0;
  iovec vectors[kMaxWritePieces];
  int error = 0;
  while (done < limit) {
    while (first < pieceCount && firstDone >= pieces[first].count) ++first, firstDone = 0;
    size_t room = Chunk(limit - done);
    int used = 0;
    for (int32_t i = first; i < pieceCount && used < kMaxWritePieces && room > 0; ++i) {
      const size_t skip = i == first ? static_cast<size_t>(firstDone) : 0;
      const size_t take = std::min(static_cast<size_t>(pieces[i].count) - skip, room);
      if (take == 0) continue;
      vectors[used].iov_base =
          const_cast<uint8_t*>(static_cast<const uint8_t*>(pieces[i].data) + skip);
      vectors[used].iov_len = take;
      ++used;
      room -= take;
    }
    ssize_t w = pwritev(fd_, vectors, used, position + done);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (w == 0) {  // no progress: nothing more fits
      error = ENOSPC;
      break;
    }
    done += static_cast<int32_t>(w);
    // Past the pieces the call wrote whole.
    for (int64_t left = w; left > 0;) {
      const int64_t inFirst = std::min<int64_t>(left, pieces[first].count - firstDone);
      firstDone += inFirst;
      left -= inFirst;
      if (firstDone >= pieces[first].count) ++first, firstDone = 0;
    }
  }
  if (crash) _exit(TFileFaults::kCrashExitCode);
  if (done > 0) dirty_ = true;
  position_ = position + done;
  if (done < count) return Fail(error != 0 ? error : faultError);
  return true;
}

bool TFile::GetSize(int64_t& size) {
  struct stat st;
  if (fd_ < 0) return Fail(EBADF);
  if (fstat(fd_, &st) != 0) return Fail(errno);
  size = st.st_size;
  return true;
}

bool TFile::SetSize(int64_t size) {
  if (fd_ < 0 || !Writes(access_)) return Fail(EBADF);
  if (size < 0) return Fail(EINVAL);
  if (DiskFull() && size > SizeOf(fd_)) return Fail(ENOSPC);
  // The part that goes must never be read through the mapping again.
  mappedSize_ = std::min(mappedSize_, size);
  if (powerCutArmed.load(std::memory_order_relaxed)) {
    const int64_t before = SizeOf(fd_);
    RecordChange(fd_, {-1, {}, before, size, ReadRange(fd_, size, before - size)}, 0);
  }
  // A growth takes its disk blocks at once, so that a full disk refuses the
  // growth itself and not a later write into space the caller already
  // counts as its own. A refused growth leaves the size as it was; a file
  // system that cannot reserve grows the file with a hole instead.
  struct stat st;
  if (fstat(fd_, &st) == 0 && size > st.st_size) {
    int rc;
    while ((rc = fallocate(fd_, 0, st.st_size, size - st.st_size)) != 0 && errno == EINTR) {
    }
    if (rc == 0) {
      dirty_ = true;
      return true;
    }
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
      int error = errno;
      while (ftruncate(fd_, st.st_size) != 0 && errno == EINTR) {
      }
      return Fail(error);
    }
  }
  while (ftruncate(fd_, size) != 0) {
    if (errno != EINTR) return Fail(errno);
  }
  dirty_ = true;
  return true;
}

bool TFile::Flush() {
  if (fd_ < 0) return Fail(EBADF);
  if (Sync(fd_) != 0) return Fail(errno);
  ForgetChanges(fd_);
  dirty_ = false;
  return true;
}

bool TFile::DataSync() {
  if (fd_ < 0) return Fail(EBADF);
  if (Sync(fd_, true) != 0) return Fail(errno);
  ForgetChanges(fd_);
  dirty_ = false;
  return true;
}

bool TFile::Lock(int64_t offset, int64_t count) {
  if (fd_ < 0) return Fail(EBADF);
  if (count <= 0 || offset < 0 || offset > kShareLockBase - count) return Fail(EINVAL);
  // Refuse an overlap with a range this handle holds.
  auto next = held_.lower_bound(offset);
  if (next != held_.end() && next->first < offset + count) return Fail(EAGAIN);
  if (next != held_.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second > offset) return Fail(EAGAIN);
  }
  if (!SetLock(fd_, exclusiveLocks_ ? F_WRLCK : F_RDLCK, offset, count)) {
    return Fail(errno == EACCES ? EAGAIN : errno);
  }
  held_.emplace_hint(next, offset, count);
  return true;
}

bool TFile::Unlock(int64_t offset, int64_t count) {
  if (fd_ < 0) return Fail(EBADF);
  auto it = held_.find(offset);
  if (it == held_.end() || it->second != count) return Fail(EINVAL);
  if (!SetLock(fd_, F_UNLCK, offset, count)) return Fail(errno);
  held_.erase(it);
  return true;
}

void TFile::LoseHandleForTest() {
  if (fd_ >= 0) ForgetChanges(fd_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool DeleteFile(const std::string& path, int* error) {
  int e = 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // Any handle of this layer holds an access sentinel.
    if (HeldByOthers(fd, TFile::kShareLockBase + kReadAccess, 2)) e = EBUSY;
    ::close(fd);
  }
  if (e == 0 && unlink(path.c_str()) != 0) e = errno;
  if (error) *error = e;
  return e == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to, int* error) {
  int e = 0;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    e = errno;
    // File systems without the flag: a second link never replaces either,
    // and the old name goes only once the new one exists.
    if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
      e = 0;
      if (link(from.c_str(), to.c_str()) != 0) {
        e = errno;
      } else if (unlink(from.c_str()) != 0) {
        e = errno;
        unlink(to.c_str());
      }
    }
  }
  if (error) *error = e;
  return e == 0;
}

std::string CreateUniqueFolder(const std::string& parent, const std::string& prefix, int* error) {
  std::string pattern = parent + "/" + prefix + "-XXXXXX";
  const bool made = mkdtemp(pattern.data()) != nullptr;
  if (error) *error = made ? 0 : errno;
  return made ? pattern : std::string();
}

bool SyncFolder(const std::string& folder, int* error) {
  int e = 0;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    e = errno;
  } else {
    if (fsync(fd) != 0) e = errno;
    ::close(fd);
  }
  if (error) *error = e;
  return e == 0;
}

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  return (dir != nullptr && *dir != '\0') ? std::string(dir) : std::string("/tmp");
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* account = getpwuid(getuid());
  return account && account->pw_dir && account->pw_dir[0] == '/' ? account->pw_dir : std::string();
}

std::string DocumentsFolder() {
  const char* named = std::getenv("XDG_DOCUMENTS_DIR");
  std::error_code ec;
  if (named != nullptr && named[0] == '/' && std::filesystem::is_directory(named, ec)) return named;
  const std::string home = HomeFolder();
  if (home.empty()) return home;
  const std::string documents = home + "/Documents";
  return std::filesystem::is_directory(documents, ec) ? documents : home;
}

bool PathInside(const std::string& folder, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  const std::filesystem::path inner = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // A trailing separator of the folder gives an empty last part.
  return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

std::string SysErrorMessage(int error) {
  char buffer[256];
  return std::string(strerror_r(error, buffer, sizeof buffer));
}

bool IsNetworkError(int error) {
  switch (error) {
    case EBADF:
    case EIO:
    case ESTALE:
    case ENOLCK:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ECONNABORTED:
    case ECONNRESET:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case EREMOTEIO:
      return true;
    default:
      return false;
  }
}

void TFileFaults::FailWrite(int nth, int error) {
  AddFault(Fault::kFail, nth, error, 0);
}
void TFileFaults::ShortenWrite(int nth, int32_t keep) {
  AddFault(Fault::kShorten, nth, 0, keep);
}
void TFileFaults::CrashAtWrite(int nth, int32_t keep) {
  AddFault(Fault::kCrash, nth, 0, keep);
}
void TFileFaults::CrashAtCachePage(int nth, int32_t k) {
  AddFault(Fault::kCrashAtCachePage, nth, 0, k);
}

int32_t TFileFaults::CachePagesInside(int64_t position, int32_t count) {
  if (count <= 0) return 0;
  return static_cast<int32_t>((position + count - 1) / kCachePageSize - position / kCachePageSize);
}

void TFileFaults::WatchWrites(std::function<void(int32_t boundaries)> watch) {
  std::lock_guard<std::mutex> lock(faultMutex);
  writeWatch = std::move(watch);
  if (writeWatch) armed = true;
}

void TFileFaults::FillDisk(int nth, int32_t keep) {
  std::lock_guard<std::mutex> lock(faultMutex);
  diskFullKeep = keep;
  diskFullFrom = writeCount.load() + nth;
  diskFull = true;
  armed = true;
}
void TFileFaults::FailSync(int nth, int error) {
  syncError = error;
  failSyncFrom = syncCount.load() + nth;
}
void TFileFaults::LimitTransfer(int32_t bytes) {
  maxTransfer = bytes;
}

void TFileFaults::CutPowerAtWrite(int nth, uint32_t seed) {
  std::lock_guard<std::mutex> lock(faultMutex);
  pendingChanges.clear();
  powerCutAt = writeCount.load() + nth;
  powerCutSeed = seed;
  powerCutArmed = true;
}

int TFileFaults::PendingWriteFaults() {
  std::lock_guard<std::mutex> lock(faultMutex);
  const bool fillPending = diskFull && writeCount.load() < diskFullFrom.load();
  return static_cast<int>(faults.size()) + (fillPending ? 1 : 0);
}

void TFileFaults::Reset() {
  std::lock_guard<std::mutex> lock(faultMutex);
  faults.clear();
  pendingChanges.clear();
  powerCutArmed = false;
  armed = false;
  maxTransfer = 0;
  failSyncFrom = 0;
  diskFull = false;
  writeWatch = nullptr;
}

}  // namespace os
