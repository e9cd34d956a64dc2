// Covers: app/datamodel/RowFields.
// The data module on a database that tallyo-mkdb wrote: the tables it opens
// at creation and their control rows, the calculated SR7000, the field
// subsets, closing and reopening, the list-entry defaults through every
// list cursor, the indexes as the table components read them, and the
// ends of creation on a missing, damaged, incomplete or unrepaired file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/Splash.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/db/Errors.h"
#include "platform/db/FieldClasses.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredRows.h"
#include "schema/EngineDefinitions.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/VersionKeys.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace app {
namespace {

using tallyo::test::CurrentFolder;
using tallyo::test::FixtureDatabase;
using zdb::test::TempFolder;

// Runs tallyo-mkdb on a data folder; its exit status.
int RunMkdb(const std::string& folder) {
  // Forks and runs the real program, so its exit status is tested as a shell would see it. The
  // parent waits for the child, so the database is complete when this returns 0.
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(TALLYO_MKDB, TALLYO_MKDB, folder.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves at once, without running in the child the exit
    // handlers and buffer flushes that belong to the test program.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status; -1 cannot be mistaken for one, as those run from
  // 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Currency is scaled by 10000, so one cent is 100 units: Money(37655) holds 3765500, which is
// 376.55.
rtl::Currency Money(int64_t cents) {
  return rtl::Currency::FromScaled(cents * 100);
}

// Replaces a schema table of the database in the current folder by one
// made from its definitions as `change` leaves them (no table at all
// without `change`).
void RemakeTable(const schema::TableSpec& table,
                 const std::function<void(zdb::TZDBFieldDefs&, zdb::TZDBIndexDefs&)>& change) {
  // Works through a session of its own, apart from the data module's, and disconnects it at the
  // end so that the module finds the file free.
  zdb::TZDBLocalSession session;
  session.DatabaseName = "fixture";
  session.DatabaseFileName = std::string(schema::kDatabasePath);
  session.SetConnected(true);
  zdb::TZDBLocalCursor cursor;
  cursor.SetSession(&session);
  cursor.SetTableName(table.Name);
  // The old table goes first because the new one takes the same name. Its rows go with it: a
  // remade table is empty, without even its control row.
  cursor.DeleteTable();
  if (change) {
    zdb::TZDBFieldDefs fields;
    zdb::TZDBIndexDefs indexes;
    zdb::TZDBConstraintDefs constraints;
    schema::BuildEngineDefinitions(table, fields, indexes, constraints);
    change(fields, indexes);
    // The remade table carries no constraints, so none can clash with a field or index that
    // `change` has altered.
    constraints.Clear();
    cursor.CreateTable(fields, indexes, constraints);
  }
  session.SetConnected(false);
}

// Gives each test a temporary folder, a clock set by hand and at most one data module at a time.
// The order of the members matters: data_ is built from folder_ and scopedClock_ from clock_, and
// since members are destroyed in reverse, the module goes before the current folder and the clock
// it runs under.
class DataModTest : public ::testing::Test {
 protected:
  // The data module on the folder's database, made as the program makes it
  // (the data folder current); created but not yet opened.
  TDataMod& Make() {
    // The data folder has to be current before the module is made, because the module names its
    // database by a relative path, as the messages expected further down show.
    current_ = std::make_unique<CurrentFolder>(data_);
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    return *dataMod_;
  }
  // For tests that count on creation succeeding. EXPECT is used because a gtest ASSERT can only
  // stand in a function returning void; a failed creation is recorded and the test runs on.
  TDataMod& Open() {
    TDataMod& dm = Make();
    EXPECT_TRUE(dm.DataModCreate());
    return dm;
  }
  // Also called by tests that use a folder of their own, before that folder disappears. gtest then
  // calls it a second time, so it has to cope with dataMod_ being null. The module is deleted
  // before the current folder is given back.
  void TearDown() override {
    if (dataMod_) dataMod_->DataModDestroy();
    dataMod_.reset();
    current_.reset();
    // Also as before the first detection, for the tests that check that.
    ResetProgramState();
  }

  TempFolder folder_;
  // Only a path at first: RunMkdb or FixtureDatabase puts the database there. Tests that need
  // several databases point it at another folder.
  std::string data_ = folder_.File("data");
  // Time stands at this moment unless a test moves it, so dates written by the module can be
  // compared exactly.
  rtl::TManualClock clock_{rtl::EncodeDateTime(2025, 6, 14, 10, 30, 0, 0)};
  rtl::TScopedClock scopedClock_{clock_};
  std::unique_ptr<CurrentFolder> current_;
  std::unique_ptr<TDataMod> dataMod_;
};

TEST_F(DataModTest, OpensTheDeliveredDatabaseOnItsPrimaryIndexes) {
  // The one test here that starts from the output of tallyo-mkdb; the others build their database
  // with FixtureDatabase.
  ASSERT_EQ(RunMkdb(data_), 0);
  ui::testing::ModalScript script;  // nothing is shown
  TDataMod& dm = Open();
  EXPECT_TRUE(dm.CorvaleDB->Connected());
  EXPECT_FALSE(LegacyWindows);
  EXPECT_FALSE(dm.SplashActive);
  ASSERT_NE(ListFind.FindHistory, nullptr);
  EXPECT_FALSE(ui::Application->Terminated());
  for (zdb::TZDBTable* t : {dm.System, dm.Books, dm.Lists}) {
    EXPECT_TRUE(t->Active()) << t->Name();
    EXPECT_EQ(t->IndexName(), "idxPrimaryKey") << t->Name();
  }
  // These wait for OpenOnFirstUse. Address and Items20 are opened that way below, before their
  // control rows are read.
  for (zdb::TZDBTable* t : {dm.Items, dm.Items20, dm.Address, dm.Cross, dm.Images, dm.Reports})
    EXPECT_FALSE(t->Active()) << t->Name();

  // The control rows with the version marks, first on each primary index.
  const int32_t key = schema::kVersionKeys.Integer;
  dm.System->First();
  EXPECT_EQ(dm.System->FieldByName("SC0000")->AsInteger(), 0);
  EXPECT_EQ(dm.System->FieldByName("SC2600")->AsInteger(), 100);
  EXPECT_EQ(dm.System->FieldByName("SC1600")->AsInteger(), key);
  EXPECT_FALSE(dm.System->FieldByName("SC1090")->AsBoolean());
  dm.Books->First();
  EXPECT_EQ(dm.Books->FieldByName("BK0005")->AsInteger(), 0);
  EXPECT_EQ(dm.Books->FieldByName("BK0460")->AsInteger(), key);
  TDataMod::OpenOnFirstUse(*dm.Address, "idxPrimaryKey");
  dm.Address->First();
  EXPECT_EQ(dm.Address->FieldByName("AD0370")->AsInteger(), 100);
  // The Address row holds its key as text, so it is compared with Text and not with the integer
  // the other control rows carry.
  EXPECT_EQ(dm.Address->FieldByName("AD0085")->AsString(), schema::kVersionKeys.Text);
  TDataMod::OpenOnFirstUse(*dm.Items20, "idxPrimaryKey");
  dm.Items20->First();
  EXPECT_EQ(dm.Items20->FieldByName("IT0020")->AsString(), "000000");
  EXPECT_EQ(dm.Items20->FieldByName("IT1030")->AsInteger(), key);

  // Lists: the control row, then the two bookset-wide entries 0.
  std::vector<std::string> rows;
  // Each row is noted as type, name and SR7000. The expected list therefore also checks the order
  // of the primary index: type 0 of the control row, then C, then I.
  for (dm.Lists->First(); !dm.Lists->Eof(); dm.Lists->Next()) {
    rows.push_back(dm.Lists->FieldByName("SR0020")->AsString() + ":" +
                   dm.Lists->FieldByName("SR0040")->AsString() + ":" + dm.ListsSR7000->AsString());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"0::0", "C:*UNASSIGNED:0", "I:*NOT COVERED:0"}));
  dm.Lists->First();
  EXPECT_EQ(dm.Lists->FieldByName("SR0870")->AsInteger(), 100);
  EXPECT_EQ(dm.Lists->FieldByName("SR0960")->AsInteger(), key);
}

TEST_F(DataModTest, SR7000IsCoverageLessReplacementForPoliciesOnly) {
  {
    // The inner block ends the fixture's use of the file before the data module opens it.
    FixtureDatabase db(data_);
    struct Row {
      const char* type;
      int32_t number;
      int64_t coverage, replacement;  // cents
    };
    for (const Row& r : {Row{"I", 1, 100000, 125000}, Row{"I", 2, 50000, 12345},
                         Row{"W", 1, 100000, 125000}, Row{"C", 1, 100000, 125000}}) {
      // Amounts are handed over as doubles in whole units, so 100000 cents goes in as 1000.0. The
      // W and C rows get the same amounts as the first policy, so only their type can account for
      // a different result.
      db.Add("Lists",
             {{schema::lists::Bookset, 0},
              {schema::lists::ListType, r.type},
              {schema::lists::Entry, r.number},
              {schema::lists::UpperName, "E" + std::to_string(r.number)},
              {schema::lists::Coverage, static_cast<double>(r.coverage) / 100},
              {schema::lists::ReplacementValue, static_cast<double>(r.replacement) / 100}});
    }
    db.Close();
  }
  TDataMod& dm = Open();
  const struct {
    const char* type;
    int32_t number;
    rtl::Currency expected;
  } cases[] = {{"I", 1, Money(-25000)}, {"I", 2, Money(37655)}, {"W", 1, {}}, {"C", 1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + std::to_string(c.number));
    // The values follow the key order of the primary index, on which creation opened Lists; the
    // type is the third and the entry number the fifth.
    ASSERT_TRUE(dm.Lists->LocateKey({0, 0, c.type, 0, c.number}));
    EXPECT_EQ(dm.ListsSR7000->AsCurrency(), c.expected);
  }

  // While a policy is edited the difference follows its coverage.
  ASSERT_TRUE(dm.Lists->LocateKey({0, 0, "I", 0, 1}));
  dm.Lists->Edit();
  // 1500.00 - 1250.00 = 250.00 is expected before the Post as well, so the difference has to be
  // worked out from the row being edited and not from the stored one.
  dm.Lists->FieldByName("SR0285")->SetAsCurrency(Money(150000));
  EXPECT_EQ(dm.ListsSR7000->AsCurrency(), Money(25000));
  dm.Lists->Post();
  ASSERT_TRUE(dm.Lists->LocateKey({0, 0, "I", 0, 1}));
  EXPECT_EQ(dm.ListsSR7000->AsCurrency(), Money(25000));
}

TEST_F(DataModTest, SubsetCursorsShowTheirFieldsAndKeepTheOthers) {
  FixtureDatabase(data_).Close();
  TDataMod& dm = Open();
  const size_t listsStored = schema::kListsTable.Fields.size();
  // Lists shows one field more than is stored, the calculated SR7000. The counts 43 and 95 are
  // fixed numbers: adding a field to the subset of Lists40 or Items means changing them here too.
  const struct {
    zdb::TZDBTable* cursor;
    size_t fields;
  } cases[] = {{dm.Lists, listsStored + 1},
               {dm.Lists20, listsStored},
               {dm.Lists40, 43},
               {dm.Items, 95},
               {dm.Items20, schema::kItemsTable.Fields.size()},
               {dm.Images20, schema::kImagesTable.Fields.size() - 3},
               {dm.Snapshot, schema::kSnapshotTable.Fields.size()}};
  for (const auto& c : cases) {
    TDataMod::OpenOnFirstUse(*c.cursor, "idxPrimaryKey");
    EXPECT_EQ(static_cast<size_t>(c.cursor->FieldCount()), c.fields) << c.cursor->Name();
  }
  // One of the three stored fields that Images20 leaves out.
  EXPECT_EQ(dm.Images20->FindField("IM0240"), nullptr);

  // An edit through Items keeps the fields it does not show.
  dm.Items->First();
  // IT1030 holds the version key on this first row. Items cannot show it, so a Post that wrote
  // only the shown fields and blanked the others would lose the key; the last check of this test
  // would catch that.
  EXPECT_EQ(dm.Items->FindField("IT1030"), nullptr);
  dm.Items->Edit();
  dm.Items->FieldByName("IT0040")->SetAsString("changed");
  const rtl::TDateTime purchased = rtl::EncodeDate(2023, 5, 17);
  const rtl::Currency value = rtl::Currency::FromScaled(12345678);  // 1,234.5678
  dm.Items->FieldByName("IT0170")->SetAsDateTime(purchased);
  dm.Items->FieldByName("IT0140")->SetAsCurrency(value);
  dm.Items->Post();
  // Read back through a different cursor that shows all stored fields, so the values come from the
  // table and not from the buffer that was edited.
  dm.Items20->First();
  EXPECT_EQ(dm.Items20->FieldByName("IT0040")->AsString(), "changed");
  EXPECT_EQ(dm.Items20->FieldByName("IT0170")->AsDateTime(), purchased);
  EXPECT_EQ(dm.Items20->FieldByName("IT0140")->AsCurrency(), value);
  EXPECT_EQ(dm.Items20->FieldByName("IT1030")->AsInteger(), schema::kVersionKeys.Integer);
}

TEST_F(DataModTest, FieldConstantsFindTheFieldsEachCursorShows) {
  // Every stored field of Items and Lists through the full and the subset
  // cursors, twice (the second time from what the first found): the field
  // of that name, or "not found" where the cursor does not show it.
  FixtureDatabase(data_).Close();
  TDataMod& dm = Open();
  const struct {
    zdb::TZDBTable* cursor;
    const schema::TableSpec* table;
  } cases[] = {{dm.Items, &schema::kItemsTable},
               {dm.Items20, &schema::kItemsTable},
               {dm.Lists, &schema::kListsTable},
               {dm.Lists40, &schema::kListsTable}};
  for (const auto& c : cases) {
    TDataMod::OpenOnFirstUse(*c.cursor, "idxPrimaryKey");
    for (int pass = 0; pass < 2; ++pass) {
      for (const schema::FieldSpec& field : c.table->Fields) {
        SCOPED_TRACE(c.cursor->Name() + "." + std::string(field.Name));
        // FindField looks the name up and gives null for a field the cursor does not show, which
        // makes it the yardstick for both outcomes. The comparison is of pointers: the very same
        // field object has to come back.
        if (db::TField* shown = c.cursor->FindField(field.Name)) {
          EXPECT_EQ(rowfields::Field(*c.cursor, field), shown);
        } else {
          EXPECT_THROW(rowfields::Field(*c.cursor, field), db::EDatabaseError);
        }
      }
    }
  }
  // The calculated field is not among the stored ones the loop goes through, so it is checked by
  // itself.
  EXPECT_EQ(rowfields::Field(*dm.Lists, schema::lists::Difference), dm.ListsSR7000);

  // A 16-bit field keeps to 16 bits and its value when a change would leave them.
  dm.Items20->First();
  dm.Items20->Edit();
  // 32000 + 768 = 32768 is one more than a signed 16-bit field can hold, and has to throw with
  // 32000 left in place. 32000 + 767 = 32767 is the largest value that fits.
  rowfields::SetInt(*dm.Items20, schema::items::HeightFeet, 32000);
  EXPECT_THROW(rowfields::AddInt(*dm.Items20, schema::items::HeightFeet, 768), rtl::EIntOverflow);
  EXPECT_EQ(rowfields::Int(*dm.Items20, schema::items::HeightFeet), 32000);
  rowfields::AddInt(*dm.Items20, schema::items::HeightFeet, 767);
  EXPECT_EQ(rowfields::Int(*dm.Items20, schema::items::HeightFeet), 32767);
  // Drops the edit, so the control row keeps its stored height.
  dm.Items20->Cancel();
}

TEST_F(DataModTest, CloseTablesClosesEveryCursorAndReopenTablesTheFirstThree) {
  FixtureDatabase(data_).Close();
  TDataMod& dm = Open();
  // Opens cursors beyond the three of creation, so that CloseTables has more to close than
  // ReopenTables will open again.
  for (zdb::TZDBTable* t : {dm.Items, dm.Lists40, dm.Reports, dm.Snapshot})
    TDataMod::OpenOnFirstUse(*t, "idxPrimaryKey");
  dm.CloseTables();
  EXPECT_FALSE(dm.CorvaleDB->Connected());
  // Goes through the components the module owns instead of a list of names, so a table cursor
  // added later is covered without a change here.
  for (int i = 0; i < dm.ComponentCount(); ++i) {
    if (auto* t = dynamic_cast<zdb::TZDBTable*>(dm.Components(i))) {
      EXPECT_FALSE(t->Active()) << t->Name();  // Reports too
    }
  }

  // On an older system the splash window shows the reloading texts.
  TIntroBox splash(nullptr);
  // The reloading text needs both the splash window and LegacyWindows set, so the test supplies
  // them before reopening.
  dm.Splash = &splash;
  dm.SplashActive = true;
  LegacyWindows = true;
  dm.ReopenTables();
  EXPECT_EQ(splash.lblPgmLoad->Caption(), "program reloading - please wait      ...");
  EXPECT_TRUE(dm.CorvaleDB->Connected());
  for (zdb::TZDBTable* t : {dm.System, dm.Books, dm.Lists}) {
    EXPECT_TRUE(t->Active()) << t->Name();
    EXPECT_EQ(t->IndexName(), "idxPrimaryKey");
  }
  // Cursors opened on demand stay closed after a reopening; code that uses one has to go through
  // OpenOnFirstUse again.
  for (zdb::TZDBTable* t : {dm.Items, dm.Lists40, dm.Reports, dm.Snapshot})
    EXPECT_FALSE(t->Active()) << t->Name();
  dm.Lists->First();
  EXPECT_EQ(dm.Lists->FieldByName("SR0960")->AsInteger(), schema::kVersionKeys.Integer);
}

TEST_F(DataModTest, EveryListCursorGivesANewEntryTheSameDefaults) {
  FixtureDatabase(data_).Close();
  TDataMod& dm = Open();
  // The first three cursors are filled by routines of their own, Lists40 by the one that takes the
  // cursor as an argument. All four are held to the same expected row.
  const struct {
    zdb::TZDBTable* cursor;
    std::function<void()> defaults;
  } cases[] = {{dm.Lists, [&] { dm.SetListRecordDefaults(); }},
               {dm.Lists20, [&] { dm.SetLists20RecordDefaults(); }},
               {dm.Lists30, [&] { dm.SetLists30RecordDefaults(); }},
               {dm.Lists40, [&] { TDataMod::SetListEntryDefaults(*dm.Lists40); }}};
  // Gives the four new entries the numbers 10 to 13, by which their rows are found again; the
  // second loop restarts at 10 and must run in the same order.
  int32_t number = 10;
  // The fields each cursor shows.
  std::vector<std::vector<std::string>> shownFields;
  for (const auto& c : cases) {
    TDataMod::OpenOnFirstUse(*c.cursor, "idxPrimaryKey");
    shownFields.emplace_back();
    for (int i = 0; i < c.cursor->FieldCount(); ++i)
      shownFields.back().push_back(c.cursor->Fields()[i]->FieldName());
    c.cursor->Insert();
    // Text is put in before the defaults run, so they start from a row that is not blank.
    c.cursor->FieldByName("SR0050")->SetAsString("LEFT OVER");
    c.defaults();
    // The bookset, the number and a name (unique per type): a bookset-level
    // row without a type letter.
    c.cursor->FieldByName("SR0000")->SetAsInteger(0);
    // Set after the defaults, which would otherwise be free to overwrite the values that tell the
    // four rows apart.
    c.cursor->FieldByName("SR0030")->SetAsInteger(number);
    c.cursor->FieldByName("SR0040")->SetAsString("E" + std::to_string(number++));
    c.cursor->Post();
  }
  // Lets go of the file, which the fixture opens next. Start::Existing keeps the rows just written
  // instead of making a new database.
  dm.CloseTables();

  FixtureDatabase db(data_, FixtureDatabase::Start::Existing);
  // Built from the same clock the module ran under, so date fields match to the last digit.
  const schema::Row expected = schema::ListEntryDefaults(clock_.Now());
  number = 10;
  size_t which = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cursor->Name());
    const std::vector<std::string>& shownHere = shownFields[which++];
    const int32_t n = number++;
    const schema::Row* row = nullptr;
    // `row` points into this vector, so the vector has to live as long as the checks that use it.
    const std::vector<schema::Row> rows = db.Rows("Lists");
    for (const schema::Row& r : rows)
      if (std::get<int32_t>(r.Get("SR0030")) == n) row = &r;
    ASSERT_NE(row, nullptr);
    for (const schema::FieldAssignment& a : expected.Values()) {
      const std::string_view name = a.Field->Name;
      // The test set these three itself, so the defaults say nothing about them.
      if (name == "SR0000" || name == "SR0030" || name == "SR0040") continue;
      // A subset cursor leaves what it does not show blank.
      const bool shown = std::find(shownHere.begin(), shownHere.end(), name) != shownHere.end();
      EXPECT_EQ(row->Get(name), shown ? a.Value : schema::BlankValue(a.Field->Type)) << name;
    }
    EXPECT_EQ(std::get<int32_t>(row->Get("SR0000")), 0);
  }
  db.CheckIntegrity();
}

