// The bookset's settings from its System row: the last active bookset or
// row 0, every kind of field (flags by position, short option strings, the
// characters, the password pieces, the list font and its row height, the
// date part), the name caches and the indexes left set, the serious errors
// of missing control rows, and the fixed limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/NameCaches.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace app {
namespace {

using tallyo::test::FixtureDatabase;
using tallyo::test::FixtureField;

// Fixture for loading settings out of a database on disk. A test first writes the rows with Build,
// then opens them with Open, and only then calls LoadBooksetSettings, which reads through the
// global DataMod that Open sets. The loaded values live in globals such as Settings and
// CurrentBookset, so TearDown has to reset the program's state between databases.
class BooksetSettingsTest : public ::testing::Test {
 protected:
  // An empty database with System row 0 (last active bookset `last`), the
  // given further System rows and Books rows, and a place per bookset.
  void Build(int32_t last, const std::vector<schema::Row>& systemRows,
             std::vector<std::pair<int32_t, int32_t>> books = {{0, 0}}) {
    FixtureDatabase db(data_, FixtureDatabase::Start::Empty);
    // Row 0 gets values that tell it apart from a test's own row: the name "ZERO", and beep flags
    // in which just the fourth, the one for messages, is on. A setting read from the wrong row
    // then shows.
    db.Add("System", {{schema::system::Bookset, 0},
                      {schema::system::LastActiveBookset, last},
                      {schema::system::BooksetName, "ZERO"},
                      {schema::system::BeepOptions, "FFFT"},
                      {schema::system::ListFontName, "Arial"},
                      {schema::system::ListFontSize, 10}});
    for (const schema::Row& row : systemRows) db.Add(row);
    // The default {0, 0} is the Books control row. The load ends in a serious error without it, so
    // a test that passes its own list must include it unless that error is what it wants.
    for (auto [bookset, book] : books)
      db.Add("Books", {{schema::books::Bookset, bookset}, {schema::books::Book, book}});
    // Each place is named after its bookset, so the cached name tells whose places were loaded:
    // "Place3" for bookset 3, "Place0" for bookset 0.
    for (int32_t bookset : {0, 3})
      db.Add("Lists", {{schema::lists::Bookset, bookset},
                       {schema::lists::ListType, "P"},
                       {schema::lists::Entry, 1},
                       {schema::lists::UpperName, "PLACE" + std::to_string(bookset)},
                       {schema::lists::Name, "Place" + std::to_string(bookset)}});
    // The fixture is finished with the files before Open has the program's data module open the
    // same folder.
    db.Close();
  }
  // Fields that are not listed keep what a new System row holds; they do not take over row 0's
  // values.
  static schema::Row SystemRow(std::initializer_list<FixtureField> fields) {
    return tallyo::test::FixtureRow("System", fields, schema::Row(schema::kSystemTable));
  }
  // The data folder becomes the current one before the data module is created, and stays so until
  // TearDown. The global DataMod is set last, once creation has succeeded. A failed ASSERT here
  // leaves Open only, and the calling test goes on.
  void Open() {
    current_ = std::make_unique<tallyo::test::CurrentFolder>(data_);
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    ASSERT_TRUE(dataMod_->DataModCreate());
    DataMod = dataMod_.get();
  }
  // Runs once more after tests that already called it at the end of each pass, so it must bear a
  // second call: the data module is destroyed only if there is one, and resetting an empty pointer
  // does nothing. The tables are closed while the data folder is still the current one.
  void TearDown() override {
    if (dataMod_) dataMod_->DataModDestroy();
    dataMod_.reset();
    DataMod = nullptr;
    current_.reset();
    ResetProgramState();
    ui::testing::Reset();
  }

