// Table and index maintenance through the table component: creating from
// the dataset layer's lists and from the base's definitions, the refusals
// (bad definitions, inside a transaction, a name that exists), deleting and
// renaming tables, renaming fields, adding and deleting indexes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBEngineError.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using test::DatabaseErrorOf;
using test::TempFolder;
using testing::ErrorCodeOf;

// Runs each TEST_P body against a database made with the bool parameter, once on disk and once in
// memory, so both kinds must answer alike. A test gets its table components from NewTable, which
// also notes the name in made_; the destructor goes through those names and deletes whatever
// tables still exist. A test that gives a table a new name has to add that name to made_ itself.
class MaintenanceTest : public ::testing::TestWithParam<bool> {
 protected:
  // The table component for a new table of the database, with its lists.
  std::unique_ptr<TZDBTable> NewTable(const std::string& name) {
    auto t = db_.Table(name);
    // The name is noted before any table exists, so a test that stops halfway is cleaned up too. A
    // name whose table was refused, deleted or renamed away does no harm, because the destructor
    // asks Exists first.
    made_.push_back(name);
    return t;
  }
  // Runs after the test body, whose own components are gone by then, and before db_ is destroyed,
  // so fresh components can still reach the database. Exceptions are swallowed for each name: one
  // leaving a destructor would end the whole test program, and one failed delete must not keep the
  // later names from their turn.
  ~MaintenanceTest() override {
    for (const std::string& name : made_) {
      auto t = db_.Table(name);
      try {
        if (t->Exists()) t->DeleteTable();
      } catch (...) {
      }
    }
  }
  // Appends a definition to the component's list and hands it back, so the caller can go on to set
  // constraints, defaults or compression. Nothing reaches the database until CreateTable.
  static TZDBAdvFieldDef* AddField(TZDBTable& t, const char* name, TZDBSQLDataType type,
                                   int32_t size = 0) {
    TZDBAdvFieldDef* def = t.AdvFieldDefs().Add();
    def->Name = name;
    def->DataType = type;
    def->Size = size;
    return def;
  }

  // GetParam is already valid here, since gtest sets the parameter before it constructs the
  // fixture.
  test::TableDatabase db_{GetParam()};
  std::vector<std::string> made_;
};

