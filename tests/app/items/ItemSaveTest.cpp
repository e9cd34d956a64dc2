// Adding, changing and deleting items through the real services over the
// roll-ups' inventory: where an item stands (a box's location, a location
// set aside for a leaving status), its value by its value type and when a
// change of it enters the history, a type-2 restart, a rename carrying its
// rows, a deletion; each case ends with the verifier's Run All on the
// closed file. A serious error planted in each operation leaves the file
// as it was and no pending edit.
#include "app/items/ItemSave.h"

#include "app/datamodel/Lookups.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/jobs/JobServices.h"
#include "app/main/MainServices.h"
#include "platform/db/Errors.h"
#include "schema/CrossFields.h"
#include "schema/SystemFields.h"
#include "tests/app/items/ItemsFixture.h"

namespace app::test {
namespace {

namespace items = schema::items;
using rtl::Currency;

Currency Money(double v) {
  return Currency::FromDouble(v);
}

class ItemSaveTest : public ItemsTest {
 protected:
  // A new item of 40.00 in the Tools category.
  void NewVase() {
    New("Vase");
    CurrentItem.CategoryName.New = "Tools";
    SetRow(items::CurrentValue, 40);
    SetRow(items::PaidAmount, 30);
    SetRow(items::ReplacementValue, 45);
  }
  // Value type 1: 10 % of 100.00 a year from 1 March 2024 (one step is due
  // by 15 June 2024).
  void GiveValueType() {
    TCurrentItem& c = CurrentItem;
    c.ValueType.New = 1;
    c.PercentChange.New = 10;
    c.StandardWorkAmount.New = Money(100);
    c.UpdateTypeITX.New = 1;
    c.StandardStartDate.New = "03/01/2024";
    c.PurchaseDate.New = "01/01/2024";
  }
  int32_t ValuesRows(const std::string& key) {
    TDataMod::OpenOnFirstUse(*dm().Values, "idxPrimaryKey");
    return dm().Values->LocateKey({0, key, 1}) ? 1 : 0;
  }
  // The lamp stands under "Desk Lamp" only, its picture, value history and
  // category link with it, and the rename journal is idle.
  void ExpectLampRenamed() {
    EXPECT_FALSE(Exists("Lamp"));
    EXPECT_TRUE(Exists("Desk Lamp"));
    TDataMod::OpenOnFirstUse(*dm().Images, "idxPrimaryKey");
    EXPECT_TRUE(dm().Images->LocateKey({0, 0, "0", 0, 0, "DESK LAMP"}));
    EXPECT_FALSE(dm().Images->LocateKey({0, 0, "0", 0, 0, "LAMP"}));
    EXPECT_EQ(ValuesRows("DESK LAMP"), 1);
    EXPECT_EQ(ValuesRows("LAMP"), 0);
    TDataMod::OpenOnFirstUse(*dm().Cross, "idxPrimaryKey");
    EXPECT_TRUE(dm().Cross->LocateKey({0, "C", 0, 1, 25, "DESK LAMP"}));
    FindBooksetRecord(0, "");
    EXPECT_EQ(rowfields::Int(*dm().System, schema::system::JobKind), 0);
    EXPECT_EQ(rowfields::Text(*dm().System, schema::system::JobOldName), "");
  }
};

TEST_F(ItemSaveTest, AnItemInABoxStandsWhereItsBoxStands) {
  NewVase();
  CurrentItem.PlaceName.New = "House";
  CurrentItem.BoxName.New = "Box B";
  app::AddItem();
  EXPECT_EQ(CurrentItem.ItemMessage, " VASE successfully added...");
  EXPECT_EQ(Items20().State(), db::dsInsert);
  EXPECT_EQ(rowfields::Text(*dm().Items, items::UpperName), "VASE");
  zdb::TZDBTable& vase = Stored("Vase");
  EXPECT_EQ(rowfields::Int(vase, items::Box), 2);
  EXPECT_EQ(rowfields::Int(vase, items::Place), 2);
  EXPECT_EQ(rowfields::Int(vase, items::Room), 2);
  EXPECT_EQ(rowfields::Int(vase, items::Zone), 1);
  EXPECT_EQ(rowfields::Text(vase, items::PlaceName), "Shed");
  EXPECT_EQ(rowfields::Text(vase, items::RoomName), "Loft");
  EXPECT_EQ(rowfields::Text(vase, items::BoxName), "Box B");
  EXPECT_EQ(rowfields::Text(vase, items::CategoryName), "Tools");
  EXPECT_EQ(ItemEditorShown.CurrentItemName, "VASE");
  EXPECT_EQ(EditorState.EditorListCount, 3);
  EXPECT_EQ(IntAt(dm().Books, {0, 25}, "BK0260"), 3);
  ExpectVerified("boxed");
}

TEST_F(ItemSaveTest, AnItemAddedWithAStatusThatTakesItAwayKeepsItsPlaceAside) {
  struct Case {
    const char* status;
    bool aside;
    const char* word;
  };
  // Gift, lost, recycle, sold, stolen and trash take the item away; owned,
  // sell, delete and a claim's status keep it where it stands.
  const Case cases[] = {{"1", false, ""},       {"2", true, "GIFT"},  {"3", true, "LOST"},
                        {"4", true, "RECYCLE"}, {"5", false, "SELL"}, {"6", true, "SOLD"},
                        {"7", true, "STOLEN"},  {"8", true, "TRASH"}, {"9", false, "DELETE"},
                        {"C", false, "CLAIM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    NewVase();
    const std::string name = std::string("Vase ") + c.status;
    CurrentItem.ItemName.New = name;
    CurrentItem.Status.New = c.status;
    CurrentItem.PlaceName.New = "Shed";
    CurrentItem.RoomName.New = "Loft";
    // The claim's status comes with the claim the item is filed on.
    if (*c.status == 'C') CurrentItem.ClaimName.New = "Flood";
    app::AddItem();
    zdb::TZDBTable& vase = Stored(name);
    EXPECT_EQ(rowfields::Int(vase, items::Place), c.aside ? 0 : 2);
    EXPECT_EQ(rowfields::Int(vase, items::Room), c.aside ? 0 : 2);
    EXPECT_EQ(rowfields::Text(vase, items::PlaceName), c.aside ? "" : "Shed");
    EXPECT_EQ(rowfields::Int(vase, items::AsidePlace), c.aside ? 2 : 0);
    EXPECT_EQ(rowfields::Int(vase, items::AsideRoom), c.aside ? 2 : 0);
    EXPECT_EQ(rowfields::Text(vase, items::StatusWord), c.word);
  }
  ExpectVerified("statuses");
}

// A link an item of the new item's name left behind (no search asks for it
// before the insert) is kept as it was, once, and the addition succeeds;
// the links it did not leave are written.
TEST_F(ItemSaveTest, AnItemAddedWhereItsNameLeftALinkKeepsItOnce) {
  zdb::TZDBTable& cross = *dm().Cross;
  TDataMod::OpenOnFirstUse(cross, "idxPrimaryKey");
  const rtl::TDateTime left = rtl::EncodeDate(2020, 5, 1);
  InsertItemLink(cross, TListType::Category, 0, 1, 25, "VASE", "vase", left);
  NewVase();
  CurrentItem.PlaceName.New = "Shed";
  app::AddItem();
  EXPECT_EQ(CurrentItem.ItemMessage, " VASE successfully added...");
  cross.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(cross.LocateKey({0, "C", 0, 1, 25, "VASE"}));
  EXPECT_EQ(rowfields::Text(cross, schema::cross::ItemName), "vase");
  EXPECT_EQ(rowfields::Field(cross, schema::cross::CreatedAt)->AsDateTime(), left);
  int32_t links = 0;
  cross.SetIndexName(schema::cross::ByItemIndex);
  if (cross.LocateKey({0, 25, "VASE"}))
    for (; !cross.Eof() && rowfields::Text(cross, schema::cross::ItemKey) == "VASE"; cross.Next())
      ++links;
  EXPECT_EQ(links, 2) << "the category's, kept, and the place's, written";
  ExpectVerified("a link left under the name");
}

TEST_F(ItemSaveTest, TheValueTypeSetsAnOwnedItemsValueAndItsHistory) {
  struct Case {
    const char* what;
    std::string status;
    bool hold;
    double value;
    bool history;
  };
  // The value entered is the starting value: one step of 10.00 is due.
  const Case cases[] = {{"owned", "1", false, 50, true},
                        {"on hold", "1", true, 40, false},
                        {"sold", "6", false, 40, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewVase();
    const std::string name = "Vase" + std::to_string(++n);
    CurrentItem.ItemName.New = name;
    GiveValueType();
    CurrentItem.Status.New = c.status;
    CurrentItem.Hold.New = c.hold;
    app::AddItem();
    zdb::TZDBTable& row = Stored(name);
    EXPECT_EQ(rowfields::Money(row, items::CurrentValue), Money(c.value));
    EXPECT_EQ(rowfields::Flag(row, items::ChangeApplied), c.history);
    EXPECT_EQ(ValuesRows(schema::KeyName(name)), c.history ? 1 : 0);
  }
  // The next step of the owned one is the bookset's next run.
  FindBooksetRecord(0, "");
  EXPECT_EQ(rowfields::Date(*dm().System, schema::system::NextRunDate),
            rtl::EncodeDate(2025, 3, 1));
  ExpectVerified("value types");
}

TEST_F(ItemSaveTest, AChangeOnTheDayOfTheAdditionWritesNoHistory) {
  NewVase();
  app::AddItem();
  Edit("Vase");
  SetRow(items::CurrentValue, 55);
  app::ChangeItem();
  EXPECT_EQ(CurrentItem.ItemMessage, " Changes for VASE was successful.");
  zdb::TZDBTable& vase = Stored("Vase");
  EXPECT_EQ(rowfields::Money(vase, items::CurrentValue), Money(55));
  EXPECT_EQ(rowfields::Money(vase, items::ComputedValue), Money(55));
  EXPECT_EQ(rowfields::Money(vase, items::ValueBeforeLastChange), Money(55));
  EXPECT_EQ(ValuesRows("VASE"), 0);
  ExpectVerified("same day");
}

TEST_F(ItemSaveTest, AValueChangeOfAnOlderItemEntersItsHistory) {
  Edit("Toaster");
  SetRow(items::CurrentValue, 65);
  app::ChangeItem();
  zdb::TZDBTable& toaster = Stored("Toaster");
  EXPECT_EQ(rowfields::Money(toaster, items::ValueBeforeLastChange), Money(50));
  EXPECT_TRUE(rowfields::Flag(toaster, items::ChangeApplied));
  EXPECT_EQ(MoneyAt(dm().Values, {0, "TOASTER", 1}, "CV0090"), Money(50));
  EXPECT_EQ(MoneyAt(dm().Values, {0, "TOASTER", 1}, "CV0100"), Money(65));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0060"), Money(165));
  ExpectVerified("history");
}

TEST_F(ItemSaveTest, ATypeTwoItemRestartsOnlyOnALoweredPercent) {
  // The Toaster increases by 10 % of its value a year from next March.
  Edit("Toaster");
  TCurrentItem& c = CurrentItem;
  c.ValueType.New = 2;
  c.PercentChange.New = 10;
  c.UpdateTypeITX.New = 1;
  c.StandardStartDate.New = "03/01/2025";
  c.PurchaseDate.New = "01/01/2024";
  app::ChangeItem();
  auto start = [this] { return rowfields::Money(Stored("Toaster"), items::DerivedWorkAmount); };
  ASSERT_EQ(start(), Money(50));
  // The value moves elsewhere (the start stays 50.00): a raise keeps it.
  Edit("Toaster");
  rowfields::SetMoney(Items20(), items::DerivedWorkAmount, Money(30));
  Items20().Post();
  for (const auto& [percent, restarted] : {std::pair{12.0, false}, {8.0, true}}) {
    SCOPED_TRACE(percent);
    Edit("Toaster");
    CurrentItem.PercentChange.New = percent;
    app::ChangeItem();
    EXPECT_EQ(start(), restarted ? Money(50) : Money(30));
  }
  ExpectVerified("type 2");
}

TEST_F(ItemSaveTest, ARenameCarriesPicturesLinksAndHistoryAndLeavesTheJournalEmpty) {
  Edit("Lamp");
  CurrentItem.ItemName.New = "Desk Lamp";
  app::ChangeItem();
  ExpectLampRenamed();
  ExpectVerified("renamed");
}

TEST_F(ItemSaveTest, ADeletionTakesTheItemOutOfEveryTotal) {
  Edit("Lamp");
  app::DeleteItem();
  EXPECT_EQ(CurrentItem.ItemMessage, " Delete of item LAMP was successful.");
  EXPECT_FALSE(Exists("Lamp"));
  EXPECT_EQ(IntAt(dm().Books, {0, 25}, "BK0260"), 1);
  EXPECT_EQ(MoneyAt(dm().Books, {0, 25}, "BK0060"), Money(50));
  EXPECT_EQ(MoneyAt(dm().System, {0}, "SC1640"), Money(145.5));
  EXPECT_EQ(EditorState.EditorListCount, 1);
  ExpectVerified("deleted");
}

TEST_F(ItemSaveTest, EachSaveIsOneCommit) {
  // Each save lands at the end of its transaction: none stays open, and the
  // change of a roll-up alone joins the caller's.
  NewVase();
  app::AddItem();
  EXPECT_FALSE(dm().CorvaleDB->InTransaction());
  Edit("Vase");
  CurrentItem.ItemName.New = "Tall Vase";
  app::ChangeItem();
  EXPECT_FALSE(dm().CorvaleDB->InTransaction());
  Edit("Tall Vase");
  app::DeleteItem();
  EXPECT_FALSE(dm().CorvaleDB->InTransaction());
  ExpectVerified("three saves");
}

// The windows of the roll-ups, with a serious error where the book's line
// is told.
class TAbortingWindows : public TRecordingWindows {
 public:
  void BookTotalsChanged(const std::string&, int32_t, rtl::Currency, int32_t,
                         rtl::Currency) override {
    ShowAbortBox("9999", "PLANTED.", "");
  }
};

TEST_F(ItemSaveTest, ASeriousErrorInEachSaveUndoesItWhole) {
  TAbortingWindows aborting;
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void()> save;
    const char* id;
    std::string line1, line2;
  };
  const Case cases[] = {
      {"add without its book",
       [this] {
         NewVase();
         ItemEditorShown.CurrentBookNo = 99;
       },
       [] { app::AddItem(); }, "0139", "BOOK FOR ITEM Vase NOT FOUND.", "BOOK NUMBER: 99."},
      {"rename without its book",
       [this] {
         Edit("Lamp");
         CurrentItem.ItemName.New = "Desk Lamp";
         ItemEditorShown.CurrentBookNo = 99;
         // The row stays the Lamp's: the book is only looked up.
       },
       [] { app::ChangeItem(); }, "0141", "BOOK FOR ITEM Desk Lamp NOT FOUND.", "BOOK NUMBER: 99."},
      {"change with a value type the calculation refuses",
       [this] {
         Edit("Toaster");
         CurrentItem.ValueType.New = 2;
         CurrentItem.PercentChange.New = 0;
         CurrentItem.StandardStartDate.New = "03/01/2025";
       },
       [] { app::ChangeItem(); }, "0147", "STANDARD TYPE FAILED FOR ITEM.", "Item: TOASTER."},
      // The book's totals are posted after the row went: the roll-up's
      // window answers with a serious error there.
      {"delete stopped in its roll-ups",
       [this, &aborting] {
         Edit("Toaster");
         InstallPort<TRollUpWindows>(&aborting);
       },
       [] { app::DeleteItem(); }, "9999", "PLANTED.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallPort<TRollUpWindows>(&windows_);
    const TableDump before = DumpNow();
    c.prepare();
    {
      ui::testing::ModalScript script;
      ExpectAbort(script, c.id, c.line1, c.line2);
      EXPECT_THROW(c.save(), ESeriousError);
    }
    ui::testing::Reset();
    EXPECT_FALSE(dm().CorvaleDB->InTransaction());
    EXPECT_NE(Items20().State(), db::dsEdit);
    EXPECT_NE(Items20().State(), db::dsInsert);
    ItemEditorShown.CurrentBookNo = 25;
    EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
  }
  InstallPort<TRollUpWindows>(&windows_);
  ExpectVerified("after the aborts");
}

// The windows of the roll-ups, with a database error where the book's line
// is told (after the item's row and before its entries).
class TFailingWindows : public TRecordingWindows {
 public:
  void BookTotalsChanged(const std::string&, int32_t, rtl::Currency, int32_t,
                         rtl::Currency) override {
    db::DatabaseError("the disk is full");
  }
};

TEST_F(ItemSaveTest, AChangeThatFailsIsUndoneAndItsEditStaysOpenWithWhatWasEntered) {
  TFailingWindows failing;
  const TableDump before = DumpNow();
  Edit("Lamp");
  CurrentItem.ItemName.New = "Desk Lamp";
  SetRow(items::CurrentValue, 150);
  InstallPort<TRollUpWindows>(&failing);
  {
    ui::testing::ModalScript script;
    script.Form<TfrmWarning>([](TfrmWarning& box) {
      EXPECT_EQ(box.lblWarning->Caption(), "Change of item Lamp FAILED!");
      return ui::mrOk;
    });
    app::ChangeItem();
  }
  InstallPort<TRollUpWindows>(&windows_);
  EXPECT_EQ(CurrentItem.ItemMessage, " ERROR! Change was unsuccessful.");
  ASSERT_EQ(Items20().State(), db::dsEdit);
  EXPECT_EQ(rowfields::Text(Items20(), items::UpperName), "LAMP");
  EXPECT_EQ(rowfields::Money(Items20(), items::CurrentValue), Money(150));
  EXPECT_EQ(CurrentItem.ItemName.New, "Desk Lamp");
  Items20().Cancel();
  EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
  ExpectVerified("undone");
}

// Without the save's transaction, a change cut short after its journal
// finishes the rename before it tells the user.
TEST_F(ItemSaveTest, ARenameCutShortWithoutItsTransactionIsFinishedAtOnce) {
  TFailingWindows failing;
  AddJobServices();  // the rename is finished through the job port
  SetItemSavesInOneTransaction(false);
  Edit("Lamp");
  CurrentItem.ItemName.New = "Desk Lamp";
  InstallPort<TRollUpWindows>(&failing);
  {
    ui::testing::ModalScript script;
    script.Form<TfrmWarning>(ui::mrOk);
    app::ChangeItem();
  }
  InstallPort<TRollUpWindows>(&windows_);
  ExpectLampRenamed();
  ResetPorts();
}

}  // namespace
}  // namespace app::test
