// Every schema table created through the storage layer, in the built-in
// memory database and in a database file: the definitions the engine reads
// back (also after the file is opened again), the delivered rows posted and
// read back with the keys and options doing their work, and one value of
// every field type at its limits surviving the file.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBConstraintManager.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/DateTime.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredDatabase.h"
#include "schema/DeliveredRows.h"
#include "schema/EngineDefinitions.h"
#include "schema/SchemaCursor.h"
#include "tests/common/TableIntegrity.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace schema {
namespace {

using namespace zdb;
using zdb::test::OpenCursor;
using zdb::test::OpenTableCursor;

// The engine type each field type is stored as.
struct StoredType {
  TZDBSQLDataType declared;
  TZDBStorageDataType stored;
  int32_t bytes;  // MemorySize; for a text of n characters n + 1
};
const std::map<FieldType, StoredType> kStoredTypes = {
    {FieldType::Int16, {dtSmallInt, stSmallInt, 2}},
    {FieldType::Int32, {dtInteger, stInteger, 4}},
    {FieldType::String, {dtString, stString, -1}},
    {FieldType::Boolean, {dtLogical, stLogical, 2}},
    {FieldType::Currency, {dtCurrency, stCurrency, 8}},
    {FieldType::Float, {dtFloat, stFloat, 8}},
    {FieldType::DateTime, {dtDateTime, stDateTime, 8}},
    {FieldType::Date, {dtDate, stDate, 4}},
    {FieldType::Memo, {dtMemo, stMemo, 10}},
};

// What the engine holds for an open table against the schema.
void ExpectDefinitions(OpenCursor& cursor, const TableSpec& table) {
  SCOPED_TRACE(std::string(table.Component));
  const TZDBFieldDefs& fields = cursor->FieldDefs();
  ASSERT_EQ(fields.GetCount(), static_cast<int32_t>(table.Fields.size()));
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TZDBFieldDef& def = *fields.GetFieldDef(i);
    const FieldSpec& spec = table.Fields[static_cast<size_t>(i)];
    const StoredType& type = kStoredTypes.at(spec.Type);
    EXPECT_EQ(def.Name, spec.Name);
    EXPECT_EQ(def.AdvancedType, type.declared) << spec.Name;
    EXPECT_EQ(def.BaseType, type.stored) << spec.Name;
    EXPECT_EQ(def.Size, spec.Size) << spec.Name;
    EXPECT_EQ(def.MemorySize, type.bytes < 0 ? spec.Size + 1 : type.bytes) << spec.Name;
  }
  const TZDBIndexDefs& indexes = *cursor->GetIndexDefs();
  ASSERT_EQ(indexes.GetCount(), static_cast<int32_t>(table.Indexes.size()));
  for (const IndexSpec& spec : table.Indexes) {
    const TZDBIndexDef* def = indexes.FindByName(spec.Name);
    ASSERT_NE(def, nullptr) << spec.Name;
    EXPECT_EQ(def->Primary != 0, spec.IsPrimary()) << spec.Name;
    EXPECT_EQ(def->Unique != 0, spec.IsUnique()) << spec.Name;
    const std::vector<std::string> names = spec.FieldNames();
    ASSERT_EQ(def->GetColumnCount(), static_cast<int32_t>(names.size())) << spec.Name;
    for (int32_t c = 0; c < def->GetColumnCount(); ++c) {
      const TZDBIndexColumn& column = def->GetColumn(c);
      EXPECT_EQ(column.FieldName, names[static_cast<size_t>(c)]) << spec.Name;
      EXPECT_EQ(column.Descending, 0) << spec.Name;
      EXPECT_EQ(column.CaseInsensitive != 0, spec.IsCaseInsensitive()) << spec.Name;
      // Whole texts in the key.
      const FieldSpec& field = *table.FindField(column.FieldName);
      if (field.Type == FieldType::String) {
        EXPECT_GE(column.MaxIndexedSize, field.Size + 1) << spec.Name << " " << field.Name;
      }
    }
  }
  // NOT NULL of the required field, the key constraint of each primary or
  // unique index.
  const TZDBConstraintDefs& constraints = cursor->GetTableData()->ConstraintDefs();
  std::multiset<std::string> expected, found;
  for (const FieldSpec& field : table.Fields) {
    if (field.Required) expected.insert("not null " + std::string(field.Name));
  }
  for (const IndexSpec& index : table.Indexes) {
    if (index.IsPrimary()) expected.insert("primary " + std::string(index.Name));
    if (index.IsUnique() && !index.IsPrimary())
      expected.insert("unique " + std::string(index.Name));
  }
  for (int32_t i = 0; i < constraints.GetCount(); ++i) {
    const TZDBConstraintDef& c = *constraints.GetConstraintDef(i);
    const char* kind = c.Kind == ckNotNull      ? "not null "
                       : c.Kind == ckPrimaryKey ? "primary "
                       : c.Kind == ckUnique     ? "unique "
                                                : "other ";
    found.insert(kind + c.Pairs[2].Name);
  }
  EXPECT_EQ(found, expected);
}

class EngineTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<TZDBLocalSession> FileSession() { return zdb::test::FileSession(file_); }
  // A new database file holding every table, closed again.
  void CreateFileWithTables() {
    FileSession()->CreateDatabase();
    auto s = FileSession();
    s->SetConnected(true);
    for (const TableSpec* table : Tables()) CreateSchemaTable(*s, *table);
    s->SetConnected(false);
  }

  zdb::test::TempFolder folder_;
  std::string file_ = folder_.File("zddata001.dbo");
};

TEST_F(EngineTablesTest, EveryTableIsCreatedInMemoryAsDefined) {
  TZDBLocalSession session;
  session.DatabaseName = "MEMORY";
  session.SetConnected(true);
  for (const TableSpec* table : Tables()) {
    CreateSchemaTable(session, *table);
    OpenCursor cursor = OpenTableCursor(session, std::string(table->Name));
    ExpectDefinitions(cursor, *table);
    cursor->CloseTable();
    // The built-in database lives as long as the process: leave it empty.
    TZDBLocalCursor dropper;
    dropper.SetSession(&session);
    dropper.SetTableName(std::string(table->Name));
    dropper.DeleteTable();
  }
}

TEST_F(EngineTablesTest, EveryTableIsReadBackFromTheFileAsDefined) {
  CreateFileWithTables();
  auto s = FileSession();
  s->SetConnected(true);
  std::vector<std::string> names;
  s->GetTableNames(names);
  EXPECT_EQ(names.size(), Tables().size());
  for (const TableSpec* table : Tables()) {
    OpenCursor cursor = OpenTableCursor(*s, std::string(table->Name));
    ExpectDefinitions(cursor, *table);
  }
}

// The rows read back on the primary index, table by table, in key order.
std::map<std::string_view, std::vector<Row>> ReadAllRows(TZDBLocalSession& session) {
  std::map<std::string_view, std::vector<Row>> rows;
  for (const TableSpec* table : Tables()) {
    SchemaCursor cursor(session, *table);
    if (table->FindIndex(kPrimaryIndexName)) cursor.SetIndex(kPrimaryIndexName);
    cursor.First();
    while (cursor.Next()) rows[table->Component].push_back(cursor.Current());
    zdb::test::CheckTableIntegrity(cursor.Cursor());
  }
  return rows;
}

bool SameValues(const Row& a, const Row& b) {
  for (size_t i = 0; i < a.Values().size(); ++i) {
    const FieldValue& x = a.Values()[i].Value;
    const FieldValue& y = b.Values()[i].Value;
    const FieldType type = a.Values()[i].Field->Type;
    // Date-times are kept to the millisecond.
    if (type == FieldType::DateTime || type == FieldType::Date) {
      const rtl::TTimeStamp sx = rtl::DateTimeToTimeStamp(std::get<double>(x));
      const rtl::TTimeStamp sy = rtl::DateTimeToTimeStamp(std::get<double>(y));
      if (sx.Date != sy.Date || (type == FieldType::DateTime && sx.Time != sy.Time)) return false;
    } else if (x != y) {
      ADD_FAILURE() << a.Table().Component << "." << a.Values()[i].Field->Name;
      return false;
    }
  }
  return true;
}

// The delivered file holds every table as defined and the delivered rows,
// which come back unchanged, each control row first in its table's key
// order; every table passes the integrity check; the keys and the required
// field refuse what they must.
TEST_F(EngineTablesTest, TheDeliveredFileHoldsEveryTableAndItsRows) {
  const rtl::TDateTime now = rtl::EncodeDateTime(2024, 3, 9, 14, 30, 5, 250);
  WriteDeliveredFiles(folder_.Path(), now);
  const std::vector<Row> delivered = DeliveredRows(now);
  auto s = zdb::test::FileSession(DatabaseFileIn(folder_.Path()));
  s->SetConnected(true);
  std::vector<std::string> names;
  s->GetTableNames(names);
  EXPECT_EQ(names.size(), Tables().size());
  for (const TableSpec* table : Tables()) {
    OpenCursor cursor = OpenTableCursor(*s, std::string(table->Name));
    ExpectDefinitions(cursor, *table);
  }
  std::map<std::string_view, std::vector<Row>> stored = ReadAllRows(*s);
  std::map<std::string_view, std::vector<const Row*>> expected;
  for (const Row& row : delivered) expected[row.Table().Component].push_back(&row);
  // Lists in key order: the control row ("0") before category and policy 0.
  ASSERT_EQ(stored.size(), 5u);
  for (const auto& [component, rows] : expected) {
    ASSERT_EQ(stored[component].size(), rows.size()) << component;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_TRUE(SameValues(stored[component][i], *rows[i])) << component << " row " << i;
    }
  }

  // Refused: a second category 0; another category whose name differs only
  // in case (the name index ignores case); a System row without SC0190.
  SchemaCursor lists(*s, kListsTable);
  EXPECT_NE(lists.Post(UnassignedCategoryRow(now)), rcOK);
  Row sameName = UnassignedCategoryRow(now);
  sameName.SetInt("SR0030", 7).SetText("SR0040", "*Unassigned");
  EXPECT_NE(lists.Post(sameName), rcOK);
  sameName.SetText("SR0040", "*UNASSIGNED2");
  EXPECT_EQ(lists.Post(sameName), rcOK);

  OpenCursor system = OpenTableCursor(*s, "zd018001");
  system->InitRecordBuffer(system.Buffer.data(), true);
  system.SetInt(0, 1);
  EXPECT_FALSE(system->ConstraintsSatisfied(true));
  TZDBVariant on;
  on.SetAsBoolean(true);
  system->SetFieldValue(on, kSystemTable.FieldIndex("SC0190"), system.Buffer.data(), false);
  EXPECT_TRUE(system->ConstraintsSatisfied(true));
}

