/*
 * Moves a bookset's options between its System row and the settings in memory. Loading finds the
 * zero record, follows its last active bookset to that bookset's row, and fills Settings and a few
 * shared globals from it, then checks that Books begins with its zero record. Each storing routine
 * writes one group of options back into a System cursor that the caller has already put in edit
 * mode, and leaves the posting to the caller. Many options are single characters in shared "T"/"F"
 * strings, so the positions used in loading and storing must stay the same.
 */
#include "app/main/BooksetSettings.h"

#include <cmath>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetRow.h"
#include "app/main/ListFonts.h"
#include "app/main/NameCaches.h"
#include "platform/db/Field.h"
#include "schema/BooksFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

TBooksetSettings Settings;

namespace {
// Registers the reset of Settings during static initialization. Settings is defined above it in
// the same file, so it is already constructed by then.
const TStateReset kSettingsReset([] { Settings.Reset(); });
}  // namespace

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
  // A reference, not a copy of the row: when the cursor moves, the same reader returns the new
  // row's fields.
  zdb::TZDBTable& cursor_;
};

// The bookset's own settings, in the order of the System fields' table.
void LoadRow(const TRowReader& row) {
  // At most 20 characters are kept; a shorter text is taken whole.
  Settings.ListDisplayZero = row.Text(schema::system::ListViews).substr(0, 20);
  const std::string dates = row.Text(schema::system::DateFormat);
  DayFirstOption = OptionFlag(dates, 1);
  DashDatesOption = OptionFlag(dates, 2);
  // Taken from the row actually loaded, so that after a fallback to the zero record the number no
  // longer names the bookset that could not be found.
  CurrentBookset = row.Int(schema::system::Bookset);
  Settings.CurrentBooksetName = row.Text(schema::system::BooksetName);
  Settings.DeleteGuardOn = row.Bool(schema::system::DeleteGuardOn);
  Settings.ContactPanelShown = row.Bool(schema::system::EditorShowsContact);
  Settings.BooksetTitle = row.Text(schema::system::BooksetTitle);
  Settings.BackupReminderDays = row.Int(schema::system::BackupReminderDays);
  Settings.BackupReminderOn = row.Bool(schema::system::BackupReminderOn);
  const std::string beeps = row.Text(schema::system::BeepOptions);
  Settings.BeepOnAdditions = OptionFlag(beeps, 1);
  Settings.BeepOnChanges = OptionFlag(beeps, 2);
  Settings.BeepOnDeletions = OptionFlag(beeps, 3);
  BeepOnMessages = OptionFlag(beeps, 4);
  Settings.CategoryRequired = row.Bool(schema::system::CategoryRequired);
  // These seven positions mirror StoreSizeLocationOptions; a change in one needs the same change
  // in the other.
  const std::string required = row.Text(schema::system::SizeOptions);
  Settings.RequireBoxLocation = OptionFlag(required, 1);
  Settings.RequireItemLocation = OptionFlag(required, 2);
  Settings.RequireBoxSize = OptionFlag(required, 3);
  Settings.RequireItemSize = OptionFlag(required, 4);
  Settings.RequireRoomSize = OptionFlag(required, 5);
  Settings.BoxFullLimitOn = OptionFlag(required, 6);
  Settings.RoomFullLimitOn = OptionFlag(required, 7);
  // One string shared by several option groups. StoreBackupOptions, StoreConfirmOptions and
  // StoreGeneralOptions each write their own positions in it; 13, 14 and 18 are read here, but
  // those routines leave them as stored.
  const std::string options = row.Text(schema::system::Options);
  Settings.NegativeWithMinus = OptionFlag(options, 3);
  Settings.ConfirmAdditions = OptionFlag(options, 4);
  Settings.ConfirmChanges = OptionFlag(options, 5);
  Settings.ConfirmDeletions = OptionFlag(options, 6);
  Settings.ConfirmNameChanges = OptionFlag(options, 7);
  Settings.EnterMovesFocus = OptionFlag(options, 8);
  Settings.BenefactorRequired = OptionFlag(options, 9);
  Settings.MerchantRequired = OptionFlag(options, 10);
  Settings.BuyerRequired = OptionFlag(options, 11);
  Settings.BackupDescriptionsOn = OptionFlag(options, 12);
  // Position 13 is kept as a character rather than a yes or no, so index 12 is read directly after
  // a length check. A shorter string gives 'F'.
  Settings.AllItemsColumnMode = options.size() >= 13 ? options[12] : 'F';
  Settings.InstallWarningOn = OptionFlag(options, 14);
  Settings.MacrsEnabled = OptionFlag(options, 15);
  Settings.FirstRunPending = OptionFlag(options, 18);
  Settings.WindowsClassicOption = OptionFlag(options, 19);
  // The box default has no field: it starts empty whenever a file's
  // settings are loaded, so that one from another file (a restore) never
  // names some other box.
  TEntryDefaults& d = Settings.EntryDefaults;
  d.Box = 0;
  d.Beneficiary = row.Int(schema::system::DefaultBeneficiary);
  d.ContingentBeneficiary = row.Int(schema::system::DefaultBeneficiary2);
  d.Policy = row.Int(schema::system::DefaultPolicy);
  d.Owner = row.Int(schema::system::DefaultOwner);
  d.Place = row.Int(schema::system::DefaultPlace);
  d.Room = row.Int(schema::system::DefaultRoom);
  d.Warranty = row.Int(schema::system::DefaultWarranty);
  // The order of these eight flags is that of StoreEntryDefaults, and differs from the order of
  // the numbers above.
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
  // An empty field becomes a blank, so there is always one character for StoreCurrentValueOptions
  // to write back.
  Settings.CurrentValueBasis = basis.empty() ? ' ' : basis[0];
  Settings.PaidPercent = row.Float(schema::system::PaidPercent);
  Settings.ReplacementPercent = row.Float(schema::system::ReplacementPercent);
  Settings.PlaceCount = row.Int(schema::system::PlaceCount);
  Settings.RoomListPlace = row.Int(schema::system::RoomListPlace);
  Settings.RememberMainWindow = row.Bool(schema::system::RememberMainWindow);
  Settings.MainWindowMaximized = row.Bool(schema::system::MainWindowMaximized);
  // Emptied first because the pieces are appended: without this a second load would add to the
  // text of the first. The pieces must be joined in the order listed.
  Settings.StoredUserPassword.clear();
  for (const schema::TextField& piece :
       {schema::system::PasswordPiece1, schema::system::PasswordPiece2,
        schema::system::PasswordPiece3, schema::system::PasswordPiece4,
        schema::system::PasswordPiece5, schema::system::PasswordPiece6})
    Settings.StoredUserPassword += row.Text(piece);
  Settings.GridGrayedOut = row.Bool(schema::system::GrayEmptyGrid);
}

}  // namespace

