// Covers: app/lists/BrowserCommands, app/lists/ListTypes
// The list browser's Delete in the running program, one table of letters:
// each refusal with its box and text (and nothing written), the "*" rows
// kept, Cancel changing nothing, and a deletion taking the entry's row,
// pictures, snapshots and per-book copies (four books) while SC1730, SC1740
// and the type's count follow, a deletion that fails halfway leaving it all
// as it was; Run All on the closed file. Print hands the selected entry
// (and the rooms window's place) to the report menu. Items hands each
// letter's entry to its window of the job port and reads the figures
// again; Box opens the box's item list, Rooms the rooms window of the
// place; the colour and the rooms window's place are stored in System; the
// View menu's totals and pictures open their windows; New accepts the
// 32,000th category and refuses the next.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/jobs/RoomItems.h"
#include "app/lists/BrowserCommands.h"
#include "app/lists/Category.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/BooksetSettings.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/ReportPort.h"
#include "app/main/TotalsWindows.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/BooksFields.h"
#include "schema/DataFolder.h"
#include "schema/ImagesFields.h"
#include "schema/ListsFields.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"
#include "tests/app/lists/ListBrowsers.h"
#include "tests/app/main/ListWindowsFixture.h"

namespace apptest {
namespace {

using app::TfrmListing;
using app::TListType;
using ui::testing::Click;
using ui::testing::ModalScript;
using verifier::test::Make;

// What of an entry is in the file: its bookset-level row, its per-book
// copies, pictures and snapshots, and the System counters a deletion moves.
struct TFootprint {
  // Master counts the rows with book 0 and Copies those with a higher book number. An entry that
  // is whole has a Master of 1, and a deleted one has 0 in all four figures.
  int Master = 0, Copies = 0, Pictures = 0, Snapshots = 0;
  // These come from the bookset's System row. Count is that of the entry's type, while the two
  // deletion counters are shared by all types and rise from one deletion to the next, so a test
  // compares them with their earlier value.
  int Count = 0, EntriesDeleted = 0, PicturesDeleted = 0;
  bool operator==(const TFootprint&) const = default;
};
// GoogleTest prints a value through this operator when a comparison fails, so a mismatch names the
// figure that differs instead of showing the struct's bytes.
std::ostream& operator<<(std::ostream& out, const TFootprint& f) {
  return out << "master " << f.Master << ", copies " << f.Copies << ", pictures " << f.Pictures
             << ", snapshots " << f.Snapshots << ", count " << f.Count << ", SC1730 "
             << f.EntriesDeleted << ", SC1740 " << f.PicturesDeleted;
}

// Walks the table from First to Eof in whatever index is set and leaves the cursor at the end. A
// caller that needs a certain record afterwards has to locate it again.
template <class Match>
int CountRows(zdb::TZDBTable& table, Match match) {
  // A table not opened so far is opened here and stays open for the program.
  if (!table.Active()) table.Open();
  int n = 0;
  for (table.First(); !table.Eof(); table.Next())
    if (match(table)) ++n;
  return n;
}

// Reads through the program's own tables and so moves the cursors of Lists20, Images, Snapshot and
// System. Taken before and after a command, two footprints show what the command changed. With the
// rows of DeleteRows, Lamps gives master 1, copies 4, pictures 3 and snapshots 2.
TFootprint FootprintOf(TListType letter, int parent, int number) {
  using app::rowfields::Int;
  using app::rowfields::Text;
  // The tables keep the type as a text of one letter, so it is converted once for all the
  // comparisons below.
  const std::string kind(1, app::ToChar(letter));
  TFootprint f;
  // The number alone does not name an entry: Lamps, Auto, Bob, Box B and Shed are all number 2 and
  // differ by letter. Loft is number 2 as well and lies under parent 2, its place. The book is
  // left to the two callers, which tell the master from its copies by it.
  auto isEntry = [&](zdb::TZDBTable& t) {
    namespace l = schema::lists;
    return Int(t, l::Bookset) == app::CurrentBookset && Text(t, l::ListType) == kind &&
           Int(t, l::Parent) == parent && Int(t, l::Entry) == number;
  };
  f.Master = CountRows(*app::DataMod->Lists20,
                       [&](auto& t) { return isEntry(t) && Int(t, schema::lists::Book) == 0; });
  f.Copies = CountRows(*app::DataMod->Lists20,
                       [&](auto& t) { return isEntry(t) && Int(t, schema::lists::Book) > 0; });
  f.Pictures = CountRows(*app::DataMod->Images, [&](auto& t) {
    namespace im = schema::images;
    return Text(t, im::SubjectKind) == kind && Int(t, im::SubjectParent) == parent &&
           Int(t, im::SubjectNumber) == number;
  });
  // Snapshots are counted over all books, as an entry can have them at the bookset and in single
  // books: those of Lamps lie in books 25 and 26, that of Loft in book 0.
  f.Snapshots = CountRows(*app::DataMod->Snapshot, [&](auto& t) {
    namespace xm = schema::snapshot;
    return Text(t, xm::ListType) == kind && Int(t, xm::Parent) == parent &&
           Int(t, xm::Entry) == number;
  });
  // Puts System on the bookset's row, from which the three figures below are read, so it has to
  // come first. It is an EXPECT because GoogleTest's ASSERT macros return without a value and
  // cannot stand in a function that returns one.
  EXPECT_TRUE(app::FindBooksetRecord(app::CurrentBookset, ""));
  zdb::TZDBTable& system = *app::DataMod->System;
  f.Count = Int(system, app::ListCountersOf(letter).Count);
  f.EntriesDeleted = Int(system, schema::system::EntriesDeleted);
  f.PicturesDeleted = Int(system, schema::system::PicturesDeleted);
  return f;
}

// The name cache of the letter holds the name (none for a letter without
// a cache).
bool Cached(TListType letter, const std::string& name) {
  // The pointer is null for a letter without a cache, which the deletion test also uses to decide
  // whether a name should be found at all.
  const app::TNameCache* cache = app::NameCache(app::NameCacheKindOf(letter));
  if (!cache) return false;
  for (int line = 1; line < cache->Count(); ++line)
    if ((*cache)[line] == name) return true;
  return false;
}

// DeleteRows builds the inventory, the base's Run starts the program on it, and Open or OpenOn
// then brings up a browser. OpenOn also selects the row, which Delete, Items, Print and Box act
// on.
class BrowserCommandsTest : public ListWindowsTest {
 protected:
  // The services are added when the fixture is constructed, before a test body starts the program.
  // The destructor empties the command port again, so that nothing installed for one test is still
  // there in the next.
  BrowserCommandsTest() { app::AddListServices(); }
  ~BrowserCommandsTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The rooms window shows Shed's rooms; Lamps has three pictures, two
  // snapshots and copies in four books (two of them empty books).
  static Rows DeleteRows() {
    // Rows and stored totals have to be changed together here, because the tests end with the
    // verifier on the closed file. A row added without its count would fail there, whatever the
    // browser did.
    Rows rows = StartRows();
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::RoomListPlace, 2}, {schema::system::BookCount, 4}});
    // Box B is located in Shed's Loft, where it counts as an item.
    for (auto [letter, parent] : {std::pair{"P", 0}, {"R", 2}}) {
      verifier::test::Change(rows, "Lists",
                             {{schema::lists::Book, 0},
                              {schema::lists::ListType, letter},
                              {schema::lists::Parent, parent},
                              {schema::lists::Entry, 2}},
                             {{schema::lists::BoxesLocated, 1}, {schema::lists::ItemCount, 1}});
      // These are the single snapshots that the deletion table expects for Shed and Loft. They
      // carry the same located box as the list rows changed above.
      rows.push_back(verifier::test::Snapshot(0, letter, parent, 2, "0", 2024, {{6, 1, 0, 0, 0}}));
    }
    // Books 27 and 28 hold no items. They give two of the four copies of Lamps a book to belong to
    // and bring the count of books to the 4 set above.
    for (auto [number, name] : {std::pair{27, "Attic"}, {28, "Porch"}})
      rows.push_back(Make("Books", {{schema::books::Bookset, 0},
                                    {schema::books::Book, number},
                                    {schema::books::UpperName, rtl::AnsiUpperCase(name)},
                                    {schema::books::Name, name}}));
    // Three pictures of category 2, Lamps, so that its deletion has to raise SC1740 by 3 and not
    // just by 1.
    for (int picture : {0, 1, 2})
      rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                     {schema::images::Marker, 0},
                                     {schema::images::SubjectKind, "C"},
                                     {schema::images::SubjectNumber, 2},
                                     {schema::images::Picture, picture}}));
    // Only two of the four books get a snapshot, so the numbers of copies and snapshots differ and
    // one cannot pass for the other.
    for (int book : {25, 26})
      rows.push_back(verifier::test::Snapshot(book, "C", 0, 2, "0", 2024, {{6, 0, 0, 0, 0}}));
    // Held by value, since the push_backs below can move the vector's storage and would leave a
    // reference into it dangling.
    const schema::Row lamps = verifier::test::Find(rows, "Lists",
                                                   {{schema::lists::Book, 0},
                                                    {schema::lists::ListType, "C"},
                                                    {schema::lists::Parent, 0},
                                                    {schema::lists::Entry, 2}});
    for (int book : {25, 26, 27, 28}) {
      // Each copy is the master row with nothing but the book number changed, so its name and
      // figures agree with the master's.
      schema::Row copy = lamps;
      copy.SetInt("SR0010", book);
      rows.push_back(copy);
    }
    return rows;
  }

  // A missing browser is reported here and null is returned, but the test goes on. The caller has
  // to check the pointer before using it.
  TfrmListing* Open(TListType letter) {
    Main()->OpenListBrowser(letter);
    TfrmListing* browser = BrowserOf(Main(), letter);
    EXPECT_NE(browser, nullptr);
    return browser;
  }
  // The browser of the letter on the row of that name; null when either is
  // missing.
  TfrmListing* OpenOn(TListType letter, const std::string& name) {
    // FindRow does more than search: it selects the row, and the command clicked next works on
    // that selection.
    TfrmListing* browser = Open(letter);
    if (!browser || !browser->FindRow(name)) {
      // ADD_FAILURE records the failure without ending the test, so callers that use the browser
      // first assert that the result is not null.
      ADD_FAILURE() << "no row " << name;
      return nullptr;
    }
    return browser;
  }
};

