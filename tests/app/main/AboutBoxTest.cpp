// The about box, the install warning and the uninstall topic.
#include "app/main/AboutBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/datamodel/forms/Splash.h"
#include "platform/ui/Testing.h"

using namespace app;
using namespace ui;
using ui::testing::Keys;
using ui::testing::ModalScript;

namespace {

// The caption has two spaces and a "+0003" suffix, so that ExpectCredits can tell the credits'
// shortened text, "Version 1.08 " with one trailing space, from a plain copy.
std::unique_ptr<TAboutBox> AboutBox() {
  std::unique_ptr<TAboutBox> box(Create<TAboutBox>(nullptr));
  box->lblVersion->SetCaption("Version 1.08  +0003");
  return box;
}

// Queues the answer to the credits form, so it has to run before the key or click that opens that
// form.
void ExpectCredits(ModalScript& script) {
  script.Form<TIntroClick>([](TIntroClick& w) {
    EXPECT_EQ(w.lblVersion->Caption(), "Version 1.08 ");
    return mrOk;
  });
}

TEST(AboutBox, CtrlSOrThePictureOpensTheCreditsAndOtherKeysDoNothing) {
  auto box = AboutBox();
  ModalScript script;
  // The script is captured by reference because the handler adds to it while the box is already
  // showing.
  script.Form<TAboutBox>([&](TAboutBox& b) {
    ExpectCredits(script);
    Keys(&b).Press('S', {ssCtrl});
    ExpectCredits(script);
    ui::testing::Click(b.Image1);
    EXPECT_TRUE(b.cmdOK->Focused());
    // Letters reach the key handler and go no further: no accelerator of
    // "&System Info" or "&Help" fires, with or without Alt.
    Keys(&b).Type("shk").Press('S', {ssAlt}).Press('H', {ssAlt});
    EXPECT_TRUE(b.Visible());
    // Escape does the closing here, since the handler's mrNone supplies no result of its own.
    Keys(&b).Press(VK_ESCAPE);
    return mrNone;
  });
  box->ShowModal();
  // An accelerator set off by the letters above would have left a program start or a help call
  // here.
  EXPECT_TRUE(ui::testing::ProgramStarts().empty());
  EXPECT_TRUE(ui::testing::HelpCalls().empty());
}

TEST(AboutBox, StartsTheSystemInformationAndSaysWhenItCannot) {
  // One result on each side of 32: 42 passes silently, while 2 brings up the error message.
  for (int result : {42, 2}) {
    // Clears what the previous round recorded, so that the counts of one below hold in both
    // rounds.
    ui::testing::Reset();
    ui::testing::SetProgramResult(result);
    auto box = AboutBox();
    ModalScript script;
    script.Form<TAboutBox>([&](TAboutBox& b) {
      // Queued before the click, because the message appears while the click is still being
      // handled.
      if (result < 32) script.Message("Error running msinfo32.exe", mrOk);
      ui::testing::Click(b.cmdSystemInfo);
      EXPECT_TRUE(b.Visible()) << "the box stays open";
      ui::testing::Click(b.cmdHelp);
      ui::testing::Click(b.cmdOK);
      return mrNone;
    });
    EXPECT_EQ(box->ShowModal(), mrOk);
    // The attempt is recorded even in the round where it fails.
    ASSERT_EQ(ui::testing::ProgramStarts().size(), 1u);
    EXPECT_EQ(ui::testing::ProgramStarts()[0].program, kSystemInfoProgram);
    EXPECT_TRUE(ui::testing::ProgramStarts()[0].args.empty());
    ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
    EXPECT_EQ(ui::testing::HelpCalls()[0].context, 12);
  }
}

TEST(AboutBox, TakesTheSubstituteFontWithoutArial) {
  for (bool arial : {true, false}) {
    auto box = AboutBox();
    // Set before ShowModal, as the fonts are checked once the box is up. Only the version label
    // follows the flag; the button expects "MS Sans Serif" either way.
    box->HasArial = arial;
    ModalScript script;
    script.Form<TAboutBox>([&](TAboutBox& b) {
      EXPECT_EQ(b.lblVersion->Font()->Name(), arial ? "Arial" : "MS Sans Serif");
      EXPECT_EQ(b.cmdSystemInfo->Font()->Name(), "MS Sans Serif");
      return mrOk;
    });
    box->ShowModal();
  }
}

TEST(InstallWarning, TheCheckBoxDecidesTheNotAgainFlagAsItIsLeft) {
  struct Case {
    int clicks;
    bool notAgain;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  // One form serves all the cases, so the showing after {1, true} proves that a tick left from
  // before is cleared.
  std::unique_ptr<TfrmInstallWarning> w(Create<TfrmInstallWarning>(nullptr));
  for (const Case& c : cases) {
    ModalScript script;
    script.Form<TfrmInstallWarning>([&](TfrmInstallWarning& f) {
      EXPECT_FALSE(f.NotAgain) << "cleared as it shows";
      EXPECT_FALSE(f.ckbNotAgain->Checked());
      for (int i = 0; i < c.clicks; ++i) ui::testing::Click(f.ckbNotAgain);
      Keys(&f).Press(VK_RETURN);
      return mrNone;
    });
    EXPECT_EQ(w->ShowModal(), mrOk);
    EXPECT_EQ(w->NotAgain, c.notAgain) << c.clicks;
  }
}

TEST(UninstallTopic, OpensTheHelpTopicByName) {
  OpenUninstallTopic();
  ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].kind, "topic");
  EXPECT_EQ(ui::testing::HelpCalls()[0].topic, "uninstall");
}

}  // namespace
