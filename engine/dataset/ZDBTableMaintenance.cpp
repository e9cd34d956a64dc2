// Table and index maintenance of the table component: creating, deleting
// and renaming a table, renaming a field, adding and deleting an index, and
// opening a table in repair mode, each through a cursor of its own (or the
// open one) while a use reason holds the database.
#include <algorithm>
#include <charconv>

#include "engine/dataset/ZDBDefConverters.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"

namespace zdb {

namespace {

constexpr size_t kMaxTableNameLength = 255;
constexpr int32_t kGuidSize = 38;
constexpr int32_t kDefaultColumnSize = 20;

bool KeepsSize(TZDBSQLDataType type) {
  return IsStringSQLType(type) || IsBytesSQLType(type);
}

// A value of a definition in the field's storage type: an empty text is
// no value; an expression text stays text when expressions are allowed.
void NormaliseValue(TZDBVariant& value, TZDBStorageDataType type, bool expressionAllowed) {
  // Null stays null. Only default values pass expressionAllowed, so minimum and maximum are
  // converted even if they look like expressions: a minimum given as the text 5 for an integer
  // field becomes a number. Values for blob fields keep the type they came with.
  if (value.IsNull()) return;
  if (value.IsString() && value.GetAsString().empty()) {
    value.Clear(type);
    value.SetNull();
    return;
  }
  if (expressionAllowed && IsDefaultExpression(value)) return;
  if (value.DataType() != type && !IsBlobStorageType(type)) value.ConvertTo(type);
}

}  // namespace

// Gives a new, unopened cursor that asks for exclusive access; the caller owns it. Database() is
// dereferenced unchecked, so the callers first take a use reason with SetDatabaseUse.
std::unique_ptr<TZDBLocalCursor> TZDBTable::MaintenanceCursor(bool forCreate) {
  TZDBDatabase& database = *Database();
  auto cursor = std::make_unique<TZDBLocalCursor>();
  cursor->SetSession(database.Handle());
  cursor->SetTableName(TableName());
  TZDBCursorOptions options;
  options.InMemory = InMemory();
  options.Temporary = Temporary();
  options.Exclusive = true;
  // Only creation decides about temporary files: an in-memory table always disables them, a
  // database made by the session does not, and otherwise the setting of the database counts.
  if (forCreate)
    options.DisableTempFiles = InMemory()               ? true
                               : database.SessionMade() ? false
                                                        : database.DisableTempFiles();
  cursor->SetOptions(options);
  return cursor;
}

void TZDBTable::CheckNotInTransaction(int32_t code, const char* operation) {
  TZDBDatabase* database = Database();
  // Without a database or handle the check passes, so it says something only once the database is
  // held or the table is open. The callers therefore run it after that step and just before the
  // change.
  TZDBLocalSession* handle = database ? database->Handle() : nullptr;
  if (handle && handle->InTransaction())
    throw EZDBException::CreateFmt(
        code, "Cannot perform '%s' operation on a database in transaction", operation);
}

void TZDBTable::CheckNameFits(std::string_view name) const {
  if (name.size() > kMaxTableNameLength)
    throw EZDBException::CreateFmt(ecTableNameTooLong,
                                   "Table name '%s' is longer than 255 characters", name);
}

void TZDBTable::NormaliseFieldDefs() {
  TZDBAdvFieldDefs& list = AdvFieldDefs();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TZDBAdvFieldDef& def = *list.GetItem(i);
    const TZDBStorageDataType type = SQLTypeToStorageType(def.DataType);
    NormaliseValue(def.DefaultValue, type, true);
    NormaliseValue(def.MinValue, type, false);
    NormaliseValue(def.MaxValue, type, false);
    // A guid has one fixed size, and types other than strings and bytes carry none: a size of 10
    // on an integer field becomes 0. This runs before CheckFieldDefs, which then sees the
    // corrected sizes.
    if (def.DataType == dtGuid)
      def.Size = kGuidSize;
    else if (!KeepsSize(def.DataType))
      def.Size = 0;
  }
}

void TZDBTable::CheckFieldDefs() {
  const TZDBAdvFieldDefs& list = AdvFieldDefs();
  // Throws at the first bad definition. The field number in the message counts from 0.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TZDBAdvFieldDef& def = *list.GetItem(i);
    if (def.Name.empty())
      throw EZDBException::CreateFmt(ecCreateFieldNameMissing,
                                     "Missing field name. FieldNo=%d, table '%s'", i, TableName());
    if ((IsStringSQLType(def.DataType) || IsBytesSQLType(def.DataType)) && def.Size <= 0)
      throw EZDBException::CreateFmt(
          ecCreateFieldBadSize, "Cannot create table '%s' with field: %s %s(%d)", TableName(),
          def.Name, StorageTypeName(SQLTypeToStorageType(def.DataType)), def.Size);
    // The mode matters only when a compression algorithm is chosen; with algorithm 0 any mode
    // passes.
    if (IsBlobSQLType(def.DataType) && def.BlobCompressionAlgorithm != 0 &&
        (def.BlobCompressionMode < 1 || def.BlobCompressionMode > 9))
      throw EZDBException::CreateFmt(
          ecCreateBlobCompressionMode,
          "Invalid BlobCompressionMode (must be in 1..9 range) for blob field '%s'. Cannot create "
          "table '%s'",
          def.Name, TableName());
  }
}

