// The table component against a model, over a disk table and a MEMORY
// table with two indexes: random inserts, edits that move rows in and out
// of the view (a key range on the second index, a filter, both), deletes,
// cancels, moves, and changes made through another component, each step
// checked against the model (the rows the view shows and their order, its
// current row, its record count) and the table read whole after the run.
//
// The suite runs a few short runs; TALLYO_DATASET_PROPERTY_RUNS sets how
// many (each of 400 steps, the view and seed changing from run to run) for
// a longer run by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/dataset/ZDBTable.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

constexpr int kSteps = 400;
constexpr int kBooks = 6;  // books 0 to 5; the range takes 1 to 4

int RunCount() {
  const char* text = std::getenv("TALLYO_DATASET_PROPERTY_RUNS");
  const int count = text ? std::atoi(text) : 0;
  return count > 0 ? count : 6;
}

struct Row {
  int32_t book = 0;
  std::string name;  // unique: random letters and the row's id
};

// What the view shows of a row, in which order.
struct View {
  bool range = false;
  bool filter = false;
  bool Shows(const Row& row) const {
    if (range && (row.book < 1 || row.book > 4)) return false;
    if (filter && !(row.name < "m")) return false;
    return true;
  }
};

class Model {
 public:
  explicit Model(View view) : view_(view) {}
  std::map<int32_t, Row> rows;
  std::optional<int32_t> current;

  // The visible rows in the order of the index on (Book, Name).
  std::vector<int32_t> Visible() const {
    std::vector<int32_t> ids;
    for (const auto& [id, row] : rows)
      if (view_.Shows(row)) ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
      const Row& x = rows.at(a);
      const Row& y = rows.at(b);
      return x.book != y.book ? x.book < y.book : x.name < y.name;
    });
    return ids;
  }
  bool Shows(int32_t id) const { return rows.count(id) && view_.Shows(rows.at(id)); }
  // The visible rows next to `id` in the order the view had before a
  // change: the one after it, and the one before it.
  static std::pair<std::optional<int32_t>, std::optional<int32_t>> Beside(
      const std::vector<int32_t>& order, int32_t id) {
    auto at = std::find(order.begin(), order.end(), id);
    std::optional<int32_t> after, before;
    if (at == order.end()) return {after, before};
    if (at + 1 != order.end()) after = *(at + 1);
    if (at != order.begin()) before = *(at - 1);
    return {after, before};
  }
  // Where the dataset stands after its row `id` left the view or went.
  void StandBeside(const std::vector<int32_t>& order, int32_t id) {
    const auto [after, before] = Beside(order, id);
    current = after ? after : before;
  }

 private:
  View view_;
};

