// A process that dies, or a machine whose power goes, in the middle of a run
// of table changes: a forked child runs the workload (a table with two
// indexes and a memo field made, rows inserted, updated and deleted one
// commit at a time, then a transaction) and reports each commit that
// returned; the file layer ends it at its nth write. The parent reopens the
// file, for every write of the workload:
//   - marked for repair: the table, opened with repair on open, holds every
//     row of the commits that returned, each row the interrupted commit
//     touched as before it or as after it, memos included (but for the rows
//     of a record page whose write the cut tore: written in place, it is
//     lost whole), and no row that no returned commit holds (a row deleted
//     before, a torn record);
//   - marked consistent: exactly the rows of the commits that returned (and
//     perhaps of the interrupted one, when it was stored whole), with both
//     indexes in step with the records.
// Either way a second table then takes new pages and the rows are read
// again: no page a table uses may be handed out twice.
// A kill ends a run before a write or at any 4 KB page boundary inside one
// (where the system's page cache lets a killed process's write end: a page
// of the file then half old, half new), and the file is judged as after a
// power cut. The power-cut sweep keeps only part of the writes not yet
// synced, in any order, the last one perhaps torn. With the commit syncs off it must find a
// damaged file marked consistent: the proof that it can fail. Set
// TALLYO_POWER_CUT_SEEDS to sweep more seeds than the usual three.
// The second workload (CatalogCrashTest, further down) sweeps creates and
// drops among committed tables, definitions that span pages and record
// pages taken again after deletes, and reads every other table whole.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBPage.h"
#include "platform/os/File.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::CheckItems;
using test::DiskCursor;
using test::DiskSession;
using test::InsertInts;
using test::ItemModel;
using test::ItemRow;
using test::MakeItem;

constexpr int32_t kMemoEvery = 2;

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

// The rows after each number of commits, the rows each commit touches,
// and the record page each row lies on after each number of commits.
struct Model {
  std::vector<ItemModel> after;
  std::vector<std::set<int32_t>> touched;
  std::vector<std::map<int32_t, int32_t>> pages;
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

// What both workloads share: the sweep of a fault over every write, and
// the open of the file after a cut.
class CrashSweepTest : public CatalogDiskTest {
 protected:
  // Restores `start` and runs `workload` in a child (telling of each step
  // that returned) with the fault set at its nth write, for n = 1, 2, ...
  // until a run completes; check(returned, damagedButClean) judges the file
  // each run left. Answers the runs that left a damaged file marked
  // consistent; with strict, every problem found fails the test.
  int SweepWrites(const std::vector<uint8_t>& start, int steps, bool strict,
                  const std::function<void(int)>& setFault,
                  const std::function<void(const std::function<void()>&)>& workload,
                  const std::function<std::string(int, bool&)>& check) {
    std::vector<std::function<void()>> faults;
    std::vector<std::string> names;
    for (int nth = 1; nth < 5000; ++nth) {
      faults.push_back([setFault, nth] { setFault(nth); });
      names.push_back("write " + std::to_string(nth));
    }
    return SweepFaults(start, steps, strict, faults, names, workload, check);
  }

  // The same over every place a killed process can end a write: before
  // each write and at each 4 KB page boundary inside it (test::KillPlaces).
  int SweepKills(const std::vector<uint8_t>& start, int steps,
                 const std::function<void(const std::function<void()>&)>& workload,
                 const std::function<std::string(int, bool&)>& check) {
    test::WriteWholeFile(path_, start);
    std::vector<std::function<void()>> faults;
    std::vector<std::string> names;
    for (const test::TKillPlace& place : test::KillPlaces([&] { workload([] {}); })) {
      faults.push_back([place] { test::SetKill(place); });
      names.push_back(test::Describe(place));
    }
    return SweepFaults(start, steps, true, faults, names, workload, check);
  }

