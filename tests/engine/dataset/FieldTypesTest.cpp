/*
 * Checks the mapping between the dataset base's field types and the engine's SQL types. Both
 * directions search one table from its top, so where several rows fit, their order decides the
 * answer. The mapping is not symmetric: dtCardinal becomes ftLargeint, but ftLargeint becomes
 * dtLargeInt.
 */
#include "engine/dataset/ZDBFieldTypes.h"
#include "engine/foundation/ZDBErrorCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;
using namespace db;

// The field types stand row for row beside the type-name table.
TEST(ZDBFieldTypes, EveryRowOfTheTypeTableHasItsFieldType) {
  // The two tables are tied by index alone, so a row added to one needs its partner at the same
  // place in the other.
  for (int i = 0; i < kSQLFieldTypeCount; ++i)
    EXPECT_STREQ(SQLFieldTypeFields[i].Name, SQLFieldTypes[i].Name) << "row " << i + 1;
}

TEST(ZDBFieldTypes, LookupsTakeTheFirstMatchingRow) {
  struct {
    TFieldType field;
    TZDBSQLDataType sql;
  } fieldCases[] = {
      {ftFixedChar, dtChar},      {ftString, dtString},   {ftWideString, dtWideChar},
      {ftSmallint, dtSmallInt},   {ftWord, dtWord},       {ftInteger, dtInteger},
      {ftLargeint, dtLargeInt},   {ftAutoInc, dtAutoInc}, {ftFloat, dtFloat},
      {ftBCD, dtFloat},           {ftBoolean, dtLogical}, {ftCurrency, dtCurrency},
      {ftTimeStamp, dtTimeStamp}, {ftBlob, dtBlob},       {ftOraClob, dtBlob},
      {ftGraphic, dtGraphic},     {ftMemo, dtMemo},       {ftFmtMemo, dtFormattedMemo},
      {ftGuid, dtGuid},
  };
  for (auto& c : fieldCases) EXPECT_EQ(FieldTypeToSQLType(c.field), c.sql) << int(c.field);

  EXPECT_EQ(SQLTypeToFieldType(dtNone), ftUnknown);
  EXPECT_EQ(SQLTypeToFieldType(dtCardinal), ftLargeint);
  EXPECT_EQ(SQLTypeToFieldType(dtByte), ftWord);
  EXPECT_EQ(SQLTypeToFieldType(dtFloat), ftFloat);  // row 33, not the BCD row
  EXPECT_EQ(SQLTypeToFieldType(dtWideMemo), ftBlob);
  EXPECT_EQ(SQLTypeToFieldType(dtAutoIncLargeInt), ftLargeint);

  // These types have no row, so the lookup must raise rather than fall back to some type.
  for (TFieldType f : {ftWideMemo, ftFixedWideChar, ftFMTBcd, ftVariant, ftUnknown}) {
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { FieldTypeToSQLType(f); }, &message), ecFieldTypeUnknown);
    // The quotes keep the number from matching inside a longer one.
    std::string quoted = std::to_string(int(f));
    quoted.insert(quoted.begin(), '\'');
    quoted.push_back('\'');
    EXPECT_NE(message.find(quoted), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace zdb
