// Covers: app/main/MainForm, app/main/MainChildren, app/main/MainMenu, app/main/MainState,
//   app/main/ProgramFiles, the ports app/main/ItemEditorPort, app/main/ListPort, app/main/JobPort,
//   app/main/ReportPort.
// The main window's children and commands: the limit of open windows,
// open-or-bring-forward by caption, refreshes, the picture window's
// subject, the item search's hand-over; the menus with their groups and
// shortcuts (hidden items too), each command's refusal and the fields it
// hands to the window it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/AboutBox.h"
#include "app/main/BackupDialogs.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/TotalsWindows.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Testing.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/main/ProgramFixture.h"

namespace apptest {
namespace {

using ui::mrCancel;
using ui::mrOk;
using ui::testing::Keys;
using ui::testing::ModalScript;

// The row is built in two passes: the fixed fields first, then `more` on top of that row, which is
// how "Ann" gets her four flags. UpperName is derived from `name`, so Entry("X", 0, 3, "Crate")
// carries "CRATE" beside "Crate". `parent` goes into both Parent and RoomPlace.
schema::Row Entry(const char* type, int32_t parent, int32_t number, const std::string& name,
                  std::initializer_list<FixtureField> more = {}) {
  schema::Row row = tallyo::test::FixtureRow("Lists",
                                             {{schema::lists::Bookset, 0},
                                              {schema::lists::ListType, type},
                                              {schema::lists::Parent, parent},
                                              {schema::lists::Entry, number},
                                              {schema::lists::UpperName, rtl::AnsiUpperCase(name)},
                                              {schema::lists::Name, name},
                                              {schema::lists::RoomPlace, parent}},
                                             schema::Row(schema::kListsTable));
  return tallyo::test::FixtureRow("Lists", more, row);
}

// A test calls Open first and then drives the commands through Main(). What the stubbed ports were
// asked to open collects in calls_, one text per window created, so a window that only comes
// forward leaves no entry there.
class MainWindowTest : public ProgramTest {
 protected:
  // Bookset 0 with the books "Attic" and "Garage", a place "House", and
  // (`filled`) the boxes "Crate" and "Trunk" and an entry of every other
  // kind the reports ask for; the counts of the movers by `filled`.
  void Open(bool filled = true, std::initializer_list<FixtureField> row0 = {}) {
    // The numbers matter as much as the names: later tests reach "Attic" as book 25, "Garage" as
    // book 26 and "House" as place 2 without going through the captions.
    std::vector<schema::Row> rows = {BookRow(0, 25, "Attic"), BookRow(0, 26, "Garage"),
                                     Entry("P", 0, 2, "House")};
    if (filled) {
      // Box 3 is "Crate" and box 4 is "Trunk"; the saved and found items below carry these
      // numbers. "Ann" has all four entity flags, so one row is enough for the benefactor,
      // manufacturer, seller and beneficiary reports.
      for (schema::Row r : {Entry("X", 0, 3, "Crate"), Entry("X", 0, 4, "Trunk"),
                            Entry("C", 0, 1, "Lamps"), Entry("I", 0, 1, "Home Policy"),
                            Entry("W", 0, 1, "Oven Warranty"), Entry("L", 0, 1, "Flood"),
                            Entry("E", 0, 1, "Ann",
                                  {{schema::lists::IsBenefactor, true},
                                   {schema::lists::IsMadeBy, true},
                                   {schema::lists::IsMerchant, true},
                                   {schema::lists::IsBeneficiary, true}})})
        rows.push_back(r);
    }
    // The counts are written into the System record and are not worked out from the rows. With
    // `filled` false the two books and "House" are still there while their counts say 0, and that
    // is enough for the commands to refuse with "There are not item books for transfer." A row
    // added above needs its count changed here as well.
    const int32_t count = filled ? 2 : 0;
    Build({{schema::system::LastBackup, 45821.0},
           {schema::system::BookCount, count},
           {schema::system::BoxCount, count},
           {schema::system::CategoryCount, count},
           {schema::system::PlaceCount, filled ? 1 : 0}},
          rows, true, std::vector<FixtureField>(row0));
    // A fatal assertion in a helper returns only from the helper. That is why the tests wrap Open
    // in ASSERT_NO_FATAL_FAILURE: without it they would go on with a program that never started.
    ASSERT_TRUE(StartAndShow()) << "the program did not start on the fixture";
    // Starting the program already opens the book list. Clearing the record here lets each test
    // compare calls_ with just what its own commands opened.
    calls_.clear();
  }
  // The captions come in the order of MDIChildren, front window first. So Captions().front() is
  // the window last opened or brought forward, and the last entry is the bottom one.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < Main()->MDIChildCount(); ++i)
      captions.push_back(Main()->MDIChildren(i)->Caption());
    return captions;
  }
  // Null means either that no child has this caption or that the child is not a stub. Tests that
  // expect a window to be missing use FindChild itself, which does not mix the two cases.
  TStubChild* Child(const std::string& caption) {
    return dynamic_cast<TStubChild*>(Main()->FindChild(caption));
  }
  // A wrong path is recorded as a failure but does not stop the test, so the caller can still be
  // handed null.
  ui::TMenuItem* Item(std::initializer_list<std::string_view> path) {
    ui::TMenuItem* item = Main()->MenuItem(path);
    EXPECT_NE(item, nullptr);
    return item;
  }
  void ClickMenu(std::initializer_list<std::string_view> path) {
    ui::TMenuItem* item = Item(path);
    // Item has already reported the missing entry; the check only keeps the test from clicking
    // through a null pointer.
    if (item) item->Click();
  }
};

// The window limit is the one the first paint sets (SetValueLimits).
TEST_F(MainWindowTest, TheFiftyFirstChildClosesTheBottomOne) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(Captions(), std::vector<std::string>{"Item Books"});
  // The loop adds 49 windows to the book list, which makes exactly 50, the limit. The book list
  // was there first and so lies at the bottom, the place from which a window is closed when
  // another one needs room.
  for (int i = 1; i < 50; ++i) NewChild(Main(), "Other " + std::to_string(i))->Show();
  ASSERT_EQ(Main()->MDIChildCount(), 50);
  Main()->ItemsAllClick();
  EXPECT_EQ(Main()->MDIChildCount(), 50);
  EXPECT_EQ(Main()->FindChild("Item Books"), nullptr) << "the bottom child, the book list";
  EXPECT_FALSE(app::OpenWindows.BookListOpen);
  EXPECT_EQ(Captions().front(), "ALL ITEMS");
  EXPECT_TRUE(app::OpenWindows.AllItemsOpen);
  // Bringing the book list forward makes room as well, though it opens
  // nothing.
  Main()->ShowBook();
  // 50 less the one child closed to make room. The book list itself went in the step before, so
  // there is no window to bring forward and nothing is added.
  EXPECT_EQ(Main()->MDIChildCount(), 49);
}

