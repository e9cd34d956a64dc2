// Deleting an item book: every row that belongs to the book goes, the other
// book stays as it was, the totals follow (the verifier passes), and the
// journal is marked done; the book list's refusals and the resumed
// deletion's outcomes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/jobs/DeleteBook.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using verifier::test::Change;
using verifier::test::Make;

class DeleteBookTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    // From an inventory the recovery has made whole (every entry with its
    // snapshot), as the book list writes the journal.
    ASSERT_TRUE(RunFullRecoveryWindow());
  }

  // The book list's Delete: the journal, then the window in 10001 (or the
  // first paint's resume in 1); answers JobDone.
  bool Delete(int32_t book, int32_t mode = 10001) {
    zdb::TZDBTable& system = At(dm().System, {0});
    system.Edit();
    system.FieldByName("SC0090")->SetAsInteger(1);
    system.FieldByName("SC0095")->SetAsString("1");
    system.FieldByName("SC0100")->SetAsInteger(book);
    system.Post();
    DataMod->Journal.ProcessMode = mode;
    DataMod->Journal.JobBook = book;
    return RunRecoveryWindow();
  }

  // The rows that mention the book or its items.
  static bool OfKitchen(const std::string& key, const std::string& content) {
    for (const char* mark : {"Books 0/25", "Lists 0/25/", "Snapshot 25/", "Items 0/25/",
                             "Values 0/LAMP/", "Images 0/0/0/0/0/LAMP/"})
      if (key.rfind(mark, 0) == 0) return true;
    return key.rfind("Cross ", 0) == 0 && content.find("XR0040=25;") != std::string::npos;
  }
};

TEST_F(DeleteBookTest, EveryRowOfTheBookGoesTheOtherBookStaysAndTheTotalsFollow) {
  const TableDump before = StableNow();
  // The deletion counts the book's entries and links it deletes.
  int32_t copies = 0, links = 0;
  for (const auto& [key, content] : before) {
    copies += key.rfind("Lists 0/25/", 0) == 0;
    links += key.rfind("Cross ", 0) == 0 && content.find("XR0040=25;") != std::string::npos;
  }
  ASSERT_GT(copies, 0);
  ASSERT_GT(links, 0);
  const int32_t entriesBefore = IntAt(dm().System, {0}, "SC1730");
  const int32_t linksBefore = IntAt(dm().System, {0}, "SC1760");
  zdb::TZDBRowWrites::Arm(0, nullptr);
  EXPECT_TRUE(Delete(25));
  const TableDump after = StableNow();
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1730"), entriesBefore + copies);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1760"), linksBefore + links);
  for (const auto& [key, content] : before) {
    const bool kept = after.count(key) > 0;
    if (OfKitchen(key, content)) {
      EXPECT_FALSE(kept) << key;
    } else if (key.rfind("Lists 0/26/", 0) == 0 || key.rfind("Books 0/26", 0) == 0 ||
               key.rfind("Items 0/26/", 0) == 0 || key.rfind("Snapshot 26/", 0) == 0) {
      EXPECT_EQ(after.at(key), content) << key;
    } else {
      EXPECT_TRUE(kept) << key;
    }
  }
  EXPECT_EQ(after.count("Images 0/0/0/0/0/RADIO/0"), 1u);
  zdb::TZDBTable& system = At(dm().System, {0});
  EXPECT_EQ(system.FieldByName("SC0095")->AsString(), "2");
  EXPECT_EQ(system.FieldByName("SC1370")->AsInteger(), 1);
  EXPECT_EQ(system.FieldByName("SC1720")->AsInteger(), 1);
  EXPECT_TRUE(system.FieldByName("SC1800")->AsBoolean());
  EXPECT_EQ(system.FieldByName("SC1770")->AsInteger(), 2);
  EXPECT_TRUE(system.FieldByName("SC1810")->AsBoolean());
  // The zone and condition counts follow too; entity Café has nothing left.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "E", 0, 1}, "SR0660"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "I", 0, 0}, "SR0140"), 1);
  ExpectVerified("book deleted");
}

TEST_F(DeleteBookTest, TheDeletionKeepsWhatTheRecoveryCountsInStep) {
  // The lamp also has Café as contingent beneficiary, no category, a zone
  // and a condition; the toaster's box stands in that zone.
  Rows rows = RollUpRows();
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::Beneficiary2, 1},
          {schema::items::Category, 0},
          {schema::items::Zone, 1},
          {schema::items::ZoneName, "North"},
          {schema::items::Condition, 1}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "X"}, {schema::lists::Entry, 1}},
         {{schema::lists::BoxZone, 1}});
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::Zone, 1}, {schema::items::ZoneName, "North"}});
  Restart(rows);
  ASSERT_TRUE(RunFullRecoveryWindow());
  ASSERT_EQ(IntAt(dm().Lists, {0, 0, "E", 0, 1}, "SR0910"), 1);
  ASSERT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), 1);
  ASSERT_EQ(IntAt(dm().Lists, {0, 0, "O", 0, 1}, "SR0140"), 1);
  EXPECT_TRUE(Delete(25));
  // The contingent beneficiary's snapshot follows its totals.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "E", 0, 1}, "SR0910"), 0);
  EXPECT_EQ(SnapshotValues({0, "E", 0, 1, "2", 2024})[5], rtl::Currency());
  // The unassigned category keeps no size.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "C", 0, 0}, "SR0240"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "C", 0, 0}, "SR0250"), 0);
  // Zones and conditions lose the items (the zone the lamp only, the boxed
  // toaster counting in no zone); every entry counts them out of SR1110 too.
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "O", 0, 1}, "SR0140"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR1110"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "O", 0, 1}, "SR1110"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "C", 0, 1}, "SR1110"), 0);
  // What a full recovery of the file rebuilds is what the deletion left.
  EXPECT_EQ(RecoveredCopyDifferences("book deleted"), "");
}

