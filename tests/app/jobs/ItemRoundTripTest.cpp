// Covers: app/jobs/ItemImport, app/jobs/ItemExport, app/jobs/ItemColumns, app/datamodel/CsvExport
// A generated book of 1,000 items (a fixed seed) with every field the
// export writes filled with hard values: quotes, commas, semicolons, line
// breaks, leading and trailing blanks, accents, the euro sign and the
// other letters of code page 1252's 0x80-0x9F, formula-looking text in
// items and entries, amounts with cents and large ones, every date field,
// every status the export takes (DELETE too), boxes, pictures (one and
// two, kept in the pictures folder or not), and the categories, places,
// rooms and zones the file names made on the user's consent. Imported into
// an empty book (the items then given their pictures, which the import
// leaves out) and exported, the file is the one generated; imported into
// the empty book of a fresh start and exported again, it is the same file
// byte for byte, and the two files hold the same rows field by field, the
// same totals, and pass Run All; and the totals the import posts once per
// unit are those it posts row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/datamodel/CsvExport.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/ItemExport.h"
#include "app/jobs/ItemImport.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/JobWrites.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/CsvRows.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace apptest {
namespace {

using verifier::test::Change;
using verifier::test::Entry;
using verifier::test::Make;

constexpr int kItems = 1000;
constexpr int32_t kAttic = 27;

// Texts users type (code page 1252), cut to the field's size where used.
const char* const kTexts[] = {
    "quote \"inside\" it",
    "comma, and more",
    "semi; colon",
    "two\r\nlines",
    "lf\nonly",
    "cr\ronly",
    "  leading blanks",
    "trailing blanks  ",
    " both ",
    "caf\xE9 na\xEFve \xC5ngstr\xF6m \xFC\xDF",
    "\x80 99,50",
    "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\x83",
    "\x84\x85\x89\x8B\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9B",
    "=SUM(A1:A9)",
    "+49 30 1234",
    "-12",
    "@home",
    "'=guarded already",
    "''+two apostrophes",
    "\"",
    ",",
    ";",
    "\xA0no-break\xA0",
    "\xBF\xA1\xAB\xBB\xB0\xB1\xB5\xD7\xF7\xFF",
    "plain words",
};
// After the item's number: the rest of its name.
const char* const kNameTails[] = {
    "",    " caf\xE9", ", \"q\"", "; s", " \x80\x8A\x9F", " =1",
    " +x", " trail  ", " -5",     " @x", " 'q",
};
const char* const kCategories[] = {
    "Tools", "Lamps",           "Kunst & Caf\xE9", "-Misc",
    "@Home", "Books, \"rare\"", "Semi;colon",      "\x80uro \x8A\x9E",
};
struct TPlace {
  const char* Name;
  std::vector<const char*> Rooms;
};
const TPlace kPlaces[] = {
    {"House", {"Cellar", "K\xFC\x63he; 1"}},
    {"Shed", {"Loft"}},
    {"Caf\xE9 \x80, \"Ost\"", {"=Attic", "Hall"}},
};
const char* const kZones[] = {"North", "S\xFC\x64-Ost", "+Zone"};
// The boxes, in the inventory already, and where each stands.
struct TBox {
  const char* Name;
  const char* Place;
  const char* Room;
  const char* Zone;
};
const TBox kBoxes[] = {{"Box A", "House", "Cellar", ""},
                       {"Box B", "Shed", "Loft", "North"},
                       {"Kiste \x9A\x9E", "House", "Cellar", ""},
                       {"'Box, 3", "Shed", "Loft", ""}};
// Entities with every role, the conditions: in the inventory already.
const char* const kPeople[] = {"Bob", "M\xFCller, \"Hans\"", "=Cash; Store"};
const char* const kConditions[] = {"Good", "Tr\xE8s bon, \"A\""};
const char* const kStatuses[] = {"CLAIM", "GIFT", "LOST",   "OWN",   "RECYCLE",
                                 "SELL",  "SOLD", "STOLEN", "TRASH", "DELETE"};

// The pictures of the item numbered n (none but for every seventh), as the
// file names the export writes: the first one's full path, a second one's
// name in the pictures folder.
std::vector<std::string> PicturesOf(int n) {
  if (n % 7 != 0) return {};
  std::vector<std::string> files = {"/photos/I" + std::to_string(n) + " front, \"a\".jpg"};
  if (n % 14 == 0) files.push_back("I" + std::to_string(n) + "-side.jpg");
  return files;
}

// The items of the attic as the export writes them: a row of texts in
// code page 1252 by column header, each value in the export's own form.
class TBookGenerator {
 public:
  std::vector<std::map<std::string, std::string>> Items() {
    std::vector<std::map<std::string, std::string>> items;
    for (int i = 1; i <= kItems; ++i) items.push_back(Item(i));
    return items;
  }