TEST_F(MainWindowTest, AnOpenWindowComesForwardInsteadOfASecondOne) {
  ASSERT_NO_FATAL_FAILURE(Open());
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  EXPECT_EQ(app::ItemListHandOver.ActiveItemListView, app::TItemListView::NewBookWindow);
  EXPECT_EQ(app::ItemListHandOver.SelectedBookKey, "ATTIC");
  Main()->ItemsAllClick();
  // The "Attic" list is open but covered by "ALL ITEMS", so this second call has to find it by its
  // caption. It shows up in the order of the windows and not in calls_, which keeps its two
  // entries.
  Main()->ShowItems();
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"item list Item List: Attic", "item list ALL ITEMS"}));
  EXPECT_EQ(Captions().front(), "Item List: Attic");

  // Box windows are told apart ignoring case.
  app::ItemListHandOver.RequestedBoxName = "Crate";
  Main()->ShowBoxItems();
  app::ItemListHandOver.RequestedBoxName = "CRATE";
  Main()->ShowBoxItems();
  // The four are the book list, "Item List: Attic", "ALL ITEMS" and a single box window. A
  // case-sensitive search would have opened a fifth for "CRATE".
  EXPECT_EQ(Main()->MDIChildCount(), 4);
  EXPECT_EQ(app::ItemListHandOver.ActiveItemListView, app::TItemListView::BoxInAllBooks);

  // A book that is not there: a warning, and nothing opens.
  ModalScript script;
  // A modal dialog holds up the command that shows it, so its answer has to be scripted before
  // ShowItems runs. The handler checks the text and then closes the box with OK.
  script.Form<app::TfrmWarning>([](app::TfrmWarning& box) {
    EXPECT_EQ(box.lblWarning->Caption(), "Unable to find Item Book: Cellar");
    return mrOk;
  });
  app::ItemListHandOver.SelectedBookName = "Cellar";
  Main()->ShowItems();
  EXPECT_EQ(Main()->MDIChildCount(), 4);
}

TEST_F(MainWindowTest, ABrowserThatFailsToOpenSaysSoAndStaysClosed) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Only the creation of the listing is replaced, and the rest stays as in the stub. The exception
  // must end inside OpenListBrowser: it becomes the message box expected below, and the test
  // carries on after the call.
  struct TFailingBrowser : TStubLists {
    using TStubLists::TStubLists;
    ui::TForm* NewListing(ui::TComponent*, app::TListType) override {
      throw std::runtime_error("no");
    }
  } failing{*this};
  app::TPortGuard<app::TListPort> installed(failing);
  ModalScript script;
  ExpectMsgBox(script, "CreateForm for 'frmListing' FAILED. [C]",
               "TMainForm.Load_frmListing in cMain.pas.", 1);
  Main()->OpenListBrowser(app::TListType::Category);
  // The open flag must not be left set after a failed creation, since it would then stand for a
  // window that does not exist.
  EXPECT_FALSE(app::OpenWindows.ListWindowOpen[app::TListType::Category]);
}

TEST_F(MainWindowTest, ARoomBrowserIsFoundByItsFirstEightCharacters) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ModalScript script;
  // The dialog is closed with OK and nothing is picked in it. "House", entry 2, is the only place
  // in the fixture, and that 2 must reach both the settings and the stored field SC1100.
  script.Form<app::TfrmSelectPlace>(mrOk);
  Main()->Room1Click();
  EXPECT_EQ(calls_, std::vector<std::string>{"browser R"});
  EXPECT_EQ(app::Settings.RoomListPlace, 2);
  EXPECT_EQ(Live("SC1100")->AsInteger(), 2);
  // The caption ends with the place, so the browser cannot be looked up by one fixed full text.
  // The first eight characters, "Rooms in", are the same for each place.
  TStubChild* rooms = Child("Rooms in House");
  ASSERT_NE(rooms, nullptr);
  // Another window goes in front first; otherwise the check that the rooms come forward would pass
  // without anything having moved.
  Main()->ItemsAllClick();
  int paints = rooms->Paints;
  Main()->Room1Click();  // open already: no place asked, repainted, forward
  EXPECT_EQ(rooms->Paints, paints + 1);
  EXPECT_EQ(Captions().front(), "Rooms in House");
}

