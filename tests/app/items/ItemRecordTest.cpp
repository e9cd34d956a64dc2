// Covers: app/items/ItemRecord, app/items/EditorState, app/items/ItemServices,
//   app/items/ItemStepping.
// The item record's load and its questions: a new item with its defaults
// only holds no data, the change count's date rule and status "9", the
// two confirmations answered No every way, the port's entries, and the
// stepping at both ends of a book and of each view.
#include "app/items/ItemRecord.h"

#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/ItemServices.h"
#include "app/items/ItemStepping.h"
#include "app/main/ItemEditorPort.h"
#include "tests/app/items/ItemsFixture.h"

namespace app::test {
namespace {

namespace items = schema::items;

// Drives the editor's record without its form: an item is loaded into CurrentItem, changed there
// or on the Items20 row, and the record's functions are asked what they make of it. Names, dates
// and the status stand in CurrentItem as Old and New, while quantities, sizes and weights are set
// on the row, so the questions have to look at both. The stepping tests put a key range on the
// same row, which decides the first and last item, and read from EditorState which end was
// reached. An item must be loaded and its row in edit before a step.
class ItemRecordTest : public ItemsTest {};

TEST_F(ItemRecordTest, ALoadedItemHoldsItsRowInOldAndNew) {
  Edit("Toaster");
  const TCurrentItem& c = CurrentItem;
  EXPECT_EQ(c.ItemName.New, "Toaster");
  EXPECT_EQ(c.CategoryName.Old, "Tools");
  EXPECT_EQ(c.BoxName.Old, "Box A");
  EXPECT_TRUE(c.BoxAssigned);
  EXPECT_EQ(c.ZoneName.Old, NoSelectionText);
  // \xE9 is a single byte, the accented e of the Windows Latin code page; UTF-8 would need two, so
  // this also pins the encoding of loaded text.
  EXPECT_EQ(c.BeneficiaryName.New, "Caf\xE9");
  EXPECT_EQ(c.CurrentValue.New, rtl::Currency::FromInt(50));
  // Old and New agree right after a load, so nothing counts; a load that filled only one side
  // would show up here.
  EXPECT_EQ(CountItemChanges(), 0);
  EXPECT_EQ(EditorState.EnteredCurrentValue, rtl::Currency::FromInt(50));
}

TEST_F(ItemRecordTest, ANewItemWithItsDefaultsOnlyHoldsNoData) {
  // The defaults are numbers, each with its own Use flag, and appear in the new item as names:
  // place 2 is "Shed", room 2 "Loft", policy 1 "Home Policy". Designated initializers must keep
  // the order in which the fields are declared.
  Settings.EntryDefaults = {.Beneficiary = 1,
                            .Policy = 1,
                            .Place = 2,
                            .Room = 2,
                            .UseBeneficiary = true,
                            .UsePolicy = true,
                            .UsePlace = true,
                            .UseRoom = true};
  New("");
  // The entry is untouched only while New holds the same date as Old, here the default 06/15/2024;
  // another date would count as data.
  CurrentItem.PurchaseDate.New = CurrentItem.PurchaseDate.Old;
  EXPECT_EQ(CurrentItem.PlaceName.New, "Shed");
  EXPECT_EQ(CurrentItem.RoomName.New, "Loft");
  EXPECT_EQ(CurrentItem.PolicyName.New, "Home Policy");
  EXPECT_EQ(CurrentItem.PurchaseDate.New, "06/15/2024");
  EXPECT_FALSE(NewItemHasData());
  struct Case {
    const char* what;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"a name", [] { CurrentItem.ItemName.New = "Vase"; }},
      {"another default place", [] { CurrentItem.PlaceName.New = "House"; }},
      {"a quantity", [this] { SetRow(items::Quantity, 2); }},
      {"a size", [this] { SetRow(items::WidthInches, 3); }},
      {"a value", [this] { SetRow(items::CurrentValue, 1.5); }},
      {"a purchase date", [] { CurrentItem.PurchaseDate.New = "06/14/2024"; }},
      {"a document", [] { CurrentItem.Photograph.New = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    New("");
    c.enter();
    EXPECT_TRUE(NewItemHasData());
  }
}

TEST_F(ItemRecordTest, ANewItemKeepsTheCategoryAndDateOfTheOneBefore) {
  New("Vase");
  CurrentItem.CategoryName.New = "Lamps";
  CurrentItem.AcquiredDate.New = "05/05/2024";
  CurrentItem.PurchaseDate.New.clear();
  // Cancel drops the unsaved row but leaves CurrentItem as it was, and from there PrepareNewItem
  // takes the category and the acquired date over into Old. The fresh Insert gives it an empty row
  // to prepare.
  Items20().Cancel();
  Items20().Insert();
  PrepareNewItem();
  EXPECT_EQ(CurrentItem.CategoryName.Old, "Lamps");
  EXPECT_EQ(CurrentItem.AcquiredDate.Old, "05/05/2024");
}

TEST_F(ItemRecordTest, TheChangeCountTakesDatesAsDatesAndStatusNineAsNone) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool counts;
  };
  const Case cases[] = {
      {"the serial number", [] { CurrentItem.SerialNumber.New = "X1"; }, true},
      {"the made-by entity", [] { CurrentItem.MadeByName.New = "Bob"; }, true},
      {"a date retyped with dashes and one digit",
       [] {
         // 1-2-2008 reads as month 1, day 2, the same day as 01/02/2008, so it is no change
         // although the text differs.
         CurrentItem.SoldDate.Old = "01/02/2008";
         CurrentItem.SoldDate.New = "1-2-2008";
       },
       false},
      {"another date",
       [] {
         CurrentItem.SoldDate.Old = "01/02/2008";
         CurrentItem.SoldDate.New = "01/03/2008";
       },
       true},
      {"a date that is no date",
       [] {
         // There is no month 13, so the two cannot be compared as dates; the entry counts as a
         // change and is not passed over.
         CurrentItem.SoldDate.Old = "01/02/2008";
         CurrentItem.SoldDate.New = "13/45/2008";
       },
       true},
      {"the status to delete", [] { CurrentItem.Status.New = "9"; }, false},
      {"the status to sold", [] { CurrentItem.Status.New = "6"; }, true},
      {"the weight on the row", [this] { SetRow(items::Ounces, 3); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading the Lamp again renews Old and New, so one case's entries do not add to the count of
    // the next.
    Edit("Lamp");
    c.change();
    EXPECT_EQ(CountItemChanges() > 0, c.counts);
  }
}

// Four ways out and three questions make twelve dialogs, each with a script of its own. Enter is
// among the noes: a plain Return keeps what was typed.
TEST_F(ItemRecordTest, EveryWayOutOfAConfirmationButYesIsNo) {
  using Answer = std::function<void(TfrmConfirm&)>;
  const std::pair<const char*, Answer> noes[] = {
      {"No", [](TfrmConfirm& f) { ui::testing::Click(f.cmdNo); }},
      {"Enter", [](TfrmConfirm& f) { ui::testing::Keys(&f).Press(ui::VK_RETURN); }},
      {"Escape", [](TfrmConfirm& f) { ui::testing::Keys(&f).Press(ui::VK_ESCAPE); }},
      {"the close box", [](TfrmConfirm& f) { f.Close(); }},
  };
  for (const auto& [way, answer] : noes) {
    SCOPED_TRACE(way);
    for (int question = 0; question < 3; ++question) {
      ui::testing::ModalScript script;
      script.Form<TfrmConfirm>([&](TfrmConfirm& f) {
        if (question == 0) {
          EXPECT_EQ(f.label1->Caption(), "Data entered for item will be lost!");
          EXPECT_EQ(f.Label2->Caption(), "Do you wish to continue?");
          EXPECT_EQ(f.HelpContextId, 831);
        } else if (question == 1) {
          EXPECT_EQ(f.label1->Caption(), "WARNING! Data entered for Add");
          EXPECT_EQ(f.HelpContextId, 0);
        } else {
          EXPECT_EQ(f.label1->Caption(), "WARNING! Changes entered for item");
          EXPECT_EQ(f.Label2->Caption(), "will be erased. Are you sure?");
        }
        answer(f);
        // mrNone leaves the result to the click, key or Close just made; another value here would
        // answer the question in its place.
        return ui::mrNone;
      });
      // The character tells the kind of entry: '1' asks about an addition, '2' about a change.
      const bool yes = question == 0   ? ConfirmDataLoss(831, "item")
                       : question == 1 ? ConfirmDiscardItemEntry('1')
                                       : ConfirmDiscardItemEntry('2');
      EXPECT_FALSE(yes);
    }
  }
  ui::testing::ModalScript script;
  // The counterpart to the noes: a dialog ended with mrOk must give true, so a function that
  // always said no would fail here.
  script.Form<TfrmConfirm>(ui::mrOk);
  EXPECT_TRUE(ConfirmDataLoss(831, "item"));
}

TEST_F(ItemRecordTest, TheMainWindowReachesTheRecordThroughItsPort) {
  // The services have to be added before ItemEditorPort() is asked, and ResetPorts at the end
  // keeps them from reaching later tests.
  AddItemServices();
  Edit("Lamp");
  EXPECT_EQ(ItemEditorPort().CountItemChanges(), 0);
  CurrentItem.Color.New = "Red";
  EXPECT_GT(ItemEditorPort().CountItemChanges(), 0);
  New("");
  CurrentItem.PurchaseDate.New = CurrentItem.PurchaseDate.Old;
  EXPECT_FALSE(ItemEditorPort().NewItemHasData());
  ResetPorts();
}

TEST_F(ItemRecordTest, SteppingStopsAtBothEndsOfTheBook) {
  // The editor's cursor on the book's items: Lamp and Toaster, by name.
  zdb::TZDBTable& row = Items20();
  TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
  // Fills the key for whichever end of the range was begun last.
  auto key = [&row](const char* name) {
    rowfields::SetInt(row, items::Bookset, 0);
    rowfields::SetInt(row, items::Book, 25);
    rowfields::SetText(row, items::UpperName, name);
  };
  row.BeginRangeLow();
  key("");
  row.BeginRangeHigh();
  // The run of z sorts above LAMP and TOASTER, while bookset 0 and book 25 in both bounds keep the
  // garage's items out.
  key("zzzzzzzzzzzzzzzzzzzzzzzz");
  row.ApplyKeyRange();
  Edit("Lamp");
  // Nothing lies before the Lamp, so the step fails, yet it must leave the Lamp loaded and its row
  // in edit, or the editor could not go on with it.
  EXPECT_FALSE(StepToPreviousItem(false));
  EXPECT_TRUE(EditorState.AtFirstItem);
  EXPECT_EQ(CurrentItem.ItemName.Old, "Lamp");
  EXPECT_EQ(Items20().State(), db::dsEdit);
  EXPECT_TRUE(StepToNextItem(false));
  EXPECT_EQ(CurrentItem.ItemName.Old, "Toaster");
  EXPECT_FALSE(StepToNextItem(false));
  EXPECT_TRUE(EditorState.AtLastItem);
  EXPECT_EQ(CurrentItem.ItemName.Old, "Toaster");
  // The same walk with true must stop at the same two ends as with false.
  EXPECT_TRUE(StepToPreviousItem(true));
  EXPECT_EQ(CurrentItem.ItemName.Old, "Lamp");
  EXPECT_FALSE(StepToPreviousItem(true));
  EXPECT_TRUE(EditorState.AtFirstItem);
  EXPECT_TRUE(StepToNextItem(true));
  EXPECT_EQ(CurrentItem.ItemName.Old, "Toaster");
  // Unsaved changes and No: the editor stays.
  CurrentItem.Color.New = "Red";
  {
    ui::testing::ModalScript script;
    script.Form<TfrmConfirm>(ui::mrCancel);
    // The Lamp lies before the Toaster, so this false comes from the refused confirmation and not
    // from the end of the book.
    EXPECT_FALSE(StepToPreviousItem(false));
  }
  EXPECT_EQ(CurrentItem.ItemName.Old, "Toaster");
}

// At either end of the list that opened the editor, the item shown is found
// again by the list's own index and keys (a wrong key shows "[86]" or
// "[87]", which no script answers).
TEST_F(ItemRecordTest, AtEitherEndOfEachViewTheItemShownIsFoundAgain) {
  using Prefix = std::vector<std::pair<schema::IntField, int32_t>>;
  struct Case {
    const char* view;
    TItemListView kind;
    const char* index;
    Prefix range;  // the range's leading fields; the name runs open
    const char* first;
    const char* last;
  };
  const Prefix book = {{items::Bookset, 0}, {items::Book, 25}};
  // Takes the prefix by value, so each view extends its own copy and the shared book prefix keeps
  // its two fields.
  auto with = [](Prefix p, std::initializer_list<std::pair<schema::IntField, int32_t>> more) {
    p.insert(p.end(), more);
    return p;
  };
  // Box 1 holds only the Toaster, so its views begin and end on one item. The view over all books
  // leaves the book out of its keys.
  const std::vector<Case> cases = {
      {"the book", TItemListView::WholeBook, "idxPrimaryKey", book, "Lamp", "Toaster"},
      {"a category", TItemListView::Category, "ByCategory", with(book, {{items::Category, 1}}),
       "Lamp", "Toaster"},
      {"a place", TItemListView::Place, "ByPlace", with(book, {{items::Place, 1}}), "Lamp",
       "Toaster"},
      {"a room", TItemListView::PlaceAndRoom, "ByRoom",
       with(book, {{items::Place, 1}, {items::Room, 1}}), "Lamp", "Toaster"},
      {"a box", TItemListView::BoxInBook, "ByBox", with(book, {{items::Box, 1}}), "Toaster",
       "Toaster"},
      {"a box in all books",
       TItemListView::BoxInAllBooks,
       "ByBoxAll",
       {{items::Bookset, 0}, {items::Box, 1}},
       "Toaster",
       "Toaster"},
  };
  zdb::TZDBTable& row = Items20();
  TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    // The edit left by the case before is cancelled and its range dropped before the index
    // changes, because that range's keys were built for the fields of the old index.
    if (row.State() == db::dsEdit) row.Cancel();
    row.CancelKeyRange();
    row.SetIndexName(c.index);
    // For a room the low key is 0, 25, 1, 1 and an empty name, the high key the same numbers and
    // the run of z, so only the name varies within the range.
    auto bound = [&](const char* name) {
      for (const auto& [field, value] : c.range) rowfields::SetInt(row, field, value);
      rowfields::SetText(row, items::UpperName, name);
    };
    row.BeginRangeLow();
    bound("");
    row.BeginRangeHigh();
    bound("zzzzzzzzzzzzzzzzzzzzzzzz");
    row.ApplyKeyRange();
    // Has to match the index and range set above, since the stepping picks its keys by this kind.
    EditorState.ItemEditorViewKind = c.kind;
    ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
    // The first item depends on the view, the Toaster for the boxes and the Lamp elsewhere, so it
    // is taken from the range and not loaded by a fixed name.
    row.First();
    LoadCurrentItem();
    ItemEditorShown.CurrentItemName = CurrentItem.ItemName.Old;
    row.Edit();
    // Stops the test here, as the steps below prove nothing if the range opens on another item.
    ASSERT_EQ(ItemEditorShown.CurrentItemName, c.first);
    EXPECT_FALSE(StepToPreviousItem(false));
    EXPECT_TRUE(EditorState.AtFirstItem);
    EXPECT_EQ(CurrentItem.ItemName.Old, c.first);
    EXPECT_EQ(row.State(), db::dsEdit);
    // A list of one item has no step forward, and the next call already stands at its end. The
    // string_view makes this compare characters, where two plain pointers would compare addresses.
    if (std::string_view(c.first) != c.last) {
      EXPECT_TRUE(StepToNextItem(true));
    }
    EXPECT_FALSE(StepToNextItem(false));
    EXPECT_TRUE(EditorState.AtLastItem);
    EXPECT_EQ(CurrentItem.ItemName.Old, c.last);
    EXPECT_EQ(row.State(), db::dsEdit);
  }
}

}  // namespace
}  // namespace app::test