 private:
  size_t Pick(size_t n) { return rng_() % n; }
  bool Chance(unsigned percent) { return rng_() % 100 < percent; }
  template <size_t N>
  std::string From(const char* const (&pool)[N]) {
    return pool[Pick(N)];
  }
  std::string Text(size_t size) { return From(kTexts).substr(0, size); }
  std::string Person() { return From(kPeople); }
  static std::string Date(int y, int m, int d) {
    return app::IsoDateText(rtl::EncodeDate(y, m, d));
  }
  static std::string After(const std::string& iso, int days) {
    int y = 0, m = 0, d = 0;
    std::sscanf(iso.c_str(), "%d-%d-%d", &y, &m, &d);
    return app::IsoDateText(rtl::EncodeDate(y, m, d) + days);
  }
  static std::string Money(int64_t cents) { return app::PlainAmountText(cents * 100); }
  // Amounts with cents, large ones too: up to 99,999,999.99, or up to the
  // greatest value an item may have (999,999.99).
  std::string Amount(bool value = false) {
    const int64_t cents[] = {0, 1, 99, 100, 4242, 123456, 9999901, 99999999, 999999900, 9999999999};
    return Money(cents[Pick(value ? 8 : std::size(cents))]);
  }
  // A day on which an item came: a leap day, the turn of a century, the
  // day of the flood (18 April 2024), today (15 June 2024), ...
  std::string ComingDay(bool beforeTheFlood) {
    const std::string days[] = {Date(1950, 1, 1),  Date(1970, 1, 1),   Date(1999, 12, 31),
                                Date(2000, 2, 29), Date(2023, 12, 31), Date(2024, 2, 29),
                                Date(2024, 4, 18), Date(2024, 6, 15)};
    return days[Pick(beforeTheFlood ? 7 : 8)];
  }

