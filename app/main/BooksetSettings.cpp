#include "app/main/BooksetSettings.h"

#include <cmath>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/main/BooksetRow.h"
#include "app/main/ListFonts.h"
#include "app/main/NameCaches.h"
#include "platform/db/Field.h"
#include "schema/BooksFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

std::string ListDisplayZero;
std::string CurrentBooksetName;
bool DeleteGuardOn = false;
bool ContactPanelShown = false;
std::string BooksetTitle;
int32_t BackupReminderDays = 0;
bool BackupReminderOn = false;
bool BeepOnAdditions = false;
bool BeepOnChanges = false;
bool BeepOnDeletions = false;
bool CategoryRequired = false;
bool RequireBoxLocation = false;
bool RequireItemLocation = false;
bool RequireBoxSize = false;
bool RequireItemSize = false;
bool RequireRoomSize = false;
bool BoxFullLimitOn = false;
bool RoomFullLimitOn = false;
bool NegativeWithMinus = false;
bool ConfirmAdditions = false;
bool ConfirmChanges = false;
bool ConfirmDeletions = false;
bool ConfirmNameChanges = false;
bool EnterMovesFocus = false;
bool BenefactorRequired = false;
bool MerchantRequired = false;
bool BuyerRequired = false;
bool BackupDescriptionsOn = false;
char AllItemsColumnMode = 'F';
bool InstallWarningOn = false;
bool MacrsEnabled = false;
bool FirstRunPending = false;
bool WindowsClassicOption = false;
TEntryDefaults EntryDefaults;
char CurrentValueBasis = ' ';
double PaidPercent = 0;
double ReplacementPercent = 0;
int32_t PlaceCount = 0;
int32_t RoomListPlace = 0;
bool RememberMainWindow = false;
bool MainWindowMaximized = false;
std::string StoredUserPassword;
bool GridGrayedOut = false;
int32_t ItemEditorTop = 0;
int32_t ItemEditorLeft = 0;
ui::TFont ListFont;
int32_t ListRowHeight = 0;
TWindowPlacement PictureWindowPlacement;
bool PictureShowItemName = false;
bool PictureWrapImages = false;
bool PictureAutosize = false;
int32_t LastRunThroughDate = 0;
int32_t ValueGridMaxYears = 0;
rtl::TDateTime RunStartTime = 0;

int32_t MaxBookNumber = 0;
int32_t MaxBoxes = 0;
int32_t MaxListEntries = 0;
int32_t MaxItemRecords = 0;
rtl::Currency MaxBookValue;
rtl::Currency MaxItemValue;
int32_t MaxOpenWindows = 0;
int32_t MaxImages = 0;

namespace {

// Reads the fields of the cursor's current row.
class TRowReader {
 public:
  explicit TRowReader(zdb::TZDBTable& cursor) : cursor_(cursor) {}
  db::TField* Field(const schema::FieldSpec& f) const { return rowfields::Field(cursor_, f); }
  int32_t Int(const schema::IntField& f) const { return rowfields::Int(cursor_, f); }
  bool Bool(const schema::FlagField& f) const { return rowfields::Flag(cursor_, f); }
  double Float(const schema::FloatField& f) const { return rowfields::Float(cursor_, f); }
  std::string Text(const schema::TextField& f) const { return rowfields::Text(cursor_, f); }

