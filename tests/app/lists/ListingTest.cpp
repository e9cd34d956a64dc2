// Covers: app/lists/Listing, app/lists/ListServices, app/lists/ListingCommands
// The list browser in the running program, one window per list type: its
// caption, its rows in name order with "*unassigned" and "*not covered"
// last, the columns of each view with and without Display Zero, the header
// colour and the row height of the list font; the "*not covered" figures of
// the policies not in force today; the journal's lines giving the grid a
// reload gives; the type-ahead that does not fire a button; the picture
// window following the selection; the view stored for the next opening;
// and Run All of the verifier on the closed file after the browsers wrote.
#include "app/lists/Listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/ListJournal.h"
#include "app/lists/ListServices.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TfrmListing;
using app::TListType;
using verifier::test::Entry;

// The browser's commands, recorded.
class TRecordingCommands : public app::TListingCommands {
 public:
  std::string Calls;
  void New(TfrmListing&) override { Calls += "N"; }
};

class ListingTest : public ListWindowsTest {
 protected:
  ListingTest() { app::AddListServices(); }
  ~ListingTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The inventory with a warranty and a policy dated, the categories'
  // header orange, and three zones and conditions.
  static Rows BrowserRows() {
    Rows rows = StartRows();
    using verifier::test::Change;
    // Home Policy ended yesterday; Auto is in force.
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
           {{schema::lists::PolicyStart, rtl::EncodeDate(2023, 6, 15)},
            {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 6, 14)},
            {schema::lists::Coverage, 10}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
           {{schema::lists::PolicyStart, rtl::EncodeDate(2024, 1, 1)},
            {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31)}});
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "W"}, {schema::lists::Entry, 1}},
           {{schema::lists::WarrantyStart, rtl::EncodeDate(2024, 2, 3)},
            {schema::lists::WarrantyEnd, rtl::EncodeDate(2025, 2, 3)}});
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::CategoryListColor, 8},
            {schema::system::ZoneListColor, 2},
            {schema::system::ZoneCount, 3},
            {schema::system::ConditionCount, 3}});
    rows.push_back(Entry(0, "Z", 0, 2, "Basement", {{schema::lists::Description, "Below"}}));
    rows.push_back(Entry(0, "Z", 0, 3, "Cellar", {}));
    rows.push_back(Entry(0, "O", 0, 2, "Mint", {{schema::lists::Description, "As new"}}));
    rows.push_back(Entry(0, "O", 0, 3, "Worn", {}));
    return rows;
  }

  // Opens the browser of a letter (rooms: of place 1) and answers it.
  TfrmListing* Open(TListType letter) {
    if (letter == TListType::Room) {
      app::Settings.RoomListPlace = 1;
      Main()->OpenRoomList();
    } else {
      Main()->OpenListBrowser(letter);
    }
    for (int i = 0; i < Main()->MDIChildCount(); ++i)
      if (auto* browser = dynamic_cast<TfrmListing*>(Main()->MDIChildren(i)))
        if (browser->ListLetter == letter) return browser;
    return nullptr;
  }

  // The names of the filled rows, "|"-separated.
  static std::string Names(const TfrmListing& browser) {
    std::string names;
    for (int row = 0; row <= browser.LastRow; ++row)
      names += (row ? "|" : "") + browser.Cell(0, row);
    return names;
  }
  // Columns 1 to 4 of a row.
  static std::string ViewText(const TfrmListing& browser, int row) {
    std::string text;
    for (int col = 1; col <= 4; ++col) text += (col > 1 ? "|" : "") + browser.Cell(col, row);
    return text;
  }
  // Every cell of the filled rows.
  static std::vector<std::string> AllCells(const TfrmListing& browser) {
    std::vector<std::string> cells;
    for (int row = 0; row <= browser.LastRow; ++row)
      for (int col = 0; col < 16; ++col) cells.push_back(browser.Cell(col, row));
    return cells;
  }
};

