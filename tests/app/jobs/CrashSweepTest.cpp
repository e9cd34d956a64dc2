// The jobs of today ended at every row write in turn (CrashSweep.h): each
// end, restarted, must pass the verifier and equal an uninterrupted run;
// and the sweep's judge of work that commits unit by unit, on a job of
// units of several writes each.
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

using verifier::test::Change;
using verifier::test::Drop;

class CrashSweepTest : public CrashSweep {};

TEST_F(CrashSweepTest, TheFullRecoveryEndedAtAnyWriteIsFinishedByTheNextStart) {
  // After an unclean end, with much to rebuild: totals, snapshots of the
  // year, links and names gone wrong.
  Rows rows = RollUpRows();
  Change(rows, "System", {{schema::system::Bookset, 0}},
         {{schema::system::OpenFlag, true},
          {schema::system::ItemCount, 0},
          {schema::system::CategoryCount, 9},
          {schema::system::NextBook, 3}});
  for (schema::Row& row : rows) {
    // A closed claim keeps the totals it has.
    if (&row.Table() != &schema::kListsTable || std::get<std::string>(row.Get("SR0070")) == "5")
      continue;
    row.SetInt("SR0140", 0).SetMoney("SR0150", rtl::Currency()).SetInt("SR1110", 0);
  }
  std::vector<schema::Row> kept;
  for (schema::Row& row : rows)
    if (&row.Table() != &schema::kSnapshotTable || std::get<int32_t>(row.Get("XM0040")) != 2024)
      kept.push_back(row);
  rows = kept;
  Drop(rows, "Cross", {{schema::cross::ItemKey, "LAMP"}, {schema::cross::ListType, "R"}});
  Drop(rows, "Cross", {{schema::cross::ItemKey, "TOASTER"}, {schema::cross::ListType, "X"}});
  rows.push_back(verifier::test::Link("W", 0, 1, 26, "Saw"));
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::BoxName, "Box ?"}, {schema::items::Place, 2}});
  WriteStart(rows);
  const SweepResult sweep = Sweep({"recovery", {}});
  EXPECT_GT(sweep.Runs, 40);
}

TEST_F(CrashSweepTest, ARecoveryFinishingAnItemRenameEndedAtAnyWriteIsFinishedByTheNextStart) {
  // A save stopped half way through renaming the lamp (its item row and one
  // picture, history row and link carry the new name), then an unclean
  // end: the recovery's rename step moves the rest.
  Rows rows = RenameRows("Lamp", "Desk Lamp", "Desk Lamp", true);
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
  WriteStart(rows);
  const SweepResult sweep =
      Sweep({"recovery", {}}, {.CheckEnd = [](const TableDump& dump) {
              for (const auto& [key, content] : dump) {
                EXPECT_EQ(key.find("/LAMP/"), std::string::npos) << key;
                EXPECT_EQ(content.find("=LAMP;"), std::string::npos) << key;
              }
              EXPECT_NE(dump.at("System 0").find("SC0090=0;"), std::string::npos);
            }});
  EXPECT_GT(sweep.Runs, 40);
}

TEST_F(CrashSweepTest, ABookDeletionEndedAtAnyWriteIsFinishedByTheNextStart) {
  // A whole inventory (recovered once), cleanly closed.
  Rows rows = RollUpRows();
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
  WriteStart(rows);
  Restart(start_);
  // SR1110 outside places and rooms is a figure only the recovery writes.
  const FieldFilter ignore = [](const schema::TableSpec& table, const schema::Row& row,
                                const schema::FieldSpec& field) {
    if (&table != &schema::kListsTable || std::string_view(field.Name) != "SR1110") return false;
    const std::string& letter = std::get<std::string>(row.Get("SR0020"));
    return letter != "P" && letter != "R";
  };
  const SweepResult sweep = Sweep(
      {"delete-book", {"25"}},
      {.Ignore = ignore, .CheckEnd = [](const TableDump& dump) {
         for (const auto& [key, content] : dump) {
           for (const char* gone : {"Books 0/25", "Lists 0/25/", "Snapshot 25/", "Items 0/25/",
                                    "Values 0/LAMP/", "Images 0/0/0/0/0/LAMP/"})
             EXPECT_NE(key.rfind(gone, 0), 0u) << key;
           if (key.rfind("Cross ", 0) == 0) {
             EXPECT_EQ(content.find("XR0040=25;"), std::string::npos) << key;
           }
         }
         EXPECT_EQ(dump.count("Books 0/26"), 1u);
         EXPECT_EQ(dump.count("Items 0/26/DRILL"), 1u);
         EXPECT_EQ(dump.count("Images 0/0/0/0/0/RADIO/0"), 1u);
         EXPECT_NE(dump.at("System 0").find("SC0095=2;"), std::string::npos);
       }});
  EXPECT_GT(sweep.Runs, 20);
}

TEST_F(CrashSweepTest, WorkCommittedUnitByUnitLeavesTheFileBeforeOrAfterAUnit) {
  // Three units, each writing every item's colour in one transaction: an
  // end inside a unit leaves the file as the unit found it.
  Rows rows = RollUpRows();
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
  WriteStart(rows);
  Restart(start_);
  const SweepResult sweep =
      Sweep({"colour-units", {"3"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
             .Units = {{"colour-units", {"1"}}, {"colour-units", {"2"}}, {"colour-units", {"3"}}},
             .CheckEnd = [](const TableDump& dump) {
               EXPECT_NE(dump.at("Items 0/25/LAMP").find("IT0210=Unit 3;"), std::string::npos);
             }});
  EXPECT_GT(sweep.Runs, 8);
}

}  // namespace
}  // namespace app::test
