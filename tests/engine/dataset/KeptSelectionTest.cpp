// Covers: TZDBTable, TZDBTableData (the record bitmap kept in step with the
// changes of its table)
//
// Table components of one table, each with a view of its own (a filter, an
// index with a range, both, a filter on another index's column, a filter
// handler), stay open while a random run of changes goes on: rows added,
// changed into and out of the views and to other places in their order,
// deleted; by another component of the same session, by a viewing
// component itself, and, on a file, by a component of a second session,
// inside transactions that commit or roll back and outside them. After each
// change every view shows what a component opened afresh on it shows: its
// rows in order, their count and their record numbers.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/FieldClasses.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

struct View {
  const char* name;
  const char* index;
  std::function<void(TZDBTable&)> apply;
};

void Filter(TZDBTable& t, const char* text) {
  t.SetFilter(text);
  t.SetFiltered(true);
}

const View kViews[] = {
    {"a filter in storage order", "", [](TZDBTable& t) { Filter(t, "Qty < 50"); }},
    {"a range", "ByBook", [](TZDBTable& t) { test::SetIntRange(t, "Book", 2, 5); }},
    {"a range and a filter", "ByBook",
     [](TZDBTable& t) {
       test::SetIntRange(t, "Book", 2, 5);
       Filter(t, "Qty >= 20");
     }},
    {"a filter on another index's column", "ByBook", [](TZDBTable& t) { Filter(t, "Qty > 60"); }},
    {"a filter handler", "ByBook",
     [](TZDBTable& t) {
       t.SetOnFilterRecord([](db::TDataSet* ds, bool& accept) {
         accept = ds->FieldByName("Book")->AsInteger() % 2 == 1;
       });
       t.SetFiltered(true);
     }},
};

// What a view shows: its rows' IDs in order, its count, and the rows at
// three record numbers with the numbers read back.
struct Shown {
  std::vector<int> ids;
  int64_t count = 0;
  std::vector<std::pair<int, int64_t>> numbered;
  bool operator==(const Shown&) const = default;
};

Shown Show(TZDBTable& t) {
  Shown shown;
  shown.count = t.RecordCount();
  for (test::DataSetWalk walk(t); !t.Eof(); walk.Next())
    shown.ids.push_back(t.FieldByName("ID")->AsInteger());
  if (shown.ids.empty()) return shown;
  const auto size = static_cast<int64_t>(shown.ids.size());
  for (const int64_t recNo : {int64_t{1}, (size + 1) / 2, size}) {
    t.SetRecNo(static_cast<int>(recNo));
    shown.numbered.emplace_back(t.FieldByName("ID")->AsInteger(), t.RecNo());
  }
  return shown;
}

std::string Describe(const Shown& s) {
  std::string text = "count " + std::to_string(s.count) + ":";
  for (const int id : s.ids) text += " " + std::to_string(id);
  text += " | numbered";
  for (const auto& [id, recNo] : s.numbered)
    text += " " + std::to_string(id) + "@" + std::to_string(recNo);
  return text;
}

struct Row {
  int book;
  std::string code;
  int qty;
};

class KeptSelectionTest : public ::testing::TestWithParam<bool> {
 protected:
  KeptSelectionTest() {
    db_.CreateTable("Items",
                    {{"ID", dtInteger, 0, true},
                     {"Book", dtInteger},
                     {"Code", dtString, 8},
                     {"Qty", dtSmallInt}},
                    {{"idxPrimaryKey", "ID", kIndexPrimary | kIndexUnique},
                     {"ByBook", "Book;Code"},
                     {"ByQty", "Qty"}});
  }

  Row RandomRow() {
    return {static_cast<int>(rng_() % 8),
            std::string(1, static_cast<char>('A' + rng_() % 6)) + std::to_string(rng_() % 10),
            static_cast<int>(rng_() % 100)};
  }
  static void Put(TZDBTable& t, const Row& row) {
    t.FieldByName("Book")->SetAsInteger(row.book);
    t.FieldByName("Code")->SetAsString(row.code);
    t.FieldByName("Qty")->SetAsInteger(row.qty);
  }
  void Add(TZDBTable& t) {
    const Row row = RandomRow();
    t.Insert();
    t.FieldByName("ID")->SetAsInteger(nextId_);
    Put(t, row);
    t.Post();
    ids_.push_back(nextId_++);
  }
  int AnyId() { return ids_[rng_() % ids_.size()]; }
  // Changes the row the component stands on: into or out of the views, or
  // to another place in the book order.
  void Change(TZDBTable& t) {
    t.Edit();
    if (rng_() % 2 == 0) {
      t.FieldByName("Qty")->SetAsInteger(static_cast<int>(rng_() % 100));
    } else {
      const Row row = RandomRow();
      t.FieldByName("Book")->SetAsInteger(row.book);
      t.FieldByName("Code")->SetAsString(row.code);
    }
    t.Post();
  }
  void Forget(int id) { std::erase(ids_, id); }