TEST_F(ListingTest, EachListTypeShowsItsEntriesInItsViews) {
  ASSERT_TRUE(Run(BrowserRows()));
  struct Case {
    TListType letter;
    std::string caption;
    std::string names;
    char view;        // the view whose columns are checked
    int row;          // on this row
    std::string off;  // columns 1 to 4 without Display Zero
    std::string on;   // and with it
  };
  const std::string none = "|||";
  const Case cases[] = {
      {TListType::Category, "Categories", "Lamps|Tools|*unassigned", '1', 0, none,
       "0|$0.00|$0.00|$0.00"},
      {TListType::Category, "Categories", "Lamps|Tools|*unassigned", '1', 2,
       "2|$95.50|$70.00|$115.00", "2|$95.50|$70.00|$115.00"},
      {TListType::Policy, "Insurance", "Auto|Home Policy|*not covered", '2', 1,
       "06/15/2023|06/14/2024|$10.00|($200.00)", "06/15/2023|06/14/2024|$10.00|($200.00)"},
      {TListType::Policy, "Insurance", "Auto|Home Policy|*not covered", '2', 0,
       "01/01/2024|12/31/2024||", "01/01/2024|12/31/2024|$0.00|$0.00"},
      {TListType::Box, "Boxes", "Box A|Box B", '2', 1, "Shed|Loft|North|", "Shed|Loft|North|"},
      {TListType::Claim, "Claims", "Fire|Flood", '2', 0, "CLOSED|||", "CLOSED|||"},
      {TListType::Claim, "Claims", "Fire|Flood", '3', 1, "$30.00|||", "$30.00|$0.00||"},
      {TListType::Place, "Places", "House|Shed", '2', 1, "|1||", "0|1||"},
      {TListType::Room, "Rooms in House", "Cellar", '2', 0, "1|||", "1|||"},
      {TListType::Warranty, "Warranties", "Extended", '2', 0, "02/03/2024|02/03/2025||",
       "02/03/2024|02/03/2025||"},
      {TListType::Zone, "Zones", "Basement|Cellar|North", '0', 0, "Below|||", "Below|||"},
      {TListType::Condition, "Conditions", "Good|Mint|Worn", '0', 1, "As new|||", "As new|||"},
      {TListType::Entity, "Entities", "Bob|Caf\xE9", '0', 0, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption + " view " + c.view);
    TfrmListing* browser = Open(c.letter);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->Caption(), c.caption);
    EXPECT_EQ(Names(*browser), c.names);
    if (app::HasViews(c.letter)) {
      browser->ChooseView(c.view);
      EXPECT_EQ(browser->ViewMode, c.view);
    }
    if (browser->DisplayZero) browser->DisplayZero1Click();
    EXPECT_EQ(ViewText(*browser, c.row), c.off);
    browser->DisplayZero1Click();
    EXPECT_EQ(ViewText(*browser, c.row), c.on);
    browser->DisplayZero1Click();
    Screenshot(browser, std::string("listing-") + app::ToChar(c.letter) + c.view);
    browser->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("the browsers stored their views and places");
}

TEST_F(ListingTest, TheHeaderTakesItsColourAndTheRowsTheListFontsHeight) {
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* categories = Open(TListType::Category);
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(categories->ColorIndex, 8);
  EXPECT_EQ(categories->Panel1->Color(), ui::RGB(255, 128, 64));
  EXPECT_EQ(categories->lblHeader1->Font()->Color(), ui::clBlack);
  EXPECT_EQ(categories->ListGrid->DefaultRowHeight(), 21);  // Arial 10
  TfrmListing* zones = Open(TListType::Zone);
  EXPECT_EQ(zones->Panel1->Color(), ui::clGreen);
  EXPECT_EQ(zones->lblHeader1->Font()->Color(), ui::clWhite) << "white reads on the dark colours";
  app::Settings.ListFont.SetSize(8);
  categories->Repaint();
  EXPECT_EQ(categories->ListGrid->DefaultRowHeight(), 17);
}

