// Navigation of a memory table through the table data: ranges, record
// filters and distinct sort keys, with and without an order index, stepped
// both ways from either end and from the middle, against a brute-force
// model; the record bitmap going stale; record numbers; key searches; an
// empty table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/table/ZDBChangeJournal.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/NavigationCheck.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb {
namespace {

using test::CreateIntTable;
using test::InsertInts;
using test::NativeErrorOf;
using test::StepAll;
using test::TableCursor;
using test::TIntRow;

// Fields: ID (unique, the record's name in the results), A (small, with
// NULLs), B.
struct Row {
  int32_t Slot;
  int32_t Id;
  std::optional<int32_t> A;
  int32_t B;
};

// NULL sorts first.
int Compare(std::optional<int32_t> x, std::optional<int32_t> y) {
  if (!x || !y) return !x && !y ? 0 : !x ? -1 : 1;
  return *x < *y ? -1 : *x > *y ? 1 : 0;
}

struct Bound {
  std::optional<int32_t> A;
  int32_t B = 0;
  int32_t Count = 1;  // key columns compared
  bool Exclusive = false;
};

// What the cursor should see: its order, range, record filter and
// distinct keys.
struct View {
  std::string Index;  // "", "IA" (A) or "IAB" (A, B)
  std::optional<Bound> Low = std::nullopt;
  std::optional<Bound> High = std::nullopt;
  bool Filter = false;   // keeps B % 3 != 0
  int32_t Distinct = 0;  // sort fields (over IA)

  // The sign of the row's key against a bound over its columns.
  static int Against(const Row& r, const Bound& b) {
    const int c = Compare(r.A, b.A);
    if (c != 0 || b.Count < 2) return c;
    return r.B < b.B ? -1 : r.B > b.B ? 1 : 0;
  }
  std::vector<int32_t> Expected(std::vector<Row> rows) const {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
      if (Index.empty()) return x.Slot < y.Slot;
      if (int c = Compare(x.A, y.A)) return c < 0;
      if (Index == "IAB" && x.B != y.B) return x.B < y.B;
      return x.Slot < y.Slot;
    });
    std::vector<int32_t> ids;
    std::optional<std::optional<int32_t>> lastKey;
    for (const Row& r : rows) {
      if (Low && (Low->Exclusive ? Against(r, *Low) <= 0 : Against(r, *Low) < 0)) continue;
      if (High && (High->Exclusive ? Against(r, *High) >= 0 : Against(r, *High) > 0)) continue;
      if (Filter && r.B % 3 == 0) continue;
      if (Distinct) {
        if (lastKey && Compare(*lastKey, r.A) == 0) continue;
        lastKey = r.A;
      }
      ids.push_back(r.Id);
    }
    return ids;
  }
};

bool KeepB(void* data, const uint8_t* record) {
  auto* cursor = static_cast<TableCursor*>(data);
  return *cursor->Int(2, record) % 3 != 0;
}

class TableSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.SetSessionID(0);
    cursor_.SetSession(&session_);
    table_ = &CreateIntTable(db_, cursor_, "T", {"ID", "A", "B"},
                             {{"IID", {"ID"}, true}, {"IA", {"A"}}, {"IAB", {"A", "B"}}});
  }

  void Fill(int count, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) Add(rng);
    // Holes in the slots.
    for (int i = 0; i < count / 5; ++i) {
      auto it = rows_.begin();
      std::advance(it, rng() % rows_.size());
      Delete(it->first);
    }
  }
  void Add(std::mt19937& rng) {
    const std::optional<int32_t> a =
        rng() % 8 == 0 ? std::nullopt : std::optional<int32_t>(static_cast<int32_t>(rng() % 12));
    const auto b = static_cast<int32_t>(rng() % 50);
    const int32_t id = nextId_++;
    const TZDBRecordID rid = InsertInts(cursor_, {id, a, b});
    ASSERT_NE(rid.PageNo, -1);
    rows_[rid.PageNo] = {rid.PageNo, id, a, b};
  }
  void Delete(int32_t slot) {
    cursor_.RestorePosition({false, false, {slot, 0}});
    ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
    ASSERT_TRUE(cursor_.Delete());
    rows_.erase(slot);
  }
  std::vector<Row> Rows() const {
    std::vector<Row> v;
    for (const auto& [slot, r] : rows_) v.push_back(r);
    return v;
  }

  // Sets the cursor up to show the view; keys stay alive in the fixture.
  void Show(TableCursor& cursor, const View& view) {
    cursor.UseIndex(view.Index);
    cursor.CancelRange();
    cursor.SetRecordFilter({});
    cursor.SetSortFieldCount(view.Distinct);
    auto key = [&](const std::optional<Bound>& b, std::vector<uint8_t>& store) -> uint8_t* {
      if (!b) return nullptr;
      store = cursor.Key({std::nullopt, b->A, b->B});
      return store.data();
    };
    if (view.Low || view.High) {
      cursor.SetRange(key(view.Low, low_), key(view.High, high_), view.Low ? view.Low->Count : 0,
                      view.High ? view.High->Count : 0, view.Low && view.Low->Exclusive,
                      view.High && view.High->Exclusive);
    }
    if (view.Filter) cursor.SetRecordFilter({&KeepB, &cursor});
    cursor.ResetRecordBitmap();
  }

  void ExpectNavigation(TableCursor& cursor, const View& view) {
    test::ExpectNavigation(cursor, view.Expected(Rows()));
  }

  TZDBProcessDatabaseData db_{TZDBTableKind::Memory};
  test::TestSession session_;
  TableCursor cursor_;
  TZDBTableData* table_ = nullptr;
  std::map<int32_t, Row> rows_;
  int32_t nextId_ = 1;
  std::vector<uint8_t> low_, high_;
};

