// Covers: app/jobs/ItemExport, app/jobs/ExportItemsDialog, app/datamodel/CsvExport
// The items as a CSV file for a spreadsheet: the books and statuses chosen,
// every column readable (names for entries, ISO dates, plain amounts, words
// for statuses, UTF-8 for the 1252 texts, formulas made harmless), a file
// that is whole or not there, and the dialog of the File menu as its user
// fills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/jobs/ExportItemsDialog.h"
#include "app/jobs/ItemExport.h"
#include "app/jobs/JobServices.h"
#include "platform/os/File.h"
#include "platform/rtl/Csv.h"
#include "platform/ui/Testing.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/CsvRows.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using Table = CsvTable;
using ui::testing::ModalScript;

// A row of the file by its header names.
std::map<std::string, std::string> Named(const Table& table, size_t row) {
  // Keys each cell by its column's header, so a test does not depend on column order. Row 0 is the
  // header row, so the items start at row 1. The row must have at least as many cells as the
  // header, because the indexing is unchecked, and two columns with the same header would leave
  // the later cell in the map.
  std::map<std::string, std::string> m;
  for (size_t i = 0; i < table[0].size(); ++i) m[table[0][i]] = table[row][i];
  return m;
}

// Takes the item's name from the second column by position, so moving that column in the export
// breaks this helper. Starting at row 1 skips the headers: a file with headers alone gives an
// empty list.
std::vector<std::string> ItemsOf(const Table& table) {
  std::vector<std::string> names;
  for (size_t r = 1; r < table.size(); ++r) names.push_back(table[r][1]);
  return names;
}

class ItemExportTest : public ListWindowsTest {
 protected:
  // Runs before the body of a test, so the job services are added before Run is called.
  ItemExportTest() { app::AddJobServices(); }

  // Puts the file beside the data folder, not in it. A name may hold a subfolder, which is not
  // created here; the failed write test relies on that.
  std::string Target(const std::string& name = "items.csv") const {
    return (std::filesystem::path(data_).parent_path() / name).string();
  }

  // Book 0 stands for every book. The caller still has to set Target, and may clear or replace the
  // status flags before the export.
  static app::TItemExportRequest AllOf(int32_t book) {
    app::TItemExportRequest r;
    r.BookNo = book;
    r.Statuses.fill(true);
    return r;
  }
};

TEST_F(ItemExportTest, WritesTheItemsOfTheChosenBooksAndStatuses) {
  ASSERT_TRUE(Run());
  struct Case {
    const char* what;
    int32_t book;
    std::vector<const char*> statuses;  // words; empty: all
    std::vector<std::string> items;
  } cases[] = {
      {"every book, every status", 0, {}, {"Lamp", "Toaster", "Drill", "Saw"}},
      {"the kitchen", 25, {}, {"Lamp", "Toaster"}},
      {"the garage's claims", 26, {"CLAIM"}, {"Drill"}},
      {"gifts of every book", 0, {"GIFT"}, {"Saw"}},
      {"a status no item has", 0, {"STOLEN"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::TItemExportRequest r = AllOf(c.book);
    // An empty list keeps the flags AllOf set. Otherwise each flag is written anew, so {"GIFT"}
    // leaves true only where the status word is GIFT.
    if (!c.statuses.empty()) {
      const auto& statuses = app::ExportStatuses();
      for (size_t i = 0; i < statuses.size(); ++i)
        r.Statuses[i] = std::any_of(c.statuses.begin(), c.statuses.end(), [&](const char* w) {
          // Both sides are C strings, so the text has to be compared; == would compare pointers.
          // The flags run parallel to ExportStatuses(), hence the shared index i.
          return std::strcmp(w, statuses[i].Word) == 0;
        });
    }
    // The cases share one target, so from the second case on the export also has to replace the
    // file of the case before.
    r.Target = Target();
    const app::TExportResult result = app::ExportItems(r);
    ASSERT_TRUE(result.Ok) << result.Error;
    EXPECT_EQ(result.Rows, static_cast<int32_t>(c.items.size()));
    const Table table = ReadCsv(r.Target);
    // The header row is expected even when no item matches, as in the STOLEN case, and the checks
    // below read table[0].
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0].size(), app::ItemColumns().size());
    // A short or long row would shift values under the wrong headers when Named pairs them.
    for (const auto& row : table) EXPECT_EQ(row.size(), table[0].size());
    EXPECT_EQ(ItemsOf(table), c.items);
  }
}