TEST_F(ListingTest, NotCoveredCountsTheItemsOfPoliciesNotInForceToday) {
  // Home Policy, covering two items, ended yesterday: all four items of
  // the bookset are not covered.
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* policies = Open(TListType::Policy);
  ASSERT_NE(policies, nullptr);
  policies->ChooseView('1');
  EXPECT_EQ(ViewText(*policies, 2), "4|$245.50|$190.00|$295.00");
  policies->Close();
  ui::testing::Idle();
  // The next day of its period it is in force again: only the two items
  // without a policy.
  clock_.SetNow(rtl::EncodeDateTime(2024, 6, 14, 9, 0, 0, 0));
  policies = Open(TListType::Policy);
  policies->ChooseView('1');
  EXPECT_EQ(ViewText(*policies, 2), "2|$70.00|$40.00|$85.00");
  // The stored entry keeps the items without a policy, as the verifier
  // counts them.
  ExpectVerifiedAfterExit("the policies were shown");
}

// A new database counts no category or policy yet (the counts leave the
// "*" entries out until one is added): their browsers show the "*" row all
// the same, last.
TEST_F(ListingTest, TheStarRowsShowBeforeAnyEntryIsCounted) {
  Rows rows = BrowserRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::CategoryCount, 0}, {schema::system::PolicyCount, 0}});
  ASSERT_TRUE(Run(rows));
  const std::pair<TListType, const char*> cases[] = {{TListType::Category, "*unassigned"},
                                                     {TListType::Policy, "*not covered"}};
  for (const auto& [letter, star] : cases) {
    SCOPED_TRACE(star);
    TfrmListing* browser = Open(letter);
    ASSERT_NE(browser, nullptr);
    ASSERT_GE(browser->LastRow, 0);
    EXPECT_EQ(browser->Cell(0, browser->LastRow), star);
    browser->Close();
    ui::testing::Idle();
  }
}

TEST_F(ListingTest, JournalLinesGiveTheGridAReloadGives) {
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* zones = Open(TListType::Zone);
  ASSERT_NE(zones, nullptr);
  // What a zone editor wrote and told: Attic and Zebra added.
  auto addZone = [](int number, const std::string& name, const std::string& description) {
    zdb::TZDBTable& lists = *app::DataMod->Lists;
    lists.Insert();
    app::DataMod->SetListRecordDefaults();
    lists.FieldByName("SR0000")->SetAsInteger(0);
    lists.FieldByName("SR0020")->SetAsString("Z");
    lists.FieldByName("SR0030")->SetAsInteger(number);
    lists.FieldByName("SR0040")->SetAsString(rtl::AnsiUpperCase(name));
    lists.FieldByName("SR0050")->SetAsString(name);
    lists.FieldByName("SR0060")->SetAsString(description);
    lists.Post();
  };
  addZone(4, "Attic", "Top");
  zones->ApplyJournalAfterNew({app::JournalAddLine("Attic", "Top")});
  EXPECT_EQ(Names(*zones), "Attic|Basement|Cellar|North");
  EXPECT_EQ(zones->ListGrid->Row(), 0);
  addZone(5, "Zebra", "");
  zones->ApplyJournalAfterNew({app::JournalAddLine("Zebra", "")});
  EXPECT_EQ(Names(*zones), "Attic|Basement|Cellar|North|Zebra");
  EXPECT_EQ(zones->ListGrid->Row(), 4);
  EXPECT_EQ(zones->EntryCount, 5);
  EXPECT_GE(app::NameCache(app::TNameCacheKind::Zone)->Lines().IndexOf("Attic"), 1)
      << "the zones' name cache";
  const std::vector<std::string> applied = AllCells(*zones);
  zones->LoadGrid();
  EXPECT_EQ(AllCells(*zones), applied);

  // A condition renamed: its row moves to its new place, the count stays.
  TfrmListing* conditions = Open(TListType::Condition);
  zdb::TZDBTable& lists = *app::DataMod->Lists;
  lists.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(lists.LocateKey({0, 0, "O", 0, 1}));
  lists.Edit();
  lists.FieldByName("SR0040")->SetAsString("USED");
  lists.FieldByName("SR0050")->SetAsString("Used");
  lists.FieldByName("SR0060")->SetAsString("Fair");
  lists.Post();
  const int32_t count = conditions->EntryCount;
  conditions->ApplyJournalAfterEdit({app::JournalRenameLine("Good", "Used", "Fair")});
  EXPECT_EQ(Names(*conditions), "Mint|Used|Worn");
  EXPECT_EQ(conditions->SelectedName(), "Used");
  EXPECT_EQ(conditions->Cell(1, 1), "Fair");
  EXPECT_EQ(conditions->EntryCount, count);
  EXPECT_EQ(app::NameCache(app::TNameCacheKind::Condition)->Lines().IndexOf("Good"), -1);
  EXPECT_GE(app::NameCache(app::TNameCacheKind::Condition)->Lines().IndexOf("Used"), 1);
  const std::vector<std::string> renamed = AllCells(*conditions);
  conditions->LoadGrid();
  EXPECT_EQ(AllCells(*conditions), renamed);
  // A deletion line takes its row out.
  conditions->ApplyJournalAfterEdit({app::JournalDeleteLine("Mint")});
  EXPECT_EQ(Names(*conditions), "Used|Worn");
  EXPECT_EQ(conditions->EntryCount, count - 1);
}