// A refusal: which box shows and its lines.
enum class TBox { Message, Warning };
// Line1 and Line2 are the exact lines of the box. Line2 is empty for the starred rows, whose
// refusal has one line only.
struct TRefusal {
  TListType Letter;
  const char* Name;
  TBox Box;
  const char* Line1;
  const char* Line2;
};

TEST_F(BrowserCommandsTest, EachLetterRefusesWhatIsInUseAndWritesNothing) {
  // Storm, a claim without items, is on the policy Auto.
  Rows rows = DeleteRows();
  // Storm is entry 3, so the count of claims becomes 3 and the next number 4.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::ClaimCount, 3}, {schema::system::NextClaim, 4}});
  // Without this claim nothing keeps Auto, and the deletion test below does delete it. The claim
  // alone brings about the refusal "has claims", which is another one than "is in use" for Home
  // Policy.
  rows.push_back(verifier::test::Entry(0, "L", 0, 3, "Storm", {{schema::lists::ClaimPolicy, 2}}));
  ASSERT_TRUE(Run(rows));
  const TRefusal refusals[] = {
      {TListType::Box, "Box A", TBox::Warning, "Box BOX A is not empty.", "Delete is not allowed."},
      {TListType::Category, "Tools", TBox::Message, "Category TOOLS is in use.",
       "Delete is not allowed."},
      {TListType::Category, "*unassigned", TBox::Message, "\"Unassigned\" cannot be deleted", ""},
      {TListType::Policy, "Home Policy", TBox::Message, "Insurance Policy HOME POLICY is in use.",
       "Delete is not allowed."},
      {TListType::Policy, "Auto", TBox::Warning, "Insurance Policy AUTO has claims.",
       "Delete is not allowed."},
      {TListType::Policy, "*not covered", TBox::Message, "\"Not Covered\" cannot be deleted", ""},
      {TListType::Claim, "Flood", TBox::Message, "Insurance claim FLOOD is in use.",
       "Delete is not allowed."},
      {TListType::Place, "House", TBox::Warning, "Place HOUSE is in use.",
       "Delete is not allowed."},
      {TListType::Place, "Shed", TBox::Warning, "Place SHED is in use.", "Delete is not allowed."},
      {TListType::Room, "Loft", TBox::Message, "Room LOFT is in use.", "Delete is not allowed."},
      {TListType::Zone, "North", TBox::Warning, "Zone NORTH is in use.", "Delete is not allowed."},
  };
  for (const TRefusal& r : refusals) {
    SCOPED_TRACE(r.Name);
    TfrmListing* browser = Open(r.Letter);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->FindRow(r.Name));
    // The row count, the entry count and the selection are compared after the click, so a refusal
    // that still took the row out of the grid would be noticed even with the right text.
    const int rows = browser->LastRow;
    const int entries = browser->EntryCount;
    // The box is modal and is answered while Click is running, so its answer has to be scripted
    // before the click.
    ModalScript script;
    if (r.Box == TBox::Message)
      ExpectMsgBox(script, r.Line1, r.Line2, app::msganswer::Ok);
    else
      app::test::ExpectWarningBox(script, r.Line1, r.Line2);
    Click(browser->cmdDelete);
    EXPECT_EQ(browser->LastRow, rows);
    EXPECT_EQ(browser->EntryCount, entries);
    EXPECT_EQ(browser->SelectedName(), r.Name);
  }
  // Checks the file only after the program has closed it, once for all the refusals, so a total
  // changed by any of them still counts.
  ExpectVerifiedAfterExit("every deletion refused");
}

