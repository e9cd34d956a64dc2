// Definitions made by the table component as another program finds them:
// every field type with its constraints, defaults, autoincrement settings
// and BLOB compression, and every index option, created here and read back
// by a second process from the file. And a second process holding the
// table open, which refuses an index added here until it lets go.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::TempFolder;
using testing::ErrorCodeOf;

std::string ValueText(const TZDBVariant& value) {
  if (value.IsNull()) return "NULL";
  std::string text(1, '\'');
  text += value.GetAsString();
  text += '\'';
  return text;
}

// Every definition the component holds for an open or created table, one
// line each; the object ids, which only the file hands out, left out.
std::string DefinitionsOf(TZDBTable& t) {
  std::ostringstream text;
  for (int32_t i = 0; i < t.AdvFieldDefs().Count(); ++i) {
    const TZDBAdvFieldDef& f = *t.AdvFieldDefs().GetItem(i);
    text << f.Name << " type " << int{f.DataType} << " size " << f.Size
         << (f.Required ? " required" : "") << " default " << ValueText(f.DefaultValue) << " check "
         << ValueText(f.MinValue) << ".." << ValueText(f.MaxValue) << " autoinc "
         << f.AutoIncIncrement << "/" << f.AutoIncInitialValue << "/" << f.AutoIncMinValue << "/"
         << f.AutoIncMaxValue << (f.AutoIncCycled ? " cycled" : "") << " blob "
         << int{f.BlobCompressionAlgorithm} << "/" << int{f.BlobCompressionMode} << "/"
         << f.BlobBlockSize << "\n";
  }
  for (int32_t i = 0; i < t.AdvIndexDefs().Count(); ++i) {
    const TZDBAdvIndexDef& x = *t.AdvIndexDefs().GetItem(i);
    text << "index " << x.Name << " (" << x.Fields << ") desc (" << x.DescFields << ") case ("
         << x.CaseInsFields << ") options " << int{x.Options} << " sizes " << x.ColumnSizes
         << (x.Temporary ? " temporary" : "") << "\n";
  }
  for (int i = 0; i < t.FieldDefs().Count(); ++i) {
    const db::TFieldDef& f = *t.FieldDefs()[i];
    text << "base " << f.Name() << " " << int{f.DataType()} << " " << f.Size()
         << (f.Required() ? " required" : "") << "\n";
  }
  return text.str();
}

class TableDefinitionsTest : public ::testing::Test {
 protected:
  TableDefinitionsTest() {
    TZDBDatabase database(nullptr);
    database.SetDatabaseName("Made");
    database.SetDatabaseFileName(file_);
    database.CreateDatabase();
  }
  // A database component on the file, connected.
  std::unique_ptr<TZDBDatabase> Connect(const std::string& name, bool multiUser = false) {
    auto database = std::make_unique<TZDBDatabase>(nullptr);
    database->SetDatabaseName(name);
    database->SetDatabaseFileName(file_);
    database->SetMultiUser(multiUser);
    database->SetConnected(true);
    return database;
  }
  static std::unique_ptr<TZDBTable> Table(const std::string& database, const std::string& name) {
    auto t = std::make_unique<TZDBTable>(nullptr);
    t->SetDatabaseName(database);
    t->SetTableName(name);
    return t;
  }

  TempFolder folder_;
  std::string file_ = folder_.File("zddata001.dbo");
};