TEST_F(TableSearchTest, FilteredAndRangedNavigationEqualsBruteForce) {
  Fill(400, 11);
  const std::vector<View> views = {
      {},
      {"IA"},
      {"", std::nullopt, std::nullopt, true},
      {"IA", Bound{3}, Bound{7}},
      {"IA", Bound{3, 0, 1, true}, Bound{7, 0, 1, true}, true},
      {"IA", std::nullopt, Bound{std::nullopt}},  // the NULLs only
      {"IAB", Bound{2, 10, 2}, Bound{9, 20, 2, true}},
      {"IAB", Bound{5, 0, 1}, Bound{5, 0, 1}, true},  // A = 5 over a two-column index
      {"IAB", Bound{6}, std::nullopt},
      {"IA", Bound{20}, std::nullopt},               // beyond every key
      {"IA", Bound{8}, Bound{4}},                    // low above high
      {"IA", std::nullopt, std::nullopt, false, 1},  // one record per A
      {"IA", Bound{2}, Bound{9}, true, 1},
  };
  for (const View& view : views) {
    SCOPED_TRACE(::testing::Message() << "index '" << view.Index << "' filter " << view.Filter
                                      << " distinct " << view.Distinct);
    Show(cursor_, view);
    ExpectNavigation(cursor_, view);
  }
}

TEST_F(TableSearchTest, KeySearchesFindTheFirstRecordInIndexOrder) {
  Fill(200, 5);
  const std::vector<Row> rows = Rows();
  for (const TZDBScanKind kind : {skEqual, skLess, skGreater, skLessOrEqual, skGreaterOrEqual}) {
    for (int32_t a : {-1, 0, 5, 11, 12}) {
      View view{"IA"};
      // The first record of IA order whose A stands in relation kind to a.
      std::optional<int32_t> expected;
      for (int32_t id : View{"IA"}.Expected(rows)) {
        const Row& r =
            *std::find_if(rows.begin(), rows.end(), [&](const Row& x) { return x.Id == id; });
        const int c = Compare(r.A, a);
        const bool match = kind == skEqual         ? c == 0
                           : kind == skLess        ? c < 0
                           : kind == skGreater     ? c > 0
                           : kind == skLessOrEqual ? c <= 0
                                                   : c >= 0;
        if (match) {
          expected = id;
          break;
        }
      }
      Show(cursor_, view);
      std::vector<uint8_t> key = cursor_.Key({std::nullopt, a});
      cursor_.SetSearchKey(key.data(), 1);
      cursor_.First();
      const bool found = cursor_.FindKey(kind);
      ASSERT_EQ(found, expected.has_value()) << int(kind) << " " << a;
      if (!found) {
        EXPECT_TRUE(cursor_.Bof());  // the position stays
        continue;
      }
      ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
      EXPECT_EQ(*cursor_.Int(0), *expected) << int(kind) << " " << a;
      // A step from the record found goes on in index order.
      const std::vector<int32_t> order = View{"IA"}.Expected(rows);
      const auto at = std::find(order.begin(), order.end(), *expected);
      if (at + 1 == order.end()) {
        EXPECT_EQ(cursor_.GetRecord(grmNext), grrAfterLast);
      } else {
        ASSERT_EQ(cursor_.GetRecord(grmNext), grrFound);
        EXPECT_EQ(*cursor_.Int(0), *(at + 1)) << int(kind) << " " << a;
      }
    }
  }
  cursor_.UseIndex("");
  EXPECT_EQ(NativeErrorOf([&] { cursor_.FindKey(skEqual); }), ecTableNoKeyIndex);
}

