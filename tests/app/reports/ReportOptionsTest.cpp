// Covers: app/reports/ReportOptions, app/reports/ReportChanges, app/reports/ReportServices
// The options of the item reports as their callers open them through the
// report port: the lists, captions and options of each type, the presets
// of each caller's request, the change handlers with their guards and
// remembered indexes, the Home buttons and the status selection, the keys
// (F3, F5, F6, Escape), Help and the closing; a picture of the form as the
// user sees it.
#include "app/reports/ReportOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/TextTools.h"
#include "app/main/ReportPort.h"
#include "app/reports/ReportServices.h"
#include "schema/ListsFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;
using ui::testing::Choose;
using ui::testing::Click;
using ui::testing::ModalScript;

// The trimmed entries of a list.
Strings Entries(ui::TComboBox* list) {
  // Indexes run from 0, the same numbering the tests pass to Choose and compare with ItemIndex.
  // Since blanks at either end are cut off, padding in a list entry can't fail a comparison.
  Strings entries;
  for (int i = 0; i < list->Items()->Count(); ++i) entries.emplace_back(Trim((*list->Items())[i]));
  return entries;
}

// The status boxes as "T"/"F" in the form's order.
std::string Checks(const TfrmReportItems& f) {
  // Box n is character n of the result. "FFFTFTFFF" has characters 3 and 5 set, which are OWN and
  // SELL, as the status names run alphabetically: CLAIM, GIFT, LOST, OWN, RECYCLE, SELL, SOLD,
  // STOLEN, TRASH.
  std::string flags;
  for (ui::TCheckBox* box : f.StatusBoxes()) flags += box->Checked() ? 'T' : 'F';
  return flags;
}

std::string DescriptionText(const TfrmReportItems& f) {
  return f.Description->Lines()->Count() ? (*f.Description->Lines())[0] : std::string();
}

// Fixture that opens the options form through the report port instead of constructing it, so the
// tests also cover how a request reaches the form. Each test builds a request with Request(), and
// most hand it to Open() with a function that inspects the form while it is showing.
class ReportOptionsTest : public ReportTest {
 protected:
  // Beside the open Flood and the closed Fire: a filed, a paid and a
  // closing claim.
  Rows StartRows() override {
    // The added claims differ in status, so the claim lists can show which ones they take: Storm
    // (2) and Hail (3) are expected under Claims, while Wind (4) is expected neither there nor
    // under ClosedClaims. Storm is entered before Hail but listed after it, which makes the
    // ordering by name visible.
    Rows rows = ReportRows();
    rows.push_back(verifier::test::Entry(0, "L", 0, 3, "Storm", {{schema::lists::Status, "2"}}));
    rows.push_back(verifier::test::Entry(0, "L", 0, 4, "Hail", {{schema::lists::Status, "3"}}));
    rows.push_back(verifier::test::Entry(0, "L", 0, 5, "Wind", {{schema::lists::Status, "4"}}));
    return rows;
  }

  void SetUp() override {
    // This override replaces the base version, so the base set-up has to be called explicitly, and
    // it runs before the services are added.
    ReportTest::SetUp();
    AddReportServices();
  }

  // Builds the request that the cases start from; they then change only the fields they are about.
  // The default book choice of -1 presets no item book, whereas 0 and above ask for one.
  static TReportItemsRequest Request(TItemReport type,
                                     TReportCaller caller = TReportCaller::MainMenu,
                                     int32_t bookChoice = -1) {
    TReportItemsRequest r;
    r.ReportType = type;
    r.CallerId = caller;
    r.BooksetNo = 0;
    r.MinBookNo = 25;
    r.BookChoice = bookChoice;
    // Ten flags for nine boxes: the first character stands for no box, and character n+1 belongs
    // to box n. With the leading T, the main menu's form is expected to come up with OWN and SELL
    // checked although the other flags are F.
    r.StatusFlags = "TFFFFFFFFF";
    return r;
  }

