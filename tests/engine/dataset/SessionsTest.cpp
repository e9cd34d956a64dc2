// Sessions: finding them by name, their refusals, automatic names, the
// databases they make for datasets and free with the last use, stopping,
// and shut-down with databases still connected.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/dataset/ZDBWideTextBlocks.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/db/Errors.h"
#include "tests/engine/dataset/DatasetTestSupport.h"

namespace zdb {
namespace {

using test::DatabaseErrorOf;
using test::FakeDataSet;
using test::Listed;
using test::NativeErrorOf;
using test::TempFolder;

// Sessions made by a test, freed before it ends (the session list would
// free them at shut-down otherwise).
class SessionsTest : public ::testing::Test {
 protected:
  ~SessionsTest() override {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) delete *it;
  }
  TZDBSession* NewSession(const std::string& name, rtl::TComponent* owner = nullptr) {
    auto* session = new TZDBSession(owner);
    if (!owner) made_.push_back(session);
    if (!name.empty()) session->SetSessionName(name);
    return session;
  }

  std::vector<TZDBSession*> made_;
  test::ScriptedPrompts prompts_;
};

TEST_F(SessionsTest, FindSessionByNameWithoutRegardToCase) {
  TZDBSessionList& list = *Sessions();
  TZDBSession* defaultSession = list.DefaultSession();
  ASSERT_NE(defaultSession, nullptr);
  EXPECT_EQ(defaultSession->SessionName(), "Default");
  EXPECT_EQ(list.FindSession(""), defaultSession);
  EXPECT_EQ(list.FindSession("default"), defaultSession);

  TZDBSession* a = NewSession("A");
  EXPECT_EQ(list.FindSession("a"), a);
  EXPECT_EQ(list.FindSession("b"), nullptr);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { list.GetSession("b"); }, &message), ecDatasetInvalidSessionName);
  EXPECT_NE(message.find("Invalid session name 'b'"), std::string::npos);
}

TEST_F(SessionsTest, SessionRefusals) {
  TZDBSession* a = NewSession("A");
  TZDBSession* other = NewSession("");
  other->SetName("Session2");
  EXPECT_EQ(DatabaseErrorOf([&] { other->SetSessionName("a"); }),
            "Session2: Duplicate session name 'a'");
  EXPECT_EQ(DatabaseErrorOf([&] { other->SetActive(true); }), "Session2: Session name missing");
  EXPECT_FALSE(other->Active());

  int startups = 0;
  a->OnStartup = [&](rtl::TObject*) { ++startups; };
  a->SetActive(true);
  EXPECT_EQ(startups, 1);
  EXPECT_TRUE(Sessions()->DefaultSession()->Active());  // started first
  EXPECT_EQ(DatabaseErrorOf([&] { a->SetSessionName("B"); }),
            "Cannot perform this operation on an active session");
  EXPECT_EQ(DatabaseErrorOf([&] { a->SetAutoSessionName(true); }),
            "Cannot perform this operation on an active session");
}

TEST_F(SessionsTest, AutomaticNamesTakeTheLowestFreeNumberAndReachTheOwnersComponents) {
  rtl::TComponent form1(nullptr), form2(nullptr);
  form1.SetName("frmItems");
  form2.SetName("frmBooks");
  auto* s1 = NewSession("", &form1);
  s1->SetName("Session");
  auto* onForm1 = new TZDBDatabase(&form1);
  s1->SetAutoSessionName(true);
  EXPECT_EQ(s1->SessionName(), "Session_1");
  EXPECT_EQ(onForm1->SessionName(), "Session_1");
  EXPECT_EQ(onForm1->Session(), s1);
  // A database made on the form later joins the session.
  auto* later = new TZDBDatabase(&form1);
  EXPECT_EQ(later->Session(), s1);
  EXPECT_EQ(later->SessionName(), "Session_1");

  auto* s2 = NewSession("", &form2);
  s2->SetName("Session");
  s2->SetAutoSessionName(true);
  EXPECT_EQ(s2->SessionName(), "Session_2");
  s2->SetName("Books");  // a rename renames
  EXPECT_EQ(s2->SessionName(), "Books_2");
  EXPECT_EQ(DatabaseErrorOf([&] { s2->SetSessionName("x"); }),
            "Books: Cannot modify SessionName while AutoSessionName is enabled");

  // The number of a session that stops naming itself is free again.
  s1->SetAutoSessionName(false);
  rtl::TComponent form3(nullptr);
  auto* s3 = NewSession("", &form3);
  s3->SetName("Third");
  s3->SetAutoSessionName(true);
  EXPECT_EQ(s3->SessionName(), "Third_1");

  // One session per owner while one of them names itself.
  EXPECT_EQ(DatabaseErrorOf([&] { NewSession("", &form3); }),
            "Cannot add a session to the form or data-module while session 'Third' has "
            "AutoSessionName enabled");
  NewSession("Plain", &form1);
  auto* s1Again = s1;
  EXPECT_EQ(DatabaseErrorOf([&] { s1Again->SetAutoSessionName(true); }),
            "Session: Cannot enable AutoSessionName property with more than one session on a form "
            "or data-module");
}

