// What other components ask of the dataset and table components: master
// and detail tables, the variant access and field copies of the SQL
// engine, projections, orderings by field lists, the last autoincrement
// value, the provider's transaction hold, and closing when the database
// disconnects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBVariant.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldClasses.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using test::DatabaseErrorOf;
using testing::ErrorCodeOf;

// Fixture for the tests of a Books table and its Items. The parameter picks a disk (false) or a
// MEMORY (true) database. GoogleTest builds a new fixture for each test, so the rows a test edits
// or adds don't reach the next one.
class ServicesTest : public ::testing::TestWithParam<bool> {
 protected:
  // Books 30 and 31 own three items: 30/A with quantity 3, 30/B with 1 and 31/C with 2. The
  // quantities run in another order than the codes, so a sort by Qty can be told from the key
  // order. The expected strings and counts below rest on these rows.
  ServicesTest() {
    db_.CreateTable("Books", {{"Book", dtInteger, 0, true}, {"Name", dtString, 20}},
                    {{"idxPrimaryKey", "Book", kIndexPrimary | kIndexUnique}});
    db_.CreateTable("Items",
                    {{"Id", dtAutoInc},
                     {"Book", dtInteger, 0, true},
                     {"Code", dtString, 20, true},
                     {"Qty", dtInteger},
                     {"Note", dtMemo}},
                    {{"idxPrimaryKey", "Book;Code", kIndexPrimary | kIndexUnique}});
    auto books = db_.Table("Books");
    books->Open();
    for (int b : {30, 31}) {
      books->Insert();
      books->FieldByName("Book")->SetAsInteger(b);
      books->FieldByName("Name")->SetAsString("Book " + std::to_string(b));
      books->Post();
    }
    auto items = db_.Table("Items");
    items->Open();
    // Id is left unset here, so the engine numbers the rows itself; the autoincrement test expects
    // 3 as the last value.
    for (auto [book, code, qty] : {std::tuple{30, "A", 3}, {30, "B", 1}, {31, "C", 2}}) {
      items->Insert();
      items->FieldByName("Book")->SetAsInteger(book);
      items->FieldByName("Code")->SetAsString(code);
      items->FieldByName("Qty")->SetAsInteger(qty);
      items->FieldByName("Note")->SetAsString(std::string("note ") + code);
      items->Post();
    }
  }
  // Joins the codes of the rows the table shows, in walk order, so one string checks both which
  // rows are visible and how they are sorted: "AB" under book 30, "ACB" by falling quantity.
  static std::string Codes(TZDBTable& t) {
    std::string codes;
    for (test::DataSetWalk walk(t); !t.Eof(); walk.Next())
      codes += t.FieldByName("Code")->AsString();
    return codes;
  }

  test::TableDatabase db_{GetParam()};
};

