// TZDBTransactionGuard: a transaction that rolls back unless committed.
//
//   TZDBTransactionGuard transaction(session);
//   ... writes ...
//   transaction.Commit();
//
// The guard starts the transaction; leaving the scope without a successful
// Commit (an exception, an early return) rolls it back. A Commit that fails
// leaves the owner in its transaction, as the engine does, and the guard
// then still rolls it back at its end. A rollback that fails in the
// destructor is handed to the error sink.
//
// The owner is anything with a transaction: TZDBTransactionTraits says how
// to begin, commit, roll back and ask. The primary template serves the
// storage engine's sessions (StartTransaction, Commit(flush), Rollback,
// InTransaction), and refuses a session already in a transaction: the guard
// would otherwise commit or roll back work it does not own. Another owner
// (a database component) specialises the traits with its own operations.
#pragma once

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"

namespace zdb {

template <class Owner>
struct TZDBTransactionTraits {
  static void Begin(Owner& owner) {
    if (owner.InTransaction()) {
      throw EZDBException(ecSessionAlreadyInTransaction,
                          "Database is already within a transaction");
    }
    owner.StartTransaction();
  }
  static void Commit(Owner& owner, bool flush) { owner.Commit(flush); }
  static void Rollback(Owner& owner) { owner.Rollback(); }
  static bool InTransaction(Owner& owner) { return owner.InTransaction(); }
};

template <class Owner, class Traits = TZDBTransactionTraits<Owner>>
class TZDBTransactionGuard {
 public:
  explicit TZDBTransactionGuard(Owner& owner) : owner_(owner) { Traits::Begin(owner_); }
  ~TZDBTransactionGuard() {
    if (finished_) return;
    try {
      if (Traits::InTransaction(owner_)) Traits::Rollback(owner_);
    } catch (...) {
      ReportError("rolling back a transaction failed: %s", CurrentExceptionText());
    }
  }
  TZDBTransactionGuard(const TZDBTransactionGuard&) = delete;
  TZDBTransactionGuard& operator=(const TZDBTransactionGuard&) = delete;

  // Writes the transaction's changes (flush also syncs the file); the guard
  // is done once it succeeds.
  void Commit(bool flush = false) {
    Traits::Commit(owner_, flush);
    finished_ = true;
  }
  // Drops the changes now; when that fails, the destructor tries again.
  void Rollback() {
    Traits::Rollback(owner_);
    finished_ = true;
  }
  // Neither committed nor rolled back yet.
  bool Pending() const noexcept { return !finished_; }

 private:
  Owner& owner_;
  bool finished_ = false;
};

}  // namespace zdb