bool OptionFlag(std::string_view options, size_t position) {
  // The range is checked before the index is used, since position 0 would wrap around to a huge
  // index. In "FTF" position 2 is on, while position 4 is off because it lies past the end. Only a
  // capital 'T' counts.
  return position >= 1 && position <= options.size() && options[position - 1] == 'T';
}

void LoadBooksetSettings() {
  TDataMod& dm = *DataMod;
  zdb::TZDBTable& system = *dm.System;
  FindBooksetRecord(0, "0214");
  // Made while the cursor is on the zero record, yet used for the bookset's row too, because it
  // follows the cursor.
  const TRowReader row(system);
  // Provisional: LoadRow sets it again from the row that is finally chosen. A value of 0 or less
  // keeps the zero record as that row.
  CurrentBookset = row.Int(schema::system::LastActiveBookset);
  if (CurrentBookset > 0) {
    system.SetIndexName(schema::system::PrimaryIndex);
    // The empty error id makes a missing row an answer of false instead of the end of the program,
    // so the user is warned and loading goes on with the zero record.
    if (!FindBooksetRecord(CurrentBookset, "")) {
      ShowMsgBox("Error on find of last active bookset[182]", "", msgkind::Warning, msgbuttons::Ok);
      FindBooksetRecord(0, "0215");
    }
  }
  LoadRow(row);

  // Runs after LoadRow has set CurrentBookset. The row reads that follow still need the System
  // cursor on the loaded record, so nothing in between may move it.
  ReloadNameCaches();

  Settings.ItemEditorTop = row.Int(schema::system::ItemEditorTop);
  Settings.ItemEditorLeft = row.Int(schema::system::ItemEditorLeft);

  Settings.ListFont =
      LoadListFont(row.Text(schema::system::ListFontName),
                   static_cast<ui::TColor>(row.Int(schema::system::ListFontColor)),
                   row.Int(schema::system::ListFontSize), row.Bool(schema::system::ListFontBold),
                   row.Bool(schema::system::ListFontItalic));
  // Derived from the font just loaded, so it must come after it and be worked out again when the
  // font changes.
  Settings.ListRowHeight = ListRowHeightOf(Settings.ListFont);

  // The values go in by position: height, left, top, width.
  Settings.PictureWindowPlacement = {
      row.Int(schema::system::PictureWindowHeight), row.Int(schema::system::PictureWindowLeft),
      row.Int(schema::system::PictureWindowTop), row.Int(schema::system::PictureWindowWidth)};
  Settings.PictureShowItemName = row.Bool(schema::system::PictureShowsItemName);
  Settings.PictureWrapImages = row.Bool(schema::system::PictureWrapsImages);
  Settings.PictureAutosize = row.Bool(schema::system::PictureAutosize);
  Settings.RunStartTime = rtl::Now();
  // A date-time counts days, with the time of day as the fraction; truncating keeps the day alone,
  // so 45000.75 becomes 45000.
  ValueSettings.LastRunThroughDate =
      static_cast<int32_t>(std::trunc(row.Field(schema::system::RunThroughDate)->AsDateTime()));
  Settings.ValueGridMaxYears = row.Int(schema::system::ValueGridYears);

  zdb::TZDBTable& books = *dm.Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  books.First();
  // The first row in primary index order must be bookset 0, book 0. The empty test comes first so
  // that no field is read when there is no row.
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
  // Starts from the stored string so that positions belonging to other option groups survive. A
  // stored "FFT" with flag 12 on becomes 24 characters with 'T' at positions 3 and 12.
  rowfields::SetText(system, field,
                     WithOptionFlags(rowfields::Text(system, field), kOptionsWidth, flags));
}

}  // namespace

