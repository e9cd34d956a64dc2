// The database component: defaults, the open sequence with its password
// and repair questions, shared handles, closing the datasets, table names,
// transactions, creating, deleting and shrinking files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/db/Errors.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/storage/CursorTestSupport.h"

namespace zdb {
namespace {

using test::DatabaseErrorOf;
using test::FakeDataSet;
using test::Listed;
using test::NativeErrorOf;
using test::TempFolder;

// Drives the database component through real files in a temporary folder and checks its state, its
// error texts and the questions it puts to the user. Tests first make a file, through a separate
// maker component or the component under test, then open it and compare results. Scripted prompts
// answer the questions and record each one asked, so the record shows which path the open sequence
// took. The count of databases in the engine's list, compared with the count at the start, shows
// whether a handle was left open. A derived fixture swaps the repair routine for a scripted one,
// so that the repair tests cover the decision to repair and not the copying.
constexpr uint8_t kTwofish128 = Twofish_128;

// Members are initialised in the order they are declared, and two of them depend on it: the file
// name comes from the folder, and the baseline count is taken before a test opens anything.
class DatabaseTest : public ::testing::Test {
 protected:
  // Returns a component that is set up but not connected; an empty file argument means the
  // fixture's own file. The tests hold it by unique_ptr, so that one can destroy it early and see
  // what the destructor releases.
  std::unique_ptr<TZDBDatabase> NewDatabase(const std::string& name = "corvale",
                                            const std::string& file = "") {
    auto database = std::make_unique<TZDBDatabase>(nullptr);
    database->SetDatabaseName(name);
    database->SetDatabaseFileName(file.empty() ? file_ : file);
    return database;
  }
  // A new database file, encrypted when a password is given.
  void CreateFile(const std::string& file, const std::string& password = "") {
    // The maker lives only in this call, so neither its name nor a connection of its own is in the
    // way when the test opens the file.
    TZDBDatabase maker(nullptr);
    maker.SetDatabaseName("maker");
    maker.SetDatabaseFileName(file);
    // The algorithm and the password are set together and before the creation. Without a password
    // the algorithm stays 0, the component's default.
    if (!password.empty()) {
      maker.SetCryptoAlgorithm(kTwofish128);
      maker.SetPassword(password);
    }
    maker.CreateDatabase();
  }

