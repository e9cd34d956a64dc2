// Covers: app/main/Reminder.
// The program's start and end: the delivered database written into a data
// folder without one, the open flag from the start to a clean exit, the
// full recovery after a run that did not end through the main window's
// close, the password, the job of the journal, the due value run, the
// install warning, the exit's questions and the backup reminder.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/AboutBox.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BooksetSettings.h"
#include "app/main/InstanceCheck.h"
#include "app/main/MainState.h"
#include "app/main/Reminder.h"
#include "app/main/Startup.h"
#include "platform/os/SingleInstance.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Testing.h"
#include "schema/SystemFields.h"
#include "tests/app/main/FirstStart.h"
#include "tests/app/main/ProgramFixture.h"

namespace apptest {
namespace {

using ui::mrCancel;
using ui::mrNone;
using ui::mrOk;
using ui::testing::ModalScript;

// The day the tests' clock stands at.
const rtl::TDateTime kToday = rtl::EncodeDate(2025, 6, 14);
// Date values count in days, so a second is 1/86400 of one. It is the tolerance for comparing
// stored times.
constexpr double kSecond = 1.0 / 86400;

// Answers the backup reminder with Exit.
void DeclineReminder(ModalScript& script) {
  // The answer has to be in the script before Exit is called, because the reminder comes up inside
  // that call.
  script.Form<app::TfrmReminder>(mrCancel);
}

// A backup made yesterday: the reminder (three days) stays away.
const FixtureField kBackedUp{schema::system::LastBackup, 45821.5};

// The tests share one order: Build writes a database, Start runs up to the message loop, Show
// brings the window and the work of its first paint, Exit closes through the main window, and End
// finishes the run. Live reads a field while the program runs, SystemRow reads the stored row
// after End. Tests that loop over cases empty the data folder and call ui::testing::Reset between
// runs, so that no case sees the one before.
class StartupTest : public ProgramTest {};

TEST_F(StartupTest, AFreshFolderGetsTheDeliveredDatabaseAndTheRunIsOpenUntilItsExit) {
  // No Build comes first: the missing database is the precondition of this test.
  ASSERT_FALSE(std::filesystem::exists(data_ + "/dbolibrary1/zddata001.dbo"));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(std::filesystem::exists(data_ + "/dbolibrary1/zddata001.dbo"));
  EXPECT_TRUE(std::filesystem::exists(StateFile())) << "the window-state file comes with it";
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(data_));
  EXPECT_TRUE(Live("SC1090", 0)->AsBoolean()) << "open from the start";
  EXPECT_EQ(Live("SC1360", 0)->AsInteger(), 0);
  EXPECT_EQ(app::DataMod->Splash, nullptr) << "the splash is gone before the loop runs";
  EXPECT_EQ(clock_.TotalSlept(), 5000u) << "after it was up five seconds";

  Show();
  EXPECT_EQ(Main()->Caption(), "Tallyo For Windows");
  EXPECT_EQ(ui::Application->Title(), "Tallyo");
  // The work of the first paint is over once Show returns, so its results can be checked from here
  // on.
  EXPECT_FALSE(app::StartUp.FirstPaint);
  EXPECT_EQ(Live("SC0170")->AsDateTime(), kToday);
  EXPECT_EQ(Live("SC0260")->AsInteger(), 1);
  // The first start opens the overview once and clears its flag.
  ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].kind, "html");
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 100);
  // The options are one string of single-character flags counted from zero; the overview's flag is
  // at position 17.
  EXPECT_EQ(Live("SC2070", 0)->AsString().substr(17, 1), "F");
  // Nothing in the window-state file: the book list opens.
  EXPECT_EQ(calls_, std::vector<std::string>{"book list"});
  EXPECT_EQ(app::Settings.MaxOpenWindows, 50);

  {
    ModalScript script;
    DeclineReminder(script);  // never backed up
    Exit();
  }
  EXPECT_TRUE(ui::Application->Terminated());
  End();
  schema::Row row0 = SystemRow(0);
  EXPECT_FALSE(Flag(row0, "SC1090"));
  // With only row 0 in use, that row keeps the time the run began, and SC0175 takes the time of
  // the exit.
  EXPECT_NEAR(Time(row0, "SC0170"), app::Settings.RunStartTime, kSecond) << "when the run began";
  EXPECT_NEAR(Time(row0, "SC0175"), clock_.Now(), kSecond);
  EXPECT_EQ(Int(row0, "SC0260"), 1);
  // The file holds two names, each padded with blanks to twelve characters: nine letters and three
  // blanks, then eight letters and four blanks.
  EXPECT_EQ(ReadFile(StateFile()), "HOUSEHOLD   BOOKLIST    ");
}