TEST_F(ListingTest, TheRefreshPassReloadsTheFlaggedBrowsersOnly) {
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* categories = Open(TListType::Category);
  TfrmListing* zones = Open(TListType::Zone);
  ASSERT_NE(categories, nullptr);
  categories->ChooseView('1');
  categories->SelectRow(1);  // Tools
  // A roll-up gave Tools an item and a new category came; zones changed too
  // but are not flagged.
  zdb::TZDBTable& lists = *app::DataMod->Lists;
  lists.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(lists.LocateKey({0, 0, "C", 0, 1}));
  lists.Edit();
  lists.FieldByName("SR0140")->SetAsInteger(3);
  lists.Post();
  ASSERT_TRUE(lists.LocateKey({0, 0, "Z", 0, 1}));
  lists.Edit();
  lists.FieldByName("SR0060")->SetAsString("Up");
  lists.Post();
  app::OpenWindows.ListWindowRefresh.Set(TListType::Category, true);
  Main()->RefreshListWindows({app::TListRefreshAction::Changed, {}});
  EXPECT_EQ(categories->Cell(1, 1), "3");
  EXPECT_EQ(categories->SelectedName(), "Tools") << "the selection stays";
  EXPECT_EQ(zones->Cell(1, 2), "") << "North's description as it was";
  EXPECT_FALSE(app::OpenWindows.ListWindowRefresh[TListType::Category]);
  // An addition's pass selects the new entry and counts it; a later pass of
  // the roll-ups (no action) counts nothing and keeps the selection.
  const int32_t count = categories->EntryCount;
  app::OpenWindows.ListWindowRefresh.Set(TListType::Category, true);
  Main()->RefreshListWindows({app::TListRefreshAction::Added, "Lamps"});
  EXPECT_EQ(categories->SelectedName(), "Lamps");
  EXPECT_EQ(categories->EntryCount, count + 1);
  categories->SelectRow(1);
  app::OpenWindows.ListWindowRefresh.Set(TListType::Category, true);
  app::RollUpWindows().RefreshListWindows({});
  EXPECT_FALSE(app::OpenWindows.ListWindowRefresh[TListType::Category]) << "the pass ran";
  EXPECT_EQ(categories->SelectedName(), "Tools");
  EXPECT_EQ(categories->EntryCount, count + 1);
}

TEST_F(ListingTest, AJournalLineOfAnEntryThatIsNotThereEndsTheProgramWithNoEditLeft) {
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* boxes = Open(TListType::Box);
  ASSERT_NE(boxes, nullptr);
  const std::string before = Names(*boxes);
  // An edit under way elsewhere is not posted on the way out.
  zdb::TZDBTable& books = *app::DataMod->Books;
  books.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(books.LocateKey({0, 25}));
  books.Edit();
  books.FieldByName("BK0030")->SetAsString("changed");
  ui::testing::ModalScript script;
  ExpectAbort(script, "0093", "LIST TYPE RECORD NOT FOUND", "0,0,X,0,CRATE.");
  EXPECT_THROW(boxes->ApplyJournalAfterNew({app::JournalAddLine("Crate", "")}), app::ESeriousError);
  script.Verify();
  EXPECT_EQ(books.State(), db::dsBrowse);
  EXPECT_EQ(Names(*boxes), before);
}

