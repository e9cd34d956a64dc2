// Covers: app/jobs/ItemImport, app/jobs/ImportCells, app/datamodel/forms/MessageBoxes
// A spreadsheet's CSV file as items: every bad input refused with its
// message and nothing written, what spreadsheets write (a byte-order mark,
// Windows-1252, semicolons with decimal commas, currency signs, other
// header names) read as meant, new entries created on consent, every row
// added through the item editor's add path with the verifier's Run All
// after, and a book exported, emptied and imported again giving the same
// file and totals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/jobs/ItemExport.h"
#include "app/jobs/ItemImport.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/JobWrites.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/os/File.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/ImportFixture.h"

namespace apptest {
namespace {

using ItemImportTest = ImportTest;

TEST_F(ItemImportTest, EachBadInputIsRefusedWithItsMessageAndNothingIsWritten) {
  ASSERT_TRUE(Run(EditorRows()));
  const std::string header = "Item,Description,Purchase Date,Amount Paid,Merchant\r\n";
  std::string tooMany = "Item\n";
  for (int64_t i = 0; i <= app::kImportRowLimit; ++i) tooMany += "x\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string fileError;  // the whole file refused
    std::string rowError;   // else the first row's reason
  } cases[] = {
      {"an empty file", "", "The file is empty.", ""},
      {"a header and no items", header, "The file holds a header row and no items.", ""},
      {"not a text file", std::string("PK\x03\x04\x00\x01", 6),
       "The file is not a CSV file Tallyo can read: Line 1: a zero byte: this is not a text file.",
       ""},
      {"an unterminated quote", header + "Vase,\"blue\r\n",
       "The file is not a CSV file Tallyo can read: Line 2: a quoted field is not closed.", ""},
      {"a stray quote", header + "Va\"se,x,,,\r\n",
       "The file is not a CSV file Tallyo can read: Line 2: a quote inside a field that does not "
       "begin with one.",
       ""},
      {"more rows than the limit", tooMany,
       "The file has more than 100000 rows of items; import it in parts.", ""},
      {"a ragged row", header + "Vase,blue\r\n", "",
       "Line 2: the row has 2 fields where the header row has 5."},
      {"a date that does not parse", header + "Vase,blue,2024-02-30,,\r\n", "",
       "Line 2: the Purchase Date \"2024-02-30\" is not a date (2024-03-01, or as the program's "
       "date option writes it)."},
      {"an amount that does not parse", header + "Vase,blue,,12 dollars,\r\n", "",
       "Line 2: the Amount Paid \"12 dollars\" is not an amount."},
      {"a name longer than its field", header + "A vase far too long for its field,,,,\r\n", "",
       "Line 2: the Item \"A vase far too long for its field\" is longer than 24 characters."},
      {"a character 1252 cannot hold", header + "Vase,snow \xE2\x98\x83,,,\r\n", "",
       "Line 2: the Description \"snow ?\" holds a character Tallyo cannot store."},
      {"a name twice in the file", header + "Rug,,2024-03-01,,\r\nrug,,2024-03-01,,\r\n", "",
       "Line 3: the Item \"rug\" is in the file twice."},
      {"a name the bookset has", header + "Lamp,,,,\r\n", "",
       "Line 2: the Item \"Lamp\": an item or box of that name exists already."},
      {"an entity that is not in its list", header + "Vase,,,,Nobody\r\n", "",
       "Line 2: the Merchant \"Nobody\" is not in its list."},
      {"no column of item names", "Description\r\nblue\r\n", "",
       "Line 2: no column holds the item's name (Item)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::TImportPlan plan = app::ReadItemImport(File(c.bytes), 0, 25);
    EXPECT_EQ(plan.Error, c.fileError);
    if (!c.rowError.empty()) {
      ASSERT_FALSE(plan.Rows.empty());
      const auto refused =
          std::find_if(plan.Rows.begin(), plan.Rows.end(),
                       [](const app::TImportRow& r) { return !r.Refused.empty(); });
      ASSERT_NE(refused, plan.Rows.end());
      EXPECT_EQ(refused->Refused, c.rowError);
      // A file of refused rows imports nothing.
      if (plan.RefusedRows() == static_cast<int32_t>(plan.Rows.size())) {
        EXPECT_EQ(app::RunItemImport(plan, 25, false).Imported, 0);
      }
    }
  }
  EXPECT_FALSE(FindItem("Vase"));
  ExpectVerifiedAfterExit("bad inputs");
}

TEST_F(ItemImportTest, WhatSpreadsheetsWriteIsReadAsMeant) {
  ASSERT_TRUE(Run(EditorRows()));
  struct Case {
    const char* what;
    std::string bytes;
    rtl::TextEncoding encoding;
    char separator;
    std::string name;
    rtl::Currency paid;
  } cases[] = {
      {"UTF-8 with a mark, other names, a currency sign",
       "\xEF\xBB\xBFName,Price,Purchased,Note\r\nCaf\xC3\xA9 "
       "Table,\"$1,200.50\",2024-03-01,old\r\n",
       rtl::TextEncoding::Utf8, ',', "Caf\xE9 Table", rtl::Currency::FromScaled(12005000)},
      {"Windows-1252, semicolons, a decimal comma, LF",
       "Item;Amount Paid;Purchase Date\nR\xE9veil;1.200,50;03/01/2024\n",
       rtl::TextEncoding::Windows1252, ';', "R\xE9veil", rtl::Currency::FromScaled(12005000)},
      {"a negative in parentheses, a formula's guard",
       "ITEM , amount_paid,Description\n"
       "Old Chair,(5),'=cheap\n",
       rtl::TextEncoding::Utf8, ',', "Old Chair", rtl::Currency::FromInt(-5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::TImportPlan plan = app::ReadItemImport(File(c.bytes), 0, 25);
    ASSERT_EQ(plan.Error, "");
    EXPECT_EQ(plan.Encoding, c.encoding);
    EXPECT_EQ(plan.Separator, c.separator);
    ASSERT_EQ(plan.Rows.size(), 1u);
    EXPECT_EQ(plan.Rows[0].Refused, "");
    const app::TImportSummary summary = app::RunItemImport(plan, 25, false);
    ASSERT_EQ(summary.Refused.size(), 0u) << summary.Refused[0].Refused;
    EXPECT_EQ(summary.Imported, 1);
    ASSERT_TRUE(FindItem(c.name));
    zdb::TZDBTable& items = *app::DataMod->Items;
    EXPECT_EQ(app::rowfields::Money(items, schema::items::PaidAmount), c.paid);
  }
  zdb::TZDBTable& items = *app::DataMod->Items;
  ASSERT_TRUE(FindItem("Old Chair"));
  EXPECT_EQ(app::rowfields::Text(items, schema::items::Description), "=cheap");
  ExpectVerifiedAfterExit("import");
}

// Amounts far beyond a household's: one that a money column would give
// back as another is refused when the file is read, and a row whose amount
// fits but would take the book's and bookset's paid totals past what their
// columns hold is refused at its addition alone (nothing of it written),
// the rows around it imported.
TEST_F(ItemImportTest, AnAmountOrATotalTheColumnsCannotHoldRefusesItsRowAlone) {
  ASSERT_TRUE(Run(EditorRows()));
  // The mat would take the bookset's paid total to 2^46 + 0.01, which the
  // column would read back as 2^46 (the rug's 2^45 alone fits).
  zdb::TZDBTable& system = *app::DataMod->System;
  app::TDataMod::OpenOnFirstUse(system, schema::system::PrimaryIndex);
  ASSERT_TRUE(system.LocateKey({0}));
  const rtl::Currency paid = app::rowfields::Money(system, schema::system::PaidAmount);
  const rtl::Currency half = rtl::StrToCurr("35184372088832");
  const std::string mat = rtl::CurrToStr(rtl::StrToCurr("70368744177664.01") - paid - half);
  // A current value of 0 each: with no such column it would be the amount
  // paid, past the item maximum.
  app::TImportPlan plan = app::ReadItemImport(File("Item,Amount Paid,Current Value\r\n"
                                                   "Vase,80000000000000.01,0\r\n"
                                                   "Rug," +
                                                   rtl::CurrToStr(half) +
                                                   ",0\r\n"
                                                   "Mat," +
                                                   mat +
                                                   ",0\r\n"
                                                   "Cup,2.50,0\r\n"),
                                              0, 25);
  ASSERT_EQ(plan.Error, "");
  ASSERT_EQ(plan.Rows.size(), 4u);
  EXPECT_EQ(plan.Rows[0].Refused,
            "Line 2: the Amount Paid \"80000000000000.01\" is beyond the amounts Tallyo holds "
            "exactly (in cents, up to 70,368,744,177,664).");
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(plan.Rows[i].Refused, "") << i;
  const app::TImportSummary summary = app::RunItemImport(plan, 25, false);
  EXPECT_EQ(summary.Error, "");
  EXPECT_EQ(summary.Imported, 2);
  ASSERT_EQ(summary.Refused.size(), 2u);
  EXPECT_EQ(summary.Refused[1].Line, 4);
  EXPECT_NE(summary.Refused[1].Refused.find("Line 4: the item could not be added: "),
            std::string::npos)
      << summary.Refused[1].Refused;
  EXPECT_NE(summary.Refused[1].Refused.find("The field cannot hold it exactly"), std::string::npos)
      << summary.Refused[1].Refused;
  EXPECT_TRUE(FindItem("Rug"));
  EXPECT_FALSE(FindItem("Mat"));
  ASSERT_TRUE(FindItem("Cup"));
  EXPECT_EQ(app::rowfields::Money(*app::DataMod->Items, schema::items::PaidAmount),
            rtl::Currency::FromScaled(25000));
  ExpectVerifiedAfterExit("amounts beyond the columns");
}

// A row's checks before its save count the rows saved before it in its
// unit, whose totals are posted only at the unit's end: a box that holds
// one of two crates, a book whose value limit leaves room for one of two
// vases.
TEST_F(ItemImportTest, TheChecksOfARowCountTheRowsBeforeItInItsUnit) {
  Rows rows = EditorRows();
  // Box A, limited to 10 x 10 x 10 feet: one crate of 8 x 8 x 8 fits.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "X"}, {schema::lists::Entry, 1}},
      {{schema::lists::SizeLimitOn, true},
       {schema::lists::HeightFeet, 10},
       {schema::lists::LengthFeet, 10},
       {schema::lists::WidthFeet, 10}});
  ASSERT_TRUE(Run(rows));
  zdb::TZDBTable& books = *app::DataMod->Books;
  app::TDataMod::OpenOnFirstUse(books, schema::books::PrimaryIndex);
  books.SetIndexName(schema::books::PrimaryIndex);
  ASSERT_TRUE(books.LocateKey({0, 25}));
  app::Settings.MaxBookValue =
      app::rowfields::Money(books, schema::books::CurrentValue) + rtl::Currency::FromDouble(15);
  struct Case {
    const char* what;
    std::string file;
    std::string refused;  // the second row's reason
  } cases[] = {
      {"a box's capacity",
       "Item,Box,Purchase Date,Height Feet,Length Feet,Width Feet\r\n"
       "Crate one,Box A,2024-03-01,8,8,8\r\nCrate two,Box A,2024-03-01,8,8,8\r\n",
       "Line 3: the Height Feet \"8\": Item's size exceeds box limit."},
      {"the book's value limit",
       "Item,Purchase Date,Current Value\r\nVase one,2024-03-01,10\r\n"
       "Vase two,2024-03-01,10\r\n",
       "Line 3: the Current Value \"10\": Total book value at maximum - add not allowed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::TImportPlan plan = app::ReadItemImport(File(c.file), 0, 25);
    ASSERT_EQ(plan.Error, "");
    EXPECT_EQ(plan.RefusedRows(), 0);
    const app::TImportSummary summary = app::RunItemImport(plan, 25, false);
    EXPECT_EQ(summary.Imported, 1);
    ASSERT_EQ(summary.Refused.size(), 1u);
    EXPECT_EQ(summary.Refused[0].Refused, c.refused);
  }
  ExpectVerifiedAfterExit("rows refused for the rows before them");
}

// A name taken in the bookset (by an item or a box) or by an earlier row,
// with a suffix chosen: renamed so that it is unique, never to a name the
// file holds itself, never past the name's field; a row refused for another
// reason takes no name, and offers no new entry. The cases run in order on
// one bookset: what one imports is taken for the next.
TEST_F(ItemImportTest, ANameTakenGetsTheSuffixUntilItIsUniqueOrIsRefused) {
  ASSERT_TRUE(Run(EditorRows()));
  struct Case {
    const char* what;
    std::vector<std::string> names;  // the file's rows (Item, Purchase Date, Category)
    std::string suffix;
    std::vector<std::string> stored;  // per row: the name stored, or "-" and the reason
  } cases[] = {
      {"without a suffix the row is refused",
       {"Lamp"},
       "",
       {"-Line 2: the Item \"Lamp\": an item or box of that name exists already."}},
      {"an item's name", {"Lamp"}, " (2)", {"Lamp (2)"}},
      {"the suffixed name taken by the last import", {"lamp"}, " (2)", {"lamp (3)"}},
      {"a box's name", {"Box B"}, " (2)", {"Box B (2)"}},
      {"a name three times in the file",
       {"Rug", "rug", "RUG"},
       " (2)",
       {"Rug", "rug (2)", "RUG (3)"}},
      {"a name the file holds is never given",
       {"Toaster", "Toaster (2)"},
       " (2)",
       {"Toaster (3)", "Toaster (2)"}},
      {"a suffix without a number", {"Drill", "Drill"}, " copy", {"Drill copy", "Drill copy 2"}},
      {"a blank suffix refuses",
       {"Saw"},
       "  ",
       {"-Line 2: the Item \"Saw\": an item or box of that name exists already."}},
      {"too long with the suffix: the base name is shortened",
       {"A twenty-two char name", "A twenty-two char name", "A twenty-two char name"},
       " (2)",
       {"A twenty-two char name", "A twenty-two char na (2)", "A twenty-two char na (3)"}},
      {"shortened at a blank: the blank goes before the suffix",
       {"Nineteen chars name tail", "Nineteen chars name tail"},
       " (2)",
       {"Nineteen chars name tail", "Nineteen chars name (2)"}},
      {"a suffix that leaves no room for the name",
       {"Stool", "Stool"},
       " and a suffix far too long",
       {"Stool",
        "-Line 3: the Item \"Stool\" is taken, and its suffix leaves no room for the "
        "name."}},
      {"a row refused for its date leaves its name",
       {"Jug,2024-02-30", "Jug"},
       " (2)",
       {"-Line 2: the Purchase Date \"2024-02-30\" is not a date (2024-03-01, or as the "
        "program's date option writes it).",
        "Jug"}},
      {"a refused row offers no new entry",
       {"Saw,,Pantry"},
       "",
       {"-Line 2: the Item \"Saw\": an item or box of that name exists already."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = "Item,Purchase Date,Category\r\n";
    for (const std::string& n : c.names) {
      // A name alone gets the purchase date the editor asks for.
      const auto commas = std::count(n.begin(), n.end(), ',');
      bytes += n + (commas == 0 ? ",2024-03-01," : std::string(2 - commas, ',')) + "\r\n";
    }
    app::TImportPlan plan = app::ReadItemImport(File(bytes), 0, 25);
    ASSERT_EQ(plan.Error, "");
    plan.NameSuffix = c.suffix;
    app::CheckImportRows(plan, 25);
    EXPECT_TRUE(plan.MissingEntries.empty());
    ASSERT_EQ(plan.Rows.size(), c.stored.size());
    for (size_t r = 0; r < c.stored.size(); ++r) {
      const bool refused = c.stored[r][0] == '-';
      EXPECT_EQ(plan.Rows[r].Refused, refused ? c.stored[r].substr(1) : "") << r;
      // The preview shows the name the item gets.
      if (!refused) {
        EXPECT_EQ(app::ImportValueText(plan, plan.Rows[r], 0), c.stored[r]);
      }
    }
    const app::TImportSummary summary = app::RunItemImport(plan, 25, false);
    for (const std::string& name : c.stored) {
      if (name[0] == '-') continue;
      EXPECT_TRUE(FindItem(name)) << name;
      EXPECT_EQ(app::rowfields::Text(*app::DataMod->Items, schema::items::ItemName), name);
    }
    EXPECT_EQ(summary.Imported + static_cast<int32_t>(summary.Refused.size()),
              static_cast<int32_t>(c.stored.size()));
  }
  ExpectVerifiedAfterExit("imports with a suffix");
}

TEST_F(ItemImportTest, MissingEntriesAreListedAndMadeOnlyOnConsent) {
  Rows rows = EditorRows();
  // The next numbers after the fixture's entries.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextCategory, 3},
                          {schema::system::NextPlace, 3},
                          {schema::system::NextRoom, 3}});
  ASSERT_TRUE(Run(rows));
  const std::string bytes =
      "Item,Category,Place,Room\r\nRake,Garden,Shed,Loft\r\nHose,Garden,Barn,Hayloft\r\n";
  app::TImportPlan plan = app::ReadItemImport(File(bytes), 0, 26);
  ASSERT_EQ(plan.Error, "");
  std::vector<std::string> missing;
  for (const auto& m : plan.MissingEntries)
    missing.push_back(std::string(1, app::ToChar(m.Letter)) + " " + m.Name +
                      (m.PlaceName.empty() ? "" : " in " + m.PlaceName));
  EXPECT_EQ(missing, (std::vector<std::string>{"C Garden", "P Barn", "R Hayloft in Barn"}));
  {
    app::TImportPlan refused = plan;
    const app::TImportSummary summary = app::RunItemImport(refused, 26, false);
    EXPECT_EQ(summary.Imported, 0);
    ASSERT_EQ(summary.Refused.size(), 2u);
    EXPECT_EQ(summary.Refused[0].Refused, "Line 2: the Category \"Garden\" is not in its list.");
    EXPECT_EQ(app::ListEntryNumber(app::TListType::Category, "Garden"), 0);
  }
  const app::TImportSummary summary = app::RunItemImport(plan, 26, true);
  EXPECT_EQ(summary.Error, "");
  EXPECT_EQ(summary.Imported, 2);
  EXPECT_GT(app::ListEntryNumber(app::TListType::Category, "Garden"), 0);
  const int32_t barn = app::ListEntryNumber(app::TListType::Place, "Barn");
  EXPECT_GT(app::RoomNumberOf(barn, "Hayloft"), 0);
  // The refused rows with their reasons, as CSV.
  app::TImportSummary some;
  some.Refused.push_back({7, std::vector<std::string>{"Rake", "Garden", "Shed", "Loft"},
                          "Line 7: a reason, with a comma."});
  const std::string saved = File("", "refused.csv");
  ASSERT_TRUE(app::SaveRefusedRows(plan, some, saved).Ok);
  EXPECT_EQ(ReadAll(saved),
            "Line,Reason,Item,Category,Place,Room\r\n"
            "7,\"Line 7: a reason, with a comma.\",Rake,Garden,Shed,Loft\r\n");
  ExpectVerifiedAfterExit("import");
}

// The rows go in units of whole transactions: a write refused (the disk
// full once two units are in) stops the import with those two units kept,
// in the file's order, and says where and how many rows were left, instead
// of refusing every later row; a cancel after the first unit keeps it.
// One program per case (the exit's reminder is shown once a run).
class ItemImportStopTest : public ItemImportTest {
 protected:
  void ImportStoppedAfter(int stopAfterUnit, bool fillDisk, const std::string& stopped) {
    // Rows with long notes: a unit of them needs the file to grow.
    constexpr int kUnit = 40;
    constexpr int kRows = 2 * kUnit + kUnit / 2;
    std::string bytes = "Item,Purchase Date,Notes\r\n";
    // The last row refused by its date: not a row left.
    for (int n = 1; n <= kRows; ++n)
      bytes += "Item " + std::to_string(n) + (n == kRows ? ",2024-02-30," : ",2024-03-01,") +
               std::string(3000, 'n') + "\r\n";
    ASSERT_TRUE(Run(EditorRows()));
    app::TJobWrites::SetBatchRows(kUnit);
    app::TImportPlan plan = app::ReadItemImport(File(bytes), 0, 25);
    ASSERT_EQ(plan.Error, "");
    int units = 0;
    const app::TImportSummary summary = app::RunItemImport(plan, 25, false, [&](int32_t, int32_t) {
      if (++units < stopAfterUnit) return true;
      if (!fillDisk) return false;
      os::TFileFaults::FillDisk(0);
      return true;
    });
    os::TFileFaults::Reset();
    app::TJobWrites::SetBatchRows(0);
    const int kept = kUnit * stopAfterUnit;
    EXPECT_EQ(summary.Imported, kept);
    EXPECT_EQ(summary.Stopped.rfind(stopped, 0), 0u) << summary.Stopped;
    EXPECT_EQ(summary.StoppedAtLine, kept + 2);
    EXPECT_EQ(summary.RowsLeft, kRows - kept - 1);
    EXPECT_TRUE(summary.Refused.empty());
    for (int n = 1; n <= kRows; ++n)
      EXPECT_EQ(FindItem("Item " + std::to_string(n)), n <= kept) << n;
    ExpectVerifiedAfterExit("stopped");
  }
};

// A row the item editor refuses at its save rolls its unit back, and the
// unit is written again without it: the totals count each row once.
TEST_F(ItemImportStopTest, ARowRefusedAtItsSaveLeavesItsUnitWholeWithoutIt) {
  ASSERT_TRUE(Run(EditorRows()));
  app::TJobWrites::SetBatchRows(4);
  app::TImportPlan plan = app::ReadItemImport(File("Item,Merchant,Purchase Date,Amount Paid\r\n"
                                                   "Cup,,2024-03-01,1\r\n"
                                                   "Jug,,2024-03-01,2\r\n"
                                                   "Mug,Bob,,4\r\n"
                                                   "Pan,,2024-03-01,8\r\n"
                                                   "Pot,,2024-03-01,16\r\n"),
                                              0, 25);
  const app::TImportSummary summary = app::RunItemImport(plan, 25, false);
  app::TJobWrites::SetBatchRows(0);
  EXPECT_EQ(summary.Imported, 4);
  ASSERT_EQ(summary.Refused.size(), 1u);
  EXPECT_EQ(summary.Refused[0].Line, 4);
  EXPECT_FALSE(FindItem("Mug"));
  ExpectVerifiedAfterExit("a unit written again");
}

TEST_F(ItemImportStopTest, AFullDiskStopsAfterTheUnitsWrittenAndKeepsThem) {
  ImportStoppedAfter(2, true, "A write to the database was refused: ");
}

TEST_F(ItemImportStopTest, ACancelStopsAfterTheUnitWrittenAndKeepsIt) {
  ImportStoppedAfter(1, false, "You cancelled the import.");
}

// The kitchen exported, each of its items deleted as the editor deletes
// it, and the file imported into the empty book: the same file again and
// the same book totals.
TEST_F(ItemImportTest, ABookExportedAndImportedIntoItEmptyComesBackTheSame) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::Description, "Brass, \"old\" -\r\nsecond line \x80"},
                          {schema::items::ModelNumber, "=model"},
                          {schema::items::SoldDate, 45353.0},
                          {schema::items::SoldAmount, 1},
                          {schema::items::Notes, "notes, with \"quotes\"\r\nand lines \xFF"}});
  // The lamp's policy in force, as the editor requires of a new item.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
      {{schema::lists::PolicyEnd, 45657.0}});
  ASSERT_TRUE(Run(rows));
  app::TItemExportRequest request;
  request.BookNo = 25;
  request.Statuses.fill(true);
  request.Target = (std::filesystem::path(data_).parent_path() / "kitchen.csv").string();
  ASSERT_TRUE(app::ExportItems(request).Ok);
  const std::string first = ReadAll(request.Target);
  auto bookTotals = [] {
    zdb::TZDBTable& books = *app::DataMod->Books;
    books.SetIndexName(schema::books::PrimaryIndex);
    books.LocateKey({0, 25});
    return std::vector<std::string>{books.FieldByName("BK0060")->AsString(),
                                    books.FieldByName("BK0330")->AsString(),
                                    books.FieldByName("BK0340")->AsString()};
  };
  const auto totals = bookTotals();

  zdb::TZDBTable& row = *app::DataMod->Items20;
  app::TDataMod::OpenOnFirstUse(row, schema::items::PrimaryIndex);
  app::ItemEditorShown.CurrentBookNo = 25;
  app::ItemEditorShown.CurrentBookName = "Kitchen";
  for (const char* name : {"LAMP", "TOASTER"}) {
    ASSERT_TRUE(row.LocateKey({0, 25, name}));
    app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Edit;
    app::LoadCurrentItem();
    row.Edit();
    app::DeleteItem();
  }
  ASSERT_FALSE(FindItem("Lamp"));

  app::TImportPlan plan = app::ReadItemImport(request.Target, 0, 25);
  ASSERT_EQ(plan.Error, "");
  const app::TImportSummary summary = app::RunItemImport(plan, 25, false);
  for (const auto& r : summary.Refused) ADD_FAILURE() << r.Refused;
  EXPECT_EQ(summary.Imported, 2);
  ASSERT_TRUE(app::ExportItems(request).Ok);
  EXPECT_EQ(ReadAll(request.Target), first);
  EXPECT_EQ(bookTotals(), totals);
  ExpectVerifiedAfterExit("import");
}

}  // namespace
}  // namespace apptest