TEST_F(StartupTest, ACleanExitStoresTheForcedRecoveryInBothRows) {
  for (bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    calls_.clear();
    std::filesystem::remove_all(data_);
    // Row 0 names bookset 3 as the last active one, so the start opens it. Both rows carry a
    // recent backup, which keeps the reminder from interrupting the exit.
    Build({{schema::system::LastActiveBookset, 3}, kBackedUp},
          {BooksetRow(3, "HOME", {kBackedUp})});
    ASSERT_TRUE(StartAndShow());
    EXPECT_EQ(app::CurrentBookset, 3);
    // The flag is set while the program runs. The exit then writes it to SC1090 in both rows,
    // where an ordinary exit writes false.
    app::StartUp.ForceFullRecovery = forced;
    Exit();
    End();
    schema::Row row0 = SystemRow(0), row3 = SystemRow(3);
    EXPECT_EQ(Flag(row3, "SC1090"), forced);
    EXPECT_EQ(Flag(row0, "SC1090"), forced);
    EXPECT_EQ(Int(row0, "SC1390"), 3);
    EXPECT_EQ(Int(row3, "SC1390"), 3);
    // The two rows differ here: the open bookset's row keeps the start of the run, while row 0
    // gets the time of the exit.
    EXPECT_NEAR(Time(row3, "SC0170"), app::Settings.RunStartTime, kSecond);
    EXPECT_NEAR(Time(row0, "SC0170"), clock_.Now(), kSecond);
    EXPECT_EQ(calls_, std::vector<std::string>{"book list"}) << "no recovery at this start";

    // The next start runs the full recovery exactly when it was asked for.
    calls_.clear();
    // The same folder is started again without Build, so this start reads what the exit stored.
    // Show is not called, which is why "book list" is missing from the expected calls.
    ASSERT_TRUE(Start());
    EXPECT_EQ(calls_, forced ? std::vector<std::string>{"recovery 0"} : std::vector<std::string>{});
    End();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, ARunThatDidNotEndThroughItsCloseIsRecoveredBeforeThePassword) {
  // Both cases leave out the main window's close. The killed run just goes from Show to End
  // without Exit; the other is ended by the serious-error box.
  struct Case {
    const char* name;
    bool seriousError;
  } cases[] = {{"killed", false}, {"ended by the serious-error box", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    Build({kBackedUp}, {}, true, PasswordFields("Barn@7"));
    calls_.clear();
    ASSERT_TRUE(Start());
    {
      ModalScript script;
      AnswerPassword(script, "Barn@7");
      Show();
    }
    EXPECT_EQ(calls_, (std::vector<std::string>{"password", "book list"}));
    if (c.seriousError) {
      // A command meets an inconsistency: the box ends the program, and
      // the main window's close does not run.
      struct TFailingBrowser : TStubLists {
        using TStubLists::TStubLists;
        ui::TForm* NewListing(ui::TComponent*, app::TListType) override {
          app::ShowAbortBox("0213", "BOOKSET RECORD 0 NOT FOUND", "");
        }
      } failing{*this};
      // The guard is declared after the stub and so is destroyed before it; the port does not keep
      // a stub that is gone.
      app::TPortGuard<app::TListPort> installed(failing);
      ModalScript script;
      script.Form<app::TfrmAbortBox>([](app::TfrmAbortBox& box) {
        ui::testing::Click(box.cmdAbort);
        return ui::mrNone;
      });
      ui::testing::Click(Main()->sbtnBox);
      EXPECT_TRUE(ui::Application->Aborted());
    }
    End();
    // The flag set at the start is still there, since only an exit through the main window clears
    // it. This is what the next start goes by.
    EXPECT_TRUE(Flag(SystemRow(0), "SC1090"));
    ui::testing::Reset();

    calls_.clear();
    // The folder is kept, so this start finds the flag set. The recovery belongs to Start and the
    // password to Show, which gives the order checked below.
    ASSERT_TRUE(Start());
    {
      ModalScript script;
      AnswerPassword(script, "Barn@7");
      Show();
    }
    EXPECT_EQ(calls_, (std::vector<std::string>{"recovery 0", "password", "book list"}))
        << "the recovery runs with the splash gone, before the password";
    Exit();
    End();
    // The proper exit after the recovery clears the flag, so a further start would have nothing to
    // recover.
    EXPECT_FALSE(Flag(SystemRow(0), "SC1090"));
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, APasswordCancelledOrWrongEndsTheRunWithoutAnyBackup) {
  struct Case {
    const char* name;
    const char* typed;
    bool ok;
    // Null means that no message box is expected. A cancelled password ends the run silently,
    // while a wrong or empty one is reported first.
    const char* message;
  } cases[] = {
      {"cancelled", "Barn@7", false, nullptr},
      {"wrong", "barn@7", true, "Incorrect password. Program terminated."},
      {"empty", "", true, "Incorrect password. Program terminated."},
      {"right", "Barn@7", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    // Never backed up: the exit would offer a backup.
    Build({{schema::system::StartsSinceBackup, 4}}, {}, true, PasswordFields("Barn@7"));
    calls_.clear();
    ASSERT_TRUE(Start());
    {
      ModalScript script;
      AnswerPassword(script, c.typed, c.ok);
      if (c.message) script.Message(c.message, mrOk);
      Show();
    }
    // Entry needs both a confirmed dialog and no error message. "cancelled" fails the first
    // condition although the right text was typed, and "wrong" fails the second by the case of a
    // single letter.
    const bool admitted = c.ok && !c.message;
    EXPECT_EQ(ui::Application->Terminated(), !admitted);
    if (admitted) {
      EXPECT_EQ(calls_, (std::vector<std::string>{"password", "book list"}));
      // Only the admitted run reaches an exit that offers a backup, so only this branch scripts an
      // answer to the reminder.
      ModalScript script;
      DeclineReminder(script);
      Exit();
    } else {
      EXPECT_EQ(calls_, std::vector<std::string>{"password"}) << "nothing opened, no backup";
    }
    End();
    schema::Row row0 = SystemRow(0);
    // A refused run is still closed properly: the flag is cleared, and the next start does not
    // take it for a crash.
    EXPECT_FALSE(Flag(row0, "SC1090"));
    // The stored count of 4 becomes 5 only when the user is let in; a refused start does not
    // count.
    EXPECT_EQ(Int(row0, "SC0260"), admitted ? 5 : 4);
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, ASmallScreenEndsTheStartBeforeAnythingIsOpened) {
  // Each size is one pixel short in one direction only, so width and height are each shown to be
  // enough to stop the start.
  for (auto [width, height] : {std::pair{1023, 768}, std::pair{1024, 767}}) {
    ui::testing::SetScreenSize(width, height);
    {
      ModalScript script;
      script.Message("Screen resolution 1024 x 768 or better required.", mrOk);
      EXPECT_FALSE(Start());
    }
    EXPECT_EQ(ui::testing::Beeps(), 1);
    // The start gives up before the data module exists, so there is nothing to close and no flag
    // to clear.
    EXPECT_EQ(app::DataMod, nullptr);
    EXPECT_FALSE(std::filesystem::exists(data_ + "/dbolibrary1")) << "no database written";
    End();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, ALaterStartSaysSoWakesTheFirstAndTouchesNothing) {
  // This object plays the program that is already running on the same instance path, so it has to
  // exist before Start.
  TFirstStart first(instance_.Path());
  {
    ModalScript script;
    script.Message("TALLYO is already running. Please check your Windows Taskbar.", mrOk);
    EXPECT_FALSE(Start());
  }
  // The wake may arrive after Start has returned. The loop waits for it at most 500 times 2 ms,
  // about a second, and the check below then demands exactly one.
  for (int i = 0; i < 500 && first.Wakes() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(first.Wakes(), 1);
  EXPECT_FALSE(std::filesystem::exists(data_ + "/dbolibrary1"));
}

TEST_F(StartupTest, TheJournalsJobRunsAtTheFirstPaint) {
  // State "1" is a job that was interrupted and "2" one that is finished. A rename can be
  // completed only with both names: without the new one, state "1" falls back to a recovery and
  // state "0" does nothing. Whatever the job does, the book list opens after it.
  struct Case {
    const char* name;
    int32_t kind;
    const char* step;
    const char* text1;
    const char* text2;
    std::vector<std::string> calls;
  } cases[] = {
      {"book deletion", 1, "1", "", "", {"recovery 1", "book list"}},
      {"claim closing", 2, "1", "", "", {"claim close hourglass", "book list"}},
      {"item rename", 4, "1", "LAMP", "LAMP 2", {"finish rename", "book list"}},
      {"item rename without names", 4, "1", "LAMP", "", {"recovery 4", "book list"}},
      // The item editor writes a rename's journal as not running; a save
      // that failed without an unclean end leaves it so.
      {"item rename the editor left", 4, "0", "LAMP", "LAMP 2", {"finish rename", "book list"}},
      {"item rename the editor left without names", 4, "0", "LAMP", "", {"book list"}},
      {"value run", 5, "1", "", "", {"value run 0 resume", "book list"}},
      {"finished job", 1, "2", "", "", {"book list"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    Build({{schema::system::JobKind, c.kind},
           {schema::system::JobState, c.step},
           {schema::system::JobBook, 31},
           {schema::system::JobEntry, 7},
           {schema::system::JobOldName, c.text1},
           {schema::system::JobNewName, c.text2},
           kBackedUp});
    calls_.clear();
    ASSERT_TRUE(StartAndShow());
    EXPECT_EQ(calls_, c.calls);
    // The journal's fields are compared only for interrupted jobs. Book 31 and entry 7 are the
    // same in all cases, so only the kind and the first text vary.
    if (c.step[0] == '1') {
      EXPECT_EQ(app::DataMod->Journal.ProcessMode, c.kind);
      EXPECT_EQ(app::DataMod->Journal.JobBook, 31);
      EXPECT_EQ(app::DataMod->Journal.ClaimToClose, 7);
      EXPECT_EQ(app::DataMod->Journal.JobText1, c.text1);
    }
    // The wait cursor of a job must not stay behind, whichever path the first paint took.
    EXPECT_EQ(ui::Screen->Cursor(), app::StartUp.NormalCursor);
    Exit();
    End();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, AValueRunStartsWhenItsDateHasCome) {
  struct Case {
    const char* name;
    // Zero stands for no date at all and must not count as one long past. kToday + 0.75 is 18:00
    // of the present day, which is already due.
    double next;
    bool runs;
  } cases[] = {{"never scheduled", 0, false},
               {"today", kToday + 0.75, true},
               {"yesterday", kToday - 1, true},
               {"tomorrow", kToday + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    Build({{schema::system::NextRunDate, c.next},
           {schema::system::RunThroughDate, kToday - 40},
           kBackedUp});
    calls_.clear();
    ASSERT_TRUE(StartAndShow());
    std::vector<std::string> expected = {"book list"};
    // A due run is put in front of the book list, because it has to be done before the list opens.
    if (c.runs) expected.insert(expected.begin(), "value run 0");
    EXPECT_EQ(calls_, expected);
    Exit();
    End();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, AFailingStepOfTheFirstPaintIsToldOnceAndNotRetried) {
  Build({{schema::system::NextRunDate, kToday}, kBackedUp}, {}, true, PasswordFields("Barn@7"));
  struct TFailingValueRun : TStubJobs {
    using TStubJobs::TStubJobs;
    // The stub throws instead of recording its call, so calls_ shows only the steps around it.
    void ValueRun(const app::TValueRunRequest&) override {
      throw std::runtime_error("No space left on device");
    }
  } failing{*this};
  app::TPortGuard<app::TJobPort> installed(failing);
  ASSERT_TRUE(Start());
  {
    ModalScript script;
    AnswerPassword(script, "Barn@7");
    script.Message("No space left on device", mrOk);
    Show();
    // The repaint and the idle turn give the first paint a chance to start over. The script holds
    // one password and one message, so a second attempt would find no answer.
    Main()->Repaint();
    ui::testing::Idle();
  }
  EXPECT_FALSE(app::StartUp.FirstPaint);
  // The book list is missing because the exception left the first paint before that step.
  EXPECT_EQ(calls_, std::vector<std::string>{"password"}) << "asked once";
}

TEST_F(StartupTest, TheInstallWarningShowsOnceAndItsTickTurnsItOff) {
  for (bool tick : {false, true}) {
    SCOPED_TRACE(tick);
    std::filesystem::remove_all(data_);
    // Positions 13 and 17 of the options start as 'T': the first belongs to the install warning,
    // the second to the first-run help.
    Build({{schema::system::Options, "FFTFTTFFFFFF0TFFFTFFFFFF"}, kBackedUp});
    ASSERT_TRUE(Start());
    {
      ModalScript script;
      script.Form<app::TfrmInstallWarning>([tick](app::TfrmInstallWarning& w) {
        if (tick) ui::testing::Click(w.ckbNotAgain);
        return mrOk;
      });
      Show();
      // Activated again after the warning closed: it does not come back.
      Main()->Show();
      ui::testing::Idle();
    }
    std::string options = Live("SC2070", 0)->AsString();
    // Closing the warning without the tick leaves its flag at 'T'; the tick alone turns it off for
    // good.
    EXPECT_EQ(options[13], tick ? 'F' : 'T');
    EXPECT_EQ(options[17], 'F') << "the first-run help opened either way";
    EXPECT_EQ(calls_, std::vector<std::string>{"book list"}) << "then the first paint ran";
    Exit();
    End();
    calls_.clear();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, TheExitAsksAboutUnsavedItemDataAndMayBeCancelled) {
  struct Case {
    const char* name;
    char mode;
    bool hasData;
    int changes;
    // Says whether the discard question is expected; yes is the answer the stub then gives.
    // Viewing is not asked about even with three changes, because it has nothing to save.
    bool asked;
    bool yes;
  } cases[] = {
      {"add without data", 'A', false, 0, false, false},
      {"add with data, kept", 'A', true, 0, true, false},
      {"add with data, discarded", 'A', true, 0, true, true},
      {"change, kept", 'E', false, 2, true, false},
      {"view", 'V', true, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    Build({kBackedUp});
    ASSERT_TRUE(StartAndShow());
    struct TEditor : TStubItemEditor {
      // The stub keeps a reference to the case, which outlives it: the case belongs to the array,
      // the stub to one pass of the loop.
      TEditor(ProgramTest& test, const Case& c) : TStubItemEditor(test), c(c) {}
      void StoreItemEditorPage() override { asked.push_back("store"); }
      bool NewItemHasData() override { return c.hasData; }
      int32_t CountItemChanges() override { return c.changes; }
      bool ConfirmDiscardItemEntry(char kind) override {
        asked.push_back(std::string("discard ") + kind);
        return c.yes;
      }
      const Case& c;
      std::vector<std::string> asked;
    } editor{*this, c};
    app::TPortGuard<app::TItemEditorPort> installed(editor);
    std::vector<std::string>& asked = editor.asked;
    // No editor window is made. These two fields are what tells the exit that an item is being
    // edited, and the stub answers for the editor itself.
    app::ItemEditorShown.ItemEditorOpen = true;
    app::ItemEditorShown.ItemEditorMode = static_cast<app::TEditorMode>(c.mode);
    Exit();
    // The program ends when there was nothing to ask or when the user agreed to lose the entry.
    const bool exits = !c.asked || c.yes;
    EXPECT_EQ(ui::Application->Terminated(), exits);
    std::vector<std::string> expected;
    // The page on screen is stored before anything is asked, so that its latest input counts as
    // data or changes. A viewed item has no page to store.
    if (c.mode != 'V') expected.push_back("store");
    // Adding passes '1' and changing passes '2' to the question.
    if (c.asked) expected.push_back(std::string("discard ") + (c.mode == 'A' ? '1' : '2'));
    EXPECT_EQ(asked, expected);
    // A refused exit must leave everything open, the flag included. The editor is then marked
    // closed, so that the second exit goes through without a question and the case can end.
    if (!exits) {
      EXPECT_TRUE(app::DataMod->System->Active()) << "nothing was closed";
      EXPECT_TRUE(Live("SC1090", 0)->AsBoolean());
      app::ItemEditorShown.ItemEditorOpen = false;
      Exit();
    }
    End();
    EXPECT_FALSE(Flag(SystemRow(0), "SC1090"));
    app::ItemEditorShown.ItemEditorOpen = false;
    RegisterStubs();
    ui::testing::Reset();
  }
}

// An end the system asks for (SIGTERM, SIGHUP) ends as File > Exit does,
// but asks nothing: not about the unsaved item, not the due reminder. A
// dialog open at that moment is cancelled first, and the end follows.
TEST_F(StartupTest, AnEndAskedByTheSystemAsksNothingAndClosesTheFile) {
  // The main window's timer that waits for the dialogs to end, fired.
  auto fireEndTimer = [this] {
    // The timer has no name to go by here, so the active ones among the window's components are
    // fired. The count is read again on every turn, because firing may change the list.
    for (int i = 0; i < Main()->ComponentCount(); ++i)
      if (auto* timer = dynamic_cast<ui::TTimer*>(Main()->Components(i)))
        if (timer->Active()) ui::testing::FireTimer(timer);
  };
  enum class Open { Nothing, Dialog, DialogThenBox };
  for (Open open : {Open::Nothing, Open::Dialog, Open::DialogThenBox}) {
    const bool dialogOpen = open != Open::Nothing;
    SCOPED_TRACE(open == Open::Nothing  ? "no dialog"
                 : open == Open::Dialog ? "a dialog open"
                                        : "a dialog whose cancel brings up a box");
    std::filesystem::remove_all(data_);
    // A backup three days old with the reminder on is due, so an ordinary exit would ask. No
    // answer is scripted for it.
    Build({{schema::system::LastBackup, kToday - 3}, {schema::system::BackupReminderOn, true}});
    ASSERT_TRUE(StartAndShow());
    struct TEditor : TStubItemEditor {
      using TStubItemEditor::TStubItemEditor;
      void StoreItemEditorPage() override { asked.push_back("store"); }
      bool NewItemHasData() override { return true; }
      bool ConfirmDiscardItemEntry(char) override {
        asked.push_back("discard");
        return false;
      }
      std::vector<std::string> asked;
    } editor{*this};
    app::TPortGuard<app::TItemEditorPort> installed(editor);
    // Without a dialog, an unsaved new item is open instead, which an ordinary exit would also ask
    // about.
    app::ItemEditorShown.ItemEditorOpen = !dialogOpen;
    app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Add;
    {
      ModalScript script;
      if (dialogOpen) {
        // The restore's warning waits for the user when the end comes: it
        // closes as its Cancel would, and the restore says it did not run.
        script.Form<app::TfrmRestoreWarning>([this](app::TfrmRestoreWarning&) {
          // The end is asked for from inside the open dialog. Returning mrNone leaves the closing
          // to EndBySystem, so the test sees its cancel and not an answer of its own.
          Main()->EndBySystem();
          return ui::mrNone;
        });
        if (open == Open::Dialog) {
          apptest::ExpectMsgBox(script, "Backup was NOT restored.", "", 1);
        } else {
          // The timer comes while that box waits: the box is cancelled in
          // its turn, and the end waits again.
          script.Form<app::TfrmMsgBoxDX>([&](app::TfrmMsgBoxDX& box) {
            EXPECT_EQ(box.Line1->Caption(), "Backup was NOT restored.");
            // Fired while the box is up, the timer may only cancel the box. The program ends at a
            // later firing, the one after RestoreZDBClick has returned.
            fireEndTimer();
            EXPECT_FALSE(ui::Application->Terminated()) << "not while the box waited";
            return ui::mrNone;
          });
        }
        Main()->RestoreZDBClick();
        EXPECT_FALSE(ui::Application->Terminated()) << "not while the dialog waited";
        fireEndTimer();
        ui::testing::Idle();
      } else {
        Main()->EndBySystem();
        ui::testing::Idle();
      }
      // Checks that the expected dialogs did come up before the script goes out of scope.
      script.Verify();
    }
    EXPECT_TRUE(ui::Application->Terminated());
    // Nothing is left to end it again while it closes.
    for (int i = 0; i < Main()->ComponentCount(); ++i) {
      if (auto* timer = dynamic_cast<ui::TTimer*>(Main()->Components(i))) {
        EXPECT_FALSE(timer->Active()) << "a timer of the main window still runs";
      }
    }
    // Not even the storing of the page was called, although an ordinary exit begins with it.
    EXPECT_EQ(editor.asked, std::vector<std::string>{});
    End();
    const schema::Row row0 = SystemRow(0);
    EXPECT_FALSE(Flag(row0, "SC1090")) << "the file is marked closed";
    // The exact comparison holds because the tests' clock stands still between the close and this
    // line.
    EXPECT_DOUBLE_EQ(std::get<double>(row0.Get("SC0175")), rtl::Now());
    app::ItemEditorShown.ItemEditorOpen = false;
    RegisterStubs();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, TheBackupReminderComesWhenTheLastBackupIsOldEnough) {
  struct Case {
    const char* name;
    // A time of day does not shorten the wait: kToday - 3 + 0.9 is 21:36 three days ago and still
    // counts as three days. A date in the future keeps the reminder away.
    double lastBackup;
    bool reminderOn;
    bool shown;
    ui::TModalResult answer;
  } cases[] = {
      {"three days ago, backed up at once", kToday - 3 + 0.9, true, true, mrOk},
      {"three days ago, declined", kToday - 3, true, true, mrCancel},
      {"two days ago", kToday - 2, true, false, mrNone},
      {"in the future", kToday + 30, true, false, mrNone},
      {"reminder off", 0, false, false, mrNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    Build({{schema::system::LastBackup, c.lastBackup},
           {schema::system::BackupReminderOn, c.reminderOn}});
    ASSERT_TRUE(StartAndShow());
    calls_.clear();
    {
      ModalScript script;
      // Without an expected reminder the script stays empty, and the exit has to pass without any
      // dialog.
      if (c.shown) script.Form<app::TfrmReminder>(c.answer);
      // The reminder's Backup runs the backup of the File menu.
      if (c.answer == mrOk) {
        script.SaveFile(folder_.File("exit.dbo"));
        apptest::ExpectMsgBox(script, "Backup completed successfully.", "", 1);
      }
      Exit();
    }
    EXPECT_EQ(std::filesystem::exists(folder_.File("exit.dbo")), c.answer == mrOk);
    // The file is removed by name, so that the next case's check sees only a backup of its own.
    std::filesystem::remove(folder_.File("exit.dbo"));
    End();
    ui::testing::Reset();
  }
}

TEST_F(StartupTest, TheSplashIsHeldFiveSecondsOnTheMonotonicClock) {
  // The wait is measured from this tick count, in milliseconds, so it is set by hand just before
  // the call.
  app::StartUp.SplashShownAt = clock_.TickCount();
  clock_.ClearSleeps();
  app::WaitSplashMinimum();
  EXPECT_EQ(clock_.TotalSlept(), 5000u);
  for (uint32_t slept : clock_.Sleeps()) EXPECT_LE(slept, 50u) << "short steps";

  // Across the tick count's wrap, and when the time is up already.
  clock_.SetTickCount(UINT32_MAX - 1000);
  // The count wraps to zero 1001 ms into this wait. The unsigned difference of the two counts goes
  // on rising across the wrap, so the wait still comes to 5000 ms.
  app::StartUp.SplashShownAt = clock_.TickCount();
  clock_.ClearSleeps();
  app::WaitSplashMinimum();
  EXPECT_EQ(clock_.TotalSlept(), 5000u);
  clock_.ClearSleeps();
  // SplashShownAt is unchanged and the clock has moved on by five seconds, so nothing is left to
  // wait for.
  app::WaitSplashMinimum();
  EXPECT_EQ(clock_.TotalSlept(), 0u);
}

TEST_F(StartupTest, TheMainWindowComesBackWhereItWasInsideTheScreen) {
  struct Case {
    const char* name;
    int height, left, top, width;
    bool maximized;
    // The screen is 1024 x 768. A left edge of 2000 moves back to 1024 - 700 = 324 and a top of
    // -300 to 0, with the size kept; 1600 x 900 is cut to the screen. Bounds takes left, top,
    // width and height, an order other than that of the fields above.
    ui::TRect expected;
  } cases[] = {
      {"as it was", 500, 40, 30, 700, false, ui::Bounds(40, 30, 700, 500)},
      {"off the screen", 500, 2000, -300, 700, false, ui::Bounds(324, 0, 700, 500)},
      {"larger than the screen", 900, 0, 0, 1600, false, ui::Bounds(0, 0, 1024, 768)},
      {"maximized", 500, 40, 30, 700, true, ui::Bounds(0, 0, 1024, 768)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data_);
    Build({{schema::system::RememberMainWindow, true},
           {schema::system::MainWindowHeight, c.height},
           {schema::system::MainWindowLeft, c.left},
           {schema::system::MainWindowTop, c.top},
           {schema::system::MainWindowWidth, c.width},
           {schema::system::MainWindowMaximized, c.maximized},
           kBackedUp});
    ASSERT_TRUE(StartAndShow());
    EXPECT_EQ(Main()->BoundsRect(), c.expected);
    EXPECT_EQ(app::Settings.MainWindowMaximized, c.maximized);
    Exit();
    End();
    schema::Row row0 = SystemRow(0);
    // The exit writes the maximized state back, so it survives a run in which the user did not
    // touch it.
    EXPECT_EQ(Flag(row0, "SC1400"), c.maximized);
    ui::testing::Reset();
  }
}

}  // namespace
}  // namespace apptest