TEST_F(ItemExportTest, EveryColumnReadsAsAUserTypedIt) {
  Rows rows = StartRows();
  // The description and the model begin with = and -, which a spreadsheet could take for a
  // formula, so both are expected with an apostrophe in front. The notes hold quotes, a line break
  // and two characters that code page 1252 and UTF-8 encode differently. The day number 45352 is
  // 2024-03-01.
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::Description, "=HYPERLINK(\"x\")"},
                          {schema::items::PurchaseDate, 45352.0},
                          {schema::items::ModelNumber, "-40 model"},
                          {schema::items::Notes, "say \"hi\", twice\r\nsecond line \x80 \x9F"}});
  ASSERT_TRUE(Run(rows));
  app::TItemExportRequest r = AllOf(0);
  r.Target = Target();
  ASSERT_TRUE(app::ExportItems(r).Ok);
  const Table table = ReadCsv(r.Target);
  // The header row and the four items of the start rows, in the order Lamp, Toaster, Drill, Saw;
  // the row numbers passed to Named below depend on it.
  ASSERT_EQ(table.size(), 5u);
  const auto lamp = Named(table, 1);
  const std::map<std::string, std::string> expected = {
      {"Book", "Kitchen"},
      {"Item", "Lamp"},
      {"Description", "'=HYPERLINK(\"x\")"},
      {"Model", "'-40 model"},
      {"Category", "Tools"},
      {"Place", "House"},
      {"Room", "Cellar"},
      {"Box", ""},
      {"Status", "OWN"},
      {"Purchase Date", "2024-03-01"},
      {"Sold Date", ""},
      {"Amount Paid", "80"},
      {"Current Value", "100"},
      {"Replacement Cost", "120"},
      {"Policy", "Home Policy"},
      {"Owner", "Caf\xC3\xA9"},
      {"Buyer", "Caf\xC3\xA9"},
      {"Height Feet", "1"},
      {"Width Inches", "6"},
      {"Pounds", "10"},
      {"Ounces", "10"},
      {"Hold", "No"},
  };
  // Named this way, a column missing from the file makes at() throw, so it cannot pass for an
  // empty cell.
  for (const auto& [column, value] : expected) EXPECT_EQ(lamp.at(column), value) << column;
  const auto drill = Named(table, 3);
  EXPECT_EQ(drill.at("Status"), "CLAIM");
  EXPECT_EQ(drill.at("Claim"), "Flood");
  EXPECT_EQ(drill.at("Claim Repair"), "Yes");
  EXPECT_EQ(drill.at("Repair Cost"), "30");
  // Amounts carry no currency sign and no padding zeros: 75.5 here, and 80 for the lamp's paid
  // amount.
  EXPECT_EQ(drill.at("Current Value"), "75.5");
  EXPECT_EQ(Named(table, 2).at("Box"), "Box A");
  // The cell comes back with its quotes and its line break intact, and without an apostrophe
  // because it starts with a letter. The byte 80 has become the three bytes of the euro sign, and
  // 9F the two bytes of a Y with diaeresis.
  EXPECT_EQ(lamp.at("Notes"), "say \"hi\", twice\r\nsecond line \xE2\x82\xAC \xC5\xB8");
  // No internal field is a column.
  for (const char* internal : {"Created", "Version", "Bookset", "IT0020"})
    EXPECT_EQ(std::count(table[0].begin(), table[0].end(), internal), 0) << internal;
}