  // Opens the options through the report port, lets `user` look and act,
  // and closes them.
  void Open(const TReportItemsRequest& request, std::function<void(TfrmReportItems&)> user) {
    // The script must be filled before ReportItems is called, because the form is handled while
    // that call is still running. The lambda can hold `user` by reference for the same reason:
    // both outlive the call.
    ModalScript script;
    script.Form<TfrmReportItems>([&](TfrmReportItems& f) {
      user(f);
      return ui::mrCancel;
    });
    ReportPort().ReportItems(request);
    script.Verify();
  }

  // The form as the user sees it, beside the test program.
  static void SavePicture(TfrmReportItems& f, const std::string& name) {
    EXPECT_TRUE(ui::testing::Grab(&f, tallyo::test::ScreenshotFile(name)));
  }
};

TEST_F(ReportOptionsTest, EachTypeShowsItsTitleListsAndOptions) {
  // One row per report type. A `help` of 0 marks the unknown type and also means that its
  // description must be empty; `detailEntries` is only a count, as the texts of that list are not
  // compared.
  struct Case {
    TItemReport type;
    const char* title;
    int help;
    const char* orderLabel;
    Strings orders;
    int detailEntries;
    // Whether the status boxes are shown, checked on ckbOwn alone.
    bool statuses;
    bool books;
  };
  const Case cases[] = {
      {AllItems,
       "ALL ITEMS (Includes Boxed Items)",
       1310,
       "Print &Order",
       {"ITEM", "CATEGORY", "PLACE", "ROOM"},
       7,
       true,
       true},
      {AllItemsUnboxed,
       "ALL ITEMS (Excludes Boxed Items)",
       1320,
       "Print &Order",
       {"ITEM", "CATEGORY", "PLACE", "ROOM"},
       7,
       true,
       true},
      {Categories,
       "ITEMS IN CATEGORIES",
       1350,
       "Categ&ory",
       {"ALL CATEGORIES", "*UNASSIGNED ONLY", "Tools"},
       7,
       true,
       true},
      {Locations,
       "ITEMS AT LOCATIONS (Includes Items In Boxes)",
       1360,
       "Print &Order",
       {"PLACE", "ROOM", "ZONE"},
       7,
       true,
       true},
      {Claims,
       "ITEMS ON CLAIMS",
       1500,
       "Clai&m",
       // Then the open, filed and paid claims by name.
       {"ALL CLAIMS", "ALL OPEN CLAIMS", "ALL FILED CLAIMS", "ALL PAID CLAIMS", "Flood", "Hail",
        "Storm"},
       7,
       false,
       true},
      {Policies,
       "ITEMS ON POLICIES",
       1520,
       "P&olicy",
       {"ALL POLICIES", "Home Policy"},
       7,
       false,
       true},
      {Beneficiaries,
       "ITEMS WITH BENEFICIARIES",
       1570,
       "Print &Order",
       {"PRIMARY", "CONTINGENT"},
       7,
       false,
       true},
      {ClosedClaims,
       "ITEMS ON CLOSED CLAIMS",
       1510,
       "Clai&m",
       {"ALL CLOSED CLAIMS", "Fire"},
       6,
       false,
       false},
      {ValueHistory,
       "VALUE HISTORY",
       1600,
       "Rep&ort Type",
       {"EXCLUDE HISTORY", "INCLUDE HISTORY"},
       2,
       true,
       true},
      {ItemsInBoxes, "ALL ITEMS IN BOXES", 1330, "Bo&x", {"ALL BOXES", "Box A"}, 7, true, true},
      {static_cast<TItemReport>(19), "ERROR: TYPE UNKNOWN", 0, "Print &Order", {}, 7, true, true},
  };
  // Each row opens a form of its own, so nothing chosen for one type carries over to the next. The
  // trace puts the row's title into a failure message, as the checks themselves are the same for
  // the whole table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Open(Request(c.type), [&](TfrmReportItems& f) {
      EXPECT_EQ(f.Caption(), "Reports");
      EXPECT_EQ(f.ReportTitle->Caption(), c.title);
      EXPECT_EQ(f.HelpContext(), c.help);
      EXPECT_EQ(f.lblPrintOrder->Caption(), c.orderLabel);
      EXPECT_EQ(Entries(f.cbxPrintOrder), c.orders);
      EXPECT_EQ(f.cbxDetailLevel->Items()->Count(), c.detailEntries);
      EXPECT_EQ(f.ckbOwn->Visible(), c.statuses);
      EXPECT_EQ(f.cbxItemBook->Visible(), c.books);
      // Every list stands at its first entry (the main menu presets
      // nothing); the description is there.
      EXPECT_LE(f.cbxItemBook->ItemIndex(), 0);
      EXPECT_EQ(f.cbxDetailLevel->ItemIndex(), 0);
      // The unknown type has no orders, so there is no first entry for its list to stand at.
      if (!c.orders.empty()) {
        EXPECT_EQ(f.cbxPrintOrder->ItemIndex(), 0);
      }
      EXPECT_EQ(DescriptionText(f).empty(), c.help == 0);
      if (c.type == AllItems) {
        EXPECT_EQ(Entries(f.cbxItemBook),
                  (Strings{"ALL ITEM BOOKS", "CONSOLIDATED", "Garage", "Kitchen"}));
        // OWN and SELL stay checked.
        EXPECT_EQ(Checks(f), "FFFTFTFFF");
        EXPECT_FALSE(f.ckbNewPage->Visible());
        EXPECT_FALSE(f.ckbUnassigned->Visible());
        EXPECT_TRUE(f.ckbGrandTotals->Visible());
        SavePicture(f, "report_options_all_items");
      }
      if (c.type == Beneficiaries) {
        // The status boxes are hidden for this type but keep the same default checks as the
        // visible ones of AllItems.
        EXPECT_EQ(Checks(f), "FFFTFTFFF");
        EXPECT_EQ(Entries(f.cbxNine)[1], "*UNASSIGNED ONLY");
        EXPECT_TRUE(f.cbxTen->Visible());
      }
      if (c.type == Locations) {
        EXPECT_EQ(Entries(f.cbxPlace), (Strings{"ALL PLACES", "UNASSIGNED", "House", "Shed"}));
        // No place is chosen yet, so the room and zone lists hold nothing but their "ALL" entry.
        // They are filled step by step, rooms by the chosen place and zones by the chosen room.
        EXPECT_EQ(Entries(f.cbxRoom), Strings{"ALL ROOMS"});
        EXPECT_EQ(Entries(f.cbxZone), Strings{"ALL ZONES"});
        EXPECT_EQ(f.ckbNewPage->Caption(), " &6-Start each place on a new page.");
        EXPECT_TRUE(f.ckbUnassigned->Visible());
        SavePicture(f, "report_options_locations");
      }
    });
  }
}