TEST_F(DataModTest, TheTableComponentsReadEveryIndexWithItsFieldsAndOptions) {
  FixtureDatabase(data_).Close();
  TDataMod& dm = Open();
  for (const schema::TableSpec* table : schema::Tables()) {
    // Finds the cursor by the component name in the schema, so a schema table without a cursor of
    // that name in the data module fails here.
    auto* cursor = dynamic_cast<zdb::TZDBTable*>(dm.FindComponent(table->Component));
    ASSERT_NE(cursor, nullptr) << table->Component;
    SCOPED_TRACE(table->Component);
    cursor->IndexDefs().Update();
    // With equal counts and each schema index found by name below, an extra index in the database
    // cannot go unnoticed.
    ASSERT_EQ(static_cast<size_t>(cursor->IndexDefs().Count()), table->Indexes.size());
    for (const schema::IndexSpec& spec : table->Indexes) {
      const db::TIndexDef* def = cursor->IndexDefs().Find(spec.Name);
      ASSERT_NE(def, nullptr) << spec.Name;
      EXPECT_EQ(def->Fields(), spec.Fields) << spec.Name;
      const db::TIndexOptions options = def->Options();
      EXPECT_EQ(options.Contains(db::ixPrimary), spec.IsPrimary()) << spec.Name;
      EXPECT_EQ(options.Contains(db::ixUnique), spec.IsUnique()) << spec.Name;
      // Case is ignored column by column: every column or none.
      EXPECT_EQ(def->CaseInsFields(), spec.IsCaseInsensitive() ? spec.Fields : "") << spec.Name;
      EXPECT_FALSE(options.Contains(db::ixDescending)) << spec.Name;
    }
  }
}

