// Forms: modal forms answered by the script, closing, the exception barrier,
// painting, geometry and the MDI frame with its children and merged menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace ui;
using ui::testing::Keys;
using ui::testing::ModalScript;
using uitest::CaptureFailures;
using uitest::Contains;

namespace {

// Exercises forms without a real user: ModalScript queues the answers that modal forms and message
// boxes will get, Keys and Click feed input, and Idle runs work that was put off, such as paints
// and the release of closed forms. The dialog declared here serves the modal tests, and its
// handlers append to a list of events so that a test can compare their order. The MDI tests share
// a fixture whose frame is the application's main form while a test runs. Application is shared
// between tests, so a test that sets its main form or exception handler clears it again before the
// objects involved go away.
class TAskName : public TForm {
 public:
  explicit TAskName(TComponent* owner) : TForm(owner) {
    SetCaption("Name");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The size is given for the client area. The centring test adds the frame to 240 and 80 to get
    // the outer size, so these numbers and that test change together.
    SetClientWidth(240);
    SetClientHeight(80);
    // Created before the buttons, which makes it the first tab stop: it has the focus when the
    // dialog opens, and keys typed by a script land here. The form owns its controls, so nothing
    // deletes them by hand.
    name = new TEdit(this);
    name->SetParent(this);
    name->SetBounds(8, 8, 224, 21);
    ok = new TButton(this);
    ok->SetParent(this);
    ok->SetCaption("OK");
    ok->SetBounds(76, 48, 75, 25);
    // Enter pressed in the edit clicks this button, and its modal result then ends ShowModal with
    // mrOk.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel = new TButton(this);
    cancel->SetParent(this);
    cancel->SetCaption("Cancel");
    cancel->SetBounds(157, 48, 75, 25);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    // A test that assigns its own handler replaces the recording one, so it has to push the event
    // itself or expect it to be missing from the list.
    OnShow = [this](TObject*) { events.push_back("show"); };
    OnActivate = [this](TObject*) { events.push_back("activate"); };
    OnClose = [this](TObject*, TCloseAction&) { events.push_back("close"); };
  }
  TEdit* name;
  TButton *ok, *cancel;
  std::vector<std::string> events;
};

class TWithCreate : public TForm {
 public:
  explicit TWithCreate(TComponent* owner) : TForm(owner) {
    // Set inside the constructor, so the handler can only run if something calls it once
    // construction is over. Create does that; a plain constructor call does not.
    OnCreate = [this](TObject*) { ++creates; };
  }
  int creates = 0;
};

TEST(FormCreation, CreateRunsOnCreateOnceAndAFormMadeOtherwiseRefusesToShow) {
  std::unique_ptr<TWithCreate> made(Create<TWithCreate>(nullptr));
  EXPECT_EQ(made->creates, 1);
  // A second call must not fire the handler again, so the count stays at 1.
  made->AfterConstruction();
  EXPECT_EQ(made->creates, 1);
  made->Show();
  // Built without Create, so its OnCreate is assigned but has not run, and Show throws rather than
  // display a half-prepared form. TAskName assigns no OnCreate, which is why the tests below can
  // build it on the stack and show it.
  TWithCreate plain(nullptr);
  EXPECT_THROW(plain.Show(), EInvalidOperation);
  EXPECT_EQ(plain.creates, 0);
}

TEST(FormCreation, TheOwnerFreesItsFormsWithTheirDestroyHandlers) {
  std::vector<std::string> log;
  // A bare component is enough as an owner: deleting it frees the form, and the form in turn frees
  // the edit.
  auto* owner = new TComponent(nullptr);
  auto* form = new TForm(owner);
  form->OnDestroy = [&](TObject*) { log.push_back("destroy"); };
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  // The token expires with the edit, so the test can ask about its end without touching a pointer
  // that is no longer valid.
  std::weak_ptr<void> editAlive = edit->Alive();
  delete owner;
  EXPECT_EQ(log, std::vector<std::string>{"destroy"});
  EXPECT_TRUE(editAlive.expired());
}

TEST(ShowModal, TheScriptActsForTheUser) {
  TAskName form(nullptr);
  ModalScript script;
  // This runs while ShowModal is still in progress, so the form is visible and focused here and
  // hidden again once the call returns.
  script.Form<TAskName>([](TAskName& f) {
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), f.name) << "the first tab stop has the focus";
    // The text goes to the focused edit, then Enter reaches the default button, which sets mrOk.
    Keys(&f).Type("Attic").Press(VK_RETURN);
    return mrNone;  // the default button decided
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.name->Text(), "Attic");
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.events, (std::vector<std::string>{"show", "activate", "close"}));
  // Zero pending means that the expectation was used up and not just left waiting.
  EXPECT_EQ(script.Pending(), 0);
}

