// What the table and index definition statements (ZDBSQLDefinition.h) hand
// the table component that carries them out: the parsed column and index
// definitions, and the table as those statements change it.
//
// The table component belongs to the dataset layer, which implements
// TZDBDefinitionTable over its table, its field and index lists and its
// restructure lists (TZDBQueryContext::OpenDefinitionTable); this layer
// only parses and decides.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBSecret.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBVariant.h"

namespace zdb {

// One column of a definition statement; every attribute with whether the
// statement gave it.
struct TSQLFieldDef {
  std::string Name;
  // IF NOT EXISTS before the name (ALTER TABLE ... ADD only).
  bool IfNotExists = false;
  bool HasType = false;
  TZDBSQLDataType DataType = dtNone;
  bool HasSize = false;
  int32_t Size = 0;
  bool HasRequired = false;
  bool Required = false;
  bool HasIncrement = false;
  int64_t Increment = 0;
  bool HasInitialValue = false;
  int64_t InitialValue = 0;
  bool HasMinAutoinc = false;
  int64_t MinAutoinc = 0;
  bool HasMaxAutoinc = false;
  int64_t MaxAutoinc = 0;
  bool HasCycled = false;
  bool Cycled = false;
  bool HasBlobBlockSize = false;
  int32_t BlobBlockSize = 0;
  bool HasBlobCompressionAlgorithm = false;
  uint8_t BlobCompressionAlgorithm = 0;
  bool HasBlobCompressionMode = false;
  uint8_t BlobCompressionMode = 0;
  bool HasDefault = false;
  TZDBVariant Default;
  bool HasMinValue = false;
  TZDBVariant MinValue;
  bool HasMaxValue = false;
  TZDBVariant MaxValue;
};

class TSQLFieldDefs {
 public:
  // A new definition, appended.
  TSQLFieldDef* Add() {
    items_.push_back(std::make_unique<TSQLFieldDef>());
    return items_.back().get();
  }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TSQLFieldDef& Items(int32_t index) const { return *items_.at(static_cast<size_t>(index)); }

 private:
  std::vector<std::unique_ptr<TSQLFieldDef>> items_;
};

struct TZDBIndexField {
  std::string FieldName;
  bool Descending = false;
  bool CaseInsensitive = false;
};

// An index a definition statement asks for (the SQL layer's own record,
// not the storage engine's index).
struct TZDBSQLIndex {
  std::string Name;  // empty: a name is made from the kind and the columns
  bool Unique = false;
  bool Primary = false;
  std::vector<TZDBIndexField> Fields;
};

// An index as the table component takes it: column lists joined by ",",
// options bit 0 primary, bit 1 unique.
struct TZDBIndexDefinition {
  std::string Name;
  std::string Fields;
  std::string DescFields;
  std::string CaseInsFields;
  uint8_t Options = 0;
};

// Which table a statement names.
struct TZDBStatementTableName {
  std::string DatabaseFileName;  // another database file; empty for the query's own
  std::string TableName;
  bool InMemory = false;
  TZDBSecret Password;
};

// The table component a definition statement works through, for the
// statement's run only. Failures raise the component's own errors.
class TZDBDefinitionTable {
 public:
  virtual ~TZDBDefinitionTable() = default;

  virtual bool Exists() = 0;
  // The engine-side field definitions become columns (each copied by the
  // attributes the statement gave).
  virtual void SetColumns(const TSQLFieldDefs& columns) = 0;
  // IndexDefs cleared; each index added to the engine-side and to the
  // restructure index definitions.
  virtual void ApplyIndexes(const std::vector<TZDBIndexDefinition>& indexes) = 0;
  virtual void CreateTable() = 0;
  virtual void DeleteTable() = 0;
  virtual void EmptyTable() = 0;
  // The restructure lists take the table's current definitions.
  virtual void LoadDefinitions() = 0;
  // The restructure field definitions: the column of that name (any
  // case) is there; a new one filled from column; one overwritten by the
  // attributes column gives (False when there is none); one deleted
  // ("Field '%s' not found" when there is none).
  virtual bool HasField(std::string_view name) = 0;
  virtual void AddField(const TSQLFieldDef& column) = 0;
  virtual bool ModifyField(const TSQLFieldDef& column) = 0;
  virtual void DeleteField(std::string_view name) = 0;
  // Rebuilds the table with the restructure definitions; False with the
  // problems in log.
  virtual bool RestructureTable(std::string& log) = 0;
  virtual void RenameField(std::string_view oldName, std::string_view newName) = 0;
  virtual void RenameTable(std::string_view newName) = 0;
  virtual void AddIndex(const TZDBIndexDefinition& index) = 0;
  virtual void DeleteIndex(std::string_view name) = 0;
};

}  // namespace zdb
