// The list browser's Export...: each type's entries in name order with its
// own columns, the references by name, the unassigned rows left out, and
// the command of the grid's menu as its user runs it.
#include "app/lists/ListExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/ListingCommands.h"
#include "platform/os/File.h"
#include "platform/rtl/Csv.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/CsvRows.h"
#include "tests/app/lists/ListBrowsers.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TListType;
using Table = CsvTable;

// Runs against the bookset of ListWindowsTest. The constructor adds the list services before a
// test calls Run, and the destructor clears the commands port so that none stays installed after
// the test.
class ListExportTest : public ListWindowsTest {
 protected:
  ListExportTest() { app::AddListServices(); }
  ~ListExportTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // Every case of the first test writes this same path, so each export has to replace the file of
  // the case before it.
  std::string Target() const {
    return (std::filesystem::path(data_).parent_path() / "list.csv").string();
  }
};

TEST_F(ListExportTest, EachTypeWritesItsEntriesWithTheirOwnColumns) {
  ASSERT_TRUE(Run());
  struct Case {
    TListType letter;
    // Expected first column in file order, as UTF-8: the accented letter of the last entity is the
    // two bytes C3 A9.
    std::vector<std::string> names;
    // Column name -> value, of the last entry.
    std::map<std::string, std::string> last;
  } cases[] = {
      {TListType::Category,
       {"Lamps", "Tools"},
       {{"Items", "2"}, {"Current Value", "150"}, {"Replacement Cost", "180"}}},
      {TListType::Room, {"Cellar", "Loft"}, {{"Place", "Shed"}}},
      {TListType::Policy, {"Auto", "Home Policy"}, {}},
      {TListType::Claim, {"Fire", "Flood"}, {{"Policy", "Home Policy"}, {"Event Date", ""}}},
      {TListType::Entity, {"Bob", "Caf\xC3\xA9"}, {{"Owner", "No"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, app::ToChar(c.letter)));
    const app::TExportResult result = app::ExportListEntries(c.letter, Target());
    ASSERT_TRUE(result.Ok) << result.Error;
    const Table table = ReadCsv(Target());
    ASSERT_FALSE(table.empty());
    std::vector<std::string> names;
    // Row 0 holds the column names, so entries start at 1. Each must be as wide as the header,
    // because a value is found below by its header position.
    for (size_t r = 1; r < table.size(); ++r) {
      EXPECT_EQ(table[r].size(), table[0].size());
      names.push_back(table[r][0]);
    }
    ASSERT_EQ(names, c.names);
    // Rows counts entries without the header: 2 for Lamps and Tools, where the table has 3 rows.
    EXPECT_EQ(result.Rows, static_cast<int32_t>(c.names.size()));
    for (const auto& [column, value] : c.last) {
      // Looking the column up by name keeps the test independent of column order.
      const auto at = std::find(table[0].begin(), table[0].end(), column);
      ASSERT_NE(at, table[0].end()) << column;
      EXPECT_EQ(table.back()[static_cast<size_t>(at - table[0].begin())], value) << column;
    }
  }
}

TEST_F(ListExportTest, TheGridsMenuAsksForTheFileAndSaysWhatItWrote) {
  ASSERT_TRUE(Run());
  Main()->OpenListBrowser(TListType::Category);
  app::TfrmListing* browser = BrowserOf(Main(), TListType::Category);
  ASSERT_NE(browser, nullptr);
  // Chosen without an extension; the message and the file read back both expect ".csv" added.
  const std::string chosen = (std::filesystem::path(data_).parent_path() / "cats").string();
  ui::TMenuItem* item = nullptr;
  for (int i = 0; i < browser->PopupMenu1->Items()->Count(); ++i)
    if (browser->PopupMenu1->Items()->Items(i)->Caption() == "&Export...")
      item = browser->PopupMenu1->Items()->Items(i);
  ASSERT_NE(item, nullptr);
  {
    // The answers are scripted before Click, since the dialogs open while it runs.
    ui::testing::ModalScript script;
    script.SaveFileFrom(os::DocumentsFolder(), chosen);
    ExpectMsgBox(script, "2 categories were exported to", chosen + ".csv", app::msganswer::Ok);
    item->Click();
    script.Verify();
  }
  // The header and two categories; a row for the unassigned items would make it 4.
  EXPECT_EQ(ReadCsv(chosen + ".csv").size(), 3u);
  {
    // A cancelled file dialog is the whole script here: no message is expected after it.
    ui::testing::ModalScript script;
    script.CancelFile();
    item->Click();
    script.Verify();
  }
}

}  // namespace
}  // namespace apptest
