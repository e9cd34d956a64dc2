// Covers: app/lists/ListEntryRecord, app/lists/Category, app/lists/EntityRecords,
//   app/lists/PolicyRecords, app/lists/Room, app/lists/Box, app/lists/BoxRelocation
// The writes of the category, entity and place, policy, warranty, room and
// box editors ended at every row write in turn (CrashSweep.h): after the
// restart the entry is there or not (with its Address row, for entities and
// places), its name is the old one or the new one in its row, its per-book
// copies and every item, a moved box and its twenty items stand where they were or where they
// went, the System counters agree with the rows, and Run All passes.
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

#include <functional>

namespace app::test {
namespace {

using verifier::test::Change;

class ListEditorCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    Rows rows = RollUpRows();
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::OpenFlag, true},
            {schema::system::NextCategory, 3},
            {schema::system::NextEntity, 3},
            {schema::system::NextPolicy, 3},
            {schema::system::NextWarranty, 2}});
    WriteStart(rows);
    Restart(start_);
  }
  // No row keyed or named by `gone`.
  static void Without(const TableDump& dump, const std::string& gone) {
    for (const auto& [key, content] : dump) {
      EXPECT_EQ(key.find("/" + gone + "/"), std::string::npos) << key;
      EXPECT_EQ(content.find("=" + gone + ";"), std::string::npos) << key;
    }
  }
};