  std::map<std::string, std::string> Item(int i) {
    std::map<std::string, std::string> r;
    for (const app::TItemColumn& c : app::ItemColumns()) {
      using K = app::TItemColumnKind;
      r[c.Header] = c.Kind == K::Flag     ? "No"
                    : c.Kind == K::Number ? "0"
                    : c.Kind == K::Money  ? "0"
                    : c.Kind == K::Float  ? "0"
                                          : "";
    }
    r["Book"] = "Attic";
    for (const std::string& file : PicturesOf(i))
      r["Pictures"] += (r["Pictures"].empty() ? "" : "\r\n") + file;
    char number[8];
    std::snprintf(number, sizeof number, "I%04d", i);
    r["Item"] = number + From(kNameTails);
    r["Description"] = Text(54);
    r["Category"] = From(kCategories);
    const std::string status = From(kStatuses);
    r["Status"] = status;
    const bool claim = status == "CLAIM";
    // Bought (from a merchant or not), or given by a benefactor.
    const std::string came = ComingDay(claim);
    if (Chance(70)) {
      r["Purchase Date"] = came;
      if (Chance(60)) r["Merchant"] = Person();
      r["Amount Paid"] = Amount();
    } else {
      r["Acquired Date"] = came;
      if (Chance(60)) r["Benefactor"] = Person();
    }
    // An owned item's status date is the day it came (the record keeps it so).
    r["Status Date"] = status == "OWN" ? came : After(came, static_cast<int>(Pick(40)));
    r["Hold"] = Chance(20) ? "Yes" : "No";
    r["Quantity"] = std::to_string(1 + Pick(Chance(10) ? 99999 : 5));
    if (Chance(50)) r["Made By"] = Person();
    r["Model"] = Text(20);
    r["Serial Number"] = Text(20);
    if (Chance(60)) r["Condition"] = From(kConditions);
    r["Color"] = Text(20);
    if (Chance(60)) {
      for (const char* d : {"Height", "Length", "Width"}) {
        const size_t feet = Pick(12), inches = feet == 0 ? 1 + Pick(11) : Pick(12);
        r[std::string(d) + " Feet"] = std::to_string(feet);
        r[std::string(d) + " Inches"] = std::to_string(inches);
      }
    }
    r["Pounds"] = std::to_string(Pick(500));
    r["Ounces"] = std::to_string(Pick(16));
    // Where: a box, or a place with or without a room, and a zone.
    // Where: in a box (where the box stands), or at a place, in a room or
    // not, in a zone or not.
    if (Chance(25)) {
      const TBox& box = kBoxes[Pick(std::size(kBoxes))];
      r["Box"] = box.Name;
      r["Place"] = box.Place;
      r["Room"] = box.Room;
      r["Zone"] = box.Zone;
    } else {
      if (Chance(85)) {
        const TPlace& place = kPlaces[Pick(std::size(kPlaces))];
        r["Place"] = place.Name;
        if (Chance(70)) r["Room"] = place.Rooms[Pick(place.Rooms.size())];
      }
      if (Chance(40)) r["Zone"] = From(kZones);
    }
    r["Current Value"] = Amount(true);
    r["Replacement Cost"] = Amount();
    if (status == "SOLD") {
      r["Buyer"] = Person();
      r["Sold Date"] = After(r["Status Date"], static_cast<int>(Pick(10)));
      r["Sold Amount"] = Money(1 + int64_t(Pick(99999999)));
    }
    ValueChange(r);
    if (Chance(30)) {
      r["Borrower"] = Person();
      r["Borrowed Date"] = ComingDay(false);
      if (Chance(50)) r["Returned Date"] = After(r["Borrowed Date"], static_cast<int>(Pick(400)));
    }
    if (Chance(60)) {
      r["Beneficiary"] = kPeople[0];
      if (Chance(50)) r["Contingent Beneficiary"] = kPeople[1 + Pick(2)];
    }
    if (Chance(50)) r["Owner"] = Person();
    if (Chance(50)) r["Policy"] = Chance(50) ? "Home Policy" : "Auto";
    if (claim) {
      r["Claim"] = "Flood";
      if (Chance(40)) {
        r["Claim Repair"] = "Yes";
        r["Repair Cost"] = Money(1 + int64_t(Pick(500000)));
      } else if (r["Replacement Cost"] == "0") {
        r["Replacement Cost"] = "12.34";
      }
    }
    if (Chance(50)) r["Warranty"] = "Extended";
    for (const char* flag : {"Appraisal", "Cancelled Check", "Card Receipt", "Statement",
                             "Original Receipt", "Owner's Manual", "Photograph"})
      r[flag] = Chance(50) ? "Yes" : "No";
    r["Document Location"] = Text(32);
    if (Chance(30)) r["Document Box"] = kBoxes[Pick(std::size(kBoxes))].Name;
    if (Chance(80)) {
      std::string notes;
      for (size_t n = 1 + Pick(6); n > 0; --n) notes += From(kTexts) + (Chance(50) ? "\r\n" : " ");
      r["Notes"] = notes;
    }
    return r;
  }

