// TZDBTable: the dataset of one table of a database, named by TableName.
// It adds the choice of the index that orders the rows (by name or by a
// field list), the search of a row by the values of the current index's
// leading columns (LocateKey, LocateNearestKey), key ranges, following a
// master dataset, and emptying the table.
//
// An empty IndexName gives the table's storage order; a program that needs
// key order names its index.
//
// Key buffers (ZDBDataSet.h): 0 the lookup key, 1 and 2 the low and high
// ends being entered, 3 and 4 the ends applied to the cursor, 5 the copy
// that cancelling key entry restores. A range holds both ends inclusive;
// an end that was not entered leaves that side open. Applying the range
// already in force moves nothing.
//
// Key searches and range moves take the table's shared read lock (on the
// engine's retry budget, 900 tries with pauses of 100 ms; KeyLockBudget
// replaces it) around the reread of the record window, and do without it
// when it is not granted.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dataset/ZDBAdvDefs.h"
#include "engine/dataset/ZDBDataSet.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/foundation/ZDBSecret.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/Variant.h"

namespace zdb {

class TZDBLocalCursor;

using TZDBDataSetNotifyEvent = rtl::TEvent<rtl::TObject*>;

class TZDBTable : public TZDBDataSet {
 public:
  explicit TZDBTable(rtl::TComponent* owner);
  ~TZDBTable() override;

  // ---- Properties
  const std::string& TableName() const { return tableName_; }
  // Closed required when it changes.
  void SetTableName(std::string value);
  // The index chosen by name (empty when chosen by fields) and by a
  // ";"-separated field list (empty when chosen by name).
  std::string IndexName() const { return byFields_ ? std::string() : indexChoice_; }
  void SetIndexName(std::string value) { SelectIndex(std::move(value), false); }
  std::string IndexFieldNames() const { return byFields_ ? indexChoice_ : std::string(); }
  void SetIndexFieldNames(std::string value) {
    const bool byFields = !value.empty();
    SelectIndex(std::move(value), byFields);
  }
  bool StoreDefs() const { return storeDefs_; }
  void SetStoreDefs(bool value) { storeDefs_ = value; }
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value);
  // A table of the engine's temporary database; True also names "TEMP".
  bool Temporary() const { return temporary_; }
  void SetTemporary(bool value);
  // The database holds a table of this name; False on any failure.
  bool Exists();
  db::TDataSource* MasterSource() const { return masterLink_.DataSource(); }
  // "Circular datalinks are not allowed" for a source that leads back here.
  void SetMasterSource(db::TDataSource* source) { masterLink_.SetDataSource(source); }
  const std::string& MasterFields() const { return masterLink_.FieldNames(); }
  void SetMasterFields(std::string names) { masterLink_.SetFieldNames(std::move(names)); }
  TZDBExportToSqlOptions& ExportToSqlOptions() { return exportToSqlOptions_; }
  // The retry budget of the read lock of key searches and ranges.
  TZDBRetryPolicy KeyLockBudget{900, 100};

  // Progress of the table copies; published for the forms.
  TZDBDataSetNotifyEvent BeforeCopy, AfterCopy, BeforeImport, AfterImport, BeforeRestructure,
      AfterRestructure, BeforeExport, AfterExport, BeforeBatchMove, AfterBatchMove;
  TZDBProgressEvent OnCopyProgress, OnImportProgress, OnRestructureProgress, OnExportProgress,
      OnBatchMoveProgress;

  // ---- Searching by key
  // Exact search on the leading columns of the current index; the active
  // record does not move when nothing is found.
  bool LocateKey(const std::vector<rtl::Variant>& values);
  // The first row at or after the key; the last row when none is.
  void LocateNearestKey(const std::vector<rtl::Variant>& values);
  // The field of the n-th column of the current index.
  db::TField* IndexFieldByPosition(int32_t n);

  // ---- Ranges: the caller assigns the leading index fields by name
  // between BeginRange... and ApplyKeyRange.
  void BeginRangeLow() { OpenKeyBuffer(1, true); }
  void BeginRangeHigh() { OpenKeyBuffer(2, true); }
  void ApplyKeyRange();
  void CancelKeyRange();

