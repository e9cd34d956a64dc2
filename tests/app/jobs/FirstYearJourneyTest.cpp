// A new user's first year, through the program's real start on a fresh
// data folder and its windows and menu commands, as the user drives them:
// the list entries of every type kept from their browsers (categories,
// places, entities, zones, conditions, rooms, a box, a policy, a warranty,
// a claim); items typed into the item editor with their place, room and
// box, the room and the box looked up from the editor; two items given a
// value type on the Value page and, a year on, the value run from the Edit
// menu with its report of the changes, the history on the Value page and
// the next run's date; every item attached to the policy and one to the
// claim from the browsers' Items, its claim value set, the claim filed,
// paid and closed in its editor; an item moved into the box, an item
// without a place into a room, the box with its items to another place; an
// item sold and the sold items removed by status; items found with Find
// Item in Books and in Boxes; one report of each template previewed (the
// item reports' options, the item list's print box, the report menu's
// books and lists) and one saved as a PDF; a backup, an item more, the
// backup restored; the next start. After every step that writes, the
// totals the user reads (the book list's rows, the bookset's totals
// window); the verifier's Run All on the closed file at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/datamodel/Lookups.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/FindItem.h"
#include "app/jobs/CategoryItems.h"
#include "app/jobs/ItemClaimValue.h"
#include "app/jobs/ItemRemoval.h"
#include "app/jobs/OpenType.h"
#include "app/jobs/RoomItems.h"
#include "app/jobs/SelectItems.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/lists/Box.h"
#include "app/lists/Claim.h"
#include "app/lists/Entity.h"
#include "app/lists/NewList.h"
#include "app/lists/Policy.h"
#include "app/lists/Room.h"
#include "app/lists/Warranty.h"
#include "app/main/BackupDialogs.h"
#include "app/main/TotalsWindows.h"
#include "app/reports/PrintBox.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportOptions.h"
#include "platform/report/Preview.h"
#include "schema/ItemsFields.h"
#include "tests/app/jobs/FirstUseJourney.h"
#include "tests/platform/report/ReportTestSupport.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;