  // Runs the workload with each fault in turn until a run completes.
  int SweepFaults(const std::vector<uint8_t>& start, int steps, bool strict,
                  const std::vector<std::function<void()>>& faults,
                  const std::vector<std::string>& names,
                  const std::function<void(const std::function<void()>&)>& workload,
                  const std::function<std::string(int, bool&)>& check) {
    int damagedButClean = 0;
    bool completed = false;
    for (size_t i = 0; i < faults.size() && !completed; ++i) {
      test::WriteWholeFile(path_, start);
      const auto [status, returned] = test::RunReportingChild([&](const auto& report) {
        faults[i]();
        workload(report);
        os::TFileFaults::Reset();
      });
      if (status == 0) {
        completed = true;
        EXPECT_EQ(returned, steps);
      } else {
        EXPECT_EQ(status, os::TFileFaults::kCrashExitCode) << names[i];
        if (status != os::TFileFaults::kCrashExitCode) break;
      }
      bool clean = false;
      const std::string problems = check(returned, clean);
      if (clean) ++damagedButClean;
      if (strict) {
        EXPECT_EQ(problems, "") << names[i] << ", " << returned << " steps returned";
      }
    }
    EXPECT_TRUE(completed);
    return damagedButClean;
  }

  // Connects the session as the check after a cut does, syncs off, in
  // repair mode when the file asks for it; "" when the file opened, else
  // the reason (a file that does not open is damaged though marked
  // consistent).
  static std::string OpenAfterCut(TZDBDiskDatabaseData& data, DiskSession& session, bool& repair) {
    try {
      data.ConnectSession(&session);
    } catch (const std::exception& e) {
      return std::string("open: ") + e.what();
    }
    data.SetCommitSyncs(false);
    repair = session.NeedsRepair();
    if (repair) data.SetRepairMode(true);
    return "";
  }
};

class DiskTableCrashTest : public CrashSweepTest {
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

