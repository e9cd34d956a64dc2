// What a user relies on when the program dies or the power goes, through
// the components a program uses: a forked child runs a workload of table
// creates and drops, inserts, updates with BLOBs, deletes and index
// changes, in and out of transactions, and the file layer ends it at its
// nth write, for every write in turn. The parent then opens the file as a
// program does; when the file asks for repair the answer is Yes. The file
// it then has must hold every step that returned whole, and of the step
// that was interrupted each row either as before or as after it (so the
// step shows either not at all or whole when it changed one row), with
// every index walking exactly the table's rows in its order and finding
// each by key, and every BLOB readable. The repaired file needs no repair
// at the next open.
//
// The second sweep crashes the repair itself: after each crash the old
// file (still marked for repair) or the repaired one opens whole, a new
// file the crashed repair left beside it is never taken for the database,
// and the next repair removes it; what stays beside it is the file as it
// was, which the repair keeps, and the repair's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/os/File.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::TempFolder;

// ---------------------------------------------------------------------------
// The model

struct Row {
  std::string name;
  int32_t qty = 0;
  std::string note;  // empty: NULL
  bool operator==(const Row&) const = default;
};

// The row a change writes: the memo NULL, small (sharing BLOB pages) or
// large (pages of its own), by turns.
Row MakeRow(int32_t id, int32_t version) {
  Row row;
  row.name = "item " + std::to_string(id) + " v" + std::to_string(version);
  row.qty = id * 10 + version;
  switch ((id + version) % 3) {
    case 1:
      row.note.assign(static_cast<size_t>(40 + id), static_cast<char>('a' + (id + version) % 26));
      break;
    case 2:
      for (int32_t i = 0; i < 6000 + id * 13; ++i)
        row.note += static_cast<char>('A' + (i * 7 + id + version) % 26);
      break;
    default:
      break;
  }
  return row;
}

struct TableModel {
  std::map<int32_t, Row> rows;
  std::set<std::string> indexes;
  bool operator==(const TableModel&) const = default;
};
using Tables = std::map<std::string, TableModel>;

struct Change {
  enum Kind { Insert, Update, Delete } kind;
  int32_t id;
  int32_t version = 0;
};

struct Step {
  enum Kind { Create, Drop, AddIndex, DeleteIndex, Rows } kind;
  std::string table;
  std::vector<Change> changes = {};
  bool transaction = false;
  // AddIndex and DeleteIndex: the index and its field.
  std::string index = {};
  std::string field = {};
};

std::vector<Step> Workload() {
  using C = Change;
  return {
      {Step::Create, "Items"},
      {Step::Rows, "Items", {{C::Insert, 1}}},
      {Step::Rows, "Items", {{C::Insert, 2}}},
      {Step::Rows, "Items", {{C::Insert, 3}}},
      {Step::Rows, "Items", {{C::Insert, 4}}},
      {Step::Rows,
       "Items",
       {{C::Insert, 5}, {C::Insert, 6}, {C::Update, 2, 1}, {C::Delete, 3}},
       true},
      {Step::AddIndex, "Items", {}, false, "ByQty", "Qty"},
      {Step::Rows, "Items", {{C::Update, 4, 1}}},
      {Step::Create, "Other"},
      {Step::Rows, "Other", {{C::Insert, 1}, {C::Insert, 2}}, true},
      {Step::DeleteIndex, "Items", {}, false, "ByName"},
      {Step::Rows, "Items", {{C::Delete, 1}}},
      {Step::Drop, "Other"},
      {Step::Rows, "Items", {{C::Insert, 7}, {C::Update, 5, 2}, {C::Update, 6, 1}}, true},
      {Step::Rows, "Items", {{C::Update, 7, 1}}},
  };
}

