// Covers: app/reports/ReportMenu, app/reports/MenuChanges, app/reports/MenuLaunch,
//   app/reports/ReportServices
// The report menu of item books and list types as its callers open it
// through the report port: each caller's presets, the level and selection
// switches with their memory per list type, the types of the simple
// listing only, the entries offered, the rooms' work rows, the refusals,
// Escape, and the cursors a run gives back.
#include <gtest/gtest.h>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/forms/Splash.h"
#include "app/reports/ReportTemplates.h"
#include "schema/ListsFields.h"
#include "tests/app/reports/MenuFixture.h"

namespace app::test {
namespace {

using ui::testing::Choose;
using ui::testing::Click;

// These are ItemIndex values of cbxDetail, in the order of its entries SIMPLE LISTING, DETAIL
// LISTING, DETAIL FOR ONE. A list type with the simple listing alone has only entry 0, and the
// last test relies on kSimple being 0 to mean that no level needs choosing.
constexpr int kSimple = 0, kListing = 1, kOne = 2;

using ReportMenuTest = MenuTest;

// The checks run inside the callback while the menu is up and before any control is touched, so
// what they read is purely what the request preset.
TEST_F(ReportMenuTest, EachCallerOpensOnItsPresets) {
  struct Case {
    const char* caller;
    TReportMenuRequest request;
    int help;
    const char* heading;
    int detail;
    const char* selection;
    bool pictureOptions;
    const char* description;
  };
  // The mover names no box: the blank BookName and BookNo -1 leave the selection at ALL BOXES.
  // Place and room travel in PresetName1 and PresetName2 instead, and the unset third preset gives
  // ALL ZONES in the description.
  TReportMenuRequest mover = List(TListType::Box);
  mover.BookName = " ";
  mover.BookNo = -1;
  mover.PresetName1 = "House";
  mover.PresetName2 = "Cellar";
  TReportMenuRequest rooms = List(TListType::Room);
  rooms.BookName = "Shed";
  rooms.BookNo = 2;
  // A name that cannot be found keeps the level but not the selection: Attic is not among the
  // books, so the menu stays at DETAIL FOR ONE with ALL ITEM BOOKS chosen, and describes a
  // detailed list. Zones drop the name North too, because they have no level for a single entry.
  // The expected descriptions are compared exactly, double blanks included.
  const Case cases[] = {
      {"the main menu's item books", Books(), 1200, "Print Item Books", kSimple, "ALL ITEM BOOKS",
       false, "Prints a simple list of your Item Books."},
      {"the book editor", Books("Garage", 26), 1200, "Print Item Books", kOne, "Garage", true,
       "Print detail for Garage."},
      {"the book editor, a book not listed", Books("Attic", 27), 1200, "Print Item Books", kOne,
       "ALL ITEM BOOKS", true, "Prints a detailed list of your Item Books."},
      {"the categories' print", List(TListType::Category), 1220, "Print Categories", kSimple,
       "ALL CATEGORIES", false, "Print simple listing of ALL CATEGORIES."},
      {"a category window's Print", List(TListType::Category, "Tools"), 1220, "Print Categories",
       kOne, "Tools", true, "Print detail for CATEGORY: Tools."},
      {"a zone window's Print", List(TListType::Zone, "North"), 1300, "Print Zones", kSimple,
       "ALL ZONES", false,
       "Print simple listing of ALL ZONES. Only simple listing is available for Zones."},
      {"the location mover", mover, 1210, "Print Boxes", kSimple, "ALL BOXES", false,
       "Print simple listing of ALL BOXES in place: HOUSE, in room: CELLAR, in ALL ZONES. This "
       "includes those BOXES that  are not assigned to any zone."},
      {"the rooms of a place", rooms, 1280, "Print Rooms", kSimple, "ALL ROOMS", false,
       "Print simple listing of ALL ROOMS for PLACE: Shed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    Open(c.request, [&](TfrmReportMenu& f) {
      EXPECT_EQ(f.HelpContext(), c.help);
      EXPECT_EQ(f.lblReport->Caption(), c.heading);
      EXPECT_EQ(f.cbxDetail->ItemIndex(), c.detail);
      EXPECT_EQ(ChosenText(f.cbxSelection), c.selection);
      EXPECT_EQ(f.ckbPrintImages->Visible(), c.pictureOptions);
      EXPECT_EQ(MenuDescription(f), c.description);
      EXPECT_TRUE(f.bbtnView->Enabled());
    });
  }
}

// The three boxes depend on each other from left to right, place to room to zone. A preset place
// alone leaves rooms and zones with just their ALL entry; a room preset fills the rooms of that
// place, and a named room fills the zones. An unassigned place or room leaves UNASSIGNED as the
// sole entry to its right.
TEST_F(ReportMenuTest, TheLocationBoxesOfBoxesAndRoomsOpenOnTheirCallersPlaces) {
  struct Case {
    const char* name;
    std::vector<std::string> presets;
    Strings places, rooms, zones;
    // Indexes count the leading ALL and UNASSIGNED entries. Shed is therefore 3 in cbxPlacesBX,
    // but 2 in cbxPlacesRM, which has no UNASSIGNED.
    int place, room, zone;
  };
  // In a preset, "*UNASSIGNED" with the asterisk asks for the entry shown as UNASSIGNED, while an
  // empty string asks for nothing and leaves the box at its first entry.
  const Case cases[] = {
      {"the main menu",
       {"", "", ""},
       {"ALL PLACES", "UNASSIGNED", "House", "Shed"},
       {"ALL ROOMS"},
       {"ALL ZONES"},
       0,
       0,
       0},
      {"an unassigned From place",
       {"*UNASSIGNED", "", ""},
       {"ALL PLACES", "UNASSIGNED", "House", "Shed"},
       {"UNASSIGNED"},
       {"UNASSIGNED"},
       1,
       0,
       0},
      {"a place",
       {"Shed", "", ""},
       {"ALL PLACES", "UNASSIGNED", "House", "Shed"},
       {"ALL ROOMS"},
       {"ALL ZONES"},
       3,
       0,
       0},
      {"a place without a room",
       {"House", "*UNASSIGNED", ""},
       {"ALL PLACES", "UNASSIGNED", "House", "Shed"},
       {"ALL ROOMS", "UNASSIGNED", "Cellar"},
       {"UNASSIGNED"},
       2,
       1,
       0},
      {"a room and a zone",
       {"House", "Cellar", "North"},
       {"ALL PLACES", "UNASSIGNED", "House", "Shed"},
       {"ALL ROOMS", "UNASSIGNED", "Cellar"},
       {"ALL ZONES", "UNASSIGNED", "North"},
       2,
       2,
       2},
      {"a room, an unassigned zone",
       {"House", "Cellar", "*UNASSIGNED"},
       {"ALL PLACES", "UNASSIGNED", "House", "Shed"},
       {"ALL ROOMS", "UNASSIGNED", "Cellar"},
       {"ALL ZONES", "UNASSIGNED", "North"},
       2,
       2,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportMenuRequest r = List(TListType::Box);
    r.PresetName1 = c.presets[0];
    r.PresetName2 = c.presets[1];
    r.PresetName3 = c.presets[2];
    Open(r, [&](TfrmReportMenu& f) {
      EXPECT_TRUE(f.cbxPlacesBX->Visible());
      EXPECT_FALSE(f.cbxPlacesRM->Visible());
      EXPECT_EQ(MenuEntries(f.cbxPlacesBX), c.places);
      EXPECT_EQ(MenuEntries(f.cbxRooms), c.rooms);
      EXPECT_EQ(MenuEntries(f.cbxZones), c.zones);
      EXPECT_EQ(f.cbxPlacesBX->ItemIndex(), c.place);
      EXPECT_EQ(f.cbxRooms->ItemIndex(), c.room);
      EXPECT_EQ(f.cbxZones->ItemIndex(), c.zone);
    });
  }
  // Rooms choose a place only; ALL PLACES has no UNASSIGNED.
  Open(List(TListType::Room), [&](TfrmReportMenu& f) {
    EXPECT_TRUE(f.cbxPlacesRM->Visible());
    EXPECT_FALSE(f.cbxPlacesBX->Visible());
    EXPECT_FALSE(f.cbxRooms->Visible());
    EXPECT_EQ(MenuEntries(f.cbxPlacesRM), (Strings{"ALL PLACES", "House", "Shed"}));
    EXPECT_EQ(MenuEntries(f.cbxSelection), (Strings{"ALL ROOMS"}));
    // Index 2 is Shed. Choosing a place refills the selection with the rooms of that place, which
    // is why Loft appears here and no single room is offered under ALL PLACES.
    Choose(f.cbxPlacesRM, 2);
    EXPECT_EQ(MenuEntries(f.cbxSelection), (Strings{"ALL ROOMS", "Loft"}));
    EXPECT_EQ(MenuDescription(f), "Print simple  listing of all rooms for Shed.");
  });
}

// Each type opens from a request without a name, so the boxes hold everything the menu offers for
// it. Conditions and zones offer neither single entries nor a detail level.
TEST_F(ReportMenuTest, TheEntriesOfferedLeaveOutThoseBeforeA) {
  struct Case {
    TListType letter;
    Strings entries;
    Strings levels;
  };
  const Strings all = {"SIMPLE LISTING", "DETAIL LISTING", "DETAIL FOR ONE"};
  // The entries are compared as single-byte text: \xE9 is one byte, an accented e in the Windows
  // Western code page, and would not match a UTF-8 spelling.
  const Case cases[] = {
      {TListType::Category, {"ALL CATEGORIES", "Tools"}, all},
      {TListType::Policy, {"ALL POLICIES", "Home Policy"}, all},
      {TListType::Entity, {"ALL ENTITIES", "Bob", "Caf\xE9"}, all},
      {TListType::Claim, {"ALL CLAIMS", "Fire", "Flood"}, all},
      {TListType::Box, {"ALL BOXES", "Box A"}, all},
      {TListType::Condition, {"ALL CONDITIONS"}, {"SIMPLE LISTING"}},
      {TListType::Zone, {"ALL ZONES"}, {"SIMPLE LISTING"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.letter));
    Open(List(c.letter), [&](TfrmReportMenu& f) {
      EXPECT_EQ(MenuEntries(f.cbxSelection), c.entries);
      EXPECT_EQ(MenuEntries(f.cbxDetail), c.levels);
      // The expected caption is built from the menu's own type table, so a renamed type needs no
      // change here; only the access key suffix is fixed.
      EXPECT_EQ(f.lblSelection->Caption(),
                std::string(kMenuListTypes[MenuListTypeIndex(c.letter)].Singular) + " (&J)");
    });
  }
}

// The steps form one walk through the menu's states. Each Choose or Click starts from what the one
// before left, so moving or removing a step changes what the later checks mean.
TEST_F(ReportMenuTest, TheLevelAndSelectionSwitchEachOtherAndAreRememberedPerType) {
  // Item books.
  Open(Books(), [&](TfrmReportMenu& f) {
    Choose(f.cbxSelection, 1);  // a book while SIMPLE LISTING
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kOne);
    EXPECT_TRUE(f.ckbPrintImages->Visible());
    Choose(f.cbxSelection, 0);  // all while DETAIL FOR ONE
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kListing);
    EXPECT_EQ(MenuDescription(f), "Prints a detailed list of your Item Books.");
    Choose(f.cbxDetail, kOne);  // DETAIL FOR ONE with all: the first book
    EXPECT_EQ(ChosenText(f.cbxSelection), "Garage");
    Choose(f.cbxDetail, kSimple);  // a book drops to all
    EXPECT_EQ(f.cbxSelection->ItemIndex(), 0);
    EXPECT_FALSE(f.ckbPrintImages->Visible());
    // Picking a book moves the level to DETAIL FOR ONE again, so btnHome2 has both boxes to reset:
    // the level to 0 and the selection to 0.
    Choose(f.cbxSelection, 2);
    Click(f.btnHome2);
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kSimple);
    EXPECT_EQ(f.cbxSelection->ItemIndex(), 0);
  });
  // List types: each type keeps its own level and selection.
  Open(List(TListType::Category), [&](TfrmReportMenu& f) {
    Choose(f.cbxSelection, 1);
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kOne);
    EXPECT_EQ(MenuDescription(f), "Print detail for CATEGORY: Tools.");
    // Types are chosen through MenuListTypeIndex rather than by a literal number, so the walk does
    // not depend on the order of the types in the box.
    Choose(f.cbxListType, MenuListTypeIndex(TListType::Zone));
    EXPECT_EQ(MenuEntries(f.cbxDetail), (Strings{"SIMPLE LISTING"}));
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kSimple);
    EXPECT_EQ(f.HelpContext(), 1300);
    Choose(f.cbxListType, MenuListTypeIndex(TListType::Claim));
    // Claims have not been visited yet and start at the simple listing: the DETAIL FOR ONE chosen
    // for categories is not carried over to them.
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kSimple);
    Choose(f.cbxDetail, kListing);
    // Going back and forth shows that the memories are separate. Categories return to DETAIL FOR
    // ONE with Tools, although claims were set to DETAIL LISTING in between, and claims then
    // return to that.
    Choose(f.cbxListType, MenuListTypeIndex(TListType::Category));
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kOne);
    EXPECT_EQ(ChosenText(f.cbxSelection), "Tools");
    Choose(f.cbxListType, MenuListTypeIndex(TListType::Claim));
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kListing);
    EXPECT_EQ(f.lblReport->Caption(), "Print Claims");
    Click(f.btnHome3);  // already all: nothing
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kListing);
    // btnHome1 goes back to the first list type, which is Boxes, and the location boxes come with
    // it.
    Click(f.btnHome1);
    EXPECT_EQ(f.cbxListType->ItemIndex(), 0);
    EXPECT_EQ(f.lblReport->Caption(), "Print Boxes");
    EXPECT_TRUE(f.cbxPlacesBX->Visible());
    // One box: the box location goes; all boxes again: it comes back.
    Choose(f.cbxSelection, 1);
    EXPECT_FALSE(f.cbxPlacesBX->Visible());
    Click(f.btnHome3);
    EXPECT_TRUE(f.cbxPlacesBX->Visible());
  });
}

