// The value history's slots and rows: the first change opens record 1,
// the thirteenth record 2 (counted in record 1), a change on a day a slot
// holds replaces it (in record 1 too, while record 2 exists) keeping the
// day's first value before, a change back to that value frees the slot,
// and the look-up of a change.
#include "app/datamodel/ValueHistory.h"

#include "app/datamodel/RowFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

namespace values = schema::values;
using rtl::Currency;

class ValueHistoryTest : public RollUpTest {
 protected:
  // Records a change of VASE on day `day` of 2024 (from 1 January).
  void Change(int day, double before, double after) {
    THistoryChange& h = DataMod->HistoryChange;
    h.Reset();
    h.HistoryMode = 1;
    h.HistoryItemName = "VASE";
    h.HistoryChangeDate = rtl::EncodeDate(2024, 1, 1) + (day - 1) + 0.5;
    h.HistoryValueType = 1;
    h.HistoryValueBefore = Currency::FromDouble(before);
    h.HistoryValueAfter = Currency::FromDouble(after);
    UpdateHistoricalValues();
    EXPECT_TRUE(h.HistoryResult);
  }
  // Slot k (from 1) of record `record`: in use, its day (from 1 January
  // 2024), value before and after; "none" when the record is missing.
  std::string Slot(int record, int k) {
    zdb::TZDBTable& v = *dm().Values;
    if (!v.LocateKey({0, "VASE", record})) return "none";
    const values::SlotFields& s = values::Slots[k - 1];
    if (!rowfields::Flag(v, s.InUse)) return "free";
    const int day =
        static_cast<int>(rowfields::Date(v, s.ChangeDate) - rtl::EncodeDate(2024, 1, 1)) + 1;
    return std::to_string(day) + " " + rtl::CurrToStr(rowfields::Money(v, s.ValueBefore)) + ">" +
           rtl::CurrToStr(rowfields::Money(v, s.ValueAfter));
  }
  int32_t Count(int record) { return IntAt(dm().Values, {0, "VASE", record}, "CV0050"); }
};

TEST_F(ValueHistoryTest, TwelveSlotsARowTheThirteenthChangeOpensRecordTwo) {
  Change(1, 10, 11);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(Slot(1, 1), "1 10>11");
  for (int day = 2; day <= 12; ++day) Change(day, 10 + day - 1, 10 + day);
  EXPECT_EQ(Slot(1, 12), "12 21>22");
  EXPECT_EQ(Slot(2, 1), "none");
  Change(13, 22, 23);
  EXPECT_EQ(Count(1), 2);
  EXPECT_EQ(Count(2), 2);
  EXPECT_EQ(Slot(2, 1), "13 22>23");
  for (int day = 14; day <= 24; ++day) Change(day, 10 + day - 1, 10 + day);
  EXPECT_EQ(Count(1), 2);
  Change(25, 34, 35);
  EXPECT_EQ(Count(1), 3);
  EXPECT_EQ(Slot(3, 1), "25 34>35");
  ExpectVerified("three rows");
}

TEST_F(ValueHistoryTest, ADaysSecondChangeReplacesItsSlotAndAChangeBackFreesIt) {
  Change(1, 10, 11);
  Change(2, 11, 15);
  Change(2, 15, 17);
  EXPECT_EQ(Slot(1, 2), "2 11>17");  // the day's first value before kept
  Change(2, 17, 11);
  EXPECT_EQ(Slot(1, 2), "free");  // back to where the day began
  Change(3, 11, 12);
  EXPECT_EQ(Slot(1, 2), "3 11>12");  // the freed slot takes the next change
}

TEST_F(ValueHistoryTest, AChangeOnADayRecordOneHoldsReplacesItThere) {
  for (int day = 1; day <= 13; ++day) Change(day, day, day + 1);
  ASSERT_EQ(Slot(2, 1), "13 13>14");
  Change(5, 6, 40);
  EXPECT_EQ(Slot(1, 5), "5 5>40");
  EXPECT_EQ(Slot(2, 2), "free");
  EXPECT_EQ(Count(1), 2);
}

TEST_F(ValueHistoryTest, ModeFourFindsARecordedChange) {
  for (int day = 1; day <= 14; ++day) Change(day, day, day + 1);
  THistoryChange& h = DataMod->HistoryChange;
  auto find = [&](int day, double before, double after) {
    h.HistoryMode = 4;
    h.HistoryChangeDate = rtl::EncodeDate(2024, 1, 1) + (day - 1);
    h.HistoryValueBefore = Currency::FromDouble(before);
    h.HistoryValueAfter = Currency::FromDouble(after);
    UpdateHistoricalValues();
    return h.HistoryResult;
  };
  EXPECT_TRUE(find(3, 3, 4));
  EXPECT_TRUE(find(14, 14, 15));  // in record 2
  EXPECT_FALSE(find(3, 3, 5));
  EXPECT_FALSE(find(20, 3, 4));
  h.HistoryItemName = "NOBODY";
  EXPECT_FALSE(find(3, 3, 4));
}

}  // namespace
}  // namespace app::test