TEST_F(TableDefinitionsTest, EveryTypeAndOptionReadsBackInAnotherProcess) {
  std::string made;
  {
    auto database = Connect("Made");
    auto t = Table("Made", "AllTypes");
    const auto add = [&](TZDBSQLDataType type, int32_t size = 0) {
      TZDBAdvFieldDef* def = t->AdvFieldDefs().Add();
      def->Name = std::string(1, 'F').append(std::to_string(int{type}));
      def->DataType = type;
      def->Size = size;
      return def;
    };
    for (int type = dtChar; type <= dtGuid; ++type) {
      const auto sqlType = static_cast<TZDBSQLDataType>(type);
      // One autoincrement field a table.
      if (sqlType >= dtAutoInc && sqlType <= dtAutoIncCardinal && sqlType != dtAutoIncInteger)
        continue;
      const int32_t size = sqlType == dtChar         ? 10
                           : sqlType == dtString     ? 20
                           : sqlType == dtWideChar   ? 5
                           : sqlType == dtWideString ? 15
                           : sqlType == dtBytes      ? 8
                           : sqlType == dtVarBytes   ? 12
                           : sqlType == dtInteger    ? 99  // dropped: no size
                                                     : 0;
      add(sqlType, size);
    }
    TZDBAdvFieldDefs& f = t->AdvFieldDefs();
    f.Find("F7")->Required = true;
    f.Find("F2")->Required = true;
    f.Find("F2")->DefaultValue.SetAsString("none");
    f.Find("F8")->DefaultValue.SetAsString("42");
    f.Find("F33")->DefaultValue.SetAsString("memo text");
    f.Find("F27")->DefaultValue.SetAsString("NOW");  // an expression, kept as its text
    f.Find("F9")->MinValue.SetAsString("10");
    f.Find("F9")->MaxValue.SetAsString("200");
    f.Find("F21")->MaxValue.SetAsString("99.5");
    TZDBAdvFieldDef* counter = f.Find("F15");
    counter->AutoIncIncrement = 3;
    counter->AutoIncInitialValue = 100;
    counter->AutoIncMinValue = 50;
    counter->AutoIncMaxValue = 100000;
    counter->AutoIncCycled = true;
    f.Find("F31")->BlobCompressionAlgorithm = 1;
    f.Find("F31")->BlobCompressionMode = 6;
    f.Find("F31")->BlobBlockSize = 4096;
    f.Find("F33")->BlobCompressionAlgorithm = 2;
    f.Find("F33")->BlobCompressionMode = 9;
    f.Find("F35")->BlobCompressionAlgorithm = 3;
    f.Find("F35")->BlobCompressionMode = 2;
    struct IndexSpec {
      const char* name;
      const char* fields;
      uint8_t options;
      const char* desc;
      const char* caseIns;
      const char* sizes;
    } indexes[] = {
        {"idxPrimaryKey", "F7", kIndexPrimary | kIndexUnique, "", "", ""},
        {"ByCodeAndBook", "F2,F8", kIndexUnique, "F8", "F2", ""},
        {"AllDescending", "F6;F25", kIndexDescending, "", "", ""},
        {"AllNoCase", "F1;F4", kIndexCaseInsensitive, "", "", ""},
        {"Sized", "F2;F29;F30;F7", 0, "", "", "5;4;30;8"},
        {"ByStamp", "F28;F36", 0, "F36", "", ""},
    };
    for (const IndexSpec& spec : indexes) {
      TZDBAdvIndexDef* index =
          test::AddIndexDef(t->AdvIndexDefs(), spec.name, spec.fields, spec.options);
      index->DescFields = spec.desc;
      index->CaseInsFields = spec.caseIns;
      index->ColumnSizes = spec.sizes;
    }
    t->CreateTable();
    t->Open();
    made = DefinitionsOf(*t);
    EXPECT_EQ(t->FieldByName("F36")->Size(), 38);
    t->Close();
  }
  // What the file holds: the values in their storage types, sizes only
  // where the type takes one, every index column's size, the key
  // constraints' fields required.
  for (const char* expected :
       {"F2 type 2 size 20 required default 'none'", "F7 type 7 size 0 required",
        "F8 type 8 size 0 default '42'", "F9 type 9 size 0 default NULL check '10'..'200'",
        "F15 type 15 size 0 default NULL check NULL..NULL autoinc 3/100/50/100000 cycled",
        "F21 type 21 size 0 default NULL check NULL..'99.5'", "F27 type 27 size 0 default 'NOW'",
        "F31 type 31 size 0 default NULL check NULL..NULL autoinc 1/0/0/9223372036854775807 blob "
        "1/6/4096",
        "F33 type 33 size 0 default 'memo text' check NULL..NULL autoinc 1/0/0/9223372036854775807 "
        "blob 2/9/102400",
        "F35 type 35", "blob 3/2/102400", "F36 type 36 size 0 default",
        "index idxPrimaryKey (F7) desc () case () options 3 sizes 20\n",
        "index ByCodeAndBook (F2;F8) desc (F8) case (F2) options 2 sizes 20;20\n",
        "index AllDescending (F6;F25) desc (F6;F25) case () options 0 sizes 20;20\n",
        "index AllNoCase (F1;F4) desc () case (F1;F4) options 0 sizes 20;20\n",
        "index Sized (F2;F29;F30;F7) desc () case () options 0 sizes 5;4;30;20\n",
        "index ByStamp (F28;F36) desc (F36) case () options 0 sizes 20;20\n"})
    EXPECT_NE(made.find(expected), std::string::npos) << expected << "\n" << made;

  // Another process opens the file and reads the same definitions.
  const std::string dumped = folder_.File("dump.txt");
  const int status = test::RunInChild([&] {
    auto database = Connect("Other");
    auto t = Table("Other", "AllTypes");
    t->Open();
    std::ofstream(dumped) << DefinitionsOf(*t);
    t->Close();
    database->SetConnected(false);
  });
  ASSERT_EQ(status, 0);
  std::ifstream in(dumped);
  const std::string read((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(read, made);
}

// Runs body in a child; body calls its argument where it holds what it has
// until the parent releases it. The parent goes on once the child holds.
class HoldingChild {
 public:
  explicit HoldingChild(const std::function<void(const std::function<void()>& hold)>& body) {
    if (::pipe(ready_) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only the parent writes the release: its end gone, the child goes.
      ::close(ready_[0]);
      ::close(release_[1]);
      int status = 0;
      try {
        body([this] {
          const char byte = 1;
          (void)!::write(ready_[1], &byte, 1);
          char back;
          (void)!::read(release_[0], &back, 1);
        });
      } catch (...) {
        status = 2;
      }
      ::_exit(status);
    }
    ::close(ready_[1]);
    ::close(release_[0]);
    char byte;
    ready = ::read(ready_[0], &byte, 1) == 1;
  }
  // Lets the child go; its exit status.
  int Release() {
    const char byte = 1;
    (void)!::write(release_[1], &byte, 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(ready_[0]);
    ::close(release_[1]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  bool ready = false;

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST_F(TableDefinitionsTest, AnIndexIsRefusedWhileAnotherProcessHasTheTableOpen) {
  {
    auto database = Connect("Made");
    auto t = Table("Made", "Books");
    t->FieldDefs().Add("Book", db::ftInteger);
    t->CreateTable();
  }
  HoldingChild child([&](const std::function<void()>& hold) {
    auto database = Connect("Other", true);
    auto t = Table("Other", "Books");
    t->Open();
    hold();
    t->Close();
  });
  ASSERT_TRUE(child.ready);
  auto database = Connect("Here", true);
  auto t = Table("Here", "Books");
  t->IndexLockBudget = {3, 0};
  t->Open();
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { t->AddIndex("ByBook", "Book", 0); }, &message), ecAddIndexTableInUse);
  EXPECT_EQ(message.rfind("Cannot access table 'Books' in exclusive mode. Table is open by "
                          "another user",
                          0),
            0u)
      << message;
  t->IndexDefs().Update();
  EXPECT_EQ(t->IndexDefs().Count(), 0);
  EXPECT_EQ(child.Release(), 0);
  t->AddIndex("ByBook", "Book", 0);
  t->IndexDefs().Update();
  EXPECT_EQ(t->IndexDefs().Count(), 1);
}

// An index the table lacks is refused when the table opens, as when it is
// chosen on an open table: the table stays closed and holds no database.
TEST_F(TableDefinitionsTest, AMissingIndexIsRefusedAtOpen) {
  auto database = Connect("Made");
  auto t = Table("Made", "Books");
  t->FieldDefs().Add("Book", db::ftInteger);
  t->CreateTable();
  t->SetIndexName("NoSuch");
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { t->Open(); }, &message), ecDataSetIndexNotFound);
  EXPECT_EQ(message.rfind("Cannot find index NoSuch", 0), 0u) << message;
  EXPECT_FALSE(t->Active());
  EXPECT_EQ(t->Database(), nullptr);
  t->SetIndexName("");
  t->Open();
  EXPECT_TRUE(t->Active());
}

}  // namespace
}  // namespace zdb