// The parameter false gives tests ending in /Disk, true those ending in /Memory.
INSTANTIATE_TEST_SUITE_P(DiskAndMemory, MaintenanceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(MaintenanceTest, ATableMadeFromTheListsKeepsItsFieldsConstraintsAndIndexes) {
  auto t = NewTable("Made");
  AddField(*t, "Id", dtAutoInc);
  TZDBAdvFieldDef* name = AddField(*t, "Name", dtString, 30);
  name->Required = true;
  name->DefaultValue.SetAsString("");                         // an empty default is none
  TZDBAdvFieldDef* qty = AddField(*t, "Qty", dtInteger, 99);  // size dropped
  // The bounds are given as text although the field is an integer; the upper one is read back
  // below as the number 10.
  qty->MinValue.SetAsString("0");
  qty->MaxValue.SetAsString("10");
  TZDBAdvFieldDef* note = AddField(*t, "Note", dtMemo);
  note->BlobCompressionAlgorithm = 1;
  note->BlobCompressionMode = 6;
  AddField(*t, "Key", dtGuid);
  test::AddIndexDef(t->AdvIndexDefs(), "idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique);
  // One size for each index column, in the order of the fields. The 12 for the string column is
  // kept, while the 7 for the integer column comes back as 20.
  test::AddIndexDef(t->AdvIndexDefs(), "ByName", "Name;Qty", kIndexCaseInsensitive)->ColumnSizes =
      "12;7";
  t->CreateTable();

  // A second component reads the definitions back, so the checks see what the database holds and
  // not the lists that t was filled with.
  auto back = db_.Table("Made");
  back->Open();
  const TZDBAdvFieldDefs& fields = back->AdvFieldDefs();
  ASSERT_EQ(fields.Count(), 5);
  EXPECT_TRUE(fields.Find("Name")->Required);
  EXPECT_TRUE(fields.Find("Name")->DefaultValue.IsNull());
  EXPECT_EQ(fields.Find("Qty")->Size, 0);
  EXPECT_EQ(fields.Find("Qty")->MaxValue.GetAsInteger(), 10);
  EXPECT_EQ(fields.Find("Note")->BlobCompressionAlgorithm, 1);
  EXPECT_EQ(fields.Find("Note")->BlobCompressionMode, 6);
  // AddField gave Key no size; the dataset field still reports 38.
  EXPECT_EQ(back->FieldByName("Key")->Size(), 38);
  const TZDBAdvIndexDefs& indexes = back->AdvIndexDefs();
  ASSERT_EQ(indexes.Count(), 2);
  EXPECT_EQ(indexes.GetItem(1)->ColumnSizes, "12;20");
  // The option that covers the whole index comes back as a list naming both of its columns.
  EXPECT_EQ(indexes.GetItem(1)->CaseInsFields, "Name;Qty");
  EXPECT_EQ(indexes.GetItem(0)->Options, kIndexPrimary | kIndexUnique);
  back->Insert();
  back->FieldByName("Name")->SetAsString("x");
  // 11 is one above the maximum of 10. Name is filled in because it is required, so the range of
  // Qty is the constraint left to break.
  back->FieldByName("Qty")->SetAsInteger(11);
  // Starts at 0, so a Post that raises nothing fails the comparison with -8 as well.
  int32_t code = 0;
  try {
    back->Post();
  } catch (const EZDBEngineError& e) {
    code = e.ErrorCode();
  }
  EXPECT_EQ(code, -8);
  // The refused Post leaves the new row pending, and Cancel drops it.
  back->Cancel();
}

TEST_P(MaintenanceTest, BadDefinitionsAreRefusedAndLeaveNoTable) {
  // Each case describes the second field of a table whose first field, Id, is valid. The
  // compression levels 0 and 10 lie just outside the range 1..9 on either side.
  struct Case {
    const char* name;
    TZDBSQLDataType type;
    int32_t size;
    uint8_t compression;
    uint8_t level;
    int32_t code;
    const char* message;
  } cases[] = {
      {"", dtInteger, 0, 0, 0, ecCreateFieldNameMissing,
       "Missing field name. FieldNo=1, table 'Bad'"},
      {"Name", dtString, 0, 0, 0, ecCreateFieldBadSize,
       "Cannot create table 'Bad' with field: Name STRING(0)"},
      {"Raw", dtBytes, -1, 0, 0, ecCreateFieldBadSize,
       "Cannot create table 'Bad' with field: Raw BYTES(-1)"},
      {"Note", dtMemo, 0, 1, 0, ecCreateBlobCompressionMode,
       "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'Note'. Cannot "
       "create table 'Bad'"},
      {"Note", dtBlob, 0, 2, 10, ecCreateBlobCompressionMode,
       "Invalid BlobCompressionMode (must be in 1..9 range) for blob field 'Note'. Cannot "
       "create table 'Bad'"},
  };
  for (const Case& c : cases) {
    // The same table name serves every round, so a table left behind by one case would show in the
    // Exists check.
    auto t = NewTable("Bad");
    AddField(*t, "Id", dtInteger);
    TZDBAdvFieldDef* f = AddField(*t, c.name, c.type, c.size);
    f->BlobCompressionAlgorithm = c.compression;
    f->BlobCompressionMode = c.level;
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { t->CreateTable(); }, &message), c.code) << c.name;
    // rfind with position 0 can match at the start alone, so this compares the beginning of the
    // message and leaves the rest free. In the first case FieldNo=1 means the second field, as the
    // count starts at 0.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_FALSE(t->Exists());
    // After a refusal the component must have let go of the database again.
    EXPECT_EQ(t->Database(), nullptr);
  }
  // A name made of a space counts as missing. This refusal is a dataset layer error checked by its
  // text, where the others are checked by engine code.
  auto blank = NewTable(" ");
  EXPECT_EQ(DatabaseErrorOf([&] { blank->CreateTable(); }), "Missing TableName property");
  auto longName = NewTable(std::string(256, 'x'));
  AddField(*longName, "Id", dtInteger);
  EXPECT_EQ(ErrorCodeOf([&] { longName->CreateTable(); }), ecTableNameTooLong);
}

