// The table component: opening a table's cursor, its definitions, the
// choice of index, emptying, existence and the ordering services.
#include "engine/dataset/ZDBTable.h"

#include "engine/dataset/ZDBBLOBStream.h"
#include "engine/dataset/ZDBDefConverters.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/sql/ZDBExprServices.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBExpressionServices.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"

namespace zdb {

// The master link reports through these two callbacks: a moved master runs MasterChanged, a
// disabled one MasterDisabled. Both capture this, which stays valid because the link is a member
// of the table.
TZDBTable::TZDBTable(rtl::TComponent* owner) : TZDBDataSet(owner), masterLink_(this) {
  masterLink_.OnMasterChange = [this](rtl::TObject*) { MasterChanged(); };
  masterLink_.OnMasterDisable = [this](rtl::TObject*) { MasterDisabled(); };
}

TZDBTable::~TZDBTable() {
  // The steps of a close are this class's too: it closes while it is one.
  try {
    Close();
  } catch (...) {
    // The dataset's destructor reports a failure of the close it retries.
  }
  masterLink_.SetDataSource(nullptr);
}

void TZDBTable::SetTableName(std::string value) {
  // The name already set is accepted even while the table is open, as the check for a closed table
  // comes after this test.
  if (value == tableName_) return;
  CheckInactive();
  tableName_ = std::move(value);
  // HandleDataEvent answers this event by marking the index definitions stale, so those of the
  // former table are not used for the new name.
  DataEvent(db::dePropertyChange);
}

void TZDBTable::SetExclusive(bool value) {
  CheckInactive();
  exclusive_ = value;
}

void TZDBTable::SetTemporary(bool value) {
  CheckInactive();
  temporary_ = value;
  // Only True touches the database name; going back to False leaves it as it is.
  if (value) SetDatabaseName("TEMP");
}

void TZDBTable::CheckTableName() const {
  const size_t first = tableName_.find_first_not_of(' ');
  // A name made of spaces alone counts as missing, just like an empty one.
  if (first == std::string::npos) db::DatabaseError("Missing TableName property", this);
}

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<TZDBCursor> TZDBTable::PrepareCursor() {
  // Database() is dereferenced without a test, so the caller must already hold the database;
  // ReadFieldDefs and ReadIndexDefs take a use reason first.
  TZDBDatabase& database = *Database();
  auto cursor = std::make_unique<TZDBLocalCursor>();
  cursor->SetSession(database.Handle());
  cursor->SetTableName(tableName_);
  TZDBCursorOptions options;
  options.Exclusive = exclusive_;
  options.ReadOnly = ReadOnly() || database.ReadOnly();
  options.InMemory = InMemory();
  options.Temporary = temporary_;
  // The first case that holds decides: an in-memory table never uses temp files, a database the
  // session made allows them, and any other database gives its own setting.
  options.DisableTempFiles = InMemory()               ? true
                             : database.SessionMade() ? false
                                                      : database.DisableTempFiles();
  options.RepairOnOpen = repairOpen_;
  // AutoCreate stays off (there is no design time), so the cursor never
  // makes a missing "MEMORY" or "TEMP" table from definitions: CreateTable
  // does.
  cursor->SetOptions(options);
  cursor->OpenTable(nullptr, nullptr, nullptr);
  // The option is read back after the open, so the dataset's ReadOnly follows what the cursor
  // reports and not what was asked for.
  SetReadOnly(cursor->Options().ReadOnly);
  return cursor;
}

// Builds the open table's cursor in a fixed order: the cursor is put in place, the index
// definitions are brought up to date with it, and only then is the chosen index resolved and set.
// A field list can be matched to an index only against current definitions.
TZDBCursor* TZDBTable::CreateTableCursor() {
  CheckTableName();
  IndexDefs().SetUpdated(false);
  if (TZDBCursor* attached = AttachedCursor())
    UseCursor(attached);
  else
    TakeCursor(PrepareCursor());
  TZDBCursor* cursor = Cursor();
  IndexDefs().Update();
  const std::string name = ResolveIndexName();
  if (!name.empty()) cursor->SetIndexName(name);
  return cursor;
}

void TZDBTable::ReadFieldDefs() {
  if (HasCursor()) {
    LoadFieldDefs();
    return;
  }
  SetDatabaseUse(duFieldDefs, true);
  TZDBOnExit release([&] { SetDatabaseUse(duFieldDefs, false); });
  CheckTableName();
  std::unique_ptr<TZDBCursor> cursor = PrepareCursor();
  TakeCursor(std::move(cursor));
  // Guards run in reverse order, so the temporary cursor goes before the database use it depends
  // on is released, also when loading raises.
  TZDBOnExit drop([&] { TakeCursor(nullptr); });
  LoadFieldDefs();
}

void TZDBTable::ReadIndexDefs() {
  SetDatabaseUse(duIndexDefs, true);
  TZDBOnExit release([&] { SetDatabaseUse(duIndexDefs, false); });
  // This comes before Cursor() is read: on a closed table ReadFieldDefs takes a cursor and drops
  // it again, and a pointer fetched earlier could be left dangling.
  FieldDefs().Update();
  // Declared after the release guard, so a cursor opened here is destroyed while the database is
  // still held.
  std::unique_ptr<TZDBCursor> own;
  TZDBCursor* cursor = Cursor();
  if (!cursor) {
    CheckTableName();
    own = PrepareCursor();
    cursor = own.get();
  }
  // The definitions pass through two steps: the engine's list fills the dataset layer's list, and
  // that one fills both IndexDefs and the restructuring list. The restructuring list therefore
  // starts equal to the table as it stands.
  EngineIndexListToAdv(*cursor->GetIndexDefs(), AdvIndexDefs());
  AdvIndexToIndexDefs(AdvIndexDefs(), IndexDefs());
  RestructureIndexDefs().Assign(AdvIndexDefs(), true);
}

void TZDBTable::HandleDataEvent(db::TDataEvent event, intptr_t info) {
  if (event == db::dePropertyChange) IndexDefs().SetUpdated(false);
  TZDBDataSet::HandleDataEvent(event, info);
}

// ---------------------------------------------------------------------------
// The index

std::string TZDBTable::ResolveIndexName() {
  // An index chosen by name is returned unchecked; a field list is looked up each time, so it
  // follows the definitions now in force.
  if (indexChoice_.empty()) return {};
  if (!byFields_) return indexChoice_;
  IndexDefs().Update();
  return IndexDefs().FindIndexForFields(indexChoice_)->Name();
}

// On a closed table the choice is only stored, and CreateTableCursor resolves it at the next open.
// On an open table the cursor switches first and the members change afterwards, so a lookup or
// switch that raises leaves the former choice recorded.
void TZDBTable::SelectIndex(std::string value, bool byFields) {
  if (Active()) CheckBrowseMode();
  if (value == indexChoice_ && byFields == byFields_) return;
  if (Active()) {
    std::string name;
    if (value.empty()) {
      name.clear();
    } else if (!byFields) {
      name = value;
    } else {
      IndexDefs().Update();
      name = IndexDefs().FindIndexForFields(value)->Name();
    }
    SwitchCursorIndex(name);
    // A range is made of values for the current index's columns, so the master's range has to be
    // applied again once the index has changed.
    ApplyMasterRange();
  }
  indexChoice_ = std::move(value);
  byFields_ = byFields;
  if (Active()) Resync({});
}

db::TField* TZDBTable::IndexFieldByPosition(int32_t n) {
  const std::vector<uint16_t>& numbers = IndexFieldNumbers();
  if (n < 0 || n >= static_cast<int32_t>(numbers.size()))
    db::DatabaseError(db::msg::FieldIndexError, this);
  db::TField* field = FieldOfNumber(numbers[static_cast<size_t>(n)]);
  if (!field) {
    // The definition is looked up only to name the column in the message; without one the name
    // stays empty.
    const TZDBIndexDef* def = Cursor()->IndexDefs().FindByName(Cursor()->IndexName());
    db::DatabaseErrorFmt("Cannot access index field '%s'",
                         {def ? def->GetColumn(n).FieldName : std::string()}, this);
  }
  return field;
}

// ---------------------------------------------------------------------------
// New records

void TZDBTable::InitNewRecordValues() {
  // The master's values go into the leading index columns by position, master field 0 into index
  // column 0 and so on, which puts the new row inside the range of its master.
  if (masterLink_.Active() && !masterLink_.Fields().empty()) {
    const std::vector<db::TField*>& master = masterLink_.Fields();
    for (size_t i = 0; i < master.size(); ++i)
      IndexFieldByPosition(static_cast<int32_t>(i))->SetAsVariant(master[i]->AsVariant());
  }
  TZDBDataSet::InitNewRecordValues();
  WriteBlobDefaults();
}

void TZDBTable::WriteBlobDefaults() {
  const TZDBFieldDefs& defs = Cursor()->VisibleFieldDefs();
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    const TZDBFieldDef& def = *defs.GetFieldDef(i);
    if ((def.BaseType != stBlob && def.BaseType != stMemo) || def.DefaultValue.IsNull()) continue;
    // Definitions count from 0 and field numbers from 1: definition 2 belongs to field number 3. A
    // column without a field object is skipped.
    db::TField* field = FieldOfNumber(i + 1);
    if (!field) continue;
    std::string text;
    try {
      std::unique_ptr<TZDBValueExpression> expression =
          ExpressionServices().CompileDefault(def.DefaultValue);
      if (expression) {
        TZDBVariant value;
        expression->Evaluate(value);
        text = value.IsNull() ? std::string() : value.GetAsString();
      } else {
        text = def.DefaultValue.GetAsString();
      }
    } catch (const std::exception&) {
      // A default that raises while it is compiled or evaluated is written as its own text, so it
      // cannot stop the new record.
      text = def.DefaultValue.GetAsString();
    }
    TZDBBLOBStream stream(field, db::bmWrite);
    if (!text.empty()) stream.Write(text.data(), static_cast<int32_t>(text.size()));
  }
}