void Apply(const Step& step, Tables& tables) {
  switch (step.kind) {
    case Step::Create:
      tables[step.table] = {{}, {"idxPrimaryKey", "ByName"}};
      return;
    case Step::Drop:
      tables.erase(step.table);
      return;
    case Step::AddIndex:
      tables.at(step.table).indexes.insert(step.index);
      return;
    case Step::DeleteIndex:
      tables.at(step.table).indexes.erase(step.index);
      return;
    case Step::Rows:
      for (const Change& c : step.changes) {
        if (c.kind == Change::Delete)
          tables.at(step.table).rows.erase(c.id);
        else
          tables.at(step.table).rows[c.id] = MakeRow(c.id, c.version);
      }
      return;
  }
}

// The tables after each number of steps.
std::vector<Tables> Model(const std::vector<Step>& steps) {
  std::vector<Tables> after(1);
  for (const Step& step : steps) {
    after.push_back(after.back());
    Apply(step, after.back());
  }
  return after;
}

// ---------------------------------------------------------------------------
// The workload through the components

std::unique_ptr<TZDBTable> TableOf(const TZDBDatabase& database, const std::string& name) {
  auto table = std::make_unique<TZDBTable>(nullptr);
  table->SetDatabaseName(database.DatabaseName());
  table->SetTableName(name);
  return table;
}

void WriteRow(TZDBTable& t, int32_t id, const Row& row) {
  t.FieldByName("Id")->SetAsInteger(id);
  t.FieldByName("Name")->SetAsString(row.name);
  t.FieldByName("Qty")->SetAsInteger(row.qty);
  if (row.note.empty())
    t.FieldByName("Note")->Clear();
  else
    t.FieldByName("Note")->SetAsString(row.note);
}

void RunStep(TZDBDatabase& database, const Step& step) {
  auto t = TableOf(database, step.table);
  switch (step.kind) {
    case Step::Create: {
      for (auto [name, type, size] : {std::tuple{"Id", dtInteger, 0},
                                      {"Name", dtString, 30},
                                      {"Qty", dtInteger, 0},
                                      {"Note", dtMemo, 0}}) {
        TZDBAdvFieldDef* def = t->AdvFieldDefs().Add();
        def->Name = name;
        def->DataType = type;
        def->Size = size;
        def->Required = std::string_view(name) == "Id";
      }
      test::AddIndexDef(t->AdvIndexDefs(), "idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique);
      test::AddIndexDef(t->AdvIndexDefs(), "ByName", "Name");
      t->CreateTable();
      return;
    }
    case Step::Drop:
      t->DeleteTable();
      return;
    case Step::AddIndex:
      t->AddIndex(step.index, step.field, 0);
      return;
    case Step::DeleteIndex:
      t->DeleteIndex(step.index);
      return;
    case Step::Rows:
      break;
  }
  t->SetIndexName("idxPrimaryKey");
  t->Open();
  if (step.transaction) database.BeginTransaction();
  for (const Change& c : step.changes) {
    if (c.kind == Change::Insert) {
      t->Insert();
    } else {
      if (!t->LocateKey({rtl::Variant(c.id)})) throw std::runtime_error("row not found");
      if (c.kind == Change::Delete) {
        t->Delete();
        continue;
      }
      t->Edit();
    }
    WriteRow(*t, c.id, MakeRow(c.id, c.version));
    t->Post();
  }
  if (step.transaction) database.CommitTransaction(false);
  t->Close();
}

// Answers Yes to the repair question and keeps what the repair logged.
class RepairingPrompts : public TZDBPrompts {
 public:
  RepairingPrompts() : old_(SetPrompts(this)) {}
  ~RepairingPrompts() override { SetPrompts(old_); }
  RepairingPrompts(const RepairingPrompts&) = delete;
  RepairingPrompts& operator=(const RepairingPrompts&) = delete;

  bool AskRepair() override {
    ++asked;
    return true;
  }
  void ShowRepairLog(std::string_view text) override { log += text; }

  int asked = 0;
  std::string log;

 private:
  TZDBPrompts* old_;
};

// ---------------------------------------------------------------------------
// Reading the file back

// A table as the components show it; problems of its own (an index that
// does not agree with the rows, a BLOB that cannot be read).
struct SeenTable {
  TableModel model;
  std::string problems;
};

std::string ReadNote(db::TField* note) {
  return note->IsNull() ? std::string() : note->AsString();
}

SeenTable ReadTable(const TZDBDatabase& database, const std::string& name) {
  SeenTable seen;
  auto t = TableOf(database, name);
  t->Open();
  t->IndexDefs().Update();
  for (int i = 0; i < t->IndexDefs().Count(); ++i)
    seen.model.indexes.insert(t->IndexDefs()[i]->Name());
  const auto walk = [&](const std::string& index) {
    std::vector<std::pair<int32_t, Row>> rows;
    t->SetIndexName(index);
    for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next()) {
      const int32_t id = t->FieldByName("Id")->AsInteger();
      Row row{t->FieldByName("Name")->AsString(), t->FieldByName("Qty")->AsInteger(), {}};
      try {
        row.note = ReadNote(t->FieldByName("Note"));
      } catch (const std::exception& e) {
        seen.problems +=
            name + " row " + std::to_string(id) + ": BLOB unreadable (" + e.what() + "); ";
      }
      rows.emplace_back(id, row);
    }
    return rows;
  };
  for (auto& [id, row] : walk("")) seen.model.rows[id] = row;
  for (const std::string& index : seen.model.indexes) {
    const auto rows = walk(index);
    const std::map<int32_t, Row> byIndex(rows.begin(), rows.end());
    if (byIndex != seen.model.rows || rows.size() != byIndex.size())
      seen.problems += name + "." + index + " does not walk the table's rows; ";
    const auto before = [&](const auto& a, const auto& b) {
      if (index == "idxPrimaryKey") return a.first < b.first;
      if (index == "ByQty") return a.second.qty < b.second.qty;
      return false;
    };
    if (!std::is_sorted(rows.begin(), rows.end(), before))
      seen.problems += name + "." + index + " out of order; ";
  }
  if (seen.model.indexes.count("idxPrimaryKey")) {
    t->SetIndexName("idxPrimaryKey");
    for (const auto& [id, row] : seen.model.rows)
      if (!t->LocateKey({rtl::Variant(id)}) || t->FieldByName("Name")->AsString() != row.name)
        seen.problems += name + " key " + std::to_string(id) + " not found; ";
  }
  return seen;
}