  TempFolder folder_;
  std::string file_ = folder_.File("zddata001.dbo");
  test::ScriptedPrompts prompts_;
  // A baseline, not an expected number: tests compare with builtIn_ for nothing open and builtIn_
  // + 1 for one open database, whatever the engine lists by itself.
  const int32_t builtIn_ = Listed();
};

// The first component is left at its defaults while another makes the file with different
// settings. After the open, 8192, 16 and the algorithm can only have come from the file, since the
// reader held 4096, 8 and 0 and was given nothing but the password.
TEST_F(DatabaseTest, DefaultsAndTheSettingsReadBackFromTheFile) {
  TZDBDatabase database(nullptr);
  EXPECT_EQ(TZDBDatabase::CurrentVersion(), "5.18 ");
  EXPECT_FALSE(database.Connected());
  EXPECT_EQ(database.SessionName(), "Default");
  EXPECT_EQ(database.Session(), Sessions()->DefaultSession());
  EXPECT_TRUE(database.KeepConnection());
  EXPECT_EQ(database.MaxConnections(), 500);
  EXPECT_EQ(database.PageSize(), 4096);
  EXPECT_EQ(database.ExtentPageCount(), 8);
  EXPECT_EQ(database.CryptoAlgorithm(), 0);
  EXPECT_FALSE(database.Exclusive() || database.ReadOnly() || database.MultiUser() ||
               database.SilentMode() || database.HandleShared() || database.DisableTempFiles());

  TZDBDatabase maker(nullptr);
  maker.SetDatabaseName("maker");
  maker.SetDatabaseFileName(file_);
  maker.SetPageSize(8192);
  maker.SetExtentPageCount(16);
  maker.SetCryptoAlgorithm(kTwofish128);
  maker.SetPassword("s3cret");
  maker.CreateDatabase();
  EXPECT_FALSE(maker.Connected());

  database.SetDatabaseName("corvale");
  database.SetDatabaseFileName(file_);
  database.SetPassword("s3cret");
  database.SetConnected(true);
  ASSERT_TRUE(database.Connected());
  EXPECT_EQ(database.PageSize(), 8192);
  EXPECT_EQ(database.ExtentPageCount(), 16);
  EXPECT_EQ(database.CryptoAlgorithm(), kTwofish128);
  EXPECT_EQ(Listed(), builtIn_ + 1);
  database.SetConnected(true);  // the present state: nothing happens
  EXPECT_EQ(Listed(), builtIn_ + 1);

  // A new file name disconnects first.
  database.SetDatabaseFileName(folder_.File("other.dbo"));
  EXPECT_FALSE(database.Connected());
  EXPECT_EQ(Listed(), builtIn_);
}

// Messages carry a prefix only when the component itself has a name: SetName("Database1") gives
// "Database1: ...", while the two components without one give the bare text. The database name is
// a separate property and does not appear as a prefix.
TEST_F(DatabaseTest, MisuseIsRefusedWithTheComponentsNameInFront) {
  CreateFile(file_);
  auto named = NewDatabase("corvale");
  named->SetName("Database1");
  auto unnamed = NewDatabase("");
  auto missing = NewDatabase("missing", folder_.File("nothing.dbo"));

  EXPECT_EQ(DatabaseErrorOf([&] { unnamed->SetConnected(true); }), "Database name missing");
  EXPECT_EQ(DatabaseErrorOf([&] { missing->SetConnected(true); }),
            "Database file '" + folder_.File("nothing.dbo") + "' does not exist");
  EXPECT_EQ(DatabaseErrorOf([&] { named->BeginTransaction(); }),
            "Database1: Cannot perform this operation on a closed database");
  named->SetConnected(true);
  EXPECT_EQ(DatabaseErrorOf([&] { named->SetDatabaseName("other"); }),
            "Database1: Cannot perform this operation on an open database");
  EXPECT_EQ(DatabaseErrorOf([&] { named->SetSessionName("Default"); }),
            "Database1: Cannot perform this operation on an open database");
  EXPECT_EQ(DatabaseErrorOf([&] { named->CreateDatabase(); }),
            "Database1: Cannot perform this operation on an open database");
  EXPECT_EQ(DatabaseErrorOf([&] { named->SetPageSize(8192); }),
            "Database1: Cannot perform this operation on an open database");
  // This transaction stays open on purpose, as the next call needs one to collide with.
  named->BeginTransaction();
  EXPECT_EQ(DatabaseErrorOf([&] { named->BeginTransaction(); }),
            "Database1: Database is already within a transaction");
  // "CORVALE" clashes with the "corvale" of the first component, so names are compared without
  // regard to case. The refusal comes from the setter, not at the open, and leaves the former
  // empty name in place.
  EXPECT_EQ(DatabaseErrorOf([&] { unnamed->SetDatabaseName("CORVALE"); }),
            "Duplicate database name 'CORVALE'");
  EXPECT_EQ(unnamed->DatabaseName(), "");

  std::string message;
  // A free, non-empty name is needed here, or the open could fail for the missing name instead of
  // the session.
  unnamed->SetDatabaseName("elsewhere");
  // The setter accepts a session name that nobody has registered; the error comes only when the
  // component connects and looks the session up.
  unnamed->SetSessionName("NoSuchSession");
  EXPECT_EQ(NativeErrorOf([&] { unnamed->SetConnected(true); }, &message),
            ecDatasetInvalidSessionName);
  EXPECT_NE(message.find("Invalid session name 'NoSuchSession'"), std::string::npos);
  EXPECT_TRUE(prompts_.asked.empty());
}

// Each failed attempt leads to one question, and its answer is the password of the next attempt. A
// nullopt answer is a cancel, which ends the open with the password error instead of another
// attempt.
TEST_F(DatabaseTest, AWrongPasswordIsAskedForAgainUntilRightOrCancelled) {
  CreateFile(file_, "s3cret");
  auto database = NewDatabase();
  database->SetPassword("wrong");

  // Cancel: 30445, nothing connected, nothing left in the engine's list.
  prompts_.passwords = {std::nullopt};
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { database->SetConnected(true); }, &message),
            ecPageManagerIncorrectPassword);
  EXPECT_FALSE(database->Connected());
  EXPECT_EQ(database->Handle(), nullptr);
  EXPECT_EQ(Listed(), builtIn_);
  // The cancelled open leaves the property as it was, so the next open starts with the wrong
  // password again.
  EXPECT_EQ(std::string_view(database->Password()), "wrong");

