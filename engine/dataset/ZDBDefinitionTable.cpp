/*
 * Carries out the SQL layer's definition statements on a dataset table component. Construction
 * ties the table to the query's session and to either the query's database or a privately owned
 * one opened on another file. Statement columns and indexes are then copied into the table's
 * lists, and a create, restructure or similar call makes the table act on them, so the lists must
 * be filled before that call. Failures in the table component reach the caller as exceptions,
 * since nothing here catches them.
 */
#include "engine/dataset/ZDBDefinitionTable.h"

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBQuery.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Exception.h"

namespace zdb {

namespace {

// Copies the attributes the statement gave.
void ApplyColumn(TZDBAdvFieldDef& def, const TSQLFieldDef& column) {
  // The name is always taken, the rest only when its flag is set. For ModifyField this means an
  // attribute the statement leaves out keeps its present value; for a newly added entry it keeps
  // its initial one.
  def.Name = column.Name;
  if (column.HasType) def.DataType = column.DataType;
  if (column.HasSize) def.Size = column.Size;
  if (column.HasRequired) def.Required = column.Required;
  if (column.HasIncrement) def.AutoIncIncrement = column.Increment;
  if (column.HasInitialValue) def.AutoIncInitialValue = column.InitialValue;
  if (column.HasMinAutoinc) def.AutoIncMinValue = column.MinAutoinc;
  if (column.HasMaxAutoinc) def.AutoIncMaxValue = column.MaxAutoinc;
  if (column.HasCycled) def.AutoIncCycled = column.Cycled;
  if (column.HasBlobBlockSize) def.BlobBlockSize = column.BlobBlockSize;
  if (column.HasBlobCompressionAlgorithm)
    def.BlobCompressionAlgorithm = column.BlobCompressionAlgorithm;
  if (column.HasBlobCompressionMode) def.BlobCompressionMode = column.BlobCompressionMode;
  if (column.HasDefault) def.DefaultValue.Assign(column.Default, true);
  if (column.HasMinValue) def.MinValue.Assign(column.MinValue, true);
  if (column.HasMaxValue) def.MaxValue.Assign(column.MaxValue, true);
}

// Column sizes and the temporary flag are not set, so they stay as the list's Add left them.
void FillIndex(TZDBAdvIndexDef& def, const TZDBIndexDefinition& index) {
  def.Name = index.Name;
  def.Fields = index.Fields;
  def.DescFields = index.DescFields;
  def.CaseInsFields = index.CaseInsFields;
  def.Options = index.Options;
}

class TComponentTable final : public TZDBDefinitionTable {
 public:
  TComponentTable(TZDBQuery& query, const TZDBStatementTableName& name,
                  std::string_view namePrefix) {
    std::string databaseName = query.DatabaseName();
    // Without a file name database_ stays null and the table shares the query's database by name.
    if (!name.DatabaseFileName.empty()) {
      database_ = std::make_unique<TZDBDatabase>(nullptr);
      // The query may have no database component, in which case the new one keeps its own temp
      // file setting.
      if (TZDBDatabase* own = query.Database())
        database_->SetDisableTempFiles(own->DisableTempFiles());
      database_->SetSessionName(query.SessionName());
      database_->SetDatabaseFileName(name.DatabaseFileName);
      database_->SetPassword(name.Password);
      database_->SetSilentMode(true);
      // A name in use is drawn again, a bounded number of times.
      for (int32_t tries = 0;; ++tries) {
        try {
          database_->SetDatabaseName(MakeUniqueName(std::string(namePrefix)));
          break;
        } catch (const rtl::Exception&) {
          // Any rtl::Exception counts as a name in use. Tries run from 0 to 100, so the 101st
          // failure is passed on to the caller.
          if (tries == 100) throw;
        }
      }
      databaseName = database_->DatabaseName();
    }
    table_ = std::make_unique<TZDBTable>(nullptr);
    table_->SetSessionName(query.SessionName());
    table_->SetDatabaseName(databaseName);
    table_->SetTableName(name.TableName);
    // Either the statement or the query can ask for an in-memory table; neither can switch off the
    // other's request.
    if (name.InMemory || query.InMemory()) table_->SetInMemory(true);
  }
  // The table goes before the database it refers to by name. The declaration order of the members
  // leads to the same order, so keep both in step.
  ~TComponentTable() override { table_.reset(); }

  bool Exists() override { return table_->Exists(); }
  void SetColumns(const TSQLFieldDefs& columns) override {
    TZDBAdvFieldDefs& defs = table_->AdvFieldDefs();
    defs.Clear();
    for (int32_t i = 0; i < columns.Count(); ++i) ApplyColumn(*defs.Add(), columns.Items(i));
  }
  void ApplyIndexes(const std::vector<TZDBIndexDefinition>& indexes) override {
    table_->IndexDefs().Clear();
    for (const TZDBIndexDefinition& index : indexes) {
      // Each index is entered in two lists, the one for a new table and the one for a restructure,
      // so the same call can precede either operation.
      FillIndex(*table_->AdvIndexDefs().Add(), index);
      FillIndex(*table_->RestructureIndexDefs().Add(), index);
    }
  }
  void CreateTable() override { table_->CreateTable(); }
  void DeleteTable() override { table_->DeleteTable(); }
  void EmptyTable() override { table_->EmptyTable(); }
  void LoadDefinitions() override {
    // An exception from opening the table leaves both definition lists without their refresh.
    table_->Open();
    table_->Close();
    table_->FieldDefs().Update();
    table_->IndexDefs().Update();
  }
  bool HasField(std::string_view name) override {
    return table_->RestructureFieldDefs().Find(name) != nullptr;
  }
  void AddField(const TSQLFieldDef& column) override {
    ApplyColumn(*table_->RestructureFieldDefs().Add(), column);
  }
  bool ModifyField(const TSQLFieldDef& column) override {
    TZDBAdvFieldDef* def = table_->RestructureFieldDefs().Find(column.Name);
    // A missing field is reported by the result, not by an exception, and nothing is changed.
    if (!def) return false;
    ApplyColumn(*def, column);
    return true;
  }
  void DeleteField(std::string_view name) override { table_->RestructureFieldDefs().Delete(name); }
  bool RestructureTable(std::string& log) override { return table_->RestructureTable(log); }
  void RenameField(std::string_view oldName, std::string_view newName) override {
    table_->RenameField(oldName, newName);
  }
  void RenameTable(std::string_view newName) override { table_->RenameTable(std::string(newName)); }
  void AddIndex(const TZDBIndexDefinition& index) override {
    table_->AddIndex(index.Name, index.Fields, index.Options, index.DescFields,
                     index.CaseInsFields);
  }
  void DeleteIndex(std::string_view name) override { table_->DeleteIndex(name); }

 private:
  // Null unless the statement named another database file; declared before table_ so that it is
  // destroyed after it.
  std::unique_ptr<TZDBDatabase> database_;
  std::unique_ptr<TZDBTable> table_;
};

}  // namespace

std::unique_ptr<TZDBDefinitionTable> MakeDefinitionTable(TZDBQuery& query,
                                                         const TZDBStatementTableName& name,
                                                         std::string_view namePrefix) {
  return std::make_unique<TComponentTable>(query, name, namePrefix);
}

}  // namespace zdb
