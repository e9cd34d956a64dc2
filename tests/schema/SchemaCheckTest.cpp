// What both programs ask of a repair's result before it takes the database
// file's place: every table of the schema copied, and each control row the
// first row of its table. A result that lacks one is refused, naming the
// tables and where the file is; the tables get their captions either way.
#include "schema/SchemaCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dataset/ZDBRepairReport.h"
#include "schema/DeliveredRows.h"
#include "schema/Schema.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace schema {
namespace {

// The control row with the last field of its primary key changed to a
// value that sorts after its own: the first row of its table, but not the
// control row.
Row Neighbour(Row row) {
  const std::string last = row.Table().FindIndex(kPrimaryIndexName)->FieldNames().back();
  const FieldValue& value = row.Get(last);
  if (const auto* n = std::get_if<int32_t>(&value)) {
    row.Set(last, *n + 1);
  } else {
    row.Set(last, std::get<std::string>(value) + "9");
  }
  return row;
}

TEST(SchemaCheckTest, ARepairWithoutATableOrAControlRowIsRefusedNamingThem) {
  const rtl::TDateTime now = tallyo::test::FixtureNow();
  const std::vector<Row> controls = {SystemControlRow(), BooksControlRow(), ListsControlRow(now),
                                     AddressControlRow(), ItemsControlRow()};
  struct Case {
    const char* name;
    int replaced = -1;           // the control row replaced by its neighbour
    const char* notCopied = "";  // a table the copy could not make
    const char* refusedTable = "";
  };
  const Case cases[] = {
      {"every table with its control row"},
      {"the System row 0 replaced", 0, "", "zd018001 (System)"},
      {"the Books control row replaced", 1, "", "zd018002 (Books)"},
      {"the Lists control row replaced", 2, "", "zd018005 (Lists)"},
      {"the Address control row replaced", 3, "", "zd018008 (Address)"},
      {"the Items control row replaced", 4, "", "zd018016 (Items)"},
      {"the Images table not copied", -1, "zd018007", "zd018007 (Images)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zdb::test::TempFolder folder;
    std::string file;
    {
      tallyo::test::FixtureDatabase db(folder.Path(), tallyo::test::FixtureDatabase::Start::Empty);
      for (size_t i = 0; i < controls.size(); ++i)
        db.Add(static_cast<int>(i) == c.replaced ? Neighbour(controls[i]) : controls[i]);
      file = db.DatabaseFile();
      db.Close();
    }
    zdb::TZDBRepairReport report;
    report.FileName = "/home/user/dbolibrary1/zddata001.dbo";
    report.RepairedFileName = file;
    for (const TableSpec* table : Tables()) {
      zdb::TZDBRepairTable repaired;
      repaired.Name = repaired.Caption = std::string(table->Name);
      repaired.Copied = repaired.Name != c.notCopied;
      report.Tables.push_back(repaired);
    }
    std::string refusal;
    CheckRepairedTables(report, refusal);
    if (*c.refusedTable == '\0') {
      EXPECT_EQ(refusal, "");
    } else {
      EXPECT_EQ(refusal, "The repair could not read the table " + std::string(c.refusedTable) +
                             " of the database file, so the repaired file was not used. The "
                             "database file is as it was: /home/user/dbolibrary1/zddata001.dbo");
    }
    EXPECT_EQ(report.Tables[0].Caption, "zd018001 (System)");
    EXPECT_EQ(report.Tables.back().Caption, "zd018090 (History)");
  }
}

}  // namespace
}  // namespace schema
