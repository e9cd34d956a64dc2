// A process that dies, or a machine whose power goes, in the middle of a run
// of table changes: a forked child runs the workload (a table with two
// indexes and a memo field made, rows inserted, updated and deleted one
// commit at a time, then a transaction) and reports each commit that
// returned; the file layer ends it at its nth write. The parent reopens the
// file, for every write of the workload:
//   - marked for repair: the table, opened with repair on open, holds every
//     row of the commits that returned, but for the rows the interrupted
//     commit touched;
//   - marked consistent: exactly the rows of the commits that returned (and
//     perhaps of the interrupted one, when it was stored whole), with both
//     indexes in step with the records.
// Either way a second table then takes new pages and the rows are read
// again: no page a table uses may be handed out twice.
// The power-cut sweep keeps only part of the writes not yet synced, in any
// order, the last one perhaps torn. With the commit syncs off it must find a
// damaged file marked consistent: the proof that it can fail. Set
// TALLYO_POWER_CUT_SEEDS to sweep more seeds than the usual three.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::CheckItems;
using test::DiskCursor;
using test::DiskSession;
using test::ItemModel;
using test::ItemRow;
using test::MakeItem;

constexpr int32_t kMemoEvery = 2;
// Memos from this size on are stored on pages of their own.
constexpr size_t kLargeMemo = 4032;

// One row change of the workload.
struct Change {
  enum Kind { Insert, Update, Delete } kind;
  int32_t id;
  uint32_t version = 0;
};
// One commit: the table made (no changes), or changes, several in one
// transaction.
struct Commit {
  bool create = false;
  std::vector<Change> changes;
};

std::vector<Commit> Workload() {
  std::vector<Commit> commits;
  commits.push_back({true, {}});
  for (int32_t id = 1; id <= 8; ++id) commits.push_back({false, {{Change::Insert, id}}});
  commits.push_back({false, {{Change::Update, 2, 1}}});
  commits.push_back({false, {{Change::Update, 4, 1}}});
  commits.push_back({false, {{Change::Delete, 3}}});
  commits.push_back({false,
                     {{Change::Insert, 9},
                      {Change::Insert, 10},
                      {Change::Update, 1, 2},
                      {Change::Delete, 5},
                      {Change::Insert, 11}}});
  commits.push_back({false, {{Change::Delete, 8}}});
  return commits;
}

// The rows after each number of commits, and the rows each commit touches.
struct Model {
  std::vector<ItemModel> after;
  std::vector<std::set<int32_t>> touched;
};

Model BuildModel(const std::vector<Commit>& commits) {
  Model model;
  ItemModel rows;
  model.after.push_back(rows);
  for (const Commit& commit : commits) {
    std::set<int32_t> touched;
    for (const Change& c : commit.changes) {
      touched.insert(c.id);
      if (c.kind == Change::Delete) {
        rows.erase(c.id);
      } else {
        rows[c.id] = MakeItem(c.id, c.version, kMemoEvery);
      }
    }
    model.after.push_back(rows);
    model.touched.push_back(touched);
  }
  return model;
}

class DiskTableCrashTest : public CatalogDiskTest {
 protected:
  std::unique_ptr<TZDBDiskDatabaseData> Data() const {
    auto data = std::make_unique<TZDBDiskDatabaseData>();
    data->SetDatabaseName(path_);
    data->SetMaxConnections(8);
    return data;
  }

  // The workload against an open database; afterCommit runs when a commit
  // returned.
  static void Run(TZDBDiskDatabaseData& data, DiskSession& session,
                  const std::vector<Commit>& commits, const std::function<void()>& afterCommit) {
    std::unique_ptr<DiskCursor> cursor;
    for (const Commit& commit : commits) {
      if (commit.create) {
        test::CreateItemsTable(data, session);
        afterCommit();
        continue;
      }
      if (!cursor) {
        cursor = std::make_unique<DiskCursor>(&session, "Items");
        cursor->Open(data);
      }
      const bool transaction = commit.changes.size() > 1;
      if (transaction) session.StartTransaction();
      for (const Change& c : commit.changes) {
        if (c.kind == Change::Insert) {
          if (!cursor->InsertItem(MakeItem(c.id, c.version, kMemoEvery))) throw 1;
          continue;
        }
        if (c.kind == Change::Update) {
          if (!cursor->UpdateItem(MakeItem(c.id, c.version, kMemoEvery))) throw 3;
          continue;
        }
        if (!cursor->SeekID(c.id)) throw 2;
        if (!cursor->Delete()) throw 4;
      }
      if (transaction) session.Commit(false);
      afterCommit();
    }
  }

