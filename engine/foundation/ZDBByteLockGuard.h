// Holds one byte lock of the engine (the database write lock, the object-id
// lock, a lock file's own lock, ...) for a scope.
//
// The lock is taken by the owner's lock step, in one attempt or through a
// retry policy, and given back by its unlock step when the guard goes,
// also when the scope is left by an exception. Release gives it back
// earlier and answers what the unlock step answered, for the callers that
// must report a lock that could not be given back; a guard that goes with
// its lock still held reports a failed unlock on the standard error stream
// instead of raising.
#pragma once

#include <exception>

#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBRetryPolicy.h"

namespace zdb {

// Tag of the guard constructor that takes over a lock already taken.
struct TZDBAdoptLock {};

template <class Owner>
class TZDBByteLockGuard {
 public:
  using TStep = bool (Owner::*)();

  // One attempt.
  TZDBByteLockGuard(Owner& owner, TStep lock, TStep unlock)
      : owner_(owner), unlock_(unlock), held_((owner.*lock)()) {}
  // Attempts as the policy says.
  TZDBByteLockGuard(Owner& owner, TStep lock, TStep unlock, const TZDBRetryPolicy& retry)
      : owner_(owner), unlock_(unlock), held_(retry.Run([&] { return (owner.*lock)(); })) {}
  // A lock the caller has taken already.
  TZDBByteLockGuard(Owner& owner, TStep unlock, TZDBAdoptLock)
      : owner_(owner), unlock_(unlock), held_(true) {}
  ~TZDBByteLockGuard() {
    if (!held_) return;
    try {
      if (!Release()) ReportError("a byte lock could not be given back");
    } catch (...) {
      ReportError("giving back a byte lock failed: %s", CurrentExceptionText());
    }
  }
  TZDBByteLockGuard(const TZDBByteLockGuard&) = delete;
  TZDBByteLockGuard& operator=(const TZDBByteLockGuard&) = delete;

  bool Held() const { return held_; }
  // The lock stays taken beyond the guard (an exclusive table lock is the
  // lock file's own lock, held until the table is unlocked).
  void Keep() { held_ = false; }
  // Gives the lock back now; the unlock step's answer (False when nothing
  // was held).
  bool Release() {
    if (!held_) return false;
    held_ = false;
    return (owner_.*unlock_)();
  }

 private:
  Owner& owner_;
  TStep unlock_;
  bool held_;
};

}  // namespace zdb