TEST_P(MaintenanceTest, ATableFromTheBasesDefinitionsRenamedAndDeleted) {
  // The fields go into the base's FieldDefs and AdvFieldDefs is left empty; CreateTable fills the
  // latter from the former, which is why Key can be found there afterwards with size 38.
  auto t = NewTable("Base");
  t->FieldDefs().Add("Id", db::ftInteger, 0, true);
  t->FieldDefs().Add("Name", db::ftString, 20);
  t->FieldDefs().Add("Key", db::ftGuid);
  t->IndexDefs().Add("idxPrimaryKey", "Id", {db::ixPrimary, db::ixUnique});
  t->CreateTable();
  EXPECT_TRUE(t->Exists());
  EXPECT_EQ(t->AdvFieldDefs().Find("Key")->Size, 38);

  // Occupies the name that the first rename asks for.
  auto other = NewTable("Other");
  other->FieldDefs().Add("Id", db::ftInteger);
  other->CreateTable();
  std::string message;
  EXPECT_NE(ErrorCodeOf([&] { t->RenameTable("Other"); }, &message), 0);
  EXPECT_EQ(message.rfind("Table Other already exists", 0), 0u) << message;
  // A refused rename must leave the property on the old name, or the component would point at the
  // other table.
  EXPECT_EQ(t->TableName(), "Base");
  t->RenameTable("Renamed");
  // The destructor knows this table as Base, so the new name is added for it to be found.
  made_.push_back("Renamed");
  EXPECT_EQ(t->TableName(), "Renamed");
  EXPECT_FALSE(db_.Table("Base")->Exists());

  t->RenameField("Name", "Title");
  t->Open();
  EXPECT_NE(t->FindField("Title"), nullptr);
  // Renaming the field must not leave the component in exclusive mode.
  EXPECT_TRUE(t->Exclusive() == false);
  t->Insert();
  t->FieldByName("Id")->SetAsInteger(1);
  t->Post();
  t->DeleteTable();  // closes it first
  EXPECT_FALSE(t->Active());
  EXPECT_FALSE(t->Exists());
}

TEST_P(MaintenanceTest, IndexesAreAddedAndDeletedOnAnOpenOrClosedTable) {
  auto t = NewTable("Idx");
  AddField(*t, "Id", dtInteger);
  AddField(*t, "Name", dtString, 10);
  t->CreateTable();
  // Refused while the table is closed: an index without a name, one without fields, and one where
  // a single field of the list, Room, is not in the table.
  struct Refused {
    const char* name;
    const char* fields;
    int32_t code;
  } refused[] = {{"", "Id", ecAddIndexNameEmpty},
                 {"ix", "", ecAddIndexNoFields},
                 {"ix", "Id;Room", ecAdvIndexFieldMissing}};
  for (const Refused& r : refused)
    EXPECT_EQ(ErrorCodeOf([&] { t->AddIndex(r.name, r.fields, 0); }), r.code) << r.fields;

  t->AddIndex("ByName", "Name", kIndexDescending);
  t->Open();
  for (int id : {1, 2, 3}) {
    t->Insert();
    t->FieldByName("Id")->SetAsInteger(id);
    // Ids 1, 2 and 3 get the names b, c and d, so the descending index ByName must read them as
    // "dcb", the reverse of the order of insertion.
    t->FieldByName("Name")->SetAsString(std::string(1, static_cast<char>('a' + id)));
    t->Post();
  }
  // Added while the table is open and already holds rows; the ids are distinct, so a unique index
  // can be built over them.
  t->AddIndex("ById", "Id", kIndexUnique);
  t->SetIndexName("ByName");
  std::string names;
  for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next())
    names += t->FieldByName("Name")->AsString();
  EXPECT_EQ(names, "dcb");
  t->IndexDefs().Update();
  EXPECT_EQ(t->IndexDefs().Count(), 2);
  // The table stops using ByName for its order before that index is deleted.
  t->SetIndexName("");
  t->DeleteIndex("ByName");
  t->IndexDefs().Update();
  EXPECT_EQ(t->IndexDefs().Count(), 1);
  std::string message;
  EXPECT_NE(ErrorCodeOf([&] { t->DeleteIndex("ByName"); }, &message), 0);
  EXPECT_EQ(message.rfind("Cannot delete index 'ByName'. Index not found", 0), 0u) << message;
  t->Close();
  // The same deletion on a closed table.
  t->DeleteIndex("ById");
  t->RepairOnOpen();
  t->Open();
  // Adding and deleting indexes must leave the three rows in place.
  EXPECT_EQ(t->RecordCount(), 3);
}