// Every picture of an item, the first (its control row) too; the location
// a status set aside; the status DELETE; and an item whose status has no
// word left out and counted.
TEST_F(ItemExportTest, EveryPictureAndStatusIsWrittenAndWhatIsLeftOutIsCounted) {
  Rows rows = StartRows();
  using verifier::test::Change;
  // Picture 0 lies outside the picture folder, so its FileName is the text expected in the cell;
  // picture 1 lies inside it and is expected by its FolderFileName.
  Change(rows, "Images", {{schema::images::SubjectItem, "LAMP"}, {schema::images::Picture, 0}},
         {{schema::images::InPictureFolder, false},
          {schema::images::FileName, "/photos/lamp front.jpg"}});
  Change(
      rows, "Images", {{schema::images::SubjectItem, "LAMP"}, {schema::images::Picture, 1}},
      {{schema::images::InPictureFolder, true}, {schema::images::FolderFileName, "lamp-side.jpg"}});
  // Lost: its box, place and room kept aside.
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::Status, "3"},
          {schema::items::Box, 0},
          {schema::items::Room, 0},
          {schema::items::Place, 0},
          {schema::items::AsideBox, 1},
          {schema::items::AsidePlace, 1},
          {schema::items::AsideRoom, 1}});
  // The stored status 9 is the one written as DELETE, while the empty status given to the saw has
  // no word.
  Change(rows, "Items", {{schema::items::UpperName, "DRILL"}}, {{schema::items::Status, "9"}});
  Change(rows, "Items", {{schema::items::UpperName, "SAW"}}, {{schema::items::Status, ""}});
  ASSERT_TRUE(Run(rows));
  app::TItemExportRequest r = AllOf(0);
  r.Target = Target();
  const app::TItemExportResult result = app::ExportItems(r);
  ASSERT_TRUE(result.Ok) << result.Error;
  // Three rows and one left out add up to the four items. The saw is missing although AllOf ticks
  // every status, since no flag belongs to an empty one.
  EXPECT_EQ(result.Rows, 3);
  EXPECT_EQ(result.WithoutStatus, 1);
  const Table table = ReadCsv(r.Target);
  EXPECT_EQ(ItemsOf(table), (std::vector<std::string>{"Lamp", "Toaster", "Drill"}));
  // Both pictures share one cell, in picture order, with a line break between them.
  EXPECT_EQ(Named(table, 1).at("Pictures"), "/photos/lamp front.jpg\r\nlamp-side.jpg");
  const auto toaster = Named(table, 2);
  EXPECT_EQ(toaster.at("Status"), "LOST");
  // The item's own place, room and box are 0 by now, so these names can only come from the values
  // kept aside.
  EXPECT_EQ(toaster.at("Place"), "House");
  EXPECT_EQ(toaster.at("Room"), "Cellar");
  EXPECT_EQ(toaster.at("Box"), "Box A");
  EXPECT_EQ(Named(table, 3).at("Status"), "DELETE");
  // DELETE alone: the status the user chose, and nothing else.
  r.Statuses.fill(false);
  // DELETE is the last of the statuses, so its flag is found from the count; a status added after
  // it would break this line.
  r.Statuses[app::kExportStatusCount - 1] = true;
  ASSERT_TRUE(app::ExportItems(r).Ok);
  EXPECT_EQ(ItemsOf(ReadCsv(r.Target)), (std::vector<std::string>{"Drill"}));
}

