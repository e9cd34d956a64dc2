// Tables for the tests of the dataset and table components: a database
// component on a new file (or the engine's "MEMORY" database), tables
// created there from the dataset layer's definitions, and table
// components on them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBAdvDefs.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBDefConverters.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb::test {

struct TableFieldSpec {
  const char* Name;
  TZDBSQLDataType Type;
  int32_t Size = 0;
  bool Required = false;
  const char* Default = nullptr;
  // A BLOB field's algorithm (TZDBCompressionAlgorithm) and level.
  uint8_t BlobCompression = 0;
  uint8_t BlobCompressionMode = 0;
};

struct TableIndexSpec {
  const char* Name;
  const char* Fields;
  uint8_t Options = 0;
};

// Appends an index definition to a dataset layer's list.
inline TZDBAdvIndexDef* AddIndexDef(TZDBAdvIndexDefs& list, const char* name, const char* fields,
                                    uint8_t options = 0) {
  TZDBAdvIndexDef* def = list.Add();
  def->Name = name;
  def->Fields = fields;
  def->Options = options;
  return def;
}

// One database, on a file or the built-in "MEMORY" one.
// The component's key range: the integer field from low to high.
inline void SetIntRange(TZDBTable& t, const char* field, int low, int high) {
  t.BeginRangeLow();
  t.FieldByName(field)->SetAsInteger(low);
  t.BeginRangeHigh();
  t.FieldByName(field)->SetAsInteger(high);
  t.ApplyKeyRange();
}

class TableDatabase {
 public:
  // A file opened for several programs at once when multiUser.
  explicit TableDatabase(bool memory, bool multiUser = false) : memory_(memory) {
    if (memory_) {
      handle_ = std::make_unique<TZDBLocalSession>();
      handle_->DatabaseName = std::string(TZDBLocalSession::kMemoryDatabase);
      handle_->SetConnected(true);
      return;
    }
    file_ = folder_.File("zddata001.dbo");
    database_ = std::make_unique<TZDBDatabase>(nullptr);
    database_->SetDatabaseName("Inv");
    database_->SetDatabaseFileName(file_);
    database_->CreateDatabase();
    database_->SetMultiUser(multiUser);
    database_->SetConnected(true);
  }
  ~TableDatabase() {
    for (const std::string& name : made_) {
      try {
        TZDBLocalCursor cursor;
        cursor.SetSession(Session());
        cursor.SetTableName(name);
        cursor.DeleteTable();
      } catch (...) {
      }
    }
    if (handle_) handle_->SetConnected(false);
  }
  TableDatabase(const TableDatabase&) = delete;
  TableDatabase& operator=(const TableDatabase&) = delete;

  bool Memory() const { return memory_; }
  // The database file (empty for "MEMORY").
  const std::string& File() const { return file_; }
  std::string Name() const { return memory_ ? "MEMORY" : "Inv"; }
  TZDBDatabase* Database() const { return database_.get(); }
  TZDBLocalSession* Session() const { return memory_ ? handle_.get() : database_->Handle(); }

  // Creates a table through a cursor of the database, from the dataset
  // layer's lists.
  void CreateTable(const std::string& name, const std::vector<TableFieldSpec>& fields,
                   const std::vector<TableIndexSpec>& indexes) {
    TZDBAdvFieldDefs fieldList;
    for (const TableFieldSpec& f : fields) {
      TZDBAdvFieldDef* def = fieldList.Add();
      def->Name = f.Name;
      def->DataType = f.Type;
      def->Size = f.Size;
      def->Required = f.Required;
      if (f.Default) def->DefaultValue.SetAsString(f.Default);
      def->BlobCompressionAlgorithm = f.BlobCompression;
      def->BlobCompressionMode = f.BlobCompressionMode;
    }
    TZDBAdvIndexDefs indexList;
    for (const TableIndexSpec& i : indexes) AddIndexDef(indexList, i.Name, i.Fields, i.Options);
    TZDBFieldDefs engineFields;
    TZDBIndexDefs engineIndexes;
    TZDBConstraintDefs constraints;
    AdvToEngineDefs(fieldList, engineFields, engineIndexes, false, constraints);
    AdvIndexListToEngine(indexList, engineFields, engineIndexes);
    AdvToEngineDefs(fieldList, engineFields, engineIndexes, false, constraints);
    TZDBLocalCursor cursor;
    cursor.SetSession(Session());
    cursor.SetTableName(name);
    cursor.CreateTable(engineFields, engineIndexes, constraints);
    made_.push_back(name);
  }

  std::unique_ptr<TZDBTable> Table(const std::string& name, const std::string& index = "") {
    auto table = std::make_unique<TZDBTable>(nullptr);
    table->SetDatabaseName(Name());
    table->SetTableName(name);
    if (!index.empty()) table->SetIndexName(index);
    return table;
  }

 private:
  bool memory_;
  TempFolder folder_;
  std::string file_;
  std::unique_ptr<TZDBDatabase> database_;
  std::unique_ptr<TZDBLocalSession> handle_;
  std::vector<std::string> made_;
};

}  // namespace zdb::test
