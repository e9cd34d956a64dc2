// The index and constraint managers of a table, over a model index: key
// changes fanned out, temporary indexes rebuilt when stale, definitions
// dropped with a failed tree, and every constraint's check and message.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "platform/rtl/Random.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"
#include "tests/engine/storage/table/ModelIndex.h"

namespace zdb {
namespace {

using test::ModelIndex;
using test::ModelIndexLog;
using test::NativeErrorOf;

// Table T: A INTEGER, B INTEGER, F STRING(5); index PK (A, B) primary,
// index U (F) unique; PRIMARY KEY over PK, UNIQUE over U, NOT NULL on F
// (unnamed), CHECK 5 <= B <= 10.
class TableManagersTest : public ::testing::Test {
 protected:
  TableManagersTest() {
    cursor_.SetTableName("T");
    table_ = static_cast<test::TestTableData*>(data_.GetTableData(cursor_));
    TZDBFieldDefs fields;
    for (auto [name, type, size] : {std::tuple{"A", dtInteger, 0}, std::tuple{"B", dtInteger, 0},
                                    std::tuple{"F", dtString, 5}}) {
      TZDBFieldDef* def = fields.AddFieldDef();
      def->Name = std::string(name);
      def->SetDataType(type, size);
    }
    TZDBIndexDefs indexes;
    TZDBIndexDef* pk = indexes.AddIndexDef();
    pk->Name = std::string("PK");
    pk->Primary = 1;
    pk->SetColumns({"A", "B"}, {"", ""}, {"", ""});
    TZDBIndexDef* unique = indexes.AddIndexDef();
    unique->Name = std::string("U");
    unique->Unique = 1;
    unique->SetColumns({"F"}, {""}, {""});
    TZDBConstraintDefs constraints;
    for (const TZDBIndexDef* index : {pk, unique}) AddIndexKeyConstraint(*index, constraints);
    constraints.AddNotNull()->Pairs[2].Name = "F";
    TZDBConstraintDefCheck* check = constraints.AddCheck();
    check->Name = std::string("RangeOfB");
    check->Pairs[2].Name = "B";
    check->MinValue.SetAsInteger(5);
    check->MaxValue.SetAsInteger(10);
    table_->CreateTable(&cursor_, fields, indexes, constraints);
    table_->IndexManager()->SetIndexFactory(
        [this](TZDBIndexOwner* owner) { return std::make_unique<ModelIndex>(owner, &log_); });
    table_->IndexManager()->CreateAllIndexes(kEngineSessionID, TZDBIndexBuild::Empty);

    cursor_.SetSession(&session_);
    session_.SetSessionID(0);
    cursor_.UseFields(table_->FieldDefs());
    buffer_.assign(static_cast<size_t>(cursor_.Layout().RecordBufferSize), 0);
    old_.assign(buffer_.size(), 0);
    cursor_.SetRecordBuffer(buffer_.data());
    table_->AttachCursor(&cursor_, {.SessionID = 0});
  }
  ~TableManagersTest() override { table_->DetachCursor(&cursor_); }

  // A record in buffer_: a NULL is given as INT32_MIN or nullptr.
  void Fill(int32_t a, int32_t b, const char* f) {
    cursor_.InitRecordBuffer(buffer_.data(), false);
    if (a != INT32_MIN) cursor_.SetFieldData(0, &a, buffer_.data());
    if (b != INT32_MIN) cursor_.SetFieldData(1, &b, buffer_.data());
    if (f) cursor_.SetFieldData(2, f, buffer_.data());
  }
  void Insert(int32_t a, int32_t b, const char* f) {
    Fill(a, b, f);
    const TZDBRecordChangeResult inserted =
        table_->InsertRecord({.SessionID = 0, .Buffer = buffer_.data()});
    ASSERT_TRUE(inserted.Done);
    table_->IndexManager()->InsertKeys({0, buffer_.data(), nullptr, inserted.RecordID});
  }
  // The code and message of the first violation of the record in buffer_.
  int32_t Check(std::string* message = nullptr, bool isInsert = true) {
    return NativeErrorOf(
        [&] {
          table_->CheckConstraints({.SessionID = 0,
                                    .Buffer = buffer_.data(),
                                    .OldBuffer = old_.data(),
                                    .IsInsert = isInsert,
                                    .OnViolation = TZDBViolation::Raise});
        },
        message);
  }
  size_t KeysOf(const char* indexName) {
    const TZDBIndexDef* def = table_->IndexDefs().FindByName(indexName);
    return log_.Trees[def->RootPageNo].size();
  }