// A deletion: the entry, what its confirmation says, and how many pictures
// it takes.
struct TDeletion {
  // One line gives the entry's key (letter, parent, number), the confirmation's texts and help
  // context, and the rows that have to exist before the deletion. Parent is 0 except for Loft,
  // which lies under place 2.
  TListType Letter;
  const char* Name;
  int Parent, Number;
  const char* Caption;
  const char* Notice;
  int Help;
  int Pictures, Copies, Snapshots;
};

TEST_F(BrowserCommandsTest, ADeletionTakesEverythingOfTheEntryAndCancelNothing) {
  // North, Loft and Shed are refused in the test above on the same lists. They can go here only
  // because Box B is deleted before them, and Shed only after its room Loft, so the order of the
  // table must be kept.
  ASSERT_TRUE(Run(DeleteRows()));
  // In this order: the box leaves its room and place (whose snapshots
  // follow), the room its place.
  const TDeletion deletions[] = {
      {TListType::Category, "Lamps", 0, 2, "DELETE CATEGORY: Lamps",
       "You are about to permanently delete a category.", 614, 3, 4, 2},
      {TListType::Policy, "Auto", 0, 2, "DELETE POLICY: Auto",
       "You are about to permanently delete a policy.", 654, 0, 0, 0},
      {TListType::Entity, "Bob", 0, 2, "DELETE ENTITY: Bob",
       "You are about to permanently delete an entity.", 643, 0, 0, 0},
      {TListType::Condition, "Good", 0, 1, "DELETE CONDITION: Good",
       "You are about to permanently delete a condition.", 623, 0, 0, 0},
      {TListType::Warranty, "Extended", 0, 1, "DELETE WARRANTY: Extended",
       "You are about to permanently delete a warranty.", 684, 0, 0, 0},
      {TListType::Box, "Box B", 0, 2, "DELETE BOX: Box B",
       "You are about to permanently delete a box.", 605, 0, 0, 0},
      {TListType::Zone, "North", 0, 1, "DELETE ZONE: North",
       "You are about to permanently delete a zone.", 694, 0, 0, 0},
      {TListType::Room, "Loft", 2, 2, "DELETE ROOM: Loft",
       "You are about to permanently delete a room.", 673, 0, 0, 1},
      {TListType::Place, "Shed", 0, 2, "DELETE PLACE: Shed",
       "You are about to permanently delete a place.", 665, 0, 0, 1},
  };
  for (const TDeletion& d : deletions) {
    SCOPED_TRACE(d.Name);
    TfrmListing* browser = Open(d.Letter);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->FindRow(d.Name));
    const int rows = browser->LastRow;
    const int entries = browser->EntryCount;
    // The footprint is taken anew for each entry, since the deletions before it have already
    // raised SC1730 and SC1740.
    const TFootprint before = FootprintOf(d.Letter, d.Parent, d.Number);
    // These four checks make sure that there is something to delete. With a wrong key in the table
    // all figures would be 0 before and after, and the later comparison would say little.
    EXPECT_EQ(before.Master, 1);
    EXPECT_EQ(before.Copies, d.Copies);
    EXPECT_EQ(before.Pictures, d.Pictures);
    EXPECT_EQ(before.Snapshots, d.Snapshots);
    // For a letter without a cache both sides are false, so one check serves every type.
    const bool cached = app::NameCache(app::NameCacheKindOf(d.Letter)) != nullptr;
    EXPECT_EQ(Cached(d.Letter, d.Name), cached);
    auto confirm = [&](ModalScript& script, ui::TModalResult answer) {
      // The handler runs during the later Click, when confirm has already returned. The answer is
      // therefore captured by value, as a reference to the parameter would dangle by then; the
      // deletion's line is still alive and is taken by reference.
      script.Form<app::TfrmNotifyLong>([&, answer](app::TfrmNotifyLong& notice) {
        EXPECT_EQ(notice.Caption(), d.Caption);
        EXPECT_EQ(notice.lblNotify->Caption(), d.Notice);
        EXPECT_EQ(notice.HelpContext(), d.Help);
        // Lamps is the only category in the table, so the picture is taken once, at its cancelled
        // confirmation.
        if (answer == ui::mrCancel && d.Letter == TListType::Category)
          tallyo::test::Screenshot(&notice, "browser-delete-confirmation");
        return answer;
      });
    };
    {
      ModalScript script;
      confirm(script, ui::mrCancel);
      Click(browser->cmdDelete);
    }
    // Compares all seven figures, so a deletion counter raised before the question was answered
    // would fail here too.
    EXPECT_EQ(FootprintOf(d.Letter, d.Parent, d.Number), before) << "cancelled";
    EXPECT_EQ(browser->LastRow, rows);
    {
      ModalScript script;
      confirm(script, ui::mrOk);
      Click(browser->cmdDelete);
    }
    // The row figures stay at their default 0, for everything of the entry has to be gone. For
    // Lamps SC1730 rises by 5, its own row and four copies, and SC1740 by 3. Its two snapshots are
    // in neither counter.
    TFootprint expected;
    expected.Count = before.Count - 1;
    // The per-book copies count as deleted entries too.
    expected.EntriesDeleted = before.EntriesDeleted + 1 + d.Copies;
    expected.PicturesDeleted = before.PicturesDeleted + d.Pictures;
    EXPECT_EQ(FootprintOf(d.Letter, d.Parent, d.Number), expected);
    // Exactly one row leaves the grid, however many copies the entry had in the books.
    EXPECT_EQ(browser->LastRow, rows - 1);
    EXPECT_EQ(browser->EntryCount, entries - 1);
    EXPECT_FALSE(browser->FindRow(d.Name));
    EXPECT_FALSE(Cached(d.Letter, d.Name));
  }
  ExpectVerifiedAfterExit("every deletion done");
}

