// One running instance of a program per user: a lock, and a wake-up socket
// through which a later start asks the running one to come forward.
//
// The first start takes an exclusive lock (flock) on the file "lock" in a
// private folder of the user's (InstanceFolder) and holds it for the life of
// the process: the kernel drops it when the process ends, however it ends,
// so a crashed holder never blocks the next start. The holder listens on the
// local socket "wake" beside the lock. A later start fails to take the lock
// and sends the holder one message over that socket instead:
//
//   offset  size  meaning (little-endian)
//   0       4     message identifier
//   4       4     n, the length of the data that follows
//   8       n     the data (a text with its terminating zero)
//
// The holder answers every message it reads whole with its 4-byte reply,
// whatever the message holds, and calls OnWake when the data, read as a
// zero-terminated text, equals its wake text (the identifier is not
// compared).
//
// Only the user's own processes are heard: the folder is the user's with no
// access for others, and the holder checks the peer's uid on every
// connection (SO_PEERCRED). A message is at most kMaxInstanceMessage bytes
// and must arrive within the timeout; anything else is dropped unanswered.
// A wake-up can do nothing but run OnWake.
//
// Nothing here blocks a program for long: the listening socket is
// non-blocking, Serve handles what is waiting and returns (a caller watches
// ListenFd for reading, e.g. from its event loop), and each connection gets
// at most the timeout.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace os {

inline constexpr size_t kMaxInstanceMessage = 4096;  // header included

// The private folder of a program's instance files: "<runtime>/<name>",
// where runtime is $XDG_RUNTIME_DIR when that is an absolute path to a
// folder owned by the user with no access for others, else
// "/tmp/<name>-<uid>". Made (0700) when missing; an existing one must be a
// real folder (no symbolic link) owned by the user with no access for
// others. Empty when no such folder can be had, with the errno in `error`.
std::string InstanceFolder(const std::string& name, int* error = nullptr);
// The same with the runtime folder and the fallback's base given (tests).
std::string InstanceFolder(const std::string& name, const std::string& runtimeDir,
                           const std::string& fallbackBase, int* error = nullptr);

class TInstanceLock {
 public:
  // The uid of the process at the other end of a connected local socket;
  // false when it cannot be told.
  using PeerUidFunction = std::function<bool(int fd, uid_t* uid)>;

  // `folder` from InstanceFolder; `reply` answers every message.
  TInstanceLock(std::string folder, std::string wakeText, int32_t reply);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // Takes the lock and starts listening. True when this object holds the
  // lock now (until it is destroyed); false when another holds it, or when
  // it could not be taken at all (Error() then tells why).
  bool Acquire();
  bool Held() const { return lockFd_ >= 0; }
  int Error() const { return error_; }
  // The listening socket to watch for reading; -1 unless held.
  int ListenFd() const { return listenFd_; }
  // Serves the connections waiting on the socket (a bounded number per
  // call: the socket stays readable when more wait).
  void Serve();

  // Milliseconds a connection may take to deliver its message (and to
  // take the reply).
  void SetTimeout(int ms) { timeoutMs_ = ms; }
  // Replaces the peer-uid check's source (tests; SO_PEERCRED by default).
  void SetPeerUidFunction(PeerUidFunction f) { peerUid_ = std::move(f); }

  std::function<void()> OnWake;

 private:
  // Reads, checks and answers one accepted connection; true for a wake-up.
  bool ServeOne(int fd);

  std::string folder_;
  std::string wakeText_;
  int32_t reply_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  int error_ = 0;
  int timeoutMs_ = 1000;
  PeerUidFunction peerUid_;
};

// A later start's side: sends {id, n, data} to the holder of the folder's
// lock and waits for the reply, retrying the connection while a holder that
// has just started is not listening yet. The reply, or nothing when no
// holder of the user's answered within `timeoutMs`.
std::optional<int32_t> SendToInstance(const std::string& folder, uint32_t id,
                                      const std::string& data, int timeoutMs);

}  // namespace os
