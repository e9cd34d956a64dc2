// Covers: app/datamodel/TotalsBatch, app/datamodel/EntryTotals, app/datamodel/ItemTotals.
// Item additions whose roll-ups are summed in a batch and posted once leave
// every row of the file as the same additions rolled up one by one leave
// it: the bookset's and the books' totals with their snapshots, every entry
// at both levels and in each role (boxed and loose items of one place, a
// box's place and room, the unassigned category and place, the not-covered
// policy), the status totals, the links; also where the order of the one
// by one roll-ups shows (figures that pass through 0 and back, a second
// book). Added in June 2024 on the roll-ups' fixture; a table of cases,
// each run both ways from the same file. And the checks before a save see
// what the batch holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/TotalsBatch.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

// One item added: its book, status and entries, its amounts and size.
struct TAddition {
  int32_t Book = 25;
  char Status = '1';
  int32_t Category = 1, Place = 0, Room = 0, Box = 0, Zone = 0, Policy = 0, Claim = 0;
  int32_t Owner = 0, Merchant = 0, Beneficiary = 0;
  double Value = 0, Paid = 0, Replacement = 0;
  int32_t CubicInches = 0, Pounds = 0;
};

struct TBatchCase {
  const char* Name;
  std::vector<TAddition> Additions;
};

class TotalsBatchTest : public RollUpTest {
 protected:
  // The item road of an addition after the item's row: the bookset's and
  // the book's totals, then the entries, links and status totals.
  static void Add(const TAddition& a, int n) {
    TCurrentItem& c = CurrentItem;
    c.Reset();
    c.ItemName.New = "Added " + std::to_string(n);
    c.Status.New = std::string(1, a.Status);
    c.Category.New = a.Category;
    c.Place.New = a.Place;
    c.Room.New = a.Room;
    c.Box.New = a.Box;
    c.Zone.New = a.Zone;
    c.Policy.New = a.Policy;
    c.Claim.New = a.Claim;
    c.Owner.New = a.Owner;
    c.Merchant.New = a.Merchant;
    c.Beneficiary.New = a.Beneficiary;
    c.CurrentValue.New = rtl::Currency::FromDouble(a.Value);
    c.PaidAmount.New = rtl::Currency::FromDouble(a.Paid);
    c.ReplacementValue.New = rtl::Currency::FromDouble(a.Replacement);
    c.CubicInches.New = a.CubicInches;
    c.Pounds.New = a.Pounds;
    ApplyTotalsDelta(a.Book, a.CubicInches, a.Pounds * 16, 1, c.CurrentValue.New, c.PaidAmount.New,
                     c.ReplacementValue.New);
    ReflectItemUpdate(itemupdate::Added, a.Book, a.CubicInches, c.ItemName.New);
  }

  // The file after the additions, rolled up one by one or in a batch.
  TableDump Added(const std::vector<TAddition>& additions, bool batched) {
    CloseDataModule();
    current_.reset();
    std::filesystem::remove_all(data_);
    verifier::test::WriteRows(data_, StartRows());
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    int n = 0;
    if (batched) {
      TTotalsBatch batch;
      for (const TAddition& a : additions) Add(a, ++n);
      batch.Post();
    } else {
      for (const TAddition& a : additions) Add(a, ++n);
    }
    return DumpNow();
  }
};

TEST_F(TotalsBatchTest, ABatchLeavesTheRowsTheAdditionsOneByOneLeave) {
  const TBatchCase cases[] = {
      {"loose and boxed items of one place, every kind of entry",
       {{.Category = 1,
         .Place = 2,
         .Room = 2,
         .Policy = 1,
         .Owner = 1,
         .Value = 5,
         .Paid = 4,
         .Replacement = 6,
         .CubicInches = 1700,
         .Pounds = 3},
        {.Category = 2,
         .Box = 2,
         .Zone = 1,
         .Policy = 2,
         .Owner = 1,
         .Merchant = 1,
         .Beneficiary = 2,
         .Value = 7.5,
         .CubicInches = 100,
         .Pounds = 1},
        {.Status = 'C',
         .Category = 1,
         .Place = 1,
         .Room = 1,
         .Claim = 1,
         .Owner = 2,
         .Merchant = 2,
         .Value = 12.25,
         .Replacement = 30,
         .CubicInches = 40},
        {.Category = 0, .Place = 0, .Value = 1},
        {.Status = '5', .Category = 2, .Box = 2, .Value = 2, .CubicInches = 1728}}},
      {"a second book between the first's additions",
       {{.Category = 1, .Place = 1, .Value = 3},
        {.Book = 26, .Category = 1, .Place = 1, .Value = 4},
        {.Category = 2, .Place = 2, .Value = 5}}},
      {"boxed figures through 0 and back: the place's rows of this year are made",
       {{.Category = 2, .Box = 2, .Value = -7}, {.Category = 2, .Box = 2, .Value = 7}}},
      {"boxed figures of 0 alone: no row of this year for the place",
       {{.Category = 2, .Box = 2}, {.Category = 2, .Box = 2}}},
  };
  const TableDump start = Added({}, false);
  for (const TBatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TableDump oneByOne = Added(c.Additions, false);
    const TableDump batched = Added(c.Additions, true);
    EXPECT_EQ(Changes(oneByOne, batched), std::set<std::string>{});
    EXPECT_NE(Changes(start, oneByOne), std::set<std::string>{}) << "nothing was added";
  }
}

// What the checks before a save read: the held additions count, of the
// book and of the bookset-level row of an entry, until they are posted.
TEST_F(TotalsBatchTest, TheHeldFiguresAreWhatThePostAdds) {
  TTotalsBatch batch;
  EXPECT_EQ(TTotalsBatch::Open(), &batch);
  Add({.Category = 2, .Box = 2, .Value = 7.5, .CubicInches = 100}, 1);
  Add({.Category = 1, .Place = 2, .Room = 2, .Value = 2, .CubicInches = 1700}, 2);
  EXPECT_EQ(batch.HeldBookValue(25), rtl::Currency::FromDouble(9.5));
  EXPECT_EQ(batch.HeldBookValue(26), rtl::Currency());
  EXPECT_EQ(batch.HeldBookItems(25), 2);
  EXPECT_EQ(batch.HeldVolume(TListType::Box, 0, 2), 100);
  // The box stands in the loft: its item's volume is the room's too.
  EXPECT_EQ(batch.HeldVolume(TListType::Room, 2, 2), 1800);
  EXPECT_EQ(batch.HeldVolume(TListType::Room, 1, 1), 0);
  batch.Post();
  EXPECT_EQ(batch.HeldBookItems(25), 0);
  EXPECT_EQ(batch.HeldVolume(TListType::Room, 2, 2), 0);
}

}  // namespace
}  // namespace app::test