  // A value type with what the item editor asks of it: a standard type
  // starts after today and after the item came, a business type not before
  // it came and changes over years.
  void ValueChange(std::map<std::string, std::string>& r) {
    const int type = Chance(50) ? 0 : static_cast<int>(1 + Pick(11));
    r["Value Type"] = std::to_string(type);
    if (type == 0) return;
    const std::string came = r["Purchase Date"].empty() ? r["Acquired Date"] : r["Purchase Date"];
    const std::string percent = rtl::FloatToStr(static_cast<double>(1 + Pick(999999)) / 1000);
    if (type <= 6) {
      const bool byPercent = type != 3 && type != 6;
      const bool fromBase = type == 1 || type == 4;
      const bool fromCurrent = type == 2 || type == 5;
      r["Standard Start Date"] = Date(2024, 7, 1 + static_cast<int>(Pick(30)));
      if (Chance(50)) r["Standard End Date"] = After(r["Standard Start Date"], 365);
      r["Standard Update Type"] = std::to_string(Pick(3));
      if (byPercent) r["Percent Change"] = percent;
      if (fromBase) r["Standard Amount"] = Money(1 + int64_t(Pick(1000000)));
      if (!byPercent) r["Fixed Amount"] = Money(1 + int64_t(Pick(100000)));
      if (fromCurrent && r["Current Value"] == "0") r["Current Value"] = "77.7";
      return;
    }
    // An owned item's value on a business schedule is the schedule's as of
    // today: held, it keeps the value the file gives.
    if (r["Status"] == "OWN") r["Hold"] = "Yes";
    r["Business Start Date"] = After(came, static_cast<int>(Pick(100)));
    if (Chance(50)) r["Business End Date"] = After(r["Business Start Date"], 3650);
    r["Business Update Type"] = std::to_string(Pick(3));
    // Double declining balance: 200 percent, as the value page sets it.
    if (type == 8 || type == 9) r["Percent Change"] = percent;
    if (type == 10) r["Percent Change"] = "200";
    r["Change In Years"] = std::to_string(1 + Pick(40));
    r["Base Value"] = Money(1 + int64_t(Pick(99999999)));
  }

  std::mt19937 rng_{20261225};
};

class ItemRoundTripTest : public EditorTest {
 protected:
  ItemRoundTripTest() { app::AddJobServices(); }

