// Covers: TZDBTable, TZDBTableData (the record bitmap kept in step with the
// changes of its table)
//
// Table components of one table, each with a view of its own (a filter, an
// index with a range, both, a filter on another index's column, a filter
// handler), stay open while a random run of changes goes on: rows added,
// changed into and out of the views and to other places in their order,
// deleted, refused for a taken ID; by another component of the same
// session, by a viewing component itself, and, on a file, by a component of
// a second session, inside transactions that commit or roll back and
// outside them; and by a second program on the file, whose commits the
// views see when they look again. After a change a view shows what a
// component opened afresh on it shows: its rows in order, their count and
// their record numbers, also of a row found by its ID (each view looks
// after some changes only, so that it catches up on several, or on a
// rollback and the changes after it).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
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

// What a view shows: its rows' IDs in order, its count, the rows at three
// record numbers with the numbers read back, and a row found by its ID with
// its number and the number of the row after it.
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
  const bool located = t.Locate("ID", rtl::Variant(shown.ids[shown.ids.size() / 3]));
  EXPECT_TRUE(located) << shown.ids[shown.ids.size() / 3];
  if (located) {
    shown.numbered.emplace_back(t.FieldByName("ID")->AsInteger(), t.RecNo());
    t.Next();
    if (!t.Eof()) shown.numbered.emplace_back(t.FieldByName("ID")->AsInteger(), t.RecNo());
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

// Books 0 to 7 on either side of the range's bounds (2 and 5) and at them.
Row RandomRow(std::mt19937& rng) {
  return {static_cast<int>(rng() % 8),
          std::string(1, static_cast<char>('A' + rng() % 6)) + std::to_string(rng() % 10),
          static_cast<int>(rng() % 100)};
}

void Put(TZDBTable& t, const Row& row) {
  t.FieldByName("Book")->SetAsInteger(row.book);
  t.FieldByName("Code")->SetAsString(row.code);
  t.FieldByName("Qty")->SetAsInteger(row.qty);
}

// Changes the row the component stands on: into or out of the views, or
// to another place in the book order.
void Change(TZDBTable& t, std::mt19937& rng) {
  t.Edit();
  if (rng() % 2 == 0) {
    t.FieldByName("Qty")->SetAsInteger(static_cast<int>(rng() % 100));
  } else {
    const Row row = RandomRow(rng);
    t.FieldByName("Book")->SetAsInteger(row.book);
    t.FieldByName("Code")->SetAsString(row.code);
  }
  t.Post();
}

void Add(TZDBTable& t, int id, std::mt19937& rng) {
  t.Insert();
  t.FieldByName("ID")->SetAsInteger(id);
  Put(t, RandomRow(rng));
  t.Post();
}

void CreateItems(test::TableDatabase& db) {
  db.CreateTable(
      "Items",
      {{"ID", dtInteger, 0, true}, {"Book", dtInteger}, {"Code", dtString, 8}, {"Qty", dtSmallInt}},
      {{"idxPrimaryKey", "ID", kIndexPrimary | kIndexUnique},
       {"ByBook", "Book;Code"},
       {"ByQty", "Qty"}});
}

// A component open on each view, shown once.
std::vector<std::unique_ptr<TZDBTable>> OpenViews(test::TableDatabase& db) {
  std::vector<std::unique_ptr<TZDBTable>> views;
  for (const View& view : kViews) {
    views.push_back(db.Table("Items", view.index));
    views.back()->Open();
    view.apply(*views.back());
    Show(*views.back());
  }
  return views;
}

// Each view compared with a component opened afresh on it, and with what
// another program saw of it (Describe) when seen is given; given sometimes,
// a view looks at two changes in three only (one that does not look now
// catches up on this change and the next ones when it does).
void ExpectViewsAsFresh(test::TableDatabase& db, std::vector<std::unique_ptr<TZDBTable>>& views,
                        std::mt19937* sometimes = nullptr,
                        const std::vector<std::string>* seen = nullptr) {
  for (size_t v = 0; v < views.size(); ++v) {
    if (sometimes && (*sometimes)() % 3 == 0) continue;
    SCOPED_TRACE(kViews[v].name);
    auto fresh = db.Table("Items", kViews[v].index);
    fresh->Open();
    kViews[v].apply(*fresh);
    const Shown expected = Show(*fresh);
    const Shown kept = Show(*views[v]);
    ASSERT_EQ(Describe(kept), Describe(expected));
    if (seen) {
      ASSERT_EQ(Describe(kept), seen->at(v)) << "as the other program sees it";
    }
    ASSERT_EQ(expected.count, static_cast<int64_t>(expected.ids.size()));
    // Each number names the row it was read at.
    for (const auto& [id, recNo] : kept.numbered) {
      ASSERT_TRUE(recNo >= 1 && recNo <= kept.count) << id << "@" << recNo;
      EXPECT_EQ(kept.ids[static_cast<size_t>(recNo - 1)], id) << "@" << recNo;
    }
  }
}

class KeptSelectionTest : public ::testing::TestWithParam<bool> {
 protected:
  KeptSelectionTest() { CreateItems(db_); }

  void Add(TZDBTable& t) {
    zdb::Add(t, nextId_, rng_);
    ids_.push_back(nextId_++);
  }
  int AnyId() { return ids_[rng_() % ids_.size()]; }
  void Change(TZDBTable& t) { zdb::Change(t, rng_); }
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

  std::vector<std::unique_ptr<TZDBTable>> views = OpenViews(db_);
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
    } else if (kind == 0 && rng_() % 3 == 0 && !ids_.empty()) {
      // A row with an ID taken: the post is refused, nothing changes.
      by.Insert();
      by.FieldByName("ID")->SetAsInteger(AnyId());
      Put(by, RandomRow(rng_));
      EXPECT_ANY_THROW(by.Post());
      by.Cancel();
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
    ASSERT_NO_FATAL_FAILURE(ExpectViewsAsFresh(db_, views, &rng_));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectViewsAsFresh(db_, views));
  if (inTransaction) db_.Database()->CommitTransaction(false);
  for (auto& view : views) view->Close();
  writer->Close();
  if (otherSession) otherSession->Close();
  if (second) second->SetConnected(false);
}