TEST(ShowModal, IsCentredOnTheScreenFromItsOuterSize) {
  ui::testing::SetScreenSize(1024, 768);
  TAskName form(nullptr);
  ModalScript script;
  // A plain result in place of a function answers the form at once, with nothing done to it first.
  script.Form<TAskName>(mrCancel);
  EXPECT_EQ(form.ShowModal(), mrCancel);
  TFrameMetrics m = form.FrameMetrics();
  // With the bsDialog frame from the geometry test, a border of 3 and a caption of 19, the outer
  // size is 246 by 105. On a screen of 1024 by 768 that puts the form at left 389 and top 331, the
  // half pixel being dropped.
  EXPECT_EQ(form.Width(), 240 + 2 * m.Border);
  EXPECT_EQ(form.Height(), 80 + 2 * m.Border + m.Caption);
  EXPECT_EQ(form.Left(), (1024 - form.Width()) / 2);
  EXPECT_EQ(form.Top(), (768 - form.Height()) / 2);
}

TEST(ShowModal, CloseFromOnShowEndsWithCancelWithoutAScriptRound) {
  TAskName form(nullptr);
  // This replaces the recording handler, so it logs "show" itself to keep the event list complete.
  form.OnShow = [&](TObject*) {
    form.events.push_back("show");
    form.Close();
  };
  ModalScript script;  // no expectation: the user never sees the form
  // Close with no result chosen counts as mrCancel. The form is still activated after OnShow
  // returns, so "activate" is logged between "show" and "close".
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(form.events, (std::vector<std::string>{"show", "activate", "close"}));
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Modal());
}

