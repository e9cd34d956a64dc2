// Covers: app/jobs/ItemRemoval
// The removal of the gifts and sold items (the lamp and the boxed toaster
// sold in the kitchen, the saw given away in the garage) ended at every row
// write: after the restart each item is there whole or gone whole (counted
// in the deletion counters with it), never before an item an earlier end
// had seen gone, and the verifier passes.
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

using verifier::test::Change;

class ItemRemovalCrashTest : public CrashSweep {};

TEST_F(ItemRemovalCrashTest, EachItemIsRemovedWholeOrNotAtAll) {
  Rows rows = RollUpRows();
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}}, {{schema::items::Status, "6"}});
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}}, {{schema::items::Status, "6"}});
  WriteStart(rows);
  // The totals of the sold statuses, as the program keeps them.
  Restart(start_);
  const TSweepJob whole = {"remove-by-status", {"0"}};
  const SweepResult sweep = Sweep(
      whole, {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
              .Units = {{"remove-by-status", {"1"}}, {"remove-by-status", {"2"}}, whole},
              // Each item's links and the item itself are counted with it.
              .Keep = {"SC1760", "SC1770"},
              .CheckEnd = [](const TableDump& dump) {
                for (const char* gone : {"Items 0/25/LAMP", "Items 0/25/TOASTER", "Items 0/26/SAW"})
                  EXPECT_EQ(dump.count(gone), 0u) << gone;
                EXPECT_EQ(dump.count("Items 0/26/DRILL"), 1u);
                EXPECT_EQ(dump.count("Values 0/LAMP/1"), 0u);
              }});
  EXPECT_GT(sweep.Runs, 10);
}

}  // namespace
}  // namespace app::test
