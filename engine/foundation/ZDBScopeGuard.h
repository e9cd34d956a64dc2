// The engine's clean-up kit: what runs when a scope ends.
//
//   TZDBOnExit     runs its action however the scope ends (restoring a
//                  position, a buffer pointer, a flag);
//   TZDBOnFailure  runs its action only when the scope ends by an exception
//                  (undoing a half-done change), unless dismissed;
//   TZDBFirstFailure  runs steps that must all run although one may fail,
//                  and raises the first failure once they have.
//
// One rule throughout: when several things fail, the first failure is the
// one that travels on. A guard's action that fails while an exception is on
// its way is dropped; a TZDBOnExit action that fails on a normal exit is
// handed to the error sink (ZDBErrorSink.h), since a destructor must not
// raise. Clean-up that may fail and whose failure must reach the caller
// belongs in TZDBFirstFailure.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "engine/foundation/ZDBErrorSink.h"

namespace zdb {

template <class F>
class TZDBOnExit {
 public:
  explicit TZDBOnExit(F action)
      : action_(std::move(action)), pending_(std::uncaught_exceptions()) {}
  ~TZDBOnExit() {
    try {
      action_();
    } catch (...) {
      if (std::uncaught_exceptions() <= pending_) {
        ReportError("a clean-up failed: %s", CurrentExceptionText());
      }
    }
  }
  TZDBOnExit(const TZDBOnExit&) = delete;
  TZDBOnExit& operator=(const TZDBOnExit&) = delete;

 private:
  F action_;
  int pending_;
};

template <class F>
class TZDBOnFailure {
 public:
  explicit TZDBOnFailure(F action)
      : action_(std::move(action)), pending_(std::uncaught_exceptions()) {}
  ~TZDBOnFailure() {
    if (dismissed_ || std::uncaught_exceptions() <= pending_) return;
    try {
      action_();
    } catch (...) {
      // The failure that ended the scope is the one to report.
    }
  }
  TZDBOnFailure(const TZDBOnFailure&) = delete;
  TZDBOnFailure& operator=(const TZDBOnFailure&) = delete;

  // The action will not run: what it would undo is kept.
  void Dismiss() noexcept { dismissed_ = true; }

 private:
  F action_;
  int pending_;
  bool dismissed_ = false;
};

class TZDBFirstFailure {
 public:
  // Runs step; keeps its failure when it is the first.
  template <class F>
  void Run(F&& step) noexcept {
    try {
      std::forward<F>(step)();
    } catch (...) {
      if (!failure_) failure_ = std::current_exception();
    }
  }
  bool Failed() const noexcept { return failure_ != nullptr; }
  // Raises the first failure kept, if any.
  void Rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::exception_ptr failure_;
};

}  // namespace zdb
