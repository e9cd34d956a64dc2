// Covers: app/datamodel/ValueChangeBatch.
// The value changes summed in a batch and posted once per row leave every
// row of the file as the same changes posted one by one (PostItemDelta)
// leave it: totals, the snapshots of the posting's month, the back-dated
// months and the snapshot rows of earlier years made on the way, also
// where the order of the one-by-one posting shows (a row made by a later
// change from the December an earlier one reached, figures that pass
// through 0, changes that cancel out). Posted in June 2024 on the
// roll-ups' fixture; a table of cases, each run both ways from the same
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/ValueChangeBatch.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

// One item's value change: its book and entries, the amount, the month it
// is back-dated to ((2024, 6): not back-dated).
struct TChange {
  int32_t Book = 25;
  int32_t Category = 1, Place = 0, Room = 0, Box = 0, Policy = 0;
  int32_t Owner = 0, Merchant = 0;
  double Value = 0;
  int32_t Year = 2024, Month = 6;
};

struct TBatchCase {
  const char* Name;
  std::vector<TChange> Changes;
};

class ValueChangeBatchTest : public RollUpTest {
 protected:
  // Lamps (category 2, no items) worth 7.00 without an item since 2023, as
  // a file whose totals went astray holds it: its figures reach 0 on the
  // way, and a row of 2024 made for it carries the 7.00.
  static Rows CaseRows() {
    Rows rows = RollUpRows();
    verifier::test::Change(rows, "Lists",
                           {{schema::lists::Book, 0},
                            {schema::lists::ListType, "C"},
                            {schema::lists::Parent, 0},
                            {schema::lists::Entry, 2}},
                           {{schema::lists::CurrentValue, 7.0}});
    rows.push_back(verifier::test::Snapshot(0, "C", 0, 2, "0", 2023, {{12, 0, 7, 0, 0}}));
    return rows;
  }

  void Post(const TChange& c, TValueChangeBatch* batch) {
    ClearItemDelta();
    TItemDelta& d = dm().ItemDelta;
    d.Status = TItemStatus::Own;
    d.CountUnassignedPlace = true;
    d.Book = c.Book;
    d.Category = c.Category;
    d.Place = c.Place;
    d.Room = c.Room;
    d.Box = c.Box;
    d.Policy = c.Policy;
    d.Owner = c.Owner;
    d.Merchant = c.Merchant;
    d.Value = rtl::Currency::FromDouble(c.Value);
    d.Backdate = true;
    d.Year = c.Year;
    d.Month = c.Month;
    if (batch)
      batch->Add(d, 2024, 6);
    else
      PostItemDelta(2024, 6, 15);
    d.Backdate = false;
  }

  // The file after the changes, posted one by one or in a batch.
  TableDump Posted(const std::vector<TChange>& changes, bool batched) {
    CloseDataModule();
    current_.reset();
    std::filesystem::remove_all(data_);
    verifier::test::WriteRows(data_, CaseRows());
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    if (batched) {
      TValueChangeBatch batch;
      for (const TChange& c : changes) Post(c, &batch);
      EXPECT_EQ(batch.Changes(), static_cast<int32_t>(changes.size()));
      batch.Post();
      EXPECT_EQ(batch.Changes(), 0);
    } else {
      for (const TChange& c : changes) Post(c, nullptr);
    }
    return DumpNow();
  }
};

TEST_F(ValueChangeBatchTest, ABatchLeavesTheRowsTheChangesOneByOneLeave) {
  // The kitchen's House/Cellar copies and the bookset's 2023 and 2024 rows
  // are there; most keys have no row before 2024.
  const TBatchCase cases[] = {
      {"entries and back years in every order",
       {{.Category = 1, .Place = 1, .Room = 1, .Policy = 1, .Value = 5, .Year = 2023, .Month = 9},
        {.Category = 1, .Place = 1, .Room = 1, .Value = -2, .Year = 2021, .Month = 4},
        {.Book = 26,
         .Category = 2,
         .Place = 2,
         .Room = 2,
         .Owner = 1,
         .Value = 3.5,
         .Year = 2022,
         .Month = 11},
        {.Category = 1,
         .Place = 2,
         .Room = 2,
         .Box = 2,
         .Policy = 2,
         .Value = 10,
         .Year = 2024,
         .Month = 2},
        {.Book = 26,
         .Category = 1,
         .Owner = 2,
         .Merchant = 2,
         .Value = -4,
         .Year = 2022,
         .Month = 1},
        {.Category = 1,
         .Place = 1,
         .Room = 1,
         .Policy = 1,
         .Value = 1.25,
         .Year = 2023,
         .Month = 9},
        {.Category = 1, .Place = 1, .Value = 8}}},
      {"a later back year first: the earlier one's row is made after",
       {{.Category = 1, .Place = 1, .Value = 4, .Year = 2023, .Month = 5},
        {.Category = 1, .Place = 1, .Value = 6, .Year = 2022, .Month = 3},
        {.Category = 1, .Place = 1, .Value = 1, .Year = 2024, .Month = 1}}},
      {"changes to one month that cancel out still make its row",
       {{.Category = 2, .Value = 5, .Year = 2022, .Month = 3},
        {.Category = 2, .Value = -5, .Year = 2022, .Month = 3}}},
      {"figures through 0 and back: this year's row is made",
       {{.Category = 2, .Value = -7, .Year = 2023, .Month = 2},
        {.Category = 2, .Value = 3},
        {.Category = 2, .Value = -3}}},
      {"figures ending at 0: the row a back date made this year is zeroed",
       {{.Category = 2, .Value = -7, .Year = 2024, .Month = 3}, {.Category = 2, .Value = 0}}},
      {"figures ending at 0 with one change: the row keeps what it carried",
       {{.Category = 2, .Value = -7, .Year = 2024, .Month = 3}}},
      {"changes of 0 alone",
       {{.Category = 1, .Place = 1, .Value = 0, .Year = 2022, .Month = 8},
        {.Book = 26, .Category = 2, .Value = 0}}},
  };
  for (const TBatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TableDump oneByOne = Posted(c.Changes, false);
    const TableDump batched = Posted(c.Changes, true);
    EXPECT_EQ(Changes(oneByOne, batched), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace app::test
