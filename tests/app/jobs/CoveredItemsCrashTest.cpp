// Covers: app/jobs/CoveredItems (crash safety), app/jobs/OpenType,
// app/jobs/SelectItems
// The program ended at every write of Add Items (three items chosen) and of
// Remove All on the claim Storm: after the restart each item is on the
// claim or off it, never half, and the verifier passes.
#include <gtest/gtest.h>

#include <filesystem>

#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CoveredItemsFixture.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

using verifier::test::Change;

class CoveredItemsCrashTest : public CrashSweep {
 protected:
  // Lamp, Toaster and Saw on Home Policy, the policy of Storm; the start's
  // recovery makes the totals and links agree.
  void WriteStorm() {
    Rows rows = CoveredItemsRows();
    for (const auto& [book, key] : {std::pair{25, "TOASTER"}, {26, "SAW"}})
      Change(rows, "Items", {{schema::items::Book, book}, {schema::items::UpperName, key}},
             {{schema::items::Policy, 1}});
    Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
    WriteStart(rows);
    Restart(start_);
  }
};

TEST_F(CoveredItemsCrashTest, AddItemsLeavesEachItemOnTheClaimOrOffIt) {
  WriteStorm();
  const SweepResult sweep =
      Sweep({"cover-storm", {"add", "3"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
             .Units = {{"cover-storm", {"add", "1"}},
                       {"cover-storm", {"add", "2"}},
                       {"cover-storm", {"add", "3"}}},
             .CheckEnd = [](const TableDump& dump) {
               for (const char* item : {"Items 0/25/LAMP", "Items 0/25/TOASTER", "Items 0/26/SAW"})
                 EXPECT_NE(dump.at(item).find("IT0460=3;"), std::string::npos) << item;
             }});
  EXPECT_GT(sweep.Runs, 3);
}

TEST_F(CoveredItemsCrashTest, RemoveAllLeavesEachItemOnTheClaimOrOffIt) {
  WriteStorm();
  // The start: the three items on the claim.
  FreshWork();
  ASSERT_EQ(RunChild({"cover-storm", {"add", "3"}}, 0), 0);
  std::filesystem::remove_all(start_);
  std::filesystem::copy(work_, start_, std::filesystem::copy_options::recursive);
  Restart(start_);
  const SweepResult sweep = Sweep(
      {"cover-storm", {"remove", "3"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .Units = {{"cover-storm", {"remove", "1"}},
                 {"cover-storm", {"remove", "2"}},
                 {"cover-storm", {"remove", "3"}}},
       .CheckEnd = [](const TableDump& dump) {
         for (const char* item : {"Items 0/25/LAMP", "Items 0/25/TOASTER", "Items 0/26/SAW"}) {
           EXPECT_NE(dump.at(item).find("IT0460=0;"), std::string::npos) << item;
           EXPECT_NE(dump.at(item).find("IT0060=1;"), std::string::npos) << item;
         }
       }});
  EXPECT_GT(sweep.Runs, 3);
}

}  // namespace
}  // namespace app::test