// Registers the fixture's TEST_P cases twice, including the one further down in the reopened
// namespace, with names ending in Disk or Memory.
INSTANTIATE_TEST_SUITE_P(DiskAndMemory, ServicesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(ServicesTest, ADetailFollowsItsMasterAndNewRowsTakeTheMastersKey) {
  auto books = db_.Table("Books", "idxPrimaryKey");
  auto items = db_.Table("Items", "idxPrimaryKey");
  db::TDataSource source(nullptr);
  source.SetDataSet(books.get());
  items->SetMasterSource(&source);
  items->SetMasterFields("Book");
  // A data source on Items itself would make the table its own master; the assignment has to be
  // refused with this text.
  EXPECT_EQ(DatabaseErrorOf([&] {
              db::TDataSource self(nullptr);
              self.SetDataSet(items.get());
              items->SetMasterSource(&self);
            }),
            "Circular datalinks are not allowed");
  // Set again after the refused assignment, so the rest doesn't depend on which master that
  // attempt left behind.
  items->SetMasterSource(&source);
  books->Open();
  items->Open();
  EXPECT_EQ(Codes(*items), "AB");
  // The master moves from book 30 to 31, and the detail follows without a call on it: "AB" becomes
  // "C".
  books->Next();
  EXPECT_EQ(Codes(*items), "C");
  items->Insert();
  // The test never set Book on the new row; 31 comes from the master's current row.
  EXPECT_EQ(items->FieldByName("Book")->AsInteger(), 31);
  items->FieldByName("Code")->SetAsString("D");
  items->Post();
  EXPECT_EQ(Codes(*items), "CD");
  // With the master closed the detail is no longer limited to one book, so the items of both show,
  // the new D included.
  books->Close();
  EXPECT_EQ(Codes(*items), "ABCD");
  items->Close();
  // The source is declared after the table and so is destroyed before it; the link is dropped
  // while both still exist.
  items->SetMasterSource(nullptr);
}

TEST_P(ServicesTest, VariantsProjectionsAndFieldCopiesOfTheSqlEngine) {
  auto items = db_.Table("Items", "idxPrimaryKey");
  items->Open();
  TZDBVariant value;
  // Fields go by their zero-based place in the table definition: 2 is Code, 3 is Qty and 4 is
  // Note, the memo.
  items->GetFieldVariant(value, 2, false);
  EXPECT_EQ(value.GetAsString(), "A");
  items->GetFieldVariant(value, 4, false);
  EXPECT_EQ(value.GetAsString(), "note A");
  items->Edit();
  TZDBVariant qty;
  // Text goes into an integer field here: the variant holds "42" and Qty must read back as the
  // number 42.
  qty.SetAsString("42");
  items->SetFieldVariant(qty, 3, true);
  TZDBVariant note;
  note.SetAsString("changed");
  items->SetFieldVariant(note, 4, false);
  items->Post();
  EXPECT_EQ(items->FieldByName("Qty")->AsInteger(), 42);
  EXPECT_EQ(items->FieldByName("Note")->AsString(), "changed");

  // A copy of one field into another dataset's record, and of a field
  // object's value.
  auto other = db_.Table("Items", "idxPrimaryKey");
  other->Open();
  // The second component stands on C while the first is still on A, so a 42 read there can only
  // come from the copy, as C started with 2.
  other->Last();
  other->Edit();
  items->CopyFieldValueTo(3, false, *other, 3);
  CopyTFieldValue(*items->FieldByName("Note"), *other->FieldByName("Note"));
  other->Post();
  EXPECT_EQ(other->FieldByName("Qty")->AsInteger(), 42);
  EXPECT_EQ(other->FieldByName("Note")->AsString(), "changed");
  other->Close();
  // The target was just closed, so the same copy that worked above now has to fail with the error
  // about the destination.
  EXPECT_EQ(ErrorCodeOf([&] { items->CopyFieldValueTo(3, false, *other, 3); }),
            ecGuardCopyFieldDest);

  // A projection shows the named fields under their aliases.
  items->SetFieldProjection({"Code", "Qty"}, {"", "Amount"});
  EXPECT_EQ(items->FieldCount(), 2);
  EXPECT_EQ(items->FieldByName("Amount")->AsInteger(), 42);
  EXPECT_EQ(Codes(*items), "ABC");
  // One field with no aliases: the two lists must be of equal length. The refusal leaves the table
  // open.
  EXPECT_EQ(ErrorCodeOf([&] { items->SetFieldProjection({"Code"}, {}); }),
            ecCursorProjectionLengths);
  EXPECT_TRUE(items->Active());
}

TEST_P(ServicesTest, OrderingsByFieldListsAndTheLastAutoincrementValue) {
  auto items = db_.Table("Items", "idxPrimaryKey");
  items->Open();
  EXPECT_FALSE(items->HasIndexForFields({"Qty"}, {"ASC"}, {"CASE"}));
  bool created = false;
  // The last argument reports whether an index had to be made. The first call creates one; the
  // same request again returns the same name and sets the flag back to false.
  std::string name = items->EnsureIndexForFields({"Qty"}, {"ASC"}, {"CASE"}, created);
  EXPECT_TRUE(created);
  EXPECT_TRUE(items->HasIndexForFields({"Qty"}, {"ASC"}, {"CASE"}));
  EXPECT_EQ(items->EnsureIndexForFields({"Qty"}, {"ASC"}, {"CASE"}, created), name);
  EXPECT_FALSE(created);
  items->SortByFields({"Qty"}, {"DESC"}, {"CASE"});
  EXPECT_TRUE(items->HasSortFields());
  // By falling quantity: A has 3, C has 2, B has 1.
  EXPECT_EQ(Codes(*items), "ACB");
  auto copy = db_.Table("Items");
  copy->Open();
  // The second component takes over the ordering without being given the field list.
  copy->CopySortOrder(*items);
  EXPECT_EQ(Codes(*copy), "ACB");
  EXPECT_EQ(items->GetLastAutoInc("Id"), 3);
  EXPECT_EQ(items->GetLastAutoIncByNumber(0), 3);
}

TEST_P(ServicesTest, TheProviderHoldsTheDatabaseForItsTransaction) {
  auto items = db_.Table("Items");
  items->Open();
  EXPECT_FALSE(items->ProviderInTransaction());
  items->ProviderStartTransaction();
  // The transaction takes its own hold on the database, apart from the one of the open table.
  // Closing the table therefore keeps the database attached until the transaction ends and gives
  // that hold up.
  EXPECT_TRUE(items->HoldsDatabaseUse(duProvider));
  EXPECT_TRUE(items->ProviderInTransaction());
  items->Close();
  EXPECT_NE(items->Database(), nullptr);  // reason 10 still holds it
  items->ProviderEndTransaction(false);
  EXPECT_FALSE(items->HoldsDatabaseUse(duProvider));
  EXPECT_EQ(items->Database(), nullptr);

  // With no handler assigned the update counts as not handled.
  EXPECT_FALSE(items->ProviderUpdateRecord(TUpdateKind::ukModify));
  TUpdateAction answer = TUpdateAction::uaApplied;
  // The handler is entered with uaFail as the preset action. It captures the answer by reference,
  // so changing that variable changes the next reply: uaApplied gives true, uaSkip gives false.
  items->OnUpdateRecord = [&](db::TDataSet*, TUpdateKind, TUpdateAction& action) {
    EXPECT_EQ(action, TUpdateAction::uaFail);
    action = answer;
  };
  EXPECT_TRUE(items->ProviderUpdateRecord(TUpdateKind::ukInsert));
  answer = TUpdateAction::uaSkip;
  EXPECT_FALSE(items->ProviderUpdateRecord(TUpdateKind::ukDelete));
}

// Disconnecting closes the open table and detaches it from the database, yet the component stays
// usable: opening it again reconnects the database.
TEST(TableOnAFile, ADisconnectClosesTheTablesOfTheDatabase) {
  test::TableDatabase db(false);
  db.CreateTable("Books", {{"Book", dtInteger}}, {});
  auto books = db.Table("Books");
  books->Open();
  EXPECT_EQ(books->Database(), db.Database());
  db.Database()->SetConnected(false);
  EXPECT_FALSE(books->Active());
  EXPECT_EQ(books->Database(), nullptr);
  books->Open();
  EXPECT_TRUE(db.Database()->Connected());
}

}  // namespace
}  // namespace zdb