// Like the other storing routines here, it sets fields without editing or posting, which makes it
// fit as the function passed to WriteBooksetRow.
void StoreBackupOptions(zdb::TZDBTable& system) {
  rowfields::SetFlag(system, schema::system::BackupReminderOn, Settings.BackupReminderOn);
  rowfields::SetInt(system, schema::system::BackupReminderDays, Settings.BackupReminderDays);
  StoreFlags(system, schema::system::Options, {{12, Settings.BackupDescriptionsOn}});
}

void StoreConfirmOptions(zdb::TZDBTable& system) {
  StoreFlags(system, schema::system::BeepOptions,
             {{1, Settings.BeepOnAdditions},
              {2, Settings.BeepOnChanges},
              {3, Settings.BeepOnDeletions},
              {4, BeepOnMessages}});
  // Positions 4 to 7 only; the rest of the string stays as stored.
  StoreFlags(system, schema::system::Options,
             {{4, Settings.ConfirmAdditions},
              {5, Settings.ConfirmChanges},
              {6, Settings.ConfirmDeletions},
              {7, Settings.ConfirmNameChanges}});
}

void StoreCurrentValueOptions(zdb::TZDBTable& system) {
  rowfields::SetText(system, schema::system::ValueBasis,
                     std::string(1, Settings.CurrentValueBasis));
  rowfields::SetFloat(system, schema::system::PaidPercent, Settings.PaidPercent);
  rowfields::SetFloat(system, schema::system::ReplacementPercent, Settings.ReplacementPercent);
}

