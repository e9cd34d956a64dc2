// The generated inventory: its references agree with its cross-reference
// rows and its entries, so that the tests that do not read totals pass on
// it, and the same seed writes the same rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Clock.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/Verifier.h"

namespace verifier::test {
namespace {

using tallyo::test::FixtureDatabase;
using tallyo::test::InventoryGenerator;
using tallyo::test::InventoryShape;

// Checks tables against each other inside one generated file: if the generator wrote an item
// reference without its cross-reference row, the last of the four tests would report it.
TEST(GeneratedInventoryTest, ReferencesAgreeWithCrossReferencesAndEntries) {
  zdb::test::TempFolder folder;
  const InventoryShape shape{.Seed = 7, .Items = 400, .Books = 6};
  std::vector<schema::Row> items;
  {
    // The inner scope ends the fixture's use of the file before TVerifyDM opens the same path.
    FixtureDatabase db(folder.Path());
    InventoryGenerator(shape).Write(db);
    items = db.Rows("Items");
    db.Close();
  }
  ASSERT_EQ(items.size(), 401u);  // and the control row

  TVerifyDM dm(nullptr, schema::DatabaseFileIn(folder.Path()));
  rtl::TManualClock clock(FixtureToday());
  LinesLog log;
  Verifier v(dm, log, &clock);
  const struct {
    VerifyTest Test;
    const char* Result;
  } passing[] = {
      {VerifyTest::SubjectCase, "Verify Subject Case: PASSED"},
      {VerifyTest::ItemLocationNames, "Verify Item Location Names: PASSED"},
      {VerifyTest::VersionLocking, "Verify Version Locking 100: PASSED."},
  };
  for (const auto& p : passing) {
    v.RunTest(p.Test);
    EXPECT_EQ(log.Lines().back(), p.Result);
  }
  // This verdict is not the test's last line, so it cannot join the loop above, which reads
  // back().
  v.RunTest(VerifyTest::ItemsWithCrossReferences);
  // Index 1 holds the verdict although three tests have already run, so the log keeps the latest
  // test's lines alone.
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[1], "Verify Items with All Cross References: PASSED.");
}

TEST(GeneratedInventoryTest, TheSameSeedWritesTheSameRows) {
  const InventoryShape shape{.Seed = 3, .Items = 50, .Books = 2};
  std::vector<std::vector<schema::Row>> runs;
  // Each run gets a new folder, so the second starts from no rows of the first.
  for (int run = 0; run < 2; ++run) {
    zdb::test::TempFolder folder;
    FixtureDatabase db(folder.Path());
    InventoryGenerator(shape).Write(db);
    runs.push_back(db.Rows("Cross"));
    db.Close();
  }
  // Must stop the test on a mismatch, since the loops index the second run by the sizes of the
  // first.
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (size_t i = 0; i < runs[0].size(); ++i) {
    for (size_t f = 0; f < runs[0][i].Values().size(); ++f)
      EXPECT_EQ(runs[0][i].Values()[f].Value, runs[1][i].Values()[f].Value);
  }
}

}  // namespace
}  // namespace verifier::test