 private:
  zdb::TZDBTable& cursor_;
};

// The bookset's own settings, in the order of the System fields' table.
void LoadRow(const TRowReader& row) {
  ListDisplayZero = row.Text(schema::system::ListViews).substr(0, 20);
  const std::string dates = row.Text(schema::system::DateFormat);
  DayFirstOption = OptionFlag(dates, 1);
  DashDatesOption = OptionFlag(dates, 2);
  CurrentBookset = row.Int(schema::system::Bookset);
  CurrentBooksetName = row.Text(schema::system::BooksetName);
  DeleteGuardOn = row.Bool(schema::system::DeleteGuardOn);
  ContactPanelShown = row.Bool(schema::system::EditorShowsContact);
  BooksetTitle = row.Text(schema::system::BooksetTitle);
  BackupReminderDays = row.Int(schema::system::BackupReminderDays);
  BackupReminderOn = row.Bool(schema::system::BackupReminderOn);
  const std::string beeps = row.Text(schema::system::BeepOptions);
  BeepOnAdditions = OptionFlag(beeps, 1);
  BeepOnChanges = OptionFlag(beeps, 2);
  BeepOnDeletions = OptionFlag(beeps, 3);
  BeepOnMessages = OptionFlag(beeps, 4);
  CategoryRequired = row.Bool(schema::system::CategoryRequired);
  const std::string required = row.Text(schema::system::SizeOptions);
  RequireBoxLocation = OptionFlag(required, 1);
  RequireItemLocation = OptionFlag(required, 2);
  RequireBoxSize = OptionFlag(required, 3);
  RequireItemSize = OptionFlag(required, 4);
  RequireRoomSize = OptionFlag(required, 5);
  BoxFullLimitOn = OptionFlag(required, 6);
  RoomFullLimitOn = OptionFlag(required, 7);
  const std::string options = row.Text(schema::system::Options);
  NegativeWithMinus = OptionFlag(options, 3);
  ConfirmAdditions = OptionFlag(options, 4);
  ConfirmChanges = OptionFlag(options, 5);
  ConfirmDeletions = OptionFlag(options, 6);
  ConfirmNameChanges = OptionFlag(options, 7);
  EnterMovesFocus = OptionFlag(options, 8);
  BenefactorRequired = OptionFlag(options, 9);
  MerchantRequired = OptionFlag(options, 10);
  BuyerRequired = OptionFlag(options, 11);
  BackupDescriptionsOn = OptionFlag(options, 12);
  AllItemsColumnMode = options.size() >= 13 ? options[12] : 'F';
  InstallWarningOn = OptionFlag(options, 14);
  MacrsEnabled = OptionFlag(options, 15);
  FirstRunPending = OptionFlag(options, 18);
  WindowsClassicOption = OptionFlag(options, 19);
  // The box default has no field: it starts empty whenever a file's
  // settings are loaded, so that one from another file (a restore) never
  // names some other box.
  TEntryDefaults& d = EntryDefaults;
  d.Box = 0;
  d.Beneficiary = row.Int(schema::system::DefaultBeneficiary);
  d.ContingentBeneficiary = row.Int(schema::system::DefaultBeneficiary2);
  d.Policy = row.Int(schema::system::DefaultPolicy);
  d.Owner = row.Int(schema::system::DefaultOwner);
  d.Place = row.Int(schema::system::DefaultPlace);
  d.Room = row.Int(schema::system::DefaultRoom);
  d.Warranty = row.Int(schema::system::DefaultWarranty);
  const std::string uses = row.Text(schema::system::UseDefaults);
  d.UseBeneficiary = OptionFlag(uses, 1);
  d.UseContingentBeneficiary = OptionFlag(uses, 2);
  d.UseBox = OptionFlag(uses, 3);
  d.UsePolicy = OptionFlag(uses, 4);
  d.UseOwner = OptionFlag(uses, 5);
  d.UsePlace = OptionFlag(uses, 6);
  d.UseRoom = OptionFlag(uses, 7);
  d.UseWarranty = OptionFlag(uses, 8);
  const std::string basis = row.Text(schema::system::ValueBasis);
  CurrentValueBasis = basis.empty() ? ' ' : basis[0];
  PaidPercent = row.Float(schema::system::PaidPercent);
  ReplacementPercent = row.Float(schema::system::ReplacementPercent);
  PlaceCount = row.Int(schema::system::PlaceCount);
  RoomListPlace = row.Int(schema::system::RoomListPlace);
  RememberMainWindow = row.Bool(schema::system::RememberMainWindow);
  MainWindowMaximized = row.Bool(schema::system::MainWindowMaximized);
  StoredUserPassword.clear();
  for (const schema::TextField& piece :
       {schema::system::PasswordPiece1, schema::system::PasswordPiece2,
        schema::system::PasswordPiece3, schema::system::PasswordPiece4,
        schema::system::PasswordPiece5, schema::system::PasswordPiece6})
    StoredUserPassword += row.Text(piece);
  GridGrayedOut = row.Bool(schema::system::GrayEmptyGrid);
}

}  // namespace

