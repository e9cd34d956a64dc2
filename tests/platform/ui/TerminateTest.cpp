// Ending the program from inside a handler (ETerminate), and the read watch
// that wakes the message loop for a file descriptor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Watch.h"

using namespace ui;
using ui::testing::ModalScript;

namespace {

// A main window whose close handler counts, and a dialog whose button ends
// the program; the "writes" stand for what callers would post afterwards.
struct Program {
  TForm main{nullptr};
  TButton* start = new TButton(&main);
  TForm dialog{nullptr};
  TButton* abort = new TButton(&dialog);
  int closes = 0;
  std::vector<std::string> writes;

  Program() {
    start->SetParent(&main);
    abort->SetParent(&dialog);
    main.OnClose = [this](TObject*, TCloseAction&) { ++closes; };
    abort->OnClick = [this](TObject*) {
      throw ETerminate("Error Id: 0194");
      writes.push_back("after the raise");  // never runs
    };
    Application->SetMainForm(&main);
  }
  ~Program() {
    Application->SetMainForm(nullptr);
    ui::testing::Reset();
  }
};

TEST(Terminate, EndsTheProgramWithoutTheMainFormsCloseHandlerNorTheCallersNextSteps) {
  Program p;
  p.start->OnClick = [&](TObject*) {
    p.writes.push_back("before");
    p.dialog.ShowModal();
    p.writes.push_back("after the modal form");
    Application->ProcessMessages();
    p.writes.push_back("after processing messages");
  };
  {
    ModalScript script;
    script.Form<TForm>([&](TForm&) {
      ui::testing::Click(p.abort);
      return mrNone;
    });
    ui::testing::Click(p.start);
  }
  EXPECT_EQ(p.writes, std::vector<std::string>{"before"});
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(Application->Aborted());
  EXPECT_EQ(p.closes, 0);
  EXPECT_FALSE(p.dialog.Visible());

  // A caller that processes messages while the program ends stops there too.
  try {
    Application->ProcessMessages();
    ADD_FAILURE() << "ProcessMessages returned after the program ended";
  } catch (const ETerminate& e) {
    EXPECT_EQ(e.Message(), "Error Id: 0194");
  }
  ui::testing::Idle();  // the tests' message loop ends quietly
}

TEST(Terminate, ARaiseInAReadWatchEndsTheMessageLoop) {
  Program p;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int wakes = 0;
  {
    TReadWatch watch(nullptr, fds[0]);
    watch.OnReady = [&](TObject*) {
      char c;
      ASSERT_EQ(read(fds[0], &c, 1), 1);
      if (++wakes == 2) throw ETerminate("stop");
    };
    ASSERT_EQ(write(fds[1], "ab", 2), 2);
    Application->Run();  // returns only when the watch has ended the program
    EXPECT_EQ(wakes, 2);
    EXPECT_TRUE(Application->Aborted());
    EXPECT_EQ(p.closes, 0);

    // Disabled, the watch leaves waiting bytes alone.
    ui::testing::Reset();
    watch.SetEnabled(false);
    ASSERT_EQ(write(fds[1], "c", 1), 1);
    ui::testing::Idle();
    EXPECT_EQ(wakes, 2);
    watch.SetEnabled(true);
    ui::testing::Idle();
    EXPECT_EQ(wakes, 3);
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(Terminate, AnOrdinaryCloseOfTheMainFormRaisesNothing) {
  Program p;
  p.main.Close();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(Application->Aborted());
  EXPECT_EQ(p.closes, 1);
  EXPECT_NO_THROW(Application->ProcessMessages());
}

// The test programs reset an ended program between their cases: the next
// case's event loops wait for their events again (a modal window's, the
// wait for a window to show). They had returned at once, and a run of every
// real-display case in one process spun after the first that ended the
// program.
TEST(Terminate, AResetProgramsEventLoopsWaitForTheirEventsAgain) {
  {
    Program p;
    p.main.Close();  // ends the program; the Program resets it
    ASSERT_TRUE(Application->Terminated());
  }
  EXPECT_FALSE(Application->Terminated());
  QEventLoop loop;
  bool ran = false;
  QTimer::singleShot(0, &loop, [&] {
    ran = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_TRUE(ran) << "the loop returned before its event came";
}

}  // namespace
