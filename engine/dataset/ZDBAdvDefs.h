// The dataset layer's own lists of field and index definitions.
//
// Three descriptions of a table's columns and indexes meet in this layer:
// the dataset base's FieldDefs and IndexDefs (what data-aware code sees),
// the engine's stored definitions (TZDBFieldDefs, TZDBIndexDefs,
// TZDBConstraintDefs: what the cursor and the file use), and between them
// these lists, which carry everything the engine knows (autoincrement
// settings, BLOB compression, bounds, per-column index options) in a form
// the components can copy, compare and edit. The converters between the
// three are in ZDBDefConverters.h.
//
// Every dataset holds two pairs of these lists: the definitions as read
// from the table, and a second pair that a restructure turns into the new
// table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBVariant.h"

namespace zdb {

class TZDBDataSet;

class TZDBAdvFieldDef {
 public:
  TZDBAdvFieldDef() = default;
  TZDBAdvFieldDef(const TZDBAdvFieldDef&) = delete;
  TZDBAdvFieldDef& operator=(const TZDBAdvFieldDef&) = delete;

  // Copies every field, the three values as values.
  void Assign(const TZDBAdvFieldDef& source);

  std::string Name;
  // The engine field's object id (stable across restructures); -1 for a
  // field the engine has not made yet.
  int32_t FieldNo = -1;
  TZDBSQLDataType DataType = dtNone;
  // NOT NULL.
  bool Required = false;
  // Characters or bytes of a sized type; 0 for the others.
  int32_t Size = 0;
  // The default value, or the text of a default expression; NULL for none.
  TZDBVariant DefaultValue;
  // Bounds; either one not NULL makes a CHECK constraint.
  TZDBVariant MinValue;
  TZDBVariant MaxValue;
  int64_t AutoIncIncrement = 1;
  int64_t AutoIncInitialValue = 0;
  int64_t AutoIncMinValue = 0;
  int64_t AutoIncMaxValue = INT64_MAX;
  bool AutoIncCycled = false;
  // TZDBCompressionAlgorithm: 0 NONE, 1 ZLIB, 2 BZIP, 3 PPM.
  uint8_t BlobCompressionAlgorithm = 0;
  // Level 1 to 9.
  uint8_t BlobCompressionMode = 0;
  int32_t BlobBlockSize = 102400;
};

class TZDBAdvFieldDefs {
 public:
  TZDBAdvFieldDefs() = default;
  TZDBAdvFieldDefs(const TZDBAdvFieldDefs&) = delete;
  TZDBAdvFieldDefs& operator=(const TZDBAdvFieldDefs&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // 0-based; rtl::EListError outside the list.
  TZDBAdvFieldDef* GetItem(int32_t index) const;
  // Appends a definition with the defaults.
  TZDBAdvFieldDef* Add();
  // Without regard to case; nullptr when none.
  TZDBAdvFieldDef* Find(std::string_view name) const;
  // Without regard to case; none is 30349 "Field '%s' not found".
  void Delete(std::string_view name);
  void Clear() { items_.clear(); }
  // Clears, then appends a copy of each definition of source.
  void Assign(const TZDBAdvFieldDefs& source);
  void Swap(TZDBAdvFieldDefs& other) noexcept { items_.swap(other.items_); }

 private:
  std::vector<std::unique_ptr<TZDBAdvFieldDef>> items_;
};

// Bits of TZDBAdvIndexDef::Options.
inline constexpr uint8_t kIndexPrimary = 1;
inline constexpr uint8_t kIndexUnique = 2;
// Every column, unless DescFields / CaseInsFields name some.
inline constexpr uint8_t kIndexDescending = 4;
inline constexpr uint8_t kIndexCaseInsensitive = 8;

class TZDBAdvIndexDef {
 public:
  std::string Name;
  // Column names separated by ";" ("," is accepted too).
  std::string Fields;
  // The columns sorted descending / compared without regard to case.
  std::string DescFields;
  std::string CaseInsFields;
  uint8_t Options = 0;
  // One decimal number per column, separated by ";": the column's size
  // value (20 unless a sized character or bytes column gives its own).
  std::string ColumnSizes;
  // Made by the engine for a query or a sort.
  bool Temporary = false;
};

class TZDBAdvIndexDefs {
 public:
  explicit TZDBAdvIndexDefs(TZDBDataSet* dataSet = nullptr) : dataSet_(dataSet) {}
  TZDBAdvIndexDefs(const TZDBAdvIndexDefs&) = delete;
  TZDBAdvIndexDefs& operator=(const TZDBAdvIndexDefs&) = delete;

  TZDBDataSet* DataSet() const { return dataSet_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // 0-based; rtl::EListError outside the list.
  TZDBAdvIndexDef* GetItem(int32_t index) const;
  TZDBAdvIndexDef* Add();
  void Clear() { items_.clear(); }
  // Clears, then copies every definition of source; with skipTemporary
  // those marked Temporary and those whose name contains "TEMPORARY" in any
  // case are left out.
  void Assign(const TZDBAdvIndexDefs& source, bool skipTemporary);

 private:
  TZDBDataSet* dataSet_;
  std::vector<std::unique_ptr<TZDBAdvIndexDef>> items_;
};

// Options of an export of a table to SQL text; kept with a table's
// properties, read by no operation of this system.
class TZDBExportToSqlOptions {
 public:
  void Assign(const TZDBExportToSqlOptions& source) { *this = source; }

  bool Structure = true;
  bool AddDropTable = true;
  bool BlobSettings = false;
  bool Data = false;
  bool FieldNamesInInserts = false;
};

}  // namespace zdb