void StoreDateOptions(zdb::TZDBTable& system) {
  // Built from nothing, as these two flags are the whole string: day first without dashes gives
  // "TF".
  rowfields::SetText(system, schema::system::DateFormat,
                     WithOptionFlags("", 2, {{1, DayFirstOption}, {2, DashDatesOption}}));
}

void StoreGeneralOptions(zdb::TZDBTable& system) {
  rowfields::SetFlag(system, schema::system::DeleteGuardOn, Settings.DeleteGuardOn);
  rowfields::SetFlag(system, schema::system::RememberMainWindow, Settings.RememberMainWindow);
  rowfields::SetFlag(system, schema::system::CategoryRequired, Settings.CategoryRequired);
  rowfields::SetFlag(system, schema::system::GrayEmptyGrid, Settings.GridGrayedOut);
  rowfields::SetInt(system, schema::system::ValueGridYears, Settings.ValueGridMaxYears);
  // The gaps in the numbering are deliberate boundaries: 4 to 7 are written by StoreConfirmOptions
  // and 12 by StoreBackupOptions.
  StoreFlags(system, schema::system::Options,
             {{3, Settings.NegativeWithMinus},
              {8, Settings.EnterMovesFocus},
              {9, Settings.BenefactorRequired},
              {10, Settings.MerchantRequired},
              {11, Settings.BuyerRequired},
              {15, Settings.MacrsEnabled},
              {19, Settings.WindowsClassicOption}});
}

void StoreSizeLocationOptions(zdb::TZDBTable& system) {
  // Always writes exactly seven characters and keeps nothing of the old string, so a new flag
  // needs a greater width here as well as its own position.
  rowfields::SetText(system, schema::system::SizeOptions,
                     WithOptionFlags("", 7,
                                     {{1, Settings.RequireBoxLocation},
                                      {2, Settings.RequireItemLocation},
                                      {3, Settings.RequireBoxSize},
                                      {4, Settings.RequireItemSize},
                                      {5, Settings.RequireRoomSize},
                                      {6, Settings.BoxFullLimitOn},
                                      {7, Settings.RoomFullLimitOn}}));
}

void StoreEntryDefaults(zdb::TZDBTable& system) {
  const TEntryDefaults& d = Settings.EntryDefaults;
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
  // Pairs each field with its number so that one loop writes them all. The default box is absent
  // because it has no field; its use flag is still stored above.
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

// Writes the five font fields that LoadBooksetSettings hands to LoadListFont. The row height is
// not stored, since loading works it out from the font.
void StoreListFont(zdb::TZDBTable& system) {
  rowfields::SetText(system, schema::system::ListFontName, Settings.ListFont.Name());
  rowfields::SetInt(system, schema::system::ListFontColor,
                    static_cast<int32_t>(Settings.ListFont.Color()));
  rowfields::SetInt(system, schema::system::ListFontSize, Settings.ListFont.Size());
  rowfields::SetFlag(system, schema::system::ListFontBold,
                     Settings.ListFont.Style().Contains(ui::fsBold));
  rowfields::SetFlag(system, schema::system::ListFontItalic,
                     Settings.ListFont.Style().Contains(ui::fsItalic));
}

// Fixed limits that do not depend on any row. Currency amounts are given in ten-thousandths, so
// 9,999,999,900 stands for 999,999.99. The two limits of 2,000,000,000 stay below 2,147,483,647,
// the largest signed 32-bit number.
void SetValueLimits() {
  Settings.MaxBookNumber = 5025;
  Settings.MaxBoxes = 1000000;
  Settings.MaxListEntries = 32000;
  Settings.MaxItemRecords = 2000000000;
  Settings.MaxBookValue = rtl::Currency::FromScaled(9999999999900);    // 999,999,999.99
  ValueSettings.MaxItemValue = rtl::Currency::FromScaled(9999999900);  // 999,999.99
  Settings.MaxOpenWindows = 50;
  Settings.MaxImages = 2000000000;
}

}  // namespace app
