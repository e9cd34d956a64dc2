// The data types of dataset fields, numbered as the class library numbers
// them (the numbers appear in error texts, so their order is fixed).
#pragma once

#include <cstdint>

namespace db {

enum TFieldType : uint8_t {
  ftUnknown = 0,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
};

// The kind of a type: the types of one kind hold their values alike and are
// read by the same field class (fixed chars as strings, autoinc as integer,
// the binary BLOB types as BLOB, the memo types as memo).
constexpr TFieldType FieldTypeFamily(TFieldType type) {
  switch (type) {
    case ftFixedChar:
      return ftString;
    case ftAutoInc:
      return ftInteger;
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftOraBlob:
    case ftOraClob:
      return ftBlob;
    case ftFmtMemo:
    case ftWideMemo:
      return ftMemo;
    default:
      return type;
  }
}

}  // namespace db
