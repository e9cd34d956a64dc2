// TZDBQuery over a disk and a MEMORY database: a result shown as a
// dataset, parameters, a live one-table result edited through the query, a
// join read-only, the text's guards (30142, 20034, 30141), RowsAffected
// before and after a run, a text change closing the query, a detail query
// following its master, the provider's order and table name, and the
// provider's statement run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/dataset/ZDBQuery.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBSQLProcessor.h"
#include "engine/sql/ZDBSQLTable.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/sql/SQLTestSupport.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb {
namespace {

int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EZDBException& e) {
    return e.NativeError();
  }
  return 0;
}

class QueryTest : public ::testing::TestWithParam<bool> {
 protected:
  QueryTest() {
    db_.CreateTable("Items",
                    {{"Id", dtInteger, 0, true}, {"Name", dtString, 20}, {"Loc", dtInteger}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
    db_.CreateTable("Locs", {{"Loc", dtInteger}, {"Title", dtString, 20}}, {});
    auto items = db_.Table("Items");
    items->Open();
    const std::tuple<int, const char*, int> rows[] = {
        {1, "lamp", 10}, {2, "desk", 20}, {3, "chair", 10}, {4, "rug", 30}};
    for (const auto& [id, name, loc] : rows) {
      items->Insert();
      items->FieldByName("Id")->SetAsInteger(id);
      items->FieldByName("Name")->SetAsString(name);
      items->FieldByName("Loc")->SetAsInteger(loc);
      items->Post();
    }
    auto locs = db_.Table("Locs");
    locs->Open();
    for (const auto& [loc, title] : {std::pair{10, "hall"}, std::pair{20, "study"}}) {
      locs->Insert();
      locs->FieldByName("Loc")->SetAsInteger(loc);
      locs->FieldByName("Title")->SetAsString(title);
      locs->Post();
    }
  }

  std::unique_ptr<TZDBQuery> Query(const std::string& sql) {
    auto q = std::make_unique<TZDBQuery>(nullptr);
    q->SetDatabaseName(db_.Name());
    q->SQL().SetText(sql);
    return q;
  }
  static std::string Column(TZDBQuery& q, const char* field) {
    std::string text;
    for (test::DataSetWalk walk(q); !q.Eof(); walk.Next()) {
      if (!text.empty()) text += ' ';
      text += q.FieldByName(field)->AsString();
    }
    return text;
  }

  test::TableDatabase db_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, QueryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(QueryTest, ShowsTheResultWithParameters) {
  auto q = Query("SELECT Name AS N, Id FROM Items WHERE Loc = :L ORDER BY N");
  ASSERT_EQ(q->Params().Count(), 1);
  q->Params().ParamByName("L")->SetAsInteger(10);
  EXPECT_EQ(q->RowsAffected(), -1);
  q->Open();
  EXPECT_EQ(Column(*q, "N"), "chair lamp");
  EXPECT_TRUE(q->ReadOnly());
  EXPECT_EQ(q->RowsAffected(), 0);
  // A change of the text closes the query and keeps the parameter's value.
  q->SQL().SetText("SELECT Id FROM Items WHERE Loc = :L AND Id > 1");
  EXPECT_FALSE(q->Active());
  q->Open();
  EXPECT_EQ(Column(*q, "Id"), "3");
}

TEST_P(QueryTest, LiveOneTableResultIsEditableAJoinIsNot) {
  auto q = Query("SELECT Id, Name FROM Items WHERE Loc = 10");
  q->SetRequestLive(true);
  q->Open();
  EXPECT_FALSE(q->ReadOnly());
  q->First();
  q->Edit();
  q->FieldByName("Name")->SetAsString("lantern");
  q->Post();
  q->Close();
  auto check = Query("SELECT Name FROM Items WHERE Id = 1");
  check->Open();
  EXPECT_EQ(Column(*check, "Name"), "lantern");

  auto join = Query("SELECT I.Id, L.Title FROM Items I JOIN Locs L ON I.Loc = L.Loc");
  join->SetRequestLive(true);
  join->Open();
  EXPECT_TRUE(join->ReadOnly());
  EXPECT_EQ(join->RecordCount(), 3);
}

TEST_P(QueryTest, GuardsAndRowCounts) {
  auto tiny = Query("X");
  EXPECT_EQ(CodeOf([&] { tiny->Open(); }), ecQueryNoStatement);
  auto empty = Query("");
  EXPECT_EQ(CodeOf([&] { empty->ExecSQL(); }), ecQueryExecuteNoStatement);
  // A text of blanks is the processor's "Blank SQL command".
  auto blanks = Query("    ");
  EXPECT_EQ(CodeOf([&] { blanks->ExecSQL(); }), ecSQLBlankText);
  auto q = Query("SELECT Id FROM Items");
  q->Open();
  EXPECT_EQ(CodeOf([&] { q->Prepare(); }), ecQuerySQLWhileOpen);
  q->Close();
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 0);
  q->Unprepare();
  EXPECT_EQ(q->RowsAffected(), 0);
  // The provider's statement runs through a query of the same database.
  auto table = db_.Table("Items");
  EXPECT_EQ(table->ProviderExecuteSql("SELECT Id FROM Items", nullptr), 0);
}

TEST_P(QueryTest, DetailQueryFollowsItsMaster) {
  auto locs = db_.Table("Locs");
  locs->Open();
  db::TDataSource source(nullptr);
  source.SetDataSet(locs.get());
  auto q = Query("SELECT Id, Loc FROM Items WHERE Loc = :Loc ORDER BY Id");
  q->SetDataSource(&source);
  q->Open();
  locs->First();
  EXPECT_EQ(Column(*q, "Id"), "1 3");
  // Another master record runs the query again.
  locs->Next();
  EXPECT_EQ(Column(*q, "Id"), "2");
  std::vector<db::TField*> master, detail;
  q->DetailLinkFields(master, detail);
  ASSERT_EQ(master.size(), 1u);
  EXPECT_EQ(master[0], locs->FieldByName("Loc"));
  EXPECT_EQ(detail[0], q->FieldByName("Loc"));
  // A value the program gives stays its own.
  q->Close();
  q->Params().ParamByName("Loc")->SetAsInteger(30);
  q->Open();
  EXPECT_EQ(Column(*q, "Id"), "4");
  // A query cannot follow itself.
  db::TDataSource own(nullptr);
  own.SetDataSet(q.get());
  EXPECT_THROW(q->SetDataSource(&own), rtl::Exception);
}

TEST_P(QueryTest, GivingBackTheDatabaseUnprepares) {
  // Prepared only for its run, a query is unprepared as it closes: the live
  // result's table goes with the processor, before the database.
  auto q = Query("SELECT Id, Name FROM Items WHERE Loc = 10");
  q->SetRequestLive(true);
  q->Open();
  EXPECT_TRUE(q->Prepared());
  q->Close();
  EXPECT_FALSE(q->Prepared());
  EXPECT_EQ(q->RowsAffected(), -1);
  q->ExecSQL();
  EXPECT_FALSE(q->Prepared());
  EXPECT_EQ(q->RowsAffected(), 0);

  // Prepared by the program, it holds the database and stays prepared
  // through its runs until it unprepares.
  q->Prepare();
  q->Open();
  q->Close();
  q->ExecSQL();
  EXPECT_TRUE(q->Prepared());
  q->Unprepare();
  EXPECT_FALSE(q->Prepared());
  EXPECT_EQ(q->RowsAffected(), 0);
  // A change of the text unprepares it too.
  q->Prepare();
  q->SQL().SetText("SELECT Id FROM Items");
  EXPECT_FALSE(q->Prepared());
  q->Open();
  EXPECT_EQ(Column(*q, "Id"), "1 2 3 4");
}

// A query the program prepared runs again from what its last run built
// (no parse): each run answers from the tables as they are then, whatever
// changed between the runs, and a parameter of another type is read as a
// new statement would read it.
TEST_P(QueryTest, APreparedQueryRunsAgainOnTheTablesAsTheyAre) {
  auto q = Query("SELECT Id, Name FROM Items WHERE Loc = :L ORDER BY Id");
  q->Prepare();
  auto other = Query("");
  struct Case {
    const char* Change;  // run by another query first, or nullptr
    int Loc;
    const char* Ids;
  };
  const Case cases[] = {
      {nullptr, 10, "1 3"},
      {nullptr, 20, "2"},
      {"INSERT INTO Items VALUES (5, 'vase', 20)", 20, "2 5"},
      {"DELETE FROM Items WHERE Id = 2", 20, "5"},
      {"UPDATE Items SET Loc = 20 WHERE Id = 3", 20, "3 5"},
      {"CREATE INDEX ByLoc ON Items (Loc)", 10, "1"},
      {"DROP INDEX Items.ByLoc", 20, "3 5"},
      {"CREATE INDEX ByLoc ON Items (Loc)", 20, "3 5"},
      {"TRUNCATE TABLE Items", 20, ""},
      {"INSERT INTO Items VALUES (6, 'shelf', 20), (7, 'bin', 30)", 20, "6"},
  };
  for (const Case& c : cases) {
    if (c.Change) {
      other->SQL().SetText(c.Change);
      other->ExecSQL();
    }
    const int64_t runsAgain = StatementStats().RunAgain;
    q->Params().ParamByName("L")->SetAsInteger(c.Loc);
    q->Open();
    EXPECT_EQ(Column(*q, "Id"), c.Ids) << (c.Change ? c.Change : "") << " / " << c.Loc;
    q->Close();
    // Only a change of the table's definitions makes the query parse again.
    const bool definitions =
        c.Change && (std::string(c.Change).find("INDEX") != std::string::npos ||
                     std::string(c.Change).find("TRUNCATE") == 0);
    if (&c != &cases[0] && !definitions) {
      EXPECT_EQ(StatementStats().RunAgain, runsAgain + 1) << (c.Change ? c.Change : "");
    }
  }
  // Another connection's commit.
  {
    TZDBLocalSession other;
    other.DatabaseName = db_.Memory() ? std::string(TZDBLocalSession::kMemoryDatabase) : "Inv2";
    if (!db_.Memory()) other.DatabaseFileName = db_.Database()->DatabaseFileName();
    other.SetConnected(true);
    TZDBCursorOptions options;
    options.InMemory = db_.Memory();
    TZDBSQLTable items(other, "Items", options);
    items.Open();
    other.StartTransaction();
    items.Append();
    TZDBVariant v;
    v.SetAsInteger(8);
    items.SetFieldValue(v, 0, true);
    v.SetAsInteger(20);
    items.SetFieldValue(v, 2, true);
    ASSERT_EQ(items.PostChange(true), 0);
    other.Commit(false);
    items.Close();
    other.SetConnected(false);
  }
  const int64_t runsAgain = StatementStats().RunAgain;
  q->Open();
  EXPECT_EQ(Column(*q, "Id"), "6 8");
  q->Close();
  EXPECT_EQ(StatementStats().RunAgain, runsAgain + 1);
  // A parameter of another type is parsed as a new statement.
  q->Params().ParamByName("L")->SetAsString("30");
  q->Open();
  EXPECT_EQ(Column(*q, "Id"), "7");
  q->Close();
  // A NULL between two integers: the value after it is the one read, not
  // one a run before it left.
  for (const auto& [loc, ids] : {std::pair<int, const char*>{30, "7"}, {-1, ""}, {20, "6 8"}}) {
    db::TParam* p = q->Params().ParamByName("L");
    if (loc < 0) {
      p->Clear();
    } else {
      p->SetAsInteger(loc);
    }
    q->Open();
    EXPECT_EQ(Column(*q, "Id"), ids) << loc;
    q->Close();
  }
  // The table dropped: the run fails as the query's first run would.
  other->SQL().SetText("DROP TABLE Items");
  other->ExecSQL();
  auto fresh = Query("SELECT Id, Name FROM Items WHERE Loc = 20");
  const int32_t expected = CodeOf([&] { fresh->Open(); });
  EXPECT_NE(expected, 0);
  EXPECT_EQ(CodeOf([&] { q->Open(); }), expected);
}

// Prepared INSERT, UPDATE and DELETE run again from what their last run
// built: each run changes the table as it is then, whatever changed it
// between the runs; a run that failed (a duplicate key) leaves the
// statement to be parsed again, and a dropped table fails the run as it
// fails a statement parsed anew.
TEST_P(QueryTest, PreparedChangesRunAgainOnTheTableAsItIs) {
  auto insert = Query("INSERT INTO Items VALUES (:I, :N, :L)");
  auto update = Query("UPDATE Items SET Name = :N WHERE Id = :I");
  auto remove = Query("DELETE FROM Items WHERE Id = :I");
  for (auto* q : {insert.get(), update.get(), remove.get()}) q->Prepare();
  auto other = Query("");
  auto contents = [&] {
    auto all = Query("SELECT Id, Name FROM Items ORDER BY Id");
    all->Open();
    std::string text;
    for (test::DataSetWalk walk(*all); !all->Eof(); walk.Next())
      text += all->FieldByName("Id")->AsString() + all->FieldByName("Name")->AsString() + " ";
    return text;
  };
  auto run = [&](TZDBQuery& q, int id, const char* name) {
    q.Params().ParamByName("I")->SetAsInteger(id);
    if (db::TParam* n = q.Params().FindParam("N")) n->SetAsString(name);
    if (db::TParam* l = q.Params().FindParam("L")) l->SetAsInteger(40);
    q.ExecSQL();
    return q.RowsAffected();
  };
  struct Step {
    const char* Change;  // by another query first, or nullptr
    TZDBQuery* Query;
    int Id;
    const char* Name;
    int64_t Rows;
    const char* Contents;
  };
  const Step steps[] = {
      {nullptr, insert.get(), 5, "vase", 1, "1lamp 2desk 3chair 4rug 5vase "},
      {nullptr, insert.get(), 6, "bowl", 1, "1lamp 2desk 3chair 4rug 5vase 6bowl "},
      {nullptr, update.get(), 5, "urn", 1, "1lamp 2desk 3chair 4rug 5urn 6bowl "},
      {nullptr, update.get(), 9, "none", 0, "1lamp 2desk 3chair 4rug 5urn 6bowl "},
      {nullptr, remove.get(), 2, "", 1, "1lamp 3chair 4rug 5urn 6bowl "},
      {"CREATE INDEX ByName ON Items (Name)", insert.get(), 7, "cup", 1,
       "1lamp 3chair 4rug 5urn 6bowl 7cup "},
      {nullptr, update.get(), 7, "mug", 1, "1lamp 3chair 4rug 5urn 6bowl 7mug "},
      {"DROP INDEX Items.ByName", remove.get(), 1, "", 1, "3chair 4rug 5urn 6bowl 7mug "},
      {"INSERT INTO Items VALUES (8, 'jar', 10)", update.get(), 8, "pot", 1,
       "3chair 4rug 5urn 6bowl 7mug 8pot "},
      {"DELETE FROM Items WHERE Id = 3", remove.get(), 3, "", 0, "4rug 5urn 6bowl 7mug 8pot "},
  };
  const int64_t runsAgain = StatementStats().RunAgain;
  for (const Step& step : steps) {
    if (step.Change) {
      other->SQL().SetText(step.Change);
      other->ExecSQL();
    }
    EXPECT_EQ(run(*step.Query, step.Id, step.Name), step.Rows) << step.Id;
    EXPECT_EQ(contents(), step.Contents) << step.Id;
  }
  // The second insert, the second update and the last delete ran without a
  // parse; the changes of the table's indexes gave up every statement's
  // table.
  EXPECT_EQ(StatementStats().RunAgain - runsAgain, 3);
  // A duplicate key fails the run and the next one parses the statement
  // again.
  const int64_t parsed = StatementStats().Parsed;
  EXPECT_ANY_THROW(run(*insert, 4, "twin"));
  EXPECT_EQ(run(*insert, 9, "box"), 1);
  EXPECT_GT(StatementStats().Parsed, parsed);
  EXPECT_EQ(contents(), "4rug 5urn 6bowl 7mug 8pot 9box ");
  // The table dropped: each fails as a statement parsed anew does.
  other->SQL().SetText("DROP TABLE Items");
  other->ExecSQL();
  for (auto* q : {insert.get(), update.get(), remove.get()}) {
    auto fresh = Query(q->SQL().Text());
    for (int i = 0; i < q->Params().Count(); ++i)
      fresh->Params().Items(i)->Assign(*q->Params().Items(i));
    const int32_t expected = CodeOf([&] { fresh->ExecSQL(); });
    EXPECT_NE(expected, 0);
    EXPECT_EQ(CodeOf([&] { q->ExecSQL(); }), expected);
  }
}

TEST_P(QueryTest, ProviderOrderAndTableName) {
  struct Case {
    const char* Sql;
    const char* Fields;  // nullptr: no order
    const char* Desc;
  };
  const Case cases[] = {
      {"SELECT Name, Id FROM Items ORDER BY Name DESC, 2", "Name;Id", "Name"},
      {"SELECT I.Name FROM Items I ORDER BY I.Name ASC", "Name", ""},
      {"SELECT Id FROM Items WHERE Name = 'ORDER BY x' ORDER BY [Id] DESC", "Id", "Id"},
      {"SELECT Id FROM (SELECT Id FROM Items ORDER BY Id) X", nullptr, nullptr},
      {"SELECT Id FROM Items -- ORDER BY Id", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto q = Query(c.Sql);
    q->Open();
    const std::optional<db::TIndexDef> order = q->ProviderDefaultOrder();
    if (!c.Fields) {
      EXPECT_FALSE(order.has_value()) << c.Sql;
      continue;
    }
    ASSERT_TRUE(order.has_value()) << c.Sql;
    EXPECT_EQ(order->Fields(), c.Fields) << c.Sql;
    EXPECT_EQ(order->DescFields(), c.Desc) << c.Sql;
    EXPECT_EQ(order->Name(), "") << c.Sql;
  }
  EXPECT_EQ(Query("SELECT (SELECT 1 FROM Locs) FROM Items I, Locs")->ProviderTableName(), "Items");
  EXPECT_EQ(Query("SELECT * FROM \"other.dbo\".Items")->ProviderTableName(), "other.dbo.Items");
}

// A table of another file is named in the text; the file is connected
// under a database name of its own for the statement and let go with it.
TEST_P(QueryTest, ReadsATableOfAnotherFile) {
  os::test::TempFolder folder;
  const std::string other = folder.File("other.dbo");
  {
    TZDBLocalSession session;
    session.DatabaseName = "OtherFile";
    session.DatabaseFileName = other;
    session.CreateDatabase();
    session.SetConnected(true);
    test::MakeSQLTable(session, "Rooms", {{"Name", dtString, 10}}, {{"attic"}, {"hall"}});
  }
  TZDBSession& session = *Sessions()->DefaultSession();
  const int32_t databases = session.DatabaseCount();
  auto q = Query("SELECT R.Name, I.Id FROM \"" + other +
                 "\".Rooms R, Items I WHERE I.Id = 1 ORDER BY R.Name DESC");
  q->Open();
  EXPECT_EQ(Column(*q, "Name"), "hall attic");
  q->Close();
  EXPECT_EQ(session.DatabaseCount(), databases);
  // A parameter names a table of the query's own database only.
  auto p = Query("SELECT * FROM :T");
  p->Params().ParamByName("T")->SetAsString("\"" + other + "\".Rooms");
  EXPECT_EQ(CodeOf([&] { p->Open(); }), ecSQLTableNameExpected);
  p->Params().ParamByName("T")->SetAsString("Locs");
  p->Open();
  EXPECT_EQ(p->RecordCount(), 2);
}

// INTO MEMORY sends the result to the MEMORY database; the tables read
// stay the query's own.
TEST_P(QueryTest, IntoMemoryReadsTheQuerysTables) {
  auto q = Query("SELECT Id, Name INTO MEMORY QueryCopy FROM Items WHERE Loc = 10");
  q->ExecSQL();
  auto copy = std::make_unique<TZDBQuery>(nullptr);
  copy->SetDatabaseName("MEMORY");
  copy->SQL().SetText("SELECT Name FROM QueryCopy ORDER BY Id");
  copy->Open();
  EXPECT_EQ(Column(*copy, "Name"), "lamp chair");
  copy->Close();
  TZDBLocalSession memory;
  memory.DatabaseName = "MEMORY";
  memory.SetConnected(true);
  TZDBLocalCursor drop;
  drop.SetSession(&memory);
  drop.SetTableName("QueryCopy");
  drop.DeleteTable();
}

// Refreshing a read-only result runs the text again; a live one reads the
// table again.
TEST_P(QueryTest, RefreshReadsTheNewRows) {
  auto copy = Query("SELECT Id FROM Items WHERE Loc = 10 ORDER BY Id");
  auto live = Query("SELECT Id FROM Items WHERE Loc = 10");
  live->SetRequestLive(true);
  copy->Open();
  live->Open();
  auto items = db_.Table("Items");
  items->Open();
  items->Insert();
  items->FieldByName("Id")->SetAsInteger(9);
  items->FieldByName("Loc")->SetAsInteger(10);
  items->Post();
  EXPECT_EQ(Column(*copy, "Id"), "1 3");
  copy->Refresh();
  EXPECT_EQ(Column(*copy, "Id"), "1 3 9");
  live->Refresh();
  EXPECT_EQ(live->RecordCount(), 3);
}

// A field kept across statements reads its column wherever each result
// puts it: taken as stored (SMALLINT), widened (SHORTINT), or NULL.
TEST_P(QueryTest, AFieldKeptAcrossStatementsReadsItsColumnInEachResult) {
  db_.CreateTable("Nums", {{"Id", dtInteger}, {"S", dtSmallInt}, {"H", dtShortInt}}, {});
  for (const char* row : {"(1, 300, -5)", "(2, NULL, 7)", "(3, -2, NULL)"})
    Query(std::string("INSERT INTO Nums VALUES ") + row)->ExecSQL();
  auto q = Query("SELECT S AS N FROM Nums");
  auto* n = new db::TSmallintField(q.get());
  n->SetFieldName("N");
  n->SetDataSet(q.get());
  const struct {
    const char* sql;
    const char* values;
  } cases[] = {
      {"SELECT S AS N FROM Nums ORDER BY Id", "300 null -2"},
      {"SELECT Id, H AS N FROM Nums ORDER BY Id", "-5 7 null"},
      {"SELECT Id, H, S AS N FROM Nums ORDER BY Id", "300 null -2"},
      {"SELECT H AS N, S FROM Nums ORDER BY Id", "-5 7 null"},
  };
  for (const auto& c : cases) {
    q->SQL().SetText(c.sql);
    q->Open();
    std::string values;
    for (test::DataSetWalk walk(*q); !q->Eof(); walk.Next()) {
      if (!values.empty()) values += ' ';
      values += n->IsNull() ? "null" : std::to_string(n->AsInteger());
    }
    EXPECT_EQ(values, c.values) << c.sql;
    q->Close();
  }
}

// A colon between double quotes names no parameter.
TEST_P(QueryTest, AQuotedColonIsNoParameter) {
  auto q = Query("SELECT Id FROM Items WHERE Name <> \":\" AND Loc = :L");
  ASSERT_EQ(q->Params().Count(), 1);
  EXPECT_EQ(q->Params().Items(0)->Name(), "L");
  q->Params().Items(0)->SetAsInteger(20);
  q->Open();
  EXPECT_EQ(Column(*q, "Id"), "2");
}

// A text parameter holding a NUL is refused with its name and the place:
// cut there, it would store or find less than was given. Other control
// bytes go through.
TEST_P(QueryTest, ATextParameterWithANulIsRefused) {
  using namespace std::string_literals;
  auto insert = Query("INSERT INTO Items (Id, Name) VALUES (9, :N)");
  std::string message;
  // Typed as a string, or untyped, its type left to the value it holds.
  const std::function<void(db::TParam&, const std::string&)> setters[] = {
      [](db::TParam& p, const std::string& v) { p.SetAsString(v); },
      [](db::TParam& p, const std::string& v) {
        p.SetValue(rtl::Variant(v));
        p.SetDataType(db::ftUnknown);
      }};
  for (const auto& set : setters)
    for (const std::string& name : {"ab\0cd"s, std::string(1, '\0')}) {
      set(*insert->Params().ParamByName("N"), name);
      EXPECT_EQ(CodeOf([&] {
                  try {
                    insert->ExecSQL();
                  } catch (const EZDBException& e) {
                    message = e.Message();
                    throw;
                  }
                }),
                ecSQLParamNulCharacter);
    }
  EXPECT_NE(message.find("Parameter 'N' holds a NUL character (#0) at position 1"),
            std::string::npos)
      << message;
  auto find = Query("SELECT Id FROM Items WHERE Name = :N");
  find->Params().ParamByName("N")->SetAsString("lamp\0x"s);
  EXPECT_EQ(CodeOf([&] { find->Open(); }), ecSQLParamNulCharacter);
  auto count = Query("SELECT COUNT(*) AS C FROM Items WHERE Id = 9");
  count->Open();
  EXPECT_EQ(Column(*count, "C"), "0");
  insert->Params().ParamByName("N")->SetAsString("a\x01\x1f\tb");
  insert->ExecSQL();
  auto back = Query("SELECT Name FROM Items WHERE Id = 9");
  back->Open();
  EXPECT_EQ(Column(*back, "Name"), "a\x01\x1f\tb");
}

}  // namespace
}  // namespace zdb