void TZDBTable::CreateTable() {
  CheckInactive();
  CheckTableName();
  CheckNameFits(TableName());
  SetDatabaseUse(duTableChange, true);
  TZDBOnExit release([&] { SetDatabaseUse(duTableChange, false); });
  // Data fields of the dataset that have no definition yet get one, so a table can be created from
  // its field objects alone. Fields of other kinds are not stored and are skipped.
  for (db::TField* f : Fields()) {
    if (f->FieldKind() != db::fkData || FieldDefs().IndexOf(f->FieldName()) >= 0) continue;
    FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
  }
  // The advanced list wins when it has entries and then feeds the plain list; otherwise it is
  // built from the plain one. Either way the advanced list is normalised and checked, in the
  // second case before it is copied back. The index lists below follow the same rule.
  if (AdvFieldDefs().Count() == 0) {
    for (int i = 0; i < FieldDefs().Count(); ++i)
      if (FieldDefs()[i]->DataType() == db::ftGuid) FieldDefs()[i]->SetSize(kGuidSize);
    FieldDefsToAdv(FieldDefs(), AdvFieldDefs());
    NormaliseFieldDefs();
    CheckFieldDefs();
  } else {
    NormaliseFieldDefs();
    CheckFieldDefs();
    AdvToFieldDefs(AdvFieldDefs(), FieldDefs());
  }
  if (AdvIndexDefs().Count() == 0)
    IndexDefsToAdv(IndexDefs(), AdvIndexDefs());
  else
    AdvIndexToIndexDefs(AdvIndexDefs(), IndexDefs());
  // Needs both advanced lists filled, since each column size depends on the type of its field.
  NormaliseColumnSizes();
  TZDBFieldDefs fields;
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  // The index conversion takes the engine's field list as input, so the fields have to be
  // converted before it.
  AdvToEngineDefs(AdvFieldDefs(), fields, indexes, Temporary(), constraints);
  AdvIndexListToEngine(AdvIndexDefs(), fields, indexes);
  AdvToEngineDefs(AdvFieldDefs(), fields, indexes, Temporary(), constraints);
  CheckNotInTransaction(ecCreateTableInTransaction, "CreateTable");
  MaintenanceCursor(true)->CreateTable(fields, indexes, constraints);
}

void TZDBTable::NormaliseColumnSizes() {
  TZDBAdvIndexDefs& indexes = AdvIndexDefs();
  for (int32_t i = 0; i < indexes.Count(); ++i) {
    TZDBAdvIndexDef& index = *indexes.GetItem(i);
    // Rewrites the sizes so that there is one per index column. With Name a string and Age an
    // integer, the fields Name;Age with sizes 30;5 give 30;20, because only string and bytes
    // columns keep a given size. Missing sizes get the default and surplus ones are dropped.
    const std::vector<std::string> columns = SplitFieldList(index.Fields);
    const std::vector<std::string> given = SplitFieldList(index.ColumnSizes);
    std::string sizes;
    for (size_t c = 0; c < columns.size(); ++c) {
      const TZDBAdvFieldDef* field = AdvFieldDefs().Find(columns[c]);
      int32_t size = 0;
      // Text that is no number, or one too large, leaves size at 0, which the next test turns into
      // the default.
      if (c < given.size())
        std::from_chars(given[c].data(), given[c].data() + given[c].size(), size);
      if (!field || !KeepsSize(field->DataType) || size <= 0) size = kDefaultColumnSize;
      if (!sizes.empty()) sizes += ';';
      sizes += std::to_string(size);
    }
    index.ColumnSizes = sizes;
  }
}

void TZDBTable::DeleteTable() {
  // An open table is closed here, while creating and renaming insist on an inactive one.
  if (Active()) Close();
  CheckTableName();
  SetDatabaseUse(duTableChange, true);
  TZDBOnExit release([&] { SetDatabaseUse(duTableChange, false); });
  std::unique_ptr<TZDBLocalCursor> cursor = MaintenanceCursor(false);
  CheckNotInTransaction(ecDeleteTableInTransaction, "DeleteTable");
  cursor->DeleteTable();
}