namespace zdb {
namespace {

TEST_P(ServicesTest, TheTablesAnswersToAProvider) {
  auto items = db_.Table("Items");
  EXPECT_EQ(items->ProviderKeyFields(), "Book;Code");
  EXPECT_EQ(items->ProviderTableName(), "Items");
  items->SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(items->ProviderDefaultOrder().has_value());
  // The default order is the index chosen by name just above.
  EXPECT_EQ(items->ProviderDefaultOrder()->Name(), "idxPrimaryKey");
  EXPECT_EQ(items->ProviderIndexDefs({db::ixPrimary}).size(), 1u);
  EXPECT_TRUE(items->ProviderIndexDefs({db::ixDescending}).empty());

  db::TParams params;
  // One value for a key of two fields, Book and Code: 30 alone matches both A and B. Setting an
  // empty parameter list afterwards brings back all three rows.
  params.CreateParam(db::ftInteger, "")->SetAsInteger(30);
  items->ProviderSetParams(params);
  EXPECT_EQ(items->RecordCount(), 2);
  items->ProviderSetParams(db::TParams());
  EXPECT_EQ(items->RecordCount(), 3);

  items->Close();
  items->ProviderSetCommandText("");
  EXPECT_EQ(items->TableName(), "Items");
  // The command text acts as the table name, and the key fields follow it from Book;Code to the
  // single field Book.
  items->ProviderSetCommandText("Books");
  EXPECT_EQ(items->TableName(), "Books");
  EXPECT_EQ(items->ProviderKeyFields(), "Book");
  // Asking for the key of a table that doesn't exist has to return normally instead of throwing.
  auto missing = db_.Table("NoSuchTable");
  EXPECT_EQ(missing->ProviderKeyFields(), "");
}

}  // namespace
}  // namespace zdb