TEST_F(MainWindowTest, RefreshesRepaintTheWindowsWhoseDataChanged) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // OpenListBrowser is called directly, which passes by the place dialog that Room1Click shows. No
  // script is needed here for that reason.
  for (app::TListType letter :
       {app::TListType::Room, app::TListType::Category, app::TListType::Zone})
    Main()->OpenListBrowser(letter);
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  app::ItemListHandOver.RequestedBoxName = "Crate";
  Main()->ShowBoxItems();
  Main()->ItemsAllClick();
  // Opening a window may already paint it, so the checks take the counter before a step and
  // compare the difference, not a fixed number.
  auto paints = [&](const char* caption) { return Child(caption)->Paints; };

  // Only the zone or condition flag: nothing, and the flag stays.
  int zones = paints("Zones");
  app::OpenWindows.ListWindowRefresh.Set(app::TListType::Zone, true);
  Main()->RefreshListWindows();
  EXPECT_EQ(paints("Zones"), zones);
  EXPECT_TRUE(app::OpenWindows.ListWindowRefresh[app::TListType::Zone]);
  // The rooms' flag: the "Rooms" browser reloads as the pass says and
  // repaints; every flag is cleared.
  int rooms = paints("Rooms in House"), categories = paints("Categories");
  app::OpenWindows.ListWindowRefresh.Set(app::TListType::Room, true);
  Main()->RefreshListWindows({app::TListRefreshAction::Added, "Den"});
  EXPECT_EQ(paints("Rooms in House"), rooms + 1);
  // The stub notes a reload as the letter of the action followed by the name: Added with "Den"
  // gives "ADen". The categories had no flag set, so they get neither a reload nor a repaint.
  EXPECT_EQ(Child("Rooms in House")->Reloads, std::vector<std::string>{"ADen"});
  EXPECT_EQ(paints("Categories"), categories);
  EXPECT_TRUE(Child("Categories")->Reloads.empty());
  // This covers the zone flag too. It was left standing by the first pass, where it was the only
  // one, and goes now because the rooms' flag made this pass do its work.
  EXPECT_FALSE(app::OpenWindows.ListWindowRefresh.Any());
  EXPECT_FALSE(app::OpenWindows.ListRefreshRunning);

  // The item lists reload at once, quietly.
  for (const char* caption : {"Item List: Attic", "Items In Box: Crate", "ALL ITEMS"})
    Child(caption)->Refreshes = 0;
  bool quiet = false;
  // The quiet flag is set only while the lists reload, so it has to be sampled from inside, in a
  // paint handler. After the call it must be off again, or later refreshes would run quietly too.
  Child("ALL ITEMS")->OnPaint = [&](ui::TObject*) {
    quiet = app::ItemListHandOver.QuietItemListRefresh;
  };
  Main()->RefreshItemLists();
  EXPECT_TRUE(quiet);
  EXPECT_FALSE(app::ItemListHandOver.QuietItemListRefresh);
  EXPECT_EQ(Child("Item List: Attic")->Refreshes, 1);
  EXPECT_EQ(Child("Items In Box: Crate")->Refreshes, 1);
  // This variant leaves the book's list alone: "Attic" stays at 1 while the box window goes from 1
  // to 2. RefreshBookItemList below does the reverse for book 25, "Attic", which then reaches 2.
  Main()->RefreshBoxAndAllItemLists();
  EXPECT_EQ(Child("Item List: Attic")->Refreshes, 1);
  EXPECT_EQ(Child("Items In Box: Crate")->Refreshes, 2);
  app::ItemListHandOver.ItemToRefind.Book = 25;
  Main()->RefreshBookItemList();
  EXPECT_EQ(Child("Item List: Attic")->Refreshes, 2);
}

TEST_F(MainWindowTest, ASavedItemRefreshesItsBookAndBoxWindows) {
  // In each saved item the last four values are the box before the save and the box after it, each
  // as number and name, with 0 and "" for no box. Both boxes need a refresh: a move from 3 "Crate"
  // to 4 "Trunk" gives 1 and 1. When the two are the same box, its window is refreshed once, not
  // twice.
  struct Case {
    const char* name;
    app::TSavedItem saved;
    int attic, crate, trunk;
  } cases[] = {
      {"added unboxed", {'A', "LAMP", 1, 2, 3, 0, "", 0, ""}, 1, 0, 0},
      {"added to a box", {'A', "LAMP", 1, 2, 3, 0, "", 3, "Crate"}, 1, 1, 0},
      {"changed in its box", {'E', "LAMP", 1, 2, 3, 3, "Crate", 3, "Crate"}, 1, 1, 0},
      {"moved between boxes", {'E', "LAMP", 1, 2, 3, 3, "Crate", 4, "Trunk"}, 1, 1, 1},
      {"taken out of its box", {'E', "LAMP", 1, 2, 3, 3, "Crate", 0, ""}, 1, 1, 0},
  };
  ASSERT_NO_FATAL_FAILURE(Open());
  app::ItemEditorShown.CurrentBookName = "Attic";
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  for (const char* box : {"Crate", "Trunk"}) {
    app::ItemListHandOver.RequestedBoxName = box;
    Main()->ShowBoxItems();
  }
  Main()->ItemsAllClick();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* caption :
         {"Item List: Attic", "Items In Box: Crate", "Items In Box: Trunk", "ALL ITEMS"})
      Child(caption)->Refreshes = 0;
    // The box name is emptied before each case, so that no case can pass on the name left by the
    // one before it.
    app::ItemListHandOver.ItemToRefind.BoxName.clear();
    Main()->RefreshAfterItemSave(c.saved);
    EXPECT_EQ(Child("Item List: Attic")->Refreshes, c.attic);
    EXPECT_EQ(Child("Items In Box: Crate")->Refreshes, c.crate);
    EXPECT_EQ(Child("Items In Box: Trunk")->Refreshes, c.trunk);
    EXPECT_EQ(Child("ALL ITEMS")->Refreshes, 1);
    EXPECT_EQ(app::ItemListHandOver.ItemToRefind.Name, "LAMP");
    EXPECT_EQ(app::ItemListHandOver.ItemToRefind.Room, 3);
  }
}