  // The inventory with an empty attic, the people and conditions of the
  // file, the policies in force.
  static Rows AtticRows() {
    Rows rows = ClaimRows();
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::BookCount, 3},
            {schema::system::EntityCount, 4},
            {schema::system::ConditionCount, 2},
            {schema::system::NextEntity, 5},
            {schema::system::NextCondition, 3},
            {schema::system::NextCategory, 3},
            {schema::system::NextPlace, 3},
            {schema::system::NextRoom, 3},
            {schema::system::NextZone, 2},
            {schema::system::BoxCount, 5},
            {schema::system::NextBox, 6}});
    rows.push_back(Make("Books", {{schema::books::Bookset, 0},
                                  {schema::books::Book, kAttic},
                                  {schema::books::UpperName, "ATTIC"},
                                  {schema::books::Name, "Attic"}}));
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
           {{schema::lists::PolicyEnd, 45657.0}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
           {{schema::lists::IsMadeBy, true}});
    for (int n : {1, 2})
      rows.push_back(Entry(0, "E", 0, 2 + n, kPeople[n],
                           {{schema::lists::IsBeneficiary, true},
                            {schema::lists::IsBuyer, true},
                            {schema::lists::IsMerchant, true},
                            {schema::lists::IsOwner, true},
                            {schema::lists::IsBorrower, true},
                            {schema::lists::IsMadeBy, true},
                            {schema::lists::IsBenefactor, true}}));
    rows.push_back(Entry(0, "O", 0, 2, kConditions[1], {}));
    rows.push_back(Entry(0, "X", 0, 3, kBoxes[2].Name,
                         {{schema::lists::BoxPlace, 1}, {schema::lists::BoxRoom, 1}}));
    rows.push_back(Entry(0, "X", 0, 4, kBoxes[3].Name,
                         {{schema::lists::BoxPlace, 2}, {schema::lists::BoxRoom, 2}}));
    // A box that stands nowhere.
    rows.push_back(Entry(0, "X", 0, 5, "Crate", {}));
    return rows;
  }

  std::string PathOf(const std::string& name) const {
    return (std::filesystem::path(data_).parent_path() / name).string();
  }

  // The program started on the attic's inventory imports the file into the
  // empty attic (the entries it names made), exports the attic to `out`
  // and ends; the verifier's Run All passes on the file.
  void ImportAndExport(const std::string& in, const std::string& out, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(Run(AtticRows()));
    app::TImportPlan plan = app::ReadItemImport(in, 0, kAttic);
    ASSERT_EQ(plan.Error, "");
    EXPECT_EQ(plan.RefusedRows(), 0);
    {
      std::map<std::string, int> reasons;
      for (const app::TImportRow& r : plan.Rows)
        if (!r.Refused.empty()) ++reasons[r.Refused.substr(r.Refused.find(':'))];
      for (const auto& [why, n] : reasons) std::printf("%d x %s\n", n, why.c_str());
    }
    const app::TImportSummary summary = app::RunItemImport(plan, kAttic, true);
    EXPECT_EQ(summary.Error, "");
    int shown = 0;
    for (const app::TImportRow& r : summary.Refused)
      if (shown++ < 10) ADD_FAILURE() << r.Refused;
    EXPECT_EQ(summary.Imported, kItems);
    AttachPictures();
    app::TItemExportRequest request;
    request.BookNo = kAttic;
    request.Statuses.fill(true);
    request.Target = out;
    const app::TExportResult exported = app::ExportItems(request);
    EXPECT_TRUE(exported.Ok) << exported.Error;
    EXPECT_EQ(exported.Rows, kItems);
    // The user ends the program; the backup reminder (asked at the first
    // end of the test's process only) is no part of this.
    app::Settings.BackupReminderOn = false;
    Main()->Close();
    ui::testing::Idle();
    End();
    const verifier::VerifyRunResult verified =
        verifier::RunAllTests(schema::DatabaseFileIn(data_), &clock_);
    std::string lines;
    for (const std::string& line : verified.Lines) lines += line + "\n";
    EXPECT_TRUE(verified.Passed) << lines;
    EXPECT_EQ(verified.Error, "");
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The import leaves pictures out (a file it cannot fetch): the attic's
  // items get theirs as the picture window stores them, the first on the
  // item's control row.
  static void AttachPictures() {
    namespace im = schema::images;
    namespace rf = app::rowfields;
    zdb::TZDBTable& items = *app::DataMod->Items;
    app::TDataMod::OpenOnFirstUse(items, schema::items::PrimaryIndex);
    std::vector<std::pair<std::string, int>> keys;
    for (items.First(); !items.Eof(); items.Next())
      if (rf::Int(items, schema::items::Book) == kAttic)
        keys.emplace_back(rf::Text(items, schema::items::UpperName),
                          std::atoi(rf::Text(items, schema::items::ItemName).c_str() + 1));
    zdb::TZDBTable& images = *app::DataMod->Images;
    app::TDataMod::OpenOnFirstUse(images, im::PrimaryIndex);
    for (const auto& [key, n] : keys) {
      const std::vector<std::string> files = PicturesOf(n);
      const int count = static_cast<int>(files.size());
      for (int picture = 0; picture < count; ++picture) {
        images.Insert();
        rf::SetInt(images, im::Bookset, 0);
        rf::SetInt(images, im::Marker, 0);
        rf::SetText(images, im::SubjectKind, "0");
        rf::SetInt(images, im::SubjectParent, 0);
        rf::SetInt(images, im::SubjectNumber, 0);
        rf::SetText(images, im::SubjectItem, key);
        rf::SetInt(images, im::Picture, picture);
        const bool inFolder = files[static_cast<size_t>(picture)].front() != '/';
        rf::SetFlag(images, im::InPictureFolder, inFolder);
        rf::SetText(images, inFolder ? im::FolderFileName : im::FileName,
                    files[static_cast<size_t>(picture)]);
        if (picture == 0) {
          rf::SetInt(images, im::LastPicture, count - 1);
          rf::SetInt(images, im::NextNumber, count);
        } else {
          rf::SetInt(images, im::Previous, picture - 1);
        }
        images.Post();
      }
    }
  }

  // The generated book, written as the export writes a book.
  std::string WriteGenerated() {
    const std::string generated = PathOf("generated.csv");
    const std::vector<std::map<std::string, std::string>> items = TBookGenerator().Items();
    app::TCsvExportFile file;
    EXPECT_TRUE(file.Open(generated));
    for (const app::TItemColumn& c : app::ItemColumns()) file.Plain(c.Header);
    file.EndRow();
    for (const auto& item : items) {
      for (const app::TItemColumn& c : app::ItemColumns()) {
        using K = app::TItemColumnKind;
        const std::string& value = item.at(c.Header);
        if (c.Kind == K::Text || c.Kind == K::Entry || c.Kind == K::Book || c.Kind == K::Pictures)
          file.Text(value);
        else
          file.Plain(value);
      }
      EXPECT_TRUE(file.EndRow());
    }
    EXPECT_TRUE(file.Commit());
    return generated;
  }
};