TEST_F(DeleteBookTest, TheBooksetBorrowsAPoundAndACubicFootWhenItsPartIsTheSmaller) {
  // The kitchen weighs 1 lb 5 oz and holds 1 cu ft 864 cu in (the lamp);
  // the saw 8 lb 14 oz and 12 x 12 x 20 inches, 1 cu ft 1152 cu in.
  Rows rows = RollUpRows();
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::Pounds, 1}, {schema::items::Ounces, 5}});
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}}, {{schema::items::Ounces, 0}});
  Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
         {{schema::items::Pounds, 8},
          {schema::items::Ounces, 14},
          {schema::items::HeightFeet, 1},
          {schema::items::LengthFeet, 1},
          {schema::items::WidthFeet, 1},
          {schema::items::WidthInches, 8}});
  Restart(rows);
  ASSERT_TRUE(RunFullRecoveryWindow());
  const auto pairs = [&] {
    zdb::TZDBTable& system = At(dm().System, {0});
    std::vector<int32_t> p;
    for (const char* field : {"SC3000", "SC3010", "SC1610", "SC1620"})
      p.push_back(system.FieldByName(field)->AsInteger());
    return p;
  };
  ASSERT_EQ(pairs(), (std::vector<int32_t>{10, 3, 3, 288}));
  EXPECT_TRUE(Delete(25));
  EXPECT_EQ(pairs(), (std::vector<int32_t>{8, 14, 1, 1152}));
  ExpectVerified("book deleted");
}

TEST_F(DeleteBookTest, ABookWithoutItemsGoesWithItsSnapshotsAndPictures) {
  Rows rows = RollUpRows();
  rows.push_back(Make("Books", {{schema::books::Bookset, 0},
                                {schema::books::Book, 27},
                                {schema::books::UpperName, "ATTIC"},
                                {schema::books::Name, "Attic"}}));
  rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                 {schema::images::Marker, 0},
                                 {schema::images::SubjectKind, "B"},
                                 {schema::images::SubjectNumber, 27}}));
  rows.push_back(verifier::test::Snapshot(27, "0", 0, 0, "0", 2023, {{12, 0, 0, 0, 0}}));
  Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::BookCount, 3}});
  Restart(rows);
  EXPECT_TRUE(Delete(27));
  TDataMod::OpenOnFirstUse(*dm().Books, "idxPrimaryKey");
  EXPECT_FALSE(dm().Books->LocateKey({0, 27}));
  const TableDump after = StableNow();
  for (const auto& [key, content] : after) {
    EXPECT_NE(key.rfind("Snapshot 27/", 0), 0u) << key;
    EXPECT_NE(key.rfind("Images 0/0/B/0/27/", 0), 0u) << key;
  }
  EXPECT_EQ(IntAt(dm().System, {0}, "SC1370"), 2);
  EXPECT_EQ(SystemText("SC0095"), "2");
}

TEST_F(DeleteBookTest, AMissingBookFinishedTheResumedDeletionAndIsAnErrorForTheUser) {
  zdb::TZDBRowWrites::Arm(0, nullptr);
  EXPECT_TRUE(Delete(40, 1));
  EXPECT_EQ(SystemText("SC0095"), "2");
  {
    ui::testing::ModalScript script;
    ExpectWarning(script, "ERROR: Item book not found [100]");
    EXPECT_FALSE(Delete(40, 10001));
    script.Verify();
  }
  EXPECT_EQ(SystemText("SC0095"), "1");
}

TEST_F(DeleteBookTest, ABookWithAnItemOnAClaimKeepsEverythingAndItsJournalIsDone) {
  const TableDump before = StableNow();
  {
    ui::testing::ModalScript script;
    ExpectAbort(script, "0054", "ITEM DRILLFOUND ON CLAIM.", "DELETION OF BOOK DID NOT COMPLETE");
    EXPECT_THROW(Delete(26), ESeriousError);
    script.Verify();
  }
  ui::testing::Reset();
  TableDump after = StableNow();
  EXPECT_EQ(SystemText("SC0095"), "2");
  // Nothing else changed.
  after.erase("System 0");
  TableDump expected = before;
  expected.erase("System 0");
  EXPECT_EQ(Differences(expected, after), "");
}

TEST_F(DeleteBookTest, AmountsLeftOnTheBookRowKeepItAndThePendingJournal) {
  zdb::TZDBTable& books = At(dm().Books, {0, 25});
  books.Edit();
  books.FieldByName("BK0060")->SetAsCurrency(rtl::Currency::FromInt(999));
  books.Post();
  {
    ui::testing::ModalScript script;
    script.Message("Book cannot be deleted, amounts exist.", ui::mrOk);
    EXPECT_FALSE(Delete(25));
    script.Verify();
  }
  TDataMod::OpenOnFirstUse(*dm().Books, "idxPrimaryKey");
  EXPECT_TRUE(dm().Books->LocateKey({0, 25}));
  EXPECT_EQ(SystemText("SC0095"), "1");
  TDataMod::OpenOnFirstUse(*dm().Items, "idxPrimaryKey");
  EXPECT_FALSE(dm().Items->LocateKey({0, 25}));
}

}  // namespace
}  // namespace app::test