TEST_F(TableSearchTest, ContradictoryConditionsFindNothingWithoutScanning) {
  Fill(100, 3);
  int calls = 0;
  auto counting = [](void* data, const uint8_t*) {
    ++*static_cast<int*>(data);
    return true;
  };
  // A = 5 searched inside the range A > 5.
  Show(cursor_, {"IA", Bound{5, 0, 1, true}, std::nullopt});
  cursor_.SetRecordFilter({counting, &calls});
  std::vector<uint8_t> key = cursor_.Key({std::nullopt, 5});
  cursor_.SetSearchKey(key.data(), 1);
  EXPECT_FALSE(cursor_.FindKey(skEqual));
  EXPECT_EQ(calls, 0);
  // A range that holds the key: found after testing one record.
  Show(cursor_, {"IA", Bound{5}, std::nullopt});
  cursor_.SetRecordFilter({counting, &calls});
  EXPECT_TRUE(cursor_.FindKey(skEqual));
  EXPECT_EQ(calls, 1);
}

TEST_F(TableSearchTest, TheBitmapGoesStaleWhenAnotherCursorInserts) {
  Fill(60, 9);
  TableCursor other;
  other.SetSession(&session_);
  other.SetTableName("T");
  other.Attach(*table_);
  for (const std::string index : {"", "IA"}) {
    SCOPED_TRACE(index);
    const View view{index, std::nullopt, std::nullopt, true};
    Show(cursor_, view);
    const int64_t before = cursor_.GetRecordCount();
    ASSERT_TRUE(cursor_.RecordBitmap()->Active);
    // A record that passes the filter, inserted by the other cursor.
    std::mt19937 rng(1);
    const TZDBRecordID rid = InsertInts(other, {nextId_, 4, 31});
    rows_[rid.PageNo] = {rid.PageNo, nextId_++, 4, 31};
    EXPECT_TRUE(cursor_.RecordBitmap()->IsOutdated());
    EXPECT_EQ(cursor_.GetRecordCount(), before + 1);
    ExpectNavigation(cursor_, view);

    // The inserting cursor's own bitmap, by record or by index position,
    // follows its inserts by testing the two records alone.
    Show(other, view);
    const int64_t own = other.GetRecordCount();
    InsertInts(other, {nextId_, 1, 1});  // passes
    rows_[other.CurrentRecordID().PageNo] = {other.CurrentRecordID().PageNo, nextId_++, 1, 1};
    InsertInts(other, {nextId_, 1, 3});  // does not
    rows_[other.CurrentRecordID().PageNo] = {other.CurrentRecordID().PageNo, nextId_++, 1, 3};
    const int64_t read = table_->RecordsRead();
    EXPECT_EQ(other.GetRecordCount(), own + 1);
    EXPECT_EQ(table_->RecordsRead() - read, 2);
    ExpectNavigation(other, view);
  }
}