  test::TestDatabaseData data_;
  test::TestSession session_;
  test::TestCursor cursor_;
  test::TestTableData* table_ = nullptr;
  ModelIndexLog log_;
  std::vector<uint8_t> buffer_, old_;
};

TEST_F(TableManagersTest, ConstraintsAreResolvedAndNamed) {
  const TZDBConstraintDefs& defs = table_->ConstraintDefs();
  ASSERT_EQ(defs.GetCount(), 4);
  EXPECT_EQ(defs.Get(0)->Name, "C_PK$A$B");
  EXPECT_EQ(defs.Get(2)->Name, "$C_NotNull$T$F");
  const TZDBFieldDefs& fields = table_->FieldDefs();
  const auto* pk = static_cast<const TZDBConstraintDefUnique*>(defs.Get(0));
  EXPECT_EQ(pk->Pairs[2].ObjectID, table_->IndexDefs().FindByName("PK")->ObjectID);
  EXPECT_EQ(pk->Columns[1].FieldObjectID, fields.GetFieldDef(1)->ObjectID);
  EXPECT_EQ(pk->Pairs[1].Name, "T");

  // A second unnamed NOT NULL on the same field takes a number behind the
  // name; a long name keeps its number inside the stored length.
  rtl::SetRandSeed(1);
  TZDBBaseConstraintManager& manager = *table_->ConstraintManager();
  manager.MutableConstraintDefs().AddNotNull()->Pairs[2].Name = "F";
  manager.NameUnnamedConstraints();
  const std::string& second = defs.Get(4)->Name;
  EXPECT_EQ(second.rfind("$C_NotNull$T$F", 0), 0u);
  EXPECT_GT(second.size(), std::string("$C_NotNull$T$F").size());
  EXPECT_EQ(second.find_first_not_of("0123456789", 14), std::string::npos);
  table_->SetTableName(std::string(300, 'x'));
  manager.MutableConstraintDefs().AddCheck()->Pairs[2].Name = "B";
  manager.MutableConstraintDefs().AddCheck()->Pairs[2].Name = "B";
  manager.NameUnnamedConstraints();
  EXPECT_EQ(defs.Get(5)->Name.size(), 254u);
  EXPECT_NE(defs.Get(6)->Name, defs.Get(5)->Name);
  EXPECT_EQ(defs.Get(6)->Name.size(), 254u);

  struct Case {
    TZDBConstraintKind kind;
    const char* target;
    const char* column;
    int32_t code;
  } cases[] = {{ckPrimaryKey, "NoIndex", "A", ecConstraintPrimaryIndexNotFound},
               {ckUnique, "NoIndex", "A", ecConstraintUniqueIndexNotFound},
               {ckPrimaryKey, "PK", "Q", ecConstraintPrimaryFieldNotFound},
               {ckUnique, "U", "Q", ecConstraintUniqueFieldNotFound},
               {ckNotNull, "Q", nullptr, ecConstraintFieldNotFound},
               {ckCheck, "Q", nullptr, ecConstraintFieldNotFound}};
  for (const Case& c : cases) {
    TZDBConstraintDefs scratch;
    TZDBConstraintDef* def = c.kind == ckPrimaryKey ? scratch.AddPrimaryKey()
                             : c.kind == ckUnique   ? scratch.AddUnique()
                             : c.kind == ckNotNull
                                 ? static_cast<TZDBConstraintDef*>(scratch.AddNotNull())
                                 : scratch.AddCheck();
    def->Pairs[2].Name = c.target;
    if (c.column) static_cast<TZDBConstraintDefUnique*>(def)->Columns.push_back({c.column, 0});
    EXPECT_EQ(NativeErrorOf([&] { manager.ResolveConstraint(*def); }), c.code) << c.code;
  }
}

TEST_F(TableManagersTest, ViolationsAndTheirMessages) {
  std::string message;
  Fill(INT32_MIN, INT32_MIN, "x");
  EXPECT_EQ(Check(&message), ecConstraintKeyNull);
  EXPECT_NE(message.find("Constraint 'C_PK$A$B' violated. Value in field 'A,B' cannot be null"),
            std::string::npos);

  Fill(1, INT32_MIN, nullptr);  // one key column NULL passes; F is NULL
  EXPECT_EQ(Check(&message), ecConstraintNotNullViolated);
  EXPECT_NE(message.find("Constraint '$C_NotNull$T$F' violated. Value in field 'F' cannot be "
                         "null"),
            std::string::npos);

  // Inclusive bounds; NULL passes both.
  for (auto [b, code] : {std::pair{5, 0},
                         {10, 0},
                         {4, ecConstraintCheckBelowMin},
                         {11, ecConstraintCheckAboveMax},
                         {INT32_MIN, 0}}) {
    Fill(1, b, "x");
    EXPECT_EQ(Check(&message), code) << b;
  }
  Fill(1, 11, "x");
  Check(&message);
  EXPECT_NE(message.find("Value in field 'B' cannot be greater than '10'"), std::string::npos);
  EXPECT_FALSE(table_->CheckConstraints(
      {.SessionID = 0, .Buffer = buffer_.data(), .OnViolation = TZDBViolation::Answer}));

  Insert(1, 5, "x");
  Fill(1, 5, "y");
  EXPECT_EQ(Check(&message), ecConstraintPrimaryKeyDuplicate);
  EXPECT_NE(message.find("Primary Key constraint 'C_PK$A$B' violated. Duplicate found."),
            std::string::npos);
  Fill(2, 5, "x");
  EXPECT_EQ(Check(&message), ecConstraintUniqueDuplicate);
  // An update that keeps its own key is no duplicate; one that takes
  // another record's key is.
  Fill(1, 5, "x");
  old_ = buffer_;
  EXPECT_EQ(Check(nullptr, false), 0);
  Insert(3, 6, "z");
  Fill(1, 5, "x");
  old_ = buffer_;
  Fill(3, 6, "x");
  EXPECT_EQ(Check(nullptr, false), ecConstraintPrimaryKeyDuplicate);
}

TEST_F(TableManagersTest, KeysFanOutToEveryIndex) {
  Insert(1, 5, "a");
  Insert(2, 6, "b");
  EXPECT_EQ(KeysOf("PK"), 2u);
  EXPECT_EQ(KeysOf("U"), 2u);

  // An update moves the changed key only.
  Fill(2, 6, "b");
  old_ = buffer_;
  Fill(2, 6, "c");
  const TZDBCursorRecord update{0, buffer_.data(), old_.data(), {1, 0}};
  table_->IndexManager()->UpdateKeys(update, true);
  EXPECT_EQ(KeysOf("U"), 1u);
  table_->IndexManager()->UpdateKeys(update, false);
  EXPECT_EQ(KeysOf("U"), 2u);
  EXPECT_EQ(log_.Trees[table_->IndexDefs().FindByName("U")->RootPageNo].count(
                std::string("\1c\0\0\0\0\0", 7)),
            1u);

  // DeleteKeys reads the stored record first; a record gone changes nothing.
  table_->IndexManager()->DeleteKeys(0, {0, 0}, buffer_.data());
  EXPECT_EQ(KeysOf("PK"), 1u);
  table_->RecordManager()->DeleteRecord(0, {0, 0});
  table_->IndexManager()->DeleteKeys(0, {0, 0}, buffer_.data());
  EXPECT_EQ(KeysOf("PK"), 1u);

  // A step from a vanished record is placed by its key values.
  TZDBRecordRequest request;
  request.Mode = grmNext;
  request.IndexID = table_->IndexDefs().FindByName("PK")->ObjectID;
  request.RecordID = {0, 0};
  request.Buffer = buffer_.data();
  TZDBIndexPositionCache cache;
  table_->IndexManager()->GetRecordByIndex(0, request, 0, cache);
  EXPECT_EQ(log_.NearKeySteps, 1);
  request.RecordID = {1, 0};
  table_->IndexManager()->GetRecordByIndex(0, request, 0, cache);
  EXPECT_EQ(log_.Steps, 1);
  EXPECT_EQ(NativeErrorOf([&] { table_->IndexManager()->GetIndex(999); }),
            ecIndexManagerIndexNotFound);
}

TEST_F(TableManagersTest, AFailedTreeDropsItsDefinition) {
  TZDBIndexDef def;
  def.Name = std::string("ByB");
  def.SetColumns({"B"}, {""}, {""});
  log_.FailNextCreate = true;
  EXPECT_EQ(NativeErrorOf([&] { table_->CreateIndex(def, &cursor_); }), ecBTreeIntegrity);
  EXPECT_EQ(table_->IndexDefs().FindByName("ByB"), nullptr);
  EXPECT_EQ(table_->ConstraintDefs().GetCount(), 4);

  // A unique index brings its constraint, and takes it away again.
  def.Unique = 1;
  table_->CreateIndex(def, &cursor_);
  EXPECT_GT(def.RootPageNo, 0);
  EXPECT_EQ(table_->IndexDefs().FindByName("ByB")->RootPageNo, def.RootPageNo);
  ASSERT_EQ(table_->ConstraintDefs().GetCount(), 5);
  EXPECT_EQ(table_->ConstraintDefs().Get(4)->Name, "C_Unique$B");
  table_->DropIndex(def.ObjectID, &cursor_);
  EXPECT_EQ(table_->ConstraintDefs().GetCount(), 4);
  EXPECT_EQ(table_->IndexDefs().GetCount(), 2);
}

TEST_F(TableManagersTest, StaleTemporaryIndexesAreRebuilt) {
  Insert(1, 5, "a");
  bool created = false;
  std::string name;
  table_->FindOrCreateIndexOnFields(cursor_, {"F"}, {"DESC"}, {"NO_CASE"}, created, name);
  EXPECT_TRUE(created);
  EXPECT_EQ(name.rfind("TEMPORARY_INDEX_{", 0), 0u);
  const TZDBIndexDef& temp = *table_->IndexDefs().FindByName(name);
  EXPECT_EQ(temp.Temporary, 255);
  EXPECT_EQ(temp.OwnerSessionID, 0);
  EXPECT_EQ(KeysOf(name.c_str()), 1u);
  // The same session finds it again; another session does not see it.
  table_->FindOrCreateIndexOnFields(cursor_, {"F"}, {"DESC"}, {"NO_CASE"}, created, name);
  EXPECT_FALSE(created);
  session_.SetSessionID(1);
  EXPECT_FALSE(table_->IndexExistsOnFields(cursor_, {"F"}, {"DESC"}, {"NO_CASE"}));
  session_.SetSessionID(0);

  // Changes that pass through the index manager keep it in step.
  Insert(2, 6, "b");
  EXPECT_FALSE(table_->IndexManager()->RefreshTemporaryIndexes(0));
  // A change behind its back (another session's write, a rollback) leaves it
  // stale: the rebuild reads the table again.
  Fill(3, 7, "c");
  TZDBRecordID id;
  table_->RecordManager()->InsertRecord(1, buffer_.data(), id);
  table_->RollbackTransaction(0);
  EXPECT_EQ(log_.Rebuilds, 1);
  EXPECT_EQ(KeysOf(name.c_str()), 3u);
  EXPECT_FALSE(table_->IndexManager()->RefreshTemporaryIndexes(0));
  EXPECT_EQ(table_->IndexDefs().FindByName(name)->BuildStamp, table_->ChangeCounter());
}

// Table datas: found without regard to case, made once, and freed only by
// their database data, when unused and dropped or not kept without cursors.
TEST(DatabaseDataTest, TableDatasAreFoundSharedAndReleased) {
  for (TZDBTableKind kind : {TZDBTableKind::Disk, TZDBTableKind::Memory}) {
    test::TestDatabaseData data;
    data.TableKind = kind;
    test::TestCursor a, b;
    a.SetTableName("ITEMS");
    b.SetTableName("items");
    EXPECT_EQ(data.FindTableData(b), nullptr);
    EXPECT_FALSE(data.TableExists("Items"));
    TZDBTableData* table = data.GetTableData(a);
    EXPECT_EQ(data.GetTableData(b), table);
    EXPECT_EQ(data.FindTableData(b), table);
    EXPECT_TRUE(data.TableExists("Items"));
    EXPECT_FALSE(data.TableExists("Books"));

    table->AttachCursor(&a, {});
    EXPECT_FALSE(data.ReleaseTableData(table));  // a cursor holds it
    table->DetachCursor(&a);
    if (kind == TZDBTableKind::Disk) {
      EXPECT_TRUE(data.ReleaseTableData(table));
    } else {
      EXPECT_FALSE(data.ReleaseTableData(table));  // lives until dropped
      table->DropTable(nullptr, false);
      EXPECT_TRUE(data.ReleaseTableData(table));
    }
    EXPECT_EQ(data.FindTableData(a), nullptr);
  }
}

}  // namespace
}  // namespace zdb
