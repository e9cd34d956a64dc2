// Covers: app/datamodel/forms/MessageBoxes, app/datamodel/SharedSettings.
// The message box's button sets, answers and layout, the warning box's
// layout, and the serious-error box that ends the program.
#include "app/datamodel/forms/MessageBoxes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/FormParts.h"
#include "platform/db/Errors.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Watch.h"
#include "tests/app/AppTestSupport.h"

using namespace app;
using namespace ui;
using ui::testing::Keys;
using ui::testing::ModalScript;

namespace {

// Opens the message box, the warning box and the serious-error box for real and lets a registered
// ModalScript act as the user. The script must exist before the Show call, because that call
// blocks until the form closes; its callback inspects the open form, then returns mrNone when a
// key or click does the closing, or the result to close with. The boxes, the beep option, the font
// table and the recorded calls outlive a single test, so tests that change them reset them. The
// serious-error tests check that nothing after the error runs, whether it starts in a click, a
// nested dialog, the message loop or plain code.
struct SettingsGuard {
  ~SettingsGuard() { ResetProgramState(); }
};

// Enter finds the default button by itself, while the clicks name a button by position, so
// together they tell which button is the default and which answer each one gives.
enum class Act { Enter, Escape, ClickFirst, ClickSecond };

// Shows ShowMsgBox with `buttons`, lets the user act, and returns the
// answer; `seen` receives the box as it was.
int32_t Answer(int32_t buttons, Act act, std::function<void(TfrmMsgBoxDX&)> seen = {}) {
  ModalScript script;
  script.Form<TfrmMsgBoxDX>([&](TfrmMsgBoxDX& box) {
    // Runs before the act, while the box is still open with its captions and default button in
    // place.
    if (seen) seen(box);
    switch (act) {
      case Act::Enter:
        Keys(&box).Press(VK_RETURN);
        break;
      case Act::Escape:
        Keys(&box).Press(VK_ESCAPE);
        break;
      case Act::ClickFirst:
        ui::testing::Click(box.BitBtn1);
        break;
      case Act::ClickSecond:
        ui::testing::Click(box.BitBtn2);
        break;
    }
    return mrNone;
  });
  return ShowMsgBox("Delete this book?", "All of its items go too.", msgkind::Question, buttons);
}

TEST(MsgBox, EachButtonSetShowsItsButtonsAndGivesItsAnswers) {
  struct Case {
    int32_t buttons;
    Act act;
    int32_t answer;
  } cases[] = {
      {0, Act::Enter, 1},        {0, Act::ClickFirst, 1},
      {1, Act::Enter, 1},        {1, Act::ClickSecond, 2},
      {1, Act::Escape, 2},       {257, Act::Enter, 2},  // Cancel is the default and has the focus
      {257, Act::ClickFirst, 1}, {257, Act::Escape, 2},
      {4, Act::Enter, 6},        {4, Act::ClickSecond, 7},
      {4, Act::Escape, 7},       {260, Act::Enter, 7},  // No is the default and has the focus
      {260, Act::ClickFirst, 6}, {5, Act::Enter, 1},    // any value with bit 1 behaves as 1
      {259, Act::Enter, 1},                             // ... but 257
      {12, Act::Enter, 6},                              // else with bit 4 as 4
      {8, Act::Enter, 1},                               // else as 0
  };
  for (const Case& c : cases) {
    std::vector<std::string> captions;
    // The box is inspected and answered in one showing, so the captions and the answer belong to
    // the same button set.
    int32_t answer = Answer(c.buttons, c.act, [&](TfrmMsgBoxDX& box) {
      for (TBitBtn* b : {box.BitBtn1, box.BitBtn2})
        if (b->Visible()) captions.push_back(b->Caption());
      // The bools add up as integers, so 1 means exactly one default button. The second button
      // counts even when hidden: with buttons 0 it must not hold the default.
      EXPECT_EQ(box.BitBtn1->Default() + box.BitBtn2->Default(), 1) << c.buttons;
    });
    EXPECT_EQ(answer, c.answer) << c.buttons << " act " << static_cast<int>(c.act);
    // Bit 1 wins over bit 4: 5 has both and shows OK and Cancel, whereas 12 is 8 + 4, lacks bit 1
    // and shows Yes and No.
    bool yesNo = (c.buttons & 1) == 0 && (c.buttons & 4) != 0;
    // The mask 5 covers bits 1 and 4. 8 & 5 is 0, so OK stands alone; 260 & 5 is 4, so two buttons
    // show.
    bool one = (c.buttons & 5) == 0;
    std::vector<std::string> expected = one     ? std::vector<std::string>{"O&K"}
                                        : yesNo ? std::vector<std::string>{"&Yes", "&No"}
                                                : std::vector<std::string>{"O&K", "&Cancel"};
    EXPECT_EQ(captions, expected) << c.buttons;
  }
}

TEST(MsgBox, LaysOutItsLinesAndButtonsByTheirWidths) {
  struct Case {
    std::string line1, line2;
    int32_t buttons;
  } cases[] = {
      {"Saved.", "", 0},
      {"Saved.", "", 4},
      {"Book", "was not deleted.", 1},
      {"The list holds more entries than this window can show at once, so it shows the first.",
       "Narrow the list with a search first.", 260},
      // The restore's question on a short path: its buttons keep apart.
      {"Restore from the following backup?", "/tmp/a.dbo", 260},
  };
  // Carries the width of the case before, so that the long text can be compared with a short one.
  int previousWidth = 0;
  for (const Case& c : cases) {
    ModalScript script;
    script.Form<TfrmMsgBoxDX>([&](TfrmMsgBoxDX& box) {
      // A hidden second line counts as 0, so it cannot widen the box.
      int w1 = box.Line1->Width(), w2 = box.Line2->Visible() ? box.Line2->Width() : 0;
      // As wide as its text, two buttons apart and its whole caption need.
      const int frame = box.Width() - box.ClientWidth();
      // The widest of three needs wins. A 300 pixel line asks for 72 + 300 + 36 = 408; a 100 pixel
      // line asks for 208, so with two buttons the floor of 322 plus the frame takes over.
      EXPECT_EQ(box.Width(), std::max({72 + std::max(w1, w2) + 36, c.buttons == 0 ? 0 : 322 + frame,
                                       ui::TitleBarWidth(box.Caption())}))
          << c.line1;
      // Centred on a 1024 by 768 screen, with the fraction cut off: a width of 409 gives 512 -
      // 204.5 = 307.5, so Left is 307.
      EXPECT_EQ(box.Left(), static_cast<int>(1024 / 2.0 - box.Width() / 2.0));
      EXPECT_EQ(box.Top(), static_cast<int>(768 / 2.0 - box.Height() / 2.0));
      bool second = !c.line2.empty();
      EXPECT_EQ(box.Line2->Visible(), second);
      // A single line sits 4 pixels lower than the first of two, and its button row 2 pixels
      // higher.
      EXPECT_EQ(box.Line1->Top(), second ? 14 : 18);
      EXPECT_EQ(box.BitBtn1->Top(), second ? 57 : 55);
      int cw = box.ClientWidth();
      if (c.buttons == 0) {
        EXPECT_FALSE(box.BitBtn2->Visible());
        // 37.5 is half of a 75 pixel button: a client width of 300 gives 112.5, cut to 112.
        EXPECT_EQ(box.BitBtn1->Left(), static_cast<int>(cw / 2.0 - 37.5));
      } else {
        // The left margin is 23 percent of the client width, rounded, and the right margin mirrors
        // it. At the minimum of 322 that is 74.06, so 74; the second button starts at 322 - 75 -
        // 74 = 173, which leaves 173 - 149 = 24 between 75 pixel buttons, just the gap required
        // below.
        int first = static_cast<int>(std::nearbyint(cw * 0.23));
        EXPECT_EQ(box.BitBtn1->Left(), first);
        EXPECT_EQ(box.BitBtn2->Left(), cw - 75 - first);
        EXPECT_EQ(box.BitBtn2->Top(), box.BitBtn1->Top());
        EXPECT_GE(box.BitBtn2->Left() - (box.BitBtn1->Left() + box.BitBtn1->Width()), 24)
            << "the buttons keep apart";
      }
      // The first button closes the box in every set, so the answer does not matter here.
      ui::testing::Click(box.BitBtn1);
      return mrNone;
    });
    ShowMsgBox(c.line1, c.line2, msgkind::Information, c.buttons);
    // `c` refers into the array, so comparing addresses picks out the fourth case, whose long
    // first line must widen the box beyond the third's. The window is kept after closing, so its
    // width can still be read.
    if (&c == &cases[3]) {
      EXPECT_GT(MsgBoxWindow()->Width(), previousWidth);
    }
    previousWidth = MsgBoxWindow()->Width();
  }
}

TEST(MsgBox, BeepsOnlyWithItsOptionOnceAskedAndOnceShown) {
  SettingsGuard guard;
  for (bool on : {false, true}) {
    BeepOnMessages = on;
    // Clears the count left by the round before, so that the beeps belong to this one showing.
    ui::testing::Reset();
    Answer(0, Act::Enter);
    // Two beeps come from a single showing; a count of 1 would mean that one of the two sources
    // fell silent.
    EXPECT_EQ(ui::testing::Beeps(), on ? 2 : 0);
  }
}

// Kinds 0, 1 and 2 each have an icon, and a kind outside them, such as 7, shows none. As the
// window is reused, each case also proves that the icon of the case before was hidden again.
TEST(MsgBox, ShowsTheIconOfItsKindAndAnAmpersandAsItIs) {
  struct Case {
    uint8_t kind;
    bool info, question, warning;
  } cases[] = {{0, true, false, false},
               {1, false, true, false},
               {2, false, false, true},
               {7, false, false, false}};
  for (const Case& c : cases) {
    ModalScript script;
    script.Form<TfrmMsgBoxDX>([&](TfrmMsgBoxDX& box) {
      EXPECT_EQ(box.imgInfo->Visible(), c.info);
      EXPECT_EQ(box.imgQuestion->Visible(), c.question);
      EXPECT_EQ(box.imgWarning->Visible(), c.warning);
      // With accelerators on, a label takes the ampersand as a prefix mark instead of printing it.
      EXPECT_FALSE(box.Line1->ShowAccelChar()) << "\"Tom & Jerry\" keeps its ampersand";
      return mrOk;
    });
    ShowMsgBox("Tom & Jerry", "", c.kind, 0);
  }
}

TEST(WarningBox, CentresShortLinesAndWidensForLongOnes) {
  SettingsGuard guard;
  struct Case {
    std::string line1, line2;
    // Left positions for the two lines. They count once a line is too wide for the box, where 0
    // stands for the standard 68.
    int32_t left1, left2;
  } cases[] = {
      {"Saved.", "Both lines short.", 20, 200},
      {"Only one line.", "", 0, 0},
      {"This first line is far too long for the narrow warning box", "Short.", 0, 90},
  };
  for (const Case& c : cases) {
    ModalScript script;
    script.Form<TfrmWarning>([&](TfrmWarning& box) {
      int w1 = box.lblWarning->Width();
      int w2 = box.lblWarning2->Width();
      bool second = !c.line2.empty();
      EXPECT_EQ(box.lblWarning2->Visible(), second);
      EXPECT_EQ(box.lblWarning->Top(), second ? 21 : 37);
      // A hidden second line is left out, as its text must not decide the width.
      int wider = std::max(w1, second ? w2 : 0);
      if (wider > 189) {
        // The box grows by what exceeds 189: a 250 pixel line gives 298 + 61 = 359.
        EXPECT_EQ(box.Width(), 298 + wider - 189);
        EXPECT_EQ(box.bbtnOkay->Left(), static_cast<int>(box.Panel1->Width() / 2.0 - 37.5));
        EXPECT_EQ(box.lblWarning->Left(), c.left1 == 0 ? 68 : c.left1);
        EXPECT_EQ(box.lblWarning2->Left(), c.left2 == 0 ? 68 : c.left2);
      } else {
        EXPECT_EQ(box.Width(), 298);
        EXPECT_EQ(box.bbtnOkay->Left(), 102);
        // Short lines are centred on 148 whatever offsets were passed: a width of 81 gives 107.5,
        // cut to 107.
        EXPECT_EQ(box.lblWarning->Left(), static_cast<int>(148 - w1 / 2.0)) << "offsets ignored";
        if (second) {
          EXPECT_EQ(box.lblWarning2->Left(), static_cast<int>(148 - w2 / 2.0));
        }
      }
      return mrOk;
    });
    ShowWarningBox(c.line1, c.line2, c.left1, c.left2, msgkind::Warning);
  }
  // The box is kept: a short warning after a long one is narrow again.
  BeepOnMessages = true;
  // Drops the beeps counted so far, so the single beep expected below comes from the next box.
  ui::testing::Reset();
  ModalScript script;
  script.Form<TfrmWarning>([](TfrmWarning& box) {
    EXPECT_EQ(box.Width(), 298);
    EXPECT_TRUE(box.imgInfo->Visible());
    EXPECT_FALSE(box.imgWarning->Visible());
    return mrOk;
  });
  ShowWarningBox("Short.", "", 0, 0, msgkind::Information);
  EXPECT_EQ(ui::testing::Beeps(), 1);
}

// ---- The serious-error box

// Stands in for a table: what a caller posts.
struct FakeTable {
  // Keeps each row in order, so an empty list proves that no write took place.
  std::vector<std::string> posts;
  void Post(const std::string& row) { posts.push_back(row); }
};

// A caller as the program's are written: database errors around its write
// are caught and reported, everything else goes on up.
void Caller(FakeTable& table, bool inconsistent) {
  try {
    // Stands before the write, so an exception leaving this call is what keeps "totals" from being
    // posted.
    if (inconsistent) ShowAbortBox("0194", "BOOK TABLE ZERO RECORD NOT FOUND.", "");
    table.Post("totals");
  } catch (const db::EDatabaseError&) {
    // Both handlers post a row, so an error caught on its way up leaves a trace that the tests can
    // see.
    table.Post("never: not a database error");
  } catch (const std::exception&) {
    // Stays unreached because ESeriousError is no std::exception. If it became one, handlers like
    // this would swallow it and the program would carry on after the error.
    table.Post("never: no std::exception either");
  }
}

struct MainWindow {
  TForm form{nullptr};
  // Declared after `form`, since members are built in that order and the button needs a live
  // owner, which also frees it.
  TButton* command = new TButton(&form);
  int closes = 0;
  MainWindow() {
    command->SetParent(&form);
    // Counts runs of the close handler; a serious error must end the program without one.
    form.OnClose = [this](TObject*, TCloseAction&) { ++closes; };
    Application->SetMainForm(&form);
  }
  ~MainWindow() {
    // Unregisters the form while it still exists; members are destroyed after this body, and the
    // application would otherwise hold a dangling pointer.
    Application->SetMainForm(nullptr);
    ui::testing::Reset();
  }
};

void ExpectAbortBox(ModalScript& script, bool clickAbort = true) {
  script.Form<TfrmAbortBox>([clickAbort](TfrmAbortBox& box) {
    EXPECT_EQ(box.Caption(), "Tallyo ");
    EXPECT_EQ(box.lblErrorID->Caption(), "Error Id: 0194");
    EXPECT_EQ(box.lblErrorMsg1->Caption(), "BOOK TABLE ZERO RECORD NOT FOUND.");
    EXPECT_EQ(box.lblErrorMsg2->Caption(), "");
    if (clickAbort) ui::testing::Click(box.cmdAbort);
    // mrCancel closes the box without its Abort button, which must end the program just the same.
    return clickAbort ? mrNone : mrCancel;
  });
}

TEST(AbortBox, EndsTheProgramAndTheCallerWritesNothingAfterIt) {
  // The second round closes the box without Abort, so dismissing it is no way to carry on.
  for (bool clickAbort : {true, false}) {
    MainWindow main;
    FakeTable table;
    main.command->OnClick = [&](TObject*) { Caller(table, true); };
    {
      ModalScript script;
      ExpectAbortBox(script, clickAbort);
      // The error goes up from the handler but does not come out of this click, so the checks
      // below are reached.
      ui::testing::Click(main.command);
    }
    // The streamed message is evaluated only when the check fails, and then the list has a first
    // row to show.
    EXPECT_TRUE(table.posts.empty()) << table.posts.front();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(Application->Aborted()) << "closed " << (clickAbort ? "by Abort" : "otherwise");
    EXPECT_EQ(main.closes, 0);
    EXPECT_GE(ui::testing::Beeps(), 1);
  }
  // Without an inconsistency the caller writes.
  FakeTable table;
  Caller(table, false);
  EXPECT_EQ(table.posts, std::vector<std::string>{"totals"});
}

TEST(AbortBox, InsideAModalFormTheCallerOfTheFormStopsToo) {
  MainWindow main;
  FakeTable table;
  TForm dialog(nullptr);
  auto* ok = new TButton(&dialog);
  ok->SetParent(&dialog);
  ok->OnClick = [&](TObject*) { Caller(table, true); };
  main.command->OnClick = [&](TObject*) {
    // Two rows tell two failures apart: "after the dialog" means that ShowModal returned at all,
    // "after OK" that it also reported success.
    if (dialog.ShowModal() == mrOk) table.Post("after OK");
    table.Post("after the dialog");
  };
  {
    ModalScript script;
    script.Form<TForm>([&](TForm&) {
      ui::testing::Click(ok);
      // Offers the dialog a normal OK ending, so the outer handler would post both rows if the
      // error did not stop it.
      return mrOk;
    });
    // Registered second because this box opens second, from inside the first callback.
    ExpectAbortBox(script);
    ui::testing::Click(main.command);
  }
  EXPECT_TRUE(table.posts.empty());
  EXPECT_EQ(main.closes, 0);
}

TEST(AbortBox, EndsTheMessageLoopWithoutTheMainWindowsCloseHandler) {
  MainWindow main;
  FakeTable table;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    // The inner block destroys the watch before the descriptor it watches is closed.
    TReadWatch watch(nullptr, fds[0]);
    watch.OnReady = [&](TObject*) {
      char c;
      // Takes the byte out, so the pipe is not left readable.
      ASSERT_EQ(read(fds[0], &c, 1), 1);
      Caller(table, true);
    };
    // Written before the loop starts, so Run finds the pipe ready and calls the handler from
    // inside the loop.
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    ModalScript script;
    ExpectAbortBox(script);
    // Nothing else here ends the loop, so returning from Run is itself part of the test.
    Application->Run();
  }
  close(fds[0]);
  close(fds[1]);
  EXPECT_TRUE(table.posts.empty());
  EXPECT_EQ(main.closes, 0);
  EXPECT_TRUE(Application->Aborted());
}

