// Helpers of the dataset components' tests: the user's answers to the
// engine's prompts, a stand-in for a dataset that uses a database, and
// database files in the states the open sequence cares about.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/storage/table/ZDBOpenDatabases.h"
#include "platform/db/DataSet.h"
#include "platform/db/Errors.h"
#include "tests/common/WalkBound.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb::test {

// A walk over a dataset's rows from its first, its steps bounded
// (WalkBound): for (DataSetWalk walk(t); !t.Eof(); walk.Next()).
class DataSetWalk {
 public:
  explicit DataSetWalk(db::TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.First(); }
  void Next() {
    bound_.Step();
    dataSet_.Next();
  }

 private:
  db::TDataSet& dataSet_;
  WalkBound bound_;
};

// Answers the engine's prompts for the user, from a script, and records
// every question asked. A question the script has no answer for fails the
// test.
class ScriptedPrompts : public TZDBPrompts {
 public:
  ScriptedPrompts() : old_(SetPrompts(this)) {}
  ~ScriptedPrompts() override {
    SetPrompts(old_);
    EXPECT_TRUE(passwords.empty()) << "password answers left over";
    EXPECT_TRUE(repairAnswers.empty()) << "repair answers left over";
  }
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // The next password typed; nullopt is Cancel.
  std::deque<std::optional<std::string>> passwords;
  // The next answers to the repair question.
  std::deque<bool> repairAnswers;
  // "password", "old format", "repair", "log: <text>" and "notice: <text>",
  // in order.
  std::vector<std::string> asked;

  bool AskDatabasePassword(TZDBDatabase& database, std::string_view nameText) override {
    asked.push_back("password");
    EXPECT_TRUE(nameText.empty());
    if (passwords.empty()) {
      ADD_FAILURE() << "password asked for unexpectedly";
      return false;
    }
    std::optional<std::string> answer = passwords.front();
    passwords.pop_front();
    if (!answer) return false;
    database.SetPassword(*answer);
    return true;
  }
  bool NoticeOldFormat() override {
    asked.push_back("old format");
    return true;
  }
  bool AskRepair() override {
    asked.push_back("repair");
    if (repairAnswers.empty()) {
      ADD_FAILURE() << "repair asked for unexpectedly";
      return false;
    }
    bool answer = repairAnswers.front();
    repairAnswers.pop_front();
    return answer;
  }
  void ShowRepairLog(std::string_view log) override { asked.push_back("log: " + std::string(log)); }
  void ShowRepairNotice(std::string_view text) override {
    asked.push_back("notice: " + std::string(text));
  }

 private:
  TZDBPrompts* old_;
};

// Stands in for a dataset that holds a database: it joins the database's
// list, and when the database closes it records its name and leaves.
class FakeDataSet : public TZDBDatabaseUser {
 public:
  FakeDataSet(TZDBDatabase& database, std::string name, bool query, std::vector<std::string>& log)
      : database_(&database), name_(std::move(name)), query_(query), log_(log) {
    database.AddDataSet(this);
  }
  // Through the session, as a dataset whose database component may not exist.
  FakeDataSet(TZDBSession& session, std::string_view databaseName, std::string name,
              std::vector<std::string>& log)
      : session_(&session), name_(std::move(name)), query_(false), log_(log) {
    database_ = &session.OpenDatabase(databaseName, nullptr);
    database_->AddDataSet(this);
  }
  ~FakeDataSet() override { Close(); }
  FakeDataSet(const FakeDataSet&) = delete;
  FakeDataSet& operator=(const FakeDataSet&) = delete;

  void CloseForDatabase() override {
    log_.push_back(name_);
    Close();
  }
  bool IsQuery() const override { return query_; }
  bool Open() const { return database_ != nullptr; }
  TZDBDatabase* Database() const { return database_; }

  // Leaves the database and gives its use back.
  void Close() {
    if (!database_) return;
    TZDBDatabase* database = database_;
    database_ = nullptr;
    database->RemoveDataSet(this);
    if (session_) session_->ReleaseDatabaseUse(*database);
  }

 private:
  TZDBDatabase* database_ = nullptr;
  TZDBSession* session_ = nullptr;
  std::string name_;
  bool query_;
  std::vector<std::string>& log_;
};

// The message of the dataset base's database error that f raises; empty
// when it raises none.
inline std::string DatabaseErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const db::EDatabaseError& e) {
    return e.Message();
  }
  return {};
}

inline int32_t Listed() {
  return OpenDatabases().Count();
}

// Header fields of a database file (offsets of ZDBDatabaseHeader.h).
inline void SetFileVersion(const std::string& file, double version) {
  std::vector<uint8_t> bytes(sizeof version);
  std::memcpy(bytes.data(), &version, sizeof version);  // little-endian machine
  PatchFile(file, 18, bytes);
}
inline void SetFileState(const std::string& file, uint8_t state) {
  PatchFile(file, 42, {state});
}

}  // namespace zdb::test