// The box deleted in the boxes window no longer counts in the place and
// room windows open beside it.
TEST_F(BrowserCommandsTest, ADeletedBoxLeavesTheOpenPlaceAndRoomWindowsCurrent) {
  // The place and room windows are opened before the deletion, so they hold the old figures and
  // have to be brought up to date by it.
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* places = OpenOn(TListType::Place, "Shed");
  TfrmListing* rooms = OpenOn(TListType::Room, "Loft");
  ASSERT_NE(places, nullptr);
  ASSERT_NE(rooms, nullptr);
  // Reads the rows the window holds and not the file. A missing row gives -1, so it cannot be
  // taken for a row with 0 boxes.
  auto boxesIn = [](TfrmListing* browser, const std::string& name) {
    for (const app::TListingRow& row : browser->Rows())
      if (row.Name == name) return row.Boxes;
    return -1;
  };
  // Both start at 1; without this check the zeros below could have been there from the start.
  ASSERT_EQ(boxesIn(places, "Shed"), 1);
  ASSERT_EQ(boxesIn(rooms, "Loft"), 1);
  TfrmListing* boxes = OpenOn(TListType::Box, "Box B");
  ASSERT_NE(boxes, nullptr);
  {
    ModalScript script;
    script.Form<app::TfrmNotifyLong>(ui::mrOk);
    Click(boxes->cmdDelete);
  }
  // The event loop is run until idle before the windows are read again, so that work waiting in it
  // is done.
  ui::testing::Idle();
  EXPECT_EQ(boxesIn(places, "Shed"), 0);
  EXPECT_EQ(boxesIn(rooms, "Loft"), 0);
  ExpectVerifiedAfterExit("box B deleted");
}

// A room whose place's row is gone (here since the rooms window was
// opened) is still deleted, and the browser says that the room had no
// place whose count of rooms could go down.
TEST_F(BrowserCommandsTest, ARoomWithoutItsPlaceIsDeletedWithItsOwnMessage) {
  // Box B is taken out of Loft, and Loft's own totals with it, because a room in use is refused
  // and the deletion would never come to look for the place.
  Rows rows = DeleteRows();
  // Box B stands in Loft no longer.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "X"}, {schema::lists::Entry, 2}},
      {{schema::lists::BoxPlace, 0}, {schema::lists::BoxRoom, 0}});
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "R"}, {schema::lists::Entry, 2}},
      {{schema::lists::BoxesLocated, 0}, {schema::lists::ItemCount, 0}});
  ASSERT_TRUE(Run(rows));
  // The window is opened while Shed is still there. Its row is then deleted behind the window's
  // back.
  TfrmListing* rooms = OpenOn(TListType::Room, "Loft");
  ASSERT_NE(rooms, nullptr);
  zdb::TZDBTable& shed = *app::DataMod->Lists20;
  app::TDataMod::OpenOnFirstUse(shed, "idxPrimaryKey");
  // LocateKey takes the key's parts in the order of the index in use: here bookset 0, book 0,
  // letter P, parent 0, entry 2.
  shed.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(shed.LocateKey({0, 0, "P", 0, 2}));
  shed.Delete();
  {
    ModalScript script;
    script.Form<app::TfrmNotifyLong>(ui::mrOk);
    ExpectMsgBox(script, "ERROR: Room has no place [81]", "", app::msganswer::Ok);
    Click(rooms->cmdDelete);
    // The room is gone with or without the message, so only Verify shows that the message really
    // came.
    script.Verify();
  }
  EXPECT_FALSE(rooms->FindRow("Loft"));
  // The deletion works in the same shared tables and may have set another index, so the index is
  // chosen again before the key is looked up.
  shed.SetIndexName("idxPrimaryKey");
  EXPECT_FALSE(shed.LocateKey({0, 0, "R", 2, 2}));
}