// The record bitmap of a filtered, ranged cursor follows every change of
// its table, made by another cursor or by the cursor itself, by testing the
// changed record alone: after each change of a random run (inserts, values
// moving into and out of the filter, keys moving inside and out of the
// range, deletes) the cursor shows what the model shows, and counting its
// records reads at most the record changed (a cursor with sort fields
// builds its bitmap again: one record per distinct key).
TEST_F(TableSearchTest, TheBitmapFollowsEachChangeOfTheTable) {
  const View views[] = {
      {"", std::nullopt, std::nullopt, true},
      {"IA", std::nullopt, std::nullopt, true},
      {"IA", Bound{2, 0, 1, true}},
      {"IAB", Bound{3}, Bound{8}},
      {"IAB", Bound{3, 10, 2}, Bound{8, 30, 2, true}, true},
      {"IA", Bound{2}, Bound{9}, true, 1},
  };
  for (size_t v = 0; v < std::size(views); ++v) {
    const View& view = views[v];
    SCOPED_TRACE(::testing::Message() << "view " << v);
    rows_.clear();
    cursor_.UseIndex("");
    cursor_.CancelRange();
    cursor_.SetRecordFilter({});
    table_->EmptyTable(&cursor_);
    Fill(80, 5 + static_cast<uint32_t>(v));
    TableCursor other;
    other.SetSession(&session_);
    other.SetTableName("T");
    other.Attach(*table_);
    Show(cursor_, view);
    ASSERT_EQ(cursor_.GetRecordCount(), static_cast<int64_t>(view.Expected(Rows()).size()));
    std::mt19937 rng(31 + static_cast<uint32_t>(v));
    auto randomA = [&]() -> std::optional<int32_t> {
      if (rng() % 8 == 0) return std::nullopt;
      return static_cast<int32_t>(rng() % 12);
    };
    // A row of the table, or of what the cursor shows (own changes).
    auto anyRow = [&]() -> Row& {
      auto it = rows_.begin();
      std::advance(it, rng() % rows_.size());
      return it->second;
    };
    for (int step = 0; step < 120; ++step) {
      const uint32_t kind = rng() % 7;
      SCOPED_TRACE(::testing::Message() << "step " << step << " kind " << kind);
      const bool own = kind >= 4;
      TableCursor& writer = own ? cursor_ : other;
      if (kind == 0 || kind == 6 || rows_.size() < 10) {
        const int32_t id = nextId_++;
        const std::optional<int32_t> a = randomA();
        const auto b = static_cast<int32_t>(rng() % 50);
        const TZDBRecordID rid = InsertInts(writer, {id, a, b});
        ASSERT_NE(rid.PageNo, -1);
        rows_[rid.PageNo] = {rid.PageNo, id, a, b};
      } else {
        int32_t slot = anyRow().Slot;
        if (own) {
          // A record the cursor shows.
          const int64_t count = cursor_.GetRecordCount();
          if (count == 0) continue;
          cursor_.SetRecNo(1 + static_cast<int64_t>(rng() % static_cast<uint32_t>(count)));
          slot = cursor_.CurrentRecordID().PageNo;
        }
        writer.RestorePosition({false, false, {slot, 0}});
        ASSERT_EQ(writer.GetRecord(grmCurrent), grrFound);
        Row& row = rows_.at(slot);
        if (kind == 3 || kind == 5) {
          ASSERT_TRUE(writer.Delete());
          rows_.erase(slot);
        } else {
          // Into or out of the filter (B), or to another place in the
          // index and the range (A).
          if (kind == 1 || rng() % 2 == 0) {
            row.B = static_cast<int32_t>(rng() % 50);
          } else {
            row.A = randomA();
          }
          writer.SetInts({row.Id, row.A, row.B});
          ASSERT_TRUE(writer.Update());
        }
      }
      const int64_t read = table_->RecordsRead();
      ASSERT_EQ(cursor_.GetRecordCount(), static_cast<int64_t>(view.Expected(Rows()).size()));
      if (view.Distinct == 0) {
        EXPECT_LE(table_->RecordsRead() - read, 1);
      }
      ExpectNavigation(cursor_, view);
    }
  }
}

