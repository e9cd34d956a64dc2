// Fixture of the tests on the catalogue, the table locks and the disk
// database data: a database file in a folder of its own, sessions and table
// datas that stand in for the layers above, and a forked child for the
// tests between processes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "tests/engine/storage/DiskTestSupport.h"
#include "tests/engine/storage/InterfaceTestSupport.h"

namespace zdb::test {

// A session that rolls back through its database data, as the local session
// does.
class HarnessSession : public TestSession {
 public:
  explicit HarnessSession(TZDBDatabaseData* data, bool multiUser = false) : data_(data) {
    MultiUser = multiUser;
  }
  void Rollback() override {
    ++Rollbacks;
    data_->RollbackTransaction(SessionID());
    SetInTransaction(false);
  }
  int Rollbacks = 0;

 private:
  TZDBDatabaseData* data_;
};

// A table data that records the rollbacks it is told of.
class HarnessTableData : public TestTableData {
 public:
  HarnessTableData(TZDBDatabaseData* data, std::string name, std::vector<int32_t>* calls)
      : TestTableData(data, std::move(name)), calls_(calls) {}
  void RollbackTransaction(int32_t sessionID) override { calls_->push_back(sessionID); }

 private:
  std::vector<int32_t>* calls_;
};

// A table-list record's table id and first pages (metadata, most updated,
// locks), to compare in one expectation.
inline std::vector<int32_t> Pages(const TZDBTableListRecord& r) {
  return {r.TableID, r.MetaDataFirstPage, r.MostUpdatedFirstPage, r.LocksFirstPage};
}

// A disk database data that lists table datas a test makes (the disk
// engine's own come with its table layer).
class HarnessDiskData : public TZDBDiskDatabaseData {
 public:
  using TZDBDatabaseData::AddTableData;
};

class CatalogDiskTest : public DiskTest {
 protected:
  // A database data for the test file, with the settings of a new database.
  std::unique_ptr<TZDBDiskDatabaseData> NewData(int32_t maxConnections = 500) const {
    auto data = std::make_unique<TZDBDiskDatabaseData>();
    data->SetDatabaseName(path_);
    data->SetMaxConnections(maxConnections);
    return data;
  }
  void CreateDatabase(int32_t maxConnections = 500) const {
    NewData(maxConnections)->CreateDatabase();
  }

  // Writes the engine session's pages (catalogue and lock files made by a
  // test), inside the database's section as the table layer does.
  static void CommitEngineSession(TZDBDiskDatabaseData& data) {
    TZDBSectionGuard inside(data.Section());
    data.PageManager()->ApplyChanges(kEngineSessionID);
  }

  // A new page of session 0 holding v, made inside the database's section.
  static int32_t NewPageOf(TZDBDiskDatabaseData& data, uint8_t v) {
    TZDBSectionGuard inside(data.Section());
    return NewPage(*data.DiskPageManager(), v);
  }

  // Runs f in a forked child; its answer (0 to 255) is the child's exit
  // status, and an exception gives 254. The child never returns here.
  static int InChild(const std::function<int()>& f) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int status = 254;
      try {
        status = f();
      } catch (...) {
      }
      ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

}  // namespace zdb::test
