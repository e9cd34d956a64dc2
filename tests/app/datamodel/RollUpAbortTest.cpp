// Covers: app/datamodel/RollUpTransaction.
// The inconsistencies the roll-ups stop at with the serious-error box: the
// box names the routine's id and lines, nothing after it runs, the rows the
// roll-up wrote before it are undone, and no cursor of the data module is
// left with a pending edit that a later move would post.
#include <functional>

#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/LocationMoves.h"
#include "app/datamodel/Snapshots.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

// Drives the roll-ups into their serious errors, first each as its own transaction and then inside
// one the caller began. A case commits its setup, dumps the rows, runs a roll-up that must stop,
// and then compares cursor states, transaction state and rows with the moment before. The helpers
// fill the two shared inputs, DataMod->ItemDelta for the job road and CurrentItem for the item
// road, or damage links and entries. As setups are committed, the inventory is written anew after
// each case.
class RollUpAbortTest : public RollUpTest {
 protected:
  // ItemDelta of a value change of Lamp (kitchen, Tools, House/Cellar,
  // Home Policy), status own.
  static void LampDelta() {
    // The delta is shared by all cases, so it is cleared first; otherwise a Place of 0 or a
    // BookLevelOnly set by one case could reach the next.
    ClearItemDelta();
    TItemDelta& d = DataMod->ItemDelta;
    d.Status = TItemStatus::Own;
    d.Book = 25;
    d.Value = rtl::Currency::FromInt(5);
    d.Category = 1;
    d.Place = 1;
    d.Room = 1;
    d.Policy = 1;
    d.Backdate = false;
  }

  // Lamp in CurrentItem, as loaded.
  static void LoadLamp() {
    CurrentItem.Reset();
    TCurrentItem& c = CurrentItem;
    c.ItemName = {"Lamp", "Lamp"};
    c.Status = {"1", "1"};
    c.Category = {1, 1};
    c.Place = {1, 1};
    c.Room = {1, 1};
    c.Policy = {1, 1};
    c.Owner = {1, 1};
    c.Buyer = {1, 1};
    // Old and New are equal in every pair set here, so a case that then alters one side makes that
    // the one difference the roll-up sees.
    c.CurrentValue.Old = c.CurrentValue.New = rtl::Currency::FromInt(100);
  }

  // Posts before it returns, so the change belongs to the dump taken before the roll-up and leaves
  // no pending edit of its own.
  void EditRow(zdb::TZDBTable* cursor, const std::vector<rtl::Variant>& key,
               const std::function<void(zdb::TZDBTable&)>& change) {
    zdb::TZDBTable& t = At(cursor, key);
    t.Edit();
    change(t);
    t.Post();
  }

  // XR0050 takes the key form of the name and XR0060 the name as given, which is why a link to
  // Ghost is reported as GHOST.
  void InsertLink(const char* letter, int32_t entry, int32_t book, const std::string& item) {
    zdb::TZDBTable& cross = *dm().Cross;
    TDataMod::OpenOnFirstUse(cross, "idxPrimaryKey");
    cross.Insert();
    cross.FieldByName("XR0010")->SetAsInteger(0);
    cross.FieldByName("XR0020")->SetAsString(letter);
    cross.FieldByName("XR0024")->SetAsInteger(0);
    cross.FieldByName("XR0030")->SetAsInteger(entry);
    cross.FieldByName("XR0040")->SetAsInteger(book);
    cross.FieldByName("XR0050")->SetAsString(schema::KeyName(item));
    cross.FieldByName("XR0060")->SetAsString(item);
    cross.Post();
  }

  // The book is fixed at 25, and the item goes into the key unconverted, so callers pass the key
  // form, such as TOASTER.
  void DeleteLink(const char* letter, int32_t parent, int32_t entry, const std::string& item) {
    At(dm().Cross, {0, letter, parent, entry, 25, item}).Delete();
  }

  // An unposted insert counts like an edit. It has to run before DumpNow, which closes the tables
  // and with them the states it looks at.
  bool AnyPendingEdit() {
    TDataMod& d = dm();
    for (zdb::TZDBTable* cursor :
         {d.System, d.Books, d.Lists, d.Lists20, d.Lists30, d.Lists40, d.Items, d.Items20,
          d.Address, d.Cross, d.Cross20, d.Images, d.Images20, d.Snapshot, d.Values, d.History})
      if (cursor->State() == db::dsEdit || cursor->State() == db::dsInsert) return true;
    return false;
  }
};

