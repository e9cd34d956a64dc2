// Covers: app/jobs/RoomItems, app/jobs/RoomMoves
// The location mover ended at every row write: the drill and the saw
// (without a place) moved into the house's cellar, and box A with the
// toaster from the cellar to the shed. After the restart each item and
// each box (with what is in it) is wholly at its old or wholly at its new
// location, never back before a move an earlier end had seen done, and
// the verifier passes.
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

using verifier::test::Change;

class RoomItemsCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    Rows rows = RollUpRows();
    Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
    // The cellar's place, as the room editor writes it.
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "R"}, {schema::lists::Entry, 1}},
           {{schema::lists::RoomPlace, 1}});
    WriteStart(rows);
    // The totals of the rows above, as the program keeps them.
    Restart(start_);
  }
};

TEST_F(RoomItemsCrashTest, EachItemMovesWholeOrNotAtAll) {
  const TSweepJob both = {"move-location", {"I", "-", "-", "House", "Cellar", "0"}};
  const SweepResult sweep =
      Sweep(both, {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
                   .Units = {{"move-location", {"I", "-", "-", "House", "Cellar", "1"}}, both},
                   .CheckEnd = [](const TableDump& dump) {
                     for (const char* item : {"Items 0/26/DRILL", "Items 0/26/SAW"}) {
                       ASSERT_EQ(dump.count(item), 1u);
                       EXPECT_NE(dump.at(item).find("IT0120=Cellar;"), std::string::npos) << item;
                     }
                     EXPECT_EQ(dump.count("Cross 0/R/1/1/26/SAW"), 1u);
                   }});
  EXPECT_GT(sweep.Runs, 10);
}

TEST_F(RoomItemsCrashTest, ABoxMovesWithItsItemsWholeOrNotAtAll) {
  const SweepResult sweep =
      Sweep({"move-location", {"X", "House", "Cellar", "Shed", "-", "0"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = [](const TableDump& dump) {
               EXPECT_NE(dump.at("Lists 0/0/X/0/1").find("SR0090=2;SR0100=0;"), std::string::npos);
               EXPECT_NE(dump.at("Items 0/25/TOASTER").find("IT0130=Shed;"), std::string::npos);
               EXPECT_EQ(dump.count("Cross 0/P/0/2/25/TOASTER"), 1u);
             }});
  EXPECT_GT(sweep.Runs, 10);
}

}  // namespace
}  // namespace app::test
