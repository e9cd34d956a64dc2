/*
 * Builds the database component, a cursor for each use of a table and the data sources, and
 * governs when they connect, open and close. The constructor only wires them; DataModCreate then
 * connects, checks the file and opens System, Books and Lists, while the other cursors wait for
 * their first use. CloseTables gives the file up, and ReopenTables brings the three starting
 * tables back. SetFieldsFrom carries prepared rows into a cursor, and ListsCalcFields fills the
 * calculated field as rows of Lists are read. ListFind, the state of the list search, is shared
 * across the program and has its history list made and freed here.
 */
#include "app/datamodel/DataMod.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "app/datamodel/ErrorSink.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/Splash.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "schema/BooksFields.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredRows.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SchemaCheck.h"
#include "schema/SystemFields.h"

namespace app {

TDataMod* DataMod = nullptr;

TListFind ListFind;

// FindHistory is an owning raw pointer, so the list is deleted before the assignment overwrites
// the pointer; the other way round it would leak. Deleting a null pointer does nothing, so this
// also holds before DataModCreate has made the list.
void TListFind::Reset() {
  delete FindHistory;
  *this = TListFind{};
}

namespace {
const TStateReset kListFindReset([] { ListFind.Reset(); });
}  // namespace

namespace {

// The fields Lists40 shows: what the list browser and the list reports read.
constexpr schema::FieldSpec kLists40Fields[] = {
    schema::lists::Bookset,        schema::lists::Book,
    schema::lists::ListType,       schema::lists::Parent,
    schema::lists::Entry,          schema::lists::UpperName,
    schema::lists::Name,           schema::lists::Description,
    schema::lists::Status,         schema::lists::BoxPlace,
    schema::lists::RoomCount,      schema::lists::BoxesLocated,
    schema::lists::CreatedAt,      schema::lists::ItemCount,
    schema::lists::CurrentValue,   schema::lists::HeightFeet,
    schema::lists::Full,           schema::lists::CubicFeet,
    schema::lists::CubicInches,    schema::lists::Provider,
    schema::lists::PaidAmount,     schema::lists::ReplacementValue,
    schema::lists::ClaimPolicy,    schema::lists::PolicyNumber,
    schema::lists::Coverage,       schema::lists::PolicyStart,
    schema::lists::PolicyEnd,      schema::lists::ClaimFiled,
    schema::lists::ClaimEventDate, schema::lists::RefundDate,
    schema::lists::RefundAmount,   schema::lists::IsBeneficiary,
    schema::lists::IsBuyer,        schema::lists::IsMerchant,
    schema::lists::IsOwner,        schema::lists::IsBorrower,
    schema::lists::IsMadeBy,       schema::lists::IsBenefactor,
    schema::lists::ItemsLocated,   schema::lists::LooseItems,
    schema::lists::BoxedItems,     schema::lists::Pounds,
    schema::lists::Ounces};

// The fields Items shows: what the item lists and the jobs read.
constexpr schema::FieldSpec kItemsFields[] = {schema::items::Bookset,
                                              schema::items::Book,
                                              schema::items::UpperName,
                                              schema::items::ItemName,
                                              schema::items::Description,
                                              schema::items::CreatedAt,
                                              schema::items::Status,
                                              schema::items::StatusChangeDate,
                                              schema::items::StatusWord,
                                              schema::items::Category,
                                              schema::items::CategoryName,
                                              schema::items::Box,
                                              schema::items::BoxName,
                                              schema::items::Zone,
                                              schema::items::ZoneName,
                                              schema::items::Room,
                                              schema::items::Place,
                                              schema::items::RoomName,
                                              schema::items::PlaceName,
                                              schema::items::CurrentValue,
                                              schema::items::PaidAmount,
                                              schema::items::ReplacementValue,
                                              schema::items::PurchaseDate,
                                              schema::items::Merchant,
                                              schema::items::ModelNumber,
                                              schema::items::SerialNumber,
                                              schema::items::Color,
                                              schema::items::Quantity,
                                              schema::items::HeightFeet,
                                              schema::items::HeightInches,
                                              schema::items::LengthFeet,
                                              schema::items::LengthInches,
                                              schema::items::WidthFeet,
                                              schema::items::WidthInches,
                                              schema::items::Policy,
                                              schema::items::SoldAmount,
                                              schema::items::Buyer,
                                              schema::items::SoldDate,
                                              schema::items::AcquiredDate,
                                              schema::items::Location,
                                              schema::items::DocumentBox,
                                              schema::items::Appraisal,
                                              schema::items::CancelledCheck,
                                              schema::items::CardReceipt,
                                              schema::items::Statement,
                                              schema::items::OriginalReceipt,
                                              schema::items::OwnersManual,
                                              schema::items::Photograph,
                                              schema::items::Condition,
                                              schema::items::Beneficiary,
                                              schema::items::Beneficiary2,
                                              schema::items::Benefactor,
                                              schema::items::Owner,
                                              schema::items::Claim,
                                              schema::items::ClaimRepair,
                                              schema::items::Warranty,
                                              schema::items::Borrower,
                                              schema::items::MadeBy,
                                              schema::items::RepairCost,
                                              schema::items::PercentChange,
                                              schema::items::BusinessStartDate,
                                              schema::items::Reserved0575,
                                              schema::items::BaseValue,
                                              schema::items::ChangeInYears,
                                              schema::items::ValueType,
                                              schema::items::FinalValue,
                                              schema::items::FixedAmount,
                                              schema::items::UpdateTypeSVC,
                                              schema::items::ChangeApplied,
                                              schema::items::ComputedValue,
                                              schema::items::BusinessEndDate,
                                              schema::items::StandardStartDate,
                                              schema::items::StandardEndDate,
                                              schema::items::UpdateTypeITX,
                                              schema::items::StandardWorkAmount,
                                              schema::items::NextChangeDate,
                                              schema::items::Hold,
                                              schema::items::LastChangeDate,
                                              schema::items::Reserved0920,
                                              schema::items::Reserved0930,
                                              schema::items::Reserved0940,
                                              schema::items::Reserved1110,
                                              schema::items::Reserved1120,
                                              schema::items::Reserved1130,
                                              schema::items::Reserved1140,
                                              schema::items::Reserved1150,
                                              schema::items::Reserved1160,
                                              schema::items::Reserved1170,
                                              schema::items::Reserved1180,
                                              schema::items::Origin,
                                              schema::items::Reserved1220,
                                              schema::items::Reserved1230,
                                              schema::items::Notes,
                                              schema::items::Ounces,
                                              schema::items::Pounds};

// The picture fields Images20 leaves out.
constexpr schema::FieldSpec kImages20Omitted[] = {
    schema::images::Reserved0230, schema::images::Reserved0240, schema::images::Reserved0250};

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a new
// field type here. Until it gets a case, such a type yields ftUnknown, and AddField would ask for
// a field of that type.
db::TFieldType DataTypeOf(schema::FieldType type) {
  switch (type) {
    case schema::FieldType::Int16:
      return db::ftSmallint;
    case schema::FieldType::Int32:
      return db::ftInteger;
    case schema::FieldType::String:
      return db::ftString;
    case schema::FieldType::Boolean:
      return db::ftBoolean;
    case schema::FieldType::Currency:
      return db::ftCurrency;
    case schema::FieldType::Float:
      return db::ftFloat;
    case schema::FieldType::DateTime:
      return db::ftDateTime;
    case schema::FieldType::Date:
      return db::ftDate;
    case schema::FieldType::Memo:
      return db::ftMemo;
  }
  return db::ftUnknown;
}

// A persistent field of the cursor, owned by it.
db::TField* AddField(zdb::TZDBTable& cursor, const schema::FieldSpec& spec,
                     db::TFieldKind kind = db::fkData) {
  // The field is made with the cursor as its owner and freed with it. Name, size, required flag
  // and kind are set before SetDataSet attaches the field, so the cursor receives it complete.
  // Only a string takes its size from the spec.
  db::TField* field = db::CreateFieldOfType(DataTypeOf(spec.Type), &cursor);
  field->SetFieldName(std::string(spec.Name));
  if (spec.Type == schema::FieldType::String) field->SetSize(spec.Size);
  field->SetRequired(spec.Required);
  field->SetFieldKind(kind);
  field->SetDataSet(&cursor);
  return field;
}

// Adds the listed fields in the order of the list. Each is looked up by name in the table's own
// definition, and the field is built from what is found there. A name the table lacks throws, and
// as the constructor calls this for the fixed lists above, such a slip shows as soon as the module
// is made. Only names are compared, so a field of another table with the same name would pass.
void AddFields(zdb::TZDBTable& cursor, const schema::TableSpec& table,
               std::span<const schema::FieldSpec> fields) {
  for (const schema::FieldSpec& field : fields) {
    const std::string_view name = field.Name;
    const schema::FieldSpec* spec = table.FindField(name);
    if (!spec)
      throw std::logic_error("no field " + std::string(name) + " in " + std::string(table.Name));
    AddField(cursor, *spec);
  }
}

// Adds the table's stored fields in the table's order, less the omitted ones, which are matched by
// name. An empty list therefore means all of them, as the constructor uses it for Lists. An
// omitted name that the table does not have is ignored, not reported.
void AddFieldsExcept(zdb::TZDBTable& cursor, const schema::TableSpec& table,
                     std::span<const schema::FieldSpec> omitted) {
  for (const schema::FieldSpec& spec : table.Fields) {
    bool left = false;
    for (const schema::FieldSpec& field : omitted) left = left || field.Name == spec.Name;
    if (!left) AddField(cursor, spec);
  }
}

zdb::TZDBTable* NewCursor(rtl::TComponent* owner, std::string name,
                          const schema::TableSpec& table) {
  auto* cursor = new zdb::TZDBTable(owner);
  cursor->SetName(std::move(name));
  // The cursor is tied to its database by name, not by pointer: this alias must equal the one the
  // constructor gives CorvaleDB. The cursor is left closed, and the owner frees it.
  cursor->SetDatabaseName(std::string(kDatabaseAlias));
  cursor->SetTableName(std::string(table.Name));
  cursor->SetReadOnly(false);
  cursor->SetExclusive(false);
  return cursor;
}

db::TDataSource* NewSource(rtl::TComponent* owner, std::string name, db::TDataSet* dataSet) {
  auto* source = new db::TDataSource(owner);
  source->SetName(std::move(name));
  // A null dataSet leaves the source unattached, as the constructor wants for dsHistory, dsCross20
  // and dsValues.
  if (dataSet) source->SetDataSet(dataSet);
  return source;
}

// Opens a cursor on an index; opening the first one connects the database.
void OpenOnIndex(zdb::TZDBTable& cursor, std::string_view indexName) {
  // The index is named before the opening, so the cursor starts in that order and no second
  // ordering step follows.
  cursor.SetIndexName(std::string(indexName));
  cursor.Open();
}

// The loading texts of the splash window: the base text, `blanks` blanks
// and three dots.
std::string ProgressText(std::string_view base, size_t blanks) {
  // Growing counts of blanks push the dots to the right, which is how the splash window shows
  // progress: 3 blanks at the first step, then 6, 9 and 12.
  return std::string(base) + std::string(blanks, ' ') + "...";
}
constexpr std::string_view kLoading = "program loading - please wait";
constexpr std::string_view kReloading = "program reloading - please wait";

// Ends the program because the database could not be opened: the message
// goes to stderr and to a plain message box, and the message loop ends as
// soon as it starts.
void EndOnDatabaseError(const std::string& message) {
  // The report goes out first because the message box waits for the user. Terminate only asks the
  // application to end and this function returns, so a caller must still leave by itself, as
  // DataModCreate does with false.
  ReportTold(message);
  ui::MessageBox(message, "Tallyo", ui::MB_OK | ui::MB_ICONERROR);
  if (ui::Application) ui::Application->Terminate();
}

// Why the connected database may not be used ("" when it may): the
// engine opens a file it cannot have for writing read-only (another
// program has it open, or the file or its folder refuses writing), and a
// file whose tables are not the program's would fail at their first use.
std::string OpenRefusal(zdb::TZDBDatabase& database) {
  const std::string file = "The database file '" + database.DatabaseFileName() + "'";
  if (database.ReadOnly()) {
    if (::access(database.DatabaseFileName().c_str(), W_OK) == 0)
      return file + " is in use by another program.";
    return file + " cannot be written.";
  }
  // The table check reads through the database's handle, so the database must be connected when
  // this is called. The first difference found is put into the message as it stands.
  if (const std::string mismatch = schema::DatabaseMismatch(*database.Handle()); !mismatch.empty())
    return file + " is not a database of this program: " + mismatch + ".";
  return {};
}

}  // namespace

// With no fields listed the cursor shows each stored field of the table; otherwise it shows the
// listed ones alone, in their order, and a name the table lacks throws. The cursor comes back
// closed and belongs to the owner, so the caller opens it but need not delete it.
zdb::TZDBTable* NewTableCursor(rtl::TComponent* owner, std::string name,
                               const schema::TableSpec& table,
                               std::initializer_list<schema::FieldSpec> fields) {
  zdb::TZDBTable* cursor = NewCursor(owner, std::move(name), table);
  if (fields.size() == 0)
    AddFieldsExcept(*cursor, table, {});
  else
    AddFields(*cursor, table, std::span<const schema::FieldSpec>(fields.begin(), fields.size()));
  return cursor;
}

// Makes and wires the components with this module as their owner, so they are freed with it. No
// table is opened and no connection made here; a failure to reach the database therefore shows in
// DataModCreate, where it is caught and told to the user.
TDataMod::TDataMod(rtl::TComponent* owner) : rtl::TComponent(owner) {
  SetName("DataMod");
  CorvaleDB = new zdb::TZDBDatabase(this);
  CorvaleDB->SetName("CorvaleDB");
  CorvaleDB->SetSessionName(std::string(kSessionName));
  CorvaleDB->SetDatabaseName(std::string(kDatabaseAlias));
  CorvaleDB->SetDatabaseFileName(std::string(schema::kDatabasePath));
  CorvaleDB->SetMultiUser(false);
  CorvaleDB->SetExclusive(false);
  CorvaleDB->SetMaxConnections(500);
  // A repair that would leave a table of the schema out never takes the
  // file's place.
  CorvaleDB->OnRepairCheck = [](rtl::TObject*, zdb::TZDBRepairReport& report,
                                std::string& refusal) {
    schema::CheckRepairedTables(report, refusal);
  };

  System = NewCursor(this, "System", schema::kSystemTable);
  Books = NewCursor(this, "Books", schema::kBooksTable);
  // Four cursors read the one lists table. Each has its own position and index, so a look-up
  // through Lists20 does not move the row that Lists stands on. The pairs on the items, cross and
  // images tables work the same way.
  Lists = NewCursor(this, "Lists", schema::kListsTable);
  Lists20 = NewCursor(this, "Lists20", schema::kListsTable);
  Lists30 = NewCursor(this, "Lists30", schema::kListsTable);
  Lists40 = NewCursor(this, "Lists40", schema::kListsTable);
  Items = NewCursor(this, "Items", schema::kItemsTable);
  Items20 = NewCursor(this, "Items20", schema::kItemsTable);
  Address = NewCursor(this, "Address", schema::kAddressTable);
  Cross = NewCursor(this, "Cross", schema::kCrossTable);
  Cross20 = NewCursor(this, "Cross20", schema::kCrossTable);
  Images = NewCursor(this, "Images", schema::kImagesTable);
  Images20 = NewCursor(this, "Images20", schema::kImagesTable);
  Snapshot = NewCursor(this, "Snapshot", schema::kSnapshotTable);
  Values = NewCursor(this, "Values", schema::kValuesTable);
  History = NewCursor(this, "History", schema::kHistoryTable);
  Reports = NewCursor(this, "Reports", schema::kReportsTable);
  MACRS = NewCursor(this, "MACRS", schema::kMacrsTable);

  // Lists: every stored field and the calculated difference of a policy.
  AddFieldsExcept(*Lists, schema::kListsTable, {});
  // ListsSR7000 keeps the field made last, and the cast to a currency field is not checked. This
  // relies on the table having a single calculated field, of type Currency; a second one would
  // need a pointer and a calculation of its own.
  for (const schema::FieldSpec& spec : schema::kListsTable.CalculatedFields)
    ListsSR7000 = static_cast<db::TCurrencyField*>(AddField(*Lists, spec, db::fkCalculated));
  // These look-ups must follow the adding of the fields, or they would find nothing. The pointers
  // are kept so that ListsCalcFields need not search by name for each row, and they stay good as
  // long as Lists keeps the same field objects.
  listType_ = Lists->FindField(schema::lists::ListType.Name);
  listCoverage_ = Lists->FindField(schema::lists::Coverage.Name);
  listReplacement_ = Lists->FindField(schema::lists::ReplacementValue.Name);
  Lists->OnCalcFields = [this](db::TDataSet*) { ListsCalcFields(); };

  // Lists40 and Items show just the fields in their lists, so a new column of the table stays
  // unseen there until it is added to the list. Images20 works the other way: it picks up a new
  // column by itself unless the column is named among the omitted ones.
  AddFields(*Lists40, schema::kListsTable, kLists40Fields);
  AddFields(*Items, schema::kItemsTable, kItemsFields);
  AddFieldsExcept(*Images20, schema::kImagesTable, kImages20Omitted);

  dsSystem = NewSource(this, "dsSystem", System);
  dsBooks = NewSource(this, "dsBooks", Books);
  dsItems = NewSource(this, "dsItems", Items);
  dsItems20 = NewSource(this, "dsItems20", Items20);
  dsLists = NewSource(this, "dsLists", Lists);
  // Typing in a control bound to this source does not put Lists into edit mode; code has to start
  // the edit itself.
  dsLists->SetAutoEdit(false);
  dsLists20 = NewSource(this, "dsLists20", Lists20);
  dsLists30 = NewSource(this, "dsLists30", Lists30);
  dsLists40 = NewSource(this, "dsLists40", Lists40);
  dsAddress = NewSource(this, "dsAddress", Address);
  dsImages = NewSource(this, "dsImages", Images);
  dsImages20 = NewSource(this, "dsImages20", Images20);
  dsCross = NewSource(this, "dsCross", Cross);
  dsSnapshot = NewSource(this, "dsSnapshot", Snapshot);
  dsMACRS = NewSource(this, "dsMACRS", MACRS);
  dsReports = NewSource(this, "dsReports", Reports);
  dsHistory = NewSource(this, "dsHistory", nullptr);
  dsCross20 = NewSource(this, "dsCross20", nullptr);
  dsValues = NewSource(this, "dsValues", nullptr);
}

TDataMod::~TDataMod() {
  // The cursors close with the database before the components go, so that
  // no cursor outlives the connection it reads through.
  try {
    CorvaleDB->SetConnected(false);
  } catch (const std::exception& e) {
    // The error is reported and goes no further, because an exception that leaves a destructor
    // ends the program.
    ReportError(std::string("closing the database: ") + e.what());
  }
  // The shared pointer is cleared only if it still names this module, so destroying one module
  // does not hide another that has taken its place.
  if (DataMod == this) DataMod = nullptr;
}

// Returns true with System, Books and Lists open. False means that the user has been told and the
// end of the program asked for, so the caller must not go on to the tables. Exceptions that are
// not database errors pass through to the caller.
bool TDataMod::DataModCreate() {
  // An existing list is kept, so a second call neither loses the search history nor leaks the
  // list.
  if (!ListFind.FindHistory) ListFind.FindHistory = new rtl::TStringList();
  DetectWindowsVersion();
  // A damaged page met while the tables open has marked the file for
  // repair: connecting once more asks the user whether to repair it. A
  // second damage (the user said no, or the file could not be marked)
  // ends the start with what was found.
  for (int attempt = 0;; ++attempt) {
    try {
      return ConnectAndOpenTables();
    } catch (const zdb::EZDBDamagedPage& e) {
      // At attempt 0 the damage leads to closing and one more round; at attempt 1 it ends the
      // start. The loop thus connects at most twice.
      if (attempt > 0) {
        EndOnDatabaseError(e.Message());
        return false;
      }
      try {
        for (zdb::TZDBTable* cursor : {System, Books, Lists}) cursor->Close();
        CorvaleDB->SetConnected(false);
      } catch (const std::exception& closing) {
        // A failure while closing is only reported, so that the second attempt, and with it the
        // question about the repair, still takes place.
        ReportError(std::string("closing the damaged database: ") + closing.what());
      }
    } catch (const db::EDatabaseError& e) {
      EndOnDatabaseError(e.Message());
      return false;
    } catch (const zdb::EZDBException& e) {
      EndOnDatabaseError(e.Message());
      return false;
    }
  }
}

// Connects, checks the file and opens the three starting tables in a fixed order, showing progress
// after each. A refused file is handled here and gives false; errors of the engine are thrown on
// to DataModCreate, which decides between a second attempt and the end.
bool TDataMod::ConnectAndOpenTables() {
  if (LegacyWindows) {
    SplashActive = Splash != nullptr;
    try {
      // This first call also serves as a trial: if the splash window cannot show the text,
      // SplashActive is turned off and the later ShowProgress calls return at once, so a display
      // problem does not stop the start.
      ShowProgress(ProgressText(kLoading, 3));
    } catch (const std::exception&) {
      SplashActive = false;
    }
  }
  // The file must be this program's and its alone to write: both are
  // known before anything is written to it.
  CorvaleDB->SetConnected(true);
  if (const std::string refusal = OpenRefusal(*CorvaleDB); !refusal.empty()) {
    // Disconnects before the message is shown, so that the file is not held open while the box
    // waits for the user.
    CorvaleDB->SetConnected(false);
    EndOnDatabaseError(refusal);
    return false;
  }
  OpenOnIndex(*System, schema::system::PrimaryIndex);
  ShowProgress(ProgressText(kLoading, 6));
  OpenOnIndex(*Books, schema::books::PrimaryIndex);
  ShowProgress(ProgressText(kLoading, 9));
  OpenOnIndex(*Lists, schema::lists::PrimaryIndex);
  ShowProgress(ProgressText(kLoading, 12));
  return true;
}

void TDataMod::DataModDestroy() {
  delete ListFind.FindHistory;
  // Set to null because ListFind outlives this module: a later Reset would otherwise delete the
  // list again, and a later DataModCreate would take the dead pointer for a list.
  ListFind.FindHistory = nullptr;
  ListFind.FindStartName.clear();
  ListFind.FindText.clear();
  HistoryChange.HistoryItemName.clear();
}

// Opens again only the three tables that the start opens. After CloseTables the database is
// disconnected, and the first opening connects it. Nothing is caught here, so an error reaches the
// caller with the tables after the failing one still closed.
void TDataMod::ReopenTables() {
  OpenOnIndex(*System, schema::system::PrimaryIndex);
  OpenOnIndex(*Books, schema::books::PrimaryIndex);
  ShowProgress(ProgressText(kReloading, 3));
  OpenOnIndex(*Lists, schema::lists::PrimaryIndex);
  ShowProgress(ProgressText(kReloading, 6));
}

// Ends with the database disconnected and the module's cursors closed. Cursors beyond the three
// that ReopenTables opens stay closed until their users open them, for instance through
// OpenOnFirstUse.
void TDataMod::CloseTables() {
  for (zdb::TZDBTable* cursor :
       {System, Books, Images, Images20, Items, Items20, Lists, Lists20, Lists30, Lists40, Address,
        Cross, Cross20, Snapshot, History, Values, MACRS}) {
    cursor->Close();
  }
  // Disconnecting closes Reports as well: a database closes every dataset
  // that reads through it, and its users open it again.
  CorvaleDB->SetConnected(false);
}

void TDataMod::OpenOnFirstUse(zdb::TZDBTable& cursor, std::string_view indexName) {
  if (!cursor.Active()) cursor.Open();
  // The index is set on each call, also when the cursor was open already, because an earlier user
  // may have left it on another one. Callers can thus rely on the order they name without asking
  // who used the cursor before.
  cursor.SetIndexName(std::string(indexName));
}

void TDataMod::ListsCalcFields() {
  // Read on every fetch of every list row: the type letter fits a short
  // string, so nothing here allocates.
  rtl::Currency difference;
  // Only a policy row, type letter I, gets a difference: coverage 1000 less replacement value 250
  // gives 750, and a value above the coverage gives a negative amount. Other rows keep the zero
  // that difference starts with, which is still assigned below so that no amount of an earlier row
  // remains.
  if (listType_->AsString() == "I")
    difference = listCoverage_->AsCurrency() - listReplacement_->AsCurrency();
  ListsSR7000->SetAsCurrency(difference);
}

void TDataMod::ShowProgress(std::string_view text) {
  // Splash is tested on each call as well, because ReopenTables comes here long after the start,
  // when the window may be gone.
  if (!SplashActive || !LegacyWindows || !Splash) return;
  Splash->lblPgmLoad->SetCaption(std::string(text));
  // Repaint draws the label at once; the opening of the tables keeps the thread busy, so an
  // ordinary paint request would wait until it is over.
  Splash->lblPgmLoad->Repaint();
}

void TDataMod::SetListEntryDefaults(zdb::TZDBTable& cursor) {
  // The current time is taken at the call, so each new entry gets its own. The values are only
  // set, not posted, and the cursor must already be inserting or editing.
  SetFieldsFrom(cursor, schema::ListEntryDefaults(rtl::Now()));
}

// Copies the row's values into the cursor's current record without posting it; the caller starts
// the insert or edit before and posts after. Fields named in leaveOut keep what they hold, as do
// fields the row has no value for.
void TDataMod::SetFieldsFrom(zdb::TZDBTable& cursor, const schema::Row& row,
                             std::initializer_list<schema::FieldSpec> leaveOut) {
  for (const schema::FieldAssignment& a : row.Values()) {
    bool left = false;
    for (const schema::FieldSpec& f : leaveOut) left = left || f.Name == a.Field->Name;
    if (left) continue;
    db::TField* field = cursor.FindField(a.Field->Name);
    // A cursor that shows only part of its table lacks some of the row's fields, and a calculated
    // field cannot be stored. Both are passed over, so one row can serve cursors with different
    // field sets.
    if (!field || field->FieldKind() != db::fkData) continue;
    // The branch is chosen at compile time by the exact type held, so a bool is not taken for an
    // integer. A type without a branch of its own falls to the text case, and fails to compile if
    // it has no empty().
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int32_t>) {
            field->SetAsInteger(value);
          } else if constexpr (std::is_same_v<T, bool>) {
            field->SetAsBoolean(value);
          } else if constexpr (std::is_same_v<T, rtl::Currency>) {
            field->SetAsCurrency(value);
          } else if constexpr (std::is_same_v<T, double>) {
            // A double stands for both plain numbers and dates in a row, so the field's declared
            // type decides: Float is stored as a number, anything else as a date and time.
            if (a.Field->Type == schema::FieldType::Float)
              field->SetAsFloat(value);
            else
              field->SetAsDateTime(value);
          } else if (value.empty()) {
            // Blank texts and memos are stored as no value, as the
            // delivered rows store them.
            field->Clear();
          } else {
            field->SetAsString(value);
          }
        },
        a.Value);
  }
}

}  // namespace app