TEST_F(RollUpAbortTest, EachSeriousErrorUndoesTheRollUpAndLeavesNoPendingEdit) {
  struct Case {
    const char* what;
    std::function<void()> setup;  // committed before the roll-up
    std::function<void()> call;
    const char* id;
    std::string line1, line2;
  };
  // The lambdas ask dm() when they run and keep no module or cursor, because the loop below
  // replaces the data module after each case.
  const Case cases[] = {
      // The job road: the bookset row is written before the book is missed,
      // the bookset and book rows and entries before the room's place.
      {"book missing", [] {},
       [] {
         LampDelta();
         DataMod->ItemDelta.Book = 99;
         PostItemDelta(2024, 6, 15);
       },
       "0047", "BOOK 99 NOT FOUND.", ""},
      {"room without a place", [] {},
       [] {
         LampDelta();
         // Room stays 1 from LampDelta, so the delta names a room without the place it belongs to.
         DataMod->ItemDelta.Place = 0;
         PostItemDelta(2024, 6, 15);
       },
       "0048", "PLACE KEY 0 INVALID FOR ROOM.", "ROOM NUMBER = 1"},
      {"entry missing", [] {},
       [] {
         LampDelta();
         DataMod->ItemDelta.Category = 9;
         PostItemDelta(2024, 6, 15);
       },
       "0049", "GLOBAL LIST TYPE C-9 NOT FOUND", "BOOK NUMBER = 0."},
      {"entry of a book's copy missing", [] {},
       [] {
         LampDelta();
         // The same missing category 9 as in the case before, but with this flag the stop has id
         // 0052 and no second line instead of 0049.
         DataMod->ItemDelta.BookLevelOnly = true;
         DataMod->ItemDelta.Category = 9;
         PostItemDelta(2024, 6, 15);
       },
       "0052", "GLOBAL LIST TYPE C-9 NOT FOUND", ""},
      // The item road: the category moves before the new box is missed.
      {"new box missing", [] {},
       [] {
         LoadLamp();
         CurrentItem.Category.New = 2;
         CurrentItem.Box.New = 9;
         ReflectItemUpdate(itemupdate::Changed, 25, 0, "Lamp");
       },
       "0021", "FATAL ERROR HAS OCCURRED.", "NEW BOX 9 NOT FOUND."},
      {"old box missing", [] {},
       [] {
         LoadLamp();
         CurrentItem.Category.New = 2;
         // Box 9 stands on the old side alone, so the error comes from taking the item out of a
         // box, not from putting it into one.
         CurrentItem.Box.Old = 9;
         ReflectItemUpdate(itemupdate::Changed, 25, 0, "Lamp");
       },
       "0020", "FATAL ERROR HAS OCCURRED.", "OLD BOX 9 NOT FOUND."},
      {"more than 20 links", [] {},
       [] {
         TCrossSets sets;
         // Entries 1 to 20 fit; the 21st, a distinct entry like the others, raises the error.
         for (int32_t entry = 1; entry <= 21; ++entry) sets.Add(TListType::Category, 0, entry, 0);
       },
       "0040", "FATAL ERROR HAS OCCURRED.", "CROSS SET ARRAY EXCEEDED IN REFLECTITEMUPDATE."},
      // The snapshots.
      {"role on a list entry", [] {},
       [] {
         DataMod->SnapshotFigures = {1, rtl::Currency::FromInt(1), {}, {}};
         UpdateSnapshot(0, 0, 1, 2024, 6, TListType::Category, 'N');
       },
       "0090", "SNAPSHOT UPDATE FAILED FOR ENTITY.", ""},
      {"month 13", [] {},
       [this] {
         // Opens the edit on purpose: the month check then fails with a row in edit state, and the
         // error has to cancel it.
         At(dm().Snapshot, {0, "0", 0, 0, "0", 2024}).Edit();
         ResetSnapshotXM(13, 1, true, {}, {}, {});
       },
       "0171", "INVALID MONTH PASSED TO PROCEDURE:", "ResetSnapshotXM in cDataMod."},
      {"back date not before the posting", [] {},
       [] {
         LampDelta();
         DataMod->ItemDelta.Backdate = true;
         DataMod->ItemDelta.Year = 2024;
         DataMod->ItemDelta.Month = 6;
         // The back date is June 2024 and so is the posting, so the two months are equal and the
         // back date is not earlier. The second line expected joins year and month without a
         // space.
         UpdateMonthlySnapshot(0, 0, 0, 2024, 6, TListType::None, '0');
       },
       "0203", "MONTHLY SNAPSHOT OPERATION FAILED.", "Snapshot-Year=2024Snapshot-Month=6"},
      // The location moves.
      {"item to shift missing", [] {},
       [] { ShiftItemLocationTotals("Ghost", TShiftPhase::TakeOut); }, "0106",
       "ITEM 'Ghost' NOT FOUND.", ""},
      {"box to follow missing", [] {}, [] { MoveBoxContentsLocation(9); }, "0121",
       "BOX '9' NOT FOUND.", ""},
      {"item of a box link missing", [this] { InsertLink("X", 1, 25, "Ghost"); },
       [] { MoveBoxContentsLocation(1); }, "0119", "ITEM = GHOST NOT FOUND.", ""},
      {"item in another box", [this] { InsertLink("X", 1, 25, "Lamp"); },
       [] { MoveBoxContentsLocation(1); }, "0120", "BOX FOR ITEM LAMP IS WRONG.", ""},
      {"link to move missing",
       [this] {
         // Box 1 now points to 2 in both fields while its item's link is still at entry 1, so the
         // P link has to move; it is deleted below, and the move stops there.
         EditRow(dm().Lists, {0, 0, "X", 0, 1}, [](zdb::TZDBTable& t) {
           t.FieldByName("SR0090")->SetAsInteger(2);
           t.FieldByName("SR0100")->SetAsInteger(2);
         });
         DeleteLink("P", 0, 1, "TOASTER");
       },
       [] { MoveBoxContentsLocation(1); }, "0117", "CROSS REFERENCE NOT FOUND", ""},
      {"link to delete missing",
       [this] {
         // With 0 here the box leaves the R link of its item no new target, so the link has to be
         // deleted rather than moved, and it is already gone.
         EditRow(dm().Lists, {0, 0, "X", 0, 1},
                 [](zdb::TZDBTable& t) { t.FieldByName("SR0100")->SetAsInteger(0); });
         DeleteLink("R", 1, 1, "TOASTER");
       },
       [] { MoveBoxContentsLocation(1); }, "0118", "CROSS REFERENCE NOT FOUND", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    // Taken after the setup, so the setup's own rows don't count as changes of the roll-up.
    const TableDump before = DumpNow();
    {
      ui::testing::ModalScript script;
      ExpectAbort(script, c.id, c.line1, c.line2);
      // Caught by hand to compare the id carried by the exception with the one in the box; a call
      // that returns normally is recorded as a failure.
      try {
        c.call();
        ADD_FAILURE() << "no serious error";
      } catch (const ESeriousError& e) {
        EXPECT_EQ(e.ErrorId(), c.id);
      }
    }
    ui::testing::Reset();
    EXPECT_FALSE(AnyPendingEdit());
    EXPECT_FALSE(dm().CorvaleDB->InTransaction());
    EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
    // Start again from the inventory for the next case.
    CloseDataModule();
    // Without this, a link to Ghost or a missing TOASTER link would stay for the following cases.
    // The data module is closed while the rows are written.
    verifier::test::WriteRows(data_, StartRows());
    OpenDataModule();
  }
}

// Inside a transaction of the caller (an item save with its roll-ups), a
// serious error cancels the pending edits and leaves the rollback to the
// caller's guard.
TEST_F(RollUpAbortTest, InsideTheCallersTransactionTheCallerUndoes) {
  const TableDump before = DumpNow();
  dm().CorvaleDB->BeginTransaction();
  {
    ui::testing::ModalScript script;
    ExpectAbort(script, "0049", "GLOBAL LIST TYPE C-9 NOT FOUND", "BOOK NUMBER = 0.");
    LampDelta();
    DataMod->ItemDelta.Category = 9;
    // The rows posted before entry C 9 is missed stay in the open transaction; the exception
    // doesn't undo them here.
    EXPECT_THROW(PostItemDelta(2024, 6, 15), ESeriousError);
  }
  ui::testing::Reset();
  EXPECT_FALSE(AnyPendingEdit());
  // Stops the test if the error ended the transaction itself, as the rollback below needs one that
  // is still open.
  ASSERT_TRUE(dm().CorvaleDB->InTransaction());
  // Has to come before the dump, which closes the tables and reads the file through a connection
  // of its own.
  dm().CorvaleDB->RollbackTransaction();
  EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
}

}  // namespace
}  // namespace app::test