TEST(AbortBox, OutsideTheMessageLoopRaisesToTheProgramsMain) {
  ModalScript script;
  ExpectAbortBox(script);
  try {
    ShowAbortBox("0194", "BOOK TABLE ZERO RECORD NOT FOUND.", "");
    // Reached only if the call comes back, which callers rely on never happening.
    ADD_FAILURE() << "ShowAbortBox returned";
  } catch (const ESeriousError& e) {
    EXPECT_EQ(e.ErrorId(), "0194");
    // The id and the first line are joined by a space; the empty second line adds nothing, not
    // even a trailing space.
    EXPECT_EQ(e.Message(), "Error Id: 0194 BOOK TABLE ZERO RECORD NOT FOUND.");
  }
  EXPECT_TRUE(Application->Terminated());
  // No MainWindow is used here, so its destructor does not do the reset.
  ui::testing::Reset();
}

TEST(AbortBox, OffersHelp135AndFallsBackFromArial) {
  SettingsGuard guard;
  for (bool arial : {true, false}) {
    // Entry 0 decides whether Arial is used, and is set before the box is created.
    ListFontInstalled[0] = arial;
    ModalScript script;
    script.Form<TfrmAbortBox>([&](TfrmAbortBox& box) {
      ui::testing::Click(box.cmdHelp);
      EXPECT_EQ(box.lblErrorID->Font()->Name(), arial ? "Arial" : "MS Sans Serif");
      if (!arial) {
        EXPECT_EQ(box.lblSeriousError->Font()->Size(), 8);
      }
      // Help leaves the box open, so the callback has to supply the result that closes it.
      return mrAbort;
    });
    EXPECT_THROW(ShowAbortBox("0001", "A", "B"), ESeriousError);
    ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
    EXPECT_EQ(ui::testing::HelpCalls()[0].context, 135);
    // Empties the recorded help calls, so the second round also finds exactly one.
    ui::testing::Reset();
  }
}

}  // namespace