// One value of each field type at its limits, and the blank ones, through
// the file and back (the Items table has a field of every type).
TEST_F(EngineTablesTest, ValuesOfEveryTypeSurviveTheFile) {
  std::string longText;
  for (int c = 1; c < 256; ++c) longText += static_cast<char>(c);
  while (longText.size() < 100000) longText += longText;
  const std::string text24 = "\xC0\xE9\x80\x9F\xFF Ab z~ 0123456789ab";
  ASSERT_EQ(text24.size(), 24u);

  Row low(kItemsTable);
  low.SetInt("IT0000", std::numeric_limits<int32_t>::min())
      .SetText("IT0020", "LOW")
      .SetInt("IT0230", std::numeric_limits<int16_t>::min())
      .SetInt("IT0220", std::numeric_limits<int32_t>::min())
      .SetFlag("IT0350", false)
      .SetMoney("IT0140", rtl::Currency::FromScaled(-1))
      .SetMoney("IT0150", rtl::Currency::FromScaled(-4503599627370495))
      .SetFloat("IT0540", -DBL_MAX)
      .SetDateTime("IT0050", rtl::EncodeDateTime(1, 1, 1, 0, 0, 0, 0))
      .SetDateTime("IT0065", rtl::EncodeDateTime(1850, 6, 15, 6, 0, 0, 1))
      .SetDateTime("IT0170", rtl::EncodeDate(1, 1, 1));
  Row high(kItemsTable);
  high.SetInt("IT0000", std::numeric_limits<int32_t>::max())
      .SetText("IT0020", text24)
      .SetText("IT0030", "x")
      .SetInt("IT0230", std::numeric_limits<int16_t>::max())
      .SetInt("IT0220", std::numeric_limits<int32_t>::max())
      .SetFlag("IT0350", true)
      .SetMoney("IT0140", rtl::Currency::FromScaled(9999999999999))  // 999,999,999.9999
      .SetMoney("IT0150", rtl::Currency::FromScaled(4503599627370495))
      .SetFloat("IT0540", 999.999)
      .SetDateTime("IT0050", rtl::EncodeDateTime(9999, 12, 31, 23, 59, 59, 999))
      .SetDateTime("IT0170", rtl::EncodeDate(2000, 2, 29))
      .SetText("IT9010", longText);
  Row blank(kItemsTable);
  blank.SetText("IT0020", "BLANK");

  CreateFileWithTables();
  {
    auto s = FileSession();
    s->SetConnected(true);
    SchemaCursor items(*s, kItemsTable);
    for (const Row* row : {&low, &high, &blank}) ASSERT_EQ(items.Post(*row), rcOK);
  }
  auto s = FileSession();
  s->SetConnected(true);
  const std::vector<Row> stored = ReadAllRows(*s)["Items"];
  ASSERT_EQ(stored.size(), 3u);
  // Key order: bookset first.
  EXPECT_TRUE(SameValues(stored[0], low));
  EXPECT_TRUE(SameValues(stored[1], blank));
  EXPECT_TRUE(SameValues(stored[2], high));
}

// The engine keeps a CURRENCY as a double; the application's amounts
// convert to it and back exactly below 2^52 units of 1/10,000.
TEST(CurrencyFormTest, AmountsConvertExactlyToTheStoredForm) {
  std::mt19937_64 random(35);
  std::vector<int64_t> values = {
      0, 1, -1, 5000, 12345, 99999999999, 4503599627370495, -4503599627370495};
  for (int i = 0; i < 200000; ++i) {
    const int64_t magnitude = static_cast<int64_t>(random() >> (12 + random() % 50));
    values.push_back(random() % 2 ? magnitude : -magnitude);
  }
  for (int64_t v : values) {
    const double stored = rtl::Currency::FromScaled(v).ToDouble();
    ASSERT_EQ(rtl::Currency::FromDouble(stored).Scaled(), v);
  }
}

}  // namespace
}  // namespace schema