  // The workload in a child that the fault ends; its exit status and the
  // commits that returned.
  std::pair<int, int> RunInChild(const std::vector<Commit>& commits, bool syncs,
                                 const std::function<void()>& setFault) {
    return test::RunReportingChild([&](const std::function<void()>& returned) {
      auto data = Data();
      DiskSession session(data.get(), false);
      data->ConnectSession(&session);
      data->SetCommitSyncs(syncs);
      setFault();
      Run(*data, session, commits, returned);
      os::TFileFaults::Reset();
      data->DisconnectSession(&session);
    });
  }

  // What is wrong with the file after `returned` commits returned ("" =
  // nothing); damagedButClean is set when a file marked consistent is not
  // exactly as after them. Whatever the file held, it must then take new
  // pages without handing out one a table still uses.
  std::string Check(const Model& model, int returned, bool& damagedButClean) {
    damagedButClean = false;
    auto data = Data();
    DiskSession session(data.get(), false);
    try {
      data->ConnectSession(&session);
    } catch (const std::exception& e) {
      damagedButClean = true;
      return std::string("open: ") + e.what();
    }
    data->SetCommitSyncs(false);
    const bool repair = session.NeedsRepair();
    if (repair) data->SetRepairMode(true);
    std::string problems;
    try {
      std::vector<std::string> names;
      data->GetTableNames(names);
      const bool items = !names.empty() && !(repair && returned == 0);
      // Only the first commit, which makes the table, may be missing, or be
      // there in part when it was interrupted.
      if (names.empty() && returned > 0) problems = "the table is gone";
      if (items) problems += CheckRows(*data, session, model, returned, repair, true);
      if (problems.empty()) {
        problems = AddRowsElsewhere(*data, session);
        if (items && problems.empty()) {
          problems = CheckRows(*data, session, model, returned, repair, false);
        }
        if (!problems.empty()) problems = "after new pages were taken: " + problems;
      }
    } catch (const std::exception& e) {
      problems += std::string(repair ? "repairing: " : "reading: ") + e.what();
    }
    data->DisconnectSession(&session);
    damagedButClean = !repair && !problems.empty();
    return problems;
  }

  // The rows of the items table against the model ("" = as they must be).
  // Marked consistent: exactly the rows of the commits that returned, or
  // of the interrupted one too when it was stored whole. Marked for repair:
  // every row the interrupted commit left alone, as it was.
  static std::string CheckRows(TZDBDiskDatabaseData& data, DiskSession& session, const Model& model,
                               int returned, bool repair, bool firstOpen) {
    DiskCursor cursor(&session, "Items");
    cursor.SetOption(&TZDBCursorOptions::RepairOnOpen, repair && firstOpen);
    cursor.Open(data);
    if (!repair) {
      std::string problems = CheckItems(cursor, model.after[returned]);
      if (!problems.empty() && static_cast<size_t>(returned) + 1 < model.after.size() &&
          CheckItems(cursor, model.after[returned + 1]).empty()) {
        problems.clear();
      }
      return problems;
    }
    const std::set<int32_t> open = static_cast<size_t>(returned) < model.touched.size()
                                       ? model.touched[returned]
                                       : std::set<int32_t>{};
    // There is no journal: a commit writes pages in place. Small memos share
    // BLOB pages, and freeing one moves the entries behind it; a torn write
    // of such a page leaves the other memos on it damaged, with nothing to
    // bring them back from. Only rows with a small memo may suffer so, and
    // only when the interrupted commit freed a small memo.
    const auto smallMemo = [](const ItemRow& row) {
      return !row.Memo.empty() && row.Memo.size() < kLargeMemo;
    };
    bool freedSmallMemo = false;
    for (int32_t id : open) {
      auto it = model.after[returned].find(id);
      if (it != model.after[returned].end() && smallMemo(it->second)) freedSmallMemo = true;
    }
    ItemModel seen;
    cursor.First();
    while (cursor.GetRecord(grmNext) == grrFound) {
      // A row of the interrupted commit may miss its memo.
      const int32_t id = cursor.Int(test::fID).value_or(-1);
      if (open.count(id)) continue;
      try {
        seen[id] = cursor.Item();
      } catch (const EZDBException&) {
        seen[id] = ItemRow();  // a memo that cannot be read
      }
    }
    std::string problems;
    for (const auto& [id, row] : model.after[returned]) {
      if (open.count(id) || (freedSmallMemo && smallMemo(row))) continue;
      auto it = seen.find(id);
      if (it == seen.end() || !(it->second == row)) {
        problems += "row " + std::to_string(id) + " lost; ";
      }
    }
    return problems;
  }

