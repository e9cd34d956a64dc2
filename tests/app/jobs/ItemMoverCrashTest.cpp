// Covers: app/jobs/CategoryItems, app/jobs/ItemMoves
// The item mover ended at every row write in turn (CrashSweep.h), in each
// of its modes, two items moved: each item moves in a transaction of its
// own, so after the restart the file is as before the first item, after
// it, or after both, never between, every item is there exactly once, and
// Run All passes.
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

class ItemMoverCrashTest : public CrashSweep {
 protected:
  void SetUp() override { WriteRecoveredStart(RollUpRows()); }
};

TEST_F(ItemMoverCrashTest, AMoveEndedAtAnyWriteLeavesEachItemInItsOldOrItsNewPlace) {
  struct Case {
    const char* mode;
    const char* from;
    const char* to;
  };
  // Two lines each: the drill on a claim and the saw between the books, the
  // lamp and the toaster between categories, the lamp and the saw into a
  // box of another place.
  const Case cases[] = {
      {"B", "Garage", "Kitchen"}, {"C", "Tools", "Lamps"}, {"X", "*ITEMS NOT IN BOXES", "Box B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto job = [&](const char* lines) {
      return TSweepJob{"move-items", {c.mode, c.from, c.to, lines}};
    };
    const SweepResult sweep =
        Sweep(job("2"), {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
                         .Units = {job("1"), job("2")},
                         .CheckEach = [](const TableDump& dump) {
                           for (const char* item : {"LAMP", "TOASTER", "DRILL", "SAW"}) {
                             int rows = 0;
                             for (const char* book : {"25", "26"})
                               rows += static_cast<int>(
                                   dump.count(std::string("Items 0/") + book + "/" + item));
                             EXPECT_EQ(rows, 1) << item;
                           }
                         }});
    EXPECT_GT(sweep.Runs, 20);
  }
}

}  // namespace
}  // namespace app::test
