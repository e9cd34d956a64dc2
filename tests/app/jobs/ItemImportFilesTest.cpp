// Covers: app/jobs/ItemImport, app/jobs/ImportCells
// The shapes of the files people really have, each a few rows: a file
// with prices and no value, rooms without places, headers with a shared
// prefix, a spreadsheet's code-page-1252 file with US dates and "$"
// amounts, a UTF-8 file with a byte-order mark, and each broken shape.
// A file refused whole says why; otherwise the preview's refusals are the
// import's, row for row, and what was imported is as the file meant it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/ItemImport.h"
#include "app/jobs/JobServices.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/ImportFixture.h"

namespace apptest {
namespace {

class ItemImportFilesTest : public ImportTest {
 protected:
  // Gives the checks the open Items table. They read its current record, so each check has to find
  // its item with FindItem before it reads a field.
  static const zdb::TZDBTable& Item() { return *app::DataMod->Items; }
};

// Keeps the refused rows by their line in the file and drops those with an empty reason. That lets
// the plan's rows, accepted ones included, be compared directly with the refusals the import
// reports.
std::map<int64_t, std::string> RefusedOf(const std::vector<app::TImportRow>& rows) {
  std::map<int64_t, std::string> refused;
  for (const app::TImportRow& r : rows)
    if (!r.Refused.empty()) refused[r.Line] = r.Refused;
  return refused;
}

rtl::Currency Money(const char* text) {
  return rtl::StrToCurr(text);
}

TEST_F(ItemImportFilesTest, EachShapeIsReadAsMeantAndThePreviewRefusesWhatTheImportRefuses) {
  Rows rows = EditorRows();
  // The next numbers after the fixture's entries.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextCategory, 3},
                          {schema::system::NextPlace, 3},
                          {schema::system::NextRoom, 3}});
  ASSERT_TRUE(Run(rows));
  struct Case {
    const char* what;
    std::string bytes;
    std::string fileError;        // the whole file refused: why
    std::string roomPlace;        // the place chosen for the rooms
    int32_t imported = 0;         // else: the rows imported
    std::function<void()> check;  // and what they hold
  } cases[] = {
      {"an empty file", "", "The file is empty.", "", 0, {}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", "The file is empty.", "", 0, {}},
      {"a quote left open on a later line",
       "Item,Notes\r\nVase,ok\r\nJug,\"starts here\r\nand runs on\r\n",
       "The file is not a CSV file Tallyo can read: Line 3: a quoted field is not closed.",
       "",
       0,
       {}},
      {"not a text file",
       std::string("\x89PNG\r\n\x1A\n\x00\x00", 10),
       "The file is not a CSV file Tallyo can read: Line 3: a zero byte: this is not a text "
       "file.",
       "",
       0,
       {}},
      {"a letter, not a table",
       "Dear Sir,\r\nplease find my list enclosed.\r\n",
       "Its first line holds no column name Tallyo knows (such as Item, Description, Quantity "
       "or Amount Paid): the first line of the file must name its columns.",
       "",
       0,
       {}},
      {"a price and no value",
       "Item,Purchase Price,Purchase Date\r\nChair,$120.00,2024-03-01\r\nDesk,80,2024-03-02\r\n",
       "", "", 2,
       [] {
         // The file gives a price but no value, and the price is expected to fill both fields;
         // "$120.00" reads as 120.
         ASSERT_TRUE(FindItem("Chair"));
         EXPECT_EQ(app::rowfields::Money(Item(), schema::items::CurrentValue), Money("120"));
         EXPECT_EQ(app::rowfields::Money(Item(), schema::items::PaidAmount), Money("120"));
       }},
      {"rooms without places, under an existing place",
       "Name,Location,Cost\r\nSofa,Cellar,300\r\nBed,Attic,200\r\nKite,,5\r\n", "", "House", 3,
       [] {
         // House exists already, so its number is looked up and not made. Sofa goes into the
         // Cellar that House has, while Attic is new and has to be made under House.
         const int32_t house = app::ListEntryNumber(app::TListType::Place, "House");
         ASSERT_TRUE(FindItem("Sofa"));
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::Place), house);
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::Room),
                   app::RoomNumberOf(house, "Cellar"));
         ASSERT_TRUE(FindItem("Bed"));
         EXPECT_GT(app::RoomNumberOf(house, "Attic"), 0) << "the room made under the place";
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::Room),
                   app::RoomNumberOf(house, "Attic"));
         // No room: the place the rooms go under is not its place.
         ASSERT_TRUE(FindItem("Kite"));
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::Room), 0);
         EXPECT_NE(app::rowfields::Int(Item(), schema::items::Place), house);
       }},
      {"rooms without places, under a new place", "Title,Room\r\nOar,Boathouse\r\n", "",
       "Lake Cabin", 1,
       [] {
         const int32_t cabin = app::ListEntryNumber(app::TListType::Place, "Lake Cabin");
         // Stops here if the place was not made: the room comparison below would otherwise look
         // under a place that does not exist, and two missing numbers could compare equal.
         ASSERT_GT(cabin, 0);
         ASSERT_TRUE(FindItem("Oar"));
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::Room),
                   app::RoomNumberOf(cabin, "Boathouse"));
       }},
      {"headers with a shared prefix",
       "asset.title,asset.room,asset.qty,asset.cost,asset.serial_number\r\n"
       "Heater,Cellar,2,45.5,H-1\r\n",
       "", "House", 1,
       [] {
         // The prefix "asset." is common to the five headers and is ignored in matching, so
         // asset.qty is the quantity and asset.cost the amount paid.
         ASSERT_TRUE(FindItem("Heater"));
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::Quantity), 2);
         EXPECT_EQ(app::rowfields::Money(Item(), schema::items::PaidAmount), Money("45.5"));
         EXPECT_EQ(app::rowfields::Text(Item(), schema::items::SerialNumber), "H-1");
       }},
      {"one header alone keeps its prefix",
       "inv_item\r\nBlender\r\n",
       "Its first line holds no column name Tallyo knows (such as Item, Description, Quantity "
       "or Amount Paid): the first line of the file must name its columns.",
       "",
       0,
       {}},
      {"another prefix, words joined by dashes",
       "inv_item-name;inv_estimated-value;inv_brand\r\nBlender;12,50;Bob\r\n", "", "", 1,
       [] {
         ASSERT_TRUE(FindItem("Blender"));
         // The cells are separated by semicolons, so the comma in "12,50" is a decimal comma and
         // the value is 12.5. Blender is still free as a name because the case before, which also
         // holds it, is refused whole.
         EXPECT_EQ(app::rowfields::Money(Item(), schema::items::CurrentValue), Money("12.5"));
         // The item stores the number of a list entry, not the text, so the brand is compared
         // through the number of the entity Bob.
         EXPECT_EQ(app::rowfields::Int(Item(), schema::items::MadeBy),
                   app::ListEntryNumber(app::TListType::Entity, "Bob"));
       }},
      {"Windows-1252 with US dates and dollar amounts",
       "Item,Purchase Date,Amount Paid,Current Value,Description\r\n"
       "R\xE9veil,03/15/2024,\"$1,250.00\",$900,caf\xE9 \x80\r\n"
       "Radio,02/30/2024,$5,$5,\r\n",
       "", "", 1,
       [] {
         // The byte E9 followed by a plain letter is not valid UTF-8, so the file can only be read
         // as code page 1252. Radio is not imported because February 30 does not exist, which
         // leaves one row.
         ASSERT_TRUE(FindItem("R\xE9veil"));
         // The quoted "$1,250.00" is one cell, and its comma separates thousands, unlike the
         // decimal comma of the semicolon file above.
         EXPECT_EQ(app::rowfields::Money(Item(), schema::items::PaidAmount), Money("1250"));
         EXPECT_EQ(app::rowfields::Money(Item(), schema::items::CurrentValue), Money("900"));
         // Month first: 03/15/2024 has no reading with the day first.
         EXPECT_EQ(app::rowfields::Date(Item(), schema::items::PurchaseDate),
                   rtl::EncodeDate(2024, 3, 15));
         EXPECT_EQ(app::rowfields::Text(Item(), schema::items::Description), "caf\xE9 \x80");
       }},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBFItem,Notes,Purchased\r\nCaf\xC3\xA9 Table,\xE2\x82\xAC 5 off,2024-01-31\r\n",
       "", "", 1,
       [] {
         // The stored texts are in code page 1252, so the two bytes C3 A9 become E9 and the three
         // bytes of the euro sign become 80. The byte-order mark must be skipped, or the first
         // header would not match Item.
         ASSERT_TRUE(FindItem("Caf\xE9 Table"));
         EXPECT_EQ(app::rowfields::Text(Item(), schema::items::Notes), "\x80 5 off");
       }},
      {"what the item editor refuses, named by its column",
       "Item,Purchase Date,Quantity\r\n"
       "Kite,2024-07-01,1\r\n"
       "9 Lives,2024-03-01,1\r\n"
       "Yoyo,2024-03-01,0\r\n"
       "Mug,2024-03-01,1\r\n",
       "", "", 1, [] { EXPECT_TRUE(FindItem("Mug")); }},
  };
  // The cases run one after another on the same inventory, so the items and entries an earlier
  // case adds are still there for the later ones. Their order and their item names matter when a
  // case is added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Book 25 is the kitchen, and the same number is passed to the recheck and to the import
    // below, so that the rows are judged against the book they go into.
    app::TImportPlan plan = app::ReadItemImport(File(c.bytes, "file.csv"), 0, 25);
    EXPECT_EQ(plan.Error, c.fileError);
    // What the window shows of a refused file is whole: each header with
    // its match.
    EXPECT_EQ(plan.Headers.size(), plan.Match.size());
    // A file refused whole has no rows to preview or import, so its case ends with the error and
    // the header check.
    if (!c.fileError.empty()) continue;
    if (!c.roomPlace.empty()) {
      EXPECT_TRUE(plan.RoomsWithoutPlace);
      plan.RoomPlace = c.roomPlace;
      // The rows were first checked while their rooms had no place. Choosing one changes what the
      // check finds, so it has to run again before the preview is taken.
      app::CheckImportRows(plan, 25);
    }
    // Taken before the import runs, so the comparison below is with what the user would have seen.
    const std::map<int64_t, std::string> preview = RefusedOf(plan.Rows);
    const app::TImportSummary summary = app::RunItemImport(plan, 25, true);
    // Refused rows are not a failure of the import: both texts stay empty even where rows are left
    // out.
    EXPECT_EQ(summary.Error, "");
    EXPECT_EQ(summary.Stopped, "");
    EXPECT_EQ(RefusedOf(summary.Refused), preview);
    EXPECT_EQ(summary.Imported, c.imported);
    if (c.check) c.check();
  }
  // Runs once after the loop, so the inventory is verified with the rows of the successful cases
  // together in it.
  ExpectVerifiedAfterExit("the files imported");
}

// The reasons a row is refused for name the column and its value, also
// where the value the editor refuses is a default the file did not give.
TEST_F(ItemImportFilesTest, AReasonNamesTheColumnAndTheValue) {
  ASSERT_TRUE(Run(EditorRows()));
  // Only the plan is made here; nothing is imported, as the reasons are already in its rows.
  app::TImportPlan plan = app::ReadItemImport(File("Item,Purchase Date,Quantity\r\n"
                                                   "Kite,2024-07-01,1\r\n"
                                                   "9 Lives,2024-03-01,1\r\n"
                                                   "Yoyo,2024-03-01,0\r\n"),
                                              0, 25);
  ASSERT_EQ(plan.Error, "");
  EXPECT_EQ(RefusedOf(plan.Rows),
            (std::map<int64_t, std::string>{
                {2,
                 "Line 2: the Purchase Date \"2024-07-01\": STATUS CHANGED date cannot be less "
                 "than the  purchase date of 07/01/2024 (the file has no Status Date column)."},
                {3, "Line 3: the Item \"9 Lives\": First character must be a letter."},
                {4, "Line 4: the Quantity \"0\": Quantity must be greater than zero."},
            }));
}

}  // namespace
}  // namespace apptest