  // ---- Table operations (each through a cursor of its own, or the open
  // one, while a use reason holds the database; the create, delete and
  // rename of tables, field renames and index changes are refused inside a
  // transaction, with the operation's name)
  // Creates the closed table from the dataset layer's lists, or from
  // FieldDefs and IndexDefs when the lists are empty (a table of that name
  // is replaced). Field definitions are normalised and checked: 30499 for
  // a field without a name, 30453 for a sized type of size 0 or less, 20257
  // for a BLOB compression level outside 1..9.
  void CreateTable();
  // Closes the table first.
  void DeleteTable();
  // The closed table takes the new name (TableName changes only after a
  // successful rename).
  void RenameTable(std::string newName);
  // Opens the table exclusively for the rename and closes it again.
  void RenameField(std::string_view oldName, std::string_view newName);
  // Options: bit 0 primary, 1 unique, 2 descending, 3 case-insensitive.
  // 20046 / 20047 for an empty name or field list, 20050 for an unknown
  // field, 20228 when the exclusive table lock is not had on IndexLockBudget.
  void AddIndex(std::string_view name, std::string_view fields, uint8_t options,
                std::string_view descFields = {}, std::string_view caseInsFields = {});
  void DeleteIndex(std::string_view name);
  // Opens the table once in repair mode.
  void RepairOnOpen();
  // The retry budget of AddIndex's exclusive lock.
  TZDBRetryPolicy IndexLockBudget{50, 100};
  // Deletes every row of the closed table.
  void EmptyTable();

  // ---- Whole tables of rows (logs: one "\n" after each entry)
  // Copies this table's structure (its restructuring lists) and rows into
  // newTableName of this database (destFileName empty), of "MEMORY", or of
  // another database file; True when the rows were copied, False when the
  // user stopped the copy (continueCopy then False, the log ending with
  // "Terminated by User."). A destination that exists is replaced with
  // overwrite, else refused (30448; 10515 in "MEMORY"); a copy onto this
  // very table is refused (30447). With logErrors refusals and row problems
  // go to the log instead of raising; a write the disk refuses always
  // raises (EZDBWriteError).
  bool CopyTable(const std::string& newTableName, std::string& log, bool& continueCopy,
                 const std::string& destFileName = "", const TZDBSecret& destPassword = {},
                 bool logErrors = false, bool overwrite = false, bool copyIndexes = true,
                 int32_t minPercent = 0, int32_t maxPercent = 100);
  // Replaces this closed table's definitions by source's (the engine's
  // lists of a TZDBDataSet; else FieldDefs and sourceIndexDefs, the first
  // unnamed index becoming "idxPrimaryKey"), creates it and copies the
  // rows; True when nothing was logged.
  bool ImportTable(db::TDataSet& source, std::string& log,
                   const db::TIndexDefs* sourceIndexDefs = nullptr);
  // Rebuilds the closed table with its restructuring lists: renamed to
  // "OLD_<name>_<unique>", made anew, rows copied by field number, the old
  // one deleted; on failure the new one goes and the table gets its name
  // back. True on success.
  bool RestructureTable(std::string& log);
  // The last value the table generated for an autoincrement field.
  int64_t GetLastAutoInc(std::string_view fieldName);
  int64_t GetLastAutoIncByNumber(int32_t index);

  // ---- Ordering services of the SQL engine (parallel lists of field
  // names, "ASC"/"DESC" and "CASE"/"NO_CASE")
  // The name of an index over the fields, made when none fits.
  std::string EnsureIndexForFields(const std::vector<std::string>& fieldNames,
                                   const std::vector<std::string>& directions,
                                   const std::vector<std::string>& caseModes, bool& created);
  bool HasIndexForFields(const std::vector<std::string>& fieldNames,
                         const std::vector<std::string>& directions,
                         const std::vector<std::string>& caseModes);
  // Orders the open table by the fields and selects that index.
  void SortByFields(const std::vector<std::string>& fieldNames,
                    const std::vector<std::string>& directions,
                    const std::vector<std::string>& caseModes);
  // The index and sort-field count of another open table.
  void CopySortOrder(TZDBTable& other);

