// The clean-up kit: which action runs on which way out, and that the first
// failure is the one that travels on.
#include "engine/foundation/ZDBScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/EngineErrorReports.h"

namespace zdb {
namespace {

using testing::TExpectedErrorReports;

// A type of its own, so the handlers below do not accept some other runtime_error as the expected
// failure.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a scope did on its way out: the actions run, in order.
struct Scope {
  std::vector<std::string> ran;

  // The dismissal stands after the throw, so with fail set the dismiss flag has no effect and the
  // undo still runs. The record lives in the Scope object, not in this call, and so can be read
  // after the exception has left.
  void Run(bool fail, bool dismiss) {
    TZDBOnExit exit([&] { ran.push_back("exit"); });
    TZDBOnFailure undo([&] { ran.push_back("undo"); });
    if (fail) throw Failure("body");
    if (dismiss) undo.Dismiss();
  }
};

TEST(ScopeGuard, ExitRunsAlwaysAndUndoOnlyOnAFailure) {
  struct Case {
    bool fail;
    bool dismiss;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {false, false, {"exit"}},
      {false, true, {"exit"}},
      // Guards end in reverse order: the undo before the exit.
      {true, false, {"undo", "exit"}},
  };
  for (const Case& c : cases) {
    Scope scope;
    if (c.fail) {
      EXPECT_THROW(scope.Run(c.fail, c.dismiss), Failure);
    } else {
      scope.Run(c.fail, c.dismiss);
    }
    EXPECT_EQ(scope.ran, c.ran) << c.fail << c.dismiss;
  }
}

TEST(ScopeGuard, AnUndoThatFailsLetsTheFirstFailureTravelOn) {
  try {
    // The undo throws while "body" is already unwinding the stack. An exception leaving a
    // destructor at that moment would end the process through std::terminate, so the guard has to
    // swallow this one.
    TZDBOnFailure undo([] { throw Failure("undo"); });
    throw Failure("body");
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "body");
  }
}

TEST(ScopeGuard, TheFunctionFormAnswersTheBodyOrUndoesIt) {
  int undone = 0;
  EXPECT_EQ(RunUndoingOnFailure([] { return 7; }, [&] { ++undone; }), 7);
  EXPECT_EQ(undone, 0);
  try {
    RunUndoingOnFailure([]() -> int { throw Failure("body"); },
                        [&] {
                          ++undone;
                          throw Failure("undo");
                        });
    ADD_FAILURE() << "nothing raised";
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "body");
  }
  // The counter goes up before the undo throws, so 1 shows that the undo ran once even though its
  // own failure was dropped.
  EXPECT_EQ(undone, 1);
}

TEST(ScopeGuard, AnExitActionThatFailsIsReportedOnANormalWayOutAndDroppedOnAFailure) {
  TExpectedErrorReports reports;
  {
    // No exception is in flight when this guard ends, so there is no earlier failure to carry the
    // news and the error goes to the reports instead.
    TZDBOnExit exit([] { throw Failure("close"); });
  }
  EXPECT_EQ(reports.Take(), std::vector<std::string>{"a clean-up failed: close"});

  try {
    TZDBOnExit exit([] { throw Failure("close"); });
    throw Failure("body");
  } catch (const Failure& e) {
    EXPECT_STREQ(e.what(), "body");
  }
  EXPECT_TRUE(reports.Take().empty());
}

TEST(ScopeGuard, FirstFailureRunsEveryStepAndRaisesTheFirstFailure) {
  TZDBFirstFailure none;
  none.Run([] {});
  EXPECT_FALSE(none.Failed());
  // With no failure stored, Rethrow simply returns, so it can be called unconditionally after the
  // last step.
  EXPECT_NO_THROW(none.Rethrow());

  std::vector<int> ran;
  TZDBFirstFailure failure;
  failure.Run([&] { ran.push_back(1); });
  failure.Run([&] {
    ran.push_back(2);
    throw Failure("second");
  });
  failure.Run([&] {
    ran.push_back(3);
    throw Failure("third");
  });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(failure.Failed());
  try {
    failure.Rethrow();
    ADD_FAILURE() << "nothing raised";
  } catch (const Failure& e) {
    // The third step ran after the failure of the second, but its own exception did not replace
    // the stored one.
    EXPECT_STREQ(e.what(), "second");
  }
}

}  // namespace
}  // namespace zdb
