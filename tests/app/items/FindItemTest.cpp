// Covers: app/items/FindItem, app/main/ItemSearchContext
// The item search in the running program, opened by each of its openers
// (the main menu over books and over boxes, a book's, a box's and the
// all-items list, the item editor in edit and in view mode) as a table:
// the range each searches, where a local search from the current position
// starts (the current row tests itself first), Find Next, the questions
// at the end of a local range and their absence in a global one, the end
// message of a search in boxes, the control row of book 0 never found,
// and each hit shown by the window of its hand-over. Then the history the
// dialogs share, and the dialog's place, layout and close-on-find kept in
// the bookset's row.
#include "app/items/FindItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/datamodel/Lookups.h"
#include "app/main/ItemSearchContext.h"
#include "platform/ui/Testing.h"
#include "schema/ItemsFields.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using app::TFindItem;
using app::TItemList;
using ui::testing::ModalScript;

constexpr const char* kAtEnd =
    "Tallyo has searched to the end of the file. Do you want to continue the search from the "
    "beginning of the file?";
constexpr const char* kAtBeginning =
    "Tallyo has searched to the beginning of the file. Do you want to continue the search from "
    "the end of the file?";
constexpr const char* kNone = "No occurrences were found.";
constexpr const char* kNotInABox =
    "Item was not found in a box. Try searching item books  instead of boxes.";

class FindItemTest : public EditorTest {
 protected:
  // The editor's inventory, each item described: the kitchen's Lamp and
  // Toaster (in Box A), the garage's Drill and Saw.
  static Rows SearchRows() {
    Rows rows = EditorRows();
    const std::pair<const char*, const char*> described[] = {{"LAMP", "Brass reading light"},
                                                             {"TOASTER", "Chrome, two slices"},
                                                             {"DRILL", "Cordless, with light"},
                                                             {"SAW", "Hand saw"}};
    for (const auto& [name, description] : described)
      verifier::test::Change(rows, "Items", {{schema::items::UpperName, name}},
                             {{schema::items::Description, description}});
    return rows;
  }

  // The window that shows the found item now: the active child's caption
  // and its item (an item list's current row, the editor's item).
  std::string Shown() const {
    ui::TForm* child = Main()->ActiveMDIChild();
    if (!child) return "";
    if (auto* list = dynamic_cast<TItemList*>(child))
      return child->Caption() + ": " + list->ItemTable->FieldByName("IT0030")->AsString();
    if (dynamic_cast<app::TEditItem*>(child))
      return child->Caption() + ": " + app::ItemEditorShown.CurrentItemName;
    return child->Caption();
  }

  // A Find of the text, as the user types it and clicks.
  static void Find(TFindItem& f, const std::string& text) {
    f.cbxWhat->SetText(text);
    ui::testing::Click(f.cmdFind);
  }
};

// One act of the user in the dialog and what follows: a Find of `text`
// (Find Next when empty), the window that then shows the found item (empty:
// no check) and the status line.
struct TAct {
  std::string text;
  std::string shown;
  std::string status;
};

class FindItemOpenersTest;

struct TSearchCase {
  const char* name;
  // Opens the search (it runs the script's dialog while it is up).
  std::function<void(FindItemOpenersTest&)> open;
  const char* caption;
  int help;
  std::vector<TAct> acts;
  // The boxes that come up in turn, with their answers.
  std::vector<std::pair<const char*, ui::TModalResult>> boxes;
  // What the user sets before the first act.
  std::function<void(TFindItem&)> setUp = {};
};

