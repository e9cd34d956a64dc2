// Covers: app/lists/ListEditors, app/lists/NewList, app/lists/Entity, app/lists/Policy,
//   app/lists/Warranty
// The list browser's New, Edit and View open the editor of their letter in
// the running program: what the editor added, renamed or deleted reaches
// the grid through the journal, the entry the editor showed last is
// selected after it closed, the unassigned row is not viewed; the editors'
// pictures in add and edit mode; Run All on the closed file.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/jobs/JobServices.h"
#include "app/lists/Box.h"
#include "app/lists/Category.h"
#include "app/lists/Claim.h"
#include "app/lists/CloseClaim.h"
#include "app/lists/Entity.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/NewList.h"
#include "app/lists/Policy.h"
#include "app/lists/Room.h"
#include "app/lists/Warranty.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/lists/ListBrowsers.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TfrmCategory;
using app::TfrmListing;
using app::TListType;
using ui::testing::Click;
using ui::testing::ModalScript;

// The tests share one course. Run starts the program on the rows and Open gives the browser. A
// ModalScript is then filled before the click or key that opens an editor, because that call
// returns only when the editor has closed. After it the grid is read, and the check of the written
// file comes last. The handlers end with mrNone because they have already clicked the button that
// closes the editor.
class ListEditorsBrowserTest : public ListWindowsTest {
 protected:
  // The list services are added before a test calls Run, so the browsers' commands have their
  // editors when the main window comes up.
  ListEditorsBrowserTest() { app::AddListServices(); }
  // The port outlives the fixture unless it is cleared, and a later test would then find these
  // commands still installed.
  ~ListEditorsBrowserTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The counters must lie above the entries already in the rows, since a new entry takes its
  // number from them. Categories 1 and 2 exist, so the next is 3; there is one zone, so the next
  // is 2. Tests that add other kinds of entries raise their own counters on top of this.
  static Rows EditorRows() {
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextCategory, 3},
                            {schema::system::NextZone, 2},
                            {schema::system::NextEntity, 3},
                            {schema::system::NextPlace, 3}});
    return rows;
  }

  // The result is null when no browser of the letter came up, so the tests assert on it before
  // using it. Several browsers can be open at once, as the search goes by letter and not by the
  // active window.
  TfrmListing* Open(TListType letter) {
    Main()->OpenListBrowser(letter);
    return BrowserOf(Main(), letter);
  }
  // LastRow is the index of the last row and not a count, hence the <=. The bar goes before each
  // row but the first, so two rows give "Attic|North". The order is the grid's own, which lets one
  // comparison check both content and sorting.
  static std::string Names(const TfrmListing& browser) {
    std::string names;
    for (int row = 0; row <= browser.LastRow; ++row)
      names += (row ? "|" : "") + browser.Cell(0, row);
    return names;
  }
};

