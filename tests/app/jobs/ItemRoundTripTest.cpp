// Covers: app/jobs/ItemImport, app/jobs/ItemExport
// Rows of a CSV file as the export writes them, imported into an empty
// book and exported again, or refused with their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/jobs/ItemExport.h"
#include "app/jobs/ItemImport.h"
#include "app/jobs/JobServices.h"
#include "tests/app/CsvRows.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using verifier::test::Change;
using verifier::test::Entry;
using verifier::test::Make;

constexpr int32_t kAttic = 27;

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

class ItemRoundTripTest : public EditorTest {
 protected:
  ItemRoundTripTest() { app::AddJobServices(); }

  // The inventory with an empty attic, the people and conditions of the
  // file, the policies in force.
  static Rows AtticRows() {
    Rows rows = ClaimRows();
    Change(rows, "System", {{"SC0000", 0}},
           {{"SC1370", 3},
            {"SC0950", 4},
            {"SC0940", 2},
            {"SC0880", 5},
            {"SC0850", 3},
            {"SC0840", 3},
            {"SC0870", 3},
            {"SC0890", 3},
            {"SC0900", 2},
            {"SC0990", 4},
            {"SC0910", 5}});
    rows.push_back(Make(
        "Books", {{"BK0000", 0}, {"BK0005", kAttic}, {"BK0010", "ATTIC"}, {"BK0020", "Attic"}}));
    Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "I"}, {"SR0030", 1}}, {{"SR0300", 45657.0}});
    Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "E"}, {"SR0030", 2}}, {{"SR0443", true}});
    for (int n : {1, 2})
      rows.push_back(Entry(0, "E", 0, 2 + n, kPeople[n],
                           {{"SR0390", true},
                            {"SR0400", true},
                            {"SR0410", true},
                            {"SR0420", true},
                            {"SR0442", true},
                            {"SR0443", true},
                            {"SR0445", true}}));
    rows.push_back(Entry(0, "O", 0, 2, kConditions[1], {}));
    rows.push_back(Entry(0, "X", 0, 3, kBoxes[2].Name, {{"SR0090", 1}, {"SR0100", 1}}));
    rows.push_back(Entry(0, "X", 0, 4, kBoxes[3].Name, {{"SR0090", 2}, {"SR0100", 2}}));
    return rows;
  }

  std::string PathOf(const std::string& name) const {
    return (std::filesystem::path(data_).parent_path() / name).string();
  }
};

// Rows the item editor could have stored, as the export writes them: each
// imported as it was (an entry named like a formula, guarded; an item on a
// claim, checked against the claim's date; an item given away, its place
// kept aside and written again); rows the editor could not have stored
// refused with their reasons, nothing imported: a value change the value
// calculation cannot take, an entry the file names that is not there.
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
       "Line 2: the Category -Misc is not in its list.",
       {}},
      {"an item on a claim",
       "Item,Status,Claim,Purchase Date,Replacement Cost",
       "Rug,CLAIM,Flood,2024-03-01,10",
       "",
       {{"Status", "CLAIM"}, {"Claim", "Flood"}}},
      {"an item bought after its claim's date",
       "Item,Status,Claim,Purchase Date,Replacement Cost",
       "Mat,CLAIM,Flood,2024-05-01,10",
       "Line 2: Item on CLAIM - Claim Date cannot be older than the Purchase "
       "Date.",
       {}},
      {"an item given away",
       "Item,Status,Status Date,Place,Room,Zone,Purchase Date",
       "Vessel,GIFT,2024-03-02,House,Cellar,North,2024-03-01",
       "",
       {{"Status", "GIFT"}, {"Place", "House"}, {"Room", "Cellar"}, {"Zone", "North"}}},
      {"double declining balance without its percent",
       "Item,Purchase Date,Value Type,Business Start Date,Change In Years,Base "
       "Value",
       "Jug,2024-03-01,10,2024-03-01,5,100",
       "Line 2: the value type 10 lacks a figure or date its type needs, or "
       "has one it cannot "
       "take",
       {}},
      {"a fixed amount below zero",
       "Item,Purchase Date,Value Type,Standard Start Date,Fixed Amount,Current "
       "Value",
       "Pot,2024-03-01,3,2024-07-01,(5),10",
       "Line 2: the value type 3 lacks a figure or date its type needs, or has "
       "one it cannot "
       "take",
       {}},
      {"a value type that is none",
       "Item,Purchase Date,Value Type,Business Start Date,Change In Years,Base "
       "Value",
       "Tin,2024-03-01,13,2024-03-01,5,100",
       "Line 2: the value type 13 lacks a figure or date its type needs, or "
       "has one it cannot "
       "take",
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