// The bookset's System row moved to another bookset number (and back).
void MoveSystemRow(int32_t from, int32_t to) {
  // A failing ASSERT leaves this function only and the calling test runs on. Under the other
  // number the row keeps all its figures, but a search for the bookset no longer finds it, and
  // moving it back restores everything.
  ASSERT_TRUE(app::FindBooksetRecord(from, ""));
  zdb::TZDBTable& system = *app::DataMod->System;
  system.Edit();
  app::rowfields::SetInt(system, schema::system::Bookset, to);
  system.Post();
}

TEST_F(BrowserCommandsTest, ADeletionThatFailsHalfwayLeavesTheEntryWhole) {
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* browser = Open(TListType::Category);
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->FindRow("Lamps"));
  const int rows = browser->LastRow;
  // Taken while the System row is still in place, because FootprintOf reads its counters from that
  // row.
  const TFootprint before = FootprintOf(TListType::Category, 0, 2);
  // The snapshots and pictures are gone when the missing System row stops
  // the deletion.
  MoveSystemRow(app::CurrentBookset, 99);
  {
    ModalScript script;
    // The deletion is confirmed with OK, so the abort expected next comes from the running
    // deletion and not from a refusal before it.
    script.Form<app::TfrmNotifyLong>(ui::mrOk);
    ExpectAbort(script, "0175", "SYSTEM CONTROL RECORD NOT FOUND.", "");
    // The event loop's barrier takes the serious error.
    Click(browser->cmdDelete);
  }
  ui::testing::Reset();
  MoveSystemRow(99, app::CurrentBookset);
  // The row has been moved back just before, as the footprint needs it. Equal figures mean that
  // the three pictures and two snapshots already deleted are there again, along with the row and
  // its four copies.
  EXPECT_EQ(FootprintOf(TListType::Category, 0, 2), before);
  EXPECT_EQ(browser->LastRow, rows);
  EXPECT_EQ(browser->SelectedName(), "Lamps");
  ExpectVerifiedAfterExit("the deletion failed");
}

// The report menu's request as the list browser's Print hands it on.
class TMenuRequests : public app::TReportPort {
 public:
  // Stores a copy of each request and opens no menu, so a test can look at the request after the
  // click has returned.
  void ReportMenu(const app::TReportMenuRequest& request) override { Requests.push_back(request); }
  std::vector<app::TReportMenuRequest> Requests;
};

TEST_F(BrowserCommandsTest, PrintOpensTheReportMenuOnTheSelectedEntry) {
  ASSERT_TRUE(Run(DeleteRows()));
  // The location mover printed the boxes of its From location first: that
  // location is its own request's, never a filter of the browser's report.
  {
    TMenuRequests menu;
    // The recorder stands in for the port until the end of the block. It is declared before the
    // guard, so the guard is destroyed first and the port is never left with a recorder that is
    // gone.
    app::TPortGuard<app::TReportPort> guard(menu);
    ui::testing::ModalScript script;
    script.Form<app::TfrmRoomItems>([](app::TfrmRoomItems& w) {
      for (auto [box, name] :
           {std::pair{w.cbxPlaceFrom, "Shed"}, {w.cbxRoomFrom, "Loft"}, {w.cbxZoneFrom, "North"}})
        box->UserChoose(box->Items()->IndexOf(name));
      Click(w.cmdPrint);
      w.Close();
      // The window has closed itself through Close, so the handler gives no modal result of its
      // own.
      return ui::mrNone;
    });
    app::RunRoomItems(nullptr, {app::TMoveMode::Boxes, {}, {}});
    ASSERT_EQ(menu.Requests.size(), 1u);
    EXPECT_EQ(menu.Requests[0].ListLetter, TListType::Box);
    EXPECT_EQ(menu.Requests[0].PresetName1, "Shed");
    EXPECT_EQ(menu.Requests[0].PresetName2, "Loft");
    EXPECT_EQ(menu.Requests[0].PresetName3, "North");
  }
  struct TPrint {
    TListType Letter;
    const char* Name;
    const char* Place;  // the rooms window's place, empty for the others
    int PlaceNo;
  };
  const TPrint prints[] = {
      {TListType::Box, "Box B", "", 0},
      {TListType::Category, "Tools", "", 0},
      {TListType::Warranty, "Extended", "", 0},
      {TListType::Room, "Loft", "Shed", 2},
  };
  for (const TPrint& p : prints) {
    SCOPED_TRACE(p.Name);
    TfrmListing* browser = OpenOn(p.Letter, p.Name);
    ASSERT_NE(browser, nullptr);
    TMenuRequests menu;
    app::TPortGuard<app::TReportPort> guard(menu);
    Click(browser->cmdPrint);
    ASSERT_EQ(menu.Requests.size(), 1u);
    const app::TReportMenuRequest& request = menu.Requests[0];
    // The same request type serves several reports; for the rooms window its BookName and BookNo
    // carry the place, here Shed and 2, and for the other browsers they are empty and 0.
    EXPECT_EQ(request.ReportKind, app::TReportKind::ListTypes);
    EXPECT_EQ(request.ListLetter, p.Letter);
    EXPECT_EQ(request.Selection, p.Name);
    EXPECT_EQ(request.BookName, p.Place);
    EXPECT_EQ(request.BookNo, p.PlaceNo);
    // The presets have to be empty although the location mover has just sent Shed, Loft and North
    // through the same kind of port.
    for (const std::string* preset :
         {&request.PresetName1, &request.PresetName2, &request.PresetName3})
      EXPECT_EQ(*preset, "");
  }
}

// The job windows as the browser's Items opens them.
class TJobRequests : public app::TJobPort {
 public:
  // Each job request is logged as one short text with its mode or letter and the entry handed
  // over, so a test compares a whole call with one string.
  void CategoryItems(const app::TCategoryItemsRequest& r) override {
    Log.push_back(std::string("move ") + static_cast<char>(r.MoveMode) + " " + r.PresetSource);
    // Runs before the call returns, which is when a real window would do its work; what the
    // browser does after the call then sees the change.
    if (Moved) Moved();
  }
  void RoomItems(const app::TRoomItemsRequest& r) override {
    Log.push_back(std::string("location ") + static_cast<char>(r.MoveMode) + " " + r.PresetPlace +
                  "/" + r.PresetRoom);
  }
  void CoveredItems(const app::TCoveredItemsRequest& r) override {
    Log.push_back("covered " + app::ToText(r.ListLetter) + " " + std::to_string(r.EntryNo));
  }
  std::vector<std::string> Log;
  // The window's work, run as it opens.
  std::function<void()> Moved;
};