// A second program on the file: a process of its own, forked before this
// one connects, that connects at its first round and writes a round of
// changes each time it is asked (outside a transaction, in one it commits,
// or in one it rolls back), then tells what each view shows to it.
class SecondProgram {
 public:
  SecondProgram() {
    if (::pipe(ask_) != 0 || ::pipe(answer_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ask_[1]);
      ::close(answer_[0]);
      Serve();
      ::_exit(0);
    }
    ::close(ask_[0]);
    ::close(answer_[1]);
  }
  ~SecondProgram() { End(); }
  SecondProgram(const SecondProgram&) = delete;
  SecondProgram& operator=(const SecondProgram&) = delete;

  // Writes round (1 to 127) to the file; 0 once written, and seen the
  // Describe of each view of kViews as the program then shows it.
  int Round(int round, const std::string& file, std::vector<std::string>& seen) {
    const std::string ask = std::string(1, static_cast<char>(round)) + file + "\n";
    if (::write(ask_[1], ask.data(), ask.size()) != static_cast<ssize_t>(ask.size())) return -1;
    char status = -1;
    if (::read(answer_[0], &status, 1) != 1) return -1;
    seen.clear();
    std::ifstream in(file + ".seen");
    for (std::string line; std::getline(in, line);) seen.push_back(line);
    return status;
  }
  // Its end of the pipe gone, the program disconnects and ends.
  void End() {
    if (pid_ < 0) return;
    ::close(ask_[1]);
    ::close(answer_[0]);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Rows found by their record number, new ones numbered by the round.
  static void Write(TZDBDatabase& database, TZDBTable& items, int round) {
    std::mt19937 rng(977 + static_cast<uint32_t>(round));
    const int kind = round % 3;
    if (kind != 0) database.BeginTransaction();
    for (int i = 0; i < 8; ++i) {
      const int count = items.RecordCount();
      const uint32_t what = rng() % 4;
      if (what == 0 || count < 10) {
        Add(items, 100000 + round * 100 + i, rng);
        continue;
      }
      items.SetRecNo(1 + static_cast<int>(rng() % static_cast<uint32_t>(count)));
      if (what == 1) {
        items.Delete();
      } else {
        Change(items, rng);
      }
    }
    if (kind == 1) database.CommitTransaction(false);
    if (kind == 2) {
      database.RollbackTransaction();
      items.Refresh();
    }
  }
  void Serve() {
    std::unique_ptr<TZDBDatabase> database;
    std::unique_ptr<TZDBTable> items;
    for (char round = 0; ::read(ask_[0], &round, 1) == 1;) {
      std::string file;
      for (char c = 0; ::read(ask_[0], &c, 1) == 1 && c != '\n';) file += c;
      char status = 0;
      try {
        if (!database) {
          database = std::make_unique<TZDBDatabase>(nullptr);
          database->SetDatabaseName("Second");
          database->SetDatabaseFileName(file);
          database->SetMultiUser(true);
          database->SetConnected(true);
          items = std::make_unique<TZDBTable>(nullptr);
          items->SetDatabaseName("Second");
          items->SetTableName("Items");
          items->SetIndexName("idxPrimaryKey");
          items->Open();
        }
        Write(*database, *items, round);
        std::ofstream out(file + ".seen");
        for (const View& view : kViews) {
          TZDBTable fresh(nullptr);
          fresh.SetDatabaseName("Second");
          fresh.SetTableName("Items");
          if (*view.index) fresh.SetIndexName(view.index);
          fresh.Open();
          view.apply(fresh);
          out << Describe(Show(fresh)) << "\n";
          fresh.Close();
        }
      } catch (...) {
        status = 1;
      }
      if (::write(answer_[1], &status, 1) != 1 || status != 0) break;
    }
    try {
      if (items) items->Close();
      if (database) database->SetConnected(false);
    } catch (...) {
    }
  }

  int ask_[2] = {-1, -1};
  int answer_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// The views of this program stay open while it and a second program write
// the file in turns: after the second program's commit each view shows what
// a fresh one shows and what the second program shows (no row it deleted or
// moved out, every row it added or moved in), also when it looks only after
// further changes of this program.
TEST(KeptSelectionAcrossProgramsTest, EveryViewShowsWhatAFreshOneShowsAfterTheOtherWrites) {
  SecondProgram second;
  test::TableDatabase db(false, true);
  CreateItems(db);
  std::mt19937 rng(1618);
  auto writer = db.Table("Items", "idxPrimaryKey");
  writer->Open();
  int nextId = 1;
  for (; nextId <= 60; ++nextId) Add(*writer, nextId, rng);
  std::vector<std::unique_ptr<TZDBTable>> views = OpenViews(db);
  for (int round = 1; round <= 15; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    for (int i = 0; i < 3; ++i) {
      if (rng() % 3 == 0) {
        Add(*writer, nextId++, rng);
        continue;
      }
      writer->SetRecNo(1 + static_cast<int>(rng() % static_cast<uint32_t>(writer->RecordCount())));
      Change(*writer, rng);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectViewsAsFresh(db, views, &rng));
    std::vector<std::string> seen;
    ASSERT_EQ(second.Round(round, db.File(), seen), 0);
    ASSERT_EQ(seen.size(), std::size(kViews));
    ASSERT_NO_FATAL_FAILURE(ExpectViewsAsFresh(db, views, &rng, &seen));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectViewsAsFresh(db, views));
  second.End();
  for (auto& view : views) view->Close();
  writer->Close();
}

}  // namespace
}  // namespace zdb