class FindItemOpenersTest : public FindItemTest, public ::testing::WithParamInterface<TSearchCase> {
 public:
  using FindItemTest::Main;
  void OpenKitchenOn(const std::string& item) {
    TItemList* list = OpenBook("Kitchen");
    ASSERT_NE(list, nullptr);
    zdb::TZDBTable& rows = *list->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == item) break;
    ui::testing::Click(list->cmdFind);
  }
  void OpenList(const std::function<void()>& show, const std::string& caption) {
    show();
    ui::testing::Idle();
    TItemList* list = ItemList(caption);
    ASSERT_NE(list, nullptr);
    ui::testing::Click(list->cmdFind);
  }
  void OpenEditor(app::TEditorMode mode) {
    app::TEditItem* editor = OpenFromKitchen(mode, "LAMP");
    ASSERT_NE(editor, nullptr);
    ui::testing::Click(editor->cmdFind);
  }
  // The editor opened from the list `show` opens, on its item `item` (the
  // first when empty), to edit or to view; then its Find.
  void OpenEditorFrom(const std::function<void()>& show, const std::string& caption, bool view,
                      const std::string& item = "") {
    show();
    ui::testing::Idle();
    TItemList* list = ItemList(caption);
    ASSERT_NE(list, nullptr);
    zdb::TZDBTable& rows = *list->ItemTable;
    for (rows.First(); !item.empty() && !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == item) break;
    ui::testing::Click(view ? static_cast<ui::TControl*>(list->sbtnView) : list->cmdEdit);
    ui::testing::Idle();
    ASSERT_NE(Editor(), nullptr);
    ui::testing::Click(Editor()->cmdFind);
  }
  using FindItemTest::OpenBook;
};

