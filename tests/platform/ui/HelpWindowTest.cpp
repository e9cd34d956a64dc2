// Covers: platform/ui/HtmlView, platform/ui/HelpWindow
// The program's own help window over a small set of pages: the page's
// title as the caption, a link followed in place and Back along the pages
// opened, a plain-text document, a rich-text one shown as its plain-text
// sibling, one window for every request, and a file it cannot read.
#include "platform/ui/HelpWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ui/Testing.h"
#include "tests/common/Screenshots.h"
#include "tests/platform/os/TempFolder.h"

namespace {

using namespace ui;

class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() {
    Write("index.html",
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Contents</title></head>"
          "<body><h1>Contents</h1><p><a href=\"item.html\">The item editor</a> \xe2\x80\x93 "
          "<a href=\"#keys\">keys</a></p><h2 id=\"keys\">Keys</h2></body></html>");
    Write("item.html",
          "<html><head><title>The Item Editor</title></head><body><p>Eight pages.</p>"
          "<p><a href=\"index.html\">Contents</a></p></body></html>");
    Write("readme.txt", "Tallyo keeps a household inventory.\n");
    Write("readme.rtf", "{\\rtf1 Tallyo keeps a household inventory.}");
  }
  ~HelpWindowTest() override {
    if (HelpWindow()) delete HelpWindow();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_.File(name), std::ios::binary) << text;
  }
  std::string File(const std::string& name) const { return folder_.File(name); }

  os::test::TempFolder folder_{"tallyo-help-window"};
};

TEST_F(HelpWindowTest, ShowsThePageFollowsItsLinksAndGoesBack) {
  ASSERT_TRUE(ShowInHelpWindow(File("index.html")));
  THelpWindow* window = HelpWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Caption(), "Contents");
  EXPECT_FALSE(window->cmdBack->Enabled());
  EXPECT_NE(window->View->PlainText().find("The item editor \x96 keys"), std::string::npos)
      << window->View->PlainText();
  // A place in the page stays on the page.
  window->View->FollowLink("#keys");
  EXPECT_EQ(window->View->Page(), File("index.html"));
  EXPECT_FALSE(window->cmdBack->Enabled());
  window->View->FollowLink("item.html");
  EXPECT_EQ(window->View->Page(), File("item.html"));
  EXPECT_EQ(window->Caption(), "The Item Editor");
  EXPECT_TRUE(window->cmdBack->Enabled());
  tallyo::test::Screenshot(window, "help_window");
  ui::testing::Click(window->cmdBack);
  EXPECT_EQ(window->View->Page(), File("index.html"));
  EXPECT_EQ(window->Caption(), "Contents");
  EXPECT_FALSE(window->cmdBack->Enabled());
  // A link that leads nowhere changes nothing.
  window->View->FollowLink("gone.html");
  EXPECT_EQ(window->View->Page(), File("index.html"));
}

TEST_F(HelpWindowTest, DocumentsShowAsTextInTheOneWindow) {
  ASSERT_TRUE(ShowInHelpWindow(File("index.html")));
  THelpWindow* window = HelpWindow();
  struct Case {
    const char* file;
    const char* shown;
  } cases[] = {{"readme.txt", "readme.txt"}, {"readme.rtf", "readme.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(ShowInHelpWindow(File(c.file)));
    EXPECT_EQ(HelpWindow(), window) << "one window";
    EXPECT_EQ(window->View->Page(), File(c.shown));
    EXPECT_EQ(window->Caption(), c.shown);
    EXPECT_EQ(window->View->PlainText(), "Tallyo keeps a household inventory.\n");
  }
  EXPECT_FALSE(ShowInHelpWindow(File("missing.html")));
  EXPECT_EQ(window->View->Page(), File("readme.txt")) << "what it showed stays";
}

TEST_F(HelpWindowTest, AFileItCannotReadOpensNoWindow) {
  EXPECT_FALSE(ShowInHelpWindow(File("missing.html")));
  EXPECT_EQ(HelpWindow(), nullptr);
}

}  // namespace
