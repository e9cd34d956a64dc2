// Covers: app/lists/BrowserCommands
// The list browser's Delete ended at every row write in turn
// (CrashSweep.h): after the restart the entry is there with everything of
// it (its pictures, snapshots, per-book copies, the counts of its place and
// room, the System counters) or it is gone with all of it, never between,
// and Run All passes.
#include "schema/ImagesFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

using verifier::test::Change;
using verifier::test::Make;

class BrowserDeleteCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    Rows rows = RollUpRows();
    // Lamps has two pictures, a snapshot and copies in both books; Box B,
    // in Shed's Loft, counts in their rows.
    for (int picture : {0, 1})
      rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                     {schema::images::Marker, 0},
                                     {schema::images::SubjectKind, "C"},
                                     {schema::images::SubjectNumber, 2},
                                     {schema::images::Picture, picture}}));
    rows.push_back(verifier::test::Snapshot(25, "C", 0, 2, "0", 2024, {{6, 0, 0, 0, 0}}));
    const schema::Row lamps = verifier::test::Find(rows, "Lists",
                                                   {{schema::lists::Book, 0},
                                                    {schema::lists::ListType, "C"},
                                                    {schema::lists::Parent, 0},
                                                    {schema::lists::Entry, 2}});
    for (int book : {25, 26}) {
      schema::Row copy = lamps;
      copy.SetInt("SR0010", book);
      rows.push_back(copy);
    }
    for (auto [letter, parent] : {std::pair{"P", 0}, {"R", 2}}) {
      Change(rows, "Lists",
             {{schema::lists::Book, 0},
              {schema::lists::ListType, letter},
              {schema::lists::Parent, parent},
              {schema::lists::Entry, 2}},
             {{schema::lists::BoxesLocated, 1}, {schema::lists::ItemCount, 1}});
      rows.push_back(verifier::test::Snapshot(0, letter, parent, 2, "0", 2024, {{6, 1, 0, 0, 0}}));
    }
    // Porch, an empty room of Shed beside Loft.
    rows.push_back(verifier::test::Entry(0, "R", 2, 3, "Porch", {{schema::lists::RoomPlace, 2}}));
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "P"}, {schema::lists::Entry, 2}},
           {{schema::lists::RoomCount, 2}});
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::RoomListPlace, 2},
            {schema::system::RoomCount, 3},
            {schema::system::NextRoom, 4},
            {schema::system::NextCategory, 3},
            {schema::system::NextEntity, 3},
            {schema::system::NextPolicy, 3},
            {schema::system::NextWarranty, 2},
            {schema::system::OpenFlag, true}});
    WriteStart(rows);
    // The open flag set: this start's full recovery computes what the
    // fixture leaves out, as every restart will.
    Restart(start_);
  }
};

TEST_F(BrowserDeleteCrashTest, ADeletionEndedAtAnyWriteIsWholeOrNotThere) {
  struct TCase {
    const char* Letter;
    const char* Name;
    const char* Key;  // its row on Lists
    int Writes;       // at least
  };
  // The category's pictures, snapshot, row and copies with the counters;
  // the box's row and its place's and room's counts with their snapshots;
  // the room's row and its place's count.
  const TCase cases[] = {
      {"C", "Lamps", "Lists 0/0/C/0/2", 6},
      {"X", "Box B", "Lists 0/0/X/0/2", 4},
      {"R", "Porch", "Lists 0/0/R/2/3", 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const SweepResult sweep =
        Sweep({"browser-delete", {c.Letter, c.Name}},
              {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
               .CheckEnd = [&](const TableDump& dump) { EXPECT_EQ(dump.count(c.Key), 0u); }});
    EXPECT_GE(sweep.Runs, c.Writes);
  }
}

}  // namespace
}  // namespace app::test