  test::TableDatabase db_{GetParam()};
  std::mt19937 rng_{2718};
  int nextId_ = 1;
  std::vector<int> ids_;
};

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, KeptSelectionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(KeptSelectionTest, EveryViewShowsWhatAFreshOneShowsAfterEachChange) {
  const bool file = !db_.Memory();
  std::unique_ptr<TZDBDatabase> second;
  std::unique_ptr<TZDBTable> otherSession;
  if (file) {
    second = std::make_unique<TZDBDatabase>(nullptr);
    second->SetDatabaseName("Inv2");
    second->SetDatabaseFileName(db_.File());
    second->SetConnected(true);
    otherSession = std::make_unique<TZDBTable>(nullptr);
    otherSession->SetDatabaseName("Inv2");
    otherSession->SetTableName("Items");
    otherSession->SetIndexName("idxPrimaryKey");
    otherSession->Open();
  }
  auto writer = db_.Table("Items", "idxPrimaryKey");
  writer->Open();
  for (int i = 0; i < 60; ++i) Add(*writer);

  std::vector<std::unique_ptr<TZDBTable>> views;
  for (const View& view : kViews) {
    views.push_back(db_.Table("Items", view.index));
    views.back()->Open();
    view.apply(*views.back());
    Show(*views.back());
  }
  std::vector<int> idsAtStart;
  bool inTransaction = false;
  for (int step = 0; step < 160; ++step) {
    const uint32_t kind = rng_() % 10;
    SCOPED_TRACE(::testing::Message() << "step " << step << " kind " << kind);
    // The second session writes only outside the first one's transaction.
    TZDBTable& by = file && !inTransaction && kind % 3 == 2 ? *otherSession : *writer;
    if (kind == 9 && file) {
      if (!inTransaction) {
        db_.Database()->BeginTransaction();
        idsAtStart = ids_;
        inTransaction = true;
      } else if (rng_() % 2 == 0) {
        db_.Database()->CommitTransaction(false);
        inTransaction = false;
      } else {
        db_.Database()->RollbackTransaction();
        ids_ = idsAtStart;
        inTransaction = false;
        writer->Refresh();
      }
    } else if (kind <= 2 || ids_.size() < 10) {
      Add(by);
    } else if (kind <= 5) {
      ASSERT_TRUE(by.LocateKey({rtl::Variant(AnyId())}));
      Change(by);
    } else if (kind <= 7) {
      const int id = AnyId();
      ASSERT_TRUE(by.LocateKey({rtl::Variant(id)}));
      by.Delete();
      Forget(id);
    } else {
      // A viewing component changes or deletes a row it shows.
      TZDBTable& viewer = *views[rng_() % views.size()];
      const int count = viewer.RecordCount();
      if (count == 0) continue;
      viewer.SetRecNo(1 + static_cast<int>(rng_() % static_cast<uint32_t>(count)));
      if (rng_() % 3 == 0) {
        const int id = viewer.FieldByName("ID")->AsInteger();
        viewer.Delete();
        Forget(id);
      } else {
        Change(viewer);
      }
    }
    for (size_t v = 0; v < views.size(); ++v) {
      SCOPED_TRACE(kViews[v].name);
      auto fresh = db_.Table("Items", kViews[v].index);
      fresh->Open();
      kViews[v].apply(*fresh);
      const Shown expected = Show(*fresh);
      const Shown kept = Show(*views[v]);
      ASSERT_EQ(Describe(kept), Describe(expected));
      ASSERT_EQ(expected.count, static_cast<int64_t>(expected.ids.size()));
    }
  }
  if (inTransaction) db_.Database()->CommitTransaction(false);
  for (auto& view : views) view->Close();
  writer->Close();
  if (otherSession) otherSession->Close();
  if (second) second->SetConnected(false);
}

}  // namespace
}  // namespace zdb