bool OptionFlag(std::string_view options, size_t position) {
  return position >= 1 && position <= options.size() && options[position - 1] == 'T';
}

void LoadBooksetSettings() {
  TDataMod& dm = *DataMod;
  zdb::TZDBTable& system = *dm.System;
  FindBooksetRecord(0, "0214");
  const TRowReader row(system);
  CurrentBookset = row.Int(schema::system::LastActiveBookset);
  if (CurrentBookset > 0) {
    system.SetIndexName(std::string(schema::kPrimaryIndexName));
    if (!FindBooksetRecord(CurrentBookset, "")) {
      ShowMsgBox("Error on find of last active bookset[182]", "", msgkind::Warning, msgbuttons::Ok);
      FindBooksetRecord(0, "0215");
    }
  }
  LoadRow(row);

  ReloadNameCaches();

  ItemEditorTop = row.Int(schema::system::ItemEditorTop);
  ItemEditorLeft = row.Int(schema::system::ItemEditorLeft);

  ListFont =
      LoadListFont(row.Text(schema::system::ListFontName),
                   static_cast<ui::TColor>(row.Int(schema::system::ListFontColor)),
                   row.Int(schema::system::ListFontSize), row.Bool(schema::system::ListFontBold),
                   row.Bool(schema::system::ListFontItalic));
  ListRowHeight = ListRowHeightOf(ListFont);

  PictureWindowPlacement = {
      row.Int(schema::system::PictureWindowHeight), row.Int(schema::system::PictureWindowLeft),
      row.Int(schema::system::PictureWindowTop), row.Int(schema::system::PictureWindowWidth)};
  PictureShowItemName = row.Bool(schema::system::PictureShowsItemName);
  PictureWrapImages = row.Bool(schema::system::PictureWrapsImages);
  PictureAutosize = row.Bool(schema::system::PictureAutosize);
  RunStartTime = rtl::Now();
  LastRunThroughDate =
      static_cast<int32_t>(std::trunc(row.Field(schema::system::RunThroughDate)->AsDateTime()));
  ValueGridMaxYears = row.Int(schema::system::ValueGridYears);

  zdb::TZDBTable& books = *dm.Books;
  books.SetIndexName(std::string(schema::kPrimaryIndexName));
  books.First();
  if (books.IsEmpty() || rowfields::Field(books, schema::books::Bookset)->AsInteger() != 0 ||
      rowfields::Field(books, schema::books::Book)->AsInteger() != 0)
    ShowAbortBox("0194", "BOOK TABLE ZERO RECORD NOT FOUND.", "");
}

// ---- Storing

namespace {

constexpr size_t kOptionsWidth = 24;  // SC2070 and SC1910

// The option string `field` with the flags set at their positions.
void StoreFlags(zdb::TZDBTable& system, const schema::TextField& field,
                std::initializer_list<std::pair<size_t, bool>> flags) {
  rowfields::SetText(system, field,
                     WithOptionFlags(rowfields::Text(system, field), kOptionsWidth, flags));
}

}  // namespace

void StoreBackupOptions(zdb::TZDBTable& system) {
  rowfields::SetFlag(system, schema::system::BackupReminderOn, BackupReminderOn);
  rowfields::SetInt(system, schema::system::BackupReminderDays, BackupReminderDays);
  StoreFlags(system, schema::system::Options, {{12, BackupDescriptionsOn}});
}

void StoreConfirmOptions(zdb::TZDBTable& system) {
  StoreFlags(system, schema::system::BeepOptions,
             {{1, BeepOnAdditions}, {2, BeepOnChanges}, {3, BeepOnDeletions}, {4, BeepOnMessages}});
  StoreFlags(
      system, schema::system::Options,
      {{4, ConfirmAdditions}, {5, ConfirmChanges}, {6, ConfirmDeletions}, {7, ConfirmNameChanges}});
}