TEST(MaintenanceOnAFile, EveryChangeOfShapeIsRefusedInsideATransaction) {
  test::TableDatabase db(false);
  db.CreateTable("Books", {{"Book", dtInteger}, {"Name", dtString, 10}}, {});
  // Taken before the transaction begins, so the comparison after the rollback covers everything
  // done in between.
  const std::vector<uint8_t> before = test::ReadWholeFile(db.Database()->DatabaseFileName());
  db.Database()->BeginTransaction();
  auto other = db.Table("Books");
  // The lambdas run later, one per round, on the same component. Some would fail outside a
  // transaction too: Books exists already and has no index ByName. Getting the transaction's code
  // shows that this check comes first.
  struct Case {
    std::function<void()> run;
    int32_t code;
    const char* operation;
  } cases[] = {
      {[&] { other->CreateTable(); }, ecCreateTableInTransaction, "CreateTable"},
      {[&] { other->DeleteTable(); }, ecDeleteTableInTransaction, "DeleteTable"},
      {[&] { other->RenameTable("Other"); }, ecRenameTableInTransaction, "RenameTable"},
      {[&] { other->RenameField("Name", "Title"); }, ecRenameFieldInTransaction, "RenameField"},
      {[&] { other->AddIndex("ByName", "Name", 0); }, ecAddIndexInTransaction, "AddIndex"},
      {[&] { other->DeleteIndex("ByName"); }, ecDeleteIndexInTransaction, "DeleteIndex"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(ErrorCodeOf(c.run, &message), c.code) << c.operation;
    EXPECT_EQ(message.rfind(std::string("Cannot perform '") + c.operation +
                                "' operation on a database in transaction",
                            0),
              0u)
        << message;
    EXPECT_FALSE(other->Active());
  }
  db.Database()->RollbackTransaction();
  EXPECT_TRUE(test::ReadWholeFile(db.Database()->DatabaseFileName()) == before);
  // The refused RenameTable must not have changed the property, since Open below goes by it.
  EXPECT_EQ(other->TableName(), "Books");
  other->Open();
  EXPECT_NE(other->FindField("Name"), nullptr);
  EXPECT_EQ(other->RecordCount(), 0);
}

// A table another component has open cannot change its shape: each
// refusal leaves the file as it was and the open table as it works.
TEST(MaintenanceOnAFile, ATableInUseRefusesEveryChangeOfShape) {
  test::TableDatabase db(false);
  db.CreateTable("Books", {{"Book", dtInteger}, {"Name", dtString, 10}}, {});
  auto user = db.Table("Books");
  user->Open();
  // The row is posted before the file is read, so the bytes kept for comparison include it.
  user->Insert();
  user->FieldByName("Book")->SetAsInteger(1);
  user->Post();
  const std::vector<uint8_t> before = test::ReadWholeFile(db.Database()->DatabaseFileName());
  auto other = db.Table("Books");
  // Gives the CreateTable case a field to create.
  other->FieldDefs().Add("Book", db::ftInteger);
  struct Case {
    std::function<void()> run;
    const char* operation;
  } cases[] = {
      {[&] { other->CreateTable(); }, "CreateTable"},
      {[&] { other->DeleteTable(); }, "DeleteTable"},
      {[&] { other->RenameTable("Other"); }, "RenameTable"},
      {[&] { other->RenameField("Name", "Title"); }, "RenameField"},
  };
  for (const Case& c : cases) {
    std::string message;
    // Any error code will do here; what counts is that the call is refused, keeps its name and
    // releases the database.
    EXPECT_NE(ErrorCodeOf(c.run, &message), 0) << c.operation;
    EXPECT_EQ(other->TableName(), "Books");
    EXPECT_EQ(other->Database(), nullptr) << c.operation;
  }
  EXPECT_TRUE(test::ReadWholeFile(db.Database()->DatabaseFileName()) == before);
  // The component that held the table open must still be able to read it after the four refusals.
  user->Refresh();
  EXPECT_EQ(user->RecordCount(), 1);
  EXPECT_NE(user->FindField("Name"), nullptr);
}

// A table name of 255 characters is taken at create and rename; one of 256
// is refused by both, and the table keeps its name.
TEST_P(MaintenanceTest, ATableNameOf255CharactersIsTakenAnd256Refused) {
  const std::string longest(255, 'T');
  const std::string tooLong(256, 'T');
  auto t = NewTable(longest);
  AddField(*t, "Id", dtInteger);
  t->CreateTable();
  EXPECT_TRUE(db_.Table(longest)->Exists());
  t->Open();
  t->Insert();
  t->FieldByName("Id")->SetAsInteger(7);
  t->Post();
  t->Close();

  auto refused = NewTable(tooLong);
  AddField(*refused, "Id", dtInteger);
  EXPECT_THROW(refused->CreateTable(), std::exception);
  EXPECT_FALSE(db_.Table(tooLong)->Exists());

  EXPECT_THROW(t->RenameTable(tooLong), std::exception);
  EXPECT_EQ(t->TableName(), longest);
  // 254 characters and a closing V make 255 again. A name cut short by one character would lose
  // the V and fail the comparison.
  const std::string other(254, 'U');
  made_.push_back(other + "V");
  t->RenameTable(other + "V");
  EXPECT_EQ(t->TableName(), other + "V");
  t->Open();
  // The row posted under the first name must have come along with the rename.
  EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 7);
  t->Close();
  t->RenameTable(longest);
  EXPECT_TRUE(db_.Table(longest)->Exists());
}

}  // namespace
}  // namespace zdb

