// The item jobs' tests: the roll-ups' fixture (the verifier's consistent
// inventory and a few more entries, the data module over it on 15 June
// 2024, the verifier as the judge), the jobs run as the program runs them
// (a creator sets ProcessMode and shows the recovery window), and the
// tables compared without the fields no two runs write alike: time stamps
// (every date-time field) and the deletion counters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/jobs/ClaimClosing.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/lists/CloseClaim.h"
#include "app/main/ReportPort.h"
#include "app/main/Startup.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "schema/CrossFields.h"
#include "schema/DataFolder.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/app/jobs/ProgramStart.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/common/Screenshots.h"

namespace app::test {

// Fields two runs of the same job may leave different: the deletion
// counters and flags, the open flag, the bookset to recover and the count
// of starts since the last backup; every date-time field besides.
inline bool IgnoredField(const schema::FieldSpec& field) {
  static const std::set<std::string_view> counters = {"SC0260", "SC1090", "SC1360", "SC1720",
                                                      "SC1730", "SC1740", "SC1760", "SC1770",
                                                      "SC1800", "SC1810", "SC1820"};
  return field.Type == schema::FieldType::DateTime || counters.count(field.Name) > 0;
}

// Every row of every table by table and primary key (as Dump), without
// the ignored fields (but those named in `keep`) nor those `ignore` leaves
// out.
inline TableDump StableDump(const std::string& dataFolder, const FieldFilter& ignore = {},
                            const std::set<std::string_view>& keep = {}) {
  return Dump(dataFolder, [&](const schema::TableSpec& table, const schema::Row& row,
                              const schema::FieldSpec& field) {
    return (IgnoredField(field) && keep.count(field.Name) == 0) ||
           (ignore && ignore(table, row, field));
  });
}

// The differences of two dumps, one line per row: "+key" only in `after`,
// "-key" only in `before`, "~key: field=old>new ..." changed.
inline std::string Differences(const TableDump& before, const TableDump& after) {
  auto fields = [](const std::string& content) {
    std::map<std::string, std::string> f;
    size_t at = 0;
    while (at < content.size()) {
      const size_t eq = content.find('=', at), end = content.find(';', eq);
      // A text holding '=' or ';' can leave no field end: the rest is one.
      if (eq == std::string::npos || end == std::string::npos) {
        f[content.substr(at)] = "";
        break;
      }
      f[content.substr(at, eq - at)] = content.substr(eq + 1, end - eq - 1);
      at = end + 1;
    }
    return f;
  };
  std::string text;
  for (const auto& [key, content] : after) {
    const auto old = before.find(key);
    if (old == before.end()) {
      text += "+" + key + "\n";
    } else if (old->second != content) {
      text += "~" + key + ":";
      const auto a = fields(old->second), b = fields(content);
      for (const auto& [name, value] : b) {
        const auto was = a.find(name);
        if (was == a.end() || was->second != value)
          text += " " + name + "=" + (was == a.end() ? "?" : was->second) + ">" + value;
      }
      text += "\n";
    }
  }
  for (const auto& [key, content] : before)
    if (!after.count(key)) text += "-" + key + "\n";
  return text;
}

// The window as its user sees it, in the build folder.
using tallyo::test::Screenshot;

// Answers the engine's repair question Yes, as the user of a program that
// was ended does.
class RepairYes : public zdb::TZDBPrompts {
 public:
  RepairYes() : old_(zdb::SetPrompts(this)) {}
  ~RepairYes() override { zdb::SetPrompts(old_); }
  RepairYes(const RepairYes&) = delete;
  RepairYes& operator=(const RepairYes&) = delete;
  bool AskRepair() override {
    ++Asked;
    return true;
  }
  void ShowRepairLog(std::string_view text) override { Log += text; }
  int Asked = 0;
  std::string Log;

 private:
  zdb::TZDBPrompts* old_;
};

// Writes the rows into a new database of the data folder, in one
// transaction, with the empty window-state file beside it that the
// delivered files hold (the program reads and writes it, never creates it).
inline void WriteRowsAtOnce(const std::string& dataFolder, const Rows& rows) {
  tallyo::test::FixtureDatabase db(dataFolder, tallyo::test::FixtureDatabase::Start::Empty);
  zdb::TZDBLocalSession* session = db.Connect();
  session->StartTransaction();
  for (const schema::Row& row : rows) db.Add(row);
  session->Commit(true);
  db.Close();
  const std::filesystem::path database = schema::DatabaseFileIn(dataFolder);
  std::ofstream(database.parent_path() / schema::kWindowStateFileName, std::ios::binary);
}

// A test of the program run on a data folder of its own (TProgramOnFolder)
// on 15 June 2024; the program's state goes back to the process's start
// at its end.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetProgramState(); }

