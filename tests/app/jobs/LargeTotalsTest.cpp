// Totals far above everyday ones keep every cent: items of up to some ten
// thousand billion each, whose book, bookset, entry and entity totals pass
// 2^39 (549,755,813,888, where a money column's double grows coarser than
// 1/10,000) and reach 2^46 (70,368,744,177,664, the last total in cents the
// column holds), through the roll-ups, the value run and the claim closing:
// every stored total is the exact sum, a full recovery rebuilds the same
// rows and the verifier passes. A total the column cannot hold is refused
// with its reason, and nothing is written.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "platform/rtl/Exception.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

namespace items = schema::items;
using rtl::Currency;

double Day(int y, int m, int d) {
  return rtl::EncodeDate(y, m, d);
}

class LargeTotalsTest : public JobsTest {
 protected:
  // A value run is due since 1 June; the last ran through 1 February.
  Rows StartRows() override {
    Rows rows = RollUpRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextRunDate, Day(2024, 6, 1)},
                            {schema::system::RunThroughDate, Day(2024, 2, 1)}});
    return rows;
  }
  void SetUp() override {
    JobsTest::SetUp();
    ASSERT_TRUE(RunFullRecoveryWindow());
    // Each case starts again from the file as it is now.
    KeepStartFolder();
  }

  // The money totals the cases follow: the kitchen's, the bookset's, the
  // category Lamps', the entity Bob's and the kitchen's copy of the place
  // Shed (value, paid, replacement each).
  struct Totals {
    Currency Book[3], Bookset[3], Category[3], Entity[3], Place[3];
  };
  Totals Now() {
    namespace books = schema::books;
    namespace lists = schema::lists;
    namespace sys = schema::system;
    const schema::MoneyField book[] = {books::CurrentValue, books::PaidAmount,
                                       books::ReplacementValue};
    const schema::MoneyField bookset[] = {sys::CurrentValue, sys::PaidAmount,
                                          sys::ReplacementValue};
    const schema::MoneyField entry[] = {lists::CurrentValue, lists::PaidAmount,
                                        lists::ReplacementValue};
    const schema::MoneyField merchant[] = {lists::MerchantValue, lists::MerchantPaid,
                                           lists::MerchantReplacement};
    Totals t;
    zdb::TZDBTable& entries = *dm().Lists;
    TDataMod::OpenOnFirstUse(entries, lists::PrimaryIndex);
    // The kitchen has no copy of the shed before its first item there.
    const bool place = entries.LocateKey({0, 25, "P", 0, 2});
    for (int i = 0; i < 3; ++i) {
      t.Place[i] = place ? MoneyAt(dm().Lists, {0, 25, "P", 0, 2}, entry[i]) : Currency();
      t.Book[i] = MoneyAt(dm().Books, {0, 25}, book[i]);
      t.Bookset[i] = MoneyAt(dm().System, {0}, bookset[i]);
      t.Category[i] = MoneyAt(dm().Lists, {0, 0, "C", 0, 2}, entry[i]);
      t.Entity[i] = MoneyAt(dm().Lists, {0, 0, "E", 0, 2}, merchant[i]);
    }
    return t;
  }
  // Every total is `before`'s plus (value, paid, replacement).
  static void ExpectAdded(const Totals& before, const Totals& after, const Currency (&added)[3]) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rtl::CurrToStr(after.Book[i]), rtl::CurrToStr(before.Book[i] + added[i]));
      EXPECT_EQ(rtl::CurrToStr(after.Bookset[i]), rtl::CurrToStr(before.Bookset[i] + added[i]));
      EXPECT_EQ(rtl::CurrToStr(after.Category[i]), rtl::CurrToStr(before.Category[i] + added[i]));
      EXPECT_EQ(rtl::CurrToStr(after.Entity[i]), rtl::CurrToStr(before.Entity[i] + added[i]));
      EXPECT_EQ(rtl::CurrToStr(after.Place[i]), rtl::CurrToStr(before.Place[i] + added[i]));
    }
  }

  // Item `n` of the case in the kitchen: in Lamps, bought from Bob, at
  // Shed/Loft; the even ones owned, the odd ones claimed on Flood (to be
  // replaced).
  static TestItem Big(int n, double amount) {
    TestItem t = Vase();
    t.Name = "Big " + std::to_string(n);
    t.Status = n % 2 == 0 ? "1" : "C";
    t.Claim = n % 2 == 0 ? 0 : 1;
    t.Value = t.Paid = t.Replacement = amount;
    return t;
  }
  // The vase, 100.00, owned, there too: the value run's item (the big
  // ones lie beyond the largest value an item may take).
  static TestItem Vase() {
    TestItem t;
    t.Book = 25;
    t.Name = "Vase";
    t.Category = 2;
    t.Roles[6] = 2;
    t.Place = 2;
    t.Room = 2;
    t.Value = t.Paid = t.Replacement = 100;
    return t;
  }
};