// A key moved to a bound of the range or just across it, into the view or
// out of it, by another cursor or by the cursor itself: the bitmap that
// catches up by testing the moved record alone takes it in or leaves it out
// as the range says, at an inclusive and an exclusive bound of either side,
// and by the second column of a two-column bound.
TEST_F(TableSearchTest, AKeyMovedAcrossARangeBoundEntersOrLeavesTheView) {
  struct AB {
    int32_t a, b;
  };
  struct Case {
    View view;
    AB from, to;  // the moved row's key
    bool inBefore, inAfter;
  };
  const std::optional<Bound> none;
  const Case cases[] = {
      // An inclusive low bound: from inside onto it, from it to just below,
      // from just below onto it; the same at an exclusive one.
      {{"IA", Bound{4}}, {5, 20}, {4, 20}, true, true},
      {{"IA", Bound{4}}, {4, 20}, {3, 20}, true, false},
      {{"IA", Bound{4}}, {3, 20}, {4, 20}, false, true},
      {{"IA", Bound{4, 0, 1, true}}, {5, 20}, {4, 20}, true, false},
      {{"IA", Bound{4, 0, 1, true}}, {4, 20}, {5, 20}, false, true},
      // An inclusive and an exclusive high bound.
      {{"IA", none, Bound{7}}, {6, 20}, {7, 20}, true, true},
      {{"IA", none, Bound{7}}, {7, 20}, {8, 20}, true, false},
      {{"IA", none, Bound{7}}, {8, 20}, {7, 20}, false, true},
      {{"IA", none, Bound{7, 0, 1, true}}, {6, 20}, {7, 20}, true, false},
      {{"IA", none, Bound{7, 0, 1, true}}, {7, 20}, {6, 20}, false, true},
      // Two-column bounds, crossed by the second column; a one-column bound
      // beside a two-column one (the low bound's key holds a second column
      // its count leaves out).
      {{"IAB", Bound{4, 20, 2}, Bound{7}}, {4, 20}, {4, 19}, true, false},
      {{"IAB", Bound{4}, Bound{7, 20, 2, true}, true}, {7, 19}, {7, 20}, true, false},
      {{"IAB", Bound{4, 20, 2}, Bound{7}}, {8, 31}, {7, 31}, false, true},
      {{"IAB", Bound{4, 25, 1}, Bound{7, 20, 2}}, {3, 20}, {4, 20}, false, true},
  };
  for (const Case& c : cases) {
    for (const bool own : {false, true}) {
      // The cursor changes only a row it shows.
      if (own && !c.inBefore) continue;
      SCOPED_TRACE(::testing::Message()
                   << "case " << &c - cases << ": (" << c.from.a << ", " << c.from.b << ") to ("
                   << c.to.a << ", " << c.to.b << ")" << (own ? " by the cursor" : " by another"));
      rows_.clear();
      cursor_.UseIndex("");
      cursor_.CancelRange();
      cursor_.SetRecordFilter({});
      table_->EmptyTable(&cursor_);
      // Each A from 2 to 9 with B on either side of 20 and at it.
      for (int32_t a = 2; a <= 9; ++a) {
        for (const int32_t b : {19, 20, 22}) {
          const TZDBRecordID rid = InsertInts(cursor_, {nextId_, a, b});
          rows_[rid.PageNo] = {rid.PageNo, nextId_++, a, b};
        }
      }
      const int32_t id = nextId_++;
      const int32_t slot = InsertInts(cursor_, {id, c.from.a, c.from.b}).PageNo;
      rows_[slot] = {slot, id, c.from.a, c.from.b};
      TableCursor other;
      other.SetSession(&session_);
      other.SetTableName("T");
      other.Attach(*table_);
      Show(cursor_, c.view);
      auto shows = [&] {
        const std::vector<int32_t> ids = c.view.Expected(Rows());
        return std::find(ids.begin(), ids.end(), id) != ids.end();
      };
      ASSERT_EQ(shows(), c.inBefore);
      ExpectNavigation(cursor_, c.view);

      TableCursor& writer = own ? cursor_ : other;
      writer.RestorePosition({false, false, {slot, 0}});
      ASSERT_EQ(writer.GetRecord(grmCurrent), grrFound);
      rows_[slot] = {slot, id, c.to.a, c.to.b};
      writer.SetInts({id, c.to.a, c.to.b});
      ASSERT_TRUE(writer.Update());
      ASSERT_EQ(shows(), c.inAfter);
      const int64_t read = table_->RecordsRead();
      EXPECT_EQ(cursor_.GetRecordCount(), static_cast<int64_t>(c.view.Expected(Rows()).size()));
      EXPECT_LE(table_->RecordsRead() - read, 1);
      ExpectNavigation(cursor_, c.view);
    }
  }
}

// A bitmap stamped before changes the journal no longer holds (the table
// emptied and filled again, more changes than it keeps) is built again: it
// cannot catch up on the changes it sees.
TEST_F(TableSearchTest, ABitmapOlderThanTheJournalIsBuiltAgain) {
  const View views[] = {{"", std::nullopt, std::nullopt, true}, {"IA", Bound{3}, Bound{8}}};
  struct Case {
    const char* name;
    std::function<void(TableCursor& by)> change;
  };
  const Case cases[] = {
      {"emptied and filled again",
       [this](TableCursor& by) {
         table_->EmptyTable(&by);
         rows_.clear();
         for (int32_t i = 0; i < 40; ++i) {
           const int32_t id = nextId_++;
           const TZDBRecordID rid = InsertInts(by, {id, i % 12, i * 7 % 50});
           rows_[rid.PageNo] = {rid.PageNo, id, i % 12, i * 7 % 50};
         }
       }},
      // A row in both views and out of them by turns, left out.
      {"more changes than the journal holds",
       [this](TableCursor& by) {
         Row& row = rows_.begin()->second;
         by.RestorePosition({false, false, {row.Slot, 0}});
         ASSERT_EQ(by.GetRecord(grmCurrent), grrFound);
         for (size_t i = 0; i <= TZDBChangeJournal::kCapacity; ++i) {
           const bool in = i % 2 == 1;
           row.A = in ? 4 : 10;
           row.B = in ? 1 : 3;
           by.SetInts({row.Id, row.A, row.B});
           ASSERT_TRUE(by.Update());
         }
       }},
  };
  for (const Case& c : cases) {
    for (const View& view : views) {
      SCOPED_TRACE(::testing::Message() << c.name << ", index '" << view.Index << "'");
      rows_.clear();
      cursor_.UseIndex("");
      cursor_.CancelRange();
      cursor_.SetRecordFilter({});
      table_->EmptyTable(&cursor_);
      Fill(60, 17);
      Row& first = rows_.begin()->second;
      first.A = 4;
      first.B = 1;
      cursor_.RestorePosition({false, false, {first.Slot, 0}});
      ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
      cursor_.SetInts({first.Id, first.A, first.B});
      ASSERT_TRUE(cursor_.Update());
      TableCursor other;
      other.SetSession(&session_);
      other.SetTableName("T");
      other.Attach(*table_);
      Show(cursor_, view);
      ExpectNavigation(cursor_, view);
      ASSERT_NO_FATAL_FAILURE(c.change(other));
      ExpectNavigation(cursor_, view);
    }
  }
}