TEST_F(BrowserCommandsTest, ItemsOpensTheWindowOfTheSelectedEntrysItems) {
  ASSERT_TRUE(Run(DeleteRows()));
  // Exactly one of Opened and Refusal is filled in each case: either one line is logged or a
  // message is shown and the log stays empty.
  struct TItems {
    TListType Letter;
    const char* Name;
    const char* Opened;  // empty: refused with `Refusal`
    const char* Refusal = "";
  };
  // A place is handed over with an empty room, hence "House/". A room also brings the place of the
  // rooms window, hence "Shed/Loft".
  const TItems cases[] = {
      {TListType::Category, "Tools", "move C Tools"},
      {TListType::Box, "Box B", "move X Box B"},
      {TListType::Place, "House", "location I House/"},
      {TListType::Room, "Loft", "location I Shed/Loft"},
      {TListType::Policy, "Auto", "covered I 2"},
      {TListType::Claim, "Flood", "covered L 1"},
      {TListType::Warranty, "Extended", "covered W 1"},
      {TListType::Policy, "*not covered", "", "\"Not covered\" cannot be opened."},
  };
  for (const TItems& c : cases) {
    SCOPED_TRACE(c.Name);
    TfrmListing* browser = Open(c.Letter);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->FindRow(c.Name));
    TJobRequests jobs;
    app::TPortGuard<app::TJobPort> guard(jobs);
    ModalScript script;
    if (*c.Refusal) ExpectMsgBox(script, c.Refusal, "", app::msganswer::Ok);
    Click(browser->cmdItems);
    script.Verify();
    EXPECT_EQ(jobs.Log,
              *c.Opened ? std::vector<std::string>{c.Opened} : std::vector<std::string>{});
    // The browser stays on the entry.
    EXPECT_EQ(browser->SelectedName(), c.Name);
    // A double click on a row of boxes, policies, places and claims is
    // Items too.
    jobs.Log.clear();
    // Decides what the double click should do. Box B gives one more request, Tools, Loft and
    // Extended give none, and "*not covered" shows its refusal a second time.
    const bool runs = app::IsOneOf(c.Letter, "XIPL");
    if (runs && *c.Refusal) ExpectMsgBox(script, c.Refusal, "", app::msganswer::Ok);
    ui::testing::DblClick(browser->ListGrid);
    script.Verify();
    EXPECT_EQ(jobs.Log.size(), runs && *c.Opened ? 1u : 0u);
  }
  // With the item editor open, nothing opens.
  TfrmListing* places = Open(TListType::Place);
  TJobRequests jobs;
  app::TPortGuard<app::TJobPort> guard(jobs);
  // The flag is set by hand, with no editor opened. It is shared by the whole program and has to
  // be cleared again below, or later commands would be refused too.
  app::ItemEditorShown.ItemEditorOpen = true;
  ModalScript script;
  ExpectMsgBox(script, "Please close the ITEM DETAIL window before calling this function.", "",
               app::msganswer::Ok);
  Click(places->cmdItems);
  script.Verify();
  app::ItemEditorShown.ItemEditorOpen = false;
  EXPECT_TRUE(jobs.Log.empty());
}

TEST_F(BrowserCommandsTest, ItemsReadsTheFiguresTheMoverChanged) {
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* browser = OpenOn(TListType::Category, "Tools");
  ASSERT_NE(browser, nullptr);
  // Column 9 of the categories' grid shows the count of items, read here as the text in the cell.
  const std::string before = browser->Cell(9, browser->ListGrid->Row());
  TJobRequests windows;
  // The mover's work as the browser sees it: Tools holds 7 items after it.
  windows.Moved = [] {
    zdb::TZDBTable& lists = *app::DataMod->Lists20;
    // Category 1 is Tools. The count is written through the program's own table while the browser
    // is still inside its Items command.
    lists.SetIndexName(schema::lists::PrimaryIndex);
    ASSERT_TRUE(lists.LocateKey({0, 0, std::string("C"), 0, 1}));
    lists.Edit();
    app::rowfields::SetInt(lists, schema::lists::ItemCount, 7);
    lists.Post();
  };
  app::TPortGuard<app::TJobPort> guard(windows);
  Click(browser->cmdItems);
  EXPECT_EQ(browser->SelectedName(), "Tools");
  // If Tools had held 7 items from the start, the next check would pass without the figures being
  // read again.
  EXPECT_NE(before, "7");
  EXPECT_EQ(browser->Cell(9, browser->ListGrid->Row()), "7");
}