TEST_F(MainWindowTest, ThePictureWindowFollowsTheRequestedSubject) {
  ASSERT_NO_FATAL_FAILURE(Open());
  app::PictureWindow.ImageSubject = {0, '0', 0, 0, "LAMP"};
  Main()->ShowImageWindow();
  TStubChild* pictures = Child("Pictures");
  ASSERT_NE(pictures, nullptr);
  int shows = 0;
  // The counter is attached after the window has been shown, so opening it does not count and
  // `shows` starts from a true 0.
  pictures->OnShow = [&](ui::TObject*) { ++shows; };
  // "lamp" against "LAMP" counts as the same subject: item names are compared ignoring case, and
  // the window is not shown again.
  app::PictureWindow.RequestedImageSubject = {0, '0', 0, 0, "lamp"};
  Main()->SyncImageWindow();
  EXPECT_EQ(shows, 0) << "the same subject";
  app::PictureWindow.RequestedImageSubject = {0, 'R', 2, 5, "ignored"};
  Main()->SyncImageWindow();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(app::PictureWindow.ImageSubject.Kind, 'R');
  EXPECT_EQ(app::PictureWindow.ImageSubject.Entry, 5);
  EXPECT_EQ(app::PictureWindow.ImageSubject.Name, "") << "only an item's subject keeps its name";
  pictures->Close();
  // Idle lets the work left over from Close run, so that the next request meets a main window
  // without a picture child. The subject then stays at 'R', although 'X' was asked for.
  ui::testing::Idle();
  app::PictureWindow.RequestedImageSubject = {0, 'X', 0, 3, ""};
  Main()->SyncImageWindow();
  EXPECT_EQ(app::PictureWindow.ImageSubject.Kind, 'R') << "no picture window: nothing to follow";
}

TEST_F(MainWindowTest, TheFoundItemIsShownInTheListOfItsBookOrBox) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Over books, the book's window not open: it opens in its by-name view.
  app::TFoundItem found{"LAMP", 26, 0, false};
  Main()->GoToFoundItem(found);
  EXPECT_EQ(calls_, std::vector<std::string>{"item list Item List: Garage"});
  EXPECT_EQ(Captions().front(), "Item List: Garage");
  EXPECT_TRUE(app::ItemListHandOver.ShowAllAfterFind);
  EXPECT_EQ(app::ItemListHandOver.ItemToRefind.Name, "LAMP");
  // LocateKey takes its values in the order of the current index. The primary key has to be chosen
  // first for {0, 26} to mean bookset 0, book 26. The by-name view is stored in the book's record,
  // as 0 in BK0170.
  app::DataMod->Books->SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(app::DataMod->Books->LocateKey({0, 26}));
  EXPECT_EQ(app::DataMod->Books->FieldByName("BK0170")->AsInteger(), 0);
  // Open already: reloaded and brought forward.
  Main()->ItemsAllClick();
  int refreshes = Child("Item List: Garage")->Refreshes;
  Main()->GoToFoundItem(found);
  EXPECT_EQ(Child("Item List: Garage")->Refreshes, refreshes + 1);
  EXPECT_EQ(Captions().front(), "Item List: Garage");

  // Over boxes: the box's window.
  calls_.clear();
  Main()->GoToFoundItem({"VASE", 25, 4, true});
  EXPECT_EQ(calls_, std::vector<std::string>{"item list Items In Box: Trunk"});
  EXPECT_EQ(app::ItemListHandOver.ItemToRefind.BoxName, "Trunk");
  EXPECT_EQ(app::ItemListHandOver.ActiveItemListView, app::TItemListView::BoxInAllBooks);
  // Over boxes, but the item is in none: its book's window.
  Main()->GoToFoundItem({"CUP", 25, 0, true});
  EXPECT_EQ(Captions().front(), "Item List: Attic");

  // Only the name to find again is handed over here. The window in front stays the one to search,
  // so no book or box is given.
  Main()->GoToFoundItemInActiveList("BOWL");
  EXPECT_EQ(app::ItemListHandOver.ItemToRefind.Name, "BOWL");
  EXPECT_EQ(Captions().front(), "Item List: Attic");
}