TEST_F(ItemExportTest, AFailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(Run());
  app::TItemExportRequest r = AllOf(0);
  r.Target = Target();
  // The stream is a temporary, closed at the end of this statement, so the old text is on disk
  // before the fault is set.
  std::ofstream(r.Target, std::ios::binary) << "the old file";
  os::TFileFaults::FillDisk(1);
  const app::TExportResult result = app::ExportItems(r);
  // The fault is lifted before the checks, so that it does not reach the file work that follows,
  // including the second export below.
  os::TFileFaults::Reset();
  EXPECT_FALSE(result.Ok);
  EXPECT_NE(result.Error.find("could not be written"), std::string::npos) << result.Error;
  std::ifstream in(r.Target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
  // The unfinished output must not stay behind under its .part name either.
  EXPECT_FALSE(os::FileExists(r.Target + ".part"));

  // The folder does not exist, and the export has to report failure instead of creating it.
  r.Target = Target("no such folder/items.csv");
  EXPECT_FALSE(app::ExportItems(r).Ok);
}

TEST_F(ItemExportTest, TheFileMenusDialogAsItsUserFillsIt) {
  ASSERT_TRUE(Run());
  // Typed without an extension; the tests expect the dialog to write to this name with .csv added.
  const std::string typed = Target("kitchen");
  struct Case {
    const char* what;
    std::function<void(app::TfrmExportItems&)> fill;
    std::function<void(ModalScript&)> answers;
    bool written;
  } cases[] = {
      {"no status ticked",
       [&](app::TfrmExportItems& f) {
         f.SelectAllStatuses(false);
         // A file is named here so that the missing statuses are the sole reason for the refusal.
         // The next case does the reverse: it leaves the statuses as the dialog opens with them
         // and names no file.
         f.txtFile->SetText(typed);
       },
       [](ModalScript& s) {
         ExpectMsgBox(s, "Please tick at least one status to export.", "", app::msganswer::Ok);
       },
       false},
      {"no file named", [](app::TfrmExportItems&) {},
       [](ModalScript& s) {
         ExpectMsgBox(s, "Please name the file to export to.", "", app::msganswer::Ok);
       },
       false},
      {"the kitchen's owned items, the file chosen with Browse",
       [&](app::TfrmExportItems& f) {
         ui::testing::Choose(f.cbxBook, 1);
         ui::testing::Keys(&f).Press(ui::VK_F6);
         ui::testing::Click(f.StatusBoxes[3]);  // OWN
         ui::testing::Click(f.bbtnBrowse);
       },
       [&](ModalScript& s) {
         // The save dialog is expected to open in the documents folder and returns the name
         // without its extension; the message after it must already show the .csv.
         s.SaveFileFrom(os::DocumentsFolder(), typed);
         ExpectMsgBox(s, "2 items were exported to", typed + ".csv", app::msganswer::Ok);
       },
       true},
      {"a file there already, kept",
       [&](app::TfrmExportItems& f) { f.txtFile->SetText(typed + ".csv"); },
       [&](ModalScript& s) {
         ExpectMsgBox(s, typed + ".csv exists already.", "Do you want to replace it?",
                      app::msganswer::No);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A file left by an earlier case would bring up the replace question, which that case's script
    // does not answer. Removing a file that is not there is no error.
    std::filesystem::remove(typed + ".csv");
    // The case is recognised by the word "already" in its description, here and in the check
    // below, so rewording the description changes what is tested.
    if (std::string(c.what).find("already") != std::string::npos)
      std::ofstream(typed + ".csv") << "kept";
    ModalScript script;
    script.Form<app::TfrmExportItems>([&](app::TfrmExportItems& f) {
      c.fill(f);
      ui::testing::Click(f.bbtnExport);
      // After a refused export the result is not mrOk, and the dialog is then closed with mrCancel
      // so that the modal call can return.
      return f.ModalResult() == ui::mrOk ? ui::mrOk : ui::mrCancel;
    });
    c.answers(script);
    // The script must be complete before this click, because the dialog and its message boxes run
    // inside it.
    Main()->MenuItem({"&File", "Expor&t Items..."})->Click();
    script.Verify();
    if (c.written) {
      const Table table = ReadCsv(typed + ".csv");
      EXPECT_EQ(ItemsOf(table), (std::vector<std::string>{"Lamp", "Toaster"}));
    } else if (std::string(c.what).find("already") != std::string::npos) {
      std::ifstream in(typed + ".csv");
      // Answering No must leave the old content untouched, not merely leave some file in place.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    } else {
      EXPECT_FALSE(os::FileExists(typed + ".csv"));
    }
  }
}

}  // namespace
}  // namespace apptest