TEST_F(DataModTest, ADatabaseErrorAtCreationEndsTheProgramWithItsMessage) {
  const std::string file = "dbolibrary1/zddata001.dbo";
  // One way a database can be unfit, with what creation should do about it. `prepare` runs with
  // the data folder current, `repairAnswers` holds one answer for each repair question expected,
  // and `systemOpen` says whether the System table ends up open.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> prepare;
    std::vector<bool> repairAnswers;
    const char* message;  // empty: the tables open
    bool systemOpen;
  };
  const Case cases[] = {
      {"missing file",
       [](const std::string& path) { std::remove(path.c_str()); },
       {},
       "CorvaleDB: Database file 'dbolibrary1/zddata001.dbo' does not exist",
       false},
      {"damaged file",
       [](const std::string& path) {
         // Overwrites the first 64 bytes with X, which is hex 58; the message quotes the first 16
         // of them as the signature found.
         zdb::test::PatchFile(path, 0, std::vector<uint8_t>(64, 'X'));
       },
       {},
       "Invalid file format. Found signature: '58 58 58 58 58 58 58 58 58 58 58 58 58 58 58 58', "
       "expected: 'ZDBSTOREDATAFILE' - Native error: 10470",
       false},
      // Any table of the schema that is missing or not as the schema says is
      // refused before anything is written, the first table included.
      {"no list table",
       [](const std::string&) { RemakeTable(schema::kListsTable, nullptr); },
       {},
       "The database file 'dbolibrary1/zddata001.dbo' is not a database of this program: table "
       "zd018005 (Lists) is missing.",
       false},
      {"an amount stored as a number",
       [](const std::string&) {
         // The field keeps its name and place and changes only its type, so a check by names alone
         // would let it pass.
         RemakeTable(schema::kItemsTable, [](zdb::TZDBFieldDefs& fields, zdb::TZDBIndexDefs&) {
           fields.FindByName("IT0140")->SetDataType(zdb::dtInteger, 0);
         });
       },
       {},
       "The database file 'dbolibrary1/zddata001.dbo' is not a database of this program: table "
       "zd018016 (Items): field IT0140 is INTEGER, not CURRENCY.",
       false},
      {"a shorter name",
       [](const std::string&) {
         RemakeTable(schema::kBooksTable, [](zdb::TZDBFieldDefs& fields, zdb::TZDBIndexDefs&) {
           // Same type, shorter length: 10 characters instead of 24.
           fields.FindByName("BK0020")->SetDataType(zdb::dtString, 10);
         });
       },
       {},
       "The database file 'dbolibrary1/zddata001.dbo' is not a database of this program: table "
       "zd018002 (Books): field BK0020 is STRING(10), not STRING(24).",
       false},
      {"an index missing",
       [](const std::string&) {
         RemakeTable(schema::kBooksTable, [](zdb::TZDBFieldDefs&, zdb::TZDBIndexDefs& indexes) {
           indexes.Delete(indexes.IndexOfName("ByName"));
         });
       },
       {},
       "The database file 'dbolibrary1/zddata001.dbo' is not a database of this program: table "
       "zd018002 (Books): index ByName is missing.",
       false},
      {"a system table without its primary index",
       [](const std::string&) {
         RemakeTable(schema::kSystemTable, [](zdb::TZDBFieldDefs&, zdb::TZDBIndexDefs& indexes) {
           // The index stays, under its name and with its field; only the direction of its first
           // column changes. The message therefore speaks of other keys and not of a missing
           // index.
           indexes.GetDef(0)->GetColumn(0).Descending = 255;
         });
       },
       {},
       "The database file 'dbolibrary1/zddata001.dbo' is not a database of this program: table "
       "zd018001 (System): index idxPrimaryKey has other keys.",
       false},
      {"not closed, no repair",
       [](const std::string& path) { zdb::test::SetFileState(path, zdb::kStateCommitting); },
       {false},
       "",
       true},
      {"not closed, the repair fails",
       [](const std::string& path) { zdb::test::SetFileState(path, zdb::kStateCommitting); },
       {true},
       "Cannot convert database to the new format. - Native error: 20238",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    data_ = folder.File("data");
    FixtureDatabase(data_).Close();
    {
      CurrentFolder here(data_);
      // Changes the file while no data module exists, with the folder current for the relative
      // path. The folder is given back at the end of the block, and Make sets it again.
      c.prepare(file);
    }
    // Taken after `prepare`, so the damage belongs to the contents that must stay as they are.
    const std::vector<uint8_t> before = zdb::test::ReadWholeFile(data_ + "/" + file);
    zdb::test::ScriptedPrompts prompts;
    prompts.repairAnswers.assign(c.repairAnswers.begin(), c.repairAnswers.end());
    // A repair that cannot work: the database component's routine refuses.
    zdb::TZDBDatabase::TRepairRoutine installed = zdb::TZDBDatabase::SetRepairRoutine(nullptr);
    ui::testing::ModalScript script;
    // A message box is scripted only where the case has a message; the case that opens its tables
    // must get by without one.
    if (*c.message) script.Message(c.message, ui::mrOk);
    TDataMod& dm = Make();
    // Success and an empty message go together, so one field of the case decides the result of
    // creation, the end of the program and whether the file is compared.
    EXPECT_EQ(dm.DataModCreate(), *c.message == 0);
    script.Verify();
    EXPECT_EQ(ui::Application->Terminated(), *c.message != 0);
    EXPECT_EQ(dm.System->Active(), c.systemOpen);
    // Equal counts mean that the question was put as often as the case foresees: once for the two
    // files not closed, not at all for the others.
    EXPECT_EQ(prompts.asked.size(), c.repairAnswers.size());
    // Called by hand so that the module releases the file before its bytes are read, and before
    // `folder` ends with this turn of the loop.
    TearDown();
    // A refused database must be left byte for byte as it was. The case that opens is exempt,
    // since an opened file may be written to.
    if (*c.message) {
      EXPECT_TRUE(zdb::test::ReadWholeFile(data_ + "/" + file) == before) << "the file changed";
    }
    // The cases share one ui::Application, and "not closed, no repair" expects Terminated() to be
    // false right after cases that ended the program.
    ui::testing::Reset();
    // The routine belongs to the class and not to one database, so it is put back for the next
    // case and for later tests.
    zdb::TZDBDatabase::SetRepairRoutine(std::move(installed));
  }
}