  // A wrong one, then the right one: connected on the third attempt.
  prompts_.passwords = {"guess", "s3cret"};
  database->SetConnected(true);
  EXPECT_TRUE(database->Connected());
  // The record covers both opens: one question before the cancel, then two more, after "wrong" and
  // after "guess". The attempt with "s3cret" succeeds and asks nothing.
  EXPECT_EQ(prompts_.asked, (std::vector<std::string>{"password", "password", "password"}));
  // No password appears in any message.
  for (const char* secret : {"wrong", "guess", "s3cret"})
    EXPECT_EQ(message.find(secret), std::string::npos) << secret;
}

// The component is given no password for an encrypted file, so each open fails at first. Silent
// mode stays on for the whole test, yet the handler is still called: the mode silences the dialog,
// not the handler.
TEST_F(DatabaseTest, ThePasswordHandlerAndSilentModeDecideWithoutTheDialog) {
  CreateFile(file_, "s3cret");
  auto database = NewDatabase();

  // Silent: fails at once.
  database->SetSilentMode(true);
  EXPECT_EQ(NativeErrorOf([&] { database->SetConnected(true); }), ecPageManagerIncorrectPassword);

  // A handler that says continue without a new password would loop for
  // ever: the retries end with 30445.
  int calls = 0;
  database->OnPassword = [&](rtl::TObject*, bool& retry) {
    ++calls;
    retry = true;
  };
  EXPECT_EQ(NativeErrorOf([&] { database->SetConnected(true); }), ecPageManagerIncorrectPassword);
  // One call, although the handler asked to go on: with the password unchanged, the open fails
  // without coming back to the handler.
  EXPECT_EQ(calls, 1);

  // A handler that gives the password connects.
  database->OnPassword = [&](rtl::TObject* sender, bool& retry) {
    // The handler gets the component as its sender and sets the password on it while the open is
    // still running; the next attempt uses the new value.
    static_cast<TZDBDatabase*>(sender)->SetPassword("s3cret");
    retry = true;
  };
  database->SetConnected(true);
  EXPECT_TRUE(database->Connected());
  EXPECT_TRUE(prompts_.asked.empty());
}

// A file that was not closed correctly, or is of an old format, through each
// answer of the user.
class RepairOnOpenTest : public DatabaseTest {
 protected:
  // The file is made before the routine is replaced. The routine is static, shared by all
  // databases of the process, and this lambda holds the fixture's pointer, so the old one is kept
  // for the destructor to put back.
  RepairOnOpenTest() {
    CreateFile(file_);
    old_ = TZDBDatabase::SetRepairRoutine(
        [this](TZDBDatabase& database, std::string& log) -> TZDBRepairReport {
          ++repairs_;
          EXPECT_FALSE(database.Connected());
          EXPECT_EQ(Listed(), builtIn_);  // the file is closed while it is repaired
          // The exception carries the copy's own code, but the caller of the open sees
          // ecDatabaseRepairFailed, as the last case of the table below expects.
          if (!repairWorks_)
            throw EZDBException(ecCopyDatabaseTableFailed, "Problem occured while copying table");
          // Mends both things that can call for a repair, the state and the version, so that the
          // open which follows finds a file in order.
          test::SetFileState(file_, kStateConsistent);
          test::SetFileVersion(file_, kDatabaseVersion);
          // A report that replaced nothing: the log is what the user sees.
          log = repairLog_;
          return {};
        });
  }
  // Runs after the test body, even when the test has set another routine, and so leaves the next
  // test the routine that was there at first.
  ~RepairOnOpenTest() override { TZDBDatabase::SetRepairRoutine(std::move(old_)); }

  int repairs_ = 0;
  bool repairWorks_ = true;
  std::string repairLog_;
  TZDBDatabase::TRepairRoutine old_;
};