void PrintTo(const TSearchCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<TSearchCase> kSearches = {
    {"MainMenuOverBooks",
     [](FindItemOpenersTest& t) { t.Main()->FindGlobalClick_New(false); },
     "Find Item - Global Search",
     814,
     {{"light", "Item List: Kitchen: Lamp", " FOUND  'Lamp'"},
      {"", "Item List: Garage: Drill", " FOUND  'Drill'"},
      // Past the last book: no question.
      {"", "Item List: Garage: Drill", " No more items found"},
      // From the end, Find Next asks, even in a global search.
      {"", "Item List: Garage: Drill", ""},
      {"cordless", "Item List: Garage: Drill", " FOUND  'Drill'"}},
     {{kAtEnd, ui::mrNo}}},
    {"MainMenuOverBoxes",
     [](FindItemOpenersTest& t) { t.Main()->FindGlobalClick_New(true); },
     "Find Item - Global Search",
     814,
     {// Lamp and Drill have light, but lie in no box.
      {"light", "", " No item found"},
      {"chrome", "Items In Box: Box A: Toaster", " FOUND  'Toaster'"}},
     {{kNotInABox, ui::mrOk}}},
    {"TheKitchensListFromItsCurrentRow",
     [](FindItemOpenersTest& t) { t.OpenKitchenOn("TOASTER"); },
     "Find Item - Local Search",
     153,
     {// The current row tests itself first.
      {"t", "Item List: Kitchen: Toaster", " FOUND  'Toaster'"},
      {"", "Item List: Kitchen: Lamp", " FOUND  'Lamp'"},
      {"", "Item List: Kitchen: Toaster", " FOUND  'Toaster'"},
      {"saw", "Item List: Kitchen: Toaster", " No item found"},
      // The garage's Drill, after the kitchen's last item, is not searched
      // from where the last search ended either.
      {"cordless", "Item List: Kitchen: Toaster", " No item found"}},
     {{kAtEnd, ui::mrYes},
      {kAtEnd, ui::mrNo},
      {kNone, ui::mrOk},
      {kAtEnd, ui::mrNo},
      {kNone, ui::mrOk}}},
    {"TheKitchensListBackwardFromItsFirstRow",
     [](FindItemOpenersTest& t) { t.OpenKitchenOn("LAMP"); },
     "Find Item - Local Search",
     153,
     {{"chrome", "Item List: Kitchen: Toaster", " FOUND  'Toaster'"},
      {"", "Item List: Kitchen: Toaster", " No more items found"}},
     {{kAtBeginning, ui::mrYes}, {kAtBeginning, ui::mrNo}},
     [](TFindItem& f) {
       ui::testing::Click(f.rbtnBackward);
       EXPECT_EQ(f.rbtnBegin->Caption(), "&At the end");
     }},
    {"ABoxsList",
     [](FindItemOpenersTest& t) {
       t.OpenList(
           [&] {
             app::ItemListHandOver.RequestedBoxName = "Box A";
             t.Main()->ShowBoxItems();
           },
           "Items In Box: Box A");
     },
     "Find Item - Local Search",
     153,
     {{"light", "Items In Box: Box A: Toaster", " No item found"},
      {"slices", "Items In Box: Box A: Toaster", " FOUND  'Toaster'"}},
     {{kAtEnd, ui::mrNo}, {kNone, ui::mrOk}}},
    {"TheAllItemsListWithoutBookZero",
     [](FindItemOpenersTest& t) { t.OpenList([&] { t.Main()->ItemsAllClick(); }, "ALL ITEMS"); },
     "Find Item - Local Search",
     153,
     {// The control row of book 0 is named 000000.
      {"000000", "ALL ITEMS: Drill", " No item found"},
      {"hand", "ALL ITEMS: Saw", " FOUND  'Saw'"}},
     {{kAtEnd, ui::mrNo}, {kNone, ui::mrOk}, {kAtEnd, ui::mrYes}}},
    {"TheEditorInEditModeOverItsBook",
     [](FindItemOpenersTest& t) { t.OpenEditor(app::TEditorMode::Edit); },
     "Find Item - Local Search",
     153,
     {{"slices", "Edit Items In Book: Kitchen: Toaster", " FOUND  'Toaster'"},
      // The garage is not the editor's book.
      {"cordless", "Edit Items In Book: Kitchen: Toaster", " No item found"}},
     {{kAtEnd, ui::mrNo}, {kNone, ui::mrOk}}},
    {"TheEditorInEditModeOverABox",
     [](FindItemOpenersTest& t) {
       t.OpenEditorFrom(
           [&] {
             app::ItemListHandOver.RequestedBoxName = "Box A";
             t.Main()->ShowBoxItems();
           },
           "Items In Box: Box A", false);
     },
     "Find Item - Local Search",
     153,
     {// The kitchen's Lamp has light, but is in no box.
      {"light", "Edit Items In Box: Box A: Toaster", " No item found"}},
     {{kAtEnd, ui::mrNo}, {kNone, ui::mrOk}}},
    {"TheEditorInViewModeOverEveryBook",
     [](FindItemOpenersTest& t) {
       t.OpenEditorFrom([&] { t.OpenBook("Garage"); }, "Item List: Garage", true, "SAW");
     },
     "Find Item - Local Search",
     153,
     {// From the garage's Saw on, past the last book and round.
      {"light", "Item List: Kitchen: Lamp", " FOUND  'Lamp'"}},
     {{kAtEnd, ui::mrYes}}},
};

TEST_P(FindItemOpenersTest, SearchesItsRangeAndItsHitLandsInTheWindowOfItsHandOver) {
  const TSearchCase& c = GetParam();
  ASSERT_TRUE(Run(SearchRows()));
  ModalScript script;
  script.Form<TFindItem>([&](TFindItem& f) {
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.HelpContext(), c.help);
    // Each hit is shown and the dialog stays open.
    f.ckbClose->SetChecked(false);
    if (c.setUp) c.setUp(f);
    for (const TAct& act : c.acts) {
      SCOPED_TRACE(act.text.empty() ? "Find Next" : "Find " + act.text);
      if (act.text.empty())
        ui::testing::Click(f.cmdFindNext);
      else
        Find(f, act.text);
      if (!act.shown.empty()) {
        EXPECT_EQ(Shown(), act.shown);
      }
      EXPECT_EQ(f.StatusBar->SimpleText(), act.status);
    }
    return ui::mrCancel;
  });
  for (const auto& [text, answer] : c.boxes) script.Message(text, answer);
  c.open(*this);
  ui::testing::Idle();
  script.Verify();
}