TEST_F(MainWindowTest, ABookIsInUseInTheEditorOrAnOpenList) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_FALSE(app::BookInUse("Attic"));
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  EXPECT_TRUE(app::BookInUse("Attic"));
  EXPECT_FALSE(app::BookInUse("attic")) << "a window's caption is compared exactly";
  app::ItemEditorShown.ItemEditorOpen = true;
  // No list of "Garage" is open, so a true answer can come only from the editor. The name in
  // capitals shows that this comparison, unlike the one with the captions, ignores case.
  app::ItemEditorShown.CurrentBookName = "GARAGE";
  EXPECT_TRUE(app::BookInUse("Garage")) << "the editor's book ignoring case";
  app::ItemEditorShown.ItemEditorOpen = false;
  Main()->CloseBookItemList();
  EXPECT_FALSE(app::BookInUse("Attic"));
  app::ItemListHandOver.RequestedBoxName = "Crate";
  Main()->ShowBoxItems();
  app::ItemListHandOver.ItemToRefind.BoxName = "Crate";
  Main()->CloseBoxItemsWindow();
  EXPECT_EQ(Main()->FindChild("Items In Box: Crate"), nullptr);
}

TEST_F(MainWindowTest, CascadeAndArrangePlaceTheChildren) {
  ASSERT_NO_FATAL_FAILURE(Open());
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  Main()->ItemsAllClick();
  // The cascade starts with the bottom window and moves each next one 22 to the right and 22 down,
  // at a fixed size of 480 by 280: 0, 22, 44. The front window is placed last and so keeps the
  // others' title bars in view.
  Main()->CascadeWindowsClick();
  EXPECT_EQ(Child("Item Books")->BoundsRect(), ui::Bounds(0, 0, 480, 280));
  EXPECT_EQ(Child("Item List: Attic")->BoundsRect(), ui::Bounds(22, 22, 480, 280));
  EXPECT_EQ(Child("ALL ITEMS")->BoundsRect(), ui::Bounds(44, 44, 480, 280));
  // Two that fit the client height grow to fill it.
  Child("ALL ITEMS")->Close();
  ui::testing::Idle();
  // The windows are stacked without gaps, each starting where the one before ended. They leave 5
  // of the client width and 40 of its height free: in an area of 800 by 600, two windows would be
  // 795 wide and their heights would add up to 560.
  Main()->ArrangeWindowsClick();
  ui::TRect area = Main()->MDIClientRect();
  int top = 0;
  for (const char* caption : {"Item Books", "Item List: Attic"}) {
    ui::TRect r = Child(caption)->BoundsRect();
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, top) << caption;
    EXPECT_EQ(r.Width(), area.Width() - 5);
    top = r.Bottom;
  }
  EXPECT_EQ(top, area.Height() - 40) << "the client height filled";
}

TEST_F(MainWindowTest, TheMenusHaveTheirGroupsAndTheWindowMenuListsTheChildren) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<std::pair<std::string, int>> groups;
  ui::TMenuItem* bar = Main()->MainMenu1->Items();
  for (int i = 0; i < bar->Count(); ++i)
    groups.emplace_back(bar->Items(i)->Caption(), bar->Items(i)->GroupIndex());
  // The group numbers never fall from left to right, and "&Edit", "&Lists" and "&Reports" share
  // number 1. A new menu has to fit into this order.
  EXPECT_EQ(groups, (std::vector<std::pair<std::string, int>>{{"&File", 0},
                                                              {"&Edit", 1},
                                                              {"&Lists", 1},
                                                              {"&Reports", 1},
                                                              {"&View", 2},
                                                              {"&Window", 3},
                                                              {"&Help", 4}}));
  EXPECT_EQ(Main()->WindowMenu(), Item({"&Window"}));
  // Only the first path names its type. The element type of the loop is deduced from it, because
  // the bare braces after it have no type of their own.
  for (auto path : {std::initializer_list<std::string_view>{"&File", "&New..."},
                    {"&File", "&Open..."},
                    {"&File", "&Delete..."},
                    {"&Window", "&Tile Windows"},
                    {"&Help", "&Help"},
                    {"&Help", "&Uninstall Instructions"}})
    EXPECT_FALSE(Item(path)->Visible()) << *(path.end() - 1);
  Main()->ItemsAllClick();
  std::vector<ui::TForm*> listed = Main()->WindowMenuChildren();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]->Caption(), "ALL ITEMS");
  // The sixteen tool buttons with their hints, in their order.
  std::vector<std::string> hints;
  for (ui::TSpeedButton* b : Main()->ToolButtons()) hints.push_back(b->Hint());
  // The hints are compared character by character, with the blank at the end of many of them and
  // the one inside "(Ctrl+ X) ". The third button has no hint, and its empty text holds its place
  // in the order.
  EXPECT_EQ(hints,
            (std::vector<std::string>{
                "Item Books (Ctrl+B) ", "Backup ", "", "Options ", "Pictures (F10)",
                "Boxes (Ctrl+ X) ", "Categories (Ctrl+C) ", "Conditions (Ctrl+O) ",
                "Claims (Ctrl+M) ", "Entities (Ctrl+E) ", "Policies (Ctrl+I) ", "Places (Ctrl+P) ",
                "Rooms (Ctrl+R) ", "Warranties (Ctrl+W) ", "Zones (Ctrl+Z) ", "Exit "}));
}