TEST_F(BrowserCommandsTest, BoxOpensTheBoxsItemListOnceAndRoomsTheRoomsOfThePlace) {
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* boxes = OpenOn(TListType::Box, "Box B");
  ASSERT_NE(boxes, nullptr);
  // Counts the windows by caption, so a second window for the same box would give 2. After the
  // second click the count must still be 1.
  auto boxLists = [&] {
    int n = 0;
    for (int i = 0; i < Main()->MDIChildCount(); ++i)
      if (Main()->MDIChildren(i)->Caption() == "Items In Box: Box B") ++n;
    return n;
  };
  for (int time : {1, 2}) {
    SCOPED_TRACE(time);
    Click(boxes->cmdBox);
    ui::testing::Idle();
    EXPECT_EQ(boxLists(), 1);
  }
  EXPECT_EQ(app::ItemListHandOver.ActiveItemListView, app::TItemListView::BoxInAllBooks);

  TfrmListing* places = Open(TListType::Place);
  ASSERT_NE(places, nullptr);
  // Shed is the place already stored for the rooms window, House another one, so the second turn
  // shows that the place really changes.
  for (const char* place : {"Shed", "House"}) {
    SCOPED_TRACE(place);
    ASSERT_TRUE(places->FindRow(place));
    Click(places->cmdRooms);
    ui::testing::Idle();
    TfrmListing* rooms = BrowserOf(Main(), TListType::Room);
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->Caption(), std::string("Rooms in ") + place);
    EXPECT_EQ(app::Settings.RoomListPlace, app::ListEntryNumber(TListType::Place, place));
    // LastRow is the index of the last row and not a count, hence the <=. Each name shown is
    // looked up in the file under the window's place and has to give the number the row holds.
    for (int row = 0; row <= rooms->LastRow; ++row)
      EXPECT_EQ(app::RoomNumberOf(rooms->PlaceNo, rooms->Rows()[row].Name),
                rooms->Rows()[row].Entry);
  }
  // A place the grid shows that is gone from the file ends the program.
  ASSERT_TRUE(places->FindRow("Shed"));
  zdb::TZDBTable& lists = *app::DataMod->Lists20;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  ASSERT_TRUE(lists.LocateKey({0, 0, std::string("P"), 0, 2}));
  // The row keeps its key and only its upper-case name changes. The grid still says Shed, but a
  // search for that name finds nothing any more.
  lists.Edit();
  app::rowfields::SetText(lists, schema::lists::UpperName, "BARN");
  lists.Post();
  ModalScript script;
  ExpectAbort(script, "0151", "PLACE Shed NOT FOUND.", "");
  Click(places->cmdRooms);
  ui::testing::Reset();
}

TEST_F(BrowserCommandsTest, TheColourIsStoredForTheTypeAndCancelKeepsIt) {
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* browser = Open(TListType::Zone);
  ASSERT_NE(browser, nullptr);
  const schema::IntField field = app::ListTypeOf(TListType::Zone)->ColorField;
  const int32_t before = browser->ColorIndex;
  // Reads the field anew at each call, so the same lambda gives the value before and after a
  // change.
  auto stored = [&] { return Live(std::string(field.Name).c_str())->AsInteger(); };
  struct TChoice {
    ui::TModalResult Answer;
    int32_t Index;  // clicked
    int32_t Stored;
  };
  // Cancel comes first and has to leave the colour found at the start. The two OKs then choose
  // different colours, so each has to replace the one before.
  const TChoice choices[] = {{ui::mrCancel, 6, before}, {ui::mrOk, 2, 2}, {ui::mrOk, 8, 8}};
  for (const TChoice& c : choices) {
    SCOPED_TRACE(c.Index);
    ModalScript script;
    script.Form<app::TfrmColor>([&](app::TfrmColor& chooser) {
      EXPECT_EQ(chooser.ColorIndex, browser->ColorIndex);
      // Below and right of the header, in the screen's places.
      EXPECT_EQ(chooser.Left(), Main()->Left() + browser->Left() + browser->Panel1->Left() + 44);
      // A child window's Top counts from the main window's client area. Height less ClientHeight
      // adds the part of the main window outside that area, to get to a place on the screen.
      EXPECT_EQ(chooser.Top(), Main()->Top() + Main()->Height() - Main()->ClientHeight() +
                                   browser->Top() + browser->Panel1->Top() + 44);
      Click(chooser.Panels[c.Index]);
      return c.Answer;
    });
    browser->ChangeColor1Click();
    script.Verify();
    EXPECT_EQ(stored(), c.Stored);
    EXPECT_EQ(browser->ColorIndex, c.Stored);
    EXPECT_EQ(browser->Panel1->Color(), app::ListColor(c.Stored));
  }
  // Without the bookset's System row nothing changes.
  MoveSystemRow(app::CurrentBookset, 99);
  {
    ModalScript script;
    // The chooser still opens and is answered with OK; the change fails only when it is to be
    // stored. The browser must then keep colour 8 and not show the 2 that was clicked.
    script.Form<app::TfrmColor>([](app::TfrmColor& chooser) {
      Click(chooser.Panels[2]);
      return ui::mrOk;
    });
    ExpectMsgBox(script, "Color change did not take.", "", app::msganswer::Ok);
    browser->ChangeColor1Click();
  }
  // The row has to be back before the stored colour is read and before the closed file is
  // verified.
  MoveSystemRow(99, app::CurrentBookset);
  EXPECT_EQ(browser->ColorIndex, 8);
  EXPECT_EQ(stored(), 8);
  ExpectVerifiedAfterExit("the colours stored");
}

TEST_F(BrowserCommandsTest, ChangePlaceShowsTheRoomsOfTheChosenPlaceAndStoresIt) {
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* rooms = Open(TListType::Room);
  ASSERT_NE(rooms, nullptr);
  ASSERT_EQ(rooms->Caption(), "Rooms in Shed");
  struct TChoice {
    ui::TModalResult Answer;
    const char* Place;  // chosen
    const char* Shown;
  };
  // Cancel must ignore the House that was chosen, OK on the same place must change nothing, and
  // only the last choice moves the window to House.
  const TChoice choices[] = {
      {ui::mrCancel, "House", "Shed"}, {ui::mrOk, "Shed", "Shed"}, {ui::mrOk, "House", "House"}};
  for (const TChoice& c : choices) {
    SCOPED_TRACE(std::string(c.Place) + (c.Answer == ui::mrOk ? " OK" : " Cancel"));
    // A copy, because the window's own PlaceName can change while the command runs.
    const std::string from = rooms->PlaceName;
    ModalScript script;
    script.Form<app::TfrmSelectPlace>([&](app::TfrmSelectPlace& chooser) {
      // The window's place is preselected.
      EXPECT_EQ(chooser.cbxPlace->Text(), from);
      ui::testing::Choose(chooser.cbxPlace, chooser.cbxPlace->Items()->IndexOf(c.Place));
      return c.Answer;
    });
    ui::TMenuItem* item = rooms->ChangePlace1;
    ASSERT_TRUE(item->Visible());
    item->Click();
    script.Verify();
    const int32_t place = app::ListEntryNumber(TListType::Place, c.Shown);
    EXPECT_EQ(rooms->Caption(), std::string("Rooms in ") + c.Shown);
    EXPECT_EQ(rooms->PlaceNo, place);
    EXPECT_EQ(app::Settings.RoomListPlace, place);
    EXPECT_EQ(Live("SC1100")->AsInteger(), place);
    // The rooms shown are counted by hand: the window's EntryCount has to be the number of rooms
    // in its place. Each name is also looked up in that place, so rooms left over from the former
    // place would be found out.
    int32_t count = 0;
    for (const app::TListingRow& row : rooms->Rows()) {
      EXPECT_EQ(app::RoomNumberOf(place, row.Name), row.Entry) << row.Name;
      ++count;
    }
    EXPECT_EQ(rooms->EntryCount, count);
  }
  // The other browsers have no such command.
  TfrmListing* places = Open(TListType::Place);
  ASSERT_NE(places, nullptr);
  EXPECT_FALSE(places->ChangePlace1->Visible());
  ExpectVerifiedAfterExit("the rooms window's place stored");
}