INSTANTIATE_TEST_SUITE_P(Openers, FindItemOpenersTest, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindItemTest, TheTextsAndSettingsOfOneSearchAreOfferedByTheNextOpener) {
  ASSERT_TRUE(Run(SearchRows()));
  {
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      f.ckbClose->SetChecked(false);
      ui::testing::Click(f.ckbCase);
      Find(f, "Chrome");
      Find(f, "Chrome");
      EXPECT_EQ(Shown(), "Items In Box: Box A: Toaster") << "the setting of the last search";
      return ui::mrCancel;
    });
    app::ItemSearchContext.ItemFindSettings.InBooks = false;
    Main()->FindGlobalClick_New(true);
    script.Verify();
  }
  {
    TItemList* kitchen = OpenBook("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      EXPECT_EQ(f.cbxWhat->Text(), "Chrome");
      EXPECT_EQ(f.cbxWhat->Items()->Count(), 1) << "no duplicate";
      if (f.cbxWhat->Items()->Count() > 0) {
        EXPECT_EQ((*f.cbxWhat->Items())[0], "Chrome");
      }
      EXPECT_TRUE(f.ckbCase->Checked());
      EXPECT_TRUE(f.cmdFind->Enabled());
      EXPECT_FALSE(f.gbxWhere->Visible()) << "a local search looks in its list";
      ui::testing::Click(f.cmdFind);
      EXPECT_EQ(Shown(), "Item List: Kitchen: Toaster");
      // Cased, the lower-case text is in no item of the kitchen.
      Find(f, "chrome");
      ui::testing::Click(f.rbtnBackward);
      return ui::mrCancel;
    });
    script.Message(kAtEnd, ui::mrNo).Message(kNone, ui::mrOk);
    ui::testing::Click(kitchen->cmdFind);
    script.Verify();
  }
  EXPECT_EQ(app::ItemSearchContext.ItemFindHistory.Count(), 2);
  // A global search runs forward from the first book all the same, and
  // leaves the direction the lists use as it was.
  ModalScript global;
  global.Form<TFindItem>([&](TFindItem& f) {
    EXPECT_TRUE(f.rbtnForward->Checked());
    ui::testing::Click(f.ckbCase);
    ui::testing::Click(f.rbtnBook);
    Find(f, "light");
    EXPECT_EQ(Shown(), "Item List: Kitchen: Lamp");
    EXPECT_TRUE(f.cmdFindNext->Enabled());
    // Where the last search stopped means nothing among the boxes.
    ui::testing::Click(f.rbtnBox);
    EXPECT_FALSE(f.cmdFindNext->Enabled());
    EXPECT_TRUE(f.cmdFind->Enabled() && f.cmdFind->Default());
    EXPECT_EQ(f.StatusBar->SimpleText(), "");
    return ui::mrCancel;
  });
  Main()->FindGlobalClick_New(false);
  global.Verify();
  EXPECT_FALSE(app::ItemSearchContext.ItemFindSettings.Forward);
}

TEST_F(FindItemTest, AllItemsStartOnTheCurrentRowAmongItemsOfOneName) {
  // The garage's drill is a lamp too: two books hold one name.
  Rows rows = SearchRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "DRILL"}},
                         {{schema::items::UpperName, "LAMP"}, {schema::items::ItemName, "Lamp"}});
  ASSERT_TRUE(Run(rows));
  Main()->ItemsAllClick();
  ui::testing::Idle();
  TItemList* all = ItemList("ALL ITEMS");
  ASSERT_NE(all, nullptr);
  for (const int32_t book : {25, 26}) {
    SCOPED_TRACE(book);
    zdb::TZDBTable& list = *all->ItemTable;
    for (list.First(); !list.Eof(); list.Next())
      if (list.FieldByName("IT0020")->AsString() == "LAMP" &&
          list.FieldByName("IT0010")->AsInteger() == book)
        break;
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      f.ckbClose->SetChecked(false);
      // The current row tests itself first, not the first of its name.
      Find(f, "lamp");
      return ui::mrCancel;
    });
    ui::testing::Click(all->cmdFind);
    script.Verify();
    EXPECT_EQ(app::ItemSearchContext.FoundItemBook, book);
  }
}

TEST_F(FindItemTest, TheEditorAsksBeforeTheSearchLosesWhatWasTyped) {
  ASSERT_TRUE(Run(SearchRows()));
  app::TEditItem* editor = OpenFromKitchen(app::TEditorMode::Edit, "LAMP");
  ASSERT_NE(editor, nullptr);
  editor->edtField2->SetText("A brass lamp");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    ModalScript script;
    script.Form<app::TfrmConfirm>([&](app::TfrmConfirm& f) {
      EXPECT_EQ(f.label1->Caption(), "Data entered for item will be lost!");
      EXPECT_EQ(f.HelpContextId, 831);
      ui::testing::Click(yes ? f.cmdYes : f.cmdNo);
      return ui::mrNone;
    });
    // No keeps the typing and opens no search.
    if (yes) script.Form<TFindItem>([](TFindItem&) { return ui::mrCancel; });
    ui::testing::Click(editor->cmdFind);
    ui::testing::Idle();
    script.Verify();
  }
}