  // What is wrong with the file after `returned` commits returned ("" =
  // nothing); damagedButClean is set when a file marked consistent is not
  // exactly as after them. Whatever the file held, it must then take new
  // pages without handing out one a table still uses.
  std::string Check(const Model& model, int returned, bool& damagedButClean) {
    damagedButClean = false;
    const std::set<int32_t> torn = test::TornPages(Bytes(), 4096, ptTableRecord);
    auto data = Data();
    DiskSession session(data.get(), false);
    bool repair = false;
    if (std::string failed = OpenAfterCut(*data, session, repair); !failed.empty()) {
      damagedButClean = true;
      return failed;
    }
    std::string problems;
    try {
      std::vector<std::string> names;
      data->GetTableNames(names);
      const bool items = !names.empty() && !(repair && returned == 0);
      // Only the first commit, which makes the table, may be missing, or be
      // there in part when it was interrupted.
      if (names.empty() && returned > 0) problems = "the table is gone";
      if (items) problems += CheckRows(*data, session, model, returned, repair, true, torn);
      if (problems.empty()) {
        problems = AddRowsElsewhere(*data, session);
        if (items && problems.empty()) {
          problems = CheckRows(*data, session, model, returned, repair, false, torn);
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
  // no row the returned commits do not hold (a row deleted long before, a
  // torn record) but those the interrupted commit touched, each of these as
  // before or as after it, and every row it left alone, as it was, unless
  // the record page it lies on is torn (a page written in place whose write
  // the cut tore is lost whole: no journal keeps its old bytes, and no part
  // of it can be trusted).
  static std::string CheckRows(TZDBDiskDatabaseData& data, DiskSession& session, const Model& model,
                               int returned, bool repair, bool firstOpen,
                               const std::set<int32_t>& torn) {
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
    const ItemModel& before = model.after[returned];
    const ItemModel& after = open.empty() ? before : model.after[returned + 1];
    test::TornWriteExcuses excuses{torn, model.pages[static_cast<size_t>(returned)]};
    for (int32_t id : open) {
      auto it = before.find(id);
      if (it != before.end() && test::HasSmallMemo(it->second)) excuses.smallMemos = true;
    }
    std::set<int32_t> unreadable;
    const ItemModel shown = test::ShownItems(cursor, unreadable);
    return test::CrashedItemsProblems(shown, unreadable, before, after, excuses);
  }

  // The record page of every row after each number of commits: the
  // workload run once, without a fault, from the same file (pages are taken
  // the same way in every run).
  std::vector<std::map<int32_t, int32_t>> RowPages(const std::vector<Commit>& commits) {
    test::WriteWholeFile(path_, empty_);
    std::vector<std::map<int32_t, int32_t>> pages(1);
    auto data = Data();
    DiskSession session(data.get(), false);
    data->ConnectSession(&session);
    data->SetCommitSyncs(false);
    Run(*data, session, commits, [&] {
      std::map<int32_t, int32_t>& now = pages.emplace_back();
      DiskCursor cursor(&session, "Items");
      cursor.Open(*data);
      cursor.First();
      test::WalkBound bound;
      while (cursor.GetRecord(grmNext) == grrFound) {
        bound.Step();
        now[cursor.Int(test::fID).value_or(-1)] = cursor.CurrentRecordID().PageNo;
      }
    });
    data->DisconnectSession(&session);
    return pages;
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

  // Sweeps the fault over every write (every kill place when setFault is
  // empty); the runs that left a damaged file marked consistent. Every
  // other outcome is checked (strictly only when strict).
  int Sweep(bool syncs, bool strict, const std::function<void(int)>& setFault) {
    const std::vector<Commit> commits = Workload();
    Model model = BuildModel(commits);
    model.pages = RowPages(commits);
    const auto workload = [&](const std::function<void()>& returned) {
      auto data = Data();
      DiskSession session(data.get(), false);
      data->ConnectSession(&session);
      data->SetCommitSyncs(syncs);
      Run(*data, session, commits, returned);
      data->DisconnectSession(&session);
    };
    const auto check = [&](int returned, bool& clean) { return Check(model, returned, clean); };
    const int steps = static_cast<int>(commits.size());
    if (!setFault) return SweepKills(empty_, steps, workload, check);
    return SweepWrites(empty_, steps, strict, setFault, workload, check);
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

// Seeds of the power-cut sweeps.
uint32_t SeedCount() {
  return test::PowerCutSeedCount(3);
}

// Killed before any write or at any 4 KB page boundary inside one.
TEST_F(DiskTableCrashTest, AKilledProcessLosesNoReturnedCommit) {
  EXPECT_EQ(Sweep(true, true, {}), 0);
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

// ---------------------------------------------------------------------------
// Creates and drops among committed tables, definitions that span pages and
// record pages taken again after deletes, at 1,024-byte pages (three table
// list records to a page). The file every run starts from holds five
// committed tables; the workload creates, fills and drops tables around
// them, writes a table whose metadata and counters span pages, empties
// record pages and fills them again from the same table and from another.
// After every cut each table the commits that returned left, and that the
// interrupted one did not touch, is read whole and must be exactly as
// committed; the touched one may show either side of its commit (in repair
// mode: no row it never held, and every row it kept but for the rows of a
// record page whose write the cut tore).

// A table of integer fields: ID (unique index "idxID") and fieldCount - 1
// more; row id holds id + 1000 * k in field k, plus the version in the last.
struct IntTable {
  int32_t fields = 3;
  std::map<int32_t, int32_t> rows;  // id -> version
  bool operator==(const IntTable&) const = default;
};
using Tables = std::map<std::string, IntTable>;

std::vector<std::optional<int32_t>> IntRow(int32_t fields, int32_t id, int32_t version) {
  std::vector<std::optional<int32_t>> row(static_cast<size_t>(fields));
  for (int32_t k = 0; k < fields; ++k) row[static_cast<size_t>(k)] = id + 1000 * k;
  row.back() = row.back().value() + version;
  return row;
}

// One step of the catalogue workload, a commit of its own.
struct TableStep {
  enum Kind { Create, Drop, Insert, Delete, AddIndex } kind;
  std::string table;
  int32_t from = 0, to = 0;  // ids of Insert and Delete (to included)
  int32_t fields = 3;        // Create
  int32_t version = 0;       // Insert
};

std::vector<TableStep> CatalogWorkload() {
  return {
      {TableStep::Create, "A"},
      {TableStep::Insert, "A", 1, 3},
      {TableStep::Create, "Wide", 0, 0, 130},
      {TableStep::Insert, "Wide", 1, 1},
      {TableStep::Insert, "Wide", 2, 2},
      {TableStep::Drop, "T2"},
      // The first record page of T1 empties and goes; T3 takes it again.
      {TableStep::Delete, "T1", 1, 74},
      {TableStep::Insert, "T3", 100, 179, 0, 1},
      // The second one goes; T1 takes it again.
      {TableStep::Delete, "T1", 75, 148},
      {TableStep::Insert, "T1", 1000, 1079, 0, 2},
      {TableStep::AddIndex, "Wide"},
      {TableStep::Drop, "A"},
      {TableStep::Create, "C"},
      {TableStep::Drop, "T4"},
  };
}

class CatalogCrashTest : public CrashSweepTest {
 protected:
  static constexpr int32_t kPageSize = 1024;

  std::unique_ptr<TZDBDiskDatabaseData> Data() const {
    auto data = std::make_unique<TZDBDiskDatabaseData>();
    data->SetDatabaseName(path_);
    data->SetMaxConnections(8);
    data->SetPageSize(kPageSize);
    return data;
  }

  static void CreateIntTable(TZDBDiskDatabaseData& data, DiskSession& session,
                             const std::string& name, int32_t fields) {
    TZDBFieldDefs fieldDefs;
    for (int32_t k = 0; k < fields; ++k) {
      TZDBFieldDef* def = fieldDefs.AddFieldDef();
      // Names that do not compress away: a wide table's definitions span
      // pages.
      char name[16];
      std::snprintf(name, sizeof name, "F%08x", static_cast<uint32_t>(k) * 2654435761u);
      def->Name = k == 0 ? std::string("ID") : k == 1 ? std::string("Field1") : std::string(name);
      def->SetDataType(dtInteger, 0);
    }
    TZDBIndexDefs indexDefs;
    auto index = std::make_unique<TZDBIndexDef>();
    index->Name = "idxID";
    index->SetColumns({"ID"}, {""}, {""});
    index->Unique = 1;
    indexDefs.AddDef(std::move(index));
    TZDBConstraintDefs constraints;
    DiskCursor cursor(&session, name);
    TZDBTableData* table = data.GetTableData(cursor);
    try {
      table->CreateTable(&cursor, fieldDefs, indexDefs, constraints);
    } catch (...) {
      data.ReleaseTableData(table);
      throw;
    }
    data.ReleaseTableData(table);
  }

  static void DropTable(TZDBDiskDatabaseData& data, DiskSession& session, const std::string& name) {
    DiskCursor cursor(&session, name);
    cursor.Open(data);
    cursor.Detach();
    TZDBTableData* table = data.GetTableData(cursor);
    try {
      table->DropTable(&cursor, false);
    } catch (...) {
      data.ReleaseTableData(table);
      throw;
    }
    data.ReleaseTableData(table);
  }

  // Runs one step on the database; the model follows.
  static void RunStep(TZDBDiskDatabaseData& data, DiskSession& session, const TableStep& step,
                      Tables& tables) {
    switch (step.kind) {
      case TableStep::Create:
        CreateIntTable(data, session, step.table, step.fields);
        tables[step.table] = IntTable{step.fields, {}};
        return;
      case TableStep::Drop:
        DropTable(data, session, step.table);
        tables.erase(step.table);
        return;
      default:
        break;
    }
    IntTable& model = tables.at(step.table);
    DiskCursor cursor(&session, step.table);
    cursor.Open(data);
    if (step.kind == TableStep::AddIndex) {
      TZDBIndexDef def;
      def.Name = "idxField1";
      def.SetColumns({"Field1"}, {""}, {""});
      cursor.Table()->CreateIndex(def, &cursor);
      return;
    }
    session.StartTransaction();
    for (int32_t id = step.from; id <= step.to; ++id) {
      if (step.kind == TableStep::Insert) {
        if (InsertInts(cursor, IntRow(model.fields, id, step.version)).PageNo < 0) throw 1;
        model.rows[id] = step.version;
        continue;
      }
      cursor.UseIndex("idxID");
      std::vector<uint8_t> key = cursor.Key({id});
      cursor.SetSearchKey(key.data(), 1);
      const bool found = cursor.Table()->FindKey(cursor, skEqual);
      cursor.SetSearchKey(nullptr, 0);
      if (!found || cursor.Table()->GetRecord(cursor, grmCurrent) != grrFound || !cursor.Delete()) {
        throw 2;
      }
      model.rows.erase(id);
    }
    session.Commit(false);
  }

  // The record page of every row of every table.
  static std::map<std::string, std::map<int32_t, int32_t>> RowPages(TZDBDiskDatabaseData& data,
                                                                    DiskSession& session,
                                                                    const Tables& tables) {
    std::map<std::string, std::map<int32_t, int32_t>> pages;
    for (const auto& [name, table] : tables) {
      DiskCursor cursor(&session, name);
      cursor.Open(data);
      cursor.First();
      test::WalkBound bound;
      while (cursor.GetRecord(grmNext) == grrFound) {
        bound.Step();
        pages[name][cursor.Int(0).value_or(-1)] = cursor.CurrentRecordID().PageNo;
      }
    }
    return pages;
  }

  // The state after each number of steps, and where each row then lies.
  struct Model {
    std::vector<Tables> after;
    std::vector<std::map<std::string, std::map<int32_t, int32_t>>> pages;
  };

  // The file every run starts from: tables T1 (148 rows, two record pages
  // full) to T5 (five rows each). The workload run once without a fault
  // gives the model.
  Model Prepare(const std::vector<TableStep>& steps) {
    Tables tables;
    {
      auto data = Data();
      data->CreateDatabase();
      DiskSession session(data.get(), false);
      data->ConnectSession(&session);
      data->SetCommitSyncs(false);
      for (int32_t t = 1; t <= 5; ++t) {
        const std::string name = "T" + std::to_string(t);
        RunStep(*data, session, {TableStep::Create, name}, tables);
        RunStep(*data, session, {TableStep::Insert, name, 1, t == 1 ? 148 : 5}, tables);
      }
      data->DisconnectSession(&session);
    }
    start_ = Bytes();
    Model model;
    auto data = Data();
    DiskSession session(data.get(), false);
    data->ConnectSession(&session);
    data->SetCommitSyncs(false);
    model.after.push_back(tables);
    model.pages.push_back(RowPages(*data, session, tables));
    for (const TableStep& step : steps) {
      RunStep(*data, session, step, tables);
      model.after.push_back(tables);
      model.pages.push_back(RowPages(*data, session, tables));
    }
    // The wide table's definitions and counters do span pages.
    const TZDBTableListRecord wide = data->FindTable("Wide");
    data->DisconnectSession(&session);
    for (int32_t first : {wide.MetaDataFirstPage, wide.MostUpdatedFirstPage}) {
      const std::vector<uint8_t> page = StoredPage(first, kPageSize);
      EXPECT_GE(LoadI32(page.data() + TZDBPageHeader::kNextPageNo), 0) << first;
    }
    return model;
  }

  std::set<int32_t> TornPages(int16_t type = kAnyPageType) const {
    return test::TornPages(Bytes(), kPageSize, type);
  }

  // What is wrong with one table ("" = nothing). Marked consistent: its rows
  // and its ID index are exactly one of the models. Marked for repair: no
  // row that neither model holds, and every row of `kept` there unless its
  // page is torn.
  static std::string CheckTable(TZDBDiskDatabaseData& data, DiskSession& session,
                                const std::string& name, const std::vector<const IntTable*>& models,
                                bool repair, bool firstOpen, const IntTable* kept,
                                const std::map<int32_t, int32_t>& pages,
                                const std::set<int32_t>& torn) {
    DiskCursor cursor(&session, name);
    cursor.SetOption(&TZDBCursorOptions::RepairOnOpen, repair && firstOpen);
    cursor.Open(data);
    const int32_t fields = models.front()->fields;
    std::map<int32_t, std::vector<std::optional<int32_t>>> seen;
    std::string problems;
    const auto walk = [&](const std::string& index) {
      cursor.UseIndex(index);
      cursor.First();
      std::map<int32_t, std::vector<std::optional<int32_t>>> rows;
      int32_t last = INT32_MIN;
      test::WalkBound bound;
      while (cursor.GetRecord(grmNext) == grrFound) {
        bound.Step();
        std::vector<std::optional<int32_t>> row;
        for (int32_t k = 0; k < fields; ++k) row.push_back(cursor.Int(k));
        const int32_t id = row[0].value_or(-1);
        if (!index.empty() && id <= last) problems += name + " index out of order; ";
        last = id;
        rows[id] = row;
      }
      return rows;
    };
    seen = walk("");
    const auto holds = [&](const IntTable& model, const auto& rows) {
      if (rows.size() != model.rows.size()) return false;
      for (const auto& [id, version] : model.rows) {
        auto it = rows.find(id);
        if (it == rows.end() || it->second != IntRow(fields, id, version)) return false;
      }
      return true;
    };
    if (!repair) {
      const auto byIndex = walk("idxID");
      bool any = false;
      for (const IntTable* m : models) any = any || (holds(*m, seen) && holds(*m, byIndex));
      if (!any) problems += name + " is not as committed; ";
      return problems;
    }
    for (const auto& [id, row] : seen) {
      bool known = false;
      for (const IntTable* m : models) {
        auto it = m->rows.find(id);
        known = known || (it != m->rows.end() && row == IntRow(fields, id, it->second));
      }
      if (!known) problems += name + " shows row " + std::to_string(id) + " it never held; ";
    }
    if (kept != nullptr) {
      for (const auto& [id, version] : kept->rows) {
        auto page = pages.find(id);
        if (seen.count(id) || (page != pages.end() && torn.count(page->second))) continue;
        problems += name + " lost row " + std::to_string(id) + "; ";
      }
    }
    return problems;
  }

  // What is wrong with the file after `returned` steps returned ("" =
  // nothing); damagedButClean when a file marked consistent is not as
  // committed. Every table is read again after a new one took pages.
  std::string Check(const std::vector<TableStep>& steps, const Model& model, int returned,
                    bool& damagedButClean) {
    damagedButClean = false;
    const std::set<int32_t> torn = TornPages(ptTableRecord);
    const std::set<int32_t> tornAny = TornPages();
    auto data = Data();
    DiskSession session(data.get(), false);
    bool repair = false;
    if (std::string failed = OpenAfterCut(*data, session, repair); !failed.empty()) {
      damagedButClean = true;
      return failed;
    }
    const size_t r = static_cast<size_t>(returned);
    const Tables& before = model.after[r];
    const Tables& after = model.after[std::min(r + 1, model.after.size() - 1)];
    const std::string touched = r < steps.size() ? steps[r].table : "";
    std::string problems;
    try {
      for (int round = 0; round < 2 && problems.empty(); ++round) {
        std::vector<std::string> names;
        data->GetTableNames(names);
        std::set<std::string> listed(names.begin(), names.end());
        if (listed.size() != names.size()) problems += "a name listed twice; ";
        for (const std::string& name : names) {
          if (name == "Z") continue;
          std::vector<const IntTable*> models;
          if (before.count(name)) models.push_back(&before.at(name));
          if (name == touched && after.count(name)) models.push_back(&after.at(name));
          if (models.empty()) {
            problems += "table " + name + " listed; ";
            continue;
          }
          // The rows that must stay: all of an untouched table's, and those
          // the step left alone in the one it changed.
          IntTable common = *models.front();
          const IntTable* kept = &common;
          if (name == touched && !(before.count(name) && after.count(name))) kept = nullptr;
          if (name == touched && kept != nullptr) {
            const IntTable& changed = after.at(name);
            std::erase_if(common.rows, [&](const auto& row) {
              auto other = changed.rows.find(row.first);
              return other == changed.rows.end() || other->second != row.second;
            });
          }
          try {
            problems += CheckTable(
                *data, session, name, models, repair, round == 0, kept,
                model.pages[r].count(name) ? model.pages[r].at(name) : std::map<int32_t, int32_t>{},
                torn);
          } catch (const EZDBException&) {
            // The first page of a table's metadata is written in place: no
            // journal keeps its old bytes, and a write of it torn by the cut
            // loses the definitions. Only the table the step changed, and
            // only so.
            if (!(repair && name == touched &&
                  tornAny.count(data->FindTable(name).MetaDataFirstPage))) {
              throw;
            }
          }
        }
        for (const auto& [name, table] : before) {
          if (name != touched && !listed.count(name)) problems += "table " + name + " lost; ";
        }
        if (round == 0 && problems.empty()) {
          // New pages: none a table still uses may be handed out.
          Tables scratch;
          RunStep(*data, session, {TableStep::Create, "Z"}, scratch);
          RunStep(*data, session, {TableStep::Insert, "Z", 1, 200}, scratch);
        }
      }
    } catch (const std::exception& e) {
      problems += std::string(repair ? "repairing: " : "reading: ") + e.what();
    } catch (int step) {
      problems += "step " + std::to_string(step) + " refused";
    }
    data->DisconnectSession(&session);
    damagedButClean = !repair && !problems.empty();
    return problems;
  }

  // Sweeps the fault over every write of the workload (every kill place
  // when setFault is empty); the runs that left a damaged file marked
  // consistent.
  int Sweep(bool syncs, bool strict, const std::function<void(int)>& setFault) {
    const std::vector<TableStep> steps = CatalogWorkload();
    const Model model = Prepare(steps);
    const auto workload = [&](const std::function<void()>& returned) {
      auto data = Data();
      DiskSession session(data.get(), false);
      data->ConnectSession(&session);
      data->SetCommitSyncs(syncs);
      Tables tables = model.after[0];
      for (const TableStep& step : steps) {
        RunStep(*data, session, step, tables);
        returned();
      }
      data->DisconnectSession(&session);
    };
    const auto check = [&](int returned, bool& clean) {
      return Check(steps, model, returned, clean);
    };
    const int count = static_cast<int>(steps.size());
    if (!setFault) return SweepKills(start_, count, workload, check);
    return SweepWrites(start_, count, strict, setFault, workload, check);
  }

  std::vector<uint8_t> start_;
};

TEST_F(CatalogCrashTest, AKilledProcessLeavesEveryOtherTableWhole) {
  EXPECT_EQ(Sweep(true, true, {}), 0);
}

TEST_F(CatalogCrashTest, WithCommitSyncsAPowerCutLeavesEveryOtherTableWhole) {
  for (uint32_t seed = 1; seed <= SeedCount(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(Sweep(true, true, [seed](int nth) { os::TFileFaults::CutPowerAtWrite(nth, seed); }),
              0);
  }
}

}  // namespace
}  // namespace zdb
