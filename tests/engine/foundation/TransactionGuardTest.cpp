// The transaction guard over an owner that records what it is asked: what
// the guard begins it commits or rolls back exactly once, a failed commit
// still rolls back, and a transaction it did not begin is left alone.
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBTransactionGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/EngineErrorReports.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;
using testing::TExpectedErrorReports;

// A session as the engine's sessions behave: Commit and Rollback leave the
// transaction only when they succeed.
class FakeSession {
 public:
  bool InTransaction() const { return inTransaction_; }
  void StartTransaction() {
    calls.push_back("start");
    inTransaction_ = true;
  }
  void Commit(bool flush) {
    calls.push_back(flush ? "commit flush" : "commit");
    if (failCommit) throw std::runtime_error("disk full");
    inTransaction_ = false;
  }
  void Rollback() {
    calls.push_back("rollback");
    if (failRollback) throw std::runtime_error("disk gone");
    inTransaction_ = false;
  }

  std::vector<std::string> calls;
  bool failCommit = false;
  bool failRollback = false;

 private:
  bool inTransaction_ = false;
};

using Calls = std::vector<std::string>;

TEST(TransactionGuard, CommittedOnceOrRolledBackAtTheEnd) {
  FakeSession s;
  {
    TZDBTransactionGuard transaction(s);
    EXPECT_TRUE(s.InTransaction());
    EXPECT_TRUE(transaction.Pending());
    transaction.Commit(true);
    EXPECT_FALSE(transaction.Pending());
  }
  EXPECT_EQ(s.calls, (Calls{"start", "commit flush"}));

  s.calls.clear();
  EXPECT_THROW(
      {
        TZDBTransactionGuard transaction(s);
        throw std::runtime_error("job failed");
      },
      std::runtime_error);
  EXPECT_EQ(s.calls, (Calls{"start", "rollback"}));
  EXPECT_FALSE(s.InTransaction());

  s.calls.clear();
  {
    TZDBTransactionGuard transaction(s);
    transaction.Rollback();
  }
  EXPECT_EQ(s.calls, (Calls{"start", "rollback"}));
}

TEST(TransactionGuard, AFailedCommitIsRolledBackAtTheEnd) {
  FakeSession s;
  s.failCommit = true;
  {
    TZDBTransactionGuard transaction(s);
    EXPECT_THROW(transaction.Commit(), std::runtime_error);
    EXPECT_TRUE(transaction.Pending());
    EXPECT_TRUE(s.InTransaction());
  }
  EXPECT_EQ(s.calls, (Calls{"start", "commit", "rollback"}));
  EXPECT_FALSE(s.InTransaction());
}

TEST(TransactionGuard, ARollbackThatFailsAtTheEndIsReported) {
  FakeSession s;
  s.failRollback = true;
  TExpectedErrorReports reports;
  { TZDBTransactionGuard transaction(s); }
  EXPECT_EQ(reports.Take(),
            std::vector<std::string>{"rolling back a transaction failed: disk gone"});
  // An explicit rollback that fails raises, and the end tries once more.
  s = FakeSession();
  s.failRollback = true;
  {
    TZDBTransactionGuard transaction(s);
    EXPECT_THROW(transaction.Rollback(), std::runtime_error);
  }
  EXPECT_EQ(s.calls, (Calls{"start", "rollback", "rollback"}));
  EXPECT_EQ(reports.Take().size(), 1u);
}

TEST(TransactionGuard, ATransactionInProgressIsNotTakenOver) {
  FakeSession s;
  s.StartTransaction();
  EXPECT_EQ(ErrorCodeOf([&] { TZDBTransactionGuard transaction(s); }),
            ecSessionAlreadyInTransaction);
  EXPECT_TRUE(s.InTransaction());
  EXPECT_EQ(s.calls, Calls{"start"});
}

// Another owner names its operations differently and says so in the traits.
class FakeDatabase {
 public:
  void BeginTransaction() { ++begun; }
  void CommitTransaction(bool) { ++committed; }
  void RollbackTransaction() { ++rolledBack; }
  int begun = 0;
  int committed = 0;
  int rolledBack = 0;
};

struct FakeDatabaseTraits {
  static void Begin(FakeDatabase& d) { d.BeginTransaction(); }
  static void Commit(FakeDatabase& d, bool flush) { d.CommitTransaction(flush); }
  static void Rollback(FakeDatabase& d) { d.RollbackTransaction(); }
  static bool InTransaction(FakeDatabase& d) { return d.begun > d.committed + d.rolledBack; }
};

TEST(TransactionGuard, AnOwnerWithItsOwnTraits) {
  FakeDatabase d;
  { TZDBTransactionGuard<FakeDatabase, FakeDatabaseTraits> transaction(d); }
  {
    TZDBTransactionGuard<FakeDatabase, FakeDatabaseTraits> transaction(d);
    transaction.Commit();
  }
  EXPECT_EQ(d.begun, 2);
  EXPECT_EQ(d.rolledBack, 1);
  EXPECT_EQ(d.committed, 1);
}

}  // namespace
}  // namespace zdb