TEST_F(MainWindowTest, ShortcutsFireTheirCommandsHiddenItemsToo) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Main()->Show();
  // The key is not always the letter of the list: Ctrl+M opens browser L. The order of the cases
  // matters as well, since F10 takes its subject from the window in front, and Zones is the last
  // browser opened before it.
  struct Case {
    uint16_t key;
    bool ctrl;
    std::vector<std::string> calls;
  } cases[] = {
      {'X', true, {"browser X"}},
      {'C', true, {"browser C"}},
      {'M', true, {"browser L"}},
      {'O', true, {"browser O"}},
      {'E', true, {"browser E"}},
      {'I', true, {"browser I"}},
      {'W', true, {"browser W"}},
      {'P', true, {"browser P"}},
      {'Z', true, {"browser Z"}},
      {'F', true, {"find over books"}},
      {'G', true, {"find over boxes"}},
      {ui::VK_F10, false, {"pictures X 9"}},  // the zones' current row
  };
  for (const Case& c : cases) {
    calls_.clear();
    Keys(Main()).Press(c.key, c.ctrl ? ui::TShiftState{ui::ssCtrl} : ui::TShiftState{});
    EXPECT_EQ(calls_, c.calls) << c.key;
  }
  // F1, the hidden Help item: the main window's help with no child open,
  // else the active child's.
  for (int i = Main()->MDIChildCount() - 1; i >= 0; --i) Main()->MDIChildren(i)->Close();
  ui::testing::Idle();
  Keys(Main()).Press(ui::VK_F1);
  Keys(Main()).Press('K', {ui::ssCtrl});
  std::vector<int> contexts;
  // The overview shown at the first start is also among the help calls, with the kind "html".
  // Keeping only "context" leaves the two calls made by the keys above: 100 from F1 and 120 from
  // Ctrl+K.
  for (const auto& h : ui::testing::HelpCalls())
    if (h.kind == "context") contexts.push_back(h.context);
  EXPECT_EQ(contexts, (std::vector<int>{100, 120}));
  // F11 switches the main window between maximized and normal.
  Keys(Main()).Press(ui::VK_F11);
  EXPECT_EQ(Main()->WindowState(), ui::wsMaximized);
  Keys(Main()).Press(ui::VK_F11);
  EXPECT_EQ(Main()->WindowState(), ui::wsNormal);
  // Ctrl+S the credits, Ctrl+A the about box with the version and build.
  ModalScript script;
  script.Form<app::TIntroClick>([](app::TIntroClick& c) {
    EXPECT_EQ(c.lblVersion->Caption(), "Version 1.08");
    return mrOk;
  });
  script.Form<app::TAboutBox>([](app::TAboutBox& a) {
    EXPECT_EQ(a.lblVersion->Caption(), "Version 1.08  +0003");
    return mrOk;
  });
  Keys(Main()).Press('S', {ui::ssCtrl});
  Keys(Main()).Press('A', {ui::ssCtrl});
  calls_.clear();
  // All children were closed above, so Ctrl+B has to create the book list anew and leaves an entry
  // in calls_. With the list still open it would only come forward.
  Keys(Main()).Press('B', {ui::ssCtrl});
  EXPECT_EQ(calls_, std::vector<std::string>{"book list"});
}

TEST_F(MainWindowTest, EachCommandRefusesWhatItCannotDo) {
  ASSERT_NO_FATAL_FAILURE(Open(false));
  struct Case {
    std::vector<std::string_view> path;
    const char* line1;
    const char* line2;
  } cases[] = {
      {{"&Edit", "Move Ite&ms", "Move Items Between &Books"},
       "There are not item books for transfer.",
       ""},
      {{"&Edit", "Move Ite&ms", "Move Items Between Bo&xes"},
       "There are no boxes for transfer.",
       ""},
      {{"&Edit", "Move Ite&ms", "Move Items Between &Categories"},
       "There are no categories for transfer.",
       ""},
      {{"&Edit", "Move Box&es"}, "There are no locations for transfer.", ""},
      {{"&Edit", "Move Ite&ms", "Move Items Between &Locations"},
       "There are no locations for transfer.",
       ""},
      {{"&Reports", "Print All Bo&xes By Location"}, "There are no Boxes to print.", ""},
      {{"&Reports", "Print Items in &Categories"}, "There are no Categories to print.", ""},
      {{"&Reports", "Print Items on Clai&ms", "&Closed Claims"},
       "There are no Claims to print.",
       ""},
      {{"&Reports", "Print Items on &Policies"}, "There are no Policies to print.", ""},
      {{"&Reports", "Print Items on &Warranties"}, "There are no Warranties to print.", ""},
      {{"&Reports", "Print Items From &Benefactors"}, "There are no Benefactors to print.", ""},
      {{"&Reports", "Print Items From Man&ufacturers"}, "There are no Manufacturers to print.", ""},
      {{"&Reports", "Print Items From &Sellers"}, "There are no Sellers to print.", ""},
      {{"&Reports", "Print Items with Be&neficiaries"}, "There are no Beneficiaries to print.", ""},
      {{"&Lists", "&Rooms"}, "There are no places for rooms to exist.", ""},
      {{"&Edit", "&View Appreciation/Depreciation Date"},
       "There is no Appreciation/Depreciation scheduled to run.",
       ""},
  };
  // Each case gets a script of its own with one expected box, so a message from one command cannot
  // be used up by another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    ModalScript script;
    ExpectMsgBox(script, c.line1, c.line2, 1);
    ui::TMenuItem* item = Main()->MainMenu1->Items();
    // The path is a vector here, and an initializer_list cannot be made from one at run time. So
    // the menu is walked level by level instead of through ClickMenu. A missing caption ends the
    // test at once, since the next level would start from null.
    for (std::string_view caption : c.path) {
      ui::TMenuItem* next = nullptr;
      for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Caption() == caption) next = item->Items(i);
      ASSERT_NE(next, nullptr) << caption;
      item = next;
    }
    item->Click();
  }
  EXPECT_EQ(calls_, std::vector<std::string>{}) << "nothing opened";
}