TEST(ShowModal, ARefusedCloseTakesTheNextExpectation) {
  TAskName form(nullptr);
  int refusals = 0;
  form.OnCloseQuery = [&](TObject*, bool& canClose) {
    // The name starts empty, so the first attempt to close is refused and the form stays open
    // inside the same ShowModal call.
    canClose = !form.name->Text().empty();
    if (!canClose) ++refusals;
  };
  ModalScript script;
  // The two expectations are taken in order: the first mrOk is refused, then the second fills in
  // the name before it answers mrOk again. A refused answer is not retried, so each attempt needs
  // an expectation of its own.
  script.Form<TAskName>(mrOk).Form<TAskName>([](TAskName& f) {
    f.name->SetText("Garage");
    return mrOk;
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(form.name->Text(), "Garage");
}

TEST(ShowModal, ActivationReturnsToTheFormActiveBefore) {
  TForm main(nullptr);
  int activations = 0;
  main.OnActivate = [&](TObject*) { ++activations; };
  main.Show();
  EXPECT_EQ(Screen->ActiveForm(), &main);
  // The main form is shown before the dialog, so there is an active form to go back to.
  TAskName dialog(nullptr);
  ModalScript script;
  script.Form<TAskName>([&](TAskName& f) {
    EXPECT_EQ(Screen->ActiveForm(), &f);
    return mrOk;
  });
  dialog.ShowModal();
  EXPECT_EQ(Screen->ActiveForm(), &main);
  // One activation comes from Show and the second from the return of the focus when the dialog
  // ends.
  EXPECT_EQ(activations, 2);
}

TEST(ShowModal, AVisibleFormCannotBeShownModally) {
  TAskName form(nullptr);
  form.Show();
  // Show has already made the form visible without a modal loop, and the same form cannot be in
  // both states, so the call throws.
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(ShowModal, ACloseActionFreeReleasesTheFormAfterwards) {
  // On the heap because caFree makes the toolkit delete the form; one on the stack would be
  // destroyed twice.
  auto* form = new TAskName(nullptr);
  form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  std::weak_ptr<void> alive = form->Alive();
  {
    ModalScript script;
    script.Form<TAskName>(mrOk);
    EXPECT_EQ(form->ShowModal(), mrOk);
  }
  // The release is put off until Idle, so the form is still whole when ShowModal returns and the
  // caller can go on reading its fields.
  EXPECT_FALSE(alive.expired());
  ui::testing::Idle();
  EXPECT_TRUE(alive.expired());
}

TEST(ShowModal, TheDesktopLoopEndsWhenTheResultIsSet) {
  // Outside test mode the form runs its own message loop; a result set
  // while showing ends it before any wait.
  ui::testing::Enable(false);
  TAskName form(nullptr);
  // Replaces the recording handler without logging, which is why "show" is missing from the events
  // compared below.
  form.OnShow = [&](TObject*) { form.SetModalResult(mrYes); };
  TModalResult r = form.ShowModal();
  // Test mode is a global switch, so it goes back on for the tests that follow.
  ui::testing::Enable(true);
  EXPECT_EQ(r, mrYes);
  EXPECT_EQ(form.events, (std::vector<std::string>{"activate", "close"}));
}

TEST(Application, TerminateEndsTheLoopWithoutTheMainFormsCloseHandler) {
  TForm main(nullptr);
  int closes = 0;
  main.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  Application->SetMainForm(&main);
  // Terminate comes before Run, so the loop finds the program already ended and returns instead of
  // waiting for input.
  Application->Terminate();
  Application->Run();
  EXPECT_EQ(closes, 0);
  EXPECT_TRUE(Application->Terminated());
  // Separates the two halves: with the flag still set from Terminate, the later check of
  // Terminated would pass whatever Close did.
  ui::testing::Reset();
  // Closing the main form ends the program after its close handler.
  main.Close();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(main.Visible()) << "the main form is not hidden by its close";
  // The form lives on the stack, so Application must let go of it before the test returns.
  Application->SetMainForm(nullptr);
  ui::testing::Reset();
}

TEST(ModalScriptChecks, UnexpectedAndLeftOverModalsFailTheTest) {
  // Collects the failures the script reports, so they can be checked here instead of failing this
  // test.
  CaptureFailures failures;
  {
    TAskName form(nullptr);
    ModalScript script;
    // The script waits for a message but a form is shown. The mismatch is reported and the form is
    // closed with mrCancel, so ShowModal does not hang.
    script.Message("Delete the book?", mrYes);
    EXPECT_EQ(form.ShowModal(), mrCancel);
  }
  // One failure and not two: the expectation that did not match is not reported again as left over
  // when the script goes out of scope. The ASSERT also guards the indexing that follows.
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_TRUE(Contains(failures.messages[0], "modal form \"Name\""));
  EXPECT_TRUE(Contains(failures.messages[0], "expected message \"Delete the book?\""));

  failures.messages.clear();
  {
    ModalScript script;
    // Nothing shows this message, so the report comes from the end of the script's scope, which
    // makes the inner braces part of the test.
    script.Message("Never shown", mrOk);
  }
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_TRUE(Contains(failures.messages[0], "never shown: message \"Never shown\""));

  failures.messages.clear();
  // With no script alive the box is still answered, here by its one button, and the call is
  // reported as a failure.
  EXPECT_EQ(MessageDlg("No script", mtWarning, {mbOK}), mrOk);
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_TRUE(Contains(failures.messages[0], "no ModalScript is running"));
}

TEST(ModalScriptChecks, MessagesMatchTextAndAnswerWithOneOfTheirButtons) {
  ModalScript script;
  // Expectations are matched in the order they are queued, so the calls below have to come in the
  // same order.
  script.Message("Force Full Data Recovery upon restart?", mrYes)
      .Message(std::vector<std::string>{"Book was not deleted.", "Second line"}, mrOk)
      .Message("Error running notepad.exe.", mrOk);
  EXPECT_EQ(MessageDlg("Force Full Data Recovery upon restart?", mtConfirmation, mbYesNo), mrYes);
  // The expected lines are compared with the text split at its line break, and mrOk comes back to
  // this caller as IDOK.
  EXPECT_EQ(MessageBox("Book was not deleted.\r\nSecond line", "Tallyo", MB_OK | MB_ICONWARNING),
            IDOK);
  ShowMessage("Error running notepad.exe.");

  // A failed match is answered with the way out of the box (Cancel, else
  // No, else OK), never its default: a program that asks again on a wrong
  // answer stops at once.
  CaptureFailures failures;
  // The text matches but the box has only Yes and No, so mrOk cannot be given. It falls back to
  // No, and the expectation is used up all the same.
  script.Message("Delete?", mrOk);
  EXPECT_EQ(MessageDlg("Delete?", mtConfirmation, mbYesNo), mrNo);
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_TRUE(Contains(failures.messages[0], "not a button"));
  // The queue is empty from here on, so both calls are failures; the first box offers Cancel and
  // gets it, the second has none and gets No. With the wrong button above that makes three.
  EXPECT_EQ(MessageDlg("Continue from the beginning?", mtConfirmation, mbYesNoCancel), mrCancel);
  EXPECT_EQ(MessageDlg("Continue from the beginning?", mtConfirmation, mbYesNo), mrNo);
  ASSERT_EQ(failures.messages.size(), 3u);
  EXPECT_TRUE(Contains(failures.messages[2], "no expectation is left"));
}

TEST(ModalScriptChecks, FileDialogsGetTheScriptedPathOrCancel) {
  ModalScript script;
  // Both entries sit in one queue: the save dialog takes the path and the open dialog after it
  // takes the cancel.
  script.SaveFile("/tmp/backup.dbo").CancelFile();
  TSaveDialog save(nullptr);
  save.Title = "Backup";
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/backup.dbo");
  TOpenDialog open(nullptr);
  open.FileName = "keep.jpg";
  EXPECT_FALSE(open.Execute());
  // A cancelled dialog must leave the name it was given untouched.
  EXPECT_EQ(open.FileName, "keep.jpg");

  CaptureFailures failures;
  script.OpenFile("/nonexistent/picture.jpg");
  // With this option a scripted path is checked on disk. The missing file is reported and Execute
  // returns false, as if the user had cancelled.
  open.Options << ofFileMustExist;
  EXPECT_FALSE(open.Execute());
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_TRUE(Contains(failures.messages[0], "does not exist"));
}

TEST(ExceptionBarrier, AHandlerErrorIsReportedAndTheProgramGoesOn) {
  TAskName form(nullptr);
  form.Show();
  int clicks = 0;
  form.ok->OnClick = [&](TObject*) {
    ++clicks;
    throw rtl::EConvertError("'abc' is not a valid integer value");
  };
  ModalScript script;
  // One message each for the mouse click and the Enter key. The click from code further down has
  // no expectation because its exception goes to the caller instead of a box.
  script.Message("'abc' is not a valid integer value", mrOk)
      .Message("'abc' is not a valid integer value", mrOk);
  ui::testing::Click(form.ok);   // a mouse click
  Keys(&form).Press(VK_RETURN);  // the default button by key
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(form.Visible());
  // A click from code is the program's own call: the error reaches it.
  EXPECT_THROW(form.ok->Click(), rtl::EConvertError);
}

TEST(ExceptionBarrier, OnExceptionReplacesTheMessage) {
  std::vector<std::string> seen;
  // The handler takes the place of the message box. No ModalScript exists here, so a box would be
  // reported as a failure.
  Application->OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  TForm form(nullptr);
  form.OnPaint = [](TObject*) { throw std::runtime_error("paint failed"); };
  form.Show();
  // OnPaint does not run inside Show, so the exception is raised and handled here, while the
  // handler is still set.
  ui::testing::Idle();
  // The handler refers to a local vector, so it must be removed before the test returns.
  Application->OnException = nullptr;
  EXPECT_EQ(seen, std::vector<std::string>{"paint failed"});
}

TEST(Painting, ToolkitPaintsQueueOneOnPaintAndRepaintRunsItAtOnce) {
  TForm form(nullptr);
  int paints = 0;
  form.OnPaint = [&](TObject*) { ++paints; };
  form.Show();
  EXPECT_EQ(paints, 0) << "nothing runs inside Show";
  form.Invalidate();
  // Several requests before the next Idle are merged, so the count goes to 1 and not 2.
  form.Invalidate();
  ui::testing::Idle();
  EXPECT_EQ(paints, 1);
  // Repaint calls the handler before it returns, without an Idle.
  form.Repaint();
  EXPECT_EQ(paints, 2);
  ui::testing::Idle();
  EXPECT_EQ(paints, 2) << "the toolkit paint of Repaint queues no second call";
}

TEST(Painting, NoModalRunsInsideAPaintEvent) {
  TForm form(nullptr);
  form.Show();
  ModalScript script;
  script.Message("from paint", mrOk);
  // A paint handler of a form runs outside the toolkit's paint event, so it
  // may show a message; the message is answered normally.
  form.OnPaint = [](TObject*) { ShowMessage("from paint"); };
  form.Invalidate();
  ui::testing::Idle();
  EXPECT_EQ(script.Pending(), 0);
}

TEST(Geometry, OuterAndClientSizesDifferByTheFrame) {
  struct Case {
    TBorderStyle style;
    int border, caption;
  };
  // For bsSizeable the client area is 400 - 8 = 392 wide and 300 - 8 - 19 = 273 high. Setting a
  // client height of 200 then gives an outer height of 227. The frame sizes are written out here
  // so that a change in the metrics is noticed.
  for (Case c : {Case{bsSizeable, 4, 19}, Case{bsDialog, 3, 19}, Case{bsSingle, 3, 19},
                 Case{bsNone, 0, 0}, Case{bsToolWindow, 3, 15}}) {
    TForm form(nullptr);
    form.SetBorderStyle(c.style);
    form.SetBounds(10, 20, 400, 300);
    EXPECT_EQ(form.ClientWidth(), 400 - 2 * c.border);
    EXPECT_EQ(form.ClientHeight(), 300 - 2 * c.border - c.caption);
    form.SetClientHeight(200);
    EXPECT_EQ(form.Height(), 200 + 2 * c.border + c.caption);
  }
}

TEST(Geometry, AMenuBarTakesItsHeightFromTheClientArea) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  int before = form.ClientHeight();
  auto* menu = new TMainMenu(&form);
  auto* item = new TMenuItem(&form);
  item->SetCaption("&File");
  menu->Items()->Add(item);
  form.SetMenu(menu);
  // The outer size is unchanged, so the 19 pixels of the bar come out of the client area.
  EXPECT_EQ(form.ClientHeight(), before - 19);
  // A bar whose one item is hidden has nothing to show and gives its height back, although the
  // menu is still attached.
  item->SetVisible(false);
  EXPECT_EQ(form.ClientHeight(), before);
}

TEST(Geometry, AlignedControlsShareTheClientArea) {
  TForm form(nullptr);
  // Without a frame the client area equals the outer size, so the numbers below need no
  // correction.
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 300, 200);
  auto* top = new TEdit(&form);
  top->SetParent(&form);
  top->SetHeight(30);
  top->SetAlign(alTop);
  auto* bottom = new TEdit(&form);
  bottom->SetParent(&form);
  bottom->SetHeight(20);
  bottom->SetAlign(alBottom);
  auto* client = new TMemo(&form);
  client->SetParent(&form);
  client->SetAlign(alClient);
  // The edits take 30 at the top and 20 at the bottom, which leaves the memo from 30 to 200 - 20 =
  // 180.
  EXPECT_EQ(client->BoundsRect(), Rect(0, 30, 300, 180));
  int resizes = 0;
  form.OnResize = [&](TObject*) { ++resizes; };
  // The extra 60 pixels go to the memo: the bottom edit moves to 260 - 20 = 240 and the memo grows
  // to 240 - 30 = 210.
  form.SetHeight(260);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(bottom->Top(), 240);
  EXPECT_EQ(client->Height(), 210);
  form.SetHeight(260);
  EXPECT_EQ(resizes, 1) << "no resize without a change of size";
}

TEST(Geometry, AMaximisedFormCoversTheScreenAndRestores) {
  ui::testing::SetScreenSize(1024, 768);
  TForm form(nullptr);
  form.SetBounds(40, 30, 500, 400);
  form.Show();
  form.SetWindowState(wsMaximized);
  EXPECT_EQ(form.BoundsRect(), Rect(0, 0, 1024, 768));
  form.SetWindowState(wsNormal);
  // The normal bounds are remembered while the form is maximised and come back unchanged.
  EXPECT_EQ(form.BoundsRect(), Bounds(40, 30, 500, 400));
}

TEST(Geometry, ConstraintsHoldTheMinimumSize) {
  TForm form(nullptr);
  // The first two values are the minimum width and height. The zeros set no limit, or the form
  // could not end at 480 by 214.
  form.SetConstraints({480, 214, 0, 0});
  form.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(form.Width(), 480);
  EXPECT_EQ(form.Height(), 214);
}

TEST(Focus, AHiddenOrDisabledControlCannotTakeTheFocus) {
  TAskName form(nullptr);
  form.Show();
  // Show gave the focus to this edit. Disabling it leaves no active control; the focus does not
  // move on to a button.
  form.name->SetEnabled(false);
  EXPECT_EQ(form.ActiveControl(), nullptr) << "disabling the focused control drops the focus";
  EXPECT_THROW(form.name->SetFocus(), EInvalidOperation);
  form.name->SetEnabled(true);
  form.name->SetFocus();
  EXPECT_TRUE(form.name->Focused());
}

TEST(Screen, CursorIsOneAssignment) {
  Screen->SetCursor(crHourGlass);
  Screen->SetCursor(crHourGlass);
  // The cursor is not counted: one crDefault undoes two crHourGlass calls.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Screen, FontsListTheStoredNamesWhoseFontIsInstalled) {
  EXPECT_TRUE(Screen->FontInstalled("Arial"));
  EXPECT_TRUE(Screen->FontInstalled("Times New Roman"));
  EXPECT_TRUE(Screen->FontInstalled("MS Sans Serif"));
  EXPECT_FALSE(Screen->FontInstalled("No Such Font"));
  // Makes an installed font look missing, so the negative case does not depend on the machine.
  ui::testing::HideFont("Arial");
  EXPECT_FALSE(Screen->FontInstalled("Arial"));
}

// ---- MDI

class MdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new TForm(nullptr);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 800, 600);
    // Children join the main form's list whoever owns them, so the frame must be the main form
    // before a child is made.
    Application->SetMainForm(frame);
    frame->Show();
  }
  void TearDown() override {
    // Application drops its pointer before the frame is deleted. The frame frees the children it
    // owns, and Idle then runs what the test left queued.
    Application->SetMainForm(nullptr);
    delete frame;
    ui::testing::Idle();
  }
  TForm* NewChild(const char* caption) {
    auto* child = new TForm(frame);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    child->SetBounds(10, 10, 300, 200);
    // Assigned before Show, so the child's first activation is logged too.
    child->OnActivate = [this, child](TObject*) { log.push_back("activate " + child->Caption()); };
    child->Show();
    return child;
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> v;
    // Index 0 is the top of the stacking order, which is the active child.
    for (int i = 0; i < frame->MDIChildCount(); ++i) v.push_back(frame->MDIChildren(i)->Caption());
    return v;
  }
  TForm* frame;
  std::vector<std::string> log;
};