TEST_F(LargeTotalsTest, TotalsUpToTheLargestAColumnHoldsKeepEveryCent) {
  const struct Case {
    const char* Name;
    int Items;
    const char* Amount;
  } cases[] = {
      {"twelve items of 9,999,999,999.99: totals near 1.2e11", 12, "9999999999.99"},
      {"sixty items of 9,999,999,999.99: totals near 6e11", 60, "9999999999.99"},
      {"nine items of 84,118,970,600.32: totals near 7.6e11", 9, "84118970600.32"},
      {"seven items of 10,052,677,739,000.01: totals within 5,000.00 of 2^46", 7,
       "10052677739000.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BackToStartFolder();
    const Currency amount = rtl::StrToCurr(c.Amount);
    const Totals start = Now();
    AddItem(Vase());
    for (int n = 0; n < c.Items; ++n) AddItem(Big(n, amount.ToDouble()));
    const Currency all = amount * c.Items + Currency::FromInt(100);
    ExpectAdded(start, Now(), {all, all, all});
    ExpectVerified("added");
    EXPECT_EQ(RecoveredCopyDifferences("added"), "");

    // The vase's value rises by 5.00 in the value run.
    zdb::TZDBTable& row = At(dm().Items20, {0, 25, "VASE"});
    row.Edit();
    rowfields::SetInt(row, items::ValueType, 3);
    rowfields::SetInt(row, items::UpdateTypeITX, 1);
    rowfields::SetMoney(row, items::FixedAmount, Currency::FromInt(5));
    rowfields::SetDate(row, items::StandardStartDate, Day(2024, 3, 1));
    rowfields::SetMoney(row, items::DerivedWorkAmount, Currency::FromInt(100));
    rowfields::SetDate(row, items::PurchaseDate, Day(2024, 1, 1));
    row.Post();
    // The value run in its window, its report declined.
    RunValueRunWindow({}, false, [](TfrmValueUpdateAuto& window) {
      EXPECT_EQ(window.pnlChanged->Caption(), "1  ");
    });
    EXPECT_EQ(rtl::CurrToStr(MoneyAt(dm().Items20, {0, 25, "VASE"}, items::CurrentValue)), "105");
    ExpectAdded(start, Now(), {all + Currency::FromInt(5), all, all});
    ExpectVerified("value run");
    EXPECT_EQ(RecoveredCopyDifferences("value run"), "");

    // Closing Flood replaces the odd items (and the garage's drill).
    EXPECT_TRUE(RunClaimClosingJob(2));
    const Currency claimed = amount * (c.Items / 2);
    EXPECT_EQ(rtl::CurrToStr(MoneyAt(dm().Books, {0, 25}, schema::books::PaidAmount)),
              rtl::CurrToStr(start.Book[1] + all - claimed));
    ExpectVerified("claim closed");
    EXPECT_EQ(RecoveredCopyDifferences("claim closed"), "");
  }
}

// A change that would take a total where its column's double stands for
// another amount (the bookset's paid total to 2^46 + 0.01) is refused with
// the reason, and no row changes.
TEST_F(LargeTotalsTest, ATotalTheColumnCannotHoldIsRefusedAndNothingIsWritten) {
  const Currency paid = MoneyAt(dm().System, {0}, schema::system::PaidAmount);
  const Currency beyond = rtl::StrToCurr("70368744177664.01") - paid;
  const TableDump before = DumpNow();
  try {
    ApplyTotalsDelta(25, 0, 0, 0, Currency(), beyond, Currency());
    ADD_FAILURE() << "applied";
  } catch (const rtl::ERangeError& e) {
    EXPECT_NE(e.Message().find("70368744177664.01 is not a valid value for field 'SC1650'. "
                               "The field cannot hold it exactly"),
              std::string::npos)
        << e.Message();
  }
  EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
  ExpectVerified("refused");
}

}  // namespace
}  // namespace app::test
