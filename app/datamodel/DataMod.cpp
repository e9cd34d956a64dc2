#include "app/datamodel/DataMod.h"

#include <cstdio>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>

#include "app/datamodel/Splash.h"
#include "app/datamodel/WindowsVersion.h"
#include "engine/foundation/ZDBException.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredRows.h"
#include "schema/Schema.h"

namespace app {

TDataMod* DataMod = nullptr;

rtl::TStringList* FindHistory = nullptr;
bool FindCaseSensitive = false;
bool FindWholeWords = false;
bool FindForward = true;
bool FindFromStart = true;
int16_t FindFieldChoice = 0;
int32_t FindParent = 0;
std::string FindStartName;
std::string FindText;
std::string HistoryItemName;

namespace {

// The fields Lists40 shows: what the list browser and the list reports read.
constexpr std::string_view kLists40Fields[] = {
    "SR0000", "SR0010", "SR0020", "SR0024", "SR0030", "SR0040", "SR0050", "SR0060", "SR0070",
    "SR0090", "SR0100", "SR0110", "SR0130", "SR0140", "SR0150", "SR0160", "SR0230", "SR0240",
    "SR0250", "SR0260", "SR0265", "SR0270", "SR0275", "SR0280", "SR0285", "SR0290", "SR0300",
    "SR0330", "SR0340", "SR0370", "SR0380", "SR0390", "SR0400", "SR0410", "SR0420", "SR0442",
    "SR0443", "SR0445", "SR1110", "SR1120", "SR1130", "SR3000", "SR3010"};

// The fields Items shows: what the item lists and the jobs read.
constexpr std::string_view kItemsFields[] = {
    "IT0000", "IT0010", "IT0020", "IT0030", "IT0040", "IT0050", "IT0060", "IT0065", "IT0066",
    "IT0070", "IT0074", "IT0080", "IT0084", "IT0090", "IT0094", "IT0100", "IT0110", "IT0120",
    "IT0130", "IT0140", "IT0150", "IT0160", "IT0170", "IT0180", "IT0190", "IT0200", "IT0210",
    "IT0220", "IT0230", "IT0240", "IT0250", "IT0260", "IT0270", "IT0280", "IT0290", "IT0300",
    "IT0310", "IT0320", "IT0325", "IT0330", "IT0340", "IT0350", "IT0360", "IT0370", "IT0380",
    "IT0390", "IT0400", "IT0410", "IT0420", "IT0430", "IT0440", "IT0445", "IT0450", "IT0460",
    "IT0470", "IT0480", "IT0490", "IT0520", "IT0530", "IT0540", "IT0550", "IT0575", "IT0580",
    "IT0590", "IT0600", "IT0620", "IT0630", "IT0650", "IT0660", "IT0670", "IT0680", "IT0690",
    "IT0700", "IT0710", "IT0720", "IT0740", "IT0810", "IT0850", "IT0920", "IT0930", "IT0940",
    "IT1110", "IT1120", "IT1130", "IT1140", "IT1150", "IT1160", "IT1170", "IT1180", "IT1210",
    "IT1220", "IT1230", "IT9010", "IT3010", "IT3000"};

// The picture fields Images20 leaves out.
constexpr std::string_view kImages20Omitted[] = {"IM0230", "IM0240", "IM0250"};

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
  db::TField* field = db::CreateFieldOfType(DataTypeOf(spec.Type), &cursor);
  field->SetFieldName(std::string(spec.Name));
  if (spec.Type == schema::FieldType::String) field->SetSize(spec.Size);
  field->SetRequired(spec.Required);
  field->SetFieldKind(kind);
  field->SetDataSet(&cursor);
  return field;
}

void AddFields(zdb::TZDBTable& cursor, const schema::TableSpec& table,
               std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    const schema::FieldSpec* spec = table.FindField(name);
    if (!spec)
      throw std::logic_error("no field " + std::string(name) + " in " + std::string(table.Name));
    AddField(cursor, *spec);
  }
}

void AddFieldsExcept(zdb::TZDBTable& cursor, const schema::TableSpec& table,
                     std::span<const std::string_view> omitted) {
  for (const schema::FieldSpec& spec : table.Fields) {
    bool left = false;
    for (std::string_view name : omitted) left = left || name == spec.Name;
    if (!left) AddField(cursor, spec);
  }
}

zdb::TZDBTable* NewCursor(rtl::TComponent* owner, std::string name,
                          const schema::TableSpec& table) {
  auto* cursor = new zdb::TZDBTable(owner);
  cursor->SetName(std::move(name));
  cursor->SetDatabaseName(std::string(kDatabaseAlias));
  cursor->SetTableName(std::string(table.Name));
  cursor->SetReadOnly(false);
  cursor->SetExclusive(false);
  return cursor;
}

db::TDataSource* NewSource(rtl::TComponent* owner, std::string name, db::TDataSet* dataSet) {
  auto* source = new db::TDataSource(owner);
  source->SetName(std::move(name));
  if (dataSet) source->SetDataSet(dataSet);
  return source;
}