TEST_F(MdiTest, ChildrenAreListedInZOrderWithTheActiveFirst) {
  TForm* a = NewChild("A");
  NewChild("B");
  NewChild("C");
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(log, (std::vector<std::string>{"activate A", "activate B", "activate C"}));
  a->BringToFront();
  EXPECT_EQ(Order(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  // Next sends the active child to the bottom: A, C, B becomes C, B, A.
  frame->Next();
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(MdiTest, AClosedChildLeavesTheListAtOnce) {
  NewChild("A");
  TForm* b = NewChild("B");
  TForm* c = NewChild("C");
  for (TForm* f : {b, c}) f->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  std::weak_ptr<void> bAlive = b->Alive();
  // The bottom child of the stacking order, as the main window closes it
  // before opening one too many.
  frame->MDIChildren(frame->MDIChildCount() - 1)->OnClose = [](TObject*, TCloseAction& a) {
    a = caFree;
  };
  // The newest child is on top, so the bottom one is A. It leaves the list before Idle has run,
  // and the active child does not change.
  frame->MDIChildren(frame->MDIChildCount() - 1)->Close();
  EXPECT_EQ(Order(), (std::vector<std::string>{"C", "B"}));
  // Drops the activations from creating the children, so that just the one caused by closing C
  // remains.
  log.clear();
  c->Close();  // the active one: the next in line becomes active
  EXPECT_EQ(Order(), std::vector<std::string>{"B"});
  EXPECT_EQ(log, std::vector<std::string>{"activate B"});
  ui::testing::Idle();
  // B was given caFree as well but never closed, so Idle must not release it.
  EXPECT_FALSE(bAlive.expired());
  EXPECT_EQ(frame->MDIChildCount(), 1);
}

TEST_F(MdiTest, ChildrenMinimiseOnCloseByDefaultAndCannotBeHidden) {
  TForm* a = NewChild("A");
  // No OnClose is set, so the default action applies, and for a child that is to minimise: it
  // stays in the frame's list.
  a->Close();
  EXPECT_EQ(a->WindowState(), wsMinimized);
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_THROW(a->Hide(), EInvalidOperation);
}

TEST_F(MdiTest, TheActiveChildsMenuIsMergedByGroupIndex) {
  // The click handler keeps the caption pointer, not a copy, so captions must outlive the items;
  // string literals do. The items belong to the frame even when they sit in a child's menu.
  auto item = [this](TMenu* menu, const char* caption, uint8_t group, TShortCut sc = 0) {
    auto* i = new TMenuItem(frame);
    i->SetCaption(caption);
    i->SetGroupIndex(group);
    i->SetShortCut(sc);
    i->OnClick = [this, caption](TObject*) { log.push_back(std::string("click ") + caption); };
    menu->Items()->Add(i);
    return i;
  };
  auto* main = new TMainMenu(frame);
  item(main, "&File", 0);
  item(main, "&View", 5, ShortCut('V', ssCtrl));
  item(main, "&Help", 9);
  frame->SetMenu(main);

  TForm* pictures = NewChild("Pictures");
  auto* own = new TMainMenu(pictures);
  item(own, "&Edit", 2, ShortCut('E', ssCtrl));
  item(own, "&Pictures View", 5, ShortCut('P', ssCtrl));
  pictures->SetMenu(own);
  TForm* plain = NewChild("Plain");

  auto captions = [this] {
    std::vector<std::string> v;
    for (TMenuItem* i : frame->MergedMenuItems()) v.push_back(i->Caption());
    return v;
  };
  // Plain was shown last and has no menu, so the frame's own menu stands alone.
  EXPECT_EQ(captions(), (std::vector<std::string>{"&File", "&View", "&Help"}));
  pictures->BringToFront();
  // Group 2 falls between 0 and 5 and is inserted, group 5 replaces the frame's &View, and groups
  // 0 and 9 stay.
  EXPECT_EQ(captions(), (std::vector<std::string>{"&File", "&Edit", "&Pictures View", "&Help"}));

  log.clear();
  Keys(frame).Press('P', ssCtrl).Press('V', ssCtrl);
  EXPECT_EQ(log, (std::vector<std::string>{"click &Pictures View", "click &View"}))
      << "the child's items fire first; the replaced frame item still fires by key";
  plain->BringToFront();
  log.clear();
  Keys(frame).Press('E', ssCtrl);
  EXPECT_TRUE(log.empty()) << "an inactive child's menu does not fire";
  EXPECT_EQ(captions(), (std::vector<std::string>{"&File", "&View", "&Help"}));
}

TEST_F(MdiTest, TileAndCascadeUseTheClientArea) {
  TForm* a = NewChild("A");
  TForm* b = NewChild("B");
  frame->SetTileMode(tbVertical);
  frame->Tile();
  TRect area = frame->MDIClientRect();
  // Each child gets half the width with the remainder dropped, so an odd area such as 791 gives
  // 395 twice, or 790.
  EXPECT_EQ(a->Width() + b->Width(), area.Width() / 2 * 2);
  EXPECT_EQ(a->Height(), area.Height());
  frame->Cascade();
  EXPECT_EQ(a->Left(), 0);
  EXPECT_GT(b->Left(), a->Left()) << "the active child comes last in the cascade";
}

TEST_F(MdiTest, AMaximisedChildFillsTheClientArea) {
  TForm* a = NewChild("A");
  a->SetWindowState(wsMaximized);
  TRect area = frame->MDIClientRect();
  // It is the client area that fills the frame, so the child's own border and caption take nothing
  // from it.
  EXPECT_EQ(a->ClientWidth(), area.Width());
  EXPECT_EQ(a->ClientHeight(), area.Height());
  a->SetWindowState(wsNormal);
  EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 300, 200));
}

}  // namespace

namespace {

TEST(MdiLifetime, ChildrenOwnedElsewhereOutliveTheirFrame) {
  // Counted first so that the test does not rely on no other form being alive.
  const int formsBefore = Screen->FormCount();
  auto* frame = new TForm(nullptr);
  frame->SetFormStyle(fsMDIForm);
  Application->SetMainForm(frame);
  frame->Show();
  // It has no owner, so deleting the frame does not delete it, yet the frame lists it because it
  // is the main form.
  auto* child = new TForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  child->SetCaption("Orphan");
  child->Show();
  ASSERT_EQ(frame->MDIChildCount(), 1);
  Application->SetMainForm(nullptr);
  delete frame;
  // The child lives on, released from the frame: still a form of the
  // screen, whole, and no longer shown or brought up.
  EXPECT_EQ(Screen->FormCount(), formsBefore + 1);
  EXPECT_TRUE(child->Released());
  EXPECT_EQ(child->Caption(), "Orphan");
  // Both calls must be harmless on a released form: nothing is shown and no form becomes active.
  child->BringToFront();
  child->Repaint();
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  delete child;  // its widget was handed back, not freed twice
  EXPECT_EQ(Screen->FormCount(), formsBefore);
}

}  // namespace
