// Whole tables of rows through the table component: copies into MEMORY
// and back with their progress, the refusals of a copy, imports from any
// dataset, and restructures that keep values by field number or give the
// table its name back when they fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "tests/common/MemDataSet.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

class TableCopyTest : public ::testing::Test {
 protected:
  TableCopyTest() {
    db_.CreateTable("Items", {{"Id", dtInteger, 0, true}, {"Name", dtString, 20}, {"Note", dtMemo}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
    auto t = db_.Table("Items");
    t->Open();
    for (int i = 1; i <= 100; ++i) {
      t->Insert();
      t->FieldByName("Id")->SetAsInteger(i);
      t->FieldByName("Name")->SetAsString("item " + std::to_string(i));
      if (i % 10 == 0) t->FieldByName("Note")->SetAsString(std::string(5000 + i, 'n'));
      t->Post();
    }
    original_ = Rows(*t);
  }
  // Id, Name and the length of Note of every row, in key order.
  static std::string Rows(TZDBTable& t) {
    std::string rows;
    t.SetIndexName("idxPrimaryKey");
    for (test::DataSetWalk walk(t); !t.Eof(); walk.Next())
      rows += t.FieldByName("Id")->AsString() + "," + t.FieldByName("Name")->AsString() + "," +
              std::to_string(t.FieldByName("Note")->AsString().size()) + ";";
    return rows;
  }

  test::TableDatabase db_{false};
  // The rows as the fixture made them.
  std::string original_;
};

TEST_F(TableCopyTest, ACopyIntoMemoryAndBackKeepsRowsAndBlobsAndReportsEverySecondRow) {
  auto items = db_.Table("Items");
  items->Open();
  const std::string original = Rows(*items);
  items->Close();
  std::vector<int32_t> progress;
  items->OnCopyProgress = [&](rtl::TObject*, int32_t percent, bool&) {
    progress.push_back(percent);
  };
  std::string log;
  bool continueCopy = true;
  ASSERT_TRUE(items->CopyTable("CopyOfItems", log, continueCopy, "MEMORY"));
  EXPECT_EQ(log, "");
  EXPECT_FALSE(items->Active());
  ASSERT_EQ(progress.size(), 50u);
  EXPECT_EQ(progress.front(), 1);
  EXPECT_EQ(progress.back(), 99);

  auto inMemory = std::make_unique<TZDBTable>(nullptr);
  inMemory->SetDatabaseName("MEMORY");
  inMemory->SetTableName("CopyOfItems");
  inMemory->Open();
  EXPECT_EQ(Rows(*inMemory), original);
  inMemory->Close();
  // Back into the file under another name.
  ASSERT_TRUE(inMemory->CopyTable("Back", log, continueCopy, db_.Database()->DatabaseFileName()));
  auto back = db_.Table("Back");
  back->Open();
  EXPECT_EQ(Rows(*back), original);
  back->IndexDefs().Update();
  EXPECT_EQ(back->IndexDefs().Count(), 1);
  back->Close();

  // MEMORY holds the name already; without Overwrite the copy is refused.
  EXPECT_EQ(ErrorCodeOf([&] { items->CopyTable("CopyOfItems", log, continueCopy, "MEMORY"); }),
            ecCopyMemoryTableExists);
  EXPECT_TRUE(items->CopyTable("CopyOfItems", log, continueCopy, "MEMORY", {}, true, true));
  // A copy onto itself is refused, with Overwrite too, and deletes nothing.
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { items->CopyTable("items", log, continueCopy, "", {}, false, true); },
                        &message),
            ecCopyOntoItself);
  EXPECT_EQ(message.rfind("Cannot copy table 'Inv.Items' into it self", 0), 0u) << message;
  // The same file by another path (a link to it) is the same file.
  const std::string file = db_.Database()->DatabaseFileName();
  const std::string link = file + ".link";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  EXPECT_EQ(
      ErrorCodeOf([&] { items->CopyTable("ITEMS", log, continueCopy, link, {}, false, true); }),
      ecCopyOntoItself);
  ::unlink(link.c_str());
  items->Open();
  EXPECT_EQ(items->RecordCount(), 100);
  items->Close();
  inMemory->DeleteTable();
}

// A copy the user stops answers False, whatever its destination: the
// rows copied so far stay there, and the log says why it ended.
TEST_F(TableCopyTest, AnAbortedCopyAnswersFalseWithItsLogLine) {
  const std::string other = db_.Database()->DatabaseFileName() + ".other";
  {
    TZDBDatabase made(nullptr);
    made.SetDatabaseName("Other");
    made.SetDatabaseFileName(other);
    made.CreateDatabase();
  }
  struct Case {
    const char* destination;  // the destination file: "" this one
    const char* databaseName;
  };
  for (const Case& c : {Case{"", "Inv"}, Case{"MEMORY", "MEMORY"}, Case{"", "Other"}}) {
    const std::string destination = std::string(c.databaseName) == "Other" ? other : c.destination;
    SCOPED_TRACE(c.databaseName);
    auto items = db_.Table("Items");
    items->OnCopyProgress = [&](rtl::TObject*, int32_t percent, bool& go) { go = percent < 20; };
    std::string log;
    bool continueCopy = true;
    EXPECT_FALSE(items->CopyTable("Partial", log, continueCopy, destination));
    EXPECT_FALSE(continueCopy);
    EXPECT_EQ(log, "Terminated by User.\n");
    TZDBDatabase database(nullptr);
    if (std::string(c.databaseName) == "Other") {
      database.SetDatabaseName("Other");
      database.SetDatabaseFileName(other);
    }
    auto partial = std::make_unique<TZDBTable>(nullptr);
    partial->SetDatabaseName(c.databaseName);
    partial->SetTableName("Partial");
    partial->Open();
    EXPECT_EQ(partial->RecordCount(), 21);
    partial->Close();
    partial->DeleteTable();
  }
}

