/*
 * Maps the dataset base's field types to engine SQL types and back. Both directions rely on two
 * tables read in parallel: a row number found in one is used as the index into the other. Several
 * rows share a type, so the first matching row decides, and the order of rows is part of the
 * behaviour.
 */
#include "engine/dataset/ZDBFieldTypes.h"

#include <string>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"

namespace zdb {

using namespace db;

// Row i must describe the same type as row i of SQLFieldTypes. ftLargeint stands first at
// "LARGEINT", ahead of "INT64" and "CARDINAL", so that row answers for it; moving rows changes the
// results.
const std::array<TSQLFieldTypeField, kSQLFieldTypeCount> SQLFieldTypeFields = {{
    {"CHAR", ftFixedChar},
    {"FIXEDCHAR", ftFixedChar},
    {"STRING", ftString},
    {"VARCHAR", ftString},
    {"VARCHAR2", ftString},
    {"WIDECHAR", ftWideString},
    {"FIXEDWIDECHAR", ftWideString},
    {"WIDESTRING", ftWideString},
    {"WIDEVARCHAR", ftWideString},
    {"SMALLINT", ftSmallint},
    {"SIGNEDINT16", ftSmallint},
    {"SHORTINT", ftSmallint},
    {"SIGNEDINT8", ftSmallint},
    {"INTEGER", ftInteger},
    {"SIGNEDINT32", ftInteger},
    {"LARGEINT", ftLargeint},
    {"INT64", ftLargeint},
    {"SIGNEDINT64", ftLargeint},
    {"WORD", ftWord},
    {"UNSIGNEDINT16", ftWord},
    {"BYTE", ftWord},
    {"UNSIGNEDINT8", ftWord},
    {"CARDINAL", ftLargeint},
    {"UNSIGNEDINT32", ftLargeint},
    {"AUTOINC", ftAutoInc},
    {"AUTOINCSHORTINT", ftAutoInc},
    {"AUTOINCSMALLINT", ftAutoInc},
    {"AUTOINCINTEGER", ftAutoInc},
    {"AUTOINCLARGEINT", ftLargeint},
    {"AUTOINCBYTE", ftAutoInc},
    {"AUTOINCWORD", ftAutoInc},
    {"AUTOINCCARDINAL", ftAutoInc},
    {"FLOAT", ftFloat},
    {"FLOAT", ftBCD},
    {"SINGLE", ftFloat},
    {"DOUBLE", ftFloat},
    {"EXTENDED", ftFloat},
    {"LOGICAL", ftBoolean},
    {"BOOLEAN", ftBoolean},
    {"BOOL", ftBoolean},
    {"BIT", ftBoolean},
    {"CURRENCY", ftCurrency},
    {"MONEY", ftCurrency},
    {"DATE", ftDate},
    {"TIME", ftTime},
    {"DATETIME", ftDateTime},
    {"TIMESTAMP", ftTimeStamp},
    {"BYTES", ftBytes},
    {"VARBYTES", ftVarBytes},
    {"BLOB", ftBlob},
    {"BLOB", ftParadoxOle},
    {"BLOB", ftTypedBinary},
    {"BLOB", ftDBaseOle},
    {"BLOB", ftOraBlob},
    {"BLOB", ftOraClob},
    {"GRAPHIC", ftGraphic},
    {"MEMO", ftMemo},
    {"CLOB", ftMemo},
    {"FORMATTEDMEMO", ftFmtMemo},
    {"WIDEMEMO", ftBlob},
    {"WIDECLOB", ftMemo},
    {"GUID", ftGuid},
}};

TZDBSQLDataType FieldTypeToSQLType(TFieldType t) {
  // The first row of each field type, by the type's number: every
  // parameter of every run asks.
  static const std::array<int16_t, 256> firstRow = [] {
    std::array<int16_t, 256> rows;
    // -1 marks a field type without a row, which makes the lookup below throw.
    rows.fill(-1);
    // Runs from the last row to the first, so the lowest row of a type is written last and stays.
    for (int i = kSQLFieldTypeCount - 1; i >= 0; --i)
      rows[static_cast<uint8_t>(SQLFieldTypeFields[i].FieldType)] = static_cast<int16_t>(i);
    return rows;
  }();
  if (const int16_t row = firstRow[static_cast<uint8_t>(t)]; row >= 0)
    return SQLFieldTypes[row].SQLType;
  throw EZDBException::CreateFmt(ecFieldTypeUnknown, "Unknown DataType: '%s'",
                                 std::to_string(static_cast<int>(t)));
}

// Gives ftUnknown instead of throwing when no row matches. Going to an SQL type and back may end
// at a different field type, because the first row with that SQL type wins.
TFieldType SQLTypeToFieldType(TZDBSQLDataType t) {
  for (int i = 0; i < kSQLFieldTypeCount; ++i)
    if (SQLFieldTypes[i].SQLType == t) return SQLFieldTypeFields[i].FieldType;
  return ftUnknown;
}

}  // namespace zdb