TEST_F(MainWindowTest, TheItemEditorOpenStopsTheMoversAndTheRemoval) {
  ASSERT_NO_FATAL_FAILURE(Open());
  app::ItemEditorShown.ItemEditorOpen = true;
  ModalScript script;
  // The four movers share one text, so the same box is expected four times, and the removal has
  // its own. The fixture is filled, so a count of 0 cannot be the reason for a refusal here.
  for (int i = 0; i < 4; ++i)
    ExpectMsgBox(script, "Please close the ITEM DETAIL window before calling this function.", "",
                 1);
  ExpectMsgBox(script, "The ITEM DETAIL window must be closed before items can be removed.",
               "Please close the ITEM DETAIL window before removing items by status.", 1);
  Main()->TransferItemsBetweenBooks1Click();
  Main()->TransferItemsBetweenBoxes1Click();
  Main()->TransferItemsBetweenCategories1Click();
  Main()->TransferItemsBetweenLocations1Click(app::TMoveMode::Items);
  Main()->RemoveItemsByStatus1Click();
  // All five boxes must have been shown before the editor counts as closed. The same commands run
  // again below and must then reach their windows without a message.
  script.Verify();
  app::ItemEditorShown.ItemEditorOpen = false;
  EXPECT_EQ(calls_, std::vector<std::string>{});

  Main()->TransferItemsBetweenBooks1Click();
  Main()->TransferItemsBetweenBoxes1Click();
  Main()->TransferItemsBetweenCategories1Click();
  ClickMenu({"&Edit", "Move Box&es"});
  Main()->TransferItemsBetweenLocations1Click(app::TMoveMode::Items);
  Main()->RemoveItemsByStatus1Click();
  EXPECT_EQ(calls_, (std::vector<std::string>{"move B", "move X", "move C", "move location X",
                                              "move location I", "removal"}));
}

TEST_F(MainWindowTest, CommandsHandTheirFieldsToTheWindowsTheyOpen) {
  ASSERT_NO_FATAL_FAILURE(Open());
  for (int type : {1, 2, 3, 5, 12, 6, 7, 8, 9, 10, 11, 13, 18}) Main()->ReportsMenu1Click(type);
  std::vector<std::string> expected;
  // The types have to stand in the same order as in the loop that runs the commands, because
  // calls_ keeps the order of the calls. The ten flags after the number are the same for each
  // type.
  for (int type : {1, 2, 3, 5, 12, 6, 7, 8, 9, 10, 11, 13, 18})
    expected.push_back("report items " + std::to_string(type) + " FFFFTFTFFF");
  EXPECT_EQ(calls_, expected);

  calls_.clear();
  ClickMenu({"&Reports", "Print Item Boo&ks"});
  ClickMenu({"&Reports", "Print List &Types", "Print &Rooms"});
  {
    ModalScript script;
    script.Form<app::TfrmStatusTotals>([](app::TfrmStatusTotals& w) {
      EXPECT_EQ(w.BooksetNo, 0);
      return ui::mrOk;
    });
    ClickMenu({"&View", "&Status Totals"});
    script.Verify();
  }
  {
    // The backup and the restore, each as far as its first question.
    ModalScript script;
    // Scripted answers are listed in the order in which the dialogs appear: first the file choice
    // is cancelled, then the message that follows from it is expected. Cancelled this early,
    // neither command adds anything to calls_.
    script.CancelFile();
    ExpectMsgBox(script, "Backup was not run.", "", 1);
    ClickMenu({"&File", "&Backup..."});
    script.Form<app::TfrmRestoreWarning>(ui::mrCancel);
    ExpectMsgBox(script, "Backup was NOT restored.", "", 1);
    ClickMenu({"&File", "&Restore"});
    script.Verify();
  }
  {
    ModalScript script;
    script.Message("Run the Appreciation/Depreciation update process now. Are you sure?",
                   ui::mrYes);
    ClickMenu({"&Edit", "Run &Appreciation/Depreciation"});
  }
  // The book list, closed for the run, comes back after it.
  EXPECT_EQ(calls_, (std::vector<std::string>{"report menu 1  ", "report menu 2 R", "value run 0",
                                              "book list"}));
  // The run must leave the normal cursor behind, not one that still shows the program as busy.
  EXPECT_EQ(ui::Screen->Cursor(), app::StartUp.NormalCursor);

  // The next run date as the date option shows it.
  for (bool dayFirst : {true, false}) {
    app::DayFirstOption = dayFirst;
    // Edit works on the record the table stands on, so bookset 0 is located first, and again in
    // each pass. Without it the date could be written into another record or into none.
    ASSERT_TRUE(app::FindBooksetRecord(0, ""));
    app::DataMod->System->Edit();
    app::DataMod->System->FieldByName("SC2010")->SetAsDateTime(rtl::EncodeDate(2031, 3, 3));
    app::DataMod->System->Post();
    ModalScript script;
    ExpectMsgBox(script,
                 dayFirst ? "Next Appreciation/Depreciation run date is 03 March 2031."
                          : "Next Appreciation/Depreciation run date is March 03, 2031.",
                 "", 1);
    Main()->DisplayNextAppreciationDepreciationDate1Click();
  }
  app::DayFirstOption = false;
}