TEST_F(TableCopyTest, AnImportTakesAnyDatasetAndLogsTheRowsItCannotPost) {
  dbtest::MemDataSet source;
  source.AddColumn("Code", db::ftInteger);
  source.AddColumn("Label", db::ftString, 12);
  for (int code : {5, 6, 5, 7}) source.AppendRow({rtl::Variant(code), rtl::Variant("x")});
  source.Open();
  db::TIndexDefs indexes(nullptr);
  indexes.Add("", "Code", {db::ixPrimary, db::ixUnique});
  indexes.Add("NoFields", "");
  auto imported = db_.Table("Imported");
  std::string log;
  EXPECT_FALSE(imported->ImportTable(source, log, &indexes));
  EXPECT_NE(
      log.find("Cannot import index 'NoFields'. Index type is not supported, index skipped\n"),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("Record #3 was not imported"), std::string::npos) << log;
  imported->Open();
  EXPECT_EQ(imported->RecordCount(), 3);
  imported->IndexDefs().Update();
  EXPECT_EQ(imported->IndexDefs()[0]->Name(), "idxPrimaryKey");
}

TEST_F(TableCopyTest, ARestructureKeepsValuesByFieldNumber) {
  auto items = db_.Table("Items");
  items->Open();
  items->Close();
  // Read the definitions, then drop Note, retype Id, rename Name, add Qty.
  items->FieldDefs().Update();
  items->IndexDefs().Update();
  TZDBAdvFieldDefs& next = items->RestructureFieldDefs();
  ASSERT_EQ(next.Count(), 3);
  next.Delete("Note");
  next.Find("Id")->DataType = dtLargeInt;
  next.Find("Name")->Name = "Title";
  TZDBAdvFieldDef* qty = next.Add();
  qty->Name = "Qty";
  qty->DataType = dtInteger;
  std::string log;
  ASSERT_TRUE(items->RestructureTable(log)) << log;
  EXPECT_EQ(items->TableName(), "Items");
  items->Open();
  EXPECT_EQ(items->RecordCount(), 100);
  EXPECT_EQ(items->FieldByName("Id")->DataType(), db::ftLargeint);
  EXPECT_EQ(items->FieldByName("Title")->AsString(), "item 1");
  EXPECT_TRUE(items->FieldByName("Qty")->IsNull());
  EXPECT_EQ(items->FindField("Note"), nullptr);
  std::vector<std::string> names;
  db_.Database()->GetTableNames(names);
  EXPECT_EQ(names.size(), 1u);
}

TEST_F(TableCopyTest, ARestructureThatFailsGivesTheTableItsNameBack) {
  auto items = db_.Table("Items");
  items->FieldDefs().Update();
  items->IndexDefs().Update();
  items->RestructureFieldDefs().Find("Name")->Size = 30;
  items->OnRestructureProgress = [](rtl::TObject*, int32_t percent, bool&) {
    if (percent > 40) throw std::runtime_error("disk full");
  };
  std::string log;
  EXPECT_THROW(items->RestructureTable(log), std::runtime_error);
  EXPECT_EQ(items->TableName(), "Items");
  std::vector<std::string> names;
  db_.Database()->GetTableNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"Items"});
  items->OnRestructureProgress = nullptr;
  items->Open();
  EXPECT_EQ(items->RecordCount(), 100);
  EXPECT_EQ(items->FieldByName("Note")->AsString().size(), 0u);
  items->Last();
  EXPECT_EQ(items->FieldByName("Note")->AsString().size(), 5100u);
}

// A restructure that answers False without raising (stopped through its
// progress event, or given a field the engine refuses) gives the table back
// its name and rows and leaves no other table behind.
TEST_F(TableCopyTest, ARestructureThatAnswersFalseGivesTheTableBackWhole) {
  struct Case {
    const char* name;
    std::function<void(TZDBTable&)> prepare;
    const char* logged;
  };
  const Case cases[] = {
      {"stopped",
       [](TZDBTable& t) {
         t.RestructureFieldDefs().Find("Name")->Size = 30;
         t.OnRestructureProgress = [](rtl::TObject*, int32_t percent, bool& go) {
           go = percent < 40;
         };
       },
       "Terminated by User.\n"},
      {"a field of no size", [](TZDBTable& t) { t.RestructureFieldDefs().Find("Name")->Size = 0; },
       "Error restructuring table. Cannot create table due to error: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto items = db_.Table("Items");
    items->FieldDefs().Update();
    items->IndexDefs().Update();
    c.prepare(*items);
    std::string log;
    EXPECT_FALSE(items->RestructureTable(log));
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    EXPECT_EQ(items->TableName(), "Items");
    std::vector<std::string> names;
    db_.Database()->GetTableNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Items"});
    items->OnRestructureProgress = nullptr;
    items->Open();
    EXPECT_EQ(Rows(*items).size(), original_.size());
    EXPECT_EQ(Rows(*items), original_);
    EXPECT_EQ(items->FieldByName("Name")->Size(), 20);
    items->Close();
  }
}

}  // namespace
}  // namespace zdb
