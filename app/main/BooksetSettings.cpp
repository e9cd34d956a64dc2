#include "app/main/BooksetSettings.h"

#include <cmath>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/SharedSettings.h"
#include "app/main/ListFonts.h"
#include "app/main/NameCaches.h"
#include "platform/db/Field.h"
#include "schema/Schema.h"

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
  db::TField* Field(const char* name) const { return cursor_.FieldByName(name); }
  int32_t Int(const char* name) const { return Field(name)->AsInteger(); }
  bool Bool(const char* name) const { return Field(name)->AsBoolean(); }
  double Float(const char* name) const { return Field(name)->AsFloat(); }
  std::string Text(const char* name) const { return Field(name)->AsString(); }

 private:
  zdb::TZDBTable& cursor_;
};

// The bookset's own settings, in the order of the System fields' table.
void LoadRow(const TRowReader& row) {
  ListDisplayZero = row.Text("SC1020").substr(0, 20);
  const std::string dates = row.Text("SC0180");
  DayFirstOption = OptionFlag(dates, 1);
  DashDatesOption = OptionFlag(dates, 2);
  CurrentBookset = row.Int("SC0000");
  CurrentBooksetName = row.Text("SC0015");
  DeleteGuardOn = row.Bool("SC0410");
  ContactPanelShown = row.Bool("SC0200");
  BooksetTitle = row.Text("SC0040");
  BackupReminderDays = row.Int("SC0420");
  BackupReminderOn = row.Bool("SC0190");
  const std::string beeps = row.Text("SC1910");
  BeepOnAdditions = OptionFlag(beeps, 1);
  BeepOnChanges = OptionFlag(beeps, 2);
  BeepOnDeletions = OptionFlag(beeps, 3);
  BeepOnMessages = OptionFlag(beeps, 4);
  CategoryRequired = row.Bool("SC1010");
  const std::string required = row.Text("SC2350");
  RequireBoxLocation = OptionFlag(required, 1);
  RequireItemLocation = OptionFlag(required, 2);
  RequireBoxSize = OptionFlag(required, 3);
  RequireItemSize = OptionFlag(required, 4);
  RequireRoomSize = OptionFlag(required, 5);
  BoxFullLimitOn = OptionFlag(required, 6);
  RoomFullLimitOn = OptionFlag(required, 7);
  const std::string options = row.Text("SC2070");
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
  d.Beneficiary = row.Int("SC2360");
  d.ContingentBeneficiary = row.Int("SC2370");
  d.Policy = row.Int("SC2380");
  d.Owner = row.Int("SC2390");
  d.Place = row.Int("SC2400");
  d.Room = row.Int("SC2410");
  d.Warranty = row.Int("SC2420");
  const std::string uses = row.Text("SC2430");
  d.UseBeneficiary = OptionFlag(uses, 1);
  d.UseContingentBeneficiary = OptionFlag(uses, 2);
  d.UseBox = OptionFlag(uses, 3);
  d.UsePolicy = OptionFlag(uses, 4);
  d.UseOwner = OptionFlag(uses, 5);
  d.UsePlace = OptionFlag(uses, 6);
  d.UseRoom = OptionFlag(uses, 7);
  d.UseWarranty = OptionFlag(uses, 8);
  const std::string basis = row.Text("SC1970");
  CurrentValueBasis = basis.empty() ? ' ' : basis[0];
  PaidPercent = row.Float("SC1980");
  ReplacementPercent = row.Float("SC1990");
  PlaceCount = row.Int("SC0960");
  RoomListPlace = row.Int("SC1100");
  RememberMainWindow = row.Bool("SC0470");
  MainWindowMaximized = row.Bool("SC1400");
  StoredUserPassword.clear();
  for (const char* piece : {"SC0240", "SC0465", "SC0080", "SC0325", "SC1005", "SC0155"})
    StoredUserPassword += row.Text(piece);
  GridGrayedOut = row.Bool("SC1050");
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
  CurrentBookset = row.Int("SC1390");
  if (CurrentBookset > 0) {
    system.SetIndexName(std::string(schema::kPrimaryIndexName));
    if (!FindBooksetRecord(CurrentBookset, "")) {
      ShowMsgBox("Error on find of last active bookset[182]", "", msgkind::Warning, msgbuttons::Ok);
      FindBooksetRecord(0, "0215");
    }
  }
  LoadRow(row);

  ReloadNameCaches();

  ItemEditorTop = row.Int("SC1030");
  ItemEditorLeft = row.Int("SC1040");

  ListFont = LoadListFont(row.Text("SC1450"), static_cast<ui::TColor>(row.Int("SC1460")),
                          row.Int("SC1470"), row.Bool("SC1480"), row.Bool("SC1490"));
  ListRowHeight = ListRowHeightOf(ListFont);

  PictureWindowPlacement = {row.Int("SC0330"), row.Int("SC0340"), row.Int("SC0350"),
                            row.Int("SC0360")};
  PictureShowItemName = row.Bool("SC0370");
  PictureWrapImages = row.Bool("SC0375");
  PictureAutosize = row.Bool("SC1000");
  RunStartTime = rtl::Now();
  LastRunThroughDate = static_cast<int32_t>(std::trunc(row.Field("SC2005")->AsDateTime()));
  ValueGridMaxYears = row.Int("SC2610");

  zdb::TZDBTable& books = *dm.Books;
  books.SetIndexName(std::string(schema::kPrimaryIndexName));
  books.First();
  if (books.IsEmpty() || books.FieldByName("BK0000")->AsInteger() != 0 ||
      books.FieldByName("BK0005")->AsInteger() != 0)
    ShowAbortBox("0194", "BOOK TABLE ZERO RECORD NOT FOUND.", "");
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