  zdb::test::TempFolder folder_;
  std::string data_ = folder_.File("data");
  zdb::test::TempFolder instance_{"tallyo-instance"};
  rtl::TManualClock clock_{verifier::test::FixtureToday()};
  rtl::TScopedClock scopedClock_{clock_};
};

// The close box of a claim answered as its user closes the claim: YES
// typed, OK.
inline void AnswerCloseClaimYes(ui::testing::ModalScript& script) {
  script.Form<TfrmCloseClaim>([](TfrmCloseClaim& box) {
    ui::testing::Keys(&box).Type("YES");
    ui::testing::Click(box.cmdOK);
    return ui::mrNone;
  });
}

// The verifier's Run All on the database file of the data folder, the
// program ended: every test passes (else the log, in the failure).
inline void ExpectFileVerified(const std::string& dataFolder, const rtl::TClock* clock) {
  const verifier::VerifyRunResult result =
      verifier::RunAllTests(schema::DatabaseFileIn(dataFolder), clock);
  std::string lines;
  for (const std::string& line : result.Lines) lines += line + "\n";
  EXPECT_TRUE(result.Passed) << lines;
  EXPECT_EQ(result.Error, "");
}

// The inventory with the rename journal written, the lamp's item row
// named `itemName`, its pictures, one value row and its links under
// `moved` and the rest under LAMP.
inline Rows RenameRows(const char* oldName, const char* newName, const char* itemName,
                       bool someMoved) {
  Rows rows = RollUpRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::JobKind, 4},
                          {schema::system::JobState, "0"},
                          {schema::system::JobBook, 25},
                          {schema::system::JobOldName, oldName},
                          {schema::system::JobNewName, newName},
                          {schema::system::JobPhase, "7"},
                          {schema::system::JobListLetter, "Q"}});
  if (std::string(itemName) != "Lamp")
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                           {{schema::items::UpperName, schema::KeyName(itemName)},
                            {schema::items::ItemName, itemName}});
  rows.push_back(verifier::test::Make("Values", {{schema::values::Bookset, 0},
                                                 {schema::values::ItemKey, "LAMP"},
                                                 {schema::values::Record, 2}}));
  rows.push_back(verifier::test::Make("Images", {{schema::images::Bookset, 0},
                                                 {schema::images::Marker, 0},
                                                 {schema::images::SubjectKind, "0"},
                                                 {schema::images::SubjectItem, "LAMP"},
                                                 {schema::images::Picture, 2}}));
  if (someMoved) {
    // Half way: the first picture, history row and link carry the new
    // name already.
    verifier::test::Change(rows, "Images",
                           {{schema::images::SubjectItem, "LAMP"}, {schema::images::Picture, 0}},
                           {{schema::images::SubjectItem, "DESK LAMP"}});
    verifier::test::Change(rows, "Values",
                           {{schema::values::ItemKey, "LAMP"}, {schema::values::Record, 1}},
                           {{schema::values::ItemKey, "DESK LAMP"}});
    verifier::test::Change(
        rows, "Cross", {{schema::cross::ItemKey, "LAMP"}, {schema::cross::ListType, "C"}},
        {{schema::cross::ItemKey, "DESK LAMP"}, {schema::cross::ItemName, "Desk Lamp"}});
  }
  return rows;
}

// The item reports' requests as a job window hands them to the report
// options, and the list reports' as it hands them to the report menu.
class TRecordedReportItems final : public TReportPort {
 public:
  void ReportItems(const TReportItemsRequest& request) override { Requests.push_back(request); }
  void ReportMenu(const TReportMenuRequest& request) override { MenuRequests.push_back(request); }
  std::vector<TReportItemsRequest> Requests;
  std::vector<TReportMenuRequest> MenuRequests;
};