// A second start from another login session (another instance lock) finds
// the file held by the first run: it says so and ends, writing nothing.
TEST_F(DataModTest, AFileInUseByAnotherProgramEndsTheProgramSayingSo) {
  // Declared before `other` and so destroyed after it; the handle is gone by the time the folder
  // is removed.
  TempFolder folder;
  data_ = folder.File("data");
  FixtureDatabase(data_).Close();
  const std::string path = data_ + "/dbolibrary1/zddata001.dbo";
  const std::vector<uint8_t> before = zdb::test::ReadWholeFile(path);
  // Another program's handle that lets no one else write.
  os::TFile other;
  // Sharing for reading only means that the module can still read the file but cannot open it for
  // writing.
  ASSERT_TRUE(other.Open(path, os::TFileAccess::ReadWrite, os::TFileShare::Read,
                         os::TFileDisposition::OpenExisting));
  ui::testing::ModalScript script;
  script.Message("The database file 'dbolibrary1/zddata001.dbo' is in use by another program.",
                 ui::mrOk);
  // Make and not Open, because Open would record the expected refusal as a failure.
  TDataMod& dm = Make();
  EXPECT_FALSE(dm.DataModCreate());
  script.Verify();
  EXPECT_TRUE(ui::Application->Terminated());
  EXPECT_FALSE(dm.System->Active());
  // The folder of this test ends with the test body, before gtest calls TearDown, so the module
  // has to be gone by then.
  TearDown();
  other.Close();
  EXPECT_TRUE(zdb::test::ReadWholeFile(path) == before);
  ui::testing::Reset();
}

}  // namespace
}  // namespace app