// The steps build on one another: each block starts from the grid the one before it left, and the
// row numbers passed to SelectRow follow from the names expected just above.
TEST_F(ListEditorsBrowserTest, NewEditAndViewOfCategoriesKeepTheGridInStep) {
  ASSERT_TRUE(Run(EditorRows()));
  TfrmListing* browser = Open(TListType::Category);
  ASSERT_NE(browser, nullptr);
  {
    ModalScript script;
    script.Form<TfrmCategory>([](TfrmCategory& f) {
      EXPECT_EQ(f.Caption(), " New Category");
      EXPECT_FALSE(f.cmdFind->Visible());
      EXPECT_TRUE(f.cmdAdd->Visible());
      f.edtCategory->SetText("Books");
      f.edtDescription->SetText("Paper and bound");
      tallyo::test::Screenshot(&f, "category-editor-add");
      // OK is enough to save the new entry; the Add button is not needed for a single one.
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdNew);
  }
  // The grid keeps "*unassigned" at the bottom although an asterisk sorts before the letters. This
  // is why Books lands in row 0 and the unassigned row is later row 3.
  EXPECT_EQ(Names(*browser), "Books|Lamps|Tools|*unassigned");
  EXPECT_EQ(browser->SelectedName(), "Books");
  {
    // Edit: step to Tools and rename it.
    browser->SelectRow(1);
    ModalScript script;
    // The script is captured because the rename question appears inside the OK click, so its
    // answer has to be queued from within this handler before that click.
    script.Form<TfrmCategory>([&script](TfrmCategory& f) {
      EXPECT_EQ(f.edtCategory->Text(), "Lamps");
      Click(f.cmdNext);
      EXPECT_EQ(f.edtCategory->Text(), "Tools");
      tallyo::test::Screenshot(&f, "category-editor-edit");
      f.edtCategory->SetText("Workshop");
      script.Message("Are you sure you want to change the category name?", ui::mrYes);
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdEdit);
  }
  EXPECT_EQ(Names(*browser), "Books|Lamps|Workshop|*unassigned");
  // Lamps was selected when Edit was clicked. The selection moved because the browser takes over
  // the entry the editor showed last, here under its new name.
  EXPECT_EQ(browser->SelectedName(), "Workshop");
  {
    // View: the editor stepped back to Lamps, which the browser selects.
    ModalScript script;
    script.Form<TfrmCategory>([](TfrmCategory& f) {
      EXPECT_EQ(f.Caption(), " View Category");
      EXPECT_TRUE(f.edtCategory->ReadOnly());
      Click(f.cmdPrev);
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    ui::testing::Keys(browser).Press(ui::VK_F4);
  }
  EXPECT_EQ(browser->SelectedName(), "Lamps");
  {
    // The unassigned row is not viewed.
    browser->SelectRow(3);
    ModalScript script;
    // Only the message is queued and no editor form: F4 on this row has to stop at the message.
    ExpectMsgBox(script, "\"Unassigned\" is not a viewable category", "", app::msganswer::Ok);
    ui::testing::Keys(browser).Press(ui::VK_F4);
  }
  {
    // Edit and delete Books: the grid loses it.
    browser->SelectRow(0);
    ModalScript script;
    script.Form<TfrmCategory>([&script](TfrmCategory& f) {
      // Delete asks through this dialog, so its answer is queued before the click. The editor
      // stays open after the deletion and shows the next entry, Lamps.
      script.Form<app::TfrmNotifyLong>(ui::mrOk);
      Click(f.cmdDelete);
      EXPECT_EQ(f.edtCategory->Text(), "Lamps");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdEdit);
  }
  EXPECT_EQ(Names(*browser), "Lamps|Workshop|*unassigned");
  // This ends the program before it checks the file, so it has to be the last step; the browser
  // pointer is of no use after it.
  ExpectVerifiedAfterExit("added, renamed and deleted from the browser");
}

// Zones use the plain editor TfrmNewList instead of a form of their own. The way back to the grid
// is the same: a new line sorts into its place, and a rename carries the description along with
// the name.
TEST_F(ListEditorsBrowserTest, NewAndEditOfZonesReachTheGridThroughTheJournal) {
  ASSERT_TRUE(Run(EditorRows()));
  TfrmListing* browser = Open(TListType::Zone);
  ASSERT_NE(browser, nullptr);
  {
    ModalScript script;
    script.Form<app::TfrmNewList>([&script](app::TfrmNewList& f) {
      EXPECT_EQ(f.Caption(), " New Zone");
      f.txtName->SetText("Attic");
      f.txtDescription->SetText("Under the roof");
      tallyo::test::Screenshot(&f, "zone-editor-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdNew);
  }
  EXPECT_EQ(Names(*browser), "Attic|North");
  EXPECT_EQ(browser->SelectedName(), "Attic");
  {
    // Attic was sorted in above it, so North has moved from row 0 to row 1.
    browser->SelectRow(1);
    ModalScript script;
    script.Form<app::TfrmNewList>([&script](app::TfrmNewList& f) {
      EXPECT_EQ(f.Caption(), " Edit Zone");
      EXPECT_EQ(f.txtName->Text(), "North");
      tallyo::test::Screenshot(&f, "zone-editor-edit");
      f.txtName->SetText("Northside");
      f.txtDescription->SetText("By the wall");
      script.Message("Are you sure you want to change the zone name?", ui::mrYes);
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdEdit);
  }
  EXPECT_EQ(Names(*browser), "Attic|Northside");
  EXPECT_EQ(browser->Rows()[1].Description, "By the wall");
  ExpectVerifiedAfterExit("zones added and renamed from the browser");
}

// Entities and places share the form TfrmEntity, which shows different controls for each. Both
// browsers are open together by the end, so the second part also shows that the right one answers.
TEST_F(ListEditorsBrowserTest, EntitiesAndPlacesFromTheirBrowsers) {
  ASSERT_TRUE(Run(EditorRows()));
  TfrmListing* entities = Open(TListType::Entity);
  ASSERT_NE(entities, nullptr);
  EXPECT_EQ(Names(*entities), "Bob|Caf\xE9");
  {
    // A person with two roles.
    ModalScript script;
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      EXPECT_EQ(f.Caption(), " New Entity");
      EXPECT_TRUE(f.ckbPerson->Checked());
      EXPECT_FALSE(f.cmdFind->Visible());
      f.txtName->SetText("Ann Lee");
      f.txtFirstName->SetText("Ann");
      f.txtMiddleName->SetText("B");
      f.txtLastName->SetText("Lee");
      f.txtAddress1->SetText("12 High Street");
      f.txtCity->SetText("Springfield");
      f.txtState->SetText("OR");
      f.txtZipCode->SetText("97477");
      f.txtPhone->SetText("541 555 0100");
      f.txtEmail->SetText("ann@example.org");
      f.ckbRoles[5]->SetChecked(true);  // buyer
      f.ckbRoles[9]->SetChecked(true);  // owner
      tallyo::test::Screenshot(&f, "entity-person-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(entities->cmdNew);
  }
  EXPECT_EQ(Names(*entities), "Ann Lee|Bob|Caf\xE9");
  {
    // An organisation, added the same way.
    ModalScript script;
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      // A new entity starts as a person, so an organisation needs this switch. It hides the last
      // name, and txtFirstName then takes the full name of the organisation.
      f.ckbPerson->Toggle();
      EXPECT_FALSE(f.txtLastName->Visible());
      f.txtName->SetText("Acme Co");
      f.txtFirstName->SetText("Acme Hardware Company");
      f.txtContact->SetText("Sales desk");
      f.ckbRoles[8]->SetChecked(true);  // merchant
      tallyo::test::Screenshot(&f, "entity-firm-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(entities->cmdNew);
  }
  EXPECT_EQ(Names(*entities), "Acme Co|Ann Lee|Bob|Caf\xE9");
  {
    // Edit: the person, then Next to the organisation, as shown.
    entities->SelectRow(1);
    // Row 1 is Ann Lee, since "Acme Co" sorts before her.
    ModalScript script;
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      EXPECT_EQ(f.Caption(), " Edit Entity");
      EXPECT_EQ(f.txtFirstName->Text(), "Ann");
      // The number was typed with spaces and comes back with dots: the editor brings it into its
      // own form when it is saved.
      EXPECT_EQ(f.txtPhone->Text(), "541.555.0100");
      EXPECT_TRUE(f.ckbRoles[5]->Checked());
      tallyo::test::Screenshot(&f, "entity-person-edit");
      // The step goes up to Acme Co, and the form has to change from the person's layout to the
      // organisation's, as the cleared check box shows.
      Click(f.cmdPrev);
      EXPECT_EQ(f.txtName->Text(), "Acme Co");
      EXPECT_FALSE(f.ckbPerson->Checked());
      EXPECT_EQ(f.txtFirstName->Text(), "Acme Hardware Company");
      tallyo::test::Screenshot(&f, "entity-firm-edit");
      f.txtFirstName->SetText("Acme Tools");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(entities->cmdEdit);
  }
  // For an organisation the grid's description comes from the full name, so the change made after
  // the step shows up in row 0 and not in the row Edit was clicked on.
  EXPECT_EQ(entities->Rows()[0].Description, "Acme Tools");
  EXPECT_EQ(entities->SelectedName(), "Acme Co");
  {
    // View: read-only, the buttons of viewing in one row.
    entities->SelectRow(1);
    ModalScript script;
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      EXPECT_EQ(f.Caption(), " View Entity");
      EXPECT_TRUE(f.txtFirstName->ReadOnly());
      EXPECT_FALSE(f.cmdChange->Visible());
      EXPECT_EQ(f.lblFirst->Caption(), "First");
      tallyo::test::Screenshot(&f, "entity-view");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    ui::testing::Keys(entities).Press(ui::VK_F4);
  }

  TfrmListing* places = Open(TListType::Place);
  ASSERT_NE(places, nullptr);
  EXPECT_EQ(Names(*places), "House|Shed");
  {
    ModalScript script;
    // For a place the form hides the choice between person and organisation, and Find is visible
    // or not but in no case enabled.
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      EXPECT_EQ(f.Caption(), " New Place");
      EXPECT_FALSE(f.ckbPerson->Visible());
      EXPECT_FALSE(f.cmdFind->Enabled());
      f.txtName->SetText("Barn");
      f.txtFirstName->SetText("The old barn");
      f.txtAddress1->SetText("Farm Road");
      tallyo::test::Screenshot(&f, "place-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(places->cmdNew);
  }
  EXPECT_EQ(Names(*places), "Barn|House|Shed");
  {
    places->SelectRow(1);
    ModalScript script;
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      EXPECT_EQ(f.Caption(), " Edit Place");
      EXPECT_EQ(f.txtName->Text(), "House");
      // F2 switches between the address details and the totals, and the form may open on either.
      // Pressing it only when the phone is hidden gives a known start, so that the next F2 surely
      // shows the totals.
      if (!f.txtPhone->Visible()) ui::testing::Keys(&f).Press(ui::VK_F2);
      tallyo::test::Screenshot(&f, "place-edit");
      ui::testing::Keys(&f).Press(ui::VK_F2);
      EXPECT_EQ(f.dbTotals[3]->Text(), "2");
      EXPECT_EQ(f.dbTotals[4]->Text(), "1");
      tallyo::test::Screenshot(&f, "place-edit-totals");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(places->cmdEdit);
  }
  ExpectVerifiedAfterExit("entities and places added and changed from their browsers");
}

// A policy edited out of its period: the editor raises EditorChangedFlag
// and the browser reads its grid again, "*not covered" now counting the
// policy's items; a new policy and a warranty reach their grids.
TEST_F(ListEditorsBrowserTest, PoliciesAndWarrantiesFromTheirBrowsers) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextPolicy, 3}, {schema::system::NextWarranty, 2}});
  // Entity 2 becomes an insurance provider because Home Policy names it as its company below, and
  // because the new policy picks the first entry of the company list, which must not be empty.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
      {{schema::lists::IsInsuranceProvider, true}});
  // The period runs to the end of 2024, so that an end date of 31 January still lies after the
  // start and is accepted as a change.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
      {{schema::lists::Provider, 2},
       {schema::lists::PolicyStart, rtl::EncodeDate(2024, 1, 1)},
       {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31)}});
  ASSERT_TRUE(Run(rows));
  TfrmListing* policies = Open(TListType::Policy);
  ASSERT_NE(policies, nullptr);
  EXPECT_EQ(Names(*policies), "Auto|Home Policy|*not covered");
  // The number is copied now because the rows are read again after the edit. The last row is "*not
  // covered", as the names above show.
  const int32_t uncovered = policies->Rows().back().Items;
  {
    policies->SelectRow(1);
    ModalScript script;
    script.Form<app::TfrmPolicy>([](app::TfrmPolicy& f) {
      EXPECT_EQ(f.Caption(), " Edit Policy");
      EXPECT_EQ(f.DBItems->Text(), "2");
      tallyo::test::Screenshot(&f, "policy-edit");
      // Home Policy has 2 items. With the earlier end date they no longer count as covered, so the
      // last row must grow by exactly 2.
      f.edtEndDate->SetText("01/31/2024");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(policies->cmdEdit);
  }
  EXPECT_EQ(policies->Rows().back().Items, uncovered + 2) << "the grid read again";
  EXPECT_EQ(policies->SelectedName(), "Home Policy");
  {
    ModalScript script;
    script.Form<app::TfrmPolicy>([](app::TfrmPolicy& f) {
      f.edtName->SetText("Boat Cover");
      f.cbxCompany->SetItemIndex(0);
      f.edtEndDate->SetText("12/31/2024");
      tallyo::test::Screenshot(&f, "policy-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(policies->cmdNew);
  }
  EXPECT_EQ(Names(*policies), "Auto|Boat Cover|Home Policy|*not covered");
  TfrmListing* warranties = Open(TListType::Warranty);
  ASSERT_NE(warranties, nullptr);
  {
    ModalScript script;
    script.Form<app::TfrmWarranty>([](app::TfrmWarranty& f) {
      f.edtName->SetText("Washer");
      f.edtEndDate->SetText("12/31/2026");
      tallyo::test::Screenshot(&f, "warranty-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(warranties->cmdNew);
  }
  EXPECT_EQ(Names(*warranties), "Extended|Washer");
  {
    // Washer sorts after Extended, so row 1 is the warranty just added, and View shows what was
    // saved.
    warranties->SelectRow(1);
    ModalScript script;
    script.Form<app::TfrmWarranty>([](app::TfrmWarranty& f) {
      EXPECT_EQ(f.Caption(), " View Warranty");
      EXPECT_TRUE(f.edtContract->ReadOnly());
      tallyo::test::Screenshot(&f, "warranty-view");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    ui::testing::Keys(warranties).Press(ui::VK_F4);
  }
  ExpectVerifiedAfterExit("policies and warranties from their browsers");
}

// The claims window's New, Edit and View open the claim editor; the grid
// follows a new claim and a changed description.
TEST_F(ListEditorsBrowserTest, ClaimsFromTheirBrowser) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextClaim, 3}});
  // The period has to contain the dates of the claims in this test: the flood of 1 May and the
  // theft of 1 June 2024.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
      {{schema::lists::PolicyStart, rtl::EncodeDate(2024, 1, 1)},
       {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31)}});
  // Flood on Home Policy since 1 May; the drill on it bought before.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
      {{schema::lists::ClaimPolicy, 1},
       {schema::lists::ClaimEventDate, rtl::EncodeDate(2024, 5, 1)}});
  // Bought in December 2022, the drill was already owned when the flood of May 2024 happened.
  verifier::test::Change(rows, "Items",
                         {{schema::items::Book, 26}, {schema::items::UpperName, "DRILL"}},
                         {{schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)}});
  ASSERT_TRUE(Run(rows));
  TfrmListing* claims = Open(TListType::Claim);
  ASSERT_NE(claims, nullptr);
  EXPECT_EQ(Names(*claims), "Fire|Flood");
  {
    ModalScript script;
    script.Form<app::TfrmClaim>([](app::TfrmClaim& f) {
      EXPECT_EQ(f.Caption(), " New Claim");
      f.edtClaim->SetText("Theft");
      // The policy is looked up by name, so the test does not depend on the order of the list.
      f.cbxPolicy->SetItemIndex(f.cbxPolicy->Items()->IndexOf("Home Policy"));
      f.edtEventDate->SetText("06/01/2024");
      tallyo::test::Screenshot(&f, "claim-add");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(claims->cmdNew);
  }
  EXPECT_EQ(Names(*claims), "Fire|Flood|Theft");
  EXPECT_EQ(claims->SelectedName(), "Theft");
  {
    // Theft was added at the end, so Flood is still row 1.
    claims->SelectRow(1);
    ModalScript script;
    script.Form<app::TfrmClaim>([](app::TfrmClaim& f) {
      EXPECT_EQ(f.Caption(), " Edit Claim");
      EXPECT_EQ(f.edtClaim->Text(), "Flood");
      f.edtDescription->SetText("Basement");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(claims->cmdEdit);
  }
  EXPECT_EQ(claims->Rows()[1].Description, "Basement");
  {
    // Fire is a claim that is closed from the start. Its editor therefore shows the status as
    // CLOSED and offers no closing.
    claims->SelectRow(0);
    ModalScript script;
    script.Form<app::TfrmClaim>([](app::TfrmClaim& f) {
      EXPECT_EQ(f.Caption(), " View Claim");
      EXPECT_EQ(f.txtStatus->Text(), "CLOSED");
      EXPECT_TRUE(f.edtNumber->ReadOnly());
      EXPECT_FALSE(f.cmdClosed->Enabled());
      tallyo::test::Screenshot(&f, "claim-view");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    ui::testing::Keys(claims).Press(ui::VK_F4);
  }
  ExpectVerifiedAfterExit("claims from their browser");
}

// A paid claim closed in the editor the claims window's Edit opened: the
// window reads its grid again, so the row shows it closed (the closing
// writes its status after the editor's own write).
TEST_F(ListEditorsBrowserTest, AClaimClosedInItsEditorShowsClosedInTheGrid) {
  Rows rows = EditorRows();
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
      {{schema::lists::PolicyStart, rtl::EncodeDate(2024, 1, 1)},
       {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 12, 31)}});
  // The claim is set up as paid: the event on 1 May, filed on 2 May, the refund of 25 on 20 May.
  // Status "3" is what the grid shows as PAID, which is asserted before the edit so that the later
  // CLOSED is known to be a change.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
      {{schema::lists::ClaimPolicy, 1},
       {schema::lists::ClaimEventDate, rtl::EncodeDate(2024, 5, 1)},
       {schema::lists::Status, "3"},
       {schema::lists::ClaimNumber, "C-17"},
       {schema::lists::ClaimFiled, rtl::EncodeDate(2024, 5, 2)},
       {schema::lists::RefundDate, rtl::EncodeDate(2024, 5, 20)},
       {schema::lists::RefundAmount, 25.0}});
  verifier::test::Change(rows, "Items",
                         {{schema::items::Book, 26}, {schema::items::UpperName, "DRILL"}},
                         {{schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)}});
  ASSERT_TRUE(Run(rows));
  // This is the one test here that carries out a closing, and the one that adds the job services
  // for it.
  app::AddJobServices();
  TfrmListing* claims = Open(TListType::Claim);
  ASSERT_NE(claims, nullptr);
  ASSERT_EQ(claims->Cell(0, 1), "Flood");
  ASSERT_EQ(claims->Rows()[1].Names[0], "PAID");
  claims->SelectRow(1);
  {
    ModalScript script;
    script.Form<app::TfrmClaim>([&script](app::TfrmClaim& f) {
      // The closing box opens inside the click on cmdClosed, while the claim editor is still open,
      // so its handler is queued from within the editor's. It wants the word YES typed before its
      // OK.
      script.Form<app::TfrmCloseClaim>([](app::TfrmCloseClaim& box) {
        ui::testing::Keys(&box).Type("YES");
        Click(box.cmdOK);
        return ui::mrNone;
      });
      Click(f.cmdClosed);
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(claims->cmdEdit);
    // Verified here so that a closing box that did not appear is reported as such, before the grid
    // is compared.
    script.Verify();
  }
  EXPECT_EQ(claims->Rows()[1].Names[0], "CLOSED");
  EXPECT_EQ(claims->SelectedName(), "Flood");
  ExpectVerifiedAfterExit("a claim closed from its browser");
}

// The rooms window's New, Edit and View open the room editor on a room of
// its place; the boxes window's on a box, and a box moved into the room
// stands there.
TEST_F(ListEditorsBrowserTest, RoomsAndBoxesFromTheirBrowsers) {
  Rows rows = EditorRows();
  // Two rooms and two boxes exist already, Cellar and Loft, Box A and Box B, so the next number of
  // both kinds is 3.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextRoom, 3}, {schema::system::NextBox, 3}});
  // The cellar's place, as the room editor writes it.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "R"}, {schema::lists::Entry, 1}},
      {{schema::lists::RoomPlace, 1}});
  ASSERT_TRUE(Run(rows));
  // The room list shows one place at a time and takes it from this setting, so it is set before
  // the list opens. With place 1 the grid has the cellar and leaves out the shed's loft.
  app::Settings.RoomListPlace = 1;
  Main()->OpenRoomList();
  TfrmListing* rooms = Open(TListType::Room);
  ASSERT_NE(rooms, nullptr);
  EXPECT_EQ(Names(*rooms), "Cellar");
  {
    ModalScript script;
    script.Form<app::TfrmRoom>([](app::TfrmRoom& f) {
      EXPECT_EQ(f.Caption(), " New Room");
      // The new room belongs to the place of the list; the editor fills in its name and the test
      // does not choose one.
      EXPECT_EQ(f.txtPlaceName->Text(), "House");
      f.edtRoom->SetText("Pantry");
      f.edtHeightFeet->SetText("8");
      f.edtLengthFeet->SetText("6");
      f.edtWidthFeet->SetText("4");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(rooms->cmdNew);
  }
  EXPECT_EQ(Names(*rooms), "Cellar|Pantry");
  EXPECT_EQ(rooms->SelectedName(), "Pantry");
  {
    // Edit the cellar, step to the pantry and back; View shows it.
    rooms->SelectRow(0);
    ModalScript script;
    script.Form<app::TfrmRoom>([](app::TfrmRoom& f) {
      EXPECT_EQ(f.edtRoom->Text(), "Cellar");
      EXPECT_EQ(f.DBBoxes->Text(), "1");
      Click(f.cmdNext);
      EXPECT_EQ(f.edtRoom->Text(), "Pantry");
      EXPECT_EQ(f.edtHeightFeet->Text(), "8");
      // Cancel drops changes but still hands back the entry shown, so the browser selects Pantry
      // just as it would after OK.
      Click(f.cmdCancel);
      return ui::mrNone;
    });
    Click(rooms->cmdEdit);
  }
  EXPECT_EQ(rooms->SelectedName(), "Pantry");
  {
    ModalScript script;
    script.Form<app::TfrmRoom>([](app::TfrmRoom& f) {
      EXPECT_EQ(f.Caption(), " View Room");
      EXPECT_TRUE(f.edtHeightFeet->ReadOnly());
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    ui::testing::Keys(rooms).Press(ui::VK_F4);
  }

  TfrmListing* boxes = Open(TListType::Box);
  ASSERT_NE(boxes, nullptr);
  {
    ModalScript script;
    script.Form<app::TfrmBox>([](app::TfrmBox& f) {
      EXPECT_EQ(f.Caption(), " New Box");
      f.txtBox->SetText("Tote");
      // The place is chosen first because the rooms on offer depend on it. The index of Pantry is
      // looked up afterwards, in the list that then holds the rooms of the house.
      ui::testing::Choose(f.cbxPlace, f.cbxPlace->Items()->IndexOf("House"));
      ui::testing::Choose(f.cbxRoom, f.cbxRoom->Items()->IndexOf("Pantry"));
      Click(f.cmdOkay);
      // An empty message line means that OK refused nothing.
      EXPECT_EQ(f.txtMessage->Text(), "");
      return ui::mrNone;
    });
    Click(boxes->cmdNew);
  }
  EXPECT_EQ(Names(*boxes), "Box A|Box B|Tote");
  {
    // The boxes' own limit, not the lists'.
    const int32_t maxBoxes = app::Settings.MaxBoxes;
    // Three boxes exist by now, so a limit of 3 is already reached and New stops at the message
    // without opening an editor. Settings is shared, so the old limit is put back for the steps
    // and tests that follow.
    app::Settings.MaxBoxes = 3;
    ModalScript script;
    ExpectMsgBox(script, "Maximum limit has been reached. No more Boxes can be added.",
                 "Total boxes existing = 3", app::msganswer::Ok);
    Click(boxes->cmdNew);
    // The message has to have appeared while the low limit was in force, so this is checked before
    // the limit is restored.
    script.Verify();
    app::Settings.MaxBoxes = maxBoxes;
  }
  {
    // Box A from the cellar to the pantry.
    boxes->SelectRow(0);
    ModalScript script;
    script.Form<app::TfrmBox>([](app::TfrmBox& f) {
      EXPECT_EQ(f.cbxRoom->Text(), "Cellar");
      // The place stays as it is and only the room changes, so the box keeps its place number 1.
      ui::testing::Choose(f.cbxRoom, f.cbxRoom->Items()->IndexOf("Pantry"));
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(boxes->cmdEdit);
  }
  // The row is read through Lists20, which leaves the position of Lists alone. The key of five
  // parts belongs to the primary index, so that one is selected before the search.
  zdb::TZDBTable& lists = *app::DataMod->Lists20;
  lists.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(lists.LocateKey({0, 0, "X", 0, 1}));
  // The number is taken out before RoomNumberOf is called, so a lookup that moved this cursor
  // could not change the value compared.
  const int32_t room = lists.FieldByName("SR0100")->AsInteger();
  EXPECT_EQ(room, app::RoomNumberOf(1, "Pantry"));
  ExpectVerifiedAfterExit("rooms and boxes from their browsers");
}

}  // namespace
}  // namespace apptest
