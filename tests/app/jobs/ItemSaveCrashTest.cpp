// Covers: app/items/ItemSave, app/main/ItemList.
// The item saves ended at every row write in turn (CrashSweep.h): after
// the restart each item exists once, as before the save or as after it,
// every row that carries its name follows it, the journal is idle and Run
// All passes. Without the save's transaction, every write on its own, the
// rename journal and the next start's full recovery finish each rename cut
// short. The item list's own deletion (its entries, its row and its book's
// and the bookset's totals in one transaction) is swept the same way, in a
// book window and in a box window, which charges the item's own book.
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

class ItemSaveCrashTest : public CrashSweep {
 protected:
  void SetUp() override { WriteRecoveredStart(RollUpRows()); }
  // No row keyed or named by `gone`; the journal idle.
  static std::function<void(const TableDump&)> Without(const std::string& gone) {
    return [gone](const TableDump& dump) {
      for (const auto& [key, content] : dump) {
        EXPECT_EQ(key.find("/" + gone + "/"), std::string::npos) << key;
        EXPECT_EQ(content.find("=" + gone + ";"), std::string::npos) << key;
      }
      EXPECT_NE(dump.at("System 0").find("SC0090=0;"), std::string::npos);
    };
  }
};

TEST_F(ItemSaveCrashTest, AnAdditionEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep = Sweep(
      {"add-item", {"Vase"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd = [](const TableDump& dump) { EXPECT_EQ(dump.count("Items 0/25/VASE"), 1u); }});
  EXPECT_GT(sweep.Runs, 10);
}

TEST_F(ItemSaveCrashTest, AChangeWithARenameEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep =
      Sweep({"change-item", {"Desk Lamp"}},
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit, .CheckEnd = Without("LAMP")});
  EXPECT_GT(sweep.Runs, 10);
}

TEST_F(ItemSaveCrashTest, ADeletionEndedAtAnyWriteIsWholeOrNotThere) {
  const SweepResult sweep = Sweep(
      {"delete-item", {"LAMP"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd = [](const TableDump& dump) { EXPECT_EQ(dump.count("Items 0/25/LAMP"), 0u); }});
  EXPECT_GT(sweep.Runs, 10);
}

TEST_F(ItemSaveCrashTest, ADeletionFromAnItemListEndedAtAnyWriteIsWholeOrNotThere) {
  struct Case {
    const char* window;
    const char* name;
    const char* item;
  };
  const Case cases[] = {{"book", "Kitchen", "LAMP"}, {"box", "Box A", "TOASTER"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.name);
    const std::string key = std::string("Items 0/25/") + c.item;
    const SweepResult sweep =
        Sweep({"delete-from-item-list", {c.window, c.name, c.item}},
              {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
               .CheckEnd = [key](const TableDump& dump) { EXPECT_EQ(dump.count(key), 0u); }});
    EXPECT_GT(sweep.Runs, 10);
  }
}

TEST_F(ItemSaveCrashTest, ARenameWithoutItsTransactionIsFinishedByTheNextStart) {
  // Each end: the lamp under one of its names, nothing left under the other.
  auto once = [](const TableDump& dump) {
    const bool renamed = dump.count("Items 0/25/DESK LAMP") == 1;
    EXPECT_NE(renamed, dump.count("Items 0/25/LAMP") == 1);
    const std::string other = renamed ? "LAMP" : "DESK LAMP";
    for (const auto& [key, content] : dump) {
      EXPECT_EQ(key.find("/" + other + "/"), std::string::npos) << key;
      EXPECT_EQ(content.find("=" + other + ";"), std::string::npos) << key;
    }
    EXPECT_NE(dump.at("System 0").find("SC0090=0;"), std::string::npos);
  };
  const SweepResult sweep = Sweep({"change-item-unguarded", {"Desk Lamp"}},
                                  {.Judge = TSweepJudge::ByCheck,
                                   .CheckEnd = Without("LAMP"),
                                   .CheckEach = once,
                                   // The journal, the item, its history, the book's and the
                                   // bookset's totals, the entries' (each roll-up commits its own).
                                   .Commits = 6});
  EXPECT_GT(sweep.Runs, 10);
}

}  // namespace
}  // namespace app::test