void TZDBTable::RenameTable(std::string newName) {
  CheckInactive();
  CheckTableName();
  CheckNameFits(newName);
  SetDatabaseUse(duTableChange, true);
  TZDBOnExit release([&] { SetDatabaseUse(duTableChange, false); });
  std::unique_ptr<TZDBLocalCursor> cursor = MaintenanceCursor(false);
  CheckNotInTransaction(ecRenameTableInTransaction, "RenameTable");
  cursor->RenameTable(newName);
  // The component takes the new name only after the cursor has renamed the table; if that throws,
  // it still refers to the old one.
  SetTableName(std::move(newName));
}

void TZDBTable::RenameField(std::string_view oldName, std::string_view newName) {
  CheckInactive();
  // Works through the table's own cursor, opened exclusively for the purpose. The guard is set
  // before Open, so a failed open also gets the old setting back, and it closes the table before
  // changing Exclusive, which is likewise set on entry while the table is inactive.
  const bool exclusive = Exclusive();
  SetExclusive(true);
  TZDBOnExit restore([&] {
    if (Active()) Close();
    SetExclusive(exclusive);
  });
  Open();
  CheckNotInTransaction(ecRenameFieldInTransaction, "RenameField");
  Cursor()->RenameField(oldName, newName);
}

// Returns the open cursor of the table, or else opens one of its own and hands it to own. The
// result is a borrowed pointer, so in the second case own must outlive its use.
TZDBCursor* TZDBTable::IndexCursor(std::unique_ptr<TZDBLocalCursor>& own) {
  if (TZDBCursor* cursor = Cursor()) {
    CheckBrowseMode();
    return cursor;
  }
  own = MaintenanceCursor(false);
  own->OpenTable(nullptr, nullptr, nullptr);
  own->InitFieldDefs();
  return own.get();
}

void TZDBTable::AddIndex(std::string_view name, std::string_view fields, uint8_t options,
                         std::string_view descFields, std::string_view caseInsFields) {
  FieldDefs().Update();
  SetDatabaseUse(duIndexDefs, true);
  TZDBOnExit release([&] { SetDatabaseUse(duIndexDefs, false); });
  std::unique_ptr<TZDBLocalCursor> own;
  TZDBCursor* cursor = IndexCursor(own);
  CursorPosChanged();
  if (name.empty())
    throw EZDBException::CreateFmt(ecAddIndexNameEmpty, "Invalid index name '%s'", name);
  if (fields.empty())
    throw EZDBException::CreateFmt(ecAddIndexNoFields, "Cannot find index field '%s'", fields);
  CheckNotInTransaction(ecAddIndexInTransaction, "AddIndex");
  // The index is built against the field definitions of the cursor, so these are loaded afresh
  // first.
  cursor->InitFieldDefs();
  TZDBIndexDef def;
  BuildEngineIndexDef(name, fields, cursor->FieldDefs(), "", caseInsFields, descFields, false,
                      options, def);
  // The open cursor of the table may be a shared one, so the exclusive lock is taken explicitly.
  // The unlock guard is declared after own and therefore runs while the cursor still exists.
  if (!cursor->LockTable(ltExclusive, IndexLockBudget, TZDBEditLocks::Ignore))
    throw EZDBException::CreateFmt(
        ecAddIndexTableInUse,
        "Cannot access table '%s' in exclusive mode. Table is open by another user", TableName());
  TZDBOnExit unlock([&] { cursor->UnlockTable(ltExclusive, {}); });
  cursor->AddIndex(def);
  // Marks the index list as stale so that its next Update reads it again with the new index.
  IndexDefs().SetUpdated(false);
}

void TZDBTable::DeleteIndex(std::string_view name) {
  SetDatabaseUse(duIndexDefs, true);
  TZDBOnExit release([&] { SetDatabaseUse(duIndexDefs, false); });
  std::unique_ptr<TZDBLocalCursor> own;
  TZDBCursor* cursor = IndexCursor(own);
  CheckNotInTransaction(ecDeleteIndexInTransaction, "DeleteIndex");
  // Same sequence as AddIndex: the database is held, a cursor chosen, the transaction ruled out
  // and the definitions loaded before the index goes.
  cursor->InitFieldDefs();
  cursor->DeleteIndex(name);
  IndexDefs().SetUpdated(false);
}

void TZDBTable::RepairOnOpen() {
  SetDatabaseUse(duRepairOpen, true);
  TZDBOnExit release([&] { SetDatabaseUse(duRepairOpen, false); });
  // The flag is up only while PrepareCursor runs. Guards run in reverse order, so it drops before
  // the database is released, also after an exception.
  repairOpen_ = true;
  TZDBOnExit done([&] { repairOpen_ = false; });
  PrepareCursor();
}

}  // namespace zdb