TEST_F(ItemRoundTripTest, AThousandHardItemsComeBackTheSameThroughTheFile) {
  const std::string generated = WriteGenerated();
  const std::string first = PathOf("first.csv");
  ImportAndExport(generated, first, "the generated file");
  const app::test::TableDump once = app::test::StableDump(data_);
  // What the export wrote is what was generated, cell by cell.
  const CsvTable want = ReadCsv(generated), got = ReadCsv(first);
  ASSERT_EQ(got.size(), want.size());
  int shown = 0;
  for (size_t row = 0; row < want.size(); ++row)
    for (size_t col = 0; col < want[row].size() && col < got[row].size(); ++col)
      if (got[row][col] != want[row][col] && shown++ < 20)
        ADD_FAILURE() << want[row][1] << ": " << want[0][col] << " \"" << want[row][col]
                      << "\" came back as \"" << got[row][col] << "\"";

  const std::string second = PathOf("second.csv");
  ImportAndExport(first, second, "the exported file");
  EXPECT_TRUE(ReadAll(first) == ReadAll(second)) << "the second export differs";
  // Every row of the two files (the items, their entries, links,
  // snapshots, the books' and the bookset's totals), time stamps aside.
  EXPECT_EQ(app::test::Differences(once, app::test::StableDump(data_)), "");
}

// The generated book imported with each row's totals posted with the row,
// as the item editor posts them, and in units of seven rows whose totals
// are posted once per unit: the same file, row for row.
TEST_F(ItemRoundTripTest, TotalsPostedOncePerUnitAreTheTotalsPostedRowByRow) {
  const std::string generated = WriteGenerated();
  app::SetImportTotalsPerUnit(false);
  ImportAndExport(generated, PathOf("row-by-row.csv"), "totals row by row");
  const app::test::TableDump rowByRow = app::test::StableDump(data_);
  app::SetImportTotalsPerUnit(true);
  app::TJobWrites::SetBatchRows(7);
  ImportAndExport(generated, PathOf("per-unit.csv"), "totals per unit");
  app::TJobWrites::SetBatchRows(0);
  EXPECT_EQ(app::test::Differences(rowByRow, app::test::StableDump(data_)), "");
}