class DataSetPropertyTest : public ::testing::TestWithParam<bool> {
 protected:
  DataSetPropertyTest() {
    db_.CreateTable(
        "Props", {{"Id", dtInteger, 0, true}, {"Book", dtInteger, 0, true}, {"Name", dtString, 12}},
        {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}, {"ByBookName", "Book;Name", 0}});
    // Thousands of single-row commits: none need wait for the disk here.
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(db_.Session()->DatabaseData()))
      disk->SetCommitSyncs(false);
  }

  // A component showing the view.
  std::unique_ptr<TZDBTable> Open(const View& view) {
    auto t = db_.Table("Props", "ByBookName");
    if (view.filter) {
      t->SetFilter("Name < 'm'");
      t->SetFiltered(true);
    }
    t->Open();
    if (view.range) {
      t->BeginRangeLow();
      t->FieldByName("Book")->SetAsInteger(1);
      t->BeginRangeHigh();
      t->FieldByName("Book")->SetAsInteger(4);
      t->ApplyKeyRange();
    }
    return t;
  }

  static std::string Ids(const std::vector<int32_t>& ids) {
    std::string text;
    for (int32_t id : ids) text += std::to_string(id) + " ";
    return text;
  }

  // What the component and a fresh one on the same view show, against
  // the model ("" when they agree).
  std::string Compare(TZDBTable& t, const View& view, const Model& model) {
    std::string problems;
    const std::vector<int32_t> visible = model.Visible();
    auto reader = Open(view);
    std::vector<int32_t> shown;
    for (test::DataSetWalk walk(*reader); !reader->Eof(); walk.Next())
      shown.push_back(reader->FieldByName("Id")->AsInteger());
    if (shown != visible) problems += "shows " + Ids(shown) + "instead of " + Ids(visible) + "; ";
    if (t.IsEmpty() != !model.current.has_value())
      problems += std::string("empty: ") + (t.IsEmpty() ? "yes" : "no") + "; ";
    if (model.current && !t.IsEmpty()) {
      const int32_t at = t.FieldByName("Id")->AsInteger();
      if (at != *model.current)
        problems +=
            "stands on " + std::to_string(at) + ", not " + std::to_string(*model.current) + "; ";
      const auto place = std::find(visible.begin(), visible.end(), *model.current);
      if (t.RecNo() != static_cast<int>(place - visible.begin()) + 1)
        problems += "record number " + std::to_string(t.RecNo()) + "; ";
    }
    if (t.RecordCount() != static_cast<int>(visible.size()))
      problems += "counts " + std::to_string(t.RecordCount()) + "; ";
    return problems;
  }

  test::TableDatabase db_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, DataSetPropertyTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(DataSetPropertyTest, EveryStepShowsTheModelsViewAndCurrentRow) {
  for (int run = 0; run < RunCount(); ++run) {
    const View view{run % 3 != 1, run % 3 != 0};
    SCOPED_TRACE("run " + std::to_string(run) + (view.range ? ", range" : "") +
                 (view.filter ? ", filter" : ""));
    std::mt19937 random(static_cast<uint32_t>(run) * 7919u + 17u);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    const auto newName = [&](int32_t id) {
      std::string name;
      name += static_cast<char>('a' + pick(26));
      name += static_cast<char>('a' + pick(26));
      return name + std::to_string(id);
    };
    db_.Table("Props")->EmptyTable();
    Model model(view);
    auto t = Open(view);
    auto other = db_.Table("Props", "idxPrimaryKey");
    other->Open();
    int32_t nextId = 1;
    for (int step = 0; step < kSteps; ++step) {
      const std::vector<int32_t> order = model.Visible();
      std::string did;
      const int kind = pick(100);
      const bool cancel = pick(8) == 0;
      // The row's values into the record being edited or inserted, then
      // Post, or Cancel when the step cancels; true when posted.
      const auto write = [&](const Row& row) {
        t->FieldByName("Book")->SetAsInteger(row.book);
        t->FieldByName("Name")->SetAsString(row.name);
        if (cancel) {
          t->Cancel();
          return false;
        }
        const int32_t id = t->FieldByName("Id")->AsInteger();
        t->Post();
        model.rows[id] = row;
        return true;
      };
      if (kind < 30 || model.rows.size() < 3) {
        // An insert where the dataset stands.
        const int32_t id = nextId++;
        const Row row{pick(kBooks), newName(id)};
        did = "insert " + std::to_string(id) + (cancel ? ", cancelled" : "");
        const std::optional<int32_t> at = model.current;
        t->Insert();
        t->FieldByName("Id")->SetAsInteger(id);
        if (write(row)) {
          if (model.Shows(id)) {
            model.current = id;
          } else if (at) {
            model.current = at;
          }
        }
      } else if (kind < 60 && model.current) {
        // An edit of the current row: its book, its name or both.
        const int32_t id = *model.current;
        Row row = model.rows.at(id);
        const int what = pick(3);
        if (what != 1) row.book = pick(kBooks);
        if (what != 0) row.name = newName(id);
        did = "edit " + std::to_string(id) + " to " + std::to_string(row.book) + " " + row.name +
              (cancel ? ", cancelled" : "");
        t->Edit();
        if (write(row) && !model.Shows(id)) model.StandBeside(order, id);
      } else if (kind < 72 && model.current) {
        const int32_t id = *model.current;
        did = "delete " + std::to_string(id);
        t->Delete();
        model.rows.erase(id);
        model.StandBeside(order, id);
      } else if (kind < 82 && model.rows.size() > 1) {
        // Another component changes a row the dataset does not stand on
        // (into the view or out of it); the dataset reads again.
        std::vector<int32_t> others;
        for (const auto& [id, row] : model.rows)
          if (!model.current || id != *model.current) others.push_back(id);
        const int32_t id = others[static_cast<size_t>(pick(static_cast<int>(others.size())))];
        Row row = model.rows.at(id);
        row.book = pick(kBooks);
        did = "elsewhere " + std::to_string(id) + " to " + std::to_string(row.book);
        ASSERT_TRUE(other->LocateKey({rtl::Variant(id)}));
        other->Edit();
        other->FieldByName("Book")->SetAsInteger(row.book);
        other->Post();
        model.rows[id] = row;
        t->Refresh();
        // An empty view read again shows its first row.
        if (!model.current && !model.Visible().empty()) model.current = model.Visible().front();
      } else {
        // A move.
        const int move = pick(4);
        did = move == 0 ? "first" : move == 1 ? "last" : move == 2 ? "next" : "prior";
        if (move == 0) t->First();
        if (move == 1) t->Last();
        if (move == 2) t->Next();
        if (move == 3) t->Prior();
        if (!order.empty()) {
          auto at =
              model.current ? std::find(order.begin(), order.end(), *model.current) : order.begin();
          if (move == 0) at = order.begin();
          if (move == 1) at = order.end() - 1;
          if (move == 2 && at + 1 != order.end()) ++at;
          if (move == 3 && at != order.begin()) --at;
          model.current = *at;
        }
      }
      const std::string problems = Compare(*t, view, model);
      ASSERT_EQ(problems, "") << "step " << step << ": " << did;
    }
    // The table read whole.
    auto whole = db_.Table("Props", "idxPrimaryKey");
    whole->Open();
    std::map<int32_t, Row> stored;
    for (test::DataSetWalk walk(*whole); !whole->Eof(); walk.Next())
      stored[whole->FieldByName("Id")->AsInteger()] = {whole->FieldByName("Book")->AsInteger(),
                                                       whole->FieldByName("Name")->AsString()};
    ASSERT_EQ(stored.size(), model.rows.size());
    for (const auto& [id, row] : model.rows) {
      ASSERT_TRUE(stored.count(id)) << id;
      EXPECT_EQ(stored.at(id).book, row.book) << id;
      EXPECT_EQ(stored.at(id).name, row.name) << id;
    }
    t->Close();
    other->Close();
  }
}

}  // namespace
}  // namespace zdb
