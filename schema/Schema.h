// The application's tables as one table of constants: for each of the
// twelve tables its stored name, the data module's component name, its
// fields in stored order with type and size, its indexes with their key
// fields and options, and the fields the data module calculates.
//
// Both programs, the tool that writes the delivered database and the test
// fixtures read the tables from here; nothing else spells a column's type.
//
// Field types and the engine types they are stored as (EngineTypes.h):
//
//   FieldType   meaning                                   engine type
//   Int16       signed 16-bit integer                     SMALLINT
//   Int32       signed 32-bit integer                     INTEGER
//   String(n)   8-bit text of at most n characters        VARCHAR(n)
//   Boolean     flag                                      BOOLEAN
//   Currency    amount, fixed point with four decimals    CURRENCY
//   Float       double-precision number                   FLOAT
//   DateTime    day number and fraction of the day        DATETIME
//   Date        day number                                DATE
//   Memo        text of any length (a BLOB)               MEMO
//
// A zero date or date-time means "none". The engine holds a CURRENCY
// value as a double; the application's Currency (a count of 1/10,000
// units) converts to and from it exactly for every amount below about 450
// billion, far beyond the largest total the application allows.
//
// Names follow the stored file: a table is "zd0180" and two digits (one
// table "zd018090"), a field two capital letters of its table and four
// digits. Index names are those the application asks for by name. Each
// stored field is a typed constant of its table's header (schema/Field.h),
// which is how code outside schema/ names it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace schema {

enum class FieldType : uint8_t {
  Int16,
  Int32,
  String,
  Boolean,
  Currency,
  Float,
  DateTime,
  Date,
  Memo
};

struct FieldSpec {
  std::string_view Name;
  FieldType Type = FieldType::Int32;
  // Characters of a String field; 0 for the other types.
  int32_t Size = 0;
  // A value must be given (the engine refuses a row without one).
  bool Required = false;
  // Place among the table's stored fields; -1 for a calculated field.
  int16_t Index = -1;
};

// Index options; an index without any is ascending, case-sensitive and
// allows equal keys. No index of the application is descending.
enum IndexOption : uint8_t {
  ixPrimary = 1,
  ixUnique = 2,
  ixCaseInsensitive = 4,
};

struct IndexSpec {
  std::string_view Name;
  // Key fields in key order, separated by ";".
  std::string_view Fields;
  uint8_t Options = 0;

  std::vector<std::string> FieldNames() const;
  bool IsPrimary() const { return (Options & ixPrimary) != 0; }
  bool IsUnique() const { return (Options & ixUnique) != 0; }
  bool IsCaseInsensitive() const { return (Options & ixCaseInsensitive) != 0; }
};

struct TableSpec {
  // Stored table name, "zd018001".
  std::string_view Name;
  // The data module's table component, "System".
  std::string_view Component;
  std::span<const FieldSpec> Fields;
  std::span<const IndexSpec> Indexes;
  // Fields the data module computes for every row it fetches; not stored.
  std::span<const FieldSpec> CalculatedFields;

  // The stored field of that name (exact, as stored), or nullptr.
  const FieldSpec* FindField(std::string_view name) const;
  // Its position among the stored fields, or -1.
  int32_t FieldIndex(std::string_view name) const;
  const IndexSpec* FindIndex(std::string_view name) const;
};

// The twelve tables, in the order of their names.
std::span<const TableSpec* const> Tables();
// The table of that stored name or component name, or nullptr.
const TableSpec* FindTable(std::string_view nameOrComponent);

extern const TableSpec kSystemTable;    // "zd018001"
extern const TableSpec kBooksTable;     // "zd018002"
extern const TableSpec kListsTable;     // "zd018005"
extern const TableSpec kImagesTable;    // "zd018007"
extern const TableSpec kAddressTable;   // "zd018008"
extern const TableSpec kCrossTable;     // "zd018009"
extern const TableSpec kSnapshotTable;  // "zd018012"
extern const TableSpec kItemsTable;     // "zd018016"
extern const TableSpec kValuesTable;    // "zd018024"
extern const TableSpec kReportsTable;   // "zd018027"
extern const TableSpec kMacrsTable;     // "zd018039"
extern const TableSpec kHistoryTable;   // "zd018090"

// The name of every primary index and the one index each table is opened
// on unless a routine sets another.
inline constexpr std::string_view kPrimaryIndexName = "idxPrimaryKey";

}  // namespace schema