// The fixture with the jobs run as the program's creators run them.
class JobsTest : public RollUpTest {
 protected:
  // The program ends and starts again on a file of these rows.
  void Restart(const Rows& rows) {
    CloseDataModule();
    current_.reset();
    std::filesystem::remove_all(data_);
    WriteRowsAtOnce(data_, rows);
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    app::CommitWithoutSyncs(dm());
  }
  // The full recovery in its window, as the start-up runs it; answers the
  // window's JobDone.
  bool RunFullRecoveryWindow() {
    DataMod->Journal.ProcessMode = 0;
    return RunRecoveryWindow();
  }
  // The value run in its window, as the start or the menu opens it; `atEnd`
  // looks at the window when the run is over, then its user presses OK and
  // answers the question of the report as `print` says.
  void RunValueRunWindow(const TValueRunRequest& request, bool print,
                         const std::function<void(TfrmValueUpdateAuto&)>& atEnd = {}) {
    ui::testing::ModalScript script;
    script.Form<TfrmValueUpdateAuto>([&](TfrmValueUpdateAuto& window) {
      if (atEnd) atEnd(window);
      ui::testing::Click(window.cmdOk);
      return ui::mrNone;
    });
    apptest::ExpectMsgBox(script, "Do you want to print the report showing values changed?", "",
                          print ? msganswer::Yes : msganswer::No);
    RunValueUpdateAuto(nullptr, request);
  }
  // The journal as the claim editor writes it, and the job run as the
  // first paint (2) or the editor (10002) runs it.
  bool RunClaimClosingJob(int32_t mode, char phase = '1', int32_t claim = 1) {
    namespace sys = schema::system;
    zdb::TZDBTable& system = At(dm().System, {0});
    system.Edit();
    rowfields::SetInt(system, sys::JobKind, 2);
    rowfields::SetText(system, sys::JobState, "1");
    rowfields::SetText(system, sys::JobPhase, std::string(1, phase));
    rowfields::SetText(system, sys::JobListLetter, "C");
    rowfields::SetInt(system, sys::JobEntry, claim);
    system.Post();
    TJobJournal& journal = DataMod->Journal;
    journal.Reset();
    journal.ProcessMode = mode;
    journal.JobStep = '1';
    journal.JobPhase = phase;
    journal.ClaimToClose = claim;
    return RunPendingClaimClose();
  }

  // The file as it is now kept beside its folder (StartFolder), and put
  // back: each time the data module is closed for the copy and opened
  // again as at a start.
  std::string StartFolder() const { return data_ + "-start"; }
  void KeepStartFolder() { CopyFolderReopened(data_, StartFolder()); }
  void BackToStartFolder() { CopyFolderReopened(StartFolder(), data_); }
  void CopyFolderReopened(const std::string& from, const std::string& to) {
    CloseDataModule();
    current_.reset();
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    app::CommitWithoutSyncs(dm());
  }

  // Every row of the file now, as StableDump.
  TableDump StableNow(const FieldFilter& ignore = {}) {
    dm().CloseTables();
    TableDump dump = StableDump(data_, ignore);
    dm().ReopenTables();
    return dump;
  }
  // The full recovery run on a copy of the file, and the verifier's Run All
  // on both: the rows of the file that its recovered copy holds otherwise,
  // as Differences gives them (the copy after), and the verifier's FAILED
  // lines, each "file: " or "recovered: " and the line.
  struct TRecoveredCopy {
    std::string Differences;
    std::string Failures;
  };
  TRecoveredCopy RecoverCopy() {
    TRecoveredCopy result;
    CloseDataModule();
    current_.reset();
    const TableDump file = StableDump(data_);
    const std::string copy = data_ + "-recovered";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(data_, copy, std::filesystem::copy_options::recursive);
    current_ = std::make_unique<CurrentFolder>(copy);
    OpenDataModule();
    app::CommitWithoutSyncs(dm());
    if (!RunFullRecoveryWindow()) result.Failures += "recovered: the recovery did not end\n";
    CloseDataModule();
    const TableDump recovered = StableDump(copy);
    for (const std::string& folder : {data_, copy}) {
      const verifier::VerifyRunResult run =
          verifier::RunAllTests(schema::DatabaseFileIn(folder), &clock_);
      const char* which = folder == copy ? "recovered: " : "file: ";
      if (!run.Error.empty()) result.Failures += which + run.Error + "\n";
      if (run.Passed) continue;
      for (const std::string& line : run.Lines)
        if (line.find("FAILED") != std::string::npos) result.Failures += which + line + "\n";
    }
    current_.reset();  // before the next one, which the old one would undo
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    app::CommitWithoutSyncs(dm());
    result.Differences = Differences(file, recovered);
    return result;
  }
  // RecoverCopy's differences; the verifier is to pass on both.
  std::string RecoveredCopyDifferences(const std::string& step) {
    SCOPED_TRACE(step);
    const TRecoveredCopy result = RecoverCopy();
    EXPECT_EQ(result.Failures, "");
    return result.Differences;
  }
  // A System field of row 0 (bookset 0).
  std::string SystemText(const char* field) {
    return At(dm().System, {0}).FieldByName(field)->AsString();
  }
};

}  // namespace app::test