// ---------------------------------------------------------------------------
// Table operations

void TZDBTable::EmptyTable() {
  CheckInactive();
  SetDatabaseUse(duTableChange, true);
  TZDBOnExit release([&] { SetDatabaseUse(duTableChange, false); });
  // The cursor is declared after the guard, so it is gone before the database use ends.
  TZDBLocalCursor cursor;
  cursor.SetSession(Database()->Handle());
  cursor.SetTableName(tableName_);
  TZDBCursorOptions options;
  options.InMemory = InMemory();
  options.Temporary = temporary_;
  options.Exclusive = true;
  cursor.SetOptions(options);
  TZDBRowWrites::Note();
  cursor.EmptyTable();
}

bool TZDBTable::Exists() {
  if (DatabaseName().empty()) return false;
  try {
    // A database already held answers directly. Otherwise the session opens one just for the
    // question, and the guard gives that use back.
    if (Database()) return Database()->TableExists(tableName_);
    TZDBSessionList* list = Sessions();
    if (!list) return false;
    TZDBSession& session = list->GetSession(SessionName());
    TZDBDatabase& database = session.OpenDatabase(DatabaseName(), Owner());
    TZDBOnExit release([&] { session.ReleaseDatabaseUse(database); });
    return database.TableExists(tableName_);
  } catch (...) {
    return false;
  }
}