std::string Describe(const std::optional<Row>& row) {
  if (!row) return "missing";
  return "'" + row->name + "' " + std::to_string(row->qty) + " with a memo of " +
         std::to_string(row->note.size());
}

// What is wrong with the tables seen after `returned` steps returned ("" =
// nothing); partial is set when the interrupted step shows in part.
std::string Judge(const std::map<std::string, SeenTable>& seen, const std::vector<Tables>& model,
                  size_t returned, bool& partial) {
  partial = false;
  const Tables& before = model[returned];
  const Tables& after = model[std::min(returned + 1, model.size() - 1)];
  std::string problems;
  std::set<std::string> names, namesBefore, namesAfter;
  for (const auto& [name, table] : seen) names.insert(name);
  for (const auto& [name, table] : before) namesBefore.insert(name);
  for (const auto& [name, table] : after) namesAfter.insert(name);
  if (names != namesBefore && names != namesAfter) problems += "the tables are not as committed; ";
  int changedBefore = 0, changedAfter = 0;
  for (const auto& [name, table] : seen) {
    problems += table.problems;
    const TableModel* was = before.count(name) ? &before.at(name) : nullptr;
    const TableModel* now = after.count(name) ? &after.at(name) : nullptr;
    if (!(was && table.model.indexes == was->indexes) &&
        !(now && table.model.indexes == now->indexes))
      problems += name + " has other indexes; ";
    std::set<int32_t> ids;
    for (const TableModel* m : {was, now, &table.model})
      if (m)
        for (const auto& [id, row] : m->rows) ids.insert(id);
    for (int32_t id : ids) {
      const auto rowOf = [id](const TableModel* m) -> std::optional<Row> {
        if (!m || !m->rows.count(id)) return std::nullopt;
        return m->rows.at(id);
      };
      const std::optional<Row> shown = rowOf(&table.model), old = rowOf(was), fresh = rowOf(now);
      // Its memo included: a row with its new values but not its new memo,
      // or with its old values but not its old memo, is neither.
      if (shown != old && shown != fresh) {
        problems += name + " row " + std::to_string(id) + " is " + Describe(shown) +
                    ", neither as before (" + Describe(old) + ") nor as after (" + Describe(fresh) +
                    "); ";
      } else if (old != fresh) {
        ++(shown == old ? changedBefore : changedAfter);
      }
    }
  }
  partial = changedBefore > 0 && changedAfter > 0;
  return problems;
}