void StoreCurrentValueOptions(zdb::TZDBTable& system) {
  rowfields::SetText(system, schema::system::ValueBasis, std::string(1, CurrentValueBasis));
  rowfields::SetFloat(system, schema::system::PaidPercent, PaidPercent);
  rowfields::SetFloat(system, schema::system::ReplacementPercent, ReplacementPercent);
}

void StoreDateOptions(zdb::TZDBTable& system) {
  rowfields::SetText(system, schema::system::DateFormat,
                     WithOptionFlags("", 2, {{1, DayFirstOption}, {2, DashDatesOption}}));
}

void StoreGeneralOptions(zdb::TZDBTable& system) {
  rowfields::SetFlag(system, schema::system::DeleteGuardOn, DeleteGuardOn);
  rowfields::SetFlag(system, schema::system::RememberMainWindow, RememberMainWindow);
  rowfields::SetFlag(system, schema::system::CategoryRequired, CategoryRequired);
  rowfields::SetFlag(system, schema::system::GrayEmptyGrid, GridGrayedOut);
  rowfields::SetInt(system, schema::system::ValueGridYears, ValueGridMaxYears);
  StoreFlags(system, schema::system::Options,
             {{3, NegativeWithMinus},
              {8, EnterMovesFocus},
              {9, BenefactorRequired},
              {10, MerchantRequired},
              {11, BuyerRequired},
              {15, MacrsEnabled},
              {19, WindowsClassicOption}});
}

void StoreSizeLocationOptions(zdb::TZDBTable& system) {
  rowfields::SetText(system, schema::system::SizeOptions,
                     WithOptionFlags("", 7,
                                     {{1, RequireBoxLocation},
                                      {2, RequireItemLocation},
                                      {3, RequireBoxSize},
                                      {4, RequireItemSize},
                                      {5, RequireRoomSize},
                                      {6, BoxFullLimitOn},
                                      {7, RoomFullLimitOn}}));
}

void StoreEntryDefaults(zdb::TZDBTable& system) {
  const TEntryDefaults& d = EntryDefaults;
  rowfields::SetText(system, schema::system::UseDefaults,
                     WithOptionFlags("", 8,
                                     {{1, d.UseBeneficiary},
                                      {2, d.UseContingentBeneficiary},
                                      {3, d.UseBox},
                                      {4, d.UsePolicy},
                                      {5, d.UseOwner},
                                      {6, d.UsePlace},
                                      {7, d.UseRoom},
                                      {8, d.UseWarranty}}));
  const struct {
    schema::IntField field;
    int32_t number;
  } numbers[] = {{schema::system::DefaultBeneficiary, d.Beneficiary},
                 {schema::system::DefaultBeneficiary2, d.ContingentBeneficiary},
                 {schema::system::DefaultPolicy, d.Policy},
                 {schema::system::DefaultOwner, d.Owner},
                 {schema::system::DefaultPlace, d.Place},
                 {schema::system::DefaultRoom, d.Room},
                 {schema::system::DefaultWarranty, d.Warranty}};
  for (const auto& n : numbers) rowfields::SetInt(system, n.field, n.number);
}

void StoreListFont(zdb::TZDBTable& system) {
  rowfields::SetText(system, schema::system::ListFontName, ListFont.Name());
  rowfields::SetInt(system, schema::system::ListFontColor, static_cast<int32_t>(ListFont.Color()));
  rowfields::SetInt(system, schema::system::ListFontSize, ListFont.Size());
  rowfields::SetFlag(system, schema::system::ListFontBold, ListFont.Style().Contains(ui::fsBold));
  rowfields::SetFlag(system, schema::system::ListFontItalic,
                     ListFont.Style().Contains(ui::fsItalic));
}

void SetValueLimits() {
  MaxBookNumber = 5025;
  MaxBoxes = 1000000;
  MaxListEntries = 32000;
  MaxItemRecords = 2000000000;
  MaxBookValue = rtl::Currency::FromScaled(9999999999900);  // 999,999,999.99
  MaxItemValue = rtl::Currency::FromScaled(9999999900);     // 999,999.99
  MaxOpenWindows = 50;
  MaxImages = 2000000000;
}

}  // namespace app
