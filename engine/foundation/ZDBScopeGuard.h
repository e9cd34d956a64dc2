// The engine's clean-up kit: what runs when a scope ends.
//
//   TZDBOnExit     runs its action however the scope ends (restoring a
//                  position, a buffer pointer, a flag);
//   TZDBOnFailure  runs its action only when the scope ends by an exception
//                  (undoing a half-done change), unless dismissed;
//   TZDBFirstFailure  runs steps that must all run although one may fail,
//                  and raises the first failure once they have;
//   RunUndoingOnFailure  the function form of TZDBOnFailure for the hottest
//                  paths (a page opened per B-tree step): it costs nothing
//                  while nothing fails, where the guard asks the run-time
//                  twice how many exceptions are on their way.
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
  explicit TZDBOnExit(F action) : action_(std::move(action)) {}
  ~TZDBOnExit() {
    try {
      action_();
    } catch (...) {
      // Asked only when the action failed: with another exception on its
      // way (this scope's own, or one whose unwinding reached here) the
      // report is dropped.
      if (std::uncaught_exceptions() == 0) {
        ReportError("a clean-up failed: %s", CurrentExceptionText());
      }
    }
  }
  TZDBOnExit(const TZDBOnExit&) = delete;
  TZDBOnExit& operator=(const TZDBOnExit&) = delete;

 private:
  F action_;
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

// Runs body and answers what it answers; when body raises, runs undo and
// lets body's failure travel on (undo's own is dropped).
template <class Body, class Undo>
decltype(auto) RunUndoingOnFailure(Body&& body, Undo&& undo) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    try {
      std::forward<Undo>(undo)();
    } catch (...) {
      // The failure that ended the body is the one to report.
    }
    throw;
  }
}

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