// ---------------------------------------------------------------------------
// The sweeps

class ComponentCrashTest : public ::testing::Test {
 protected:
  ComponentCrashTest() {
    TZDBDatabase database(nullptr);
    database.SetDatabaseName("Made");
    database.SetDatabaseFileName(file_);
    database.CreateDatabase();
    start_ = test::ReadWholeFile(file_);
  }

  // What one run left, as the next open finds it.
  struct Outcome {
    std::string problems;  // "" when all is as it must be
    bool repaired = false;
    bool partial = false;  // the interrupted step shows in part
  };

  // Opens the file as a program does (Yes to the repair question) and
  // reads every table after `returned` steps returned. completed: the
  // workload ran to its end and closed the file.
  Outcome Check(const std::vector<Tables>& model, int returned, bool completed) {
    Outcome outcome;
    RepairingPrompts prompts;
    TZDBDatabase database(nullptr);
    database.SetDatabaseName("Check");
    database.SetDatabaseFileName(file_);
    std::string& problems = outcome.problems;
    try {
      database.SetConnected(true);
      outcome.repaired = prompts.asked > 0;
      if (completed && outcome.repaired) problems += "a file closed cleanly asks for repair; ";
      std::vector<std::string> names;
      database.GetTableNames(names);
      std::map<std::string, SeenTable> seen;
      for (const std::string& name : names) seen[name] = ReadTable(database, name);
      problems += Judge(seen, model, static_cast<size_t>(returned), outcome.partial);
      // The repair names what it could not copy: nothing may be missing.
      if (!prompts.log.empty()) problems += "the repair logged: " + prompts.log + "; ";
      database.SetConnected(false);
      database.SetConnected(true);
      if (prompts.asked > (outcome.repaired ? 1 : 0)) problems += "the repaired file asks again; ";
      database.SetConnected(false);
    } catch (const std::exception& e) {
      problems += std::string("open: ") + e.what();
    }
    return outcome;
  }

  // How the runs of a sweep ended.
  struct Tally {
    int runs = 0;
    int repaired = 0;
    int partial = 0;
  };

  // The workload, as a child runs it.
  void RunWorkload(const std::vector<Step>& steps, const std::function<void()>& report) {
    TZDBDatabase database(nullptr);
    database.SetDatabaseName("Work");
    database.SetDatabaseFileName(file_);
    database.SetConnected(true);
    for (const Step& step : steps) {
      RunStep(database, step);
      report();
    }
    database.SetConnected(false);
  }

  // One run from the file the sweeps start from: the workload in a child
  // that the fault setFault() sets ends, then the check of the file it left.
  // Answers whether the workload ran to its end; a child that ended
  // otherwise than at its fault fails the test and ends the sweep (stop).
  bool RunOnce(const std::vector<Step>& steps, const std::vector<Tables>& model,
               const std::function<void()>& setFault, const std::string& where, Tally& tally,
               bool& stop) {
    test::WriteWholeFile(file_, start_);
    const auto [status, returned] = test::RunReportingChild([&](const auto& report) {
      setFault();
      RunWorkload(steps, report);
      os::TFileFaults::Reset();
    });
    const bool completed = status == 0;
    if (completed) {
      EXPECT_EQ(returned, static_cast<int>(steps.size()));
    } else if (status != os::TFileFaults::kCrashExitCode) {
      ADD_FAILURE() << where << ": the workload failed (" << status << ") after " << returned
                    << " steps";
      stop = true;
      return false;
    }
    const Outcome outcome = Check(model, returned, completed);
    EXPECT_EQ(outcome.problems, "") << where << ", " << returned << " steps returned";
    ++tally.runs;
    tally.repaired += outcome.repaired;
    tally.partial += outcome.partial;
    return completed;
  }

