// A disk that is full when a program writes through the components: every
// way of writing a row, a memo, a transaction or a table's definitions
// either fits into the space the file holds already or fails with the
// system's cause in its message; one that needs the file to grow fails.
// Once there is room again the file holds what it held before a failed
// change of one commit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/dataset/ZDBQuery.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/os/File.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

// A database with a table of three rows, and one of wide rows (few to a
// page).
class Fixture {
 public:
  Fixture() {
    db_.CreateTable("Items", {{"Id", dtInteger, 0, true}, {"Name", dtString, 20}, {"Note", dtMemo}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
    db_.CreateTable("Wide", {{"Id", dtInteger, 0, true}, {"Text", dtString, 250}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
    auto t = Table();
    t->Open();
    for (int id = 1; id <= 3; ++id) {
      t->Insert();
      t->FieldByName("Id")->SetAsInteger(id);
      t->FieldByName("Name")->SetAsString("item " + std::to_string(id));
      t->Post();
    }
    // The many rows of a case need not each wait for the disk.
    dynamic_cast<TZDBDiskDatabaseData&>(*db_.Session()->DatabaseData()).SetCommitSyncs(false);
  }

  std::unique_ptr<TZDBTable> Table(const char* name = "Items") {
    return db_.Table(name, "idxPrimaryKey");
  }
  TZDBDatabase& Database() { return *db_.Database(); }
  void Sql(const std::string& text) {
    TZDBQuery q(nullptr);
    q.SetDatabaseName(db_.Name());
    q.SQL().SetText(text);
    q.ExecSQL();
  }
  std::string Rows() {
    std::string rows;
    for (const char* name : {"Items", "Wide"}) {
      auto t = Table(name);
      t->Open();
      rows += std::string(name) + ":";
      for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next())
        rows += t->FieldByName("Id")->AsString() + "=" + t->Fields()[1]->AsString() + ";";
    }
    return rows;
  }

 private:
  test::TableDatabase db_{false};
};

TEST(FullDiskTest, EveryWritePathFitsOrNamesTheSystemsCause) {
  struct Case {
    const char* name;
    bool grows;  // needs the file to grow: must fail
    std::function<void(Fixture&)> write;
  };
  const auto wideRows = [](Fixture& f) {
    auto t = f.Table("Wide");
    t->Open();
    for (int id = 1; id <= 200; ++id) {
      t->Insert();
      t->FieldByName("Id")->SetAsInteger(id);
      t->FieldByName("Text")->SetAsString(std::string(240, 'w'));
      t->Post();
    }
  };
  const auto changeName = [](TZDBTable& t) {
    t.Open();
    t.First();
    t.Edit();
    t.FieldByName("Name")->SetAsString("changed");
    t.Post();
  };
  const Case cases[] = {
      {"a new row", false,
       [](Fixture& f) {
         auto t = f.Table();
         t->Open();
         t->Insert();
         t->FieldByName("Id")->SetAsInteger(4);
         t->FieldByName("Name")->SetAsString("item 4");
         t->Post();
       }},
      {"new rows on new pages", true, wideRows},
      {"a changed row", false, [&](Fixture& f) { changeName(*f.Table()); }},
      {"a memo", true,
       [](Fixture& f) {
         auto t = f.Table();
         t->Open();
         t->Edit();
         t->FieldByName("Note")->SetAsString(std::string(40000, 'm'));
         t->Post();
       }},
      {"a deleted row", false,
       [](Fixture& f) {
         auto t = f.Table();
         t->Open();
         t->Delete();
       }},
      {"a transaction", false,
       [&](Fixture& f) {
         f.Database().BeginTransaction();
         changeName(*f.Table());
         f.Database().CommitTransaction(true);
       }},
      {"SQL INSERT", false,
       [](Fixture& f) { f.Sql("INSERT INTO Items (Id, Name) VALUES (4, 'item 4')"); }},
      {"SQL INSERTs on new pages", true,
       [](Fixture& f) {
         for (int id = 1; id <= 200; ++id)
           f.Sql("INSERT INTO Wide (Id, Text) VALUES (" + std::to_string(id) + ", '" +
                 std::string(240, 'w') + "')");
       }},
      {"SQL UPDATE", false, [](Fixture& f) { f.Sql("UPDATE Items SET Name = 'x'"); }},
      {"SQL DELETE", false, [](Fixture& f) { f.Sql("DELETE FROM Items WHERE Id = 2"); }},
      {"a new table", true,
       [](Fixture& f) { f.Sql("CREATE TABLE More (Id INTEGER, Name CHAR(20))"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fixture;
    const std::string before = fixture.Rows();
    std::string message;
    {
      testing::TExpectedErrorReports reports;
      os::TFileFaults::FillDisk(0);
      try {
        c.write(fixture);
      } catch (const std::exception& e) {
        message = e.what();
      }
      os::TFileFaults::Reset();
      if (fixture.Database().InTransaction()) fixture.Database().RollbackTransaction();
      fixture.Database().SetConnected(false);
    }
    if (c.grows) {
      EXPECT_NE(message, "");
    }
    if (message.empty()) continue;
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    // A case of many commits keeps those that returned.
    if (!c.grows) {
      EXPECT_EQ(fixture.Rows(), before);
    }
  }
}

}  // namespace
}  // namespace zdb