// Opens a cursor on an index; opening the first one connects the database.
void OpenOnIndex(zdb::TZDBTable& cursor, std::string_view indexName) {
  cursor.SetIndexName(std::string(indexName));
  cursor.Open();
}

// The loading texts of the splash window: the base text, `blanks` blanks
// and three dots.
std::string ProgressText(std::string_view base, size_t blanks) {
  return std::string(base) + std::string(blanks, ' ') + "...";
}
constexpr std::string_view kLoading = "program loading - please wait";
constexpr std::string_view kReloading = "program reloading - please wait";

// Ends the program because the database could not be opened: the message
// goes to stderr and to a plain message box, and the message loop ends as
// soon as it starts.
void EndOnDatabaseError(const std::string& message) {
  std::fprintf(stderr, "Tallyo: %s\n", message.c_str());
  ui::MessageBox(message, "Tallyo", ui::MB_OK | ui::MB_ICONERROR);
  if (ui::Application) ui::Application->Terminate();
}

}  // namespace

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

  System = NewCursor(this, "System", schema::kSystemTable);
  Books = NewCursor(this, "Books", schema::kBooksTable);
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
  for (const schema::FieldSpec& spec : schema::kListsTable.CalculatedFields)
    ListsSR7000 = static_cast<db::TCurrencyField*>(AddField(*Lists, spec, db::fkCalculated));
  listType_ = Lists->FindField("SR0020");
  listCoverage_ = Lists->FindField("SR0285");
  listReplacement_ = Lists->FindField("SR0270");
  Lists->OnCalcFields = [this](db::TDataSet*) { ListsCalcFields(); };

  AddFields(*Lists40, schema::kListsTable, kLists40Fields);
  AddFields(*Items, schema::kItemsTable, kItemsFields);
  AddFieldsExcept(*Images20, schema::kImagesTable, kImages20Omitted);

  dsSystem = NewSource(this, "dsSystem", System);
  dsBooks = NewSource(this, "dsBooks", Books);
  dsItems = NewSource(this, "dsItems", Items);
  dsItems20 = NewSource(this, "dsItems20", Items20);
  dsLists = NewSource(this, "dsLists", Lists);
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
    std::fprintf(stderr, "Tallyo: closing the database: %s\n", e.what());
  }
  if (DataMod == this) DataMod = nullptr;
}

bool TDataMod::DataModCreate() {
  if (!FindHistory) FindHistory = new rtl::TStringList();
  DetectWindowsVersion();
  try {
    if (LegacyWindows) {
      SplashActive = Splash != nullptr;
      try {
        ShowProgress(ProgressText(kLoading, 3));
      } catch (const std::exception&) {
        SplashActive = false;
      }
    }
    OpenOnIndex(*System, schema::kPrimaryIndexName);
    ShowProgress(ProgressText(kLoading, 6));
    OpenOnIndex(*Books, schema::kPrimaryIndexName);
    ShowProgress(ProgressText(kLoading, 9));
    OpenOnIndex(*Lists, schema::kPrimaryIndexName);
    ShowProgress(ProgressText(kLoading, 12));
  } catch (const db::EDatabaseError& e) {
    EndOnDatabaseError(e.Message());
    return false;
  } catch (const zdb::EZDBException& e) {
    EndOnDatabaseError(e.Message());
    return false;
  }
  return true;
}

void TDataMod::DataModDestroy() {
  delete FindHistory;
  FindHistory = nullptr;
  FindStartName.clear();
  FindText.clear();
  HistoryItemName.clear();
}

void TDataMod::ReopenTables() {
  OpenOnIndex(*System, schema::kPrimaryIndexName);
  OpenOnIndex(*Books, schema::kPrimaryIndexName);
  ShowProgress(ProgressText(kReloading, 3));
  OpenOnIndex(*Lists, schema::kPrimaryIndexName);
  ShowProgress(ProgressText(kReloading, 6));
}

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
  cursor.SetIndexName(std::string(indexName));
}

void TDataMod::ListsCalcFields() {
  // Read on every fetch of every list row: the type letter fits a short
  // string, so nothing here allocates.
  rtl::Currency difference;
  if (listType_->AsString() == "I")
    difference = listCoverage_->AsCurrency() - listReplacement_->AsCurrency();
  ListsSR7000->SetAsCurrency(difference);
}

void TDataMod::ShowProgress(std::string_view text) {
  if (!SplashActive || !LegacyWindows || !Splash) return;
  Splash->lblPgmLoad->SetCaption(std::string(text));
  Splash->lblPgmLoad->Repaint();
}

void TDataMod::SetListEntryDefaults(zdb::TZDBTable& cursor) {
  const schema::Row defaults = schema::ListEntryDefaults(rtl::Now());
  for (const schema::FieldAssignment& a : defaults.Values()) {
    db::TField* field = cursor.FindField(a.Field->Name);
    if (!field || field->FieldKind() != db::fkData) continue;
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