  // Runs the workload in a child that the fault set by setFault(nth) ends,
  // for nth = 1, 2, ... until a run completes, and checks the file each
  // run left.
  Tally Sweep(const std::function<void(int)>& setFault) {
    const std::vector<Step> steps = Workload();
    const std::vector<Tables> model = Model(steps);
    Tally tally;
    bool completed = false;
    bool stop = false;
    for (int nth = 1; nth < 5000 && !completed && !stop; ++nth) {
      completed = RunOnce(
          steps, model, [&] { setFault(nth); }, "write " + std::to_string(nth), tally, stop);
    }
    EXPECT_TRUE(completed);
    std::printf("%d runs, %d repaired, %d with a step in part\n", tally.runs, tally.repaired,
                tally.partial);
    return tally;
  }

  // A kill at every place a killed process can end a write: before each
  // write, and at each 4 KB page boundary inside it (a page of the file
  // then half old, half new).
  Tally SweepKills() {
    const std::vector<Step> steps = Workload();
    const std::vector<Tables> model = Model(steps);
    test::WriteWholeFile(file_, start_);
    const std::vector<test::TKillPlace> places =
        test::KillPlaces([&] { RunWorkload(steps, [] {}); });
    Tally tally;
    bool completed = false;
    bool stop = false;
    for (const test::TKillPlace& place : places) {
      if (stop) break;
      completed = RunOnce(
          steps, model, [&] { test::SetKill(place); }, test::Describe(place), tally, stop);
    }
    EXPECT_TRUE(completed);
    std::printf("%d runs, %d repaired, %d with a step in part\n", tally.runs, tally.repaired,
                tally.partial);
    return tally;
  }

  TempFolder folder_;
  std::string file_ = folder_.File("zddata001.dbo");
  std::vector<uint8_t> start_;
};

TEST_F(ComponentCrashTest, AKilledWorkloadLeavesEveryReturnedStepWholeAfterTheRepair) {
  const Tally tally = SweepKills();
  EXPECT_GT(tally.repaired, 0);
  EXPECT_EQ(tally.partial, 0);
}

TEST_F(ComponentCrashTest, WithCommitSyncsAPowerCutLeavesEveryReturnedStepWholeAfterTheRepair) {
  for (uint32_t seed = 1; seed <= test::PowerCutSeedCount(2); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Tally tally = Sweep([seed](int nth) { os::TFileFaults::CutPowerAtWrite(nth, seed); });
    EXPECT_GT(tally.repaired, 0);
    EXPECT_EQ(tally.partial, 0);
  }
}

// ---------------------------------------------------------------------------
// A crash in the repair

class RepairCrashTest : public ComponentCrashTest {
 protected:
  RepairCrashTest() {
    TZDBDatabase database(nullptr);
    database.SetDatabaseName("Filled");
    database.SetDatabaseFileName(file_);
    database.SetConnected(true);
    for (const char* name : {"A", "B"}) {
      RunStep(database, {Step::Create, name});
      for (int32_t id = 1; id <= 3; ++id)
        RunStep(database, {Step::Rows, name, {{Change::Insert, id}}});
    }
    database.SetConnected(false);
    std::vector<Step> steps;
    for (const char* name : {"A", "B"}) {
      steps.push_back({Step::Create, name});
      for (int32_t id = 1; id <= 3; ++id)
        steps.push_back({Step::Rows, name, {{Change::Insert, id}}});
    }
    whole_ = Model(steps).back();
    // Marked as a commit that never ended leaves it.
    test::SetFileState(file_, kStateCommitting);
    start_ = test::ReadWholeFile(file_);
  }