// A cursor whose ordering changes without its bitmap being reset (an index
// chosen by name, sort fields dropped) is shown in its new order: the
// bitmap kept for the old one names other records.
TEST_F(TableSearchTest, AnotherOrderingMakesTheBitmapStale) {
  Fill(150, 8);
  Show(cursor_, {"", std::nullopt, std::nullopt, true});
  ASSERT_GT(cursor_.GetRecordCount(), 0);
  for (const std::string index : {"IA", "IAB", "IA", ""}) {
    SCOPED_TRACE(index);
    cursor_.SetIndexName(index);
    ExpectNavigation(cursor_, {index, std::nullopt, std::nullopt, true});
  }
  Show(cursor_, {"IA", std::nullopt, std::nullopt, true, 1});
  ASSERT_GT(cursor_.GetRecordCount(), 0);
  cursor_.SetSortFieldCount(0);
  ExpectNavigation(cursor_, {"IA", std::nullopt, std::nullopt, true});
}

TEST_F(TableSearchTest, RecordNumbersUnderAFilter) {
  Fill(120, 4);
  for (const std::string index : {"", "IA"}) {
    SCOPED_TRACE(index);
    Show(cursor_, {index, std::nullopt, std::nullopt, true});
    const std::vector<int32_t> expected =
        View{index, std::nullopt, std::nullopt, true}.Expected(Rows());
    const auto count = static_cast<int64_t>(expected.size());
    ASSERT_GT(count, 10);
    for (const int64_t recNo :
         {int64_t{1}, int64_t{7}, count, count + 5, int64_t{0}, int64_t{-3}}) {
      cursor_.SetRecNo(recNo);
      const int64_t at = std::clamp<int64_t>(recNo, 1, count);
      ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
      EXPECT_EQ(*cursor_.Int(0), expected[at - 1]) << recNo;
      EXPECT_EQ(cursor_.GetRecNo(), at) << recNo;
    }
    cursor_.First();
    EXPECT_EQ(cursor_.GetRecNo(), -1);
    cursor_.Last();
    EXPECT_EQ(cursor_.GetRecNo(), -1);
    // Stepping next from after the last record finds nothing.
    EXPECT_EQ(cursor_.GetRecord(grmNext), grrAfterLast);
  }
}

TEST_F(TableSearchTest, AnEmptyTable) {
  std::vector<uint8_t> key = cursor_.Key({std::nullopt, 1});
  cursor_.SetSearchKey(key.data(), 1);
  for (const View& view : {View{}, View{"IA"}, View{"IA", Bound{1}, Bound{5}, true}}) {
    Show(cursor_, view);
    for (const TZDBGetRecordMode mode : {grmCurrent, grmNext, grmPrior}) {
      cursor_.First();
      EXPECT_EQ(cursor_.GetRecord(mode), grrAfterLast);
    }
    EXPECT_EQ(cursor_.GetRecordCount(), 0);
    EXPECT_EQ(cursor_.GetRecNo(), -1);
    cursor_.SetRecNo(3);
    EXPECT_TRUE(cursor_.Bof());
    if (!view.Index.empty()) {
      EXPECT_FALSE(cursor_.FindKey(skEqual));
    }
  }
}

}  // namespace
}  // namespace zdb