class FirstYearJourneyTest : public FirstUseJourney {
 protected:
  // The browser of the letter from the Lists menu, its New answered by
  // `fill` on the editor (the entry `name`), which then presses OK; the
  // grid shows the new entry.
  template <class Editor>
  void NewEntry(TListType letter, const std::string& name,
                const std::function<void(Editor&)>& fill) {
    if (letter != TListType::Room) program_->Main()->OpenListBrowser(letter);
    ui::testing::Idle();
    TfrmListing* browser = BrowserOf(letter);
    ASSERT_NE(browser, nullptr) << ToChar(letter);
    ModalScript script;
    script.Form<Editor>([&](Editor& f) {
      fill(f);
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdNew);
    script.Verify();
    EXPECT_EQ(browser->SelectedName(), name) << "the new entry selected in the grid";
  }
  TfrmListing* BrowserOf(TListType letter) {
    for (int i = 0; i < program_->Main()->MDIChildCount(); ++i)
      if (auto* b = dynamic_cast<TfrmListing*>(program_->Main()->MDIChildren(i));
          b && b->ListLetter == letter)
        return b;
    return nullptr;
  }
  // The browser's row of the entry selected, as the user clicks it.
  static void SelectEntry(TfrmListing* browser, const std::string& name) {
    for (int row = 0; row <= browser->LastRow; ++row)
      if (browser->Cell(0, row) == name) return browser->SelectRow(row);
    ADD_FAILURE() << name << " is not in the browser";
  }
  // The rooms of the place, from the Lists menu's Rooms and its chooser.
  void OpenRooms(const std::string& place) {
    ModalScript script;
    script.Form<TfrmSelectPlace>([&](TfrmSelectPlace& f) {
      Choose(f.cbxPlace, place);
      Click(f.cmdOK);
      return ui::mrNone;
    });
    program_->Main()->Room1Click();
    ui::testing::Idle();
    script.Verify();
  }

  // What the user reads: each book's item count and value in the book
  // list, and the bookset's count and value in its totals window.
  void ExpectTotals(const std::string& step, int kitchen, int garage, const std::string& value,
                    const std::string& kitchenValue = "", const std::string& garageValue = "") {
    SCOPED_TRACE(step);
    TBookList* books = OpenBookList();
    ASSERT_NE(books, nullptr);
    ui::TStringGrid* grid = books->BookListGrid;
    EXPECT_EQ(grid->Cells(4, BookRowOf(books, "Kitchen")), std::to_string(kitchen));
    EXPECT_EQ(grid->Cells(4, BookRowOf(books, "Garage")), std::to_string(garage));
    if (!kitchenValue.empty()) {
      EXPECT_EQ(Trim(grid->Cells(2, BookRowOf(books, "Kitchen"))), kitchenValue);
      EXPECT_EQ(Trim(grid->Cells(2, BookRowOf(books, "Garage"))), garageValue);
    }
    ModalScript script;
    script.Form<TfrmItemTotals>([&](TfrmItemTotals& w) {
      EXPECT_EQ(w.edtItems->Text(), std::to_string(kitchen + garage));
      EXPECT_EQ(w.edtValue->Text(), value);
      return ui::mrOk;
    });
    ShowTotalsWindow({TTotalsKind::Bookset, CurrentBookset});
    script.Verify();
  }

  // The book's item list opened from the book list.
  TItemList* OpenBook(const std::string& name) {
    TBookList* books = OpenBookList();
    if (!books) return nullptr;
    ui::testing::ClickCell(books->BookListGrid, 0, BookRowOf(books, name));
    Click(books->sbtnOpen);
    ui::testing::Idle();
    return dynamic_cast<TItemList*>(program_->Main()->FindChild("Item List: " + name));
  }
  // Items typed into a new editor from the list's New: Add for each but
  // the last, OK for the last.
  void AddItems(TItemList* list, const std::vector<std::pair<TNewItem, TWhere>>& items) {
    Click(list->cmdNew);
    ui::testing::Idle();
    TEditItem* e = Editor();
    ASSERT_NE(e, nullptr);
    for (const auto& [item, where] : items) {
      SCOPED_TRACE(item.name);
      ASSERT_NO_FATAL_FAILURE(FillPages(e, item, where));
      const bool last = &item == &items.back().first;
      ModalScript script;
      Click(last ? e->cmdOkay : e->cmdAdd);
      ui::testing::Idle();
      script.Verify();
      if (!last) {
        ASSERT_EQ(Editor(), e) << e->txtMessage->Text();
      }
    }
    EXPECT_EQ(Editor(), nullptr) << "OK closes the editor";
  }
  bool HasItem(int32_t book, const std::string& key) {
    zdb::TZDBTable& items = *DataMod->Items20;
    TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
    return items.LocateKey({0, book, key});
  }
  // The item's row as stored.
  zdb::TZDBTable& ItemRow(int32_t book, const std::string& key) {
    zdb::TZDBTable& items = *DataMod->Items20;
    TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
    EXPECT_TRUE(items.LocateKey({0, book, key})) << key;
    return items;
  }
};

TEST_F(FirstYearJourneyTest, ANewUsersFirstYearThroughEveryWindowEndsWithAFileTheVerifierPasses) {
  fs::create_directories(data_);
  ASSERT_NO_FATAL_FAILURE(Start());
  Settings.ConfirmAdditions = false;
  TBookList* books = OpenBookList();
  ASSERT_NE(books, nullptr);
  NewBook(books, "Kitchen");
  NewBook(books, "Garage");
  const int32_t kitchen = BookNumberOf("Kitchen"), garage = BookNumberOf("Garage");

  // ---- The lists, each from its browser.
  ASSERT_NO_FATAL_FAILURE(NewCategory("Appliances"));
  ASSERT_NO_FATAL_FAILURE(NewCategory("Tools"));
  for (const char* place : {"Home", "Cabin"})
    ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmEntity>(TListType::Place, place, [&](TfrmEntity& f) {
      f.txtName->SetText(place);
      f.txtFirstName->SetText(std::string("Our ") + place);
    }));
  ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmEntity>(TListType::Entity, "Ann Lee", [](TfrmEntity& f) {
    f.txtName->SetText("Ann Lee");
    f.txtFirstName->SetText("Ann");
    f.txtLastName->SetText("Lee");
    f.ckbRoles[9]->SetChecked(true);  // owner
  }));
  ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmEntity>(TListType::Entity, "Acme Mutual", [](TfrmEntity& f) {
    f.ckbPerson->Toggle();
    f.txtName->SetText("Acme Mutual");
    f.txtFirstName->SetText("Acme Mutual Insurance");
    f.ckbRoles[6]->SetChecked(true);  // insurance
    f.ckbRoles[8]->SetChecked(true);  // merchant
  }));
  auto Simple = [](TListType letter) { return letter == TListType::Zone ? "North" : "Good"; };
  for (TListType letter : {TListType::Zone, TListType::Condition})
    ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmNewList>(letter, Simple(letter), [&](TfrmNewList& f) {
      f.txtName->SetText(Simple(letter));
      f.txtDescription->SetText("The first");
    }));
  ASSERT_NO_FATAL_FAILURE(OpenRooms("Home"));
  for (const char* room : {"Kitchen", "Pantry"})
    ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmRoom>(TListType::Room, room, [&](TfrmRoom& f) {
      EXPECT_EQ(f.txtPlaceName->Text(), "Home");
      f.edtRoom->SetText(room);
      f.edtHeightFeet->SetText("8");
      f.edtLengthFeet->SetText("10");
      f.edtWidthFeet->SetText("9");
    }));
  ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmBox>(TListType::Box, "Tote", [](TfrmBox& f) {
    f.txtBox->SetText("Tote");
    ui::testing::Choose(f.cbxPlace, f.cbxPlace->Items()->IndexOf("Home"));
    ui::testing::Choose(f.cbxRoom, f.cbxRoom->Items()->IndexOf("Kitchen"));
  }));
  ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmPolicy>(TListType::Policy, "Home Cover", [](TfrmPolicy& f) {
    f.edtName->SetText("Home Cover");
    Choose(f.cbxCompany, "Acme Mutual");
    f.edtStartDate->SetText("01/01/2024");
    f.edtEndDate->SetText("12/31/2025");
  }));
  ASSERT_NO_FATAL_FAILURE(
      NewEntry<TfrmWarranty>(TListType::Warranty, "Extended", [](TfrmWarranty& f) {
        f.edtName->SetText("Extended");
        f.edtEndDate->SetText("12/31/2026");
      }));
  ASSERT_NO_FATAL_FAILURE(NewEntry<TfrmClaim>(TListType::Claim, "Break-in", [](TfrmClaim& f) {
    f.edtClaim->SetText("Break-in");
    Choose(f.cbxPolicy, "Home Cover");
    f.edtEventDate->SetText("06/01/2024");
  }));
  ASSERT_NE(ListEntryNumber(TListType::Claim, "Break-in"), 0);
  policiesKept_ = true;
  {
    // The list-type totals count what was kept.
    ModalScript script;
    script.Form<TfrmListTypes>([](TfrmListTypes& w) {
      // Boxes, categories, claims, conditions, entities, places, policies,
      // rooms, warranties, zones.
      const char* counts[] = {"1", "2", "1", "1", "2", "2", "1", "2", "1", "1"};
      for (int i = 0; i < 10; ++i) EXPECT_EQ(w.edtCounts[i]->Text(), counts[i]) << i;
      return ui::mrOk;
    });
    ShowTotalsWindow({TTotalsKind::ListTypes, CurrentBookset});
    script.Verify();
  }

  // ---- Items with their places, rooms and box, typed into the editor.
  TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  ASSERT_NO_FATAL_FAILURE(AddItems(
      list,
      {{{"Kettle", "Appliances", "An electric kettle", "03/01/2024", "25", "30", "2", "", true},
        {"Home", "Kitchen", "Tote"}},
       {{"Toaster", "Appliances", "A two-slice toaster", "02/10/2024", "35", "40", "3", "", false},
        {"Home", "Kitchen", ""}},
       {{"Lamp", "Appliances", "A reading lamp", "01/05/2024", "45", "50", "4", "", false},
        {"Home", "Pantry", ""}}}));
  list = OpenBook("Garage");
  ASSERT_NE(list, nullptr);
  ASSERT_NO_FATAL_FAILURE(AddItems(
      list, {{{"Drill", "Tools", "A cordless drill", "12/20/2023", "55", "60", "5", "", false},
              {"Home", "", ""}},
             {{"Saw", "Tools", "A mitre saw", "11/11/2023", "65", "70", "6", "", false}, {}}}));
  ASSERT_NO_FATAL_FAILURE(ExpectTotals("the items kept", 3, 2, "$250.00", "120.00", "130.00"));
  EXPECT_EQ(rowfields::Int(ItemRow(kitchen, "KETTLE"), schema::items::Box),
            ListEntryNumber(TListType::Box, "Tote"));
  EXPECT_EQ(rowfields::Int(ItemRow(garage, "DRILL"), schema::items::Place),
            ListEntryNumber(TListType::Place, "Home"));

  // ---- The kettle's room and box looked up from the editor.
  Click(KitchenAt("KETTLE")->sbtnView);
  ui::testing::Idle();
  TEditItem* e = Editor();
  ASSERT_NE(e, nullptr);
  Page(e, 2);
  {
    ModalScript script;
    script.Form<TfrmRoom>([](TfrmRoom& f) {
      EXPECT_EQ(f.edtRoom->Text(), "Kitchen");
      EXPECT_EQ(f.txtPlaceName->Text(), "Home");
      EXPECT_EQ(f.DBItems->Text(), "2") << "the kettle and the toaster";
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    script.Form<TfrmBox>([](TfrmBox& f) {
      EXPECT_EQ(f.txtBox->Text(), "Tote");
      EXPECT_EQ(f.DBItems->Text(), "1");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(e->sbtnLook2);
    Click(e->sbtnBoxInfo);
    script.Verify();
  }
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }

  // ---- Value types: the kettle gains 5.00 a year from tomorrow, the
  // toaster loses 10 % a year; a year on, the value run from the Edit menu,
  // and its report of the changes previewed.
  struct TSchedule {
    const char* key;
    int type;
    const char* amount;  // the fixed amount, or the percent
  };
  for (const TSchedule& s : {TSchedule{"KETTLE", 3, "5"}, TSchedule{"TOASTER", 5, "10"}}) {
    SCOPED_TRACE(s.key);
    Click(KitchenAt(s.key)->cmdEdit);
    ui::testing::Idle();
    e = Editor();
    ASSERT_NE(e, nullptr);
    Page(e, 5);
    ui::testing::Choose(e->combobox1, s.type);
    (s.type == 3 ? e->DBEdit5 : e->DBEdit1)->SetText(s.amount);
    e->edtField2->SetText("06/16/2024");
    ui::testing::Choose(e->combobox2, 1);  // yearly
    {
      ModalScript script;
      Click(e->cmdChange);
      script.Verify();
    }
    EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  clock_.SetNow(rtl::EncodeDateTime(2025, 6, 20, 10, 0, 0, 0));
  {
    ModalScript script;
    script.Message("Run the Appreciation/Depreciation update process now. Are you sure?",
                   ui::mrYes);
    script.Form<TfrmValueUpdateAuto>([](TfrmValueUpdateAuto& w) {
      Click(w.cmdOk);
      return ui::mrNone;
    });
    ExpectMsgBox(script, "Do you want to print the report showing values changed?", "",
                 msganswer::Yes);
    script.Form<report::TPreviewForm>([](report::TPreviewForm& preview) {
      EXPECT_GE(preview.Pages().Count(), 1);
      return ui::mrOk;
    });
    program_->Main()->RunValueChangesClick();
    ui::testing::Idle();
    script.Verify();
  }
  EXPECT_EQ(rowfields::Money(ItemRow(kitchen, "KETTLE"), schema::items::CurrentValue),
            rtl::Currency::FromInt(40))
      << "5.00 on the start date and 5.00 a year later";
  EXPECT_EQ(rowfields::Money(ItemRow(kitchen, "TOASTER"), schema::items::CurrentValue),
            rtl::Currency::FromScaled(324000))
      << "less 10 %, twice";
  ASSERT_NO_FATAL_FAILURE(ExpectTotals("after the value run", 3, 2, "$252.40", "122.40", "130.00"));

  {
    // The kettle's Value page shows its history; the Edit menu tells the
    // next run's date.
    Click(KitchenAt("KETTLE")->sbtnView);
    ui::testing::Idle();
    e = Editor();
    ASSERT_NE(e, nullptr);
    Page(e, 5);
    std::string grid;
    for (int row = 1; row < e->ValuesGrid->RowCount() && !e->ValuesGrid->Cells(0, row).empty();
         ++row)
      grid += e->ValuesGrid->Cells(0, row) + "|" + e->ValuesGrid->Cells(1, row) + "|" +
              e->ValuesGrid->Cells(2, row) + "\n";
    EXPECT_EQ(grid.substr(0, grid.find("06/16/2026")),
              "03/01/2024|First Value   |30.00\n06/16/2024|5.00|35.00\n06/16/2025|5.00|40.00\n")
        << "its first value and the two changes made, before the projection:\n"
        << grid;
    ModalScript script;
    e->Close();
    ui::testing::Idle();
    ExpectMsgBox(script, "Next Appreciation/Depreciation run date is June 16, 2026.", "",
                 msganswer::Ok);
    program_->Main()->DisplayNextAppreciationDepreciationDate1Click();
    script.Verify();
  }

  // ---- Every item on the home policy, from the policies'
  // browser's Items; the lamp on the break-in claim, to be replaced, from
  // the claims' browser; the claim filed, paid and closed in its editor.
  {
    TfrmListing* policies = nullptr;
    program_->Main()->OpenListBrowser(TListType::Policy);
    ui::testing::Idle();
    ASSERT_NE(policies = BrowserOf(TListType::Policy), nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectEntry(policies, "Home Cover"));
    ModalScript script;
    script.Form<TfrmOpenType>([&](TfrmOpenType& w) {
      script.Form<TfrmSelectItems>([](TfrmSelectItems& s) {
        EXPECT_EQ(s.ItemListBox->Items()->Count(), 5) << "every book's items";
        Click(s.cmdSelectAll);
        Click(s.cmdOk);
        return ui::mrNone;
      });
      Click(w.cmdAddItems);
      EXPECT_EQ(w.pnlItems->Caption(), "5  ");
      Click(w.cmdCancel);
      return ui::mrNone;
    });
    Click(policies->cmdItems);
    script.Verify();
  }
  EXPECT_EQ(rowfields::Int(ItemRow(kitchen, "LAMP"), schema::items::Policy),
            ListEntryNumber(TListType::Policy, "Home Cover"));
  {
    // The kettle under the extended warranty, from the warranties' browser.
    program_->Main()->OpenListBrowser(TListType::Warranty);
    ui::testing::Idle();
    TfrmListing* warranties = BrowserOf(TListType::Warranty);
    ASSERT_NE(warranties, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectEntry(warranties, "Extended"));
    ModalScript script;
    script.Form<TfrmOpenType>([&](TfrmOpenType& w) {
      script.Form<TfrmSelectItems>([](TfrmSelectItems& s) {
        for (int i = 0; i < s.ItemListBox->Items()->Count(); ++i)
          s.ItemListBox->SetSelected(i, (*s.ItemListBox->Items())[i].rfind("Kettle", 0) == 0);
        Click(s.cmdOk);
        return ui::mrNone;
      });
      Click(w.cmdAddItems);
      EXPECT_EQ(w.pnlItems->Caption(), "1  ");
      Click(w.cmdCancel);
      return ui::mrNone;
    });
    Click(warranties->cmdItems);
    script.Verify();
    EXPECT_EQ(rowfields::Int(ItemRow(kitchen, "KETTLE"), schema::items::Warranty),
              ListEntryNumber(TListType::Warranty, "Extended"));
  }
  {
    program_->Main()->OpenListBrowser(TListType::Claim);
    ui::testing::Idle();
    TfrmListing* claims = BrowserOf(TListType::Claim);
    ASSERT_NE(claims, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectEntry(claims, "Break-in"));
    ModalScript script;
    script.Form<TfrmOpenType>([&](TfrmOpenType& w) {
      script.Form<TfrmSelectItems>([](TfrmSelectItems& s) {
        for (int i = 0; i < s.ItemListBox->Items()->Count(); ++i)
          if ((*s.ItemListBox->Items())[i].rfind("Lamp", 0) == 0)
            s.ItemListBox->SetSelected(i, true);
        Click(s.cmdOk);
        return ui::mrNone;
      });
      Click(w.cmdAddItems);
      EXPECT_EQ(w.pnlItems->Caption(), "1  ");
      // Its claim value: a new lamp costs 55.00.
      for (int row = 0; row < w.ItemGrid->RowCount(); ++row)
        if (w.ItemGrid->Cells(0, row).rfind("Lamp", 0) == 0) w.ItemGrid->SetRow(row);
      script.Form<TfrmItemValue>([](TfrmItemValue& v) {
        EXPECT_TRUE(v.rbtnReplace->Checked());
        v.DBReplace->SetText("55");
        Click(v.cmdOK);
        return ui::mrNone;
      });
      Click(w.cmdCost);
      EXPECT_EQ(w.pnlReplacement->Caption(), "55.00  ");
      Click(w.cmdCancel);
      return ui::mrNone;
    });
    Click(claims->cmdItems);
    script.Verify();
    EXPECT_EQ(rowfields::Text(ItemRow(kitchen, "LAMP"), schema::items::Status), "C");

    script.Form<TfrmClaim>([&](TfrmClaim& f) {
      f.edtNumber->SetText("C-1");
      f.edtDateFiled->SetText("06/05/2024");
      Click(f.cmdFiled);
      Click(f.cmdChange);
      EXPECT_EQ(f.txtStatus->Text(), "   FILED");
      f.DBRefundAmount->SetText("45");
      f.edtRefundDate->SetText("06/12/2024");
      Click(f.cmdPaid);
      Click(f.cmdChange);
      AnswerCloseClaimYes(script);
      Click(f.cmdClosed);
      Click(f.cmdChange);
      EXPECT_EQ(f.txtMessage->Text(), " Claim closing successful.");
      EXPECT_EQ(f.txtStatus->Text(), "CLOSED");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(claims->cmdEdit);
    script.Verify();
  }
  EXPECT_FALSE(HasItem(kitchen, "LAMP")) << "replaced: gone";
  {
    TfrmListing* claims = BrowserOf(TListType::Claim);
    ASSERT_NE(claims, nullptr);
    for (const TListingRow& row : claims->Rows())
      if (row.Name == "Break-in") {
        EXPECT_EQ(row.Names[0], "CLOSED") << "the claims' window";
      }
  }
  ASSERT_NO_FATAL_FAILURE(
      ExpectTotals("after the claim's closing", 2, 2, "$202.40", "72.40", "130.00"));

  // ---- Moving house: the toaster into the tote (Move Items Between
  // Boxes), the saw, which stood nowhere, into the pantry (Move Items
  // Between Locations), and the tote with what it holds to the cabin
  // (Move Boxes).
  {
    ModalScript script;
    script.Form<TfrmCategoryItems>([](TfrmCategoryItems& w) {
      Choose(w.cbxTo, "Tote");
      // The list opens on its first line selected: the user clears it and
      // picks the toaster's.
      Click(w.cmdClearAll);
      for (int i = 0; i < w.ItemListBox1->Items()->Count(); ++i)
        if ((*w.ItemListBox1->Items())[i].rfind("Toaster", 0) == 0)
          w.ItemListBox1->SetSelected(i, true);
      Click(w.cmdOK);
      return ui::mrNone;
    });
    program_->Main()->TransferItemsBetweenBoxes1Click();
    script.Verify();
  }
  EXPECT_EQ(rowfields::Int(ItemRow(kitchen, "TOASTER"), schema::items::Box),
            ListEntryNumber(TListType::Box, "Tote"));
  {
    ModalScript script;
    script.Form<TfrmRoomItems>([](TfrmRoomItems& w) {
      Choose(w.cbxPlaceFrom, kUnassignedChoice);
      EXPECT_EQ(w.ListBox->Items()->Count(), 1);
      Choose(w.cbxPlaceTo, "Home");
      Choose(w.cbxRoomTo, "Pantry");
      Click(w.cmdSelectAll);
      Click(w.cmdOK);
      return ui::mrNone;
    });
    program_->Main()->TransferItemsBetweenLocations1Click(TMoveMode::Items);
    script.Verify();
  }
  EXPECT_EQ(rowfields::Int(ItemRow(garage, "SAW"), schema::items::Room),
            RoomNumberOf(ListEntryNumber(TListType::Place, "Home"), "Pantry"));
  {
    ModalScript script;
    script.Form<TfrmRoomItems>([](TfrmRoomItems& w) {
      Choose(w.cbxPlaceFrom, "Home");
      Choose(w.cbxRoomFrom, "Kitchen");
      EXPECT_EQ(w.ListBox->Items()->Count(), 1) << "the tote";
      Choose(w.cbxPlaceTo, "Cabin");
      w.ListBox->SetSelected(0, true);
      Click(w.cmdOK);
      return ui::mrNone;
    });
    program_->Main()->TransferItemsBetweenLocations1Click(TMoveMode::Boxes);
    script.Verify();
  }
  for (const char* key : {"KETTLE", "TOASTER"})
    EXPECT_EQ(rowfields::Int(ItemRow(kitchen, key), schema::items::Place),
              ListEntryNumber(TListType::Place, "Cabin"))
        << key << " went along with the tote";
  {
    // The places' browser, open since the places were kept, follows.
    TfrmListing* places = BrowserOf(TListType::Place);
    ASSERT_NE(places, nullptr);
    for (const TListingRow& row : places->Rows()) {
      // A place counts its loose items and one for each box there.
      if (row.Name == "Cabin") {
        EXPECT_EQ(row.Items, 1) << "the tote";
        EXPECT_EQ(row.Boxes, 1);
      } else if (row.Name == "Home") {
        EXPECT_EQ(row.Items, 2) << "the drill, and the saw in the pantry";
        EXPECT_EQ(row.Boxes, 0);
      }
    }
  }
  ASSERT_NO_FATAL_FAILURE(ExpectTotals("after the moves", 2, 2, "$202.40", "72.40", "130.00"));

  {
    // The box's own item list, from the boxes' browser's Box.
    TfrmListing* boxes = BrowserOf(TListType::Box);
    ASSERT_NE(boxes, nullptr);
    ASSERT_NO_FATAL_FAILURE(SelectEntry(boxes, "Tote"));
    Click(boxes->cmdBox);
    ui::testing::Idle();
    auto* tote = dynamic_cast<TItemList*>(program_->Main()->FindChild("Items In Box: Tote"));
    ASSERT_NE(tote, nullptr);
    std::string names;
    zdb::TZDBTable& rows = *tote->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      names += rows.FieldByName("IT0020")->AsString() + " ";
    EXPECT_EQ(names, "KETTLE TOASTER ");
  }

  // ---- The drill sold (its sold date and price on the editor's third
  // page), then every sold item removed (Remove Items By Status).
  {
    TItemList* garageList = OpenBook("Garage");
    ASSERT_NE(garageList, nullptr);
    zdb::TZDBTable& rows = *garageList->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == "DRILL") break;
    Click(garageList->cmdEdit);
    ui::testing::Idle();
    e = Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(CurrentItem.ItemName.Old, "Drill");
    Page(e, 3);
    e->edtField2->SetText("06/18/2025");
    e->DBEdit4->SetText("40");
    {
      ModalScript script;
      Click(e->cmdChange);
      script.Verify();
    }
    EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
    EXPECT_EQ(rowfields::Text(ItemRow(garage, "DRILL"), schema::items::Status), "6");
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  {
    ModalScript script;
    script.Form<TfrmItemRemoval>([&](TfrmItemRemoval& w) {
      w.cbxItemBook->UserChoose(1);  // all books
      w.ckbSold->Toggle();
      ExpectMsgBox(script, "Click YES to print a listing of items to be removed.",
                   "Click NO to bypass the print of items to be removed.", msganswer::No);
      ExpectMsgBox(script, "Click YES to proceed with removing items. Click NO to cancel.", "",
                   msganswer::Yes);
      script.Form<TfrmRemoveTotals>([](TfrmRemoveTotals& t) {
        EXPECT_EQ(t.pnlSold->Caption(), "1  ");
        Click(t.cmdOkay);
        return ui::mrNone;
      });
      Click(w.cmdOkay);
      return ui::mrNone;
    });
    program_->Main()->RemoveItemsByStatus1Click();
    script.Verify();
  }
  EXPECT_FALSE(HasItem(garage, "DRILL"));
  {
    TItemList* garageList = OpenBook("Garage");
    ASSERT_NE(garageList, nullptr);
    zdb::TZDBTable& rows = *garageList->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      EXPECT_NE(rows.FieldByName("IT0020")->AsString(), "DRILL") << "the garage's list shows it";
  }
  ASSERT_NO_FATAL_FAILURE(ExpectTotals("after the removal", 2, 1, "$142.40", "72.40", "70.00"));

  {
    // The deletions say what left: the replaced lamp and the sold drill;
    // no item is sold or claimed any more; the policy covers what is left.
    ModalScript script;
    script.Form<TfrmDeletions>([](TfrmDeletions& w) {
      EXPECT_EQ(w.edtDeletions[3]->Text(), "2");
      EXPECT_EQ(w.edtRecords[3]->Text(), "5") << "the three left and the two deleted";
      return ui::mrOk;
    });
    script.Form<TfrmStatusTotals>([](TfrmStatusTotals& w) {
      EXPECT_EQ(w.edtCounts[0]->Text(), "0") << "claims";
      EXPECT_EQ(w.edtCounts[5]->Text(), "0") << "sold";
      return ui::mrOk;
    });
    ShowTotalsWindow({TTotalsKind::Deletions, CurrentBookset});
    ShowTotalsWindow({TTotalsKind::Statuses, CurrentBookset});
    script.Verify();
    TfrmListing* policies = BrowserOf(TListType::Policy);
    ASSERT_NE(policies, nullptr);
    for (const TListingRow& row : policies->Rows())
      if (row.Name == "Home Cover") {
        EXPECT_EQ(row.Items, 3);
        EXPECT_EQ(row.Value, rtl::Currency::FromScaled(1424000));
      }
  }

  // ---- The toaster found from Find Item in Books.
  {
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      f.cbxWhat->SetText("toaster");
      Click(f.cmdFind);
      return ui::mrNone;
    });
    program_->Main()->FindGlobalClick_New(false);
    script.Verify();
    ui::testing::Idle();
    auto* shown = dynamic_cast<TItemList*>(program_->Main()->ActiveMDIChild());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Caption(), "Item List: Kitchen");
    EXPECT_EQ(shown->ItemTable->FieldByName("IT0020")->AsString(), "TOASTER");
  }

  {
    // The kettle found among the boxes (Find Item in Boxes): its box's list.
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      f.cbxWhat->SetText("kettle");
      Click(f.cmdFind);
      return ui::mrNone;
    });
    program_->Main()->FindGlobalClick_New(true);
    script.Verify();
    ui::testing::Idle();
    auto* shown = dynamic_cast<TItemList*>(program_->Main()->ActiveMDIChild());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Caption(), "Items In Box: Tote");
    EXPECT_EQ(shown->ItemTable->FieldByName("IT0020")->AsString(), "KETTLE");
  }

  // ---- Reports: one of each template previewed, one saved as a PDF. The
  // item reports from the Reports menu's options: all items by item
  // (ITEMS12) and in light detail (ITEMS16), items at locations (ITEMS14)
  // and in light detail (ITEMS18), the value history (ITEMS24).
  struct TItemReportCase {
    int type;
    int detail;  // -1: as the options open
    const char* title;
  };
  const std::string pdf = folder_.File("all-items.pdf");
  for (const TItemReportCase& c : {TItemReportCase{1, -1, "ITEMS12"},
                                   {1, 3, "ITEMS16"},
                                   {4, -1, "ITEMS14"},
                                   {4, 3, "ITEMS18"},
                                   {13, -1, "ITEMS24"}}) {
    SCOPED_TRACE(c.title);
    ModalScript script;
    script.Form<TfrmReportItems>([&](TfrmReportItems& f) {
      if (c.detail >= 0) {
        ui::testing::Choose(f.cbxDetailLevel, c.detail);
      }
      script.Form<report::TPreviewForm>([&](report::TPreviewForm& preview) {
        EXPECT_GE(preview.Pages().Count(), 1);
        if (c.type == 1 && c.detail < 0) {
          script.SaveFile(pdf);
          Click(preview.btnSavePdf);
        }
        return ui::mrOk;
      });
      Click(f.bbtnView);
      Click(f.bbtnClose);
      return ui::mrNone;
    });
    program_->Main()->ReportsMenu1Click(c.type);
    script.Verify();
  }
  {
    const std::string text = reporttest::PdfText(pdf);
    for (const char* part : {"ALL ITEMS BY ITEM", "Kettle", "Toaster", "Saw"})
      EXPECT_NE(text.find(part), std::string::npos) << part << " in the saved report:\n" << text;
  }
  // The toaster's own detail (ITEMS36) from the item list's print box.
  {
    ModalScript script;
    script.Form<TfrmPrintBox>([&](TfrmPrintBox& f) {
      script.Form<report::TPreviewForm>(ui::mrOk);
      Click(f.bbtnPrintDetail);
      Click(f.bbtnClose);
      return ui::mrNone;
    });
    Click(KitchenAt("TOASTER")->cmdPrint);
    script.Verify();
  }
  // The report menu: the books listed (BOOK1) and in detail (BOOK3), the
  // places listed (LIST1) and in detail (LIST2), the rooms (LIST4).
  struct TMenuCase {
    std::function<void()> open;
    int detail;
    const char* title;
  };
  const TMenuCase menus[] = {
      {[&] { program_->Main()->ItemBooks1Click(); }, 0, "BOOK1"},
      {[&] { program_->Main()->ItemBooks1Click(); }, 1, "BOOK3"},
      {[&] { program_->Main()->PrintListTypeClick(TListType::Place); }, 0, "LIST1"},
      {[&] { program_->Main()->PrintListTypeClick(TListType::Place); }, 1, "LIST2"},
      {[&] { program_->Main()->PrintListTypeClick(TListType::Room); }, 0, "LIST4"},
  };
  for (const TMenuCase& c : menus) {
    SCOPED_TRACE(c.title);
    ModalScript script;
    script.Form<TfrmReportMenu>([&](TfrmReportMenu& f) {
      if (f.cbxDetail->ItemIndex() != c.detail) ui::testing::Choose(f.cbxDetail, c.detail);
      script.Form<report::TPreviewForm>([](report::TPreviewForm& preview) {
        EXPECT_GE(preview.Pages().Count(), 1);
        return ui::mrOk;
      });
      Click(f.bbtnView);
      Click(f.bbtnClose);
      return ui::mrNone;
    });
    c.open();
    script.Verify();
  }

  // ---- A backup, an item more, and the backup restored.
  const std::string backup = folder_.File("first-year.dbo");
  BackUpTo(backup);
  ASSERT_NO_FATAL_FAILURE(AddItems(
      OpenBook("Garage"),
      {{{"Ladder", "Tools", "A step ladder", "05/01/2025", "90", "90", "9", "", false}, {}}}));
  ASSERT_NO_FATAL_FAILURE(
      ExpectTotals("an item after the backup", 2, 2, "$232.40", "72.40", "160.00"));
  RestoreFrom(backup);
  ASSERT_NO_FATAL_FAILURE(ExpectTotals("the backup restored", 2, 1, "$142.40", "72.40", "70.00"));

  ASSERT_NO_FATAL_FAILURE(Exit());

  // The next start: the windows back, the totals as they were.
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_NE(program_->Main()->FindChild("Item Books"), nullptr);
  for (TListType letter : {TListType::Place, TListType::Policy, TListType::Box})
    EXPECT_NE(BrowserOf(letter), nullptr) << ToChar(letter) << "'s browser, open at the exit";
  ASSERT_NO_FATAL_FAILURE(ExpectTotals("the next start", 2, 1, "$142.40", "72.40", "70.00"));
  ASSERT_NO_FATAL_FAILURE(Exit());
  ExpectFileVerified(data_, &clock_);
}

}  // namespace
}  // namespace app::test