  // The files in the folder besides the database, but the file as it was
  // that a repair keeps with its log: each must hold the start file.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename();
      if (name == "zddata001.dbo") continue;
      if (name.rfind("zddata001.dbo.damaged-", 0) == 0) {
        const bool log = name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0;
        if (log || test::ReadWholeFile(entry.path()) == start_) continue;
      }
      names.push_back(name);
    }
    return names;
  }
  // Removes the files the repairs kept.
  void RemoveKept() const {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
      if (entry.path().filename().string().rfind("zddata001.dbo.damaged-", 0) == 0)
        std::filesystem::remove(entry.path());
  }

  // Crashes the repair at every write in turn (setFault(nth)); after each,
  // the next open (repairing again when asked) shows every table whole and
  // leaves no other file. Answers the runs that left a new file behind.
  int Sweep(const std::function<void(int)>& setFault) {
    int leftBehind = 0;
    bool completed = false;
    for (int nth = 1; nth < 5000 && !completed; ++nth) {
      RemoveKept();
      test::WriteWholeFile(file_, start_);
      const int status = test::RunInChild([&] {
        RepairingPrompts prompts;
        TZDBDatabase database(nullptr);
        database.SetDatabaseName("Repair");
        database.SetDatabaseFileName(file_);
        setFault(nth);
        database.SetConnected(true);
        database.SetConnected(false);
        os::TFileFaults::Reset();
        if (prompts.asked != 1 || !prompts.log.empty()) ::_exit(3);
      });
      if (status == 0) {
        completed = true;
      } else if (status != os::TFileFaults::kCrashExitCode) {
        ADD_FAILURE() << "write " << nth << ": the repair failed (" << status << ")";
        break;
      }
      if (!Others().empty()) ++leftBehind;
      RepairingPrompts prompts;
      TZDBDatabase database(nullptr);
      database.SetDatabaseName("Check");
      database.SetDatabaseFileName(file_);
      try {
        database.SetConnected(true);
        std::vector<std::string> names;
        database.GetTableNames(names);
        std::map<std::string, SeenTable> seen;
        for (const std::string& name : names) seen[name] = ReadTable(database, name);
        Tables shown;
        std::string problems;
        for (const auto& [name, table] : seen) {
          shown[name] = table.model;
          problems += table.problems;
        }
        EXPECT_EQ(problems, "") << "write " << nth;
        EXPECT_TRUE(shown == whole_) << "write " << nth << ": the tables are not whole";
        EXPECT_EQ(prompts.log, "") << "write " << nth;
        if (completed) {
          EXPECT_EQ(prompts.asked, 0) << "a repaired file asks for repair";
        }
        const int asked = prompts.asked;
        database.SetConnected(false);
        database.SetConnected(true);
        EXPECT_EQ(prompts.asked, asked) << "write " << nth << ": asked again";
        database.SetConnected(false);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "write " << nth << ": open: " << e.what();
      }
      EXPECT_EQ(Others(), std::vector<std::string>{}) << "write " << nth;
    }
    EXPECT_TRUE(completed);
    return leftBehind;
  }

  Tables whole_;
};

TEST_F(RepairCrashTest, ARepairKilledAtAnyWriteLeavesTheOldFileOrTheRepairedOne) {
  EXPECT_GT(Sweep([](int nth) { os::TFileFaults::CrashAtWrite(nth, 0); }), 0);
}

TEST_F(RepairCrashTest, APowerCutInTheRepairLeavesTheOldFileOrTheRepairedOne) {
  for (uint32_t seed = 1; seed <= test::PowerCutSeedCount(2); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_GT(Sweep([seed](int nth) { os::TFileFaults::CutPowerAtWrite(nth, seed); }), 0);
  }
}

}  // namespace
}  // namespace zdb