TEST_F(MainWindowTest, TheDocumentsOpenInTheDesktopsViewerWithoutAShell) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ClickMenu({"&Help", "&Read Me", "Use &Notepad"});
  ClickMenu({"&Help", "&Version History", "Use &Wordpad"});
  // The starts are only recorded. Although the menu items name Notepad and Wordpad, both documents
  // go to xdg-open, and the path must arrive as one argument so that a blank in a folder name does
  // not split it.
  const auto& starts = ui::testing::ProgramStarts();
  ASSERT_EQ(starts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(starts[i].program, "xdg-open");
    ASSERT_EQ(starts[i].args.size(), 1u) << "the document is one argument of the viewer";
  }
  EXPECT_EQ(std::filesystem::path(starts[0].args[0]).filename(), "readme.txt");
  EXPECT_EQ(std::filesystem::path(starts[1].args[0]).filename(), "version_history.rtf");
  EXPECT_TRUE(std::filesystem::exists(starts[0].args[0]));
  // The overview, the uninstall topic, the contents and getting started.
  ClickMenu({"&Help", "&Overview"});
  ClickMenu({"&Help", "&Uninstall Instructions"});
  ClickMenu({"&Help", "Help &Contents"});
  ClickMenu({"&Help", "&Getting Started"});
  std::vector<std::string> help;
  // Each help call is packed into one text of kind, context number and file name. The folder is
  // cut off, so the expected list does not depend on where the test program is installed.
  for (const auto& h : ui::testing::HelpCalls())
    help.push_back(h.kind + " " + std::to_string(h.context) + " " +
                   std::filesystem::path(h.topic).filename().string());
  EXPECT_EQ(help,
            (std::vector<std::string>{"html 100 Overview.CHM", "html 100 Overview.CHM",
                                      "topic 0 uninstall", "context 10 help", "context 40 help"}))
      << "the first is the first start's";
}

TEST_F(MainWindowTest, TheRoomsCommandAsksForAPlaceUnlessTheBrowserIsOpen) {
  ASSERT_NO_FATAL_FAILURE(Open());
  {
    ModalScript script;
    // Cancelling must leave no trace: no browser is opened, and the stored place SC1100 stays 0
    // instead of taking the 2 of "House".
    script.Form<app::TfrmSelectPlace>(mrCancel);
    Main()->Room1Click();
  }
  EXPECT_EQ(calls_, std::vector<std::string>{}) << "cancelled: nothing opens";
  EXPECT_EQ(Live("SC1100")->AsInteger(), 0);
  // While the windows of the last run reopen, the browser opens at once.
  app::OpenWindows.RestoringWindows = true;
  Main()->Room1Click();
  app::OpenWindows.RestoringWindows = false;
  EXPECT_EQ(calls_, std::vector<std::string>{"browser R"});
}

TEST_F(MainWindowTest, PicturesTakeTheSubjectOfTheActiveWindow) {
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Case {
    std::string caption;
    std::string selected;
    std::string call;
    int32_t scope;
  } cases[] = {
      {"Item List: Attic", "LAMP", "pictures 0 0", 0},
      {"ALL ITEMS", "", "pictures 0 0", -1},
      {"Boxes", "", "pictures X 9", 0},
      {"Rooms in House", "", "pictures X 9", 0},
      {"New Item", "", "pictures 0 0", -1},
      {"Bookset Totals", "", "pictures 0 0", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The children are all the same stub class, so it is the caption and the selection that set
    // the cases apart. The item windows and those without a list give kind '0' with the selected
    // name, which may be empty; the browsers give the kind and number of their current row,
    // recorded as "X 9".
    TStubChild* child = NewChild(Main(), c.caption);
    child->Selected = c.selected;
    child->Show();
    calls_.clear();
    Main()->sbtnImagesClick();
    EXPECT_EQ(calls_, std::vector<std::string>{c.call});
    EXPECT_EQ(app::PictureWindow.ImageSubject.Scope, c.scope);
    EXPECT_EQ(app::PictureWindow.ImageSubject.Name, c.selected);
    // Open already: only brought forward.
    calls_.clear();
    Main()->sbtnImagesClick();
    EXPECT_EQ(calls_, std::vector<std::string>{});
    EXPECT_EQ(Main()->ActiveMDIChild()->Caption(), "Pictures");
    // The picture window has to go before the next case. If it stayed open, the next click would
    // only bring it forward and leave calls_ empty.
    Main()->ActiveMDIChild()->Close();
    child->Close();
    ui::testing::Idle();
  }
  // The book list shows the pictures of its book itself.
  Main()->ShowBook();
  calls_.clear();
  Main()->sbtnImagesClick();
  // With the book list in front the main window passes the request on to it. The list counts one
  // call, and no picture window is created.
  EXPECT_EQ(Child("Item Books")->BookPictures, 1);
  EXPECT_EQ(calls_, std::vector<std::string>{});
}

}  // namespace
}  // namespace apptest
