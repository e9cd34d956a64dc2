// Covers: app/jobs/ItemImport (crash safety)
// The import of 50 rows into the kitchen (a category of the file made on
// the user's consent, four rows refused) ended at every row write in turn
// (CrashSweep.h), in write units of one row and of eight: each unit is one
// transaction, so after the restart the file holds the rows of the units
// before the end, each exactly once and as the file has it, and none of
// the unit the end was in, and the verifier passes. The ends are restarted through the full
// recovery and must equal the uninterrupted imports, which are not: the totals each added row
// leaves are a full recovery's.
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Format.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

// A row of the file (1252) and whether the import takes it.
struct TFileRow {
  std::string Name;
  std::string Description;
  std::string Category;
  std::string Paid;
  std::string Merchant;
  std::string PurchaseDate;
  bool Imported;
};

// Rows 1 to 50: every fifth in the category Garden that the file brings;
// refused: a name the bookset has (10), an amount that does not parse (20),
// a name the file gave before (30), a merchant without a purchase date,
// which the item editor refuses (40).
std::vector<TFileRow> FileRows() {
  std::vector<TFileRow> rows;
  for (int n = 1; n <= 50; ++n) {
    TFileRow r;
    r.Name = rtl::Format("Item %d", n);
    r.Description = rtl::Format("No. %d, \"boxed\"\r\n caf\xE9 \x80", n);
    r.Category = n % 5 == 0 ? "Garden" : n % 2 ? "Tools" : "Lamps";
    r.Paid = rtl::Format("%d.25", n);
    r.PurchaseDate = "2024-03-01";
    r.Imported = true;
    rows.push_back(r);
  }
  rows[9].Name = "Lamp";
  rows[19].Paid = "12 dollars";
  rows[29].Name = "item 3";
  rows[39].Merchant = "Caf\xE9";
  rows[39].PurchaseDate.clear();
  for (int refused : {9, 19, 29, 39}) rows[static_cast<size_t>(refused)].Imported = false;
  return rows;
}

// A field of the file: quoted, in UTF-8.
std::string Quoted(const std::string& cp1252) {
  std::string text = "\"";
  for (char c : rtl::Cp1252ToUtf8(cp1252)) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

class ItemImportCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    // A whole inventory, the file in its folder.
    WriteRecoveredStart(RollUpRows());
    std::ofstream file(start_ + "/items.csv", std::ios::binary);
    file << "Item,Description,Category,Amount Paid,Merchant,Purchase Date\r\n";
    for (const TFileRow& r : FileRows())
      file << Quoted(r.Name) << "," << Quoted(r.Description) << "," << r.Category << "," << r.Paid
           << "," << Quoted(r.Merchant) << "," << r.PurchaseDate << "\r\n";
  }
  // The import of the file in write units of `unit` rows, swept.
  void SweepInUnitsOf(int unit);
};

void ItemImportCrashTest::SweepInUnitsOf(int unit) {
  const std::vector<TFileRow> file = FileRows();
  auto job = [unit](size_t rows) {
    return TSweepJob{"import-items", {"items.csv", std::to_string(rows), std::to_string(unit)}};
  };
  // The category made, then each unit: `unit` rows that pass the file's
  // own checks (the 40th too, which the item editor refuses only right
  // before its save, writing nothing), the last unit ending with the file;
  // a unit of no imported row leaves the file as the one before it.
  std::vector<TSweepJob> units = {job(0)};
  int taken = 0;
  bool any = false;
  for (size_t n = 1; n <= file.size(); ++n) {
    const TFileRow& r = file[n - 1];
    if (!r.Imported && r.Merchant.empty()) continue;
    any = any || r.Imported;
    if (++taken % unit != 0 && n != file.size()) continue;
    if (any) units.push_back(job(n));
    any = false;
  }
  auto key = [](const TFileRow& r) { return "Items 0/25/" + schema::KeyName(r.Name); };
  auto field = [](const std::string& content, const schema::FieldSpec& f) {
    const std::string name = std::string(f.Name) + "=";
    const size_t at = content.find(name);
    if (at == std::string::npos) return std::string("?");
    const size_t begin = at + name.size();
    return content.substr(begin, content.find(';', begin) - begin);
  };
  const SweepResult sweep =
      Sweep(job(file.size()),
            {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
             .Units = units,
             .CheckEnd =
                 [&](const TableDump& dump) {
                   for (const TFileRow& r : file) {
                     SCOPED_TRACE(r.Name);
                     if (!r.Imported) {
                       // The refused rows whose names are no other item's.
                       if (r.Name != "Lamp" && r.Name != "item 3") {
                         EXPECT_EQ(dump.count(key(r)), 0u);
                       }
                       continue;
                     }
                     ASSERT_EQ(dump.count(key(r)), 1u);
                     const std::string& content = dump.at(key(r));
                     EXPECT_EQ(field(content, schema::items::ItemName), r.Name);
                     EXPECT_EQ(field(content, schema::items::Description), r.Description);
                     EXPECT_EQ(field(content, schema::items::PaidAmount), r.Paid);
                   }
                   int gardens = 0;
                   for (const auto& [row, content] : dump)
                     gardens += row.rfind("Lists 0/0/C/", 0) == 0 &&
                                content.find("SR0050=Garden;") != std::string::npos;
                   EXPECT_EQ(gardens, 1) << "the category the file brings";
                 },
             .CheckEach =
                 [&](const TableDump& dump) {
                   // No row twice: none in another book.
                   for (const TFileRow& r : file) {
                     EXPECT_EQ(dump.count("Items 0/26/" + schema::KeyName(r.Name)), 0u) << r.Name;
                   }
                 }});
  EXPECT_GT(sweep.Runs, 46);
}

TEST_F(ItemImportCrashTest, EachRowIsImportedWholeOrNotAtAll) {
  SweepInUnitsOf(1);
}

TEST_F(ItemImportCrashTest, EachUnitOfEightRowsIsImportedWholeOrNotAtAll) {
  SweepInUnitsOf(8);
}

}  // namespace
}  // namespace app::test
