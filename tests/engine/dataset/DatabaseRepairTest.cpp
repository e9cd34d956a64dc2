// The repair of a database file through the database component's open
// sequence: every table copied into a new file beside the old one, which
// then takes its place; progress by table; an abort keeps the old file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabaseRepair.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

class DatabaseRepairTest : public ::testing::Test {
 protected:
  DatabaseRepairTest() {
    for (const char* name : {"A", "B", "C"}) {
      db_.CreateTable(name, {{"Id", dtInteger, 0, true}, {"Note", dtMemo}},
                      {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
      auto t = db_.Table(name);
      t->Open();
      for (int id : {1, 2}) {
        t->Insert();
        t->FieldByName("Id")->SetAsInteger(id);
        t->FieldByName("Note")->SetAsString(std::string(name) + std::to_string(id));
        t->Post();
      }
    }
    file_ = db_.Database()->DatabaseFileName();
    db_.Database()->SetConnected(false);
  }
  // Every table's rows, "A:1=A1,2=A2;B:..." .
  std::string Contents(TZDBDatabase& database) {
    std::vector<std::string> names;
    database.GetTableNames(names);
    std::string text;
    for (const std::string& name : names) {
      TZDBTable t(nullptr);
      t.SetDatabaseName(database.DatabaseName());
      t.SetTableName(name);
      t.SetIndexName("idxPrimaryKey");
      t.Open();
      text += name + ":";
      for (t.First(); !t.Eof(); t.Next())
        text += t.FieldByName("Id")->AsString() + "=" + t.FieldByName("Note")->AsString() + ",";
      text += ";";
    }
    return text;
  }
  std::vector<std::string> FilesBeside() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file_).parent_path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScriptedPrompts prompts_;
  test::TableDatabase db_{false};
  std::string file_;
  const std::string expected_ = "A:1=A1,2=A2,;B:1=B1,2=B2,;C:1=C1,2=C2,;";
};

TEST_F(DatabaseRepairTest, AFileMarkedForRepairIsRebuiltWithProgressByTable) {
  test::SetFileState(file_, kStateCommitting);
  // A new file that a crashed repair left behind.
  { std::ofstream(file_ + ".repair-abcdef.tmp") << "half"; }
  prompts_.repairAnswers = {true};
  std::vector<int32_t> progress;
  db_.Database()->OnRepairProgress = [&](rtl::TObject*, int32_t percent, bool&) {
    progress.push_back(percent);
  };
  db_.Database()->SetConnected(true);
  EXPECT_EQ(prompts_.asked, std::vector<std::string>{"repair"});
  EXPECT_EQ(progress, (std::vector<int32_t>{16, 33, 49, 66, 83, 100, 100}));
  EXPECT_EQ(Contents(*db_.Database()), expected_);
  EXPECT_EQ(FilesBeside(), std::vector<std::string>{"zddata001.dbo"});
  db_.Database()->SetConnected(false);
  // The repaired file needs no repair.
  db_.Database()->SetConnected(true);
  EXPECT_EQ(prompts_.asked.size(), 1u);
}

TEST_F(DatabaseRepairTest, AnAbortKeepsTheOldFileAndShowsTheLog) {
  test::SetFileState(file_, kStateCommitting);
  prompts_.repairAnswers = {true};
  db_.Database()->OnRepairProgress = [&](rtl::TObject*, int32_t percent, bool& go) {
    go = percent < 40;
  };
  db_.Database()->SetConnected(true);
  ASSERT_EQ(prompts_.asked.size(), 2u);
  EXPECT_EQ(prompts_.asked[1], "log: Terminated by User.\n");
  EXPECT_EQ(Contents(*db_.Database()), expected_);
  EXPECT_EQ(FilesBeside(), std::vector<std::string>{"zddata001.dbo"});
}

TEST_F(DatabaseRepairTest, ACopyIntoANewFileOutsideRepairRaisesForAFileItCannotMake) {
  std::string log;
  TZDBDatabase& source = *db_.Database();
  EXPECT_TRUE(CopyDatabaseTo(source, file_ + ".copy", log, false, {}, 0, 4096, 8, 500, {}, {}, {}));
  EXPECT_EQ(log, "");
  TZDBDatabase copy(nullptr);
  copy.SetDatabaseName("Copy");
  copy.SetDatabaseFileName(file_ + ".copy");
  copy.SetConnected(true);
  EXPECT_EQ(Contents(copy), expected_);
  copy.SetConnected(false);
  std::string message;
  EXPECT_EQ(test::NativeErrorOf(
                [&] {
                  CopyDatabaseTo(source, "/nonexistent-folder/x.dbo", log, false, {}, 0, 4096, 8,
                                 500, {}, {}, {});
                },
                &message),
            ecCopyDatabaseCreateFailed);
  EXPECT_EQ(message.rfind("Create database error: '", 0), 0u) << message;
  EXPECT_FALSE(source.Connected());
}

}  // namespace
}  // namespace zdb