TEST_F(FindItemTest, ItsPlaceAndLayoutAreKeptAndCloseOnFindClosesAfterEitherButton) {
  ASSERT_TRUE(Run(SearchRows()));
  auto stored = [](const char* field) {
    app::FindBooksetRecord(0, "");
    return app::DataMod->System->FieldByName(field)->AsInteger();
  };
  int shortWidth = 0;
  {
    // Never placed: centred, at the height of the full layout.
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      EXPECT_EQ(f.Left(), std::lround(ui::Screen->Width() / 2.0 - f.Width() / 2.0));
      EXPECT_EQ(f.Top(), std::lround(ui::Screen->Height() / 2.0 - 136.5));
      f.bbtnMinimumClick();
      // 297 pixels, or wider where its caption needs more.
      EXPECT_EQ(f.Width(), std::max(297, ui::TitleBarWidth(f.Caption())));
      shortWidth = f.Width();
      EXPECT_EQ(f.Height(), 165);
      Screenshot(&f, "find-item-short");
      f.SetLeft(ui::Screen->Width() - f.Width());
      f.SetTop(10);
      f.ckbClose->SetChecked(true);
      return ui::mrCancel;
    });
    Main()->FindGlobalClick_New(false);
    script.Verify();
  }
  EXPECT_EQ(stored("SC3450"), ui::Screen->Width() - shortWidth);
  EXPECT_EQ(stored("SC3460"), 10);
  EXPECT_FALSE(app::DataMod->System->FieldByName("SC3470")->AsBoolean());
  EXPECT_TRUE(app::DataMod->System->FieldByName("SC3475")->AsBoolean());
  {
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      EXPECT_FALSE(f.FullLayout);
      EXPECT_FALSE(f.gbxOptions->Visible());
      EXPECT_EQ(f.Left(), ui::Screen->Width() - shortWidth);
      f.bbtnMaximumClick();
      EXPECT_EQ(f.Width(), 414);
      EXPECT_EQ(f.Left() + f.Width(), ui::Screen->Width()) << "back on the screen";
      EXPECT_TRUE(f.gbxWhere->Visible());
      EXPECT_FALSE(f.gbxStart->Visible()) << "a global search starts at the first book";
      EXPECT_FALSE(f.rbtnCurrent->Enabled());
      Screenshot(&f, "find-item-global");
      Find(f, "hand");
      EXPECT_EQ(f.ModalResult(), ui::mrOk) << "close on find";
      return f.ModalResult();
    });
    Main()->FindGlobalClick_New(false);
    script.Verify();
  }
  EXPECT_EQ(Shown(), "Item List: Garage: Saw");
  {
    TItemList* kitchen = OpenBook("Kitchen");
    ASSERT_NE(kitchen, nullptr);
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      EXPECT_TRUE(f.FullLayout);
      EXPECT_TRUE(f.gbxStart->Visible());
      EXPECT_FALSE(f.gbxWhere->Visible());
      f.ckbClose->SetChecked(false);
      Find(f, "light");
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      Screenshot(&f, "find-item-local");
      f.ckbClose->SetChecked(true);
      ui::testing::Click(f.cmdFindNext);
      EXPECT_EQ(Shown(), "Item List: Kitchen: Lamp");
      EXPECT_EQ(f.ModalResult(), ui::mrOk) << "Find Next closes too";
      return f.ModalResult();
    });
    script.Message(kAtEnd, ui::mrYes);
    ui::testing::Click(kitchen->cmdFind);
    script.Verify();
  }
  // Left at the screen's corner, it comes back there, not centred.
  for (int showing = 0; showing < 2; ++showing) {
    ModalScript script;
    script.Form<TFindItem>([&](TFindItem& f) {
      if (showing == 0) {
        f.SetLeft(0);
        f.SetTop(0);
        f.ckbClose->SetChecked(false);
      } else {
        EXPECT_EQ(f.Left(), 0);
        EXPECT_EQ(f.Top(), 0);
        EXPECT_FALSE(f.ckbClose->Checked());
      }
      return ui::mrCancel;
    });
    Main()->FindGlobalClick_New(false);
    script.Verify();
  }
  ExpectVerifiedAfterExit("the dialog wrote its place");
}

}  // namespace
}  // namespace apptest