TEST_F(ListEditorCrashTest, AnAdditionEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep = Sweep(
      {"add-category", {"Books"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd = [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/C/0/3"), 1u); }});
  EXPECT_GE(sweep.Runs, 2);
}

TEST_F(ListEditorCrashTest, ARenameEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep =
      Sweep({"rename-category", {"Tools", "Gear"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
             .CheckEnd = [](const TableDump& dump) { Without(dump, "Tools"); }});
  // The master row, the book's copy and two items.
  EXPECT_GE(sweep.Runs, 4);
}

TEST_F(ListEditorCrashTest, ADeletionEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep = Sweep(
      {"delete-category", {"Lamps"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd = [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/C/0/2"), 0u); }});
  EXPECT_GE(sweep.Runs, 2);
}

TEST_F(ListEditorCrashTest, AnEntityAddedEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep =
      Sweep({"add-entity", {"Ann Lee"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = [](const TableDump& dump) {
               EXPECT_EQ(dump.count("Lists 0/0/E/0/3"), 1u);
               EXPECT_EQ(dump.count("Address 0/E/3"), 1u);
             }});
  // The System pair, the Lists row and the Address row.
  EXPECT_GE(sweep.Runs, 3);
}

TEST_F(ListEditorCrashTest, EntityAndPlaceRenamesEndedAtAnyWriteAreWholeOrNotThere) {
  struct Case {
    const char* kind;
    const char* from;
    const char* to;
    int writes;
  };
  // Café gets its Address row; House its row, its book's copy, its Address
  // row and two items.
  for (const Case& c : {Case{"rename-entity", "Caf\xE9", "Corner Cafe", 2},
                        Case{"rename-place", "House", "Main House", 5}}) {
    SCOPED_TRACE(c.kind);
    const std::string gone = c.from;
    const SweepResult sweep =
        Sweep({c.kind, {c.from, c.to}},
              {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
               .CheckEnd = [gone](const TableDump& dump) { Without(dump, gone); }});
    EXPECT_GE(sweep.Runs, c.writes);
  }
}

// The policy and warranty editors' writes: Home Policy's rename reaches
// its copies in both books (the items keep its number).
TEST_F(ListEditorCrashTest, PolicyAndWarrantyWritesEndedAtAnyWriteAreWholeOrNotThere) {
  struct Case {
    TSweepJob job;
    std::function<void(const TableDump&)> end;
    int writes;
  };
  const Case cases[] = {
      {{"rename-policy", {"Home Policy", "House Cover"}},
       [](const TableDump& dump) { Without(dump, "Home Policy"); },
       3},
      {{"add-policy", {"Boat Cover"}},
       [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/I/0/3"), 1u); },
       2},
      {{"delete-policy", {"Auto"}},
       [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/I/0/2"), 0u); },
       2},
      {{"add-warranty", {"Washer Care"}},
       [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/W/0/2"), 1u); },
       2},
      {{"delete-warranty", {"Extended"}},
       [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/W/0/1"), 0u); },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job.Kind);
    const SweepResult sweep =
        Sweep(c.job, {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = c.end});
    EXPECT_GE(sweep.Runs, c.writes);
  }
}

TEST_F(ListEditorCrashTest, AnEntityDeletedEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep = Sweep(
      {"delete-entity", {"Bob"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd = [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/E/0/2"), 0u); }});
  EXPECT_GE(sweep.Runs, 2);
}

// The box editor's writes: a box with twenty items moved to another
// place, room and zone (the box's totals, the zone counts, every item with
// its links and its books' copies, in one transaction), a room renamed
// with its items, an empty box deleted.
class RoomBoxCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    Rows rows = RollUpRows();
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::OpenFlag, true},
            {schema::system::BoxCount, 3},
            {schema::system::NextBox, 4}});
    // An empty box in the house's cellar.
    rows.push_back(verifier::test::Entry(
        0, "X", 0, 3, "Box C", {{schema::lists::BoxPlace, 1}, {schema::lists::BoxRoom, 1}}));
    // Twenty items in Box B (the shed's loft, zone North), in both books;
    // the start's full recovery counts them into every total and link.
    for (int i = 1; i <= 20; ++i) {
      const std::string name = "Jar " + std::to_string(i);
      rows.push_back(verifier::test::Item(i % 2 ? 25 : 26, name,
                                          {{schema::items::Status, "1"},
                                           {schema::items::Box, 2},
                                           {schema::items::BoxName, "Box B"},
                                           {schema::items::Place, 2},
                                           {schema::items::PlaceName, "Shed"},
                                           {schema::items::Room, 2},
                                           {schema::items::RoomName, "Loft"},
                                           {schema::items::Zone, 1},
                                           {schema::items::ZoneName, "North"},
                                           {schema::items::CurrentValue, 1 + i},
                                           {schema::items::PaidAmount, i},
                                           {schema::items::HeightFeet, 1},
                                           {schema::items::LengthFeet, 1},
                                           {schema::items::WidthFeet, 1},
                                           {schema::items::Ounces, i % 16}}));
    }
    WriteStart(rows);
    Restart(start_);
  }
};

TEST_F(RoomBoxCrashTest, ABoxMovedWithTwentyItemsEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep =
      Sweep({"relocate-box", {"Box B", "1", "1", "0"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = [](const TableDump& dump) {
               for (int i = 1; i <= 20; ++i) {
                 const std::string item = "JAR " + std::to_string(i);
                 const std::string book = i % 2 ? "25" : "26";
                 EXPECT_EQ(dump.count("Cross 0/R/1/1/" + book + "/" + item), 1u) << item;
                 EXPECT_EQ(dump.count("Cross 0/Z/0/1/" + book + "/" + item), 0u) << item;
               }
             }});
  // Each item's row, its three links and its books' copies besides the box's.
  EXPECT_GE(sweep.Runs, 20 * 4);
}

TEST_F(RoomBoxCrashTest, ARoomRenamedEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep =
      Sweep({"rename-room", {"Cellar", "Basement"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = [](const TableDump& dump) {
               for (const auto& [key, content] : dump)
                 EXPECT_EQ(content.find("=Cellar;"), std::string::npos) << key;
             }});
  // The room, its book's copy, the lamp and the toaster.
  EXPECT_GE(sweep.Runs, 4);
}

TEST_F(RoomBoxCrashTest, ABoxDeletedEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep = Sweep(
      {"delete-box", {"Box C"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd = [](const TableDump& dump) { EXPECT_EQ(dump.count("Lists 0/0/X/0/3"), 0u); }});
  EXPECT_GE(sweep.Runs, 3);
}

}  // namespace
}  // namespace app::test
