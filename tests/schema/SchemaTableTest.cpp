// The schema table against what the tables must hold: the field counts
// (a checksum of the transcription), names and sizes, the indexes' fields
// and options, and the key names both programs form.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "schema/KeyName.h"
#include "schema/Schema.h"

namespace schema {
namespace {

// prefix followed by exactly `digits` digits.
bool HasForm(std::string_view name, std::string_view prefix, size_t digits) {
  // The length test matters even for digits: with a name that is only the prefix, the digit search
  // would start at the end and find nothing wrong. With prefix zd0180 and 2 digits, zd018016
  // passes on its length of 6 + 2 and its tail 16.
  return name.size() == prefix.size() + digits && name.substr(0, prefix.size()) == prefix &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

TEST(SchemaTableTest, EveryTableHasItsFieldCount) {
  const std::map<std::string_view, size_t> counts = {
      {"System", 220}, {"Books", 111},   {"Address", 40}, {"Lists", 149},
      {"Items", 164},  {"Snapshot", 68}, {"Values", 200}, {"History", 69},
      {"Cross", 9},    {"Images", 30},   {"Reports", 39}, {"MACRS", 1},
  };
  // Differing sizes show a table added to or dropped from one side; below, counts.at throws for a
  // component the map lacks, which fails the test too.
  ASSERT_EQ(Tables().size(), counts.size());
  for (const TableSpec* table : Tables()) {
    EXPECT_EQ(table->Fields.size(), counts.at(table->Component)) << table->Component;
  }
  ASSERT_EQ(kListsTable.CalculatedFields.size(), 1u);
  EXPECT_EQ(kListsTable.CalculatedFields[0].Name, "SR7000");
  EXPECT_EQ(kListsTable.CalculatedFields[0].Type, FieldType::Currency);
}

// Names unique and of their table's prefix, sizes only on texts, one
// required field in the whole schema, index fields present.
TEST(SchemaTableTest, FieldsAndIndexesAreWellFormed) {
  std::set<std::string_view> tableNames;
  // Gathered over all tables, unlike names and indexNames, which start empty for each table; so
  // idxPrimaryKey may recur from table to table, while a field or index name may not repeat within
  // one.
  std::vector<std::string> required;
  for (const TableSpec* table : Tables()) {
    SCOPED_TRACE(std::string(table->Component));
    EXPECT_TRUE(HasForm(table->Name, "zd0180", 2));
    EXPECT_TRUE(tableNames.insert(table->Name).second);
    EXPECT_EQ(FindTable(table->Name), table);
    EXPECT_EQ(FindTable(table->Component), table);
    // The prefix comes from the table's own first field, so the loop below checks that the other
    // fields agree with it, not that it is a particular one.
    const std::string_view prefix = table->Fields[0].Name.substr(0, 2);
    std::set<std::string_view> names;
    for (const FieldSpec& field : table->Fields) {
      EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
      EXPECT_TRUE(HasForm(field.Name, prefix, 4)) << field.Name;
      // An equivalence, tested both ways: a string without a size fails, and so does a number or
      // memo with one.
      EXPECT_EQ(field.Size > 0, field.Type == FieldType::String) << field.Name;
      if (field.Required) required.push_back(std::string(field.Name));
    }
    for (const FieldSpec& field : table->CalculatedFields) EXPECT_FALSE(names.count(field.Name));
    std::set<std::string_view> indexNames;
    for (const IndexSpec& index : table->Indexes) {
      EXPECT_TRUE(indexNames.insert(index.Name).second) << index.Name;
      const std::vector<std::string> keyFields = index.FieldNames();
      EXPECT_FALSE(keyFields.empty()) << index.Name;
      for (const std::string& f : keyFields) {
        const FieldSpec* field = table->FindField(f);
        ASSERT_NE(field, nullptr) << index.Name << " " << f;
        EXPECT_NE(field->Type, FieldType::Memo) << index.Name << " " << f;
      }
    }
  }
  EXPECT_EQ(required, std::vector<std::string>{"SC0190"});
  EXPECT_EQ(FindTable("zd018003"), nullptr);
}

// The options of every index; the Lists table alone ignores case, and the
// report lines may share their group texts.
TEST(SchemaTableTest, IndexesCarryTheirOptions) {
  struct Case {
    const TableSpec& table;
    std::string_view index;
    std::string_view fields;
    uint8_t options;
  } cases[] = {
      {kSystemTable, "idxPrimaryKey", "SC0000", ixPrimary},
      {kBooksTable, "ByName", "BK0000;BK0010", 0},
      {kListsTable, "idxPrimaryKey", "SR0000;SR0010;SR0020;SR0024;SR0030", ixPrimary},
      {kListsTable, "ByName", "SR0000;SR0010;SR0020;SR0024;SR0040", ixUnique | ixCaseInsensitive},
      {kListsTable, "ByType", "SR0000;SR0020;SR0024;SR0040", ixCaseInsensitive},
      {kListsTable, "ByTypeNo", "SR0000;SR0020;SR0024;SR0030", ixCaseInsensitive},
      {kItemsTable, "ByRoom", "IT0000;IT0010;IT0110;IT0100;IT0020", 0},
      {kSnapshotTable, "ByYear", "XM0040;XM0010;XM0020;XM0024;XM0025;XM0030", 0},
      {kCrossTable, "ByItem20", "XR0010;XR0050", 0},
      {kImagesTable, "idxPrimaryKey", "IM0010;IM0020;IM0030;IM0034;IM0040;IM0045;IM0050",
       ixPrimary},
      {kReportsTable, "idxPrimaryKey", "RT0010;RT0020;RT0030;RT0040;RT0050", 0},
  };
  for (const Case& c : cases) {
    const IndexSpec* index = c.table.FindIndex(c.index);
    ASSERT_NE(index, nullptr) << c.table.Component << " " << c.index;
    EXPECT_EQ(index->Fields, c.fields) << c.table.Component << " " << c.index;
    EXPECT_EQ(index->Options, c.options) << c.table.Component << " " << c.index;
  }
  size_t indexes = 0;
  for (const TableSpec* table : Tables()) {
    for (const IndexSpec& index : table->Indexes) {
      ++indexes;
      if (index.IsCaseInsensitive()) {
        EXPECT_EQ(table, &kListsTable) << index.Name;
      }
      // One way only: a primary index must bear the primary name, but the Reports table has an
      // index of that name whose options are 0.
      if (index.IsPrimary()) {
        EXPECT_EQ(index.Name, kPrimaryIndexName);
      }
    }
    // Every table but MACRS and Reports has a primary key.
    const IndexSpec* primary = table->FindIndex(kPrimaryIndexName);
    // The null test guards against a table with no index of that name; IsPrimary is still asked
    // because Reports has the name without the option. Either case gives false, which is what the
    // right side expects of MACRS and Reports.
    EXPECT_EQ(primary && primary->IsPrimary(), table != &kMacrsTable && table != &kReportsTable)
        << table->Component;
  }
  // The cases above list only 11 indexes, so this total catches one added or dropped among the
  // rest.
  EXPECT_EQ(indexes, 26u);
}

TEST(SchemaTableTest, KeyNamesRaiseOnlyTheLettersAToZ) {
  struct Case {
    std::string_view name, key;
  } cases[] = {
      {"", ""},
      {"Living room", "LIVING ROOM"},
      {"abc-xyz 09 #*@/", "ABC-XYZ 09 #*@/"},
      {"ALREADY UP", "ALREADY UP"},
      // Accented letters and the other bytes of code page 1252 stay.
      {"Caf\xE9 \xE0 la \xFF\x9A", "CAF\xE9 \xE0 LA \xFF\x9A"},
      {"`{|}~", "`{|}~"},
  };
  for (const Case& c : cases) {
    // The two functions must agree: the key that KeyName forms is one that IsKeyNameOf accepts for
    // the same name, the empty name included.
    EXPECT_EQ(KeyName(c.name), c.key) << c.name;
    EXPECT_TRUE(IsKeyNameOf(c.key, c.name)) << c.name;
  }
  // In code page 1252, C9 is the capital of E9, yet it is no match, because bytes outside the
  // letters a to z are kept as they are.
  EXPECT_FALSE(IsKeyNameOf("CAF\xC9", "Caf\xE9"));
  // A key must already be in capitals, and a trailing blank counts as a difference.
  EXPECT_FALSE(IsKeyNameOf("Kitchen", "Kitchen"));
  EXPECT_FALSE(IsKeyNameOf("KITCHEN ", "Kitchen"));
}

}  // namespace
}  // namespace schema