  zdb::test::TempFolder folder_;
  // Initialized from folder_, so it must be declared after it. Tests with several databases point
  // it at a new folder before each Build.
  std::string data_ = folder_.File("data");
  // The time stands still, which lets the start time be compared exactly. The clock is declared
  // before scopedClock_ and so outlives it.
  rtl::TManualClock clock_{rtl::EncodeDateTime(2025, 6, 14, 10, 30, 0, 0)};
  rtl::TScopedClock scopedClock_{clock_};
  std::unique_ptr<tallyo::test::CurrentFolder> current_;
  std::unique_ptr<TDataMod> dataMod_;
};

TEST_F(BooksetSettingsTest, TheLastActiveBooksetsRowGivesEverySetting) {
  Build(3, {SystemRow({{schema::system::Bookset, 3},
                       {schema::system::ListViews, "1200000000TFFFFFFFFF"},
                       {schema::system::DateFormat, "TF"},
                       {schema::system::BooksetName, "HOME"},
                       {schema::system::DeleteGuardOn, true},
                       {schema::system::BooksetTitle, "Our Home"},
                       {schema::system::BackupReminderDays, 30},
                       {schema::system::BeepOptions, "FTFT"},
                       {schema::system::CategoryRequired, true},
                       {schema::system::SizeOptions, "TFT"},  // shorter than its seven positions
                       {schema::system::Options, "TTFTFTFTFTFTXFTFTTT"},
                       {schema::system::DefaultPolicy, 4},
                       {schema::system::DefaultRoom, 2},
                       {schema::system::UseDefaults, "FFTF"},
                       {schema::system::ValueBasis, "P"},
                       {schema::system::PaidPercent, 12.5},
                       {schema::system::PlaceCount, 2},
                       {schema::system::RoomListPlace, 1},
                       {schema::system::PasswordPiece1, "AB12"},
                       {schema::system::PasswordPiece2, "CD34"},
                       {schema::system::PasswordPiece3, "EF56"},
                       {schema::system::PasswordPiece4, "GH78"},
                       {schema::system::PasswordPiece5, "IJ90"},
                       {schema::system::PasswordPiece6, "KLMN"},
                       {schema::system::ItemEditorTop, 40},
                       {schema::system::ItemEditorLeft, 60},
                       {schema::system::ListFontName, "Courier New"},
                       {schema::system::ListFontColor, 128},
                       {schema::system::ListFontSize, 12},
                       {schema::system::ListFontBold, true},
                       {schema::system::ListFontItalic, true},
                       {schema::system::PictureWindowHeight, 300},
                       {schema::system::PictureWindowLeft, 120},
                       {schema::system::PictureWindowTop, 80},
                       {schema::system::PictureWindowWidth, 400},
                       {schema::system::PictureWrapsImages, true},
                       {schema::system::RunThroughDate, 45000.75},
                       {schema::system::ValueGridYears, 15}})});
  Open();
  ui::testing::ModalScript script;  // nothing is shown
  LoadBooksetSettings();

  EXPECT_EQ(CurrentBookset, 3);
  // The load leaves the System table on the active bookset's row, not on row 0.
  EXPECT_EQ(DataMod->System->FieldByName("SC0000")->AsInteger(), 3);
  EXPECT_EQ(Settings.ListDisplayZero, "1200000000TFFFFFFFFF");
  // "TF" is read by position: the first flag is day first, the second is dashes.
  EXPECT_TRUE(DayFirstOption);
  EXPECT_FALSE(DashDatesOption);
  EXPECT_EQ(Settings.CurrentBooksetName, "HOME");
  EXPECT_TRUE(Settings.DeleteGuardOn);
  EXPECT_EQ(Settings.BooksetTitle, "Our Home");
  EXPECT_EQ(Settings.BackupReminderDays, 30);
  const std::vector<bool> beeps = {Settings.BeepOnAdditions, Settings.BeepOnChanges,
                                   Settings.BeepOnDeletions, BeepOnMessages};
  EXPECT_EQ(beeps, (std::vector<bool>{false, true, false, true}));
  EXPECT_TRUE(Settings.CategoryRequired);
  // With "TFT" only the first three flags have a character. The four beyond the end of the string
  // must read as off.
  const std::vector<bool> required = {Settings.RequireBoxLocation, Settings.RequireItemLocation,
                                      Settings.RequireBoxSize,     Settings.RequireItemSize,
                                      Settings.RequireRoomSize,    Settings.BoxFullLimitOn,
                                      Settings.RoomFullLimitOn};
  EXPECT_EQ(required, (std::vector<bool>{true, false, true, false, false, false, false}));
  // SC2070 "TTFTFTFTFTFTXFTFTTT": positions 1 and 2 are not read.
  const std::vector<bool> options = {
      Settings.NegativeWithMinus,    Settings.ConfirmAdditions,    Settings.ConfirmChanges,
      Settings.ConfirmDeletions,     Settings.ConfirmNameChanges,  Settings.EnterMovesFocus,
      Settings.BenefactorRequired,   Settings.MerchantRequired,    Settings.BuyerRequired,
      Settings.BackupDescriptionsOn, Settings.InstallWarningOn,    Settings.MacrsEnabled,
      Settings.FirstRunPending,      Settings.WindowsClassicOption};
  // The first ten values match positions 3 to 12, where F and T alternate, so reading one position
  // too far or too short would turn every one of them.
  EXPECT_EQ(options, (std::vector<bool>{false, true, false, true, false, true, false, true, false,
                                        true, false, true, true, true}));
  // Position 13 of the same string holds a character and not a flag, so it is kept as it stands.
  EXPECT_EQ(Settings.AllItemsColumnMode, 'X');
  EXPECT_EQ(Settings.EntryDefaults.Policy, 4);
  EXPECT_EQ(Settings.EntryDefaults.Room, 2);
  // The row sets no beneficiary, which loads as 0.
  EXPECT_EQ(Settings.EntryDefaults.Beneficiary, 0);
  // In "FFTF" the only T is the third character, the flag for the box.
  EXPECT_TRUE(Settings.EntryDefaults.UseBox);
  EXPECT_FALSE(Settings.EntryDefaults.UsePolicy);
  EXPECT_FALSE(Settings.EntryDefaults.UseWarranty);  // past the stored flags
  EXPECT_EQ(Settings.CurrentValueBasis, 'P');
  EXPECT_EQ(Settings.PaidPercent, 12.5);
  EXPECT_EQ(Settings.PlaceCount, 2);
  EXPECT_EQ(Settings.RoomListPlace, 1);
  // The six pieces of four characters are joined in the order of their numbers into one text of
  // 24.
  EXPECT_EQ(Settings.StoredUserPassword, "AB12CD34EF56GH78IJ90KLMN");
  EXPECT_EQ(Settings.ItemEditorTop, 40);
  EXPECT_EQ(Settings.ItemEditorLeft, 60);
  EXPECT_EQ(Settings.ListFont.Name(), "Courier New");
  EXPECT_EQ(Settings.ListFont.Size(), 12);
  EXPECT_EQ(Settings.ListFont.Color(), 128);
  EXPECT_EQ(Settings.ListRowHeight, 24);  // font 4, bold italic, size class 5
  EXPECT_EQ(Settings.PictureWindowPlacement.Height, 300);
  EXPECT_EQ(Settings.PictureWindowPlacement.Left, 120);
  EXPECT_EQ(Settings.PictureWindowPlacement.Top, 80);
  EXPECT_EQ(Settings.PictureWindowPlacement.Width, 400);
  EXPECT_TRUE(Settings.PictureWrapImages);
  EXPECT_FALSE(Settings.PictureShowItemName);
  // Only the whole days are kept: the stored 45000.75 loses its time of day.
  EXPECT_EQ(ValueSettings.LastRunThroughDate, 45000);
  EXPECT_EQ(Settings.ValueGridMaxYears, 15);
  EXPECT_EQ(Settings.RunStartTime, clock_.Now());
  // The caches of the bookset, and Lists left on "ByName".
  EXPECT_EQ(NameCache(TNameCacheKind::Place)->Lines().Items(),
            (std::vector<std::string>{std::string(SeparatorText), "Place3"}));
  EXPECT_EQ(DataMod->Lists->IndexName(), "ByName");

  // The picture window's place as the program stores it when it ends, each
  // part in its own field, read back at the next start.
  SaveWindowGeometry(310, 125, 85, 'M', 410);
  // All four numbers differ from the first load (300, 120, 80, 400) and from one another, so a
  // part left unsaved or swapped with another shows. The width is the argument after 'M'.
  LoadBooksetSettings();
  EXPECT_EQ(Settings.PictureWindowPlacement.Height, 310);
  EXPECT_EQ(Settings.PictureWindowPlacement.Left, 125);
  EXPECT_EQ(Settings.PictureWindowPlacement.Top, 85);
  EXPECT_EQ(Settings.PictureWindowPlacement.Width, 410);
}

// The flags the option dialogs store, each where it is kept in memory.
std::vector<bool*> StoredFlags() {
  TBooksetSettings& s = Settings;
  // Returns pointers, so that one list serves to turn the flags and to read them again later in
  // the same order. They point to globals and stay good across a reload. A new stored flag belongs
  // here to be covered by the round trip.
  return {&s.BackupReminderOn,   &s.BackupDescriptionsOn, &s.BeepOnAdditions,
          &s.BeepOnChanges,      &s.BeepOnDeletions,      &BeepOnMessages,
          &s.ConfirmAdditions,   &s.ConfirmChanges,       &s.ConfirmDeletions,
          &s.ConfirmNameChanges, &s.DeleteGuardOn,        &s.RememberMainWindow,
          &s.CategoryRequired,   &s.GridGrayedOut,        &s.NegativeWithMinus,
          &s.EnterMovesFocus,    &s.BenefactorRequired,   &s.MerchantRequired,
          &s.BuyerRequired,      &s.MacrsEnabled,         &s.WindowsClassicOption,
          &s.RequireBoxLocation, &s.RequireItemLocation,  &s.RequireBoxSize,
          &s.RequireItemSize,    &s.RequireRoomSize,      &s.BoxFullLimitOn,
          &s.RoomFullLimitOn,    &DayFirstOption,         &DashDatesOption};
}
// Copies the values, because the pointers themselves would show whatever the next load puts there.
std::vector<bool> ValuesOf(const std::vector<bool*>& flags) {
  std::vector<bool> values;
  for (const bool* flag : flags) values.push_back(*flag);
  return values;
}

TEST_F(BooksetSettingsTest, EveryStoredSettingLoadsBackAndTheOtherFlagPositionsStay) {
  // Every setting the option dialogs and the list font store, each turned
  // from what the row held, stored and loaded again; SC2070 and SC1910
  // keep the positions no setting owns.
  Build(3, {SystemRow({{schema::system::Bookset, 3},
                       {schema::system::Options, "TTFTFTFTFTFTXFTFTTT"},
                       {schema::system::BeepOptions, "FFFFT"}})});
  Open();
  ui::testing::ModalScript script;
  LoadBooksetSettings();
  Settings.BackupReminderDays = 9;
  // Each flag becomes the opposite of what the row gave. If its store wrote nothing, the reload
  // would bring the old value back and the comparison would fail.
  for (bool* flag : StoredFlags()) *flag = !*flag;
  Settings.CurrentValueBasis = 'R';
  Settings.PaidPercent = 3.25;
  Settings.ReplacementPercent = 7.5;
  Settings.ValueGridMaxYears = 12;
  // Eight numbers, then eight flags. The numbers all differ and neighbouring flags alternate, so
  // fields stored in each other's place show.
  Settings.EntryDefaults = {1,    2,     0,    3,     4,    5,     6,    7,
                            true, false, true, false, true, false, true, false};
  Settings.ListFont.SetName("Courier New");
  Settings.ListFont.SetSize(12);
  Settings.ListFont.SetColor(255);
  Settings.ListFont.SetStyle({ui::fsBold});

  const std::vector<bool> flags = ValuesOf(StoredFlags());
  const TEntryDefaults defaults = Settings.EntryDefaults;
  // All the stores write to the one row that WriteBooksetRow hands over. Stores that share an
  // option string must each leave the others' positions alone, which the checks on SC2070 and
  // SC1910 below rely on.
  ASSERT_TRUE(WriteBooksetRow([](zdb::TZDBTable& system) {
    for (TSettingsStore store :
         {StoreBackupOptions, StoreConfirmOptions, StoreCurrentValueOptions, StoreDateOptions,
          StoreGeneralOptions, StoreSizeLocationOptions, StoreEntryDefaults, StoreListFont})
      store(system);
  }));
  // Cleared in memory, so that the values checked below can only have come from the row.
  Settings.EntryDefaults = {};
  Settings.ListFont.SetName("Arial");
  LoadBooksetSettings();

  EXPECT_EQ(ValuesOf(StoredFlags()), flags);
  EXPECT_EQ(Settings.BackupReminderDays, 9);
  EXPECT_EQ(Settings.CurrentValueBasis, 'R');
  EXPECT_EQ(Settings.PaidPercent, 3.25);
  EXPECT_EQ(Settings.ReplacementPercent, 7.5);
  EXPECT_EQ(Settings.ValueGridMaxYears, 12);
  // The box number is the one default that does not come back: it was cleared above, and the load
  // leaves it at 0.
  TEntryDefaults stored = defaults;
  stored.Box = 0;  // not stored
  EXPECT_EQ(Settings.EntryDefaults, stored);
  EXPECT_EQ(Settings.ListFont.Name(), "Courier New");
  EXPECT_EQ(Settings.ListFont.Size(), 12);
  EXPECT_EQ(Settings.ListFont.Color(), 255);
  EXPECT_TRUE(Settings.ListFont.Style().Contains(ui::fsBold));
  EXPECT_FALSE(Settings.ListFont.Style().Contains(ui::fsItalic));
  // The 19 characters stored at the start have grown to 24. The size is asserted first because the
  // next line indexes into the text. Indexes 0, 1, 12, 13 and 17 are positions 1, 2, 13, 14 and
  // 18, which still hold T, T, X, F and T.
  const std::string options = DataMod->System->FieldByName("SC2070")->AsString();
  ASSERT_EQ(options.size(), 24u);
  EXPECT_EQ(std::string({options[0], options[1], options[12], options[13], options[17]}), "TTXFT");
  // The first four positions are the beep flags. The T at position 5 of "FFFFT" is kept, and F
  // fills the rest up to 24.
  EXPECT_EQ(DataMod->System->FieldByName("SC1910")->AsString().substr(4),
            "T" + std::string(19, 'F'));
}

// With 0 as the last active bookset, row 0 is used without a word. With 7, which has no row, a
// message box comes first and the load then goes on with row 0.
TEST_F(BooksetSettingsTest, RowZeroServesWhenNoOtherBooksetIsActiveOrItsRowIsMissing) {
  for (int32_t last : {0, 7}) {
    SCOPED_TRACE(last);
    zdb::test::TempFolder folder;
    data_ = folder.File("data");
    Build(last, {});
    Open();
    {
      ui::testing::ModalScript script;
      if (last == 7)
        apptest::ExpectMsgBox(script, "Error on find of last active bookset[182]", "",
                              msganswer::Ok);
      LoadBooksetSettings();
      script.Verify();
    }
    EXPECT_EQ(CurrentBookset, 0);
    EXPECT_EQ(Settings.CurrentBooksetName, "ZERO");
    // On through the fourth character of row 0's "FFFT".
    EXPECT_TRUE(BeepOnMessages);
    EXPECT_EQ(Settings.AllItemsColumnMode, 'F');  // an empty option string
    EXPECT_EQ(Settings.CurrentValueBasis, ' ');
    EXPECT_EQ(Settings.ListDisplayZero, "");
    EXPECT_EQ(Settings.ListRowHeight, 21);  // Arial 10
    EXPECT_EQ(NameCache(TNameCacheKind::Place)->Lines().Items(),
              (std::vector<std::string>{std::string(SeparatorText), "Place0"}));
    // Called by hand so that the tables are closed before this pass's folder goes out of scope,
    // and the next pass starts from a fresh state.
    TearDown();
  }
}

TEST_F(BooksetSettingsTest, AFontThatIsNotInstalledFallsBack) {
  Build(0, {});
  Open();
  // Makes the font count as missing even on a machine that has it.
  ui::testing::HideFont("Comic Sans MS");
  DataMod->System->First();
  DataMod->System->Edit();
  DataMod->System->FieldByName("SC1450")->SetAsString("Comic Sans MS");
  DataMod->System->FieldByName("SC1470")->SetAsInteger(14);
  DataMod->System->Post();
  LoadBooksetSettings();
  // The size falls back together with the name: the stored 14 is not applied to the substitute
  // font, and the row height follows from size 8.
  EXPECT_EQ(Settings.ListFont.Name(), "MS Sans Serif");
  EXPECT_EQ(Settings.ListFont.Size(), 8);
  EXPECT_EQ(Settings.ListRowHeight, 18);
}

TEST_F(BooksetSettingsTest, MissingControlRowsEndTheProgram) {
  struct Case {
    const char* what;
    bool rowZero;
    std::vector<std::pair<int32_t, int32_t>> books;
    const char* id;
    const char* line1;
  };
  // The third case does have the {0, 0} row, but {-1, 4} comes before it: the control row must be
  // the first one, not merely present.
  const Case cases[] = {
      {"no System row 0", false, {{0, 0}}, "0214", "BOOKSET RECORD 0 NOT FOUND"},
      {"no Books rows", true, {}, "0194", "BOOK TABLE ZERO RECORD NOT FOUND."},
      {"Books control row not first",
       true,
       {{-1, 4}, {0, 0}},
       "0194",
       "BOOK TABLE ZERO RECORD NOT FOUND."},
      {"no Books control row", true, {{0, 25}}, "0194", "BOOK TABLE ZERO RECORD NOT FOUND."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      zdb::test::TempFolder folder;
      data_ = folder.File("data");
      {
        FixtureDatabase db(data_, FixtureDatabase::Start::Empty);
        // Without row 0 the table still gets a row for bookset 2, so the case is about the missing
        // row and not about an empty table.
        db.Add("System", {{schema::system::Bookset, c.rowZero ? 0 : 2}});
        for (auto [bookset, book] : c.books)
          db.Add("Books", {{schema::books::Bookset, bookset}, {schema::books::Book, book}});
        db.Close();
      }
      Open();
      {
        ui::testing::ModalScript script;
        // The handler returns mrNone, leaving it to the click on the abort button to end the box.
        // The load then throws ESeriousError, which is how the end of the program reaches the
        // test.
        script.Form<TfrmAbortBox>([&](TfrmAbortBox& box) {
          EXPECT_EQ(box.lblErrorID->Caption(), std::string("Error Id: ") + c.id);
          EXPECT_EQ(box.lblErrorMsg1->Caption(), c.line1);
          ui::testing::Click(box.cmdAbort);
          return ui::mrNone;
        });
        EXPECT_THROW(LoadBooksetSettings(), ESeriousError);
        script.Verify();
      }
      TearDown();
    }
  }
}

// The limits SetValueLimits sets at the first paint are tested where they
// act: the window limit in MainWindowTest.TheFiftyFirstChildClosesTheBottomOne
// (the program's own first paint sets it); each other limit with the check
// that first reads it.

TEST(OptionFlag, IsAnUpperCaseTAtItsPositionCountedFromOne) {
  // Positions count from 1, so "FT" is on at 2 and off at 1. Position 0, a position past the end
  // and a lower-case t all read as off.
  const struct {
    const char* options;
    size_t position;
    bool on;
  } cases[] = {
      {"FT", 2, true},  {"TF", 1, true}, {"FT", 1, false}, {"FT", 3, false},
      {"Tt", 2, false}, {"T", 0, false}, {"", 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OptionFlag(c.options, c.position), c.on) << c.options << " " << c.position;
}

}  // namespace
}  // namespace app
