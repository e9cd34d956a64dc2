// A port answers its defaults until an implementation is installed, a guard
// puts back the one before, and one reset empties every slot that was
// installed, whichever port it holds, and lets each missing entry be told
// again.
#include "app/datamodel/PortSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/datamodel/RollUpWindows.h"
#include "tests/app/AppErrorReports.h"

namespace app {
namespace {

// Two unrelated ports whose base classes give default answers, and derived classes with answers of
// their own, pass through the same slot, guard and reset templates. A slot keeps the installed
// object's address, so the implementations are locals that outlive their installation. Slots are
// shared state of the whole run, so each test empties what it filled before it ends.
class TGreeter {
 public:
  virtual ~TGreeter() = default;
  virtual std::string Hello() { return "default"; }
};
class TOtherPort {
 public:
  virtual ~TOtherPort() = default;
  virtual int Number() { return 0; }
};

struct TNamed : TGreeter {
  explicit TNamed(std::string name) : name_(std::move(name)) {}
  std::string Hello() override { return name_; }
  std::string name_;
};
struct TSeven : TOtherPort {
  int Number() override { return 7; }
};
struct TOpenWindows : TRollUpWindows {
  bool ListWindowOpen(TListType) const override { return true; }
};

TGreeter& Greeter() {
  return TPortSlot<TGreeter>::Get();
}

TEST(PortSlotTest, AGuardInstallsForItsLifeAndPutsBackTheOneBefore) {
  EXPECT_EQ(Greeter().Hello(), "default");
  TNamed outer("outer"), inner("inner");
  {
    TPortGuard<TGreeter> first(outer);
    EXPECT_EQ(Greeter().Hello(), "outer");
    {
      TPortGuard<TGreeter> second(inner);
      EXPECT_EQ(Greeter().Hello(), "inner");
    }
    EXPECT_EQ(Greeter().Hello(), "outer");
    // Installing null empties the slot even while a guard is alive, and the call hands back the
    // implementation it displaced.
    EXPECT_EQ(InstallPort<TGreeter>(nullptr), &outer);
    EXPECT_EQ(Greeter().Hello(), "default");
    // With outer back in place, the default expected after the block can come from nothing but the
    // end of the first guard.
    InstallPort<TGreeter>(&outer);
  }
  EXPECT_EQ(Greeter().Hello(), "default");
}

TEST(PortSlotTest, OneResetEmptiesEverySlotInstalledAndTellsMissingEntriesAgain) {
  TNamed named("named");
  TSeven seven;
  TOpenWindows windows;
  InstallPort<TGreeter>(&named);
  InstallPort<TOtherPort>(&seven);
  InstallPort<TRollUpWindows>(&windows);
  EXPECT_TRUE(RollUpWindows().ListWindowOpen(TListType::Box));

  apptest::TExpectedAppReports reports;
  // Two notes of one entry give a single told line, as the list below shows.
  NoteMissingService("the test entry");
  NoteMissingService("the test entry");
  EXPECT_EQ(reports.TakeTold(),
            (std::vector<std::string>{"the test entry is not part of this build"}));

  ResetPorts();
  EXPECT_EQ(Greeter().Hello(), "default");
  EXPECT_EQ(TPortSlot<TOtherPort>::Get().Number(), 0);
  EXPECT_FALSE(RollUpWindows().ListWindowOpen(TListType::Box));
  NoteMissingService("the test entry");
  EXPECT_EQ(reports.TakeTold(),
            (std::vector<std::string>{"the test entry is not part of this build"}));
  // The note after the first reset marked the entry as told once more; this clears it for later
  // tests.
  ResetPorts();
}

}  // namespace
}  // namespace app