// The browser's View menu item of that caption.
ui::TMenuItem* ViewItem(TfrmListing* browser, const std::string& caption) {
  // The View menu is the first of the main menu. Captions are compared with their "&", so a
  // caption passed in has to contain it, and null means there is no such item.
  ui::TMenuItem* view = browser->MainMenu1->Items()->Items(0);
  for (int i = 0; i < view->Count(); ++i)
    if (view->Items(i)->Caption() == caption) return view->Items(i);
  return nullptr;
}

TEST_F(BrowserCommandsTest, TheViewMenuOpensTheTotalsAndThePicturesOfTheEntry) {
  ASSERT_TRUE(Run(DeleteRows()));
  TfrmListing* browser = OpenOn(TListType::Category, "Lamps");
  ASSERT_NE(browser, nullptr);
  struct TTotals {
    const char* Caption;
    std::function<void(ModalScript&)> Expect;
  };
  // Each window is modal and closed with OK. The form's type in the script is what shows that the
  // caption opened the right window.
  const TTotals totals[] = {
      {"&Deletion Totals", [](ModalScript& s) { s.Form<app::TfrmDeletions>(ui::mrOk); }},
      {"&Item Totals", [](ModalScript& s) { s.Form<app::TfrmItemTotals>(ui::mrOk); }},
      {"&List Totals", [](ModalScript& s) { s.Form<app::TfrmListTypes>(ui::mrOk); }},
      {"&Status Totals", [](ModalScript& s) { s.Form<app::TfrmStatusTotals>(ui::mrOk); }},
  };
  for (const TTotals& t : totals) {
    SCOPED_TRACE(t.Caption);
    ui::TMenuItem* item = ViewItem(browser, t.Caption);
    ASSERT_NE(item, nullptr);
    ModalScript script;
    t.Expect(script);
    item->Click();
    script.Verify();
  }
  ui::TMenuItem* pictures = ViewItem(browser, "View &Pictures");
  ASSERT_NE(pictures, nullptr);
  // The log is emptied so that it holds only what the click below adds: the letter and number of
  // Lamps.
  calls_.clear();
  pictures->Click();
  EXPECT_EQ(calls_, std::vector<std::string>{"pictures C 2"});
  EXPECT_TRUE(app::PictureWindow.ImageWindowOpen);
}

TEST_F(BrowserCommandsTest, NewAcceptsThe32000thCategoryAndRefusesTheNext) {
  Rows rows = DeleteRows();
  // Tools and Lamps, and categories 3 to 31,999.
  constexpr int kLast = 31999;
  // With Tools as 1 and Lamps as 2 this makes 31,999 categories, one below the limit. The stored
  // count and the next number, 32,000, are set to match.
  for (int number = 3; number <= kLast; ++number)
    rows.push_back(verifier::test::Entry(0, "C", 0, number, "Kind " + std::to_string(number), {}));
  verifier::test::Change(
      rows, "System", {{schema::system::Bookset, 0}},
      {{schema::system::CategoryCount, kLast}, {schema::system::NextCategory, kLast + 1}});
  {
    // In one transaction: a commit per row would take a minute.
    tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Empty);
    // The rows are written here directly and not through Run, so that the one transaction can
    // enclose them all. The database is closed again before the program opens it.
    zdb::TZDBLocalSession* session = db.Connect();
    session->StartTransaction();
    for (const schema::Row& row : rows) db.Add(row);
    session->Commit(true);
    db.Close();
  }
  // The temporary stream creates an empty window state file beside the database and closes it at
  // once.
  std::ofstream(std::filesystem::path(schema::DatabaseFileIn(data_)).parent_path() /
                    schema::kWindowStateFileName,
                std::ios::binary);
  ASSERT_TRUE(StartAndShow());
  TfrmListing* browser = Open(TListType::Category);
  ASSERT_NE(browser, nullptr);
  {
    ModalScript script;
    script.Form<app::TfrmCategory>([](app::TfrmCategory& f) {
      f.edtCategory->SetText("Last Kind");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdNew);
    script.Verify();
  }
  // The count has gone from 31,999 to 32,000, so the limit itself is still allowed.
  EXPECT_EQ(Live("SC0920")->AsInteger(), 32000);
  EXPECT_TRUE(browser->FindRow("Last Kind"));
  {
    ModalScript script;
    // Only the message is scripted and no category form: the refusal comes before the form would
    // open.
    ExpectMsgBox(script, "Maximum limit has been reached. No more Categories can be added.", "",
                 app::msganswer::Ok);
    Click(browser->cmdNew);
    script.Verify();
  }
  EXPECT_EQ(Live("SC0920")->AsInteger(), 32000);
  ExpectVerifiedAfterExit("32,000 categories");
}

}  // namespace
}  // namespace apptest