// Each case gives the settings and then what must come of them. An error of 0 means that no
// exception was raised, and then the component must be connected. In the last case, for example,
// the question is asked once, the routine runs once and throws, and the open ends with the repair
// error and no connection.
TEST_F(RepairOnOpenTest, EachAnswerToTheRepairQuestion) {
  struct Case {
    const char* name;
    bool silent;
    std::deque<bool> answers;
    bool works;
    const char* log;
    int32_t error;
    int repairs;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"silent: connects without repair", true, {}, true, "", 0, 0, {}},
      {"No: connects without repair", false, {false}, true, "", 0, 0, {"repair"}},
      {"Yes: repaired and connected", false, {true}, true, "", 0, 1, {"repair"}},
      {"Yes with problems: the log is shown",
       false,
       {true},
       true,
       "Table 'zd018009' lost 2 records",
       0,
       1,
       {"repair", "log: Table 'zd018009' lost 2 records"}},
      {"Yes, repair fails: 20238", false, {true}, false, "", ecDatabaseRepairFailed, 1, {"repair"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marked anew for each case, because a repair that worked has set the state back to
    // consistent.
    test::SetFileState(file_, kStateCommitting);
    repairs_ = 0;
    repairWorks_ = c.works;
    repairLog_ = c.log;
    prompts_.asked.clear();
    prompts_.repairAnswers = c.answers;
    auto database = NewDatabase();
    database->SetSilentMode(c.silent);
    EXPECT_EQ(NativeErrorOf([&] { database->SetConnected(true); }), c.error);
    EXPECT_EQ(database->Connected(), c.error == 0);
    EXPECT_EQ(repairs_, c.repairs);
    EXPECT_EQ(prompts_.asked, c.asked);
    // Destroyed before the count, since a connected component keeps its database in the engine's
    // list; the destructor must take it out.
    database.reset();
    EXPECT_EQ(Listed(), builtIn_);
  }
}

// Only the version is changed, so the old format alone causes the repair. No answer is scripted,
// and the record holds the announcement but no "repair" question.
TEST_F(RepairOnOpenTest, AnOldFormatIsAnnouncedAndRepairedWithoutAQuestion) {
  test::SetFileVersion(file_, 2.98);
  auto database = NewDatabase();
  database->SetConnected(true);
  EXPECT_TRUE(database->Connected());
  EXPECT_EQ(repairs_, 1);
  EXPECT_EQ(prompts_.asked, std::vector<std::string>{"old format"});
}

// No answer is scripted for the dialog: the handler's doRepair decides alone, and the empty record
// shows that the question was not put as well.
TEST_F(RepairOnOpenTest, TheRepairHandlerAnswersInsteadOfTheQuestion) {
  test::SetFileState(file_, kStateCommitting);
  auto database = NewDatabase();
  int asked = 0;
  database->OnNeedRepair = [&](rtl::TObject*, bool& doRepair) {
    ++asked;
    doRepair = true;
  };
  database->SetConnected(true);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(repairs_, 1);
  EXPECT_TRUE(prompts_.asked.empty());
}

// The user says yes, but there is nothing to run. The result is the same error as for a routine
// that throws, with no connection and no handle left behind.
TEST_F(RepairOnOpenTest, WithoutARepairRoutineARepairFailsWith20238) {
  TZDBDatabase::SetRepairRoutine(nullptr);
  test::SetFileState(file_, kStateCommitting);
  prompts_.repairAnswers = {true};
  auto database = NewDatabase();
  EXPECT_EQ(NativeErrorOf([&] { database->SetConnected(true); }), ecDatabaseRepairFailed);
  EXPECT_FALSE(database->Connected());
  EXPECT_EQ(Listed(), builtIn_);
}

// Two components may bear the same name only while both share their handles. The second to connect
// then takes the first one's handle, and the database stays open until the last of them
// disconnects.
TEST_F(DatabaseTest, SharedHandlesOutliveTheComponentThatLentThem) {
  CreateFile(file_);
  auto lender = NewDatabase("corvale");
  auto borrower = NewDatabase("lender-copy");
  lender->SetHandleShared(true);
  borrower->SetHandleShared(true);
  borrower->SetDatabaseName("CORVALE");  // both share: the same name is allowed
  lender->SetConnected(true);
  // The borrower connects without touching the file (it is gone now).
  std::filesystem::rename(file_, file_ + ".away");
  borrower->SetConnected(true);
  // The file must be back under its name before the test goes on; the borrower is connected by
  // now.
  std::filesystem::rename(file_ + ".away", file_);
  EXPECT_TRUE(borrower->HandleBorrowed());
  EXPECT_EQ(borrower->Handle(), lender->Handle());

  // The lender leaves first; the borrower's handle stays connected.
  lender->SetConnected(false);
  ASSERT_TRUE(borrower->Connected());
  // Making a table uses the handle for real work after the lender has gone, which proves more than
  // the Connected flag does.
  test::CreateItemTable(*borrower->Handle(), "Items");
  EXPECT_TRUE(borrower->TableExists("Items"));
  EXPECT_EQ(Listed(), builtIn_ + 1);
  borrower->SetConnected(false);
  EXPECT_EQ(Listed(), builtIn_);

  // Without sharing on both, the name is taken.
  borrower->SetHandleShared(false);
  // The borrower first leaves the shared name, so that taking "corvale" again is a real change. It
  // is refused although the lender still shares and is disconnected: one side sharing is not
  // enough, and a closed component still holds its name.
  borrower->SetDatabaseName("other");
  EXPECT_EQ(DatabaseErrorOf([&] { borrower->SetDatabaseName("corvale"); }),
            "Duplicate database name 'corvale'");
}

TEST_F(DatabaseTest, DisconnectingClosesQueriesFromTheFrontThenTheOthersFromTheBack) {
  CreateFile(file_);
  auto database = NewDatabase();
  database->SetConnected(true);
  std::vector<std::string> closed;
  FakeDataSet t1(*database, "t1", false, closed);
  FakeDataSet q1(*database, "q1", true, closed);
  FakeDataSet t2(*database, "t2", false, closed);
  FakeDataSet q2(*database, "q2", true, closed);
  FakeDataSet t3(*database, "t3", false, closed);
  database->SetConnected(false);
  // The data sets were attached as t1, q1, t2, q2, t3. The queries go first, in that order (q1,
  // q2), then the rest in reverse (t3, t2, t1).
  EXPECT_EQ(closed, (std::vector<std::string>{"q1", "q2", "t3", "t2", "t1"}));
  EXPECT_EQ(database->DataSetCount(), 0);
  EXPECT_FALSE(t1.Open());
}

TEST_F(DatabaseTest, TableNamesAndTableExistsConnectAsTheyNeed) {
  CreateFile(file_);
  {
    // The block ends the maker's life, and with it the connection, before the component under test
    // opens the file.
    auto maker = NewDatabase("maker");
    maker->SetConnected(true);
    test::CreateItemTable(*maker->Handle(), "zd018001");
    test::CreateItemTable(*maker->Handle(), "zd018002");
  }
  auto database = NewDatabase();
  std::vector<std::string> names;
  database->GetTableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"zd018001", "zd018002"}));
  EXPECT_FALSE(database->Connected());  // disconnected again

  // Failures are swallowed.
  auto missing = NewDatabase("missing", folder_.File("nothing.dbo"));
  names.clear();
  EXPECT_NO_THROW(missing->GetTableNames(names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(missing->Connected());

  // Found although the table was made in lower case: table names are compared without regard to
  // case.
  EXPECT_TRUE(database->TableExists("ZD018002"));
  EXPECT_TRUE(database->Connected());  // stays connected
  EXPECT_FALSE(database->TableExists("zd018003"));
}

TEST_F(DatabaseTest, TransactionsRunOnTheComponentsHandle) {
  CreateFile(file_);
  auto database = NewDatabase();
  database->SetConnected(true);
  // The code is the session's own, so the component passes the call down to its handle instead of
  // checking for a transaction first.
  EXPECT_EQ(NativeErrorOf([&] { database->CommitTransaction(false); }), ecSessionNotInTransaction);
  database->BeginTransaction();
  EXPECT_TRUE(database->InTransaction());
  test::CreateItemTable(*database->Handle(), "Items");
  database->RollbackTransaction();
  EXPECT_FALSE(database->InTransaction());
  database->BeginTransaction();
  database->CommitTransaction(true);
  EXPECT_FALSE(database->InTransaction());
  database->SetConnected(false);
  // Asking a closed database gives false rather than an error, unlike BeginTransaction, which
  // refuses a closed one.
  EXPECT_FALSE(database->InTransaction());
}

// The call opens the database itself, for which it turns Exclusive on, and must undo both on
// success and on failure. That is why it refuses a connected component, whose connection it leaves
// alone.
TEST_F(DatabaseTest, TruncateFreePagesConnectsExclusivelyAndRestoresExclusive) {
  CreateFile(file_);
  auto database = NewDatabase();
  database->TruncateFreePages();
  EXPECT_FALSE(database->Connected());
  EXPECT_FALSE(database->Exclusive());
  EXPECT_EQ(Listed(), builtIn_);

  // Refused on a connected database; a failed open restores Exclusive too.
  database->SetConnected(true);
  EXPECT_EQ(DatabaseErrorOf([&] { database->TruncateFreePages(); }),
            "Cannot perform this operation on an open database");
  EXPECT_TRUE(database->Connected());
  auto missing = NewDatabase("missing", folder_.File("nothing.dbo"));
  EXPECT_NE(DatabaseErrorOf([&] { missing->TruncateFreePages(); }), "");
  EXPECT_FALSE(missing->Exclusive());
}

TEST_F(DatabaseTest, CreateAndDeleteLeaveTheComponentDisconnected) {
  auto database = NewDatabase();
  database->CreateDatabase();
  EXPECT_TRUE(std::filesystem::exists(file_));
  EXPECT_FALSE(database->Connected());
  database->SetConnected(true);
  EXPECT_EQ(DatabaseErrorOf([&] { database->DeleteDatabase(); }),
            "Cannot perform this operation on an open database");
  database->SetConnected(false);
  database->DeleteDatabase();
  EXPECT_FALSE(std::filesystem::exists(file_));
  EXPECT_NO_THROW(database->DeleteDatabase());  // a failure to delete is not reported
}

// A file that holds a database, or anything else, is never replaced by a
// new one; an empty file (a name reserved for it) is taken.
TEST_F(DatabaseTest, CreateRefusesAFileThatIsNotEmpty) {
  auto database = NewDatabase();
  database->SetName("Database1");
  database->CreateDatabase();
  database->SetConnected(true);
  test::CreateItemTable(*database->Handle(), "Kept");
  database->SetConnected(false);
  // Taken after the table is made and the file closed, so that the comparison below covers a
  // complete database at rest.
  const std::vector<uint8_t> before = test::ReadWholeFile(file_);
  EXPECT_EQ(DatabaseErrorOf([&] { database->CreateDatabase(); }),
            "Database1: Database file '" + file_ + "' already exists and is not empty");
  EXPECT_TRUE(test::ReadWholeFile(file_) == before);
  EXPECT_TRUE(database->TableExists("Kept"));
  // TableExists connected the component and left it so.
  database->SetConnected(false);

  const std::string other = folder_.File("other.dbo");
  // One byte is enough to be refused: the rule is about the file's size, not about whether it
  // holds a database.
  test::WriteWholeFile(other, {'x'});
  auto foreign = NewDatabase("foreign", other);
  EXPECT_NE(DatabaseErrorOf([&] { foreign->CreateDatabase(); }), "");
  EXPECT_EQ(test::ReadWholeFile(other), std::vector<uint8_t>{'x'});

  // The same file emptied, with the same component: the refusal above left both fit for another
  // try.
  test::WriteWholeFile(other, {});
  foreign->CreateDatabase();
  foreign->SetConnected(true);
  EXPECT_TRUE(foreign->Connected());
}

TEST_F(DatabaseTest, KeepConnectionOffDisconnectsAnUnusedDatabase) {
  CreateFile(file_);
  auto database = NewDatabase();
  database->SetConnected(true);
  // No data set is open, so turning the property off takes effect at once rather than at the next
  // close.
  database->SetKeepConnection(false);
  EXPECT_FALSE(database->Connected());
}

}  // namespace
}  // namespace zdb
