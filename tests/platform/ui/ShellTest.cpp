// Help and program starts: recorded in test mode, argument vectors and
// checked names on the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Testing.h"

using namespace ui;

namespace {

// The records are read by position, so the order of the calls matters and the logs must be empty
// at the start.
TEST(Shell, HelpAndStartsAreRecordedInTestMode) {
  Application->SetHelpFile("help/Tallyo.hlp");
  EXPECT_TRUE(Application->HelpContext(130));
  EXPECT_TRUE(Application->HelpJump("uninstall"));
  EXPECT_TRUE(OpenHtmlHelp("Overview", 12));
  ASSERT_EQ(ui::testing::HelpCalls().size(), 3u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].kind, "context");
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 130);
  EXPECT_EQ(ui::testing::HelpCalls()[1].topic, "uninstall");
  EXPECT_EQ(ui::testing::HelpCalls()[2].kind, "html");

  // Without a set result a start reports 42, above the limit of 32 that the next test uses for
  // failures. After SetProgramResult(2) the start reports 2 but is still recorded.
  EXPECT_EQ(RunProgram("notepad", {"readme.txt"}, "."), 42);
  ui::testing::SetProgramResult(2);
  EXPECT_EQ(OpenDocument("version_history.rtf", ""), 2);
  ASSERT_EQ(ui::testing::ProgramStarts().size(), 2u);
  EXPECT_EQ(ui::testing::ProgramStarts()[0].args, std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(ui::testing::ProgramStarts()[0].folder, ".");
  EXPECT_EQ(ui::testing::ProgramStarts()[1].args, std::vector<std::string>{"version_history.rtf"});
  Beep();
  MessageBeep(0x30);
  EXPECT_EQ(ui::testing::Beeps(), 2);
}

// Test mode is off only during the three calls; their results are kept and checked once it is on
// again.
TEST(Shell, OnTheDesktopAMissingProgramOrPageIsAFailure) {
  ui::testing::Enable(false);
  // The argument holds shell characters but is one element of the vector, and the program's path
  // does not exist.
  int missing = RunProgram("/nonexistent/tallyo-no-such-program", {"a; rm -rf x"}, "");
  bool page = OpenHelpContext("/nonexistent/help.hlp", 5);
  bool escape = OpenHelpTopic("/tmp/help.hlp", "../etc/passwd");
  ui::testing::Enable(true);
  EXPECT_LE(missing, 32);
  EXPECT_FALSE(page);
  EXPECT_FALSE(escape) << "a topic is a page name, never a path";
}

}  // namespace