  // A second table with rows whose memos take pages of their own; "" when
  // it reads back as written.
  static std::string AddRowsElsewhere(TZDBDiskDatabaseData& data, DiskSession& session) {
    test::CreateItemsTable(data, session, "More");
    DiskCursor cursor(&session, "More");
    cursor.Open(data);
    ItemModel rows;
    for (int32_t id = 1; id <= 6; ++id) {
      rows[id] = MakeItem(id, 7, 1);
      if (!cursor.InsertItem(rows[id])) return "insert " + std::to_string(id) + " refused";
    }
    return CheckItems(cursor, rows);
  }

  // Sweeps the fault over every write; the runs that left a damaged file
  // marked consistent. Every other outcome is checked (strictly only when
  // strict).
  int Sweep(bool syncs, bool strict, const std::function<void(int)>& setFault) {
    const std::vector<Commit> commits = Workload();
    const Model model = BuildModel(commits);
    int damagedButClean = 0;
    bool completed = false;
    for (int nth = 1; nth < 2000 && !completed; ++nth) {
      test::WriteWholeFile(path_, empty_);
      const auto [status, returned] = RunInChild(commits, syncs, [&] { setFault(nth); });
      if (status == 0) {
        completed = true;
        EXPECT_EQ(returned, static_cast<int>(commits.size()));
      } else {
        EXPECT_EQ(status, os::TFileFaults::kCrashExitCode) << nth;
        if (status != os::TFileFaults::kCrashExitCode) break;
      }
      bool clean = false;
      const std::string problems = Check(model, returned, clean);
      if (clean) ++damagedButClean;
      if (strict) {
        EXPECT_EQ(problems, "") << "write " << nth << ", " << returned << " commits returned";
      }
    }
    EXPECT_TRUE(completed);
    return damagedButClean;
  }

  void SetUp() override {
    CatalogDiskTest::SetUp();
    auto data = Data();
    data->CreateDatabase();
    empty_ = Bytes();
  }

  // The new database every run starts from.
  std::vector<uint8_t> empty_;
};

// Seeds of the power-cut sweeps: 3, or TALLYO_POWER_CUT_SEEDS for a longer
// run by hand.
uint32_t SeedCount() {
  const char* text = std::getenv("TALLYO_POWER_CUT_SEEDS");
  const int count = text != nullptr ? std::atoi(text) : 0;
  return count > 0 ? static_cast<uint32_t>(count) : 3;
}

TEST_F(DiskTableCrashTest, AKilledProcessLosesNoReturnedCommit) {
  EXPECT_EQ(Sweep(true, true, [](int nth) { os::TFileFaults::CrashAtWrite(nth, 0); }), 0);
}

TEST_F(DiskTableCrashTest, WithCommitSyncsAPowerCutLeavesASoundOrMarkedFile) {
  for (uint32_t seed = 1; seed <= SeedCount(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(Sweep(true, true, [seed](int nth) { os::TFileFaults::CutPowerAtWrite(nth, seed); }),
              0)
        << seed;
  }
}

TEST_F(DiskTableCrashTest, WithoutCommitSyncsAPowerCutCanLeaveADamagedFileMarkedClean) {
  int damaged = 0;
  for (uint32_t seed : {1u, 2u, 3u}) {
    damaged +=
        Sweep(false, false, [seed](int nth) { os::TFileFaults::CutPowerAtWrite(nth, seed); });
  }
  EXPECT_GT(damaged, 0);
}

}  // namespace
}  // namespace zdb