TEST_F(SessionsTest, ADatabaseMadeForADatasetIsFreedWithItsLastUseWhenNotKept) {
  TZDBSession* session = NewSession("Work");
  session->SetKeepConnections(false);
  std::vector<std::string> closed;
  {
    FakeDataSet first(*session, "MEMORY", "first", closed);
    FakeDataSet second(*session, "memory", "second", closed);
    TZDBDatabase* made = first.Database();
    EXPECT_EQ(second.Database(), made);
    EXPECT_TRUE(made->SessionMade());
    EXPECT_TRUE(made->SilentMode());
    EXPECT_TRUE(made->Connected());
    EXPECT_EQ(made->UseCount(), 2);
    EXPECT_EQ(session->FindDatabase("Memory"), made);
    first.Close();
    EXPECT_EQ(session->FindDatabase("MEMORY"), made);  // one use left
  }
  EXPECT_EQ(session->FindDatabase("MEMORY"), nullptr);
  EXPECT_EQ(session->DatabaseCount(), 0);

  // Kept: connected until the session stops, which frees it and closes its
  // datasets; a database of the program's own is only disconnected.
  session->SetKeepConnections(true);
  TempFolder folder;
  {
    TZDBDatabase maker(nullptr);
    maker.SetDatabaseName("maker");
    maker.SetDatabaseFileName(folder.File("a.dbo"));
    maker.CreateDatabase();
  }
  auto own = std::make_unique<TZDBDatabase>(session);
  own->SetDatabaseName("Own");
  own->SetDatabaseFileName(folder.File("a.dbo"));
  own->SetConnected(true);
  FakeDataSet onOwn(*own, "onOwn", false, closed);
  {
    FakeDataSet user(*session, "MEMORY", "user", closed);
    user.Close();
    ASSERT_NE(session->FindDatabase("MEMORY"), nullptr);
    EXPECT_TRUE(session->FindDatabase("MEMORY")->Connected());
    closed.clear();
    FakeDataSet again(*session, "MEMORY", "again", closed);
    session->SetActive(false);
    EXPECT_FALSE(again.Open());
  }
  // From the last registered database to the first.
  EXPECT_EQ(closed, (std::vector<std::string>{"again", "onOwn"}));
  EXPECT_EQ(session->FindDatabase("MEMORY"), nullptr);
  EXPECT_FALSE(own->Connected());
  EXPECT_EQ(session->FindDatabase("own"), own.get());
}

TEST_F(SessionsTest, AnUnusedMadeDatabaseGivesWayToAComponentOfTheSameName) {
  TZDBSession* session = NewSession("Work");
  std::vector<std::string> closed;
  { FakeDataSet user(*session, "MEMORY", "user", closed); }
  ASSERT_NE(session->FindDatabase("MEMORY"), nullptr);
  auto own = std::make_unique<TZDBDatabase>(session);
  own->SetDatabaseName("Memory");
  EXPECT_EQ(session->DatabaseCount(), 1);
  EXPECT_EQ(session->FindDatabase("MEMORY"), own.get());
}

TEST_F(SessionsTest, ADatabaseOfAFreedSessionForgetsIt) {
  TZDBSession* session = NewSession("Work");
  auto database = std::make_unique<TZDBDatabase>(session);  // owner: the session
  database->SetDatabaseName("MEMORY");
  auto free = std::make_unique<TZDBDatabase>(nullptr);
  free->SetSessionName("work");
  EXPECT_EQ(free->Session(), session);
  free->SetDatabaseName("Temp");
  free->SetDatabaseFileName("unused");
  made_.clear();
  delete session;  // frees the database it owns
  database.release();
  EXPECT_EQ(free->Session(), nullptr);
  EXPECT_EQ(free->SessionName(), "");
}

// Shut-down while databases are still connected: the sessions go first and
// disconnect them, so that every file is closed cleanly before the list of
// open databases is emptied; the components that outlive the engine forget
// their sessions.
TEST(EngineShutdown, DatabasesStillConnectedAreClosedCleanly) {
  TempFolder folder;
  const std::string file = folder.File("zddata001.dbo");
  std::vector<std::string> closed;
  auto database = std::make_unique<TZDBDatabase>(nullptr);
  database->SetDatabaseName("corvale");
  database->SetDatabaseFileName(file);
  database->CreateDatabase();
  database->SetConnected(true);
  database->BeginTransaction();
  auto dataSet = std::make_unique<FakeDataSet>(*database, "Items", false, closed);
  auto* session = new TZDBSession(nullptr);
  session->SetSessionName("Other");
  auto* other = new TZDBDatabase(session);
  other->SetDatabaseName("other");
  other->SetDatabaseFileName(file);
  other->SetConnected(true);
  auto made = std::make_unique<FakeDataSet>(*Sessions()->DefaultSession(), "TEMP", "made", closed);
  AllocateWideTextBlock(16);

  ZDBMainFinalization();
  EXPECT_EQ(Sessions(), nullptr);
  EXPECT_EQ(Listed(), 0);
  EXPECT_EQ(WideTextBlockCount(), 0u);
  EXPECT_FALSE(database->Connected());
  EXPECT_EQ(database->Session(), nullptr);
  EXPECT_FALSE(dataSet->Open());
  EXPECT_FALSE(made->Open());
  EXPECT_EQ(closed.size(), 2u);
  ZDBMainInitialization();

  // The component outlives the engine's restart and connects again; the file
  // was left consistent (no repair question).
  test::ScriptedPrompts prompts;
  database->SetConnected(true);
  EXPECT_TRUE(database->Connected());
  EXPECT_TRUE(prompts.asked.empty());
  database.reset();
  EXPECT_EQ(Listed(), 2);
}

}  // namespace
}  // namespace zdb
