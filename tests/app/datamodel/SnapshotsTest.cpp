// The monthly snapshots on their own: no row for empty totals, a new year
// starting from the latest earlier December, a second change of a month,
// the back-dated months, and the not-covered policy and entity roles.
#include "app/datamodel/Snapshots.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using Figures = TSnapshotFigures;

Figures F(int32_t count, int64_t value, int64_t paid, int64_t replacement) {
  return {count, rtl::Currency::FromInt(value), rtl::Currency::FromInt(paid),
          rtl::Currency::FromInt(replacement)};
}

class SnapshotsTest : public RollUpTest {
 protected:
  // The figures of every month of the key's row of the year; empty when
  // there is no row.
  std::vector<std::string> Months(int32_t book, const char* letter, int32_t parent, int32_t entry,
                                  const char* role, int32_t year) {
    zdb::TZDBTable& s = *dm().Snapshot;
    TDataMod::OpenOnFirstUse(s, "idxPrimaryKey");
    if (!s.LocateKey({book, letter, parent, entry, role, year})) return {};
    std::vector<std::string> months;
    for (int m = 1; m <= 12; ++m) {
      auto field = [&](int offset) {
        const std::string digits = std::to_string(50 + 40 * (m - 1) + offset);
        return s.FieldByName("XM" + std::string(4 - digits.size(), '0') + digits);
      };
      months.push_back(
          std::to_string(field(0)->AsInteger()) + " " + rtl::CurrToStr(field(10)->AsCurrency()) +
          " " + rtl::CurrToStr(field(20)->AsCurrency()) + " " +
          rtl::CurrToStr(field(30)->AsCurrency()) + (field(35)->AsBoolean() ? "" : " unwritten"));
    }
    return months;
  }

  void Write(int32_t entry, int32_t year, int32_t month, Figures f) {
    DataMod->SnapshotFigures = f;
    UpdateSnapshot(0, 0, entry, year, month, TListType::Category, '0');
  }

  static std::vector<std::string> Repeat(std::vector<std::pair<int, std::string>> runs) {
    std::vector<std::string> months;
    for (const auto& [count, text] : runs) months.insert(months.end(), count, text);
    return months;
  }
};

TEST_F(SnapshotsTest, EmptyTotalsMakeNoRowButAnExistingRowTakesZeros) {
  Write(2, 2024, 6, F(0, 0, 0, 0));
  EXPECT_TRUE(Months(0, "C", 0, 2, "0", 2024).empty());
  Write(2, 2024, 4, F(1, 5, 4, 6));
  Write(2, 2024, 6, F(0, 0, 0, 0));
  EXPECT_EQ(Months(0, "C", 0, 2, "0", 2024),
            Repeat({{3, "0 0 0 0"}, {2, "1 5 4 6"}, {7, "0 0 0 0"}}));
  // The not-covered policy keeps no snapshot.
  DataMod->SnapshotFigures = F(1, 1, 1, 1);
  UpdateSnapshot(0, 0, 0, 2024, 6, TListType::Policy, '0');
  EXPECT_TRUE(Months(0, "I", 0, 0, "0", 2024).empty());
}

TEST_F(SnapshotsTest, ANewYearStartsFromTheLatestEarlierDecember) {
  Write(2, 2005, 2, F(9, 90, 90, 90));
  Write(2, 2007, 10, F(3, 30, 20, 40));
  Write(2, 2011, 1, F(7, 70, 70, 70));
  Write(2, 2009, 3, F(5, 50, 40, 60));
  EXPECT_EQ(Months(0, "C", 0, 2, "0", 2009), Repeat({{2, "3 30 20 40"}, {10, "5 50 40 60"}}));
  ReadPriorSnapshot(0, 0, 2, 2009, 0, TListType::Category, '0');
  EXPECT_EQ(DataMod->SnapshotCarry.Count, 3);
  ReadPriorSnapshot(0, 0, 2, 2005, 0, TListType::Category, '0');
  EXPECT_EQ(DataMod->SnapshotCarry.Count, 0);
  // A second change in the same month overwrites it and the months after.
  Write(2, 2009, 7, F(6, 60, 40, 60));
  Write(2, 2009, 7, F(4, 40, 40, 60));
  EXPECT_EQ(Months(0, "C", 0, 2, "0", 2009),
            Repeat({{2, "3 30 20 40"}, {4, "5 50 40 60"}, {6, "4 40 40 60"}}));
}

TEST_F(SnapshotsTest, ABackDatedChangeCorrectsTheMonthsUpToTheOneBeforeThePosting) {
  // Rows of 2007 and 2009; the change of 10.00 belongs to November 2006 and
  // is posted in February 2009 (whose row UpdateSnapshot wrote already).
  Write(2, 2007, 1, F(1, 100, 0, 0));
  Write(2, 2009, 1, F(1, 100, 0, 0));
  Write(2, 2009, 2, F(1, 110, 0, 0));
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  d.Value = rtl::Currency::FromInt(10);
  d.Backdate = true;
  d.Year = 2006;
  d.Month = 11;
  UpdateMonthlySnapshot(0, 0, 2, 2009, 2, TListType::Category, '0');
  // The 2006 row is made from what came before it (nothing), the missing
  // 2008 is not made.
  EXPECT_EQ(Months(0, "C", 0, 2, "0", 2006), Repeat({{10, "0 0 0 0"}, {2, "0 10 0 0"}}));
  EXPECT_EQ(Months(0, "C", 0, 2, "0", 2007), Repeat({{12, "1 110 0 0"}}));
  EXPECT_TRUE(Months(0, "C", 0, 2, "0", 2008).empty());
  EXPECT_EQ(Months(0, "C", 0, 2, "0", 2009), Repeat({{12, "1 110 0 0"}}));

  // November 2008 posted in February 2009: November and December 2008 and
  // January 2009.
  Write(3, 2008, 1, F(1, 100, 0, 0));
  Write(3, 2009, 1, F(1, 100, 0, 0));
  Write(3, 2009, 2, F(1, 110, 0, 0));
  d.Year = 2008;
  UpdateMonthlySnapshot(0, 0, 3, 2009, 2, TListType::Category, '0');
  EXPECT_EQ(Months(0, "C", 0, 3, "0", 2008), Repeat({{10, "1 100 0 0"}, {2, "1 110 0 0"}}));
  EXPECT_EQ(Months(0, "C", 0, 3, "0", 2009), Repeat({{12, "1 110 0 0"}}));

  // Within the year: March to May of a change posted in June.
  Write(4, 2009, 1, F(1, 100, 0, 0));
  Write(4, 2009, 6, F(1, 110, 0, 0));
  d.Year = 2009;
  d.Month = 3;
  UpdateMonthlySnapshot(0, 0, 4, 2009, 6, TListType::Category, '0');
  EXPECT_EQ(Months(0, "C", 0, 4, "0", 2009), Repeat({{2, "1 100 0 0"}, {10, "1 110 0 0"}}));
}

TEST_F(SnapshotsTest, EntityRowsCarryTheirRole) {
  DataMod->SnapshotFigures = F(1, 5, 4, 6);
  UpdateSnapshot(0, 0, 2, 2024, 6, TListType::Entity, 'M');
  UpdateSnapshot(0, 0, 2, 2024, 6, TListType::Entity, '0');
  EXPECT_EQ(Months(0, "E", 0, 2, "M", 2024).size(), 12u);
  EXPECT_EQ(Months(0, "E", 0, 2, "0", 2024).size(), 12u);
  EXPECT_TRUE(Months(0, "E", 0, 2, "N", 2024).empty());
}

}  // namespace
}  // namespace app::test