int64_t TZDBTable::GetLastAutoInc(std::string_view fieldName) {
  db::TField* field = FieldByName(fieldName);
  // Field numbers start at 1 and the index at 0, so field number 3 asks for index 2.
  return GetLastAutoIncByNumber(field->FieldNo() - 1);
}

int64_t TZDBTable::GetLastAutoIncByNumber(int32_t index) {
  CheckActive();
  const TZDBFieldDefs& visible = Cursor()->VisibleFieldDefs();
  if (index < 0 || index >= visible.GetCount()) db::DatabaseError(db::msg::FieldIndexError, this);
  // The position among the visible fields is turned into the physical number, by which the cursor
  // keeps its counters.
  return Cursor()->GetLastAutoincValue(visible.GetFieldDef(index)->PhysicalNo);
}

std::string TZDBTable::EnsureIndexForFields(const std::vector<std::string>& fieldNames,
                                            const std::vector<std::string>& directions,
                                            const std::vector<std::string>& caseModes,
                                            bool& created) {
  if (!Cursor()) throw EZDBException(ecGuardEnsureIndex, "Nil pointer occured");
  std::string name;
  created = false;
  Cursor()->FindOrCreateIndexOnFields(fieldNames, directions, caseModes, created, name);
  if (created) IndexDefs().SetUpdated(false);
  return name;
}

bool TZDBTable::HasIndexForFields(const std::vector<std::string>& fieldNames,
                                  const std::vector<std::string>& directions,
                                  const std::vector<std::string>& caseModes) {
  if (!Cursor()) throw EZDBException(ecGuardHasIndexForFields, "Nil pointer occured");
  return Cursor()->IndexExistsOnFields(fieldNames, directions, caseModes);
}

void TZDBTable::SortByFields(const std::vector<std::string>& fieldNames,
                             const std::vector<std::string>& directions,
                             const std::vector<std::string>& caseModes) {
  if (!Cursor()) throw EZDBException(ecGuardSortOrder, "Nil pointer occured");
  CheckBrowseMode();
  // The range belongs to the columns of the old index and is removed before the order changes.
  ResetCursorRange();
  Cursor()->SetIndexFieldNames(fieldNames, directions, caseModes);
  IndexDefs().SetUpdated(false);
  BuildIndexFieldMap();
  // The choice is kept as a name, so IndexName reports the sort's index and IndexFieldNames
  // becomes empty.
  indexChoice_ = Cursor()->IndexName();
  byFields_ = false;
  First();
}

void TZDBTable::CopySortOrder(TZDBTable& other) {
  if (!Cursor() || !other.Cursor()) throw EZDBException(ecGuardSortOrder, "Nil pointer occured");
  ResetCursorRange();
  // The index is taken over by name, so this table's cursor must know one of the same name as the
  // other table's.
  Cursor()->SetIndexName(other.Cursor()->IndexName());
  Cursor()->SetSortFieldCount(other.Cursor()->SortFieldCount());
  BuildIndexFieldMap();
  indexChoice_ = other.Cursor()->IndexName();
  byFields_ = false;
  First();
}

}  // namespace zdb