namespace zdb {
namespace {

// Two components of one multi-user file, as two programs would open it: an
// index added through an open table needs the table to itself.
TEST(MaintenanceOnAFile, AnIndexIsRefusedWhileAnotherSessionHasTheTableOpen) {
  // Declared first and so destroyed last: the table components go first, then the databases, and
  // the folder with the file after them.
  TempFolder folder;
  const std::string file = folder.File("shared.dbo");
  std::vector<std::unique_ptr<TZDBDatabase>> databases;
  for (const char* name : {"First", "Second"}) {
    auto database = std::make_unique<TZDBDatabase>(nullptr);
    database->SetDatabaseName(name);
    database->SetDatabaseFileName(file);
    database->SetMultiUser(true);
    // The list is empty in the first round alone, so First creates the file and Second connects to
    // the one already there.
    if (databases.empty()) database->CreateDatabase();
    database->SetConnected(true);
    databases.push_back(std::move(database));
  }
  auto maker = std::make_unique<TZDBTable>(nullptr);
  maker->SetDatabaseName("First");
  maker->SetTableName("Books");
  maker->FieldDefs().Add("Book", db::ftInteger);
  maker->CreateTable();
  maker->Open();
  auto other = std::make_unique<TZDBTable>(nullptr);
  other->SetDatabaseName("Second");
  other->SetTableName("Books");
  other->IndexLockBudget = {2, 0};
  // A closed table's own cursor opens exclusively, which the engine refuses.
  EXPECT_EQ(ErrorCodeOf([&] { other->AddIndex("ByBook", "Book", 0); }),
            ecDiskTableExclusiveCursors);
  // With its own table open the same call gets further and is refused for another reason: the
  // first session still has Books open.
  other->Open();
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { other->AddIndex("ByBook", "Book", 0); }, &message),
            ecAddIndexTableInUse);
  EXPECT_EQ(message.rfind("Cannot access table 'Books' in exclusive mode. Table is open by "
                          "another user",
                          0),
            0u)
      << message;
  // Once the first session closes the table, the call refused above succeeds, with the second
  // session's table still open.
  maker->Close();
  other->AddIndex("ByBook", "Book", 0);
  other->IndexDefs().Update();
  EXPECT_EQ(other->IndexDefs().Count(), 1);
}

}  // namespace
}  // namespace zdb