// Rows the item editor could have stored, as the export writes them: each
// imported as it was (an entry named like a formula, guarded; an item on a
// claim, checked against the claim's date; an item given away, its place
// kept aside and written again; an item in a box that stands at no place,
// counted in the book's unassigned place); rows the editor could not have
// stored refused with their reasons, nothing imported: a value change the
// value calculation cannot take, an entry the file names that is not there.
TEST_F(ItemRoundTripTest, EachRowComesBackAsExportedOrIsRefusedWithItsReason) {
  ASSERT_TRUE(Run(AtticRows()));
  struct Case {
    const char* what;
    std::string header, row;
    std::string refused;                                        // the row's reason; empty: imported
    std::vector<std::pair<std::string, std::string>> exported;  // cells of its exported row
  } cases[] = {
      {"an entity named like a formula",
       "Item,Merchant,Purchase Date,Amount Paid",
       "Vase,'=Cash; Store,2024-03-01,5",
       "",
       {{"Merchant", "'=Cash; Store"}}},
      {"a missing category named like a formula",
       "Item,Category,Purchase Date",
       "Urn,'-Misc,2024-03-01",
       "Line 2: the Category \"-Misc\" is not in its list.",
       {}},
      {"an item on a claim",
       "Item,Status,Claim,Purchase Date,Replacement Cost",
       "Rug,CLAIM,Flood,2024-03-01,10",
       "",
       {{"Status", "CLAIM"}, {"Claim", "Flood"}}},
      {"an item bought after its claim's date",
       "Item,Status,Claim,Purchase Date,Replacement Cost",
       "Mat,CLAIM,Flood,2024-05-01,10",
       "Line 2: the Purchase Date \"2024-05-01\": CLAIM DATE of 04-18-2024 cannot be older than "
       "the Purchase Date.",
       {}},
      {"an item given away",
       "Item,Status,Status Date,Place,Room,Zone,Purchase Date",
       "Vessel,GIFT,2024-03-02,House,Cellar,North,2024-03-01",
       "",
       {{"Status", "GIFT"}, {"Place", "House"}, {"Room", "Cellar"}, {"Zone", "North"}}},
      {"an item in a box that stands at no place",
       "Item,Box,Purchase Date,Current Value",
       "Tub,Crate,2024-03-01,25",
       "",
       {{"Box", "Crate"}, {"Place", ""}}},
      {"double declining balance without its percent",
       "Item,Purchase Date,Value Type,Business Start Date,Change In Years,Base Value",
       "Jug,2024-03-01,10,2024-03-01,5,100",
       "Line 2: the Value Type \"10\": value type 10 lacks a figure or date its type needs, or "
       "has one it cannot take.",
       {}},
      {"a fixed amount below zero",
       "Item,Purchase Date,Value Type,Standard Start Date,Fixed Amount,Current Value",
       "Pot,2024-03-01,3,2024-07-01,(5),10",
       "Line 2: the Value Type \"3\": value type 3 lacks a figure or date its type needs, or "
       "has one it cannot take.",
       {}},
      {"a value type that is none",
       "Item,Purchase Date,Value Type,Business Start Date,Change In Years,Base Value",
       "Tin,2024-03-01,13,2024-03-01,5,100",
       "Line 2: the Value Type \"13\": value type 13 lacks a figure or date its type needs, or "
       "has one it cannot take.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("case.csv");
    std::ofstream(path, std::ios::binary) << c.header << "\r\n" << c.row << "\r\n";
    app::TImportPlan plan = app::ReadItemImport(path, 0, kAttic);
    ASSERT_EQ(plan.Error, "");
    const app::TImportSummary summary = app::RunItemImport(plan, kAttic, false);
    ASSERT_EQ(summary.Refused.size(), c.refused.empty() ? 0u : 1u);
    if (!c.refused.empty()) {
      EXPECT_EQ(summary.Refused[0].Refused, c.refused);
      EXPECT_EQ(summary.Imported, 0);
      continue;
    }
    app::TItemExportRequest request;
    request.BookNo = kAttic;
    request.Statuses.fill(true);
    request.Target = PathOf("attic.csv");
    ASSERT_TRUE(app::ExportItems(request).Ok);
    const CsvTable table = ReadCsv(request.Target);
    const std::string name = c.row.substr(0, c.row.find(','));
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const std::vector<std::string>& r) { return r[1] == name; });
    ASSERT_NE(row, table.end());
    for (const auto& [header, value] : c.exported) {
      const size_t col = static_cast<size_t>(std::find(table[0].begin(), table[0].end(), header) -
                                             table[0].begin());
      ASSERT_LT(col, row->size()) << header;
      EXPECT_EQ((*row)[col], value) << header;
    }
  }
  ExpectVerifiedAfterExit("the rows imported");
}

}  // namespace
}  // namespace apptest