  // ---- Provider (neither program uses one)
  // The fields of the first unique index whose fields all have field
  // objects (of the first unique index when there are no field objects),
  // else every field name; ";"-separated.
  std::string ProviderKeyFields();
  const std::string& ProviderTableName() const { return tableName_; }
  // A non-empty text becomes TableName.
  void ProviderSetCommandText(std::string_view text);
  // The index chosen by IndexName or IndexFieldNames when its fields
  // exist, else the first primary index whose fields exist, else the first
  // unique one; none when nothing fits.
  std::optional<db::TIndexDef> ProviderDefaultOrder();
  // The index definitions that have every option asked for.
  std::vector<db::TIndexDef> ProviderIndexDefs(db::TIndexOptions options);
  // With parameters: the table opened, both ends of a range entered from
  // them (a named parameter sets its field, an unnamed one the index column
  // at its position) and applied; without: an open table's range
  // cancelled and the provider's reset.
  void ProviderSetParams(const db::TParams& params);

  // ---- Steps of the base with key entry
  void Post() override;
  void Cancel() override;
  db::TDataSource* GetMasterSource() const override { return masterLink_.DataSource(); }
  void ReadFieldDefs() override;
  void ReadIndexDefs() override;

 protected:
  void HandleDataEvent(db::TDataEvent event, intptr_t info) override;
  void MarkDefsChanged() override { storeDefs_ = true; }
  void InitNewRecordValues() override;
  TZDBCursor* CreateTableCursor() override;
  void AfterCursorOpened() override { ApplyMasterRange(); }

  // A new local cursor on the table, opened; the caller owns it.
  std::unique_ptr<TZDBCursor> PrepareCursor();
  // A closed cursor of the maintenance operations: exclusive, not
  // read-only; forCreate also takes the temp-files switch.
  std::unique_ptr<TZDBLocalCursor> MaintenanceCursor(bool forCreate);
  // The cursor an index change works through: the open one (after a browse
  // check), else an opened maintenance cursor that own keeps.
  TZDBCursor* IndexCursor(std::unique_ptr<TZDBLocalCursor>& own);
  // Writes the defaults of the BLOB and memo fields into the new record.
  void WriteBlobDefaults();

 private:
  void CheckTableName() const;
  // The component's refusal of a name the catalogue cannot hold.
  void CheckNameFits(std::string_view name) const;
  // code "Cannot perform '%s' operation on a database in transaction".
  void CheckNotInTransaction(int32_t code, const char* operation);
  // The dataset layer's field list made fit to create: values in their
  // storage types, sizes only where a type takes one.
  void NormaliseFieldDefs();
  void CheckFieldDefs();
  // Each index column keeps a positive size only for a sized character or
  // bytes field; every other column takes 20.
  void NormaliseColumnSizes();
  void SelectIndex(std::string value, bool byFields);
  std::string ResolveIndexName();
  void OpenKeyBuffer(int32_t which, bool clear);
  void CloseKeyBuffer(bool commit);
  void FillKeyBuffer(int32_t which, const std::vector<rtl::Variant>& values);
  // Clears key buffer which and runs fill(key) in a key-entry state of its
  // own, the dataset's state, current key and Modified flag kept.
  template <class Fill>
  void EnterKey(int32_t which, Fill&& fill);
  bool SetCursorRange();
  void LoadMasterKeys();
  void ApplyMasterRange();
  void MasterChanged();
  void MasterDisabled();
  // Runs step under the read lock when it is granted.
  template <class Step>
  void UnderReadLock(Step&& step);
  enum class TZDBCopyKind : uint8_t { Copy, Import, Restructure };
  // The start, progress and end steps of a copy: the handlers when set,
  // else the engine's wait window (none for a silent database or a
  // temporary table).
  void BeginSteps(TZDBCopyKind kind);
  void StepProgress(TZDBCopyKind kind, int32_t percent, bool& continueCopy);
  void EndSteps(TZDBCopyKind kind);
  TZDBCopyProgress StepsOf(TZDBCopyKind kind);
  // The copy would write over this very table (same database or file by
  // device and inode, same name).
  bool CopiesOntoItself(const std::string& newTableName, const std::string& destFileName);
  std::string tableName_;
  std::string indexChoice_;
  bool byFields_ = false;
  bool storeDefs_ = false;
  bool exclusive_ = false;
  bool temporary_ = false;
  bool repairOpen_ = false;
  db::TMasterDataLink masterLink_;
  std::unique_ptr<TZDBWaitProgress> waitDialog_;
  TZDBExportToSqlOptions exportToSqlOptions_;
};

}  // namespace zdb
