#include "platform/os/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace os {

namespace {

constexpr const char* kLockName = "lock";
constexpr const char* kSocketName = "wake";
constexpr size_t kHeader = 8;
// Connections one Serve handles before it lets its caller run again.
constexpr int kConnectionsPerServe = 16;

using Clock = std::chrono::steady_clock;

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A folder of the user's alone: a real folder (not a symbolic link), owned
// by the effective user, with no access for group or others.
bool PrivateFolder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Makes `path` (0700) or checks the one there; 0 or an errno.
int MakePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return 0;
  if (errno != EEXIST) return errno;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno;
  return PrivateFolder(st) ? 0 : EPERM;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

bool SocketPeerUid(int fd, uid_t* uid) {
  struct ucred cred;
  socklen_t length = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  *uid = cred.uid;
  return true;
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, RemainingMs(deadline));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

// Reads exactly `size` bytes from a non-blocking socket before the deadline.
bool ReadFull(int fd, void* buffer, size_t size, Clock::time_point deadline) {
  auto* p = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t n = ::recv(fd, p, size, 0);
    if (n > 0) {
      p += n;
      size -= static_cast<size_t>(n);
    } else if (n == 0) {
      return false;  // the peer closed early
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLIN, deadline)) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool WriteFull(int fd, const void* buffer, size_t size, Clock::time_point deadline) {
  auto* p = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
    if (n >= 0) {
      p += n;
      size -= static_cast<size_t>(n);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::string InstanceFolder(const std::string& name, int* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return InstanceFolder(name, runtime ? runtime : "", "/tmp", error);
}

std::string InstanceFolder(const std::string& name, const std::string& runtimeDir,
                           const std::string& fallbackBase, int* error) {
  std::string folder;
  struct stat st;
  if (!runtimeDir.empty() && runtimeDir[0] == '/' && ::stat(runtimeDir.c_str(), &st) == 0 &&
      PrivateFolder(st))
    folder = runtimeDir + "/" + name;
  else
    folder = fallbackBase + "/" + name + "-" + std::to_string(::geteuid());
  int e = MakePrivateFolder(folder);
  if (error) *error = e;
  return e == 0 ? folder : std::string();
}

TInstanceLock::TInstanceLock(std::string folder, std::string wakeText, int32_t reply)
    : folder_(std::move(folder)),
      wakeText_(std::move(wakeText)),
      reply_(reply),
      peerUid_(SocketPeerUid) {}

TInstanceLock::~TInstanceLock() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink((folder_ + "/" + kSocketName).c_str());
  }
  // The lock file stays: removing it could let a start that has just opened
  // it lock a file no longer in the folder.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool TInstanceLock::Acquire() {
  if (Held()) return true;
  error_ = 0;
  std::string lockPath = folder_ + "/" + kLockName;
  Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  struct stat st;
  if (lock.get() < 0 || ::fstat(lock.get(), &st) != 0) {
    error_ = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    error_ = EPERM;
    return false;
  }
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) error_ = errno;
    return false;  // another instance holds it (error 0), or no lock at all
  }

  // Holding the lock, a socket file left by a holder that died is ours to
  // replace.
  std::string socketPath = folder_ + "/" + kSocketName;
  sockaddr_un address;
  if (!FillAddress(socketPath, address)) {
    error_ = ENAMETOOLONG;
    return false;
  }
  Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listener.get() < 0) {
    error_ = errno;
    return false;
  }
  ::unlink(socketPath.c_str());
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener.get(), 16) != 0) {
    error_ = errno;
    return false;
  }
  lockFd_ = lock.release();
  listenFd_ = listener.release();
  return true;
}

void TInstanceLock::Serve() {
  if (listenFd_ < 0) return;
  int wakes = 0;
  for (int i = 0; i < kConnectionsPerServe; ++i) {
    int c = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // nothing more waits (EAGAIN), or the socket failed
    }
    Fd connection(c);
    if (ServeOne(connection.get())) ++wakes;
  }
  // The connections are closed before the program acts on the wake-up.
  for (int i = 0; i < wakes; ++i)
    if (OnWake) OnWake();
}

bool TInstanceLock::ServeOne(int fd) {
  uid_t uid;
  if (!peerUid_ || !peerUid_(fd, &uid) || uid != ::geteuid()) return false;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
  uint8_t header[kHeader];
  if (!ReadFull(fd, header, kHeader, deadline)) return false;
  uint32_t length = GetLE32(header + 4);
  if (length > kMaxInstanceMessage - kHeader) return false;
  std::string data(length, '\0');
  if (!ReadFull(fd, data.data(), length, deadline)) return false;
  uint8_t reply[4];
  PutLE32(reply, static_cast<uint32_t>(reply_));
  WriteFull(fd, reply, sizeof reply, deadline);
  // The data read as a zero-terminated text.
  return data.substr(0, data.find('\0')) == wakeText_;
}

std::optional<int32_t> SendToInstance(const std::string& folder, uint32_t id,
                                      const std::string& data, int timeoutMs) {
  if (data.size() > kMaxInstanceMessage - kHeader) return std::nullopt;
  sockaddr_un address;
  if (!FillAddress(folder + "/" + kSocketName, address)) return std::nullopt;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Fd s;
  for (;;) {
    Fd attempt(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (attempt.get() < 0) return std::nullopt;
    if (::connect(attempt.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      s.reset(attempt.release());
      break;
    }
    // A holder that has just taken the lock may not listen yet, and a busy
    // one may have a full backlog: try again until the deadline.
    if (errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN && errno != EINTR)
      return std::nullopt;
    if (RemainingMs(deadline) == 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The folder is private, but the answer must come from the user's own
  // process all the same.
  uid_t uid;
  if (!SocketPeerUid(s.get(), &uid) || uid != ::geteuid()) return std::nullopt;
  std::vector<uint8_t> message(kHeader + data.size());
  PutLE32(message.data(), id);
  PutLE32(message.data() + 4, static_cast<uint32_t>(data.size()));
  std::memcpy(message.data() + kHeader, data.data(), data.size());
  if (!WriteFull(s.get(), message.data(), message.size(), deadline)) return std::nullopt;
  uint8_t reply[4];
  if (!ReadFull(s.get(), reply, sizeof reply, deadline)) return std::nullopt;
  return static_cast<int32_t>(GetLE32(reply));
}

}  // namespace os