TEST_F(ReportOptionsTest, EachCallersRequestPresetsItsLists) {
  // `request` is what the caller sends and `check` looks at the form that results. The name is
  // used for the trace only.
  struct Case {
    const char* name;
    TReportItemsRequest request;
    std::function<void(TfrmReportItems&)> check;
  };
  auto request = [](TItemReport type, TReportCaller caller, int32_t bookChoice,
                    std::function<void(TReportItemsRequest&)> more = {}) {
    TReportItemsRequest r = Request(type, caller, bookChoice);
    // `more` is optional, and calling an empty std::function throws, hence the test. It runs last,
    // so its changes override the defaults set by Request().
    if (more) more(r);
    return r;
  };
  const Case cases[] = {
      {"the main menu presets nothing", request(Categories, TReportCaller::MainMenu, -1),
       [](TfrmReportItems& f) {
         EXPECT_EQ(Checks(f), "FFFTFTFFF");
         EXPECT_EQ(ChosenText(f.cbxPrintOrder), "ALL CATEGORIES");
         EXPECT_TRUE(f.ckbUnassigned->Visible());
         EXPECT_FALSE(f.ckbUnassigned->Checked());
       }},
      {"all items of one book with two statuses",
       request(AllItems, TReportCaller::MainMenu, 2,
               [](TReportItemsRequest& r) {
                 r.PresetBook = "garage";
                 r.StatusFlags = "FTFFFFTFFF";
               }),
       [](TfrmReportItems& f) {
         // The preset "garage" finds "Garage", so the book is matched without regard to case.
         EXPECT_EQ(ChosenText(f.cbxItemBook), "Garage");
         // The flags "FTFFFFTFFF" have characters 1 and 6 set. Less the leading character these
         // are boxes 0 and 5, CLAIM and SELL. With F in front, the flags are taken as they stand
         // and OWN is not checked by default.
         EXPECT_EQ(Checks(f), "TFFFFTFFF");
       }},
      {"no status at all",
       request(AllItems, TReportCaller::MainMenu, 0,
               [](TReportItemsRequest& r) { r.StatusFlags = "FFFFFFFFFF"; }),
       [](TfrmReportItems& f) {
         // Differs from the default request only in the leading F, and that is enough to leave OWN
         // and SELL unchecked.
         EXPECT_EQ(Checks(f), "FFFFFFFFF");
         EXPECT_EQ(DescriptionText(f), "ERROR: No status values have been selected.");
       }},
      {"the mover's unassigned category",
       request(Categories, TReportCaller::ItemMover, 0,
               [](TReportItemsRequest& r) { r.PresetEntry = "*UNASSIGNED"; }),
       [](TfrmReportItems& f) {
         // The flags are the same "TFFFFFFFFF" that gives the main menu just OWN and SELL; for
         // this caller they lead to every box being checked.
         EXPECT_EQ(Checks(f), "TTTTTTTTT");
         // For the item mover, book choice 0 ends at entry 1. The covered items' policy case below
         // sends the same 0 and stays at entry 0.
         EXPECT_EQ(f.cbxItemBook->ItemIndex(), 1);
         // The preset "*UNASSIGNED" has to reach the entry "*UNASSIGNED ONLY", so a plain
         // comparison of the two texts would not find it.
         EXPECT_EQ(f.cbxPrintOrder->ItemIndex(), 1);
         EXPECT_FALSE(f.ckbGrandTotals->Visible());
         EXPECT_FALSE(f.ckbUnassigned->Visible());
         EXPECT_FALSE(f.ckbNewPage->Visible());
       }},
      {"the location mover's zone",
       request(Locations, TReportCaller::LocationMover, 2,
               [](TReportItemsRequest& r) {
                 r.PresetBook = "KITCHEN";
                 r.PresetPlace = "house";
                 r.PresetRoom = "Cellar";
                 r.PresetZone = "North";
               }),
       [](TfrmReportItems& f) {
         // The presets depend on one another: "Cellar" is in the room list only once House is
         // chosen, and "North" in the zone list only once Cellar is. Applying them in another
         // order would leave the later lists at their "ALL" entry.
         EXPECT_EQ(ChosenText(f.cbxItemBook), "Kitchen");
         EXPECT_EQ(ChosenText(f.cbxPlace), "House");
         EXPECT_EQ(Entries(f.cbxRoom), (Strings{"ALL ROOMS", "UNASSIGNED", "Cellar"}));
         EXPECT_EQ(ChosenText(f.cbxRoom), "Cellar");
         EXPECT_EQ(ChosenText(f.cbxZone), "North");
         // The description writes the names in capitals, whatever their spelling in the lists or
         // in the request.
         EXPECT_NE(DescriptionText(f).find("the place: HOUSE, in the room: CELLAR, in the zone: "
                                           "NORTH. "),
                   std::string::npos);
       }},
      {"the location mover's room compared exactly",
       request(Locations, TReportCaller::LocationMover, 0,
               [](TReportItemsRequest& r) {
                 r.PresetPlace = "House";
                 r.PresetRoom = "CELLAR";
               }),
       [](TfrmReportItems& f) {
         EXPECT_EQ(ChosenText(f.cbxPlace), "House");
         // "CELLAR" does not find "Cellar", unlike the place, where "house" found "House" in the
         // case above. The room list stays at its first entry, and with no room chosen the zone
         // list isn't filled either.
         EXPECT_EQ(ChosenText(f.cbxRoom), "ALL ROOMS");
         EXPECT_EQ(Entries(f.cbxZone), Strings{"ALL ZONES"});
       }},
      {"the unassigned place",
       request(LocationsUnboxed, TReportCaller::LocationMover, 1,
               [](TReportItemsRequest& r) { r.PresetPlace = "*UNASSIGNED"; }),
       [](TfrmReportItems& f) {
         EXPECT_EQ(f.cbxItemBook->ItemIndex(), 1);
         EXPECT_EQ(f.cbxPlace->ItemIndex(), 1);
         // An unassigned place can have no rooms or zones, so both lists shrink to a single entry,
         // without an "ALL" entry in front.
         EXPECT_EQ(Entries(f.cbxRoom), Strings{"UNASSIGNED"});
         EXPECT_EQ(Entries(f.cbxZone), Strings{"UNASSIGNED"});
         EXPECT_FALSE(f.ckbUnassigned->Visible());
       }},
      {"the covered items' policy",
       request(Policies, TReportCaller::CoveredItems, 0,
               [](TReportItemsRequest& r) { r.PresetEntry = "HOME POLICY"; }),
       [](TfrmReportItems& f) {
         EXPECT_EQ(f.cbxItemBook->ItemIndex(), 0);
         // Entries of this list are matched without regard to case, as "HOME POLICY" shows.
         EXPECT_EQ(ChosenText(f.cbxPrintOrder), "Home Policy");
       }},
      {"a closed claim whatever the book choice",
       request(ClosedClaims, TReportCaller::CoveredItems, -1,
               [](TReportItemsRequest& r) { r.PresetEntry = "Fire"; }),
       [](TfrmReportItems& f) { EXPECT_EQ(ChosenText(f.cbxPrintOrder), "Fire"); }},
      {"a preset naming nothing",
       request(Warranties, TReportCaller::CoveredItems, 0,
               [](TReportItemsRequest& r) { r.PresetEntry = "Nothing Such"; }),
       [](TfrmReportItems& f) { EXPECT_EQ(f.cbxPrintOrder->ItemIndex(), 0); }},
      {"the removal's box of one book",
       request(ItemsInBoxes, TReportCaller::ItemRemoval, 2,
               [](TReportItemsRequest& r) {
                 r.PresetBook = "Kitchen";
                 r.PresetEntry = "Box A";
               }),
       [](TfrmReportItems& f) {
         EXPECT_EQ(ChosenText(f.cbxPrintOrder), "Box A");
         EXPECT_FALSE(f.ckbNewPage->Visible());
         EXPECT_FALSE(f.ckbGrandTotals->Visible());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.request, [&](TfrmReportItems& f) {
      // The form keeps the request it was opened with; this confirms that the caller arrived
      // unchanged before the case's own checks run.
      EXPECT_EQ(f.Request.CallerId, c.request.CallerId);
      c.check(f);
    });
  }
}

TEST_F(ReportOptionsTest, TheHandlersActOnlyOnANewChoiceAndKeepTheirLists) {
  // All items: grand totals only for all item books.
  Open(Request(AllItems), [](TfrmReportItems& f) {
    // Entry 2 is Garage, after ALL ITEM BOOKS and CONSOLIDATED. Later steps rely on the remembered
    // index being 2 from here on.
    Choose(f.cbxItemBook, 2);
    EXPECT_FALSE(f.ckbGrandTotals->Visible());
    EXPECT_EQ(f.LastBookChoice, 2);
    EXPECT_NE(DescriptionText(f).find("only Item Book: GARAGE"), std::string::npos);
    // A handler while the lists are filled does nothing.
    f.ReportFormFilling = true;
    // The list itself moves to 0 while the handler is held back, so the list and LastBookChoice
    // now disagree (0 against 2).
    Choose(f.cbxItemBook, 0);
    EXPECT_FALSE(f.ckbGrandTotals->Visible());
    EXPECT_EQ(f.LastBookChoice, 2);
    f.ReportFormFilling = false;
    // The same index again does nothing either.
    f.LastBookChoice = 0;
    // The list stands at 0 and the remembered index has just been set to 0, so the handler sees no
    // change. Had it acted, the grand totals would have appeared, as they do for entry 0 further
    // down.
    f.cbxItemBookChange();
    EXPECT_FALSE(f.ckbGrandTotals->Visible());
    // Leaves entry 0, so that the Home button below makes a real change and its handler has
    // something to do.
    Choose(f.cbxItemBook, 3);
    EXPECT_EQ(f.LastBookChoice, 3);
    Click(f.btnHome[0]);
    EXPECT_EQ(f.cbxItemBook->ItemIndex(), 0);
    EXPECT_TRUE(f.ckbGrandTotals->Visible());
    // The status buttons: none, then all.
    Click(f.bbtnClearAll);
    EXPECT_EQ(DescriptionText(f), "ERROR: No status values have been selected.");
    Click(f.bbtnSelectAll);
    EXPECT_EQ(Checks(f), "TTTTTTTTT");
    // With all nine statuses checked nothing is filtered out, so the description drops its
    // sentence about statuses.
    EXPECT_EQ(DescriptionText(f).find("Only items"), std::string::npos);
    // Unchecks OWN, since all boxes were checked just before; the other eight statuses must then
    // be named.
    Click(f.ckbOwn);
    EXPECT_NE(DescriptionText(f).find("Only items having a status of CLAIM, GIFT, LOST, RECYCLE, "
                                      "SELL, SOLD, STOLEN or TRASH will be listed."),
              std::string::npos);
  });
  // Beneficiaries: UNASSIGNED ONLY locks the contingent list and the order.
  Open(Request(Beneficiaries), [](TfrmReportItems& f) {
    // Moves the order off its first entry beforehand; otherwise the reset to 0 checked below would
    // pass without anything having happened.
    Choose(f.cbxPrintOrder, 1);
    Choose(f.cbxNine, 1);
    EXPECT_EQ(ChosenText(f.cbxTen), "*UNASSIGNED ONLY");
    EXPECT_FALSE(f.cbxTen->Enabled());
    EXPECT_FALSE(f.cbxPrintOrder->Enabled());
    EXPECT_EQ(f.cbxPrintOrder->ItemIndex(), 0);
    EXPECT_FALSE(f.ckbNewPage->Visible());
    // Home button 3 belongs to cbxNine. Sending that list back to its first entry has to undo the
    // whole lock, not just the list's own choice.
    Click(f.btnHome[3]);
    EXPECT_EQ(f.cbxNine->ItemIndex(), 0);
    EXPECT_TRUE(f.cbxTen->Enabled());
    EXPECT_TRUE(f.cbxPrintOrder->Enabled());
    EXPECT_TRUE(f.ckbNewPage->Visible());
  });
  // Locations: a room takes PLACE out of the orders, ALL ROOMS puts it back
  // once; a zone leaves ZONE alone; ALL ZONES gives all three back.
  Open(Request(Locations), [](TfrmReportItems& f) {
    // Entry 2 is House, after ALL PLACES and UNASSIGNED.
    Choose(f.cbxPlace, 2);
    EXPECT_EQ(Entries(f.cbxRoom), (Strings{"ALL ROOMS", "UNASSIGNED", "Cellar"}));
    Choose(f.cbxRoom, 2);
    EXPECT_EQ(Entries(f.cbxPrintOrder), (Strings{"ROOM", "ZONE"}));
    EXPECT_EQ(Entries(f.cbxZone), (Strings{"ALL ZONES", "UNASSIGNED", "North"}));
    // Goes to ALL ROOMS twice with UNASSIGNED in between. If PLACE were added without looking
    // whether it is already there or had been taken out, the list would end up with it twice or
    // not at all.
    Choose(f.cbxRoom, 0);
    Choose(f.cbxRoom, 1);
    Choose(f.cbxRoom, 0);
    EXPECT_EQ(Entries(f.cbxPrintOrder), (Strings{"PLACE", "ROOM", "ZONE"}));
    // Cellar takes out PLACE and then North takes out ROOM, so ZONE is the one order left, at
    // index 0.
    Choose(f.cbxRoom, 2);
    Choose(f.cbxZone, 2);
    EXPECT_EQ(Entries(f.cbxPrintOrder), Strings{"ZONE"});
    EXPECT_FALSE(f.ckbUnassigned->Visible());
    Choose(f.cbxZone, 0);
    EXPECT_EQ(Entries(f.cbxPrintOrder), (Strings{"PLACE", "ROOM", "ZONE"}));
    // The chosen order is kept by its text and not by its index: ZONE moves from index 0 to 2 when
    // PLACE and ROOM return in front of it.
    EXPECT_EQ(ChosenText(f.cbxPrintOrder), "ZONE");
    EXPECT_TRUE(f.ckbUnassigned->Visible());
    // Going back to ALL PLACES must also empty the two dependent lists, or they would still offer
    // the rooms and zones of House.
    Click(f.btnHomePlace);
    EXPECT_EQ(Entries(f.cbxRoom), Strings{"ALL ROOMS"});
    EXPECT_EQ(Entries(f.cbxZone), Strings{"ALL ZONES"});
    EXPECT_EQ(f.LastPlaceChoice, 0);
  });
}

TEST_F(ReportOptionsTest, TheKeysAndClosingOfTheOptions) {
  // Open() is not used here because it ends the form with mrCancel, and this test is about Escape
  // closing it.
  ModalScript script;
  script.Form<TfrmReportItems>([&](TfrmReportItems& f) {
    // The form starts with only OWN and SELL checked, so F5 and then F6 each make a visible change
    // to the boxes.
    ui::testing::Keys(&f).Press(ui::VK_F5);
    EXPECT_EQ(Checks(f), "TTTTTTTTT");
    ui::testing::Keys(&f).Press(ui::VK_F6);
    EXPECT_EQ(Checks(f), "FFFFFFFFF");
    EXPECT_EQ(DescriptionText(f), "ERROR: No status values have been selected.");
    // F3: the printer set-up, of which nothing is kept.
    script.PrinterSetup(true);
    ui::testing::Keys(&f).Press(ui::VK_F3);
    // Help at the form's context.
    Click(f.bbtnHelp);
    ui::testing::Keys(&f).Press(ui::VK_ESCAPE);
    // Gives no result of its own, which leaves the closing to the Escape key pressed just before.
    return ui::mrNone;
  });
  // Opened by hand so that the check for a closed table at the end starts from one known to be
  // open.
  dm().Reports->Open();
  ReportPort().ReportItems(Request(AllItems));
  script.Verify();
  // An ASSERT, because it has to stop the test here: back() on an empty list is undefined.
  ASSERT_FALSE(ui::testing::HelpCalls().empty());
  // 1310 is the help context of AllItems, the type requested above. The last recorded call is the
  // one that counts.
  EXPECT_EQ(ui::testing::HelpCalls().back().context, 1310);
  // Closing closed the work table.
  EXPECT_FALSE(dm().Reports->Active());
  // The item books must not be left filtered once the options are gone, as the table belongs to
  // the shared data module and outlives the form.
  EXPECT_FALSE(dm().Books->Filtered());
}

}  // namespace
}  // namespace app::test