// The boxes' template follows the level: the simple listing by location,
// the detail listing, and the simple listing again after it; at DETAIL
// LISTING the picture options show, with their captions and counts.
TEST_F(ReportMenuTest, TheBoxesTemplateFollowsTheLevelAndTheDetailShowsThePictureOptions) {
  Open(List(TListType::Box), [&](TfrmReportMenu& f) {
    // The title, the location line and the detail's total caption.
    const auto titled = [&](int level) {
      // Choosing the level before each view is what makes the menu pick the template, so calling
      // this three times in one open menu tests the switch in both directions.
      Choose(f.cbxDetail, level);
      const auto pages = View(f);
      // An empty result makes the comparison at the caller fail with a readable difference, where
      // reading from missing pages would crash the test.
      if (!pages) return std::string();
      // The two templates carry the title in different controls, QRTitle1 in the simple listing
      // and QRLabel1 in the detail. QRLabel70 contributes text in the detail only, so the simple
      // result ends in a bare separator.
      return All(*pages, level == kSimple ? "QRTitle1" : "QRLabel1") + " / " +
             All(*pages, "QRTitle2") + " / " + All(*pages, "QRLabel70");
    };
    const std::string simple = "List of Boxes / ALL PLACES > ALL ROOMS > ALL ZONES / ";
    EXPECT_EQ(titled(kSimple), simple);
    EXPECT_EQ(titled(kListing),
              "List of Boxes / ALL PLACES > ALL ROOMS > ALL ZONES  / Total BOXES");
    // All boxes at either listing: the box location stays.
    EXPECT_TRUE(f.cbxPlacesBX->Visible());
    EXPECT_TRUE(f.ckbPrintImages->Visible());
    EXPECT_EQ(f.ckbPrintImages->Caption(), "&Print Images");
    EXPECT_EQ(f.ckbStretchImages->Caption(), "Stretch Image T&o Fit");
    EXPECT_EQ(f.lblNumberOfImages->Caption(), "Num&ber Of Images To Print");
    EXPECT_EQ(MenuEntries(f.cbxNumberOfImages), (Strings{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(titled(kSimple), simple);
    EXPECT_TRUE(f.cbxPlacesBX->Visible());
    EXPECT_FALSE(f.ckbPrintImages->Visible());
  });
}

TEST_F(ReportMenuTest, DetailForOneWithoutChoicesIsRefusedAndNothingToPrintDisablesTheRun) {
  // Rooms of ALL PLACES offer no single room: one room needs its place.
  Open(List(TListType::Room), [&](TfrmReportMenu& f) {
    EXPECT_EQ(MenuEntries(f.cbxSelection), (Strings{"ALL ROOMS"}));
    // The warning has to be expected before the choice that raises it, since the message is modal
    // and is answered from the script while Choose is still running.
    ExpectWarning("Change Location to a specific place to print detail for a specific room.");
    Choose(f.cbxDetail, kOne);
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kSimple);
  });
  // The only warranty gone: nothing to print.
  zdb::TZDBTable& lists = *dm().Lists20;
  TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
  // LocateKey takes its values in the order of the current index. Under ByName the last part is
  // the upper-case name, so the index must be set before this key can match.
  lists.SetIndexName(schema::lists::ByNameIndex);
  // The assertion guards the delete: without a match the cursor would not stand on the warranty,
  // and Delete would act on the wrong row.
  ASSERT_TRUE(lists.LocateKey({0, 0, "W", 0, "EXTENDED"}));
  lists.Delete();
  Open(List(TListType::Warranty), [&](TfrmReportMenu& f) {
    EXPECT_FALSE(f.bbtnView->Enabled());
    EXPECT_FALSE(f.bbtnPrint->Enabled());
    EXPECT_EQ(MenuDescription(f),
              "Print simple listing of ALL WARRANTIES.\n*THERE ARE NO WARRANTIES TO PRINT.");
    ExpectWarning("There are no individual selections to print.",
                  "DETAIL FOR ONE not valid at this time.");
    Choose(f.cbxDetail, kOne);
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kSimple);
    // Another type has entries again.
    Choose(f.cbxListType, MenuListTypeIndex(TListType::Category));
    EXPECT_TRUE(f.bbtnView->Enabled());
  });
}

TEST_F(ReportMenuTest, AnInvalidReportKindIsRefusedAndTheMenuCloses) {
  TReportMenuRequest r = Books();
  // The cast gives a kind outside the values the menu handles. The number appears in the message
  // as it is, directly followed by the next word.
  r.ReportKind = static_cast<TReportKind>(3);
  ExpectWarning("Report Type 3Invalid.");
  // The port is called directly instead of through Open because no menu is there to act in. Verify
  // then confirms that the expected warning was really shown.
  ReportPort().ReportMenu(r);
  EXPECT_TRUE(report::testing::Runs().empty());
  script_.Verify();
}

TEST_F(ReportMenuTest, TheRoomsReportWritesOneWorkRowARoomOfItsPlaces) {
  struct Case {
    const char* name;
    // An index into ALL PLACES, House, Shed, so 2 picks Shed and leaves one row, Shed|Loft.
    int place;  // cbxPlacesRM
    Strings lines;
  };
  const Case cases[] = {
      {"all places", 0, {"House|Cellar", "Shed|Loft"}},
      {"one place", 2, {"Shed|Loft"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pages(List(TListType::Room), [&](TfrmReportMenu& f) { Choose(f.cbxPlacesRM, c.place); });
    EXPECT_EQ(Lines({"RT0010", "RT0020"}), c.lines);
  }
  // The numbers of each row are the place's and the room's.
  Pages(List(TListType::Room));
  // The run for all places writes House|Cellar first, so the first row must hold place 1 and room
  // 1. The third number is -1 in this row.
  zdb::TZDBTable& reports = *dm().Reports;
  reports.Open();
  reports.First();
  EXPECT_EQ(reports.FieldByName("RT0210")->AsInteger(), 1);
  EXPECT_EQ(reports.FieldByName("RT0220")->AsInteger(), 1);
  EXPECT_EQ(reports.FieldByName("RT0230")->AsInteger(), -1);
}

TEST_F(ReportMenuTest, ARunThatFindsNothingStopsWithItsMessage) {
  // A place without rooms, a book gone since the menu was filled.
  auto addBarn = [&] {
    zdb::TZDBTable& lists = *dm().Lists20;
    TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
    lists.Insert();
    rowfields::SetInt(lists, schema::lists::Bookset, 0);
    rowfields::SetInt(lists, schema::lists::Book, 0);
    rowfields::SetText(lists, schema::lists::ListType, "P");
    rowfields::SetInt(lists, schema::lists::Parent, 0);
    // Entry numbers 1 and 2 belong to House and Shed, so the new place takes 3 to keep its primary
    // key unique.
    rowfields::SetInt(lists, schema::lists::Entry, 3);
    rowfields::SetText(lists, schema::lists::UpperName, "BARN");
    rowfields::SetText(lists, schema::lists::Name, "Barn");
    lists.Post();
  };
  // The row must exist before the menu opens, because the place box is filled then. Barn sorts
  // ahead of House and so becomes index 1.
  addBarn();
  Open(List(TListType::Room), [&](TfrmReportMenu& f) {
    ASSERT_EQ(MenuEntries(f.cbxPlacesRM), (Strings{"ALL PLACES", "Barn", "House", "Shed"}));
    Choose(f.cbxPlacesRM, 1);
    ExpectWarning("There are no rooms defined for Barn.");
    Click(f.bbtnView);
    // DETAIL FOR ONE for a place without rooms.
    ExpectWarning("There are no rooms defined for place selected.",
                  "Place must have rooms defined to print Detail For One.");
    Choose(f.cbxDetail, kOne);
    EXPECT_EQ(f.cbxDetail->ItemIndex(), kSimple);
  });
  // No room in any place.
  {
    zdb::TZDBTable& lists = *dm().Lists20;
    // Here the key ends in the entry number instead of the name, which needs the primary index.
    // The loop removes room 1 of place 1 and room 1 of place 2, Cellar and Loft; the places
    // themselves remain.
    lists.SetIndexName("idxPrimaryKey");
    for (int32_t place : {1, 2}) {
      ASSERT_TRUE(lists.LocateKey({0, 0, "R", place, 1}));
      lists.Delete();
    }
  }
  Open(List(TListType::Room), [&](TfrmReportMenu& f) {
    ExpectWarning("There are no rooms defined for ALL PLACES.");
    Click(f.bbtnView);
  });
  Open(Books("Garage", 26), [&](TfrmReportMenu& f) {
    // The book is deleted while the menu is open, so the selection still names Garage and only the
    // run itself can notice that the row has gone.
    ASSERT_TRUE(dm().Books->LocateKey({0, "GARAGE"}));
    dm().Books->Delete();
    ExpectWarning("Item Book selected was not found.");
    Click(f.bbtnView);
  });
  Open(List(TListType::Category, "Tools"), [&](TfrmReportMenu& f) {
    zdb::TZDBTable& lists = *dm().Lists20;
    TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
    lists.SetIndexName(schema::lists::ByNameIndex);
    ASSERT_TRUE(lists.LocateKey({0, 0, "C", 0, "TOOLS"}));
    lists.Delete();
    ExpectWarning("CATEGORIES: Tools NOT FOUND.");
    Click(f.bbtnView);
  });
  EXPECT_TRUE(report::testing::Runs().empty());
}

TEST_F(ReportMenuTest, EscapeClosesTheMenuCtrlSShowsTheCreditsAndClosingGivesTheCursorsBack) {
  // Both tables start on an index other than the menu's ByName; otherwise a menu that forgot to
  // restore them would still pass the checks after closing.
  dm().Lists->SetIndexName("idxPrimaryKey");
  dm().Lists40->SetIndexName("idxPrimaryKey");
  script_.Form<TfrmReportMenu>([&](TfrmReportMenu& f) {
    EXPECT_EQ(dm().Lists->IndexName(), "ByName");
    // Ctrl+S shows the credits; S alone and Alt+S do not.
    script_.Form<TIntroClick>(ui::mrOk);
    // One credits form is scripted for three presses of S, so only the press with Ctrl may open
    // it.
    ui::testing::Keys(&f).Press('S', {ui::ssCtrl}).Press('S').Press('S', {ui::ssAlt});
    ui::testing::Keys(&f).Press(ui::VK_ESCAPE);
    // Returning mrNone leaves the closing to the Escape key pressed above.
    return ui::mrNone;
  });
  ReportPort().ReportMenu(List(TListType::Category));
  script_.Verify();
  EXPECT_EQ(dm().Lists->IndexName(), "idxPrimaryKey");
  EXPECT_EQ(dm().Lists40->IndexName(), "idxPrimaryKey");
  // Item books: the filter goes with the menu.
  Open(Books(), [&](TfrmReportMenu&) { EXPECT_TRUE(dm().Books->Filtered()); });
  EXPECT_FALSE(dm().Books->Filtered());
}

TEST_F(ReportMenuTest, AFailingPreviewStillGivesLists40ItsIndexBack) {
  Open(List(TListType::Category), [&](TfrmReportMenu& f) {
    Choose(f.cbxDetail, kListing);
    // The preview's pages cannot be written.
    report::SetOutputSink(folder_.File("a-file") + "/pdf");
    std::ofstream(folder_.File("a-file")) << "x";
    script_.Message("Cannot create file \"" + folder_.File("a-file") + "/pdf/report-001.pdf\"",
                    ui::mrOk);
    Click(f.bbtnView);
    // The sink is shared by all report output, so it must be cleared or later runs would keep
    // failing on the same path.
    report::SetOutputSink("");
    // The menu is still open here, so the index expected is the one it works with, ByName, and not
    // the one its caller had.
    EXPECT_EQ(dm().Lists40->IndexName(), "ByName");
  });
}

TEST_F(ReportMenuTest, PrintReportPrintsWithoutAPreviewAndPrinterSetupStoresNothing) {
  Open(List(TListType::Claim), [&](TfrmReportMenu& f) {
    script_.PrinterSetup(true);
    Click(f.bbtnPrinterSetup);
    Click(f.bbtnPrint);
  });
  // No preview is scripted, and one generation gives one printed report. The printer setup before
  // it generated no pages.
  ASSERT_EQ(report::testing::Printed().size(), 1u);
  EXPECT_EQ(report::testing::Printed()[0]->TextOf("QRTitle1"), "List of Claims");
  EXPECT_EQ(report::testing::Runs().size(), 1u);
}

TEST_F(ReportMenuTest, ViewTwiceReusesTheTemplatesButOneBook) {
  struct Case {
    const char* key;
    TReportMenuRequest request;
    int detail;
  };
  const Case cases[] = {
      {"LIST1", List(TListType::Category), kSimple},
      {"LIST2", List(TListType::Category), kListing},
      {"LIST4", List(TListType::Room), kSimple},
      {"BOOK1", Books(), kSimple},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Open(c.request, [&](TfrmReportMenu& f) {
      if (c.detail) Choose(f.cbxDetail, c.detail);
      const auto first = View(f);
      report::TReport* report = f.ActiveReport;
      const auto second = View(f);
      EXPECT_EQ(f.ActiveReport, report);
      EXPECT_TRUE(MenuReportFormCreated(c.key));
      ASSERT_TRUE(first && second);
      EXPECT_EQ(first->Count(), second->Count());
      // Equal event logs show that the second run of a reused template repeats the first exactly,
      // with nothing carried over from it.
      EXPECT_EQ(report::testing::EventLog(*first), report::testing::EventLog(*second));
    });
  }
  // Each request for one book makes its template anew; the one before goes.
  std::weak_ptr<void> before;
  for (int request = 0; request < 2; ++request) {
    Open(Books("Garage", 26), [&](TfrmReportMenu& f) {
      // The template for one book already exists when the menu opens, before any view. That is why
      // the second request can find the first template gone at this point.
      ASSERT_NE(f.ActiveReport, nullptr);
      if (request == 1) {
        EXPECT_TRUE(before.expired());
      }
      before = f.ActiveReport->Owner()->Alive();
      ASSERT_TRUE(View(f));
    });
  }
  // Closing the menu does not destroy the template; the last one stays until another request for
  // one book replaces it.
  EXPECT_FALSE(before.expired());
}

}  // namespace
}  // namespace app::test