TEST_F(ListingTest, ATypedLetterJumpsWithoutFiringTheButtonOfItsAccelerator) {
  ASSERT_TRUE(Run(BrowserRows()));
  TRecordingCommands commands;
  app::InstallPort<app::TListingCommands>(&commands);
  TfrmListing* zones = Open(TListType::Zone);
  ASSERT_NE(zones, nullptr);
  zones->ListGrid->SetFocus();
  ui::testing::Keys(zones).Type("n");
  EXPECT_EQ(zones->SelectedName(), "North");
  EXPECT_EQ(commands.Calls, "");
  ui::testing::Keys(zones).Type("c");
  EXPECT_EQ(zones->SelectedName(), "Cellar");
  // Past every first letter: the last row.
  ui::testing::Keys(zones).Type("z");
  EXPECT_EQ(zones->SelectedName(), "North");
  ui::testing::Keys(zones).Press('N', ui::TShiftState{ui::ssAlt});
  EXPECT_EQ(commands.Calls, "N");
}

TEST_F(ListingTest, ThePictureWindowFollowsTheSelection) {
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* boxes = Open(TListType::Box);
  ASSERT_NE(boxes, nullptr);
  Main()->ShowImageWindow();
  ASSERT_TRUE(app::PictureWindow.ImageWindowOpen);
  ui::testing::ClickCell(boxes->ListGrid, 0, 1);
  EXPECT_EQ(app::PictureWindow.ImageSubject.Kind, 'X');
  EXPECT_EQ(app::PictureWindow.ImageSubject.Entry, 2);
  EXPECT_EQ(app::PictureWindow.ImageSubject.Scope, 0);
  ui::testing::ClickCell(boxes->ListGrid, 0, 0);
  EXPECT_EQ(app::PictureWindow.ImageSubject.Entry, 1);
  // The rooms window follows the place; one without rooms tells it "~".
  TfrmListing* rooms = Open(TListType::Room);
  ASSERT_NE(rooms, nullptr);
  EXPECT_EQ(Names(*rooms), "Cellar");
  app::Settings.RoomListPlace = 2;
  rooms->Repaint();
  EXPECT_EQ(rooms->Caption(), "Rooms in Shed");
  EXPECT_EQ(Names(*rooms), "Loft");
  app::Settings.RoomListPlace = 99;
  rooms->Repaint();
  EXPECT_EQ(rooms->Caption(), "Rooms in ");
  EXPECT_EQ(rooms->LastRow, -1);
  rooms->SyncPictureSubject();
  EXPECT_EQ(app::PictureWindow.ImageSubject.Kind, '~');
  EXPECT_EQ(app::PictureWindow.ImageSubject.Scope, -1);
}

TEST_F(ListingTest, TheViewStoredLastIsTheOneTheNextOpeningShows) {
  ASSERT_TRUE(Run(BrowserRows()));
  TfrmListing* claims = Open(TListType::Claim);
  ASSERT_NE(claims, nullptr);
  claims->SwitchView();     // 0 -> 1, stored
  claims->SwitchView();     // 1 -> 2, stored
  claims->ChooseView('3');  // not stored
  EXPECT_FALSE(claims->View4->Enabled());
  EXPECT_TRUE(claims->View3->Enabled());
  claims->Close();
  ui::testing::Idle();
  EXPECT_EQ(app::Settings.ListDisplayZero.substr(0, 10), "0020000000");
  claims = Open(TListType::Claim);
  EXPECT_EQ(claims->ViewMode, '2');
  ExpectVerifiedAfterExit("the claims' view was stored");
  EXPECT_EQ(Text(SystemRow(0), "SC1020"), "0020000000FFFFFFFFFF");
}

}  // namespace
}  // namespace apptest
